#pragma once

// Notes as the library keeps them: RTF documents whose Chinese text is written as \'hh pairs
// of code page 936 bytes under a \fcharset134 font.

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>

namespace samplegen {

struct PictureMarkSpec
{
    QRect rect; // picture pixels: x1, y1 = top-left; x2, y2 = right and bottom edges
    QString caption;
};

// The plain text of the notes: the first line, then one "x1,y1,x2,y2,caption" line per
// mark, then the remaining lines.
QString notesText(const QString &firstLine, const QList<PictureMarkSpec> &marks, const QStringList &moreLines);
QByteArray notesRtf(const QString &plainText);

} // namespace samplegen
