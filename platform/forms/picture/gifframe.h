#pragma once

#include "platform/forms/picture/pictureio.h"

#include <QByteArray>
#include <QRect>
#include <QRgb>

class QIODevice;

namespace pictureio::detail {

// The first frame of a GIF: where it lies on the logical screen, and what Qt's reader fills the rest of the
// screen with around a frame smaller than it.
struct GifFrame {
    bool isValid = false;
    QRect rect;
    bool transparent = false;  // the frame has a transparent colour: the screen is filled with transparency
    bool hasBackground = false;
    QRgb background = 0;       // otherwise the background colour of the global colour table, if any
    // The frame as a GIF of its own, at 0, 0 on a logical screen of the frame's size.
    QByteArray alone;
};

// Reads the GIF of totalBytes bytes on device, from its current position, up to the end of its first frame;
// the position is kept.
GifFrame readGifFirstFrame(QIODevice* device, qint64 totalBytes);
// Whether the first frame of the GIF of bytes leaves part of its logical screen to the background.
bool gifFrameIsSmallerThanScreen(const QByteArray& bytes);

// The GIF's first frame on its logical screen of screen pixels, at 1/divisor of its size: the frame is
// decoded alone, at its own size, and drawn reduced onto the reduced screen, where Qt's reader would fill
// the whole screen first.
Result decodeGifOnReducedScreen(const GifFrame& frame, QSize screen, int divisor);

}  // namespace pictureio::detail
