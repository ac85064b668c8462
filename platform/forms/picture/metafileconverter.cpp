#include "platform/forms/picture/metafileconverter.h"

#include "platform/forms/picture/isolatedcall.h"

#include <QList>

#include <emf2svg.h>
#include <libwmf/api.h>
#include <libwmf/svg.h>

#include <cmath>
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

bool wmfToSvg(QByteArray bytes, QSize targetSize, QByteArray* output, QByteArray* error)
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
    device->bbox = bbox;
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

SvgConversion convertWmfToSvg(const QByteArray& bytes, QSize targetSize)
{
    return unpack(runIsolated([&](QByteArray* output, QByteArray* error) {
        return wmfToSvg(bytes, targetSize, output, error);
    }, kConverterTimeoutMs, kMaxSvgBytes));
}

SvgConversion convertEmfToSvg(const QByteArray& bytes, QSize targetSize)
{
    return unpack(runIsolated([&](QByteArray* output, QByteArray* error) {
        return emfToSvg(bytes, targetSize, output, error);
    }, kConverterTimeoutMs, kMaxSvgBytes));
}

}  // namespace pictureio::detail
