#pragma once

#include <QByteArray>
#include <QColor>
#include <QRect>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

// Writes small Windows metafiles for the tests: filled rectangles on a known canvas.
namespace metafilewriter {

// Records written after the rectangle of an index; returns how many.
using AfterRect = std::function<int(QByteArray& records, int index)>;

struct FilledRect {
    QRect rect;  // in the metafile's logical units
    QColor colour;
};

inline void put16(QByteArray& out, int value)
{
    out.append(char(value & 0xFF));
    out.append(char((value >> 8) & 0xFF));
}

inline void put32(QByteArray& out, uint32_t value)
{
    put16(out, int(value & 0xFFFF));
    put16(out, int(value >> 16));
}

inline uint32_t colorRef(const QColor& c)
{
    return uint32_t(c.red()) | (uint32_t(c.green()) << 8) | (uint32_t(c.blue()) << 16);
}

namespace wmfrec {
constexpr int kSetMapMode = 0x0103;
constexpr int kSetWindowOrg = 0x020B;
constexpr int kSetWindowExt = 0x020C;
constexpr int kCreateBrushIndirect = 0x02FC;
constexpr int kCreatePenIndirect = 0x02FA;
constexpr int kSelectObject = 0x012D;
constexpr int kDeleteObject = 0x01F0;
constexpr int kRectangle = 0x041B;
constexpr int kEof = 0x0000;
constexpr int kStretchDib = 0x0F43;
constexpr int kDibStretchBlt = 0x0B41;
constexpr int kDibBitBlt = 0x0940;
constexpr int kSetDibToDev = 0x0D33;
constexpr int kDibCreatePatternBrush = 0x0142;
constexpr int kAnisotropic = 8;
constexpr int kNullPen = 5;
constexpr int kSetStretchBltMode = 0x0107;
}  // namespace wmfrec

inline void wmfRecord(QByteArray& out, int function, const std::vector<int>& params)
{
    put32(out, uint32_t(3 + params.size()));
    put16(out, function);
    for (int p : params)
        put16(out, p);
}

// A record of function whose parameters end with a device-independent bitmap: the bitmap's whole size copied
// from (0, 0) to dest in logical units, the bitmap as it is.
inline QByteArray dibRecord(int function, QRect dest, QSize source, const QByteArray& dib)
{
    using namespace wmfrec;
    constexpr uint32_t kSrcCopy = 0x00CC0020;
    const int ropLow = int(kSrcCopy & 0xFFFF);
    const int ropHigh = int(kSrcCopy >> 16);
    std::vector<int> params;
    switch (function) {
    case kStretchDib:
        params = {ropLow, ropHigh, 0, source.height(), source.width(), 0, 0,
                  dest.height(), dest.width(), dest.top(), dest.left()};
        break;
    case kDibStretchBlt:
        params = {ropLow, ropHigh, source.height(), source.width(), 0, 0,
                  dest.height(), dest.width(), dest.top(), dest.left()};
        break;
    case kDibBitBlt:
        params = {ropLow, ropHigh, 0, 0, dest.height(), dest.width(), dest.top(), dest.left()};
        break;
    case kSetDibToDev:
        params = {0, source.height(), 0, 0, 0, dest.height(), dest.width(), dest.top(), dest.left()};
        break;
    case kDibCreatePatternBrush:
        params = {5, 0};  // BS_DIBPATTERNPT, DIB_RGB_COLORS
        break;
    }
    QByteArray out;
    put32(out, uint32_t(3 + params.size() + (dib.size() + 1) / 2));
    put16(out, function);
    for (int p : params)
        put16(out, p);
    out += dib;
    if (dib.size() % 2)
        out += '\0';
    return out;
}

// A bitmap without file header: BITMAPINFOHEADER and bottom-up rows of 24 bits, all of colour.
inline QByteArray dib24(QSize size, const QColor& colour)
{
    QByteArray out;
    const int rowBytes = (size.width() * 3 + 3) / 4 * 4;
    for (uint32_t v : {40u, uint32_t(size.width()), uint32_t(size.height())})
        put32(out, v);
    put16(out, 1);
    put16(out, 24);
    for (uint32_t v : {0u, uint32_t(rowBytes * size.height()), 2835u, 2835u, 0u, 0u})
        put32(out, v);
    QByteArray row(rowBytes, '\0');
    for (int x = 0; x < size.width(); ++x) {
        row[3 * x] = char(colour.blue());
        row[3 * x + 1] = char(colour.green());
        row[3 * x + 2] = char(colour.red());
    }
    for (int y = 0; y < size.height(); ++y)
        out += row;
    return out;
}

inline QByteArray wmfFile(QSize extent, int unitsPerInch, QByteArray records);

// A WMF whose window is extent at origin and which fills each rectangle without outline, then plays
// extraRecords. A negative extent turns an axis round. With unitsPerInch > 0 it gets a placeable header
// whose bounding box is the size of the window. A leading record goes first; afterRect writes records after
// each rectangle (the pen is in slot 0, the brush in slot 1).
inline QByteArray wmf(QSize extent, const std::vector<FilledRect>& rects, int unitsPerInch, QPoint origin = {},
                      const QByteArray& leadingRecord = {}, const QByteArray& extraRecords = {},
                      const AfterRect& afterRect = {})
{
    using namespace wmfrec;
    QByteArray records = leadingRecord;
    wmfRecord(records, kSetMapMode, {kAnisotropic});
    wmfRecord(records, kSetWindowOrg, {origin.y(), origin.x()});
    wmfRecord(records, kSetWindowExt, {extent.height(), extent.width()});
    wmfRecord(records, kCreatePenIndirect, {kNullPen, 0, 0, 0, 0});
    wmfRecord(records, kSelectObject, {0});
    // A brush is made for a colour and kept for the rectangles after it that have the same.
    std::optional<QColor> brush;
    for (const FilledRect& r : rects) {
        if (brush != r.colour) {
            if (brush)
                wmfRecord(records, kDeleteObject, {1});
            const uint32_t c = colorRef(r.colour);
            wmfRecord(records, kCreateBrushIndirect, {0, int(c & 0xFFFF), int(c >> 16), 0});
            wmfRecord(records, kSelectObject, {1});
            brush = r.colour;
        }
        wmfRecord(records, kRectangle,
                  {r.rect.bottom() + 1, r.rect.right() + 1, r.rect.top(), r.rect.left()});
        if (afterRect)
            afterRect(records, int(&r - rects.data()));
    }
    if (brush)
        wmfRecord(records, kDeleteObject, {1});
    records += extraRecords;
    return wmfFile(extent, unitsPerInch, records);
}

// The records, an end-of-file record after them, behind a metafile header and, with unitsPerInch > 0, a
// placeable header whose bounding box is extent.
inline QByteArray wmfFile(QSize extent, int unitsPerInch, QByteArray records)
{
    wmfRecord(records, wmfrec::kEof, {});
    QByteArray out;
    if (unitsPerInch > 0) {
        QByteArray placeable;
        put32(placeable, 0x9AC6CDD7);
        put16(placeable, 0);
        put16(placeable, 0);
        put16(placeable, 0);
        put16(placeable, std::abs(extent.width()));
        put16(placeable, std::abs(extent.height()));
        put16(placeable, unitsPerInch);
        put32(placeable, 0);
        uint16_t checksum = 0;
        for (int i = 0; i < 20; i += 2)
            checksum ^= uint16_t(uint8_t(placeable[i]) | (uint8_t(placeable[i + 1]) << 8));
        put16(placeable, checksum);
        out += placeable;
    }
    // The largest record's size, in words: libwmf reads each record into a buffer of that size.
    uint32_t largest = 0;
    for (qsizetype at = 0; at + 4 <= records.size();) {
        const uint32_t words = uint32_t(uint8_t(records[at])) | uint32_t(uint8_t(records[at + 1])) << 8
                               | uint32_t(uint8_t(records[at + 2])) << 16 | uint32_t(uint8_t(records[at + 3])) << 24;
        largest = std::max(largest, words);
        at += qsizetype(words) * 2;
        if (words == 0)
            break;
    }
    const int headerWords = 9;
    put16(out, 1);
    put16(out, headerWords);
    put16(out, 0x0300);
    put32(out, uint32_t(headerWords + records.size() / 2));
    put16(out, 3);  // the size of the object table: a pen, a brush and a font
    put32(out, largest);
    put16(out, 0);
    return out + records;
}

namespace emfrec {
constexpr uint32_t kHeader = 1;
constexpr uint32_t kEof = 14;
constexpr uint32_t kSelectObject = 37;
constexpr uint32_t kDeleteObject = 40;
constexpr uint32_t kCreateBrushIndirect = 39;
constexpr uint32_t kRectangle = 43;
constexpr uint32_t kStockNullPen = 0x80000008;
constexpr uint32_t kStockWhiteBrush = 0x80000000;
constexpr uint32_t kSetBrushOrgEx = 13;
}  // namespace emfrec

inline void emfRecord(QByteArray& out, uint32_t type, const std::vector<uint32_t>& params)
{
    put32(out, type);
    put32(out, uint32_t(8 + 4 * params.size()));
    for (uint32_t p : params)
        put32(out, p);
}

inline QByteArray emfFile(QSize canvas, QRect frameHundredthsMm, QByteArray records, uint32_t count);

// An EMF drawn in device pixels (canvas in pixels), with its frame given in 0.01 mm. A leading record goes
// first; afterRect writes records after each rectangle (the brush has index 1).
inline QByteArray emf(QSize canvas, QRect frameHundredthsMm, const std::vector<FilledRect>& rects,
                      const QByteArray& leadingRecord = {}, const AfterRect& afterRect = {})
{
    using namespace emfrec;
    QByteArray records = leadingRecord;
    emfRecord(records, kSelectObject, {kStockNullPen});
    uint32_t recordCount = leadingRecord.isEmpty() ? 1 : 2;
    std::optional<QColor> brush;
    const auto dropBrush = [&] {
        emfRecord(records, kSelectObject, {kStockWhiteBrush});
        emfRecord(records, kDeleteObject, {1});
        recordCount += 2;
    };
    for (const FilledRect& r : rects) {
        if (brush != r.colour) {
            if (brush)
                dropBrush();
            emfRecord(records, kCreateBrushIndirect, {1, 0, colorRef(r.colour), 0});
            emfRecord(records, kSelectObject, {1});
            recordCount += 2;
            brush = r.colour;
        }
        emfRecord(records, kRectangle, {uint32_t(r.rect.left()), uint32_t(r.rect.top()),
                                        uint32_t(r.rect.right() + 1), uint32_t(r.rect.bottom() + 1)});
        ++recordCount;
        if (afterRect)
            recordCount += uint32_t(afterRect(records, int(&r - rects.data())));
    }
    if (brush)
        dropBrush();
    return emfFile(canvas, frameHundredthsMm, records, recordCount);
}

// The records (count of them), an end-of-file record after them, behind a header whose bounds are canvas in
// device pixels and whose frame is given in 0.01 mm.
inline QByteArray emfFile(QSize canvas, QRect frameHundredthsMm, QByteArray records, uint32_t count)
{
    using namespace emfrec;
    emfRecord(records, kEof, {0, 16, 20});
    const uint32_t recordCount = count + 2;
    const uint32_t headerBytes = 88;
    QByteArray header;
    put32(header, kHeader);
    put32(header, headerBytes);
    for (int v : {0, 0, canvas.width() - 1, canvas.height() - 1})
        put32(header, uint32_t(v));
    for (int v : {frameHundredthsMm.left(), frameHundredthsMm.top(), frameHundredthsMm.right() + 1,
                  frameHundredthsMm.bottom() + 1})
        put32(header, uint32_t(v));
    put32(header, 0x464D4520);
    put32(header, 0x10000);
    put32(header, uint32_t(headerBytes + records.size()));
    put32(header, recordCount);
    put16(header, 2);
    put16(header, 0);
    put32(header, 0);  // description length
    put32(header, 0);  // description offset
    put32(header, 0);  // palette entries
    put32(header, 1920);
    put32(header, 1080);
    put32(header, 508);
    put32(header, 286);
    return header + records;
}

// A record that changes nothing the pictures above draw, and that only the converters take: the fast drawing
// leaves a metafile that has one to them.
inline QByteArray wmfForConverter()
{
    QByteArray record;
    wmfRecord(record, wmfrec::kSetStretchBltMode, {3});
    return record;
}

inline QByteArray emfForConverter()
{
    QByteArray record;
    emfRecord(record, emfrec::kSetBrushOrgEx, {0, 0});
    return record;
}

// Text records. WMF: a font (a LOGFONT whose face name is given in 8 bits) taking the lowest free slot, and
// ExtTextOut of 8-bit text with an advance for each byte when dx is given.
namespace wmfrec {
constexpr int kCreateFontIndirect = 0x02FB;
constexpr int kExtTextOut = 0x0A32;
constexpr int kTextOut = 0x0521;
constexpr int kSetTextAlign = 0x012E;
constexpr int kSetBkMode = 0x0102;
constexpr int kSetBkColor = 0x0201;
constexpr int kSetTextColor = 0x0209;
constexpr int kSetTextCharExtra = 0x0108;
constexpr int kSetMapperFlags = 0x0231;
}  // namespace wmfrec

// Bytes as 16-bit words, the last padded with a zero byte.
inline std::vector<int> words(const QByteArray& bytes)
{
    std::vector<int> out;
    for (qsizetype i = 0; i < bytes.size(); i += 2)
        out.push_back(uint8_t(bytes[i]) | (i + 1 < bytes.size() ? uint8_t(bytes[i + 1]) << 8 : 0));
    return out;
}

inline void wmfFont(QByteArray& out, int height, const QByteArray& face, int charset, int escapement = 0, int weight = 400)
{
    std::vector<int> params{height, 0, escapement, escapement, weight, 0, charset << 8, 0, 0};
    QByteArray name = face.left(31);
    name.append(char(0));
    for (int w : words(name))
        params.push_back(w);
    wmfRecord(out, wmfrec::kCreateFontIndirect, params);
}

inline void wmfExtTextOut(QByteArray& out, QPoint at, const QByteArray& text, const std::vector<int>& dx = {})
{
    std::vector<int> params{at.y(), at.x(), int(text.size()), 0};
    for (int w : words(text))
        params.push_back(w);
    params.insert(params.end(), dx.begin(), dx.end());
    wmfRecord(out, wmfrec::kExtTextOut, params);
}

// EMF: a font of the given height and face, and ExtTextOutW with an advance for each character.
namespace emfrec {
constexpr uint32_t kExtCreateFontIndirectW = 82;
constexpr uint32_t kExtTextOutW = 84;
constexpr uint32_t kSetTextAlign = 22;
constexpr uint32_t kSetBkMode = 18;
constexpr uint32_t kSetBkColor = 25;
constexpr uint32_t kSetTextColor = 24;
}  // namespace emfrec

inline void emfFont(QByteArray& out, uint32_t index, int height, const QString& face, int charset = 1, int escapement = 0)
{
    std::vector<uint32_t> params{index, uint32_t(height), 0, uint32_t(escapement), uint32_t(escapement), 400,
                                 uint32_t(charset) << 24, 0};
    QString name = face.left(31);
    name.resize(32, QChar(0));
    for (int i = 0; i < 32; i += 2)
        params.push_back(uint32_t(name[i].unicode()) | (uint32_t(name[i + 1].unicode()) << 16));
    emfRecord(out, emfrec::kExtCreateFontIndirectW, params);
}

inline void emfExtTextOutW(QByteArray& out, QPoint at, const QString& text, const std::vector<int>& dx = {})
{
    // Bounds, graphics mode, scales, reference, count, string offset, options, rectangle, dx offset.
    const uint32_t fixed = 8 + 68;
    const uint32_t stringBytes = uint32_t((text.size() * 2 + 3) / 4 * 4);
    std::vector<uint32_t> params{0, 0, 0, 0, 1, 0, 0, uint32_t(at.x()), uint32_t(at.y()), uint32_t(text.size()), fixed,
                                 0, 0, 0, 0, 0, dx.empty() ? 0 : fixed + stringBytes};
    QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    utf16.resize(stringBytes, '\0');
    for (qsizetype i = 0; i < utf16.size(); i += 4)
        params.push_back(uint32_t(uint8_t(utf16[i])) | uint32_t(uint8_t(utf16[i + 1])) << 8
                         | uint32_t(uint8_t(utf16[i + 2])) << 16 | uint32_t(uint8_t(utf16[i + 3])) << 24);
    for (int d : dx)
        params.push_back(uint32_t(d));
    emfRecord(out, emfrec::kExtTextOutW, params);
}

// A drawing as a drawing program exports one: count small filled rectangles in rows of 600 over a canvas of
// size units, the colour changing every 100 of them (each change three records beside the rectangles').
inline QColor drawingColour(int index)
{
    return QColor::fromHsv((index / 100) * 37 % 360, 180, 220);
}

inline QRect drawingCell(QSize size, int count, int index)
{
    constexpr int kColumns = 600;
    const int rows = std::max(1, (count + kColumns - 1) / kColumns);
    const int cellWidth = std::max(2, size.width() / kColumns);
    const int cellHeight = std::max(2, size.height() / rows);
    return QRect(index % kColumns * cellWidth, index / kColumns * cellHeight, cellWidth - 1, cellHeight - 1);
}

inline std::vector<FilledRect> drawing(QSize size, int count)
{
    std::vector<FilledRect> rects;
    rects.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        rects.push_back({drawingCell(size, count, i), drawingColour(i)});
    return rects;
}

}  // namespace metafilewriter

namespace metafilewriter {

// A drawing with text, as a drawing program exports one: the rectangles of drawing() and, after every ninth, a
// label of a few characters in a 12-unit font with an advance for each character, standing on the rectangle's
// top edge over the row drawn before; in all about one record in ten is text. With records records in all.
inline int labelledDrawingRects(int records)
{
    return int(qint64(records) * 900 / 1027);
}

inline QByteArray labelledDrawing(QSize size, int records, bool emf, const QByteArray& leadingRecord = {})
{
    const int count = labelledDrawingRects(records);
    const auto rects = drawing(size, count);
    const AfterRect labels = [&](QByteArray& out, int index) {
        int written = 0;
        if (index == 0) {
            // The font goes into the slot after the brush's and stays selected.
            if (emf) {
                emfFont(out, 2, -12, QStringLiteral("DejaVu Sans"));
                emfRecord(out, emfrec::kSelectObject, {2});
                emfRecord(out, emfrec::kSetBkMode, {1});
                emfRecord(out, emfrec::kSetTextAlign, {24});
            } else {
                wmfFont(out, -12, "Arial", 0);
                wmfRecord(out, wmfrec::kSelectObject, {2});
                wmfRecord(out, wmfrec::kSetBkMode, {1});
                wmfRecord(out, wmfrec::kSetTextAlign, {24});
            }
            written += 4;
        }
        if (index % 9 == 8) {
            const QRect cell = drawingCell(size, count, index);
            const QByteArray label = "P" + QByteArray::number(index % 1000);
            const std::vector<int> dx(size_t(label.size()), 7);
            if (emf)
                emfExtTextOutW(out, cell.topLeft(), QString::fromLatin1(label), dx);
            else
                wmfExtTextOut(out, cell.topLeft(), label, dx);
            ++written;
        }
        return written;
    };
    const QRect frame(0, 0, size.width() * 2540 / 96, size.height() * 2540 / 96);
    return emf ? metafilewriter::emf(size, frame, rects, leadingRecord, labels)
               : metafilewriter::wmf(size, rects, 96, {}, leadingRecord, {}, labels);
}

}  // namespace metafilewriter
