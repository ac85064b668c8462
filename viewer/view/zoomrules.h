#pragma once

namespace viewer {

// The zoom factor of a slider value: value / kFittedZoom (fitrules.h), so 0 to 5.
double zoomFactor(int sliderValue);

// The red frame's extent at a zoom: the whole navigator box up to the fitted size, a 1/zoom part of it above.
double zoomedFrameExtent(double fullExtent, int sliderValue);

// A scroll value v in -50..50 stands for v / 50 of the largest pan. The frame moves over the box's free
// room (only while it is smaller than the box); the picture over the zoomed view area's overflow, which
// below the fitted size moves it the other way.
double pannedFramePosition(double centre, double boxExtent, double frameExtent, int scrollValue);
double pannedImagePosition(double centre, double viewExtent, int sliderValue, int scrollValue);

// The frame kept inside the navigator box: a position below 0 becomes 0, then one that would take the far
// edge past the box's edge puts the far edge on it.
double clampedFramePosition(double position, double frameExtent, double boxExtent);

// The scroll value that a frame position stands for: the whole part, towards zero, of
// (position - centre) * 100 / (free room + 1). The twip added to the room keeps a frame against an edge at
// +-49, never 50. False when the room gives no divisor (a frame wider than the box by a twip or more).
bool scrollValueForFrame(double position, double centre, double boxExtent, double frameExtent, int *value);

// Strictly inside a rectangle: a point on an edge is outside.
bool strictlyInside(double x, double y, double left, double top, double width, double height);

} // namespace viewer
