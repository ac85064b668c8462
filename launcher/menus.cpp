// The menu bar: its layout on the strip, the cascading columns under the pointer, and closing them.
#include "launcher/main.h"

#include "launcher/menuhover.h"
#include "launcher/menulayout.h"

namespace launcher {

namespace {

using forms::step;

constexpr forms::OleColor kHighlight = 0xFFC0C0;
constexpr forms::OleColor kInvalidMenuText = 0xFF0000; // blue

} // namespace

// Resets the hover state, hides every menu item and returns the strip to its base height, then
// shows either the banner or the laid-out bar. meunLab2_MouseMove copies OpenBarItem and
// ColumnFirstItem into each hover pass, so after a layout no column counts as open.
void main::LayoutMenus()
{
    OpenBarItem = -1;
    ColumnFirstItem.fill(-1);
    for (int i = 0; i <= MenuMax; ++i)
        step([&] { menuItemControl(i).setVisible(false); });
    step([&] { Label2.setHeight(kStripHeightTwips); });

    // Banner mode applies when the switch is not "true" or there are no menu rows. The banner
    // takes the strip's left edge and width.
    if (!showsMenuBar(Settings.ShowMenuBar, MenuMax)) {
        step([&] { Label3.setAutoSize(true); });
        step([&] { Label3.setLeft(Label2.left()); });
        step([&] { Label3.setWidth(Label2.width()); });
        step([&] { Label3.setTop(kBarTopTwips); });
        // The caption is stored back into Settings. A repeat call changes nothing more, since the
        // replacements leave no "_" or "/".
        Settings.BannerText = bannerCaption(Settings.BannerText);
        step([&] { Label3.setCaption(Settings.BannerText); });
        step([&] { Label3.setVisible(true); });
    } else {
        step([&] { Label3.setVisible(false); });
        // The layout writes the blank-filled captions of ">>>" rows back into rows, and the loop
        // below copies them into MenuItems.
        std::vector<MenuLayoutRow> rows;
        rows.reserve(std::size_t(MenuMax) + 1);
        for (int i = 0; i <= MenuMax; ++i)
            rows.push_back({MenuItems[i].Level, MenuItems[i].Display});
        // Measuring an item fits its label to the caption, as the layout will show it.
        const MeasureMenuItem measure = [this](int row, const QString &text) {
            forms::Label &item = menuItemControl(row);
            if (item.caption() != text)
                item.setCaption(text);
            item.setAutoSize(true);
            return item.width();
        };
        const MenuBarLayout layout = layoutMenuBar(
            rows, menuBarStart(TreeView1.isVisible(), TreeView1.left(), TreeView1.width()), Picture1.width(), measure);
        // A row with no box keeps its old position. Bar items keep the width just measured, get a
        // transparent back and are shown. Drop-down rows get their column's width but stay hidden
        // until a hover opens them.
        for (int i = 0; i <= MenuMax; ++i) {
            MenuItems[i].Display = rows[std::size_t(i)].display;
            const std::optional<MenuBox> &box = layout.boxes[std::size_t(i)];
            if (!box)
                continue;
            forms::Label &item = menuItemControl(i);
            if (MenuItems[i].Level == QLatin1String("0")) {
                step([&] { item.setBackStyle(0); });
                step([&] { item.move(box->left, box->top, item.width(), box->height); });
                step([&] { item.setVisible(true); });
            } else {
                step([&] { item.move(box->left, box->top, box->width, box->height); });
            }
        }
        // The strip grows by one item height for each extra bar row, and the picture then starts
        // below it.
        step([&] { Label2.setHeight(layout.stripHeight); });
    }

    step([&] { Image1.setTop(Label2.top() + Label2.height()); });
    // Bar rows reaching past the panel's bottom would leave the picture a negative height: it keeps its own.
    step([&] { Image1.setHeight(Picture1.height() - Image1.top()); });
}

// Builds the hover pass's input from the model and the live label controls. After the pass it
// writes back the state, the moved or shown items, the colours and the z-order.
void main::meunLab2_MouseMove(int index, int, int, float, float)
{
    if (index < 0 || index > MenuMax)
        return;
    // The interface picture becomes the panel's background while the columns are open over it.
    if (ImageMode && Image1.isVisible() && MenuLevelCount[1] > 0) {
        step([&] { Image1.setVisible(false); });
        step([&] { Picture4.setPicture(Image1.picture()); });
        step([&] { Picture1.cls(); });
        step([&] {
            const float left = TreeView1.isVisible() ? TreeView1.width() : 0;
            Picture1.paintPicture(Picture4.picture(), left, Label2.height(),
                                  float((Picture1.width() - left) * BackgroundZoom),
                                  float((Picture1.height() - Label2.height()) * BackgroundZoom));
        });
        step([&] { Picture1.refresh(); });
    }

    std::vector<MenuRowLinks> rows;
    std::vector<MenuItemView> views;
    rows.reserve(std::size_t(MenuMax) + 1);
    views.reserve(std::size_t(MenuMax) + 1);
    for (int i = 0; i <= MenuMax; ++i) {
        const forms::Label &item = menuItemControl(i);
        rows.push_back({MenuItems[i].Level, MenuItems[i].Parent, MenuItems[i].Group});
        views.push_back({item.left(), item.top(), item.width(), item.height(), item.isVisible()});
    }
    MenuHoverState state;
    state.openBarItem = OpenBarItem;
    // ColumnFirstItem keeps levels 1 to 5 at indexes 0 to 4, while the state's array leaves index
    // 0 unused. The copy is therefore shifted by one: ColumnFirstItem[1], level 2, goes to
    // columnFirstItem[2].
    std::copy(ColumnFirstItem.begin(), ColumnFirstItem.end(), state.columnFirstItem.begin() + 1);
    state.flipLeft = MenuFlipLeft;
    const MenuPanelView panel{Picture1.width(), Picture1.height(), Label2.top() + Label2.height()};

    const MenuHoverResult result = hoverMenuItem(index, rows, views, state, panel);

    OpenBarItem = state.openBarItem;
    std::copy(state.columnFirstItem.begin() + 1, state.columnFirstItem.end(), ColumnFirstItem.begin());
    MenuFlipLeft = state.flipLeft;
    // Items on the returned path get kHighlight and every other item gets the strip's colour.
    // Properties are set only where they differ from the view.
    std::vector<bool> onPath(views.size(), false);
    for (int item : result.path)
        onPath[std::size_t(item)] = true;
    const forms::OleColor strip = Label2.backColor();
    for (int i = 0; i <= MenuMax; ++i) {
        forms::Label &item = menuItemControl(i);
        const MenuItemView &view = views[std::size_t(i)];
        if (item.left() != view.left || item.top() != view.top)
            step([&] { item.move(view.left, view.top); });
        if (item.isVisible() != view.visible)
            step([&] { item.setVisible(view.visible); });
        step([&] { item.setUseMnemonic(false); });
        step([&] { item.setBackStyle(1); });
        step([&] { item.setBorderStyle(0); });
        const forms::OleColor back = onPath[std::size_t(i)] ? kHighlight : strip;
        if (item.backColor() != back)
            step([&] { item.setBackColor(back); });
        // An item whose Valid item converts to a number other than 1 is drawn in kInvalidMenuText.
        const forms::OleColor fore = menuItemShownValid(MenuItems[i]) ? forms::ButtonText : kInvalidMenuText;
        if (item.foreColor() != fore)
            step([&] { item.setForeColor(fore); });
    }
    // Changes are applied in order, so the last one made for an item decides whether it ends up in
    // front (0) or at the back (1).
    for (const ZOrderChange &change : result.zOrder)
        step([&] { menuItemControl(change.item).zOrder(change.toFront ? 0 : 1); });
}

// Drop-down rows are hidden and bar items lose their highlight. OpenBarItem and ColumnFirstItem
// are left as they are.
void main::CollapseMenus()
{
    for (int i = 0; i <= MenuMax; ++i) {
        forms::Label &item = menuItemControl(i);
        if (MenuItems[i].Level == QLatin1String("0")) {
            step([&] { item.setBackColor(Label2.backColor()); });
            step([&] { item.setBorderStyle(0); });
        } else {
            step([&] { item.setVisible(false); });
        }
    }
}

void main::RestoreInterfaceImage()
{
    // This acts only in image mode after a hover has hidden the picture. It then shows the picture
    // again and repaints the built-in background.
    if (!ImageMode || Image1.isVisible())
        return;
    step([&] { Image1.setVisible(true); });
    paintBackground();
}

// Clears the panel and paints Picture2 over all of it, scaled by BackgroundZoom, so the painting
// reaches slightly past the panel's edges.
void main::paintBackground()
{
    step([&] { Picture1.cls(); });
    step([&] {
        Picture1.paintPicture(Picture2.picture(), 0, 0, float(Picture1.width() * BackgroundZoom),
                              float(Picture1.height() * BackgroundZoom));
    });
    step([&] { Picture1.refresh(); });
}

// The pointer on the panel itself, off every item, closes the columns.
void main::Form_MouseMove(int, int, float, float)
{
    CollapseMenus();
    RestoreInterfaceImage();
}

void main::Picture1_Click()
{
    CollapseMenus();
    RestoreInterfaceImage();
    clearSelection();
}

// Clicking the bare panel drops all three selections.
void main::clearSelection()
{
    ButtonsSelected = false;
    TreeSelected = false;
    MenuBarSelected = false;
}

} // namespace launcher
