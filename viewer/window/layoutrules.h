#pragma once

#include "viewer/view/twipsrect.h"

namespace viewer {

// The smallest outer size the main window keeps.
inline constexpr float kMinimumWindowWidth = 6800;
inline constexpr float kMinimumWindowHeight = 8000;
// The rule sets run only above these outer sizes (a minimized window is smaller).
inline constexpr float kHorizontalRulesAboveWidth = 6700;
inline constexpr float kVerticalRulesAboveHeight = 7900;
// Relations that the layout and the splitter bars keep: the notes caption's two small buttons start this far
// right of it and this much higher; the name bar starts this far right of the view's left edge; the
// vertical scroll bar is this much shorter than the view (the corner button below it).
inline constexpr float kFontButtonOffset = 450;
inline constexpr float kCaptionButtonRaise = 25;
inline constexpr float kNameBarIndent = 1000;
inline constexpr float kVScrollShorter = 300;

// The controls that the window layout places, in the coordinates of their containers. The design values
// that the layout reads but never sets are the starting values.
struct LayoutGeometry
{
    TwipsRect tree{120, 960, 1980, 6990};     // TreeView1
    TwipsRect vSplitter{2155, 120, 100, 6990}; // Label2
    TwipsRect viewport{2325, 120, 7270, 6800}; // Picture1
    TwipsRect hScroll{0, 6480, 6980, 320};     // HScroll1, inside Picture1
    TwipsRect vScroll{6980, 0, 290, 6500};     // VScroll1, inside Picture1
    TwipsRect corner{6980, 6500, 290, 300};    // Command11, inside Picture1
    TwipsRect nameBar{3325, 6940, 6270, 240};  // Label3
    TwipsRect notesCaption{2325, 6960, 495, 255}; // Label1
    TwipsRect fontButton{2775, 6935, 255, 255};   // Command26
    TwipsRect wordpadButton{3030, 6935, 255, 255}; // Command25
    TwipsRect plainNotes{2325, 7200, 7270, 750};   // Text1
    TwipsRect richNotes{2325, 7200, 7270, 750};    // RichTextBox1
    TwipsRect navigatorPlace{9845, 110, 1825, 1531}; // Shape2
    TwipsRect slider{9847, 1680, 1815, 375};         // Slider1
    TwipsRect drawFrame{9715, 2160, 2055, 615};      // Frame1
    TwipsRect toolFrame{9715, 2880, 2055, 5070};     // Frame2
    TwipsRect description{120, 4080, 1815, 840};     // Text2, inside Frame2
};

// The window layout for an outer size W x H: the default split, the vertical rules when H > 7900, the
// horizontal rules when W > 6700 (a rule set that does not run leaves the values it would set), and the
// corner button. Hiding the marks, the minimum size
// and the fit are the window's.
void layoutMainWindow(LayoutGeometry &g, float outerWidth, float outerHeight);

// The layout guard's first test: a pane that left its range (bounds included in the range).
bool layoutGuardFirstTest(float treeWidth, float viewportHeight, float outerWidth, float outerHeight);
// The second test, after a splitter drag: the view reaches the right-hand column, or the notes the bottom.
bool layoutGuardSecondTest(const LayoutGeometry &g, float outerHeight);

} // namespace viewer
