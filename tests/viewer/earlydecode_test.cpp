// The first picture of a library handed over at start-up is decoded on a thread of its own while marvolen's
// application object is still to be made, or is being made. Every kind of picture, the hostile ones included,
// goes here through that same road (EarlyPicture, its bytes arriving in pieces) in a process that makes no
// application object: first before one would be made, then as while one is being made, when Qt's GUI holds an
// application object to be there but has no platform yet. A decode that asks that object for anything (a
// QPainter asks it for its font) ends the process as it ended marvolen.
#include "library/earlypicture.h"
#include "library/handoff.h"
#include "tests/picture/bmpwriter.h"
#include "tests/picture/gifwriter.h"
#include "tests/picture/hostilepictures.h"
#include "tests/picture/metafilewriter.h"
#include "tools/jetwriter/jetwriter.h"
#include "tools/jetwriter/libraryschema.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>

namespace {

// Left half red, right half blue.
QImage halves(QSize size, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    return image.convertToFormat(format);
}

QByteArray encode(const QImage &image, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setProgressiveScanWrite(progressive);
    if (!writer.write(image))
        ADD_FAILURE() << "cannot write " << format << ": " << writer.errorString().toStdString();
    return bytes;
}

QByteArray asCursor(QByteArray ico)
{
    ico[2] = 2;
    return ico;
}

struct Kind
{
    const char *name;
    std::function<QByteArray()> make;
};

// Every kind of picture a library may hold, small and big enough to be decoded reduced for the view below.
std::vector<Kind> pictureKinds()
{
    std::vector<Kind> kinds{
        {"bmp", [] { return encode(halves(QSize(38, 22)), "bmp"); }},
        {"bmp_1bit_4000x3000_reduced", [] { return bmpwriter::monoScan(QSize(4000, 3000)); }},
        {"bmp_rle8", [] { return bmpwriter::rle8(halves(QSize(64, 48), QImage::Format_Indexed8)); }},
        {"jpeg", [] { return encode(halves(QSize(38, 22)), "jpeg"); }},
        {"jpeg_4000x3000_reduced", [] { return encode(halves(QSize(4000, 3000)), "jpeg"); }},
        {"jpeg_grey_4001x2999_reduced", [] { return encode(halves(QSize(4001, 2999), QImage::Format_Grayscale8), "jpeg"); }},
        {"jpeg_progressive_4000x3000_reduced", [] { return encode(halves(QSize(4000, 3000)), "jpeg", true); }},
        {"gif", [] { return gifwriter::gif(halves(QSize(38, 22))); }},
        // A frame smaller than its screen, drawn on the screen made reduced: the picture that ended marvolen.
        {"gif_frame_1000x800_on_3000x2000", [] { return gifwriter::gif(halves(QSize(1000, 800)), QSize(3000, 2000)); }},
        {"gif_frame_at_700_500_on_2400x1800",
         [] { return gifwriter::gif(halves(QSize(1000, 800)), QSize(2400, 1800), QPoint(700, 500)); }},
        {"gif_frame_on_screen_cut_short",
         [] { const QByteArray gif = gifwriter::gif(halves(QSize(1000, 800)), QSize(3000, 2000)); return gif.left(gif.size() / 2); }},
        {"ico", [] { return encode(halves(QSize(32, 32)), "ico"); }},
        {"cur", [] { return asCursor(encode(halves(QSize(32, 32)), "ico")); }},
        {"ico_of_png_4000_square_reduced", [] { return hostilepictures::iconAround(hostilepictures::greyPng(4000)); }},
        {"png", [] { return encode(halves(QSize(38, 22)), "png"); }},
        {"png_4000_square_reduced", [] { return hostilepictures::greyPng(4000); }},
        {"wmf", [] { return metafilewriter::wmf(QSize(1440, 720), {{QRect(0, 0, 720, 720), Qt::red}}, 1440); }},
        {"emf", [] { return metafilewriter::emf(QSize(96, 48), QRect(0, 0, 2540, 1270), {{QRect(0, 0, 48, 24), Qt::red}}); }},
        {"jpeg_cut_short", [] { const QByteArray jpeg = encode(halves(QSize(400, 300)), "jpeg"); return jpeg.left(jpeg.size() / 2); }},
        {"no_picture_format", [] { return QByteArray(4096, 'x'); }},
    };
    for (const hostilepictures::Hostile &hostile : hostilepictures::all())
        kinds.push_back({hostile.name, hostile.make});
    return kinds;
}

enum class Moment { BeforeTheApplication, WhileTheApplicationIsMade };

struct Case
{
    Kind kind;
    Moment moment;
};

void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.kind.name;
}

// Qt's GUI takes an application object to be there from the start of its making, when it records it here,
// and makes its platform (the screens, the fonts) only afterwards. A stand-in recorded here puts the process
// in that state without making anything: whatever asks for the application's font, palette or platform then
// ends the process.
class ApplicationBeingMade
{
public:
    ApplicationBeingMade()
        : m_self(static_cast<void **>(dlsym(RTLD_DEFAULT, "_ZN22QGuiApplicationPrivate4selfE")))
    {
        if (m_self)
            *m_self = m_standIn;
    }
    ~ApplicationBeingMade()
    {
        if (m_self)
            *m_self = nullptr;
    }
    bool holds() const { return m_self != nullptr; }
    ApplicationBeingMade(const ApplicationBeingMade &) = delete;
    ApplicationBeingMade &operator=(const ApplicationBeingMade &) = delete;

private:
    void **m_self;
    alignas(16) char m_standIn[1 << 16] = {};
};

bool writeLibrary(const QString &path, const QByteArray &picture)
{
    jetwriter::WriterOptions options;
    options.password = QStringLiteral("47385302");
    jetwriter::JetWriter writer(options);
    if (!writer.open(path))
        return false;
    const int pictures = writer.addTable(jetwriter::picdataSchema());
    const int nodes = writer.addTable(jetwriter::nodedataSchema());
    return writer.appendRow(pictures, {1, 10, picture, jetwriter::Value::null(), "say1", "say2", "name"})
        && writer.appendRow(nodes, {"1_", "root", 1, "", "", "1", 10, "7395#8956#959933", jetwriter::Value::null()})
        && writer.finish();
}

class EarlyDecode : public testing::TestWithParam<Case>
{
};

TEST_P(EarlyDecode, NeedsNoApplicationObject)
{
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    const Case &c = GetParam();
    const QByteArray bytes = c.kind.make();
    QTemporaryDir dir;
    ASSERT_TRUE(writeLibrary(dir.filePath(QStringLiteral("lib.pmt")), bytes));
    ASSERT_TRUE(library::writeHandOffFile(dir.path(), QStringLiteral("lib.pmt")));

    // The maximized window's view on a screen of 1920 x 1080.
    const QSize fit(1800, 900);
    std::optional<ApplicationBeingMade> beingMade;
    if (c.moment == Moment::WhileTheApplicationIsMade) {
        beingMade.emplace();
        ASSERT_TRUE(beingMade->holds()) << "Qt's GUI no longer records its application object where it did";
    }
    std::optional<pictureio::Result> early;
    {
        library::EarlyPicture picture(dir.path());
        ASSERT_TRUE(picture.isReading());
        picture.decodeFor(fit);
        early = library::EarlyPicture::take(bytes, fit);
    }
    const pictureio::Format format = pictureio::detectFormat(bytes);
    if (format == pictureio::Format::Wmf || format == pictureio::Format::Emf || format == pictureio::Format::Unknown) {
        // Converted in a child process, which is not started while the application object may be being made:
        // the window converts it.
        EXPECT_FALSE(early);
        return;
    }
    ASSERT_TRUE(early);
    const pictureio::Result direct = pictureio::decode(bytes, fit);
    beingMade.reset();
    EXPECT_EQ(early->error, direct.error) << early->message.toStdString() << " / " << direct.message.toStdString();
    EXPECT_EQ(early->pixelSize, direct.pixelSize);
    EXPECT_EQ(early->image, direct.image);
    if (QByteArray(c.kind.name).startsWith("gif_frame_") && early->isOk()) {
        // The frame's red half at the screen's top left, black around it.
        const QImage &image = early->image;
        const QPoint at = QByteArray(c.kind.name).contains("700_500") ? QPoint(700, 500) : QPoint();
        const int d = direct.pixelSize.width() / image.width();
        EXPECT_EQ(image.pixel((at + QPoint(200, 400)) / d), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel((at + QPoint(800, 400)) / d), qRgb(0, 0, 255));
        EXPECT_EQ(image.pixel(image.width() - 1, image.height() - 1), qRgb(0, 0, 0));
    }
}

std::vector<Case> cases()
{
    std::vector<Case> all;
    for (const Moment moment : {Moment::BeforeTheApplication, Moment::WhileTheApplicationIsMade})
        for (const Kind &kind : pictureKinds())
            all.push_back({kind, moment});
    return all;
}

std::string caseName(const testing::TestParamInfo<Case> &info)
{
    return std::string(info.param.moment == Moment::BeforeTheApplication ? "before_" : "while_made_")
        + info.param.kind.name;
}

INSTANTIATE_TEST_SUITE_P(EveryPicture, EarlyDecode, testing::ValuesIn(cases()), caseName);

} // namespace

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // As marvolen does before its decode thread starts.
    pictureio::loadReaders();
    return RUN_ALL_TESTS();
}
