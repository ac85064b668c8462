// The data control as the programs use it: connect strings, moves and the
// record count, bound controls, switching tables and scanning for a record.

#include "platform/jet/database.h"
#include "platform/jet/datacontrol.h"
#include "platform/jet/tableoperations.h"
#include "tests/jet/jettestsupport.h"
#include "tools/jetwriter/libraryschema.h"

#include <QFile>

#include <atomic>
#include <cstring>
#include <thread>
#include <sys/stat.h>

#include <gtest/gtest.h>

namespace {

// One connect string and the password that passwordFromConnect is expected to take from it.
struct ConnectCase
{
    const char *connect;
    const char *password;
};

// The cases expect the key to match in any letter case and the value to run to the next semicolon
// with its spaces kept ("a b" before ";uid=x"). Only the first equals sign splits key from value
// ("x=y"). An empty value, or no key at all, gives an empty password.
const ConnectCase kConnects[] = {
    {";pwd=47385302", "47385302"}, {";PWD=83574730", "83574730"}, {"ODBC;Pwd=a b;uid=x", "a b"},
    {";pwd=", ""},                 {"", ""},                      {";pwd=x=y", "x=y"},
};

class JetConnect : public ::testing::TestWithParam<ConnectCase>
{
};

TEST_P(JetConnect, FindsThePassword)
{
    // Each case runs as its own test and compares the static parse of the connect string with the
    // expected password.
    EXPECT_EQ(jet::DataControl::passwordFromConnect(QString::fromUtf8(GetParam().connect)), QString::fromUtf8(GetParam().password));
}

INSTANTIATE_TEST_SUITE_P(Strings, JetConnect, ::testing::ValuesIn(kConnects));

// Builds a row in the schema's own column order. A column named in values takes that value, and
// any other column takes a default-constructed Value. Names in values that the schema lacks are
// dropped, and lookup is by exact name.
jetwriter::Row rowFor(const jetwriter::TableSchema &schema, const std::map<QString, jetwriter::Value> &values)
{
    jetwriter::Row row;
    for (const auto &column : schema.columns) {
        const auto it = values.find(column.name);
        row << (it == values.end() ? jetwriter::Value() : it->second);
    }
    return row;
}

class JetControl : public ::testing::Test
{
protected:
    // Writes a password-protected library with three picdata records (standby1 1 to 3, picindex
    // 10, 20, 30, picroad 图1 to 图3), two nodedata records and a table with no rows. It then points
    // the control at picdata without opening it, and each test opens it with refresh.
    void SetUp() override
    {
        jetwriter::TableData pictures{jetwriter::picdataSchema(), {}};
        for (int i = 1; i <= 3; ++i) {
            pictures.rows << rowFor(pictures.schema, {{QStringLiteral("standby1"), i},
                                                      {QStringLiteral("picindex"), 10 * i},
                                                      {QStringLiteral("picroad"), QStringLiteral("图%1").arg(i)}});
        }
        jetwriter::TableData nodes{jetwriter::nodedataSchema(), {}};
        // Record 1_ carries a link and record 2_ has none, so a binding on link sees one value and
        // one Null. The picindex1 of 2_, 20, equals the picindex of the second picdata record,
        // which the scan test relies on.
        nodes.rows << rowFor(nodes.schema, {{QStringLiteral("nodekey"), "1_"}, {QStringLiteral("link"), "7395#8956#959933"}});
        nodes.rows << rowFor(nodes.schema, {{QStringLiteral("nodekey"), "2_"}, {QStringLiteral("picindex1"), 20},
                                            {QStringLiteral("nodeopen"), "0"}});
        jetwriter::TableData empty{{QStringLiteral("emptytable"), {jetwriter::Column::int32(QStringLiteral("x"))}}, {}};
        jetwriter::WriterOptions options;
        options.password = QStringLiteral("47385302");
        m_path = jettest::writeFixture(m_dir, QStringLiteral("library.pmt"), options, {pictures, nodes, empty});
        m_control.setConnect(QStringLiteral(";pwd=47385302"));
        m_control.setDatabaseName(m_path);
        m_control.setRecordSource(QStringLiteral("picdata"));
    }

    // Members are destroyed in reverse order, so m_control goes before m_dir removes the folder
    // that holds the file it opened.
    QTemporaryDir m_dir;
    QString m_path;
    jet::DataControl m_control;
};

TEST_F(JetControl, WrongPasswordFailsAndLeavesNoRecordset)
{
    m_control.setConnect(QStringLiteral(";pwd=83574730"));
    // A failed open reports a message naming the password and leaves no recordset, so the count is
    // 0 and moving fails.
    EXPECT_FALSE(m_control.refresh());
    EXPECT_TRUE(m_control.errorString().contains(QStringLiteral("password")));
    EXPECT_FALSE(m_control.isRecordsetOpen());
    EXPECT_EQ(m_control.recordCount(), 0);
    EXPECT_FALSE(m_control.moveLast());

    // The next password is tried on the file the name stood for when it was opened: a file put at the name
    // meanwhile is not opened.
    ASSERT_TRUE(QFile::rename(m_path, m_dir.filePath(QStringLiteral("moved.pmt"))));
    // 8192 bytes of 'x' are no library, so the refresh below can succeed only from the file opened
    // the first time.
    jettest::writeFile(m_path, QByteArray(8192, 'x'));
    m_control.setConnect(QStringLiteral(";pwd=47385302"));
    EXPECT_TRUE(m_control.refresh()) << m_control.errorString().toStdString();
    EXPECT_EQ(m_control.fieldValue(QStringLiteral("picroad")).toString(), QStringLiteral("图1"));

    // Closed, the name is opened anew.
    m_control.closeDatabase();
    // After closeDatabase the name is opened again, and it now holds the 'x' bytes, so the refresh
    // fails.
    EXPECT_FALSE(m_control.refresh());
}

TEST_F(JetControl, MovesAndCountsLikeDao)
{
    // Right after refresh the control is on the first record, position 0.
    ASSERT_TRUE(m_control.refresh());
    EXPECT_EQ(m_control.absolutePosition(), 0);
    EXPECT_EQ(m_control.recordCount(), 1); // only the records visited so far
    ASSERT_TRUE(m_control.moveLast());
    // moveLast has visited all three records, so the count grows from 1 to 3 and the position is
    // 2.
    EXPECT_EQ(m_control.recordCount(), 3);
    EXPECT_EQ(m_control.absolutePosition(), 2);
    ASSERT_TRUE(m_control.moveFirst());
    EXPECT_EQ(m_control.fieldValue(QStringLiteral("standby1")).toString(), QStringLiteral("1"));
    // From the first record, move(2) lands on the third record (position 2), whose picroad is 图3.
    ASSERT_TRUE(m_control.move(2));
    EXPECT_EQ(m_control.fieldValue(QStringLiteral("picroad")).toString(), QStringLiteral("图3"));
    // Moving past the last record fails and leaves EOF with no current record and position -1.
    // Moving again still fails, and reading a field with no record gives Null.
    EXPECT_FALSE(m_control.moveNext());
    EXPECT_TRUE(m_control.isEof());
    EXPECT_FALSE(m_control.hasCurrentRecord());
    EXPECT_EQ(m_control.absolutePosition(), -1);
    EXPECT_FALSE(m_control.moveNext());
    EXPECT_TRUE(m_control.fieldValue(QStringLiteral("picroad")).isNull());
    // A move beyond the three records fails and leaves EOF. A move(1) afterwards lands on the
    // second record, standby1 2.
    EXPECT_FALSE(m_control.move(7));
    EXPECT_TRUE(m_control.isEof());
    ASSERT_TRUE(m_control.move(1));
    EXPECT_EQ(m_control.fieldValue(QStringLiteral("standby1")).toInteger(), 2);
}

TEST_F(JetControl, EmptyTableHasNoCurrentRecord)
{
    // On a table with no rows, refresh still succeeds and the moves' results are left unchecked.
    // What counts is that EOF and BOF are both set at once and the count stays 0.
    m_control.setRecordSource(QStringLiteral("emptytable"));
    ASSERT_TRUE(m_control.refresh());
    m_control.moveLast();
    m_control.moveFirst();
    EXPECT_EQ(m_control.recordCount(), 0);
    EXPECT_TRUE(m_control.isEof());
    EXPECT_TRUE(m_control.isBof());
    EXPECT_FALSE(m_control.hasCurrentRecord());
}

TEST_F(JetControl, BoundControlsFollowTheCurrentRecord)
{
    QStringList road;
    QStringList link;
    // bind takes either a callback given the text or one given the text and whether it is Null,
    // and it returns an id that isBoundValueNull and unbind use. Each reposition calls each
    // binding once: refresh gives 图1 and moveNext gives 图2.
    int nameId = m_control.bind(QStringLiteral("picroad"), [&](const QString &text) { road << text; });
    int linkId = m_control.bind(QStringLiteral("link"), [&](const QString &text, bool isNull) {
        link << (isNull ? QStringLiteral("<null>") : text);
    });
    ASSERT_TRUE(m_control.refresh());
    ASSERT_TRUE(m_control.moveNext());
    EXPECT_EQ(road, (QStringList{"图1", "图2"}));
    EXPECT_EQ(link, (QStringList{"<null>", "<null>"})); // picdata has no link field
    EXPECT_TRUE(m_control.isBoundValueNull(linkId));

    road.clear();
    link.clear();
    // The switch repositions three times: to 1_, then to the last record 2_ with its Null link,
    // then to 1_ again. nodedata has no picroad, so the text-only binding gets an empty string
    // each time and its id reads as Null. The count is 2 because moveLast has visited both
    // records.
    ASSERT_TRUE(jet::SwitchDataTable(m_control, QStringLiteral("nodedata")));
    // refresh, moveLast, moveFirst: three repositions
    EXPECT_EQ(road, (QStringList{"", "", ""}));
    EXPECT_EQ(link, (QStringList{"7395#8956#959933", "<null>", "7395#8956#959933"}));
    EXPECT_EQ(m_control.recordCount(), 2);
    EXPECT_FALSE(m_control.isBoundValueNull(linkId));
    EXPECT_TRUE(m_control.isBoundValueNull(nameId));

    // Nothing shown in a bound control reaches the file.
    const QByteArray before = jettest::readFile(m_path);
    m_control.unbind(nameId);
    ASSERT_TRUE(jet::SwitchDataTable(m_control, QStringLiteral("picdata")));
    // road still holds the three entries from the previous switch, so the unbound callback got
    // none of this switch's three repositions.
    EXPECT_EQ(road.size(), 3);
    EXPECT_EQ(jettest::readFile(m_path), before);
}

// What is put at the library's name after the open library was renamed away.
struct Replacement
{
    // The text used to report the replacement when a check fails.
    const char *what;
    bool symlink; // a link to a text file, else a text file itself
};

const Replacement kReplacements[] = {{"a text file", false}, {"a symlink to a text file", true}};

// The JetControl fixture, run once for each replacement.
class JetControlRenamed : public JetControl, public ::testing::WithParamInterface<Replacement>
{
};

TEST_P(JetControlRenamed, TableSwitchAndWriteReachOnlyTheFileOpened)
{
    // The library is opened before its name is taken away, so the later table switch, scan, edit
    // and update must all reach that open file.
    ASSERT_TRUE(m_control.refresh());
    const QString movedTo = m_dir.filePath(QStringLiteral("moved.pmt"));
    ASSERT_TRUE(QFile::rename(m_path, movedTo));
    const QByteArray other(8192, 'x');
    const QString otherPath = m_dir.filePath(QStringLiteral("other.txt"));
    jettest::writeFile(otherPath, other);
    if (GetParam().symlink)
        ASSERT_TRUE(QFile::link(otherPath, m_path));
    else
        jettest::writeFile(m_path, other);

    ASSERT_TRUE(jet::SwitchDataTable(m_control, QStringLiteral("nodedata"))) << m_control.errorString().toStdString();
    // Moves to the second nodedata record, key 2_, whose nodeopen is 0 from SetUp.
    ASSERT_TRUE(jet::ScanForValue(m_control, QStringLiteral("nodekey"), jet::Value::fromText(QStringLiteral("2_"))));
    ASSERT_TRUE(m_control.edit());
    ASSERT_TRUE(m_control.setFieldText(QStringLiteral("nodeopen"), QStringLiteral("1")));
    EXPECT_TRUE(m_control.update()) << m_control.errorString().toStdString();

    // Both the replacement's own file and the name (read through the link in the symlink case)
    // must still hold the 8192 'x' bytes.
    EXPECT_EQ(jettest::readFile(otherPath), other) << GetParam().what << " was written";
    EXPECT_EQ(jettest::readFile(m_path), other);
    ASSERT_TRUE(jet::SwitchDataTable(m_control, QStringLiteral("picdata")));
    // Switching back still reads the opened library, whose first picroad is 图1.
    EXPECT_EQ(m_control.fieldValue(QStringLiteral("picroad")).toString(), QStringLiteral("图1"));

    // A second control, opened on the moved file, shows where the update landed: its second
    // nodedata record, 2_, now has nodeopen 1.
    jet::DataControl moved;
    moved.setConnect(QStringLiteral(";pwd=47385302"));
    moved.setDatabaseName(movedTo);
    moved.setRecordSource(QStringLiteral("nodedata"));
    ASSERT_TRUE(moved.refresh());
    ASSERT_TRUE(moved.moveNext());
    EXPECT_EQ(moved.fieldValue(QStringLiteral("nodeopen")).toString(), QStringLiteral("1")) << "the library opened holds the write";
}

INSTANTIATE_TEST_SUITE_P(AtTheName, JetControlRenamed, ::testing::ValuesIn(kReplacements));

TEST_F(JetControl, ScanStopsOnTheMatchOrLeavesNoRecord)
{
    ASSERT_TRUE(jet::SwitchDataTable(m_control, QStringLiteral("nodedata")));
    ASSERT_TRUE(jet::ScanForValue(m_control, QStringLiteral("nodekey"), jet::Value::fromText(QStringLiteral("2_"))));
    // The value is kept as read from nodedata's picindex1, which is 20. It is then matched against
    // picdata's picindex, where the record with 20 is standby1 2.
    const jet::Value wanted = m_control.fieldValue(QStringLiteral("picindex1"));
    // 2_ is the second record, so its position is 1.
    EXPECT_EQ(m_control.absolutePosition(), 1);

    ASSERT_TRUE(jet::SwitchDataTable(m_control, QStringLiteral("picdata")));
    ASSERT_TRUE(jet::ScanForValue(m_control, QStringLiteral("picindex"), wanted));
    EXPECT_EQ(m_control.fieldValue(QStringLiteral("standby1")).toInteger(), 2);

    // No record has picindex 99, so the scan fails and leaves the control on no record. A
    // default-constructed Value and a field name the table lacks also make the scan fail.
    EXPECT_FALSE(jet::ScanForValue(m_control, QStringLiteral("picindex"), jet::Value::fromInteger(jet::Value::Type::Long, 99)));
    EXPECT_FALSE(m_control.hasCurrentRecord());
    EXPECT_FALSE(jet::ScanForValue(m_control, QStringLiteral("picindex"), jet::Value()));
    EXPECT_FALSE(jet::ScanForValue(m_control, QStringLiteral("nosuchfield"), wanted));
}

} // namespace

namespace {

// BoundPause holds back bound updates for its scope. Pauses nest, and only when the outermost one
// ends do the bindings get one update, carrying the record the control is then on.
TEST_F(JetControl, PausedBindingsGetTheRecordThePassEndsOnOnce)
{
    QStringList road;
    m_control.bind(QStringLiteral("picroad"), [&](const QString &text) { road << text; });
    ASSERT_TRUE(m_control.refresh());
    road.clear();
    {
        jet::DataControl::BoundPause outer(m_control);
        // The test expects fieldIndex to match names in any letter case: PICROAD finds picroad.
        const int column = m_control.fieldIndex(QStringLiteral("PICROAD"));
        ASSERT_GE(column, 0);
        QStringList read;
        {
            jet::DataControl::BoundPause inner(m_control);
            // The pass stops when a move fails or leaves no current record, so it ends past the
            // last record.
            for (bool more = m_control.moveFirst(); more && m_control.hasCurrentRecord(); more = m_control.moveNext())
                read << m_control.fieldValue(column).toString();
        }
        EXPECT_EQ(read, (QStringList{"图1", "图2", "图3"}));
        EXPECT_TRUE(road.isEmpty()) << "the inner pause ended inside the outer one";
        EXPECT_EQ(m_control.fieldIndex(QStringLiteral("nosuchfield")), -1);
        // Still inside the outer pause, the control moves to the second record, and that record's
        // 图2 is what the bindings get once the outer pause ends.
        ASSERT_TRUE(m_control.move(1));
        EXPECT_TRUE(m_control.fieldValue(99).isNull()) << "a column outside the table";
    }
    EXPECT_EQ(road, (QStringList{"图2"}));

    // A pause without a move gives the bound controls nothing.
    {
        // A pause opened and closed with no move inside it.
        jet::DataControl::BoundPause pause(m_control);
    }
    EXPECT_EQ(road.size(), 1);
}

} // namespace

namespace {

// A record's long value read where it lies: the data control stays on its record and its bound controls are
// given nothing; a Null field is empty, a record past the last one fails.
TEST(JetControlAt, LongValuesOfOtherRecordsAreReadWithoutMoving)
{
    QTemporaryDir dir;
    jetwriter::TableData pictures{jetwriter::picdataSchema(), {}};
    const QByteArray big(70000, 'b'); // more than one long value page
    // picfile holds "first" in the first record, Null in the second and 70000 bytes in the third.
    const QList<jetwriter::Value> files{QByteArray("first"), jetwriter::Value(), big};
    for (int i = 0; i < 3; ++i)
        pictures.rows << rowFor(pictures.schema, {{QStringLiteral("standby1"), i + 1},
                                                  {QStringLiteral("picfile"), files[i]},
                                                  {QStringLiteral("picroad"), QStringLiteral("图%1").arg(i + 1)}});
    jetwriter::WriterOptions options;
    options.password = QStringLiteral("47385302");
    const QString path = jettest::writeFixture(dir, QStringLiteral("at.pmt"), options, {pictures});
    jet::DataControl control;
    control.setConnect(QStringLiteral(";pwd=47385302"));
    control.setDatabaseName(path);
    control.setRecordSource(QStringLiteral("picdata"));
    QStringList road;
    control.bind(QStringLiteral("picroad"), [&](const QString &text) { road << text; });
    ASSERT_TRUE(control.refresh());
    // The control sits on the second record and road is cleared, so any callback set off by the
    // reads below would show up.
    ASSERT_TRUE(control.move(1));
    road.clear();

    // Reads a record's whole picfile value. A size below 0 gives "<failed>", a read shorter than
    // the size gives "<short>", and a size of 0 gives an empty array. The buffer is sized
    // max(size, 0), so a failed size allocates nothing.
    auto readAt = [&](qint64 position) {
        const qint64 size = control.fieldSizeAt(position, QStringLiteral("picfile"));
        QByteArray bytes(qsizetype(std::max<qint64>(size, 0)), '\0');
        if (size > 0 && control.readChunkAt(position, QStringLiteral("picfile"), 0, bytes.data(), size) != size)
            return QByteArray("<short>");
        return size < 0 ? QByteArray("<failed>") : bytes;
    };
    EXPECT_EQ(readAt(0), QByteArray("first"));
    // The Null field has size 0, so it reads as empty rather than failing.
    EXPECT_EQ(readAt(1), QByteArray());
    EXPECT_EQ(readAt(2), big);
    // Position 3 is past the third record, so fieldSizeAt gives a negative size.
    EXPECT_EQ(readAt(3), QByteArray("<failed>"));
    EXPECT_EQ(control.fieldSizeAt(0, QStringLiteral("picroad")), -1) << "not a long value field";
    EXPECT_EQ(control.absolutePosition(), 1);
    EXPECT_TRUE(road.isEmpty());
}

// A record's long value found on the control's thread and read whole on another while the control reads on:
// the two reads share the file's descriptor and nothing else, and each gets its own bytes. The value stays
// readable after the control has closed the library. A Null field and a field that is no long value give none.
TEST(JetControlAt, LongValuesDetachedAreReadOnAnotherThreadBesideTheControl)
{
    QTemporaryDir dir;
    jetwriter::TableData pictures{jetwriter::picdataSchema(), {}};
    QByteArray big(300000, '\0'); // a chain of long value pages
    // Each byte is i*7 plus the number of the 4096-byte block it lies in, so bytes one block apart
    // differ: byte 0 is 0, and byte 4096 is 28673, whose low byte is 1.
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 + i / 4096);
    const QByteArray other(90000, 'o');
    const QList<jetwriter::Value> files{big, jetwriter::Value(), other};
    for (int i = 0; i < 3; ++i)
        pictures.rows << rowFor(pictures.schema, {{QStringLiteral("standby1"), i + 1},
                                                  {QStringLiteral("picfile"), files[i]},
                                                  {QStringLiteral("picroad"), QStringLiteral("图%1").arg(i + 1)}});
    jetwriter::WriterOptions options;
    options.password = QStringLiteral("47385302"); // pages encoded with the database key
    const QString path = jettest::writeFixture(dir, QStringLiteral("detached.pmt"), options, {pictures});
    // Held through a pointer so it can be destroyed while detached is still alive.
    auto control = std::make_unique<jet::DataControl>();
    control->setConnect(QStringLiteral(";pwd=47385302"));
    control->setDatabaseName(path);
    control->setRecordSource(QStringLiteral("picdata"));
    ASSERT_TRUE(control->refresh());

    // The handle is taken for the first record's 300000-byte value and carries its size.
    const jet::DetachedLongValue detached = control->detachFieldAt(0, QStringLiteral("picfile"));
    ASSERT_TRUE(detached.isValid());
    EXPECT_EQ(detached.size(), quint64(big.size()));
    EXPECT_FALSE(control->detachFieldAt(1, QStringLiteral("picfile")).isValid()) << "Null";
    EXPECT_FALSE(control->detachFieldAt(0, QStringLiteral("picroad")).isValid()) << "not a long value";

    // For 20 rounds, a second thread reads the detached value whole while this thread reads the
    // third record's 90000 bytes through the control. A round counts only if its bytes match
    // exactly.
    constexpr int kRounds = 20;
    // Atomic because the reader thread increments it while this thread reads it later.
    std::atomic<int> detachedRight{0};
    std::thread reader([&] {
        for (int i = 0; i < kRounds; ++i) {
            QByteArray bytes;
            if (detached.readAll(&bytes) && bytes == big)
                ++detachedRight;
        }
    });
    int controlRight = 0;
    for (int i = 0; i < kRounds; ++i) {
        QByteArray bytes(other.size(), '\0');
        if (control->readChunkAt(2, QStringLiteral("picfile"), 0, bytes.data(), bytes.size()) == other.size()
            && bytes == other)
            ++controlRight;
    }
    reader.join();
    EXPECT_EQ(detachedRight.load(), kRounds);
    EXPECT_EQ(controlRight, kRounds);

    // Destroying the control closes the library, yet the held value must still read whole.
    control.reset();
    QByteArray bytes;
    EXPECT_TRUE(detached.readAll(&bytes));
    EXPECT_EQ(bytes, big) << "the file stays open while the value is held";
}

// Tables whose records a pass reads where they lie: moved and deleted rows, and a table with a damaged data
// page in the middle, so that reading stops part of the way.
enum class PassTable { MovedAndDeleted, DamagedPage };

// One table shape for JetRecordPass; its label names the test instance.
struct PassCase
{
    const char *label;
    PassTable table;
};

const PassCase kPassCases[] = {{"MovedAndDeletedRows", PassTable::MovedAndDeleted}, {"DamagedPage", PassTable::DamagedPage}};

class JetRecordPass : public ::testing::TestWithParam<PassCase>
{
protected:
    // Writes 200 picdata rows, each with standby1 and 150 'x' of filler, so the table spans
    // several data pages. In MovedAndDeleted, a number divisible by 7 becomes a moved row, and
    // otherwise one divisible by 11 becomes a deleted row with a negative standby1 and its bytes
    // kept. So 77 is moved and 22 is deleted.
    QString write()
    {
        jetwriter::JetWriter writer;
        const QString path = m_dir.filePath(QStringLiteral("pass.mdb"));
        EXPECT_TRUE(writer.open(path));
        const int t = writer.addTable({QStringLiteral("picdata"), {jetwriter::Column::int32(QStringLiteral("standby1")),
                                                                   jetwriter::Column::text(QStringLiteral("picroad"), 200)}});
        const QString filler(150, QLatin1Char('x'));
        for (int i = 1; i <= 200; ++i) {
            if (GetParam().table == PassTable::MovedAndDeleted && i % 7 == 0)
                EXPECT_TRUE(writer.appendMovedRow(t, {i, QStringLiteral("moved %1").arg(i)}));
            else if (GetParam().table == PassTable::MovedAndDeleted && i % 11 == 0)
                EXPECT_TRUE(writer.appendDeletedRow(t, {-i, filler}, jetwriter::DeletedRowStyle::KeepBytes));
            else
                EXPECT_TRUE(writer.appendRow(t, {i, filler}));
        }
        EXPECT_TRUE(writer.finish()) << writer.errorString().toStdString();
        if (GetParam().table == PassTable::DamagedPage) {
            // The middle data page of the table claims more rows than a page can hold.
            constexpr int kPageSize = 4096;
            QByteArray bytes = jettest::readFile(path);
            QList<int> dataPages;
            // Every whole 4096-byte page from page 3 on is examined. A page whose first byte is 1
            // and that lacks "LVAL" at offset 4 is counted as a data page of the table.
            for (int p = 3; p < bytes.size() / kPageSize; ++p) {
                const char *page = bytes.constData() + qsizetype(p) * kPageSize;
                if (page[0] == 1 && std::memcmp(page + 4, "LVAL", 4) != 0)
                    dataPages << p;
            }
            EXPECT_GT(dataPages.size(), 4);
            // The page at the middle index of that list is changed; with six data pages that is
            // index 3. QList::value gives 0 for an index out of range.
            char *middle = bytes.data() + qsizetype(dataPages.value(dataPages.size() / 2)) * kPageSize;
            middle[12] = char(0xFF);
            middle[13] = char(0x7F);
            jettest::writeFile(path, bytes);
        }
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_P(JetRecordPass, ReadsWhatMovingReadsWithoutMovingOrBoundUpdates)
{
    // The reference list comes from a control that moves record by record, and that control is
    // destroyed before the second one opens the file.
    const QString path = write();
    // What moving through the records gives.
    QList<qint64> moved;
    {
        jet::DataControl control;
        control.setDatabaseName(path);
        control.setRecordSource(QStringLiteral("picdata"));
        ASSERT_TRUE(control.refresh());
        for (bool more = control.moveFirst(); more && control.hasCurrentRecord(); more = control.moveNext())
            moved << control.fieldValue(QStringLiteral("standby1")).toInteger();
    }
    ASSERT_GT(moved.size(), 10);
    if (GetParam().table == PassTable::DamagedPage) {
        // The damaged page must cut the rows short: more than 10 of them but fewer than 150.
        EXPECT_LT(moved.size(), 150) << "the damage did not stop the rows";
    }

    jet::DataControl control;
    control.setDatabaseName(path);
    control.setRecordSource(QStringLiteral("picdata"));
    int updates = 0;
    control.bind(QStringLiteral("standby1"), [&](const QString &) { ++updates; });
    ASSERT_TRUE(control.refresh());
    // The second control is left on the second record with an edit under way and its update count
    // reset. The pass can then be checked against position, edit state and bindings.
    ASSERT_TRUE(control.move(1));
    ASSERT_TRUE(control.edit());
    updates = 0;

    const int column = control.fieldIndex(QStringLiteral("standby1"));
    QList<qint64> read;
    // hasRecordAt and fieldValueAt read by position without moving, and the pass ends at the first
    // position with no record.
    for (qint64 at = 0; control.hasRecordAt(at); ++at)
        read << control.fieldValueAt(at, column).toInteger();
    EXPECT_EQ(read, moved);
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(control.absolutePosition(), 1);
    EXPECT_TRUE(control.isEditing()) << "the edit under way was cancelled";
    // The position one past the last record, and column 99 beyond the two columns, both give Null.
    EXPECT_TRUE(control.fieldValueAt(read.size(), column).isNull());
    EXPECT_TRUE(control.fieldValueAt(0, 99).isNull()) << "a column outside the table";

    // A scan for a value compares the same way and moves once.
    const qint64 wanted = read.at(read.size() / 2);
    ASSERT_TRUE(jet::ScanForValue(control, QStringLiteral("standby1"), jet::Value::fromInteger(jet::Value::Type::Long, wanted)));
    EXPECT_EQ(control.absolutePosition(), read.size() / 2);
    EXPECT_EQ(updates, 1);
    // No row holds standby1 -1 (deleted rows hold -11, -22 and so on), so the scan fails. It still
    // repositions once, which makes 2 updates, and with moved and deleted rows it leaves no
    // current record.
    EXPECT_FALSE(jet::ScanForValue(control, QStringLiteral("standby1"), jet::Value::fromInteger(jet::Value::Type::Long, -1)));
    if (GetParam().table == PassTable::MovedAndDeleted) {
        EXPECT_FALSE(control.hasCurrentRecord());
    }
    EXPECT_EQ(updates, 2);
}

// Names each instance after its case's label.
INSTANTIATE_TEST_SUITE_P(Tables, JetRecordPass, ::testing::ValuesIn(kPassCases),
                         [](const auto &info) { return std::string(info.param.label); });

} // namespace

namespace {

// Names that are no library file: refused before anything is opened, and quickly (a FIFO without a writer
// must not block, a terminal multiplexer must not hand out a terminal).
TEST(JetLibraryName, ADeviceOrAFifoIsRefusedBeforeItIsOpened)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.pmt"));
    // mkfifo returns 0 on success, and mode 0600 gives the owner read and write.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A FIFO with no writer, the pseudo-terminal multiplexer, a character device and a directory
    // must each make open throw jet::Error with OpenFailed. An open that returns is a failure, and
    // any other exception fails the test.
    for (const QString &name : {fifo, QStringLiteral("/dev/ptmx"), QStringLiteral("/dev/null"), dir.path()}) {
        try {
            jet::DatabaseFile::open(name);
            ADD_FAILURE() << "opened " << name.toStdString();
        } catch (const jet::Error &error) {
            EXPECT_EQ(error.code(), jet::ErrorCode::OpenFailed) << name.toStdString();
        }
    }
}

TEST(JetLibraryName, ALongFieldIsReadWholeWhenTheNameStandsForASmallerFileByNow)
{
    QTemporaryDir dir;
    jetwriter::TableData pictures{jetwriter::picdataSchema(), {}};
    // 200000 pattern bytes with seed 9 go in the only record. The library has no password, and the
    // control has no connect string.
    const QByteArray picture = jettest::patternBytes(200000, 9);
    pictures.rows << rowFor(pictures.schema, {{QStringLiteral("standby1"), 1}, {QStringLiteral("picfile"), picture}});
    const QString path = jettest::writeFixture(dir, QStringLiteral("library.pmt"), {}, {pictures});
    jet::DataControl control;
    control.setDatabaseName(path);
    control.setRecordSource(QStringLiteral("picdata"));
    ASSERT_TRUE(control.refresh());
    // The name now stands for a 5-byte file while the control still holds the first file open.
    ASSERT_TRUE(QFile::rename(path, dir.filePath(QStringLiteral("away.pmt"))));
    jettest::writeFile(path, QByteArray("small"));

    QByteArray bytes;
    // ReadBlob reads the current record's picfile, which after refresh is the first record's, and
    // must give all 200000 bytes.
    ASSERT_TRUE(jet::ReadBlob(control, QStringLiteral("picfile"), &bytes));
    EXPECT_EQ(bytes, picture);
}

} // namespace
