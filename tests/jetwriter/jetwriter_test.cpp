// Files made by the writer, read back by two independent readers: mdbtools and mdb-reader.

#include "tests/jetwriter/oracles.h"
#include "tools/jetwriter/jetwriter.h"
#include "tools/jetwriter/libraryschema.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

using namespace jetwriter;

namespace {

// One value as both readers should show it.
struct Expected
{
    QString mdb;           // mdb-export field
    QJsonValue reader;     // dump.mjs value
};

// mdbExport prints Null as "<null>", and dump.mjs gives JSON null.
Expected nullValue() { return {QStringLiteral("<null>"), QJsonValue::Null}; }
// An empty string is expected as "<null>" from mdbtools, which shows empty text as Null, but as ""
// from mdb-reader.
Expected text(const QString &s) { return {s.isEmpty() ? QStringLiteral("<null>") : s, s}; }
// The mdb-export text is given separately because its formatting differs from the JSON number, for
// example 1234.5 becomes "1234.5" and 200 becomes "200".
Expected number(double v, const QString &mdb) { return {mdb, v}; }
// mdb-export prints booleans as "1" or "0"; mdb-reader gives JSON true or false.
Expected boolean(bool v) { return {v ? QStringLiteral("1") : QStringLiteral("0"), v}; }
// On the mdb side a blob is upper-case hex, from the -b hex export, with empty shown as "<null>".
// On the reader side it is a {size, sha256} object, for example size 10 for pattern(10, 1).
Expected blob(const QByteArray &b)
{
    QJsonObject o{{QStringLiteral("size"), int(b.size())},
                  {QStringLiteral("sha256"), QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha256).toHex())}};
    return {b.isEmpty() ? QStringLiteral("<null>") : QString::fromLatin1(b.toHex().toUpper()), o};
}

// Gives deterministic bytes that don't repeat every 256 bytes: i=0 with seed 1 gives 7, and i=256
// gives (7936+7+1)&0xFF = 8, because i>>8 shifts each 256-byte block.
QByteArray pattern(int size, int seed)
{
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char((i * 31 + seed * 7 + (i >> 8)) & 0xFF);
    return b;
}

// Repeats the 18-character sample to the requested length, so chinese(600) is 600 characters, none
// of them ASCII.
QString chinese(int chars)
{
    static const QString sample = QStringLiteral("梁柱板墙基础钢筋混凝土结构施工图说明");
    QString s;
    for (int i = 0; i < chars; ++i)
        s.append(sample[i % sample.size()]);
    return s;
}

struct ExpectedRow
{
    // Rows are matched by this id after both readers' output is sorted by id.
    int id;
    // Entry c belongs to schema column c+1, because column 0 is the id.
    QList<Expected> values; // after id
};

// The test table: every column type, and rows that exercise Null and empty values, each kind
// of long-value storage, a moved row, deleted rows and rows long enough for Jet 3's jump table.
struct Fixture
{
    TableSchema schema;
    QList<ExpectedRow> expected;
};

// Adds one table and appends rows, and records for each added row what both readers should return,
// in ascending id order (1–7, 10, 11). The error keeps the first failure, and the fixture is
// returned even then, so SetUp can report it.
Fixture writeThings(JetWriter &w, bool compressed, QString *error)
{
    Fixture f;
    Column name = Column::text(QStringLiteral("name"), 40);
    // Only the text and memo columns carry the compressed flag; the variants switch it on and off.
    name.compressed = compressed;
    Column note = Column::memo(QStringLiteral("note"));
    note.compressed = compressed;
    f.schema = {QStringLiteral("things"),
                {Column::int32(QStringLiteral("id")), Column::boolean(QStringLiteral("flag")), Column::byte(QStringLiteral("b")),
                 Column::int16(QStringLiteral("s")), Column::currency(QStringLiteral("money")),
                 Column::single(QStringLiteral("f")), Column::real(QStringLiteral("d")),
                 Column::dateTime(QStringLiteral("stamp")), name, note, Column::ole(QStringLiteral("blob"))}};
    // On a refused table the fixture keeps the schema but no rows.
    const int t = w.addTable(f.schema);
    if (t < 0) {
        *error = w.errorString();
        return f;
    }
    const QDateTime stamp(QDate(2003, 7, 15), QTime(13, 45, 30));
    // The expected entry is appended even when the append fails, so a count mismatch shows later.
    // The error is set only while empty, so the first message is kept.
    auto add = [&](int id, const Row &values, const QList<Expected> &expected, bool moved = false) {
        Row row{id};
        row.append(values);
        const bool ok = moved ? w.appendMovedRow(t, row) : w.appendRow(t, row);
        if (!ok && error->isEmpty())
            *error = w.errorString();
        f.expected.append({id, expected});
    };
    // There are ten values, one for each column after id. A Null flag is expected back as false in
    // both readers, not as Null.
    const Row nulls{Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value(), Value()};
    const QList<Expected> nullsExpected{boolean(false), nullValue(), nullValue(), nullValue(), nullValue(),
                                        nullValue(), nullValue(), nullValue(), nullValue(), nullValue()};

    // Row 1 fills every column. Currency 12.34 is expected as the string "12.3400" from both
    // readers, and the date as local text from mdbtools but as ISO with Z from mdb-reader.
    add(1, {true, 200, -1234, 12.34, 0.25, 1234.5, stamp, QStringLiteral("中文 text"), QStringLiteral("备注"), pattern(10, 1)},
        {boolean(true), number(200, "200"), number(-1234, "-1234"), {QStringLiteral("12.3400"), QStringLiteral("12.3400")},
         number(0.25, "0.25"), number(1234.5, "1234.5"), {QStringLiteral("2003-07-15 13:45:30"), QStringLiteral("2003-07-15T13:45:30.000Z")},
         text(QStringLiteral("中文 text")), text(QStringLiteral("备注")), blob(pattern(10, 1))});
    add(2, nulls, nullsExpected);
    Row empties = nulls;
    QList<Expected> emptiesExpected = nullsExpected;
    // Index 7 is name and 8 is note. Both a null QString and "" are written, and both read back as
    // "<null>" from mdbtools and an empty string from mdb-reader, not as Null.
    empties[7] = QString();
    empties[8] = QString("");
    emptiesExpected[7] = {QStringLiteral("<null>"), QString()};
    emptiesExpected[8] = {QStringLiteral("<null>"), QString()};
    add(3, empties, emptiesExpected);

    Row single = nulls;
    QList<Expected> singleExpected = nullsExpected;
    // Forces the 600-character memo and the 1500-byte blob each into one separate long-value row.
    single[8] = Value(chinese(600)).storedAs(LongStorage::SingleRow);
    single[9] = Value(pattern(1500, 4)).storedAs(LongStorage::SingleRow);
    singleExpected[8] = text(chinese(600));
    singleExpected[9] = blob(pattern(1500, 4));
    add(4, single, singleExpected);

    Row chain = nulls;
    QList<Expected> chainExpected = nullsExpected;
    chain[8] = Value(chinese(5000)).storedAs(LongStorage::Chain);
    // The 20,000-byte blob has no storedAs, so the writer picks the storage itself, while the memo
    // is forced into a chain.
    chain[9] = Value(pattern(20000, 5));
    chainExpected[8] = text(chinese(5000));
    chainExpected[9] = blob(pattern(20000, 5));
    add(5, chain, chainExpected);

    Row pieces = nulls;
    QList<Expected> piecesExpected = nullsExpected;
    // Chain storage with a second argument of 700 for a 5000-byte value; both readers must still
    // return all 5000 bytes with the same hash.
    pieces[9] = Value(pattern(5000, 6)).storedAs(LongStorage::Chain, 700);
    piecesExpected[9] = blob(pattern(5000, 6));
    add(6, pieces, piecesExpected);

    Row moved = nulls;
    QList<Expected> movedExpected = nullsExpected;
    moved[0] = true;
    moved[7] = QStringLiteral("moved 移动");
    moved[9] = pattern(3000, 7);
    movedExpected[0] = boolean(true);
    movedExpected[7] = text(QStringLiteral("moved 移动"));
    movedExpected[9] = blob(pattern(3000, 7));
    // Row 7 goes through appendMovedRow; mdbtools then returns it out of table order, which the
    // sort in the test handles.
    add(7, moved, movedExpected, true);

    // Two deleted rows follow, one empty and one keeping the bytes of a row with id 8. Neither is
    // in the expected list, so both readers must skip them, and the ids jump to 10.
    if (!w.appendDeletedRow(t) || !w.appendDeletedRow(t, Row{8} + moved, DeletedRowStyle::KeepBytes))
        *error = w.errorString();

    Row mixed = nulls;
    QList<Expected> mixedExpected = nullsExpected;
    // This row puts ASCII and Chinese in one text value and an all-ASCII memo, under both the
    // compressed and the plain variants.
    mixed[7] = QStringLiteral("abc中文def");
    mixed[8] = QStringLiteral("plain ascii memo");
    mixedExpected[7] = text(QStringLiteral("abc中文def"));
    mixedExpected[8] = text(QStringLiteral("plain ascii memo"));
    add(10, mixed, mixedExpected);

    // Variable data past 256 and 512 bytes into the row.
    Row wide = nulls;
    QList<Expected> wideExpected = nullsExpected;
    wide[7] = chinese(40);
    // Inline storage keeps the 300-character memo and the 300-byte blob inside the row itself.
    // Together with the 40-character name, this pushes the variable data far into the row.
    wide[8] = Value(QString(300, QLatin1Char('w'))).storedAs(LongStorage::Inline);
    wide[9] = Value(pattern(300, 11)).storedAs(LongStorage::Inline);
    wideExpected[7] = text(chinese(40));
    wideExpected[8] = text(QString(300, QLatin1Char('w')));
    wideExpected[9] = blob(pattern(300, 11));
    add(11, wide, wideExpected);
    return f;
}

// One writer setup; the name becomes the test suffix.
struct Variant
{
    const char *name;
    JetVersion version;
    const char *password;
    quint32 key;
    bool compressed;
};

// Covers both Jet versions, without a password, with each of the two numeric passwords and with a
// Chinese one, with and without a database key, and with the text compression flag on and off.
const Variant kVariants[] = {
    {"Jet4Plain", JetVersion::Jet4, "", 0, false},
    {"Jet4FirstPassword", JetVersion::Jet4, "47385302", 0, false},
    {"Jet4KeyCompressed", JetVersion::Jet4, "", 0x5A17C3E9, true},
    {"Jet4PasswordKeyChinese", JetVersion::Jet4, "图库密码", 0x01020304, true},
    {"Jet3Plain", JetVersion::Jet3, "", 0, false},
    {"Jet3SecondPasswordKey", JetVersion::Jet3, "83574730", 0x7E57DA7A, false},
};

class WriterOracle : public ::testing::TestWithParam<Variant>
{
protected:
    // A fresh file is written for every test. An assertion failure here stops the test before its
    // body runs.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("things.mdb"));
        WriterOptions o;
        o.version = GetParam().version;
        o.password = QString::fromUtf8(GetParam().password);
        o.databaseKey = GetParam().key;
        // The writer is destroyed when SetUp returns, after finish, so the tests read a closed
        // file.
        JetWriter w(o);
        ASSERT_TRUE(w.open(m_path)) << w.errorString().toStdString();
        QString error;
        m_fixture = writeThings(w, GetParam().compressed, &error);
        // A partly written file is never handed to the readers.
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
        ASSERT_TRUE(w.finish()) << w.errorString().toStdString();
    }

    // The temporary folder, and with it the file, is removed when the fixture is destroyed.
    QTemporaryDir m_dir;
    QString m_path;
    Fixture m_fixture;
};

TEST_P(WriterOracle, MdbtoolsReadsVersionTablesAndValues)
{
    const auto ver = oracles::runMdbTool(QStringLiteral("mdb-ver"), {m_path});
    ASSERT_TRUE(ver.ok) << ver.error.toStdString();
    EXPECT_EQ(ver.output.trimmed(), GetParam().version == JetVersion::Jet3 ? "JET3" : "JET4");

    // -1 gives one name per line; only "things" is expected, so no system tables may be listed.
    const auto tables = oracles::runMdbTool(QStringLiteral("mdb-tables"), {QStringLiteral("-1"), m_path});
    ASSERT_TRUE(tables.ok) << tables.error.toStdString();
    EXPECT_EQ(tables.output.split('\n', Qt::SkipEmptyParts), QStringList{QStringLiteral("things")});

    QString error;
    auto rows = oracles::mdbExport(m_path, QStringLiteral("things"), &error);
    ASSERT_TRUE(rows) << error.toStdString();
    // mdbtools delivers a moved row where its data lies, not in table order: compare as sets.
    std::sort(rows->begin(), rows->end(), [](const QStringList &a, const QStringList &b) { return a[0].toInt() < b[0].toInt(); });
    ASSERT_EQ(rows->size(), m_fixture.expected.size());
    for (int r = 0; r < rows->size(); ++r) {
        const QStringList &got = (*rows)[r];
        const ExpectedRow &want = m_fixture.expected[r];
        // The +1 is the id field, which comes before the compared values.
        ASSERT_EQ(got.size(), want.values.size() + 1);
        EXPECT_EQ(got[0].toInt(), want.id);
        for (int c = 0; c < want.values.size(); ++c)
            EXPECT_EQ(got[c + 1], want.values[c].mdb)
                << "row " << want.id << " column " << m_fixture.schema.columns[c + 1].name.toStdString();
    }
}

TEST_P(WriterOracle, MdbReaderReadsPasswordAndValues)
{
    SKIP_OR_FAIL_WITHOUT_MDB_READER()
    QString error;
    const auto dump = oracles::mdbReaderDump(m_path, QString::fromUtf8(GetParam().password), {}, &error);
    ASSERT_TRUE(dump) << error.toStdString();
    const QString password = QString::fromUtf8(GetParam().password);
    // dump.mjs reports the password it found; an empty one must come back as JSON null.
    if (password.isEmpty())
        EXPECT_TRUE((*dump)[QStringLiteral("password")].isNull());
    else
        EXPECT_EQ((*dump)[QStringLiteral("password")].toString(), password);

    const QJsonObject tables = (*dump)[QStringLiteral("tables")].toObject();
    EXPECT_EQ(tables.keys(), QStringList{QStringLiteral("things")});
    const QJsonObject things = tables[QStringLiteral("things")].toObject();
    // rowCount must be 9, the rows with ids 1–7, 10 and 11, so neither deleted row may be counted.
    EXPECT_EQ(things[QStringLiteral("rowCount")].toInt(), m_fixture.expected.size());
    QJsonArray rows = things[QStringLiteral("rows")].toArray();
    QList<QJsonObject> sorted;
    for (const auto &r : rows)
        sorted.append(r.toObject());
    std::sort(sorted.begin(), sorted.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a[QStringLiteral("id")].toInt() < b[QStringLiteral("id")].toInt();
    });
    ASSERT_EQ(sorted.size(), m_fixture.expected.size());
    for (int r = 0; r < sorted.size(); ++r) {
        const ExpectedRow &want = m_fixture.expected[r];
        EXPECT_EQ(sorted[r][QStringLiteral("id")].toInt(), want.id);
        for (int c = 0; c < want.values.size(); ++c) {
            const QString column = m_fixture.schema.columns[c + 1].name;
            // The JSON values are compared directly, so the type must match as well, for example
            // the number 200 or the string "12.3400".
            EXPECT_EQ(sorted[r][column], want.values[c].reader) << "row " << want.id << " column " << column.toStdString();
        }
    }
}

// Each case is named from Variant::name, for example a suffix of Jet4Plain.
INSTANTIATE_TEST_SUITE_P(Variants, WriterOracle, ::testing::ValuesIn(kVariants),
                         [](const auto &info) { return std::string(info.param.name); });

// Wrong input is refused with a message naming the problem; nothing is written past it.
struct BadInput
{
    const char *name;
    JetVersion version;
    TableSchema schema;
    Row row;
    const char *message; // part of the error text
};

// Each case has one bad value, or in RowWidth too few values, together with a piece of the
// expected message. The Jet 3 cases depend on its smaller page and on code page 936 text; the code
// page case uses a character outside code page 936.
const BadInput kBadInputs[] = {
    {"TextTooLong", JetVersion::Jet4, {"t", {Column::text("a", 3)}}, {"abcd"}, "longer than 3"},
    {"WrongKind", JetVersion::Jet4, {"t", {Column::int32("a")}}, {"seven"}, "wrong kind"},
    {"Int16OutOfRange", JetVersion::Jet4, {"t", {Column::int16("a")}}, {70000}, "out of range"},
    {"NotInCodePage936", JetVersion::Jet3, {"t", {Column::text("a", 10)}}, {QString::fromUtf8("\xF0\x9F\x98\x80")}, "cannot be stored"},
    {"InlineTooBig", JetVersion::Jet3, {"t", {Column::ole("a")}}, {Value(QByteArray(3000, 'x')).storedAs(LongStorage::Inline)}, "does not fit a page"},
    {"SingleRowTooBig", JetVersion::Jet4, {"t", {Column::ole("a")}}, {Value(QByteArray(5000, 'x')).storedAs(LongStorage::SingleRow)}, "does not fit one row"},
    {"RowWidth", JetVersion::Jet4, {"t", {Column::int32("a"), Column::int32("b")}}, {1}, "a row of 1 values for 2 columns"},
};

class WriterRefuses : public ::testing::TestWithParam<BadInput>
{
};

TEST_P(WriterRefuses, BadValue)
{
    QTemporaryDir dir;
    WriterOptions o;
    o.version = GetParam().version;
    JetWriter w(o);
    ASSERT_TRUE(w.open(dir.filePath(QStringLiteral("bad.mdb"))));
    const int t = w.addTable(GetParam().schema);
    ASSERT_GE(t, 0) << w.errorString().toStdString();
    // Only appendRow is checked; finish is never called on this file.
    EXPECT_FALSE(w.appendRow(t, GetParam().row));
    EXPECT_TRUE(w.errorString().contains(QString::fromUtf8(GetParam().message))) << w.errorString().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterRefuses, ::testing::ValuesIn(kBadInputs),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(WriterRefusesSchema, RepeatedColumnAndTableNames)
{
    QTemporaryDir dir;
    JetWriter w;
    ASSERT_TRUE(w.open(dir.filePath(QStringLiteral("bad.mdb"))));
    // "a" and "A" count as the same name, so column names repeat regardless of case.
    EXPECT_LT(w.addTable({"t", {Column::int32("a"), Column::int32("A")}}), 0);
    EXPECT_TRUE(w.errorString().contains("repeated"));
    // The refused table does not take its name, so "t" can be added next; "T" then clashes with
    // it, and a text length of 0 is refused.
    EXPECT_GE(w.addTable({"t", {Column::int32("a")}}), 0);
    EXPECT_LT(w.addTable({"T", {Column::int32("a")}}), 0);
    EXPECT_LT(w.addTable({"u", {Column::text("a", 0)}}), 0);
}

TEST(WriterRefusesSchema, PasswordLongerThanTwentyCharacters)
{
    QTemporaryDir dir;
    WriterOptions o;
    // The 21-character password passes open and is refused at finish.
    o.password = QString(21, QLatin1Char('p'));
    JetWriter w(o);
    ASSERT_TRUE(w.open(dir.filePath(QStringLiteral("bad.mdb"))));
    EXPECT_FALSE(w.finish());
    EXPECT_TRUE(w.errorString().contains("password"));
}

// The library's two tables, with an index on nodekey, as mdbtools and mdb-reader see them.
TEST(LibraryTables, SchemaFieldsIndexAndByteLengths)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lib.pmt"));
    LibrarySchemaOptions lo;
    // This option is what makes mdb-schema --indexes list an index on nodedata(nodekey).
    lo.indexNodeKey = true;
    WriterOptions o;
    o.password = QStringLiteral("47385302");
    QString error;
    // In the picdata row, Value() is a Null richtext and "" is an empty picsay2; the mdb-reader
    // checks below tell these two apart.
    ASSERT_TRUE(writeDatabase(path, o,
                              {{picdataSchema(lo), {{1, 1, QByteArray("GIF89a"), Value(), "说明", "", "第一张"}}},
                               {nodedataSchema(lo), {{"1_", "根", 1, "", "", "1", 1, "tessan#8956#", Value()}}}},
                              &error))
        << error.toStdString();

    // The postgres backend prints VARCHAR (1) for the one-character nodeopen and BYTEA for the
    // picture column.
    const auto schema = oracles::runMdbTool(QStringLiteral("mdb-schema"), {QStringLiteral("--indexes"), path, QStringLiteral("postgres")});
    ASSERT_TRUE(schema.ok) << schema.error.toStdString();
    EXPECT_TRUE(schema.output.contains(QStringLiteral("\"nodeopen\"\t\t\tVARCHAR (1)"))) << schema.output.toStdString();
    EXPECT_TRUE(schema.output.contains(QStringLiteral("ON \"nodedata\" (\"nodekey\")"))) << schema.output.toStdString();
    EXPECT_TRUE(schema.output.contains(QStringLiteral("\"picfile\"\t\t\tBYTEA"))) << schema.output.toStdString();

    auto rows = oracles::mdbExport(path, QStringLiteral("nodedata"), &error);
    ASSERT_TRUE(rows) << error.toStdString();
    ASSERT_EQ(rows->size(), 1);
    // Field 7 is the link, the eighth value written in the nodedata row.
    EXPECT_EQ((*rows)[0][7], QStringLiteral("tessan#8956#"));

    SKIP_OR_FAIL_WITHOUT_MDB_READER()
    const auto dump = oracles::mdbReaderDump(path, o.password, {}, &error);
    ASSERT_TRUE(dump) << error.toStdString();
    const QJsonObject tables = (*dump)[QStringLiteral("tables")].toObject();
    QStringList names = tables.keys();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("nodedata"), QStringLiteral("picdata")}));
    // Jet 4 column lengths are bytes of UTF-16: nodeopen holds one character.
    for (const auto &c : tables[QStringLiteral("nodedata")].toObject()[QStringLiteral("columns")].toArray()) {
        if (c.toObject()[QStringLiteral("name")].toString() == QStringLiteral("nodeopen")) {
            // A size of 2 bytes is one UTF-16 character.
            EXPECT_EQ(c.toObject()[QStringLiteral("size")].toInt(), 2);
        }
    }
    const QJsonObject pic = tables[QStringLiteral("picdata")].toObject()[QStringLiteral("rows")].toArray()[0].toObject();
    EXPECT_TRUE(pic[QStringLiteral("richtext")].isNull());
    // mdb-reader keeps the empty picsay2 as "", while richtext, written as Value(), is Null.
    EXPECT_EQ(pic[QStringLiteral("picsay2")].toString(), QString(""));
    EXPECT_EQ(pic[QStringLiteral("picroad")].toString(), QStringLiteral("第一张"));
}

} // namespace
