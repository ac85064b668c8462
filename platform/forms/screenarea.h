#pragma once

#include <QSize>

#include <optional>

namespace forms {

// The area a maximized window covers, in pixels, asked of the X server named by DISPLAY directly, before
// the application object exists: the work area the window manager publishes, or the whole screen without
// one. Nothing without an X display, or where Qt would draw the screen at another scale than one device
// pixel a pixel (a scale set in the environment, or Xft.dpi other than 96), so that its own figure holds.
std::optional<QSize> unscaledAvailableScreenArea();

} // namespace forms
