/*
 * Converts between the zoom slider, the scroll values and the places of the navigator's red frame
 * and of the picture, and back again. zoomFactor turns a slider value into a factor, and
 * zoomedFrameExtent uses it to size the frame. The two panned positions spread a scroll value of
 * -50..50 over the free room. A dragged frame goes through clampedFramePosition first, and then
 * scrollValueForFrame turns the clamped place back into a scroll value.
 */
#include "viewer/view/zoomrules.h"

#include "viewer/view/fitrules.h"

#include <cmath>

namespace viewer {

namespace {
// A scroll value of this size stands for the whole pan to one side.
constexpr double kHalfScrollRange = 50;
} // namespace

double zoomFactor(int sliderValue)
{
    return double(sliderValue) / kFittedZoom;
}

double zoomedFrameExtent(double fullExtent, int sliderValue)
{
    const double zoom = zoomFactor(sliderValue);
    // A zoom of 2 turns an 1800-twip box into a 900-twip frame. At a zoom of 1 or less, the frame
    // keeps the whole box.
    return zoom > 1 ? fullExtent / zoom : fullExtent;
}

double pannedFramePosition(double centre, double boxExtent, double frameExtent, int scrollValue)
{
    // With centre 100, box 1800, frame 900 and scroll 25, the result is 100 + 450 * 25 / 50 = 325.
    return centre + (boxExtent - frameExtent) / 2 * scrollValue / kHalfScrollRange;
}

double pannedImagePosition(double centre, double viewExtent, int sliderValue, int scrollValue)
{
    // The zoomed extent minus the view's extent is the overflow. Below the fitted size the
    // overflow is negative, so the sign flips.
    return centre - (viewExtent * sliderValue / kFittedZoom - viewExtent) / 2 * scrollValue / kHalfScrollRange;
}

double clampedFramePosition(double position, double frameExtent, double boxExtent)
{
    if (position < 0)
        position = 0;
    if (position + frameExtent > boxExtent)
        position = boxExtent - frameExtent;
    return position;
}

bool scrollValueForFrame(double position, double centre, double boxExtent, double frameExtent, int *value)
{
    // With box 1800 and frame 900 the divisor is 901, so a frame at centre + 450 gives trunc(49.9)
    // = 49.
    const double divisor = boxExtent - frameExtent + 1;
    // The negated test also rejects a NaN divisor.
    if (!(divisor > 0))
        return false;
    const double v = std::trunc((position - centre) * 2 * kHalfScrollRange / divisor);
    // *value is written only on success, so on false the caller's value stays as it was.
    if (!(std::fabs(v) <= kHalfScrollRange))
        return false;
    *value = int(v);
    return true;
}

bool strictlyInside(double x, double y, double left, double top, double width, double height)
{
    return left < x && x < left + width && top < y && y < top + height;
}

} // namespace viewer
