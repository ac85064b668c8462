#include "viewer/view/fitrules.h"

#include <cmath>

namespace viewer {

float viewAreaWidth(float viewportWidth)
{
    return viewportWidth - kVerticalScrollBarTwips;
}

float viewAreaHeight(float viewportHeight)
{
    return viewportHeight - kHorizontalScrollBarTwips;
}

FitResult fitPicture(const FitInput &in)
{
    FitResult out;
    const float vw = viewAreaWidth(in.viewportWidth);
    const float vh = viewAreaHeight(in.viewportHeight);
    // A viewport smaller than its scroll bars leaves no area to fit into; every division below would fail.
    if (vw <= 0 || vh <= 0)
        return out;

    // Navigator box: the view area's proportions, as large as its place allows.
    const TwipsRect &place = in.navigatorPlace;
    const float viewAspect = vw / vh;
    const float placeAspect = place.height != 0 ? place.width / place.height : 0;
    TwipsRect &box = out.navigatorBox;
    if (placeAspect > viewAspect) {
        box.height = place.height - kNavigatorBorderTwips;
        box.width = vw * box.height / vh;
    } else {
        box.width = place.width - kNavigatorBorderTwips;
        box.height = vh * box.width / vw;
    }
    box.top = place.top + (place.height - box.height) / 2;
    box.left = place.left + (place.width - box.width) / 2;

    // r is height over width. An empty picture has no proportion; r then keeps its start value 0 and the
    // picture is laid out as a line the width of the view, which shows nothing.
    const float r = in.pictureWidth > 0 ? in.pictureHeight / in.pictureWidth : 0;
    TwipsRect &image = out.image;
    TwipsRect &thumb = out.thumbnail;
    if (r < vh / vw) {
        image.width = vw;
        image.height = r * image.width;
        thumb.width = box.width * image.width / vw;
        thumb.height = r * thumb.width;
    } else {
        image.height = vh;
        image.width = image.height / r;
        thumb.height = box.height * image.height / vh;
        thumb.width = thumb.height / r;
    }
    image.top = (vh - image.height) / 2;
    image.left = (vw - image.width) / 2;
    thumb.top = (box.height - thumb.height) / 2;
    thumb.left = (box.width - thumb.width) / 2;

    TwipsRect &frame = out.frame;
    frame.width = box.width;
    frame.height = box.height;
    frame.top = (box.height - frame.height) / 2;
    frame.left = (box.width - frame.width) / 2;
    return out;
}

int pageLargeChange(float view, float picture)
{
    const float divisor = picture - view;
    if (!(divisor > 0))
        return kNoPageStep;
    const float step = std::nearbyint(view * 100 / divisor);
    if (step < 1 || step > kNoPageStep)
        return kNoPageStep;
    return static_cast<int>(step);
}

} // namespace viewer
