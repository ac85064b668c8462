/*
 * Reads two RTF fixtures written by other editors and checks readRtf's result against values known
 * from each file. A parameterised suite compares each document's whole plain text, taken both from
 * the QTextDocument and from rtfToPlainText. Two further tests locate runs of text with formatOf
 * and check their font, size, weight, colour, underline, paragraph alignment and embedded image.
 */
#include "platform/richtext/plaintext.h"
#include "platform/richtext/rtfreader.h"
#include "tests/richtext/richtexttestsupport.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>

using namespace richtext;

namespace {

// Finds the first occurrence of needle in the raw text. It reads the format at position at + 1,
// because a cursor's charFormat is that of the character before its position. A missing needle
// gives -1, records a failure and reads position 0.
QTextCharFormat formatOf(QTextDocument &document, const QString &needle)
{
    const int at = document.toRawText().indexOf(needle);
    EXPECT_GE(at, 0) << needle.toStdString();
    QTextCursor cursor(&document);
    cursor.setPosition(at + 1);
    return cursor.charFormat();
}

struct RealDocument {
    const char *name;
    const char *file;
    const char *text;  // UTF-8, the whole plain text
};

// In these texts each paragraph ends in \n, table cells are separated by \t, and the picture is
// U+FFFC, written as its UTF-8 bytes.
const RealDocument kRealDocuments[] = {
    // Written the way WordPad on Chinese Windows writes: GBK pairs under a charset-134 font.
    {"WordPadGbkNotes", "wordpad-gbk-notes.rtf",
     "港口照片\n120,80,300,200,码头\nPier 备注\n下划线\n"},
    // LibreOffice 7.4 export of libreoffice-chinese-table-picture.source.html: \u with
    // "?" fallbacks, a table, a PNG in \shppict with a WMF copy in \nonshppict.
    {"LibreOfficeChineseTablePicture", "libreoffice-chinese-table-picture.rtf",
     "图片说明：第一段中文，粗体和斜体。\n红色文字\n甲\t乙\n丙\t丁\n图片：\xEF\xBF\xBC\nMarks\n120,80,300,200,码头\n"},
};

class RealDocumentTest : public ::testing::TestWithParam<RealDocument>
{
protected:
    void SetUp() override { test::ensureApplication(); }
};

TEST_P(RealDocumentTest, Text)
{
    const QByteArray bytes = test::readFixture(QString::fromLatin1(GetParam().file));
    // Stops before reading if the fixture bytes are not RTF, so a bad fixture is not reported as a
    // reader failure.
    ASSERT_TRUE(bytes.startsWith("{\\rtf1")) << "fixture is not RTF";
    QTextDocument document;
    const ReadResult result = readRtf(bytes, &document);
    // Unlike the damaged inputs, these real documents must read with no Partial status and no
    // message.
    EXPECT_EQ(result.status, ReadStatus::Ok) << result.message.toStdString();
    EXPECT_EQ(documentText(&document), QString::fromUtf8(GetParam().text));
    EXPECT_EQ(document.characterCount() - 1, documentText(&document).size());
    // The plain text is read without a document and comes out the same.
    EXPECT_EQ(rtfToPlainText(bytes).text, QString::fromUtf8(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RealDocumentTest, ::testing::ValuesIn(kRealDocuments),
                         [](const auto &info) { return std::string(info.param.name); });

// Values come from the WordPad fixture: the GBK text is in 宋体 at 9 points, "Pier" is bold red
// Arial, and the underlined run is blue.
TEST(RealDocumentFormat, WordPadGbkNotes)
{
    test::ensureApplication();
    QTextDocument document;
    // The status is ignored here because RealDocumentTest already checks it.
    readRtf(test::readFixture("wordpad-gbk-notes.rtf"), &document);
    const QTextCharFormat chinese = formatOf(document, QString::fromUtf8("港口"));
    EXPECT_EQ(chinese.fontFamilies().toStringList(), QStringList{QString::fromUtf8("宋体")});
    EXPECT_DOUBLE_EQ(chinese.fontPointSize(), 9.0);
    const QTextCharFormat pier = formatOf(document, "Pier");
    EXPECT_EQ(pier.fontFamilies().toStringList(), QStringList{"Arial"});
    EXPECT_EQ(pier.fontWeight(), QFont::Bold);
    EXPECT_EQ(pier.foreground().color(), QColor(255, 0, 0));
    const QTextCharFormat underlined = formatOf(document, QString::fromUtf8("下划线"));
    EXPECT_EQ(underlined.underlineStyle(), QTextCharFormat::SingleUnderline);
    EXPECT_EQ(underlined.foreground().color(), QColor(0, 0, 255));
}

TEST(RealDocumentFormat, LibreOfficeChineseTablePicture)
{
    test::ensureApplication();
    QTextDocument document;
    readRtf(test::readFixture("libreoffice-chinese-table-picture.rtf"), &document);
    EXPECT_EQ(formatOf(document, QString::fromUtf8("粗体")).fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(document, QString::fromUtf8("斜体")).fontItalic());
    EXPECT_EQ(formatOf(document, QString::fromUtf8("红色")).foreground().color(), QColor(255, 0, 0));
    // findBlock at the position of 红色 gives its paragraph. The mask keeps only the horizontal
    // flags, so a vertical alignment bit cannot break the comparison.
    EXPECT_EQ(document.findBlock(document.toRawText().indexOf(QString::fromUtf8("红色"))).blockFormat().alignment()
                  & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    // The PNG (8 x 4, red) shown at the size the document gives (32 x 16).
    const QTextCharFormat picture = formatOf(document, QString(QChar(0xFFFC)));
    ASSERT_TRUE(picture.isImageFormat());
    const QTextImageFormat image = picture.toImageFormat();
    EXPECT_DOUBLE_EQ(image.width(), 32.0);
    EXPECT_DOUBLE_EQ(image.height(), 16.0);
    // image.name() is the resource URL under which the reader stored the decoded picture. Fetching
    // it shows that the stored image keeps the PNG's own 8 x 4 pixels while the format carries the
    // 32 x 16 display size.
    const QImage decoded = document.resource(QTextDocument::ImageResource, QUrl(image.name())).value<QImage>();
    EXPECT_EQ(decoded.size(), QSize(8, 4));
    EXPECT_EQ(decoded.pixelColor(0, 0), QColor(255, 0, 0));
}

} // namespace
