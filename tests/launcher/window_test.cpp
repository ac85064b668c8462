// The launcher window at work on a user file in a private program folder: the layout at two sizes, the
// cascading menus, each kind of link with each answer, the hand-off file, the menu commands, the clock and
// the picture show, with the shell, the dialogs, the clock and the text metrics answered by the test.
#include "launcher/abouttext.h"
#include "launcher/main.h"
#include "launcher/windowicon.h"

#include "library/handoff.h"
#include "platform/forms/scripteddialogs.h"
#include "platform/forms/textmetrics.h"
#include "platform/forms/twips.h"
#include "platform/system/clock.h"
#include "platform/system/codepage.h"
#include "platform/system/programfolder.h"
#include "platform/system/shell.h"
#include "tests/picture/hostilepictures.h"
#include "tests/picture/peakmemory.h"
#include "tools/makesample/userfilertf.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QStringList kUserFile{
    QStringLiteral("标题:,  工程资料  ,"),
    QStringLiteral("横幅:,欢迎_使用/本软件,字体:,黑体,文字颜色:,000000255,菜单颜色:,192192192,"),
    QStringLiteral("界面图片:,pictures,"),
    QStringLiteral("图片链接:,说明.txt,"),
    QStringLiteral("显示菜单:,%1,"),
    QStringLiteral("标记,菜单项,链接,有效,"),
    QStringLiteral("+,文件,,1,"),                  // 0
    QStringLiteral("-,说明,说明.txt,1,"),          // 1
    QStringLiteral("-,工具,,1,"),                  // 2 opens 3
    QStringLiteral("--,记事本,tools\\notepad.exe,,"), // 3
    QStringLiteral("-,旧图库,old.pmt,0,"),         // 4 invalid
    QStringLiteral("+,命令,,1,"),                  // 5
    QStringLiteral("-,关于Kelvado,,,"),            // 6
    QStringLiteral("-,隐藏界面图像,,,"),           // 7
    QStringLiteral("-,显示界面图像,,,"),           // 8
    QStringLiteral("-,开启时钟,,,"),               // 9
    QStringLiteral("-,关闭时钟,,,"),               // 10
    QStringLiteral("-,获取颜色RGB值,,0,"),         // 11 a command marked invalid
    QStringLiteral("-,退出,,,"),                   // 12
    QStringLiteral("-,退出,说明.txt,1,"),          // 13 a link item with a command's name
    QStringLiteral("是否显示按钮,true,缩放:,true,"),
    QStringLiteral("标题,链接,提示,左,上,宽,高,颜色,"),
    QStringLiteral("图库,second.pmt,打开第二图库,0.1,0.2,1000,400,255255000,"),
    QStringLiteral("文件夹,docs,打开文件夹,0.5,左,800,300,绿色,"),
    QStringLiteral("是否显示标签,true,缩放:,true,"),
    QStringLiteral("标题,链接,提示,左,上,字体,字号,颜色,"),
    QStringLiteral("说明,说明.txt,打开说明,0.3,0.8,宋体,10,255000000,"),
    QStringLiteral("是否显示目录树,true,颜色:,255255255,"),
    QStringLiteral("标记,节点,链接,展开,"),
    QStringLiteral("+,资料,,1,"),
    QStringLiteral("-,说明,说明.txt,0,"),
    QStringLiteral("-,图库,second.pmt,1,"),
};

enum Menu { File = 0, Notes = 1, Tools = 2, Notepad = 3, OldLibrary = 4, Commands = 5, About = 6, HidePicture = 7,
            ShowPicture = 8, ClockOn = 9, ClockOff = 10, PickColour = 11, Exit = 12, ExitLink = 13 };

struct RecordingShell : sys::Shell {
    QStringList opened;
    QStringList started;
    int shellOpen(const QString &path, const QString &) override
    {
        opened << path;
        return sys::ShellStarted;
    }
    bool startProgram(const QString &program, const QStringList &, const QString &) override
    {
        started << program;
        return true;
    }
};

// Time moves by a step at every reading, so waits end without sleeping; onReading lets a test act inside
// a wait as the user would.
struct SteppingClock : sys::Clock {
    double t = 0;
    QDateTime at;
    std::function<void()> onReading;
    double seconds() override
    {
        t += 0.05;
        if (onReading)
            onReading();
        return t;
    }
    QDateTime now() override { return at; }
};

QColor colourOf(const QImage &picture)
{
    return picture.isNull() ? QColor() : picture.pixelColor(0, 0);
}

class LauncherWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        forms::setTwipsPerPixel(15);
        sys::setProgramFolder(dir.path());
        sys::setShell(&shell);
        sys::setClock(&clock);
        forms::setExitFunction([this](int code) { exitCodes << code; });
        writeFile(QStringLiteral("说明.txt"), "notes");
        writeFile(QStringLiteral("second.pmt"), "library");
        writeFile(QStringLiteral("old.mdb"), "old");
        writeProgram(QStringLiteral("tools/notepad"));
        writeProgram(QStringLiteral("marvolen"));
        QDir(dir.path()).mkpath(QStringLiteral("docs"));
        writePicture(QStringLiteral("pictures/a.bmp"), Qt::red);
        writePicture(QStringLiteral("pictures/B.bmp"), Qt::green);
        writePicture(QStringLiteral("pictures/c.bmp"), Qt::blue);
    }
    void TearDown() override
    {
        w.reset();
        forms::setExitFunction(nullptr);
        sys::setClock(nullptr);
        sys::setShell(nullptr);
        sys::setProgramFolder(QString());
        forms::setTwipsPerPixel(0);
    }

    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void writeProgram(const QString &name)
    {
        writeFile(name, "#!/bin/sh\n");
        QFile::setPermissions(dir.filePath(name), QFile::permissions(dir.filePath(name)) | QFile::ExeOwner);
    }
    void writePicture(const QString &name, Qt::GlobalColor colour)
    {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(dir.filePath(name), "BMP"));
    }

    // Starts the launcher and lays it out with a panel of panelWidth x panelHeight.
    void start(const QString &showMenuBar = QStringLiteral("true"), float panelWidth = 12000, float panelHeight = 9000)
    {
        writeFile(QStringLiteral("User_file.rtf"), samplegen::userFileRtf(kUserFile.join(QLatin1Char('\n')).arg(showMenuBar)));
        w = std::make_unique<launcher::main>();
        w->load();
        ASSERT_TRUE(exitCodes.isEmpty());
        resize(panelWidth, panelHeight);
    }
    // One layout for a new size, as the window manager's one resize event gives it.
    void resize(float panelWidth, float panelHeight)
    {
        w->move(w->left(), w->top(), panelWidth + 300, panelHeight + 580);
        w->Form_Resize();
    }
    forms::Label &item(int i) { return *w->meunLab2[std::size_t(i)]; }
    std::vector<int> visibleItems()
    {
        std::vector<int> out;
        for (int i = 0; i <= w->MenuMax; ++i)
            if (item(i).isVisible())
                out.push_back(i);
        return out;
    }
    QStringList messages() const
    {
        QStringList out;
        for (const auto &box : dialogs.messageBoxes())
            out << box.text;
        return out;
    }
    QByteArray handOffBytes() const
    {
        QFile file(dir.filePath(QString::fromLatin1(library::HandOffFileName)));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    forms::ScriptedDialogs dialogs;
    forms::FixedTextMetrics metrics{8, 16}; // 120 twips a character
    RecordingShell shell;
    SteppingClock clock;
    QList<int> exitCodes;
    std::unique_ptr<launcher::main> w;
};

TEST_F(LauncherWindowTest, LaysOutTheBarColumnsPictureAndHotSpotsAndScalesFromTheFirstLayout)
{
    start();
    EXPECT_TRUE(w->TreeView1.isVisible());
    EXPECT_FLOAT_EQ(w->Image1.left(), 2295);
    EXPECT_FLOAT_EQ(w->Image1.width(), 12000 - 2295);
    EXPECT_FLOAT_EQ(w->Label2.left(), 2295);
    EXPECT_FLOAT_EQ(w->Label2.height(), 280);
    EXPECT_FLOAT_EQ(w->Image1.top(), 280);
    EXPECT_FLOAT_EQ(w->Image1.height(), 9000 - 280);
    // "  文件  " is 6 characters: 720 twips; the bar starts 60 right of the tree.
    EXPECT_EQ(visibleItems(), (std::vector<int>{File, Commands}));
    EXPECT_FLOAT_EQ(item(File).left(), 2355);
    EXPECT_FLOAT_EQ(item(File).width(), 720);
    EXPECT_FLOAT_EQ(item(Commands).left(), 2355 + 720 + 30);
    // The column under "文件" is as wide as its widest row ("  工具  >>>", 1080) + 50, below the bar item.
    EXPECT_FLOAT_EQ(item(Notes).left(), 2355);
    EXPECT_FLOAT_EQ(item(Notes).top(), 280);
    EXPECT_FLOAT_EQ(item(OldLibrary).width(), 1130);
    EXPECT_FLOAT_EQ(item(Notepad).left(), 2355 + 1130);
    EXPECT_FLOAT_EQ(item(Notepad).top(), 530);

    // Hot spots on the picture; the button whose top is no number keeps its design top.
    forms::CommandButton &library = *w->Command1[0];
    EXPECT_FLOAT_EQ(library.left(), float(0.1 * 9705 + 2295));
    EXPECT_FLOAT_EQ(library.top(), float(0.2 * 8720 + 280));
    EXPECT_FLOAT_EQ(library.width(), 1000);
    EXPECT_TRUE(library.isVisible());
    EXPECT_FLOAT_EQ(w->Command1[1]->left(), float(0.5 * 9705 + 2295));
    EXPECT_FLOAT_EQ(w->Label1[0]->fontSize(), 10);

    // Wider: sizes follow the picture; the same size again gives the sizes read, after any number of layouts.
    resize(16000, 9000);
    const double wider = 16000 - 2295;
    EXPECT_FLOAT_EQ(library.width(), float(std::nearbyint(1000 * wider / 9705)));
    EXPECT_FLOAT_EQ(library.left(), float(0.1 * wider + 2295));
    EXPECT_FLOAT_EQ(w->Label1[0]->fontSize(), float(std::floor(10 * wider / 9705)));
    resize(13000, 8000);
    resize(12000, 9000);
    EXPECT_FLOAT_EQ(library.width(), 1000);
    EXPECT_FLOAT_EQ(library.height(), 400);
    EXPECT_FLOAT_EQ(w->Label1[0]->fontSize(), 10);
}

TEST_F(LauncherWindowTest, BannerModeShowsTheConvertedBannerAndNoItem)
{
    start(QStringLiteral("no"));
    EXPECT_TRUE(visibleItems().empty());
    EXPECT_TRUE(w->Label3.isVisible());
    EXPECT_EQ(w->Label3.caption(), QStringLiteral("欢迎,使用，本软件"));
    EXPECT_EQ(w->Settings.BannerText, QStringLiteral("欢迎,使用，本软件"));
    EXPECT_FLOAT_EQ(w->Image1.top(), 280);
}

TEST_F(LauncherWindowTest, HoverCascadesHighlightsThePathAndTheMarginCollapses)
{
    start();
    w->meunLab2_MouseMove(File, 0, 0, 10, 10);
    EXPECT_EQ(visibleItems(), (std::vector<int>{File, Notes, Tools, OldLibrary, Commands}));
    EXPECT_FLOAT_EQ(item(Notes).left(), 2345);
    EXPECT_FALSE(w->Image1.isVisible()); // the picture is the panel's background while the menus are open
    w->meunLab2_MouseMove(Tools, 0, 0, 10, 10);
    EXPECT_EQ(visibleItems(), (std::vector<int>{File, Notes, Tools, Notepad, OldLibrary, Commands}));
    EXPECT_FLOAT_EQ(item(Notepad).left(), 2345 + 1130 - 10);
    EXPECT_FLOAT_EQ(item(Notepad).top(), item(Tools).top());
    w->meunLab2_MouseMove(Notepad, 0, 0, 10, 10);
    for (int i = 0; i <= w->MenuMax; ++i) {
        const bool onPath = i == Notepad || i == Tools || i == File;
        EXPECT_EQ(item(i).backColor(), onPath ? 0xFFC0C0u : w->Label2.backColor()) << i;
    }
    EXPECT_EQ(item(OldLibrary).foreColor(), 0xFF0000u);

    w->meunLab2_MouseMove(Commands, 0, 0, 10, 10);
    EXPECT_EQ(visibleItems(), (std::vector<int>{File, Commands, About, HidePicture, ShowPicture, ClockOn, ClockOff,
                                                PickColour, Exit, ExitLink}));
    w->Form_MouseMove(0, 0, 10, 10);
    EXPECT_EQ(visibleItems(), (std::vector<int>{File, Commands}));
    EXPECT_TRUE(w->Image1.isVisible());
}

struct LinkCase {
    const char *name;
    const char *link;
    int answer;
    QStringList messages;
    QStringList opened;  // relative to the program folder
    QStringList started;
    bool handedOff;
};

class OpenLinkTest : public LauncherWindowTest, public testing::WithParamInterface<LinkCase>
{
};

TEST_P(OpenLinkTest, AsksThenOpensStartsOrHandsOver)
{
    start();
    const LinkCase &c = GetParam();
    dialogs.queueAnswer(c.answer);
    w->OpenLink(QString::fromUtf8(c.link));
    EXPECT_EQ(messages(), c.messages);
    QStringList opened, started;
    for (const QString &path : c.opened)
        opened << dir.filePath(path);
    for (const QString &path : c.started)
        started << dir.filePath(path);
    EXPECT_EQ(shell.opened, opened);
    EXPECT_EQ(shell.started, started);
    // The link goes over as the user file writes it.
    const QByteArray expected = c.handedOff ? sys::toCp936(QString::fromUtf8(c.link)) + "\r\ngo\r\n" : QByteArray();
    EXPECT_EQ(handOffBytes(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Links, OpenLinkTest,
    testing::Values(
        LinkCase{"document", "说明.txt", forms::vbYes, {"是否打开链接文件_说明.txt"}, {"说明.txt"}, {}, false},
        LinkCase{"document_no", "说明.txt", forms::vbNo, {"是否打开链接文件_说明.txt"}, {}, {}, false},
        LinkCase{"mdb_is_a_document", "OLD.MDB", forms::vbYes, {"是否打开链接文件_OLD.MDB"}, {"old.mdb"}, {}, false},
        LinkCase{"folder", "docs", forms::vbYes, {"是否打开链接文件夹_docs"}, {"docs"}, {}, false},
        LinkCase{"folder_no", "docs", forms::vbNo, {"是否打开链接文件夹_docs"}, {}, {}, false},
        LinkCase{"program_exe", "tools\\notepad.exe", forms::vbYes, {"是否打开链接文件_tools\\notepad.exe"}, {},
                 {"tools/notepad"}, false},
        LinkCase{"program_without_extension", "TOOLS/notepad", forms::vbYes, {"是否打开链接文件_TOOLS/notepad"}, {},
                 {"tools/notepad"}, false},
        LinkCase{"library_in_capitals", "Second.PMT", forms::vbYes, {"是否打开链接文件_Second.PMT"}, {},
                 {"marvolen"}, true},
        LinkCase{"library_no", "second.pmt", forms::vbNo, {"是否打开链接文件_second.pmt"}, {}, {}, false},
        LinkCase{"missing", "none.txt", forms::vbYes, {"未找到路径_none.txt"}, {}, {}, false},
        LinkCase{"drive_letter", "C:\\说明.txt", forms::vbYes, {"未找到路径_C:\\说明.txt"}, {}, {}, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LauncherWindowTest, HandOffThatCannotBeWrittenIsReportedAndStartsNothing)
{
    start();
    writeFile(QStringLiteral("a,b.pmt"), "library");
    writeFile(QStringLiteral("say \"hi\".pmt"), "library");
    w->OpenLink(QStringLiteral("a,b.pmt"));
    EXPECT_EQ(handOffBytes(), "\"a,b.pmt\"\r\ngo\r\n");
    EXPECT_EQ(shell.started, QStringList{dir.filePath("marvolen")});

    // A name the file cannot carry, and a hand-off file that cannot be replaced: the user is told why, and
    // no marvolen comes up without its library. The refused name leaves the earlier hand-off as it was.
    w->OpenLink(QStringLiteral("say \"hi\".pmt"));
    EXPECT_EQ(handOffBytes(), "\"a,b.pmt\"\r\ngo\r\n");
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("filetemp.txt"))));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("filetemp.txt")));
    w->OpenLink(QStringLiteral("second.pmt"));
    ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("filetemp.txt")));
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("是否打开链接文件_a,b.pmt"),
                                       QStringLiteral("是否打开链接文件_say \"hi\".pmt"),
                                       QStringLiteral("图库文件名say \"hi\".pmt中的引号无法传递，未能打开图库！"),
                                       QStringLiteral("是否打开链接文件_second.pmt"),
                                       QStringLiteral("无法写入文件") + dir.filePath(QStringLiteral("filetemp.txt"))
                                           + QStringLiteral("，未能打开图库second.pmt！")}));
    EXPECT_EQ(dialogs.messageBoxes().last().title, QStringLiteral("提示"));
    EXPECT_EQ(shell.started, QStringList{dir.filePath("marvolen")});

    // Without marvolen: the message, and the hand-off file stays until the window closes; "退出" leaves it.
    QFile::remove(dir.filePath("marvolen"));
    w->OpenLink(QStringLiteral("second.pmt"));
    EXPECT_EQ(messages().last(), QStringLiteral("文件_") + dir.filePath("marvolen") + QStringLiteral("_不存在！"));
    EXPECT_FALSE(handOffBytes().isEmpty());
    EXPECT_THROW(w->meunLab2_Click(Exit), forms::EndRequested);
    EXPECT_FALSE(handOffBytes().isEmpty());
    int cancel = 0;
    EXPECT_THROW(w->Form_Unload(cancel), forms::EndRequested);
    EXPECT_TRUE(handOffBytes().isEmpty());
    EXPECT_EQ(exitCodes, (QList<int>{0, 0}));
}

// A library link that climbs out of the program folder, or whose name the hand-off file cannot carry, is
// refused with its cause: the library is there, and the folder can be written.
TEST_F(LauncherWindowTest, LibrariesThatCannotBeHandedOverSayWhy)
{
    start();
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    QFile library(outside.filePath(QStringLiteral("second.pmt")));
    ASSERT_TRUE(library.open(QIODevice::WriteOnly));
    library.close();
    writeFile(QStringLiteral("jörg.pmt"), "library");
    const QString sibling = QStringLiteral("../") + QFileInfo(outside.path()).fileName() + QStringLiteral("/second.pmt");
    w->OpenLink(sibling);
    w->OpenLink(QStringLiteral("jörg.pmt"));
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("是否打开链接文件_") + sibling,
                                       QStringLiteral("文件") + sibling + QStringLiteral("不在应用软件目录") + dir.path()
                                           + QStringLiteral("下，未能打开图库！"),
                                       QStringLiteral("是否打开链接文件_jörg.pmt"),
                                       QStringLiteral("图库文件名jörg.pmt中的字符“ö”无法用中文代码页(936)传递，未能打开图库！")}));
    EXPECT_EQ(dialogs.messageBoxes().last().title, QStringLiteral("提示"));
    EXPECT_TRUE(handOffBytes().isEmpty());
    EXPECT_TRUE(shell.started.isEmpty());
}

// The program folder's own name never goes into the hand-off file: a folder named with letters that code
// page 936 lacks hands its libraries over all the same.
TEST_F(LauncherWindowTest, ProgramFolderNamedOutsideTheCodePageHandsOver)
{
    start();
    for (const QString &name : {QStringLiteral("jörg"), QStringLiteral("ñ"), QStringLiteral("ß")}) {
        ASSERT_FALSE(sys::canEncodeCp936(name));
        const QString folder = dir.filePath(name);
        writeFile(name + QStringLiteral("/Libs/second.pmt"), "library");
        writeProgram(name + QStringLiteral("/marvolen"));
        sys::setProgramFolder(folder);
        shell.started.clear();
        w->OpenLink(QStringLiteral("libs\\Second.PMT"));
        QFile handOff(folder + QStringLiteral("/filetemp.txt"));
        ASSERT_TRUE(handOff.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(handOff.readAll(), "libs\\Second.PMT\r\ngo\r\n");
        EXPECT_EQ(shell.started, QStringList{folder + QStringLiteral("/marvolen")});
    }
    EXPECT_EQ(messages().size(), 3) << "only the three questions";
}

TEST_F(LauncherWindowTest, ClickHandlersOpenTheirLinksOrSayThereIsNone)
{
    start();
    dialogs.queueAnswer(forms::vbNo);
    w->Command1_Click(0);
    EXPECT_TRUE(w->ButtonsSelected);
    // A click that ends a move by the grip opens nothing.
    w->Command1_MouseMove(0, 0, 0, 100, 10);
    w->Command1_Click(0);
    w->TreeView1_NodeClick(*w->TreeView1.node(QStringLiteral("1_")));
    EXPECT_EQ(w->TreeView1.selectedItem(), w->TreeView1.node(QStringLiteral("1_")));
    EXPECT_EQ(w->TreeView1.dropHighlight(), w->TreeView1.selectedItem());
    EXPECT_EQ(messages(), (QStringList{"是否打开链接文件_second.pmt", "未设置链接！"}));
    EXPECT_TRUE(shell.started.isEmpty());
}

// A node's link opens at one press on the node's text, with either button; a press beside the text, in the
// row's indentation or right of it, opens nothing and leaves the node selected before.
TEST_F(LauncherWindowTest, OnlyAPressOnANodesTextOpensItsLink)
{
    start();
    w->show();
    QCoreApplication::processEvents();
    auto *view = static_cast<QTreeView *>(w->TreeView1.widget());
    forms::Node *first = w->TreeView1.node(QStringLiteral("1_"));
    forms::Node *notes = w->TreeView1.node(QStringLiteral("2_"));
    ASSERT_EQ(w->TreeView1.selectedItem(), first);
    const QRect cell = view->visualRect(w->TreeView1.indexOf(notes));
    const int textLeft = cell.left() + 3;
    const int textWidth = view->fontMetrics().horizontalAdvance(notes->text());
    auto press = [&](QPoint at, Qt::MouseButton button) {
        ASSERT_TRUE(view->viewport()->rect().contains(at));
        QMouseEvent down(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), button, Qt::NoButton,
                       Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &up);
    };
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        press(QPoint(view->indentation() / 2, cell.center().y()), button);
        press(QPoint(textLeft + textWidth + 10, cell.center().y()), button);
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u' ').toStdString();
    EXPECT_EQ(w->TreeView1.selectedItem(), first);
    EXPECT_EQ(w->TreeView1.nodeOf(view->currentIndex()), first);
    EXPECT_TRUE(w->TreeSelected);

    dialogs.queueAnswer(forms::vbNo);
    press(QPoint(textLeft + textWidth / 2, cell.center().y()), Qt::LeftButton);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("是否打开链接文件_说明.txt")});
    EXPECT_EQ(w->TreeView1.selectedItem(), notes);
    EXPECT_EQ(w->TreeView1.dropHighlight(), notes);
}

// Through a real X server (ctest runs this one under Xvfb): a press that does not start on a node's label
// selects nothing and asks nothing wherever it is let go; one begun on the selected node's label clicks that
// node and selects no other where it is let go.
TEST_F(LauncherWindowTest, APressSlidOntoALabelSelectsNothing)
{
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        GTEST_SKIP() << "runs on a real X server";
    auto wait = [](int ms) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < ms)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    };
    start();
    w->show();
    wait(500);
    forms::TreeView &tree = w->TreeView1;
    forms::Node *first = tree.node(QStringLiteral("1_"));
    forms::Node *notes = tree.node(QStringLiteral("2_"));
    ASSERT_EQ(tree.selectedItem(), first);
    auto labelOnScreen = [&](const forms::Node *node) {
        QRect row;
        const QWidget *widget = tree.widget();
        for (int y = 0; y < widget->height(); y += 2) {
            for (int x = 0; x < widget->width(); x += 2) {
                if (tree.hitTest(forms::toTwips(x), forms::toTwips(y)) == node)
                    row |= QRect(x, y, 1, 1);
            }
        }
        return row.isEmpty() ? QRect() : QRect(widget->mapToGlobal(row.topLeft()), row.size());
    };
    const QRect from = labelOnScreen(first);
    const QRect onto = labelOnScreen(notes);
    ASSERT_FALSE(onto.isEmpty());
    const QPoint beside(onto.left() - 8, onto.center().y());
    const QPoint besideInTree = tree.widget()->mapFromGlobal(beside);
    ASSERT_TRUE(tree.widget()->rect().contains(besideInTree));
    ASSERT_EQ(tree.hitTest(forms::toTwips(besideInTree.x()), forms::toTwips(besideInTree.y())), nullptr);
    auto slide = [](QPoint a, QPoint b) {
        QStringList steps{QStringLiteral("mousemove"), QString::number(a.x()), QString::number(a.y()),
                          QStringLiteral("mousedown"), QStringLiteral("1")};
        for (int i = 1; i <= 4; ++i) {
            steps << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove")
                  << QString::number(a.x() + (b.x() - a.x()) * i / 4) << QString::number(a.y() + (b.y() - a.y()) * i / 4);
        }
        steps << QStringLiteral("mouseup") << QStringLiteral("1");
        return QProcess::execute(QStringLiteral("xdotool"), steps) == 0;
    };
    auto *view = static_cast<QTreeView *>(tree.widget());
    // The press on a label clicks its node (资料 has no link); nothing is asked of 说明.
    const struct
    {
        const char *name;
        QPoint press;
        QStringList messages;
    } presses[] = {{"beside the label", beside, {}},
                   {"on the selected label", from.center(), {QStringLiteral("未设置链接！")}}};
    for (const auto &p : presses) {
        const qsizetype before = messages().size();
        ASSERT_TRUE(slide(p.press, onto.center()));
        wait(400);
        EXPECT_EQ(messages().mid(before), p.messages) << p.name << ": " << messages().join(u' ').toStdString();
        EXPECT_EQ(tree.selectedItem(), first) << p.name;
        EXPECT_EQ(view->selectionModel()->selectedIndexes(), QModelIndexList{tree.indexOf(first)}) << p.name;
    }
}

TEST_F(LauncherWindowTest, MenuItemsRunCommandsOrOpenLinksOrRefuse)
{
    start();
    w->meunLab2_Click(OldLibrary);
    w->meunLab2_Click(Tools);
    dialogs.queueAnswer(forms::vbYes);
    w->meunLab2_Click(ExitLink);
    EXPECT_EQ(messages(), (QStringList{"设置为无效菜单！", "未设置链接！", "是否打开链接文件_说明.txt"}));
    EXPECT_EQ(shell.opened, QStringList{dir.filePath("说明.txt")});
    EXPECT_TRUE(exitCodes.isEmpty());

    // Hidden twice, the picture comes back with the tree at the width it had.
    w->meunLab2_Click(HidePicture);
    EXPECT_FALSE(w->Image1.isVisible());
    EXPECT_FALSE(w->TreeView1.isVisible());
    EXPECT_FALSE(w->Command1[0]->isVisible());
    EXPECT_FLOAT_EQ(item(File).left(), 60);
    w->meunLab2_Click(HidePicture);
    w->meunLab2_Click(ShowPicture);
    EXPECT_TRUE(w->Image1.isVisible());
    EXPECT_TRUE(w->TreeView1.isVisible());
    EXPECT_FLOAT_EQ(w->TreeView1.width(), 2295);
    EXPECT_FLOAT_EQ(w->Image1.left(), 2295);
    EXPECT_FLOAT_EQ(item(File).left(), 2355);
    EXPECT_TRUE(w->Command1[0]->isVisible());
}

TEST_F(LauncherWindowTest, ColourCommandRecoloursWhatWasClickedLastAndCancelChangesNothing)
{
    start();
    const forms::OleColor strip = w->Label2.backColor();
    w->Label1_Click(0); // a label: nothing is selected
    dialogs.queueColor(0x00FF00);
    w->meunLab2_Click(PickColour); // a command marked invalid still runs
    EXPECT_EQ(dialogs.colorRequests(), 1);
    EXPECT_EQ(w->Label2.backColor(), strip);

    w->Label2_Click();
    dialogs.queueColor(std::nullopt);
    w->meunLab2_Click(PickColour);
    EXPECT_EQ(w->Label2.backColor(), strip);
    dialogs.queueColor(0x123456);
    w->meunLab2_Click(PickColour);
    EXPECT_EQ(w->Label2.backColor(), 0x123456u);
    EXPECT_EQ(item(Notes).backColor(), 0x123456u);
    EXPECT_NE(w->Command1[0]->backColor(), 0x123456u);

    w->Command1_MouseMove(0, 0, 0, 100, 10);
    w->Command1_Click(0);
    dialogs.queueColor(0x00FF00);
    w->meunLab2_Click(PickColour);
    EXPECT_EQ(w->Command1[1]->backColor(), 0x00FF00u);
    EXPECT_EQ(w->Label2.backColor(), 0x123456u);
}

TEST_F(LauncherWindowTest, AboutWindowIsModalWithoutOwnerAndMadeAnewEachTime)
{
    start();
    int shown = 0;
    std::function<void()> closeAbout = [&] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->isVisible() && top->windowTitle() == QStringLiteral("关于资源管理器")) {
                ++shown;
                EXPECT_EQ(top->parentWidget(), nullptr);
                EXPECT_TRUE(top->isModal());
                top->close();
                return;
            }
        }
        QTimer::singleShot(0, closeAbout);
    };
    for (int round = 0; round < 2; ++round) {
        QTimer::singleShot(0, closeAbout);
        w->meunLab2_Click(About);
    }
    EXPECT_EQ(shown, 2);

    // Centred over an area of the main window's size, never nearer the screen's edges than 100 and 500.
    abouttext about(*w);
    about.load();
    EXPECT_FLOAT_EQ(about.left(), (w->width() - about.width()) / 2);
    EXPECT_FLOAT_EQ(about.top(), (w->height() - about.height()) / 2);
    EXPECT_EQ(about.Label1.caption(), QStringLiteral("自定义资源管理器 Kelvado"));
    EXPECT_FLOAT_EQ(about.Label1.fontSize(), 12);
    EXPECT_TRUE(about.Label4.fontBold());
    EXPECT_FALSE(about.Label6.fontBold());
    EXPECT_TRUE(about.Label4.caption().startsWith(QStringLiteral("marvolen")));
    EXPECT_TRUE(about.Label7.caption().startsWith(QStringLiteral("kelvado")));
    EXPECT_TRUE(about.Label12.caption().isEmpty());
    resize(3000, 3000);
    abouttext narrow(*w);
    narrow.load();
    EXPECT_FLOAT_EQ(narrow.left(), 100);
    EXPECT_FLOAT_EQ(narrow.top(), 500);
}

TEST_F(LauncherWindowTest, ClockShowsTheTimeInTheCaption)
{
    start();
    clock.at = QDateTime(QDate(2010, 1, 5), QTime(9, 5, 7));
    w->Timer1_Timer();
    const QString text = QStringLiteral("(2010年 1月 5日 ") + QLocale::system().dayName(2) + QStringLiteral("  9时 5分 7秒)");
    const int blanks = int(std::floor((w->width() - 120.0 * (4 + text.size()) - 3500) / 120));
    EXPECT_EQ(w->caption(), QStringLiteral("工程资料") + QString(blanks, ' ') + text);
}

TEST_F(LauncherWindowTest, PictureShowRevealsTheFolderInTurnUntilTheClockStops)
{
    start();
    ASSERT_EQ(colourOf(w->Image1.picture()), QColor(Qt::red));
    QList<QColor> revealed;
    int nestedStarts = 0;
    clock.onReading = [&] {
        const QColor now = colourOf(w->Image1.picture());
        if (revealed.isEmpty() || revealed.last() != now)
            revealed << now;
        if (revealed.size() == 2 && nestedStarts == 0) {
            ++nestedStarts;
            w->meunLab2_Click(ClockOn); // no second show inside the first
        }
        if (revealed.size() == 4 && w->Timer1.isEnabled())
            w->meunLab2_Click(ClockOff);
    };
    w->meunLab2_Click(ClockOn);
    clock.onReading = nullptr;
    EXPECT_EQ(revealed, (QList<QColor>{Qt::green, Qt::blue, Qt::red, Qt::green}));
    EXPECT_FALSE(w->Timer1.isEnabled());
    EXPECT_FALSE(w->Picture3.isVisible());
    EXPECT_EQ(w->caption(), QStringLiteral("工程资料"));
    EXPECT_TRUE(w->Command1[0]->isVisible());
    EXPECT_EQ(colourOf(w->Image1.picture()), QColor(Qt::green));
}

TEST_F(LauncherWindowTest, ClockWithoutAPictureFolderHidesTheHotSpotsUntilStopped)
{
    start();
    w->Settings.PictureSource = QStringLiteral("pictures/a.bmp");
    w->meunLab2_Click(ClockOn);
    EXPECT_TRUE(w->Timer1.isEnabled());
    EXPECT_FALSE(w->Command1[0]->isVisible());
    EXPECT_FALSE(w->Label1[0]->isVisible());
    // A layout stops the clock.
    resize(11000, 9000);
    EXPECT_FALSE(w->Timer1.isEnabled());
    w->Image1_Click();
    EXPECT_TRUE(w->Command1[0]->isVisible());
}

TEST_F(LauncherWindowTest, SplitterDropMovesTheTreeBorderAndThePictureFollows)
{
    start();
    w->Image1_MouseMove(0, 0, 75, 10);
    EXPECT_EQ(w->Image1.mousePointer(), forms::SizeWEPointer);
    w->Image1_MouseDown(1, 0, 75, 10);
    w->Image1_MouseUp(1, 0, 75 + 2705, 10);
    EXPECT_FLOAT_EQ(w->TreeView1.width(), 5000);
    EXPECT_FLOAT_EQ(w->Image1.left(), 5000);
    EXPECT_FLOAT_EQ(item(File).left(), 5060);
    EXPECT_FLOAT_EQ(w->Command1[0]->left(), float(0.1 * 7000 + 5000));
    w->Image1_MouseDown(1, 0, 75, 10);
    w->Image1_MouseUp(1, 0, 75 - 4800, 10);
    EXPECT_FALSE(w->TreeView1.isVisible());
    EXPECT_FLOAT_EQ(w->Image1.left(), 0);
    EXPECT_EQ(w->SavedTreeWidth, 0);
}

// The launcher's icon is drawn at the sizes desktops ask for: a tile on a transparent ground, not a blank.
TEST(LauncherIcon, DrawnAtEachDesktopSize)
{
    const QIcon icon = launcher::windowIcon();
    for (int size : {16, 32, 48, 256}) {
        SCOPED_TRACE(size);
        const QImage image = icon.pixmap(size).toImage();
        ASSERT_EQ(image.size(), QSize(size, size));
        EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
        EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255);
        EXPECT_GT(image.convertToFormat(QImage::Format_Indexed8).colorCount(), 8);
    }
}

// An interface picture that cannot be shown leaves the built-in picture in its place; the log says why.
TEST_F(LauncherWindowTest, AnInterfacePictureThatCannotBeShownIsLogged)
{
    writeFile(QStringLiteral("pictures/a.bmp"), hostilepictures::progressiveJpegClaiming(QSize(16000, 16000)));
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
        if (QLatin1String(context.category) == QLatin1String("tessan.picture"))
            logged << text;
    });
    start();
    qInstallMessageHandler(previous);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->Image1.picture().isNull());
    ASSERT_EQ(logged.size(), 1) << logged.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(logged[0].contains(QLatin1String("too large: ") + dir.filePath(QStringLiteral("pictures/a.bmp"))))
        << logged[0].toStdString();
}

// Pictures whose chunks or canvas claim far more than their bytes hold, as the interface picture (the first
// of the picture folder) and in the picture show: the launcher takes memory for what it shows, never for
// what they claim, and shows the built-in picture or the picture before for one it cannot read.
class LauncherHostilePicture : public LauncherWindowTest, public testing::WithParamInterface<hostilepictures::Hostile>
{
};

TEST_P(LauncherHostilePicture, TakesWhatTheWindowShows)
{
    constexpr long long kMaxAboveStart = 96ll << 20;
    // The clock is read 50 times a picture: the show goes through the folder (B, c, a) and starts again.
    constexpr int kShowReadings = 200;
    const QByteArray bytes = GetParam().make();
    writeFile(QStringLiteral("pictures/a.bmp"), bytes);
    writeFile(QStringLiteral("pictures/c.bmp"), bytes);
    const long long above = peakmemory::aboveStart([&] {
        start();
        if (!w || !exitCodes.isEmpty())
            ::_exit(2);
        int readings = 0;
        clock.onReading = [&] {
            if (++readings == kShowReadings && w->Timer1.isEnabled())
                w->meunLab2_Click(ClockOff);
        };
        w->meunLab2_Click(ClockOn);
        if (readings < kShowReadings)
            ::_exit(3);
    });
    ASSERT_GE(above, 0) << "not measured, or the picture show did not run";
    EXPECT_LT(above, kMaxAboveStart) << above / (1 << 20) << " MiB";
    RecordProperty("peak_above_start", std::to_string(above >> 20) + " MiB");
}

INSTANTIATE_TEST_SUITE_P(Hostile, LauncherHostilePicture, testing::ValuesIn(hostilepictures::all()),
                         [](const testing::TestParamInfo<hostilepictures::Hostile> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
