/*
 * Tests the program-folder file helpers against a real temporary folder: finding names regardless
 * of case, reading lengths, treating hidden entries and folders as missing, matching a name whose
 * bytes are code page 936, and turning Windows-style paths into paths under the program folder.
 * The fixture fills the folder, then registers it as the program folder, which relative Windows
 * paths are resolved against. TearDown sets an empty folder again so that no later test inherits
 * this one. The code page round trip is checked on its own, without the fixture.
 */
#include "platform/system/codepage.h"
#include "platform/system/files.h"
#include "platform/system/programfolder.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The default content is one byte. The fixture passes "12345" for PicTemp so that its length can
// be checked as 5. An ASSERT here returns only from this helper, not from the test.
void writeFile(const QString &path, const QByteArray &bytes = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A program folder with mixed-case names, a hidden file, a sub-folder and a name stored as code
// page 936 bytes (as unpacked from a Windows archive).
class FilesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_root = m_dir.path();
        QDir(m_root).mkpath(QStringLiteral("Docs/Letters"));
        writeFile(m_root + QStringLiteral("/PicTemp"), "12345");
        writeFile(m_root + QStringLiteral("/.hidden.pmt"));
        writeFile(m_root + QStringLiteral("/Docs/Letters/Note.DOC"));
        writeFile(m_root + QStringLiteral("/marvolen"));
        // The name is built as raw bytes and created through POSIX open rather than QFile, because
        // QFile would encode the name in the local encoding, not in code page 936.
        const QByteArray gbkName = QFile::encodeName(m_root) + "/" + sys::toCp936(QStringLiteral("图片库.pmt"));
        const int fd = ::open(gbkName.constData(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "abc", 3), 3);
        ::close(fd);
        // This comes last so that the folder is complete before mapWindowsPath can resolve names
        // against it.
        sys::setProgramFolder(m_root);
    }
    void TearDown() override { sys::setProgramFolder(QString()); }

    QTemporaryDir m_dir;
    QString m_root;
};

TEST_F(FilesTest, FindsNamesWithoutRegardToCase)
{
    EXPECT_EQ(sys::findInFolder(m_root, QStringLiteral("pictemp")), m_root + QStringLiteral("/PicTemp"));
    EXPECT_EQ(sys::findInFolder(m_root, QStringLiteral("PicTemp")), m_root + QStringLiteral("/PicTemp"));
    EXPECT_TRUE(sys::findInFolder(m_root, QStringLiteral("PicTemp1")).isEmpty());
    // fileLength matches names regardless of case too, so PICTEMP finds PicTemp; -1 means no file
    // was found.
    EXPECT_EQ(sys::fileLength(m_root + QStringLiteral("/PICTEMP")), 5);
    EXPECT_EQ(sys::fileLength(m_root + QStringLiteral("/none")), -1);
}

TEST_F(FilesTest, MatchesNameStoredAsCodePage936)
{
    const QString found = sys::findInFolder(m_root, QStringLiteral("图片库.PMT"));
    ASSERT_FALSE(found.isEmpty());
    QFile file(found);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << found.toStdString();
    EXPECT_EQ(file.readAll(), QByteArray("abc"));
    // The found path is usable directly, and mapping the bare Windows name reaches the same file.
    EXPECT_TRUE(sys::fileExists(found));
    EXPECT_TRUE(sys::fileExists(sys::mapWindowsPath(QStringLiteral("图片库.pmt"))));
    EXPECT_EQ(sys::fileLength(found), 3);
    // Once the file is removed, the lookup gives an empty path rather than a stale name.
    EXPECT_TRUE(sys::removeFile(found));
    EXPECT_TRUE(sys::findInFolder(m_root, QStringLiteral("图片库.pmt")).isEmpty());
}

TEST_F(FilesTest, HiddenFilesAndFoldersDoNotExist)
{
    EXPECT_TRUE(QFile::exists(m_root + QStringLiteral("/.hidden.pmt")));
    // The file is on disk, yet fileExists says no: a dotted name counts as missing, as do a folder
    // and an empty path.
    EXPECT_FALSE(sys::fileExists(m_root + QStringLiteral("/.hidden.pmt")));
    EXPECT_FALSE(sys::fileExists(m_root + QStringLiteral("/Docs")));
    EXPECT_FALSE(sys::fileExists(QString()));
    EXPECT_TRUE(sys::fileExists(m_root + QStringLiteral("/pictemp")));
}

struct MapCase {
    const char *name;
    const char *windowsName;
    const char *expected; // relative to the program folder; nullptr: maps to nothing
};

void PrintTo(const MapCase &c, std::ostream *os) { *os << c.name; }

class MapWindowsPathTest : public FilesTest, public ::testing::WithParamInterface<MapCase> {};

TEST_P(MapWindowsPathTest, Maps)
{
    const MapCase &c = GetParam();
    const QString mapped = sys::mapWindowsPath(QString::fromUtf8(c.windowsName));
    // A path that cannot be mapped gives an empty result, and fileExists on that result is false.
    if (!c.expected) {
        EXPECT_TRUE(mapped.isEmpty()) << mapped.toStdString();
        EXPECT_FALSE(sys::fileExists(mapped));
    } else {
        // Both sides go through cleanPath, so doubled or trailing slashes in the mapped path do
        // not matter.
        EXPECT_EQ(QDir::cleanPath(mapped), QDir::cleanPath(m_root + QLatin1Char('/') + QString::fromUtf8(c.expected)));
    }
}

// Every segment matches an existing entry regardless of case, "." is dropped and ".." removes the
// segment before it. A missing last segment keeps the given spelling under matched folders. An
// .EXE name maps to the program file without its extension. Drive letters, drive-relative paths
// and UNC paths map to nothing.
const MapCase kMapCases[] = {
    {"BackslashesAndCase", "docs\\LETTERS\\note.doc", "Docs/Letters/Note.DOC"},
    {"DotDotClimbs", "Docs\\Letters\\..\\..\\pictemp", "PicTemp"},
    {"DotSkipped", ".\\Docs\\.\\letters\\NOTE.doc", "Docs/Letters/Note.DOC"},
    {"MissingKeptAsGiven", "docs\\New File.txt", "Docs/New File.txt"},
    {"ExeIsTheProgram", "MARVOLEN.EXE", "marvolen"},
    {"DriveLetter", "C:\\Docs\\Letters\\Note.doc", nullptr},
    {"DriveRelative", "d:note.doc", nullptr},
    {"Unc", "\\\\server\\share\\note.doc", nullptr},
};

INSTANTIATE_TEST_SUITE_P(Cases, MapWindowsPathTest, ::testing::ValuesIn(kMapCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FilesTest, DotDotNeverClimbsAboveTheRoot)
{
    // A leading backslash starts from the file system root, where ".." has nothing to remove, so
    // two of them still give /tmp.
    EXPECT_EQ(sys::mapWindowsPath(QStringLiteral("\\..\\..\\tmp")), QStringLiteral("/tmp"));
}

TEST(CodePage936, RoundTripsAndReportsWhatItCannotWrite)
{
    const QString text = QStringLiteral("图片库 go");
    bool ok = false;
    const QByteArray bytes = sys::toCp936(text, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(sys::fromCp936(bytes), text);
    EXPECT_TRUE(sys::canEncodeCp936(text));

    // Hangul has no code page 936 bytes: canEncodeCp936 says so, and toCp936 puts '?' in its place
    // and clears ok.
    const QString korean = QStringLiteral("a한b");
    EXPECT_FALSE(sys::canEncodeCp936(korean));
    EXPECT_EQ(sys::toCp936(korean, &ok), QByteArray("a?b"));
    EXPECT_FALSE(ok);
}

} // namespace
