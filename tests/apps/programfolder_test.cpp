// Both programs in a real program folder whose name Qt cannot carry as it stands: the bytes of a folder
// name from an archive made on Windows (code page 936, not UTF-8; its files named so too), and beside it a
// UTF-8 name with a letter that code page 936 lacks. The programs are copies of marvolenprogram and
// kelvadoprogram named marvolen and kelvado, started in the folder by its bytes as a user would start them
// there; xdg-open and xdg-mime are stand-ins that record the bytes they are given.
#include "tests/catalogue/fixture.h"

#include "platform/system/codepage.h"
#include "tools/makesample/userfilertf.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <ftw.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// run() walks this to copy the test's own environment into each program it starts, less the
// variables it replaces.
extern char **environ;

namespace apps_test {
namespace {

using catalogue_test::NodeRow;

// One bound for every wait here: a program's exit in run(), and the polling in reports() and
// opened().
constexpr int kWaitMs = 60000;
// The cover saved as 封面.jpg has this size, so a marvolen report of "picture 64x48" shows that the
// cover was the picture it showed.
const QSize kCoverSize(64, 48);
// The picture in the 图片 folder has this size; kelvado's report of "picture 40x30" shows that it
// found that folder's picture.
const QSize kInterfacePictureSize(40, 30);

// One parameter of the suite: each test runs once per entry of kFolders, with its program folder
// renamed to folder.
struct FolderCase
{
    const char *name;
    const char *folder;      // the program folder's name, as bytes
    bool entriesInCodePage936; // its files named as such an archive unpacks them
    const char *shown;       // the name as a message shows it
    // Makes gtest print a case by its name, not by the raw bytes of folder.
    friend void PrintTo(const FolderCase &c, std::ostream *os) { *os << c.name; }
};

const FolderCase kFolders[] = {
    {"CodePage936Bytes", "g\xD7\xCA\xC1\xCF", true, "g资料"},
    {"Utf8OutsideTheCodePage", "j\xC3\xB6rg", false, "jörg"},
};

// The lines of User_file.rtf before userFileRtf wraps them; kelvado's test expects its caption to
// be the title on the first line, and its links name the files that SetUp writes.
QString userFileText()
{
    return QStringList{
        QStringLiteral("标题:,工程资料,"),
        QStringLiteral("横幅:,欢迎,字体:,黑体,文字颜色:,000000255,菜单颜色:,192192192,"),
        QStringLiteral("界面图片:,图片,"),
        QStringLiteral("图片链接:,说明.txt,"),
        QStringLiteral("显示菜单:,true,"),
        QStringLiteral("标记,菜单项,链接,有效,"),
        QStringLiteral("+,图库,第二.pmt,1,"),
        QStringLiteral("是否显示按钮,false,缩放:,false,"),
        QStringLiteral("标题,链接,提示,左,上,宽,高,颜色,"),
        QStringLiteral("是否显示标签,false,缩放:,false,"),
        QStringLiteral("标题,链接,提示,左,上,字体,字号,颜色,"),
        QStringLiteral("是否显示目录树,true,颜色:,255255255,"),
        QStringLiteral("标记,节点,链接,展开,"),
        QStringLiteral("+,说明,说明.txt,1,"),
    }.join(QLatin1Char('\n'));
}

// A child row of the catalogue whose key is also its text, so that "right-click:KEY" finds it;
// link names the file that a click on it should open.
NodeRow linkNode(const QString &key, qint64 sort, const QString &link)
{
    NodeRow node;
    node.key = key;
    node.text = key;
    node.sort = sort;
    node.keyIndex = QStringLiteral("1_");
    node.parent = QStringLiteral("ischild");
    node.picture = 10;
    node.link = link;
    return node;
}

// Writes through POSIX by the bytes of path, so that a name that is not UTF-8 is used as it
// stands; false when open fails, the single write is short, or close fails.
bool writeBytes(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    return ::close(fd) == 0 && ok;
}

// Empty when the file cannot be opened, as before xdg-open has written anything, which opened()
// reads as no lines yet; a read error ends the loop with what was read so far.
QByteArray readBytes(const QByteArray &path)
{
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, qsizetype(n));
    ::close(fd);
    return bytes;
}

// Each test gets a fresh root holding stage (the program folder while it still has a UTF-8 name),
// bin (the scripts), reports and outside.
class ProgramFolderTest : public testing::TestWithParam<FolderCase>
{
protected:
    // Every file is written while the folder still has a name Qt can carry; the renames to
    // code-page bytes and to the case's folder name come last, since after them Qt paths no longer
    // reach the files.
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        const QString stage = m_root.filePath(QStringLiteral("stage"));
        const QDir root(m_root.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("stage/图片")) && root.mkpath(QStringLiteral("bin"))
                    && root.mkpath(QStringLiteral("reports")) && root.mkpath(QStringLiteral("outside")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(MARVOLEN_PROGRAM), stage + QStringLiteral("/marvolen")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(KELVADO_PROGRAM), stage + QStringLiteral("/kelvado")));
        // posix_spawn needs the copies to be executable, so both are set to 0755 by their bytes.
        for (const char *program : {"/marvolen", "/kelvado"})
            ASSERT_EQ(::chmod(QFile::encodeName(stage + QLatin1String(program)).constData(), 0755), 0);
        // first.pmt holds two pictures and the nodes a (to 第二.pmt) and b (to 说明.txt) that the
        // right-click test clicks.
        ASSERT_TRUE(catalogue_test::writeLibrary(stage + QStringLiteral("/first.pmt"), catalogue_test::pictures(2),
                                                 {catalogue_test::rootRow(), linkNode(QStringLiteral("a"), 2, QStringLiteral("第二.pmt")),
                                                  linkNode(QStringLiteral("b"), 3, QStringLiteral("说明.txt"))}));
        ASSERT_TRUE(catalogue_test::writeLibrary(stage + QStringLiteral("/第二.pmt"), catalogue_test::pictures(1),
                                                 {catalogue_test::rootRow()}));
        // A library outside the program folder, so that kelvado's "open:../outside/lib.pmt" can be
        // expected to end in a refusal box.
        ASSERT_TRUE(catalogue_test::writeLibrary(m_root.filePath(QStringLiteral("outside/lib.pmt")),
                                                 catalogue_test::pictures(1), {catalogue_test::rootRow()}));
        QImage cover(kCoverSize, QImage::Format_RGB32);
        cover.fill(Qt::darkGreen);
        ASSERT_TRUE(cover.save(stage + QStringLiteral("/封面.jpg"), "JPG"));
        QImage picture(kInterfacePictureSize, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(stage + QStringLiteral("/图片/a.jpg"), "JPG"));
        ASSERT_TRUE(writeBytes(QFile::encodeName(stage + QStringLiteral("/说明.txt")), "说明\n"));
        // readme.pdf and fonts.conf keep ASCII names in both cases; the tests expect help to hand
        // readme.pdf to xdg-open and both programs to report this fonts.conf.
        ASSERT_TRUE(writeBytes(QFile::encodeName(stage + QStringLiteral("/readme.pdf")), "%PDF-1.4\n"));
        ASSERT_TRUE(writeBytes(QFile::encodeName(stage + QStringLiteral("/fonts.conf")),
                               "<?xml version=\"1.0\"?>\n<fontconfig><include ignore_missing=\"yes\">"
                               "/etc/fonts/fonts.conf</include></fontconfig>\n"));
        ASSERT_TRUE(writeBytes(QFile::encodeName(stage + QStringLiteral("/User_file.rtf")),
                               samplegen::userFileRtf(userFileText())));
        // The picture inside 图片 is renamed first: once 图片 itself has its code-page name, the UTF-8
        // path to a.jpg no longer exists.
        if (GetParam().entriesInCodePage936) {
            ASSERT_EQ(::rename(QFile::encodeName(stage + QStringLiteral("/图片/a.jpg")).constData(),
                               (QFile::encodeName(stage + QStringLiteral("/图片/")) + sys::toCp936(QStringLiteral("风景.jpg"))).constData()),
                      0);
            for (const QString &name : {QStringLiteral("图片"), QStringLiteral("封面.jpg"), QStringLiteral("说明.txt"),
                                        QStringLiteral("第二.pmt")}) {
                ASSERT_EQ(::rename(QFile::encodeName(stage + QLatin1Char('/') + name).constData(),
                                   (QFile::encodeName(stage) + '/' + sys::toCp936(name)).constData()),
                          0);
            }
        }
        // The case's raw bytes are appended to the encoded root, never passed through QString, and
        // the stage is moved there last.
        m_folder = QFile::encodeName(m_root.path()) + '/' + GetParam().folder;
        ASSERT_EQ(::rename(QFile::encodeName(stage).constData(), m_folder.constData()), 0);

        // opened.txt sits outside the program folder; the xdg-open script appends its first
        // argument as one line there, and xdg-mime always prints a program name, so every type has
        // a default.
        m_opened = QFile::encodeName(m_root.filePath(QStringLiteral("opened.txt")));
        writeScript(QStringLiteral("xdg-mime"), "#!/bin/sh\necho viewer.desktop\n");
        writeScript(QStringLiteral("xdg-open"), "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$TESSAN_TEST_OPENED\"\n");
    }

    // Qt cannot remove what it cannot name: the folder goes by its bytes.
    void TearDown() override
    {
        ::nftw(QFile::encodeName(m_root.path()).constData(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }
    // FTW_DEPTH visits a folder's entries before the folder, so each folder is empty when removed;
    // FTW_PHYS keeps links unfollowed; returning 0 goes on past a failed remove.
    static int removeEntry(const char *path, const struct stat *, int, struct FTW *)
    {
        ::remove(path);
        return 0;
    }

    void writeScript(const QString &name, const QByteArray &body)
    {
        const QByteArray path = QFile::encodeName(m_root.filePath(QStringLiteral("bin/") + name));
        ASSERT_TRUE(writeBytes(path, body));
        ASSERT_EQ(::chmod(path.constData(), 0755), 0);
    }

    // The name of a file of the program folder as it stands on disk.
    QByteArray fileInFolder(const QString &name) const
    {
        // Only the code-page case renames files, and readme.pdf and fonts.conf never; so "说明.txt"
        // there gives m_folder + "/" + its code-page bytes, and "readme.pdf" stays UTF-8.
        const bool codePage = GetParam().entriesInCodePage936 && name != QLatin1String("readme.pdf")
                              && name != QLatin1String("fonts.conf");
        return m_folder + '/' + (codePage ? sys::toCp936(name) : name.toUtf8());
    }
    // The folder as messages and captions are expected to name it: root plus the case's shown
    // name, whatever the bytes on disk.
    QString shownFolder() const { return m_root.path() + QLatin1Char('/') + QString::fromUtf8(GetParam().shown); }

    // Starts program ("marvolen" or "kelvado") of the program folder with the folder as its current folder,
    // asks actions of it, and waits for it to end; its exit code.
    int run(const char *program, const QByteArray &actions)
    {
        // PATH, FONTCONFIG_FILE and every XDG_ variable of the test are dropped, so the child sees
        // only the values set below: bin ahead of PATH finds the scripts first, and cache and
        // config stay under the root.
        QList<QByteArray> variables;
        for (char **variable = environ; *variable; ++variable) {
            const QByteArray entry(*variable);
            if (!entry.startsWith("PATH=") && !entry.startsWith("FONTCONFIG_FILE=") && !entry.startsWith("XDG_"))
                variables << entry;
        }
        variables << "PATH=" + QFile::encodeName(m_root.filePath(QStringLiteral("bin"))) + ':' + qgetenv("PATH")
                  << "QT_QPA_PLATFORM=offscreen"
                  << "XDG_CACHE_HOME=" + QFile::encodeName(m_root.filePath(QStringLiteral("cache")))
                  << "XDG_CONFIG_HOME=" + QFile::encodeName(m_root.filePath(QStringLiteral("config")))
                  << "TESSAN_TEST_REPORTS=" + QFile::encodeName(m_root.filePath(QStringLiteral("reports")))
                  << "TESSAN_TEST_OPENED=" + m_opened
                  << (program == QByteArray("marvolen") ? "TESSAN_TEST_MARVOLEN=" : "TESSAN_TEST_KELVADO=") + actions;
        // envp points into the buffers of variables, which must stay alive until posix_spawn has
        // copied them.
        std::vector<char *> envp;
        for (QByteArray &variable : variables)
            envp.push_back(variable.data());
        envp.push_back(nullptr);
        // The program is started by the bytes of its path, with the same path as argv[0], as a
        // user starting it in the folder would.
        QByteArray path = m_folder + '/' + program;
        char *argv[] = {path.data(), nullptr};

        // The chdir is done in the child by bytes, so the program's current folder is the program
        // folder even when Qt could not name it.
        posix_spawn_file_actions_t fileActions;
        posix_spawn_file_actions_init(&fileActions);
        posix_spawn_file_actions_addchdir_np(&fileActions, m_folder.constData());
        pid_t pid = 0;
        // posix_spawn returns an error number instead of setting errno; any failure makes run()
        // return -1, which the tests' ASSERT_EQ(..., 0) catches.
        const int started = ::posix_spawn(&pid, path.constData(), &fileActions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&fileActions);
        if (started != 0)
            return -1;
        int status = 0;
        // Polls every 20 ms; past kWaitMs the program is killed and reaped so no zombie is left,
        // and -1 is returned, as for a program ended by a signal.
        QDeadlineTimer deadline(kWaitMs);
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (deadline.hasExpired()) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                return -1;
            }
            QThread::msleep(20);
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The reports of program's runs that have ended; waits up to the time a run takes for count of them
    // (runs started by another program end after it).
    QList<QStringList> reports(const char *program, int count)
    {
        // Each pass rebuilds the list from program-*.txt, counting only reports with an "end"
        // line, since a report is written while its program runs; at the deadline it returns fewer
        // than count, which the tests' size checks catch.
        QList<QStringList> ended;
        QDeadlineTimer deadline(kWaitMs);
        do {
            ended.clear();
            const QDir folder(m_root.filePath(QStringLiteral("reports")));
            for (const QFileInfo &file : folder.entryInfoList({QLatin1String(program) + QStringLiteral("-*.txt")}, QDir::Files)) {
                QFile report(file.filePath());
                const QStringList lines = report.open(QIODevice::ReadOnly)
                                              ? QString::fromUtf8(report.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                                              : QStringList();
                if (lines.contains(QStringLiteral("end")))
                    ended << lines;
            }
            if (ended.size() >= count)
                break;
            QThread::msleep(20);
        } while (!deadline.hasExpired());
        return ended;
    }

    // What xdg-open was given, one line each, once count have come.
    QList<QByteArray> opened(int count)
    {
        QList<QByteArray> lines;
        QDeadlineTimer deadline(kWaitMs);
        do {
            // A trailing newline leaves an empty last piece after split, and a missing file gives
            // one empty piece; both are dropped before counting.
            lines = readBytes(m_opened).split('\n');
            lines.removeAll(QByteArray());
            if (lines.size() >= count)
                break;
            QThread::msleep(20);
        } while (!deadline.hasExpired());
        return lines;
    }

    // Each "box " line becomes "title|text", the form the tests compare.
    static QStringList boxes(const QStringList &report)
    {
        QStringList found;
        for (const QString &line : report) {
            if (line.startsWith(QLatin1String("box ")))
                found << line.mid(4);
        }
        return found;
    }

    // The expected fonts line: the hex of the bytes of folder/fonts.conf, so that a name that is
    // not UTF-8 still compares exactly.
    QByteArray fontsLine() const { return "fonts " + (m_folder + "/fonts.conf").toHex(); }

    QTemporaryDir m_root;
    QByteArray m_folder;
    QByteArray m_opened;
};

TEST_P(ProgramFolderTest, KelvadoBuildsItsWindowAndHandsALibraryToANewMarvolen)
{
    // Three links: 第二.pmt should go to a new marvolen, 说明.txt to xdg-open, and the library outside
    // the folder should be refused.
    ASSERT_EQ(run("kelvado", "open:第二.pmt;open:说明.txt;open:../outside/lib.pmt"), 0);
    const QList<QStringList> kelvado = reports("kelvado", 1);
    ASSERT_EQ(kelvado.size(), 1);
    const QStringList &report = kelvado.first();
    EXPECT_TRUE(report.contains(QString::fromLatin1(fontsLine()))) << report.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("caption 工程资料"))) << report.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("pictures 1"))) << report.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("picture %1x%2").arg(kInterfacePictureSize.width()).arg(kInterfacePictureSize.height())));
    // Four boxes in order: one question for each link, then the refusal for ../outside/lib.pmt,
    // which names the folder as shown.
    EXPECT_EQ(boxes(report), (QStringList{QStringLiteral("提示|是否打开链接文件_第二.pmt"),
                                          QStringLiteral("提示|是否打开链接文件_说明.txt"),
                                          QStringLiteral("提示|是否打开链接文件_../outside/lib.pmt"),
                                          QStringLiteral("提示|文件../outside/lib.pmt不在应用软件目录") + shownFolder()
                                              + QStringLiteral("下，未能打开图库！")}));

    // The marvolen it started found the library it was handed, and took the hand-off file.
    const QList<QStringList> marvolen = reports("marvolen", 1);
    // The marvolen that kelvado started ends after kelvado, so reports() waits for it.
    ASSERT_EQ(marvolen.size(), 1);
    EXPECT_TRUE(marvolen.first().contains(QStringLiteral("caption Ovadex_企业版R_") + shownFolder() + QStringLiteral("/第二.pmt")))
        << marvolen.first().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(boxes(marvolen.first()).isEmpty());
    EXPECT_TRUE(marvolen.first().contains(QString::fromLatin1(fontsLine())));
    struct stat st;
    // The hand-off file must be gone once the started marvolen has read it.
    EXPECT_NE(::stat((m_folder + "/filetemp.txt").constData(), &st), 0);

    // Exactly one line, equal to the bytes on disk, so xdg-open got the real name of 说明.txt even
    // in the code-page case.
    EXPECT_EQ(opened(1), QList<QByteArray>{fileInFolder(QStringLiteral("说明.txt"))});
}

TEST_P(ProgramFolderTest, MarvolenShowsItsCoverAndOpensFromItsFolder)
{
    // help is expected to hand readme.pdf to xdg-open; "open:first.pmt" chooses that file in the
    // folder where the dialog starts.
    ASSERT_EQ(run("marvolen", "help;open:first.pmt"), 0);
    const QList<QStringList> marvolen = reports("marvolen", 1);
    ASSERT_EQ(marvolen.size(), 1);
    const QStringList &report = marvolen.first();
    EXPECT_TRUE(report.contains(QStringLiteral("picture %1x%2").arg(kCoverSize.width()).arg(kCoverSize.height())))
        << report.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(report.contains(QString::fromLatin1(fontsLine())));
    // Started in its folder, the open button's dialog starts there too, and what it chose opens.
    EXPECT_TRUE(report.contains(QStringLiteral("dialog-start ") + QString::fromLatin1(m_folder.toHex())));
    EXPECT_TRUE(report.contains(QStringLiteral("caption Ovadex_企业版R_") + shownFolder() + QStringLiteral("/first.pmt")));
    EXPECT_TRUE(boxes(report).isEmpty());
    // Only help opens a document; the library chosen by open is shown by marvolen itself.
    EXPECT_EQ(opened(1), QList<QByteArray>{fileInFolder(QStringLiteral("readme.pdf"))});
}

TEST_P(ProgramFolderTest, MarvolenHandsANodesLibraryToANewMarvolenAndOpensADocument)
{
    // Written before the start, the hand-off file names first.pmt, so marvolen starts with that
    // library, which the first caption below checks; its lines end in CR LF.
    ASSERT_TRUE(writeBytes(m_folder + "/filetemp.txt", "first.pmt\r\ngo\r\n"));
    ASSERT_EQ(run("marvolen", "right-click:a;right-click:b"), 0);
    // Two reports: this marvolen's and that of the one started for node a; their order on disk is
    // not fixed, so each is picked by its caption.
    const QList<QStringList> marvolen = reports("marvolen", 2);
    ASSERT_EQ(marvolen.size(), 2);
    const QString firstCaption = QStringLiteral("caption Ovadex_企业版R_") + shownFolder() + QStringLiteral("/first.pmt");
    const QStringList &first = marvolen.at(0).contains(firstCaption) ? marvolen.at(0) : marvolen.at(1);
    const QStringList &second = marvolen.at(0).contains(firstCaption) ? marvolen.at(1) : marvolen.at(0);
    ASSERT_TRUE(first.contains(firstCaption)) << first.join(QLatin1Char('\n')).toStdString();
    // One question per right-click, naming the folder and the link; ReportingDialogs writes each
    // CR LF of the text as "/".
    const QString asked = QStringLiteral("提示|是否打开应用软件目录下链接的文件:/") + shownFolder();
    EXPECT_EQ(boxes(first), (QStringList{asked + QStringLiteral("/第二.pmt//是：打开链接文件；否：不打开链接文件"),
                                         asked + QStringLiteral("/说明.txt//是：打开链接文件；否：不打开链接文件")}));
    // The marvolen it started opened the node's library.
    EXPECT_TRUE(second.contains(QStringLiteral("caption Ovadex_企业版R_") + shownFolder() + QStringLiteral("/第二.pmt")))
        << second.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(boxes(second).isEmpty());
    // Node b's document reaches xdg-open by its bytes on disk, and node a's library does not.
    EXPECT_EQ(opened(1), QList<QByteArray>{fileInFolder(QStringLiteral("说明.txt"))});
    struct stat st;
    // The started marvolen takes the hand-off file, so it must be gone afterwards.
    EXPECT_NE(::stat((m_folder + "/filetemp.txt").constData(), &st), 0);
}

// Names each instance after its case, as Folders/ProgramFolderTest.NAME/CodePage936Bytes.
INSTANTIATE_TEST_SUITE_P(Folders, ProgramFolderTest, testing::ValuesIn(kFolders),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
} // namespace apps_test
