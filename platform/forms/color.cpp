/*
 * Converts between the programs' colour values and QColor. An RGB value is unpacked byte by byte,
 * a system colour is looked up by its index in the application palette, and a QColor is packed
 * back into an RGB value.
 */
#include "platform/forms/color.h"

#include <QGuiApplication>
#include <QPalette>

namespace forms {

namespace {

// Windows system colour indexes (GetSysColor).
enum SystemColorIndex {
    ScrollBarIndex = 0,
    DesktopIndex = 1,
    ActiveCaptionIndex = 2,
    MenuIndex = 4,
    WindowIndex = 5,
    WindowFrameIndex = 6,
    MenuTextIndex = 7,
    WindowTextIndex = 8,
    CaptionTextIndex = 9,
    HighlightIndex = 13,
    HighlightTextIndex = 14,
    ButtonFaceIndex = 15,
    ButtonShadowIndex = 16,
    GrayTextIndex = 17,
    ButtonTextIndex = 18,
    ButtonHighlightIndex = 20,
    InfoTextIndex = 23,
    InfoBackgroundIndex = 24,
};

} // namespace

QColor toQColor(OleColor color)
{
    if (!isSystemColor(color))
        return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    const QPalette palette = QGuiApplication::palette();
    // Only the low byte picks the entry: ButtonFace, 0x8000000F, gives index 15.
    switch (color & 0xFF) {
    case WindowIndex:
        return palette.color(QPalette::Base);
    case WindowTextIndex:
    case MenuTextIndex:
        return palette.color(QPalette::WindowText);
    case HighlightIndex:
        return palette.color(QPalette::Highlight);
    case HighlightTextIndex:
        return palette.color(QPalette::HighlightedText);
    case ButtonShadowIndex:
        return palette.color(QPalette::Dark);
    case GrayTextIndex:
        return palette.color(QPalette::Disabled, QPalette::Text);
    case ButtonTextIndex:
    case CaptionTextIndex:
        return palette.color(QPalette::ButtonText);
    case ButtonHighlightIndex:
        return palette.color(QPalette::Light);
    case InfoTextIndex:
        return palette.color(QPalette::ToolTipText);
    case InfoBackgroundIndex:
        return palette.color(QPalette::ToolTipBase);
    case ButtonFaceIndex:
    case MenuIndex:
    case ScrollBarIndex:
    // Any index without a case of its own, such as the desktop, active caption or window frame
    // colours, gets the button colour.
    default:
        return palette.color(QPalette::Button);
    }
}

OleColor fromQColor(const QColor &color)
{
    // A system colour does not come back as one: its palette colour returns as a plain RGB value.
    return rgb(color.red(), color.green(), color.blue());
}

} // namespace forms
