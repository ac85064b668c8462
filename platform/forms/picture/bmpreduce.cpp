/*
 * Decodes an uncompressed BMP at a fraction of its size while reading its rows one at a time.
 * readPalette fetches any palette, and reducedFormat chooses 8-bit grey, RGB32 or premultiplied
 * ARGB32 from it and from the masks. For each file row, RowDecoder turns the bytes into greys or
 * colours, and SquareSums adds them into per-output-pixel totals. SquareSums writes the means once
 * the last file row of a band of squares is in. Both public functions treat the device's current
 * position as the file's first byte.
 */
#include "platform/forms/picture/bmpreduce.h"

#include "platform/forms/picture/rasterdecoder.h"
#include "platform/system/largebuffer.h"

#include <QIODevice>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace pictureio::detail {

namespace {

// The palette starts after this header and the info header, counted from the file's start.
constexpr qint64 kFileHeaderBytes = 14;

// The palette the device's BMP holds after its info header; empty when it is cut short.
QList<QRgb> readPalette(QIODevice* device, const BmpLayout& layout)
{
    if (layout.bitCount > 8)
        return {};
    // The position is restored after the read, so callers such as bmpReducedFormat leave the
    // device where it was.
    const qint64 start = device->pos();
    const qint64 length = qint64(layout.colourCount) * layout.paletteEntryBytes;
    QByteArray bytes;
    if (device->seek(start + kFileHeaderBytes + layout.infoBytes))
        bytes = device->read(length);
    device->seek(start);
    // A colourCount of 0 also gives an empty palette, which reducedFormat turns into
    // Format_Invalid for 8 bits a pixel or fewer.
    if (bytes.size() != length || layout.colourCount == 0)
        return {};
    QList<QRgb> palette;
    palette.reserve(layout.colourCount);
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    // With 4-byte entries the fourth byte of each is skipped; core headers pack entries in 3
    // bytes.
    for (int i = 0; i < layout.colourCount; ++i, p += layout.paletteEntryBytes)
        palette.append(qRgb(p[2], p[1], p[0]));  // blue, green, red
    return palette;
}

// For paletted pictures, grey is chosen only when every entry has equal red, green and blue; an
// empty palette is Format_Invalid. Deeper pixels choose their format only from whether the alpha
// mask is non-zero.
QImage::Format reducedFormat(const BmpLayout& layout, const QList<QRgb>& palette)
{
    if (layout.bitCount <= 8) {
        if (palette.isEmpty())
            return QImage::Format_Invalid;
        const bool grey = std::all_of(palette.begin(), palette.end(),
                                      [](QRgb c) { return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c); });
        return grey ? QImage::Format_Grayscale8 : QImage::Format_RGB32;
    }
    return layout.masks[3] != 0 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
}

// One colour of a 16 or 32-bit pixel, as Qt's reader takes it: the mask's top 8 bits at most, their value
// widened to 8 bits by repeating its bits (5 bits abcde give abcdeabc).
class MaskChannel
{
public:
    explicit MaskChannel(uint32_t mask)
    {
        // Shifts until the mask fits in 8 bits and starts at bit 0. For example, 0xF800 (5-6-5
        // red) shifts 11 times to 0x1F, and 0x3FF shifts twice to 0xFF, keeping its top 8 bits. A
        // zero mask stays 0, so every lookup gives m_table[0], which is 0.
        while (mask >= 0x100 || (mask != 0 && (mask & 1) == 0)) {
            ++m_shift;
            mask >>= 1;
        }
        m_mask = mask;
        int bits = 0;
        for (uint32_t m = mask; m != 0; m >>= 1)
            ++bits;
        // Only entries up to m_mask are ever looked up. Take bits 3 and v 0b101: 0xA0, then 0xA0 |
        // 0x14 = 0xB4, then 0xB4 | 0x02 = 0xB6. That is 101 101 10.
        for (uint32_t v = 0; v < m_table.size(); ++v) {
            if (bits == 0 || bits >= 8) {
                m_table[v] = uchar(v);
                continue;
            }
            // With bits 1 and v 1, the doubling fills 0x80, then 0xC0, then 0xF0, then 0xFF. So a
            // 1-bit channel gives 0 or 255.
            uint32_t wide = v << (8 - bits);
            for (int filled = bits; filled < 8; filled *= 2)
                wide |= wide >> filled;
            m_table[v] = uchar(wide);
        }
    }
    uchar operator()(uint32_t pixel) const { return m_table[(pixel >> m_shift) & m_mask]; }

private:
    int m_shift = 0;
    uint32_t m_mask = 0;
    std::array<uchar, 256> m_table{};
};

// Turns the rows of the file into grey values or colours, one a pixel.
class RowDecoder
{
public:
    RowDecoder(const BmpLayout& layout, const QList<QRgb>& palette)
        : m_bitCount(layout.bitCount), m_width(layout.size.width()), m_red(layout.masks[0]), m_green(layout.masks[1]),
          m_blue(layout.masks[2]), m_alpha(layout.masks[3]), m_hasAlpha(layout.masks[3] != 0)
    {
        // Indexes past the palette's end are black, as in Qt's reader.
        const int entries = 1 << std::min(m_bitCount, 8);
        // Builds the tables only for paletted pictures, with 1 << bitCount entries, so every index
        // a pixel can hold has a colour. The grey of an entry is its red, which equals its green
        // and blue whenever grey output is chosen.
        for (int i = 0; i < entries && m_bitCount <= 8; ++i) {
            const QRgb c = i < palette.size() ? palette[i] : qRgb(0, 0, 0);
            m_colours.push_back(c);
            m_greys.push_back(uchar(qRed(c)));
        }
        // For 1-bit rows, the 8 greys of every possible byte are precomputed, so greys() can copy
        // 8 pixels at a time.
        if (m_bitCount == 1) {
            // Eight pixels from each byte, the highest bit first.
            for (int byte = 0; byte < 256; ++byte)
                for (int bit = 0; bit < 8; ++bit)
                    m_greyOctets[size_t(byte)][size_t(bit)] = m_greys[size_t((byte >> (7 - bit)) & 1)];
        }
    }

    // The pixels' palette indexes, for 8 bits a pixel or fewer.
    void indexes(const uchar* row, uchar* out) const
    {
        // At 4 bits an even x takes the high nibble; x = 3 reads byte 1 with shift 0, its low
        // nibble. Depths other than 1 and 4 copy one byte a pixel.
        switch (m_bitCount) {
        case 1:
            for (int x = 0; x < m_width; ++x)
                out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
            break;
        case 4:
            for (int x = 0; x < m_width; ++x)
                out[x] = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F;
            break;
        default:
            std::memcpy(out, row, size_t(m_width));
            break;
        }
    }

    void greys(const uchar* row, uchar* out, uchar* scratch) const
    {
        if (m_bitCount == 1) {
            // With width 13, one whole byte gives pixels 0 to 7 by table, and the tail loop takes
            // pixels 8 to 12 from byte 1.
            const int whole = m_width / 8;
            for (int i = 0; i < whole; ++i)
                std::memcpy(out + size_t(i) * 8, m_greyOctets[row[i]].data(), 8);
            for (int x = whole * 8; x < m_width; ++x)
                out[x] = m_greys[size_t((row[x >> 3] >> (7 - (x & 7))) & 1)];
            return;
        }
        // Depths other than 1 map indexes through scratch, which must hold width bytes.
        indexes(row, scratch);
        for (int x = 0; x < m_width; ++x)
            out[x] = m_greys[scratch[x]];
    }

    // Colours as Qt's reader makes them, not premultiplied.
    void colours(const uchar* row, QRgb* out, uchar* scratch) const
    {
        if (m_bitCount <= 8) {
            indexes(row, scratch);
            for (int x = 0; x < m_width; ++x)
                out[x] = m_colours[scratch[x]];
            return;
        }
        // Pixels of 16, 24 or 32 bits take 2, 3 or 4 bytes. They are assembled little-endian
        // before each mask channel extracts its part.
        const int bytesPerPixel = m_bitCount / 8;
        for (int x = 0; x < m_width; ++x, row += bytesPerPixel) {
            uint32_t c = uint32_t(row[0]) | (uint32_t(row[1]) << 8);
            if (bytesPerPixel > 2)
                c |= uint32_t(row[2]) << 16;
            if (bytesPerPixel > 3)
                c |= uint32_t(row[3]) << 24;
            // Without an alpha mask every pixel is opaque.
            out[x] = qRgba(m_red(c), m_green(c), m_blue(c), m_hasAlpha ? m_alpha(c) : 0xFF);
        }
    }

private:
    int m_bitCount;
    int m_width;
    MaskChannel m_red;
    MaskChannel m_green;
    MaskChannel m_blue;
    MaskChannel m_alpha;
    bool m_hasAlpha;
    std::vector<QRgb> m_colours;
    std::vector<uchar> m_greys;
    std::array<std::array<uchar, 8>, 256> m_greyOctets{};
};

// Sums the pixels of each square of the reduced row under way and writes their means.
class SquareSums
{
public:
    // Keeps four 64-bit totals per output column: red, green, blue and alpha, or only the first
    // for grey. m_width is the full picture's width.
    SquareSums(QImage* image, int width, int divisor)
        : m_image(image), m_width(width), m_divisor(divisor), m_sums(size_t(image->width()) * 4, 0)
    {
    }

    void addGreys(const uchar* greys)
    {
        quint64* s = m_sums.data();
        // Each outer pass covers one output column's run of up to m_divisor pixels. With width 10
        // and divisor 4 the runs are 0-3, 4-7 and 8-9, so the last column is narrower.
        for (int x = 0; x < m_width; s += 4) {
            const int end = std::min(m_width, x + m_divisor);
            quint32 sum = 0;
            for (; x < end; ++x)
                sum += greys[x];
            s[0] += sum;
        }
    }

    void addColours(const QRgb* colours, bool alpha)
    {
        quint64* s = m_sums.data();
        for (int x = 0; x < m_width; s += 4) {
            const int end = std::min(m_width, x + m_divisor);
            quint64 r = 0, g = 0, b = 0, a = 0;
            for (; x < end; ++x) {
                const QRgb c = colours[x];
                // With alpha, the colours are summed premultiplied: a mean of premultiplied colours.
                const quint32 weight = alpha ? quint32(qAlpha(c)) : 1;
                r += quint64(qRed(c)) * weight;
                g += quint64(qGreen(c)) * weight;
                b += quint64(qBlue(c)) * weight;
                a += quint32(qAlpha(c));
            }
            s[0] += r;
            s[1] += g;
            s[2] += b;
            s[3] += a;
        }
    }

    // Writes reduced row outY, the mean of rows rows of sums, and starts the next.
    void write(int outY, int rows)
    {
        const int outWidth = m_image->width();
        uchar* line = m_image->scanLine(outY);
        const QImage::Format format = m_image->format();
        for (int ox = 0; ox < outWidth; ++ox) {
            quint64* s = &m_sums[size_t(ox) * 4];
            // Counts the pixels actually summed: the last column's width times the band's rows.
            // Width 10, divisor 4 and ox 2 give min(4, 2) = 2 columns.
            const quint64 n = quint64(std::min(m_divisor, m_width - ox * m_divisor)) * quint64(rows);
            // Rounds to the nearest integer by adding half the count before dividing.
            const auto mean = [](quint64 sum, quint64 count) { return int((sum + count / 2) / count); };
            if (format == QImage::Format_Grayscale8) {
                line[ox] = uchar(mean(s[0], n));
            } else if (format == QImage::Format_ARGB32_Premultiplied) {
                reinterpret_cast<QRgb*>(line)[ox] =
                    qRgba(mean(s[0], n * 255), mean(s[1], n * 255), mean(s[2], n * 255), mean(s[3], n));
            } else {
                reinterpret_cast<QRgb*>(line)[ox] = qRgb(mean(s[0], n), mean(s[1], n), mean(s[2], n));
            }
            // The totals are cleared, so the next band of squares starts from zero.
            s[0] = s[1] = s[2] = s[3] = 0;
        }
    }

private:
    QImage* m_image;
    int m_width;
    int m_divisor;
    std::vector<quint64> m_sums;
};

}  // namespace

QImage::Format bmpReducedFormat(QIODevice* device, const BmpLayout& layout)
{
    return reducedFormat(layout, readPalette(device, layout));
}

Result decodeBmpReduced(QIODevice* device, const BmpLayout& layout, int divisor)
{
    // The start is the file's first byte; pixelOffset is measured from it.
    const qint64 start = device->pos();
    const QList<QRgb> palette = readPalette(device, layout);
    const QImage::Format format = reducedFormat(layout, palette);
    if (format == QImage::Format_Invalid)
        return failure(Error::InvalidData, Format::Bmp,
                       QStringLiteral("BMP palette of %1 colours is cut short").arg(layout.colourCount));
    // A divisor below 1 is treated as 1, a full-size decode.
    const int d = std::max(1, divisor);
    const int width = layout.size.width();
    const int height = layout.size.height();
    QImage image(reducedSize(layout.size, d), format);
    // A null image means the reduced picture could not be allocated.
    if (image.isNull())
        return failure(Error::TooLarge, Format::Bmp, QStringLiteral("no memory for the reduced BMP picture"));
    // Filled row by row as the file is read: it takes memory as it fills.
    sys::preferHugePages(image.bits(), size_t(image.sizeInBytes()));

    const RowDecoder decoder(layout, palette);
    SquareSums sums(&image, width, d);
    // The last row may come without its padding.
    const qint64 neededBytes = (qint64(width) * layout.bitCount + 7) / 8;
    QByteArray row(qsizetype(layout.rowBytes), '\0');
    std::vector<uchar> scratch(static_cast<size_t>(width));
    // Only the buffer of the chosen format gets storage; the other stays empty.
    std::vector<uchar> greys(format == QImage::Format_Grayscale8 ? size_t(width) : 0);
    std::vector<QRgb> colours(format == QImage::Format_Grayscale8 ? 0 : size_t(width));
    const bool alpha = format == QImage::Format_ARGB32_Premultiplied;
    if (!device->seek(start + layout.pixelOffset))
        return failure(Error::InvalidData, Format::Bmp, QStringLiteral("BMP pixels at offset %1 cannot be reached")
                                                            .arg(layout.pixelOffset));
    // Rows come from the bottom up unless the header's height is negative; a square's row is written once
    // its last row in the file's order is in.
    for (int i = 0; i < height; ++i) {
        const qint64 read = device->read(row.data(), layout.rowBytes);
        if (read < neededBytes)
            return failure(Error::InvalidData, Format::Bmp,
                           QStringLiteral("BMP ends in row %1 of %2 (truncated file)").arg(i + 1).arg(height));
        const auto* bytes = reinterpret_cast<const uchar*>(row.constData());
        if (format == QImage::Format_Grayscale8) {
            decoder.greys(bytes, greys.data(), scratch.data());
            sums.addGreys(greys.data());
        } else {
            decoder.colours(bytes, colours.data(), scratch.data());
            sums.addColours(colours.data(), alpha);
        }
        // Maps the file's row order to picture rows; bottom-up files start at height - 1.
        const int y = layout.topDown ? i : height - 1 - i;
        const int squareTop = y / d * d;
        const int squareBottom = std::min(height, squareTop + d) - 1;
        // A square's sums span several file rows, so it is written on whichever of its rows comes
        // last in the file. With height 10, d 4 and a bottom-up file, i = 0 gives y 9 in the
        // square of rows 8 and 9. Row 8 arrives at i = 1, and it writes output row 2 from 2 rows.
        if (y == (layout.topDown ? squareBottom : squareTop))
            sums.write(y / d, squareBottom - squareTop + 1);
    }

    Result result;
    result.format = Format::Bmp;
    // pixelSize reports the full picture's size, while the image holds the reduced one.
    result.pixelSize = layout.size;
    result.image = std::move(image);
    return result;
}

}  // namespace pictureio::detail
