// The open sequence on libraries made by the Jet writer: each password road, the unreadable files, the
// first record's notes and picture written out and shown.
#include "library/earlypicture.h"
#include "library/fields.h"
#include "library/handoff.h"
#include "library/opensequence.h"
#include "platform/jet/datacontrol.h"
#include "platform/jet/fileaccess.h"
#include "tests/picture/peakmemory.h"
#include "tools/jetwriter/jetwriter.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <memory>

#include <gtest/gtest.h>

using namespace jetwriter;

namespace {

struct LibrarySpec
{
    QString databasePassword;
    QVariant rootLink; // invalid: Null
    QList<QByteArray> pictures;
    bool nullNotes = false;
    QByteArray firstNotes; // when given: the first record's notes, stored as a chain of 1000-byte pieces
};

bool writeLibrary(const QString &path, const LibrarySpec &spec)
{
    TableData pictures{{QStringLiteral("picdata"),
                        {Column::int32(QStringLiteral("standby1")), Column::int32(QStringLiteral("picindex")),
                         Column::ole(QStringLiteral("picfile")), Column::ole(QStringLiteral("richtext")),
                         Column::text(QStringLiteral("picsay1"), 255), Column::text(QStringLiteral("picsay2"), 255),
                         Column::text(QStringLiteral("picroad"), 255)}},
                       {}};
    int position = 1;
    for (const QByteArray &bytes : spec.pictures) {
        Value notes = spec.nullNotes ? Value::null() : Value(QByteArray("{\\rtf1 notes ") + QByteArray::number(position) + "}");
        if (position == 1 && !spec.firstNotes.isEmpty())
            notes = Value(spec.firstNotes).storedAs(LongStorage::Chain, 1000);
        pictures.rows.append({position, position * 10, bytes, notes, "say1", "say2", "name"});
        ++position;
    }
    const Value link = spec.rootLink.isValid() ? Value(spec.rootLink.toString()) : Value::null();
    TableData nodes{{QStringLiteral("nodedata"),
                     {Column::text(QStringLiteral("nodekey"), 50), Column::text(QStringLiteral("nodetext"), 50),
                      Column::int32(QStringLiteral("nodesort")), Column::text(QStringLiteral("keyindex"), 50),
                      Column::text(QStringLiteral("nodeparent"), 50), Column::text(QStringLiteral("nodeopen"), 1),
                      Column::int32(QStringLiteral("picindex1")), Column::text(QStringLiteral("link"), 255),
                      Column::ole(QStringLiteral("afile"))}},
                    {{"1_", "root", 1, "", "", "1", 10, link, Value::null()}}};
    WriterOptions options;
    options.password = spec.databasePassword;
    return writeDatabase(path, options, {pictures, nodes});
}

class RecordingHost : public library::OpenSequenceHost
{
public:
    void reportUnreadableLibrary() override { calls << QStringLiteral("unreadable"); }
    void libraryConnected(const QString &name) override { calls << QStringLiteral("connected ") + name; }
    bool askLibraryPassword(const QString &rootLink) override
    {
        calls << QStringLiteral("prompt ") + rootLink;
        return answerPrompt;
    }
    void buildCatalogueTree() override { calls << QStringLiteral("tree"); }
    void drain(int) override {}
    void showNotes(const QByteArray &rtf) override
    {
        calls << QStringLiteral("notes");
        notes = rtf;
    }
    void showPicture(const QByteArray &bytes) override
    {
        calls << QStringLiteral("picture");
        picture = bytes;
    }
    void showPosition(const QString &text) override { calls << QStringLiteral("position") + text; }

    bool answerPrompt = true;
    QStringList calls;
    QByteArray notes;
    QByteArray picture;
};

struct OpenCase
{
    const char *name;
    const char *databasePassword;
    const char *rootLink; // nullptr: Null
    bool answer;
    library::OpenOutcome outcome;
    bool prompted;
};

class OpenSequenceTest : public testing::TestWithParam<OpenCase>
{
protected:
    QTemporaryDir dir;
    QString path(const char *name) const { return dir.filePath(QString::fromUtf8(name)); }
};

} // namespace

TEST_P(OpenSequenceTest, PasswordRoads)
{
    const OpenCase &c = GetParam();
    LibrarySpec spec;
    spec.databasePassword = QString::fromUtf8(c.databasePassword);
    spec.rootLink = c.rootLink ? QVariant(QString::fromUtf8(c.rootLink)) : QVariant();
    spec.pictures = {QByteArray("first picture"), QByteArray("second")};
    ASSERT_TRUE(writeLibrary(path("lib.pmt"), spec));

    jet::DataControl data;
    RecordingHost host;
    host.answerPrompt = c.answer;
    const library::OpenOutcome outcome = library::openPictureLibrary(data, path("lib.pmt"), host);
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(host.calls.filter(QStringLiteral("prompt")).size(), c.prompted ? 1 : 0) << host.calls.join(u'|').toStdString();
    if (c.outcome == library::OpenOutcome::Opened) {
        EXPECT_EQ(host.calls.first(), QStringLiteral("connected ") + path("lib.pmt"));
        EXPECT_EQ(host.calls.last(), QStringLiteral("position 1/ 2"));
        EXPECT_EQ(host.picture, QByteArray("first picture"));
        EXPECT_EQ(host.notes, QByteArray("{\\rtf1 notes 1}"));
        EXPECT_EQ(data.recordSource(), QStringLiteral("picdata"));
    }
}

const OpenCase kOpenCases[] = {
    {"FirstPasswordDefaultLibraryPassword", "47385302", "7395#8956#959933", true, library::OpenOutcome::Opened, false},
    {"FirstPasswordWithLibraryPassword", "47385302", "tessan", true, library::OpenOutcome::Opened, true},
    {"FirstPasswordNullRootLink", "47385302", nullptr, true, library::OpenOutcome::Opened, true},
    {"PromptCancelled", "47385302", "tessan", false, library::OpenOutcome::PasswordCancelled, true},
    {"SecondPasswordAsksNothing", "83574730", "tessan", true, library::OpenOutcome::Opened, false},
    {"UnprotectedFileOpensWithTheFirst", "", "tessan", true, library::OpenOutcome::Opened, true},
    {"OtherPasswordIsUnreadable", "secret", "7395", true, library::OpenOutcome::Unreadable, false},
};
INSTANTIATE_TEST_SUITE_P(Roads, OpenSequenceTest, testing::ValuesIn(kOpenCases),
                         [](const testing::TestParamInfo<OpenCase> &i) { return std::string(i.param.name); });

TEST(OpenSequence, NotALibraryAndAnEmptyPictureTableAreUnreadable)
{
    QTemporaryDir dir;
    QFile junk(dir.filePath(QStringLiteral("junk.pmt")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, 'x'));
    junk.close();
    LibrarySpec empty;
    empty.databasePassword = QStringLiteral("47385302");
    empty.rootLink = QStringLiteral("7395");
    ASSERT_TRUE(writeLibrary(dir.filePath(QStringLiteral("empty.pmt")), empty));

    for (const QString &name : {QStringLiteral("junk.pmt"), QStringLiteral("empty.pmt"), QStringLiteral("missing.pmt")}) {
        jet::DataControl data;
        RecordingHost host;
        const auto outcome = library::openPictureLibrary(data, dir.filePath(name), host);
        EXPECT_EQ(outcome, library::OpenOutcome::Unreadable) << name.toStdString();
        EXPECT_EQ(host.calls, QStringList{QStringLiteral("unreadable")});
        EXPECT_TRUE(data.databaseName().isEmpty()) << "an unreadable file must not count as an open library";
    }
}

// Counts the opens of a library file: each open asks once whether the file may be written.
class CountingAccess : public jet::FileAccess
{
public:
    bool canWrite(const QString &) const override
    {
        ++opens;
        return false;
    }
    mutable int opens = 0;
};

TEST(OpenSequence, BothDatabasePasswordsAreTriedOnOneOpenOfTheFile)
{
    QTemporaryDir dir;
    LibrarySpec spec;
    spec.databasePassword = QStringLiteral("83574730");
    spec.pictures = {QByteArray("second road")};
    const QString path = dir.filePath(QStringLiteral("lib.pmt"));
    ASSERT_TRUE(writeLibrary(path, spec));

    jet::DataControl data;
    const auto access = std::make_shared<CountingAccess>();
    jet::OpenOptions options;
    options.fileAccess = access;
    data.setOpenOptions(options);
    RecordingHost host;
    ASSERT_EQ(library::openPictureLibrary(data, path, host), library::OpenOutcome::Opened);
    EXPECT_EQ(access->opens, 1) << "the file was opened by name once per password";
    EXPECT_EQ(host.picture, QByteArray("second road"));
}

TEST(OpenSequence, NullNotesEmptyTheBox)
{
    QTemporaryDir dir;
    LibrarySpec spec;
    spec.databasePassword = QStringLiteral("83574730");
    spec.pictures = {QByteArray("p")};
    spec.nullNotes = true;
    ASSERT_TRUE(writeLibrary(dir.filePath(QStringLiteral("lib.pmt")), spec));
    jet::DataControl data;
    RecordingHost host;
    ASSERT_EQ(library::openPictureLibrary(data, dir.filePath(QStringLiteral("lib.pmt")), host),
              library::OpenOutcome::Opened);
    EXPECT_TRUE(host.calls.contains(QStringLiteral("notes")));
    EXPECT_TRUE(host.notes.isEmpty());
    EXPECT_EQ(host.picture, QByteArray("p"));
}

TEST(OpenSequence, NotesThatReadOnlyInPartShowNothing)
{
    QTemporaryDir dir;
    LibrarySpec spec;
    spec.databasePassword = QStringLiteral("83574730");
    spec.pictures = {QByteArray("p")};
    // Notes in a chain of pieces, cut after half of them.
    QByteArray notes = QByteArray("{\\rtf1 ") + QByteArray(40000, 'a') + "}";
    notes.replace(20000, 8, "MARKER20");
    spec.firstNotes = notes;
    const QString path = dir.filePath(QStringLiteral("lib.pmt"));
    ASSERT_TRUE(writeLibrary(path, spec));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    const qsizetype marker = bytes.indexOf("MARKER20");
    ASSERT_GT(marker, 4);
    bytes.replace(marker - 4, 4, QByteArray(4, '\0')); // the piece before it now ends the chain
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();

    jet::DataControl data;
    RecordingHost host;
    ASSERT_EQ(library::openPictureLibrary(data, path, host), library::OpenOutcome::Opened);
    EXPECT_TRUE(host.calls.contains(QStringLiteral("notes")));
    EXPECT_TRUE(host.notes.isEmpty()) << host.notes.size() << " bytes of the notes shown";
    EXPECT_EQ(host.picture, QByteArray("p"));
}

namespace {

QByteArray pictureOf(QSize size, QColor colour, const char *format = "JPEG")
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

} // namespace

// The library handed over at start-up is opened and its first picture decoded on a thread of its own; the
// window's open then reads that same file, and shows the early decode only for exactly its bytes and for a view
// that shows no more of its detail (a JPEG decoded at a scale, a PNG reduced while decoded).
TEST(EarlyPicture, TheWindowOpensTheFileTheThreadOpenedAndTakesItsDecodeOnce)
{
    for (const char *format : {"JPEG", "PNG"}) {
        SCOPED_TRACE(format);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lib.pmt"));
        const QByteArray first = pictureOf(QSize(800, 400), Qt::darkGreen, format);
        LibrarySpec spec;
        spec.databasePassword = QStringLiteral("83574730"); // the second password: the thread tries both
        spec.pictures = {first, pictureOf(QSize(20, 20), Qt::red, format)};
        ASSERT_TRUE(writeLibrary(path, spec));
        ASSERT_TRUE(library::writeHandOffFile(dir.path(), QStringLiteral("lib.pmt")));

        // Decoded for the larger view the window will have (at a quarter); until then it only reads.
        const QSize fit(200, 200);
        library::EarlyPicture early(dir.path());
        early.decodeFor(fit);
        EXPECT_FALSE(library::EarlyPicture::take(QByteArray("other"), fit)) << "other bytes";
        EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("filetemp.txt")))) << "the window reads the hand-off file";

        // Another library at the name by the time the window opens it: the window reads the file opened first.
        ASSERT_TRUE(QFile::rename(path, dir.filePath(QStringLiteral("moved.pmt"))));
        LibrarySpec other;
        other.pictures = {QByteArray("another library")};
        ASSERT_TRUE(writeLibrary(path, other));
        jet::DataControl data;
        RecordingHost host;
        ASSERT_EQ(library::openPictureLibrary(data, path, host), library::OpenOutcome::Opened);
        ASSERT_EQ(host.picture, first);

        EXPECT_FALSE(library::EarlyPicture::take(first, QSize(400, 400))) << "a view that shows more detail";
        // A smaller view (which alone would decode at an eighth) takes the quarter: one decode serves the window
        // from its first layout to its maximized one.
        const std::optional<pictureio::Result> taken = library::EarlyPicture::take(first, QSize(90, 60));
        ASSERT_TRUE(taken && taken->isOk());
        const pictureio::Result decoded = pictureio::decode(first, fit);
        EXPECT_EQ(taken->pixelSize, decoded.pixelSize);
        EXPECT_EQ(taken->image.size(), QSize(200, 100));
        EXPECT_EQ(taken->image, decoded.image);
        EXPECT_FALSE(library::EarlyPicture::take(first, fit)) << "once";
        QByteArray held;
        EXPECT_FALSE(library::EarlyPicture::firstPicture(data, library::fields::kPictureField, &held))
            << "the bytes read early are let go once their decode is taken";

        // A later open of the name is the name's own.
        jet::DataControl again;
        RecordingHost later;
        ASSERT_EQ(library::openPictureLibrary(again, path, later), library::OpenOutcome::Opened);
        EXPECT_EQ(later.picture, QByteArray("another library"));
    }
}

// Nothing to read early: the window opens the name itself, and finds what it finds there.
TEST(EarlyPicture, AMissingOrUnreadableLibraryLeavesTheWindowToReportIt)
{
    for (const bool junk : {false, true}) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lib.pmt"));
        if (junk) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, 'x'));
        }
        ASSERT_TRUE(library::writeHandOffFile(dir.path(), QStringLiteral("lib.pmt")));
        library::EarlyPicture early(dir.path());
        early.decodeFor(QSize(100, 100));
        jet::DataControl data;
        RecordingHost host;
        EXPECT_EQ(library::openPictureLibrary(data, path, host), library::OpenOutcome::Unreadable) << junk;
        EXPECT_FALSE(library::EarlyPicture::take(QByteArray(), QSize(100, 100)));
    }
}

// A library the window does not open at start-up after all is opened by its name when it is opened later.
TEST(EarlyPicture, AFileTheWindowDidNotTakeIsLetGo)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lib.pmt"));
    LibrarySpec spec;
    spec.pictures = {QByteArray("first library")};
    ASSERT_TRUE(writeLibrary(path, spec));
    ASSERT_TRUE(library::writeHandOffFile(dir.path(), QStringLiteral("lib.pmt")));
    library::EarlyPicture early(dir.path());
    library::EarlyPicture::release();

    ASSERT_TRUE(QFile::remove(path));
    LibrarySpec other;
    other.pictures = {QByteArray("second library")};
    ASSERT_TRUE(writeLibrary(path, other));
    jet::DataControl data;
    RecordingHost host;
    ASSERT_EQ(library::openPictureLibrary(data, path, host), library::OpenOutcome::Opened);
    EXPECT_EQ(host.picture, QByteArray("second library"));
}

// A first picture whose length in its row is damaged to claim a gigabyte: the early read, made before the
// window exists, believes no length beyond the file and takes no memory for it.
TEST(EarlyPicture, ALengthBeyondTheFileTakesNoMemory)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lib.pmt"));
    LibrarySpec spec;
    spec.pictures = {QByteArray(300, 'p')};
    ASSERT_TRUE(writeLibrary(path, spec));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // The row's long-value header: the length (300) with the flag of a value kept whole on one page.
    const QByteArray header = QByteArray::fromHex("2c010040");
    const qsizetype at = bytes.indexOf(header);
    ASSERT_GE(at, 0);
    ASSERT_EQ(bytes.indexOf(header, at + 1), -1);
    bytes.replace(at, 4, QByteArray::fromHex("0000003f")); // about 1 GB, as a value on a chain of pages
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    file.close();
    ASSERT_TRUE(library::writeHandOffFile(dir.path(), QStringLiteral("lib.pmt")));

    const long long above = peakmemory::aboveStart([&] {
        library::EarlyPicture early(dir.path());
        early.decodeFor(QSize(100, 100));
        library::EarlyPicture::release();
    });
    ASSERT_GE(above, 0);
    EXPECT_LT(above, 64ll << 20);
}

// A metafile is not converted early (that takes a child process); the window reads and converts it itself.
TEST(EarlyPicture, AMetafileIsLeftToTheWindow)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lib.pmt"));
    // A placeable metafile's key is all it takes to be one.
    const QByteArray metafile = QByteArray::fromHex("d7cdc69a") + QByteArray(60, '\0');
    LibrarySpec spec;
    spec.pictures = {metafile};
    ASSERT_TRUE(writeLibrary(path, spec));
    ASSERT_TRUE(library::writeHandOffFile(dir.path(), QStringLiteral("lib.pmt")));
    library::EarlyPicture early(dir.path());
    early.decodeFor(QSize(100, 100));
    jet::DataControl data;
    RecordingHost host;
    ASSERT_EQ(library::openPictureLibrary(data, path, host), library::OpenOutcome::Opened);
    EXPECT_EQ(host.picture, metafile);
    EXPECT_FALSE(library::EarlyPicture::take(metafile, QSize(100, 100)));
}
