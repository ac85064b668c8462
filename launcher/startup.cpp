// Start-up of the launcher: the window built from the user file.
#include "launcher/main.h"

#include "launcher/hotspots.h"
#include "platform/forms/picture/pictureio.h"
#include "platform/forms/picture/refusal.h"
#include "platform/forms/twips.h"
#include "platform/system/files.h"
#include "platform/system/numbers.h"
#include "platform/system/programfolder.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace launcher {

namespace {

using forms::step;

constexpr float kRestoredLeft = 50;
constexpr float kRestoredTop = 50;
constexpr float kBannerFontSize = 11;
constexpr forms::OleColor kInvalidMenuText = 0xFF0000; // blue
const char kUserFileName[] = "User_file.rtf";
const char kPicturePattern[] = "*.BMP;*.JPG;*.ICO;*.GIF;*.WMF";
const char kNothingPattern[] = "*.not";

// A colour setting of the user file: skipped when no colour can be formed.
void applyColour(const QString &text, const std::function<void(forms::OleColor)> &set)
{
    if (const std::optional<forms::OleColor> colour = ParseColor(text))
        set(*colour);
}

// A size of the user file as the whole number the controls take; nothing when it is not a number.
std::optional<float> wholeSize(const QString &text)
{
    const std::optional<double> number = sys::parseNumber(text);
    if (!number)
        return std::nullopt;
    return float(sys::roundHalfEven(*number));
}

// A font name of the user file; an empty one is no font and the control keeps its own.
void applyFontName(forms::Control &control, const QString &name)
{
    if (!name.trimmed().isEmpty())
        control.setFontName(name);
}

} // namespace

void main::Form_Load()
{
    // 1. Where the window stands when the user restores it from maximized.
    step([&] { move(kRestoredLeft, kRestoredTop); });
    // 2. 3.
    step([&] { Picture1.cls(); });
    step([&] { Picture2.cls(); });
    ButtonsSelected = false;
    TreeSelected = false;
    MenuBarSelected = false;

    // 4. The user file; the one failure that ends the start-up.
    if (!ReadUserFile()) {
        forms::msgBox(userFileFailureMessage(), forms::vbOKOnly, QStringLiteral("提示"));
        forms::endProgram(0);
    }

    // 5. to 7. Caption, strip and banner.
    step([&] { setCaption(Settings.BaseCaption.trimmed()); });
    step([&] { applyColour(Settings.MenuBarColour, [&](forms::OleColor c) { Label2.setBackColor(c); }); });
    step([&] { applyFontName(Label3, Settings.BannerFontName); });
    step([&] { applyColour(Settings.BannerTextColour, [&](forms::OleColor c) { Label3.setForeColor(c); }); });
    step([&] { Label3.setFontSize(kBannerFontSize); });

    // 8. The interface picture.
    step([&] { ChooseInterfacePicture(); });

    // 9. The menu model and one hidden item per row, later rows in front.
    if (MenuMax >= 0) {
        BuildMenuModel(MenuItems, MenuMax, MenuLevelCount);
        step([&] { Label2.zOrder(0); });
        step([&] { Label3.zOrder(0); });
        menuItemControl(MenuMax);
        for (int i = 0; i <= MenuMax; ++i) {
            forms::Label &item = *meunLab2[i];
            const MenuItem &row = MenuItems[i];
            step([&] { item.setCaption(row.Display); });
            step([&] { item.setToolTip(row.Link); });
            step([&] { item.setBackColor(Label2.backColor()); });
            step([&] { item.setForeColor(menuItemShownValid(row) ? forms::ButtonText : kInvalidMenuText); });
            step([&] { item.zOrder(0); });
        }
    }

    // 10. Hot-spot buttons. The elements are made first, each a copy of the template as designed, so that a
    // setting that is skipped leaves the design value.
    if (ButtonMax >= 0)
        hotSpotButtonControl(ButtonMax);
    const QSizeF desktop = forms::desktopTwips();
    for (int i = 0; i <= ButtonMax; ++i) {
        forms::CommandButton &button = *Command1[i];
        const HotSpotButton &row = HotSpotButtons[i];
        step([&] { button.setCaption(row.Caption); });
        step([&] { button.setToolTip(row.ToolTip); });
        if (const std::optional<float> width = wholeSize(row.Width))
            step([&] { button.setWidth(float(shownButtonSide(*width, desktop.width()))); });
        if (const std::optional<float> height = wholeSize(row.Height))
            step([&] { button.setHeight(float(shownButtonSide(*height, desktop.height()))); });
        step([&] { applyColour(row.BackColour, [&](forms::OleColor c) { button.setBackColor(c); }); });
    }

    // 11. Hot-spot labels.
    if (LabelMax >= 0)
        hotSpotLabelControl(LabelMax);
    for (int i = 0; i <= LabelMax; ++i) {
        forms::Label &label = *Label1[i];
        const HotSpotLabel &row = HotSpotLabels[i];
        step([&] { label.setCaption(row.Caption); });
        step([&] { label.setToolTip(row.ToolTip); });
        step([&] { applyFontName(label, row.FontName); });
        if (const std::optional<float> size = wholeSize(row.FontSize); size && *size <= kMostLabelFontPoints)
            step([&] { label.setFontSize(*size); });
        step([&] { applyColour(row.ForeColour, [&](forms::OleColor c) { label.setForeColor(c); }); });
        step([&] { label.setFontBold(true); });
    }

    // 12. Layout start values.
    BackgroundZoom = 1.002;
    RefImageWidth = 0;
    RefImageHeight = 0;
    ScaleX = 0;
    FirstLayout = 1;

    // 13. The tree of links.
    if (NodeCount >= 1)
        BuildLinkTree();
}

bool main::ReadUserFile()
{
    forms::drainEvents(100);
    const std::optional<QString> text = userFilePlainText(sys::programFile(QString::fromLatin1(kUserFileName)));
    if (!text)
        return false;
    UserFile file = ReadUserFileText(*text);
    Settings = std::move(file.Settings);
    MenuItems = std::move(file.Menu);
    HotSpotButtons = std::move(file.Buttons);
    HotSpotLabels = std::move(file.Labels);
    TreeItems = std::move(file.Tree);
    MenuMax = file.MenuMax;
    ButtonMax = file.ButtonMax;
    LabelMax = file.LabelMax;
    NodeCount = file.NodeCount;
    return true;
}

QImage main::loadShownPicture(const QString &path) const
{
    // The interface picture is stretched over the window, which is never larger than its screen: a bigger
    // picture is decoded at about the screen's size.
    const QScreen *screen = widget()->screen() ? widget()->screen() : QGuiApplication::primaryScreen();
    const QSize fit = screen ? screen->geometry().size() * screen->devicePixelRatio() : QSize();
    pictureio::Result result = pictureio::load(path, fit);
    if (result.isOk())
        return std::move(result.image);
    // The built-in picture shows in its place, and a picture of the picture show leaves the one before: only
    // the log tells why.
    pictureio::logRefusal(QStringLiteral("the picture"), result);
    return QImage();
}

void main::ChooseInterfacePicture()
{
    const QString source = Settings.PictureSource;
    const QString path = source.trimmed().isEmpty() ? QString() : sys::mapWindowsPath(source);
    if (!path.isEmpty() && sys::fileExists(path)) {
        Image1.setPicture(loadShownPicture(path));
        return;
    }
    if (!path.isEmpty() && QFileInfo(path).isDir()) {
        File1.setPattern(QString::fromLatin1(kPicturePattern));
        File1.setPath(path);
        if (File1.listCount() == 0)
            Image1.setPicture(Picture2.picture());
        else
            Image1.setPicture(loadShownPicture(File1.filePath(0)));
        return;
    }
    File1.setPattern(QString::fromLatin1(kNothingPattern));
    Image1.setPicture(Picture2.picture());
}

void main::BuildLinkTree()
{
    step([&] { TreeView1.clear(); });
    TreeView1.reserve(NodeCount);
    forms::TreeView::Fill fill(TreeView1);
    for (int i = 1; i <= NodeCount; ++i)
        step([&] { TreeView1.add(QString(), forms::TreeView::Last, TreeItems[i].Key, TreeItems[i].Text); });

    // Nesting: every row under its parent row, moved in row order so that siblings keep it.
    const LinkTreeOutline outline = linkTreeOutline(TreeItems, NodeCount);
    for (int i = 1; i <= NodeCount; ++i)
        TreeItems[i].Level = outline.Level[i];
    for (int i = 2; i <= NodeCount; ++i) {
        const int parent = outline.ParentRow[i];
        if (parent == 0)
            continue;
        forms::Node *node = TreeView1.node(TreeItems[i].Key);
        forms::Node *parentNode = TreeView1.node(TreeItems[parent].Key);
        if (node && parentNode)
            step([&] { node->setParent(parentNode); });
    }

    for (int i = 1; i <= NodeCount; ++i) {
        forms::Node *node = TreeView1.node(TreeItems[i].Key);
        if (!node)
            continue;
        if (TreeItems[i].Expanded == QLatin1String("1"))
            step([&] { node->setExpanded(true); });
        else if (TreeItems[i].Expanded == QLatin1String("0"))
            step([&] { node->setExpanded(false); });
    }

    step([&] { TreeView1.setDropHighlight(TreeView1.node(TreeItems[1].Key)); });
    step([&] { TreeView1.setSelectedItem(TreeView1.dropHighlight()); });
    step([&] { TreeView1.scrollToLeft(); });

    // A tree colour other than white colours the tree and every node and takes the connecting lines away;
    // a colour that cannot be formed takes the lines away alone.
    const std::optional<forms::OleColor> colour = ParseColor(Settings.TreeBackColour);
    if (colour && *colour == forms::rgb(255, 255, 255))
        return;
    if (colour)
        step([&] { TreeView1.setBackColor(*colour); });
    step([&] { TreeView1.setLines(false); });
    if (colour) {
        for (int i = 1; i <= NodeCount; ++i) {
            if (forms::Node *node = TreeView1.node(TreeItems[i].Key))
                step([&] { node->setBackColor(*colour); });
        }
    }
}

} // namespace launcher
