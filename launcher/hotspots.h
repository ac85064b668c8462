#pragma once

#include <QString>

#include <optional>

// Where the hot spots stand on the interface picture and how large they are drawn, and where the splitter
// between the tree and the picture leaves them. Lengths are twips in the panel.
namespace launcher {

struct ImageRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

// A hot spot's place from its relative position (fractions of the picture's width and height, as text).
// A coordinate whose text is no number is left as it was: nothing for it.
struct HotSpotPlace {
    std::optional<double> left;
    std::optional<double> top;
};
HotSpotPlace placeHotSpot(const QString &relLeft, const QString &relTop, const ImageRect &image);

// A length read from the user file, scaled with the picture: readLength × pictureNow / pictureFirst, in
// whole twips. Sizes are always scaled from the size read against the picture's size at the first layout,
// so that any number of layouts gives the same size for the same picture. Nothing when it comes out as
// zero or less (or there is no first size yet).
std::optional<double> scaledLength(double readLength, double pictureNow, double pictureFirst);
// The same for a font size: its whole part, never below one point.
std::optional<double> scaledFontSize(double readSize, double pictureNow, double pictureFirst);

// A hot-spot button is never larger than the window can show, the desktop: Qt's style draws a button through
// a buffer of its whole size, and a button of 450,000 twips took gigabytes. Each side at most mostTwips.
double shownButtonSide(double twips, double mostTwips);

// Label font sizes above this are skipped and the label keeps the size it had: 300 points is a label 400
// pixels high at 96 dpi, more than any launcher label needs, while a 5000-point label cost start-up almost a
// gigabyte and seconds.
inline constexpr double kMostLabelFontPoints = 300;

// The splitter dropped: the tree is at least 300 wide and leaves the picture at least 1010, or it hides.
struct TreeSplit {
    bool treeVisible = true;
    double treeWidth = 0;
    double imageLeft = 0;
    double imageWidth = 0;
};
TreeSplit dropSplitter(double panelWidth, double treeLeft, double imageLeft, double x, double startX);

inline constexpr double kSplitterGripFromTwips = 50;
inline constexpr double kSplitterGripToTwips = 100;
inline constexpr double kButtonGripTwips = 150;

} // namespace launcher
