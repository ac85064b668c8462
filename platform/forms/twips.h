#pragma once

#include <QSizeF>

// Twips, the unit in which the programs place everything: 1440 to the inch, so 15 to a pixel at
// 96 dpi. Geometry is kept in twips as single-precision values, as the old runtime kept it; pixels
// are derived only when a widget is placed.
namespace forms {

// Twips per pixel: 1440 / the screen's logical dpi (15 at 96 dpi). Read from the primary screen the
// first time it is needed, or 15 without a screen.
float twipsPerPixel();
// Overrides the scale (tests); 0 goes back to the screen's.
void setTwipsPerPixel(float twips);

// Whole pixels for a twips value, halves to the even neighbour.
int toPixels(float twips);
float toTwips(int pixels);
float toTwips(double pixels);

// The whole desktop (every screen together) in twips: no window shows more than this. 1920 x 1080 pixels'
// worth without a screen.
QSizeF desktopTwips();

} // namespace forms
