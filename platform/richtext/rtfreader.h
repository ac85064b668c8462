#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <functional>

class QTextDocument;

// Reads RTF documents (WordPad, Word, LibreOffice, RichEdit) into a QTextDocument.
//
// The document is built so that every character position of the QTextDocument is one
// unit of the text the rich text box reports: paragraphs are blocks, \line is a line
// separator (U+2028), a picture is one object character (U+FFFC), and a table is
// written as its rows, one paragraph each, with a tab between the cells. No QTextTable
// or frame is created, since those add positions that are no character of the text.
namespace richtext {

enum class ReadStatus {
    Ok,
    Partial,  // damaged but readable (unbalanced braces, a cut \bin or \'): what was read is shown
    NotRtf,   // the bytes do not start with "{\rtf": nothing was read
};

struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    QString message;  // empty for Ok; otherwise what was wrong and at which byte

    bool isLoaded() const { return status != ReadStatus::NotRtf; }
};

enum class MetafileKind { Wmf, Emf };

// Renders metafile bytes (a \wmetafile picture has no placeable header) into an image
// of the given pixel size. Returns a null image when it cannot.
using MetafileRenderer = std::function<QImage(const QByteArray &bytes, MetafileKind kind, QSize sizePixels)>;

// How long the decodes of one document's pictures may take together; a picture not decoded by then is left
// out, as one that cannot be decoded.
constexpr int kDocumentDecodeMs = 3000;

struct ReadOptions {
    // Empty: the reader's default renderer (setDefaultMetafileRenderer), or none, in which
    // case metafile pictures are left out.
    MetafileRenderer metafileRenderer;
    int pictureDecodeMs = kDocumentDecodeMs;
};

// Replaces the QTextDocument's content by the document read from `bytes`. On NotRtf
// the QTextDocument is left empty.
ReadResult readRtf(const QByteArray &bytes, QTextDocument *document, const ReadOptions &options = {});

// True when the bytes start like an RTF document ("{\rtf", after blanks or a UTF-8 BOM).
bool looksLikeRtf(const QByteArray &bytes);

// The renderer used when ReadOptions gives none; the picture layer installs one at start.
void setDefaultMetafileRenderer(MetafileRenderer renderer);

} // namespace richtext
