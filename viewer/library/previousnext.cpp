// Previous and next picture: one step in the order of the pictures' positions, with the catalogue tree kept
// in step with the picture shown.
#include "viewer/window/statement.h"

#include "library/fields.h"
#include "viewer/window/statementicons.h"

#include <algorithm>

using forms::step;
using namespace library::fields;

namespace {

enum class Direction { Previous = -1, Next = 1 };

// The current position as the position register shows it; none when it is not a whole number.
std::optional<qint64> currentPosition(const statement &w)
{
    bool ok = false;
    const qint64 position = w.Text3.text().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(position) : std::nullopt;
}

// The target's place in picdata: the first record in table order whose position is wanted. The positions
// are read in one pass at the first press after an open, which gives what scanning from the first record for
// each press gave: picdata never changes while it is open. The pass reads the records where they lie: the
// data control stays on the record shown and its bound controls are not refilled for each record.
std::optional<qint64> findPosition(statement &w, qint64 wanted)
{
    jet::DataControl &data = w.Data1;
    if (w.PositionIndex.isEmpty()) {
        const int column = data.fieldIndex(kPositionField);
        w.PositionIndex.reserve(std::max<qint64>(data.recordCount(), 0));
        for (qint64 at = 0; column >= 0 && data.hasRecordAt(at); ++at) {
            const jet::Value value = data.fieldValueAt(at, column);
            if (!value.isNull() && !w.PositionIndex.contains(value.toInteger()))
                w.PositionIndex.insert(value.toInteger(), at);
        }
    }
    const auto found = w.PositionIndex.constFind(wanted);
    if (found == w.PositionIndex.constEnd())
        return std::nullopt;
    return *found;
}

void closingSteps(statement &w)
{
    step([&] { w.Text2.setSelStart(0); });
    step([&] { w.RichTextBox1.giveFocus(); });
    step([&] { w.RichTextBox1.setSelStart(0); });
    step([&] { w.Label3.setBackColor(forms::ButtonFace); });
}

void atEnd(statement &w, Direction direction)
{
    forms::CommandButton &pressed = direction == Direction::Next ? w.Command2 : w.Command1;
    forms::CommandButton &other = direction == Direction::Next ? w.Command1 : w.Command2;
    step([&] { pressed.setEnabled(false); });
    step([&] { other.setEnabled(true); });
    closingSteps(w);
}

void movePicture(statement &w, Direction direction)
{
    if (!w.isLibraryOpen()) {
        forms::msgBox(QStringLiteral("未打开任何数据库文件,不能进行操作!"), forms::vbOKOnly, QStringLiteral("操作失败"));
        return;
    }
    // A press from the user, a slideshow or another window while an operation has the data control does
    // nothing: moving now would pull the data control from under that operation.
    if (w.isDataControlHeld())
        return;

    jet::DataControl &data = w.Data1;
    const qint64 count = data.recordCount();
    const std::optional<qint64> position = currentPosition(w);
    const qint64 endPosition = direction == Direction::Next ? count : 1;
    if (!position || *position == endPosition) {
        atEnd(w, direction);
        return;
    }

    // The target is looked for before anything is lit: a position that no record has is an end in this
    // direction, and the data control goes back to the record it stood on.
    const std::optional<qint64> target = findPosition(w, *position + qint64(direction));
    if (!target || !data.move(*target)) {
        atEnd(w, direction);
        return;
    }

    {
        statement::DataControlHold hold(w);
        step([&] { w.Image1.setVisible(true); });
        step([&] { w.Image11.setPicture(w.ImageList1.image(viewer::IconPictureShown)); });
        step([&] { (direction == Direction::Next ? w.Command1 : w.Command2).setEnabled(true); });

        // The first node in table order that shows the target picture becomes the highlighted and selected
        // node; a picture that no node shows leaves the tree as it was. The build indexed the nodes' pictures,
        // so the data control stays on picdata.
        const jet::Value pictureIndex = data.fieldValue(kPictureIndexField);
        const auto shownBy = w.PictureNodeIndex.constFind(pictureIndex.toString());
        if (!pictureIndex.isNull() && shownBy != w.PictureNodeIndex.constEnd()) {
            if (forms::Node *node = w.TreeView1.node(*shownBy)) {
                step([&] {
                    w.TreeView1.setDropHighlight(node);
                    w.TreeView1.setSelectedItem(w.TreeView1.dropHighlight());
                });
            }
        }

        w.showRecordContents();
        step([&] { w.DrawPictureMarks(); });
    }
    closingSteps(w);
}

} // namespace

void statement::Command1_Click()
{
    movePicture(*this, Direction::Previous);
}

void statement::Command2_Click()
{
    movePicture(*this, Direction::Next);
}

std::optional<qint64> statement::positionRow(qint64 position)
{
    return findPosition(*this, position);
}
