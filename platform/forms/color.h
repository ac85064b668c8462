#pragma once

#include <QColor>

#include <cstdint>

// Colours as the programs write them: Windows RGB values (red in the low byte), or a system colour
// (the high bit set, the low byte the system colour's index).
namespace forms {

using OleColor = std::uint32_t;

inline constexpr OleColor kSystemColorFlag = 0x80000000u;
inline constexpr OleColor ButtonFace = 0x8000000Fu;
inline constexpr OleColor ButtonText = 0x80000012u;
inline constexpr OleColor WindowBackground = 0x80000005u;
inline constexpr OleColor WindowText = 0x80000008u;
inline constexpr OleColor Highlight = 0x8000000Du;
inline constexpr OleColor HighlightText = 0x8000000Eu;

constexpr OleColor rgb(int red, int green, int blue)
{
    return static_cast<OleColor>((red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16));
}

inline bool isSystemColor(OleColor color)
{
    return (color & kSystemColorFlag) != 0;
}

// The colour to paint: system colours come from the application palette.
QColor toQColor(OleColor color);
// A painted colour back to an RGB value.
OleColor fromQColor(const QColor &color);

} // namespace forms
