// Opening links: folders and documents with the desktop's opener, programs by starting them, and picture
// libraries handed to a new marvolen through the hand-off file.
#include "launcher/main.h"

#include "launcher/linkkind.h"
#include "library/handoff.h"
#include "platform/system/clock.h"
#include "platform/system/files.h"
#include "platform/system/nativenames.h"
#include "platform/system/programfolder.h"
#include "platform/system/shell.h"

namespace launcher {

namespace {

using forms::step;

const QString kTitle = QStringLiteral("提示");
constexpr double kAfterOpenWaitSeconds = 0.5;
constexpr int kHandOffDrains = 100;
constexpr float kLayoutAfterOpenTwips = 30;
const char kViewerProgram[] = "marvolen";

void noLinkMessage()
{
    forms::msgBox(QStringLiteral("未设置链接！"), forms::vbOKOnly, kTitle);
}

// Lets the window handle its events until more than seconds have passed on the layer's clock.
void waitHandlingEvents(double seconds)
{
    const double start = sys::clock().seconds();
    while (sys::clock().seconds() - start <= seconds)
        forms::drainEvents(1);
}

} // namespace

void main::OpenLink(const QString &link)
{
    const LinkTarget target = linkTarget(link, sys::programFolder());
    switch (target.kind) {
    case LinkKind::Missing:
        forms::msgBox(QStringLiteral("未找到路径_") + link, forms::vbOKOnly, kTitle);
        return;
    case LinkKind::Folder:
        if (forms::msgBox(QStringLiteral("是否打开链接文件夹_") + link, forms::vbYesNo, kTitle) != forms::vbYes)
            return;
        sys::shell().shellOpen(target.path);
        return;
    case LinkKind::Library:
    case LinkKind::Program:
    case LinkKind::Document:
        break;
    }
    if (forms::msgBox(QStringLiteral("是否打开链接文件_") + link, forms::vbYesNo, kTitle) != forms::vbYes)
        return;
    if (target.kind == LinkKind::Library) {
        // The link goes over as the user file writes it: marvolen finds it below the program folder.
        if (!HandOffLibrary(link))
            return;
    } else if (target.kind == LinkKind::Program) {
        sys::shell().startProgram(target.path);
    } else {
        sys::shell().shellOpen(target.path);
    }
    waitHandlingEvents(kAfterOpenWaitSeconds);
    if (MenuMax >= 0 && menuItemControl(0).isVisible()
        && Image1.left() + kLayoutAfterOpenTwips > menuItemControl(0).left())
        LayoutMenus();
}

bool main::HandOffLibrary(const QString &link)
{
    // A marvolen started without the file would come up without the library, and say nothing of it.
    if (const std::optional<QString> refused = library::handOver(sys::programFolder(), link)) {
        forms::msgBox(*refused, forms::vbOKOnly, kTitle);
        return false;
    }
    forms::drainEvents(kHandOffDrains);
    const QString program = sys::programFile(QString::fromLatin1(kViewerProgram));
    if (!sys::fileExists(program)) {
        forms::msgBox(QStringLiteral("文件_") + sys::shownPath(program) + QStringLiteral("_不存在！"), forms::vbOKOnly,
                      kTitle);
        return false;
    }
    sys::shell().startProgram(program);
    return true;
}

void main::Command1_Click(int index)
{
    RestoreInterfaceImage();
    ButtonsSelected = true;
    TreeSelected = false;
    MenuBarSelected = false;
    if (index < 0 || index > ButtonMax)
        return;
    const QString link = HotSpotButtons[index].Link;
    // A click that ends a move of the button by its grip opens nothing.
    if (hotSpotButtonControl(index).mousePointer() == forms::SizeAllPointer)
        return;
    if (link.isEmpty())
        noLinkMessage();
    else
        OpenLink(link);
}

void main::Label1_DblClick(int index)
{
    RestoreInterfaceImage();
    if (index < 0 || index > LabelMax)
        return;
    const QString link = HotSpotLabels[index].Link;
    if (link.isEmpty())
        noLinkMessage();
    else
        OpenLink(link);
}

void main::Image1_DblClick()
{
    if (Settings.ImageLink.isEmpty())
        noLinkMessage();
    else
        OpenLink(Settings.ImageLink);
}

void main::TreeView1_NodeClick(forms::Node &node)
{
    const QString key = node.key();
    bool ok = false;
    const int row = key.left(key.size() - 1).toInt(&ok);
    const QString link = ok && row >= 1 && row <= NodeCount ? TreeItems[row].Link : QString();
    step([&] { TreeView1.setToolTip(link); });
    step([&] { TreeView1.setSelectedItem(&node); });
    step([&] { TreeView1.setDropHighlight(TreeView1.selectedItem()); });
    if (link.isEmpty())
        noLinkMessage();
    else
        OpenLink(link);
}

void main::Form_Unload(int &cancel)
{
    cancel = 1;
    library::removeHandOffFile(sys::programFolder());
    forms::endProgram(0);
}

} // namespace launcher
