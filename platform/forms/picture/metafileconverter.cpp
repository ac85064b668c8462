#include "platform/forms/picture/metafileconverter.h"

#include "platform/forms/picture/isolatedcall.h"

#include <QList>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdlib>

namespace pictureio::detail {

namespace {

constexpr int kConverterTimeoutMs = 20000;
constexpr qint64 kMaxSvgBytes = qint64(512) << 20;

// The child sends "width height\n" before the SVG so that the parent learns the
// drawing's extent as libwmf measured it (needed for standard metafiles without size).
QByteArray sizeLine(double width, double height)
{
    return QByteArray::number(qint64(std::ceil(width))) + ' ' + QByteArray::number(qint64(std::ceil(height))) + '\n';
}

SvgConversion unpack(const IsolatedResult& isolated)
{
    SvgConversion conversion;
    if (!isolated.isOk) {
        conversion.error = isolated.error;
        return conversion;
    }
    const qsizetype newline = isolated.output.indexOf('\n');
    const QList<QByteArray> numbers = isolated.output.left(newline).split(' ');
    if (newline < 0 || numbers.size() != 2) {
        conversion.error = QStringLiteral("the converter's output has no size line");
        return conversion;
    }
    conversion.contentSize = QSize(numbers[0].toInt(), numbers[1].toInt());
    conversion.svg = isolated.output.mid(newline + 1);
    conversion.isOk = true;
    return conversion;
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

bool wmfToSvg(QByteArray bytes, const WmfMapping& mapping, QSize targetSize, QByteArray* output, QByteArray* error)
{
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
    const double contentWidth = std::max(1.0f, bbox.BR.x - bbox.TL.x);
    const double contentHeight = std::max(1.0f, bbox.BR.y - bbox.TL.y);
    if (!targetSize.isValid())
        targetSize = QSize(int(std::ceil(contentWidth)), int(std::ceil(contentHeight)));

    wmf_svg_t* device = WMF_SVG_GetData(api);
    device->out = wmf_stream_create(api, nullptr);
    device->Description = const_cast<char*>("");
    device->bbox = wmfDeviceFrame(mapping).value_or(bbox);
    device->width = unsigned(targetSize.width());
    device->height = unsigned(targetSize.height());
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
    *output = sizeLine(contentWidth, contentHeight) + QByteArray(svg, qsizetype(svgLength));
    // The stream's memory belongs to the API and goes with it.
    wmf_api_destroy(api);
    return true;
}

bool emfToSvg(QByteArray bytes, QSize targetSize, QByteArray* output, QByteArray* error)
{
    generatorOptions options{};
    options.nameSpace = const_cast<char*>("svg");
    options.verbose = false;
    options.emfplus = true;
    options.svgDelimiter = true;
    options.imgWidth = targetSize.width();
    options.imgHeight = targetSize.height();
    char* svg = nullptr;
    size_t svgLength = 0;
    const int converted = emf2svg(bytes.data(), size_t(bytes.size()), &svg, &svgLength, &options);
    if (!converted || !svg) {
        std::free(svg);
        *error = "libemf2svg could not convert the metafile";
        return false;
    }
    *output = sizeLine(targetSize.width(), targetSize.height()) + QByteArray(svg, qsizetype(svgLength));
    std::free(svg);
    return true;
}

}  // namespace

SvgConversion convertWmfToSvg(const QByteArray& bytes, const WmfMapping& mapping, QSize targetSize)
{
    return unpack(runIsolated([&](QByteArray* output, QByteArray* error) {
        return wmfToSvg(bytes, mapping, targetSize, output, error);
    }, kConverterTimeoutMs, kMaxSvgBytes));
}

SvgConversion convertEmfToSvg(const QByteArray& bytes, QSize targetSize)
{
    return unpack(runIsolated([&](QByteArray* output, QByteArray* error) {
        return emfToSvg(bytes, targetSize, output, error);
    }, kConverterTimeoutMs, kMaxSvgBytes));
}

}  // namespace pictureio::detail
