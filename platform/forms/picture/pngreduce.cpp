#include "platform/forms/picture/pngreduce.h"

#include "platform/forms/picture/rasterdecoder.h"
#include "platform/system/largebuffer.h"

#include <QIODevice>
#include <QtEndian>

#include <png.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pictureio::detail {

namespace {

constexpr qsizetype kSignatureBytes = 8;
constexpr qsizetype kIhdrBytes = kSignatureBytes + 8 + 13;
constexpr qint64 kDeflateMaxRatio = 1032;
// A picture of at least this many pixels has its rows reduced on a thread of their own while libpng
// inflates the next ones; below it the thread costs more than it saves.
constexpr qint64 kPipelinedPixels = qint64(2) << 20;
// Bands of rows between libpng and that thread.
constexpr int kBandSlots = 4;
// The most libpng may take for one chunk's data (and for what a compressed text or profile inflates to),
// libpng's own default. libpng only warns about a chunk beyond its limit and allocates it all the same, so
// the limit is also kept by its allocator, which refuses any one block above it. The chunks this decode
// reads (the palette, the transparency) are far smaller; its largest other block is a row.
constexpr png_alloc_size_t kLargestChunkBytes = 8'000'000;
constexpr png_alloc_size_t kWidestRowBytes = png_alloc_size_t(kMaxSidePixels) * 8;  // 16-bit RGBA
static_assert(kWidestRowBytes * 2 < kLargestChunkBytes, "libpng's row buffers stay below the chunk limit");

// Reduces bands of divisor rows, as libpng gives them (R, G, B and, with alpha, A bytes a pixel), into
// the rows of the reduced picture: each pixel the mean of the square it stands for.
class BandReducer
{
public:
    BandReducer(QImage* image, int width, int divisor, bool alpha)
        : m_image(image), m_width(width), m_divisor(divisor), m_alpha(alpha), m_channels(alpha ? 4 : 3),
          m_sums(size_t(image->width()) * 4, 0)
    {
    }

    size_t bandBytes() const { return size_t(m_width) * size_t(m_channels) * size_t(m_divisor); }
    int channels() const { return m_channels; }

    // Writes reduced row outY from the first rows rows of band.
    void reduce(const png_byte* band, int rows, int outY)
    {
        const size_t rowBytes = size_t(m_width) * size_t(m_channels);
        for (int r = 0; r < rows; ++r) {
            if (m_alpha)
                addRow<true>(band + size_t(r) * rowBytes);
            else
                addRow<false>(band + size_t(r) * rowBytes);
        }
        writeRow(outY, rows);
    }

private:
    template <bool Alpha>
    void addRow(const png_byte* p)
    {
        constexpr int kChannels = Alpha ? 4 : 3;
        const int d = m_divisor;
        quint64* s = m_sums.data();
        for (int x = 0; x < m_width; s += 4) {
            const int end = std::min(m_width, x + d);
            quint64 r = 0, g = 0, b = 0, a = 0;
            for (; x < end; ++x, p += kChannels) {
                if constexpr (Alpha) {
                    r += quint64(p[0]) * p[3];
                    g += quint64(p[1]) * p[3];
                    b += quint64(p[2]) * p[3];
                    a += p[3];
                } else {
                    r += p[0];
                    g += p[1];
                    b += p[2];
                }
            }
            s[0] += r;
            s[1] += g;
            s[2] += b;
            s[3] += a;
        }
    }

    void writeRow(int outY, int rows)
    {
        const int d = m_divisor;
        auto* out = reinterpret_cast<QRgb*>(m_image->scanLine(outY));
        const int outWidth = m_image->width();
        for (int ox = 0; ox < outWidth; ++ox) {
            const quint64 cellWidth = quint64(std::min(d, m_width - ox * d));
            const quint64 n = cellWidth * quint64(rows);
            quint64* s = &m_sums[size_t(ox) * 4];
            if (m_alpha) {
                // The colour sums are premultiplied by alpha: a mean of premultiplied colours.
                const quint64 a = (s[3] + n / 2) / n;
                const quint64 scale = n * 255;
                out[ox] = qRgba(int((s[0] + scale / 2) / scale), int((s[1] + scale / 2) / scale),
                                int((s[2] + scale / 2) / scale), int(a));
            } else if (n == 1) {
                out[ox] = qRgb(int(s[0]), int(s[1]), int(s[2]));
            } else {
                out[ox] = qRgb(int((s[0] + n / 2) / n), int((s[1] + n / 2) / n), int((s[2] + n / 2) / n));
            }
            s[0] = s[1] = s[2] = s[3] = 0;
        }
    }

    QImage* m_image;
    int m_width;
    int m_divisor;
    bool m_alpha;
    int m_channels;
    // A square's premultiplied sums reach its pixel count times 255 x 255, past 32 bits for squares of
    // more than 256 x 256 pixels.
    std::vector<quint64> m_sums;
};

// The bands, filled by the decoding thread and reduced by a thread of its own, a few slots between them.
class BandPipeline
{
public:
    explicit BandPipeline(BandReducer* reducer)
        : m_reducer(reducer)
    {
        for (auto& slot : m_slots)
            slot.bytes.resize(reducer->bandBytes());
        m_thread = std::thread([this] { work(); });
    }

    // Stops the thread, whatever it still had to reduce.
    ~BandPipeline()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    // The next slot to fill, once the thread is done with it.
    png_byte* nextBand()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_submitted - m_reduced < kBandSlots; });
        return m_slots[size_t(m_submitted % kBandSlots)].bytes.data();
    }

    void submit(int rows, int outY)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            Slot& slot = m_slots[size_t(m_submitted % kBandSlots)];
            slot.rows = rows;
            slot.outY = outY;
            ++m_submitted;
        }
        m_changed.notify_all();
    }

    // Waits until every band submitted is in the picture.
    void finish()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_reduced == m_submitted; });
    }

private:
    struct Slot {
        std::vector<png_byte> bytes;
        int rows = 0;
        int outY = 0;
    };

    void work()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_stop || m_reduced < m_submitted; });
            if (m_stop)
                return;
            const Slot& slot = m_slots[size_t(m_reduced % kBandSlots)];
            lock.unlock();
            m_reducer->reduce(slot.bytes.data(), slot.rows, slot.outY);
            lock.lock();
            ++m_reduced;
            m_changed.notify_all();
        }
    }

    BandReducer* m_reducer;
    std::array<Slot, kBandSlots> m_slots;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    qint64 m_submitted = 0;
    qint64 m_reduced = 0;
    bool m_stop = false;
    std::thread m_thread;
};

class PackedReducer;

struct PngWork {
    QIODevice* device = nullptr;
    int divisor = 1;
    QString error;
    QImage image;
    std::vector<png_byte> row;
    std::unique_ptr<BandReducer> reducer;
    std::unique_ptr<BandPipeline> pipeline;
    std::unique_ptr<PackedReducer> packed;
    ~PngWork();
};

void readBytes(png_structp png, png_bytep data, size_t length)
{
    auto* work = static_cast<PngWork*>(png_get_io_ptr(png));
    if (work->device->read(reinterpret_cast<char*>(data), qint64(length)) != qint64(length))
        png_error(png, "the data ends before the picture does");
}

[[noreturn]] void fail(png_structp png, png_const_charp message)
{
    static_cast<PngWork*>(png_get_error_ptr(png))->error = QString::fromLatin1(message);
    png_longjmp(png, 1);
}

void ignoreWarning(png_structp, png_const_charp) {}

png_voidp allocate(png_structp, png_alloc_size_t size)
{
    return size <= kLargestChunkBytes ? std::malloc(size) : nullptr;
}

void release(png_structp, png_voidp block)
{
    std::free(block);
}

// The rows of a picture without interlacing, band by band: reduced on the pipeline's thread for a big
// picture, here for a small one.
void readBands(png_structp png, PngWork* work, int width, int height)
{
    const int d = work->divisor;
    const size_t rowBytes = size_t(width) * size_t(work->reducer->channels());
    if (qint64(width) * height >= kPipelinedPixels)
        work->pipeline = std::make_unique<BandPipeline>(work->reducer.get());
    else
        work->row.resize(work->reducer->bandBytes());
    for (int y = 0; y < height; y += d) {
        const int rows = std::min(d, height - y);
        png_byte* band = work->pipeline ? work->pipeline->nextBand() : work->row.data();
        for (int r = 0; r < rows; ++r)
            png_read_row(png, band + size_t(r) * rowBytes, nullptr);
        if (work->pipeline)
            work->pipeline->submit(rows, y / d);
        else
            work->reducer->reduce(band, rows, y / d);
    }
    if (work->pipeline)
        work->pipeline->finish();
}

// A picture of grey or palette samples of up to 8 bits without transparency, reduced by squares that start
// on whole bytes of its rows: the samples are summed from the packed rows a byte at a time, through a table of
// what each byte's samples add up to (1-bit grey eight bytes at a time), never spread out to a colour a pixel. A scanned drawing of 65535 x 16384
// pixels at 1 bit is 134 MB of rows, against 3.2 GB of colour samples.
class PackedReducer
{
public:
    PackedReducer(QImage* image, int width, int bitDepth, int divisor, bool grey, const std::array<QRgb, 256>& colours)
        : m_image(image), m_width(width), m_bitDepth(bitDepth), m_divisor(divisor), m_grey(grey),
          m_samplesPerByte(8 / bitDepth), m_cellBytes(divisor * bitDepth / 8), m_colours(colours),
          m_sums(size_t(image->width()) * 3, 0)
    {
        if (grey && bitDepth == 1) {
            const size_t words = size_t(width / divisor) * size_t(m_cellBytes) / 8;
            m_lanesEven.assign(words, 0);
            m_lanesOdd.assign(words, 0);
        }
        const int mask = (1 << bitDepth) - 1;
        for (int byte = 0; byte < 256; ++byte) {
            quint32 r = 0, g = 0, b = 0;
            for (int i = 0; i < m_samplesPerByte; ++i) {
                const QRgb c = colours[size_t((byte >> (8 - bitDepth * (i + 1))) & mask)];
                r += quint32(qRed(c));
                g += quint32(qGreen(c));
                b += quint32(qBlue(c));
            }
            m_byteSums[size_t(byte)] = {r, g, b};
            m_greySums[size_t(byte)] = quint16(r);
        }
    }

    size_t rowBytes() const { return (size_t(m_width) * size_t(m_bitDepth) + 7) / 8; }

    void addRow(const png_byte* row)
    {
        const int wholeCells = m_width / m_divisor;
        quint64* s = m_sums.data();
        const png_byte* p = row;
        if (m_grey) {
            // Grey: the first of the three sums stands for all.
            const size_t wholeBytes = size_t(wholeCells) * size_t(m_cellBytes);
            for (size_t at = m_bitDepth == 1 ? addOneBitWords(row) : 0; at < wholeBytes; ++at)
                m_sums[at / size_t(m_cellBytes) * 3] += m_greySums[row[at]];
            s += size_t(wholeCells) * 3;
        } else {
            for (int cell = 0; cell < wholeCells; ++cell, s += 3) {
                quint64 r = 0, g = 0, b = 0;
                for (const png_byte* end = p + m_cellBytes; p < end; ++p) {
                    const std::array<quint32, 3>& sum = m_byteSums[*p];
                    r += sum[0];
                    g += sum[1];
                    b += sum[2];
                }
                s[0] += r;
                s[1] += g;
                s[2] += b;
            }
        }
        // A last square cut by the picture's edge, sample by sample: the bits after the last sample are no pixels.
        const int mask = (1 << m_bitDepth) - 1;
        for (int x = wholeCells * m_divisor; x < m_width; ++x) {
            const int byte = row[size_t(x) * size_t(m_bitDepth) / 8];
            const int shift = 8 - m_bitDepth * (x % m_samplesPerByte + 1);
            const QRgb c = m_colours[size_t((byte >> shift) & mask)];
            s[0] += quint64(qRed(c));
            s[1] += quint64(qGreen(c));
            s[2] += quint64(qBlue(c));
        }
    }

    // A row of 1-bit grey: the white pixels of each byte of the words that whole squares cover, counted eight
    // bytes at a time and added up down the rows in 16-bit lanes, which the band's squares take at its end.
    // Gives the bytes it added.
    size_t addOneBitWords(const png_byte* row)
    {
        constexpr quint64 kLanes = 0x00FF00FF00FF00FFull;
        for (size_t w = 0; w < m_lanesEven.size(); ++w) {
            quint64 v;
            std::memcpy(&v, row + w * 8, sizeof v);
            v = v - ((v >> 1) & 0x5555555555555555ull);
            v = (v & 0x3333333333333333ull) + ((v >> 2) & 0x3333333333333333ull);
            v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Full;
            m_lanesEven[w] += v & kLanes;
            m_lanesOdd[w] += (v >> 8) & kLanes;
        }
        // A lane holds up to 8 ones a row.
        if (++m_laneRows == 0xFFFF / 8)
            takeLanes();
        return m_lanesEven.size() * 8;
    }

    void takeLanes()
    {
        for (size_t w = 0; w < m_lanesEven.size(); ++w) {
            for (size_t k = 0; k < 8; ++k) {
                const quint64 lanes = k % 2 ? m_lanesOdd[w] : m_lanesEven[w];
                const quint64 ones = (lanes >> (16 * (k / 2))) & 0xFFFF;
                m_sums[(w * 8 + k) / size_t(m_cellBytes) * 3] += ones * 255;
            }
            m_lanesEven[w] = m_lanesOdd[w] = 0;
        }
        m_laneRows = 0;
    }

    void writeRow(int outY, int rows)
    {
        if (!m_lanesEven.empty())
            takeLanes();
        auto* out = reinterpret_cast<QRgb*>(m_image->scanLine(outY));
        for (int ox = 0; ox < m_image->width(); ++ox) {
            const quint64 n = quint64(std::min(m_divisor, m_width - ox * m_divisor)) * quint64(rows);
            quint64* s = &m_sums[size_t(ox) * 3];
            if (m_grey) {
                const int grey = int((s[0] + n / 2) / n);
                out[ox] = qRgb(grey, grey, grey);
            } else {
                out[ox] = qRgb(int((s[0] + n / 2) / n), int((s[1] + n / 2) / n), int((s[2] + n / 2) / n));
            }
            s[0] = s[1] = s[2] = 0;
        }
    }

private:
    QImage* m_image;
    int m_width;
    int m_bitDepth;
    int m_divisor;
    bool m_grey;
    int m_samplesPerByte;
    int m_cellBytes;
    std::array<QRgb, 256> m_colours;
    std::array<std::array<quint32, 3>, 256> m_byteSums{};
    std::array<quint16, 256> m_greySums{};  // at most 8 samples of 255
    std::vector<quint64> m_lanesEven;  // the ones of bytes 0, 2, 4 and 6 of each word
    std::vector<quint64> m_lanesOdd;   // of bytes 1, 3, 5 and 7
    int m_laneRows = 0;
    std::vector<quint64> m_sums;
};

PngWork::~PngWork() = default;

// The colour of each sample value of a grey or palette picture; a palette index past its entries is black.
std::array<QRgb, 256> sampleColours(png_structp png, png_infop info, int colourType, int bitDepth)
{
    std::array<QRgb, 256> colours{};
    colours.fill(qRgb(0, 0, 0));
    const int values = 1 << bitDepth;
    if (colourType == PNG_COLOR_TYPE_GRAY) {
        for (int v = 0; v < values; ++v) {
            const int grey = v * 255 / (values - 1);
            colours[size_t(v)] = qRgb(grey, grey, grey);
        }
        return colours;
    }
    png_colorp palette = nullptr;
    int entries = 0;
    if (png_get_PLTE(png, info, &palette, &entries) == PNG_INFO_PLTE)
        for (int i = 0; i < std::min(entries, values); ++i)
            colours[size_t(i)] = qRgb(palette[i].red, palette[i].green, palette[i].blue);
    return colours;
}

// The rows of a grey or palette picture reduced from its packed samples (see PackedReducer).
void readPacked(png_structp png, png_infop info, PngWork* work, int width, int height, int bitDepth, int colourType)
{
    png_read_update_info(png, info);
    work->packed = std::make_unique<PackedReducer>(&work->image, width, bitDepth, work->divisor,
                                                   colourType == PNG_COLOR_TYPE_GRAY,
                                                   sampleColours(png, info, colourType, bitDepth));
    PackedReducer& reducer = *work->packed;
    if (png_get_rowbytes(png, info) != reducer.rowBytes())
        png_error(png, "unexpected row layout");
    work->row.resize(reducer.rowBytes());
    const int d = work->divisor;
    for (int y = 0; y < height; y += d) {
        const int rows = std::min(d, height - y);
        for (int r = 0; r < rows; ++r) {
            png_read_row(png, work->row.data(), nullptr);
            reducer.addRow(work->row.data());
        }
        reducer.writeRow(y / d, rows);
    }
}

// All that libpng may leave by a long jump lives in work, not in this frame.
bool run(png_structp png, png_infop info, PngWork* work)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, work, readBytes);
    // Only the chunks the pixels need are read (header, palette, transparency, data); the others (text,
    // profiles, times) are stepped over unread: nothing is allocated for them, whatever length they give.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_read_info(png, info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colourType = 0;
    int interlace = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colourType, &interlace, nullptr, nullptr);
    const bool alpha = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    const int d = work->divisor;
    const QSize reduced((int(width) + d - 1) / d, (int(height) + d - 1) / d);
    const bool packed = !alpha && interlace == PNG_INTERLACE_NONE && bitDepth <= 8 && (d * bitDepth) % 8 == 0
        && (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_PALETTE);
    if (packed) {
        work->image = QImage(reduced, QImage::Format_RGB32);
        if (work->image.isNull())
            png_error(png, "no memory for the reduced picture");
        readPacked(png, info, work, int(width), int(height), bitDepth, colourType);
        return true;
    }
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    // No interlace handling: an interlaced picture's passes come one after the other as pictures of their own.
    png_read_update_info(png, info);
    const int channels = alpha ? 4 : 3;
    if (png_get_rowbytes(png, info) != size_t(width) * size_t(channels))
        png_error(png, "unexpected row layout");

    work->image = QImage(reduced, alpha ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (work->image.isNull())
        png_error(png, "no memory for the reduced picture");
    // Filled row by row as the picture inflates: it takes memory as it fills.
    sys::preferHugePages(work->image.bits(), size_t(work->image.sizeInBytes()));
    work->reducer = std::make_unique<BandReducer>(&work->image, int(width), d, alpha);

    if (interlace == PNG_INTERLACE_NONE) {
        readBands(png, work, int(width), int(height));
    } else {
        work->row.resize(size_t(width) * size_t(channels));
        work->image.fill(0);
        for (int pass = 0; pass < PNG_INTERLACE_ADAM7_PASSES; ++pass) {
            const png_uint_32 columns = PNG_PASS_COLS(width, pass);
            const png_uint_32 rows = PNG_PASS_ROWS(height, pass);
            if (columns == 0 || rows == 0)
                continue;
            for (png_uint_32 r = 0; r < rows; ++r) {
                png_read_row(png, work->row.data(), nullptr);
                const png_uint_32 y = PNG_ROW_FROM_PASS_ROW(r, pass);
                if (y % png_uint_32(d) != 0)
                    continue;
                auto* out = reinterpret_cast<QRgb*>(work->image.scanLine(int(y) / d));
                for (png_uint_32 c = 0; c < columns; ++c) {
                    const png_uint_32 x = PNG_COL_FROM_PASS_COL(c, pass);
                    if (x % png_uint_32(d) != 0)
                        continue;
                    const png_byte* p = &work->row[size_t(c) * size_t(channels)];
                    out[x / png_uint_32(d)] = alpha ? qPremultiply(qRgba(p[0], p[1], p[2], p[3])) : qRgb(p[0], p[1], p[2]);
                }
            }
        }
    }
    // What follows the last row (text, the end chunk) adds nothing to the picture and is not read.
    return true;
}

}  // namespace

PngHeader readPngHeader(const QByteArray& head)
{
    PngHeader header;
    if (head.size() < kIhdrBytes || head.mid(kSignatureBytes + 4, 4) != "IHDR")
        return header;
    const auto* ihdr = reinterpret_cast<const uchar*>(head.constData()) + kSignatureBytes + 8;
    const quint32 width = qFromBigEndian<quint32>(ihdr);
    const quint32 height = qFromBigEndian<quint32>(ihdr + 4);
    const int bitDepth = ihdr[8];
    const int colourType = ihdr[9];
    int channels = 0;
    switch (colourType) {
    case PNG_COLOR_TYPE_GRAY: channels = 1; break;
    case PNG_COLOR_TYPE_RGB: channels = 3; break;
    case PNG_COLOR_TYPE_PALETTE: channels = 1; break;
    case PNG_COLOR_TYPE_GRAY_ALPHA: channels = 2; break;
    case PNG_COLOR_TYPE_RGB_ALPHA: channels = 4; break;
    default: return header;
    }
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF || bitDepth == 0)
        return header;
    header.isValid = true;
    header.size = QSize(int(width), int(height));
    header.bitDepth = bitDepth;
    header.channels = channels;
    header.interlaced = ihdr[12] != 0;
    return header;
}

qint64 pngMinimumBytes(const PngHeader& header)
{
    if (!header.isValid)
        return 0;
    const qint64 rowBytes = 1 + (qint64(header.size.width()) * header.bitDepth * header.channels + 7) / 8;
    return rowBytes * header.size.height() / kDeflateMaxRatio;
}

Result decodePngReduced(QIODevice* device, int divisor)
{
    PngWork work;
    work.device = device;
    work.divisor = std::max(1, divisor);
    png_structp png =
        png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &work, fail, ignoreWarning, nullptr, allocate, release);
    if (!png)
        return failure(Error::TooLarge, Format::Png, QStringLiteral("no memory to decode the PNG picture"));
    png_set_user_limits(png, kMaxSidePixels, kMaxSidePixels);
#ifdef PNG_IGNORE_ADLER32
    // The checksum of the inflated rows costs as much as reducing them, and the chunks' CRCs already check the
    // bytes they come from.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_set_chunk_malloc_max(png, kLargestChunkBytes);
    png_infop info = png_create_info_struct(png);
    const bool ok = info && run(png, info, &work);
    // A picture that failed half-way stops the reducing thread here.
    work.pipeline.reset();
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok)
        return failure(Error::InvalidData, Format::Png,
                       QStringLiteral("PNG picture could not be decoded: %1").arg(work.error));
    Result result;
    result.format = Format::Png;
    result.image = std::move(work.image);
    return result;
}

}  // namespace pictureio::detail
