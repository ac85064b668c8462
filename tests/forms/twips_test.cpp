/*
 * Tests that forms::toPixels turns twips into whole pixels at the ratio set by
 * forms::setTwipsPerPixel, rounding exact halves to the even neighbour and clamping huge inputs to
 * ±16777215 instead of overflowing. It also tests that forms::toTwips maps pixels back. Each test
 * sets the ratio and resets it to 0 afterwards so no setting leaks into later tests.
 */
#include "platform/forms/twips.h"

#include <gtest/gtest.h>

namespace {

struct TwipsCase {
    const char *name;
    float twipsPerPixel;
    float twips;
    int pixels;
};
// Lets gtest print a failing parameter by its name.
void PrintTo(const TwipsCase &c, std::ostream *os) { *os << c.name; }

class TwipsTest : public ::testing::TestWithParam<TwipsCase>
{
protected:
    // Runs after every case, even a failing one, so the ratio never leaks.
    void TearDown() override { forms::setTwipsPerPixel(0); }
};

TEST_P(TwipsTest, ToPixelsRoundsHalvesToEven)
{
    forms::setTwipsPerPixel(GetParam().twipsPerPixel);
    EXPECT_EQ(forms::toPixels(GetParam().twips), GetParam().pixels);
}

// At 15 twips per pixel, 37.5 twips is 2.5 pixels and rounds to 2, while 22.5 twips is 1.5 pixels
// and also rounds to 2.
const TwipsCase kTwipsCases[] = {
    {"Exact", 15, 12000, 800},
    {"HalfDown", 15, 7.5f, 0},
    {"HalfUp", 15, 22.5f, 2},
    {"HalfToEven", 15, 37.5f, 2},
    {"NegativeHalf", 15, -22.5f, -2},
    {"BelowHalf", 15, 7.4f, 0},
    {"At120Dpi", 12, 12000, 1000},
    {"At120DpiHalf", 12, 18, 2},
    // Beyond what a widget's position holds: clamped, never an overflowing conversion.
    {"LargestWholeNumber", 15, 2147483647.0f, 16777215},
    {"FarBeyond", 15, 3.0e30f, 16777215},
    {"FarBelow", 15, -3.0e30f, -16777215},
};

INSTANTIATE_TEST_SUITE_P(Cases, TwipsTest, ::testing::ValuesIn(kTwipsCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(Twips, PixelsBackToTwips)
{
    forms::setTwipsPerPixel(15);
    EXPECT_FLOAT_EQ(forms::toTwips(800), 12000.0f);
    EXPECT_FLOAT_EQ(forms::toTwips(0.5), 7.5f);
    forms::setTwipsPerPixel(0);
}

} // namespace
