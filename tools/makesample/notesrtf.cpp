#include "tools/makesample/notesrtf.h"

#include <QStringEncoder>

namespace samplegen {

QString notesText(const QString &firstLine, const QList<PictureMarkSpec> &marks, const QStringList &moreLines)
{
    QStringList lines{firstLine};
    for (const PictureMarkSpec &m : marks)
        lines.append(QStringLiteral("%1,%2,%3,%4,%5")
                         .arg(m.rect.left())
                         .arg(m.rect.top())
                         .arg(m.rect.left() + m.rect.width())
                         .arg(m.rect.top() + m.rect.height())
                         .arg(m.caption));
    lines.append(moreLines);
    return lines.join(QLatin1Char('\n'));
}

QByteArray notesRtf(const QString &plainText)
{
    QStringEncoder gbk("GBK");
    QByteArray out("{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052"
                   "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n"
                   "{\\colortbl ;\\red0\\green0\\blue0;}\r\n"
                   "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs20 ");
    const QByteArray bytes = gbk.encode(plainText);
    for (char ch : bytes) {
        const auto c = quint8(ch);
        if (c == '\n') {
            out.append("\\par\r\n");
        } else if (c == '\\' || c == '{' || c == '}') {
            out.append('\\');
            out.append(char(c));
        } else if (c >= 0x80) {
            out.append(QStringLiteral("\\'%1").arg(c, 2, 16, QLatin1Char('0')).toLatin1());
        } else {
            out.append(char(c));
        }
    }
    out.append("\\par\r\n}\r\n");
    return out;
}

} // namespace samplegen
