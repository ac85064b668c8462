#pragma once

#include <QString>

#include <optional>

// Numbers as the old runtime read and wrote them: the C locale, halves rounded to the even neighbour.
namespace sys {

// A decimal number with optional sign, decimal point and exponent, blanks around it allowed.
// Empty or other text gives nothing.
std::optional<double> parseNumber(const QString &text);
// Digits with an optional sign and decimal point, nothing else (the launcher's "typed number").
bool isBareDecimal(const QString &text);
// Rounds to the nearest whole number, a half going to the even one (std::nearbyint in the default
// rounding mode).
double roundHalfEven(double value);
// The shortest text of a number, without a leading blank: 7, 0.5, -2.25.
QString numberText(double value);

} // namespace sys
