// The numbers of the window layout, the layout guard, the picture fit, the page rule and the small texts
// the window shows, computed without a window.
#include "library/librarypassword.h"
#include "library/positiontext.h"
#include "platform/forms/picture/pictureio.h"
#include "viewer/view/fitrules.h"
#include "viewer/view/picturebudget.h"
#include "viewer/window/layoutrules.h"
#include "viewer/window/splitterrules.h"

#include <gtest/gtest.h>

using namespace viewer;

namespace {

// Lays out a default-constructed LayoutGeometry. layoutMainWindow fills g in place and can keep
// some of its earlier places (see the small-window test), so each call here starts from no earlier
// split.
LayoutGeometry laidOut(float w, float h)
{
    LayoutGeometry g;
    layoutMainWindow(g, w, h);
    return g;
}

} // namespace

TEST(MainWindowLayout, DesignSizeGivesTheDefaultSplit)
{
    // At the design size 12000 x 8550 each vertical place is the height minus a fixed margin: view
    // 8550 - 1750 = 6800, notes top 8550 - 1350 = 7200, name bar 8550 - 1610 = 6940, notes caption
    // 8550 - 1590 = 6960, tree height 8550 - 1560 = 6990.
    const LayoutGeometry g = laidOut(12000, 8550);
    EXPECT_FLOAT_EQ(g.viewport.height, 6800);
    EXPECT_FLOAT_EQ(g.plainNotes.top, 7200);
    EXPECT_FLOAT_EQ(g.richNotes.top, 7200);
    EXPECT_FLOAT_EQ(g.nameBar.top, 6940);
    EXPECT_FLOAT_EQ(g.notesCaption.top, 6960);
    EXPECT_FLOAT_EQ(g.plainNotes.height, 750);
    EXPECT_FLOAT_EQ(g.tree.height, 8550 - 1560);
    EXPECT_FLOAT_EQ(g.vSplitter.height, g.tree.height);
    EXPECT_FLOAT_EQ(g.toolFrame.height, 8550 - 3480);
    EXPECT_FLOAT_EQ(g.description.height, 8550 - 7710);
    EXPECT_FLOAT_EQ(g.drawFrame.left, 12000 - 2285);
    EXPECT_FLOAT_EQ(g.toolFrame.left, 12000 - 2285);
    EXPECT_FLOAT_EQ(g.slider.left, 12000 - 2153);
    // The view takes the width left by the tree column and the right column: 12000 - 4730 = 7270.
    EXPECT_FLOAT_EQ(g.viewport.width, 12000 - 4730);
    EXPECT_FLOAT_EQ(g.nameBar.left, 3325);
    EXPECT_FLOAT_EQ(g.nameBar.width, g.viewport.width - 1000);
    EXPECT_FLOAT_EQ(g.hScroll.top, 6800 - 320);
    EXPECT_FLOAT_EQ(g.vScroll.height, 6800 - 300);
    // The vertical scroll bar and the corner sit 290 in from the view's right edge. The scroll bar
    // ends 300 above the view's bottom, at 6500, which is where the corner starts.
    EXPECT_FLOAT_EQ(g.vScroll.left, g.viewport.width - 290);
    EXPECT_FLOAT_EQ(g.corner.top, 6500);
    EXPECT_FLOAT_EQ(g.corner.left, g.viewport.width - 290);
    EXPECT_FLOAT_EQ(g.fontButton.left, 2325 + 450);
    EXPECT_FLOAT_EQ(g.wordpadButton.left, 2325 + 450 + 255);
    EXPECT_FLOAT_EQ(g.fontButton.top, 6935);
    EXPECT_FLOAT_EQ(g.tree.left, 120);
    EXPECT_FLOAT_EQ(g.tree.width, 1980);
    // The splitter stands 55 right of the tree's right edge: 120 + 1980 + 55 = 2155.
    EXPECT_FLOAT_EQ(g.vSplitter.left, 2155);
}

TEST(MainWindowLayout, WideningMovesTheRightColumnAndWidensTheViewByTheSameAmount)
{
    // Only the width changes between a and b, so every difference below comes from the extra 1234.
    const LayoutGeometry a = laidOut(12000, 9000);
    const LayoutGeometry b = laidOut(12000 + 1234, 9000);
    // The right column (frames, slider, navigator place) moves by the full extra width rather than
    // by part of it.
    for (auto member : {&LayoutGeometry::drawFrame, &LayoutGeometry::toolFrame, &LayoutGeometry::slider,
                        &LayoutGeometry::navigatorPlace})
        EXPECT_FLOAT_EQ((b.*member).left - (a.*member).left, 1234);
    // These controls stretch, so their widths grow by the same 1234. The tree keeps its left edge
    // and width.
    for (auto member : {&LayoutGeometry::viewport, &LayoutGeometry::plainNotes, &LayoutGeometry::richNotes,
                        &LayoutGeometry::hScroll, &LayoutGeometry::nameBar})
        EXPECT_FLOAT_EQ((b.*member).width - (a.*member).width, 1234);
    EXPECT_FLOAT_EQ(b.tree.left, 120);
    EXPECT_FLOAT_EQ(b.tree.width, 1980);
}

TEST(MainWindowLayout, TallerWindowGrowsOnlyTheViewAndTheDescription)
{
    // At height 10000 the view grows to 8250 and the notes keep their 750. The notes and the tree
    // both end 600 above the bottom, at 9400, and the description grows to 10000 - 7710 = 2290.
    const LayoutGeometry g = laidOut(12000, 10000);
    EXPECT_FLOAT_EQ(g.viewport.height, 10000 - 1750);
    EXPECT_FLOAT_EQ(g.plainNotes.height, 750);
    EXPECT_FLOAT_EQ(g.plainNotes.top + g.plainNotes.height, 10000 - 600);
    EXPECT_FLOAT_EQ(g.tree.top + g.tree.height, 10000 - 600);
    EXPECT_FLOAT_EQ(g.description.height, 10000 - 7710);
}

TEST(MainWindowLayout, MinimumSizeRunsBothRuleSets)
{
    // At 6800 x 8000 both the width rules and the height rules apply: view 2070 wide and 6250
    // high.
    const LayoutGeometry g = laidOut(6800, 8000);
    EXPECT_FLOAT_EQ(g.viewport.height, 8000 - 1750);
    EXPECT_FLOAT_EQ(g.viewport.width, 6800 - 4730);
}

TEST(MainWindowLayout, SmallWindowKeepsTheLastHorizontalPlacesAndTheDefaultVerticalOnes)
{
    // A first layout at 15000 x 12000 sets the horizontal places that a later call below the
    // minimum size keeps.
    LayoutGeometry g = laidOut(15000, 12000);
    const LayoutGeometry before = g;
    // A 900 tree and a 3000 view stand in for a user's drag. Neither survives the next layout: the
    // tree comes back as 1980 and the view as 6800.
    g.tree.width = 900; // a splitter drag
    g.viewport.height = 3000;
    // 6700 x 7900 is below 6800 x 8000 in both directions. The horizontal places stay at the
    // 15000-wide values, the vertical ones take the design-size values 6800, 7200 and 6940, and
    // the tree height stays at 12000 - 1560.
    layoutMainWindow(g, 6700, 7900);
    EXPECT_FLOAT_EQ(g.drawFrame.left, before.drawFrame.left);
    EXPECT_FLOAT_EQ(g.viewport.width, before.viewport.width);
    EXPECT_FLOAT_EQ(g.tree.width, 1980);
    EXPECT_FLOAT_EQ(g.viewport.height, 6800);
    EXPECT_FLOAT_EQ(g.plainNotes.top, 7200);
    EXPECT_FLOAT_EQ(g.nameBar.top, 6940);
    EXPECT_FLOAT_EQ(g.tree.height, before.tree.height);
}

// One bounds case for the first guard test. lays is true when the split lies outside its range, so
// the guard calls for a fresh layout.
struct GuardCase
{
    const char *name;
    float treeWidth;
    float viewportHeight;
    bool lays;
};

class LayoutGuardTest : public testing::TestWithParam<GuardCase>
{
};

TEST_P(LayoutGuardTest, FirstTestBoundsBelongToTheRange)
{
    const GuardCase &c = GetParam();
    // Both ranges are inclusive: tree width 300 to W - 3200 (8800 here), view height 400 to H -
    // 1300 (7250 here). One unit past either end trips the guard.
    EXPECT_EQ(layoutGuardFirstTest(c.treeWidth, c.viewportHeight, 12000, 8550), c.lays);
}

// Each bound is checked at its edge and one unit past it, with the other value held at its
// default.
const GuardCase kGuardCases[] = {
    {"Default", 1980, 6800, false},
    {"TreeAtMinimum", 300, 6800, false},
    {"TreeBelowMinimum", 299, 6800, true},
    {"TreeAtMaximum", 12000 - 3200, 6800, false},
    {"TreeAboveMaximum", 12000 - 3200 + 1, 6800, true},
    {"ViewAtMinimum", 1980, 400, false},
    {"ViewBelowMinimum", 1980, 399, true},
    {"ViewAtMaximum", 1980, 8550 - 1300, false},
    {"ViewAboveMaximum", 1980, 8550 - 1300 + 1, true},
};
// The test name comes from the case's name field, so each bound shows as its own test.
INSTANTIATE_TEST_SUITE_P(Bounds, LayoutGuardTest, testing::ValuesIn(kGuardCases),
                         [](const testing::TestParamInfo<GuardCase> &i) { return std::string(i.param.name); });

TEST(LayoutGuard, SecondTestWatchesTheRightColumnAndTheBottomEdge)
{
    // The design layout passes the second test. The view's right edge may come up to 100 left of
    // the tool frame, and one unit more trips the guard.
    LayoutGeometry g = laidOut(12000, 8550);
    EXPECT_FALSE(layoutGuardSecondTest(g, 8550));
    g.viewport.width = g.toolFrame.left - 100 - g.viewport.left;
    EXPECT_FALSE(layoutGuardSecondTest(g, 8550));
    g.viewport.width += 1;
    EXPECT_TRUE(layoutGuardSecondTest(g, 8550));
    g = laidOut(12000, 8550);
    // The rich notes may reach down to 515 above the window's bottom, and one unit lower trips the
    // guard.
    g.richNotes.height = 8550 - 515 - g.richNotes.top + 1;
    EXPECT_TRUE(layoutGuardSecondTest(g, 8550));
}

TEST(PictureFit, WidePictureTakesTheViewWidth)
{
    // The usable area is the view less its scroll bars: 6600 - 290 = 6310 wide and 5600 - 320 =
    // 5280 high.
    FitInput in;
    in.viewportWidth = 6600;
    in.viewportHeight = 5600;
    in.navigatorPlace = {9845, 110, 1825, 1531};
    in.pictureWidth = 12000;
    in.pictureHeight = 9000;
    // The picture's 9000/12000 = 0.75 is below the area's 5280/6310 ≈ 0.837, so the width rules.
    // Height 4732.5, centred at top (5280 - 4732.5)/2 = 273.75.
    const FitResult r = fitPicture(in);
    EXPECT_FLOAT_EQ(r.image.width, 6310);
    EXPECT_FLOAT_EQ(r.image.height, 0.75f * 6310);
    EXPECT_FLOAT_EQ(r.image.left, 0);
    EXPECT_FLOAT_EQ(r.image.top, (5280 - 0.75f * 6310) / 2);
    // The thumbnail stands to the navigator box as the picture to the view area.
    EXPECT_FLOAT_EQ(r.thumbnail.width, r.navigatorBox.width);
    EXPECT_NEAR(r.thumbnail.height / r.navigatorBox.height, r.image.height / 5280, 1e-5);
    // The whole picture is in view, so the frame covers the whole navigator box from its origin.
    EXPECT_FLOAT_EQ(r.frame.width, r.navigatorBox.width);
    EXPECT_FLOAT_EQ(r.frame.height, r.navigatorBox.height);
    EXPECT_FLOAT_EQ(r.frame.left, 0);
    EXPECT_FLOAT_EQ(r.frame.top, 0);
}

TEST(PictureFit, TallPictureTakesTheViewHeightAndIsCentred)
{
    // A picture 6000 high and 3000 wide takes height 5280 and width 2640, centred at left (6310 -
    // 2640)/2 = 1835. The thumbnail is centred in the navigator box in the same way.
    FitInput in{6600, 5600, {9845, 110, 1825, 1531}, 3000, 6000};
    const FitResult r = fitPicture(in);
    EXPECT_FLOAT_EQ(r.image.height, 5280);
    EXPECT_FLOAT_EQ(r.image.width, 2640);
    EXPECT_FLOAT_EQ(r.image.top, 0);
    EXPECT_FLOAT_EQ(r.image.left, (6310 - 2640) / 2.0f);
    EXPECT_FLOAT_EQ(r.thumbnail.height, r.navigatorBox.height);
    EXPECT_FLOAT_EQ(r.thumbnail.left, (r.navigatorBox.width - r.thumbnail.width) / 2);
}

TEST(PictureFit, PictureOfTheViewProportionFitsByHeight)
{
    // A picture with exactly the area's proportion fits by height. Its width comes out as 6310
    // only within float rounding, hence the tolerance.
    FitInput in{6600, 5600, {0, 0, 1825, 1531}, 6310, 5280};
    const FitResult r = fitPicture(in);
    EXPECT_FLOAT_EQ(r.image.height, 5280);
    EXPECT_NEAR(r.image.width, 6310, 1e-2);
}

TEST(PictureFit, NavigatorPlaceOfTheViewProportionKeepsItsWidthLess25)
{
    // A navigator place of the area's proportion (3155 x 2640) gives a box 25 narrower, 3130,
    // moved 12.5 right so it stays centred.
    FitInput in{6600, 5600, {100, 200, 6310 / 2.0f, 5280 / 2.0f}, 100, 100};
    const FitResult r = fitPicture(in);
    EXPECT_FLOAT_EQ(r.navigatorBox.width, 6310 / 2.0f - 25);
    EXPECT_FLOAT_EQ(r.navigatorBox.left, 100 + 12.5f);
    // A place wider than the area's proportion loses 25 in height, 1000 to 975, and its width
    // follows the area's proportion: 6310 * 975 / 5280 ≈ 1165.2.
    FitInput wide{6600, 5600, {0, 0, 4000, 1000}, 100, 100};
    const FitResult w = fitPicture(wide);
    EXPECT_FLOAT_EQ(w.navigatorBox.height, 975);
    EXPECT_FLOAT_EQ(w.navigatorBox.width, 6310.0f * 975 / 5280);
}

TEST(PictureFit, EmptyPictureAndTinyViewportGiveNoNonsense)
{
    // A 0 x 0 picture still gets the full 6310 width with height 0. In a 200 x 200 view, 200 - 290
    // is negative and the image width comes out as 0.
    const FitResult empty = fitPicture({6600, 5600, {0, 0, 1825, 1531}, 0, 0});
    EXPECT_FLOAT_EQ(empty.image.width, 6310);
    EXPECT_FLOAT_EQ(empty.image.height, 0);
    const FitResult tiny = fitPicture({200, 200, {0, 0, 1825, 1531}, 100, 100});
    EXPECT_FLOAT_EQ(tiny.image.width, 0);
}

// One page case: view and picture extents and the expected scroll bar LargeChange.
struct PageCase
{
    const char *name;
    float view;
    float picture;
    int largeChange;
};

class PageRuleTest : public testing::TestWithParam<PageCase>
{
};

TEST_P(PageRuleTest, LargeChange)
{
    EXPECT_EQ(pageLargeChange(GetParam().view, GetParam().picture), GetParam().largeChange);
}

// The expected steps equal 100 * view / (picture - view) rounded half to even: 6310 over 12620
// gives 100. A picture no larger than the view, a step above the range, or a step that rounds to 0
// gives 32767.
const PageCase kPageCases[] = {
    {"PictureTwiceTheView", 6310, 12620, 100},
    {"HalfRoundsToEven", 1, 41, 2},       // 100 / 40 = 2.5
    {"HalfRoundsToEvenUp", 3, 43, 8},     // 300 / 40 = 7.5
    {"PictureEqualToView", 6310, 6310, 32767},
    {"PictureSmallerThanView", 6310, 100, 32767},
    {"StepAboveRange", 6310, 6310.01f, 32767},
    {"StepRoundsToZero", 1, 1000, 32767},
};
INSTANTIATE_TEST_SUITE_P(Cases, PageRuleTest, testing::ValuesIn(kPageCases),
                         [](const testing::TestParamInfo<PageCase> &i) { return std::string(i.param.name); });

// One budget case: a picture size and the size of the most detail that may be decoded from it.
struct DetailCase
{
    const char *name;
    QSize picture;
    QSize detail;
};

class FullDetailTest : public testing::TestWithParam<DetailCase>
{
};

// The most detail within the budget, and a view that decode() reduces the picture to it for.
TEST_P(FullDetailTest, LargestReductionWithinTheBudget)
{
    const DetailCase c = GetParam();
    // The detail size is the picture reduced just enough to fit the pixel budget.
    const QSize detail = viewer::fullDetailSize(c.picture);
    EXPECT_EQ(detail, c.detail);
    // The product is taken in 64 bits, since sides near 65535 or the int limit would overflow an
    // int product.
    EXPECT_LE(qint64(detail.width()) * detail.height(), viewer::kFullDetailPixels);
    const QSize view = viewer::fullDetailView(c.picture);
    // An empty view means no reduction is needed, and that holds exactly when the detail size is
    // the whole picture.
    EXPECT_EQ(view.isEmpty(), detail == c.picture) << "a picture within the budget is decoded whole";
    if (!view.isEmpty()) {
        // Reducing the picture by the factor that the view asks for must give back the same detail
        // size, which ties the budget to the decoder's rounding.
        EXPECT_EQ(pictureio::reducedSize(c.picture, pictureio::reductionFor(c.picture, view)), detail);
    }
}

// The cases show reductions by 2, 4, 8 and 32, with odd sides rounded up: 12001 / 2 gives 6001,
// 65535 / 8 gives 8192, and 2147483647 / 32 gives 67108864. 12000 x 8000 fits without any
// reduction.
const DetailCase kDetailCases[] = {
    {"Photograph12000x8000", {12000, 8000}, {12000, 8000}},
    {"TallPhotograph", {8000, 12000}, {8000, 12000}},
    {"OneColumnMore", {12001, 8000}, {6001, 4000}},
    {"Square20000", {20000, 20000}, {5000, 5000}},
    {"OddSidesRoundUp", {30001, 9999}, {15001, 5000}},
    {"LargestPicture", {65535, 65535}, {8192, 8192}},
    {"WidestIntHeader", {2147483647, 1}, {67108864, 1}},
};
INSTANTIATE_TEST_SUITE_P(Budget, FullDetailTest, testing::ValuesIn(kDetailCases),
                         [](const testing::TestParamInfo<DetailCase> &i) { return std::string(i.param.name); });

// Each non-negative number gets a blank in front of it. A negative number's minus sign takes the
// blank's place, as in "-1/ 5".
TEST(PositionText, LeadingBlankBeforeEachNonNegativeNumber)
{
    EXPECT_EQ(library::positionText(3, 12), QStringLiteral(" 3/ 12"));
    EXPECT_EQ(library::positionText(12, 12), QStringLiteral(" 12/ 12"));
    EXPECT_EQ(library::positionText(0, 0), QStringLiteral(" 0/ 0"));
    EXPECT_EQ(library::positionText(-1, 5), QStringLiteral("-1/ 5"));
}

// The register shows whole kilobytes plus one: 1023 bytes gives 0 + 1, 1024 gives 1 + 1, and 5000
// gives 4 + 1.
TEST(PictureSizeRegister, KilobytesPlusOne)
{
    EXPECT_EQ(library::pictureSizeRegisterText(0), QStringLiteral("1"));
    EXPECT_EQ(library::pictureSizeRegisterText(1023), QStringLiteral("1"));
    EXPECT_EQ(library::pictureSizeRegisterText(1024), QStringLiteral("2"));
    EXPECT_EQ(library::pictureSizeRegisterText(5000), QStringLiteral("5"));
}

// One root link with the expected prompt decision, an entry that must be accepted and an entry
// that must be refused.
struct PasswordCase
{
    const char *name;
    const char16_t *rootLink;
    bool asks;
    const char16_t *accepted;
    const char16_t *refused;
};

class LibraryPasswordTest : public testing::TestWithParam<PasswordCase>
{
};

TEST_P(LibraryPasswordTest, PromptAndAnswer)
{
    const PasswordCase &c = GetParam();
    const QString link = QString::fromUtf16(c.rootLink);
    // No prompt is asked only when the link's password equals the default passed as the second
    // argument, compared exactly: a trailing blank makes it ask.
    EXPECT_EQ(library::asksLibraryPassword(link, QStringLiteral("7395")), c.asks);
    EXPECT_TRUE(library::isLibraryPassword(QString::fromUtf16(c.accepted), link));
    EXPECT_FALSE(library::isLibraryPassword(QString::fromUtf16(c.refused), link));
}

// The password is the text before the first '#', or the whole link when there is none. Case is
// ignored but blanks count, and an empty password accepts only an empty entry.
const PasswordCase kPasswordCases[] = {
    {"DefaultPasswordAsksNothing", u"7395#x#y", false, u"7395", u"7396"},
    {"WholeLinkWithoutHash", u"Tessan", true, u"tESSAN", u"tessan "},
    {"EmptyLinkAcceptsOnlyEmpty", u"", true, u"", u"x"},
    {"LeadingHashAcceptsOnlyEmpty", u"#abc", true, u"", u"abc"},
    {"TextAfterHashIsNotRead", u"abc#7395", true, u"ABC", u"7395"},
    {"DefaultComparedExactly", u"7395 ", true, u"7395 ", u""},
};
INSTANTIATE_TEST_SUITE_P(RootLinks, LibraryPasswordTest, testing::ValuesIn(kPasswordCases),
                         [](const testing::TestParamInfo<PasswordCase> &i) { return std::string(i.param.name); });

// One splitter move case: mouse buttons, pane widths before and after the bar, mouse position, and
// whether the move is followed.
struct SplitCase
{
    const char *name;
    int button;
    float before, after, position;
    bool followed;
};

class SplitterRuleTest : public testing::TestWithParam<SplitCase>
{
};

// Tree and view beside the vertical bar (thresholds 430 and 1500), the bar pressed at 2000.
TEST_P(SplitterRuleTest, FollowsOnlyWhatEnlargesAPaneBelowItsThreshold)
{
    const SplitCase &c = GetParam();
    // Only the left button alone moves the bar. With both panes at or above their thresholds any
    // position is followed. A tree below its threshold is followed only past the press to the
    // right, and a view below its threshold only to the left. The cases where the other pane is
    // also at or below its own threshold are refused.
    EXPECT_EQ(splitterMoveFollowed(c.button, c.before, kSplitTreeThreshold, c.after, kSplitViewWidthThreshold,
                                   c.position, 2000),
              c.followed);
}

const SplitCase kSplitCases[] = {
    {"FreeLeft", 1, 430, 1500, 100, true},
    {"FreeRight", 1, 2000, 6000, 9000, true},
    {"RightButton", 2, 2000, 6000, 1900, false},
    {"BothButtons", 3, 2000, 6000, 1900, false},
    {"NoButton", 0, 2000, 6000, 1900, false},
    {"TreeBelowMovingLeft", 1, 429, 6000, 1999, false},
    {"TreeBelowAtPress", 1, 429, 6000, 2000, false},
    {"TreeBelowPastPress", 1, 429, 6000, 2001, true},
    {"ViewBelowMovingRight", 1, 2000, 1499, 2001, false},
    {"ViewBelowPastPress", 1, 2000, 1499, 1999, true},
    {"TreeAtThresholdViewBelow", 1, 430, 1499, 100, false},
    {"ViewAtThresholdTreeBelow", 1, 429, 1500, 3000, false},
    {"BothBelow", 1, 429, 1499, 3000, false},
};

// The name generator returns the case's name, which converts to the std::string that gtest wants.
INSTANTIATE_TEST_SUITE_P(Splitter, SplitterRuleTest, testing::ValuesIn(kSplitCases),
                         [](const testing::TestParamInfo<SplitCase> &info) { return info.param.name; });
