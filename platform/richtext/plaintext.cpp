#include "platform/richtext/plaintext.h"

#include <QStringEncoder>
#include <QTextDocument>

namespace richtext {

namespace {
constexpr char16_t kObjectReplacement = 0xFFFC;
constexpr char16_t kNoBreakSpace = 0x00A0;
constexpr char16_t kSoftHyphen = 0x00AD;
constexpr char16_t kNoBreakHyphen = 0x2011;
}

QString documentText(const QTextDocument *document)
{
    // toRawText keeps every position (toPlainText would also turn U+00A0 into a blank).
    QString text = document->toRawText();
    for (QChar &c : text) {
        const char16_t u = c.unicode();
        if (u == QChar::ParagraphSeparator || u == QChar::LineSeparator)
            c = QChar(u'\n');
    }
    return text;
}

QByteArray encodePlainText936(const QString &text)
{
    QString out;
    out.reserve(text.size() + text.size() / 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'\n':
            out += QStringLiteral("\r\n");
            break;
        case kObjectReplacement:
        case kSoftHyphen:
            break;
        case kNoBreakSpace:
            out += QChar(u' ');
            break;
        case kNoBreakHyphen:
            out += QChar(u'-');
            break;
        default:
            out += c;
        }
    }
    // The GBK encoder writes "?" for a character it lacks, one per code point.
    QStringEncoder encoder("GBK");
    return encoder.encode(out);
}

PlainTextResult rtfToPlainText(const QByteArray &bytes, const ReadOptions &options)
{
    QTextDocument document;
    PlainTextResult result;
    result.read = readRtf(bytes, &document, options);
    result.text = documentText(&document);
    return result;
}

} // namespace richtext
