#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace pictureio::detail {

// How a WMF maps its logical coordinates, from its placeable header and the first
// mapping records; enough to find the picture's frame in the renderer's coordinates.
struct WmfMapping {
    int mapMode = 0;            // 0 when the file sets none
    QPoint windowOrigin;
    QSize windowExtent;         // may be negative: a y axis pointing up
    QSize viewportExtent;
    bool hasWindowExtent = false;
    bool hasViewportExtent = false;
    QRect placeableBox;         // null without placeable header
    int unitsPerInch = 0;       // of the placeable header
};

// What a metafile's header and record structure tell before any renderer sees the file.
struct MetafileLayout {
    bool isValid = false;
    QString error;      // why the structure was refused
    QSize pixelSize;    // at 96 dpi; invalid when the header gives no size (standard WMF without window extent)
    WmfMapping wmfMapping;
};

bool isPlaceableWmf(const QByteArray& bytes);
bool isStandardWmf(const QByteArray& bytes);
bool isEmf(const QByteArray& bytes);

// Check the header and walk every record to the end-of-file record. The C renderers
// trust record lengths; a length that runs past the file or below the minimum is refused here.
MetafileLayout inspectWmf(const QByteArray& bytes);
MetafileLayout inspectEmf(const QByteArray& bytes);

}  // namespace pictureio::detail
