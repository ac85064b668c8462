/*
 * Converts between twips and whole pixels using one twips-per-pixel scale. twipsPerPixel returns a
 * positive override if one is set; otherwise it returns a screen scale that it computes once and
 * caches. toPixels, both toTwips overloads and desktopTwips all go through it, so the first
 * conversion fixes the screen scale for the rest of the run.
 */
#include "platform/forms/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include <cmath>

namespace forms {

namespace {
constexpr float kTwipsPerInch = 1440.0f;
constexpr float kDefaultTwipsPerPixel = 15.0f;
// Zero or negative means no override, so setTwipsPerPixel(0) falls back to the screen scale.
float g_override = 0.0f;
// Zero until the first call, and then never computed again, so a screen that appears later is not
// seen.
float g_screen = 0.0f;
} // namespace

float twipsPerPixel()
{
    if (g_override > 0)
        return g_override;
    if (g_screen <= 0) {
        // Without a QGuiApplication there is no screen to ask, and the default of 15 is cached for
        // good.
        const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                    ? QGuiApplication::primaryScreen()
                                    : nullptr;
        const double dpi = screen ? screen->logicalDotsPerInch() : 0.0;
        // At 120 dpi this gives 1440 / 120 = 12 twips per pixel. A zero dpi takes the default
        // instead of dividing by zero.
        g_screen = dpi > 0 ? static_cast<float>(kTwipsPerInch / dpi) : kDefaultTwipsPerPixel;
    }
    return g_screen;
}

QSizeF desktopTwips()
{
    const QScreen *screen = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    // At 15 twips per pixel, the 1920 x 1080 fallback gives 28800 x 16200 twips.
    const QSize pixels = screen ? screen->virtualGeometry().size() : QSize(1920, 1080);
    return QSizeF(toTwips(pixels.width()), toTwips(pixels.height()));
}

void setTwipsPerPixel(float twips)
{
    g_override = twips;
}

int toPixels(float twips)
{
    // A widget holds positions and sizes up to QWIDGETSIZE_MAX pixels; twips beyond that (a mark as wide as
    // the largest whole number) are clamped before the conversion, which would otherwise overflow.
    const double pixels = std::nearbyint(static_cast<double>(twips) / twipsPerPixel());
    // A NaN twips value gives a NaN here, and casting that to int is undefined, so it maps to 0.
    if (std::isnan(pixels))
        return 0;
    return static_cast<int>(std::clamp(pixels, -double(QWIDGETSIZE_MAX), double(QWIDGETSIZE_MAX)));
}

float toTwips(int pixels)
{
    return static_cast<float>(pixels) * twipsPerPixel();
}

float toTwips(double pixels)
{
    return static_cast<float>(pixels * twipsPerPixel());
}

} // namespace forms
