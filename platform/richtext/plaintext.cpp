#include "platform/richtext/plaintext.h"

#include "platform/richtext/abstractrtfoutput.h"
#include "platform/richtext/rtfreader_p.h"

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

namespace {

// Writes the reader's output straight as the text documentText() gives for the document that
// TextDocumentOutput builds from the same output, without building one: a paragraph end and a line
// separator are "\n", a picture is U+FFFC, and the characters that QTextCursor would turn into blocks or
// frames are blanks there as here.
class PlainTextOutput : public AbstractRtfOutput
{
public:
    explicit PlainTextOutput(QString *text)
        : m_text(text)
    {
    }

    void appendText(const QString &text, const QTextCharFormat &) override
    {
        const qsizetype start = m_text->size();
        m_text->append(text);
        for (QChar *c = m_text->data() + start, *end = m_text->data() + m_text->size(); c != end; ++c) {
            const char16_t u = c->unicode();
            if (u == u'\r' || u == u'\n' || u == QChar::ParagraphSeparator || u == 0xFDD0 || u == 0xFDD1)
                *c = QChar(u' ');
            else if (u == QChar::LineSeparator)
                *c = QChar(u'\n');
        }
    }
    void endParagraph(const QTextBlockFormat &, const QTextCharFormat &) override { m_text->append(QChar(u'\n')); }
    void appendImage(const QImage &, const QSizeF &, const QTextCharFormat &) override
    {
        m_text->append(QChar(kObjectReplacement));
    }
    void finish(const QTextBlockFormat &) override {}

private:
    QString *m_text;
};

} // namespace

PlainTextResult rtfToPlainText(const QByteArray &bytes, const ReadOptions &options)
{
    PlainTextResult result;
    PlainTextOutput output(&result.text);
    result.read = readRtfTo(bytes, &output, options);
    return result;
}

} // namespace richtext
