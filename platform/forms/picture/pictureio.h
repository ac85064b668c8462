#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class QIODevice;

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
    TooLarge,           // the picture exceeds the size caps, or its decode the budget or the free memory
    Stopped,            // a metafile's conversion was stopped: past its time or its output, or ended by a signal
};

struct Result {
    Error error = Error::None;
    QString message;       // what failed and why; empty on success
    Format format = Format::Unknown;
    // The picture's size in pixels. For metafiles this is their physical size at 96 dpi
    // (see probeSize); without a view they are drawn at this size, up to 2^24 pixels.
    QSize pixelSize;
    // The decoded pixels: pixelSize, or smaller when the picture was decoded to fit a view.
    QImage image;

    bool isOk() const { return error == Error::None; }
    // Decoded at less than the picture's own size: the full detail needs a decode of its own.
    bool isReduced() const { return !image.isNull() && image.size() != pixelSize; }
};

// Caps on a picture's own size, whatever size it is decoded at. A header asking for more, or for more
// pixels than the picture's data can hold in its format, is refused before anything is allocated, so that
// a damaged or hostile file fails cleanly.
constexpr int kMaxSidePixels = 65535;
constexpr qint64 kMaxPicturePixels = qint64(1) << 30;

// The most pixels a picture is decoded with: a photograph of 12000 x 8000, as large as photographs come from a
// camera, whole. A larger picture is never decoded whole: its full detail (decodeFullDetail) is its largest
// power-of-two reduction within these pixels, as far as its format reduces while it decodes (a 20000 x 20000
// PNG at 5000 x 5000); one whose format does not (a run-length coded BMP, a GIF whose frame fills its screen,
// an icon's bitmap) is unreadable.
constexpr qint64 kFullDetailPixels = qint64(12000) * 8000;

// What one decoded picture may take, counted in the format its decoder makes it in, as Qt's readers count
// their allocation limit (a 1-bit BMP that Qt decodes whole takes a bit a pixel, a photograph 4 bytes), in
// two budgets. Each decoder is held to them where it allocates: the sizes a header, a GIF's screen, an
// icon's entry claim are checked before decoding, and Qt's readers get the larger as their allocation limit.
// Chunks are no way around them: a PNG's are walked as it is read, and one longer than the bytes left never
// reaches libpng. A picture that needs more is unreadable, as a damaged one is.
//
// The full detail, decoded whole or reduced within kFullDetailPixels (decodeFullDetail, and a decode without
// a view): the photograph of kFullDetailPixels whole at 4 bytes a pixel, 366 MiB.
constexpr qint64 kFullDetailBudgetBytes = kFullDetailPixels * 4;
// A decode for a view (decode and load with a fitWithin): 256 MiB. A JPEG, a PNG and a BMP of uncompressed
// rows are decoded reduced to about the size shown, a GIF's frame smaller than its screen is drawn on the
// screen made reduced; what is decoded whole (a run-length coded BMP, a GIF, an icon's bitmap) must fit in
// it. With the window's own memory a view stays below 300 MB; the viewer holds all the pictures it keeps
// within the same.
constexpr qint64 kViewBudgetBytes = qint64(256) << 20;

// A JPEG coded in several scans (progressive, or a scan a component) has all its coefficients held by
// libjpeg while it decodes, at whatever scale it is decoded: the decoder's own working memory, beside the
// picture it makes. They may take what a photograph of kFullDetailPixels takes at 4:2:0 sampling, 1.5
// samples of 2 bytes a pixel (275 MiB), so that such a photograph shows fitted and zooms to its full detail,
// while half a megabyte of scans that claims a larger frame is refused.
constexpr qint64 kJpegCoefficientBudgetBytes = kFullDetailPixels * 3;

Result load(const QString& path);
Result load(const QString& path, QSize fitWithin);
Result decode(const QByteArray& bytes);
// Decodes for a view of fitWithin pixels: a picture larger than the view is decoded at 1/divisor of
// its size (reductionFor), which still covers the picture fitted into the view, so that drawing it at
// the fitted size loses nothing. A JPEG goes no further than 1/8, its smallest scale; a PNG, also one in
// an icon, and a BMP of uncompressed rows are reduced while they are decoded; a GIF whose first frame is
// smaller than its screen has the frame drawn reduced on the reduced screen; a metafile is drawn at that
// size. Other formats are decoded whole. pixelSize is the picture's own size either way. The decode may
// take kViewBudgetBytes; an empty fitWithin decodes the picture whole, within kFullDetailBudgetBytes.
Result decode(const QByteArray& bytes, QSize fitWithin);

// The picture's full detail: the picture whole when it is within kFullDetailPixels, else decoded for
// fullDetailView, its largest power-of-two reduction within them as far as its format reduces. It may take
// kFullDetailBudgetBytes.
Result decodeFullDetail(const QByteArray& bytes);

// The same for the picture of totalBytes bytes that device holds from its current position.
Result decode(QIODevice* device, qint64 totalBytes, QSize fitWithin);

// The picture at exactly sizePixels: decoded for a view of that size, then scaled to it. A null image
// when the picture cannot be read.
QImage decodeAt(const QByteArray& bytes, QSize sizePixels);

// image scaled to sizePixels with smoothing, in its own colours, brought to 32-bit colour first (Qt would scale
// a picture of fewer than eight bits a pixel on a black and white table). Needs no application object.
QImage scaledSmoothly(QImage image, QSize sizePixels);

// The divisor (a power of two) of the reduced decode of a pictureSize picture shown fitted
// into fitWithin: the largest whose reduced picture is nowhere smaller than the fitted one.
int reductionFor(QSize pictureSize, QSize fitWithin);
// Whether decoding the picture of result for a view of a and for a view of b gives the same image.
bool decodesAlike(const Result& result, QSize a, QSize b);

// The smallest power-of-two divisor that brings a pictureSize picture within maxPixels pixels, its sides
// rounded up as a reduced decode rounds them: 1 when it is within them whole.
int reductionWithin(QSize pictureSize, qint64 maxPixels);
// The pictureSize picture at 1/divisor of its size, sides rounded up.
QSize reducedSize(QSize pictureSize, int divisor);
// A view for which decode() reduces a pictureSize picture by divisor (reductionFor of the two is divisor), as
// far as its format reduces; an empty size, the picture whole, for divisor 1.
QSize viewForReduction(QSize pictureSize, int divisor);
// The most detail a pictureSize picture is decoded with, within kFullDetailPixels, and the view it is decoded
// for to have it (an empty size: the picture whole).
QSize fullDetailSize(QSize pictureSize);
QSize fullDetailView(QSize pictureSize);
// The size the picture of bytes is decoded at for a view of fitWithin (an empty size: its own), read from its
// header alone: reduced as its format reduces, a GIF on its logical screen. An invalid size when the header
// cannot be read.
QSize decodedSizeFor(const QByteArray& bytes, QSize fitWithin);
// The memory a decode of the picture of bytes takes while it runs beside the picture it makes, read from its
// header alone: for a JPEG coded in several scans its coefficients, held at whatever scale it is decoded; 0
// for a picture decoded as it is read.
qint64 decodeWorkingBytes(const QByteArray& bytes);

// Loads Qt's readers of the raster formats decoded here that come as plugins, on the calling thread. A
// program that decodes on another thread while its application object is being made calls this first:
// loading them asks for the program's plugin folders, which that object resets as it is made.
void loadReaders();

Format detectFormat(const QByteArray& bytes);

// The picture's pixel size read from its header alone, without decoding; an invalid
// QSize when the header is unreadable. Metafiles: a placeable WMF gives its bounding
// box in its own units per inch, an EMF its frame rectangle in 0.01 mm, a standard WMF
// its window extent taken as 1440 units per inch; each scaled to 96 dpi.
QSize probeSize(const QByteArray& bytes);

QString formatName(Format format);

}  // namespace pictureio
