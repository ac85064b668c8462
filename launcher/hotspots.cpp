/*
 * Turns the picture's rectangle and the sizes read from the user file into panel twips. Relative
 * hot-spot positions become absolute ones, read sizes are scaled by how much the picture has grown
 * since the first layout, and a splitter drop becomes the widths of the tree and the picture. The
 * functions keep no state between calls.
 */
#include "launcher/hotspots.h"

#include "platform/system/numbers.h"

#include <algorithm>
#include <cmath>

namespace launcher {

namespace {

constexpr double kTreeMinimumTwips = 100;
constexpr double kTreeHiddenBelowTwips = 300;
// If the dragged tree would leave the picture less than this, the tree is pulled back so the
// picture keeps kPictureKeepsAfterDropTwips. For example, a panel 10000 wide with a tree of 9500
// ends with a tree of 8990.
constexpr double kPictureKeepsTwips = 1000;
constexpr double kPictureKeepsAfterDropTwips = 1010;

} // namespace

HotSpotPlace placeHotSpot(const QString &relLeft, const QString &relTop, const ImageRect &image)
{
    HotSpotPlace place;
    if (const auto x = sys::parseNumber(relLeft))
        place.left = *x * image.width + image.left;
    if (const auto y = sys::parseNumber(relTop))
        place.top = *y * image.height + image.top;
    return place;
}

namespace {

// The size read times the picture's size now over its size at the first layout, made whole by whole;
// nothing when there is no first size or the result is no size at all.
std::optional<double> scaled(double read, double pictureNow, double pictureFirst, double (*whole)(double))
{
    // With no first size yet there is nothing to scale against, and this test also keeps the
    // division from being by zero.
    if (pictureFirst <= 0)
        return std::nullopt;
    const double size = whole(read * pictureNow / pictureFirst);
    if (size <= 0)
        return std::nullopt;
    return size;
}

} // namespace

std::optional<double> scaledLength(double readLength, double pictureNow, double pictureFirst)
{
    // Rounds half to even: a read width of 1215 × 8100 / 8000 = 1230.1875 gives 1230.
    return scaled(readLength, pictureNow, pictureFirst, sys::roundHalfEven);
}

std::optional<double> scaledFontSize(double readSize, double pictureNow, double pictureFirst)
{
    // Floors the size: 9 × 8100 / 8000 = 9.11 gives 9, and any result under 1 floors to 0, which
    // gives nothing.
    return scaled(readSize, pictureNow, pictureFirst, [](double size) { return std::floor(size); });
}

double shownButtonSide(double twips, double mostTwips)
{
    return std::min(twips, mostTwips);
}

TreeSplit dropSplitter(double panelWidth, double treeLeft, double imageLeft, double x, double startX)
{
    // The tree's width is the picture's old left edge plus the drag distance. For example, a
    // picture at 2000, pressed at 100 and released at 600, gives a tree 2500 wide.
    double tree = imageLeft + (x - startX);
    if (tree >= panelWidth - kPictureKeepsTwips)
        tree = panelWidth - kPictureKeepsAfterDropTwips;
    if (tree < kTreeMinimumTwips)
        tree = kTreeMinimumTwips;
    TreeSplit split;
    // A hidden tree gives the whole panel to the picture.
    if (tree < kTreeHiddenBelowTwips) {
        split.treeVisible = false;
        split.treeWidth = 0;
        split.imageLeft = 0;
        split.imageWidth = panelWidth;
    } else {
        split.treeWidth = tree;
        split.imageLeft = treeLeft + tree;
        split.imageWidth = panelWidth - treeLeft - tree;
    }
    return split;
}

} // namespace launcher
