/*
 * Turns a table schema into a row layout and encodes rows in it. The constructor numbers the
 * columns and gives each fixed-size column a byte offset in declaration order, while text, memo
 * and OLE columns take an index in the variable area instead. validate checks names and text
 * lengths. encodeRow encodes each value through encodeValue, which sends memo and OLE data to the
 * LongValueWriter, and assemble lays the pieces out in the Jet 3 or Jet 4 row format. A row must
 * hold one Value per column, in column order.
 */
#include "tools/jetwriter/tablelayout.h"

#include "tools/jetwriter/bytes.h"
#include "tools/jetwriter/textcodec.h"

#include <QSet>

#include <cmath>

namespace jetwriter {

namespace {

constexpr int kMaxTextChars = 255;
constexpr double kCurrencyScale = 10000.0;
// Julian day of 1899-12-30, day 0 of Jet dates.
constexpr qint64 kJetEpochJulianDay = 2415019;
constexpr double kMillisecondsPerDay = 86400000.0;
// Jet 3 keeps variable-column offsets in one byte; a jump table names where each further
// 256 bytes begin.
constexpr int kJet3OffsetSpan = 256;
constexpr quint8 kJet3UnusedJump = 0xFF;

// Only the date and the time of day are used, so the QDateTime's time zone plays no part. Example:
// 1900-01-01 12:00 gives 2 days plus 0.5, that is 2.5.
double jetDate(const QDateTime &dt)
{
    // Wall-clock time as Jet keeps it: days since 1899-12-30 plus the fraction of the day.
    const double days = double(dt.date().toJulianDay() - kJetEpochJulianDay);
    const double fraction = dt.time().msecsSinceStartOfDay() / kMillisecondsPerDay;
    return days + fraction;
}

} // namespace

// Bool gives 0 because its value goes into the null mask; text, memo and OLE give 0 because they
// are variable.
int fixedSizeOf(ColumnType type)
{
    switch (type) {
    case ColumnType::Byte: return 1;
    case ColumnType::Int16: return 2;
    case ColumnType::Int32: return 4;
    case ColumnType::Currency: return 8;
    case ColumnType::Single: return 4;
    case ColumnType::Double: return 8;
    case ColumnType::DateTime: return 8;
    default: return 0;
    }
}

bool isLongValue(ColumnType type) { return type == ColumnType::Memo || type == ColumnType::Ole; }

TableLayout::TableLayout(const JetFormat &format, const TableSchema &schema)
    : m_format(&format), m_schema(schema)
{
    int number = 0;
    for (const Column &c : schema.columns) {
        ColumnPlace p;
        p.column = c;
        p.number = number++;
        // Example: Int32, Text, Int16 put the Int32 at offset 0 and the Int16 at offset 4, giving
        // 6 fixed bytes; the text column gets variable index 0.
        p.fixed = c.type != ColumnType::Text && !isLongValue(c.type);
        if (p.fixed) {
            p.fixedBytes = fixedSizeOf(c.type);
            p.fixedOffset = m_fixedBytes;
            m_fixedBytes += p.fixedBytes;
            p.lengthBytes = p.fixedBytes;
        } else {
            p.varIndex = m_varCount++;
            // Jet 4 counts UTF-16 bytes; Jet 3 counts code page 936 bytes, up to two a character.
            if (c.type == ColumnType::Text)
                p.lengthBytes = format.version == JetVersion::Jet4 ? 2 * c.maxChars : qMin(2 * c.maxChars, kMaxTextChars);
        }
        m_columns.append(p);
    }
}

// Returns an empty string when the schema is usable. Names are compared case-insensitively, so
// "Name" and "name" count as a repeat.
QString TableLayout::validate() const
{
    if (m_schema.name.isEmpty())
        return QStringLiteral("a table needs a name");
    if (m_columns.isEmpty())
        return QStringLiteral("table %1 has no columns").arg(m_schema.name);
    QSet<QString> names;
    for (const ColumnPlace &p : m_columns) {
        const QString key = p.column.name.toLower();
        if (p.column.name.isEmpty() || names.contains(key))
            return QStringLiteral("table %1: column name \"%2\" is empty or repeated").arg(m_schema.name, p.column.name);
        names.insert(key);
        if (p.column.type == ColumnType::Text && (p.column.maxChars < 1 || p.column.maxChars > kMaxTextChars))
            return QStringLiteral("table %1: text column %2 needs a length of 1 to %3 characters")
                .arg(m_schema.name, p.column.name).arg(kMaxTextChars);
    }
    return {};
}

std::optional<QByteArray> TableLayout::encodeValue(const ColumnPlace &place, const Value &value,
                                                   LongValueWriter *longValues, QString *error) const
{
    const Column &c = place.column;
    auto wrongKind = [&]() {
        *error = QStringLiteral("table %1, column %2: value of the wrong kind").arg(m_schema.name, c.name);
        return std::nullopt;
    };
    const bool number = value.kind() == Value::Kind::Integer || value.kind() == Value::Kind::Real
        || value.kind() == Value::Kind::Bool;
    // Sized for the column's fixed bytes; variable types replace it with their own bytes.
    QByteArray out(place.fixedBytes, '\0');
    switch (c.type) {
    case ColumnType::Bool:
        // Only reached through a direct call: encodeRow handles Bool itself, and the value has no
        // bytes of its own.
        return out;
    case ColumnType::Byte:
    case ColumnType::Int16:
    case ColumnType::Int32: {
        if (!number)
            return wrongKind();
        // A Real is rounded to the nearest whole number before the range check. Example: 2.5 gives
        // 3, and 256 in a Byte column fails.
        const qint64 v = value.kind() == Value::Kind::Real ? std::llround(value.toReal()) : value.toInteger();
        const qint64 lo = c.type == ColumnType::Byte ? 0 : c.type == ColumnType::Int16 ? -32768 : INT32_MIN;
        const qint64 hi = c.type == ColumnType::Byte ? 255 : c.type == ColumnType::Int16 ? 32767 : INT32_MAX;
        if (v < lo || v > hi) {
            *error = QStringLiteral("table %1, column %2: %3 is out of range").arg(m_schema.name, c.name).arg(v);
            return std::nullopt;
        }
        if (c.type == ColumnType::Byte)
            putU8(out, 0, quint8(v));
        else if (c.type == ColumnType::Int16)
            putU16(out, 0, quint16(qint16(v)));
        else
            putU32(out, 0, quint32(qint32(v)));
        return out;
    }
    case ColumnType::Currency:
        if (!number)
            return wrongKind();
        // Currency is stored as ten-thousandths in a 64-bit integer. Example: 1.2345 becomes
        // 12345.
        putU64(out, 0, quint64(std::llround(value.toReal() * kCurrencyScale)));
        return out;
    case ColumnType::Single:
        if (!number)
            return wrongKind();
        putFloat(out, 0, float(value.toReal()));
        return out;
    case ColumnType::Double:
        if (!number)
            return wrongKind();
        putDouble(out, 0, value.toReal());
        return out;
    case ColumnType::DateTime:
        if (value.kind() == Value::Kind::DateTime)
            putDouble(out, 0, jetDate(value.dateTime()));
        else if (number)
            putDouble(out, 0, value.toReal());
        else
            return wrongKind();
        return out;
    case ColumnType::Text: {
        if (value.kind() != Value::Kind::Text)
            return wrongKind();
        // Two limits apply: the character count against maxChars, then the encoded bytes against
        // the byte length from the constructor, which on Jet 3 is at most 255.
        if (value.text().size() > c.maxChars) {
            *error = QStringLiteral("table %1, column %2: text of %3 characters is longer than %4")
                         .arg(m_schema.name, c.name).arg(value.text().size()).arg(c.maxChars);
            return std::nullopt;
        }
        auto bytes = encodeText(m_format->version, value.text(), c.compressed);
        if (!bytes || bytes->size() > place.lengthBytes) {
            *error = QStringLiteral("table %1, column %2: text cannot be stored in %3 bytes of this version's encoding")
                         .arg(m_schema.name, c.name).arg(place.lengthBytes);
            return std::nullopt;
        }
        return bytes;
    }
    case ColumnType::Memo:
    case ColumnType::Ole: {
        QByteArray data;
        // A memo accepts text, which is encoded, or raw bytes; an OLE column accepts bytes only.
        if (c.type == ColumnType::Memo && value.kind() == Value::Kind::Text) {
            auto bytes = encodeText(m_format->version, value.text(), c.compressed);
            if (!bytes) {
                *error = QStringLiteral("table %1, column %2: text not in code page 936").arg(m_schema.name, c.name);
                return std::nullopt;
            }
            data = *bytes;
        } else if (value.kind() == Value::Kind::Bytes) {
            data = value.bytes();
        } else {
            return wrongKind();
        }
        // The storage choice and piece size set by Value::storedAs reach the writer here; a
        // long-value row may already be placed before a later column of the same row fails.
        auto field = longValues->store(data, value.storage(), value.chainPieceBytes());
        if (!field)
            *error = QStringLiteral("table %1, column %2: %3").arg(m_schema.name, c.name, longValues->errorString());
        return field;
    }
    }
    return std::nullopt;
}

std::optional<QByteArray> TableLayout::encodeRow(const Row &row, LongValueWriter *longValues, QString *error) const
{
    if (row.size() != m_columns.size()) {
        *error = QStringLiteral("table %1: a row of %2 values for %3 columns").arg(m_schema.name).arg(row.size()).arg(m_columns.size());
        return std::nullopt;
    }
    QByteArray fixed(m_fixedBytes, '\0');
    QList<QByteArray> varData(m_varCount);
    // One bit per column, rounded up. Example: 9 columns need 2 bytes.
    QByteArray nullMask((m_columns.size() + 7) / 8, '\0');
    for (int i = 0; i < m_columns.size(); ++i) {
        const ColumnPlace &p = m_columns[i];
        const Value &v = row[i];
        // The null mask holds 1 for a value that is present; a Bool keeps its value there
        // (a Null Bool is stored as false, Jet has no Null Bool).
        bool present = !v.isNull();
        if (p.column.type == ColumnType::Bool) {
            if (present && v.kind() != Value::Kind::Bool && v.kind() != Value::Kind::Integer) {
                *error = QStringLiteral("table %1, column %2: value of the wrong kind").arg(m_schema.name, p.column.name);
                return std::nullopt;
            }
            // A Bool is set only by a non-zero Bool or Integer; a Null or false Bool leaves its
            // bit clear.
            present = present && v.toInteger() != 0;
        } else if (present) {
            auto bytes = encodeValue(p, v, longValues, error);
            if (!bytes)
                return std::nullopt;
            // Columns with a Null value are skipped, so their fixed bytes stay zero and their
            // variable data stays empty.
            if (p.fixed)
                fixed.replace(p.fixedOffset, bytes->size(), *bytes);
            else
                varData[p.varIndex] = *bytes;
        }
        if (present)
            nullMask[p.number / 8] = char(quint8(nullMask[p.number / 8]) | (1 << (p.number % 8)));
    }
    QByteArray bytes = assemble(fixed, varData, nullMask);
    // The limit is checked on the finished row, since the offsets and jump table add to its size.
    if (bytes.size() > m_format->maxRowBytes()) {
        *error = QStringLiteral("table %1: a row of %2 bytes does not fit a page (at most %3)")
                     .arg(m_schema.name).arg(bytes.size()).arg(m_format->maxRowBytes());
        return std::nullopt;
    }
    return bytes;
}

QByteArray TableLayout::assemble(const QByteArray &fixed, const QList<QByteArray> &varData, const QByteArray &nullMask) const
{
    QByteArray row;
    const int columnCount = int(m_columns.size());
    // The row begins with the column count in one or two bytes, as the format sets.
    if (m_format->rowColumnCountBytes == 1)
        appendU8(row, quint8(columnCount));
    else
        appendU16(row, quint16(columnCount));
    row.append(fixed);
    // With no variable columns the row ends with the null mask, with no offsets or count.
    if (m_varCount == 0) {
        row.append(nullMask);
        return row;
    }
    // Offsets are measured from the start of the row, the column count included.
    QList<int> offsets; // one per variable column, then the end of the variable data
    for (const QByteArray &d : varData) {
        offsets.append(int(row.size()));
        row.append(d);
    }
    offsets.append(int(row.size()));

    if (m_format->version == JetVersion::Jet4) {
        // Jet 4: end of data, the offsets last to first, the count, the null mask.
        for (int i = m_varCount; i >= 0; --i)
            appendU16(row, quint16(offsets[i]));
        appendU16(row, quint16(m_varCount));
        row.append(nullMask);
        return row;
    }

    // Jet 3: the same with one-byte offsets, and between them and the count a jump table whose
    // length follows from the whole row's length: (length - 1) / 256 entries. Entry j names
    // the first offset at 256 * (j + 1) or beyond; an entry no offset reaches holds 0xFF.
    const int base = int(row.size()) + (m_varCount + 1) + 1 + int(nullMask.size());
    int jumps = 0;
    for (;;) {
        const int needed = (base + jumps - 1) / kJet3OffsetSpan;
        if (needed == jumps)
            break;
        jumps = needed;
    }
    for (int i = m_varCount; i >= 0; --i)
        appendU8(row, quint8(offsets[i] & 0xFF));
    // Entries are written from the last to the first, just as the offsets are.
    for (int j = jumps - 1; j >= 0; --j) {
        quint8 entry = kJet3UnusedJump;
        for (int i = 0; i <= m_varCount; ++i) {
            if (offsets[i] >= kJet3OffsetSpan * (j + 1)) {
                entry = quint8(i);
                break;
            }
        }
        appendU8(row, entry);
    }
    appendU8(row, quint8(m_varCount));
    row.append(nullMask);
    return row;
}

} // namespace jetwriter
