#pragma once

#include "platform/forms/picture/pictureio.h"

#include <QByteArray>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

class QIODevice;

namespace pictureio::detail {

// The most pixels one byte of a GIF's image data stands for. An LZW code stands for one pixel more than the
// code it was built on, and the table holds 4096 codes: none stands for more than 4096 pixels, and once the
// table is full every code takes 12 bits.
constexpr qint64 kGifMostPixelsPerByte = 4096 * 8 / 12 + 1;

// A GIF's logical screen, on which Qt draws its frames: the size of the decoded picture.
QSize gifScreenSize(QIODevice* device);

// The first frame of a GIF, found by walking its blocks: where it lies on the logical screen, what Qt's
// reader fills the rest of the screen with around a frame smaller than it, and where its bytes end.
struct GifFrame {
    bool isValid = false;      // the frame's data is whole and it has pixels
    QString error;             // what is missing when the walk does not reach the end of the frame's data
    QRect rect;
    bool transparent = false;  // the frame has a transparent colour: the screen is filled with transparency
    bool hasBackground = false;
    QRgb background = 0;       // otherwise the background colour of the global colour table, if any
    qint64 descriptorOffset = 0;  // from the GIF's first byte: the frame's image descriptor
    qint64 end = 0;               // and the byte after its data
    qint64 dataBytes = 0;         // its image data: the sub-blocks of LZW codes
};

// Walks the GIF on device, from its current position, up to the end of its first frame; the position is
// kept. Qt decodes a GIF cut short partially: a frame whose data is not whole has its error set.
GifFrame readGifFirstFrame(QIODevice* device);
// Whether the first frame of the GIF of bytes leaves part of its logical screen to the background.
bool gifFrameIsSmallerThanScreen(const QByteArray& bytes);

// Refuses a first frame whose own size breaks the caps, has more pixels than a picture is decoded with
// (kFullDetailPixels), or more than its image data can stand for: Qt's reader decodes the whole frame, on the
// screen or not.
Result checkGifFrame(const GifFrame& frame);

// The GIF's first frame, as read by readGifFirstFrame from the GIF at device's current position, on its
// logical screen of screen pixels, at 1/divisor of its size: the frame is decoded alone, at its own size, and
// drawn reduced onto the reduced screen, where Qt's reader would fill the whole screen first. Only the part of
// the frame on the screen is made.
Result decodeGifOnReducedScreen(QIODevice* device, const GifFrame& frame, QSize screen, int divisor);

}  // namespace pictureio::detail
