/*
 * Declares the output that writes the reader's text, paragraphs and pictures into a QTextDocument
 * through one cursor, held in a single edit block from construction until finish. Consecutive
 * bulleted paragraphs share one QTextList, and each picture becomes a numbered image resource of
 * the document.
 */
#pragma once

#include "platform/richtext/abstractrtfoutput.h"

#include <QTextCursor>
#include <QTextList>

class QTextDocument;

namespace richtext {

// Builds a QTextDocument from the reader's output.
class TextDocumentOutput : public AbstractRtfOutput
{
public:
    explicit TextDocumentOutput(QTextDocument *document);

    void appendText(const QString &text, const QTextCharFormat &format) override;
    void endParagraph(const QTextBlockFormat &format, const QTextCharFormat &charFormat) override;
    void appendImage(const QImage &image, const QSizeF &sizePixels, const QTextCharFormat &format) override;
    void finish(const QTextBlockFormat &format) override;

private:
    QTextDocument *m_document;
    QTextCursor m_cursor;
    void applyListItem(const QTextBlockFormat &format);

    int m_imageCount = 0;
    QTextList *m_list = nullptr;  // the list the previous paragraph belongs to
};

} // namespace richtext
