/*
 * Tests the hand-off file "filetemp.txt" that a program folder uses to pass a library name to a
 * newly started process. writeHandOffFile writes the name in code page 936, then "go", each line
 * ending in CRLF, and replaces any earlier file of that name in any letter case. peekHandOffFile
 * reads without removing, and readHandOffFile reads and then deletes. Both refuse links, special
 * files, oversized or incomplete files, and files owned by another user. handedOverLibraryFile
 * resolves a name below the program folder. handOver checks a name and then either writes the file
 * or returns the reason it cannot.
 */
#include "library/handoff.h"
#include "tests/library/qtprinters.h"

#include "platform/system/codepage.h"

#include <optional>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace library;

namespace {

// A file that cannot be opened reads as an empty array, so a missing file compares equal to "".
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// firstLine is what writeHandOffFile must write: a name with a comma or blanks at its ends is put
// in double quotes, so that it reads back whole.
struct RoundTrip
{
    const char *name;
    const char *library;
    const char *firstLine; // as written, before code page 936
    friend void PrintTo(const RoundTrip &c, std::ostream *os) { *os << c.name; }
};

class HandOffRoundTrip : public testing::TestWithParam<RoundTrip>
{
};

TEST_P(HandOffRoundTrip, ArrivesWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString library = QString::fromUtf8(GetParam().library);
    ASSERT_TRUE(writeHandOffFile(dir.path(), library));
    const QString path = dir.filePath("filetemp.txt");
    // The expected bytes are the first line converted to code page 936, followed by CRLF, "go" and
    // CRLF.
    EXPECT_EQ(readAll(path), sys::toCp936(QString::fromUtf8(GetParam().firstLine)) + "\r\ngo\r\n");

    // The peek must return the same name as the later read, and must leave the file for that read.
    const HandOffRead peeked = peekHandOffFile(dir.path());
    EXPECT_EQ(peeked.status, HandOffRead::Read);
    EXPECT_EQ(peeked.name, library);
    EXPECT_TRUE(QFile::exists(path)) << "a look leaves the file";

    const HandOffRead read = readHandOffFile(dir.path());
    EXPECT_EQ(read.status, HandOffRead::Read);
    EXPECT_EQ(read.name, library);
    EXPECT_FALSE(QFile::exists(path)) << "the reader deletes the file";
}

const RoundTrip roundTrips[] = {
    {"Plain", "other.pmt", "other.pmt"},
    {"WindowsSubfolder", "libs\\二号图库.PMT", "libs\\二号图库.PMT"},
    {"Comma", "a,b.pmt", "\"a,b.pmt\""},
    {"BlanksAtTheEnds", " spaced.pmt ", "\" spaced.pmt \""},
    {"Absolute", "/home/u/.cache/tessan-marvolen/links/Ab12/linktemp.pmt",
     "/home/u/.cache/tessan-marvolen/links/Ab12/linktemp.pmt"},
};

INSTANTIATE_TEST_SUITE_P(Names, HandOffRoundTrip, testing::ValuesIn(roundTrips),
                         [](const auto &info) { return std::string(info.param.name); });

// A double quote, a character outside code page 936, or a line break cannot survive the file
// format. Each such name is refused, and an earlier file is removed so that a process started next
// does not open the wrong library.
TEST(HandOffWrite, NamesThatCannotArriveWholeAreNotHandedOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("filetemp.txt");
    for (const QString &name : {QStringLiteral("say \"hi\".pmt"), QStringLiteral("emoji😀.pmt"),
                                QStringLiteral("two\r\nlines.pmt")}) {
        writeAll(path, "older.pmt\r\ngo\r\n");
        EXPECT_FALSE(writeHandOffFile(dir.path(), name)) << name.toStdString();
        EXPECT_FALSE(QFile::exists(path)) << "an earlier hand-off is not left for the new marvolen";
    }
}

TEST(HandOffWrite, ReplacesAnEarlierFileInAnyCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The earlier file's name differs only in case. Afterwards there is still exactly one file,
    // keeping the old spelling but holding the new name.
    writeAll(dir.filePath("FileTemp.TXT"), "older.pmt\r\ngo\r\n");
    ASSERT_TRUE(writeHandOffFile(dir.path(), "new.pmt"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"FileTemp.TXT"});
    EXPECT_EQ(readAll(dir.filePath("FileTemp.TXT")), "new.pmt\r\ngo\r\n");
}

TEST(HandOffWrite, ReplacesALinkAtTheNameWithoutFollowingIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString target = dir.filePath("precious.txt");
    writeAll(target, "keep me");
    // A symbolic link stands at the hand-off name. The write must replace the link itself, leaving
    // its target's contents untouched.
    ASSERT_TRUE(QFile::link(target, dir.filePath("filetemp.txt")));
    ASSERT_TRUE(writeHandOffFile(dir.path(), "new.pmt"));
    EXPECT_EQ(readAll(target), "keep me");
    EXPECT_FALSE(QFileInfo(dir.filePath("filetemp.txt")).isSymLink());
    EXPECT_EQ(readAll(dir.filePath("filetemp.txt")), "new.pmt\r\ngo\r\n");
    // Listing hidden entries too means a leftover temporary file would make the count exceed the
    // target plus the new file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2) << "no temporary file is left";
}

// What can stand at the hand-off file's name besides a regular file: none of them is read.
enum class Oddity { LinkToAGoodFile, LinkToTheEnvironment, Fifo, Folder };

struct OddCase
{
    const char *name;
    Oddity oddity;
    friend void PrintTo(const OddCase &c, std::ostream *os) { *os << c.name; }
};

class HandOffOddFile : public testing::TestWithParam<OddCase>
{
};

// Each oddity must give Failed with no name, and must stay where it is. isSymLink is checked as
// well because QFileInfo::exists follows links.
TEST_P(HandOffOddFile, IsNotRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("filetemp.txt");
    switch (GetParam().oddity) {
    case Oddity::LinkToAGoodFile:
        writeAll(dir.filePath("good.txt"), "sample.pmt\r\ngo\r\n");
        ASSERT_TRUE(QFile::link(dir.filePath("good.txt"), path));
        break;
    case Oddity::LinkToTheEnvironment:
        ASSERT_TRUE(QFile::link("/proc/self/environ", path));
        break;
    case Oddity::Fifo:
        // A FIFO at the name would block a plain open-and-read until a writer appears.
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Oddity::Folder:
        ASSERT_TRUE(QDir(dir.path()).mkdir("filetemp.txt"));
        break;
    }
    const HandOffRead read = readHandOffFile(dir.path());
    EXPECT_EQ(read.status, HandOffRead::Failed);
    EXPECT_TRUE(read.name.isEmpty());
    EXPECT_TRUE(QFileInfo(path).isSymLink() || QFileInfo::exists(path)) << "left in place";
}

const OddCase oddCases[] = {
    {"LinkToAGoodFile", Oddity::LinkToAGoodFile},
    {"LinkToTheEnvironment", Oddity::LinkToTheEnvironment},
    {"Fifo", Oddity::Fifo},
    {"Folder", Oddity::Folder},
};

INSTANTIATE_TEST_SUITE_P(Names, HandOffOddFile, testing::ValuesIn(oddCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct ReadCase
{
    const char *name;
    // A null QByteArray means no file is written. "" is not null, so the Empty case writes a file
    // of zero length.
    QByteArray content; // nullptr: no file
    HandOffRead::Status status;
    const char *library;
    bool fileRemains;
    friend void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.name; }
};

class HandOffReader : public testing::TestWithParam<ReadCase>
{
};

TEST_P(HandOffReader, ReadsTwoItems)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ReadCase &c = GetParam();
    const QString path = dir.filePath("filetemp.txt");
    if (!c.content.isNull())
        writeAll(path, c.content);
    const HandOffRead read = readHandOffFile(dir.path());
    EXPECT_EQ(read.status, c.status);
    EXPECT_EQ(read.name, QString::fromUtf8(c.library));
    EXPECT_EQ(QFile::exists(path), c.fileRemains);
}

// An unquoted comma ends the name, so "a,b.pmt" reads as "a". Only a successful read deletes the
// file: the Failed cases leave it, and in the NoFile case there is none. 100 KiB is refused as too
// large.
const ReadCase readCases[] = {
    {"NoFile", QByteArray(), HandOffRead::NoFile, "", false},
    {"LineFeeds", "sample.pmt\ngo\n", HandOffRead::Read, "sample.pmt", false},
    {"BlanksDropped", "  sample.pmt  \r\ngo", HandOffRead::Read, "sample.pmt", false},
    {"CommaCutsTheName", "a,b.pmt\r\ngo\r\n", HandOffRead::Read, "a", false},
    {"CodePage936", "\xb6\xfe\xba\xc5.pmt\r\ngo\r\n", HandOffRead::Read, "二号.pmt", false},
    {"SecondItemMissing", "sample.pmt\r\n", HandOffRead::Failed, "", true},
    {"Empty", "", HandOffRead::Failed, "", true},
    {"Huge", QByteArray(100 * 1024, 'x'), HandOffRead::Failed, "", true},
};

INSTANTIATE_TEST_SUITE_P(Files, HandOffReader, testing::ValuesIn(readCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct PathCase
{
    const char *name;
    const char *handedOver; // "@" stands for the folder outside the program folder
    const char *expected;   // below the program folder
    friend void PrintTo(const PathCase &c, std::ostream *os) { *os << c.name; }
};

class HandOffPath : public testing::TestWithParam<PathCase>
{
};

// Every name is taken below the program folder: a full path is looked for there too, and the library
// outside that it names is not the one opened.
TEST_P(HandOffPath, IsLookedForBelowTheProgramFolder)
{
    // The program folder holds Libs/Other.PMT. A second folder outside it holds lib.pmt, which
    // must never be the file returned.
    QTemporaryDir dir;
    QTemporaryDir outside;
    ASSERT_TRUE(dir.isValid() && outside.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("Libs"));
    writeAll(dir.filePath("Libs/Other.PMT"), "x");
    writeAll(outside.filePath("lib.pmt"), "outside");
    const PathCase &c = GetParam();
    const QString name = QString::fromUtf8(c.handedOver).replace(QLatin1Char('@'), outside.path());
    // In expected, '@' becomes the outside folder's path without its leading '/', so a full path
    // comes back joined below the program folder.
    const QString expected = QString::fromUtf8(c.expected).replace(QLatin1Char('@'), outside.path().mid(1));
    EXPECT_EQ(handedOverLibraryFile(dir.path(), name), dir.path() + QLatin1Char('/') + expected);
}

// "libs\\other.pmt" resolves to the existing Libs/Other.PMT, by both separator and letter case. A
// drive letter is kept as a folder name, "C:", below the program folder.
const PathCase pathCases[] = {
    {"Relative", "Libs/Other.PMT", "Libs/Other.PMT"},
    {"WindowsNameInOtherCase", "libs\\other.pmt", "Libs/Other.PMT"},
    {"FullPathOutside", "@/lib.pmt", "@/lib.pmt"},
    {"DriveLetter", "C:\\libs\\other.pmt", "C:/libs/other.pmt"},
};

INSTANTIATE_TEST_SUITE_P(Names, HandOffPath, testing::ValuesIn(pathCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct RefusalCase
{
    const char *name;
    const char *library;
    const char *message; // "@" stands for the program folder; empty when the library is handed over
    friend void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }
};

class HandOver : public testing::TestWithParam<RefusalCase>
{
};

// Each refusal names its cause, before anything is written: a hand-off file left by an earlier hand-off stays
// for the marvolen that was started for it.
TEST_P(HandOver, SaysWhyALibraryCannotBeHandedOver)
{
    // An earlier hand-off is written first. A refusal must leave it as it was, and an accepted
    // library must replace it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const RefusalCase &c = GetParam();
    const QString path = dir.filePath("filetemp.txt");
    writeAll(path, "earlier.pmt\r\ngo\r\n");
    const std::optional<QString> message = handOver(dir.path(), QString::fromUtf8(c.library));
    // An empty message string marks a library that should be handed over.
    if (*c.message == 0) {
        EXPECT_EQ(message, std::nullopt);
        EXPECT_EQ(readAll(path), sys::toCp936(QString::fromUtf8(c.library)) + "\r\ngo\r\n");
        return;
    }
    EXPECT_EQ(message, QString::fromUtf8(c.message).replace(QLatin1Char('@'), dir.path()));
    EXPECT_EQ(readAll(path), "earlier.pmt\r\ngo\r\n");
}

// "libs/../第二.pmt" climbs and comes back inside the folder, so it is accepted. The name
// "../jörg/second.pmt" gets the leading-out message rather than the code page message, so that
// check is reported first.
const RefusalCase refusalCases[] = {
    {"InTheFolder", "libs/第二.pmt", ""},
    {"ClimbsAndComesBackDown", "libs/../第二.pmt", ""},
    {"SiblingFolder", "../jörg/second.pmt", "文件../jörg/second.pmt不在应用软件目录@下，未能打开图库！"},
    {"WindowsSeparators", "libs\\..\\..\\a.pmt", "文件libs\\..\\..\\a.pmt不在应用软件目录@下，未能打开图库！"},
    {"FullPathWithDotDot", "/../a.pmt", "文件/../a.pmt不在应用软件目录@下，未能打开图库！"},
    {"LetterOutsideTheCodePage", "jörg.pmt", "图库文件名jörg.pmt中的字符“ö”无法用中文代码页(936)传递，未能打开图库！"},
    {"CharacterOutsideThePlane", "emoji😀.pmt", "图库文件名emoji😀.pmt中的字符“😀”无法用中文代码页(936)传递，未能打开图库！"},
    {"Quote", "say \"hi\".pmt", "图库文件名say \"hi\".pmt中的引号无法传递，未能打开图库！"},
    {"LineEnd", "two\r\nlines.pmt", "图库文件名two\r\nlines.pmt中的换行无法传递，未能打开图库！"},
};

INSTANTIATE_TEST_SUITE_P(Names, HandOver, testing::ValuesIn(refusalCases),
                         [](const auto &info) { return std::string(info.param.name); });

// A folder at the hand-off name makes the write fail. The message then names the full path of the
// file that could not be written, and the library.
TEST(HandOffWrite, AWriteThatFailsKeepsItsMessageWhenHandingOver)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("filetemp.txt"));
    EXPECT_EQ(handOver(dir.path(), "lib.pmt"), handOffFailedMessage(dir.path(), "lib.pmt"));
    EXPECT_EQ(handOffFailedMessage(dir.path(), "lib.pmt"),
              QStringLiteral("无法写入文件") + dir.filePath("filetemp.txt") + QStringLiteral("，未能打开图库lib.pmt！"));
}

TEST(HandOffPath, ANameThatLeadsOutNamesNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // This path comes back into the same folder through its parent, yet it still counts as leading
    // out and resolves to no file: the check goes by the text of the name, not by where it ends
    // up.
    const QString sibling = QStringLiteral("../") + QFileInfo(dir.path()).fileName() + QStringLiteral("/lib.pmt");
    writeAll(dir.filePath("lib.pmt"), "library");
    EXPECT_TRUE(leadsOutOfFolder(sibling));
    EXPECT_TRUE(handedOverLibraryFile(dir.path(), sibling).isEmpty());
    EXPECT_FALSE(leadsOutOfFolder("a/./b/../lib.pmt"));
    EXPECT_FALSE(leadsOutOfFolder("C:\\lib.pmt"));
}

TEST(HandOffWrite, AFileThatCannotBeReplacedFails)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("filetemp.txt"));
    EXPECT_FALSE(writeHandOffFile(dir.path(), "lib.pmt"));
    // A folder at the name and a missing program folder both fail the write, and neither leaves a
    // temporary file behind.
    EXPECT_FALSE(writeHandOffFile(dir.filePath("missing"), "lib.pmt"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"filetemp.txt"})
        << "no temporary file is left";
}

TEST(HandOffRemove, RemovesALeftoverInAnyCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // removeHandOffFile finds the leftover whatever its letter case, and leaves the folder empty.
    writeAll(dir.filePath("FILETEMP.TXT"), "older.pmt\r\ngo\r\n");
    removeHandOffFile(dir.path());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

// A hand-off file that another user put into a shared program folder: it is not read, not removed by the
// reader nor at exit, and would otherwise choose the library of every later start.
TEST(HandOffForeign, AnotherUsersFileIsNeitherReadNorRemoved)
{
    // Giving the file to another user needs chown, which only root can do here, so other users
    // skip the test.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    const passwd *nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("filetemp.txt");
    writeAll(path, "planted.pmt\r\ngo\r\n");
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid), 0);

    // Peek and read treat the file alike: Foreign, no name, and the file left where it is.
    for (const HandOffRead &read : {peekHandOffFile(dir.path()), readHandOffFile(dir.path())}) {
        EXPECT_EQ(read.status, HandOffRead::Foreign);
        EXPECT_TRUE(read.name.isEmpty());
    }
    removeHandOffFile(dir.path());
    EXPECT_EQ(readAll(path), "planted.pmt\r\ngo\r\n");

    // Our own hand-off replaces it, and is then ours to read.
    ASSERT_TRUE(writeHandOffFile(dir.path(), "mine.pmt"));
    const HandOffRead read = readHandOffFile(dir.path());
    EXPECT_EQ(read.status, HandOffRead::Read);
    EXPECT_EQ(read.name, "mine.pmt");
}

} // namespace
