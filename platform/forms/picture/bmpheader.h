#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>

namespace pictureio::detail {

// The file header, the info header and the colour masks that may follow a 40-byte one.
constexpr qint64 kBmpHeaderPeekBytes = 70;

struct BmpLayout {
    bool isValid = false;
    bool tooLarge = false;
    QString error;

    // What the headers say, once they are valid.
    QSize size;
    bool topDown = false;       // rows stored from the top, as a negative height says
    int bitCount = 0;
    uint32_t compression = 0;
    uint32_t infoBytes = 0;     // the info header's own length
    qint64 pixelOffset = 0;     // of the first row, from the file's start
    qint64 rowBytes = 0;        // a row with its padding to four bytes
    int colourCount = 0;        // palette entries, for 8 bits a pixel or fewer
    int paletteEntryBytes = 4;  // 3 in the oldest (core) header
    // Red, green, blue and alpha masks of a 16 or 32-bit pixel; alpha 0 when it has none.
    std::array<uint32_t, 4> masks{};
    // Uncompressed rows of a kind Qt's reader reads too: they can be read one by one and reduced as they are
    // read (decodeBmpReduced). Run-length coded pictures are not.
    bool hasPlainRows = false;
};

// Checks a BMP's headers before Qt sees them: the dimensions against the caps, and for
// uncompressed pixels that the file really holds the rows it declares (a truncated file
// would otherwise make Qt allocate the whole picture and fill it from nothing).
BmpLayout inspectBmp(const QByteArray& header, qint64 totalBytes);

}  // namespace pictureio::detail
