#include "platform/forms/picture/metafileconverter.h"

#include "platform/forms/picture/isolatedcall.h"
#include "platform/forms/picture/metafileplayer.h"
#include "platform/forms/picture/pictureio.h"
#include "platform/forms/picture/wmfsvgfixup.h"

#include <QPainter>
#include <QSvgRenderer>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <QRectF>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace pictureio::detail {

namespace {

// The child sends four 32-bit numbers ahead of the pixels: the picture's own width and height, then the
// width and height it was drawn at (0 x 0, and no pixels, when the own size breaks the caps).
constexpr qsizetype kHeaderBytes = 4 * qsizetype(sizeof(qint32));
constexpr qint64 kBytesPerPixel = 4;

bool withinCaps(QSize size)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= kMaxSidePixels && size.height() <= kMaxSidePixels
        && qint64(size.width()) * size.height() <= kMaxPicturePixels;
}

QByteArray header(QSize own, QSize drawn)
{
    const qint32 numbers[] = {own.width(), own.height(), drawn.width(), drawn.height()};
    return QByteArray(reinterpret_cast<const char*>(numbers), kHeaderBytes);
}

// In the child: the output made ready to be drawn into, the header and then transparent pixels of the size
// the caller asked for; image draws into the output. False when the own size breaks the caps, with the
// output complete (the sizes alone).
bool prepareCanvas(QSize own, QSize fitWithin, QByteArray* output, QImage* image, QByteArray* error)
{
    if (!withinCaps(own)) {
        *output = header(own, QSize(0, 0));
        return false;
    }
    const QSize drawn = metafileRenderSize(own, fitWithin);
    const qsizetype pixelBytes = qsizetype(drawn.width()) * drawn.height() * kBytesPerPixel;
    *output = header(own, drawn);
    output->resize(kHeaderBytes + pixelBytes);
    if (output->size() != kHeaderBytes + pixelBytes) {
        *error = "no memory to draw the metafile";
        output->clear();
        return false;
    }
    *image = QImage(reinterpret_cast<uchar*>(output->data()) + kHeaderBytes, drawn.width(), drawn.height(),
                    drawn.width() * int(kBytesPerPixel), QImage::Format_ARGB32_Premultiplied);
    // A metafile paints only what it draws; the rest stays transparent over the control's back colour.
    image->fill(Qt::transparent);
    return true;
}

// In the child: the converter's SVG drawn onto the canvas.
bool drawSvg(const QByteArray& svg, QImage* image, QByteArray* error)
{
    QSvgRenderer renderer(svg);
    if (!renderer.isValid()) {
        *error = "the converter gave a drawing Qt SVG cannot read";
        return false;
    }
    QPainter painter(image);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(image->size())));
    return true;
}

// In the child: the records the player takes drawn straight onto the canvas, as Qt SVG would draw them.
template <typename Play>
bool playOnto(QImage* image, Play play)
{
    QPainter painter(image);
    painter.setRenderHint(QPainter::Antialiasing);
    return play(painter, image->size());
}

// In the parent: the child's output as a picture, its pixels used where they arrived.
MetafileRendering unpack(IsolatedResult isolated)
{
    MetafileRendering rendering;
    if (!isolated.isOk) {
        rendering.stopped = isolated.stopped;
        rendering.stoppedByTime = isolated.stoppedByTime;
        rendering.error = isolated.error;
        return rendering;
    }
    if (isolated.output.size() < kHeaderBytes) {
        rendering.error = QStringLiteral("the converter's output has no sizes");
        return rendering;
    }
    qint32 numbers[4];
    std::memcpy(numbers, isolated.output.constData(), kHeaderBytes);
    rendering.pixelSize = QSize(numbers[0], numbers[1]);
    const QSize drawn(numbers[2], numbers[3]);
    const qint64 pixelBytes = qint64(std::max(0, drawn.width())) * std::max(0, drawn.height()) * kBytesPerPixel;
    if (isolated.output.size() - kHeaderBytes != pixelBytes) {
        rendering.error = QStringLiteral("the converter's output does not match its sizes");
        return rendering;
    }
    rendering.isOk = true;
    if (drawn.isEmpty())
        return rendering;
    auto* kept = new QByteArray(std::move(isolated.output));
    uchar* pixels = reinterpret_cast<uchar*>(kept->data()) + kHeaderBytes;
    if (reinterpret_cast<quintptr>(pixels) % alignof(quint32) != 0) {
        // QImage wants its rows aligned; a buffer that is not gets copied.
        rendering.image = QImage(pixels, drawn.width(), drawn.height(), drawn.width() * int(kBytesPerPixel),
                                 QImage::Format_ARGB32_Premultiplied).copy();
        delete kept;
        return rendering;
    }
    rendering.image = QImage(pixels, drawn.width(), drawn.height(), drawn.width() * int(kBytesPerPixel),
                             QImage::Format_ARGB32_Premultiplied,
                             [](void* info) { delete static_cast<QByteArray*>(info); }, kept);
    return rendering;
}

// libwmf's device space is in points. Its scan measures only what is drawn, so a picture
// whose drawing leaves margins would be stretched to fill the frame; the frame is rather
// the metafile's window (or, without one, the placeable bounding box) taken through
// libwmf's own mapping: device = (logical - window origin) x point size of a unit.
std::optional<wmfD_Rect> wmfDeviceFrame(const WmfMapping& m)
{
    constexpr double kPointsPerInch = 72.0;
    constexpr double kDefaultViewport = 1024.0;  // libwmf's viewport when the file sets none
    enum { Text = 1, LoMetric, HiMetric, LoEnglish, HiEnglish, Twips, Isotropic, Anisotropic };

    QRectF logical;
    if (m.hasWindowExtent)
        logical = QRectF(m.windowOrigin, QSizeF(m.windowExtent));
    else if (!m.placeableBox.isNull())
        logical = QRectF(m.placeableBox.topLeft(), QSizeF(m.placeableBox.size()));
    else
        return std::nullopt;

    double unitX = 1.0;
    double unitY = 1.0;
    switch (m.mapMode) {
    case 0: unitX = unitY = m.unitsPerInch ? kPointsPerInch / m.unitsPerInch : 1.0; break;
    case Text: break;
    case LoMetric: unitX = unitY = kPointsPerInch / 254.0; break;
    case HiMetric: unitX = unitY = kPointsPerInch / 2540.0; break;
    case LoEnglish: unitX = unitY = kPointsPerInch / 100.0; break;
    case HiEnglish: unitX = unitY = kPointsPerInch / 1000.0; break;
    case Twips: unitX = unitY = kPointsPerInch / 1440.0; break;
    case Isotropic:
    case Anisotropic:
        if (!m.hasWindowExtent)
            return std::nullopt;
        unitX = (m.hasViewportExtent ? m.viewportExtent.width() : kDefaultViewport) / m.windowExtent.width();
        unitY = (m.hasViewportExtent ? m.viewportExtent.height() : kDefaultViewport) / m.windowExtent.height();
        break;
    default:
        return std::nullopt;
    }
    const double x1 = (logical.left() - m.windowOrigin.x()) * unitX;
    const double x2 = (logical.left() + logical.width() - m.windowOrigin.x()) * unitX;
    const double y1 = (logical.top() - m.windowOrigin.y()) * unitY;
    const double y2 = (logical.top() + logical.height() - m.windowOrigin.y()) * unitY;
    wmfD_Rect frame;
    frame.TL.x = float(std::min(x1, x2));
    frame.BR.x = float(std::max(x1, x2));
    frame.TL.y = float(std::min(y1, y2));
    frame.BR.y = float(std::max(y1, y2));
    if (frame.BR.x - frame.TL.x <= 0 || frame.BR.y - frame.TL.y <= 0)
        return std::nullopt;
    return frame;
}

bool drawWmf(QByteArray bytes, const WmfMapping& mapping, QSize ownSize, QSize fitWithin, QByteArray* output,
             QByteArray* error)
{
    QImage canvas;
    if (ownSize.isValid()) {
        if (!prepareCanvas(ownSize, fitWithin, output, &canvas, error))
            return error->isEmpty();
        if (playOnto(&canvas, [&](QPainter& painter, QSize drawn) { return playWmf(bytes, mapping, painter, drawn); }))
            return true;
    }

    wmfAPI_Options options{};
    options.function = wmf_svg_function;
    const unsigned long flags = WMF_OPT_FUNCTION | WMF_OPT_IGNORE_NONFATAL | WMF_OPT_NO_ERROR;
    wmfAPI* api = nullptr;
    if (wmf_api_create(&api, flags, &options) != wmf_E_None) {
        if (api)
            wmf_api_destroy(api);
        *error = "libwmf could not be initialised";
        return false;
    }
    // libwmf takes a non-const buffer; bytes is this child's own copy.
    if (wmf_mem_open(api, reinterpret_cast<unsigned char*>(bytes.data()), long(bytes.size())) != wmf_E_None) {
        wmf_api_destroy(api);
        *error = "libwmf could not open the metafile";
        return false;
    }
    wmfD_Rect bbox{};
    const wmf_error_t scanned = wmf_scan(api, 0, &bbox);
    if (scanned != wmf_E_None) {
        wmf_api_destroy(api);
        *error = "libwmf refused the metafile while scanning it (error " + QByteArray::number(int(scanned)) + ")";
        return false;
    }
    if (!ownSize.isValid()) {
        const double contentWidth = std::max(1.0f, bbox.BR.x - bbox.TL.x);
        const double contentHeight = std::max(1.0f, bbox.BR.y - bbox.TL.y);
        ownSize = QSize(int(std::min(std::ceil(contentWidth), double(INT_MAX))),
                        int(std::min(std::ceil(contentHeight), double(INT_MAX))));
        if (!prepareCanvas(ownSize, fitWithin, output, &canvas, error)) {
            wmf_api_destroy(api);
            return error->isEmpty();
        }
    }

    // The SVG is made at the size it is drawn at.
    wmf_svg_t* device = WMF_SVG_GetData(api);
    device->out = wmf_stream_create(api, nullptr);
    device->Description = const_cast<char*>("");
    device->bbox = wmfDeviceFrame(mapping).value_or(bbox);
    device->width = unsigned(canvas.width());
    device->height = unsigned(canvas.height());
    // Pictures inside the metafile go into the SVG as data; otherwise libwmf writes PNG files.
    device->flags |= WMF_SVG_INLINE_IMAGES;

    const wmf_error_t played = wmf_play(api, 0, &bbox);
    char* svg = nullptr;
    unsigned long svgLength = 0;
    wmf_stream_destroy(api, device->out, &svg, &svgLength);
    if (played != wmf_E_None || !svg) {
        wmf_api_destroy(api);
        *error = "libwmf failed to draw the metafile (error " + QByteArray::number(int(played)) + ")";
        return false;
    }
    const QByteArray drawing = fixLibwmfSvg(QByteArray(svg, qsizetype(svgLength)));
    // The stream's memory belongs to the API and goes with it.
    wmf_api_destroy(api);
    return drawSvg(drawing, &canvas, error);
}

bool drawEmf(QByteArray bytes, QSize ownSize, QSize fitWithin, QByteArray* output, QByteArray* error)
{
    QImage canvas;
    if (!prepareCanvas(ownSize, fitWithin, output, &canvas, error))
        return error->isEmpty();
    if (playOnto(&canvas, [&](QPainter& painter, QSize drawn) { return playEmf(bytes, painter, drawn); }))
        return true;

    generatorOptions options{};
    options.nameSpace = const_cast<char*>("svg");
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    options.imgWidth = canvas.width();
    options.imgHeight = canvas.height();
    char* svg = nullptr;
    size_t svgLength = 0;
    const int converted = emf2svg(bytes.data(), size_t(bytes.size()), &svg, &svgLength, &options);
    if (!converted || !svg) {
        std::free(svg);
        *error = "libemf2svg could not convert the metafile";
        return false;
    }
    const QByteArray drawing(svg, qsizetype(svgLength));
    std::free(svg);
    return drawSvg(drawing, &canvas, error);
}

}  // namespace

QSize metafileRenderSize(QSize pixelSize, QSize fitWithin)
{
    if (pixelSize.isEmpty())
        return pixelSize;
    qint64 divisor = fitWithin.isValid() ? reductionFor(pixelSize, fitWithin) : 1;
    const auto reduced = [&](qint64 d) {
        return QSize(int((pixelSize.width() + d - 1) / d), int((pixelSize.height() + d - 1) / d));
    };
    while (qint64(reduced(divisor).width()) * reduced(divisor).height() > kMaxMetafileRenderPixels)
        divisor *= 2;
    return reduced(divisor);
}

namespace {

// Room for the header and the largest drawing; where the drawn size is known, the parent's buffer is made
// that big at once.
qint64 expectedOutput(QSize pixelSize, QSize fitWithin, qint64* reserve)
{
    if (withinCaps(pixelSize)) {
        const QSize drawn = metafileRenderSize(pixelSize, fitWithin);
        *reserve = kHeaderBytes + qint64(drawn.width()) * drawn.height() * kBytesPerPixel;
    } else {
        *reserve = 0;
    }
    return kHeaderBytes + kMaxMetafileRenderPixels * kBytesPerPixel;
}

}  // namespace

MetafileRendering renderWmf(const QByteArray& bytes, const WmfMapping& mapping, QSize pixelSize, QSize fitWithin)
{
    qint64 reserve = 0;
    const qint64 maxOutput = expectedOutput(pixelSize, fitWithin, &reserve);
    return unpack(runIsolated([&](QByteArray* output, QByteArray* error) {
        return drawWmf(bytes, mapping, pixelSize, fitWithin, output, error);
    }, kConverterTimeoutMs, maxOutput, reserve));
}

MetafileRendering renderEmf(const QByteArray& bytes, QSize pixelSize, QSize fitWithin)
{
    qint64 reserve = 0;
    const qint64 maxOutput = expectedOutput(pixelSize, fitWithin, &reserve);
    return unpack(runIsolated([&](QByteArray* output, QByteArray* error) {
        return drawEmf(bytes, pixelSize, fitWithin, output, error);
    }, kConverterTimeoutMs, maxOutput, reserve));
}

}  // namespace pictureio::detail
