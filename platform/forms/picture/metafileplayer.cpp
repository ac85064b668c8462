#include "platform/forms/picture/metafileplayer.h"

#include "platform/forms/picture/bytereader.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QTransform>

#include <cmath>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace pictureio::detail {

namespace {

// What a pen or a brush the metafile made draws with; a null style draws nothing.
struct GdiObject {
    enum Kind { Pen, Brush } kind = Pen;
    QPen pen;
    QBrush brush;
};

// GDI's drawing state, as far as the records the player takes change it.
struct DrawingState {
    QPen pen{QColor(Qt::black), 0};
    QBrush brush{Qt::white};
    Qt::FillRule fillRule = Qt::OddEvenFill;
    QPointF position;
};

QColor colour(uint32_t colorRef)
{
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

// A pen's style word: the line style in its low bits; in an EMF's extended pen also its ends and joins. A
// width of 0 is one pixel whatever the mapping, as Qt's cosmetic pen of width 0 is.
std::optional<QPen> makePen(uint32_t style, double width, uint32_t colorRef)
{
    constexpr uint32_t kNull = 5;
    constexpr uint32_t kInsideFrame = 6;
    QPen pen(colour(colorRef), std::max(0.0, width));
    switch (style & 0xF) {
    case 0: case kInsideFrame: pen.setStyle(Qt::SolidLine); break;
    case 1: pen.setStyle(Qt::DashLine); break;
    case 2: pen.setStyle(Qt::DotLine); break;
    case 3: pen.setStyle(Qt::DashDotLine); break;
    case 4: pen.setStyle(Qt::DashDotDotLine); break;
    case kNull: return QPen(Qt::NoPen);
    default: return std::nullopt;  // user styles and alternate dots need the pen's own pattern
    }
    switch (style & 0xF00) {
    case 0x000: pen.setCapStyle(Qt::RoundCap); break;
    case 0x100: pen.setCapStyle(Qt::SquareCap); break;
    case 0x200: pen.setCapStyle(Qt::FlatCap); break;
    default: return std::nullopt;
    }
    switch (style & 0xF000) {
    case 0x0000: pen.setJoinStyle(Qt::RoundJoin); break;
    case 0x1000: pen.setJoinStyle(Qt::BevelJoin); break;
    case 0x2000: pen.setJoinStyle(Qt::MiterJoin); break;
    default: return std::nullopt;
    }
    return pen;
}

// Solid and null brushes; hatches and patterns are left to the converters.
std::optional<QBrush> makeBrush(uint32_t style, uint32_t colorRef)
{
    constexpr uint32_t kSolid = 0;
    constexpr uint32_t kNull = 1;
    if (style == kSolid)
        return QBrush(colour(colorRef));
    if (style == kNull)
        return QBrush(Qt::NoBrush);
    return std::nullopt;
}

// The drawing, played in two passes over the same records: the first only checks that every record is one
// the player draws, the second draws. Records whose parameters do not fit in them fail the first pass.
class Player
{
public:
    Player(QPainter* painter) : m_painter(painter) {}

    bool drawing() const { return m_painter != nullptr; }
    DrawingState& state() { return m_state; }

    void apply()
    {
        if (!m_painter)
            return;
        m_painter->setPen(m_state.pen);
        m_painter->setBrush(m_state.brush);
    }

    void save() { m_saved.push_back(m_state); }
    // GDI's restore: a negative count from the top of the stack, a positive one an absolute level.
    bool restore(int which)
    {
        const qsizetype levels = qsizetype(m_saved.size());
        const qsizetype target = which < 0 ? levels + which : qsizetype(which) - 1;
        if (target < 0 || target >= levels)
            return false;
        m_state = m_saved[size_t(target)];
        m_saved.resize(size_t(target));
        apply();
        return true;
    }

    void rectangle(const QRectF& r)
    {
        if (m_painter)
            m_painter->drawRect(r.normalized());
    }
    void ellipse(const QRectF& r)
    {
        if (m_painter)
            m_painter->drawEllipse(r.normalized());
    }
    void polygon(const QPolygonF& points)
    {
        if (m_painter)
            m_painter->drawPolygon(points, m_state.fillRule);
    }
    void polyline(const QPolygonF& points)
    {
        if (m_painter)
            m_painter->drawPolyline(points);
    }
    void polyPolygon(const QPainterPath& path)
    {
        if (m_painter)
            m_painter->drawPath(path);
    }
    void lineTo(QPointF to)
    {
        if (m_painter && m_state.pen.style() != Qt::NoPen)
            m_painter->drawLine(m_state.position, to);
        m_state.position = to;
    }

private:
    QPainter* m_painter;
    DrawingState m_state;
    std::vector<DrawingState> m_saved;
};

// ---- WMF ----

namespace wmf {
constexpr qsizetype kPlaceableHeaderBytes = 22;
constexpr qsizetype kHeaderBytes = 18;
constexpr qsizetype kRecordParams = 6;
// The records the player draws or follows; the parameters of each come in reverse order of GDI's call.
enum : uint16_t {
    Eof = 0x0000,
    SaveDc = 0x001E,
    SetBkMode = 0x0102,
    SetMapMode = 0x0103,
    SetRop2 = 0x0104,
    SetPolyFillMode = 0x0106,
    RestoreDc = 0x0127,
    SelectObject = 0x012D,
    SetTextAlign = 0x012E,
    DeleteObject = 0x01F0,
    SetBkColor = 0x0201,
    SetTextColor = 0x0209,
    SetWindowOrg = 0x020B,
    SetWindowExt = 0x020C,
    LineTo = 0x0213,
    MoveTo = 0x0214,
    CreatePenIndirect = 0x02FA,
    CreateBrushIndirect = 0x02FC,
    Polygon = 0x0324,
    Polyline = 0x0325,
    Ellipse = 0x0418,
    Rectangle = 0x041B,
    PolyPolygon = 0x0538,
};
constexpr int kMapText = 1;
constexpr int kMapAnisotropic = 8;
constexpr int kRop2CopyPen = 13;
constexpr int kWinding = 2;
}  // namespace wmf

bool playWmfRecords(const QByteArray& bytes, const WmfMapping& mapping, Player& player)
{
    const ByteReader in(bytes);
    const qsizetype start = mapping.placeableBox.isNull() ? 0 : wmf::kPlaceableHeaderBytes;
    // A WMF's objects take the lowest free slot of its table, whose indices are 16 bits.
    constexpr size_t kMaxObjects = 65536;
    std::vector<std::optional<GdiObject>> objects;
    std::set<size_t> freeSlots;
    bool drawn = false;
    bool windowOriginSeen = false;
    bool windowExtentSeen = false;
    qsizetype offset = start + wmf::kHeaderBytes;
    for (;;) {
        if (!in.has(offset, wmf::kRecordParams))
            return false;
        const qint64 recordBytes = qint64(in.u32(offset)) * 2;
        const uint16_t function = in.u16(offset + 4);
        if (recordBytes < wmf::kRecordParams || recordBytes > bytes.size() - offset)
            return false;
        const qsizetype p = offset + wmf::kRecordParams;
        const qint64 paramWords = (recordBytes - wmf::kRecordParams) / 2;
        const auto needs = [&](qint64 words) { return paramWords >= words; };
        const auto word = [&](int i) { return double(in.i16(p + 2 * i)); };
        offset += recordBytes;
        switch (function) {
        case wmf::Eof:
            return true;
        case wmf::SetBkMode: case wmf::SetBkColor: case wmf::SetTextAlign: case wmf::SetTextColor:
            // Only text and styled lines over an opaque back use these; solid pens draw their lines whole.
            break;
        case wmf::SetMapMode:
            if (!needs(1) || drawn || (in.u16(p) != wmf::kMapText && in.u16(p) != wmf::kMapAnisotropic))
                return false;
            break;
        case wmf::SetWindowOrg:
            // The frame is the first window; a window moved once drawing has begun is the converters' to follow.
            if (drawn || windowOriginSeen)
                return false;
            windowOriginSeen = true;
            break;
        case wmf::SetWindowExt:
            if (drawn || windowExtentSeen)
                return false;
            windowExtentSeen = true;
            break;
        case wmf::SetRop2:
            if (!needs(1) || in.u16(p) != wmf::kRop2CopyPen)
                return false;
            break;
        case wmf::SetPolyFillMode:
            if (!needs(1))
                return false;
            player.state().fillRule = in.u16(p) == wmf::kWinding ? Qt::WindingFill : Qt::OddEvenFill;
            break;
        case wmf::SaveDc:
            player.save();
            break;
        case wmf::RestoreDc:
            if (!needs(1) || !player.restore(in.i16(p)))
                return false;
            break;
        case wmf::CreatePenIndirect:
        case wmf::CreateBrushIndirect: {
            GdiObject object;
            if (function == wmf::CreatePenIndirect) {
                // Style, width as a point (its x), colour.
                if (!needs(5))
                    return false;
                const auto pen = makePen(in.u16(p), in.i16(p + 2), in.u32(p + 6));
                if (!pen)
                    return false;
                object.kind = GdiObject::Pen;
                object.pen = *pen;
            } else {
                // Style, colour, hatch.
                if (!needs(4))
                    return false;
                const auto brush = makeBrush(in.u16(p), in.u32(p + 2));
                if (!brush)
                    return false;
                object.kind = GdiObject::Brush;
                object.brush = *brush;
            }
            size_t slot = objects.size();
            if (!freeSlots.empty()) {
                slot = *freeSlots.begin();
                freeSlots.erase(freeSlots.begin());
            } else if (slot == kMaxObjects) {
                return false;
            } else {
                objects.emplace_back();
            }
            objects[slot] = object;
            break;
        }
        case wmf::SelectObject:
        case wmf::DeleteObject: {
            if (!needs(1))
                return false;
            const uint16_t index = in.u16(p);
            if (index >= objects.size() || !objects[index])
                return false;
            if (function == wmf::DeleteObject) {
                objects[index].reset();
                freeSlots.insert(index);
            } else {
                if (objects[index]->kind == GdiObject::Pen)
                    player.state().pen = objects[index]->pen;
                else
                    player.state().brush = objects[index]->brush;
                player.apply();
            }
            break;
        }
        case wmf::Rectangle:
        case wmf::Ellipse: {
            if (!needs(4))
                return false;
            drawn = true;
            const QRectF r(QPointF(word(3), word(2)), QPointF(word(1), word(0)));
            if (function == wmf::Rectangle)
                player.rectangle(r);
            else
                player.ellipse(r);
            break;
        }
        case wmf::MoveTo:
        case wmf::LineTo: {
            if (!needs(2))
                return false;
            drawn = true;
            const QPointF to(word(1), word(0));
            if (function == wmf::MoveTo)
                player.state().position = to;
            else
                player.lineTo(to);
            break;
        }
        case wmf::Polygon:
        case wmf::Polyline: {
            if (!needs(1) || !needs(1 + 2 * qint64(in.u16(p))))
                return false;
            drawn = true;
            if (!player.drawing())
                break;
            const int count = in.u16(p);
            QPolygonF points(count);
            for (int i = 0; i < count; ++i)
                points[i] = QPointF(word(1 + 2 * i), word(2 + 2 * i));
            if (function == wmf::Polygon)
                player.polygon(points);
            else
                player.polyline(points);
            break;
        }
        case wmf::PolyPolygon: {
            // The number of polygons, the number of points of each, then all the points.
            if (!needs(1))
                return false;
            const int polygons = in.u16(p);
            if (!needs(1 + qint64(polygons)))
                return false;
            qint64 total = 0;
            for (int i = 0; i < polygons; ++i)
                total += in.u16(p + 2 + 2 * i);
            if (!needs(1 + qint64(polygons) + 2 * total))
                return false;
            drawn = true;
            if (!player.drawing())
                break;
            QPainterPath path;
            path.setFillRule(player.state().fillRule);
            int at = 1 + polygons;
            for (int i = 0; i < polygons; ++i) {
                const int count = in.u16(p + 2 + 2 * i);
                QPolygonF points(count);
                for (int j = 0; j < count; ++j, at += 2)
                    points[j] = QPointF(word(at), word(at + 1));
                path.addPolygon(points);
                path.closeSubpath();
            }
            player.polyPolygon(path);
            break;
        }
        default:
            return false;
        }
    }
}

// ---- EMF ----

namespace emf {
enum : uint32_t {
    Header = 1,
    Polygon = 3,
    Polyline = 4,
    PolyPolyline = 7,
    PolyPolygon = 8,
    SetWindowExtEx = 9,
    SetWindowOrgEx = 10,
    SetViewportExtEx = 11,
    SetViewportOrgEx = 12,
    Eof = 14,
    SetMapMode = 17,
    SetBkMode = 18,
    SetPolyFillMode = 19,
    SetRop2 = 20,
    SetStretchBltMode = 21,
    SetTextAlign = 22,
    SetTextColor = 24,
    SetBkColor = 25,
    MoveToEx = 27,
    SaveDc = 33,
    RestoreDc = 34,
    SelectObject = 37,
    CreatePen = 38,
    CreateBrushIndirect = 39,
    DeleteObject = 40,
    Ellipse = 42,
    Rectangle = 43,
    LineTo = 54,
    SetMiterLimit = 58,
    GdiComment = 70,
    PolyPolyline16 = 90,
    Polygon16 = 86,
    Polyline16 = 87,
    PolyPolygon16 = 91,
    ExtCreatePen = 95,
    SetIcmMode = 98,
};
constexpr uint32_t kMapText = 1;
constexpr uint32_t kMapAnisotropic = 8;
constexpr uint32_t kRop2CopyPen = 13;
constexpr uint32_t kWinding = 2;
constexpr uint32_t kStockObject = 0x80000000;
constexpr uint32_t kEmfPlusSignature = 0x2B464D45;  // "EMF+" at the start of a comment's data
constexpr uint32_t kGeometricPen = 0x10000;
// Header fields: bounds in device pixels, frame in 0.01 mm, the reference device in pixels and millimetres.
constexpr qsizetype kBounds = 8;
constexpr qsizetype kFrame = 24;
constexpr qsizetype kDevicePixels = 72;
constexpr qsizetype kDeviceMillimetres = 80;
}  // namespace emf

// The stock objects an EMF selects by number (its high bit set): brushes 0-5, pens 6-8; the rest (fonts, the
// palette) leave pens and brushes as they are.
std::optional<GdiObject> stockObject(uint32_t index)
{
    GdiObject object;
    object.kind = GdiObject::Brush;
    switch (index & ~emf::kStockObject) {
    case 0: object.brush = QBrush(Qt::white); return object;
    case 1: object.brush = QBrush(QColor(192, 192, 192)); return object;
    case 2: object.brush = QBrush(QColor(128, 128, 128)); return object;
    case 3: object.brush = QBrush(QColor(64, 64, 64)); return object;
    case 4: object.brush = QBrush(Qt::black); return object;
    case 5: object.brush = QBrush(Qt::NoBrush); return object;
    default: break;
    }
    object.kind = GdiObject::Pen;
    switch (index & ~emf::kStockObject) {
    case 6: object.pen = QPen(QColor(Qt::white), 0); return object;
    case 7: object.pen = QPen(QColor(Qt::black), 0); return object;
    case 8: object.pen = QPen(Qt::NoPen); return object;
    default: return std::nullopt;
    }
}

// How the EMF's logical units reach its reference device, from the mapping records before the drawing.
struct EmfMapping {
    uint32_t mapMode = emf::kMapText;
    QPointF windowOrigin, viewportOrigin;
    QSizeF windowExtent{1, 1}, viewportExtent{1, 1};

    QTransform toDevice() const
    {
        const double sx = mapMode == emf::kMapText ? 1.0 : viewportExtent.width() / windowExtent.width();
        const double sy = mapMode == emf::kMapText ? 1.0 : viewportExtent.height() / windowExtent.height();
        return QTransform(sx, 0, 0, sy, viewportOrigin.x() - windowOrigin.x() * sx,
                          viewportOrigin.y() - windowOrigin.y() * sy);
    }
};

// The first pass gathers the mapping and leaves it in mapping; the second draws through it.
bool playEmfRecords(const QByteArray& bytes, Player& player, EmfMapping* mapping)
{
    const ByteReader in(bytes);
    std::unordered_map<uint32_t, GdiObject> objects;
    bool drawn = false;
    qsizetype offset = 0;
    for (;;) {
        if (!in.has(offset, 8))
            return false;
        const uint32_t type = in.u32(offset);
        const qint64 size = in.u32(offset + 4);
        if (size < 8 || size > bytes.size() - offset)
            return false;
        const qsizetype p = offset + 8;
        const qint64 paramBytes = size - 8;
        const auto needs = [&](qint64 length) { return paramBytes >= length; };
        const auto i32 = [&](qsizetype at) { return double(in.i32(p + at)); };
        offset += size;
        // The points of a poly record: bounds (16 bytes), then the count, then the points.
        const auto points = [&](qsizetype at, qint64 count, bool wide) {
            QPolygonF polygon(static_cast<qsizetype>(count));
            const int step = wide ? 8 : 4;
            for (qint64 i = 0; i < count; ++i) {
                const qsizetype q = p + at + qsizetype(i) * step;
                polygon[i] = wide ? QPointF(in.i32(q), in.i32(q + 4)) : QPointF(in.i16(q), in.i16(q + 2));
            }
            return polygon;
        };
        switch (type) {
        case emf::Header:
            if (offset != size)
                return false;
            break;
        case emf::Eof:
            return true;
        case emf::SetBkMode: case emf::SetBkColor: case emf::SetTextAlign: case emf::SetTextColor:
        case emf::SetStretchBltMode: case emf::SetMiterLimit: case emf::SetIcmMode:
            break;
        case emf::GdiComment:
            // EMF+ records ride in comments; a file that has them is drawn by them, which is the converter's.
            if (needs(8) && in.u32(p + 4) == emf::kEmfPlusSignature)
                return false;
            break;
        case emf::SetMapMode:
            if (!needs(4) || drawn || (in.u32(p) != emf::kMapText && in.u32(p) != emf::kMapAnisotropic))
                return false;
            mapping->mapMode = in.u32(p);
            break;
        case emf::SetWindowExtEx: case emf::SetWindowOrgEx: case emf::SetViewportExtEx: case emf::SetViewportOrgEx: {
            if (!needs(8) || drawn)
                return false;
            const double x = i32(0);
            const double y = i32(4);
            if (type == emf::SetWindowExtEx || type == emf::SetViewportExtEx) {
                if (x == 0 || y == 0)
                    return false;
                (type == emf::SetWindowExtEx ? mapping->windowExtent : mapping->viewportExtent) = QSizeF(x, y);
            } else {
                (type == emf::SetWindowOrgEx ? mapping->windowOrigin : mapping->viewportOrigin) = QPointF(x, y);
            }
            break;
        }
        case emf::SetRop2:
            if (!needs(4) || in.u32(p) != emf::kRop2CopyPen)
                return false;
            break;
        case emf::SetPolyFillMode:
            if (!needs(4))
                return false;
            player.state().fillRule = in.u32(p) == emf::kWinding ? Qt::WindingFill : Qt::OddEvenFill;
            break;
        case emf::SaveDc:
            player.save();
            break;
        case emf::RestoreDc:
            if (!needs(4) || !player.restore(in.i32(p)))
                return false;
            break;
        case emf::CreatePen: {
            // Index, style, width as a point (its x), colour.
            if (!needs(20))
                return false;
            const auto pen = makePen(in.u32(p + 4), i32(8), in.u32(p + 16));
            if (!pen)
                return false;
            GdiObject object;
            object.pen = *pen;
            objects[in.u32(p)] = object;
            break;
        }
        case emf::ExtCreatePen: {
            // Index, the pattern bitmap's offsets and sizes (4 x 4 bytes), then style, width, brush style,
            // colour, hatch, number of style entries.
            if (!needs(44) || in.u32(p + 8) != 0 || in.u32(p + 16) != 0 || in.u32(p + 28) != 0 || in.u32(p + 40) != 0)
                return false;
            const uint32_t style = in.u32(p + 20);
            const bool geometric = (style & emf::kGeometricPen) != 0;
            if ((style & ~(emf::kGeometricPen | 0xFF0F)) != 0)
                return false;
            const auto pen = makePen(style, geometric ? double(in.u32(p + 24)) : 0.0, in.u32(p + 32));
            if (!pen)
                return false;
            GdiObject object;
            object.pen = *pen;
            objects[in.u32(p)] = object;
            break;
        }
        case emf::CreateBrushIndirect: {
            // Index, style, colour, hatch.
            if (!needs(16))
                return false;
            const auto brush = makeBrush(in.u32(p + 4), in.u32(p + 8));
            if (!brush)
                return false;
            GdiObject object;
            object.kind = GdiObject::Brush;
            object.brush = *brush;
            objects[in.u32(p)] = object;
            break;
        }
        case emf::SelectObject:
        case emf::DeleteObject: {
            if (!needs(4))
                return false;
            const uint32_t index = in.u32(p);
            if (type == emf::DeleteObject) {
                if (objects.erase(index) == 0)
                    return false;
                break;
            }
            std::optional<GdiObject> object;
            if (index & emf::kStockObject) {
                object = stockObject(index);
                if (!object)
                    break;
            } else if (auto it = objects.find(index); it != objects.end()) {
                object = it->second;
            } else {
                return false;
            }
            if (object->kind == GdiObject::Pen)
                player.state().pen = object->pen;
            else
                player.state().brush = object->brush;
            player.apply();
            break;
        }
        case emf::Rectangle:
        case emf::Ellipse: {
            if (!needs(16))
                return false;
            drawn = true;
            const QRectF r(QPointF(i32(0), i32(4)), QPointF(i32(8), i32(12)));
            if (type == emf::Rectangle)
                player.rectangle(r);
            else
                player.ellipse(r);
            break;
        }
        case emf::MoveToEx:
        case emf::LineTo: {
            if (!needs(8))
                return false;
            drawn = true;
            const QPointF to(i32(0), i32(4));
            if (type == emf::MoveToEx)
                player.state().position = to;
            else
                player.lineTo(to);
            break;
        }
        case emf::Polygon: case emf::Polyline: case emf::Polygon16: case emf::Polyline16: {
            const bool wide = type == emf::Polygon || type == emf::Polyline;
            if (!needs(20))
                return false;
            const qint64 count = in.u32(p + 16);
            if (!needs(20 + count * (wide ? 8 : 4)))
                return false;
            drawn = true;
            if (!player.drawing())
                break;
            const QPolygonF polygon = points(20, count, wide);
            if (type == emf::Polygon || type == emf::Polygon16)
                player.polygon(polygon);
            else
                player.polyline(polygon);
            break;
        }
        case emf::PolyPolygon: case emf::PolyPolyline: case emf::PolyPolygon16: case emf::PolyPolyline16: {
            // Bounds, the number of polygons, the number of all points, each polygon's count, the points.
            const bool wide = type == emf::PolyPolygon || type == emf::PolyPolyline;
            if (!needs(24))
                return false;
            const qint64 polygons = in.u32(p + 16);
            const qint64 total = in.u32(p + 20);
            if (!needs(24 + 4 * polygons + total * (wide ? 8 : 4)))
                return false;
            qint64 counted = 0;
            for (qint64 i = 0; i < polygons; ++i)
                counted += in.u32(p + 24 + qsizetype(i) * 4);
            if (counted != total)
                return false;
            drawn = true;
            if (!player.drawing())
                break;
            const bool filled = type == emf::PolyPolygon || type == emf::PolyPolygon16;
            QPainterPath path;
            path.setFillRule(player.state().fillRule);
            qsizetype at = 24 + qsizetype(polygons) * 4;
            for (qint64 i = 0; i < polygons; ++i) {
                const qint64 count = in.u32(p + 24 + qsizetype(i) * 4);
                const QPolygonF polygon = points(at, count, wide);
                at += qsizetype(count) * (wide ? 8 : 4);
                if (filled) {
                    path.addPolygon(polygon);
                    path.closeSubpath();
                } else {
                    player.polyline(polygon);
                }
            }
            if (filled)
                player.polyPolygon(path);
            break;
        }
        default:
            return false;
        }
    }
}

}  // namespace

bool playWmf(const QByteArray& bytes, const WmfMapping& mapping, QPainter& painter, QSize drawn)
{
    constexpr int kMapAnisotropic = 8;
    // The frame is the first window, or without one the placeable bounding box; a file that maps another
    // way (metric and isotropic modes, viewports) or has no frame is the converters'.
    if (mapping.hasViewportExtent || (mapping.mapMode != 0 && mapping.mapMode != wmf::kMapText
                                      && mapping.mapMode != kMapAnisotropic))
        return false;
    QRectF frame;
    if (mapping.hasWindowExtent)
        frame = QRectF(mapping.windowOrigin, QSizeF(mapping.windowExtent));
    else if (!mapping.placeableBox.isNull())
        frame = QRectF(mapping.placeableBox.topLeft(), QSizeF(mapping.placeableBox.size()));
    else
        return false;
    Player check(nullptr);
    if (frame.width() == 0 || frame.height() == 0 || !playWmfRecords(bytes, mapping, check))
        return false;

    // A negative extent turns its axis round: the frame's origin then lies on its right or bottom edge.
    painter.save();
    painter.setTransform(QTransform::fromTranslate(-frame.left(), -frame.top())
                         * QTransform::fromScale(drawn.width() / frame.width(), drawn.height() / frame.height()));
    Player player(&painter);
    player.apply();
    playWmfRecords(bytes, mapping, player);
    painter.restore();
    return true;
}

bool playEmf(const QByteArray& bytes, QPainter& painter, QSize drawn)
{
    const ByteReader in(bytes);
    // The frame in 0.01 mm, through the reference device's pixels per millimetre, gives where the picture
    // lies on the device; a frame left empty falls back to the bounds, as the picture's size does.
    const double deviceWidth = in.i32(emf::kDevicePixels);
    const double deviceHeight = in.i32(emf::kDevicePixels + 4);
    const double millimetresWide = in.i32(emf::kDeviceMillimetres);
    const double millimetresHigh = in.i32(emf::kDeviceMillimetres + 4);
    QRectF frame(QPointF(in.i32(emf::kFrame), in.i32(emf::kFrame + 4)),
                 QPointF(in.i32(emf::kFrame + 8), in.i32(emf::kFrame + 12)));
    if (frame.width() > 0 && frame.height() > 0 && deviceWidth > 0 && deviceHeight > 0 && millimetresWide > 0
        && millimetresHigh > 0) {
        const double sx = deviceWidth / (millimetresWide * 100);
        const double sy = deviceHeight / (millimetresHigh * 100);
        frame = QRectF(frame.left() * sx, frame.top() * sy, frame.width() * sx, frame.height() * sy);
    } else {
        frame = QRectF(QPointF(in.i32(emf::kBounds), in.i32(emf::kBounds + 4)),
                       QPointF(double(in.i32(emf::kBounds + 8)) + 1, double(in.i32(emf::kBounds + 12)) + 1));
    }
    if (!(frame.width() > 0 && frame.height() > 0))
        return false;

    EmfMapping mapping;
    Player check(nullptr);
    if (!playEmfRecords(bytes, check, &mapping))
        return false;
    painter.save();
    painter.setTransform(mapping.toDevice() * QTransform::fromTranslate(-frame.left(), -frame.top())
                         * QTransform::fromScale(drawn.width() / frame.width(), drawn.height() / frame.height()));
    Player player(&painter);
    player.apply();
    EmfMapping again;
    playEmfRecords(bytes, player, &again);
    painter.restore();
    return true;
}

}  // namespace pictureio::detail
