// Previous and next picture: one step in the order of the pictures' positions, with the catalogue tree kept
// in step with the picture shown.
#include "viewer/window/statement.h"

#include "library/opensequence.h"
#include "platform/jet/tableoperations.h"
#include "viewer/window/statementicons.h"

using forms::step;

namespace {

const QString kPositionField = QStringLiteral("standby1");
const QString kPictureIndexField = QStringLiteral("picindex");
const QString kNodePictureField = QStringLiteral("picindex1");
const QString kNodeKeyField = QStringLiteral("nodekey");

enum class Direction { Previous = -1, Next = 1 };

// The current position as the position register shows it; none when it is not a whole number.
std::optional<qint64> currentPosition(const statement &w)
{
    bool ok = false;
    const qint64 position = w.Text3.text().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(position) : std::nullopt;
}

// The target's place in picdata: the first record in table order whose position is wanted.
std::optional<qint64> findPosition(jet::DataControl &data, qint64 wanted)
{
    if (!jet::ScanForValue(data, kPositionField, jet::Value::fromInteger(jet::Value::Type::Long, wanted)))
        return std::nullopt;
    return data.absolutePosition();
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
    const qint64 standing = data.absolutePosition();
    const std::optional<qint64> target = findPosition(data, *position + qint64(direction));
    if (!target) {
        if (standing >= 0)
            data.move(standing);
        atEnd(w, direction);
        return;
    }

    {
        statement::DataControlHold hold(w);
        step([&] { w.Image1.setVisible(true); });
        step([&] { w.Image11.setPicture(w.ImageList1.image(viewer::IconPictureShown)); });
        step([&] { (direction == Direction::Next ? w.Command1 : w.Command2).setEnabled(true); });

        const jet::Value pictureIndex = data.fieldValue(kPictureIndexField);

        // The first node in table order that shows the target picture becomes the highlighted and selected
        // node; a picture that no node shows leaves the tree as it was.
        jet::SwitchDataTable(data, QString::fromLatin1(library::NodeTableName));
        if (jet::ScanForValue(data, kNodePictureField, pictureIndex)) {
            const QString key = data.fieldValue(kNodeKeyField).toString();
            if (forms::Node *node = w.TreeView1.node(key)) {
                step([&] {
                    w.TreeView1.setDropHighlight(node);
                    w.TreeView1.setSelectedItem(w.TreeView1.dropHighlight());
                });
            }
        }
        jet::SwitchDataTable(data, QString::fromLatin1(library::PictureTableName));
        data.move(*target);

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
