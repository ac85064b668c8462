#include "platform/forms/picture/pictureio.h"
#include "platform/forms/picture/isolatedcall.h"
#include "platform/forms/picture/metafileheader.h"
#include "platform/forms/picture/metafileplayer.h"
#include "platform/forms/picture/wmfsvgfixup.h"
#include "tests/picture/bmpwriter.h"
#include "tests/picture/gifwriter.h"
#include "tests/picture/hostilepictures.h"
#include "tests/picture/metafilewriter.h"
#include "tests/picture/peakmemory.h"
#include "tests/picture/pngwriter.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <bit>
#include <csignal>
#include <functional>
#include <optional>
#include <unistd.h>

using pictureio::Error;
using pictureio::Format;

namespace {

// Qt's image plugins need an application object.
QGuiApplication* app()
{
    static int argc = 1;
    static char name[] = "picture_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* instance = new QGuiApplication(argc, argv);
    return instance;
}

class PictureEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { app(); }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new PictureEnvironment);

// Left half red, right half blue: easy to check after scaling or lossy compression.
QImage twoColourImage(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixelColor(x, y, Qt::red);
    return image;
}

QByteArray encode(const QImage& image, const char* qtFormat)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, qtFormat);
    if (!writer.write(image))
        ADD_FAILURE() << "cannot write " << qtFormat << ": " << writer.errorString().toStdString();
    return bytes;
}

using gifwriter::gif;

// A cursor file is an icon file with type 2 and the hot spot where an icon keeps planes and bit count.
QByteArray iconAsCursor(QByteArray ico)
{
    ico[2] = 2;
    ico[10] = 0;
    ico[11] = 0;
    ico[12] = 0;
    ico[13] = 0;
    return ico;
}

// Qt writes no interlaced PNG: the seven passes of the two-colour picture, written here.
QByteArray interlacedPng(QSize size)
{
    static const int start[7][2] = {{0, 0}, {4, 0}, {0, 4}, {2, 0}, {0, 2}, {1, 0}, {0, 1}};
    static const int step[7][2] = {{8, 8}, {8, 8}, {4, 8}, {4, 4}, {2, 4}, {2, 2}, {1, 2}};
    const QImage image = twoColourImage(size);
    QByteArray rows;
    for (int pass = 0; pass < 7; ++pass) {
        if (start[pass][0] >= size.width() || start[pass][1] >= size.height())
            continue;
        for (int y = start[pass][1]; y < size.height(); y += step[pass][1]) {
            rows.append(char(0));
            for (int x = start[pass][0]; x < size.width(); x += step[pass][0]) {
                const QRgb p = image.pixel(x, y);
                rows.append(char(qRed(p))).append(char(qGreen(p))).append(char(qBlue(p)));
            }
        }
    }
    return pngwriter::fromRows(size, true, rows);
}

bool near(QColor actual, QColor expected, int tolerance)
{
    return std::abs(actual.red() - expected.red()) <= tolerance && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance && actual.alpha() == 255;
}

void expectTwoColours(const QImage& image, int tolerance)
{
    const int y = image.height() / 2;
    EXPECT_PRED3(near, image.pixelColor(image.width() / 4, y), QColor(Qt::red), tolerance);
    EXPECT_PRED3(near, image.pixelColor(image.width() * 3 / 4, y), QColor(Qt::blue), tolerance);
}

struct Picture;
void PrintTo(const Picture& p, std::ostream* out);

struct Picture {
    const char* name;
    std::function<QByteArray()> make;
    Format format;
    QSize size;
    int tolerance;  // per channel, for lossy formats
};

const QSize kRasterSize(38, 22);

const Picture kPictures[] = {
    {"bmp", [] { return encode(twoColourImage(kRasterSize), "bmp"); }, Format::Bmp, kRasterSize, 0},
    {"jpeg", [] { return encode(twoColourImage(kRasterSize), "jpeg"); }, Format::Jpeg, kRasterSize, 40},
    {"gif", [] { return gif(twoColourImage(kRasterSize)); }, Format::Gif, kRasterSize, 0},
    {"ico", [] { return encode(twoColourImage(QSize(32, 32)), "ico"); }, Format::Icon, QSize(32, 32), 0},
    {"cur", [] { return iconAsCursor(encode(twoColourImage(QSize(32, 32)), "ico")); }, Format::Cursor, QSize(32, 32), 0},
    {"png", [] { return encode(twoColourImage(kRasterSize), "png"); }, Format::Png, kRasterSize, 0},
};

}  // namespace

namespace {

using metafilewriter::FilledRect;

// Metafiles: left half red, right half blue, as the raster pictures.
std::vector<FilledRect> halves(QSize extent)
{
    const int half = extent.width() / 2;
    return {{QRect(0, 0, half, extent.height()), Qt::red},
            {QRect(half, 0, extent.width() - half, extent.height()), Qt::blue}};
}

QByteArray placeableWmf()
{
    // 1440 x 720 units at 1440 per inch: one inch by half an inch, 96 x 48 pixels.
    return metafilewriter::wmf(QSize(1440, 720), halves(QSize(1440, 720)), 1440);
}

QByteArray standardWmf()
{
    // No placeable header: the window extent is taken in twips.
    return metafilewriter::wmf(QSize(1200, 600), halves(QSize(1200, 600)), 0);
}

QByteArray emf()
{
    // Frame 2540 x 1270 hundredths of a millimetre: one inch by half an inch.
    return metafilewriter::emf(QSize(96, 48), QRect(0, 0, 2540, 1270), halves(QSize(96, 48)));
}

// Metafiles whose drawing covers only the top-left quarter of their frame: the margins
// must stay, not be cut away by a renderer that measures what is drawn.
const Picture kQuarterMetafiles[] = {
    {"placeable_wmf", [] { return metafilewriter::wmf(QSize(1440, 720), {{QRect(0, 0, 720, 360), Qt::red}}, 1440); },
     Format::Wmf, QSize(96, 48), 8},
    {"standard_wmf", [] { return metafilewriter::wmf(QSize(1440, 720), {{QRect(0, 0, 720, 360), Qt::red}}, 0); },
     Format::Wmf, QSize(96, 48), 8},
    // y axis pointing up: the window starts at the top (y = 720) and runs down to 0.
    {"y_up_wmf", [] { return metafilewriter::wmf(QSize(1440, -720), {{QRect(0, 360, 720, 360), Qt::red}}, 1440, QPoint(0, 720)); },
     Format::Wmf, QSize(96, 48), 8},
    {"emf", [] { return metafilewriter::emf(QSize(96, 48), QRect(0, 0, 2540, 1270), {{QRect(0, 0, 48, 24), Qt::red}}); },
     Format::Emf, QSize(96, 48), 8},
    // The same through the converters.
    {"placeable_wmf_converted",
     [] { return metafilewriter::wmf(QSize(1440, 720), {{QRect(0, 0, 720, 360), Qt::red}}, 1440, {}, metafilewriter::wmfForConverter()); },
     Format::Wmf, QSize(96, 48), 8},
    {"y_up_wmf_converted",
     [] { return metafilewriter::wmf(QSize(1440, -720), {{QRect(0, 360, 720, 360), Qt::red}}, 1440, QPoint(0, 720), metafilewriter::wmfForConverter()); },
     Format::Wmf, QSize(96, 48), 8},
    {"emf_converted",
     [] { return metafilewriter::emf(QSize(96, 48), QRect(0, 0, 2540, 1270), {{QRect(0, 0, 48, 24), Qt::red}}, metafilewriter::emfForConverter()); },
     Format::Emf, QSize(96, 48), 8},
};

const Picture kMetafiles[] = {
    {"placeable_wmf", placeableWmf, Format::Wmf, QSize(96, 48), 8},
    {"standard_wmf", standardWmf, Format::Wmf, QSize(80, 40), 8},
    {"emf", emf, Format::Emf, QSize(96, 48), 8},
    // The same through the converters: a record the fast drawing leaves to them.
    {"placeable_wmf_converted",
     [] { return metafilewriter::wmf(QSize(1440, 720), halves(QSize(1440, 720)), 1440, {}, metafilewriter::wmfForConverter()); },
     Format::Wmf, QSize(96, 48), 8},
    {"standard_wmf_converted",
     [] { return metafilewriter::wmf(QSize(1200, 600), halves(QSize(1200, 600)), 0, {}, metafilewriter::wmfForConverter()); },
     Format::Wmf, QSize(80, 40), 8},
    {"emf_converted",
     [] { return metafilewriter::emf(QSize(96, 48), QRect(0, 0, 2540, 1270), halves(QSize(96, 48)), metafilewriter::emfForConverter()); },
     Format::Emf, QSize(96, 48), 8},
};

void PrintTo(const Picture& p, std::ostream* out)
{
    *out << p.name;
}

std::string pictureName(const ::testing::TestParamInfo<Picture>& info)
{
    return info.param.name;
}

class PictureDecode : public ::testing::TestWithParam<Picture>
{
};

TEST_P(PictureDecode, SizeFormatAndColours)
{
    const Picture& p = GetParam();
    const QByteArray bytes = p.make();
    EXPECT_EQ(pictureio::detectFormat(bytes), p.format);
    EXPECT_EQ(pictureio::probeSize(bytes), p.size);

    const pictureio::Result result = pictureio::decode(bytes);
    ASSERT_TRUE(result.isOk()) << result.message.toStdString();
    EXPECT_EQ(result.format, p.format);
    EXPECT_EQ(result.pixelSize, p.size);
    ASSERT_EQ(result.image.size(), p.size);
    expectTwoColours(result.image, p.tolerance);
}

// Library pictures reach the loader as temporary files without extension; a misleading
// extension must not matter either.
TEST_P(PictureDecode, LoadsFromFileWhateverItsName)
{
    const Picture& p = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& name : {QStringLiteral("PicTemp"), QStringLiteral("picture.txt")}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(p.make());
        file.close();
        const pictureio::Result result = pictureio::load(file.fileName());
        ASSERT_TRUE(result.isOk()) << result.message.toStdString();
        EXPECT_EQ(result.format, p.format);
        EXPECT_EQ(result.image.size(), p.size);
    }
}

class MetafileFrame : public ::testing::TestWithParam<Picture>
{
};

TEST_P(MetafileFrame, KeepsTheMarginsOfTheDrawing)
{
    const Picture& p = GetParam();
    const pictureio::Result result = pictureio::decode(p.make());
    ASSERT_TRUE(result.isOk()) << result.message.toStdString();
    ASSERT_EQ(result.image.size(), p.size);
    const QImage& image = result.image;
    EXPECT_PRED3(near, image.pixelColor(image.width() / 4, image.height() / 4), QColor(Qt::red), p.tolerance);
    EXPECT_EQ(image.pixelColor(image.width() * 3 / 4, image.height() / 4).alpha(), 0);
    EXPECT_EQ(image.pixelColor(image.width() / 4, image.height() * 3 / 4).alpha(), 0);
    EXPECT_EQ(image.pixelColor(image.width() * 3 / 4, image.height() * 3 / 4).alpha(), 0);
}

INSTANTIATE_TEST_SUITE_P(Metafile, MetafileFrame, ::testing::ValuesIn(kQuarterMetafiles), pictureName);

// A drawing as a drawing program exports one, 150,000 small filled rectangles (2 MB of WMF), shows for a screen,
// drawn to its last rectangle.
TEST(MetafileDrawing, ADrawingOfManyRecordsShows)
{
    constexpr int kRects = 150000;
    const QSize size(4800, 3600);
    const auto rects = metafilewriter::drawing(size, kRects);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"wmf", metafilewriter::wmf(size, rects, 96)},
        {"emf", metafilewriter::emf(size, QRect(0, 0, size.width() * 2540 / 96, size.height() * 2540 / 96), rects)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pictureio::Result result = pictureio::decode(c.bytes, QSize(1920, 1080));
        ASSERT_TRUE(result.isOk()) << result.message.toStdString();
        EXPECT_EQ(result.pixelSize, size);
        ASSERT_EQ(result.image.size(), QSize(2400, 1800));
        for (const int index : {0, kRects / 2, kRects - 1}) {
            const QRect cell = metafilewriter::drawingCell(size, kRects, index);
            const QPoint inside((cell.left() + 2) / 2, (cell.top() + 4) / 2);
            EXPECT_PRED3(near, result.image.pixelColor(inside), metafilewriter::drawingColour(index), 8) << index;
        }
        // The gap between two rectangles, a unit wide, is drawn half covered at half the size.
        const QRect first = metafilewriter::drawingCell(size, kRects, 0);
        EXPECT_LT(result.image.pixelColor((first.right() + 1) / 2, (first.top() + 4) / 2).alpha(), 255);
    }
}

// Outlined and filled shapes drawn straight, as GDI draws them: pens of their width centred on the outline, a
// polyline left open and unfilled, a polygon's hole left empty, and nothing drawn where no shape is. Each drawing
// as a WMF and as an EMF, probed at points inside, on the outlines and outside.
TEST(MetafileDrawing, ShapesAreDrawnWithTheirPensAndBrushes)
{
    using metafilewriter::emfRecord;
    using metafilewriter::wmfRecord;
    enum : int { WmfPolyFill = 0x0106, WmfPolygon = 0x0324, WmfPolyline = 0x0325, WmfEllipse = 0x0418,
                 WmfPolyPolygon = 0x0538, WmfMoveTo = 0x0214, WmfLineTo = 0x0213, WmfPie = 0x081A,
                 WmfRoundRect = 0x061C, WmfIntersectClip = 0x0416, WmfExcludeClip = 0x0415 };
    enum : uint32_t { EmfPolygon16 = 86, EmfPolyline16 = 87, EmfPolyPolygon16 = 91, EmfEllipse = 42, EmfMoveTo = 27,
                      EmfLineTo = 54, EmfCreatePen = 38, EmfPolyFill = 19, EmfPie = 47, EmfRoundRect = 44,
                      EmfIntersectClip = 30, EmfExcludeClip = 29, EmfSaveDc = 33, EmfRestoreDc = 34,
                      EmfSetWorldTransform = 35 };
    const QSize size(400, 300);
    const auto colour = [](QColor c) { return metafilewriter::colorRef(c); };
    // WMF: a pen in slot 0, a brush in slot 1, both selected, then the shapes; one unit a pixel.
    const auto wmfOf = [&](QColor pen, int penWidth, QColor brush, const std::function<void(QByteArray&)>& shapes) {
        QByteArray r;
        wmfRecord(r, metafilewriter::wmfrec::kSetMapMode, {metafilewriter::wmfrec::kAnisotropic});
        wmfRecord(r, metafilewriter::wmfrec::kSetWindowOrg, {0, 0});
        wmfRecord(r, metafilewriter::wmfrec::kSetWindowExt, {size.height(), size.width()});
        const uint32_t p = colour(pen);
        const uint32_t b = colour(brush);
        wmfRecord(r, metafilewriter::wmfrec::kCreatePenIndirect, {0, penWidth, 0, int(p & 0xFFFF), int(p >> 16)});
        wmfRecord(r, metafilewriter::wmfrec::kCreateBrushIndirect, {0, int(b & 0xFFFF), int(b >> 16), 0});
        wmfRecord(r, metafilewriter::wmfrec::kSelectObject, {0});
        wmfRecord(r, metafilewriter::wmfrec::kSelectObject, {1});
        shapes(r);
        return metafilewriter::wmfFile(size, 96, r);
    };
    // EMF: the same in device pixels.
    const auto emfOf = [&](QColor pen, int penWidth, QColor brush, const std::function<void(QByteArray&)>& shapes) {
        QByteArray r;
        emfRecord(r, EmfCreatePen, {1, 0, uint32_t(penWidth), 0, colour(pen)});
        emfRecord(r, metafilewriter::emfrec::kCreateBrushIndirect, {2, 0, colour(brush), 0});
        emfRecord(r, metafilewriter::emfrec::kSelectObject, {1});
        emfRecord(r, metafilewriter::emfrec::kSelectObject, {2});
        shapes(r);
        uint32_t count = 0;
        for (qsizetype at = 0; at + 8 <= r.size(); ++count)
            at += qFromLittleEndian<quint32>(r.constData() + at + 4);
        return metafilewriter::emfFile(size, QRect(0, 0, size.width() * 2540 / 96, size.height() * 2540 / 96), r, count);
    };
    // Points as EMF's 16-bit pairs, after the bounds and the count of a poly record.
    const auto emfPoints = [&](std::vector<uint32_t> params, std::initializer_list<int> xy) {
        for (auto it = xy.begin(); it != xy.end(); it += 2)
            params.push_back(uint32_t(*it & 0xFFFF) | (uint32_t(*(it + 1) & 0xFFFF) << 16));
        return params;
    };
    const std::vector<uint32_t> bounds{0, 0, uint32_t(size.width()), uint32_t(size.height())};
    const auto with = [](std::vector<uint32_t> v, std::initializer_list<uint32_t> more) {
        v.insert(v.end(), more);
        return v;
    };
    const QColor none(0, 0, 0, 0);
    const struct {
        const char* name;
        QByteArray wmf;
        QByteArray emf;
        std::vector<std::pair<QPoint, QColor>> probes;
    } cases[] = {
        {"rectangle, 12 wide outline",
         wmfOf(Qt::black, 12, Qt::red, [](QByteArray& r) { wmfRecord(r, metafilewriter::wmfrec::kRectangle, {250, 350, 50, 50}); }),
         emfOf(Qt::black, 12, Qt::red, [](QByteArray& r) { emfRecord(r, metafilewriter::emfrec::kRectangle, {50, 50, 350, 250}); }),
         {{{200, 150}, Qt::red}, {{62, 150}, Qt::red}, {{50, 150}, Qt::black}, {{45, 150}, Qt::black},
          {{350, 150}, Qt::black}, {{200, 50}, Qt::black}, {{200, 250}, Qt::black}, {{38, 150}, none}, {{20, 20}, none}}},
        {"polygon and polyline, 8 wide",
         wmfOf(Qt::red, 8, Qt::blue, [](QByteArray& r) {
             wmfRecord(r, WmfPolygon, {3, 200, 20, 380, 280, 20, 280});
             wmfRecord(r, WmfPolyline, {4, 10, 150, 120, 40, 260, 260, 390, 150});
         }),
         emfOf(Qt::red, 8, Qt::blue, [&](QByteArray& r) {
             emfRecord(r, EmfPolygon16, emfPoints(with(bounds, {3}), {200, 20, 380, 280, 20, 280}));
             emfRecord(r, EmfPolyline16, emfPoints(with(bounds, {4}), {10, 150, 120, 40, 260, 260, 390, 150}));
         }),
         {{{200, 200}, Qt::blue}, {{200, 280}, Qt::red}, {{120, 40}, Qt::red}, {{65, 95}, Qt::red},
          {{60, 140}, none}, {{380, 20}, none}, {{300, 100}, none}}},
        {"ellipse, 4 wide outline",
         wmfOf(Qt::black, 4, Qt::green, [](QByteArray& r) { wmfRecord(r, WmfEllipse, {280, 360, 20, 40}); }),
         emfOf(Qt::black, 4, Qt::green, [](QByteArray& r) { emfRecord(r, EmfEllipse, {40, 20, 360, 280}); }),
         {{{200, 150}, Qt::green}, {{40, 150}, Qt::black}, {{200, 20}, Qt::black}, {{360, 150}, Qt::black},
          {{48, 28}, none}, {{34, 150}, none}}},
        {"square with a hole, and a line",
         wmfOf(Qt::blue, 6, Qt::red, [](QByteArray& r) {
             wmfRecord(r, WmfPolyFill, {1});
             wmfRecord(r, WmfPolyPolygon, {2, 4, 4, 40, 40, 360, 40, 360, 260, 40, 260, 120, 100, 280, 100, 280, 200, 120, 200});
             wmfRecord(r, WmfMoveTo, {290, 10});
             wmfRecord(r, WmfLineTo, {10, 390});
         }),
         emfOf(Qt::blue, 6, Qt::red, [&](QByteArray& r) {
             emfRecord(r, EmfPolyFill, {1});
             emfRecord(r, EmfPolyPolygon16,
                       emfPoints(with(bounds, {2, 8, 4, 4}),
                                 {40, 40, 360, 40, 360, 260, 40, 260, 120, 100, 280, 100, 280, 200, 120, 200}));
             emfRecord(r, EmfMoveTo, {10, 290});
             emfRecord(r, EmfLineTo, {390, 10});
         }),
         {{{80, 150}, Qt::red}, {{260, 190}, none}, {{40, 150}, Qt::blue}, {{120, 170}, Qt::blue},
          {{200, 150}, Qt::blue}, {{10, 290}, Qt::blue}, {{20, 20}, none}}},
        // From three o'clock anticlockwise to twelve: the upper right quarter.
        {"pie",
         wmfOf(Qt::black, 2, Qt::red, [](QByteArray& r) { wmfRecord(r, WmfPie, {40, 200, 150, 360, 260, 360, 40, 40}); }),
         emfOf(Qt::black, 2, Qt::red, [](QByteArray& r) { emfRecord(r, EmfPie, {40, 40, 360, 260, 360, 150, 200, 40}); }),
         {{{260, 100}, Qt::red}, {{140, 100}, none}, {{260, 200}, none}, {{140, 200}, none}}},
        {"rounded rectangle, corners 100 across",
         wmfOf(Qt::black, 2, Qt::green, [](QByteArray& r) { wmfRecord(r, WmfRoundRect, {100, 100, 250, 350, 50, 50}); }),
         emfOf(Qt::black, 2, Qt::green, [](QByteArray& r) { emfRecord(r, EmfRoundRect, {50, 50, 350, 250, 100, 100}); }),
         {{{200, 150}, Qt::green}, {{56, 150}, Qt::green}, {{200, 56}, Qt::green}, {{56, 56}, none}, {{344, 244}, none}}},
        {"rectangle clipped to a frame less a hole",
         wmfOf(Qt::blue, 2, Qt::red, [](QByteArray& r) {
             wmfRecord(r, WmfIntersectClip, {200, 300, 100, 100});
             wmfRecord(r, WmfExcludeClip, {180, 220, 120, 180});
             wmfRecord(r, metafilewriter::wmfrec::kRectangle, {300, 400, 0, 0});
         }),
         emfOf(Qt::blue, 2, Qt::red, [](QByteArray& r) {
             emfRecord(r, EmfIntersectClip, {100, 100, 300, 200});
             emfRecord(r, EmfExcludeClip, {180, 120, 220, 180});
             emfRecord(r, metafilewriter::emfrec::kRectangle, {0, 0, 400, 300});
         }),
         {{{150, 150}, Qt::red}, {{290, 110}, Qt::red}, {{200, 150}, none}, {{50, 50}, none}, {{310, 150}, none},
          {{200, 210}, none}}},
        // The EMF draws the first rectangle through a world transform that doubles and moves, then restores the
        // state saved without it.
        {"rectangles through a world transform",
         wmfOf(Qt::green, 1, Qt::green, [](QByteArray& r) {
             wmfRecord(r, metafilewriter::wmfrec::kRectangle, {225, 300, 75, 100});
             wmfRecord(r, metafilewriter::wmfrec::kRectangle, {20, 20, 0, 0});
         }),
         emfOf(Qt::green, 1, Qt::green, [](QByteArray& r) {
             const auto f = [](float v) { return std::bit_cast<uint32_t>(v); };
             emfRecord(r, EmfSaveDc, {});
             emfRecord(r, EmfSetWorldTransform, {f(2), 0, 0, f(2), f(100), f(75)});
             emfRecord(r, metafilewriter::emfrec::kRectangle, {0, 0, 100, 75});
             emfRecord(r, EmfRestoreDc, {uint32_t(-1)});
             emfRecord(r, metafilewriter::emfrec::kRectangle, {0, 0, 20, 20});
         }),
         {{{200, 150}, Qt::green}, {{110, 85}, Qt::green}, {{10, 10}, Qt::green}, {{50, 150}, none}, {{350, 150}, none},
          {{30, 30}, none}, {{200, 240}, none}}},
    };
    for (const auto& c : cases) {
        for (const auto& [format, bytes] : {std::pair("wmf", c.wmf), std::pair("emf", c.emf)}) {
            SCOPED_TRACE(std::string(c.name) + ", " + format);
            // Drawn straight, not by the converters.
            QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
            QPainter painter(&canvas);
            EXPECT_TRUE(format == std::string("emf")
                            ? pictureio::detail::playEmf(bytes, painter, size)
                            : pictureio::detail::playWmf(bytes, pictureio::detail::inspectWmf(bytes).wmfMapping, painter, size));
            painter.end();
            const pictureio::Result result = pictureio::decode(bytes);
            ASSERT_TRUE(result.isOk()) << result.message.toStdString();
            ASSERT_EQ(result.image.size(), size);
            for (const auto& [at, expected] : c.probes) {
                const QColor got = result.image.pixelColor(at);
                if (expected.alpha() == 0)
                    EXPECT_EQ(got.alpha(), 0) << at.x() << "," << at.y();
                else
                    EXPECT_PRED3(near, got, expected, 8) << at.x() << "," << at.y();
            }
        }
    }
}

// Text drawn straight, placed as GDI places it: a run of full blocks (a glyph that fills its cell) at a reference
// point in the middle, aligned at its top left, bottom right or baseline centre, turned a quarter anticlockwise,
// and over an opaque back; each as a WMF (GBK bytes, the font's own advances) and an EMF (UTF-16 with advances).
// One unit a pixel, the font's characters 40 pixels high.
namespace metafiletext {

const QSize kCanvas(400, 300);
const QPoint kReference(200, 150);

QByteArray wmfText(const QString& text, int align, int escapement, std::optional<QColor> opaque, int charset = 134,
                   const QByteArray& face = "DejaVu Sans", int height = -40)
{
    using namespace metafilewriter;
    QByteArray r;
    wmfRecord(r, wmfrec::kSetMapMode, {wmfrec::kAnisotropic});
    wmfRecord(r, wmfrec::kSetWindowOrg, {0, 0});
    wmfRecord(r, wmfrec::kSetWindowExt, {kCanvas.height(), kCanvas.width()});
    wmfFont(r, height, face, charset, escapement);
    wmfRecord(r, wmfrec::kSelectObject, {0});
    // No space between characters, and the font mapper's hint, as writers set them.
    wmfRecord(r, wmfrec::kSetTextCharExtra, {0});
    wmfRecord(r, wmfrec::kSetMapperFlags, {1, 0});
    wmfRecord(r, wmfrec::kSetTextAlign, {align});
    wmfRecord(r, wmfrec::kSetBkMode, {opaque ? 2 : 1});
    if (opaque)
        wmfRecord(r, wmfrec::kSetBkColor, {int(colorRef(*opaque) & 0xFFFF), int(colorRef(*opaque) >> 16)});
    QStringEncoder gbk("GBK");
    wmfExtTextOut(r, kReference, gbk.encode(text));
    return wmfFile(kCanvas, 96, r);
}

QByteArray emfOf(QByteArray records)
{
    uint32_t count = 0;
    for (qsizetype at = 0; at + 8 <= records.size(); ++count)
        at += qFromLittleEndian<quint32>(records.constData() + at + 4);
    return metafilewriter::emfFile(kCanvas, QRect(0, 0, kCanvas.width() * 2540 / 96, kCanvas.height() * 2540 / 96),
                                   records, count);
}

QByteArray emfText(const QString& text, int align, int escapement, std::optional<QColor> opaque, int advance = 28,
                   const QString& face = QStringLiteral("DejaVu Sans"))
{
    using namespace metafilewriter;
    QByteArray r;
    emfFont(r, 1, -40, face, 1, escapement);
    emfRecord(r, emfrec::kSelectObject, {1});
    emfRecord(r, emfrec::kSetTextAlign, {uint32_t(align)});
    emfRecord(r, emfrec::kSetBkMode, {opaque ? 2u : 1u});
    if (opaque)
        emfRecord(r, emfrec::kSetBkColor, {colorRef(*opaque)});
    emfExtTextOutW(r, kReference, text, std::vector<int>(size_t(text.size()), advance));
    return emfOf(r);
}

// Non-transparent pixels within box.
int drawnIn(const QImage& image, QRect box)
{
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x)
            count += image.pixelColor(x, y).alpha() > 0;
    return count;
}

}  // namespace metafiletext

TEST(MetafileText, IsPlacedAsGdiAlignsIt)
{
    using namespace metafiletext;
    const QColor none(0, 0, 0, 0);
    const QColor black(Qt::black);
    const QString blocks = QStringLiteral("\u2588\u2588");
    // Offsets from the reference point; the two blocks are about 55 pixels wide, 40 high over the baseline.
    const struct {
        const char* name;
        QString text;
        int align;
        int escapement;
        std::optional<QColor> opaque;
        std::vector<std::pair<QPoint, QColor>> probes;
    } cases[] = {
        {"left top", blocks, 0, 0, std::nullopt,
         {{{15, 20}, black}, {{45, 20}, black}, {{-10, 20}, none}, {{15, -10}, none}, {{70, 20}, none}}},
        {"right bottom", blocks, 2 | 8, 0, std::nullopt,
         {{{-15, -20}, black}, {{-45, -20}, black}, {{10, -20}, none}, {{-15, 10}, none}, {{-70, -20}, none}}},
        {"centre baseline", blocks, 6 | 24, 0, std::nullopt,
         {{{-20, -10}, black}, {{20, -10}, black}, {{-40, -10}, none}, {{40, -10}, none}, {{0, -50}, none}}},
        {"left top, a quarter anticlockwise", blocks, 0, 900, std::nullopt,
         {{{20, -15}, black}, {{20, -45}, black}, {{-10, -15}, none}, {{20, 10}, none}, {{20, -70}, none}}},
        {"left top over an opaque back", QStringLiteral(" \u2588"), 0, 0, QColor(Qt::red),
         {{{5, 20}, QColor(Qt::red)}, {{35, 20}, black}, {{-10, 20}, none}}},
    };
    for (const auto& c : cases) {
        for (const auto& [format, bytes] : {std::pair("wmf", wmfText(c.text, c.align, c.escapement, c.opaque)),
                                            std::pair("emf", emfText(c.text, c.align, c.escapement, c.opaque))}) {
            SCOPED_TRACE(std::string(c.name) + ", " + format);
            const pictureio::Result result = pictureio::decode(bytes);
            ASSERT_TRUE(result.isOk()) << result.message.toStdString();
            ASSERT_EQ(result.image.size(), kCanvas);
            for (const auto& [offset, expected] : c.probes) {
                const QPoint at = kReference + offset;
                const QColor got = result.image.pixelColor(at);
                if (expected.alpha() == 0)
                    EXPECT_EQ(got.alpha(), 0) << at.x() << "," << at.y();
                else
                    EXPECT_PRED3(near, got, expected, 8) << at.x() << "," << at.y();
            }
        }
    }
}

// Chinese text in a GB2312 font, its face named in Chinese, is drawn in its box and nowhere else; bytes that are no
// GBK, or GBK text in a font of another character set, are drawn as whatever they decode to, without harm.
TEST(MetafileText, ChineseTextIsDecodedAndDrawn)
{
    using namespace metafiletext;
    QStringEncoder gbk("GBK");
    const QString chinese = QStringLiteral("中文");
    const QRect box(kReference, QSize(80, 40));
    const struct {
        const char* name;
        QByteArray bytes;
        bool drawn;
    } cases[] = {
        {"wmf, gb2312", wmfText(chinese, 0, 0, std::nullopt, 134, gbk.encode(QStringLiteral("宋体"))), true},
        {"wmf, default set", wmfText(chinese, 0, 0, std::nullopt, 1, gbk.encode(QStringLiteral("宋体"))), true},
        {"emf", emfText(chinese, 0, 0, std::nullopt, 40, QStringLiteral("宋体")), true},
        {"wmf, no gbk", [] {
             using namespace metafilewriter;
             QByteArray r;
             wmfFont(r, -40, "SimSun", 134);
             wmfRecord(r, wmfrec::kSelectObject, {0});
             wmfExtTextOut(r, kReference, QByteArray("\xff\x30\x81\x80\xfe", 5));
             return wmfFile(kCanvas, 96, r);
         }(), false},
        {"wmf, gbk in big5", wmfText(chinese, 0, 0, std::nullopt, 136, "PMingLiU"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pictureio::Result result = pictureio::decode(c.bytes);
        ASSERT_TRUE(result.isOk()) << result.message.toStdString();
        if (c.drawn) {
            EXPECT_GT(drawnIn(result.image, box), 300);
            EXPECT_EQ(drawnIn(result.image, QRect(0, 0, kCanvas.width(), kReference.y() - 2)), 0);
            EXPECT_EQ(drawnIn(result.image, QRect(0, 0, kReference.x() - 2, kCanvas.height())), 0);
        }
    }
}

// Text records whose string or advances claim more than the record holds are left to the converters; absurd font
// heights, widths and angles are drawn, no higher than a few times the picture, and nothing is read past a record.
TEST(MetafileText, HostileTextRecordsAreRefusedOrBounded)
{
    using namespace metafiletext;
    using namespace metafilewriter;
    constexpr uint32_t kEmfExtTextOutA = 83;
    const auto wmfWith = [](const std::function<void(QByteArray&)>& records) {
        QByteArray r;
        wmfRecord(r, wmfrec::kSetMapMode, {wmfrec::kAnisotropic});
        wmfRecord(r, wmfrec::kSetWindowOrg, {0, 0});
        wmfRecord(r, wmfrec::kSetWindowExt, {kCanvas.height(), kCanvas.width()});
        records(r);
        return wmfFile(kCanvas, 96, r);
    };
    const auto emfWith = [](const std::function<void(QByteArray&)>& records) {
        QByteArray r;
        records(r);
        return emfOf(r);
    };
    // ExtTextOutW of "AB" with its count, string offset and advances' offset as given.
    const auto emfTextRecord = [](QByteArray& r, uint32_t count, uint32_t stringAt, uint32_t dxAt,
                                  uint32_t type = emfrec::kExtTextOutW) {
        emfRecord(r, type, {0, 0, 0, 0, 1, 0, 0, 100, 100, count, stringAt, 0, 0, 0, 0, 0, dxAt,
                                            0x00420041, 10, 10});
    };
    const struct {
        const char* name;
        QByteArray bytes;
        bool drawnStraight;
    } cases[] = {
        {"wmf string longer than its record", wmfWith([](QByteArray& r) {
             wmfRecord(r, wmfrec::kExtTextOut, {100, 100, 0xFFFF, 0, 0x4241});
         }), false},
        {"wmf text-out longer than its record", wmfWith([](QByteArray& r) {
             wmfRecord(r, wmfrec::kTextOut, {0x7FFF, 0x4241, 100, 100});
         }), false},
        {"wmf rectangle the options ask for missing", wmfWith([](QByteArray& r) {
             wmfRecord(r, wmfrec::kExtTextOut, {100, 100, 2, 4, 0x4241});
         }), false},
        {"wmf font cut short", wmfWith([](QByteArray& r) { wmfRecord(r, wmfrec::kCreateFontIndirect, {-40, 0, 0}); }),
         false},
        {"wmf font of the largest heights and angles", wmfWith([](QByteArray& r) {
             wmfFont(r, -32768, "DejaVu Sans", 0, 32767, 32767);
             wmfRecord(r, wmfrec::kSelectObject, {0});
             wmfExtTextOut(r, kReference, "AB", {32767, -32768});
         }), true},
        {"emf count past the record", emfWith([&](QByteArray& r) { emfTextRecord(r, 0x7FFFFFFF, 76, 0); }), false},
        {"emf string past the record", emfWith([&](QByteArray& r) { emfTextRecord(r, 2, 0xFFFFFFF0, 0); }), false},
        {"emf 8-bit string of nothing, its offset past the record",
         emfWith([&](QByteArray& r) { emfTextRecord(r, 0, 0xFFFFFFF0, 0, kEmfExtTextOutA); }), true},
        {"emf advances past the record", emfWith([&](QByteArray& r) { emfTextRecord(r, 2, 76, 0xFFFFFFF0); }), true},
        {"emf font of the largest heights and angles", emfWith([&](QByteArray& r) {
             emfRecord(r, emfrec::kExtCreateFontIndirectW,
                       {1, 0x80000000, 0x7FFFFFFF, 0x80000000, 0, 0x7FFFFFFF, 0, 0, 0x00650044, 0x00610056});
             r.append(QByteArray(56, '\0'));
             r[4] = char(r[4] + 56);
             emfRecord(r, emfrec::kSelectObject, {1});
             emfTextRecord(r, 2, 76, 80);
         }), true},
        {"emf cell height of 2^31 - 1", emfWith([&](QByteArray& r) {
             emfFont(r, 1, 0x7FFFFFFF, QStringLiteral("DejaVu Sans"));
             emfRecord(r, emfrec::kSelectObject, {1});
             emfTextRecord(r, 2, 76, 80);
         }), true},
        {"emf font cut short", emfWith([&](QByteArray& r) { emfRecord(r, emfrec::kExtCreateFontIndirectW, {1, 40}); }),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const bool emf = pictureio::detail::isEmf(c.bytes);
        const pictureio::detail::MetafileLayout layout =
            emf ? pictureio::detail::inspectEmf(c.bytes) : pictureio::detail::inspectWmf(c.bytes);
        ASSERT_TRUE(layout.isValid) << layout.error.toStdString();
        QImage canvas(kCanvas, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        const bool straight = emf ? pictureio::detail::playEmf(c.bytes, painter, kCanvas)
                                  : pictureio::detail::playWmf(c.bytes, layout.wmfMapping, painter, kCanvas);
        painter.end();
        EXPECT_EQ(straight, c.drawnStraight);
        // Whatever the converters make of it, the decode ends and says why it failed.
        const pictureio::Result result = pictureio::decode(c.bytes);
        if (!result.isOk()) {
            EXPECT_FALSE(result.message.isEmpty());
        }
    }
}

// A drawing of 300,000 records, one in ten of them text, is drawn straight, its labels with it.
TEST(MetafileText, ALabelledDrawingIsDrawnStraight)
{
    constexpr int kRecords = 300000;
    const QSize size(4800, 3600);
    const QSize drawn(2400, 1800);
    for (const bool emf : {false, true}) {
        SCOPED_TRACE(emf ? "emf" : "wmf");
        const QByteArray bytes = metafilewriter::labelledDrawing(size, kRecords, emf);
        const pictureio::detail::MetafileLayout layout =
            emf ? pictureio::detail::inspectEmf(bytes) : pictureio::detail::inspectWmf(bytes);
        ASSERT_TRUE(layout.isValid) << layout.error.toStdString();
        QImage canvas(drawn, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        EXPECT_TRUE(emf ? pictureio::detail::playEmf(bytes, painter, drawn)
                        : pictureio::detail::playWmf(bytes, layout.wmfMapping, painter, drawn));
        painter.end();
        // The rectangles' colours are light; the labels are black.
        int dark = 0;
        for (int y = 0; y < drawn.height(); y += 2)
            for (int x = 0; x < drawn.width(); x += 2) {
                const QRgb pixel = canvas.pixel(x, y);
                dark += qAlpha(pixel) == 255 && qMax(qMax(qRed(pixel), qGreen(pixel)), qBlue(pixel)) < 120;
            }
        EXPECT_GT(dark, 10000);
    }
}

// libwmf's SVG of a drawing whose y axis points up: rectangles of negative height or width and negative radii
// become the same shapes with positive sizes; all else is left as it is.
TEST(MetafileDrawing, LibwmfSvgOfAnUpwardAxisIsMended)
{
    const struct {
        const char* svg;
        const char* mended;
    } cases[] = {
        {R"(<rect x="10.000000" y="50.000000" width="30.000000" height="-20.000000" style="fill:red"/>)",
         R"(<rect x="10.000000" y="30.000000" width="30.000000" height="20.000000" style="fill:red"/>)"},
        {R"(<g><rect x="-5.5" y="0.0" width="-4.5" height="-1.0"/><rect x="1" y="2" width="3" height="4"/></g>)",
         R"(<g><rect x="-10.000000" y="-1.000000" width="4.500000" height="1.000000"/><rect x="1" y="2" width="3" height="4"/></g>)"},
        {R"(<ellipse cx="5" cy="6" rx="-3.000000" ry="-4.000000"/><rect x="0" y="0" width="1" height="1" rx="-2" ry="2"/>)",
         R"(<ellipse cx="5" cy="6" rx="3.000000" ry="4.000000"/><rect x="0" y="0" width="1" height="1" rx="2" ry="2"/>)"},
        // Not libwmf's attributes: a word ending in r, a rectangle written otherwise, a cut-off one.
        {R"(<text color="-1">Bar rx</text><rect y="1" x="2" width="-3" height="4"/><rect x="1" y="2" width=")",
         R"(<text color="-1">Bar rx</text><rect y="1" x="2" width="-3" height="4"/><rect x="1" y="2" width=")"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pictureio::detail::fixLibwmfSvg(c.svg).toStdString(), c.mended) << c.svg;
}

// A metafile that would draw for minutes, rectangles each filling the whole picture, is stopped at the time a
// drawing may take, whichever way it is drawn, and says why: its conversion was stopped, not that it is damaged.
TEST(MetafileDrawing, ADrawingThatTakesTooLongIsStoppedAndSaysSo)
{
    const QSize size(4000, 4000);
    const std::vector<FilledRect> rects(20000, {QRect(QPoint(0, 0), size), Qt::red});
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"wmf drawn straight", metafilewriter::wmf(size, rects, 96)},
        {"emf through the converter",
         metafilewriter::emf(size, QRect(0, 0, size.width() * 2540 / 96, size.height() * 2540 / 96), rects,
                             metafilewriter::emfForConverter())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QElapsedTimer timer;
        timer.start();
        const pictureio::Result result = pictureio::decode(c.bytes);
        EXPECT_LT(timer.elapsed(), 10000);
        EXPECT_EQ(result.error, Error::Stopped);
        EXPECT_TRUE(result.image.isNull());
        EXPECT_EQ(result.message.toStdString(),
                  QStringLiteral("%1 conversion stopped after 3 s").arg(pictureio::formatName(result.format)).toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Raster, PictureDecode, ::testing::ValuesIn(kPictures), pictureName);
INSTANTIATE_TEST_SUITE_P(Metafile, PictureDecode, ::testing::ValuesIn(kMetafiles), pictureName);

TEST(PictureEnvironment, QtReadsTheRasterFormatsWeNeed)
{
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const char* needed : {"bmp", "jpeg", "gif", "ico", "cur", "png", "svg"})
        EXPECT_TRUE(formats.contains(needed)) << needed << " plugin missing";
}

// Qt's readers allocate no more for a picture than one decoded picture may take, once ours are loaded.
TEST(PictureEnvironment, QtReadersAllocateWithinThePictureBudget)
{
    pictureio::loadReaders();
    EXPECT_EQ(QImageReader::allocationLimit(), (pictureio::kFullDetailBudgetBytes + (1 << 20) - 1) >> 20);
}

// Decoding for a view: a picture larger than the view comes at the smallest power-of-two scale that still
// covers the picture fitted into it (a JPEG no smaller than an eighth); its own size stays the header's.
// Formats that cannot be reduced while they are decoded come whole.
struct FittedDecode {
    const char* name;
    std::function<QByteArray(QSize)> make;
    QSize size;
    QSize fitWithin;
    QSize decoded;
};

QByteArray jpegOf(QSize size) { return encode(twoColourImage(size), "jpeg"); }
QByteArray progressiveJpegOf(QSize size)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(true);
    writer.write(twoColourImage(size));
    return bytes;
}
QByteArray pngOf(QSize size) { return encode(twoColourImage(size), "png"); }
QByteArray pngWithAlphaOf(QSize size) { return encode(twoColourImage(size).convertToFormat(QImage::Format_ARGB32), "png"); }
QByteArray pngPaletteOf(QSize size) { return encode(twoColourImage(size).convertToFormat(QImage::Format_Indexed8), "png"); }
QByteArray png16BitOf(QSize size) { return encode(twoColourImage(size).convertToFormat(QImage::Format_RGBA64), "png"); }
QByteArray bmpOf(QSize size) { return encode(twoColourImage(size), "bmp"); }
// The two colours with their top eighth blue, so that a picture upside down shows.
QImage twoColoursBlueTop(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = size.height() / 8; y < size.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb*>(image.scanLine(y)), size.width() / 2, qRgb(255, 0, 0));
    return image;
}
QByteArray bmpKindOf(QSize size, bmpwriter::Kind kind)
{
    const QImage image = twoColoursBlueTop(size);
    return bmpwriter::write(kind.bitCount <= 8 ? image.convertToFormat(QImage::Format_Indexed8) : image, kind);
}
QByteArray iconPngOf(QSize size) { return hostilepictures::iconAround(pngOf(size)); }
QByteArray wmfOf(QSize size) { return metafilewriter::wmf(size, halves(size), 96); }
QByteArray emfOf(QSize size)
{
    return metafilewriter::emf(size, QRect(0, 0, size.width() * 2540 / 96, size.height() * 2540 / 96), halves(size));
}

const FittedDecode kFittedDecodes[] = {
    {"jpeg_quarter", jpegOf, QSize(1600, 1200), QSize(400, 300), QSize(400, 300)},
    // A fit of 0.26 needs more than a quarter: the half scale.
    {"jpeg_half", jpegOf, QSize(1600, 1200), QSize(416, 600), QSize(800, 600)},
    // Sides that do not divide: the scaled transform rounds up.
    {"jpeg_eighth_odd", jpegOf, QSize(1601, 1201), QSize(200, 200), QSize(201, 151)},
    {"jpeg_never_below_eighth", jpegOf, QSize(1600, 800), QSize(40, 40), QSize(200, 100)},
    {"jpeg_smaller_than_view", jpegOf, QSize(300, 200), QSize(400, 300), QSize(300, 200)},
    {"jpeg_no_view", jpegOf, QSize(640, 480), QSize(), QSize(640, 480)},
    // Its coefficients are all held while it decodes: well within what a picture may take.
    {"jpeg_progressive_quarter", progressiveJpegOf, QSize(1600, 1200), QSize(400, 300), QSize(400, 300)},
    {"png_quarter", pngOf, QSize(1600, 1200), QSize(400, 300), QSize(400, 300)},
    // A PNG goes past an eighth; its sides round up as a JPEG's do.
    {"png_sixteenth_odd", pngOf, QSize(1601, 1201), QSize(100, 100), QSize(101, 76)},
    {"png_alpha", pngWithAlphaOf, QSize(1600, 1200), QSize(400, 300), QSize(400, 300)},
    {"png_palette", pngPaletteOf, QSize(1600, 1200), QSize(400, 300), QSize(400, 300)},
    {"png_16_bit", png16BitOf, QSize(1600, 1200), QSize(400, 300), QSize(400, 300)},
    {"png_interlaced", interlacedPng, QSize(1600, 1200), QSize(400, 300), QSize(400, 300)},
    {"png_interlaced_odd", interlacedPng, QSize(1601, 1203), QSize(200, 200), QSize(201, 151)},
    {"png_smaller_than_view", pngOf, QSize(300, 200), QSize(400, 300), QSize(300, 200)},
    // A BMP's uncompressed rows are reduced as they are read, whatever their kind; run-length coded ones are
    // decoded whole.
    {"bmp_eighth", bmpOf, QSize(1600, 1200), QSize(200, 150), QSize(200, 150)},
    {"bmp_1_bit", [](QSize s) { return bmpKindOf(s, {1}); }, QSize(1600, 1200), QSize(400, 300), QSize(400, 300)},
    {"bmp_4_bit_odd", [](QSize s) { return bmpKindOf(s, {4}); }, QSize(1601, 1201), QSize(100, 100), QSize(101, 76)},
    {"bmp_8_bit", [](QSize s) { return bmpKindOf(s, {8}); }, QSize(1600, 1200), QSize(400, 300), QSize(400, 300)},
    {"bmp_8_bit_core", [](QSize s) { return bmpKindOf(s, {8, false, true}); }, QSize(1600, 1200), QSize(400, 300),
     QSize(400, 300)},
    {"bmp_16_bit", [](QSize s) { return bmpKindOf(s, {16}); }, QSize(1600, 1200), QSize(400, 300), QSize(400, 300)},
    {"bmp_16_bit_masks", [](QSize s) { return bmpKindOf(s, {16, false, false, true}); }, QSize(1600, 1200),
     QSize(400, 300), QSize(400, 300)},
    {"bmp_24_bit_top_down", [](QSize s) { return bmpKindOf(s, {24, true}); }, QSize(1600, 1200), QSize(400, 300),
     QSize(400, 300)},
    {"bmp_32_bit", [](QSize s) { return bmpKindOf(s, {32}); }, QSize(1600, 1200), QSize(400, 300), QSize(400, 300)},
    {"bmp_32_bit_alpha_masks", [](QSize s) { return bmpKindOf(s, {32, false, false, true}); }, QSize(1600, 1200),
     QSize(400, 300), QSize(400, 300)},
    {"bmp_smaller_than_view", [](QSize s) { return bmpKindOf(s, {1}); }, QSize(300, 200), QSize(400, 300),
     QSize(300, 200)},
    {"bmp_rle8_whole", [](QSize s) { return bmpwriter::rle8(twoColoursBlueTop(s).convertToFormat(QImage::Format_Indexed8)); },
     QSize(1600, 1200), QSize(200, 150), QSize(1600, 1200)},
    // An icon's PNG is reduced as any PNG is.
    {"icon_png_quarter", iconPngOf, QSize(1600, 1200), QSize(400, 300), QSize(400, 300)},
    {"icon_png_smaller_than_view", iconPngOf, QSize(300, 200), QSize(400, 300), QSize(300, 200)},
    // Metafiles are drawn at the reduced size, never at the size they claim.
    {"wmf_eighth", wmfOf, QSize(1600, 1200), QSize(200, 150), QSize(200, 150)},
    {"emf_half", emfOf, QSize(1600, 1200), QSize(800, 800), QSize(800, 600)},
    {"wmf_no_view", wmfOf, QSize(640, 480), QSize(), QSize(640, 480)},
};

class PictureFittedDecode : public ::testing::TestWithParam<FittedDecode>
{
};

TEST_P(PictureFittedDecode, CoversTheFittedPictureAndKeepsItsOwnSize)
{
    const FittedDecode& c = GetParam();
    const QByteArray bytes = c.make(c.size);
    const pictureio::Result result = pictureio::decode(bytes, c.fitWithin);
    ASSERT_TRUE(result.isOk()) << result.message.toStdString();
    EXPECT_EQ(result.pixelSize, c.size);
    ASSERT_EQ(result.image.size(), c.decoded);
    EXPECT_EQ(result.isReduced(), c.decoded != c.size);
    EXPECT_EQ(pictureio::decodedSizeFor(bytes, c.fitWithin), c.decoded) << "as told from the header beforehand";
    expectTwoColours(result.image, 40);
    // The reduced picture, brought to a common small size, looks as the whole one does. (Qt scales a 1-bit
    // picture smoothly into one of black and white, whatever its two colours.)
    const QImage whole = pictureio::decode(bytes).image.convertToFormat(QImage::Format_ARGB32);
    const QSize small(16, 12);
    const QImage a =
        result.image.convertToFormat(QImage::Format_ARGB32).scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = whole.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            if (x != small.width() / 2 && x != small.width() / 2 - 1) {  // the edge between the halves blurs
                EXPECT_PRED3(near, a.pixelColor(x, y), b.pixelColor(x, y), 24) << x << "," << y;
            }
}

INSTANTIATE_TEST_SUITE_P(View, PictureFittedDecode, ::testing::ValuesIn(kFittedDecodes),
                         [](const ::testing::TestParamInfo<FittedDecode>& info) { return std::string(info.param.name); });

// A reduced PNG averages its squares with their alpha: a transparent pixel's colour does not bleed into the
// opaque ones beside it.
TEST(PictureFittedDecode, PngAlphaIsAveragedPremultiplied)
{
    QImage checker(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            checker.setPixel(x, y, (x + y) % 2 ? qRgba(255, 0, 0, 255) : qRgba(0, 0, 255, 0));
    const pictureio::Result result = pictureio::decode(encode(checker, "png"), QSize(16, 16));
    ASSERT_TRUE(result.isOk()) << result.message.toStdString();
    ASSERT_EQ(result.image.size(), QSize(16, 16));
    const QColor c = result.image.pixelColor(5, 7);
    EXPECT_NEAR(c.alpha(), 128, 2);
    EXPECT_NEAR(c.red(), 255, 3);
    EXPECT_EQ(c.blue(), 0);
}

// A pixel that stands for a square of many thousand pixels still comes out in their colour: a long strip
// with alpha shown in a small view.
TEST(PictureFittedDecode, PngAlphaMeansOfLargeSquaresKeepTheirColour)
{
    QImage strip(6000, 1200, QImage::Format_ARGB32);
    strip.fill(qRgba(200, 100, 50, 255));
    const pictureio::Result result = pictureio::decode(encode(strip, "png"), QSize(4, 1));
    ASSERT_TRUE(result.isOk()) << result.message.toStdString();
    ASSERT_LE(result.image.width(), 8);
    const QColor c = result.image.pixelColor(0, 0);
    EXPECT_EQ(c, QColor(200, 100, 50, 255));
}

// A reduced BMP's pixel is the mean of its square, in 8-bit grey when the palette is all grey (a black and white
// scan comes out in grey levels), else in colour, alpha averaged premultiplied as a PNG's.
// A PNG of grey or palette samples is reduced from its packed rows, squares of whole bytes at a time, the last
// square of a row cut by the picture's edge: each pixel is the mean of its square, as from the picture whole.
TEST(PictureFittedDecode, PackedPngSquaresAreAveraged)
{
    const QSize size(203, 77);
    QRandomGenerator random(29);
    for (const int colourType : {0, 3}) {
        for (const int bitDepth : {1, 2, 4, 8}) {
            QByteArray palette;
            for (int i = 0; i < (1 << bitDepth) * 3; ++i)
                palette.append(char(random.bounded(256)));
            const int rowBytes = (size.width() * bitDepth + 7) / 8;
            QByteArray rows;
            for (int y = 0; y < size.height(); ++y) {
                rows.append('\0');
                for (int i = 0; i < rowBytes; ++i)
                    rows.append(char(random.bounded(256)));
            }
            QByteArray ihdr;
            for (const quint32 v : {quint32(size.width()), quint32(size.height())})
                for (int shift = 24; shift >= 0; shift -= 8)
                    ihdr.append(char((v >> shift) & 0xFF));
            ihdr.append(char(bitDepth)).append(char(colourType)).append(QByteArray(3, '\0'));
            const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + pngwriter::chunk("IHDR", ihdr)
                + (colourType == 3 ? pngwriter::chunk("PLTE", palette) : QByteArray())
                + pngwriter::chunk("IDAT", qCompress(rows).mid(4)) + pngwriter::chunk("IEND", {});
            const QImage whole = pictureio::decode(png).image.convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(whole.size(), size);
            for (const int divisor : {2, 4, 8, 16, 64}) {
                SCOPED_TRACE(testing::Message() << "colour type " << colourType << ", " << bitDepth << " bits, 1/"
                                                << divisor);
                const pictureio::Result result = pictureio::decode(png, pictureio::viewForReduction(size, divisor));
                ASSERT_TRUE(result.isOk()) << result.message.toStdString();
                ASSERT_EQ(result.image.size(), pictureio::reducedSize(size, divisor));
                int worst = 0;
                for (int oy = 0; oy < result.image.height(); ++oy) {
                    for (int ox = 0; ox < result.image.width(); ++ox) {
                        const QRect square =
                            QRect(ox * divisor, oy * divisor, divisor, divisor).intersected(whole.rect());
                        double sums[3] = {};
                        for (int y = square.top(); y <= square.bottom(); ++y)
                            for (int x = square.left(); x <= square.right(); ++x) {
                                const QRgb c = whole.pixel(x, y);
                                sums[0] += qRed(c);
                                sums[1] += qGreen(c);
                                sums[2] += qBlue(c);
                            }
                        const double n = double(square.width()) * square.height();
                        const QRgb got = result.image.pixel(ox, oy);
                        worst = std::max({worst, int(std::abs(qRed(got) - sums[0] / n)),
                                          int(std::abs(qGreen(got) - sums[1] / n)), int(std::abs(qBlue(got) - sums[2] / n))});
                    }
                }
                EXPECT_LE(worst, 1);
            }
        }
    }
}

TEST(PictureFittedDecode, BmpSquaresAreAveraged)
{
    const auto checker = [](QRgb a, QRgb b) {
        QImage image(64, 64, QImage::Format_ARGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                image.setPixel(x, y, (x + y) % 2 ? a : b);
        return image;
    };
    const auto indexed = [](const QImage& image, QList<QRgb> palette) {
        return image.convertToFormat(QImage::Format_Indexed8, palette, Qt::ThresholdDither);
    };
    const QRgb black = qRgb(0, 0, 0);
    const QRgb white = qRgb(255, 255, 255);
    const struct {
        const char* name;
        QByteArray bytes;
        QImage::Format format;
        QColor mean;
    } cases[] = {
        {"1-bit black and white", bmpwriter::write(indexed(checker(black, white), {black, white}), {1}),
         QImage::Format_Grayscale8, QColor(128, 128, 128)},
        {"8-bit grey levels", bmpwriter::write(indexed(checker(qRgb(100, 100, 100), qRgb(50, 50, 50)),
                                                       {qRgb(100, 100, 100), qRgb(50, 50, 50)}), {8}),
         QImage::Format_Grayscale8, QColor(75, 75, 75)},
        {"4-bit colours", bmpwriter::write(indexed(checker(qRgb(255, 0, 0), qRgb(0, 0, 255)), {qRgb(255, 0, 0), qRgb(0, 0, 255)}), {4}),
         QImage::Format_RGB32, QColor(128, 0, 128)},
        {"24-bit colours", bmpwriter::write(checker(qRgb(255, 0, 0), qRgb(0, 0, 255)), {24}), QImage::Format_RGB32,
         QColor(128, 0, 128)},
        // A transparent pixel's colour does not bleed into the opaque ones beside it.
        {"32-bit alpha", bmpwriter::write(checker(qRgba(255, 0, 0, 255), qRgba(0, 0, 255, 0)), {32, false, false, true}),
         QImage::Format_ARGB32_Premultiplied, QColor(255, 0, 0, 128)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pictureio::Result result = pictureio::decode(c.bytes, QSize(16, 16));
        ASSERT_TRUE(result.isOk()) << result.message.toStdString();
        ASSERT_EQ(result.image.size(), QSize(16, 16));
        EXPECT_EQ(result.image.format(), c.format);
        const QColor mean = result.image.pixelColor(5, 7);
        EXPECT_NEAR(mean.red(), c.mean.red(), 3);
        EXPECT_NEAR(mean.green(), c.mean.green(), 3);
        EXPECT_NEAR(mean.blue(), c.mean.blue(), 3);
        EXPECT_NEAR(mean.alpha(), c.mean.alpha(), 2);
    }
}

TEST(PictureLoad, MissingFileIsNotFound)
{
    QTemporaryDir dir;
    const pictureio::Result result = pictureio::load(dir.filePath(QStringLiteral("PicTemp")));
    EXPECT_EQ(result.error, Error::NotFound);
    EXPECT_TRUE(result.image.isNull());
    EXPECT_FALSE(result.message.isEmpty());
}

}  // namespace

namespace {

QByteArray patched32(QByteArray bytes, qsizetype offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
    return bytes;
}

QByteArray patched16(QByteArray bytes, qsizetype offset, uint16_t value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char(value >> 8);
    return bytes;
}

QByteArray firstHalf(const QByteArray& bytes)
{
    return bytes.left(bytes.size() / 2);
}

QByteArray smallBmp() { return encode(twoColourImage(kRasterSize), "bmp"); }
QByteArray smallJpeg() { return encode(twoColourImage(QSize(64, 64)), "jpeg"); }
QByteArray smallGif() { return gif(twoColourImage(kRasterSize)); }

// A JPEG whose frame header claims another size.
QByteArray jpegClaiming(QSize claimed, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setProgressiveScanWrite(progressive);
    writer.write(twoColourImage(QSize(16, 16)));
    const qsizetype frame = bytes.indexOf(progressive ? "\xFF\xC2" : "\xFF\xC0");
    bytes[frame + 5] = char(claimed.height() >> 8);
    bytes[frame + 6] = char(claimed.height() & 0xFF);
    bytes[frame + 7] = char(claimed.width() >> 8);
    bytes[frame + 8] = char(claimed.width() & 0xFF);
    return bytes;
}

// A PNG that claims 65535 x 16000 pixels and holds the first row of them.
QByteArray pngClaimingHuge()
{
    return pngwriter::fromRows(QSize(65535, 16000), false, QByteArray(1 + 65535 * 3, '\0'));
}

// Offsets in the pictures the writers above make.
constexpr qsizetype kBmpWidth = 18;
constexpr qsizetype kBmpHeight = 22;
constexpr qsizetype kGifScreenWidth = 6;
constexpr qsizetype kGifScreenHeight = 8;
constexpr qsizetype kWmfFirstRecord = 22 + 18;     // placeable header, metafile header
constexpr qsizetype kWmfPlaceableRight = 10;
constexpr qsizetype kWmfUnitsPerInch = 14;
constexpr qsizetype kEmfFirstRecord = 88;
constexpr qsizetype kEmfHeaderSize = 4;
constexpr qsizetype kEmfFrameRight = 32;

struct Damaged {
    const char* name;
    std::function<QByteArray()> make;
    Error error;
    const char* messagePart;
};

void PrintTo(const Damaged& d, std::ostream* out)
{
    *out << d.name;
}

const Damaged kDamaged[] = {
    {"random_bytes", [] { QByteArray b(1000, 0); QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(b.data()), 250); return b; },
     Error::UnsupportedFormat, "no picture format"},
    {"empty", [] { return QByteArray(); }, Error::UnsupportedFormat, "0 bytes"},
    {"bmp_truncated", [] { return firstHalf(smallBmp()); }, Error::InvalidData, "needs"},
    {"bmp_headers_only", [] { return smallBmp().left(30); }, Error::InvalidData, "truncated"},
    {"bmp_claims_100000_square", [] { return patched32(patched32(smallBmp(), kBmpWidth, 100000), kBmpHeight, 100000); },
     Error::TooLarge, "exceeds"},
    {"bmp_claims_30000_square_in_few_bytes",
     [] { return patched32(patched32(smallBmp(), kBmpWidth, 30000), kBmpHeight, 30000); }, Error::InvalidData, "needs"},
    {"jpeg_truncated", [] { return smallJpeg().chopped(10); }, Error::InvalidData, "truncated"},
    {"jpeg_headers_only", [] { return smallJpeg().left(40); }, Error::InvalidData, "JPEG"},
    {"jpeg_without_end_marker_over_several_chunks",
     [] { return smallJpeg().chopped(2) + QByteArray(3 << 20, '\0'); }, Error::InvalidData, "truncated"},
    {"gif_truncated", [] { return firstHalf(smallGif()); }, Error::InvalidData, "truncated"},
    {"gif_claims_65535_square",
     [] { return patched16(patched16(smallGif(), kGifScreenWidth, 65535), kGifScreenHeight, 65535); },
     Error::TooLarge, "exceeds"},
    {"png_truncated", [] { return firstHalf(encode(twoColourImage(kRasterSize), "png")); }, Error::InvalidData, "PNG"},
    // Headers that claim more pixels than their data can hold in the format, refused before anything is made.
    {"png_claims_more_than_its_data_holds", pngClaimingHuge, Error::InvalidData, "needs at least"},
    {"png_truncated_claiming_65535x16000", [] { return pngClaimingHuge().left(461); }, Error::InvalidData, "needs at least"},
    {"jpeg_progressive_claims_32768x30000", [] { return jpegClaiming(QSize(32768, 30000), true); },
     Error::InvalidData, "needs at least"},
    {"jpeg_baseline_claims_32768x30000", [] { return jpegClaiming(QSize(32768, 30000), false); },
     Error::InvalidData, "needs at least"},
    {"gif_screen_claims_30000_square",
     [] { return patched16(patched16(smallGif(), kGifScreenWidth, 30000), kGifScreenHeight, 30000); },
     Error::InvalidData, "needs at least"},
    {"ico_truncated", [] { return firstHalf(encode(twoColourImage(QSize(32, 32)), "ico")); }, Error::InvalidData, "icon"},
    {"wmf_record_past_end", [] { return patched32(placeableWmf(), kWmfFirstRecord, 0x7FFFFFFF); },
     Error::InvalidData, "declares"},
    {"wmf_record_length_zero", [] { return patched32(placeableWmf(), kWmfFirstRecord, 0); }, Error::InvalidData, "declares"},
    {"wmf_without_end_record", [] { return placeableWmf().chopped(6); }, Error::InvalidData, "end-of-file"},
    {"wmf_zero_units_per_inch", [] { return patched16(placeableWmf(), kWmfUnitsPerInch, 0); }, Error::InvalidData, "per inch"},
    {"wmf_huge_bounding_box",
     [] { return patched16(patched16(placeableWmf(), kWmfPlaceableRight, 32767), kWmfUnitsPerInch, 1); },
     Error::TooLarge, "exceeds"},
    {"emf_record_past_end", [] { return patched32(emf(), kEmfFirstRecord + 4, 0x7FFFFFF0); }, Error::InvalidData, "declares"},
    {"emf_record_size_zero", [] { return patched32(emf(), kEmfFirstRecord + 4, 0); }, Error::InvalidData, "declares"},
    {"emf_header_beyond_file", [] { return patched32(emf(), kEmfHeaderSize, 1 << 20); }, Error::InvalidData, "header"},
    {"emf_without_end_record", [] { return emf().chopped(20); }, Error::InvalidData, "end-of-file"},
    {"emf_huge_frame", [] { return patched32(emf(), kEmfFrameRight, 0x7FFFFFFF); }, Error::TooLarge, "exceeds"},
    // A chunk, a canvas or an icon's image that claims more than the picture's bytes hold or one decoded
    // picture may take.
    {"png_text_after_data_claims_7fffffff", [] { return hostilepictures::pngTextClaiming(0x7FFFFFFF); },
     Error::InvalidData, "claims 2147483647 bytes, the file holds 28 more"},
    {"png_text_before_data_claims_7fffffff", [] { return hostilepictures::pngTextBeforeDataClaiming(0x7FFFFFFF); },
     Error::InvalidData, "chunk tEXt at offset 33 claims 2147483647 bytes"},
    {"png_idat_cut_short", [] { return hostilepictures::pngTextClaiming(0x7FFFFFFF).left(45); }, Error::InvalidData,
     "chunk IDAT at offset 33"},
    {"gif_screen_16000_square_frame_1x1",
     [] { return hostilepictures::gifScreenWithOnePixel(QSize(16000, 16000), 98 * 1024); }, Error::TooLarge,
     "a picture may take"},
    {"gif_screen_a_row_beyond_the_budget",
     [] { return hostilepictures::gifScreenWithOnePixel(QSize(12000, 8001), 40 * 1024); }, Error::TooLarge,
     "a picture may take"},
    {"bmp_rle8_claims_16000_square", [] { return hostilepictures::rle8BmpClaiming(16000); }, Error::TooLarge,
     "a picture may take"},
    {"icon_png_16000_square_at_full_detail", [] { return hostilepictures::iconAround(hostilepictures::greyPng(16000)); },
     Error::TooLarge, "a picture may take"},
    {"jpeg_progressive_claims_16000_square",
     [] { return hostilepictures::progressiveJpegClaiming(QSize(16000, 16000)); }, Error::TooLarge,
     "a picture may take"},
    // Comments hold no pixels: only the coded data counts.
    {"jpeg_arithmetic_claims_65500x16000_with_a_comment",
     [] { return hostilepictures::arithmeticJpegClaiming(QSize(65500, 16000), 33000); }, Error::InvalidData,
     "bytes of coded pixel data"},
    {"gif_frame_9600x10000_on_a_200_square_screen",
     [] { return hostilepictures::gifFrameClaiming(QSize(200, 200), QSize(9600, 10000), 0); }, Error::InvalidData,
     "GIF frame of 9600 x 10000 pixels needs at least 35151 bytes of image data"},
    {"gif_frame_12000x8001", [] { return hostilepictures::gifFrameClaiming(QSize(200, 200), QSize(12000, 8001), 0); },
     Error::TooLarge, "GIF frame of 12000 x 8001 pixels has more than"},
    {"icon_bitmap_claims_9600x10000", [] { return hostilepictures::iconBitmapClaiming(QSize(9600, 10000)); },
     Error::InvalidData, "icon's bitmap of 9600 x 10000 pixels needs at least 396000040 bytes, the entry holds 40"},
    {"icon_image_outside_the_file", [] { return patched32(encode(twoColourImage(QSize(32, 32)), "ico"), 18, 1 << 20); },
     Error::InvalidData, "outside the file"},
    {"icon_bitmap_claims_100000_wide",
     [] {
         QByteArray ico = encode(twoColourImage(QSize(32, 32)), "ico");
         ico[6] = 0;  // the entry's width: taken from the bitmap header
         return patched32(ico, 22 + 4, 100000);
     },
     Error::InvalidData, "claims 100000 x 32"},
};

std::string damagedName(const ::testing::TestParamInfo<Damaged>& info)
{
    return info.param.name;
}

class DamagedPicture : public ::testing::TestWithParam<Damaged>
{
};

TEST_P(DamagedPicture, FailsCleanlyWithReason)
{
    const Damaged& d = GetParam();
    const pictureio::Result result = pictureio::decode(d.make());
    EXPECT_EQ(result.error, d.error) << result.message.toStdString();
    EXPECT_TRUE(result.image.isNull());
    EXPECT_TRUE(result.message.contains(QLatin1String(d.messagePart))) << result.message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Picture, DamagedPicture, ::testing::ValuesIn(kDamaged), damagedName);

// Bitmaps in metafile records, read by libwmf as their headers say: a header size of 0 it steps over as one of
// nearly 2^64 bytes (the converter was stopped after 3 s), and sizes, planes, bit counts and palettes that
// claim what the record does not hold. Each makes the picture damaged at once, before the converter starts;
// a sound bitmap in each kind of record still draws.
struct MetafileBitmap {
    const char* name;
    int function;
    std::function<QByteArray()> dib;
    const char* messagePart;  // empty: the picture draws
};

void PrintTo(const MetafileBitmap& c, std::ostream* out)
{
    *out << c.name;
}

QByteArray redDib()
{
    return metafilewriter::dib24(QSize(8, 8), Qt::red);
}

using namespace metafilewriter::wmfrec;

const MetafileBitmap kMetafileBitmaps[] = {
    {"stretchdib_draws", kStretchDib, redDib, ""},
    {"dibstretchblt_draws", kDibStretchBlt, redDib, ""},
    {"dibbitblt_draws", kDibBitBlt, redDib, ""},
    {"stretchdib_zero_header", kStretchDib, [] { return QByteArray(40 + 8 * 8 * 3, '\0'); }, "bitmap header of 0 bytes"},
    {"dibstretchblt_zero_header", kDibStretchBlt, [] { return QByteArray(232, '\0'); }, "bitmap header of 0 bytes"},
    {"dibbitblt_zero_header", kDibBitBlt, [] { return QByteArray(232, '\0'); }, "bitmap header of 0 bytes"},
    {"setdibtodev_zero_header", kSetDibToDev, [] { return QByteArray(232, '\0'); }, "bitmap header of 0 bytes"},
    {"dibcreatepatternbrush_zero_header", kDibCreatePatternBrush, [] { return QByteArray(232, '\0'); },
     "bitmap header of 0 bytes"},
    {"stretchdib_no_bitmap", kStretchDib, [] { return QByteArray(); }, "holds no bitmap header"},
    {"header_size_13", kStretchDib, [] { return patched32(redDib(), 0, 13); }, "bitmap header of 13 bytes"},
    {"header_size_past_the_record", kStretchDib, [] { return patched32(redDib(), 0, 124).left(100); },
     "bitmap header of 124 bytes in 100"},
    {"width_zero", kStretchDib, [] { return patched32(redDib(), 4, 0); }, "0 x 8 pixels"},
    {"width_70000", kStretchDib, [] { return patched32(redDib(), 4, 70000); }, "70000 x 8 pixels"},
    {"height_zero", kStretchDib, [] { return patched32(redDib(), 8, 0); }, "8 x 0 pixels"},
    {"planes_zero", kStretchDib, [] { return patched16(redDib(), 12, 0); }, "0 planes"},
    {"bit_count_zero", kStretchDib, [] { return patched16(redDib(), 14, 0); }, "0 bits a pixel"},
    {"bit_count_7", kStretchDib, [] { return patched16(redDib(), 14, 7); }, "7 bits a pixel"},
    {"run_length_coded_24_bits", kStretchDib, [] { return patched32(redDib(), 16, 1); }, "compression 1"},
    {"rows_past_the_record", kStretchDib, [] { return patched32(redDib(), 8, 4000); }, "the record holds"},
    {"palette_past_2_to_the_bit_count", kStretchDib,
     [] { return patched32(patched16(redDib(), 14, 8), 32, 100000); }, "100000 colours"},
};

class MetafileBitmapTest : public ::testing::TestWithParam<MetafileBitmap>
{
};

TEST_P(MetafileBitmapTest, DamagedBitmapsRefuseThePictureAtOnce)
{
    const MetafileBitmap& c = GetParam();
    const QByteArray wmf = hostilepictures::wmfWithDib(c.function, c.dib());
    QElapsedTimer timer;
    timer.start();
    const pictureio::Result result = pictureio::decode(wmf, QSize(144, 72));
    // A hang guard: the converter is stopped after 3 s.
    EXPECT_LT(timer.elapsed(), 2000);
    if (*c.messagePart == 0) {
        ASSERT_TRUE(result.isOk()) << result.message.toStdString();
        const QColor centre = result.image.pixelColor(result.image.width() / 2, result.image.height() / 2);
        EXPECT_GT(centre.red(), 200);
        EXPECT_LT(centre.green(), 60);
        return;
    }
    EXPECT_EQ(result.error, Error::InvalidData) << result.message.toStdString();
    EXPECT_TRUE(result.message.contains(QLatin1String(c.messagePart))) << result.message.toStdString();
    EXPECT_FALSE(pictureio::probeSize(wmf).isValid());
}

INSTANTIATE_TEST_SUITE_P(Wmf, MetafileBitmapTest, ::testing::ValuesIn(kMetafileBitmaps),
                         [](const ::testing::TestParamInfo<MetafileBitmap>& info) { return std::string(info.param.name); });

// What the walks and the budget leave alone: a PNG with bytes after its end chunk or without that chunk's
// CRC, text chunks after the pixels (read by Qt for a small picture, left unread by the reduced decode of a
// big one), a GIF whose canvas is larger than its frame, an icon's PNG.
TEST(PictureWalk, RealPicturesStillDecode)
{
    const auto withText = [](const QByteArray& png) {
        // Before the end chunk, the last 12 bytes.
        return png.chopped(12) + pngwriter::chunk("tEXt", QByteArray("Comment\0", 8) + QByteArray(3000, 'c'))
            + png.right(12);
    };
    // Text of every kind after the header, where Qt's reader reads (and inflates) it with the header.
    const auto withTextBefore = [](const QByteArray& png) {
        constexpr qsizetype kAfterHeader = 33;
        const QByteArray text = pngwriter::chunk("tEXt", QByteArray("Title\0a", 7))
            + pngwriter::chunk("zTXt", QByteArray("Comment\0\0", 9) + qCompress(QByteArray(5000, 'z')).mid(4))
            + pngwriter::chunk("iTXt", QByteArray("Author\0\0\0\0\0b", 12));
        return png.left(kAfterHeader) + text + png.mid(kAfterHeader);
    };
    const QByteArray small = encode(twoColourImage(kRasterSize), "png");
    const QByteArray big = encode(twoColourImage(QSize(1600, 1200)), "png");
    const struct {
        const char* name;
        QByteArray bytes;
        QSize view;
        QSize decoded;
    } cases[] = {
        {"png with bytes after its end", small + QByteArray(100, 'x'), QSize(), kRasterSize},
        {"png without the end chunk's crc", small.chopped(4), QSize(), kRasterSize},
        {"png with text after its pixels", withText(small), QSize(), kRasterSize},
        {"big png with text after its pixels, reduced", withText(big), QSize(400, 300), QSize(400, 300)},
        {"png with text before and after its pixels", withText(withTextBefore(small)), QSize(), kRasterSize},
        {"big png with text before its pixels, reduced", withTextBefore(big), QSize(400, 300), QSize(400, 300)},
        {"big png with text before its pixels, whole", withTextBefore(big), QSize(), QSize(1600, 1200)},
        {"gif whose canvas is larger than its frame", hostilepictures::gifScreenWithOnePixel(QSize(64, 48), 0), QSize(),
         QSize(64, 48)},
        {"icon of a png, whole", iconPngOf(kRasterSize), QSize(), kRasterSize},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const pictureio::Result result = pictureio::decode(c.bytes, c.view);
        ASSERT_TRUE(result.isOk()) << result.message.toStdString();
        EXPECT_EQ(result.image.size(), c.decoded);
        if (QByteArray(c.name).contains("text")) {
            const QByteArray& plain = c.decoded.width() > kRasterSize.width() ? big : small;
            EXPECT_EQ(result.image, pictureio::decode(plain, c.view).image);
        }
    }
}

// A PNG's compressed text chunks, each inflating to 8 MB, are left out unread on every path: forty of them
// (313 KB) once took 1.5 GB and seconds. A hang guard, far above what they take.
TEST(PictureWalk, CompressedTextIsNotInflated)
{
    const QByteArray png = hostilepictures::pngCompressedText(40, "zTXt");
    for (const QSize view : {QSize(), QSize(1920, 1080), QSize(32, 32)}) {
        SCOPED_TRACE(view.width());
        QElapsedTimer timer;
        timer.start();
        const pictureio::Result result = pictureio::decode(png, view);
        EXPECT_LT(timer.elapsed(), 2000);
        ASSERT_TRUE(result.isOk()) << result.message.toStdString();
        EXPECT_EQ(result.pixelSize, QSize(64, 64));
        EXPECT_EQ(result.image.pixelColor(10, 10), QColor(Qt::black));
    }
}

// A GIF whose frame is smaller than its screen, shown reduced: the screen is made at the reduced size with
// the frame drawn on it, and looks as Qt's whole screen does, its background the global table's colour.
TEST(PictureWalk, AGifFrameIsDrawnOnItsScreenMadeReduced)
{
    constexpr qsizetype kDescriptor = 13 + 128 * 3;  // after the header and the writer's colour table
    QByteArray bytes = gif(twoColourImage(QSize(400, 300)));
    bytes = patched16(patched16(bytes, kGifScreenWidth, 4000), kGifScreenHeight, 3000);
    ASSERT_EQ(bytes[kDescriptor], ',');
    bytes = patched16(patched16(bytes, kDescriptor + 1, 2000), kDescriptor + 3, 1500);
    const pictureio::Result reduced = pictureio::decode(bytes, QSize(1000, 750));
    ASSERT_TRUE(reduced.isOk()) << reduced.message.toStdString();
    EXPECT_EQ(reduced.pixelSize, QSize(4000, 3000));
    ASSERT_EQ(reduced.image.size(), QSize(1000, 750));
    EXPECT_EQ(pictureio::decodedSizeFor(bytes, QSize(1000, 750)), QSize(1000, 750));
    const pictureio::Result whole = pictureio::decode(bytes);
    ASSERT_TRUE(whole.isOk()) << whole.message.toStdString();
    ASSERT_EQ(whole.image.size(), QSize(4000, 3000));
    for (const QPoint at : {QPoint(100, 100), QPoint(900, 700), QPoint(520, 400), QPoint(580, 400)})
        EXPECT_PRED3(near, reduced.image.pixelColor(at), whole.image.pixelColor(at * 4 + QPoint(2, 2)), 8) << at.x() << "," << at.y();
}

// A chunk that the file holds but no picture needs, before the pixels of a PNG decoded reduced: libpng takes
// no more than its chunk limit for it, leaves it out and decodes the picture.
TEST(PictureWalk, AChunkBeyondLibpngsLimitIsLeftOut)
{
    const QByteArray png = encode(twoColourImage(QSize(1600, 1200)), "png");
    constexpr qsizetype kSignatureAndHeader = 33;
    const QByteArray text = QByteArray("Comment\0", 8) + QByteArray(24 << 20, 'c');
    const QByteArray padded = png.left(kSignatureAndHeader) + pngwriter::chunk("tEXt", text) + png.mid(kSignatureAndHeader);
    const long long above = peakmemory::aboveStart([&] {
        const pictureio::Result result = pictureio::decode(padded, QSize(400, 300));
        if (!result.isOk() || result.image.size() != QSize(400, 300))
            ::_exit(2);
    });
    ASSERT_GE(above, 0) << "not measured, or the picture did not decode";
    EXPECT_LT(above, 16ll << 20) << above / (1 << 20) << " MiB";
}

// The floor on the bytes a picture needs comes from what its format can compress to at best: pictures
// that compress as far as real encoders take them still decode.
TEST(PictureDataFloor, RefusesNoRealPicture)
{
    const QSize size(4000, 3000);
    QImage white(size, QImage::Format_RGB32);
    white.fill(Qt::white);
    QImage bits(size, QImage::Format_Mono);
    bits.fill(0);
    QByteArray progressive;
    {
        QBuffer buffer(&progressive);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        writer.setQuality(0);
        writer.write(white);
    }
    QByteArray pngBest;
    {
        QBuffer buffer(&pngBest);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        writer.setQuality(0);  // the strongest compression
        writer.write(white);
    }
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"uniform png", pngBest},
        {"one-bit png", encode(bits, "png")},
        {"uniform jpeg", encode(white, "jpeg")},
        {"uniform progressive jpeg", progressive},
        {"uniform png, zero rows of data", pngwriter::fromRows(QSize(8000, 8000), false, QByteArray(8000 * (1 + 8000 * 3), '\0'))},
    };
    for (const auto& c : cases) {
        const pictureio::Result result = pictureio::decode(c.bytes, QSize(400, 300));
        EXPECT_TRUE(result.isOk()) << c.name << " of " << c.bytes.size() << " bytes: " << result.message.toStdString();
    }
}

// The end-of-image marker is looked for from the end backwards in pieces; one that straddles two pieces
// (bytes after the marker put it across a border) still counts.
TEST(JpegEndMarker, FoundWhereverBytesFollowIt)
{
    const QByteArray jpeg = smallJpeg();
    for (const qsizetype trailing : {qsizetype(0), qsizetype(4094), qsizetype(4095), qsizetype(4094 + (1 << 20))}) {
        const pictureio::Result result = pictureio::decode(jpeg + QByteArray(trailing, '\0'));
        EXPECT_TRUE(result.isOk()) << trailing << " bytes after the marker: " << result.message.toStdString();
        EXPECT_EQ(result.image.size(), QSize(64, 64)) << trailing;
    }
}

// Random byte changes in good pictures: every outcome is either a picture of the size
// reported or a typed failure; the converters' crashes stay in their child process.
class MutatedPicture : public ::testing::TestWithParam<Picture>
{
};

TEST_P(MutatedPicture, NeverCrashesOrLies)
{
    const QByteArray original = GetParam().make();
    QRandomGenerator random(20240611);
    int decoded = 0;
    for (int round = 0; round < 150; ++round) {
        QByteArray bytes = original;
        const int changes = 1 + int(random.bounded(8));
        for (int i = 0; i < changes; ++i)
            bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
        const pictureio::Result result = pictureio::decode(bytes);
        if (result.isOk()) {
            ++decoded;
            EXPECT_EQ(result.image.size(), result.pixelSize);
        } else {
            EXPECT_TRUE(result.image.isNull());
            EXPECT_FALSE(result.message.isEmpty());
        }
    }
    RecordProperty("decoded", decoded);
}

INSTANTIATE_TEST_SUITE_P(Raster, MutatedPicture, ::testing::ValuesIn(kPictures), pictureName);
INSTANTIATE_TEST_SUITE_P(Metafile, MutatedPicture, ::testing::ValuesIn(kMetafiles), pictureName);

// Pictures that claim far more than is shown of them: a hostile header, or a real picture many times the
// screen. Decoded for a screen, none takes more than a small part of a gigabyte, and neither does the
// full detail of a metafile, which has no data to bound it.
TEST(PictureMemory, ClaimedSizesCostOnlyWhatIsShown)
{
    constexpr long long kMaxAboveStart = 300ll << 20;
    const QSize screen(1920, 1080);
    // 65535 x 16000 pixels of one-bit grey: every row is there, 16000 x 8193 bytes that deflate packs small.
    QByteArray bigPng;
    {
        const QByteArray rows(16000 * (1 + 65535 / 8 + 1), '\0');
        bigPng = pngwriter::fromRows(QSize(65535, 16000), false, rows, true);
    }
    // 32767 x 8000 units at 48 per inch: 65534 x 16000 pixels.
    const QByteArray bigWmf = metafilewriter::wmf(QSize(32767, 8000), {{QRect(0, 0, 16000, 8000), Qt::red}}, 48);
    // A frame of 65535 x 16000 pixels in hundredths of a millimetre.
    const QByteArray bigEmf = metafilewriter::emf(QSize(100, 100), QRect(0, 0, 65535 * 2540 / 96, 16000 * 2540 / 96),
                                                  {{QRect(0, 0, 50, 100), Qt::red}});
    const struct {
        const char* name;
        QByteArray bytes;
        QSize view;
        bool decodes;
    } cases[] = {
        {"png 65535 x 16000", bigPng, screen, true},
        {"png 65535 x 16000 cut to 461 bytes", pngClaimingHuge().left(461), screen, false},
        {"progressive jpeg claiming 32768 x 30000", jpegClaiming(QSize(32768, 30000), true), screen, false},
        {"wmf 65534 x 16000", bigWmf, screen, true},
        {"emf 65535 x 16000", bigEmf, screen, true},
        {"wmf 65534 x 16000, full detail", bigWmf, QSize(), true},
        {"emf 65535 x 16000, full detail", bigEmf, QSize(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long long above = peakmemory::aboveStart([&] {
            const pictureio::Result result = pictureio::decode(c.bytes, c.view);
            // A machine under load may stop a big drawing at the converter's time limit; its memory counts all
            // the same.
            const bool stopped = result.error == Error::Stopped;
            if (result.isOk() != c.decodes && !stopped)
                ::_exit(2);
        });
        ASSERT_GE(above, 0) << "not measured, or the picture " << (c.decodes ? "failed" : "decoded");
        EXPECT_LT(above, kMaxAboveStart) << above / (1 << 20) << " MiB";
        RecordProperty(c.name, std::to_string(above >> 20) + " MiB");
    }
}

// A drawing scanned at 1 bit a pixel, 14000 x 9900 (17 MB), as engineering drawings are scanned: its rows are
// read one at a time and reduced as they are read, in grey levels, for a screen to about the screen's size and at
// its full detail to the largest reduction within the pixels a picture is decoded with. Whole it has more pixels
// than that, and is refused before anything is taken. A scan of more pixels than Qt's reader reads at all
// (16384 x 16384) is reduced alike.
TEST(PictureMemory, AScannedDrawingIsReducedAsItIsRead)
{
    // What is made, a byte a pixel, and a few rows and libraries' working memory beside it.
    constexpr long long kWorkingBytes = 16ll << 20;
    const QSize scanSize(14000, 9900);
    const QSize largerSize(20000, 14000);
    const QSize screen(1920, 1080);
    const QByteArray scan = bmpwriter::monoScan(scanSize);
    const QByteArray larger = bmpwriter::monoScan(largerSize);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PicTemp"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(scan), scan.size());
    }
    const struct {
        const char* name;
        std::function<pictureio::Result()> decode;
        QSize own;
        QSize decoded;  // empty: refused
    } cases[] = {
        {"bytes for a screen", [&] { return pictureio::decode(scan, screen); }, scanSize, QSize(1750, 1238)},
        {"file for a screen", [&] { return pictureio::load(path, screen); }, scanSize, QSize(1750, 1238)},
        {"full detail", [&] { return pictureio::decodeFullDetail(scan); }, scanSize, QSize(7000, 4950)},
        {"whole", [&] { return pictureio::decode(scan); }, scanSize, QSize()},
        {"20000 x 14000 for a screen", [&] { return pictureio::decode(larger, screen); }, largerSize, QSize(2500, 1750)},
        {"20000 x 14000 at full detail", [&] { return pictureio::decodeFullDetail(larger); }, largerSize,
         QSize(10000, 7000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long long above = peakmemory::aboveStart([&] {
            const pictureio::Result result = c.decode();
            if (c.decoded.isEmpty()) {
                if (result.error != Error::TooLarge)
                    ::_exit(2);
                return;
            }
            // White paper, and the grey of a line 3 pixels wide (at every 400th row) over the rows of a square.
            const int d = c.own.width() / c.decoded.width();
            const int lineGrey = 255 * (d - std::min(3, d)) / d;
            if (!result.isOk() || result.pixelSize != c.own || result.image.size() != c.decoded
                || result.image.format() != QImage::Format_Grayscale8 || qGray(result.image.pixel(250 / d, 200 / d)) != 255
                || std::abs(qGray(result.image.pixel(250 / d, 400 / d)) - lineGrey) > 1)
                ::_exit(3);
        });
        ASSERT_GE(above, 0) << "not measured, or the picture was not " << (c.decoded.isEmpty() ? "refused" : "reduced");
        const long long made = c.decoded.isEmpty() ? 0 : qint64(c.decoded.width()) * c.decoded.height();
        EXPECT_LT(above, made + kWorkingBytes) << above / (1 << 20) << " MiB";
        RecordProperty(c.name, std::to_string(above >> 20) + " MiB");
    }
}

// A GIF of one colour: a frame that fills its screen, every LZW code the longest run the table holds.
QByteArray gifOfOneColour(QSize size)
{
    constexpr int kMinCodeSize = 2;  // a table of four colours
    constexpr int kClear = 1 << kMinCodeSize;
    constexpr int kEnd = kClear + 1;
    constexpr int kFirstFree = kClear + 2;
    constexpr int kLargestWidth = 12;
    // Well before the table's 4096 codes, so that the decoder never meets a full one.
    constexpr int kClearAt = 4000;
    QByteArray out("GIF89a");
    metafilewriter::put16(out, size.width());
    metafilewriter::put16(out, size.height());
    out.append(char(0x81)).append(char(0)).append(char(0));  // a global table of 4 colours
    out.append(QByteArray::fromHex("808080000000ffffff0000ff"));
    out.append(',');
    for (const int v : {0, 0, size.width(), size.height()})
        metafilewriter::put16(out, v);
    out.append(char(0)).append(char(kMinCodeSize));
    QByteArray codes;
    quint32 bits = 0;
    int used = 0;
    int width = kMinCodeSize + 1;
    const auto putCode = [&](int code) {
        bits |= quint32(code) << used;
        for (used += width; used >= 8; used -= 8, bits >>= 8)
            codes.append(char(bits & 0xFF));
    };
    int next = kFirstFree;
    putCode(kClear);
    for (qint64 left = qint64(size.width()) * size.height(); left > 0;) {
        // The table holds runs of 1 pixel (the colour itself) and of 2 up to this many (kFirstFree upwards).
        const qint64 longest = 1 + (next - kFirstFree);
        const qint64 run = std::min(left, longest);
        putCode(run == 1 ? 0 : int(kFirstFree + run - 2));
        left -= run;
        if (left == 0)
            break;
        // The run and the pixel after it, one longer.
        if (++next > (1 << width) && width < kLargestWidth)
            ++width;
        if (next == kClearAt) {
            putCode(kClear);
            width = kMinCodeSize + 1;
            next = kFirstFree;
        }
    }
    putCode(kEnd);
    if (used > 0)
        codes.append(char(bits & 0xFF));
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        out.append(char(block.size())).append(block);
    }
    out.append(char(0)).append(';');
    return out;
}

// A decode for a view takes no more than a view may, counted in the format it is made in; only the full detail
// takes up to what a photograph of 12000 x 8000 takes whole. A GIF of one grey whose frame fills a screen of
// 8500 x 8500 pixels (54 KB) is decoded whole, 276 MiB: more than a view may take, within the full detail. An
// 8-bit run-length coded BMP of 1 KB claiming 9500 x 9500 pixels is decoded whole at a byte a pixel, 86 MiB.
TEST(PictureMemory, AViewTakesNoMoreThanAViewMay)
{
    const QSize screen(1920, 1080);
    const QByteArray gif = gifOfOneColour(QSize(8500, 8500));
    const QByteArray rle = hostilepictures::rle8BmpClaiming(9500);
    const struct {
        const char* name;
        std::function<pictureio::Result()> decode;
        QSize decoded;  // empty: refused
        int grey;       // of the picture's pixels
        long long maxAboveStart;
    } cases[] = {
        {"gif 8500 x 8500 for a view", [&] { return pictureio::decode(gif, screen); }, QSize(), 0, 64ll << 20},
        {"gif 8500 x 8500 at full detail", [&] { return pictureio::decodeFullDetail(gif); }, QSize(8500, 8500), 128,
         pictureio::kFullDetailBudgetBytes},
        {"rle8 bmp claiming 9500 x 9500 for a view", [&] { return pictureio::decode(rle, screen); }, QSize(9500, 9500),
         0, 128ll << 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long long above = peakmemory::aboveStart([&] {
            const pictureio::Result result = c.decode();
            if (c.decoded.isEmpty() ? result.error != Error::TooLarge
                                    : !result.isOk() || result.image.size() != c.decoded
                                          || qGray(result.image.pixel(4000, 4000)) != c.grey)
                ::_exit(2);
        });
        ASSERT_GE(above, 0) << "not measured, or the picture was not " << (c.decoded.isEmpty() ? "refused" : "decoded");
        EXPECT_LT(above, c.maxAboveStart) << above / (1 << 20) << " MiB";
        RecordProperty(c.name, std::to_string(above >> 20) + " MiB");
    }
}

// A photograph of 12000 x 8000 coded progressively, as Qt's writer and many web exports code it: libjpeg holds
// all its coefficients while it decodes, whatever the scale (275 MiB at 4:2:0), the decoder's own working memory
// beside the picture. It shows fitted and at its full detail, whole.
TEST(PictureMemory, AProgressivePhotographShowsFittedAndAtItsFullDetail)
{
    const QSize size(12000, 8000);
    QByteArray bytes;
    {
        QImage photograph(size, QImage::Format_RGB32);
        photograph.fill(Qt::blue);
        {
            QPainter painter(&photograph);
            painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::red);
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "jpeg");
        writer.setProgressiveScanWrite(true);
        ASSERT_TRUE(writer.write(photograph));
    }
    const struct {
        const char* name;
        std::function<pictureio::Result()> decode;
        QSize decoded;
        long long maxAboveStart;
    } cases[] = {
        {"fitted", [&] { return pictureio::decode(bytes, QSize(1920, 1080)); }, QSize(3000, 2000),
         pictureio::kJpegCoefficientBudgetBytes + (64ll << 20)},
        {"full detail", [&] { return pictureio::decodeFullDetail(bytes); }, size,
         pictureio::kJpegCoefficientBudgetBytes + pictureio::kFullDetailBudgetBytes + (64ll << 20)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const long long above = peakmemory::aboveStart([&] {
            const pictureio::Result result = c.decode();
            if (!result.isOk() || result.image.size() != c.decoded)
                ::_exit(2);
        });
        ASSERT_GE(above, 0) << "not measured, or the photograph did not decode";
        EXPECT_LT(above, c.maxAboveStart) << above / (1 << 20) << " MiB";
        RecordProperty(c.name, std::to_string(above >> 20) + " MiB");
    }
}

// A JPEG is decoded at 1/2, 1/4 or 1/8 of its size and kept at that: one whose sides are no whole number of
// eighths (65500 wide) once was decoded at twice the scale and resampled, four times the memory. Its coded data
// is zeros, enough for the data floor.
TEST(PictureMemory, AJpegOfOddSidesIsDecodedAtItsReducedScale)
{
    constexpr long long kMaxAboveStart = 40ll << 20;
    const QSize size(65500, 16000);
    QByteArray bytes = hostilepictures::arithmeticJpegClaiming(size, 0);
    bytes.insert(bytes.size() - 2, QByteArray(40000, '\0'));
    const long long above = peakmemory::aboveStart([&] {
        const pictureio::Result result = pictureio::decode(bytes, QSize(1920, 1080));
        if (!result.isOk() || result.image.size() != pictureio::reducedSize(size, 8) || result.pixelSize != size)
            ::_exit(2);
    });
    ASSERT_GE(above, 0) << "not measured, or not decoded at an eighth";
    EXPECT_LT(above, kMaxAboveStart) << above / (1 << 20) << " MiB";
    RecordProperty("peak_above_start", std::to_string(above >> 20) + " MiB");
}

// Comments take nothing to decode past: 500 of 64 KB (32 MB) beside a small picture once took 350 MB.
TEST(PictureMemory, CommentsAreReadPastWithoutACopy)
{
    constexpr long long kMaxAboveStart = 16ll << 20;
    const QByteArray bytes = hostilepictures::jpegWithComments(500);
    const long long above = peakmemory::aboveStart([&] {
        const pictureio::Result view = pictureio::decode(bytes, QSize(1920, 1080));
        const QSize probed = pictureio::probeSize(bytes);
        const pictureio::Result whole = pictureio::decodeFullDetail(bytes);
        if (!view.isOk() || !whole.isOk() || view.image.size() != QSize(64, 64) || probed != QSize(64, 64))
            ::_exit(2);
    });
    ASSERT_GE(above, 0) << "not measured, or not decoded";
    EXPECT_LT(above, kMaxAboveStart) << above / (1 << 20) << " MiB";
    RecordProperty("peak_above_start", std::to_string(above >> 20) + " MiB");
}

// A GIF frame larger than its screen and beyond it: only its part on the screen is made, at the reduced size.
// The frame's data is the densest LZW can be (each code one pixel longer than the last, then the longest
// code again and again, 12 bits each), so that the floor on a frame's data is shown to hold for every GIF.
TEST(PictureMemory, AGifFrameBeyondItsScreenIsMadeOnlyWhereItIsShown)
{
    const QSize screen(3000, 2500);
    const QSize frame(9600, 10000);
    const qint64 pixels = qint64(frame.width()) * frame.height();
    // LZW codes of 2-bit pixels, least significant bit first: clear (4), then 0, 6, 7, ... each standing for
    // one pixel more, up to code 4095, then 4095 until the frame is full, then the end (5).
    QByteArray data;
    quint32 bits = 0;
    int held = 0;
    const auto put = [&](int code, int width) {
        bits |= quint32(code) << held;
        held += width;
        for (; held >= 8; held -= 8, bits >>= 8)
            data.append(char(bits & 0xFF));
    };
    int width = 3;
    int next = 6;
    qint64 made = 0;
    put(4, width);
    put(0, width);
    made = 1;
    while (made < pixels) {
        const int code = next < 4096 ? next : 4095;
        put(code, width);
        made += code - 6 + 2;
        if (next < 4096 && ++next == (1 << width) && width < 12)
            ++width;
    }
    put(5, width);
    put(0, 7);
    QByteArray gif = hostilepictures::gifFrameClaiming(screen, frame, 0);
    gif.chop(5);  // the frame's data and the trailer
    for (qsizetype at = 0; at < data.size(); at += 255) {
        const QByteArray block = data.mid(at, 255);
        gif += char(block.size()) + block;
    }
    gif += QByteArray("\0;", 2);
    // Within a tenth of the floor: LZW packs no more pixels in a byte.
    ASSERT_LT(data.size(), pixels / 2731 * 11 / 10);

    const long long above = peakmemory::aboveStart([&] {
        const pictureio::Result result = pictureio::decode(gif, QSize(1920, 1080));
        if (!result.isOk() || result.image.size() != QSize(1500, 1250) || result.image.pixel(1499, 1249) != qRgb(0, 0, 0))
            ::_exit(2);
    });
    ASSERT_GE(above, 0) << "not measured, or not decoded";
    // The screen's part of the frame, 30 MB, and its reduction.
    EXPECT_LT(above, 48ll << 20) << above / (1 << 20) << " MiB";
    RecordProperty("peak_above_start", std::to_string(above >> 20) + " MiB");
}

// A JPEG of 12000 x 8000 whose one scan is repeated 20,000 times (1.7 MB) once took minutes to decode, in every
// path, and one of 100 scans seconds: each is refused as it is walked, before libjpeg reads it, for its scans or
// for the blocks they code in all.
TEST(PictureTime, AJpegOfEndlessScansIsRefusedAtOnce)
{
    for (const int scans : {20000, 100}) {
        const QByteArray bytes = hostilepictures::jpegScanRepeated(QSize(12000, 8000), scans);
        const struct {
            const char* name;
            std::function<bool()> decode;
        } paths[] = {
            {"for a view", [&] { return pictureio::decode(bytes, QSize(1920, 1080)).isOk(); }},
            {"full detail", [&] { return pictureio::decodeFullDetail(bytes).isOk(); }},
            {"from a device", [&] {
                 QBuffer device;
                 device.setData(bytes);
                 device.open(QIODevice::ReadOnly);
                 return pictureio::decode(&device, device.size(), QSize(1920, 1080)).isOk();
             }},
            {"in notes", [&] { return !pictureio::decodeAt(bytes, QSize(300, 200)).isNull(); }},
        };
        for (const auto& path : paths) {
            SCOPED_TRACE(std::to_string(scans) + " scans " + path.name);
            QElapsedTimer timer;
            timer.start();
            EXPECT_FALSE(path.decode());
            EXPECT_LT(timer.elapsed(), 10000);
        }
        const pictureio::Result result = pictureio::decode(bytes);
        EXPECT_EQ(result.error, pictureio::Error::TooLarge);
        EXPECT_TRUE(result.message.contains(QStringLiteral("coded in %1 scans").arg(scans))) << result.message.toStdString();
    }
}

// The hostile pictures through every entry the programs decode by: bytes for a view (the record shown, the
// neighbours read ahead, notes), a file for a view (the launcher), a device its bytes arrive on for a view
// (the first picture at start-up), and bytes at full detail. None takes memory for what it claims. Shown
// reduced, the icon's PNG (whole) and the GIF's pixel on its screen show; at full detail, neither fits.
enum class Entry { BytesForView, FileForView, DeviceForView, FullDetail };

struct HostileEntry {
    hostilepictures::Hostile picture;
    Entry entry;
};

void PrintTo(const HostileEntry& c, std::ostream* out)
{
    *out << c.picture.name << " " << int(c.entry);
}

std::vector<HostileEntry> hostileEntries()
{
    std::vector<HostileEntry> all;
    for (const hostilepictures::Hostile& picture : hostilepictures::all())
        for (const Entry entry : {Entry::BytesForView, Entry::FileForView, Entry::DeviceForView, Entry::FullDetail})
            all.push_back({picture, entry});
    return all;
}

class HostilePictureMemory : public ::testing::TestWithParam<HostileEntry>
{
};

TEST_P(HostilePictureMemory, TakesWhatIsShownAndIsOtherwiseUnreadable)
{
    // A view of a big screen is decoded at up to twice its sides: 32 MiB, and libpng's and Qt's working memory.
    constexpr long long kMaxAboveStart = 64ll << 20;
    const QSize screen(1920, 1080);
    const HostileEntry& c = GetParam();
    const QByteArray bytes = c.picture.make();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PicTemp"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    const bool shows = c.picture.shows == hostilepictures::Shows::Always
        || (c.picture.shows == hostilepictures::Shows::InAView && c.entry != Entry::FullDetail);
    const long long above = peakmemory::aboveStart([&] {
        pictureio::Result result;
        switch (c.entry) {
        case Entry::BytesForView:
            result = pictureio::decode(bytes, screen);
            break;
        case Entry::FileForView:
            result = pictureio::load(path, screen);
            break;
        case Entry::DeviceForView: {
            QBuffer device;
            device.setData(bytes);
            device.open(QIODevice::ReadOnly);
            result = pictureio::decode(&device, device.size(), screen);
            break;
        }
        case Entry::FullDetail:
            result = pictureio::decode(bytes);
            break;
        }
        if (result.isOk() != shows || (shows && result.image.width() > 2 * screen.width()))
            ::_exit(2);
    });
    ASSERT_GE(above, 0) << "not measured, or the picture " << (shows ? "did not show" : "showed");
    EXPECT_LT(above, kMaxAboveStart) << above / (1 << 20) << " MiB";
    RecordProperty("peak_above_start", std::to_string(above >> 20) + " MiB");
}

std::string hostileEntryName(const ::testing::TestParamInfo<HostileEntry>& info)
{
    static const char* const entries[] = {"bytes_for_view", "file_for_view", "device_for_view", "full_detail"};
    return std::string(info.param.picture.name) + "_" + entries[int(info.param.entry)];
}

INSTANTIATE_TEST_SUITE_P(Hostile, HostilePictureMemory, ::testing::ValuesIn(hostileEntries()), hostileEntryName);

}  // namespace

namespace {

// The guard that keeps the metafile converters' faults out of the program.
TEST(IsolatedCall, ReportsOutputFailureCrashAndHang)
{
    using pictureio::detail::runIsolated;
    const auto ok = runIsolated([](QByteArray* out, QByteArray*) { *out = "svg"; return true; }, 5000, 100);
    EXPECT_TRUE(ok.isOk);
    EXPECT_EQ(ok.output, "svg");
    EXPECT_FALSE(ok.stopped);

    const auto refused = runIsolated([](QByteArray*, QByteArray* error) { *error = "bad record"; return false; }, 5000, 100);
    EXPECT_FALSE(refused.isOk);
    EXPECT_EQ(refused.error, QStringLiteral("bad record"));
    EXPECT_FALSE(refused.stopped) << "a converter that refuses its input ends by itself";

    const auto crashed = runIsolated([](QByteArray*, QByteArray*) { std::raise(SIGSEGV); return true; }, 5000, 100);
    EXPECT_FALSE(crashed.isOk);
    EXPECT_TRUE(crashed.error.contains(QLatin1String("signal"))) << crashed.error.toStdString();
    EXPECT_TRUE(crashed.stopped);

    const auto hung = runIsolated([](QByteArray*, QByteArray*) { for (;;) pause(); return true; }, 200, 100);
    EXPECT_FALSE(hung.isOk);
    EXPECT_TRUE(hung.error.contains(QLatin1String("did not finish"))) << hung.error.toStdString();
    EXPECT_TRUE(hung.stopped);

    const auto flood = runIsolated([](QByteArray* out, QByteArray*) { *out = QByteArray(1000, 'x'); return true; }, 5000, 100);
    EXPECT_FALSE(flood.isOk);
    EXPECT_TRUE(flood.stopped);
}

// The child may use Qt's thread pool (big image conversions and smooth scaling do) after the parent has
// used it: the child's work is not handed to the parent's threads, which the child does not have.
TEST(IsolatedCall, ChildUsesTheThreadPoolAfterTheParentDid)
{
    using pictureio::detail::runIsolated;
    const auto scale = [] {
        QImage image(2000, 2000, QImage::Format_ARGB32);
        image.fill(Qt::red);
        return image.scaled(1000, 1000, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_RGB888);
    };
    ASSERT_FALSE(scale().isNull());
    const auto inChild = runIsolated([&](QByteArray* out, QByteArray*) {
        *out = QByteArray::number(scale().width());
        return true;
    }, 5000, 100);
    EXPECT_TRUE(inChild.isOk) << inChild.error.toStdString();
    EXPECT_EQ(inChild.output, "1000");
}

// A conversion waited for on the application's thread keeps the windows painting: posted events (repaints
// among them) are delivered while it runs; timers wait, so that no handler starts inside it.
TEST(IsolatedCall, DeliversPostedEventsButNoTimersWhileItWaits)
{
    using pictureio::detail::runIsolated;
    struct Receiver : QObject {
        int seen = 0;
        bool event(QEvent* e) override
        {
            if (e->type() != QEvent::User)
                return QObject::event(e);
            ++seen;
            return true;
        }
    } receiver;
    bool timerRan = false;
    QTimer::singleShot(1, [&] { timerRan = true; });
    QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User));
    int seenDuringWait = -1;
    const auto hung = runIsolated([](QByteArray*, QByteArray*) { for (;;) pause(); return true; }, 300, 100);
    seenDuringWait = receiver.seen;
    const bool timerRanDuringWait = timerRan;
    QCoreApplication::processEvents();
    EXPECT_FALSE(hung.isOk);
    EXPECT_EQ(seenDuringWait, 1);
    EXPECT_FALSE(timerRanDuringWait);
    EXPECT_TRUE(timerRan);
}

}  // namespace
