#include "tools/makesample/rtftext.h"

#include <QList>
#include <QStringEncoder>

namespace samplegen {

void appendRtfText(QByteArray &out, const QString &text, bool unicodeEscapes)
{
    QStringEncoder gbk("GBK");
    // toUcs4 joins surrogate pairs, so a character outside the BMP is handled as one character
    // here.
    const QList<uint> characters = text.toUcs4();
    for (uint c : characters) {
        if (c == '\n') {
            out.append("\\par\r\n");
        } else if (c == '\\' || c == '{' || c == '}') {
            out.append('\\');
            out.append(char(c));
        } else if (c < 0x80) {
            out.append(char(c));
        } else {
            // Rebuilds a one-character QString so that the escapes below work on that single
            // character's UTF-16 units or GBK bytes.
            const QString character = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
            if (unicodeEscapes) {
                for (QChar unit : character)
                    out.append("\\u" + QByteArray::number(qint16(unit.unicode())) + '?');
            } else {
                const QByteArray bytes = gbk.encode(character);
                for (char b : bytes)
                    out.append(QStringLiteral("\\'%1").arg(quint8(b), 2, 16, QLatin1Char('0')).toLatin1());
            }
        }
    }
}

} // namespace samplegen
