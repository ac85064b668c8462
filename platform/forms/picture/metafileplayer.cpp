#include "platform/forms/picture/metafileplayer.h"

#include "platform/forms/picture/bytereader.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRawFont>
#include <QRegion>
#include <QStringDecoder>
#include <QTransform>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace pictureio::detail {

namespace {

// A font as the metafile made it (GDI's LOGFONT), its sizes in logical units.
struct LogFont {
    double height = 0;  // negative: the characters' height; positive: the cell's, leading included; 0: default
    double width = 0;  // the characters' average width; 0: as the font is drawn
    double escapement = 0;  // the baseline's angle, tenths of a degree anticlockwise
    int weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charset = 1;
    QString face;

    bool operator==(const LogFont&) const = default;
};

// What a pen, a brush or a font the metafile made draws with; a null style draws nothing.
struct GdiObject {
    enum Kind { Pen, Brush, Font } kind = Pen;
    QPen pen;
    QBrush brush;
    LogFont font;
};

// GDI's drawing state, as far as the records the player takes change it.
struct DrawingState {
    QPen pen{QColor(Qt::black), 0};
    QBrush brush{Qt::white};
    Qt::FillRule fillRule = Qt::OddEvenFill;
    QPointF position;
    LogFont font;
    QColor textColour{Qt::black};
    QColor backColour{Qt::white};
    bool opaqueBack = true;  // GDI starts opaque: text fills its cells with the back colour
    uint32_t textAlign = 0;
    bool clockwise = false;  // arcs run anticlockwise on the device unless the metafile says otherwise
    std::optional<QRegion> clip;  // in device pixels, as GDI keeps it
    QTransform world;  // an EMF's world transform, from its logical units to its page's
};

// The shapes drawn along an ellipse's arc.
enum class ArcShape { Arc, Chord, Pie };

// Text of a text record, decoded, with the advance the record gives each UTF-16 unit in logical units (0 for
// the second unit of a pair or of a character two bytes made); no advances: the font's own.
struct TextRun {
    QString text;
    std::vector<double> advances;
};

namespace text {
constexpr uint32_t kUpdateCp = 1;
constexpr uint32_t kHorizontal = 6;  // left 0, right 2, centre 6
constexpr uint32_t kRight = 2;
constexpr uint32_t kCentre = 6;
constexpr uint32_t kVertical = 24;  // top 0, bottom 8, baseline 24
constexpr uint32_t kBottom = 8;
constexpr uint32_t kBaseline = 24;
// ExtTextOut's options.
constexpr uint32_t kOpaque = 0x2;
constexpr uint32_t kClipped = 0x4;
constexpr uint32_t kGlyphIndex = 0x10;
constexpr uint32_t kNoRect = 0x100;
constexpr uint32_t kPairedDx = 0x2000;
constexpr int kSymbolCharset = 2;
}  // namespace text

// The code page an 8-bit string of a font's character set is in (ICU names), and whether its characters may
// take two bytes. The default set is the system's code page, 936 on the systems these drawings come from.
struct CodePage {
    const char* name;
    bool doubleByte;
};

std::optional<CodePage> codePageFor(int charset)
{
    switch (charset) {
    case 0: return CodePage{"windows-1252", false};
    case 1: case 134: return CodePage{"GBK", true};
    case 128: return CodePage{"windows-31j", true};
    case 129: return CodePage{"windows-949", true};
    case 136: return CodePage{"windows-950", true};
    case 161: return CodePage{"windows-1253", false};
    case 162: return CodePage{"windows-1254", false};
    case 163: return CodePage{"windows-1258", false};
    case 177: return CodePage{"windows-1255", false};
    case 178: return CodePage{"windows-1256", false};
    case 186: return CodePage{"windows-1257", false};
    case 204: return CodePage{"windows-1251", false};
    case 222: return CodePage{"windows-874", false};
    case 238: return CodePage{"windows-1250", false};
    default: return std::nullopt;  // symbol, OEM and other sets draw through the font's own encoding
    }
}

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
    // Text is drawn no higher than largestText device pixels.
    Player(QPainter* painter, double largestText = 0)
        : m_painter(painter), m_largestText(largestText), m_page(painter ? painter->worldTransform() : QTransform())
    {
    }

    bool drawing() const { return m_painter != nullptr; }
    DrawingState& state() { return m_state; }

    // Makes object the current pen, brush or font, as selecting it into a device context does.
    void select(const GdiObject& object)
    {
        if (object.kind == GdiObject::Pen)
            m_state.pen = object.pen;
        else if (object.kind == GdiObject::Brush)
            m_state.brush = object.brush;
        else
            m_state.font = object.font;
        apply();
    }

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
        applyWorld();
        applyClip();
        return true;
    }

    void setWorld(const QTransform& world)
    {
        m_state.world = world;
        applyWorld();
    }

    // IntersectClipRect and ExcludeClipRect: the rectangle in logical units, its right and bottom edges left
    // out, taken to the device pixels it covers.
    void clipRect(const QRectF& logical, bool exclude)
    {
        if (!m_painter)
            return;
        const QRect canvas(QPoint(0, 0), QSize(m_painter->device()->width(), m_painter->device()->height()));
        // Only the part on the canvas matters, and keeps the pixels' numbers in range.
        const QRectF device = m_painter->worldTransform().mapRect(logical.normalized())
                                  .intersected(QRectF(canvas).adjusted(-1, -1, 1, 1));
        QRect pixels;
        if (!device.isEmpty())
            pixels = QRect(QPoint(int(std::lround(device.left())), int(std::lround(device.top()))),
                           QPoint(int(std::lround(device.right())) - 1, int(std::lround(device.bottom())) - 1));
        const QRegion whole(canvas);
        const QRegion current = m_state.clip.value_or(whole);
        m_state.clip = exclude ? current.subtracted(QRegion(pixels)) : current.intersected(QRegion(pixels));
        applyClip();
    }
    void resetClip()
    {
        m_state.clip.reset();
        applyClip();
    }

    void roundRectangle(const QRectF& r, QSizeF corner)
    {
        if (m_painter)
            m_painter->drawRoundedRect(r.normalized(), std::abs(corner.width()) / 2, std::abs(corner.height()) / 2);
    }

    // GDI's arcs: from where the line from the box's centre to start meets the ellipse, round to where the line
    // to end does, anticlockwise on the device unless the arc direction was turned; the same point twice is
    // the whole ellipse.
    void arc(const QRectF& box, QPointF start, QPointF end, ArcShape shape)
    {
        if (!m_painter)
            return;
        const QRectF r = box.normalized();
        if (r.width() <= 0 || r.height() <= 0)
            return;
        const QPointF centre = r.center();
        const auto angle = [&](QPointF p) {
            return qRadiansToDegrees(std::atan2((centre.y() - p.y()) / r.height(), (p.x() - centre.x()) / r.width()));
        };
        const double from = angle(start);
        double sweep = std::fmod(angle(end) - from + 720, 360.0);
        if (sweep == 0)
            sweep = 360;
        // Angles here go anticlockwise with y down; a mapping that turns an axis round turns them.
        const bool flipped = m_painter->worldTransform().determinant() < 0;
        if (flipped != m_state.clockwise)
            sweep -= 360;
        QPainterPath path;
        if (shape == ArcShape::Pie) {
            path.moveTo(centre);
            path.arcTo(r, from, sweep);
            path.closeSubpath();
        } else {
            path.arcMoveTo(r, from);
            path.arcTo(r, from, sweep);
            if (shape == ArcShape::Chord)
                path.closeSubpath();
        }
        if (shape == ArcShape::Arc)
            m_painter->strokePath(path, m_state.pen);
        else
            m_painter->drawPath(path);
    }

    // Béziers: a start point and three points a curve; with fromPosition, from the current position.
    void bezier(const QPolygonF& points, bool fromPosition)
    {
        if (!m_painter || points.isEmpty())
            return;
        QPainterPath path(fromPosition ? m_state.position : points[0]);
        for (qsizetype i = fromPosition ? 0 : 1; i + 2 < points.size(); i += 3)
            path.cubicTo(points[i], points[i + 1], points[i + 2]);
        m_painter->strokePath(path, m_state.pen);
        m_state.position = path.currentPosition();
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
    void polylineTo(const QPolygonF& points)
    {
        if (points.isEmpty())
            return;
        if (m_painter)
            m_painter->drawPolyline(QPolygonF{m_state.position} + points);
        m_state.position = points.last();
    }

    // The decoder of the 8-bit strings of a character set; null when the set is not one the player decodes.
    QStringDecoder* decoderFor(int charset)
    {
        const std::optional<CodePage> page = codePageFor(charset);
        if (!page)
            return nullptr;
        auto& decoder = m_decoders[page->name];
        if (!decoder) {
            decoder = std::make_unique<QStringDecoder>(page->name, QStringConverter::Flag::Stateless);
            if (!decoder->isValid())
                return nullptr;
        }
        return decoder->isValid() ? decoder.get() : nullptr;
    }

    // An 8-bit string in the selected font's character set, with its byte advances (each byte has one; a
    // character of two bytes advances by both) when dx is given. Null when the set is not one decoded here.
    std::optional<TextRun> decode8(QByteArrayView bytes, const std::vector<double>* dx)
    {
        const int charset = m_state.font.charset;
        QStringDecoder* decoder = decoderFor(charset);
        if (!decoder)
            return std::nullopt;
        TextRun run;
        if (!m_painter)
            return run;
        const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; });
        if (ascii) {
            run.text = QString::fromLatin1(bytes);
            if (dx)
                run.advances = *dx;
            return run;
        }
        const bool doubleByte = codePageFor(charset)->doubleByte;
        for (qsizetype i = 0; i < bytes.size();) {
            const qsizetype length = doubleByte && uchar(bytes[i]) >= 0x81 && i + 1 < bytes.size() ? 2 : 1;
            QString unit = decoder->decode(bytes.sliced(i, length));
            if (unit.isEmpty())
                unit = QChar(QChar::ReplacementCharacter);
            run.text += unit;
            if (dx) {
                run.advances.push_back((*dx)[size_t(i)] + (length == 2 ? (*dx)[size_t(i) + 1] : 0.0));
                run.advances.resize(size_t(run.text.size()), 0.0);
            }
            i += length;
        }
        return run;
    }

    // ExtTextOut: the back rectangle filled and the text clipped to it as the options ask, the text placed at
    // reference (the current position with TA_UPDATECP) as the alignment asks, in the selected font's size
    // and angle. Drawn in device pixels, so that a metafile's mapping neither mirrors nor squeezes the glyphs.
    void text(QPointF reference, const TextRun& run, uint32_t options, const std::optional<QRectF>& rect)
    {
        if (!m_painter)
            return;
        QPainter& painter = *m_painter;
        const QTransform toDevice = painter.worldTransform();
        const uint32_t align = m_state.textAlign;
        if (align & text::kUpdateCp)
            reference = m_state.position;
        painter.save();
        if (rect && (options & text::kOpaque))
            painter.fillRect(rect->normalized(), m_state.backColour);
        if (rect && (options & text::kClipped))
            painter.setClipRect(rect->normalized(), painter.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        const DeviceFont& font = deviceFont(toDevice);
        if (!font.drawable || run.text.isEmpty()) {
            painter.restore();
            return;
        }
        const double xScale = std::hypot(toDevice.m11(), toDevice.m12());
        // In the glyphs' frame (origin at the reference, x along the baseline, one unit a pixel of the font).
        const double toFrame = xScale / (font.stretch * font.scale);
        std::vector<double> positions;
        double width = 0;
        if (!run.advances.empty()) {
            positions.reserve(run.advances.size());
            for (double advance : run.advances) {
                positions.push_back(width);
                width += advance * toFrame;
            }
        }
        // GDI places glyphs one after the other without shaping; the font's own glyphs at those places, or,
        // where the font lacks one, Qt's text with its fallback fonts.
        QList<quint32> glyphs;
        bool ownGlyphs = font.raw.isValid();
        for (QChar c : run.text)
            ownGlyphs = ownGlyphs && !c.isSurrogate();
        if (ownGlyphs) {
            glyphs = font.raw.glyphIndexesForString(run.text);
            ownGlyphs = glyphs.size() == run.text.size()
                        && std::none_of(glyphs.begin(), glyphs.end(), [](quint32 g) { return g == 0; });
        }
        QList<QPointF> glyphAdvances;
        if (ownGlyphs && run.advances.empty()) {
            glyphAdvances = font.raw.advancesForGlyphIndexes(glyphs);
            for (const QPointF& advance : glyphAdvances) {
                positions.push_back(width);
                width += advance.x();
            }
        } else if (run.advances.empty()) {
            width = QFontMetricsF(font.font).horizontalAdvance(run.text);
        }

        double x = 0;
        if ((align & text::kHorizontal) == text::kCentre)
            x = -width / 2;
        else if ((align & text::kHorizontal) == text::kRight)
            x = -width;
        double y = font.ascent;
        if ((align & text::kVertical) == text::kBaseline)
            y = 0;
        else if ((align & text::kVertical) == text::kBottom)
            y = -font.descent;

        QTransform frame;
        frame.scale(font.stretch * font.scale, font.scale);
        frame *= QTransform().rotate(-font.angle);
        frame *= QTransform::fromTranslate(toDevice.map(reference).x(), toDevice.map(reference).y());
        painter.setTransform(frame);
        if (m_state.opaqueBack)
            painter.fillRect(QRectF(x, y - font.ascent, width, font.ascent + font.descent), m_state.backColour);
        painter.setPen(m_state.textColour);
        painter.setFont(font.font);
        if (ownGlyphs) {
            // Qt draws a run's underline and strike-out from the point the run is drawn at.
            QList<QPointF> at;
            at.reserve(glyphs.size());
            for (double position : positions)
                at.append(QPointF(position, 0));
            QGlyphRun glyphRun;
            glyphRun.setRawFont(font.raw);
            glyphRun.setGlyphIndexes(glyphs);
            glyphRun.setPositions(at);
            glyphRun.setUnderline(font.font.underline());
            glyphRun.setStrikeOut(font.font.strikeOut());
            painter.drawGlyphRun(QPointF(x, y), glyphRun);
        } else if (!run.advances.empty()) {
            for (qsizetype i = 0; i < run.text.size();) {
                const qsizetype length = run.text[i].isHighSurrogate() && i + 1 < run.text.size() ? 2 : 1;
                painter.drawText(QPointF(x + positions[size_t(i)], y), run.text.mid(i, length));
                i += length;
            }
        } else {
            painter.drawText(QPointF(x, y), run.text);
        }
        painter.restore();
        if (align & text::kUpdateCp) {
            const double end = (align & text::kHorizontal) == text::kCentre ? 0
                               : (align & text::kHorizontal) == text::kRight ? x : x + width;
            m_state.position = toDevice.inverted().map(frame.map(QPointF(end, 0)));
        }
    }

private:
    void applyWorld()
    {
        if (m_painter)
            m_painter->setTransform(m_state.world * m_page);
    }

    void applyClip()
    {
        if (!m_painter)
            return;
        if (!m_state.clip) {
            m_painter->setClipping(false);
            return;
        }
        const QTransform toDevice = m_painter->worldTransform();
        m_painter->resetTransform();
        m_painter->setClipRegion(*m_state.clip);
        m_painter->setTransform(toDevice);
    }

    // The selected font at the size and angle it is drawn at on the device.
    struct DeviceFont {
        LogFont made;
        double xScale = 0;
        double yScale = 0;
        QFont font;
        double ascent = 0;  // in pixels of the font
        double descent = 0;
        QRawFont raw;
        double scale = 1;  // device pixels a pixel of font
        double stretch = 1;  // the width asked for against the font's own
        double angle = 0;  // degrees, anticlockwise
        bool drawable = false;
    };

    const DeviceFont& deviceFont(const QTransform& toDevice)
    {
        const double xScale = std::hypot(toDevice.m11(), toDevice.m12());
        const double yScale = std::hypot(toDevice.m21(), toDevice.m22());
        if (m_font && m_font->made == m_state.font && m_font->xScale == xScale && m_font->yScale == yScale)
            return *m_font;
        const LogFont& made = m_state.font;
        m_font = DeviceFont{};
        m_font->made = made;
        m_font->xScale = xScale;
        m_font->yScale = yScale;
        QFont font;
        if (!made.face.isEmpty())
            font.setFamily(made.face);
        font.setWeight(made.weight <= 0 ? QFont::Normal : QFont::Weight(std::clamp(made.weight, 100, 900)));
        font.setItalic(made.italic);
        font.setUnderline(made.underline);
        font.setStrikeOut(made.strikeOut);
        // The default font's characters are 12 units high.
        constexpr double kDefaultHeight = 12;
        double em = (made.height == 0 ? kDefaultHeight : std::abs(made.height)) * yScale;
        if (made.height > 0) {
            // A cell height: the characters' are the cell less the font's internal leading.
            constexpr int kMeasured = 100;
            font.setPixelSize(kMeasured);
            const QFontMetricsF metrics(font);
            if (metrics.ascent() + metrics.descent() > 0)
                em *= kMeasured / (metrics.ascent() + metrics.descent());
        }
        // A height past any the picture can show (2^31 units, say) is drawn at the picture's size at most.
        em = std::min(em, m_largestText);
        if (!(em >= 0.1)) {
            return *m_font;
        }
        constexpr double kLargestFontPixels = 2048;
        const int pixels = int(std::clamp(std::round(em), 1.0, kLargestFontPixels));
        font.setPixelSize(pixels);
        m_font->scale = em / pixels;
        if (made.width != 0) {
            const double own = QFontMetricsF(font).averageCharWidth() * m_font->scale;
            if (own > 0)
                m_font->stretch = std::clamp(std::abs(made.width) * xScale / own, 0.01, 100.0);
        }
        m_font->angle = std::fmod(made.escapement / 10.0, 360.0);
        const QFontMetricsF metrics(font);
        m_font->ascent = metrics.ascent();
        m_font->descent = metrics.descent();
        m_font->font = font;
        m_font->raw = QRawFont::fromFont(font);
        m_font->drawable = true;
        return *m_font;
    }

    QPainter* m_painter;
    double m_largestText;
    QTransform m_page;  // from the page to the device
    DrawingState m_state;
    std::vector<DrawingState> m_saved;
    std::optional<DeviceFont> m_font;
    std::unordered_map<std::string, std::unique_ptr<QStringDecoder>> m_decoders;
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
    CreateFontIndirect = 0x02FB,
    TextOut = 0x0521,
    ExtTextOut = 0x0A32,
    ExcludeClipRect = 0x0415,
    IntersectClipRect = 0x0416,
    SetRelAbs = 0x0105,
    SetTextCharExtra = 0x0108,
    SetTextJustification = 0x020A,
    SetMapperFlags = 0x0231,
    RoundRect = 0x061C,
    Arc = 0x0817,
    Pie = 0x081A,
    Chord = 0x0830,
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
constexpr int kOpaqueBack = 2;
constexpr qsizetype kFaceNameBytes = 32;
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
        case wmf::SetBkMode:
            if (!needs(1))
                return false;
            player.state().opaqueBack = in.u16(p) == wmf::kOpaqueBack;
            break;
        case wmf::SetTextAlign:
            if (!needs(1))
                return false;
            player.state().textAlign = in.u16(p);
            break;
        case wmf::SetRelAbs:
        case wmf::SetMapperFlags:
            // Neither changes what is drawn: the first is unused by GDI, the second a hint for choosing fonts.
            break;
        case wmf::SetTextCharExtra:
        case wmf::SetTextJustification:
            // Space added between characters; writers often set none, which is all the player draws.
            if (!needs(function == wmf::SetTextCharExtra ? 1 : 2) || in.u16(p) != 0
                || (function == wmf::SetTextJustification && in.u16(p + 2) != 0))
                return false;
            break;
        case wmf::SetBkColor:
        case wmf::SetTextColor:
            if (!needs(2))
                return false;
            (function == wmf::SetBkColor ? player.state().backColour : player.state().textColour) = colour(in.u32(p));
            break;
        case wmf::TextOut: {
            // The string's length, the string (to a whole word), then y and x.
            if (!needs(1))
                return false;
            const qint64 length = in.u16(p);
            if (!needs(1 + (length + 1) / 2 + 2))
                return false;
            drawn = true;
            const std::optional<TextRun> run = player.decode8(QByteArrayView(bytes).sliced(p + 2, length), nullptr);
            if (!run)
                return false;
            const qsizetype at = p + 2 + ((length + 1) / 2) * 2;
            player.text(QPointF(in.i16(at + 2), in.i16(at)), *run, 0, std::nullopt);
            break;
        }
        case wmf::ExtTextOut: {
            // y, x, the string's length, the options, a rectangle when the options use one, the string (to a
            // whole word), then the advance of each byte if the record has room for them.
            if (!needs(4))
                return false;
            const QPointF reference(in.i16(p + 2), in.i16(p));
            const qint64 length = in.u16(p + 4);
            const uint32_t options = in.u16(p + 6);
            if (options & text::kGlyphIndex)
                return false;
            const bool hasRect = options & (text::kOpaque | text::kClipped);
            const qint64 stringWord = 4 + (hasRect ? 4 : 0);
            if (!needs(stringWord + (length + 1) / 2))
                return false;
            drawn = true;
            std::optional<QRectF> rect;
            if (hasRect)
                rect = QRectF(QPointF(in.i16(p + 8), in.i16(p + 10)), QPointF(in.i16(p + 12), in.i16(p + 14)));
            const qint64 dxWord = stringWord + (length + 1) / 2;
            std::vector<double> dx;
            if (player.drawing() && needs(dxWord + length)) {
                dx.resize(size_t(length));
                for (qint64 i = 0; i < length; ++i)
                    dx[size_t(i)] = in.i16(p + 2 * qsizetype(dxWord + i));
            }
            const std::optional<TextRun> run = player.decode8(
                QByteArrayView(bytes).sliced(p + 2 * qsizetype(stringWord), length), dx.empty() ? nullptr : &dx);
            if (!run)
                return false;
            player.text(reference, *run, options, rect);
            break;
        }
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
        case wmf::CreateBrushIndirect:
        case wmf::CreateFontIndirect: {
            GdiObject object;
            if (function == wmf::CreateFontIndirect) {
                // Height, width, escapement, orientation, weight (words), italic, underline, strike-out,
                // character set and four more bytes, then a face name of up to 32 bytes that may end early.
                if (!needs(9))
                    return false;
                object.kind = GdiObject::Font;
                LogFont& font = object.font;
                font.height = in.i16(p);
                font.width = in.i16(p + 2);
                font.escapement = in.i16(p + 4);
                font.weight = in.i16(p + 8);
                font.italic = in.u8(p + 10) != 0;
                font.underline = in.u8(p + 11) != 0;
                font.strikeOut = in.u8(p + 12) != 0;
                font.charset = in.u8(p + 13);
                if (font.charset == text::kSymbolCharset)
                    return false;
                QByteArrayView face = QByteArrayView(bytes).sliced(p + 18, std::min(wmf::kFaceNameBytes, qsizetype(paramWords * 2 - 18)));
                face = face.first(face.indexOf('\0') < 0 ? face.size() : face.indexOf('\0'));
                // Face names are in the system's code page.
                if (QStringDecoder* decoder = player.decoderFor(1))
                    font.face = decoder->decode(face);
                else
                    font.face = QString::fromLatin1(face);
            } else if (function == wmf::CreatePenIndirect) {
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
                player.select(*objects[index]);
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
        case wmf::ExcludeClipRect:
        case wmf::IntersectClipRect:
            // Bottom, right, top, left.
            if (!needs(4))
                return false;
            player.clipRect(QRectF(QPointF(word(3), word(2)), QPointF(word(1), word(0))),
                            function == wmf::ExcludeClipRect);
            break;
        case wmf::RoundRect:
            // The corners' ellipse's height and width, then bottom, right, top, left.
            if (!needs(6))
                return false;
            drawn = true;
            player.roundRectangle(QRectF(QPointF(word(5), word(4)), QPointF(word(3), word(2))),
                                  QSizeF(word(1), word(0)));
            break;
        case wmf::Arc:
        case wmf::Pie:
        case wmf::Chord:
            // The end, the start (y before x), then bottom, right, top, left of the ellipse's box.
            if (!needs(8))
                return false;
            drawn = true;
            player.arc(QRectF(QPointF(word(7), word(6)), QPointF(word(5), word(4))), QPointF(word(3), word(2)),
                       QPointF(word(1), word(0)),
                       function == wmf::Arc ? ArcShape::Arc : function == wmf::Pie ? ArcShape::Pie : ArcShape::Chord);
            break;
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
    ExtCreateFontIndirectW = 82,
    ExtTextOutA = 83,
    ExtTextOutW = 84,
    PolyBezier = 2,
    PolyBezierTo = 5,
    PolylineTo = 6,
    ExcludeClipRect = 29,
    IntersectClipRect = 30,
    RoundRect = 44,
    Arc = 45,
    Chord = 46,
    Pie = 47,
    SetArcDirection = 57,
    SelectClipRgn = 67,
    ExtSelectClipRgn = 75,
    PolyBezier16 = 85,
    PolyBezierTo16 = 88,
    PolylineTo16 = 89,
    SetWorldTransform = 35,
    ModifyWorldTransform = 36,
    SetMapperFlags = 16,
};
// ModifyWorldTransform's modes.
constexpr uint32_t kIdentity = 1;
constexpr uint32_t kLeftMultiply = 2;
constexpr uint32_t kRightMultiply = 3;
constexpr uint32_t kSet = 4;
constexpr uint32_t kRegionCopy = 5;
constexpr uint32_t kClockwise = 2;
constexpr uint32_t kOpaqueBack = 2;
constexpr qsizetype kFaceNameChars = 32;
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

// The stock objects an EMF selects by number (its high bit set): brushes 0-5, pens 6-8, fonts 10-17; the
// palette leaves them as they are.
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
    default: break;
    }
    // The stock fonts, drawn as the default font; 15 is the default palette.
    object.kind = GdiObject::Font;
    const uint32_t stock = index & ~emf::kStockObject;
    if (stock >= 10 && stock <= 17 && stock != 15)
        return object;
    return std::nullopt;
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
        case emf::SetStretchBltMode: case emf::SetMiterLimit: case emf::SetIcmMode: case emf::SetMapperFlags:
            break;
        case emf::SetBkMode:
        case emf::SetTextAlign:
        case emf::SetBkColor:
        case emf::SetTextColor:
            if (!needs(4))
                return false;
            if (type == emf::SetBkMode)
                player.state().opaqueBack = in.u32(p) == emf::kOpaqueBack;
            else if (type == emf::SetTextAlign)
                player.state().textAlign = in.u32(p);
            else
                (type == emf::SetBkColor ? player.state().backColour : player.state().textColour) = colour(in.u32(p));
            break;
        case emf::ExtCreateFontIndirectW: {
            // Index, then a LOGFONT: height, width, escapement, orientation, weight (32 bits each), italic,
            // underline, strike-out, character set and four more bytes, and a face name of 32 UTF-16 units.
            if (!needs(4 + 28 + 2 * emf::kFaceNameChars))
                return false;
            GdiObject object;
            object.kind = GdiObject::Font;
            LogFont& font = object.font;
            font.height = i32(4);
            font.width = i32(8);
            font.escapement = i32(12);
            font.weight = in.i32(p + 20);
            font.italic = in.u8(p + 24) != 0;
            font.underline = in.u8(p + 25) != 0;
            font.strikeOut = in.u8(p + 26) != 0;
            font.charset = in.u8(p + 27);
            for (qsizetype i = 0; i < emf::kFaceNameChars; ++i) {
                const char16_t c = in.u16(p + 32 + 2 * i);
                if (c == 0)
                    break;
                font.face += QChar(c);
            }
            objects[in.u32(p)] = object;
            break;
        }
        case emf::ExtTextOutA:
        case emf::ExtTextOutW: {
            // Bounds, graphics mode, two scales, then the text: reference point, count of characters, the
            // string's offset in the record, options, a rectangle unless the options leave it out, the offset
            // of the advances (one a character, or an x and a y each).
            if (!needs(48))
                return false;
            const QPointF reference(i32(28), i32(32));
            const qint64 count = in.u32(p + 36);
            const qint64 stringAt = in.u32(p + 40);
            const uint32_t options = in.u32(p + 44);
            if (options & text::kGlyphIndex)
                return false;
            const bool wide = type == emf::ExtTextOutW;
            std::optional<QRectF> rect;
            qsizetype dxField = 48;
            if (!(options & text::kNoRect)) {
                if (!needs(68))
                    return false;
                rect = QRectF(QPointF(i32(48), i32(52)), QPointF(i32(56), i32(60)));
                dxField = 64;
            } else if (!needs(52)) {
                return false;
            }
            const qint64 dxAt = in.u32(p + dxField);
            const qint64 dxStep = options & text::kPairedDx ? 8 : 4;
            const qint64 stringBytes = count * (wide ? 2 : 1);
            // Offsets count from the record's start.
            if (count > 0 && (stringAt > size || stringBytes > size - stringAt))
                return false;
            const bool hasDx = count > 0 && dxAt > 0 && dxAt <= size && count * dxStep <= size - dxAt;
            drawn = true;
            const qsizetype record = p - 8;
            std::vector<double> dx;
            if (hasDx && player.drawing()) {
                dx.resize(size_t(count));
                for (qint64 i = 0; i < count; ++i)
                    dx[size_t(i)] = in.i32(record + qsizetype(dxAt + i * dxStep));
            }
            std::optional<TextRun> run;
            if (wide) {
                run.emplace();
                if (player.drawing()) {
                    run->text.resize(qsizetype(count));
                    for (qint64 i = 0; i < count; ++i)
                        run->text[i] = QChar(char16_t(in.u16(record + qsizetype(stringAt + 2 * i))));
                    run->advances = std::move(dx);
                }
            } else {
                // An empty string's offset is not checked above and may lie anywhere.
                const QByteArrayView string = count == 0 ? QByteArrayView()
                                              : QByteArrayView(bytes).sliced(record + qsizetype(stringAt), qsizetype(stringBytes));
                run = player.decode8(string, dx.empty() ? nullptr : &dx);
                if (!run)
                    return false;
            }
            player.text(reference, *run, options, rect);
            break;
        }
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
            player.select(*object);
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
        case emf::ExcludeClipRect:
        case emf::IntersectClipRect:
            if (!needs(16))
                return false;
            player.clipRect(QRectF(QPointF(i32(0), i32(4)), QPointF(i32(8), i32(12))), type == emf::ExcludeClipRect);
            break;
        case emf::SelectClipRgn:
        case emf::ExtSelectClipRgn:
            // The region's size and how it combines; only an empty region copied, which ends clipping, is taken.
            if (!needs(8) || in.u32(p) != 0 || in.u32(p + 4) != emf::kRegionCopy)
                return false;
            player.resetClip();
            break;
        case emf::SetWorldTransform:
        case emf::ModifyWorldTransform: {
            // M11, M12, M21, M22, Dx, Dy as floats, and for the modification its mode. Only scaling and moving
            // are followed here: the player's text and clipping stay upright on the device.
            if (!needs(type == emf::SetWorldTransform ? 24 : 28))
                return false;
            const auto f32 = [&](qsizetype at) { return double(std::bit_cast<float>(in.u32(p + at))); };
            const QTransform xform(f32(0), f32(4), f32(8), f32(12), f32(16), f32(20));
            const uint32_t mode = type == emf::SetWorldTransform ? emf::kSet : in.u32(p + 24);
            if (mode == emf::kIdentity) {
                player.setWorld(QTransform());
                break;
            }
            const QTransform& world = player.state().world;
            QTransform next;
            if (mode == emf::kSet)
                next = xform;
            else if (mode == emf::kLeftMultiply)
                next = xform * world;
            else if (mode == emf::kRightMultiply)
                next = world * xform;
            else
                return false;
            // Scales and moves past any a drawing uses are the converters', as are turns and shears.
            const auto scale = [](double v) { return std::abs(v) >= 1e-6 && std::abs(v) <= 1e6; };
            const auto move = [](double v) { return std::abs(v) <= 1e9; };
            if (next.m12() != 0 || next.m21() != 0 || !scale(next.m11()) || !scale(next.m22()) || !move(next.dx())
                || !move(next.dy()))
                return false;
            player.setWorld(next);
            break;
        }
        case emf::SetArcDirection:
            if (!needs(4))
                return false;
            player.state().clockwise = in.u32(p) == emf::kClockwise;
            break;
        case emf::RoundRect:
            // The box, then the corners' ellipse's width and height.
            if (!needs(24))
                return false;
            drawn = true;
            player.roundRectangle(QRectF(QPointF(i32(0), i32(4)), QPointF(i32(8), i32(12))), QSizeF(i32(16), i32(20)));
            break;
        case emf::Arc:
        case emf::Chord:
        case emf::Pie:
            // The ellipse's box, the start, the end.
            if (!needs(32))
                return false;
            drawn = true;
            player.arc(QRectF(QPointF(i32(0), i32(4)), QPointF(i32(8), i32(12))), QPointF(i32(16), i32(20)),
                       QPointF(i32(24), i32(28)),
                       type == emf::Arc ? ArcShape::Arc : type == emf::Pie ? ArcShape::Pie : ArcShape::Chord);
            break;
        case emf::PolyBezier: case emf::PolyBezierTo: case emf::PolylineTo:
        case emf::PolyBezier16: case emf::PolyBezierTo16: case emf::PolylineTo16: {
            const bool wide = type == emf::PolyBezier || type == emf::PolyBezierTo || type == emf::PolylineTo;
            if (!needs(20))
                return false;
            const qint64 count = in.u32(p + 16);
            if (!needs(20 + count * (wide ? 8 : 4)))
                return false;
            drawn = true;
            if (!player.drawing())
                break;
            const QPolygonF polygon = points(20, count, wide);
            if (type == emf::PolylineTo || type == emf::PolylineTo16)
                player.polylineTo(polygon);
            else
                player.bezier(polygon, type == emf::PolyBezierTo || type == emf::PolyBezierTo16);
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

// Text is drawn at most this many times the picture's larger side high.
constexpr double kLargestTextSides = 4;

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
    Player player(&painter, kLargestTextSides * std::max(drawn.width(), drawn.height()));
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
    Player player(&painter, kLargestTextSides * std::max(drawn.width(), drawn.height()));
    player.apply();
    EmfMapping again;
    playEmfRecords(bytes, player, &again);
    painter.restore();
    return true;
}

}  // namespace pictureio::detail
