/*
 * Builds the plain text of a picture's notes and wraps it as an RTF document. notesText puts the
 * first line, one coordinate line per mark and the extra lines together with "\n". notesRtf adds a
 * fixed header declaring code page 936 and a charset 134 font, then the text through
 * appendRtfText, and a closing \par.
 */
#include "tools/makesample/notesrtf.h"

#include "tools/makesample/rtftext.h"

namespace samplegen {

QString notesText(const QString &firstLine, const QList<PictureMarkSpec> &marks, const QStringList &moreLines)
{
    QStringList lines{firstLine};
    // The right and bottom values are left + width and top + height, not QRect::right(), which is
    // one less. The mark QRect(80, 80, 160, 96) with caption c gives "80,80,240,176,c".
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
    // appendRtfText is called without unicodeEscapes, so its \'hh GBK bytes match the header's
    // declared code page and charset.
    QByteArray out("{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052"
                   "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n"
                   "{\\colortbl ;\\red0\\green0\\blue0;}\r\n"
                   "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs20 ");
    appendRtfText(out, plainText);
    out.append("\\par\r\n}\r\n");
    return out;
}

} // namespace samplegen
