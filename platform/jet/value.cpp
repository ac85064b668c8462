#include "platform/jet/value.h"

#include <QDate>

#include <cmath>
#include <cstdio>

namespace jet {

namespace {

// Day 0 of Jet dates.
const QDate kDateBase(1899, 12, 30);
constexpr double kSecondsPerDay = 86400.0;

// %G with this precision keeps at most that many significant digits and switches to exponent form
// for large or small magnitudes; e.g. 1e20 at 15 digits gives "1E+20", and a Single 0.1 at 7 gives
// "0.1". NaN and infinities get fixed spellings instead of the C library's.
QString formatReal(double v, int significantDigits)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*G", significantDigits, v);
    return QString::fromLatin1(buffer);
}

QString formatCurrency(qint64 tenThousandths)
{
    const bool negative = tenThousandths < 0;
    // Negating tenThousandths + 1 and then adding 1 keeps the most negative qint64 from
    // overflowing on negation.
    const quint64 magnitude = negative ? quint64(-(tenThousandths + 1)) + 1 : quint64(tenThousandths);
    QString text = QString::number(magnitude / 10000);
    quint64 fraction = magnitude % 10000;
    if (fraction) {
        // Pads to four places, then strips trailing zeros; e.g. 12500 gives whole part 1 and
        // fraction 2500, shown as "1.25".
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

QString formatDateTime(double days)
{
    // Non-finite values, and values beyond three million days either way, are shown as a plain
    // number instead of a date.
    if (!std::isfinite(days) || std::fabs(days) > 3e6)
        return formatReal(days, 15);
    // Negative dates count whole days back, but their time runs forward.
    const double whole = std::trunc(days);
    double fraction = std::fabs(days - whole);
    // Rounding can reach a whole day; e.g. 1.9999999 rounds to 86400 seconds, which the next step
    // carries into day 2 at 0:00:00.
    qint64 seconds = qint64(std::llround(fraction * kSecondsPerDay));
    qint64 dayNumber = qint64(whole);
    if (seconds >= qint64(kSecondsPerDay)) {
        seconds -= qint64(kSecondsPerDay);
        // For a negative date the carry goes one day further back, matching the whole part's
        // direction.
        dayNumber += days < 0 ? -1 : 1;
    }
    // Day 0 is the base date; e.g. 2.5 gives 1900-1-1 12:00:00, with month, day and hour unpadded.
    const QDate date = kDateBase.addDays(dayNumber);
    const QString datePart = QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day());
    const QString timePart = QStringLiteral("%1:%2:%3")
                                 .arg(seconds / 3600)
                                 .arg((seconds / 60) % 60, 2, 10, QLatin1Char('0'))
                                 .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    // Midnight drops the time and day 0 drops the date, so 0.0 shows only the base date and 0.5
    // shows only 12:00:00.
    if (seconds == 0)
        return datePart;
    if (dayNumber == 0)
        return timePart;
    return datePart + QLatin1Char(' ') + timePart;
}

} // namespace

Value Value::fromBool(bool v)
{
    // True is stored as -1, so toInteger reports -1 or 0.
    return fromInteger(Type::Bool, v ? -1 : 0);
}

Value Value::fromInteger(Type type, qint64 v)
{
    Value value;
    value.m_type = type;
    value.m_integer = v;
    return value;
}

Value Value::fromCurrency(qint64 tenThousandths)
{
    Value value = fromInteger(Type::Currency, tenThousandths);
    value.m_real = double(tenThousandths) / 10000.0;
    return value;
}

Value Value::fromSingle(float v)
{
    return makeReal(Type::Single, v);
}

Value Value::fromDouble(double v)
{
    return makeReal(Type::Double, v);
}

Value Value::fromDateTime(double days)
{
    return makeReal(Type::DateTime, days);
}

Value Value::fromText(const QString &text)
{
    return makeText(Type::Text, text);
}

Value Value::fromBinary(const QByteArray &bytes)
{
    Value value;
    value.m_type = Type::Binary;
    value.m_bytes = bytes;
    return value;
}

Value Value::fromGuid(const QString &text)
{
    return makeText(Type::Guid, text);
}

Value Value::fromNumeric(const QString &decimalText)
{
    Value value = makeText(Type::Numeric, decimalText);
    // The text stays exact for display; m_real is its double approximation for the numeric
    // conversions, and 0 when the text does not parse.
    value.m_real = decimalText.toDouble();
    return value;
}

Value Value::fromLongValue(quint64 sizeBytes)
{
    return fromInteger(Type::LongValue, qint64(sizeBytes));
}

Value Value::makeReal(Type type, double v)
{
    Value value;
    value.m_type = type;
    value.m_real = v;
    return value;
}

Value Value::makeText(Type type, const QString &text)
{
    Value value;
    value.m_type = type;
    value.m_text = text;
    return value;
}

bool Value::holdsInteger() const
{
    switch (m_type) {
    case Type::Bool:
    case Type::Byte:
    case Type::Int:
    case Type::Long:
    case Type::Currency:
        return true;
    default:
        return false;
    }
}

bool Value::holdsReal() const
{
    switch (m_type) {
    case Type::Single:
    case Type::Double:
    case Type::DateTime:
    case Type::Numeric:
        return true;
    default:
        return false;
    }
}

bool Value::toBool() const
{
    if (holdsInteger())
        return m_integer != 0;
    if (holdsReal())
        return m_real != 0;
    return false;
}

qint64 Value::toInteger() const
{
    if (holdsInteger())
        return m_integer;
    if (holdsReal())
        return std::isfinite(m_real) ? qint64(m_real) : 0;
    if (m_type == Type::Text)
        return m_text.toLongLong();
    return 0;
}

double Value::toDouble() const
{
    switch (m_type) {
    case Type::Bool:
    case Type::Byte:
    case Type::Int:
    case Type::Long:
        // Bool true gives -1.0 here.
        return double(m_integer);
    case Type::Currency:
    case Type::Single:
    case Type::Double:
    case Type::DateTime:
    case Type::Numeric:
        // Currency answers from the m_real set at construction, not from m_integer.
        return m_real;
    case Type::Text:
        return m_text.toDouble();
    default:
        return 0;
    }
}

QByteArray Value::toBytes() const
{
    return m_type == Type::Binary ? m_bytes : QByteArray();
}

quint64 Value::longValueSize() const
{
    return m_type == Type::LongValue ? quint64(m_integer) : 0;
}

QString Value::toString() const
{
    switch (m_type) {
    case Type::Null:
        return QString();
    case Type::Bool:
        return m_integer ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Byte:
    case Type::Int:
    case Type::Long:
        return QString::number(m_integer);
    case Type::Currency:
        return formatCurrency(m_integer);
    case Type::Single:
        return formatReal(m_real, 7);
    case Type::Double:
        return formatReal(m_real, 15);
    case Type::DateTime:
        return formatDateTime(m_real);
    case Type::Text:
    case Type::Guid:
    case Type::Numeric:
        return m_text;
    case Type::Binary:
        // Each byte becomes the character with the same code, so any byte sequence shows one
        // character per byte.
        return QString::fromLatin1(m_bytes);
    case Type::LongValue:
        // Only the long value's size is held, so there is no text to show.
        return QString();
    }
    return QString();
}

} // namespace jet
