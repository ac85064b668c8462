#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The menu bar's layout: bar items wrapped in rows on the strip at the top of the panel, and every
// drop-down column placed in advance (hidden) below its bar item or beside the row that opens it.
// Positions are twips in the panel.
namespace launcher {

inline constexpr float kMenuItemHeightTwips = 250;
inline constexpr float kStripHeightTwips = 280;
inline constexpr float kBarTopTwips = 30;
inline constexpr float kBarGapTwips = 30;
inline constexpr float kBarMarginTwips = 60;
inline constexpr float kColumnExtraTwips = 50;
// The blank fill before ">>>" counts this much room for each blank.
inline constexpr float kFillBlankTwips = 120;
inline constexpr int kDeepestMenuLevel = 5;

struct MenuBox {
    float left = 0;
    float top = 0;
    float width = 0;
    float height = 0;
};

// One row as the layout sees it: its level ("0" a bar item, "1" to "5" a drop-down row) and its caption,
// which keeps the blanks the layout inserts before a final ">>>".
struct MenuLayoutRow {
    QString level;
    QString display;
};

struct MenuBarLayout {
    float stripHeight = kStripHeightTwips;
    // Per row: where the layout put it; empty for a row it leaves where it was (a row under a level
    // jump). Bar items are sized to their text (width as measured) and shown; drop-down rows stay hidden.
    std::vector<std::optional<MenuBox>> boxes;
};

// Width of row's label fitted to text (the label shows text as its caption from now on).
using MeasureMenuItem = std::function<float(int row, const QString &text)>;

// Lays out rows (all of them, row 0 always a bar item). barStart: the left edge of every bar row (right
// of the tree when it shows); panelWidth: where the bar wraps. Captions of rows that open a deeper column
// get blanks before their ">>>" to fill the column's width; they are written back into rows.
MenuBarLayout layoutMenuBar(std::vector<MenuLayoutRow> &rows, float barStart, float panelWidth,
                            const MeasureMenuItem &measure);

// Where the bar rows start: right of the tree when it shows, else at the panel's margin.
float menuBarStart(bool treeVisible, float treeLeft, float treeWidth);

// The banner text as shown: "_" becomes "," and "/" the full-width comma "，".
QString bannerCaption(const QString &text);

// Menu mode needs the switch "true" (any letter case) and at least one menu row.
bool showsMenuBar(const QString &showMenuBar, int menuMax);

} // namespace launcher
