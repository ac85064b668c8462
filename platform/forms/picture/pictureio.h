#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// Loads the pictures a library or the launcher may hold: BMP, JPEG, GIF, icons and
// cursors, PNG, and Windows metafiles (WMF, EMF). The format is taken from the bytes,
// never from the file name: pictures are written to temporary files without extension.
namespace pictureio {

enum class Format {
    Unknown,
    Bmp,
    Jpeg,
    Gif,
    Icon,
    Cursor,
    Png,
    Wmf,
    Emf,
};

enum class Error {
    None,
    NotFound,           // no such file, or it cannot be opened for reading
    UnsupportedFormat,  // the bytes are no picture format we read
    InvalidData,        // the format is known but the picture is damaged
    TooLarge,           // the decoded picture would exceed the size caps or the free memory
};

struct Result {
    Error error = Error::None;
    QString message;       // what failed and why; empty on success
    Format format = Format::Unknown;
    // The picture's size in pixels. For metafiles this is their physical size at 96 dpi
    // (see probeSize); the image is rendered at exactly this size.
    QSize pixelSize;
    QImage image;

    bool isOk() const { return error == Error::None; }
};

// Caps on a decoded picture. A header asking for more is refused before anything is
// allocated, so that a damaged or hostile file fails cleanly.
constexpr int kMaxSidePixels = 65535;
constexpr qint64 kMaxDecodedBytes = qint64(4) << 30;  // 4 bytes per pixel

Result load(const QString& path);
Result decode(const QByteArray& bytes);

Format detectFormat(const QByteArray& bytes);

// The picture's pixel size read from its header alone, without decoding; an invalid
// QSize when the header is unreadable. Metafiles: a placeable WMF gives its bounding
// box in its own units per inch, an EMF its frame rectangle in 0.01 mm, a standard WMF
// its window extent taken as 1440 units per inch; each scaled to 96 dpi.
QSize probeSize(const QByteArray& bytes);

QString formatName(Format format);

}  // namespace pictureio
