/*
 * Computes the main window's control rectangles, in twips, from its outer size. baseLayout first
 * puts back the default split, so a splitter drag is undone. Then the vertical and horizontal rule
 * sets overwrite it when the height or width passes its threshold. The corner button is placed
 * last from the scroll bars. The two guard tests report a pane that has left its range.
 */
#include "viewer/window/layoutrules.h"

#include "viewer/view/fitrules.h"

namespace viewer {

namespace {

// These defaults are written again on every layout, whatever a splitter drag left behind.
constexpr float kTreeLeft = 120;
constexpr float kTreeWidth = 1980;
constexpr float kViewportLeft = 2325;
constexpr float kVSplitterLeft = 2155;
constexpr float kDefaultViewportHeight = 6800;
constexpr float kNotesCaptionTop = 6960;
constexpr float kNotesTop = 7200;
constexpr float kNavigatorPlaceTop = 110;
constexpr float kNameBarTop = 6940;
// The scroll bars: the horizontal one's top and the vertical one's height leave the bars' corner.
constexpr float kHScrollAboveBottom = 320;
// Everything at the bottom ends this far above the window's outer bottom edge.
constexpr float kBottomMargin = 600;
// The right-hand column keeps these distances from the window's outer right edge.
constexpr float kFrameRightMargin = 230;
constexpr float kSliderRightMargin = 338;
constexpr float kNavigatorRightMargin = 330;
constexpr float kViewportToFrameGap = 120;

// Guard limits.
constexpr float kTreeMinWidth = 300;
// At the minimum width of 6800, this allows a tree at most 3600 wide.
constexpr float kTreeRoomRight = 3200;
constexpr float kViewportMinHeight = 400;
constexpr float kViewportRoomBelow = 1300;
constexpr float kViewToColumnGap = 100;
constexpr float kNotesRoomBelow = 515;

void baseLayout(LayoutGeometry &g)
{
    g.tree.left = kTreeLeft;
    g.tree.width = kTreeWidth;
    g.viewport.left = kViewportLeft;
    g.plainNotes.left = g.viewport.left;
    g.richNotes.left = g.viewport.left;
    g.notesCaption.left = g.viewport.left;
    g.fontButton.left = g.notesCaption.left + kFontButtonOffset;
    // The wordpad button follows directly after the font button, using the font button's own
    // width, which the layout never sets.
    g.wordpadButton.left = g.fontButton.left + g.fontButton.width;
    g.vSplitter.left = kVSplitterLeft;
    g.viewport.height = kDefaultViewportHeight;
    // The scroll bars sit inside Picture1, so their places are measured from the view's height and
    // width.
    g.hScroll.top = g.viewport.height - kHScrollAboveBottom;
    g.vScroll.height = g.viewport.height - kVScrollShorter;
    g.notesCaption.top = kNotesCaptionTop;
    g.fontButton.top = g.notesCaption.top - kCaptionButtonRaise;
    g.wordpadButton.top = g.fontButton.top;
    g.plainNotes.top = kNotesTop;
    g.richNotes.top = kNotesTop;
    g.navigatorPlace.top = kNavigatorPlaceTop;
    g.nameBar.top = kNameBarTop;
}

// The vertical rules. The name bar's top depends on H alone, so where in the set it is written does not matter.
void verticalRules(LayoutGeometry &g, float h)
{
    // With H 9000 and the design tree top of 960, the height is 9000 - 960 - 600 = 7440.
    g.tree.height = h - g.tree.top - kBottomMargin;
    g.vSplitter.height = g.tree.height;
    g.plainNotes.top = h - 2550 + 1200;
    g.richNotes.top = g.plainNotes.top;
    g.notesCaption.top = h - 2790 + 1200;
    g.fontButton.top = g.notesCaption.top - kCaptionButtonRaise;
    g.wordpadButton.top = g.fontButton.top;
    // This works out to h - top - 1630: with H 9000 and top 120 it gives 7250, which puts the
    // horizontal bar's top at 6930.
    g.viewport.height = h - g.viewport.top - 2830 + 1200;
    g.hScroll.top = g.viewport.height - kHScrollAboveBottom;
    g.vScroll.height = g.viewport.height - kVScrollShorter;
    g.nameBar.top = h - 2810 + 1200;
    g.plainNotes.height = h - g.plainNotes.top - kBottomMargin;
    g.richNotes.height = g.plainNotes.height;
    g.toolFrame.height = h - g.toolFrame.top - kBottomMargin;
    // The description box sits inside Frame2, so its height is taken from the frame's top as well
    // as its own.
    g.description.height = h - g.toolFrame.top - g.description.top - 750;
}

void horizontalRules(LayoutGeometry &g, float w)
{
    // With W 12000, this gives 12000 - 2055 - 230 = 9715, and the view width then comes to 9715 -
    // 2325 - 120 = 7270, the design values.
    g.drawFrame.left = w - g.drawFrame.width - kFrameRightMargin;
    g.toolFrame.left = w - g.toolFrame.width - kFrameRightMargin;
    g.slider.left = w - g.slider.width - kSliderRightMargin;
    g.navigatorPlace.left = w - g.navigatorPlace.width - kNavigatorRightMargin;
    // This reads drawFrame.left, so it must come after the frame's line above.
    g.viewport.width = g.drawFrame.left - g.viewport.left - kViewportToFrameGap;
    g.vScroll.left = g.viewport.width - kVerticalScrollBarTwips;
    g.hScroll.width = g.viewport.width - kVerticalScrollBarTwips;
    g.plainNotes.width = g.viewport.width;
    g.richNotes.width = g.viewport.width;
    g.nameBar.left = g.viewport.left + kNameBarIndent;
    g.nameBar.width = g.viewport.width - kNameBarIndent;
}

} // namespace

void layoutMainWindow(LayoutGeometry &g, float w, float h)
{
    // The base comes first so that the rule sets overwrite it and not the other way round.
    baseLayout(g);
    if (h > kVerticalRulesAboveHeight)
        verticalRules(g, h);
    if (w > kHorizontalRulesAboveWidth)
        horizontalRules(g, w);
    // The corner is placed last because it reads the scroll bar sizes that the rule sets may have
    // changed.
    g.corner.top = g.vScroll.top + g.vScroll.height;
    g.corner.left = g.hScroll.left + g.hScroll.width;
}

bool layoutGuardFirstTest(float treeWidth, float viewportHeight, float w, float h)
{
    // The comparisons are strict: with W 6800, a width of 3600 passes and 3601 trips the guard.
    return treeWidth > w - kTreeRoomRight || treeWidth < kTreeMinWidth || viewportHeight > h - kViewportRoomBelow
        || viewportHeight < kViewportMinHeight;
}

bool layoutGuardSecondTest(const LayoutGeometry &g, float h)
{
    // This test reads the computed geometry, not the window's controls.
    return g.viewport.left + g.viewport.width > g.toolFrame.left - kViewToColumnGap
        || g.richNotes.top + g.richNotes.height > h - kNotesRoomBelow;
}

} // namespace viewer
