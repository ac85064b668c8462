#pragma once

#include <QByteArray>
#include <QString>

namespace jet {

// One field value of the current record. Null is a value of its own,
// distinct from an empty text or a zero-length long value.
class Value
{
public:
    enum class Type { Null, Bool, Byte, Int, Long, Currency, Single, Double, DateTime, Text, Binary, Guid, Numeric, LongValue };

    Value() = default;
    static Value fromBool(bool v);
    static Value fromInteger(Type type, qint64 v);      // Byte, Int, Long
    static Value fromCurrency(qint64 tenThousandths);
    static Value fromSingle(float v);
    static Value fromDouble(double v);
    static Value fromDateTime(double days);            // days since 1899-12-30, the time as the fraction
    static Value fromText(const QString &text);
    static Value fromBinary(const QByteArray &bytes);
    static Value fromGuid(const QString &text);
    static Value fromNumeric(const QString &decimalText);
    static Value fromLongValue(quint64 sizeBytes);     // OLE: read through the chunk API

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }

    bool toBool() const;
    qint64 toInteger() const;  // Bool (-1/0), Byte, Int, Long; Currency in ten-thousandths
    double toDouble() const;   // numbers and dates
    QByteArray toBytes() const; // Binary
    quint64 longValueSize() const;

    // The text the old runtime showed for the value in a bound text box:
    // numbers as CStr wrote them (up to 15 significant digits, 7 for Single,
    // "." as the decimal point), True/False, dates as yyyy-M-d H:mm:ss with
    // the part that is zero left out, Null as an empty text.
    QString toString() const;

private:
    // Whether the value is kept in the whole-number or the floating-point member.
    bool holdsInteger() const;
    bool holdsReal() const;
    static Value makeReal(Type type, double v);
    static Value makeText(Type type, const QString &text);

    Type m_type = Type::Null;
    qint64 m_integer = 0;
    double m_real = 0;
    QString m_text;
    QByteArray m_bytes;
};

} // namespace jet
