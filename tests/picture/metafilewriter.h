#pragma once

#include <QByteArray>
#include <QColor>
#include <QRect>

#include <cstdint>
#include <cstdlib>
#include <vector>

// Writes small Windows metafiles for the tests: filled rectangles on a known canvas.
namespace metafilewriter {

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
constexpr int kAnisotropic = 8;
constexpr int kNullPen = 5;
}  // namespace wmfrec

inline void wmfRecord(QByteArray& out, int function, const std::vector<int>& params)
{
    put32(out, uint32_t(3 + params.size()));
    put16(out, function);
    for (int p : params)
        put16(out, p);
}

// A WMF whose window is extent at origin and which fills each rectangle without outline.
// A negative extent turns an axis round. With unitsPerInch > 0 it gets a placeable header
// whose bounding box is the size of the window.
inline QByteArray wmf(QSize extent, const std::vector<FilledRect>& rects, int unitsPerInch, QPoint origin = {})
{
    using namespace wmfrec;
    QByteArray records;
    wmfRecord(records, kSetMapMode, {kAnisotropic});
    wmfRecord(records, kSetWindowOrg, {origin.y(), origin.x()});
    wmfRecord(records, kSetWindowExt, {extent.height(), extent.width()});
    wmfRecord(records, kCreatePenIndirect, {kNullPen, 0, 0, 0, 0});
    wmfRecord(records, kSelectObject, {0});
    for (const FilledRect& r : rects) {
        const uint32_t c = colorRef(r.colour);
        wmfRecord(records, kCreateBrushIndirect, {0, int(c & 0xFFFF), int(c >> 16), 0});
        wmfRecord(records, kSelectObject, {1});
        wmfRecord(records, kRectangle,
                  {r.rect.bottom() + 1, r.rect.right() + 1, r.rect.top(), r.rect.left()});
        wmfRecord(records, kDeleteObject, {1});
    }
    wmfRecord(records, kEof, {});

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
    const int headerWords = 9;
    put16(out, 1);
    put16(out, headerWords);
    put16(out, 0x0300);
    put32(out, uint32_t(headerWords + records.size() / 2));
    put16(out, 2);
    put32(out, 9);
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
}  // namespace emfrec

inline void emfRecord(QByteArray& out, uint32_t type, const std::vector<uint32_t>& params)
{
    put32(out, type);
    put32(out, uint32_t(8 + 4 * params.size()));
    for (uint32_t p : params)
        put32(out, p);
}

// An EMF drawn in device pixels (canvas in pixels), with its frame given in 0.01 mm.
inline QByteArray emf(QSize canvas, QRect frameHundredthsMm, const std::vector<FilledRect>& rects)
{
    using namespace emfrec;
    QByteArray records;
    emfRecord(records, kSelectObject, {kStockNullPen});
    for (const FilledRect& r : rects) {
        emfRecord(records, kCreateBrushIndirect, {1, 0, colorRef(r.colour), 0});
        emfRecord(records, kSelectObject, {1});
        emfRecord(records, kRectangle, {uint32_t(r.rect.left()), uint32_t(r.rect.top()),
                                        uint32_t(r.rect.right() + 1), uint32_t(r.rect.bottom() + 1)});
        emfRecord(records, kSelectObject, {kStockNullPen});
        emfRecord(records, kDeleteObject, {1});
    }
    emfRecord(records, kEof, {0, 16, 20});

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
    put32(header, uint32_t(2 + 5 * rects.size() + 1));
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

}  // namespace metafilewriter
