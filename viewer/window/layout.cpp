// The window layout: default split, minimum size, the picture fit after every size change, and the guard
// that lays the window out again when a splitter drag has left a pane out of range.
#include "viewer/window/statement.h"

#include "viewer/window/layoutrules.h"

using forms::step;

namespace {

viewer::TwipsRect rectOf(const forms::Control &c)
{
    return {c.left(), c.top(), c.width(), c.height()};
}

void place(forms::Control &control, const viewer::TwipsRect &r)
{
    step([&] { control.move(r.left, r.top, r.width, r.height); });
}

} // namespace

void statement::hideMarkControls()
{
    step([&] { Shape3.setVisible(false); });
    step([&] { Label30.setVisible(false); });
    for (int i = 1; i < kMarkElements; ++i) {
        if (Shapebs[i])
            step([&] { Shapebs[i]->setVisible(false); });
        if (Labelbs[i])
            step([&] { Labelbs[i]->setVisible(false); });
    }
}

void statement::Form_Resize()
{
    hideMarkControls();

    // Each size change raises this handler again at once; the nested pass lays the window out first. A
    // maximized or minimized window refuses the write, and the step is skipped.
    if (width() < viewer::kMinimumWindowWidth)
        step([&] { setWidth(viewer::kMinimumWindowWidth); });
    if (height() < viewer::kMinimumWindowHeight)
        step([&] { setHeight(viewer::kMinimumWindowHeight); });

    viewer::LayoutGeometry g;
    g.tree = rectOf(TreeView1);
    g.vSplitter = rectOf(Label2);
    g.viewport = rectOf(Picture1);
    g.hScroll = rectOf(HScroll1);
    g.vScroll = rectOf(VScroll1);
    g.corner = rectOf(Command11);
    g.nameBar = rectOf(Label3);
    g.notesCaption = rectOf(Label1);
    g.fontButton = rectOf(Command26);
    g.wordpadButton = rectOf(Command25);
    g.plainNotes = rectOf(Text1);
    g.richNotes = rectOf(RichTextBox1);
    g.navigatorPlace = rectOf(Shape2);
    g.slider = rectOf(Slider1);
    g.drawFrame = rectOf(Frame1);
    g.toolFrame = rectOf(Frame2);
    g.description = rectOf(Text2);
    viewer::layoutMainWindow(g, width(), height());
    place(TreeView1, g.tree);
    place(Label2, g.vSplitter);
    place(Picture1, g.viewport);
    place(HScroll1, g.hScroll);
    place(VScroll1, g.vScroll);
    place(Command11, g.corner);
    place(Label3, g.nameBar);
    place(Label1, g.notesCaption);
    place(Command26, g.fontButton);
    place(Command25, g.wordpadButton);
    place(Text1, g.plainNotes);
    place(RichTextBox1, g.richNotes);
    place(Shape2, g.navigatorPlace);
    place(Slider1, g.slider);
    place(Frame1, g.drawFrame);
    place(Frame2, g.toolFrame);
    place(Text2, g.description);

    FitPictureLayout(FitHook::FirstResize);
    // The layout hid the marks; over a picture shown they are drawn again at its new place, or they would stay
    // away until the next record or zoom step.
    if (isLibraryOpen() && !shownPictureSize().isEmpty())
        step([&] { DrawPictureMarks(); });
}

void statement::LayoutGuard()
{
    if (viewer::layoutGuardFirstTest(TreeView1.width(), Picture1.height(), width(), height()))
        Form_Resize();
}

void statement::Form_MouseMove(int, int, float, float)
{
    setMousePointer(forms::DefaultPointer);
    LayoutGuard();
    step([&] { Label2.setLeft(TreeView1.left() + TreeView1.width() + 55); });
    step([&] { Label3.setTop(Picture1.height() + 140); });
}

void statement::Frame1_MouseMove(int, int, float, float)
{
    Frame1.setMousePointer(forms::ArrowPointer);
    LayoutGuard();
}

void statement::Frame2_MouseMove(int, int, float, float)
{
    Frame2.setMousePointer(forms::ArrowPointer);
    LayoutGuard();
}

void statement::Frame3_MouseMove(int, int, float, float)
{
    Frame3.setMousePointer(forms::ArrowPointer);
}
