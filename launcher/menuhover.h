#pragma once

#include <QString>

#include <array>
#include <optional>
#include <vector>

// The cascading menus: what one pass over the menu items does when the pointer rests on an item. It opens
// the column under a bar item or beside a deeper item, hides the columns off the hovered path, scrolls a
// column that runs past the panel's bottom and finds the path to highlight. Positions are twips in the panel.
namespace launcher {

inline constexpr float kColumnOverlapTwips = 10;
inline constexpr float kScrollMarginTwips = 250;

// What the pass needs of a menu row of the model.
struct MenuRowLinks {
    QString level;  // "0" a bar item, "1" to "5" a drop-down row
    QString parent; // index of the parent row; a bar item's names no row
    QString group;  // shared by a bar item and the rows under it
};

// A menu item's label as the pass reads and moves it.
struct MenuItemView {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
    bool visible = false;
};

// What outlives a pass (reset by the layout).
struct MenuHoverState {
    int openBarItem = -1;
    std::array<int, 6> columnFirstItem{-1, -1, -1, -1, -1, -1}; // levels 1 to 5
    bool flipLeft = false; // the column beside a level-1 row opened to its left
};

struct MenuPanelView {
    float width = 0;
    float height = 0;
    float stripBottom = 0; // the strip's top + height
};

struct ZOrderChange {
    int item = 0;
    bool toFront = true;
};

struct MenuHoverResult {
    // In the order they were made; later ones win where they concern the same items.
    std::vector<ZOrderChange> zOrder;
    // The hovered item and its ancestors up to the bar item: drawn highlighted, every other item plain.
    std::vector<int> path;
};

// One pass for the hovered item over items (one per row, same size as rows).
MenuHoverResult hoverMenuItem(int hovered, const std::vector<MenuRowLinks> &rows, std::vector<MenuItemView> &items,
                              MenuHoverState &state, const MenuPanelView &panel);

// The row's parent as a row index; nothing when it names no row.
std::optional<int> menuParent(const std::vector<MenuRowLinks> &rows, int row);

} // namespace launcher
