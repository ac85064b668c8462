#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

namespace pictureio::detail {

// What a metafile's header and record structure tell before any renderer sees the file.
struct MetafileLayout {
    bool isValid = false;
    QString error;      // why the structure was refused
    QSize pixelSize;    // at 96 dpi; invalid when the header gives no size (standard WMF without window extent)
};

bool isPlaceableWmf(const QByteArray& bytes);
bool isStandardWmf(const QByteArray& bytes);
bool isEmf(const QByteArray& bytes);

// Check the header and walk every record to the end-of-file record. The C renderers
// trust record lengths; a length that runs past the file or below the minimum is refused here.
MetafileLayout inspectWmf(const QByteArray& bytes);
MetafileLayout inspectEmf(const QByteArray& bytes);

}  // namespace pictureio::detail
