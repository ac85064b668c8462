#include "tools/makesample/userfilertf.h"

#include <QList>
#include <QStringEncoder>

namespace samplegen {

QByteArray userFileRtf(const QString &plainText, bool unicodeEscapes)
{
    QByteArray out("{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052"
                   "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1\\fswiss\\fcharset0 Arial;}}\r\n"
                   "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs20 ");
    QStringEncoder gbk("GBK");
    const QList<uint> characters = plainText.toUcs4();
    for (uint c : characters) {
        if (c == '\n') {
            out.append("\\par\r\n");
        } else if (c == '\\' || c == '{' || c == '}') {
            out.append('\\');
            out.append(char(c));
        } else if (c < 0x80) {
            out.append(char(c));
        } else if (unicodeEscapes) {
            const QString text = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
            for (QChar unit : text)
                out.append("\\u" + QByteArray::number(qint16(unit.unicode())) + '?');
        } else {
            const QByteArray bytes = gbk.encode(QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1));
            for (char b : bytes)
                out.append(QStringLiteral("\\'%1").arg(quint8(b), 2, 16, QLatin1Char('0')).toLatin1());
        }
    }
    out.append("\\par\r\n}\r\n");
    return out;
}

} // namespace samplegen
