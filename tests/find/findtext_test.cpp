// Looking for the search text forwards and backwards in a box's text.
#include "viewer/find/findtext.h"

#include <gtest/gtest.h>

namespace {

// Positions here count from 1: from is where the search starts and hit is where the occurrence
// begins, with 0 for no hit; "aaa" searched for "aa" from 2 gives 2, the second, overlapping
// match.
struct ForwardCase
{
    const char *text;
    const char *what;
    int from;
    bool matchCase;
    int hit;
};

class ForwardHit : public testing::TestWithParam<ForwardCase>
{
};

// The UTF-8 literals are converted so that the full-width and accented rows reach forwardHit as
// real Unicode characters.
TEST_P(ForwardHit, FirstOccurrenceFromThePosition)
{
    const ForwardCase &c = GetParam();
    EXPECT_EQ(findtext::forwardHit(QString::fromUtf8(c.text), QString::fromUtf8(c.what), c.from, c.matchCase), c.hit);
}

INSTANTIATE_TEST_SUITE_P(Cases, ForwardHit,
                         testing::Values(ForwardCase{"aaa", "aa", 1, true, 1},       // overlapping: one after the other
                                         ForwardCase{"aaa", "aa", 2, true, 2},
                                         ForwardCase{"aaa", "aa", 3, true, 0},       // does not fit
                                         ForwardCase{"xABC", "abc", 1, false, 2},    // case ignored
                                         ForwardCase{"xABC", "abc", 1, true, 0},     // case kept
                                         ForwardCase{"abc", "abc", 4, true, 0},      // beyond the text
                                         ForwardCase{"abc", "abc", 0, true, 1},      // no position is the first
                                         ForwardCase{"abc", "", 1, true, 0},         // nothing to look for
                                         ForwardCase{"a  b", "  ", 1, true, 2},      // blanks are searched
                                         ForwardCase{"ab\ncd", "b\nc", 1, true, 2},  // across a line end
                                         ForwardCase{"中文ＡＢ", "ａｂ", 1, false, 3}, // full-width letters fold
                                         ForwardCase{"ÉCOLE", "ecole", 1, false, 0})); // no accent folding

// Positions here count from 0: below is the latest start allowed and start is the hit, -1 when
// there is none; "xxab" with below 1 finds nothing because "ab" starts at 2.
struct BackwardCase
{
    const char *text;
    const char *what;
    int below;
    bool matchCase;
    int start;
};

class BackwardHit : public testing::TestWithParam<BackwardCase>
{
};

TEST_P(BackwardHit, LastWholeOccurrenceAtOrBeforeTheStart)
{
    const BackwardCase &c = GetParam();
    EXPECT_EQ(findtext::backwardHit(QString::fromUtf8(c.text), QString::fromUtf8(c.what), c.below, c.matchCase),
              c.start);
}

// With "aaa" and below 9, the last start that holds the whole of "aa" is 1, not 2, because a match
// at 2 would run past the end.
INSTANTIATE_TEST_SUITE_P(Cases, BackwardHit,
                         testing::Values(BackwardCase{"xxab", "ab", 4, true, 2},  // ends at the last character
                                         BackwardCase{"xxab", "ab", 1, true, -1},
                                         BackwardCase{"abxx", "ab", 0, true, 0},  // at position 0
                                         BackwardCase{"aaa", "aa", 9, true, 1},   // overlapping, last first
                                         BackwardCase{"aaa", "aa", 0, true, 0},
                                         BackwardCase{"ABab", "ab", 1, false, 0},
                                         BackwardCase{"ABab", "ab", 1, true, -1},
                                         BackwardCase{"ab", "abc", 5, true, -1},   // longer than the text
                                         BackwardCase{"ab", "ab", -1, true, -1},   // no start left
                                         BackwardCase{"", "ab", 0, true, -1}));

// 40000 lies beyond 32767, the largest signed 16-bit number. Forward, counting from 1, the needle
// is at 40001; backward, counting from 0, it is at 40000, with below set to the whole length so
// that every start is allowed.
TEST(FindText, PositionsPastThe16BitRangeAreFound)
{
    const QString text = QString(40000, QLatin1Char('x')) + QStringLiteral("needle");
    EXPECT_EQ(findtext::forwardHit(text, QStringLiteral("needle"), 1, true), 40001);
    EXPECT_EQ(findtext::backwardHit(text, QStringLiteral("needle"), int(text.size()), true), 40000);
}

// Blanks around the digits are accepted; a letter such as f, or no text at all, gives no number.
TEST(FindText, WholeNumbers)
{
    EXPECT_EQ(findtext::wholeNumber(QStringLiteral(" 12 ")), 12);
    EXPECT_EQ(findtext::wholeNumber(QStringLiteral("f")), std::nullopt);
    EXPECT_EQ(findtext::wholeNumber(QString()), std::nullopt);
}

} // namespace
