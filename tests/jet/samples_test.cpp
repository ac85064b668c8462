// Real Access-made files read as their README says: values, table order with
// overflow rows, deleted rows and columns, passwords, encoded pages, GBK Jet3
// text and compressed Jet4 text.

#include "platform/jet/database.h"
#include "platform/jet/table.h"
#include "tests/jet/jettestsupport.h"

#include <gtest/gtest.h>

namespace {

// Stands for "8|" followed by every character from U+0001 to U+00FF.
constexpr const char *kAllLatin1Marker = "<8|U+0001..U+00FF>";

// Returns the row unchanged unless it equals the marker; the marker becomes "8|" followed by the
// 255 characters U+0001 to U+00FF.
QString expandedRow(const char *row)
{
    if (QByteArrayView(row) != QByteArrayView(kAllLatin1Marker))
        return QString::fromUtf8(row);
    QString text = QStringLiteral("8|");
    for (char16_t c = 1; c <= 0xFF; ++c)
        text += QChar(c);
    return text;
}

// One sample file: the password to open it with, expected version and encoding flag, the table,
// its column names joined by "|", and its rows.
struct SampleCase
{
    const char *label;
    const char *file;
    const char *password;
    int version;
    bool encoded;
    const char *table;
    const char *columns;
    std::vector<const char *> rows; // cells joined by "|", Null as "<null>"
};

// The same table in both versions: Jet 4 moved rows 3 and 5 to other pages, Jet 3 did not, and table
// order is the same either way.
const std::vector<const char *> kOverflowRows = {
    "row1col1|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>",
    "row2col1|row2col3|<null>|<null>|<null>|<null>|<null>|<null>|<null>",
    "<null>|row3col3|<null>|<null>|<null>|<null>|<null>|row3col9|<null>",
    "row4col1|row4col2|<null>|<null>|<null>|<null>|<null>|<null>|<null>",
    "<null>|row5col2|<null>|<null>|<null>|<null>|<null>|<null>|<null>",
    "<null>|row6col2|row6col3|<null>|<null>|<null>|<null>|<null>|<null>",
    "row7col1|<null>|<null>|<null>|<null>|row7col7|<null>|<null>|<null>"};

// SecondPasswordFile lists no rows, so it checks only the columns and that no rows are found.
const SampleCase kSamples[] = {
    {"OverflowJet4", "V2000_overflowTestV2000.mdb", "", 4, false, "Table1",
     "data1|data3|data4|data5|data6|data7|data8|data9|data10",
     kOverflowRows},
    {"OverflowJet3", "V1997_overflowTestV1997.mdb", "", 3, false, "Table1",
     "data1|data3|data4|data5|data6|data7|data8|data9|data10",
     kOverflowRows},
    {"DeletedRowJet4", "V2000_delTestV2000.mdb", "", 4, false, "Table", "a|b", {"z|y", "v|u"}},
    {"DeletedRowJet3", "V1997_delTestV1997.mdb", "", 3, false, "Table", "a|b", {"z|y", "v|u"}},
    {"DeletedColumns", "V2000_delColTestV2000.mdb", "", 4, false, "Table1", "id|id2|data|data2",
     {"0|2|foo|foo2", "3|5|bar|bar2"}},
    {"CompressedText", "V2003_testUnicodeCompV2003.mdb", "", 4, false, "Table", "ID|Unicode",
     {"1|only ascii chars", "2|\u00e4\u00e4kk\u00f6si\u00e4", "3|\u041c\u0438\u0440",
      "4|\u03f0\u03b1\u1f76 \u03c4\u1f79\u03c4' \u1f10\u03b3\u1f7c \u039a\u1f7b\u03f0\u03bb\u03c9\u03c0\u03b1",
      "5|\u6f22\u5b57\u4eee\u540d\u4ea4\u3058\u308a\u6587", "6|3L9\x1d" "52\x02_AB(\u00a5\x05!!V", "7|\u00fcmlaut",
      kAllLatin1Marker}},
    {"PasswordJet4", "password_data_V2000_with-password.mdb", "password", 4, false, "Table1", "ID|Data",
     {"1|One", "2|Two", "3|Three"}},
    {"SecondPasswordFile", "jto-password-database.mdb", "abcd1234", 4, false, "Products",
     "ID|CategoryID|SubCategory|Name|Description|Price", {}},
    {"Jet3NumbersDates", "password_data_V1997_no-password.mdb", "", 3, false, "Table1", "A|B|C|D|E|F|G|H|I",
     {"a|b|0|0|0|0|1981-12-12|0|False", "abcdefg|hijklmnop|2|222|333333333|444.555|1974-9-21|3.5|True"}},
    {"Jet3Gbk", "ucanaccess-charsetGBK.mdb", "", 3, false, "table1", "ID|field1", {"2|GBK编码"}},
    {"EncodedJet4", "db-enc.mdb", "", 4, true, "Table1", "ID|col1|col2", {"1|hello|0", "2|world|42"}},
    {"EncodedJet3", "db97-enc.mdb", "", 3, true, "Table1", "ID|col1|col2", {"1|hello|0", "2|world|42"}},
};

class JetSample : public ::testing::TestWithParam<SampleCase>
{
};

TEST_P(JetSample, ReadsRowsInTableOrder)
{
    const SampleCase &sample = GetParam();
    // Empty passwords are passed as empty strings, not Null ones.
    auto db = jet::Database::open(jettest::samplePath(QString::fromUtf8(sample.file)), QString::fromUtf8(sample.password));
    EXPECT_EQ(db->version(), sample.version);
    EXPECT_EQ(db->isEncoded(), sample.encoded);
    auto table = db->openTable(QString::fromUtf8(sample.table));
    EXPECT_EQ(table->columnNames().join(QLatin1Char('|')), QString::fromUtf8(sample.columns));

    QStringList rows;
    for (qint64 r = 0; table->fetch(r); ++r) {
        QStringList cells;
        // columnNames() is queried on every cell; the row shape comes from the table, not from the
        // expected text.
        for (int c = 0; c < table->columnNames().size(); ++c) {
            const jet::Value v = table->value(r, c);
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        rows << cells.join(QLatin1Char('|'));
    }
    QStringList expected;
    for (const char *row : sample.rows)
        expected << expandedRow(row);
    EXPECT_EQ(rows, expected);
    // After the fetch loop stops, the table must report itself complete and its count must match
    // the expected rows.
    EXPECT_TRUE(table->isComplete());
    EXPECT_EQ(table->rowsFound(), qint64(sample.rows.size()));
}

INSTANTIATE_TEST_SUITE_P(Samples, JetSample, ::testing::ValuesIn(kSamples),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(JetSampleValues, NullIsNotEmptyAndNumbersKeepTheirTypes)
{
    auto db = jet::Database::open(jettest::samplePath(QStringLiteral("password_data_V1997_no-password.mdb")), QString());
    auto table = db->openTable(QStringLiteral("table1")); // names compare without case
    const int f = table->columnIndex(QStringLiteral("F"));
    const int h = table->columnIndex(QStringLiteral("H"));
    const int i = table->columnIndex(QStringLiteral("I"));
    EXPECT_EQ(table->value(1, f).type(), jet::Value::Type::Double);
    EXPECT_DOUBLE_EQ(table->value(1, f).toDouble(), 444.555);
    EXPECT_EQ(table->value(1, h).type(), jet::Value::Type::Currency);
    EXPECT_EQ(table->value(1, h).toInteger(), 35000);
    EXPECT_EQ(table->value(1, i).toInteger(), -1);

    auto overflow = jet::Database::open(jettest::samplePath(QStringLiteral("V2000_overflowTestV2000.mdb")), QString());
    auto t = overflow->openTable(QStringLiteral("Table1"));
    // Row 2 of the overflow table has a Null first column, while row 0 does not.
    EXPECT_TRUE(t->value(2, 0).isNull());
    EXPECT_FALSE(t->value(0, 0).isNull());
}

struct PasswordCase
{
    const char *label;
    const char *file;
    const char *password;
    bool opens;
};

// Passwords compare case-sensitively and must match in full; files without a password, and the
// encoded file, open with any password.
const PasswordCase kPasswords[] = {
    {"RightJet4", "password_data_V2000_with-password.mdb", "password", true},
    {"WrongJet4", "password_data_V2000_with-password.mdb", "passwore", false},
    {"NoneGivenJet4", "password_data_V2000_with-password.mdb", "", false},
    {"CaseCounts", "jto-password-database.mdb", "ABCD1234", false},
    {"PrefixIsNotEnough", "jto-password-database.mdb", "abcd123", false},
    {"RightSecondFile", "jto-password-database.mdb", "abcd1234", true},
    {"AnyForUnprotectedJet3", "password_data_V1997_no-password.mdb", "47385302", true},
    {"AnyForUnprotectedJet4", "V2000_delTestV2000.mdb", "83574730", true},
    {"AnyForEncoded", "db-enc.mdb", "x", true},
};

class JetPassword : public ::testing::TestWithParam<PasswordCase>
{
};

TEST_P(JetPassword, OpensOnlyWithTheStoredPassword)
{
    const PasswordCase &c = GetParam();
    const QString path = jettest::samplePath(QString::fromUtf8(c.file));
    if (c.opens) {
        EXPECT_NO_THROW(jet::Database::open(path, QString::fromUtf8(c.password)));
    } else {
        try {
            jet::Database::open(path, QString::fromUtf8(c.password));
            // FAIL() runs only if open did not throw; a wrong password must throw WrongPassword
            // with "password" in its message.
            FAIL() << "opened with a wrong password";
        } catch (const jet::Error &error) {
            EXPECT_EQ(error.code(), jet::ErrorCode::WrongPassword);
            EXPECT_TRUE(error.message().contains(QStringLiteral("password")));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, JetPassword, ::testing::ValuesIn(kPasswords),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(JetSampleErrors, MissingFileAndTableAreTypedErrors)
{
    try {
        jet::Database::open(QStringLiteral("/nonexistent/library.pmt"), QString());
        FAIL();
    } catch (const jet::Error &error) {
        EXPECT_EQ(error.code(), jet::ErrorCode::FileNotFound);
    }
    // An existing file without the named table must throw NoSuchTable on openTable, not on open.
    auto db = jet::Database::open(jettest::samplePath(QStringLiteral("db-enc.mdb")), QString());
    try {
        db->openTable(QStringLiteral("picdata"));
        FAIL();
    } catch (const jet::Error &error) {
        EXPECT_EQ(error.code(), jet::ErrorCode::NoSuchTable);
    }
}

} // namespace
