/*
 * Holds the rules behind the slideshow and full-screen view: reading a show's interval, running
 * one timed step that reports whether the position changed, and fitting a picture to the screen.
 * fitFullScreen places the panel with placePanelInside on the box it computes.
 */
#include "viewer/view/showrules.h"

#include "platform/forms/runtime.h"
#include "platform/forms/wait.h"

namespace viewer {

namespace {

// The panel sits this far inside the picture's lower right corner.
constexpr float kPanelInset = 100;

} // namespace

double showInterval(const QString &entry)
{
    bool ok = false;
    const double seconds = entry.trimmed().toDouble(&ok); // QString::toDouble reads the C locale
    // Negative, zero or unparsed entries all give 0, so the wait adds nothing.
    return ok && seconds > 0 ? seconds : 0;
}

bool timedShowStep(const std::function<void()> &move, const std::function<std::optional<qint64>()> &position,
                   double interval)
{
    const double start = forms::waitClock().seconds();
    const std::optional<qint64> before = position();
    forms::step(move);
    // Two unreadable positions compare equal, so such a step counts as no move.
    const std::optional<qint64> after = position();
    // The wait is measured from start, so the move's own time counts toward the interval.
    forms::waitElapsed(start, interval);
    return before != after;
}

FullScreenFit fitFullScreen(float screenWidth, float screenHeight, float pictureWidth, float pictureHeight,
                            float panelWidth, float panelHeight)
{
    FullScreenFit fit;
    fit.picture = {0, 0, screenWidth, screenHeight};
    if (pictureWidth > 0 && pictureHeight > 0 && screenWidth > 0 && screenHeight > 0) {
        const float pictureProportion = pictureWidth / pictureHeight;
        const float viewProportion = screenWidth / screenHeight;
        // Example: a 1600x1200 screen (1.33) and an 800x800 picture (1.0) give height 1200, width
        // 1200, left 200, top 0. Equal proportions also take this branch.
        if (!(pictureProportion > viewProportion)) {
            fit.picture.height = screenHeight;
            fit.picture.width = pictureWidth / pictureHeight * fit.picture.height;
        } else {
            fit.picture.width = screenWidth;
            fit.picture.height = pictureHeight / pictureWidth * fit.picture.width;
        }
        fit.picture.left = (screenWidth - fit.picture.width) / 2;
        fit.picture.top = (screenHeight - fit.picture.height) / 2;
        fit.paint = true;
    }
    // The panel is placed even when nothing is painted, then inside the screen-sized box.
    placePanelInside(fit.picture, panelWidth, panelHeight, fit.panelLeft, fit.panelTop);
    return fit;
}

void placePanelInside(const TwipsRect &picture, float panelWidth, float panelHeight, float &panelLeft,
                      float &panelTop)
{
    panelLeft = picture.left + picture.width - panelWidth - kPanelInset;
    panelTop = picture.top + picture.height - panelHeight - kPanelInset;
}

} // namespace viewer
