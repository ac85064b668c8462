#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include "platform/forms/picture/metafileheader.h"

namespace pictureio::detail {

// A metafile drawn into pixels.
struct MetafileRendering {
    bool isOk = false;
    bool stopped = false;  // the conversion was stopped (IsolatedResult::stopped)
    bool stoppedByTime = false;  // the drawing took longer than kConverterTimeoutMs
    QString error;
    // The picture's own size: the one given, or for a WMF without one the drawing's extent, one unit a pixel.
    QSize pixelSize;
    // Drawn at metafileRenderSize(pixelSize, fitWithin); null when pixelSize breaks the caps.
    QImage image;
};

// A drawing stopped after this long leaves the picture unreadable, as too large. It bounds a hostile file: the
// shapes most drawings are made of are drawn straight, 300,000 records in about 0.2 s; a metafile with other
// records goes through the converters' SVG at a few tens of thousands of records a second.
constexpr int kConverterTimeoutMs = 3000;
// A metafile is never drawn larger than this many pixels, whatever size it claims.
constexpr qint64 kMaxMetafileRenderPixels = qint64(1) << 24;

// The size a metafile of pixelSize is drawn at: reduced by reductionFor's divisor for a view of fitWithin
// (none without a view), and further by halves while it exceeds kMaxMetafileRenderPixels.
QSize metafileRenderSize(QSize pixelSize, QSize fitWithin);

// Both run the C converter and the drawing in a child process (see runIsolated) on the caller's bytes,
// which the caller has already checked with inspectWmf / inspectEmf. pixelSize may be invalid for a WMF.
MetafileRendering renderWmf(const QByteArray& bytes, const WmfMapping& mapping, QSize pixelSize, QSize fitWithin);
MetafileRendering renderEmf(const QByteArray& bytes, QSize pixelSize, QSize fitWithin);

}  // namespace pictureio::detail
