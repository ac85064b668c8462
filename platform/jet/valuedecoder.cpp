/*
 * Converts the bytes of one column in a row into a Value according to the column's declared type.
 * Fixed-size types are read from the page after checking that the slice is long enough, and text
 * goes through the codec. The two long-value types go through a LongValueReader: OLE keeps only
 * its size, while memo text is read in full under a size cap and then decoded. Guid and Numeric
 * bytes are turned into text by the local helpers.
 */
#include "platform/jet/valuedecoder.h"

#include "platform/jet/bytereader.h"
#include "platform/jet/error.h"
#include "platform/jet/format.h"
#include "platform/jet/longvalue.h"
#include "platform/jet/rowdecoder.h"
#include "platform/jet/tabledefinition.h"
#include "platform/jet/textcodec.h"

#include <cstring>

namespace jet {

namespace {

// Memo text is decoded whole for display; beyond this it is damage or abuse.
constexpr quint64 kMaxMemoBytes = 64 * 1024 * 1024;
constexpr int kGuidBytes = 16;
constexpr int kNumericBytes = 17;
constexpr int kNumericMagnitudeBytes = 16;

// Hex digits are upper case; e.g. bytes 00 through 0F give {03020100-0504-0706-0809-0A0B0C0D0E0F}.
QString guidText(const char *p)
{
    // The first three groups are little-endian integers, the rest bytes in order.
    auto hex = [](quint64 v, int digits) { return QStringLiteral("%1").arg(v, digits, 16, QLatin1Char('0')).toUpper(); };
    QString text = QLatin1Char('{') + hex(readU32(p), 8) + QLatin1Char('-') + hex(readU16(p + 4), 4) + QLatin1Char('-')
                   + hex(readU16(p + 6), 4) + QLatin1Char('-');
    for (int i = 8; i < 16; ++i) {
        if (i == 10)
            text += QLatin1Char('-');
        text += hex(quint8(p[i]), 2);
    }
    return text + QLatin1Char('}');
}

// Scale moves the decimal point and trailing fraction zeros are trimmed; e.g. magnitude 5 at scale
// 2 is padded to "005" and becomes "0.05", and 1500 at scale 2 becomes "15.00", then "15".
QString numericText(const char *p, int scale)
{
    // A sign byte, then a 128-bit magnitude as four little-endian 32-bit
    // words, the most significant word first.
    const bool negative = p[0] != 0;
    // A 128-bit accumulator holds the whole magnitude, so no word is lost before the digits are
    // produced.
    unsigned __int128 magnitude = 0;
    for (int word = 0; word < 4; ++word)
        magnitude = (magnitude << 32) | readU32(p + 1 + 4 * word);
    QString digits;
    // The do-while yields "0" for a zero magnitude.
    do {
        digits.prepend(QChar(u'0' + int(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    if (scale > 0) {
        while (digits.size() <= scale)
            digits.prepend(QLatin1Char('0'));
        digits.insert(digits.size() - scale, QLatin1Char('.'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        if (digits.endsWith(QLatin1Char('.')))
            digits.chop(1);
    }
    // A sign byte on a value that is, or trims to, zero shows as plain "0", never "-0".
    if (negative && digits != QLatin1String("0"))
        digits.prepend(QLatin1Char('-'));
    return digits;
}

} // namespace

Value decodeField(PageChannel &channel, const TextCodec &codec, const ColumnDefinition &column, quint32 page,
                  const QByteArray &pageData, const FieldSlice &slice)
{
    // Bool comes before the Null check because its value sits in the slice flag rather than in
    // stored bytes, so a Bool column never decodes as Null.
    if (column.type == kTypeBool)
        return Value::fromBool(slice.boolValue);
    if (slice.isNull)
        return Value();

    const char *p = pageData.constData() + slice.offset;
    // Each fixed-width read first checks that the slice covers it, so a short field is reported as
    // corruption instead of being read past its end; extra bytes in a longer slice are ignored.
    auto requireLength = [&](int n) {
        if (slice.length < n) {
            throwCorrupt(QStringLiteral("expected %1 bytes for column %2, found %3, at page %4 offset %5")
                             .arg(n).arg(column.name).arg(slice.length).arg(page).arg(slice.offset));
        }
    };

    switch (column.type) {
    case kTypeByte:
        requireLength(1);
        return Value::fromInteger(Value::Type::Byte, quint8(p[0]));
    case kTypeInt:
        requireLength(2);
        return Value::fromInteger(Value::Type::Int, qint16(readU16(p)));
    case kTypeLong:
        requireLength(4);
        return Value::fromInteger(Value::Type::Long, qint32(readU32(p)));
    case kTypeMoney:
        requireLength(8);
        // The halves are joined low word first into a signed 64-bit count of ten-thousandths.
        return Value::fromCurrency(qint64(quint64(readU32(p)) | (quint64(readU32(p + 4)) << 32)));
    case kTypeFloat: {
        requireLength(4);
        const quint32 bits = readU32(p);
        float v;
        // memcpy reinterprets the stored bit pattern as a float without any conversion of the
        // number.
        std::memcpy(&v, &bits, sizeof v);
        return Value::fromSingle(v);
    }
    case kTypeDouble:
    case kTypeDateTime: {
        requireLength(8);
        const quint64 bits = quint64(readU32(p)) | (quint64(readU32(p + 4)) << 32);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return column.type == kTypeDouble ? Value::fromDouble(v) : Value::fromDateTime(v);
    }
    case kTypeGuid:
        requireLength(kGuidBytes);
        return Value::fromGuid(guidText(p));
    case kTypeNumeric:
        requireLength(kNumericBytes);
        (void)kNumericMagnitudeBytes;
        return Value::fromNumeric(numericText(p, column.scale));
    case kTypeText:
        // Text has no minimum length; an empty slice decodes as empty text.
        return Value::fromText(codec.decode(p, slice.length));
    case kTypeBinary:
        return Value::fromBinary(QByteArray(p, slice.length));
    case kTypeOle: {
        // Only the size is reported; no content is read here.
        LongValueReader reader(channel, page, slice);
        return Value::fromLongValue(reader.size());
    }
    case kTypeMemo: {
        LongValueReader reader(channel, page, slice);
        // The size is checked before a buffer of that size is allocated.
        if (reader.size() > kMaxMemoBytes) {
            throwCorrupt(QStringLiteral("expected a memo of at most %1 bytes, found %2, in column %3 at page %4")
                             .arg(kMaxMemoBytes).arg(reader.size()).arg(column.name).arg(page));
        }
        QByteArray bytes(qsizetype(reader.size()), Qt::Uninitialized);
        reader.read(0, bytes.data(), bytes.size());
        return Value::fromText(codec.decode(bytes.constData(), bytes.size()));
    }
    default:
        // Types this reader does not know are shown as their bytes.
        return Value::fromBinary(QByteArray(p, slice.length));
    }
}

} // namespace jet
