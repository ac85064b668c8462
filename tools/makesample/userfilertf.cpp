/*
 * Wraps the launcher's plain text as one RTF document. It uses a fixed header with a charset 134
 * font, a second font and a generator group, then the body through appendRtfText, and a closing
 * \par.
 */
#include "tools/makesample/userfilertf.h"

#include "tools/makesample/rtftext.h"

namespace samplegen {

QByteArray userFileRtf(const QString &plainText, bool unicodeEscapes)
{
    QByteArray out("{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052"
                   "{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}{\\f1\\fswiss\\fcharset0 Arial;}}\r\n"
                   "{\\*\\generator Msftedit 5.41.21.2510;}\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs20 ");
    appendRtfText(out, plainText, unicodeEscapes);
    out.append("\\par\r\n}\r\n");
    return out;
}

} // namespace samplegen
