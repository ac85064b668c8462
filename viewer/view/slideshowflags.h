#pragma once

namespace viewer {

// Stop flags of the slideshows, shared by the whole program: -1 asks every running show towards later
// (StopPlayNext) or earlier (StopPlayPrevious) pictures to end; a show sets its flag to 0 when it starts.
inline constexpr short kStopPlay = -1;
inline constexpr short kPlay = 0;
extern short StopPlayNext;
extern short StopPlayPrevious;

} // namespace viewer
