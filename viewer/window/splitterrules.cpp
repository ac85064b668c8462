/*
 * Tells whether one splitter drag step is applied; the branches are tried in order.
 */
#include "viewer/window/splitterrules.h"

namespace viewer {

namespace {
constexpr int kLeftButtonOnly = 1;
} // namespace

bool splitterMoveFollowed(int button, float before, float beforeThreshold, float after, float afterThreshold,
                          float position, float pressedAt)
{
    if (button != kLeftButtonOnly)
        return false;
    if (before >= beforeThreshold && after >= afterThreshold)
        return true;
    // Example: tree 400 below 430, view 2000: followed only when moving right of the press point.
    if (before < beforeThreshold && after > afterThreshold)
        return position > pressedAt;
    if (before > beforeThreshold && after < afterThreshold)
        return position < pressedAt;
    // Reached when both panes are below, or one sits exactly at its threshold with the other
    // below.
    return false;
}

} // namespace viewer
