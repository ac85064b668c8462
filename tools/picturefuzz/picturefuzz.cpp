// libFuzzer target: any bytes given as a picture are decoded as the programs decode a picture, for a view
// smaller than the picture and at full detail, and end in a picture or a failure with its message: no crash,
// no undefined behaviour, and no more memory than the run's limits.
//
// Metafiles are drawn in a child process, which is not started here: of them the header and the walk of the
// records that precede the drawing are read, and the records the child draws straight are drawn here as there
// (the rest goes to libwmf and libemf2svg, which are not run).

#include "platform/forms/picture/metafileconverter.h"
#include "platform/forms/picture/metafileheader.h"
#include "platform/forms/picture/metafileplayer.h"
#include "platform/forms/picture/pictureio.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdint>
#include <cstdlib>

namespace {

// A view smaller than most pictures the fuzzer makes, so that the reduced decodes are reached.
constexpr QSize kView(40, 30);

void check(const pictureio::Result &result, QSize fitWithin)
{
    if (!result.isOk()) {
        if (result.message.isEmpty())
            std::abort();
        return;
    }
    const QSize own = result.pixelSize;
    const QSize made = result.image.size();
    if (result.image.isNull() || made.width() > own.width() || made.height() > own.height())
        std::abort();
    // A reduced picture still covers the picture fitted into the view.
    if (result.isReduced()) {
        const int divisor = pictureio::reductionFor(own, fitWithin);
        if (!fitWithin.isValid() || made.width() < own.width() / divisor || made.height() < own.height() / divisor)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static int argc = 1;
    static char name[] = "picturefuzz";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(argc, argv);
    pictureio::loadReaders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // The header alone, as the notes and the first picture at start-up ask for it.
    pictureio::probeSize(bytes);
    const pictureio::Format format = pictureio::detectFormat(bytes);
    if (format == pictureio::Format::Wmf || format == pictureio::Format::Emf) {
        const pictureio::detail::MetafileLayout layout = format == pictureio::Format::Wmf
            ? pictureio::detail::inspectWmf(bytes)
            : pictureio::detail::inspectEmf(bytes);
        if (layout.isValid && layout.pixelSize.isValid()) {
            const QSize drawn = pictureio::detail::metafileRenderSize(layout.pixelSize, kView);
            if (!drawn.isEmpty() && drawn.width() <= 4 * kView.width() && drawn.height() <= 4 * kView.height()) {
                QImage canvas(drawn, QImage::Format_ARGB32_Premultiplied);
                canvas.fill(Qt::transparent);
                QPainter painter(&canvas);
                painter.setRenderHint(QPainter::Antialiasing);
                if (format == pictureio::Format::Wmf)
                    pictureio::detail::playWmf(bytes, layout.wmfMapping, painter, drawn);
                else
                    pictureio::detail::playEmf(bytes, painter, drawn);
            }
        }
        if (!layout.isValid && layout.error.isEmpty())
            std::abort();
        return 0;
    }
    check(pictureio::decode(bytes, kView), kView);
    check(pictureio::decodeFullDetail(bytes), pictureio::fullDetailView(pictureio::probeSize(bytes)));
    return 0;
}
