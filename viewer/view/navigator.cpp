// The navigator: dragging the red frame over the thumbnail sets the scroll bars, which pan the picture. The
// thumbnail's handlers get their own coordinates and add the thumbnail's place in the box where they compare
// with the frame.
#include "viewer/window/statement.h"

#include "viewer/view/zoomrules.h"
#include "viewer/window/statementicons.h"

using forms::step;

namespace {

constexpr int kLeftButtonOnly = 1;

bool insideFrame(const forms::Control &frame, double x, double y)
{
    return viewer::strictlyInside(x, y, frame.left(), frame.top(), frame.width(), frame.height());
}

} // namespace

void statement::navigatorPress(forms::Control &pressed, float x, float y, float offsetX, float offsetY)
{
    if (!insideFrame(Shape1, x + offsetX, y + offsetY)) {
        step([&] { pressed.setMousePointer(forms::ArrowPointer); });
        return;
    }
    step([&] {
        pressed.setMouseIcon(ImageList1.image(viewer::IconFrameDrag));
        pressed.setMousePointer(forms::CustomPointer);
    });
    View.PanStartX = x;
    View.PanStartY = y;
    View.FrameStartLeft = Shape1.left();
    View.FrameStartTop = Shape1.top();
    NavigatorFramePressed = true;
}

void statement::navigatorMove(forms::Control &moved, int button, float x, float y, float offsetX, float offsetY)
{
    if (button != kLeftButtonOnly) {
        // Hover feedback.
        if (insideFrame(Shape1, x + offsetX, y + offsetY)) {
            step([&] {
                moved.setMouseIcon(ImageList1.image(viewer::IconFrameHover));
                moved.setMousePointer(forms::CustomPointer);
            });
        } else {
            step([&] { moved.setMousePointer(forms::ArrowPointer); });
        }
        return;
    }
    // A left-button drag that did not start inside the frame moves nothing.
    if (!NavigatorFramePressed) {
        step([&] { moved.setMousePointer(forms::ArrowPointer); });
        return;
    }
    const double boxWidth = Picture3.width();
    const double boxHeight = Picture3.height();
    step([&] {
        Shape1.setLeft(float(viewer::clampedFramePosition(View.FrameStartLeft - (View.PanStartX - x), Shape1.width(),
                                                          boxWidth)));
        Shape1.setTop(float(viewer::clampedFramePosition(View.FrameStartTop - (View.PanStartY - y), Shape1.height(),
                                                         boxHeight)));
    });
    // Each scroll value that changes pans the picture, puts the frame where that value stands and redraws the
    // marks.
    step([&] {
        int value = 0;
        if (!viewer::scrollValueForFrame(Shape1.left(), View.FrameCentreLeft, boxWidth, Shape1.width(), &value))
            throw forms::Error(QStringLiteral("Division by zero"));
        HScroll1.setValue(value);
    });
    step([&] {
        int value = 0;
        if (!viewer::scrollValueForFrame(Shape1.top(), View.FrameCentreTop, boxHeight, Shape1.height(), &value))
            throw forms::Error(QStringLiteral("Division by zero"));
        VScroll1.setValue(value);
    });
    // The drag icon while the mouse stays over the navigator box and the press lay inside the frame.
    const bool overBox = viewer::strictlyInside(x + offsetX, y + offsetY, 0, 0, boxWidth, boxHeight);
    const bool pressedInFrame = viewer::strictlyInside(View.PanStartX + offsetX, View.PanStartY + offsetY,
                                                       View.FrameStartLeft, View.FrameStartTop, Shape1.width(),
                                                       Shape1.height());
    if (overBox && pressedInFrame) {
        step([&] {
            moved.setMouseIcon(ImageList1.image(viewer::IconFrameDrag));
            moved.setMousePointer(forms::CustomPointer);
        });
    } else {
        step([&] { moved.setMousePointer(forms::ArrowPointer); });
    }
}

void statement::navigatorRelease(float x, float y, float offsetX, float offsetY)
{
    // A release inside the frame puts it exactly under the mouse; the scroll bars keep their values.
    if (NavigatorFramePressed && insideFrame(Shape1, x + offsetX, y + offsetY)) {
        View.PanEndX = x;
        View.PanEndY = y;
        step([&] {
            Shape1.setLeft(float(viewer::clampedFramePosition(View.FrameStartLeft - (View.PanStartX - View.PanEndX),
                                                              Shape1.width(), Picture3.width())));
            Shape1.setTop(float(viewer::clampedFramePosition(View.FrameStartTop - (View.PanStartY - View.PanEndY),
                                                             Shape1.height(), Picture3.height())));
        });
    }
    NavigatorFramePressed = false;
}

void statement::Picture3_MouseDown(int, int, float x, float y)
{
    navigatorPress(Picture3, x, y, 0, 0);
}

void statement::Picture3_MouseMove(int button, int, float x, float y)
{
    navigatorMove(Picture3, button, x, y, 0, 0);
    LayoutGuard();
}

void statement::Picture3_MouseUp(int, int, float x, float y)
{
    navigatorRelease(x, y, 0, 0);
}

void statement::Image2_MouseDown(int, int, float x, float y)
{
    navigatorPress(Image2, x, y, Image2.left(), Image2.top());
}

void statement::Image2_MouseMove(int button, int, float x, float y)
{
    navigatorMove(Image2, button, x, y, Image2.left(), Image2.top());
}

void statement::Image2_MouseUp(int, int, float x, float y)
{
    navigatorRelease(x, y, Image2.left(), Image2.top());
    step([&] { Slider1.setFocus(); });
}
