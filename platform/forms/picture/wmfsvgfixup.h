#pragma once

#include <QByteArray>

namespace pictureio::detail {

// libwmf's SVG device writes rectangles and ellipses of a metafile whose y axis points up
// (a negative window extent, common in drawings from CAD programs) with negative width,
// height or radii, which SVG renderers skip. This turns them into the same shapes with
// positive sizes.
QByteArray fixLibwmfSvg(const QByteArray& svg);

}  // namespace pictureio::detail
