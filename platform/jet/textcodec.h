#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringEncoder>

namespace jet {

// Text as Jet stores it: Jet3 in a code page (936 unless told otherwise,
// whatever the file claims), Jet4 in UTF-16LE, plain or compressed.
class TextCodec
{
public:
    TextCodec(bool utf16, const QByteArray &codePageName);

    bool isValid() const;
    QString decode(const char *data, qsizetype length) const;
    QString decodeCodePage(const QByteArray &bytes) const;

    // Encodes text the way existing was stored (compressed or not); false
    // when that is not possible.
    bool encodeLike(const QString &text, const QByteArray &existing, QByteArray *out) const;

private:
    bool m_utf16;
    QByteArray m_codePageName;
    mutable QStringDecoder m_decoder;
    mutable QStringEncoder m_encoder;
};

} // namespace jet
