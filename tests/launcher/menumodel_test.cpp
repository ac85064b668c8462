// The menu model and the outline of the tree of links, from their markers.
#include "launcher/linktree.h"
#include "launcher/menumodel.h"

#include <gtest/gtest.h>

using namespace launcher;

namespace {

// One row per marker with the caption "R<i>", so each row's Display can be checked against its own
// index.
std::vector<MenuItem> menuRows(const QStringList &markers)
{
    std::vector<MenuItem> rows;
    for (int i = 0; i < markers.size(); ++i) {
        MenuItem row;
        row.Marker = markers[i];
        row.Text = QStringLiteral("R%1").arg(i);
        rows.push_back(row);
    }
    return rows;
}

struct MenuCase
{
    const char *name;
    QStringList markers;
    QStringList levels;
    QStringList parents;
    QStringList groups;
    QList<int> opensColumn; // rows whose caption ends in ">>>"
    MenuLevelCounts counts;
};

class MenuModelTest : public testing::TestWithParam<MenuCase>
{
};

TEST_P(MenuModelTest, Builds)
{
    const MenuCase &c = GetParam();
    std::vector<MenuItem> rows = menuRows(c.markers);
    // Every count starts at 9, so the test shows that BuildMenuModel overwrites all six.
    MenuLevelCounts counts{9, 9, 9, 9, 9, 9};
    // The second argument is the last row's index, one less than the row count.
    BuildMenuModel(rows, int(rows.size()) - 1, counts);
    QStringList levels, parents, groups;
    QList<int> opens;
    for (int i = 0; i < int(rows.size()); ++i) {
        levels << rows[i].Level;
        parents << rows[i].Parent;
        groups << rows[i].Group;
        // Each caption is padded with two blanks on each side; a row that opens a further column
        // also ends in ">>>".
        const QString plain = QStringLiteral("  R%1  ").arg(i);
        if (rows[i].Display == plain + QStringLiteral(">>>"))
            opens << i;
        else
            EXPECT_EQ(rows[i].Display, plain);
    }
    EXPECT_EQ(levels, c.levels);
    EXPECT_EQ(parents, c.parents);
    EXPECT_EQ(groups, c.groups);
    EXPECT_EQ(opens, c.opensColumn);
    EXPECT_EQ(counts, c.counts);
}

QStringList split(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '));
}

// WorkedExample traced: a first-row "+" is level 0 with parent 10000; each dash adds a level. Rows
// 1, 4 and 6 hang under their bar rows 0 and 5, and level-2 rows under the latest level-1 row.
// Group is 0 for the first bar and index plus one (6) for bar row 5. Only rows 1, 6 and 7, which
// are followed by a deeper row, get ">>>"; bar rows never do. The counts per level are 2, 3, 4, 1,
// 0, 0. Markers of five or more dashes stay at level 5.
INSTANTIATE_TEST_SUITE_P(
    Markers, MenuModelTest,
    testing::Values(
        MenuCase{"WorkedExample", split("+ - -- -- - + - -- --- --"), split("0 1 2 2 1 0 1 2 3 2"),
                 split("10000 0 1 1 0 10000 5 6 7 6"), split("0 0 0 0 0 6 6 6 6 6"), {1, 6, 7}, {2, 3, 4, 1, 0, 0}},
        MenuCase{"SingleRow", {QStringLiteral("+")}, {"0"}, {"10000"}, {"0"}, {}, {1, 0, 0, 0, 0, 0}},
        MenuCase{"FirstRowWithDashesIsABarItem", split("-- -"), split("0 1"), split("10000 0"), split("0 0"), {},
                 {1, 1, 0, 0, 0, 0}},
        MenuCase{"TwoBarItemsInARow", split("+ + - x"), split("0 0 1 0"), split("10000 10000 1 10000"),
                 split("0 2 2 4"), {}, {3, 1, 0, 0, 0, 0}},
        // Under row 0 a skipped level finds no remembered parent; under a later bar item it hangs under
        // the row above.
        MenuCase{"SkippedLevel", split("+ -- + --"), split("0 2 0 2"), {"10000", "", "10000", "2"},
                 split("0 0 3 3"), {}, {2, 0, 2, 0, 0, 0}},
        // Row 6 returns to level 2 without a deeper step in its group: it takes the parent row 2 left.
        MenuCase{"RememberedParentCarriesOver", split("+ - -- + - --- --"), split("0 1 2 0 1 3 2"),
                 split("10000 0 1 10000 3 4 1"), split("0 0 0 4 4 4 4"), {1, 4}, {2, 2, 2, 1, 0, 0}},
        MenuCase{"DeepMarkersStopAtFive", split("+ - -- --- ---- ----- -------"), split("0 1 2 3 4 5 5"),
                 split("10000 0 1 2 3 4 4"), split("0 0 0 0 0 0 0"), {1, 2, 3, 4}, {1, 1, 1, 1, 1, 2}}),
    [](const testing::TestParamInfo<MenuCase> &info) { return info.param.name; });

// A last index of -1 means no rows and zeroes every count. The full menu reuses counts from the
// first call, and its last row still gets a plain caption under row 0.
TEST(MenuModelLimitsTest, NoRowsAndTheLastOfAFullMenu)
{
    std::vector<MenuItem> none;
    MenuLevelCounts counts{};
    BuildMenuModel(none, -1, counts);
    EXPECT_EQ(counts, (MenuLevelCounts{0, 0, 0, 0, 0, 0}));

    QStringList markers{QStringLiteral("+")};
    for (int i = 1; i <= kMenuLastIndex; ++i)
        markers << QStringLiteral("-");
    std::vector<MenuItem> full = menuRows(markers);
    BuildMenuModel(full, kMenuLastIndex, counts);
    EXPECT_EQ(full[kMenuLastIndex].Display, QStringLiteral("  R1000  "));
    EXPECT_EQ(full[kMenuLastIndex].Parent, "0");
    EXPECT_EQ(counts[1], kMenuLastIndex);
}

TEST(MenuValidTest, WholeNumberOneIsValid)
{
    const struct
    {
        const char *valid;
        bool shownValid;
    } cases[] = {{"1", true}, {"1.0", true}, {"1.4", true}, {"0.5", false}, {"1.5", false}, {"2.5", false},
                 {"0", false}, {"2", false}, {"-1", false}, {"", true}, {"yes", true},
                 {"1e300", true}, {"-1e300", true}, {"9223372036854775807", true}, {"1e18", false}};
    for (const auto &c : cases) {
        MenuItem row;
        row.Valid = QString::fromUtf8(c.valid);
        EXPECT_EQ(menuItemShownValid(row), c.shownValid) << c.valid;
    }
}

struct OutlineCase
{
    const char *name;
    QStringList markers;
    QStringList levels;
    // Rows are counted from 1; a parent of 0 means the row is on the top level.
    QList<int> parents; // of rows 1 to n
};

class LinkTreeOutlineTest : public testing::TestWithParam<OutlineCase>
{
};

TEST_P(LinkTreeOutlineTest, Nests)
{
    const OutlineCase &c = GetParam();
    // An empty row at index 0 puts the markers at rows 1 to n, with n passed as the last row;
    // index 0 is left out of both comparisons.
    std::vector<TreeItem> rows(1);
    for (const QString &marker : c.markers) {
        TreeItem row;
        row.Marker = marker;
        rows.push_back(row);
    }
    const LinkTreeOutline outline = linkTreeOutline(rows, int(c.markers.size()));
    EXPECT_EQ(QStringList(outline.Level.begin() + 1, outline.Level.end()), c.levels);
    EXPECT_EQ(QList<int>(outline.ParentRow.begin() + 1, outline.ParentRow.end()), c.parents);
}

// Outline: row 6's "-" hangs under row 5, the nearest earlier level-0 row. Unlike the menu model,
// the outline does not stop at five levels: the twelve-dash row is read as level 9. A first row
// with dashes is still level 0.
INSTANTIATE_TEST_SUITE_P(
    Markers, LinkTreeOutlineTest,
    testing::Values(OutlineCase{"OneRow", {QStringLiteral("-")}, {"0"}, {0}},
                    OutlineCase{"Outline", split("+ - -- - + -"), split("0 1 2 1 0 1"), {0, 1, 2, 1, 0, 5}},
                    OutlineCase{"TwelveDashes", split("+ - -- --- ---- ----- ------ ------- -------- ------------"),
                                split("0 1 2 3 4 5 6 7 8 9"), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
                    // Level 2 after a level-0 row hangs under the last earlier level-1 row, of another top node.
                    OutlineCase{"SkippedLevelFindsAnEarlierRow", split("+ - + --"), split("0 1 0 2"), {0, 1, 0, 2}},
                    // No earlier level-1 row: the parent found for the row below is taken.
                    OutlineCase{"SkippedLevelTakesTheRowBelowsParent", split("+ -- + -"), split("0 2 0 1"),
                                {0, 3, 0, 3}},
                    OutlineCase{"NothingRememberedStaysOnTop", split("+ --"), split("0 2"), {0, 0}},
                    // Row 2 would hang under itself: it stays at the top level.
                    OutlineCase{"NeverInsideItsOwnSubtree", split("+ -- ---"), split("0 2 3"), {0, 0, 2}},
                    OutlineCase{"RowOneIsAlwaysOnTop", split("--- - --"), split("0 1 2"), {0, 1, 2}}),
    [](const testing::TestParamInfo<OutlineCase> &info) { return info.param.name; });

} // namespace
