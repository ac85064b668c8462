#include "platform/richtext/textdocumentoutput.h"

#include <QTextDocument>
#include <QTextImageFormat>
#include <QUrl>

namespace richtext {

TextDocumentOutput::TextDocumentOutput(QTextDocument *document)
    : m_document(document)
    , m_cursor(document)
{
    m_cursor.beginEditBlock();
}

void TextDocumentOutput::appendText(const QString &text, const QTextCharFormat &format)
{
    // QTextCursor turns CR, LF, U+2029 and the frame marks U+FDD0/U+FDD1 into new blocks
    // or frames. Decoded \'0d or \u8233 must not: paragraphs come from \par alone.
    QString clean = text;
    for (QChar &c : clean) {
        const char16_t u = c.unicode();
        if (u == u'\r' || u == u'\n' || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1)
            c = QChar(u' ');
    }
    m_cursor.insertText(clean, format);
}

void TextDocumentOutput::endParagraph(const QTextBlockFormat &format, const QTextCharFormat &charFormat)
{
    m_cursor.setBlockFormat(format);
    applyListItem(format);
    QTextBlockFormat next = format;
    next.clearProperty(kListItemProperty);
    next.setObjectIndex(-1);
    m_cursor.insertBlock(next, charFormat);
}

void TextDocumentOutput::appendImage(const QImage &image, const QSizeF &sizePixels, const QTextCharFormat &format)
{
    // Each picture gets its own resource name: two pictures of one document may differ
    // while sharing a size and a position in the text.
    const QUrl name(QStringLiteral("rtfimage://%1").arg(++m_imageCount));
    m_document->addResource(QTextDocument::ImageResource, name, image);
    QTextImageFormat imageFormat;
    imageFormat.merge(format);
    imageFormat.setName(name.toString());
    imageFormat.setWidth(sizePixels.width());
    imageFormat.setHeight(sizePixels.height());
    m_cursor.insertImage(imageFormat);
}

void TextDocumentOutput::applyListItem(const QTextBlockFormat &format)
{
    if (!format.boolProperty(kListItemProperty)) {
        m_list = nullptr;
        return;
    }
    // Consecutive bulleted paragraphs form one list. A list adds no character positions.
    if (m_list)
        m_list->add(m_cursor.block());
    else
        m_list = m_cursor.createList(QTextListFormat::ListDisc);
}

void TextDocumentOutput::finish(const QTextBlockFormat &format)
{
    m_cursor.setBlockFormat(format);
    applyListItem(format);
    m_cursor.endEditBlock();
}

} // namespace richtext
