/*
 * Parses and formats numbers in the C locale: a pattern checks the whole trimmed text before
 * QLocale converts it, so any other notation is refused.
 */
#include "platform/system/numbers.h"

#include <QLocale>
#include <QRegularExpression>

#include <cmath>

namespace sys {

std::optional<double> parseNumber(const QString &text)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString trimmed = text.trimmed();
    if (!number.match(trimmed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(trimmed, &ok);
    // An exponent too large, such as 1e999, is refused here, whether it clears ok or yields
    // infinity.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool isBareDecimal(const QString &text)
{
    static const QRegularExpression bare(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    return bare.match(text).hasMatch();
}

double roundHalfEven(double value)
{
    return std::nearbyint(value);
}

QString numberText(double value)
{
    // Negative zero compares equal, so it prints as 0 rather than -0.
    if (value == 0)
        return QStringLiteral("0");
    return QLocale::c().toString(value, 'g', 15);
}

} // namespace sys
