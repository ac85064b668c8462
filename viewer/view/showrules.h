#pragma once

#include "viewer/view/twipsrect.h"

#include <QString>

#include <functional>
#include <optional>

namespace viewer {

// A show or play takes at most this many steps.
inline constexpr int kShowSteps = 20000;

// The interval of a show in seconds, from an entry of the interval list: the number as written, so that
// "0.5" waits half a second; text that is no number gives 0.
double showInterval(const QString &entry);

// One timed step of a show or play: notes the time, runs the move, reads the position before and after it,
// and waits until more than interval seconds have passed since the step began (sleeping in the event loop).
// Returns whether the move changed the position; a step that did not move ends its show after the wait.
bool timedShowStep(const std::function<void()> &move, const std::function<std::optional<qint64>()> &position,
                   double interval);

// The full-screen fit: the picture as large as the screen allows with its proportions kept, centred, and the
// tool panel 100 twips inside the picture's lower right corner.
struct FullScreenFit
{
    TwipsRect picture; // picmax.Picture1
    bool paint = false; // whether there is a picture to paint into it
    float panelLeft = 0, panelTop = 0; // picmax.Frame1
};
// The tool panel's place inside the lower right corner of the fitted picture.
void placePanelInside(const TwipsRect &picture, float panelWidth, float panelHeight, float &panelLeft,
                      float &panelTop);
// screenWidth and screenHeight: the window's outer size; pictureWidth and pictureHeight: the measuring box's
// size. An empty picture (or a screen of no size) leaves the box at the screen's size, unpainted.
FullScreenFit fitFullScreen(float screenWidth, float screenHeight, float pictureWidth, float pictureHeight,
                            float panelWidth, float panelHeight);

} // namespace viewer
