#pragma once

#include "viewer/view/twipsrect.h"

namespace viewer {

// The scroll bars sit inside the viewport: the vertical one takes its right-hand 290 twips, the horizontal
// one its bottom 320 twips. What is left is the view area that pictures are fitted into.
inline constexpr float kVerticalScrollBarTwips = 290;
inline constexpr float kHorizontalScrollBarTwips = 320;
// The navigator box sits inside its border rectangle, which is this much larger than the box.
inline constexpr float kNavigatorBorderTwips = 25;
// Zoom slider value of the fitted size; the zoom factor is value / kFittedZoom.
inline constexpr int kFittedZoom = 20;
// Large change of a scroll bar when no page step applies.
inline constexpr int kNoPageStep = 32767;

struct FitInput
{
    float viewportWidth = 0;   // statement.Picture1
    float viewportHeight = 0;
    TwipsRect navigatorPlace;  // statement.Shape2
    float pictureWidth = 0;    // statement.Picture2 sized to the picture, twips
    float pictureHeight = 0;
};

// Where the fit puts the navigator box, the picture, the thumbnail and the red frame.
struct FitResult
{
    TwipsRect navigatorBox; // statement.Picture3
    TwipsRect image;        // statement.Image1, inside the viewport
    TwipsRect thumbnail;    // statement.Image2, inside the navigator box
    TwipsRect frame;        // statement.Shape1, inside the navigator box
};

float viewAreaWidth(float viewportWidth);
float viewAreaHeight(float viewportHeight);

// The fit of one picture into the view area and of its thumbnail into the navigator box, computed in the
// order the window sets its controls (each later value derives from the earlier ones as they were set).
FitResult fitPicture(const FitInput &input);

// Page step of a scroll bar: view * 100 / (picture - view), rounded half to even, used only when it lies
// in 1..32767; otherwise, and when the picture is not larger than the view, kNoPageStep.
int pageLargeChange(float view, float picture);

} // namespace viewer
