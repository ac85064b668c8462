#include "platform/richtext/plaintext.h"
#include "platform/richtext/rtfpicture.h"
#include "platform/richtext/rtfreader.h"
#include "platform/forms/picture/pictureio.h"
#include "tests/picture/hostilepictures.h"
#include "tests/picture/metafilewriter.h"
#include "tests/picture/peakmemory.h"
#include "tests/picture/pngwriter.h"
#include "tests/richtext/richtexttestsupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImageWriter>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>
#include <QThread>
#include <QPainter>
#include <QUrl>

using namespace richtext;


namespace {

// A 1 x 1 red bitmap as \dibitmap stores it: BITMAPINFOHEADER and one padded row.
#define RED_DIB_HEX "28000000010000000100000001001800000000000400000000000000000000000000000000000000" "0000ff00"

struct TextCase {
    const char *name;
    const char *rtf;
    const char *text;  // UTF-8
};

const TextCase kTextCases[] = {
    {"GbkPairsUnderGbkFont",
     R"({\rtf1\ansi\ansicpg936\deff0{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}}\f0\fs24 \'d6\'d0\'ce\'c4abc\par})",
     "中文abc\n"},
    {"GbkPairsUnderDefaultCharsetTakeTheDocumentPage",
     R"({\rtf1\ansi\ansicpg936{\fonttbl{\f0\fnil x;}}\f0 \'d6\'d0})", "中"},
    {"Big5Font", R"({\rtf1\ansi\ansicpg1252{\fonttbl{\f0\fcharset136 x;}}\f0 \'a4\'a4\'a4\'e5})", "中文"},
    {"ShiftJisFont", R"({\rtf1\ansi{\fonttbl{\f0\fcharset128 x;}}\f0 \'82\'a0})", "あ"},
    {"KoreanFont", R"({\rtf1\ansi{\fonttbl{\f0\fcharset129 x;}}\f0 \'b0\'a1})", "가"},
    {"WesternFontInChineseDocument",
     R"({\rtf1\ansi\ansicpg936{\fonttbl{\f0\fcharset0 Arial;}{\f1\fcharset134 SimSun;}}\f0 caf\'e9 \f1\'d6\'d0})",
     "café 中"},
    {"UnicodeWithFallback", R"({\rtf1\ansi\uc1 A\u20013?B\uc2\u25991\'ce\'c4C})", "A中B文C"},
    {"UnicodeNegativeAndZeroSkip", R"({\rtf1\uc0\u-21504 x})", "가x"},
    {"UnicodeFallbackEndsAtGroupEnd", R"({\rtf1\uc3{\u20013 a}bc})", "中bc"},
    {"UnicodeSurrogatePair", R"({\rtf1\u-10179?\u-8704?})", "\xF0\x9F\x98\x80"},
    {"NestedGroups", R"({\rtf1 a{\b b{\i c}d}e})", "abcde"},
    {"LineInsideParagraph", R"({\rtf1 one\line two\par three})", "one\ntwo\nthree"},
    {"BackslashNewlineIsParagraph", "{\\rtf1 a\\\nb}", "a\nb"},
    {"RawLineEndsAreNoText", "{\\rtf1 a\r\nb\nc}", "abc"},
    {"Table",
     R"({\rtf1 \trowd\cellx1000\cellx2000\intbl A\cell B\cell\row \trowd\cellx1000\cellx2000\intbl C\cell\cell\row after})",
     "A\tB\nC\t\nafter"},
    {"SpecialCharacters",
     R"({\rtf1 a\~b\-c\_d\lquote\rquote\ldblquote\rdblquote\emdash\endash\bullet\tab e\{\}\\})",
     "a\xC2\xA0" "b\xC2\xAD" "c\xE2\x80\x91" "d‘’“”—–•\te{}\\"},
    {"SkippedDestinations",
     R"({\rtf1{\info{\title T}}{\stylesheet{\s0 Normal;}}{\header H}{\footer F}{\*\unknown U}{\*\shppict X}Y})",
     "XY"},
    {"FieldShowsItsResult", R"({\rtf1{\field{\*\fldinst HYPERLINK "x"}{\fldrslt link}}})", "link"},
    {"ObjectShowsItsResult", R"({\rtf1{\object\objemb{\*\objclass Paint}{\*\objdata 0102}{\result R}}})", "R"},
    {"BinaryBytesAreNoText", "{\\rtf1 a{\\*\\foo\\bin3 }}}}b}", "ab"},
    {"BinaryInTextIsSkipped", "{\\rtf1 a\\bin2 {}b}", "ab"},
    {"HiddenText", R"({\rtf1 a{\v hidden}b\v c\v0 d})", "abd"},
    {"Picture", "{\\rtf1 a{\\pict\\dibitmap0\\picwgoal300\\pichgoal150 " RED_DIB_HEX "}b}", "a\xEF\xBF\xBC" "b"},
    {"PictureInShppictNotTwice",
     "{\\rtf1 a{\\*\\shppict{\\pict\\dibitmap0 " RED_DIB_HEX "}}{\\nonshppict{\\pict\\dibitmap0 " RED_DIB_HEX "}}b}",
     "a\xEF\xBF\xBC" "b"},
    {"UndecodablePictureLeavesNothing", R"({\rtf1 a{\pict\pngblip 00ff}b})", "ab"},
    {"TextAfterRootGroupIgnored", R"({\rtf1 a}b)", "a"},
    {"ControlWordDelimiterSpaceOnly", R"({\rtf1\b  two})", " two"},
};

class RtfTextTest : public ::testing::TestWithParam<TextCase>
{
protected:
    void SetUp() override { test::ensureApplication(); }
};

TEST_P(RtfTextTest, TextAndPositionsAgree)
{
    const TextCase &c = GetParam();
    QTextDocument document;
    const ReadResult result = readRtf(QByteArray(c.rtf), &document);
    EXPECT_EQ(result.status, ReadStatus::Ok) << result.message.toStdString();
    const QString text = documentText(&document);
    EXPECT_EQ(text, QString::fromUtf8(c.text));
    // One unit of text for every position of the document.
    EXPECT_EQ(document.characterCount() - 1, text.size());
    EXPECT_EQ(rtfToPlainText(QByteArray(c.rtf)).text, text);
}

INSTANTIATE_TEST_SUITE_P(Documents, RtfTextTest, ::testing::ValuesIn(kTextCases),
                         [](const auto &info) { return std::string(info.param.name); });

QTextCharFormat formatAt(QTextDocument &document, int position)
{
    QTextCursor cursor(&document);
    cursor.setPosition(position + 1);  // the format of the character before the cursor
    return cursor.charFormat();
}

class RtfFormatTest : public ::testing::Test
{
protected:
    void SetUp() override { test::ensureApplication(); }
};

TEST_F(RtfFormatTest, CharacterFormatting)
{
    const QByteArray rtf =
        R"({\rtf1\ansi\deff0{\fonttbl{\f0 Arial;}{\f1\fcharset134 \'cb\'ce\'cc\'e5;}})"
        R"({\colortbl;\red255\green0\blue0;\red0\green0\blue255;})"
        R"(a{\f1\fs36 b}{\b c}{\i d}{\ul e}{\strike f}{\cf1 g}{\highlight2 h}{\super i}{\sub j}{\b\i\plain k}{\cf9 l}})";
    QTextDocument document;
    ASSERT_EQ(readRtf(rtf, &document).status, ReadStatus::Ok);
    ASSERT_EQ(documentText(&document), QStringLiteral("abcdefghijkl"));

    EXPECT_EQ(formatAt(document, 0).fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_DOUBLE_EQ(formatAt(document, 0).fontPointSize(), 12.0);
    EXPECT_EQ(formatAt(document, 1).fontFamilies().toStringList(), QStringList{QString::fromUtf8("宋体")});
    EXPECT_DOUBLE_EQ(formatAt(document, 1).fontPointSize(), 18.0);
    EXPECT_EQ(formatAt(document, 2).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(document, 3).fontWeight(), QFont::Normal);
    EXPECT_TRUE(formatAt(document, 3).fontItalic());
    EXPECT_EQ(formatAt(document, 4).underlineStyle(), QTextCharFormat::SingleUnderline);
    EXPECT_TRUE(formatAt(document, 5).fontStrikeOut());
    EXPECT_EQ(formatAt(document, 6).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatAt(document, 7).background().color(), QColor(0, 0, 255));
    EXPECT_EQ(formatAt(document, 8).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    EXPECT_EQ(formatAt(document, 9).verticalAlignment(), QTextCharFormat::AlignSubScript);
    const QTextCharFormat plain = formatAt(document, 10);
    EXPECT_EQ(plain.fontWeight(), QFont::Normal);
    EXPECT_FALSE(plain.fontItalic());
    EXPECT_EQ(plain.fontFamilies().toStringList(), QStringList{"Arial"});
    // A colour index past the table is no colour, not a crash.
    EXPECT_FALSE(formatAt(document, 11).hasProperty(QTextFormat::ForegroundBrush));
}

TEST_F(RtfFormatTest, ParagraphFormatting)
{
    const QByteArray rtf =
        R"({\rtf1\pard\qc\li1500\ri300\fi-300\sb150\sa300 centred\par\pard plain\par\qr right\par\qj just})";
    QTextDocument document;
    ASSERT_EQ(readRtf(rtf, &document).status, ReadStatus::Ok);
    ASSERT_EQ(document.blockCount(), 4);
    const QTextBlockFormat first = document.findBlockByNumber(0).blockFormat();
    EXPECT_EQ(first.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_DOUBLE_EQ(first.leftMargin(), 100.0);  // 1500 twips at 15 twips a pixel
    EXPECT_DOUBLE_EQ(first.rightMargin(), 20.0);
    EXPECT_DOUBLE_EQ(first.textIndent(), -20.0);
    EXPECT_DOUBLE_EQ(first.topMargin(), 10.0);
    EXPECT_DOUBLE_EQ(first.bottomMargin(), 20.0);
    const QTextBlockFormat second = document.findBlockByNumber(1).blockFormat();
    EXPECT_DOUBLE_EQ(second.leftMargin(), 0.0);
    EXPECT_NE(second.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_TRUE(document.findBlockByNumber(2).blockFormat().alignment() & Qt::AlignRight);
    EXPECT_EQ(document.findBlockByNumber(3).blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignJustify);
}

TEST_F(RtfFormatTest, BulletedParagraphsBecomeOneListWithoutText)
{
    const QByteArray rtf = R"({\rtf1{\pntext\f1\'B7\tab}{\*\pn\pnlvlblt\pnf1\pnindent0{\pntxtb\'B7}})"
                           R"(\fi-720\li720 one\par{\pntext\f1\'B7\tab}two\par\pard three})";
    QTextDocument document;
    ASSERT_EQ(readRtf(rtf, &document).status, ReadStatus::Ok);
    EXPECT_EQ(documentText(&document), QStringLiteral("one\ntwo\nthree"));
    EXPECT_EQ(document.characterCount() - 1, 13);
    QTextList *list = document.findBlockByNumber(0).textList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(document.findBlockByNumber(1).textList(), list);
    EXPECT_EQ(document.findBlockByNumber(2).textList(), nullptr);
}

TEST_F(RtfFormatTest, PictureHasItsGivenSize)
{
    const QByteArray rtf = "{\\rtf1{\\pict\\dibitmap0\\picwgoal300\\pichgoal150\\picscalex200 " RED_DIB_HEX "}}";
    QTextDocument document;
    ASSERT_EQ(readRtf(rtf, &document).status, ReadStatus::Ok);
    const QTextCharFormat format = formatAt(document, 0);
    ASSERT_TRUE(format.isImageFormat());
    const QTextImageFormat image = format.toImageFormat();
    EXPECT_DOUBLE_EQ(image.width(), 40.0);   // 300 twips = 20 px, scaled 200 %
    EXPECT_DOUBLE_EQ(image.height(), 10.0);
    const QImage decoded = document.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.pixelColor(0, 0), QColor(255, 0, 0));
}

TEST_F(RtfFormatTest, MetafilesGoThroughTheRenderer)
{
    int calls = 0;
    ReadOptions options;
    options.metafileRenderer = [&](const QByteArray &bytes, MetafileKind kind, QSize size) {
        ++calls;
        EXPECT_EQ(kind, MetafileKind::Wmf);
        EXPECT_EQ(bytes, QByteArray::fromHex("0100090000"));
        EXPECT_EQ(size, QSize(20, 10));
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::green);
        return image;
    };
    QTextDocument document;
    readRtf("{\\rtf1 a{\\pict\\wmetafile8\\picwgoal300\\pichgoal150 0100090000}}", &document, options);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(documentText(&document), QString::fromUtf8("a\xEF\xBF\xBC"));

    // Without a renderer the picture is left out.
    readRtf("{\\rtf1 a{\\pict\\wmetafile8 0100090000}}", &document);
    EXPECT_EQ(documentText(&document), QStringLiteral("a"));
}

QByteArray pngOf(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return bytes;
}

QByteArray pictGroup(const char *kind, const QByteArray &bytes, const QByteArray &sizes = {})
{
    return QByteArray("{\\pict\\") + kind + sizes + ' ' + bytes.toHex() + '}';
}

// The images the document holds for its pictures, in order.
QList<QImage> documentImages(QTextDocument &document)
{
    QList<QImage> images;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                images << document.resource(QTextDocument::ImageResource,
                                            QUrl(it.fragment().charFormat().toImageFormat().name())).value<QImage>();
    return images;
}

// A picture larger than a notes box shows is decoded at the box's size at most; the document still lays it
// out at its own display size, in its own colours whatever the format it is stored in (a picture of two
// colours is stored with one bit a pixel).
TEST_F(RtfFormatTest, LargePictureIsDecodedNoLargerThanANotesBoxShows)
{
    QImage halves(6000, 3000, QImage::Format_RGB32);
    halves.fill(Qt::blue);
    QImage left = halves.copy(0, 0, 3000, 3000);
    left.fill(Qt::red);
    {
        QPainter painter(&halves);
        painter.drawImage(0, 0, left);
    }
    const QImage twoColours =
        halves.scaled(3000, 1500).convertToFormat(QImage::Format_Mono, {qRgb(255, 0, 0), qRgb(0, 0, 255)});
    const struct {
        const char* name;
        QImage picture;
    } cases[] = {{"24-bit colour, six times a notes box", halves}, {"1-bit palette, under twice a notes box", twoColours}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        ASSERT_EQ(readRtf("{\\rtf1 " + pictGroup("pngblip", pngOf(c.picture)) + "}", &document).status, ReadStatus::Ok);
        const QTextImageFormat format = formatAt(document, 0).toImageFormat();
        EXPECT_DOUBLE_EQ(format.width(), c.picture.width());
        EXPECT_DOUBLE_EQ(format.height(), c.picture.height());
        const QList<QImage> images = documentImages(document);
        ASSERT_EQ(images.size(), 1);
        EXPECT_EQ(images[0].size(), QSize(kMaxDecodedSidePixels, kMaxDecodedSidePixels / 2));
        EXPECT_EQ(images[0].pixelColor(images[0].width() / 4, 10), QColor(Qt::red));
        EXPECT_EQ(images[0].pixelColor(images[0].width() * 3 / 4, 10), QColor(Qt::blue));
    }
}

// Time enough for any picture of the tests to decode on a busy machine, where what is measured is not time.
constexpr int kUnhurriedMs = 120000;

// The pictures of one document share one budget; a picture past it is left out, the text around it stays.
TEST_F(RtfFormatTest, PicturesOfADocumentShareOneBudget)
{
    QImage square(kMaxDecodedSidePixels, kMaxDecodedSidePixels, QImage::Format_RGB32);
    square.fill(Qt::green);
    const QByteArray picture = pictGroup("pngblip", pngOf(square));
    const qint64 fit = kDocumentPictureBudgetBytes / square.sizeInBytes();
    QByteArray rtf = "{\\rtf1 ";
    for (qint64 i = 0; i < fit + 2; ++i)
        rtf += 'a' + picture;
    rtf += "b}";
    QTextDocument document;
    ASSERT_EQ(readRtf(rtf, &document).status, ReadStatus::Ok);
    EXPECT_EQ(documentImages(document).size(), fit);
    EXPECT_EQ(documentText(&document).count(QLatin1Char('a')), fit + 2);
    EXPECT_TRUE(documentText(&document).endsWith(QLatin1Char('b')));
}

// Notes whose pictures claim the most: four PNGs of 16000 x 16000 pixels, and four metafiles whose \picw and
// \pich claim 2147483647. Read with the picture layer's metafile drawing, neither takes more than a small
// part of a gigabyte.
TEST(RtfPictureMemory, NotesWithHugePicturesStayWithinTheirBudget)
{
    constexpr long long kMaxAboveStart = 300ll << 20;
    QByteArray bigPngs = "{\\rtf1 ";
    {
        const QByteArray png = pngwriter::fromRows(QSize(16000, 16000), false, QByteArray(16000 * (1 + 16000 / 8), '\0'), true);
        for (int i = 0; i < 4; ++i)
            bigPngs += pictGroup("pngblip", png) + "\\par ";
        bigPngs += '}';
    }
    QByteArray bigMetafiles = "{\\rtf1 ";
    {
        const QByteArray wmf = metafilewriter::wmf(QSize(1440, 720), {{QRect(0, 0, 720, 720), Qt::red}}, 0);
        for (int i = 0; i < 4; ++i)
            bigMetafiles += pictGroup("wmetafile8", wmf, "\\picw2147483647\\pich2147483647") + "\\par ";
        bigMetafiles += '}';
    }
    ReadOptions options;
    options.metafileRenderer = [](const QByteArray &bytes, MetafileKind, QSize size) {
        return pictureio::decodeAt(bytes, size);
    };
    options.pictureDecodeMs = kUnhurriedMs;
    const struct {
        const char *name;
        QByteArray rtf;
    } cases[] = {{"four PNGs of 16000 x 16000", bigPngs}, {"four WMFs claiming 2147483647", bigMetafiles}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const long long above = peakmemory::aboveStart([&] {
            QTextDocument document;
            readRtf(c.rtf, &document, options);
            if (documentImages(document).size() != 4)
                ::_exit(2);
        });
        ASSERT_GE(above, 0) << "not measured, or pictures were left out";
        EXPECT_LT(above, kMaxAboveStart) << above / (1 << 20) << " MiB";
        RecordProperty(c.name, std::to_string(above >> 20) + " MiB");
    }
}

// Notes whose pictures claim in a chunk or a bitmap's size far more than their bytes hold: four of each in a
// record's notes take no memory for it, and are left out as any picture that does not decode.
TEST(RtfPictureMemory, HostilePicturesAreLeftOutWithoutTheirClaims)
{
    constexpr long long kMaxAboveStart = 64ll << 20;
    // A device-independent bitmap is a BMP file without its 14-byte file header.
    const QByteArray rleDib = hostilepictures::rle8BmpClaiming(16000).mid(14);
    const struct {
        const char *name;
        const char *kind;
        QByteArray bytes;
    } cases[] = {
        {"png text after its pixels claims 0x7fffffff", "pngblip", hostilepictures::pngTextClaiming(0x7FFFFFFF)},
        {"png text after its pixels claims 0x2a000025", "pngblip", hostilepictures::pngTextClaiming(0x2A000025)},
        {"png text before its pixels claims 0x7fffffff", "pngblip", hostilepictures::pngTextBeforeDataClaiming(0x7FFFFFFF)},
        {"rle8 bitmap claims 16000 x 16000", "dibitmap", rleDib},
        {"progressive jpeg claims 16000 x 16000", "jpegblip", hostilepictures::progressiveJpegClaiming(QSize(16000, 16000))},
        {"arithmetic jpeg claims 65500 x 16000 beside a comment", "jpegblip",
         hostilepictures::arithmeticJpegClaiming(QSize(65500, 16000), 33000)},
        {"gif frame of 9600 x 10000 on a 200 x 200 screen", "pngblip",
         hostilepictures::gifFrameClaiming(QSize(200, 200), QSize(9600, 10000), 0)},
        {"icon bitmap claims 9600 x 10000", "pngblip", hostilepictures::iconBitmapClaiming(QSize(9600, 10000))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray rtf = "{\\rtf1 ";
        for (int i = 0; i < 4; ++i)
            rtf += "a" + pictGroup(c.kind, c.bytes) + "\\par ";
        rtf += '}';
        const long long above = peakmemory::aboveStart([&] {
            QTextDocument document;
            readRtf(rtf, &document);
            if (!documentImages(document).isEmpty() || documentText(&document).count(QLatin1Char('a')) != 4)
                ::_exit(2);
        });
        ASSERT_GE(above, 0) << "not measured, or a picture was read";
        EXPECT_LT(above, kMaxAboveStart) << above / (1 << 20) << " MiB";
        RecordProperty(c.name, std::to_string(above >> 20) + " MiB");
    }
}

// Sound pictures in notes that once took far more than they show: a PNG whose compressed text chunks inflate
// to 8 MB each, and a run-length coded bitmap of 12000 x 8000 in 1 KB, decoded whole in 8 bits a pixel and
// brought to full colour whole to be scaled (600 MB). Each shows at the size notes show it.
TEST(RtfPictureMemory, ShownPicturesTakeWhatTheyShow)
{
    const struct {
        const char *name;
        const char *kind;
        QByteArray bytes;
        QSize shown;
        long long maxAboveStart;
    } cases[] = {
        {"png with twelve ztxt chunks of 8 MB", "pngblip", hostilepictures::pngCompressedText(12, "zTXt"), QSize(64, 64),
         64ll << 20},
        {"png with twelve itxt chunks of 8 MB", "pngblip", hostilepictures::pngCompressedText(12, "iTXt"), QSize(64, 64),
         64ll << 20},
        // Decoded whole, 96 MB, as a library picture.
        {"rle8 bitmap of 12000 x 8000", "dibitmap", hostilepictures::rle8BmpClaiming(QSize(12000, 8000)).mid(14),
         QSize(kMaxDecodedSidePixels, kMaxDecodedSidePixels * 2 / 3 + 1), 160ll << 20},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray rtf = "{\\rtf1 a" + pictGroup(c.kind, c.bytes) + "b}";
        ReadOptions options;
        options.pictureDecodeMs = kUnhurriedMs;
        const long long above = peakmemory::aboveStart([&] {
            QTextDocument document;
            readRtf(rtf, &document, options);
            const QList<QImage> images = documentImages(document);
            if (images.size() != 1 || images[0].size() != c.shown)
                ::_exit(2);
        });
        ASSERT_GE(above, 0) << "not measured, or the picture was not shown at its size";
        EXPECT_LT(above, c.maxAboveStart) << above / (1 << 20) << " MiB";
        RecordProperty(c.name, std::to_string(above >> 20) + " MiB");
    }
}

// Notes whose pictures once kept the window from answering for many seconds: metafiles whose bitmap record
// libwmf loops on until its converter is stopped (3 s each), left out at once, and big scanned drawings (3 s
// each), decoded reduced. Read with the picture layer's metafile drawing. A hang guard, far above what they
// take.
TEST(RtfPictureTime, HostilePicturesTakeNoTime)
{
    ReadOptions options;
    options.metafileRenderer = [](const QByteArray &bytes, MetafileKind, QSize size) {
        return pictureio::decodeAt(bytes, size);
    };
    // Their own time is measured, not cut short.
    options.pictureDecodeMs = kUnhurriedMs;
    const struct {
        const char *name;
        const char *kind;
        QByteArray bytes;
        int count;
        qsizetype shown;  // of the count
        qint64 maxMs;
    } cases[] = {
        {"metafiles whose bitmap header is all zero", "wmetafile8", hostilepictures::wmfWithZeroDibHeader(), 5, 0, 5000},
        // Ten scanned drawings of 65535 x 16384 pixels at 1 bit, 130 KB each, shown at most 2048 pixels wide.
        {"one-bit pngs of 65535 x 16384", "pngblip", hostilepictures::oneBitPng(QSize(65535, 16384)), 10, 10, 10000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray rtf = "{\\rtf1 ";
        for (int i = 0; i < c.count; ++i)
            rtf += "a" + pictGroup(c.kind, c.bytes) + "\\par ";
        rtf += '}';
        QElapsedTimer timer;
        timer.start();
        QTextDocument document;
        readRtf(rtf, &document, options);
        EXPECT_LT(timer.elapsed(), c.maxMs);
        EXPECT_EQ(documentImages(document).size(), c.shown);
        EXPECT_EQ(documentText(&document).count(QLatin1Char('a')), c.count);
        RecordProperty(c.name, std::to_string(timer.elapsed()) + " ms");
    }
}

// The longest time the application's thread goes without delivering its posted events: an event that posts
// itself again each time it arrives. Timers would not tell: a wait that keeps the windows painting holds them.
class AnswerGauge : public QObject
{
public:
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        QCoreApplication::postEvent(this, new QEvent(kTick));
    }
    qint64 stop()
    {
        QCoreApplication::removePostedEvents(this, kTick);
        m_longest = std::max(m_longest, m_clock.elapsed() - m_last);
        return m_longest;
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != kTick)
            return QObject::event(event);
        const qint64 now = m_clock.elapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
        QCoreApplication::postEvent(this, new QEvent(kTick));
        return true;
    }

private:
    static constexpr QEvent::Type kTick = QEvent::Type(QEvent::User + 1);
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// While a record's notes pictures decode, the window's thread goes on answering: ten scanned drawings of
// 65535 x 16384 pixels are all shown, and a picture whose drawing never ends is left out once the document's
// pictures have had their time, the text and the other pictures shown. Hang guards, far above what they take.
TEST(RtfPictureTime, TheWindowAnswersWhilePicturesDecode)
{
    test::ensureApplication();
    constexpr qint64 kMaxSilentMs = 1500;
    std::atomic<bool> released{false};
    std::atomic<int> drawing{0};
    ReadOptions endless;
    endless.metafileRenderer = [&](const QByteArray &, MetafileKind, QSize) {
        ++drawing;
        QElapsedTimer waited;
        waited.start();
        while (!released.load() && waited.elapsed() < 30000)
            QThread::msleep(5);
        --drawing;
        return QImage();
    };
    ReadOptions unhurried;
    unhurried.pictureDecodeMs = kUnhurriedMs;
    QImage small(40, 20, QImage::Format_RGB32);
    small.fill(Qt::green);
    const QByteArray wmf = metafilewriter::wmf(QSize(1440, 720), {{QRect(0, 0, 720, 720), Qt::red}}, 0);
    QByteArray drawings = "{\\rtf1 ";
    for (int i = 0; i < 10; ++i)
        drawings += "a" + pictGroup("pngblip", hostilepictures::oneBitPng(QSize(65535, 16384))) + "\\par ";
    drawings += '}';
    const struct {
        const char *name;
        QByteArray rtf;
        ReadOptions options;
        qsizetype shown;
        const char *letters;  // the text without its pictures and paragraph ends
        qint64 minMs;
        qint64 maxMs;
    } cases[] = {
        {"ten one-bit pngs of 65535 x 16384", drawings, unhurried, 10, "aaaaaaaaaa", 0, 10000},
        {"a metafile whose drawing never ends", "{\\rtf1 a" + pictGroup("pngblip", pngOf(small)) + "b"
             + pictGroup("wmetafile8", wmf) + "c}", endless, 1, "abc", kDocumentDecodeMs, kDocumentDecodeMs + 3000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        AnswerGauge gauge;
        QElapsedTimer timer;
        timer.start();
        gauge.start();
        QTextDocument document;
        readRtf(c.rtf, &document, c.options);
        const qint64 silent = gauge.stop();
        const qint64 took = timer.elapsed();
        EXPECT_LT(silent, kMaxSilentMs);
        EXPECT_GE(took, c.minMs);
        EXPECT_LT(took, c.maxMs);
        EXPECT_EQ(documentImages(document).size(), c.shown);
        EXPECT_EQ(documentText(&document).remove(QChar(0xFFFC)).remove(QLatin1Char('\n')), QLatin1String(c.letters));
        RecordProperty(c.name, std::to_string(silent) + " ms without answering, " + std::to_string(took) + " ms");
    }
    // The drawing given up on ends when it can, and takes its thread with it.
    released = true;
    QElapsedTimer waited;
    waited.start();
    while (drawing.load() > 0 && waited.elapsed() < 10000)
        QThread::msleep(5);
    EXPECT_EQ(drawing.load(), 0);
}

TEST(PlainText936, LineEndsPicturesAndMissingCharacters)
{
    const QString text = QString::fromUtf8("中a\nb\xEF\xBF\xBC\xC2\xA0" "c\xF0\x9F\x98\x80");
    EXPECT_EQ(encodePlainText936(text), QByteArray("\xD6\xD0" "a\r\nb c?"));
}

} // namespace
