/*
 * Tests reading picture marks from a node's notes text, and placing and hovering them on a shown
 * picture. The notes are comma-separated items: the first is skipped, then each mark is x1, y1,
 * x2, y2 and a caption, read until a mark is bad or the limit is reached. markScale turns the
 * picture's pixel size and its shown size in twips into a factor per pixel, which markFrame and
 * hoverMarkHighlight use. A hover reports the last mark hit and, where a hit mark's key text is
 * found in the notes, a selection over that text. The info line text and when it shows are checked
 * last.
 */
#include "viewer/view/picturemarks.h"
#include "tests/library/qtprinters.h"

#include <gtest/gtest.h>

using namespace view;

namespace {

// "x1,y1,x2,y2,caption" of every mark, joined by "|".
QString describe(const QList<PictureMark> &marks)
{
    // Joining markKey strings lets each expected list be written as one string; an empty list
    // gives an empty string.
    QStringList parts;
    for (const PictureMark &mark : marks)
        parts << markKey(mark);
    return parts.join('|');
}

struct GrammarCase
{
    const char *name;
    const char *notes;
    const char *marks;
    friend void PrintTo(const GrammarCase &c, std::ostream *os) { *os << c.name; }
};

class MarkGrammar : public testing::TestWithParam<GrammarCase>
{
};

TEST_P(MarkGrammar, ReadsTheMarks)
{
    // Fractions round half to even: 1.5, 2.5, 3.5 and 4.5 become 2, 2, 4 and 4, while 0.6, 1.4 and
    // 2.51 become 1, 1 and 3.
    EXPECT_EQ(describe(readPictureMarks(QString::fromUtf8(GetParam().notes))), QString::fromUtf8(GetParam().marks));
}

// A bad first mark gives no marks at all, while a bad later mark ends the list and keeps the marks
// before it, even when valid marks follow. Bad means a corner that is not a finite whole number
// within int range after rounding, a zero or negative corner, equal corners, or a missing item.
// Only the first mark may lack its caption.
const GrammarCase grammarCases[] = {
    {"TwoMarks", "Marks\r\n120,80,300,200,Pier\r\n400,100,520,260,Crack\r\n",
     "120,80,300,200,Pier|400,100,520,260,Crack"},
    {"LineFeedsOnly", "Marks\n120,80,300,200,Pier\n", "120,80,300,200,Pier"},
    {"FirstItemIsIgnoredWhateverItIs", "5,120,80,300,200,Pier", "120,80,300,200,Pier"},
    {"EmptyNotes", "", ""},
    {"SecondItemNotANumber", "Marks\r\nPier,80,300,200,x", ""},
    {"BlanksAroundItems", "Marks\r\n120, 80, 300, 200, Pier  \r\n", "120,80,300,200,Pier"},
    {"QuotedCaptionKeepsCommasAndLineEnds", "Marks\r\n120,80,300,200,\"Pier, east\r\nside\"\r\n",
     "120,80,300,200,Pier, east\r\nside"},
    {"FractionsRoundHalfToEven", "m,1.5,2.5,3.5,4.5,a,0.6,1.4,2.51,9,b", "2,2,4,4,a|1,1,3,9,b"},
    {"RoundingToZeroIsInvalid", "m,0.5,1,5,5,a", ""},
    {"EqualCornersEndTheList", "m,10,10,30,30,a,50,10,50,30,b,60,10,70,30,c", "10,10,30,30,a"},
    {"NegativeEndsTheList", "m,10,10,30,30,a,-5,10,50,30,b", "10,10,30,30,a"},
    {"FirstMarkMayLackItsCaption", "Marks\r\n120,80,300,200", "120,80,300,200,"},
    {"SecondMarkLackingItsCaptionIsDropped", "m,10,10,30,30,a,50,10,60,30", "10,10,30,30,a"},
    {"FirstMarkLackingY2IsInvalid", "m,10,10,30", ""},
    {"Y2NotANumberEndsTheList", "m,10,10,30,30,a,50,10,60,high,b", "10,10,30,30,a"},
    {"HugeNumberEndsTheList", "m,10,10,30,30,a,50,10,99999999999,80,b", "10,10,30,30,a"},
    {"LargestWholeNumberFits", "m,1,1,2147483647,2,a", "1,1,2147483647,2,a"},
    {"NotFiniteEndsTheList", "m,10,10,30,30,a,50,10,inf,80,b,1e999,1,2,3,c", "10,10,30,30,a"},
    {"ExponentIsANumber", "m,1e1,10,3e1,30,a", "10,10,30,30,a"},
    {"CaptionThroughCodePage936", "备注\r\n10,10,30,30,桥墩\r\n10,10,30,30,Ω€😀", "10,10,30,30,桥墩|10,10,30,30,Ω€?"},
};

INSTANTIATE_TEST_SUITE_P(Notes, MarkGrammar, testing::ValuesIn(grammarCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MarkGrammar, AtMostOneHundredMarks)
{
    QString notes = QStringLiteral("Marks\r\n");
    // Mark i runs from i to i + 10 on both axes with caption "m" and i, so the 101st mark is well
    // formed and is dropped only by the limit.
    for (int i = 1; i <= 101; ++i)
        notes += QStringLiteral("%1,%1,%2,%2,m%1\r\n").arg(i).arg(i + 10);
    const auto marks = readPictureMarks(notes);
    ASSERT_EQ(marks.size(), MaxPictureMarks);
    // The first hundred marks are kept, in order.
    EXPECT_EQ(marks.last().caption, "m100");
}

// The kept marks are those of the text asked for: another text, empty text included, is read afresh.
TEST(MarkGrammar, ReaderReadsAgainWhenTheTextChanges)
{
    PictureMarkReader reader;
    const QString two = QStringLiteral("m,10,10,30,30,a,50,10,60,30,b");
    EXPECT_EQ(describe(reader.read(two)), QStringLiteral("10,10,30,30,a|50,10,60,30,b"));
    EXPECT_EQ(describe(reader.read(two)), QStringLiteral("10,10,30,30,a|50,10,60,30,b"));
    EXPECT_EQ(describe(reader.read(QStringLiteral("m,10,10,30,30,a"))), QStringLiteral("10,10,30,30,a"));
    EXPECT_EQ(describe(reader.read(QString())), QString());
    EXPECT_EQ(describe(reader.read(two)), QStringLiteral("10,10,30,30,a|50,10,60,30,b"));
}

TEST(MarkPlacement, FramesFollowTheShownSize)
{
    // A 640 x 480 picture shown at 4800 x 3600 twips: 7.5 twips per pixel each way.
    const MarkScale scale = markScale(4800, 3600, 640, 480);
    // 4800 / 640 and 3600 / 480 both give 7.5.
    EXPECT_DOUBLE_EQ(scale.sx, 7.5);
    EXPECT_DOUBLE_EQ(scale.sy, 7.5);
    // The frame adds the scaled x1 and y1 to the corner 1000, 2000, and scales x2 - x1 and y2 - y1
    // for its size.
    const MarkFrame frame = markFrame({121, 81, 300, 200, "Pier"}, scale, 1000, 2000);
    EXPECT_EQ(frame.left, 1000 + 908) << "907.5 rounds to the even 908";
    EXPECT_EQ(frame.top, 2000 + 608) << "607.5 rounds to the even 608";
    EXPECT_EQ(frame.width, 1342) << "7.5 * 179 = 1342.5";
    EXPECT_EQ(frame.height, 892) << "7.5 * 119 = 892.5";
    EXPECT_EQ(frame.captionTop(), 2000 + 608 + 892);
    // The caption sits just below the frame, and the hovered caption 15 twips lower still.
    EXPECT_EQ(frame.hoverCaptionTop(), 2000 + 608 + 892 + 15);
}

TEST(MarkPlacement, NoMarkAndNoSizeLieOnTheCorner)
{
    // A default mark has zero corners, so its frame has no size and lies on the given corner.
    const MarkFrame empty = markFrame({}, markScale(4800, 3600, 640, 480), 100, 200);
    EXPECT_EQ(empty.left, 100);
    EXPECT_EQ(empty.top, 200);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);

    // A shown picture of 0.4 by 0 pixels yields a scale of zero each way, so frames collapse to
    // the corner and no point hits a mark.
    const MarkScale none = markScale(4800, 3600, 0.4, 0);
    EXPECT_EQ(none.sx, 0);
    EXPECT_EQ(none.sy, 0);
    const MarkFrame frame = markFrame({10, 10, 30, 30, "a"}, none, 100, 200);
    EXPECT_EQ(frame.left, 100);
    EXPECT_EQ(frame.width, 0);
    EXPECT_EQ(hoverMarkHighlight({{10, 10, 30, 30, "a"}}, none, 0, 0, "").markIndex, -1);
}

struct HoverCase
{
    const char *name;
    double x, y;
    const char *notes;
    int markIndex;
    int selectionStart; // -1: the selection stays as it was
    int selectionLength;
    friend void PrintTo(const HoverCase &c, std::ostream *os) { *os << c.name; }
};

class MarkHoverRule : public testing::TestWithParam<HoverCase>
{
};

TEST_P(MarkHoverRule, HitsAndSelects)
{
    // Scale 10: mark 0 spans 100..300 x 100..300 twips, mark 1 overlaps it at 200..400.
    const QList<PictureMark> marks{{10, 10, 30, 30, "Pier"}, {20, 20, 40, 40, "Crack"}};
    const HoverCase &c = GetParam();
    // 1000 twips over 100 pixels gives the scale of 10 each way.
    const MarkHover hover = hoverMarkHighlight(marks, markScale(1000, 1000, 100, 100), c.x, c.y,
                                               QString::fromUtf8(c.notes));
    EXPECT_EQ(hover.markIndex, c.markIndex);
    if (c.selectionStart < 0) {
        EXPECT_FALSE(hover.selection);
    } else {
        ASSERT_TRUE(hover.selection);
        EXPECT_EQ(hover.selection->start, c.selectionStart);
        EXPECT_EQ(hover.selection->length, c.selectionLength);
    }
}

// "Marks\r\n" is 7 characters and "10,10,30,30,Pier" is 16, so the first key starts at 7. The
// second starts after the first key and its line end, at 25, and is 17 long.
const char notes[] = "Marks\r\n10,10,30,30,Pier\r\n20,20,40,40,Crack\r\n";

// Edges are outside: x = 100 or y = 300 misses, while 100.5 and 299.5 hit. Where marks overlap,
// the later one wins. Case is ignored, so "PIER" after "pre " matches at 4. A key written with
// blanks is not found, leaving the hit without a selection. A later hit whose quoted caption is
// not found keeps the earlier hit's selection.
const HoverCase hoverCases[] = {
    {"InsideFirst", 150, 150, notes, 0, 7, 16},
    {"OverlapTakesTheLaterMark", 250, 250, notes, 1, 25, 17},
    {"LeftEdgeIsOutside", 100, 150, notes, -1, -1, 0},
    {"RightEdgeIsOutside", 150, 300, notes, -1, -1, 0},
    {"OneInsideTheEdge", 100.5, 299.5, notes, 0, 7, 16},
    {"Outside", 50, 50, notes, -1, -1, 0},
    {"CaseIsIgnored", 150, 150, "pre 10,10,30,30,PIER 10,10,30,30,Pier", 0, 4, 16},
    {"KeyWithBlanksIsNotFound", 150, 150, "Marks\r\n10, 10, 30, 30, Pier", 0, -1, 0},
    {"LaterHitNotFoundKeepsTheEarlierSelection", 250, 250, "Marks\r\n10,10,30,30,Pier\r\n20,20,40,40,\"Crack\"",
     1, 7, 16},
};

INSTANTIATE_TEST_SUITE_P(Points, MarkHoverRule, testing::ValuesIn(hoverCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PictureInfo, TextAndMargins)
{
    // A non-negative height is printed with a leading space, where a negative one shows its minus
    // sign; the size in KB follows.
    EXPECT_EQ(pictureInfoText(640, 480, 123), "640* 480(Pixel)/123KB");
    EXPECT_EQ(pictureInfoText(1, -1, 0), "1*-1(Pixel)/0KB");
    // For a 3000 by 3000 area the info shows only when the first value is above 400 and below
    // 2600, and the second is below 2600.
    EXPECT_FALSE(isPictureInfoShown(400, 1000, 3000, 3000));
    EXPECT_TRUE(isPictureInfoShown(401, 1000, 3000, 3000));
    EXPECT_FALSE(isPictureInfoShown(2600, 1000, 3000, 3000));
    EXPECT_TRUE(isPictureInfoShown(2599, 2599, 3000, 3000));
    EXPECT_FALSE(isPictureInfoShown(1000, 2600, 3000, 3000));
}

} // namespace
