#pragma once

#include "platform/richtext/rtfreader.h"

#include <QByteArray>
#include <QString>

class QTextDocument;

// The plain text of a document, as the rich text box reports it in text().
//
// One rule for positions: every character position of the document is one unit of the
// text. A paragraph end and a line break (\line) are each one "\n"; a picture is one
// U+FFFC; a table cell ends in a tab and a table row is a paragraph.
namespace richtext {

QString documentText(const QTextDocument *document);

// Plain text bytes as the box saves them: code page 936, every "\n" written as CR LF,
// pictures left out, and characters that code page 936 lacks written as "?".
QByteArray encodePlainText936(const QString &text);

struct PlainTextResult {
    ReadResult read;
    QString text;  // equal to the box's text() after loading the same bytes
};

// Reads RTF bytes and returns their plain text.
PlainTextResult rtfToPlainText(const QByteArray &bytes, const ReadOptions &options = {});

} // namespace richtext
