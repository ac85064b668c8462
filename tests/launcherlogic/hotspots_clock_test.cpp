/*
 * Tests the launcher's pure layout helpers with fixed numbers and no window: placing hot spots
 * from relative coordinates inside an image rectangle, scaling read sizes by the ratio of the
 * current width to the first layout width, where the splitter leaves the tree and the image after
 * a drag, the clock text and the padded caption it goes into, and how the picture show steps to
 * its next picture.
 */
#include "launcher/clocktext.h"
#include "launcher/hotspots.h"

#include <gtest/gtest.h>

namespace {

TEST(HotSpots, PlacedByTheirRelativePositionAndAnUnreadableCoordinateIsLeft)
{
    // The fields are left, top, width and height, in that order: the expected positions below are
    // the image's left and top plus a share of its width and height.
    const launcher::ImageRect image{2295, 280, 8000, 4000};
    // Blanks around " .5 " still parse: the left is 2295 + 0.25 × 8000 = 4295 and the top is 280 +
    // 0.5 × 4000 = 2280.
    const auto both = launcher::placeHotSpot(QStringLiteral("0.25"), QStringLiteral(" .5 "), image);
    EXPECT_DOUBLE_EQ(*both.left, 4295);
    EXPECT_DOUBLE_EQ(*both.top, 2280);
    // A left that is not a number leaves the left unset, while the top is still placed, and a top
    // of 0 lands on the image's top edge.
    const auto onlyTop = launcher::placeHotSpot(QStringLiteral("左"), QStringLiteral("0"), image);
    EXPECT_FALSE(onlyTop.left.has_value());
    EXPECT_DOUBLE_EQ(*onlyTop.top, 280);
}

TEST(HotSpots, SizesFollowThePictureFromTheSizesAsReadAndZeroIsSkipped)
{
    // read is a size as read, now is the current width and first is the width at the first layout;
    // a std::nullopt expectation means that size is not applied.
    struct Case {
        double read, now, first;
        std::optional<double> length, font;
    };
    // Each expectation is read × now / first, with the length rounded to whole twips and the font
    // size cut down. For example 1000 × 12000 / 8000 = 1500, and 11 × 7000 / 8000 = 9.625 gives a
    // length of 10 and a font size of 9. A zero in any input, or a result of 0, yields no value.
    const Case cases[] = {
        {1000, 8000, 8000, 1000, 1000},
        {1000, 12000, 8000, 1500, 1500},
        {9, 12000, 8000, 14, 13},            // 13.5: whole twips to even, font size cut to 13
        {11, 7000, 8000, 10, 9},             // 9.625
        {1000, 0, 8000, std::nullopt, std::nullopt},
        {0, 8000, 8000, std::nullopt, std::nullopt},
        {1000, 8000, 0, std::nullopt, std::nullopt},  // no first layout yet
        {1, 4000, 8000, std::nullopt, std::nullopt},  // 0.5 rounds to 0 and half a point cuts to 0
    };
    for (const Case &c : cases) {
        EXPECT_EQ(launcher::scaledLength(c.read, c.now, c.first), c.length) << c.read << " " << c.now;
        EXPECT_EQ(launcher::scaledFontSize(c.read, c.now, c.first), c.font) << c.read << " " << c.now;
    }
}

// Each case drags the grip from startX to x. The tree's new width starts from imageLeft + (x −
// startX); for example 2295 + 575 − 75 = 2795.
TEST(Splitter, DropKeepsTheTreeBetweenItsLimitsOrHidesIt)
{
    struct Case {
        double panel, imageLeft, x, startX;
        bool visible;
        double tree;
    };
    // In the third case 2295 + 2780 − 75 = 5000 is held to 4490, which is 1010 short of the 5500
    // panel. The second case ends 250 wide, and that is hidden with a width of 0.
    const Case cases[] = {
        {9000, 2295, 575, 75, true, 2795},
        {9000, 2295, 75, 2120, false, 0},    // 250 wide: hidden
        {5500, 2295, 2780, 75, true, 4490},  // 5000 on a panel of 5500
        {9000, 0, 75, 75, false, 0},         // a click in the grip with the tree hidden
        {9000, 2295, 75, 2200, false, 0},    // below 100: 100, then hidden
    };
    for (const Case &c : cases) {
        const auto split = launcher::dropSplitter(c.panel, 0, c.imageLeft, c.x, c.startX);
        EXPECT_EQ(split.treeVisible, c.visible) << c.x;
        EXPECT_DOUBLE_EQ(split.treeWidth, c.tree) << c.x;
        // Whatever the outcome, the image starts where the tree ends and fills the rest of the
        // panel, so a hidden tree gives the image the whole width.
        EXPECT_DOUBLE_EQ(split.imageLeft, c.tree);
        EXPECT_DOUBLE_EQ(split.imageWidth, c.panel - c.tree);
    }
}

TEST(Clock, TextPadsOneDigitFieldsAndTheCaptionPushesItRight)
{
    // Fields are padded to two characters with a leading blank, so 9:05:07 reads " 9时 5分 7秒". That
    // blank and the one after the weekday make the double blank before the hour.
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QDateTime morning(QDate(2010, 1, 5), QTime(9, 5, 7));
    EXPECT_EQ(launcher::clockText(morning, chinese), QStringLiteral("(2010年 1月 5日 星期二  9时 5分 7秒)"));
    const QDateTime evening(QDate(2026, 12, 14), QTime(20, 10, 30));
    EXPECT_EQ(launcher::clockText(evening, chinese), QStringLiteral("(2026年12月14日 星期一 20时10分30秒)"));

    // (W - L - 3500) / 120 blanks, cut down; none when the window is narrow.
    EXPECT_EQ(launcher::clockCaption("T", "(c)", 10000, 4000), QStringLiteral("T") + QString(20, ' ') + "(c)");
    // (10000 − 6381 − 3500) / 120 = 119 / 120 is below one blank, so the caption gets none. The
    // next case comes out negative and also gets none.
    EXPECT_EQ(launcher::clockCaption("T", "(c)", 10000, 6381), QStringLiteral("T(c)"));
    EXPECT_EQ(launcher::clockCaption("T", "(c)", 3000, 4000), QStringLiteral("T(c)"));
}

TEST(PictureShow, NextIndexWrapsAfterTheLastAndTwoPicturesAlternate)
{
    // The index steps by one and wraps to 0 after the last. With two pictures it alternates
    // between 0 and 1.
    EXPECT_EQ(launcher::nextShowIndex(1, 3), 2);
    EXPECT_EQ(launcher::nextShowIndex(2, 3), 0);
    EXPECT_EQ(launcher::nextShowIndex(0, 3), 1);
    EXPECT_EQ(launcher::nextShowIndex(1, 2), 0);
    EXPECT_EQ(launcher::nextShowIndex(0, 2), 1);
}

} // namespace
