#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include "platform/forms/picture/metafileheader.h"

namespace pictureio::detail {

struct SvgConversion {
    bool isOk = false;
    QString error;
    QByteArray svg;
    QSize contentSize;  // the drawing's own extent as the converter measured it, in its units
};

// Both run the C converter in a child process (see runIsolated) on the caller's bytes,
// which the caller has already checked with inspectWmf / inspectEmf.
SvgConversion convertWmfToSvg(const QByteArray& bytes, const WmfMapping& mapping, QSize targetSize);
SvgConversion convertEmfToSvg(const QByteArray& bytes, QSize targetSize);

}  // namespace pictureio::detail
