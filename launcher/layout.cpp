// The window's layout: the panel, the tree beside the interface picture, the menu bar above it and the hot
// spots on it; the splitter between tree and picture, moving a hot-spot button by hand, and the selection
// flags of the clicks.
#include "launcher/main.h"

#include "launcher/hotspots.h"
#include "platform/forms/twips.h"
#include "platform/system/files.h"
#include "platform/system/numbers.h"

namespace launcher {

namespace {

using forms::step;

// Form_Resize returns at once while the window is no more than this wider, or this taller, than
// the picture's top-left corner.
constexpr float kTooSmallTwips = 400;
// The panel is the window's size less these margins.
constexpr float kPanelMarginWidthTwips = 300;
constexpr float kPanelMarginHeightTwips = 580;
// A tree this narrow or narrower is hidden, and its width goes to the picture.
constexpr float kTreeShownAboveTwips = 40;
// A splitter drag moves only while the tree leaves the picture more than this.
constexpr double kDragKeepsPictureTwips = 1000;

std::optional<double> readNumber(const QString &text)
{
    return sys::parseNumber(text);
}

} // namespace

// The picture's current rectangle in panel twips, in the form the hot-spot helpers take.
ImageRect main::imageRect() const
{
    return {Image1.left(), Image1.top(), Image1.width(), Image1.height()};
}

void main::placeHotSpot(forms::Control &control, const QString &relLeft, const QString &relTop)
{
    const HotSpotPlace place = launcher::placeHotSpot(relLeft, relTop, imageRect());
    // A coordinate whose text is no number leaves the control where it was.
    if (place.left)
        step([&] { control.setLeft(float(*place.left)); });
    if (place.top)
        step([&] { control.setTop(float(*place.top)); });
}

void main::PlaceHotSpots()
{
    if (isOn(Settings.ShowButtons)) {
        // Runs from 0 to ButtonMax inclusive; hotSpotButtonControl makes any missing element on
        // the way.
        for (int i = 0; i <= ButtonMax; ++i)
            placeHotSpot(hotSpotButtonControl(i), HotSpotButtons[i].RelLeft, HotSpotButtons[i].RelTop);
    }
    if (isOn(Settings.ShowLabels)) {
        for (int i = 0; i <= LabelMax; ++i)
            placeHotSpot(hotSpotLabelControl(i), HotSpotLabels[i].RelLeft, HotSpotLabels[i].RelTop);
    }
}

// The picture's size now over its reference size; a reference of 0 leaves its scale as it was.
void main::updateHotSpotScale()
{
    // The reference is the size saved at the end of the last Form_Resize, so ScaleX and ScaleY
    // measure the change since that layout, not since the first one.
    if (RefImageWidth != 0)
        ScaleX = Image1.width() / RefImageWidth;
    if (RefImageHeight != 0)
        ScaleY = Image1.height() / RefImageHeight;
}

// Buttons and label fonts follow the picture: sizes as read, times the picture's size now over its size
// at the first layout.
void main::scaleHotSpots()
{
    // Scaling needs both the Show setting and the Scale setting to be on; otherwise all sizes stay
    // as they are.
    if (isOn(Settings.ShowButtons) && isOn(Settings.ScaleButtons)) {
        // Each button side is capped at the desktop's size in twips, as shownButtonSide explains.
        const QSizeF desktop = forms::desktopTwips();
        for (int i = 0; i <= ButtonMax; ++i) {
            HotSpotButton &row = HotSpotButtons[i];
            forms::CommandButton &button = hotSpotButtonControl(i);
            // A width that is no number, or that scales to nothing, leaves both the button and
            // ScaledWidth as they were.
            if (const auto read = readNumber(row.Width)) {
                if (const auto width = scaledLength(*read, Image1.width(), FirstImageWidth)) {
                    // ScaledWidth keeps the width the button actually got, after the cap.
                    row.ScaledWidth = shownButtonSide(*width, desktop.width());
                    step([&] { button.setWidth(float(row.ScaledWidth)); });
                }
            }
            if (const auto read = readNumber(row.Height)) {
                if (const auto height = scaledLength(*read, Image1.height(), FirstImageHeight)) {
                    row.ScaledHeight = shownButtonSide(*height, desktop.height());
                    step([&] { button.setHeight(float(row.ScaledHeight)); });
                }
            }
        }
    }
    if (isOn(Settings.ShowLabels) && isOn(Settings.ScaleLabels)) {
        for (int i = 0; i <= LabelMax; ++i) {
            HotSpotLabel &row = HotSpotLabels[i];
            if (const auto read = readNumber(row.FontSize)) {
                // Font sizes follow only the picture's width, not its height.
                const auto size = scaledFontSize(*read, Image1.width(), FirstImageWidth);
                // A size above kMostLabelFontPoints is skipped, so the label keeps its font and
                // ScaledFontSize keeps its value.
                if (size && *size <= kMostLabelFontPoints) {
                    row.ScaledFontSize = *size;
                    step([&] { hotSpotLabelControl(i).setFontSize(float(*size)); });
                }
            }
        }
    }
}

// Runs only while Timer1 is on: it stops the clock, puts back the trimmed base caption and hides
// Picture3. Image1_MouseMove does the same steps itself and also places the hot spots.
void main::stopClockForLayout()
{
    if (!Timer1.isEnabled())
        return;
    step([&] { Timer1.setEnabled(false); });
    step([&] { setCaption(Settings.BaseCaption.trimmed()); });
    step([&] { Picture3.setVisible(false); });
}

// Lays the window out again. It hides the hot spots and menu items, sizes the panel, tree and
// picture, lays out the menus, then places, scales and shows the hot spots, and saves the sizes
// the next layout compares with.
void main::Form_Resize()
{
    if (Image1.left() + kTooSmallTwips >= width() || Image1.top() + kTooSmallTwips >= height())
        return;
    stopClockForLayout();

    for (int i = 0; i <= MenuMax; ++i)
        step([&] { menuItemControl(i).setVisible(false); });
    // Buttons and labels hidden here come back below only when their Show setting is on.
    for (int i = 0; i <= ButtonMax; ++i)
        step([&] { hotSpotButtonControl(i).setVisible(false); });
    for (int i = 0; i <= LabelMax; ++i)
        step([&] { hotSpotLabelControl(i).setVisible(false); });

    // For example, a window 10245 wide gives a panel 9945 wide.
    step([&] { Picture1.setWidth(width() - kPanelMarginWidthTwips); });
    step([&] { Picture1.setHeight(height() - kPanelMarginHeightTwips); });
    paintBackground();
    step([&] { TreeView1.setHeight(Picture1.height()); });
    // The picture starts just right of the tree and takes the rest of the panel's width.
    step([&] { Image1.setLeft(TreeView1.left() + TreeView1.width()); });
    step([&] { Image1.setWidth(Picture1.width() - TreeView1.left() - TreeView1.width()); });
    // If ShowTree is off, or the tree is kTreeShownAboveTwips wide or less, the tree is hidden and
    // the picture takes the full panel.
    if (isOn(Settings.ShowTree) && TreeView1.width() > kTreeShownAboveTwips) {
        step([&] { TreeView1.setVisible(true); });
    } else {
        step([&] { TreeView1.setVisible(false); });
        step([&] { TreeView1.setWidth(0); });
        step([&] { Image1.setLeft(0); });
        step([&] { Image1.setWidth(Picture1.width()); });
    }
    // Label2 runs along the picture's left edge and width and keeps its own top.
    step([&] { Label2.move(Image1.left(), Label2.top(), Image1.width()); });
    step([&] { Image1.setVisible(true); });
    ImageMode = true;

    LayoutMenus();

    // FirstLayout is 1 only until this method first finishes. That run records the first picture
    // size, which scaleHotSpots scales every read size against.
    if (FirstLayout == 1) {
        FirstImageWidth = Image1.width();
        FirstImageHeight = Image1.height();
        ScaleX = 1;
        ScaleY = 1;
    } else {
        // Later runs set the scale from the size saved by the previous run, so this must happen
        // before RefImageWidth is overwritten below.
        updateHotSpotScale();
    }
    PlaceHotSpots();
    scaleHotSpots();
    if (isOn(Settings.ShowButtons)) {
        for (int i = 0; i <= ButtonMax; ++i) {
            step([&] { hotSpotButtonControl(i).setVisible(true); });
            step([&] { hotSpotButtonControl(i).zOrder(0); });
        }
    }
    if (isOn(Settings.ShowLabels)) {
        for (int i = 0; i <= LabelMax; ++i) {
            step([&] { hotSpotLabelControl(i).setVisible(true); });
            step([&] { hotSpotLabelControl(i).zOrder(0); });
        }
    }
    // Stored as whole twips, rounded half to even.
    SavedTreeWidth = sys::roundHalfEven(TreeView1.width());
    // The reference the next updateHotSpotScale compares with.
    RefImageWidth = Image1.width();
    RefImageHeight = Image1.height();
    FirstLayout = 0;
}

void main::Image1_MouseDown(int, int, float x, float)
{
    // The press point on the picture in whole twips; Image1_MouseMove and Image1_MouseUp measure
    // the drag from it.
    SplitterStartX = sys::roundHalfEven(x);
}

void main::Image1_MouseMove(int button, int, float x, float)
{
    // Without the left button held, the move only sets the pointer: a resize pointer on the grip,
    // which is x strictly between 50 and 100 twips from the picture's left edge.
    if (button != forms::LeftButton) {
        const bool onGrip = x > kSplitterGripFromTwips && x < kSplitterGripToTwips;
        step([&] { Image1.setMousePointer(onGrip ? forms::SizeWEPointer : forms::DefaultPointer); });
    } else if (Image1.mousePointer() == forms::SizeWEPointer
               && TreeView1.width() < Picture1.width() - kDragKeepsPictureTwips) {
        // A drag stops a running clock the way stopClockForLayout does, and also puts the hot
        // spots back at their places.
        if (Timer1.isEnabled()) {
            step([&] { Timer1.setEnabled(false); });
            step([&] { setCaption(Settings.BaseCaption.trimmed()); });
            PlaceHotSpots();
            step([&] { Picture3.setVisible(false); });
        }
        // The picture's left edge moves by the distance from the press point, and the tree takes
        // the panel width the picture leaves.
        step([&] { Image1.setLeft(float(Image1.left() + x - SplitterStartX)); });
        step([&] { Image1.setWidth(Picture1.width() - Image1.left()); });
        step([&] { TreeView1.setWidth(Picture1.width() - Image1.width()); });
        if (!TreeView1.isVisible())
            step([&] { TreeView1.setVisible(true); });
        step([&] { Label2.move(Image1.left(), Label2.top(), Image1.width()); });
    }
    // The tooltip is refreshed on every move, whether or not a button is pressed.
    updateImageToolTip();
}

// The tooltip names the link and adds a warning when the mapped path is no existing file. An empty
// link leaves the tooltip as it was.
void main::updateImageToolTip()
{
    const QString link = Settings.ImageLink;
    if (link.isEmpty())
        return;
    QString tip = QStringLiteral("双击打开链接文件_") + link;
    if (!sys::fileExists(sys::mapWindowsPath(link)))
        tip += QStringLiteral("_但文件不存在!");
    step([&] { Image1.setToolTip(tip); });
}

// Only a drag that began on the grip ends here. RefImageWidth is not saved here, so the next
// updateHotSpotScale still compares with the sizes from the last Form_Resize.
void main::Image1_MouseUp(int button, int, float x, float)
{
    if (button != forms::LeftButton || Image1.mousePointer() != forms::SizeWEPointer)
        return;
    // dropSplitter settles the tree and picture widths; then the menus and hot spots follow the
    // new picture, as in a resize but without the first-layout branch.
    const TreeSplit split = dropSplitter(Picture1.width(), TreeView1.left(), Image1.left(), x, SplitterStartX);
    step([&] { TreeView1.setWidth(float(split.treeWidth)); });
    step([&] { TreeView1.setVisible(split.treeVisible); });
    step([&] { Image1.setLeft(float(split.imageLeft)); });
    step([&] { Image1.setWidth(float(split.imageWidth)); });
    step([&] { Label2.move(Image1.left(), Label2.top(), Image1.width()); });
    LayoutMenus();
    updateHotSpotScale();
    PlaceHotSpots();
    scaleHotSpots();
    SavedTreeWidth = sys::roundHalfEven(TreeView1.width());
}

void main::Command1_MouseDown(int, int, int, float x, float y)
{
    // The press point inside the button: x is kept as it is and y is rounded half to even.
    ButtonDragX = x;
    ButtonDragY = sys::roundHalfEven(y);
}

void main::Command1_MouseMove(int index, int button, int, float x, float y)
{
    // Events for an index outside the button array are dropped.
    if (index < 0 || index > ButtonMax)
        return;
    forms::CommandButton &control = hotSpotButtonControl(index);
    if (button != forms::LeftButton) {
        // Without the left button held, the move only marks the grip, which is the button's
        // leftmost 150 twips.
        step([&] { control.setMousePointer(x < kButtonGripTwips ? forms::SizeAllPointer : forms::DefaultPointer); });
    } else if (control.mousePointer() == forms::SizeAllPointer) {
        // With the grip held, the button follows the mouse by the distance from the press point.
        // Command1_Click then sees the move pointer and opens nothing.
        step([&] { control.move(float(control.left() + x - ButtonDragX), float(control.top() + y - ButtonDragY)); });
    }
}

void main::Label1_Click(int)
{
    RestoreInterfaceImage();
    clearSelection();
}

void main::Label2_Click()
{
    // Label2 and Label3 both select the menu bar; each click handler sets exactly one of the three
    // flags to true.
    ButtonsSelected = false;
    TreeSelected = false;
    MenuBarSelected = true;
}

void main::Label3_Click()
{
    Label2_Click();
}

void main::TreeView1_MouseDown(int, int, float, float)
{
    ButtonsSelected = false;
    // A press on the tree selects the tree and clears the other two flags.
    TreeSelected = true;
    MenuBarSelected = false;
}

void main::TreeView1_MouseMove(int, int, float, float)
{
    RestoreInterfaceImage();
}

void main::TreeView1_MouseUp(int, int, float, float) {}

} // namespace launcher
