// The zoom slider. Its change handler (zoom, scroll ranges and marks) comes with the picture-view work; the
// start-up and the fit raise it where they set the slider.
#include "viewer/window/statement.h"

void statement::Slider1_Change()
{
}
