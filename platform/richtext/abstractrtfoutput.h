#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

namespace richtext {

// Set on a paragraph's block format when the document marks it as a list item (it came
// with a \pntext or \listtext bullet). The bullet itself is no text of the paragraph.
constexpr int kListItemProperty = QTextFormat::UserProperty + 1;

// What the RTF reader produces, one call per piece, in document order.
class AbstractRtfOutput
{
public:
    virtual ~AbstractRtfOutput() = default;

    // Text of one format. It holds no paragraph ends; a \line arrives as U+2028.
    virtual void appendText(const QString &text, const QTextCharFormat &format) = 0;
    // Ends the current paragraph, which takes `format`, and starts the next one.
    virtual void endParagraph(const QTextBlockFormat &format, const QTextCharFormat &charFormat) = 0;
    virtual void appendImage(const QImage &image, const QSizeF &sizePixels, const QTextCharFormat &format) = 0;
    // The document ended; `format` is the last paragraph's.
    virtual void finish(const QTextBlockFormat &format) = 0;
};

} // namespace richtext
