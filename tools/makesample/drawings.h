#pragma once

// Engineering-like pictures drawn with QPainter, and their encodings in the formats the
// library reader takes (BMP, JPEG, GIF, ICO).

#include <QByteArray>
#include <QImage>
#include <QString>

namespace samplegen {

enum class DrawingKind { BeamElevation, CrossSection, Truss, SitePlan, RebarDetail };
constexpr int kDrawingKinds = 5;

enum class PictureFormat { Jpeg, Bmp, Gif, Ico };

// Deterministic for a given kind, size and seed.
QImage drawEngineeringPicture(DrawingKind kind, QSize size, int seed, const QString &title);
QByteArray encodePicture(const QImage &image, PictureFormat format);
// A GIF89a file: Qt reads GIF but has no writer.
QByteArray encodeGif(const QImage &image);
QString extensionOf(PictureFormat format);

} // namespace samplegen
