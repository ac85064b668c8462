/*
 * Tests the store of link copies: the names copies get, the private sub-folder each extraction
 * receives, and pruning. Pruning removes only old sub-folders that no live process holds. The
 * cross-process case starts the helper program and waits until it reports that it holds a copy. It
 * then prunes while the helper runs and again after the helper's input is closed. Sub-folders left
 * by earlier processes are faked with back-dated times.
 */
#include "library/linkcopies.h"
#include "tests/library/qtprinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <utime.h>

using namespace library;

namespace {

TEST(LinkCopies, CopyNameKeepsTheExtensionWithItsDot)
{
    // Each name is "linktemp" plus the text from the last dot of the final path part, with either
    // slash as separator. In "dir.v2\\readme" the dot lies in a folder, so there is no ending.
    // "trailing." shows that an empty ending is dropped, and "a.tar.gz" that only the last ending
    // is kept.
    const std::pair<const char *, const char *> cases[] = {
        {"manual.docx", "linktemp.docx"}, {"docs\\说明.DOC", "linktemp.DOC"}, {"lib/other.pmt", "linktemp.pmt"},
        {"readme", "linktemp"},           {"dir.v2\\readme", "linktemp"},     {"trailing.", "linktemp"},
        {"a.tar.gz", "linktemp.gz"},
    };
    for (const auto &[link, name] : cases)
        EXPECT_EQ(LinkCopies::copyName(QString::fromUtf8(link)), QString::fromUtf8(name)) << link;
    // An ending of 300 letters is not kept.
    EXPECT_EQ(LinkCopies::copyName("x." + QString(300, 'a')), "linktemp");
}

int modeOf(const QString &path)
{
    struct stat st;
    // Gives the permission bits of path, or -1 when stat fails, so a missing folder never matches
    // 0700.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

TEST(LinkCopies, EachExtractionGetsAFreshPrivateSubFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LinkCopies copies(dir.filePath("cache/tessan-marvolen/links"));
    const QString first = copies.newCopyPath("a\\b.pmt");
    const QString second = copies.newCopyPath("a\\b.pmt");
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    // The same link twice gives two sub-folders, so two extractions never share a copy.
    EXPECT_NE(QFileInfo(first).path(), QFileInfo(second).path());
    EXPECT_EQ(QFileInfo(first).fileName(), "linktemp.pmt");
    EXPECT_EQ(modeOf(copies.folder()), 0700);
    // The store's parent is checked too: both levels the store makes are open to the owner only.
    EXPECT_EQ(modeOf(QFileInfo(copies.folder()).path()), 0700);
    EXPECT_EQ(modeOf(QFileInfo(first).path()), 0700);
    EXPECT_TRUE(copies.isCopy(first));
    // A file lying directly in the store, outside any sub-folder, does not count as a copy.
    EXPECT_FALSE(copies.isCopy(dir.filePath("cache/tessan-marvolen/links/linktemp.pmt")));
    EXPECT_FALSE(copies.isCopy("/tmp/elsewhere/linktemp.pmt"));

    // This process holds both: even a prune of everything leaves them.
    EXPECT_EQ(copies.prune(std::chrono::seconds(0)), 0);
    EXPECT_TRUE(QFileInfo::exists(QFileInfo(first).path()));
}

TEST(LinkCopies, RefusesAFolderThatIsALink)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("real"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("store"));
    // store/links is made a symbolic link to real, so the store path exists but is not a plain
    // folder.
    ASSERT_TRUE(QFile::link(dir.filePath("real"), dir.filePath("store/links")));
    LinkCopies copies(dir.filePath("store/links"));
    EXPECT_TRUE(copies.newCopyPath("a.doc").isEmpty());
}

// A sub-folder that an earlier process left, with its copy, last changed secondsAgo.
QString leftSubFolder(const QString &store, const QString &name, int secondsAgo)
{
    const QString folder = store + '/' + name;
    QDir().mkpath(folder);
    QFile copy(folder + "/linktemp.pmt");
    copy.open(QIODevice::WriteOnly);
    copy.write("jet");
    copy.close();
    // The folder's time is set last, because writing the copy into it changes the folder's
    // modification time.
    const time_t when = time(nullptr) - secondsAgo;
    const utimbuf times{when, when};
    ::utime(QFile::encodeName(folder).constData(), &times);
    return folder;
}

TEST(LinkCopies, PruneRemovesOnlyOldUnheldSubFolders)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LinkCopies copies(dir.filePath("links"));
    // newCopyPath creates the store, which leftSubFolder then fills beside the copy this process
    // holds.
    ASSERT_FALSE(copies.newCopyPath("x.doc").isEmpty()); // makes the store
    const QString old = leftSubFolder(copies.folder(), "old111", 2 * 24 * 3600);
    const QString recent = leftSubFolder(copies.folder(), "new222", 3600);
    // The default age lies between one hour and two days: only the two-day folder goes, and prune
    // returns the count it removed.
    EXPECT_EQ(copies.prune(), 1);
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_TRUE(QFileInfo::exists(recent + "/linktemp.pmt"));
}

TEST(LinkCopies, AFolderHeldByAnotherProcessIsLeftAlone)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LinkCopies copies(dir.filePath("links"));
    ASSERT_FALSE(copies.newCopyPath("x.doc").isEmpty());
    const QString folder = leftSubFolder(copies.folder(), "abc123", 3 * 24 * 3600);

    // A second marvolen opens the copy; a third one, started later, prunes.
    QProcess second;
    // The helper runs in its own process and holds the copy until its standard input ends.
    second.start(QStringLiteral(LINKCOPIES_HELPER), {copies.folder(), folder + "/linktemp.pmt"});
    ASSERT_TRUE(second.waitForStarted());
    // Reading "held" first makes sure the hold is in place before this process prunes.
    ASSERT_TRUE(second.waitForReadyRead(10000));
    ASSERT_EQ(second.readLine().trimmed(), "held");

    EXPECT_EQ(copies.prune(), 0);
    EXPECT_TRUE(QFileInfo::exists(folder + "/linktemp.pmt"));

    // Closing the write channel gives the helper end of input, so it exits and its hold ends.
    second.closeWriteChannel();
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(copies.prune(), 1) << "once the holder has ended the old folder goes";
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(LinkCopies, HoldRefusesPathsOutsideTheStore)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    LinkCopies copies(dir.filePath("links"));
    // A path outside the store, and one inside it whose sub-folder does not exist, are both
    // refused.
    EXPECT_FALSE(copies.hold(dir.filePath("other/linktemp.pmt")));
    EXPECT_FALSE(copies.hold(dir.filePath("links/missing/linktemp.pmt")));
}

} // namespace
