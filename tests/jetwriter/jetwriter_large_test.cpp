// A large file: 200,000 rows in one table and 300 MB of long values in another, written as
// rows arrive, and read back by mdbtools and mdb-reader.

#include "tests/jetwriter/oracles.h"
#include "tools/jetwriter/jetwriter.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace jetwriter;

namespace {

// The three sizes below are used for writing and again for the count checks. 150 pictures of 2 MiB
// each add up to 314,572,800 bytes of long values.
constexpr int kNodeRows = 200000;
constexpr int kPictureRows = 150;
constexpr int kPictureBytes = 2 * 1024 * 1024;

// Builds a picture as 2 MiB from a 32-bit xorshift generator whose seed differs by index, keeping
// the low byte of each step. Each picture is different, and the same index always gives the same
// bytes.
QByteArray picture(int index)
{
    QByteArray b(kPictureBytes, '\0');
    quint32 x = 2463534242u + quint32(index);
    for (int i = 0; i < b.size(); ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b[i] = char(x & 0xFF);
    }
    return b;
}

TEST(LargeFile, TwoHundredThousandRowsAndThreeHundredMegabytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("large.pmt"));
    WriterOptions o;
    o.password = QStringLiteral("47385302");
    o.databaseKey = 0x2468ACE1;
    JetWriter w(o);
    ASSERT_TRUE(w.open(path));
    const int nodes = w.addTable({QStringLiteral("nodes"), {Column::int32(QStringLiteral("n")), Column::text(QStringLiteral("label"), 20)}});
    const int pictures = w.addTable({QStringLiteral("pictures"), {Column::int32(QStringLiteral("n")), Column::ole(QStringLiteral("data"))}});
    ASSERT_GE(nodes, 0);
    ASSERT_GE(pictures, 0);
    // The assertion sits inside the loop, so the first refused row stops the test and shows the
    // writer's own message.
    for (int i = 0; i < kNodeRows; ++i)
        ASSERT_TRUE(w.appendRow(nodes, {i, QStringLiteral("节点%1").arg(i)})) << w.errorString().toStdString();
    // Only the most recent picture is kept, so the test holds one 2 MiB buffer at a time; its hash
    // is checked against the last row read back.
    QByteArray last;
    for (int i = 0; i < kPictureRows; ++i) {
        last = picture(i);
        ASSERT_TRUE(w.appendRow(pictures, {i, last})) << w.errorString().toStdString();
    }
    // Nothing is read back before finish succeeds, so both readers only ever see a completed file.
    ASSERT_TRUE(w.finish()) << w.errorString().toStdString();
    // The file must be larger than the raw picture bytes alone, 150 × 2,097,152 = 314,572,800,
    // which shows the long values were stored and not dropped.
    EXPECT_GT(QFileInfo(path).size(), qint64(kPictureRows) * kPictureBytes);

    // These counts use only mdbtools, so they run even where the mdb-reader check below is
    // skipped.
    const auto nodeCount = oracles::runMdbTool(QStringLiteral("mdb-count"), {path, QStringLiteral("nodes")});
    ASSERT_TRUE(nodeCount.ok) << nodeCount.error.toStdString();
    EXPECT_EQ(nodeCount.output.trimmed().toInt(), kNodeRows);
    const auto pictureCount = oracles::runMdbTool(QStringLiteral("mdb-count"), {path, QStringLiteral("pictures")});
    ASSERT_TRUE(pictureCount.ok) << pictureCount.error.toStdString();
    EXPECT_EQ(pictureCount.output.trimmed().toInt(), kPictureRows);

    // From here on, the test is skipped, or fails when TESSAN_REQUIRE_ORACLES is set, if node or
    // mdb-reader is missing.
    SKIP_OR_FAIL_WITHOUT_MDB_READER()
    QString error;
    const auto nodesDump = oracles::mdbReaderDump(path, o.password, {QStringLiteral("--table=nodes")}, &error);
    ASSERT_TRUE(nodesDump) << error.toStdString();
    // Dumping just the nodes table keeps the output to one table; all 200,000 rows must come back,
    // and the last label checks the text at the far end of the table.
    const QJsonArray rows = (*nodesDump)[QStringLiteral("tables")][QStringLiteral("nodes")][QStringLiteral("rows")].toArray();
    ASSERT_EQ(rows.size(), kNodeRows);
    EXPECT_EQ(rows[kNodeRows - 1].toObject()[QStringLiteral("label")].toString(), QStringLiteral("节点%1").arg(kNodeRows - 1));

    // The offset is 149, so the test expects the first row returned to be the last picture
    // written, and does not dump the other 300 MB.
    const auto lastDump = oracles::mdbReaderDump(path, o.password,
                                                 {QStringLiteral("--table=pictures"), QStringLiteral("--offset=%1").arg(kPictureRows - 1)},
                                                 &error);
    ASSERT_TRUE(lastDump) << error.toStdString();
    const QJsonObject lastRow =
        (*lastDump)[QStringLiteral("tables")][QStringLiteral("pictures")][QStringLiteral("rows")].toArray()[0].toObject();
    EXPECT_EQ(lastRow[QStringLiteral("n")].toInt(), kPictureRows - 1);
    // dump.mjs reports binary values as an object with size and sha256; the hex SHA-256 of the
    // kept buffer must match it.
    EXPECT_EQ(lastRow[QStringLiteral("data")][QStringLiteral("sha256")].toString(),
              QString::fromLatin1(QCryptographicHash::hash(last, QCryptographicHash::Sha256).toHex()));
}

} // namespace
