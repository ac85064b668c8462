// Memo and OLE values stored inline, in one long-value row and in chains,
// read in pieces and exported in 16384-byte pieces.

#include "platform/jet/database.h"
#include "platform/jet/datacontrol.h"
#include "platform/jet/table.h"
#include "platform/jet/tableoperations.h"
#include "tests/jet/jettestsupport.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

namespace {

using jetwriter::Column;
using jetwriter::LongStorage;

// One parameter row: the long-value column's byte length, how the writer stores it, and the piece
// size the writer uses when storing it as a chain (0 leaves the piece size to the writer).
struct LongCase
{
    const char *label;
    jetwriter::JetVersion version;
    LongStorage storage;
    int size;
    int chainPieceBytes;
};

constexpr auto kJet3 = jetwriter::JetVersion::Jet3;
constexpr auto kJet4 = jetwriter::JetVersion::Jet4;

// Sizes are chosen around the storage boundaries: with 16384-byte export pieces, 16384 gives
// exactly one piece and 16385 gives two, {16384, 1}.
const LongCase kLongCases[] = {
    {"Jet4Inline", kJet4, LongStorage::Inline, 40, 0},
    {"Jet4SingleRow", kJet4, LongStorage::SingleRow, 3000, 0},
    {"Jet4Chain", kJet4, LongStorage::Chain, 100000, 0},
    {"Jet4ChainSmallPieces", kJet4, LongStorage::Chain, 20000, 777},
    {"Jet4ChainExactly16384", kJet4, LongStorage::Chain, 16384, 0},
    {"Jet4Chain16385", kJet4, LongStorage::Chain, 16385, 0},
    {"Jet3Inline", kJet3, LongStorage::Inline, 40, 0},
    {"Jet3SingleRow", kJet3, LongStorage::SingleRow, 1500, 0},
    {"Jet3Chain", kJet3, LongStorage::Chain, 50000, 0},
    // Chains over more pages than one read brings in.
    {"Jet4ChainOverSeveralReads", kJet4, LongStorage::Chain, 700000, 0},
    {"Jet3ChainOverSeveralReads", kJet3, LongStorage::Chain, 300000, 0},
};

class JetLongValue : public ::testing::TestWithParam<LongCase>
{
protected:
    // Writes a one-table file whose row 0 holds the pattern in "picfile" and whose row 1 holds a
    // zero-length OLE value, so the tests read row 0 and the empty value sits next to it.
    QString writeLibrary(const LongCase &c, quint32 databaseKey = 0)
    {
        jetwriter::WriterOptions options;
        options.version = c.version;
        options.databaseKey = databaseKey;
        jetwriter::TableData table;
        table.schema = {QStringLiteral("picdata"), {Column::int32(QStringLiteral("standby1")), Column::ole(QStringLiteral("picfile")),
                                                    Column::ole(QStringLiteral("richtext"))}};
        // Seed 3 must match the patternBytes call in each test below, or the byte comparisons
        // fail.
        jetwriter::Value blob(jettest::patternBytes(c.size, 3));
        blob.storedAs(c.storage, c.chainPieceBytes);
        table.rows << jetwriter::Row{1, blob, jetwriter::Value()};
        table.rows << jetwriter::Row{2, QByteArray(""), jetwriter::Value()};
        return jettest::writeFixture(m_dir, QStringLiteral("long.mdb"), options, {table});
    }

    QTemporaryDir m_dir;
};

TEST_P(JetLongValue, ReadsEveryPieceAtAnyOffset)
{
    const LongCase &c = GetParam();
    // Both size queries must agree with the written length before any piece is read.
    auto db = jet::Database::open(writeLibrary(c), QString());
    auto table = db->openTable(QStringLiteral("picdata"));
    const int column = table->columnIndex(QStringLiteral("picfile"));
    ASSERT_EQ(table->longValueSize(0, column), quint64(c.size));
    EXPECT_EQ(table->value(0, column).longValueSize(), quint64(c.size));

    const QByteArray expected = jettest::patternBytes(c.size, 3);
    QByteArray all(c.size, '\0');
    // Steps of 1000 bytes from the start; the last read is shorter, e.g. for 16385 bytes the read
    // at offset 16000 returns 385.
    for (qint64 offset = 0; offset < c.size; offset += 1000)
        ASSERT_EQ(table->readLongValue(0, column, quint64(offset), all.data() + offset, 1000), qMin<qint64>(1000, c.size - offset));
    EXPECT_EQ(all, expected);

    // Going back restarts the chain; reading past the end gives nothing.
    char tail[10];
    // Asks for 10 bytes 7 short of the end, so the count returned must be clipped to 7; the
    // following read at offset 5 goes backwards, and the read at the exact end must return 0.
    const quint64 near = quint64(c.size - 7);
    EXPECT_EQ(table->readLongValue(0, column, near, tail, 10), 7);
    EXPECT_EQ(QByteArray(tail, 7), expected.mid(qsizetype(near), 7));
    EXPECT_EQ(table->readLongValue(0, column, 5, tail, 3), 3);
    EXPECT_EQ(QByteArray(tail, 3), expected.mid(5, 3));
    EXPECT_EQ(table->readLongValue(0, column, quint64(c.size), tail, 10), 0);
}

TEST_P(JetLongValue, ExportsInPiecesOf16384Bytes)
{
    const LongCase &c = GetParam();
    jet::DataControl control;
    // A non-zero database key is passed, so the export also goes through whatever the writer does
    // with that key.
    control.setDatabaseName(writeLibrary(c, 0x12345678));
    control.setRecordSource(QStringLiteral("picdata"));
    ASSERT_TRUE(control.refresh()) << control.errorString().toStdString();

    std::vector<qint64> pieces;
    const QString target = m_dir.filePath(QStringLiteral("PicTemp"));
    // The callback records only each piece's length; the offset argument is ignored.
    ASSERT_TRUE(jet::ExportBlobToFile(control, QStringLiteral("picfile"), target,
                                      [&](qint64, qint64 length) { pieces.push_back(length); }));
    EXPECT_EQ(jettest::readFile(target), jettest::patternBytes(c.size, 3));

    std::vector<qint64> expected;
    // Builds the expected lengths: full chunks, then the remainder, e.g. 100000 bytes gives six
    // pieces of 16384 and one of 1696; a zero size would give none.
    for (qint64 left = c.size; left > 0; left -= jet::kExportChunkBytes)
        expected.push_back(qMin(left, jet::kExportChunkBytes));
    EXPECT_EQ(pieces, expected);
}

INSTANTIATE_TEST_SUITE_P(Storage, JetLongValue, ::testing::ValuesIn(kLongCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(JetLongValueExport, NullAndEmptyGiveEmptyFiles)
{
    QTemporaryDir dir;
    jetwriter::TableData table;
    // Row 0 has Null in both long columns; row 1 has a zero-length OLE value and an empty memo, so
    // Null and empty can be told apart.
    table.schema = {QStringLiteral("picdata"), {Column::int32(QStringLiteral("standby1")), Column::ole(QStringLiteral("richtext")),
                                                Column::memo(QStringLiteral("picsay1"))}};
    table.rows << jetwriter::Row{1, jetwriter::Value(), jetwriter::Value()};
    table.rows << jetwriter::Row{2, QByteArray(""), QStringLiteral("")};
    jet::DataControl control;
    control.setDatabaseName(jettest::writeFixture(dir, QStringLiteral("empty.mdb"), {}, {table}));
    control.setRecordSource(QStringLiteral("picdata"));
    ASSERT_TRUE(control.refresh());

    for (int record = 0; record < 2; ++record) {
        ASSERT_TRUE(control.move(record));
        const QString target = dir.filePath(QStringLiteral("RichTemp%1").arg(record));
        int pieces = 0;
        // Only record 0 is Null, yet both records must still export to an existing zero-byte file
        // with no progress calls.
        EXPECT_EQ(control.fieldValue(QStringLiteral("richtext")).isNull(), record == 0);
        EXPECT_TRUE(jet::ExportBlobToFile(control, QStringLiteral("richtext"), target, [&](qint64, qint64) { ++pieces; }));
        EXPECT_TRUE(QFileInfo::exists(target));
        EXPECT_EQ(QFileInfo(target).size(), 0);
        EXPECT_EQ(pieces, 0);
    }
    // Null and an empty memo stay different values.
    ASSERT_TRUE(control.move(0));
    EXPECT_TRUE(control.fieldValue(QStringLiteral("picsay1")).isNull());
    ASSERT_TRUE(control.move(1));
    EXPECT_FALSE(control.fieldValue(QStringLiteral("picsay1")).isNull());
    EXPECT_EQ(control.fieldValue(QStringLiteral("picsay1")).toString(), QString());
}

// A chain of ten pieces whose piece `from` is made to point back to piece `to` (to <= from): reading the value to
// its declared length must fail, not repeat pieces.
struct LoopCase
{
    int from;
    int to;
};

// Pairs cover a piece pointing to itself, one step back and long jumps, at the start, middle and
// end of the ten-piece chain.
const LoopCase kLoops[] = {{0, 0}, {1, 0}, {1, 1}, {4, 3}, {5, 2}, {8, 0}, {8, 7}, {8, 8}};

class JetLongValueLoop : public ::testing::TestWithParam<LoopCase>
{
};

TEST_P(JetLongValueLoop, EveryLoopIsAnError)
{
    constexpr int kPieces = 10;
    constexpr int kPieceBytes = 1000;
    constexpr int kPageSize = 4096;
    QTemporaryDir dir;
    jetwriter::TableData table;
    table.schema = {QStringLiteral("picdata"), {Column::ole(QStringLiteral("picfile"))}};
    // Ten pieces of 1000 bytes, 10000 bytes in all, so the chain has exactly kPieces rows if the
    // writer honours the piece size.
    jetwriter::Value blob(jettest::patternBytes(kPieces * kPieceBytes, 5));
    blob.storedAs(LongStorage::Chain, kPieceBytes);
    table.rows << jetwriter::Row{blob};
    const QString path = jettest::writeFixture(dir, QStringLiteral("loop.mdb"), {}, {table});
    QByteArray bytes = jettest::readFile(path);

    // Every chain row by (page, row), with the place of its next pointer.
    struct Piece
    {
        quint32 next;
        qsizetype pointerAt;
    };
    std::map<quint32, Piece> rows;
    std::set<quint32> pointedTo;
    // Page 0 is skipped; a page is scanned only if its first byte is 1 and bytes 4 to 7 read
    // "LVAL".
    for (int p = 1; p < bytes.size() / kPageSize; ++p) {
        const char *page = bytes.constData() + qsizetype(p) * kPageSize;
        if (page[0] != 1 || std::memcmp(page + 4, "LVAL", 4) != 0)
            continue;
        // Little-endian row count at bytes 12 and 13, followed by one 2-byte offset per row from
        // byte 14.
        const int count = quint8(page[12]) | (quint8(page[13]) << 8);
        for (int r = 0; r < count; ++r) {
            // Only the low 13 bits of each entry are used as the row's byte offset within the
            // page.
            const int at = (quint8(page[14 + 2 * r]) | (quint8(page[15 + 2 * r]) << 8)) & 0x1FFF;
            // The row's first four bytes, little-endian, are its next pointer; its key uses the
            // same layout as the map keys below, page shifted left by 8 with the row number in the
            // low byte.
            const quint32 next = quint8(page[at]) | (quint32(quint8(page[at + 1])) << 8) | (quint32(quint8(page[at + 2])) << 16)
                                 | (quint32(quint8(page[at + 3])) << 24);
            rows[(quint32(p) << 8) | quint32(r)] = {next, qsizetype(p) * kPageSize + at};
            // A pointer whose page part is zero ends the chain and is not recorded as a target.
            if (next >> 8)
                pointedTo.insert(next);
        }
    }
    // The chain in order, from the one row no other row points to.
    std::vector<quint32> chain;
    // The head is the only row no pointer reaches; more than one such row, for instance from a
    // second value, fails the assertion.
    for (const auto &entry : rows) {
        if (!pointedTo.count(entry.first))
            chain.push_back(entry.first);
    }
    ASSERT_EQ(chain.size(), 1u);
    // Walks next pointers until one has a zero page part.
    while (rows.at(chain.back()).next >> 8)
        chain.push_back(rows.at(chain.back()).next);
    ASSERT_EQ(chain.size(), size_t(kPieces));

    const LoopCase &c = GetParam();
    const quint32 target = chain[size_t(c.to)];
    // Overwrites piece `from`'s pointer with piece `to`'s key, low byte first, e.g. {4, 3} makes
    // the fifth piece lead back to the fourth.
    const qsizetype at = rows.at(chain[size_t(c.from)]).pointerAt;
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((target >> (8 * i)) & 0xFF);
    jettest::writeFile(path, bytes);

    auto db = jet::Database::open(path, QString());
    auto picdata = db->openTable(QStringLiteral("picdata"));
    QByteArray all(kPieces * kPieceBytes, '\0');
    try {
        // all.size() is 10000, so with 16384-byte chunks this is a single read covering the whole
        // value.
        for (qint64 offset = 0; offset < all.size(); offset += jet::kExportChunkBytes)
            picdata->readLongValue(0, 0, quint64(offset), all.data() + offset, qMin<qint64>(jet::kExportChunkBytes, all.size() - offset));
        FAIL() << "a chain from piece " << c.from << " back to piece " << c.to << " was read with success";
    } catch (const jet::Error &error) {
        EXPECT_EQ(error.code(), jet::ErrorCode::Corrupt);
        EXPECT_TRUE(error.message().contains(QStringLiteral("loop"))) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Chains, JetLongValueLoop, ::testing::ValuesIn(kLoops),
                         [](const auto &info) { return "From" + std::to_string(info.param.from) + "To" + std::to_string(info.param.to); });

TEST(JetLongValueMemo, MemoTextIsDecodedInBothVersions)
{
    QTemporaryDir dir;
    // The repeated note is long enough that it cannot be stored inline, and it mixes CJK
    // characters with ASCII under compression.
    const QString longNote = QString(QStringLiteral("图片说明 notes ")).repeated(700);
    for (auto version : {kJet3, kJet4}) {
        jetwriter::WriterOptions options;
        options.version = version;
        jetwriter::TableData table;
        Column memo = Column::memo(QStringLiteral("picsay1"));
        memo.compressed = true;
        table.schema = {QStringLiteral("picdata"), {memo}};
        table.rows << jetwriter::Row{QStringLiteral("短的")} << jetwriter::Row{longNote};
        // Each version gets its own file name, so the Jet3 file is not overwritten by the Jet4
        // one.
        auto db = jet::Database::open(jettest::writeFixture(dir, QStringLiteral("memo%1.mdb").arg(int(version)), options, {table}), QString());
        auto t = db->openTable(QStringLiteral("picdata"));
        EXPECT_EQ(t->value(0, 0).toString(), QStringLiteral("短的"));
        EXPECT_EQ(t->value(1, 0).toString(), longNote);
    }
}

} // namespace
