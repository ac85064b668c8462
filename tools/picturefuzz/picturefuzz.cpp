// libFuzzer target: any bytes given as a picture are decoded as the programs decode a picture, for a view
// smaller than the picture and at full detail, sized as the pictures decoded ahead are, and decoded from
// bytes that arrive in pieces from another thread as the first picture's do at start-up; each ends in a
// picture or a failure with its message: no crash, no undefined behaviour, and no more memory or time than
// the run's limits.
//
// Metafiles are drawn in a child process, which is not started here: of them the header and the walk of the
// records that precede the drawing are read, and the records the child draws straight are drawn here as there
// (the rest goes to libwmf and libemf2svg, which are not run).

#include "platform/forms/picture/metafileconverter.h"
#include "platform/forms/picture/metafileheader.h"
#include "platform/forms/picture/metafileplayer.h"
#include "platform/forms/picture/pictureio.h"

#include <QGuiApplication>
#include <QIODevice>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

// A view smaller than most pictures the fuzzer makes, so that the reduced decodes are reached.
constexpr QSize kView(40, 30);

// Pieces in which the bytes arrive: small, so that the fuzzer's pictures of a few kilobytes come in several.
constexpr qint64 kPieceBytes = 512;

// The bytes as the start-up's decoder sees them, arriving in pieces from the thread that reads them: a read
// waits for the bytes it asks for.
class ArrivingPieces : public QIODevice
{
public:
    explicit ArrivingPieces(const QByteArray &bytes)
        : m_bytes(bytes)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    void arrived(qint64 filled)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_filled = filled;
        }
        m_changed.notify_all();
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return m_bytes.size(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 at = pos();
        const qint64 wanted = std::min(maxSize, qint64(m_bytes.size()) - at);
        if (wanted <= 0)
            return 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_filled >= at + wanted; });
        std::memcpy(data, m_bytes.constData() + at, size_t(wanted));
        return wanted;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    const QByteArray m_bytes;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_filled = 0;
};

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
    // The size a neighbour's decode is counted at before it starts.
    pictureio::decodedSizeFor(bytes, kView);
    check(pictureio::decode(bytes, kView), kView);
    check(pictureio::decodeFullDetail(bytes), pictureio::fullDetailView(pictureio::probeSize(bytes)));

    ArrivingPieces arriving(bytes);
    std::thread reading([&] {
        for (qint64 at = 0; at < bytes.size(); at += kPieceBytes) {
            arriving.arrived(std::min(at + kPieceBytes, qint64(bytes.size())));
            std::this_thread::yield();
        }
    });
    const pictureio::Result early = pictureio::decode(&arriving, bytes.size(), kView);
    reading.join();
    check(early, kView);
    return 0;
}
