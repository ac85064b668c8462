#include "platform/forms/picture/pictureio.h"
#include "platform/forms/picture/isolatedcall.h"
#include "tests/picture/metafilewriter.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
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

// Qt writes no GIF. This writer keeps every LZW code 8 bits wide: 7-bit colour indexes,
// and a clear code often enough that the code table never reaches 256 entries.
QByteArray gif(const QImage& image)
{
    QByteArray out("GIF89a");
    metafilewriter::put16(out, image.width());
    metafilewriter::put16(out, image.height());
    out.append(char(0xE6));  // global table of 128 colours, 8-bit colour resolution
    out.append(char(0));
    out.append(char(0));
    QList<QRgb> palette;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!palette.contains(image.pixel(x, y)))
                palette.append(image.pixel(x, y));
    for (int i = 0; i < 128; ++i) {
        const QRgb c = palette.value(i);
        out.append(char(qRed(c))).append(char(qGreen(c))).append(char(qBlue(c)));
    }
    out.append(',');
    for (int v : {0, 0, image.width(), image.height()})
        metafilewriter::put16(out, v);
    out.append(char(0));
    const char minCodeSize = 7;
    const char clear = char(128);
    const char end = char(129);
    out.append(minCodeSize);
    QByteArray codes;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int i = y * image.width() + x;
            if (i % 100 == 0)
                codes.append(clear);
            codes.append(char(palette.indexOf(image.pixel(x, y))));
        }
    codes.append(end);
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        out.append(char(block.size())).append(block);
    }
    out.append(char(0));
    out.append(';');
    return out;
}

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
};

const Picture kMetafiles[] = {
    {"placeable_wmf", placeableWmf, Format::Wmf, QSize(96, 48), 8},
    {"standard_wmf", standardWmf, Format::Wmf, QSize(80, 40), 8},
    {"emf", emf, Format::Emf, QSize(96, 48), 8},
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

INSTANTIATE_TEST_SUITE_P(Raster, PictureDecode, ::testing::ValuesIn(kPictures), pictureName);
INSTANTIATE_TEST_SUITE_P(Metafile, PictureDecode, ::testing::ValuesIn(kMetafiles), pictureName);

TEST(PictureEnvironment, QtReadsTheRasterFormatsWeNeed)
{
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    for (const char* needed : {"bmp", "jpeg", "gif", "ico", "cur", "png", "svg"})
        EXPECT_TRUE(formats.contains(needed)) << needed << " plugin missing";
}

// Decoding for a view: a JPEG larger than the view comes at the smallest power-of-two scale that still covers
// the picture fitted into it; its own size stays the header's; other formats come whole.
struct FittedDecode {
    const char* name;
    const char* qtFormat;
    QSize size;
    QSize fitWithin;
    QSize decoded;
};

const FittedDecode kFittedDecodes[] = {
    {"jpeg_quarter", "jpeg", QSize(1600, 1200), QSize(400, 300), QSize(400, 300)},
    // A fit of 0.26 needs more than a quarter: the half scale.
    {"jpeg_half", "jpeg", QSize(1600, 1200), QSize(416, 600), QSize(800, 600)},
    // Sides that do not divide: the scaled transform rounds up.
    {"jpeg_eighth_odd", "jpeg", QSize(1601, 1201), QSize(200, 200), QSize(201, 151)},
    {"jpeg_never_below_eighth", "jpeg", QSize(1600, 800), QSize(40, 40), QSize(200, 100)},
    {"jpeg_smaller_than_view", "jpeg", QSize(300, 200), QSize(400, 300), QSize(300, 200)},
    {"jpeg_no_view", "jpeg", QSize(640, 480), QSize(), QSize(640, 480)},
    {"png_whole", "png", QSize(1600, 1200), QSize(200, 150), QSize(1600, 1200)},
};

class PictureFittedDecode : public ::testing::TestWithParam<FittedDecode>
{
};

TEST_P(PictureFittedDecode, CoversTheFittedPictureAndKeepsItsOwnSize)
{
    const FittedDecode& c = GetParam();
    const QByteArray bytes = encode(twoColourImage(c.size), c.qtFormat);
    const pictureio::Result result = pictureio::decode(bytes, c.fitWithin);
    ASSERT_TRUE(result.isOk()) << result.message.toStdString();
    EXPECT_EQ(result.pixelSize, c.size);
    ASSERT_EQ(result.image.size(), c.decoded);
    EXPECT_EQ(result.isReduced(), c.decoded != c.size);
    expectTwoColours(result.image, 40);
    // The reduced picture, brought to a common small size, looks as the whole one does.
    const QImage whole = pictureio::decode(bytes).image;
    const QSize small(16, 12);
    const QImage a = result.image.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage b = whole.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x)
            if (x != small.width() / 2 && x != small.width() / 2 - 1) {  // the edge between the halves blurs
                EXPECT_PRED3(near, a.pixelColor(x, y), b.pixelColor(x, y), 24) << x << "," << y;
            }
}

INSTANTIATE_TEST_SUITE_P(View, PictureFittedDecode, ::testing::ValuesIn(kFittedDecodes),
                         [](const ::testing::TestParamInfo<FittedDecode>& info) { return std::string(info.param.name); });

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

}  // namespace

namespace {

// The guard that keeps the metafile converters' faults out of the program.
TEST(IsolatedCall, ReportsOutputFailureCrashAndHang)
{
    using pictureio::detail::runIsolated;
    const auto ok = runIsolated([](QByteArray* out, QByteArray*) { *out = "svg"; return true; }, 5000, 100);
    EXPECT_TRUE(ok.isOk);
    EXPECT_EQ(ok.output, "svg");

    const auto refused = runIsolated([](QByteArray*, QByteArray* error) { *error = "bad record"; return false; }, 5000, 100);
    EXPECT_FALSE(refused.isOk);
    EXPECT_EQ(refused.error, QStringLiteral("bad record"));

    const auto crashed = runIsolated([](QByteArray*, QByteArray*) { std::raise(SIGSEGV); return true; }, 5000, 100);
    EXPECT_FALSE(crashed.isOk);
    EXPECT_TRUE(crashed.error.contains(QLatin1String("signal"))) << crashed.error.toStdString();

    const auto hung = runIsolated([](QByteArray*, QByteArray*) { for (;;) pause(); return true; }, 200, 100);
    EXPECT_FALSE(hung.isOk);
    EXPECT_TRUE(hung.error.contains(QLatin1String("did not finish"))) << hung.error.toStdString();

    const auto flood = runIsolated([](QByteArray* out, QByteArray*) { *out = QByteArray(1000, 'x'); return true; }, 5000, 100);
    EXPECT_FALSE(flood.isOk);
}

}  // namespace
