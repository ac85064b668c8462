#include "tools/jetwriter/textcodec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace jetwriter {

namespace {

constexpr quint8 kCompressedMarker[2] = {0xFF, 0xFE};
constexpr char kCompressionToggle = '\0';

QByteArray utf16le(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        out.append(char(c.unicode() & 0xFF));
        out.append(char(c.unicode() >> 8));
    }
    return out;
}

bool isOneByte(QChar c) { return c.unicode() >= 0x01 && c.unicode() <= 0xFF; }

// Readers take a 0x00 byte as the mode switch even inside a two-byte run, so a two-byte
// character whose low byte is 0 cannot be stored compressed; such text stays plain.
std::optional<QByteArray> compressUnicode(const QString &text)
{
    QByteArray out;
    out.append(char(kCompressedMarker[0]));
    out.append(char(kCompressedMarker[1]));
    bool oneByteMode = true;
    for (QChar c : text) {
        const bool one = isOneByte(c);
        if (one != oneByteMode) {
            out.append(kCompressionToggle);
            oneByteMode = one;
        }
        if (one) {
            out.append(char(c.unicode()));
        } else {
            if ((c.unicode() & 0xFF) == 0)
                return std::nullopt;
            out.append(char(c.unicode() & 0xFF));
            out.append(char(c.unicode() >> 8));
        }
    }
    return out;
}

} // namespace

std::optional<QByteArray> encodeText(JetVersion version, const QString &text, bool compress)
{
    if (version == JetVersion::Jet3) {
        QStringEncoder gbk("GBK");
        if (!gbk.isValid())
            return std::nullopt;
        QByteArray out = gbk.encode(text);
        // The encoder substitutes what code page 936 lacks; a round trip shows it.
        QStringDecoder back("GBK");
        if (gbk.hasError() || back.decode(out) != text)
            return std::nullopt;
        return out;
    }
    QByteArray plain = utf16le(text);
    if (compress && !text.isEmpty()) {
        if (auto packed = compressUnicode(text); packed && packed->size() < plain.size())
            return packed;
    }
    return plain;
}

std::optional<QByteArray> encodeName(JetVersion version, const QString &name)
{
    return encodeText(version, name, false);
}

} // namespace jetwriter
