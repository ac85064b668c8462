// A click on a catalogue node: the node's picture, and after a right press the file or library it links to,
// from beside the program or from the copy the library keeps; a linked library goes to a new marvolen.
#include "viewer/window/statement.h"

#include "library/fields.h"
#include "library/handoff.h"
#include "library/nodelink.h"
#include "library/opensequence.h"
#include "library/positiontext.h"
#include "library/settings.h"
#include "platform/jet/tableoperations.h"
#include "platform/system/files.h"
#include "platform/system/nativenames.h"
#include "platform/system/programfolder.h"
#include "platform/system/shell.h"
#include "viewer/window/statementicons.h"

#include <QDir>

using forms::step;
using namespace library::fields;

namespace {

const QString kProgramFile = QStringLiteral("marvolen.exe");

constexpr int kLeftButton = 1;
constexpr int kRightButton = 2;
constexpr int kDrainBeforeExport = 100;
constexpr int kDrainAfterExport = 1000;
constexpr int kDrainBeforeStart = 100;

void drain(int passes)
{
    for (int i = 0; i < passes; ++i)
        forms::drainEvents(1);
}

void switchTo(jet::DataControl &data, const char *table)
{
    jet::SwitchDataTable(data, QString::fromLatin1(table));
}

// Puts the data control back on a picture: the first with wanted as picindex, else the first with the
// picture key saved at the click's start, else the record it stood on then. A Null key finds nothing.
void returnToPicture(jet::DataControl &data, const jet::Value &wanted, const jet::Value &saved, qint64 standing)
{
    switchTo(data, library::PictureTableName);
    if (jet::ScanForValue(data, kPictureIndexField, wanted))
        return;
    if (jet::ScanForValue(data, kPictureIndexField, saved))
        return;
    if (standing >= 0)
        data.move(standing);
    else
        data.moveFirst();
}

int msgBoxButtons(library::LinkButtons buttons)
{
    switch (buttons) {
    case library::LinkButtons::YesNoCancel:
        return forms::vbYesNoCancel;
    case library::LinkButtons::YesNo:
        return forms::vbYesNo;
    case library::LinkButtons::Ok:
        break;
    }
    return forms::vbOKOnly;
}

library::LinkAnswer linkAnswer(int answer)
{
    switch (answer) {
    case forms::vbYes:
        return library::LinkAnswer::Yes;
    case forms::vbNo:
        return library::LinkAnswer::No;
    case forms::vbOK:
        return library::LinkAnswer::Ok;
    default:
        return library::LinkAnswer::Cancel;
    }
}

} // namespace

void statement::TreeView1_MouseDown(int button, int, float x, float y)
{
    if (button == kLeftButton)
        TreeRightClick = false;
    if (button == kRightButton) {
        TreeRightClick = true;
        step([&] {
            forms::Node *hit = TreeView1.hitTest(x, y);
            if (!hit)
                throw forms::Error(QStringLiteral("no node at the point"));
            TreeView1.setDropHighlight(hit);
            TreeView1.setSelectedItem(TreeView1.dropHighlight());
        });
    }
    step([&] { TreeView1.setFocus(); });
}

void statement::TreeView1_MouseMove(int, int, float, float)
{
    step([&] { TreeView1.setMousePointer(forms::ArrowPointer); });
    LayoutGuard();
}

void statement::TreeView1_AfterLabelEdit(int &, QString &)
{
}

void statement::TreeView1_NodeClick(forms::Node &node)
{
    // A refused click leaves the selection on the node of the picture shown, where the tree had moved it.
    const auto keepSelectionOnShownNode = [this] {
        step([&] { TreeView1.setSelectedItem(TreeView1.dropHighlight()); });
    };
    if (isDataControlHeld() || isFindActive()) {
        keepSelectionOnShownNode();
        forms::msgBox(QStringLiteral("查找文字等其它操作未完成！"), forms::vbOKOnly, QStringLiteral("提示"));
        Command18_Click();
        return;
    }
    if (!isLibraryOpen()) {
        keepSelectionOnShownNode();
        forms::msgBox(QStringLiteral("未打开任何数据库文件,不能进行操作!"), forms::vbOKOnly, QStringLiteral("操作失败"));
        return;
    }

    {
        DataControlHold hold(*this);
        step([&] { Command1.setEnabled(true); });
        step([&] { Command2.setEnabled(true); });
        step([&] { Image1.setVisible(true); });
        step([&] { Image11.setPicture(ImageList1.image(viewer::IconPictureShown)); });

        // The node may go away under a nested event: only its key is kept.
        ClickedNodeKey = node.key();
        const QString key = ClickedNodeKey;
        step([&] {
            forms::Node *clicked = TreeView1.node(key);
            if (!clicked)
                throw forms::Error(QStringLiteral("no node with the key"));
            TreeView1.setDropHighlight(clicked);
            TreeView1.setSelectedItem(TreeView1.dropHighlight());
        });
        step([&] { RichTextBox1.setVisible(false); });
        const bool notesEnabled = Text1.isEnabled();
        const bool descriptionEnabled = Text2.isEnabled();
        step([&] { Text1.setEnabled(false); });
        step([&] { Text2.setEnabled(false); });

        SavedPictureKey = Data1.fieldValue(kPictureIndexField);
        ClickStandingPosition = Data1.absolutePosition();
        ShowNodePicture();

        step([&] { Text1.setEnabled(notesEnabled); });
        step([&] { Text2.setEnabled(descriptionEnabled); });
        step([&] { RichTextBox1.setVisible(true); });

        const bool firstPassword =
            Data1.connect() == library::connectString(library::settings().firstDatabasePassword);
        if (TreeRightClick && !library::isPasswordLink(key, firstPassword))
            OpenNodeLink();

        step([&] {
            Combo1.setText(library::positionText(Data1.fieldValue(kPositionField).toInteger(), Data1.recordCount()));
        });
    }
}

void statement::ShowNodePicture()
{
    switchTo(Data1, library::NodeTableName);
    ClickedPictureIndex = jet::ScanForValue(Data1, kNodeKeyField, jet::Value::fromText(ClickedNodeKey))
                              ? Data1.fieldValue(kNodePictureField)
                              : jet::Value();

    switchTo(Data1, library::PictureTableName);
    if (!jet::ScanForValue(Data1, kPictureIndexField, ClickedPictureIndex)) {
        forms::msgBox(QStringLiteral("未找到关联图片!"), forms::vbOKOnly, QStringLiteral("提示"));
        returnToPicture(Data1, SavedPictureKey, SavedPictureKey, ClickStandingPosition);
        showRecordContents();
        return;
    }
    showRecordContents();
    step([&] { DrawPictureMarks(); });
}

void statement::OpenNodeLink()
{
    switchTo(Data1, library::NodeTableName);
    const bool found = jet::ScanForValue(Data1, kNodeKeyField, jet::Value::fromText(ClickedNodeKey));
    const jet::Value linkValue = found ? Data1.fieldValue(kLinkField) : jet::Value();
    ClickedNodeLink = linkValue.isNull() ? QString() : linkValue.toString();
    const bool keptInLibrary = found && !Data1.fieldValue(kKeptCopyField).isNull();

    // A node without a record, and an empty link, name no file.
    if (!found || ClickedNodeLink.isEmpty() || library::isNoLink(ClickedNodeLink)) {
        returnToPicture(Data1, ClickedPictureIndex, SavedPictureKey, ClickStandingPosition);
        return;
    }

    const QString folder = sys::programFolder();
    // The program folder, a separator and the link make one path (a link that looks absolute stays inside
    // the folder, as it did on Windows); the question shows that path, and exactly that file opens.
    const QString joined = folder + QLatin1Char('/') + ClickedNodeLink;
    const QString besidePath = sys::mapWindowsPath(joined);
    const bool besideProgram = !besidePath.isEmpty() && sys::fileExists(besidePath);
    const QString askedPath = besidePath.isEmpty() ? joined : besidePath;
    const library::LinkQuestion question = library::linkQuestion(besideProgram, keptInLibrary, sys::shownPath(askedPath));
    const int answer = forms::msgBox(question.text, msgBoxButtons(question.buttons), question.title);

    QString name;
    QString path;
    switch (library::linkSource(besideProgram, keptInLibrary, linkAnswer(answer))) {
    case library::LinkSource::None:
        break;
    case library::LinkSource::BesideProgram:
        // Handed over unchanged: the new marvolen joins it to the program folder as the question did.
        name = ClickedNodeLink;
        path = besidePath;
        break;
    case library::LinkSource::KeptCopy:
        ExtractLinkedFile();
        // The copy's absolute path, or empty when it could not be written whole.
        name = ClickedNodeLink;
        path = ClickedNodeLink;
        break;
    }

    if (!path.isEmpty()) {
        const library::LinkOpen open = library::linkOpen(name, path);
        switch (open.kind) {
        case library::LinkOpen::HandOff:
            HandOffLibrary(open.target);
            break;
        case library::LinkOpen::DesktopOpen:
            // A failed open is not reported.
            sys::shell().shellOpen(open.target, folder);
            break;
        case library::LinkOpen::Refused:
            // The file would run code: as a failed open, nothing is reported.
            break;
        }
    }
    returnToPicture(Data1, ClickedPictureIndex, SavedPictureKey, ClickStandingPosition);
}

void statement::ExtractLinkedFile()
{
    QDir::setCurrent(sys::programFolder());
    // A fresh sub-folder of the per-user copy folder, held while this process runs.
    const QString copyPath = LinkedCopies.newCopyPath(ClickedNodeLink);
    ClickedNodeLink.clear();
    if (copyPath.isEmpty())
        return;
    drain(kDrainBeforeExport);
    const bool written = jet::ExportBlobToFile(Data1, kKeptCopyField, copyPath);
    drain(kDrainAfterExport);
    // A copy that was not written whole is not opened: a cut library or document is worse than none.
    if (!written) {
        sys::removeFile(copyPath);
        return;
    }
    ClickedNodeLink = copyPath;
}

void statement::HandOffLibrary(const QString &name)
{
    const QString folder = sys::programFolder();
    // A marvolen started without the file would come up without the library, and say nothing of it.
    if (const std::optional<QString> refused = library::handOver(folder, name)) {
        forms::msgBox(*refused, forms::vbOKOnly, QStringLiteral("提示"));
        return;
    }
    drain(kDrainBeforeStart);
    const QString program = sys::mapWindowsPath(kProgramFile, folder);
    if (!program.isEmpty())
        sys::shell().startProgram(program, {}, folder);
}
