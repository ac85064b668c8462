#pragma once

namespace viewer {

// The panes on either side of a splitter bar must keep these extents for a drag to move freely: the tree
// and the view beside the vertical bar, the view and the notes above and below the horizontal bar.
inline constexpr float kSplitTreeThreshold = 430;
inline constexpr float kSplitViewWidthThreshold = 1500;
inline constexpr float kSplitPaneHeightThreshold = 570;

// Whether a move event of a splitter drag is followed. before and after are the extents of the panes
// before and after the bar (left and right, or above and below); position is where the pointer is in the
// window and pressedAt where the bar stood when it was pressed. Only the left button alone drags. While
// both panes are at their thresholds or above every move is followed; once one is below its threshold, only
// a move past the press position in the direction that enlarges it.
bool splitterMoveFollowed(int button, float before, float beforeThreshold, float after, float afterThreshold,
                          float position, float pressedAt);

} // namespace viewer
