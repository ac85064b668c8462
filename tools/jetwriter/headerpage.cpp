/*
 * Builds page 0 in plain form: identification bytes, engine name, version, code page, database
 * key, the zero-padded password field and, for Jet 4, the creation date and fixed engine fields.
 * The region from kHeaderMaskStart is then RC4-masked with a fixed 4-byte key. Because masking
 * comes last, every field inside that region must already be in place. Returns nullopt when the
 * password is too long, either in characters or, after encoding, in bytes.
 */
#include "tools/jetwriter/headerpage.h"

#include "tools/jetwriter/bytes.h"
#include "tools/jetwriter/rc4.h"
#include "tools/jetwriter/textcodec.h"

#include <cmath>

namespace jetwriter {

namespace {

constexpr quint8 kMagic[4] = {0x00, 0x01, 0x00, 0x00};
constexpr char kEngineName[] = "Standard Jet DB";
constexpr int kEngineNameOffset = 0x04;
constexpr quint8 kVersionJet3 = 0x00;
constexpr quint8 kVersionJet4 = 0x01;
constexpr int kJet3SortOrderOffset = 0x3A;
constexpr int kJet4SortOrderOffset = 0x6E;
constexpr int kJet4CreationDateOffset = 0x72;
// Fields Access writes in every header, copied as found in Access-made files.
constexpr int kJet4EngineStampOffset = 0x98;
constexpr quint32 kJet4EngineStamp = 0x0654;
constexpr char kJet4EngineVersion[] = "4.0";
constexpr int kJet4EngineVersionOffset = 0x9C;
constexpr int kSequenceOffset = 0x18;

} // namespace

std::optional<QByteArray> buildHeaderPage(const JetFormat &format, const WriterOptions &options)
{
    const bool jet4 = format.version == JetVersion::Jet4;
    QByteArray page(format.pageSize, '\0');
    for (int i = 0; i < 4; ++i)
        putU8(page, i, kMagic[i]);
    // sizeof counts the terminating NUL, so the name is followed by a zero byte; the same holds
    // for the engine version string below.
    page.replace(kEngineNameOffset, int(sizeof kEngineName), kEngineName, int(sizeof kEngineName));
    putU8(page, kHeaderVersionOffset, jet4 ? kVersionJet4 : kVersionJet3);
    // A run of small counters that Access-made headers carry at 0x18 after unmasking.
    const quint8 sequence[] = {0x00, 0x01, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00,
                               0x03, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x05};
    for (int i = 0; i < int(sizeof sequence); ++i)
        putU8(page, kSequenceOffset + i, sequence[i]);

    // The code page depends only on the version: 1252 for Jet 4 and 936 for Jet 3.
    putU16(page, kHeaderCodePageOffset, jet4 ? kCodePage1252 : kCodePage936);
    putU32(page, kHeaderDatabaseKeyOffset, options.databaseKey);

    // The character count is checked before encoding. The byte count is checked separately
    // afterwards, because the encoded length can differ from the character count.
    if (options.password.size() > kPasswordMaxChars)
        return std::nullopt;
    auto password = encodeText(format.version, options.password, false);
    if (!password || password->size() > format.passwordBytes)
        return std::nullopt;
    QByteArray field(format.passwordBytes, '\0');
    field.replace(0, password->size(), *password);
    if (jet4) {
        // Jet 4 XORs the password field with the whole-number part of the creation date,
        // 4 little-endian bytes repeated; an empty password therefore is not all zeros.
        const quint32 day = quint32(qint32(std::floor(options.creationDate)));
        for (int i = 0; i < field.size(); ++i)
            field[i] = char(quint8(field[i]) ^ quint8((day >> (8 * (i % 4))) & 0xFF));
        putDouble(page, kJet4CreationDateOffset, options.creationDate);
        putU16(page, kJet4SortOrderOffset, kSortOrderGeneral);
        putU32(page, kJet4EngineStampOffset, kJet4EngineStamp);
        page.replace(kJet4EngineVersionOffset, int(sizeof kJet4EngineVersion), kJet4EngineVersion,
                     int(sizeof kJet4EngineVersion));
    } else {
        putU16(page, kJet3SortOrderOffset, kSortOrderGeneral);
    }
    // The field is stored after the Jet 4 branch, so the page receives the XORed form.
    page.replace(kHeaderPasswordOffset, field.size(), field);

    const QByteArray maskKey(reinterpret_cast<const char *>(kHeaderMaskKey), 4);
    // Masks the page in place. The length is per version (126 bytes for Jet 3, 128 for Jet 4),
    // counted from kHeaderMaskStart.
    rc4Apply(maskKey, page.data() + kHeaderMaskStart, format.headerMaskLength);
    return page;
}

} // namespace jetwriter
