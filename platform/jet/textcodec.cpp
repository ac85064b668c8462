#include "platform/jet/textcodec.h"

namespace jet {

namespace {

// Compressed Jet4 text starts with these two bytes; it then alternates
// between runs of one byte per character (high byte 0) and runs of plain
// UTF-16LE, each switch marked by a 0x00 byte, starting compressed.
constexpr quint8 kCompressedTextMarker0 = 0xFF;
constexpr quint8 kCompressedTextMarker1 = 0xFE;

bool isCompressed(const char *data, qsizetype length)
{
    return length >= 2 && quint8(data[0]) == kCompressedTextMarker0 && quint8(data[1]) == kCompressedTextMarker1;
}

QString decodeUtf16(const char *data, qsizetype length)
{
    QString text;
    text.reserve(length / 2);
    for (qsizetype i = 0; i + 1 < length; i += 2)
        text.append(QChar(char16_t(quint8(data[i]) | (quint8(data[i + 1]) << 8))));
    return text;
}

QString decodeCompressed(const char *data, qsizetype length)
{
    QString text;
    text.reserve(length);
    bool compressed = true;
    qsizetype i = 2;
    while (i < length) {
        if (data[i] == 0) {
            compressed = !compressed;
            ++i;
        } else if (compressed) {
            text.append(QChar(char16_t(quint8(data[i]))));
            ++i;
        } else if (i + 1 < length) {
            text.append(QChar(char16_t(quint8(data[i]) | (quint8(data[i + 1]) << 8))));
            i += 2;
        } else {
            break; // a dangling odd byte: nothing more to read
        }
    }
    return text;
}

} // namespace

TextCodec::TextCodec(bool utf16, const QByteArray &codePageName)
    : m_utf16(utf16)
    , m_codePageName(codePageName)
    , m_decoder(codePageName.constData())
    , m_encoder(codePageName.constData())
{
}

bool TextCodec::isValid() const
{
    return m_decoder.isValid() && m_encoder.isValid();
}

QString TextCodec::decodeCodePage(const QByteArray &bytes) const
{
    m_decoder.resetState();
    QString text = m_decoder.decode(bytes);
    m_decoder.resetState();
    return text;
}

QString TextCodec::decode(const char *data, qsizetype length) const
{
    if (!m_utf16)
        return decodeCodePage(QByteArray::fromRawData(data, length));
    if (isCompressed(data, length))
        return decodeCompressed(data, length);
    return decodeUtf16(data, length);
}

bool TextCodec::encodeLike(const QString &text, const QByteArray &existing, QByteArray *out) const
{
    out->clear();
    if (!m_utf16) {
        m_encoder.resetState();
        *out = m_encoder.encode(text);
        const bool ok = !m_encoder.hasError();
        m_encoder.resetState();
        return ok && decodeCodePage(*out) == text;
    }
    if (isCompressed(existing.constData(), existing.size())) {
        // Only text whose every character fits one byte (and is not NUL) is
        // written compressed; anything else would change the stored layout.
        out->append(char(kCompressedTextMarker0));
        out->append(char(kCompressedTextMarker1));
        for (QChar c : text) {
            if (c.unicode() == 0 || c.unicode() > 0xFF)
                return false;
            out->append(char(c.unicode()));
        }
        return true;
    }
    for (QChar c : text) {
        out->append(char(c.unicode() & 0xFF));
        out->append(char(c.unicode() >> 8));
    }
    return true;
}

} // namespace jet
