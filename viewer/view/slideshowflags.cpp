/*
 * Holds the two shared slideshow stop flags, both starting at kPlay.
 */
#include "viewer/view/slideshowflags.h"

namespace viewer {

short StopPlayNext = kPlay;
short StopPlayPrevious = kPlay;

} // namespace viewer
