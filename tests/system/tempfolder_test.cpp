/*
 * Tests the per-process private temporary folder and the sweep of folders left behind by ended
 * processes. privateTempFolder makes one owner-only folder per process and tempFile names files
 * inside it. That folder must be removed on normal exit, SIGTERM and SIGINT, but not by a forked
 * child, and it must be made under TMPDIR even when that path's name is raw code page 936 bytes.
 * folderOfChild and HeldFolderProcess fork children that report their folder through a pipe;
 * HeldFolderProcess keeps its child blocked on a release pipe until kill sends SIGKILL, leaving
 * the folder as a crash would. removeEndedTempFolders must then remove only private, unheld
 * folders of ours under tempFoldersParent, and leave alone a parent that is a link, open to others
 * or owned by another user.
 */
#include "platform/system/tempfolder.h"

#include "platform/system/nativenames.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <iostream>
#include <sys/stat.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs body in a forked child that reports its temporary folder through a pipe; returns the folder.
// With childPid, the child is left running and its id returned instead of waited for.
template<typename Body>
QString folderOfChild(Body body, int *status, pid_t *childPid = nullptr)
{
    // The pipe carries the folder path from child to parent.
    int fds[2];
    if (::pipe(fds) != 0)
        return QString();
    const pid_t pid = ::fork();
    // In the child the folder is created and a PicTemp file is written in it before the path is
    // reported, so the parent can rely on a non-empty folder.
    if (pid == 0) {
        ::close(fds[0]);
        const QByteArray folder = QFile::encodeName(sys::privateTempFolder());
        QFile file(sys::tempFile(QStringLiteral("PicTemp")));
        file.open(QIODevice::WriteOnly);
        file.write("ok");
        file.close();
        // Exit 3 marks a failed report and exit 4 a body that returned; _exit runs no exit-time
        // clean-up, so only the body decides whether the folder is removed.
        if (::write(fds[1], folder.constData(), folder.size()) < 0)
            ::_exit(3);
        ::close(fds[1]);
        body();
        ::_exit(4);
    }
    ::close(fds[1]);
    QByteArray folder;
    char buffer[512];
    ssize_t n;
    // EOF arrives when the child closes its write end just before the body runs, so the parent
    // does not wait on a body that blocks.
    while ((n = ::read(fds[0], buffer, sizeof buffer)) > 0)
        folder.append(buffer, n);
    ::close(fds[0]);
    // With childPid the caller takes over the child and must reap it; status is then left
    // untouched.
    if (childPid)
        *childPid = pid;
    else
        ::waitpid(pid, status, 0);
    // decodeName turns the reported bytes back into the QString form that privateTempFolder gave
    // in the child.
    return QFile::decodeName(folder);
}

TEST(PrivateTempFolder, IsPrivateAndRemovable)
{
    const QString folder = sys::privateTempFolder();
    ASSERT_FALSE(folder.isEmpty());
    // 0x7777 keeps every Owner, User, Group and Other flag; only the owner's read, write and
    // execute may remain, which Qt reports in both the Owner and the User triples.
    EXPECT_EQ(QFileInfo(folder).permissions() & 0x7777,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::WriteUser
                  | QFile::ExeUser);
    // A second call returns the same folder rather than making another.
    EXPECT_EQ(sys::privateTempFolder(), folder);
    QFile file(sys::tempFile(QStringLiteral("RichTemp1")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    sys::removePrivateTempFolder();
    EXPECT_FALSE(QFileInfo::exists(folder));
    const QString again = sys::privateTempFolder();
    // After removal the next call makes a fresh folder with a different path.
    EXPECT_NE(again, folder);
    EXPECT_TRUE(QFileInfo(again).isDir());
}

TEST(PrivateTempFolder, RemovedAtNormalExit)
{
    int status = 0;
    // std::exit runs normal exit processing, and that alone must remove the folder.
    const QString folder = folderOfChild([] { std::exit(0); }, &status);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_FALSE(QFileInfo::exists(folder));
}

TEST(PrivateTempFolder, RemovedOnTermAndInterrupt)
{
    for (int signalNumber : {SIGTERM, SIGINT}) {
        int status = 0;
        // The child ends by the raised signal itself, and the folder must still be gone, as the
        // WIFSIGNALED and WTERMSIG checks together require.
        const QString folder = folderOfChild([signalNumber] { ::raise(signalNumber); }, &status);
        ASSERT_FALSE(folder.isEmpty());
        EXPECT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), signalNumber);
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
    }
}

TEST(PrivateTempFolder, ChildDoesNotRemoveParentsFolder)
{
    // The folder exists before the fork; the child's normal exit must not remove the parent's
    // copy.
    const QString parentFolder = sys::privateTempFolder();
    const pid_t pid = ::fork();
    if (pid == 0)
        std::exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(QFileInfo(parentFolder).isDir());
}

// The TMPDIR inside a folder whose name is code page 936 bytes (a program folder unpacked from a Windows
// archive): the parent is made inside that folder, named from its bytes, and the working files are written
// in the private folder below it, for root and for another user alike.
TEST(PrivateTempFolder, MadeBelowATmpdirNamedInCodePage936Bytes)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Other users must be able to pass through the root to reach the tmp folder when the test runs
    // as nobody.
    ASSERT_EQ(::chmod(QFile::encodeName(root.path()).constData(), 0755), 0);
    const QByteArray program = QFile::encodeName(root.path()) + "/g\xD7\xCA\xC1\xCF";
    const QByteArray tmp = program + "/tmp";
    ASSERT_EQ(::mkdir(program.constData(), 0755), 0);
    ASSERT_EQ(::mkdir(tmp.constData(), 0700), 0);
    // chmod after mkdir, since the umask can clear bits at creation; 01777 makes the folder
    // writable by all with the sticky bit, as /tmp is.
    ASSERT_EQ(::chmod(tmp.constData(), 01777), 0);
    const passwd *nobody = ::getpwnam("nobody");
    const struct
    {
        const char *name;
        bool anotherUser;
    } users[] = {{"this user", false}, {"another user", true}};
    for (const auto &user : users) {
        // The other-user case needs root to switch users and a nobody account; without them it is
        // reported and skipped.
        if (user.anotherUser && (::geteuid() != 0 || !nobody)) {
            std::cout << "[ SKIPPED  ] " << user.name << ": needs root and the user nobody\n";
            continue;
        }
        const uid_t uid = user.anotherUser ? nobody->pw_uid : ::geteuid();
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fds[0]);
            // The group is dropped before the user, because after setuid the process may no longer
            // change its group.
            if (user.anotherUser && (::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0))
                ::_exit(3);
            ::setenv("TMPDIR", tmp.constData(), 1);
            QFile file(sys::tempFile(QStringLiteral("PicTemp")));
            const bool written = file.open(QIODevice::WriteOnly) && file.write("ok") == 2;
            file.close();
            // nativePath gives the folder's bytes, since a path below these bytes cannot be
            // carried as a Qt name.
            const QByteArray report = (written ? "written " : "refused ") + sys::nativePath(sys::privateTempFolder());
            if (::write(fds[1], report.constData(), report.size()) < 0)
                ::_exit(4);
            // Left in place for the test to look at: _exit runs no clean-up.
            ::_exit(0);
        }
        ::close(fds[1]);
        QByteArray report;
        char buffer[512];
        for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
            report.append(buffer, n);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << user.name;

        // The expected parent is <TMPDIR>/tessan-work-<uid>, for example tessan-work-0 when run as
        // root.
        const QByteArray parent = tmp + "/tessan-work-" + QByteArray::number(qulonglong(uid));
        EXPECT_TRUE(report.startsWith("written " + parent + '/')) << user.name << ": " << report.toStdString();
        struct stat info;
        ASSERT_EQ(::lstat(parent.constData(), &info), 0) << user.name;
        // lstat does not follow links, so the parent must be a real directory owned by the user,
        // with mode exactly 0700.
        EXPECT_TRUE(S_ISDIR(info.st_mode) && info.st_uid == uid && (info.st_mode & 07777) == 0700) << user.name;
        // Whatever follows "written " is the private folder's path; its PicTemp must hold the two
        // bytes written.
        const QByteArray picTemp = report.mid(int(qstrlen("written "))) + "/PicTemp";
        EXPECT_EQ(::stat(picTemp.constData(), &info), 0) << user.name;
        EXPECT_EQ(info.st_size, 2) << user.name;
    }
}

// A forked process with a private folder made under parent, which it reports and then keeps until it is
// killed; killing it outright (SIGKILL) leaves the folder behind, as a crash would.
class HeldFolderProcess
{
public:
    explicit HeldFolderProcess(const QString &parent)
    {
        // TMPDIR points at parent only while the child is forked; afterwards it is restored, or
        // unset if it was not set before.
        const QByteArray oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(parent));
        int status = 0;
        int release[2];
        if (::pipe(release) != 0)
            return;
        m_folder = folderOfChild(
            [&] {
                ::close(release[1]);
                char c;
                while (::read(release[0], &c, 1) > 0) {
                }
            },
            &status, &m_pid);
        ::close(release[0]);
        m_release = release[1];
        qputenv("TMPDIR", oldTmp);
        if (oldTmp.isNull())
            qunsetenv("TMPDIR");
    }
    ~HeldFolderProcess() { kill(); }
    QString folder() const { return m_folder; }
    void kill()
    {
        // Returns early when there is no child, for example after a failed pipe, or when kill has
        // already run, so the destructor after an explicit kill does nothing.
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        ::close(m_release);
        m_pid = 0;
    }

private:
    QString m_folder;
    pid_t m_pid = 0;
    int m_release = -1;
};

TEST(EndedTempFolders, OnlyFoldersOfEndedProcessesAreRemoved)
{
    QTemporaryDir parent;
    ASSERT_TRUE(parent.isValid());
    HeldFolderProcess live(parent.path());
    HeldFolderProcess ended(parent.path());
    // Process folders are made directly under tempFoldersParent of the given temporary folder.
    ASSERT_TRUE(live.folder().startsWith(sys::tempFoldersParent(parent.path()) + QLatin1Char('/')));
    ASSERT_TRUE(QFileInfo(ended.folder()).isDir());
    ended.kill();
    ASSERT_TRUE(QFileInfo::exists(ended.folder() + QStringLiteral("/PicTemp")));

    // Just ended: left for a later start.
    EXPECT_EQ(sys::removeEndedTempFolders(parent.path(), std::chrono::seconds(60)), 0);
    EXPECT_TRUE(QFileInfo(ended.folder()).isDir());

    EXPECT_EQ(sys::removeEndedTempFolders(parent.path(), std::chrono::seconds(0)), 1);
    EXPECT_FALSE(QFileInfo::exists(ended.folder()));
    // The live child still holds its folder, so the sweep leaves it.
    EXPECT_TRUE(QFileInfo::exists(live.folder() + QStringLiteral("/PicTemp")));

    live.kill();
    // Once that child is killed as well, the next sweep removes its folder too.
    EXPECT_EQ(sys::removeEndedTempFolders(parent.path(), std::chrono::seconds(0)), 1);
    EXPECT_FALSE(QFileInfo::exists(live.folder()));
}

// Read, write and execute for the owner only, the mode a left folder must have to count as ours.
constexpr QFile::Permissions kPrivate = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// A folder that looks like one an ended process left: private, unheld, with a working file in it.
void makeLeftFolder(const QString &path, QFile::Permissions permissions = kPrivate)
{
    ASSERT_TRUE(QDir().mkdir(path));
    QFile file(path + QStringLiteral("/PicTemp"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Permissions are set last, after PicTemp is written, so a restrictive mode cannot block the
    // write.
    ASSERT_TRUE(QFile::setPermissions(path, permissions));
}

TEST(EndedTempFolders, LeavesWhatIsNotAnUnheldPrivateFolderOfOurs)
{
    QTemporaryDir root;
    QTemporaryDir outside;
    ASSERT_TRUE(root.isValid() && outside.isValid());
    QFile kept(outside.filePath(QStringLiteral("kept")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    const QString parentPath = sys::tempFoldersParent(root.path());
    // The parent must be a direct child of the temporary folder passed to the sweep.
    ASSERT_EQ(QFileInfo(parentPath).path(), root.path());
    ASSERT_TRUE(QDir().mkdir(parentPath));
    ASSERT_TRUE(QFile::setPermissions(parentPath, kPrivate));
    const QDir dir(parentPath);
    // A link inside the parent that points outside it; the sweep must neither remove the link nor
    // reach the kept file through it.
    ASSERT_TRUE(QFile::link(outside.path(), dir.filePath(QStringLiteral("Link01"))));
    const struct
    {
        const char *name;
        QFile::Permissions permissions;
    } folders[] = {
        {"Open01", kPrivate | QFile::ReadOther | QFile::ExeOther},
        {"toolong", kPrivate},
        {"ab.def", kPrivate},
    };
    for (const auto &folder : folders)
        makeLeftFolder(dir.filePath(QLatin1String(folder.name)), folder.permissions);
    // Beside the parent, in the temporary folder itself: the user's own folders, named as mktemp names
    // them, are not ours whatever their name.
    const QString users[] = {root.filePath(QStringLiteral("tessan-Abc123")), root.filePath(QStringLiteral("other-Abc123"))};
    for (const QString &folder : users)
        makeLeftFolder(folder);
    // A folder held by an open descriptor of this process.
    makeLeftFolder(dir.filePath(QStringLiteral("Held01")));
    const int held = ::open(QFile::encodeName(dir.filePath(QStringLiteral("Held01"))).constData(),
                            O_RDONLY | O_DIRECTORY);
    ASSERT_GE(held, 0);
    // Held01 is held through this open descriptor with a shared flock; the sweep must skip it
    // while the lock stands.
    ASSERT_EQ(::flock(held, LOCK_SH), 0);

    // No entry qualifies, so the count is zero.
    EXPECT_EQ(sys::removeEndedTempFolders(root.path(), std::chrono::seconds(0)), 0);
    for (const auto &folder : folders)
        EXPECT_TRUE(QFileInfo(dir.filePath(QLatin1String(folder.name))).isDir()) << folder.name;
    for (const QString &folder : users)
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/PicTemp"))) << folder.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Link01"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(kept.fileName()));
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Held01"))).isDir());

    ::close(held);
    // Closing the descriptor releases the lock, so Held01 is now the only folder swept.
    EXPECT_EQ(sys::removeEndedTempFolders(root.path(), std::chrono::seconds(0)), 1);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("Held01"))));
    EXPECT_TRUE(QFileInfo(parentPath).isDir()) << "the parent stays for the next process";
}

// What can stand at the parent's name that is not a private folder of ours: nothing in it is swept, and a
// process makes its folder in the temporary folder itself instead.
enum class OddParent { LinkToAFolder, OpenToOthers, OtherUsers };

struct OddParentCase
{
    const char *name;
    OddParent oddity;
    friend void PrintTo(const OddParentCase &c, std::ostream *os) { *os << c.name; }
};

class TempFoldersParent : public testing::TestWithParam<OddParentCase>
{
};

TEST_P(TempFoldersParent, NotOursIsNeitherSweptNorUsed)
{
    QTemporaryDir root;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(root.isValid() && elsewhere.isValid());
    const QString parentPath = sys::tempFoldersParent(root.path());
    QString inside = parentPath + QStringLiteral("/Left01");
    // Each case puts at the parent's name something that is not a private folder of ours, with a
    // left folder reachable through it for a wrong sweep to find.
    switch (GetParam().oddity) {
    case OddParent::LinkToAFolder:
        ASSERT_TRUE(QFile::setPermissions(elsewhere.path(), kPrivate));
        // The parent's name is a link to a private folder, so a sweep that followed links would
        // remove Left01 in it.
        ASSERT_TRUE(QFile::link(elsewhere.path(), parentPath));
        inside = elsewhere.filePath(QStringLiteral("Left01"));
        makeLeftFolder(inside);
        break;
    case OddParent::OpenToOthers:
        // The parent itself is made as a left folder, but writable by everyone.
        makeLeftFolder(parentPath, kPrivate | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
        makeLeftFolder(inside);
        break;
    case OddParent::OtherUsers: {
        if (::geteuid() != 0)
            GTEST_SKIP() << "needs root to give a folder to another user";
        const passwd *nobody = ::getpwnam("nobody");
        ASSERT_NE(nobody, nullptr);
        makeLeftFolder(parentPath);
        makeLeftFolder(inside);
        // Ownership passes to nobody after both folders exist, so the parent keeps a private mode
        // but is not ours.
        ASSERT_EQ(::chown(QFile::encodeName(parentPath).constData(), nobody->pw_uid, nobody->pw_gid), 0);
        break;
    }
    }
    // In every case nothing is swept, and Left01's PicTemp is still there.
    EXPECT_EQ(sys::removeEndedTempFolders(root.path(), std::chrono::seconds(0)), 0);
    EXPECT_TRUE(QFileInfo::exists(inside + QStringLiteral("/PicTemp")));

    HeldFolderProcess process(root.path());
    // With the parent unusable, the new process makes its folder directly in the temporary folder,
    // under the tessan- prefix.
    EXPECT_EQ(QFileInfo(process.folder()).path(), root.path()) << process.folder().toStdString();
    EXPECT_TRUE(QFileInfo(process.folder()).fileName().startsWith(QStringLiteral("tessan-")));
}

const OddParentCase oddParents[] = {
    {"LinkToAFolder", OddParent::LinkToAFolder},
    {"OpenToOthers", OddParent::OpenToOthers},
    {"OtherUsers", OddParent::OtherUsers},
};

INSTANTIATE_TEST_SUITE_P(Parents, TempFoldersParent, testing::ValuesIn(oddParents),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
