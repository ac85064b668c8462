/*
 * Tests the reader that splits text into items at commas and line ends, together with the number
 * helpers used on those items. The table cases each give a text and every item readsItems must
 * return. Two further tests use ItemReader directly: next() hands out one item at a time,
 * lastWasQuoted tells whether that item was quoted, and fromFile decodes a code page 936 file and
 * reports failure through ok.
 */
#include "platform/system/itemreader.h"
#include "platform/system/numbers.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

struct ItemCase {
    const char *name;
    const char *text;
    std::vector<const char *> items;
};

void PrintTo(const ItemCase &c, std::ostream *os) { *os << c.name; }

class ItemReaderTest : public ::testing::TestWithParam<ItemCase> {};

TEST_P(ItemReaderTest, ReadsItems)
{
    const ItemCase &c = GetParam();
    const QStringList items = sys::readItems(QString::fromUtf8(c.text));
    QStringList expected;
    for (const char *item : c.items)
        expected << QString::fromUtf8(item);
    // Joining with '|' makes empty items visible as adjacent bars in the failure message.
    EXPECT_EQ(items, expected) << "got: " << items.join(QLatin1Char('|')).toStdString();
}

// CR LF, LF and a lone CR each end an item. Blanks around an unquoted item are trimmed, but inner
// blanks are kept. A comma before a line end adds an empty item, and so does an empty line, but a
// final line end does not. Quotes keep commas, line ends and blanks. Text after a closing quote is
// dropped up to the next comma. An unclosed quote runs to the end of the text. Text that is empty
// or made only of blanks gives no items at all.
const ItemCase kItemCases[] = {
    {"HandOffCrLf", "books\\main.pmt\r\ngo\r\n", {"books\\main.pmt", "go"}},
    {"HandOffLf", "books/main.pmt\ngo\n", {"books/main.pmt", "go"}},
    {"LoneCr", "a\rb", {"a", "b"}},
    {"NoLineEndAtEof", "a,b", {"a", "b"}},
    {"CommaCutsName", "my,lib.pmt\r\ngo\r\n", {"my", "lib.pmt", "go"}},
    {"BlanksAroundUnquoted", "  120 ,\t80\t, Pier  \r\n", {"120", "80", "Pier"}},
    {"InnerBlanksKept", "a b c,d", {"a b c", "d"}},
    {"EmptyBetweenCommas", "a,,b", {"a", "", "b"}},
    {"TrailingCommaBeforeLineEnd", "Title:,My links,\r\nNext:,x,\r\n", {"Title:", "My links", "", "Next:", "x", ""}},
    {"TrailingCommaAtEof", "a,", {"a", ""}},
    {"EmptyLineIsOneItem", "a\r\n\r\nb\r\n", {"a", "", "b"}},
    {"QuotedKeepsCommasAndLineEnds", "\"a, b\r\nc\",d", {"a, b\r\nc", "d"}},
    {"QuotedKeepsBlanks", "\"  007 \",x", {"  007 ", "x"}},
    {"TextAfterClosingQuoteDropped", "\"abc\"def,g", {"abc", "g"}},
    {"QuoteInsideUnquotedIsText", "ab\"c,d", {"ab\"c", "d"}},
    {"UnclosedQuoteRunsToEnd", "\"abc,d\r\ne", {"abc,d\r\ne"}},
    {"EmptyQuoted", "\"\",x", {"", "x"}},
    {"Chinese", "是否显示按钮,true,缩放:,false,", {"是否显示按钮", "true", "缩放:", "false", ""}},
    {"MarksGrammar", "Marks\r\n120,80,300,200,Pier\r\n400,100,520,260,Crack",
     {"Marks", "120", "80", "300", "200", "Pier", "400", "100", "520", "260", "Crack"}},
    {"EmptyText", "", {}},
    {"OnlyBlanks", "   ", {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, ItemReaderTest, ::testing::ValuesIn(kItemCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ItemReader, ReportsQuotingAndEnd)
{
    // Both items read as "007"; only lastWasQuoted tells them apart. atEnd is already true after
    // the last item despite the trailing CR LF, and next keeps returning no value after that.
    sys::ItemReader reader(QStringLiteral("\"007\",007\r\n"));
    ASSERT_FALSE(reader.atEnd());
    EXPECT_EQ(reader.next(), QStringLiteral("007"));
    EXPECT_TRUE(reader.lastWasQuoted());
    EXPECT_EQ(reader.next(), QStringLiteral("007"));
    EXPECT_FALSE(reader.lastWasQuoted());
    EXPECT_TRUE(reader.atEnd());
    EXPECT_FALSE(reader.next().has_value());
    EXPECT_FALSE(reader.next().has_value());
}

TEST(ItemReader, ReadsCodePage936File)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("filetemp.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\xcd\xbc\xc6\xac.pmt\r\ngo\r\n"); // 图片.pmt in code page 936
    file.close();
    bool ok = false;
    sys::ItemReader reader = sys::ItemReader::fromFile(path, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(reader.next(), QStringLiteral("图片.pmt"));
    EXPECT_EQ(reader.next(), QStringLiteral("go"));

    // For a missing file, fromFile signals failure only through ok; the reader it returns is not
    // used.
    sys::ItemReader::fromFile(dir.filePath(QStringLiteral("missing.txt")), &ok);
    EXPECT_FALSE(ok);
}

// parseNumber trims blanks and takes exponents, but rejects a decimal comma, empty text and words.
// Halves round to the even neighbour, so 0.5 gives 0 and 2.5 gives 2. isBareDecimal rejects
// exponent form. numberText drops leading and trailing zeros, so 007 gives 7 and 0.50 gives 0.5.
TEST(Numbers, ParseInCLocaleAndRoundHalvesToEven)
{
    EXPECT_EQ(sys::parseNumber(QStringLiteral(" 1.5 ")), 1.5);
    EXPECT_EQ(sys::parseNumber(QStringLiteral("-2e3")), -2000.0);
    EXPECT_FALSE(sys::parseNumber(QStringLiteral("1,5")).has_value());
    EXPECT_FALSE(sys::parseNumber(QString()).has_value());
    EXPECT_FALSE(sys::parseNumber(QStringLiteral("Pier")).has_value());
    EXPECT_EQ(sys::roundHalfEven(0.5), 0.0);
    EXPECT_EQ(sys::roundHalfEven(1.5), 2.0);
    EXPECT_EQ(sys::roundHalfEven(2.5), 2.0);
    EXPECT_EQ(sys::roundHalfEven(-1.5), -2.0);
    EXPECT_TRUE(sys::isBareDecimal(QStringLiteral("007")));
    EXPECT_TRUE(sys::isBareDecimal(QStringLiteral("-0.50")));
    EXPECT_FALSE(sys::isBareDecimal(QStringLiteral("1e3")));
    EXPECT_EQ(sys::numberText(*sys::parseNumber(QStringLiteral("007"))), QStringLiteral("7"));
    EXPECT_EQ(sys::numberText(*sys::parseNumber(QStringLiteral("0.50"))), QStringLiteral("0.5"));
}

} // namespace
