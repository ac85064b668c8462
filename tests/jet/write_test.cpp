// The one write: a text field rewritten in place, only where its bytes
// differ, through the page encoding; refused writes leave the file as it was.

#include "platform/jet/database.h"
#include "platform/jet/datacontrol.h"
#include "platform/jet/table.h"
#include "tests/jet/jettestsupport.h"
#include "tools/jetwriter/libraryschema.h"

#include <gtest/gtest.h>

namespace {

struct WriteCase
{
    const char *label;
    const char *file;
    const char *table;
    const char *column;
    int row;
    const char *before;
    const char *after;
    int changedBytes; // stored bytes that differ between the two values
};

// changedBytes counts bytes in the file on disk: in the GBK case one character, 编 to 解, takes two
// stored bytes.
const WriteCase kWrites[] = {
    {"EncodedJet4", "db-enc.mdb", "Table1", "col1", 0, "hello", "jello", 1},
    {"EncodedJet3", "db97-enc.mdb", "Table1", "col1", 1, "world", "wOrld", 1},
    {"GbkJet3", "ucanaccess-charsetGBK.mdb", "table1", "field1", 0, "GBK\u7f16\u7801", "GBK\u89e3\u7801", 2},
    {"MovedRowJet4", "V2000_overflowTestV2000.mdb", "Table1", "data3", 2, "row3col3", "row3colX", 1},
    {"PlainJet4", "V2000_delTestV2000.mdb", "Table", "b", 1, "u", "w", 1},
};

// Counts differing positions over the common length, then adds the size difference, e.g. "hello"
// and "jello" give 1, and "ab" and "abcd" give 2.
int differingBytes(const QByteArray &a, const QByteArray &b)
{
    int n = 0;
    for (qsizetype i = 0; i < qMin(a.size(), b.size()); ++i)
        n += a[i] != b[i];
    return n + int(qAbs(a.size() - b.size()));
}

class JetWrite : public ::testing::TestWithParam<WriteCase>
{
protected:
    QTemporaryDir m_dir;
};

TEST_P(JetWrite, ChangesOnlyTheBytesThatDiffer)
{
    const WriteCase &c = GetParam();
    // Writes go to a copy in the temporary directory, so the sample itself keeps its bytes.
    const QString path = jettest::copySample(m_dir, QString::fromUtf8(c.file));
    const QByteArray before = jettest::readFile(path);
    {
        auto db = jet::Database::open(path, QString());
        auto table = db->openTable(QString::fromUtf8(c.table));
        const int column = table->columnIndex(QString::fromUtf8(c.column));
        // Only non-indexed columns are used; writes to indexed ones are refused, as tested below.
        ASSERT_FALSE(table->isColumnIndexed(column));
        ASSERT_EQ(table->value(c.row, column).toString(), QString::fromUtf8(c.before));
        table->writeText(c.row, column, QString::fromUtf8(c.after));
        EXPECT_EQ(table->value(c.row, column).toString(), QString::fromUtf8(c.after));
    }
    const QByteArray after = jettest::readFile(path);
    // Even through page encoding, the file must change in exactly as many bytes as the stored
    // values differ.
    EXPECT_EQ(differingBytes(before, after), c.changedBytes);

    auto db = jet::Database::open(path, QString());
    auto table = db->openTable(QString::fromUtf8(c.table));
    EXPECT_EQ(table->value(c.row, table->columnIndex(QString::fromUtf8(c.column))).toString(), QString::fromUtf8(c.after));
}

INSTANTIATE_TEST_SUITE_P(Samples, JetWrite, ::testing::ValuesIn(kWrites),
                         [](const auto &info) { return std::string(info.param.label); });

struct RefusedCase
{
    const char *label;
    const char *column;
    int row;
    const char *text;
    bool readOnly;
};

// Each case breaks one condition: a file access that denies writing, a value longer than the
// stored one, an empty value, a Null field, an indexed column, or a non-text column.
const RefusedCase kRefused[] = {
    {"ReadOnlyFile", "nodeopen", 0, "1", true},
    {"LongerValue", "nodeopen", 0, "10", false},
    {"EmptyValue", "nodeopen", 0, "", false},
    {"NullField", "nodeopen", 1, "1", false},
    {"IndexedColumn", "nodekey", 0, "2_", false},
    {"NotText", "nodesort", 0, "2", false},
};

class JetRefusedWrite : public ::testing::TestWithParam<RefusedCase>
{
};

TEST_P(JetRefusedWrite, LeavesTheFileUntouched)
{
    const RefusedCase &c = GetParam();
    QTemporaryDir dir;
    jetwriter::LibrarySchemaOptions schema;
    schema.indexNodeKey = true;
    schema.compressText = true;
    // nodekey is indexed and text is compressed, so the IndexedColumn case has an index to refuse.
    jetwriter::TableData nodes{jetwriter::nodedataSchema(schema), {}};
    const int columns = int(nodes.schema.columns.size());
    // Builds a row in schema order: nodekey and nodeopen from the arguments, nodesort 1, and Null
    // for every other column.
    auto nodeRow = [&](const char *key, jetwriter::Value open) {
        jetwriter::Row row;
        for (const auto &column : nodes.schema.columns) {
            if (column.name == QLatin1String("nodekey"))
                row << jetwriter::Value(key);
            else if (column.name == QLatin1String("nodeopen"))
                row << open;
            else if (column.name == QLatin1String("nodesort"))
                row << 1;
            else
                row << jetwriter::Value();
        }
        return row;
    };
    // Row 0 has nodeopen "0" and row 1 has it Null; NullField writes row 1.
    nodes.rows << nodeRow("1_", "0") << nodeRow("2_", jetwriter::Value());
    ASSERT_EQ(nodes.rows.first().size(), columns);
    const QString path = jettest::writeFixture(dir, QStringLiteral("lib.pmt"), {}, {nodes});
    const QByteArray before = jettest::readFile(path);

    jet::OpenOptions options;
    if (c.readOnly)
        options.fileAccess = std::make_shared<jettest::ReadOnlyAccess>();
    auto db = jet::Database::open(path, QString(), options);
    auto table = db->openTable(QStringLiteral("nodedata"));
    try {
        table->writeText(c.row, table->columnIndex(QString::fromUtf8(c.column)), QString::fromUtf8(c.text));
        FAIL() << "the write was not refused";
    } catch (const jet::Error &error) {
        EXPECT_EQ(error.code(), jet::ErrorCode::WriteRefused) << error.what();
    }
    // A refused write must not change a single byte of the file.
    EXPECT_EQ(jettest::readFile(path), before);
}

INSTANTIATE_TEST_SUITE_P(Library, JetRefusedWrite, ::testing::ValuesIn(kRefused),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(JetWriteRefused, IndexedColumnOfARealFile)
{
    QTemporaryDir dir;
    const QString path = jettest::copySample(dir, QStringLiteral("V2003_testUnicodeCompV2003.mdb"));
    const QByteArray before = jettest::readFile(path);
    auto db = jet::Database::open(path, QString());
    auto table = db->openTable(QStringLiteral("Table"));
    const int column = table->columnIndex(QStringLiteral("Unicode"));
    ASSERT_TRUE(table->isColumnIndexed(column));
    // Looking up a missing column must not make isColumnIndexed report true.
    EXPECT_FALSE(table->isColumnIndexed(table->columnIndex(QStringLiteral("nosuchcolumn"))));
    // The replacement has the same length as the stored "ümlaut" in row 6; it is refused only
    // because the column is indexed.
    EXPECT_THROW(table->writeText(6, column, QStringLiteral("\u00dcmlaut")), jet::Error);
    EXPECT_EQ(jettest::readFile(path), before);
}

TEST(JetWriteThroughControl, EditSetUpdateCommitsNodeOpen)
{
    QTemporaryDir dir;
    for (auto version : {jetwriter::JetVersion::Jet3, jetwriter::JetVersion::Jet4}) {
        jetwriter::LibrarySchemaOptions schema;
        schema.compressText = true;
        // The column allows 4 characters, yet the later "11" is still refused, so the limit is the
        // stored value's length, not the column width.
        schema.nodeOpenChars = 4;
        jetwriter::TableData nodes{jetwriter::nodedataSchema(schema), {}};
        jetwriter::Row row;
        for (const auto &column : nodes.schema.columns)
            row << (column.name == QLatin1String("nodeopen") ? jetwriter::Value("0") : jetwriter::Value());
        nodes.rows << row << row;
        jetwriter::WriterOptions options;
        options.version = version;
        options.password = QStringLiteral("47385302");
        options.databaseKey = 0x5A5A1234;
        const QString path = jettest::writeFixture(dir, QStringLiteral("lib%1.pmt").arg(int(version)), options, {nodes});
        const QByteArray before = jettest::readFile(path);

        jet::DataControl control;
        // The password reaches the control through the connect string, and must match the one the
        // file was written with.
        control.setConnect(QStringLiteral(";PWD=47385302"));
        control.setDatabaseName(path);
        control.setRecordSource(QStringLiteral("nodedata"));
        ASSERT_TRUE(control.refresh()) << control.errorString().toStdString();
        // moveNext goes to the second record, so the later check on the first record shows only
        // one row changed.
        ASSERT_TRUE(control.moveNext());
        ASSERT_TRUE(control.edit());
        ASSERT_TRUE(control.setFieldText(QStringLiteral("nodeopen"), QStringLiteral("1")));
        ASSERT_TRUE(control.update()) << control.errorString().toStdString();
        EXPECT_EQ(control.fieldValue(QStringLiteral("nodeopen")).toString(), QStringLiteral("1"));
        control.moveFirst();
        EXPECT_EQ(control.fieldValue(QStringLiteral("nodeopen")).toString(), QStringLiteral("0"));
        // At most one byte may differ, since "0" and "1" differ in a single stored byte.
        EXPECT_LE(differingBytes(before, jettest::readFile(path)), 1);

        // A longer value is refused and nothing is written.
        const QByteArray committed = jettest::readFile(path);
        ASSERT_TRUE(control.edit());
        ASSERT_TRUE(control.setFieldText(QStringLiteral("nodeopen"), QStringLiteral("11")));
        // update reports failure with an error string instead of throwing, and the file keeps the
        // bytes it had after the first commit.
        EXPECT_FALSE(control.update());
        EXPECT_FALSE(control.errorString().isEmpty());
        EXPECT_EQ(jettest::readFile(path), committed);
    }
}

} // namespace
