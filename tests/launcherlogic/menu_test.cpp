#include "launcher/menuhover.h"
#include "launcher/menulayout.h"

#include <gtest/gtest.h>

namespace {

using launcher::MenuBox;
using launcher::MenuLayoutRow;

// 100 twips a character, whatever the font: the numbers below follow from the captions' lengths.
float measureByLength(int, const QString &text)
{
    return 100.0f * float(text.size());
}

std::vector<MenuLayoutRow> rowsOf(std::initializer_list<std::pair<const char *, const char *>> rows)
{
    std::vector<MenuLayoutRow> out;
    for (const auto &[level, text] : rows)
        out.push_back({QString::fromLatin1(level), QString::fromLatin1(text)});
    return out;
}

void expectBox(const std::optional<MenuBox> &box, float left, float top, float width, float height)
{
    ASSERT_TRUE(box.has_value());
    EXPECT_FLOAT_EQ(box->left, left);
    EXPECT_FLOAT_EQ(box->top, top);
    EXPECT_FLOAT_EQ(box->width, width);
    EXPECT_FLOAT_EQ(box->height, height);
}

TEST(MenuBarLayout, BarWrapsIntoRowsAndTheStripGrowsWithThem)
{
    // Panel 2000 wide, bar from 60: "aaaaa" ends at 560, "bbbbbbbbbbbbbb" (1400) at 1990.
    auto rows = rowsOf({{"0", "aaaaa"}, {"0", "bbbbbbbbbbbbbb"}, {"0", "ccc"}, {"0", "dd"}, {"0", "eeeeeeeeeeeeeeeeeeee"}, {"0", "f"}});
    const auto layout = launcher::layoutMenuBar(rows, 60, 2000, measureByLength);
    expectBox(layout.boxes[0], 60, 30, 500, 250);
    expectBox(layout.boxes[1], 590, 30, 1400, 250);   // ends at 1990: stays
    expectBox(layout.boxes[2], 60, 280, 300, 250);    // wraps; the next touches it
    expectBox(layout.boxes[3], 360, 280, 200, 250);
    expectBox(layout.boxes[4], 60, 530, 2000, 250);   // wider than the panel: alone in its row
    expectBox(layout.boxes[5], 60, 780, 100, 250);
    EXPECT_FLOAT_EQ(layout.stripHeight, 1030);
}

TEST(MenuBarLayout, ItemEndingExactlyAtThePanelsEdgeStaysOneTwipMoreWraps)
{
    for (const auto &[panelWidth, wraps] : {std::pair{1390.0f, false}, std::pair{1389.0f, true}}) {
        auto rows = rowsOf({{"0", "aaaaa"}, {"0", "bbbbbbbb"}});
        const auto layout = launcher::layoutMenuBar(rows, 60, panelWidth, measureByLength);
        EXPECT_FLOAT_EQ(layout.boxes[1]->top, wraps ? 280 : 30) << panelWidth;
        EXPECT_FLOAT_EQ(layout.stripHeight, wraps ? 530 : 280) << panelWidth;
    }
}

TEST(MenuBarLayout, ColumnsTakeTheWidestRowOfTheirLevelInTheWholeGroup)
{
    auto rows = rowsOf({{"0", "file"},
                        {"1", "aaaaaaaaa"},       // 900
                        {"1", "bbbbbbbbbb>>>"},   // 1300, opens a level-2 column
                        {"2", "cc"},
                        {"2", "ddd"},
                        {"1", "e>>>"},
                        {"2", "ffffffff"},        // the widest level-2 row, under another level-1 row
                        {"0", "edit"},
                        {"0", "view"},            // bar item right after a bar item: no column
                        {"2", "jump"}});          // level jump right after a bar item: never placed
    const auto layout = launcher::layoutMenuBar(rows, 60, 9000, measureByLength);
    expectBox(layout.boxes[1], 60, 280, 1350, 250);
    expectBox(layout.boxes[2], 60, 530, 1350, 250);
    expectBox(layout.boxes[3], 1410, 530, 850, 250);
    expectBox(layout.boxes[4], 1410, 780, 850, 250);
    expectBox(layout.boxes[5], 60, 780, 1350, 250);
    expectBox(layout.boxes[6], 1410, 780, 850, 250);
    EXPECT_FALSE(layout.boxes[9].has_value());
    // "e>>>" measured 400 in a column of 1350: 7 blanks at the first placement, 2 more at the second (the
    // gap is still 250), none after.
    EXPECT_EQ(rows[5].display, QStringLiteral("e         >>>"));
    EXPECT_TRUE(rows[2].display.endsWith(QStringLiteral("b>>>"))); // the widest row of its level: its gap is 50
}

TEST(MenuBarLayout, FillBeforeTheArrowGrowsOnlyWhileTheGapHoldsABlank)
{
    // "abcdef>>>" measures 900 in a column of 1350: three blanks; measured again at 1200 the gap is 150,
    // room for one more; then 50, none.
    auto rows = rowsOf({{"0", "m"}, {"1", "abcdef>>>"}, {"2", "x"}, {"1", "zzzzzzzzzzzzz"}, {"1", "y"}});
    launcher::layoutMenuBar(rows, 60, 9000, measureByLength);
    EXPECT_EQ(rows[1].display, QStringLiteral("abcdef    >>>"));
    auto again = rows;
    const auto second = launcher::layoutMenuBar(again, 60, 9000, measureByLength);
    EXPECT_EQ(again[1].display, rows[1].display);
    expectBox(second.boxes[2], 60 + 1350, 280, 150, 250);
}

TEST(MenuBarLayout, BannerAndStartHelpers)
{
    EXPECT_EQ(launcher::bannerCaption(QStringLiteral("欢迎_使用/本软件")), QStringLiteral("欢迎,使用，本软件"));
    EXPECT_EQ(launcher::bannerCaption(launcher::bannerCaption(QStringLiteral("a_b/c"))), QStringLiteral("a,b，c"));
    EXPECT_TRUE(launcher::showsMenuBar(QStringLiteral("TrUe"), 0));
    EXPECT_FALSE(launcher::showsMenuBar(QStringLiteral("true"), -1));
    EXPECT_FALSE(launcher::showsMenuBar(QStringLiteral("yes"), 5));
    EXPECT_FALSE(launcher::showsMenuBar(QString(), 5));
    EXPECT_FLOAT_EQ(launcher::menuBarStart(true, 0, 2295), 2355);
    EXPECT_FLOAT_EQ(launcher::menuBarStart(false, 0, 2295), 60);
}

// The hover pass on a small menu: two bar items, the second near the panel's right edge.
class MenuHover : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // row: level, parent, group
        const std::vector<std::tuple<const char *, const char *, const char *>> model{
            {"0", "10000", "0"}, // 0 bar "文件"
            {"1", "0", "0"},     // 1
            {"1", "0", "0"},     // 2 opens 3, 4
            {"2", "2", "0"},     // 3 opens 5
            {"2", "2", "0"},     // 4
            {"3", "3", "0"},     // 5 opens 6
            {"4", "5", "0"},     // 6 opens 7
            {"5", "6", "0"},     // 7
            {"0", "10000", "8"}, // 8 bar near the right edge
            {"1", "8", "8"},     // 9
        };
        for (const auto &[level, parent, group] : model)
            rows.push_back({level, parent, group});
        items.resize(rows.size());
        auto place = [&](int i, float left, float top, float width, bool visible) {
            items[i] = {left, top, width, 250, visible};
        };
        place(0, 60, 30, 400, true);
        place(1, 60, 280, 1000, false);
        place(2, 60, 530, 1000, false);
        place(3, 1060, 530, 800, false);
        place(4, 1060, 780, 800, false);
        place(5, 1860, 530, 800, false);
        place(6, 2660, 530, 800, false);
        place(7, 3460, 530, 800, false);
        place(8, 5200, 30, 500, true);
        place(9, 5200, 280, 1200, false);
    }
    launcher::MenuHoverResult hover(int item) { return launcher::hoverMenuItem(item, rows, items, state, panel); }
    std::vector<int> visibleItems() const
    {
        std::vector<int> out;
        for (int i = 0; i < int(items.size()); ++i)
            if (items[i].visible)
                out.push_back(i);
        return out;
    }

    std::vector<launcher::MenuRowLinks> rows;
    std::vector<launcher::MenuItemView> items;
    launcher::MenuHoverState state;
    launcher::MenuPanelView panel{6000, 4000, 280};
};

TEST_F(MenuHover, BarItemOpensItsColumnAndClosesTheOtherGroup)
{
    hover(8);
    hover(0);
    EXPECT_EQ(visibleItems(), (std::vector<int>{0, 1, 2, 8}));
    EXPECT_FLOAT_EQ(items[1].left, 50);
    EXPECT_EQ(state.openBarItem, 0);
    // Moving on over the bar item keeps its column open.
    hover(0);
    EXPECT_EQ(visibleItems(), (std::vector<int>{0, 1, 2, 8}));
}

TEST_F(MenuHover, ColumnAtTheRightEdgeIsPlacedFromItsBarItemEveryTimeAndStaysInThePanel)
{
    // 5190 + 1200 would end past 6000: the column ends 10 right of the bar item's right edge (5710).
    for (int round = 0; round < 2; ++round) {
        hover(8);
        EXPECT_FLOAT_EQ(items[9].left, 5710 - 1200) << round;
        hover(0);
        EXPECT_FALSE(items[9].visible);
    }
    // A bar item at the very edge: the column ends at the panel's edge, not past it.
    items[8].left = 5600;
    items[8].width = 400;
    hover(8);
    EXPECT_FLOAT_EQ(items[9].left + items[9].width, 6000);
}

TEST_F(MenuHover, ChildColumnsOpenBesideAndFlipLeftForTheWholePath)
{
    hover(0);
    hover(2);
    EXPECT_EQ(visibleItems(), (std::vector<int>{0, 1, 2, 3, 4, 8}));
    EXPECT_FLOAT_EQ(items[3].left, 50 + 1000 - 10);
    EXPECT_FLOAT_EQ(items[3].top, 530);
    EXPECT_FLOAT_EQ(items[4].top, 780);
    EXPECT_FALSE(state.flipLeft);

    // On a narrow panel the level-2 column goes left of its row, and so does every deeper one.
    panel.width = 1500;
    hover(0);
    items[2].left = 700;
    items[3].visible = items[4].visible = false;
    hover(2);
    EXPECT_TRUE(state.flipLeft);
    EXPECT_FLOAT_EQ(items[3].left, 700 - 800 + 10);
    hover(3);
    hover(5);
    EXPECT_FLOAT_EQ(items[6].left, items[5].left - 800 + 10);
}

TEST_F(MenuHover, PathIsHighlightedAndLevelFiveChangesNoVisibility)
{
    hover(0);
    hover(2);
    hover(3);
    hover(5);
    hover(6);
    EXPECT_EQ(visibleItems(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(hover(5).path, (std::vector<int>{5, 3, 2, 0}));
    const auto before = visibleItems();
    EXPECT_EQ(hover(7).path, (std::vector<int>{7, 6, 5, 3, 2, 0}));
    EXPECT_EQ(visibleItems(), before);
}

TEST_F(MenuHover, LongColumnClimbsUntilTheHoveredRowIsAboveTheBottomMargin)
{
    // Nine level-1 rows under a bar item on a panel 1800 high: the lowest (top 2280) is below 1550.
    rows.clear();
    items.clear();
    rows.push_back({"0", "10000", "0"});
    items.push_back({60, 30, 400, 250, true});
    for (int i = 1; i <= 9; ++i) {
        rows.push_back({"1", "0", "0"});
        items.push_back({50, 30 + 250.0f * float(i), 1000, 250, true});
    }
    panel.height = 1800;
    state.openBarItem = 0;
    const auto result = hover(9);
    // One row per item of the group, as long as the hovered row's bottom is below 1550.
    EXPECT_FLOAT_EQ(items[9].top, 2280 - 4 * 250);
    EXPECT_FLOAT_EQ(items[1].top, 280 - 1000);
    bool sentBack = false;
    for (const auto &change : result.zOrder)
        sentBack = sentBack || (change.item == 1 && !change.toFront);
    EXPECT_TRUE(sentBack);

    // The first row of the column never brings it down.
    hover(1);
    EXPECT_EQ(state.columnFirstItem[1], 1);
    EXPECT_FLOAT_EQ(items[1].top, 280 - 1000);
}

} // namespace
