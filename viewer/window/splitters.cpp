// The splitter bars: Label2 between the catalogue tree and the picture view, Label3 (also the picture-name
// bar) between the view and the notes. A followed drag step moves the boundary to the pointer, lays out
// what stands beside it, refits the picture and resets the zoom; the release runs the layout guard.
#include "viewer/window/statement.h"

#include "viewer/view/fitrules.h"
#include "viewer/window/layoutrules.h"
#include "viewer/window/splitterrules.h"

using forms::step;

using viewer::kCaptionButtonRaise;
using viewer::kFontButtonOffset;
using viewer::kNameBarIndent;
using viewer::kVScrollShorter;

void statement::Label2_MouseDown(int, int, float, float)
{
    // Kept for Label2_MouseMove, which lets a shrunken pane grow only past this position.
    SplitterStartLeft = Label2.left();
}

void statement::Label3_MouseDown(int, int, float, float)
{
    SplitterStartTop = Label3.top();
}

// x is relative to Label2, so Label2.left() + x is the pointer's position in the window.
void statement::Label2_MouseMove(int button, int, float x, float)
{
    redockCornerButton();
    setMousePointer(x > 0 && x < Label2.width() ? forms::SizeWEPointer : forms::DefaultPointer);
    // The tree and Picture1 are the panes left and right of the bar.
    if (!viewer::splitterMoveFollowed(button, TreeView1.width(), viewer::kSplitTreeThreshold, Picture1.width(),
                                      viewer::kSplitViewWidthThreshold, Label2.left() + x, float(SplitterStartLeft)))
        return;
    // From here a write the platform refuses (a negative width) ends this move: the rest waits for the next.
    step([&] {
        // Each step moves the bar by x; the tree gains what Picture1 loses. Example: x = 100
        // widens the tree by 100, moves Picture1 right by 100 and narrows it by 100.
        Label2.setLeft(Label2.left() + x);
        TreeView1.setWidth(TreeView1.width() + x);
        Picture1.setLeft(Picture1.left() + x);
        Picture1.setWidth(Picture1.width() - x);
        // The scroll bars, the notes boxes and the caption row follow Picture1's new left and
        // width, so Picture1 must be set first.
        HScroll1.setWidth(Picture1.width() - viewer::kVerticalScrollBarTwips);
        VScroll1.setLeft(Picture1.width() - viewer::kVerticalScrollBarTwips);
        Text1.setLeft(Picture1.left());
        Text1.setWidth(Picture1.width());
        RichTextBox1.setLeft(Text1.left());
        RichTextBox1.setWidth(Text1.width());
        Label1.setLeft(Picture1.left());
        Command26.setLeft(Label1.left() + kFontButtonOffset);
        Command25.setLeft(Command26.left() + Command26.width());
        Label3.setLeft(Picture1.left() + kNameBarIndent);
        Label3.setWidth(Picture1.width() - kNameBarIndent);
        FitPictureLayout(FitHook::SplitterMarks);
    });
}

void statement::Label3_MouseMove(int button, int, float, float y)
{
    redockCornerButton();
    setMousePointer(y > 0 && y < Label3.height() ? forms::SizeNSPointer : forms::DefaultPointer);
    // Picture1 and Text1 are the panes above and below the bar, with one threshold for both.
    if (!viewer::splitterMoveFollowed(button, Picture1.height(), viewer::kSplitPaneHeightThreshold, Text1.height(),
                                      viewer::kSplitPaneHeightThreshold, Label3.top() + y, float(SplitterStartTop)))
        return;
    step([&] {
        // A positive y moves the bar down: Picture1 grows by y while Text1 moves down by y and
        // shrinks by y.
        Label3.setTop(Label3.top() + y);
        Picture1.setHeight(Picture1.height() + y);
        HScroll1.setTop(Picture1.height() - viewer::kHorizontalScrollBarTwips);
        VScroll1.setHeight(Picture1.height() - kVScrollShorter);
        Text1.setTop(Text1.top() + y);
        Text1.setHeight(Text1.height() - y);
        RichTextBox1.setTop(Text1.top());
        RichTextBox1.setHeight(Text1.height());
        Label1.setTop(Label1.top() + y);
        Command26.setTop(Label1.top() - kCaptionButtonRaise);
        Command25.setTop(Command26.top());
        FitPictureLayout(FitHook::SplitterMarks);
    });
}

// Runs after either bar is released; each test may lay the window out again.
void statement::SplitterReleaseGuard()
{
    const float w = width();
    const float h = height();
    if (viewer::layoutGuardFirstTest(TreeView1.width(), Picture1.height(), w, h))
        Form_Resize();
    viewer::LayoutGeometry g;
    // Read after the first test, so the second sees any layout the first caused.
    g.viewport = {Picture1.left(), Picture1.top(), Picture1.width(), Picture1.height()};
    g.toolFrame = {Frame2.left(), Frame2.top(), Frame2.width(), Frame2.height()};
    g.richNotes = {RichTextBox1.left(), RichTextBox1.top(), RichTextBox1.width(), RichTextBox1.height()};
    if (viewer::layoutGuardSecondTest(g, h))
        Form_Resize();
}

void statement::Label2_MouseUp(int, int, float, float)
{
    SplitterReleaseGuard();
}

void statement::Label3_MouseUp(int, int, float, float)
{
    SplitterReleaseGuard();
}
