#pragma once

#include <QByteArray>
#include <QSize>

#include "platform/forms/picture/metafileheader.h"

class QPainter;

namespace pictureio::detail {

// Draws the records a drawing is mostly made of (filled and outlined rectangles, rounded rectangles, polygons,
// lines, Béziers, ellipses, arcs, chords and pies with solid or dashed pens and solid brushes; text in the
// fonts the metafile makes; clipping to rectangles) straight onto a painter, about a hundred times faster than
// the converters' SVG drawn by Qt SVG, and in no more memory than the pixels. A metafile that holds any other
// record (bitmaps, regions, paths, transforms, raster operations other than copying, text by glyph index or in
// a symbol set, EMF+ data) or a mapping the player does not follow is left to the converters: the play
// functions then return false having drawn nothing. Each expects a metafile whose record structure inspectWmf /
// inspectEmf accepted, and draws its frame onto the painter's rectangle (0, 0, drawn).
bool playWmf(const QByteArray& bytes, const WmfMapping& mapping, QPainter& painter, QSize drawn);
bool playEmf(const QByteArray& bytes, QPainter& painter, QSize drawn);

}  // namespace pictureio::detail
