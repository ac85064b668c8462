// Rows written by the jet writer: moved and deleted rows keep table order,
// Jet3 rows longer than 256 bytes, every column type, tables over many pages.

#include "platform/jet/database.h"
#include "platform/jet/table.h"
#include "tests/jet/jettestsupport.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

using jetwriter::Column;
constexpr auto kJet3 = jetwriter::JetVersion::Jet3;
constexpr auto kJet4 = jetwriter::JetVersion::Jet4;

class JetRows : public ::testing::TestWithParam<jetwriter::JetVersion>
{
protected:
    // Writes the tables with the suite's version and the given key, then opens the result with no
    // password.
    std::unique_ptr<jet::Database> open(const QString &name, const QList<jetwriter::TableData> &tables, quint32 key = 0)
    {
        jetwriter::WriterOptions options;
        options.version = GetParam();
        options.databaseKey = key;
        return jet::Database::open(jettest::writeFixture(m_dir, name, options, tables), QString());
    }

    QTemporaryDir m_dir;
};

TEST_P(JetRows, MovedRowsKeepTheirPlaceAndDeletedRowsAreSkipped)
{
    jetwriter::WriterOptions options;
    options.version = GetParam();
    // The writer is driven row by row so that moved and deleted rows can sit between ordinary
    // ones.
    jetwriter::JetWriter writer(options);
    const QString path = m_dir.filePath(QStringLiteral("order.mdb"));
    ASSERT_TRUE(writer.open(path));
    const int t = writer.addTable({QStringLiteral("nodedata"), {Column::int32(QStringLiteral("nodesort")), Column::text(QStringLiteral("nodekey"), 20)}});
    ASSERT_TRUE(writer.appendRow(t, {1, "1_"}));
    ASSERT_TRUE(writer.appendMovedRow(t, {2, "moved"}));
    // One deleted row keeps its old bytes and the other, added with no values, does not; neither
    // may appear when reading.
    ASSERT_TRUE(writer.appendDeletedRow(t, {99, "gone"}, jetwriter::DeletedRowStyle::KeepBytes));
    ASSERT_TRUE(writer.appendRow(t, {3, "c"}));
    ASSERT_TRUE(writer.appendDeletedRow(t));
    ASSERT_TRUE(writer.appendMovedRow(t, {4, "moved too"}));
    ASSERT_TRUE(writer.appendRow(t, {5, "e"}));
    ASSERT_TRUE(writer.finish()) << writer.errorString().toStdString();

    auto db = jet::Database::open(path, QString());
    auto table = db->openTable(QStringLiteral("nodedata"));
    QStringList seen;
    // fetch(r) turns false after the last row, so the loop visits exactly the rows found.
    for (qint64 r = 0; table->fetch(r); ++r)
        seen << table->value(r, 0).toString() + QLatin1Char(':') + table->value(r, 1).toString();
    // Moved rows must show up in the position they were appended, not where their data was placed.
    EXPECT_EQ(seen, (QStringList{"1:1_", "2:moved", "3:c", "4:moved too", "5:e"}));
}

TEST_P(JetRows, RowsLongerThan256BytesAndManyColumns)
{
    jetwriter::TableData table;
    table.schema.name = QStringLiteral("wide");
    jetwriter::Row row;
    QStringList expected;
    // 40 text columns; every column with c % 7 == 3 (3, 10, 17, 24, 31, 38) is Null, and the
    // others repeat "值c-" 1 + c % 5 times, e.g. c = 4 gives five copies.
    for (int c = 0; c < 40; ++c) {
        table.schema.columns << Column::text(QStringLiteral("t%1").arg(c), 100);
        const QString text = c % 7 == 3 ? QString() : QStringLiteral("值%1-").arg(c).repeated(1 + c % 5);
        row << (c % 7 == 3 ? jetwriter::Value() : jetwriter::Value(text));
        expected << (c % 7 == 3 ? QStringLiteral("<null>") : text);
    }
    // The same row twice, so a second row follows one that runs past 256 bytes.
    table.rows << row << row;
    auto db = open(QStringLiteral("wide.mdb"), {table});
    auto t = db->openTable(QStringLiteral("wide"));
    for (qint64 r = 0; r < 2; ++r) {
        QStringList cells;
        for (int c = 0; c < 40; ++c) {
            const jet::Value v = t->value(r, c);
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        }
        EXPECT_EQ(cells, expected);
    }
}

TEST_P(JetRows, EveryColumnTypeReadsBackAsWritten)
{
    jetwriter::TableData table;
    table.schema = {QStringLiteral("types"),
                    {Column::boolean(QStringLiteral("b")), Column::byte(QStringLiteral("y")), Column::int16(QStringLiteral("i")),
                     Column::int32(QStringLiteral("l")), Column::currency(QStringLiteral("c")), Column::single(QStringLiteral("s")),
                     Column::real(QStringLiteral("d")), Column::dateTime(QStringLiteral("t")), Column::text(QStringLiteral("x"), 50)}};
    const QDateTime when(QDate(2003, 7, 5), QTime(14, 3, 9));
    // Values in column order: boolean, byte 200, int16, int32, currency, single, double, date-time
    // and Unicode text.
    table.rows << jetwriter::Row{true, 200, -12345, qint64(-2000000000), 12.5, 0.5, 1.0 / 3, when, "文本"};
    // Five Nulls, then 1e20 and a midnight date; the empty text is stored as an empty value, not
    // as Null.
    table.rows << jetwriter::Row{false, jetwriter::Value(), jetwriter::Value(), jetwriter::Value(), jetwriter::Value(),
                                 jetwriter::Value(), 1e20, QDateTime(QDate(2001, 2, 3), QTime(0, 0)), ""};
    auto db = open(QStringLiteral("types.mdb"), {table}, 0x0BADF00D);
    auto t = db->openTable(QStringLiteral("types"));
    QStringList first;
    for (int c = 0; c < 9; ++c)
        first << t->value(0, c).toString();
    // Expected text forms: doubles with 15 significant digits, and dates with no zero padding on
    // month or day.
    EXPECT_EQ(first, (QStringList{"True", "200", "-12345", "-2000000000", "12.5", "0.5", "0.333333333333333",
                                  "2003-7-5 14:03:09", "文本"}));
    EXPECT_EQ(t->value(1, 0).toString(), QStringLiteral("False"));
    EXPECT_TRUE(t->value(1, 1).isNull());
    EXPECT_TRUE(t->value(1, 5).isNull());
    EXPECT_EQ(t->value(1, 6).toString(), QStringLiteral("1E+20"));
    // A midnight time prints as the date alone.
    EXPECT_EQ(t->value(1, 7).toString(), QStringLiteral("2001-2-3"));
    EXPECT_FALSE(t->value(1, 8).isNull());
    EXPECT_EQ(t->value(1, 8).toString(), QString());
}

TEST_P(JetRows, TablesOverManyPagesKeepWriterOrder)
{
    jetwriter::TableData table;
    table.schema = {QStringLiteral("picdata"), {Column::int32(QStringLiteral("standby1")), Column::text(QStringLiteral("picroad"), 60)}};
    for (int i = 1; i <= 3000; ++i)
        table.rows << jetwriter::Row{i, QStringLiteral("picture %1 名称").arg(i)};
    auto db = open(QStringLiteral("many.mdb"), {table});
    auto t = db->openTable(QStringLiteral("picdata"));
    EXPECT_EQ(t->fetchAll(), 3000);
    // Samples every 299th row, 0 to 2990, which covers rows spread across pages.
    for (qint64 r = 0; r < 3000; r += 299) {
        EXPECT_EQ(t->value(r, 0).toInteger(), r + 1);
        EXPECT_EQ(t->value(r, 1).toString(), QStringLiteral("picture %1 名称").arg(r + 1));
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, JetRows, ::testing::Values(kJet3, kJet4),
                         [](const auto &info) { return info.param == kJet3 ? std::string("Jet3") : std::string("Jet4"); });

} // namespace
