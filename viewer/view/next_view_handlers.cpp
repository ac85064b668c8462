// Picture-mark handlers that are not built yet: empty, so that the window can call and wire them. Each goes
// when its real definition lands.
#include "viewer/window/statement.h"

void statement::DrawPictureMarks()
{
}

void statement::Image1_MouseMove(int, int, float, float)
{
}

void statement::HoverMarkHighlight(float, float)
{
}
