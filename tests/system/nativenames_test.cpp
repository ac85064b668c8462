/*
 * Checks that a program folder made from raw bytes is reached through the sys:: name helpers,
 * whether or not Qt's file name decoding can carry those bytes. The fixture creates the folder
 * with POSIX calls under a QTemporaryDir, puts a Readme.PDF and a Docs sub-folder in it, and
 * registers it with setProgramFolderNative. On teardown it unregisters the folder before deleting
 * the tree with nftw. The one parameterised test covers the folder's alias, native and shown
 * forms, lookup by a name in other letter case, writing and removing a file, and the
 * current-folder and nearest-named-folder queries, for one name that needs an alias and one that
 * does not.
 */
#include "platform/system/files.h"
#include "platform/system/nativenames.h"
#include "platform/system/programfolder.h"
#include "platform/system/regularfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One folder name under test, with the form a message should show and whether Qt needs an alias
// for it.
struct FolderCase
{
    const char *name;
    const char *folder; // the folder's name as bytes
    const char *shown;  // as a message shows it
    bool aliased;       // Qt cannot carry the name as it stands
    // Lets gtest print a failing case by its name rather than by the raw struct.
    friend void PrintTo(const FolderCase &c, std::ostream *os) { *os << c.name; }
};

// A program folder named by its bytes, with a file and a sub-folder in it.
class ProgramFolderNames : public testing::TestWithParam<FolderCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        // The path is built as bytes, so the name reaches mkdir unchanged even when Qt could not
        // decode it.
        m_folder = QFile::encodeName(m_root.path()) + '/' + GetParam().folder;
        ASSERT_EQ(::mkdir(m_folder.constData(), 0755), 0);
        ASSERT_EQ(::mkdir((m_folder + "/Docs").constData(), 0755), 0);
        // The mixed-case name on disk is what the lower-case lookups later in the test must find.
        const int fd = ::open((m_folder + "/Readme.PDF").constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "%PDF", 4), 4);
        ::close(fd);
        // Registered last, so the folder already holds its file and sub-folder when the helpers
        // first see it.
        sys::setProgramFolderNative(m_folder);
    }
    void TearDown() override
    {
        // Cleared before the tree is deleted, so no later test sees a program folder that no
        // longer exists.
        sys::setProgramFolderNative(QByteArray());
        // Qt cannot remove what it cannot name.
        ::nftw(m_folder.constData(), [](const char *path, const struct stat *, int, struct FTW *) { return ::remove(path); },
               8, FTW_DEPTH | FTW_PHYS);
    }

    QTemporaryDir m_root;
    QByteArray m_folder;
};

TEST_P(ProgramFolderNames, FilesOfTheFolderAreReachedByTheirRealName)
{
    const FolderCase &c = GetParam();
    // Checks the table against Qt itself: a name is aliased exactly when
    // encodeName(decodeName(bytes)) does not give the same bytes back.
    EXPECT_EQ(QFile::encodeName(QFile::decodeName(m_folder)) != m_folder, c.aliased) << "what Qt itself keeps";
    const QString folder = sys::programFolder();
    EXPECT_EQ(sys::isAlias(folder), c.aliased);
    EXPECT_EQ(sys::nativePath(folder), m_folder);
    // The shown form is the root path, a slash, then the table's shown name.
    EXPECT_EQ(sys::shownPath(folder), m_root.path() + QLatin1Char('/') + QString::fromUtf8(c.shown));

    const QString help = sys::programFile(QStringLiteral("readme.pdf"));
    // The lower-case request resolves to the file's real on-disk name, Readme.PDF.
    EXPECT_EQ(sys::nativePath(help), m_folder + "/Readme.PDF");
    QFile file(help);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << help.toStdString();
    EXPECT_EQ(file.readAll(), "%PDF");
    // A Windows-style path with backslashes, a ".." step and other letter case must still name an
    // existing file.
    EXPECT_TRUE(sys::fileExists(sys::mapWindowsPath(QStringLiteral("docs\\..\\README.pdf"))));

    const QString handOff = sys::programFile(QStringLiteral("filetemp.txt"));
    // The write is checked through the native byte path below, so it must land in the real folder
    // and not under the alias.
    ASSERT_TRUE(sys::replaceFile(handOff, "x.pmt\r\ngo\r\n"));
    struct stat st;
    EXPECT_EQ(::stat((m_folder + "/filetemp.txt").constData(), &st), 0);
    EXPECT_EQ(sys::readRegularFile(handOff, 100), QByteArray("x.pmt\r\ngo\r\n"));
    EXPECT_TRUE(sys::removeFile(handOff));
    EXPECT_NE(::stat((m_folder + "/filetemp.txt").constData(), &st), 0);

    // The current folder: a dialog that starts there is given the alias; the nearest folder Qt can name is
    // what a dialog may keep for later.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder));
    const QString current = sys::unnamedCurrentFolder();
    // Only an aliased folder gives a non-empty answer; for a name Qt can carry the result is
    // empty.
    EXPECT_EQ(current.isEmpty(), !c.aliased);
    if (c.aliased) {
        EXPECT_EQ(sys::nativePath(current), m_folder);
    }
    EXPECT_TRUE(QDir::setCurrent(before));
    const QString docs = sys::mapWindowsPath(QStringLiteral("docs"));
    // For an aliased folder the nearest folder Qt can name is the temporary root above it;
    // otherwise it is Docs itself, in its on-disk case.
    EXPECT_EQ(sys::nearestNamedFolder(docs), c.aliased ? m_root.path() : folder + QStringLiteral("/Docs"));
}

const FolderCase kFolders[] = {
    {"CodePage936Bytes", "g\xD7\xCA\xC1\xCF", "g资料", true},
    {"Utf8OutsideTheCodePage", "j\xC3\xB6rg", "jörg", false},
};

// Each test is named after its case, so a failure shows which folder name broke.
INSTANTIATE_TEST_SUITE_P(Folders, ProgramFolderNames, testing::ValuesIn(kFolders),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
