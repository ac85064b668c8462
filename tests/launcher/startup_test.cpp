// The launcher window's start-up from user files in a private program folder: the fatal message, the
// controls it builds, the interface picture and the tree of links.
#include "launcher/main.h"

#include "platform/forms/scripteddialogs.h"
#include "platform/forms/twips.h"
#include "platform/system/programfolder.h"
#include "tools/makesample/userfilertf.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The process's largest resident size so far.
qint64 peakMemoryKiB()
{
    // On Linux ru_maxrss is counted in kilobytes, which the KiB name and the 200 * 1024 bound in
    // the memory test rely on. Being a peak, it never falls, so a difference taken around a step
    // shows only how far that step pushed the peak above every earlier one.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Builds a user file's text in the row order the launcher reads. The rows are the title, the
// banner, the picture and its link, the menu switch, heading and rows, the button switch, heading
// and rows, the label switch, heading and row, and the tree switch with its colour and heading,
// followed by treeRows. The title keeps spaces around it and one button colour is given in
// letters, so the start-up test can check how each is handled.
QString userFile(const QString &picture, const QString &treeColour, const QStringList &treeRows)
{
    QStringList lines{
        QStringLiteral("标题:,  工程资料  ,"),
        QStringLiteral("横幅:,欢迎,字体:,黑体,文字颜色:,000000255,菜单颜色:,192192192,"),
        QStringLiteral("界面图片:,\"%1\",").arg(picture),
        QStringLiteral("图片链接:,说明.txt,"),
        QStringLiteral("显示菜单:,true,"),
        QStringLiteral("标记,菜单项,链接,有效,"),
        QStringLiteral("+,文件,,1,"),
        QStringLiteral("-,说明,说明.txt,1,"),
        QStringLiteral("-,旧图库,old.pmt,0,"),
        QStringLiteral("-,工具,,1,"),
        QStringLiteral("--,记事本,tools\\notepad.exe,,"),
        QStringLiteral("是否显示按钮,true,缩放:,true,"),
        QStringLiteral("标题,链接,提示,左,上,宽,高,颜色,"),
        QStringLiteral("图库,second.pmt,打开第二图库,0.1,0.2,1000.5,1001.5,255255000,"),
        QStringLiteral("文件夹,docs,打开文件夹,0.5,0.5,800,300,绿色,"),
        QStringLiteral("是否显示标签,true,缩放:,false,"),
        QStringLiteral("标题,链接,提示,左,上,字体,字号,颜色,"),
        QStringLiteral("说明,说明.txt,打开说明,0.3,0.8,宋体,10.5,255000000,"),
        QStringLiteral("是否显示目录树,true,颜色:,%1,").arg(treeColour),
        QStringLiteral("标记,节点,链接,展开,"),
    };
    // With an empty treeRows the tree heading is the last line, which the test with no tree rows
    // relies on.
    return (lines + treeRows).join(QLatin1Char('\n'));
}

// Keys follow row order, "1_" to "6_". An open value of "1" opens a node, while "0" and "x" leave
// it closed, so treeShape gives "1_+(2_(3_+) 4_) 5_(6_+)".
const QStringList kTreeRows{QStringLiteral("+,资料,,1,"), QStringLiteral("-,说明,说明.txt,0,"),
                            QStringLiteral("--,第二层,a.txt,1,"), QStringLiteral("-,图库,second.pmt,x,"),
                            QStringLiteral("+,程序,,0,"), QStringLiteral("-,记事本,tools\\notepad.exe,1,")};

// Each test gets a fresh temporary folder as the program folder, where start writes User_file.rtf.
// It also gets a hook that records exit codes in exitCodes instead of ending the run.
class LauncherStartTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The launcher is pointed at this test's folder, so the user file written by start or by
        // the failure cases is the one it reads.
        sys::setProgramFolder(dir.path());
        forms::setExitFunction([this](int code) { exitCodes << code; });
    }
    void TearDown() override
    {
        // The window is destroyed first, while this test's exit hook and program folder are still
        // in place.
        w.reset();
        forms::setExitFunction(nullptr);
        sys::setProgramFolder(QString());
    }

    // Names are relative to the temporary folder; parent folders are made first so names such as
    // "show/a.png" work.
    void writeFile(const QString &name, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        QFile file(dir.filePath(name));
        // A fatal assertion here only leaves this helper; gtest records the failure and the
        // calling test carries on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Writes a solid picture of the given pixel size. A "jpg" suffix in any case is saved as JPEG
    // and every other suffix as BMP, so "b.JPG" is JPEG while "A.bmp" and ".hidden.bmp" are BMP.
    void writePicture(const QString &name, QSize size)
    {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        ASSERT_TRUE(image.save(dir.filePath(name), QFileInfo(name).suffix().toLower() == "jpg" ? "JPG" : "BMP"));
    }
    void start(const QString &text)
    {
        // The text is stored in RTF form under the name the launcher reads, replacing any earlier
        // file.
        writeFile(QStringLiteral("User_file.rtf"), samplegen::userFileRtf(text));
        // Assigning a new window destroys the one from the previous call, so a test may call start
        // once per case in a loop.
        w = std::make_unique<launcher::main>();
        w->load();
    }
    // The tree as text: "text(children...)" in order; "+" after an expanded node.
    QString treeShape() const
    {
        // Held in a std::function so the lambda can call itself through the captured reference. It
        // walks one sibling chain through next() and recurses into child() for each node that has
        // one.
        std::function<QString(forms::Node *)> shape = [&](forms::Node *node) {
            QString out;
            for (; node; node = node->next()) {
                if (!out.isEmpty())
                    out += QLatin1Char(' ');
                out += node->key();
                if (node->expanded())
                    out += QLatin1Char('+');
                if (node->child())
                    out += QLatin1Char('(') + shape(node->child()) + QLatin1Char(')');
            }
            return out;
        };
        // The walk starts at the node keyed "1_", taken as the first top-level node; a tree
        // without it gives an empty string.
        forms::Node *first = w->TreeView1.node(QStringLiteral("1_"));
        return first ? shape(first) : QString();
    }

    // Removed with everything in it when the fixture is destroyed.
    QTemporaryDir dir;
    // Collects the message boxes the launcher raises; tests read messageBoxes() from it and
    // compare counts.
    forms::ScriptedDialogs dialogs;
    QList<int> exitCodes;
    std::unique_ptr<launcher::main> w;
};

TEST_F(LauncherStartTest, BuildsTheWindowFromTheUserFile)
{
    // "missing.jpg" does not exist, yet start-up raises no message box and does not exit.
    start(userFile(QStringLiteral("missing.jpg"), QStringLiteral("255255255"), kTreeRows));
    ASSERT_TRUE(exitCodes.isEmpty());
    EXPECT_TRUE(dialogs.messageBoxes().isEmpty());
    // The title's surrounding spaces are dropped.
    EXPECT_EQ(w->caption(), QStringLiteral("工程资料"));
    // Label2 takes the menu colour 192192192 and Label3 the banner text colour 000000255, each
    // read as three groups of three digits.
    EXPECT_EQ(w->Label2.backColor(), forms::rgb(192, 192, 192));
    EXPECT_EQ(w->Label3.foreColor(), forms::rgb(0, 0, 255));
    EXPECT_EQ(w->Label3.fontSize(), 11);

    // Menu items: one per row, hidden, in the strip's colour, invalid rows in blue.
    ASSERT_EQ(w->MenuMax, 4);
    // One label per menu row, MenuMax + 1 in all.
    ASSERT_EQ(w->meunLab2.size(), 5u);
    EXPECT_EQ(w->meunLab2[0]->caption(), QStringLiteral("  文件  "));
    // Only 工具, a second-level row followed by the deeper 记事本 row, gets ">>>". The top-level 文件 has
    // deeper rows after it and gets none.
    EXPECT_EQ(w->meunLab2[3]->caption(), QStringLiteral("  工具  >>>"));
    // The tooltip is the row's link.
    EXPECT_EQ(w->meunLab2[1]->toolTip(), QStringLiteral("说明.txt"));
    EXPECT_EQ(w->meunLab2[4]->toolTip(), QStringLiteral("tools\\notepad.exe"));
    // Only row 2, whose valid column is 0, gets another text colour. Row 4 has an empty valid
    // column and keeps ButtonText, so only an explicit 0 marks a row.
    const forms::OleColor expectedText[] = {forms::ButtonText, forms::ButtonText, 0xFF0000, forms::ButtonText,
                                            forms::ButtonText};
    for (int i = 0; i <= w->MenuMax; ++i) {
        EXPECT_FALSE(w->meunLab2[i]->isVisible());
        EXPECT_EQ(w->meunLab2[i]->backColor(), w->Label2.backColor());
        EXPECT_EQ(w->meunLab2[i]->foreColor(), expectedText[i]) << i;
    }
    // Rows per dash level: one "+" row at 0, three "-" rows at 1 and one "--" row at 2, with the
    // deeper levels empty.
    EXPECT_EQ(w->MenuLevelCount, (launcher::MenuLevelCounts{1, 3, 1, 0, 0, 0}));

    // Hot-spot buttons: sizes to the nearest whole number, halves to even; a colour in letters is skipped.
    ASSERT_EQ(w->Command1.size(), 2u);
    EXPECT_EQ(w->Command1[0]->caption(), QStringLiteral("图库"));
    EXPECT_EQ(w->Command1[0]->toolTip(), QStringLiteral("打开第二图库"));
    // 1000.5 rounds to the even 1000 and 1001.5 to the even 1002, while ScaledHeight below keeps
    // 1001.5 for later layouts.
    EXPECT_EQ(w->Command1[0]->width(), 1000);
    EXPECT_EQ(w->Command1[0]->height(), 1002);
    EXPECT_EQ(w->Command1[0]->backColor(), forms::rgb(255, 255, 0));
    // The colour "绿色" is not digits, so the second button keeps ButtonFace.
    EXPECT_EQ(w->Command1[1]->backColor(), forms::ButtonFace);
    EXPECT_EQ(w->HotSpotButtons[0].ScaledHeight, 1001.5);
    EXPECT_FALSE(w->Command1[1]->isVisible());

    // Hot-spot labels: bold, the font size rounded while the scaled size keeps the half.
    ASSERT_EQ(w->Label1.size(), 1u);
    EXPECT_EQ(w->Label1[0]->caption(), QStringLiteral("说明"));
    // 10.5 points rounds to the even 10; ScaledFontSize keeps 10.5.
    EXPECT_EQ(w->Label1[0]->fontSize(), 10);
    EXPECT_TRUE(w->Label1[0]->fontBold());
    EXPECT_EQ(w->Label1[0]->foreColor(), forms::rgb(255, 0, 0));
    EXPECT_EQ(w->HotSpotLabels[0].ScaledFontSize, 10.5);
    EXPECT_FALSE(w->Label1[0]->isVisible());

    // The tree: nested, opened as asked, the first node selected; white keeps the design look.
    EXPECT_EQ(treeShape(), QStringLiteral("1_+(2_(3_+) 4_) 5_(6_+)"));
    ASSERT_NE(w->TreeView1.selectedItem(), nullptr);
    EXPECT_EQ(w->TreeView1.selectedItem()->key(), QStringLiteral("1_"));
    // Selecting the first node also sets the drop highlight to that same node.
    EXPECT_EQ(w->TreeView1.dropHighlight(), w->TreeView1.selectedItem());
    // Lines stay on because the tree colour is 255255255; the TreeColour test shows that other
    // colours turn them off.
    EXPECT_TRUE(w->TreeView1.lines());
    // TreeItems is indexed from 1, so [3] is the "--" row 第二层, whose two dashes give level "2".
    EXPECT_EQ(w->TreeItems[3].Level, QStringLiteral("2"));

    EXPECT_EQ(w->FirstLayout, 1);
    EXPECT_EQ(w->BackgroundZoom, 1.002);
}

TEST_F(LauncherStartTest, TreeColour)
{
    // White keeps the lines and the design colours. Another digit colour turns the lines off and
    // paints both the tree and its nodes. A colour in letters turns the lines off but leaves both
    // colours as they were.
    const struct
    {
        const char *colour;
        bool lines;
        std::optional<forms::OleColor> back;
    } cases[] = {{"255255255", true, std::nullopt},
                 {"000128000", false, forms::rgb(0, 128, 0)},
                 {"green", false, std::nullopt}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.colour);
        // start replaces the window each time, so every case begins from a fresh load.
        start(userFile(QString(), QString::fromUtf8(c.colour), kTreeRows));
        EXPECT_EQ(w->TreeView1.lines(), c.lines);
        // A window that is built but never loaded supplies the design colour to compare with.
        const forms::OleColor designBack = launcher::main().TreeView1.backColor();
        EXPECT_EQ(w->TreeView1.backColor(), c.back.value_or(designBack));
        // Node "6_" is the last tree row; when no colour is applied, a node keeps
        // WindowBackground.
        EXPECT_EQ(w->TreeView1.node(QStringLiteral("6_"))->backColor(), c.back.value_or(forms::WindowBackground));
    }
}

TEST_F(LauncherStartTest, NoTreeRowsLeavesTheTreeAsDesigned)
{
    // A real tree colour is given, but with no rows the tree keeps its lines and design colour:
    // the colour is applied only once nodes exist.
    start(userFile(QString(), QStringLiteral("000128000"), {}));
    EXPECT_EQ(w->NodeCount, 0);
    EXPECT_EQ(w->TreeView1.nodeCount(), 0);
    EXPECT_TRUE(w->TreeView1.lines());
    EXPECT_EQ(w->TreeView1.backColor(), launcher::main().TreeView1.backColor());
}

TEST_F(LauncherStartTest, InterfacePicture)
{
    writePicture(QStringLiteral("cover.jpg"), QSize(40, 30));
    writePicture(QStringLiteral("show/b.JPG"), QSize(20, 10));
    writePicture(QStringLiteral("show/A.bmp"), QSize(30, 10));
    writePicture(QStringLiteral("show/c.jpg"), QSize(40, 10));
    // This hidden BMP and the PNG below are not listed, which leaves three entries for the folder
    // case.
    writePicture(QStringLiteral("show/.hidden.bmp"), QSize(50, 10));
    writeFile(QStringLiteral("show/a.png"), QByteArray("not listed"));
    // The "empty" folder holds only a text file, so no picture matches there.
    QDir().mkpath(dir.filePath(QStringLiteral("empty")));
    writeFile(QStringLiteral("empty/notes.txt"), QByteArray("x"));
    // The picture shown when the source gives nothing to show.
    const QSize builtIn = launcher::main::builtInBackground().size();

    const struct
    {
        const char *source;
        QSize shown;
        int listed;
        const char *pattern;
    } cases[] = {
        {"cover.jpg", QSize(40, 30), 0, "*.*"},
        {"COVER.JPG", QSize(40, 30), 0, "*.*"},
        {"show", QSize(30, 10), 3, "*.BMP;*.JPG;*.ICO;*.GIF;*.WMF"},
        {"empty", builtIn, 0, "*.BMP;*.JPG;*.ICO;*.GIF;*.WMF"},
        {"nowhere", builtIn, 0, "*.not"},
        {"", builtIn, 0, "*.not"},
    };
    // A file is found whatever the case of its name and is shown at its own size, with pattern
    // "*.*" and nothing listed. A folder sets the picture patterns and shows the first listed
    // file, A.bmp at 30x10. An empty folder shows the built-in picture with those same patterns. A
    // missing or empty source shows the built-in picture with "*.not".
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        start(userFile(QString::fromUtf8(c.source), QStringLiteral("255255255"), kTreeRows));
        EXPECT_EQ(w->Image1.picture().size(), c.shown);
        EXPECT_EQ(w->File1.listCount(), c.listed);
        EXPECT_EQ(w->File1.pattern(), QString::fromUtf8(c.pattern));
    }
    // The folder case is loaded again to read its list: A.bmp, b.JPG and c.jpg, with the hidden
    // BMP and the PNG left out.
    start(userFile(QStringLiteral("show"), QStringLiteral("255255255"), kTreeRows));
    EXPECT_EQ(w->File1.files(), (QStringList{"A.bmp", "b.JPG", "c.jpg"}));
}

// A picture far larger than the screen is decoded at about the screen's size: the window never shows more.
TEST_F(LauncherStartTest, InterfacePictureLargerThanTheScreen)
{
    const QSize own(6400, 4800);
    writePicture(QStringLiteral("huge.jpg"), own);
    start(userFile(QStringLiteral("huge.jpg"), QStringLiteral("255255255"), kTreeRows));
    const QSize shown = w->Image1.picture().size();
    // The screen size in device pixels, the unit of the decoded picture.
    const QSize screen = w->widget()->screen()->geometry().size() * w->widget()->screen()->devicePixelRatio();
    // The largest size with the picture's 4:3 shape that fits the screen; on a 1920x1080 screen
    // that is 1440x1080.
    const QSize fitted = own.scaled(screen, Qt::KeepAspectRatio);
    // Smaller than the file's own size, yet never below what fits the screen.
    EXPECT_LT(shown.width(), own.width());
    EXPECT_GE(shown.width(), fitted.width());
    EXPECT_GE(shown.height(), fitted.height());
    // The shape is kept exactly: a result of 1600x1200 gives 1600 * 4800 = 1200 * 6400 =
    // 7,680,000.
    EXPECT_EQ(shown.width() * own.height(), shown.height() * own.width());
}

// Sizes and captions no window can show are skipped or cut to what it can: a 5000-point label made the start
// take a gigabyte and seconds, a button of 450,000 twips 3.5 GB (99,999,999 asked Qt for 170 TB), and a 1 MB
// caption gigabytes. The window is built, laid out with the sizes scaled and painted within a bounded peak.
TEST_F(LauncherStartTest, SizesTheWindowCannotShowAreSkippedOrBounded)
{
    // Buttons asked for more than the desktop are expected at the desktop's size in twips.
    const QSizeF desktop = forms::desktopTwips();
    const launcher::main designed;
    // A label font outside the accepted range leaves the size the designed window already has; 300
    // is still taken and 301 is not.
    const float templateFont = designed.Label1[0]->fontSize();
    const struct
    {
        const char *name;
        QString button; // width and height
        QString labelCaption;
        QString labelFont;
        QSizeF buttonSize;
        float labelPoints;
    } cases[] = {
        {"ordinary", "1000,375", "说明", "12", QSizeF(1000, 375), 12},
        {"largest label font", "1000,375", "说明", "300", QSizeF(1000, 375), 300},
        {"label font above the bound", "1000,375", "说明", "301", QSizeF(1000, 375), templateFont},
        {"5000-point label", "1000,375", "说明", "5000", QSizeF(1000, 375), templateFont},
        {"button of 450,000 twips", "450000,450000", "说明", "12", desktop, 12},
        {"button of 99,999,999 twips", "99999999,99999999", "说明", "12", desktop, 12},
        {"caption of 1 MB", "1000,375", QString(1 << 20, QLatin1Char('W')), "12", QSizeF(1000, 375), 12},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A minimal user file with one button, one label and the tree off. The button row takes
        // width and height from the case, and the label row takes its quoted caption and its size.
        const QStringList lines{
            QStringLiteral("标题:,工程资料,"),
            QStringLiteral("横幅:,欢迎,字体:,黑体,文字颜色:,0,菜单颜色:,192192192,"),
            QStringLiteral("界面图片:,,"),
            QStringLiteral("图片链接:,,"),
            QStringLiteral("显示菜单:,true,"),
            QStringLiteral("标记,菜单项,链接,有效,"),
            QStringLiteral("是否显示按钮,true,缩放:,true,"),
            QStringLiteral("标题,链接,提示,左,上,宽,高,颜色,"),
            QStringLiteral("图库,second.pmt,打开,0.1,0.2,%1,255,").arg(c.button),
            QStringLiteral("是否显示标签,true,缩放:,true,"),
            QStringLiteral("标题,链接,提示,左,上,字体,字号,颜色,"),
            QStringLiteral("\"%1\",说明.txt,打开说明,0.3,0.8,宋体,%2,255,").arg(c.labelCaption, c.labelFont),
            QStringLiteral("是否显示目录树,false,颜色:,255255255,"),
        };
        // Read before start, so the difference covers loading, laying out and painting this case.
        const qint64 before = peakMemoryKiB();
        start(lines.join(QLatin1Char('\n')));
        ASSERT_TRUE(exitCodes.isEmpty());
        // The first pass checks the window as loaded. Form_Resize then lays it out again, and the
        // second pass checks the same values after that layout.
        for (const bool scaled : {false, true}) {
            SCOPED_TRACE(scaled ? "laid out" : "created");
            EXPECT_EQ(QSizeF(w->Command1[0]->width(), w->Command1[0]->height()), c.buttonSize);
            EXPECT_EQ(w->Label1[0]->fontSize(), c.labelPoints);
            EXPECT_EQ(w->Label1[0]->caption(), c.labelCaption);
            // Laid out again at the size of the first layout, the sizes are scaled by 1 from those read.
            w->Form_Resize();
        }
        // Showing the window, handling pending events and forcing a repaint make the label and
        // button paint before the peak is read again.
        w->show();
        QCoreApplication::processEvents();
        w->widget()->repaint();
        // 200 * 1024 KiB is 200 MiB.
        EXPECT_LT(peakMemoryKiB() - before, 200 * 1024);
    }
}

TEST_F(LauncherStartTest, UnreadableUserFileEndsTheProgram)
{
    // Only a regular file is read, through one descriptor that never blocks, and only up to a size: a FIFO
    // hung the start-up without a window, and a link to /dev/zero read gigabytes.
    const QString good = dir.filePath(QStringLiteral("good.rtf"));
    // A valid user file kept under another name, which the link at the end points to.
    writeFile(QStringLiteral("good.rtf"), samplegen::userFileRtf(userFile(QString(), QString(), kTreeRows)));
    const struct
    {
        const char *name;
        std::function<void(const QByteArray &path)> make;
    } cases[] = {
        {"missing", [](const QByteArray &) {}},
        {"plain text", [&](const QByteArray &) { writeFile(QStringLiteral("User_file.rtf"), "标题:,x,\r\n"); }},
        {"folder", [](const QByteArray &path) { QDir().mkpath(QFile::decodeName(path)); }},
        {"FIFO", [](const QByteArray &path) { ASSERT_EQ(::mkfifo(path.constData(), 0600), 0); }},
        {"link to /dev/zero", [](const QByteArray &path) { ASSERT_EQ(::symlink("/dev/zero", path.constData()), 0); }},
        {"link to a FIFO",
         [&](const QByteArray &path) {
             const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("fifo")));
             ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
             ASSERT_EQ(::symlink(fifo.constData(), path.constData()), 0);
         }},
        {"larger than the limit",
         [&](const QByteArray &path) {
             // A valid file is written first, so that only its size is wrong.
             writeFile(QStringLiteral("User_file.rtf"), samplegen::userFileRtf(userFile(QString(), QString(), {})));
             QFile file(QFile::decodeName(path));
             // kMostUserFileBytes + 1 is one byte past the largest size the launcher reads.
             ASSERT_TRUE(file.resize(launcher::kMostUserFileBytes + 1)); // sparse: costs no disk
         }},
    };
    const QString path = dir.filePath(QStringLiteral("User_file.rtf"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        exitCodes.clear();
        // Whatever the previous case left is cleared: a file, link or FIFO by remove, and a folder
        // by removeRecursively.
        QFile::remove(path);
        QDir(path).removeRecursively();
        c.make(QFile::encodeName(path));
        // Message boxes pile up over the cases, so the count is taken before each load.
        const int before = int(dialogs.messageBoxes().size());
        w = std::make_unique<launcher::main>();
        // The load asks the hook for exit code 0 and then throws EndRequested instead of going on.
        EXPECT_THROW(w->load(), forms::EndRequested);
        EXPECT_EQ(exitCodes, QList<int>{0});
        ASSERT_EQ(dialogs.messageBoxes().size(), before + 1);
        const forms::MessageBoxRequest &box = dialogs.messageBoxes().back();
        EXPECT_EQ(box.text, QStringLiteral("User_file.rtf文件不存在或未关闭(未退出)"));
        EXPECT_EQ(box.title, QStringLiteral("提示"));
        EXPECT_EQ(box.style, forms::vbOKOnly);
        // The caption stays the design caption and the window is never shown.
        EXPECT_EQ(w->caption(), QStringLiteral("资源管理器"));
        EXPECT_FALSE(w->isShown());
    }
    // No plain-text copy is written beside the user file.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("User_file.txt"))));

    // A link to a user file kept elsewhere is read: what it leads to is a regular file.
    exitCodes.clear();
    QFile::remove(path);
    // The FIFO made by the "link to a FIFO" case is removed as well.
    QFile::remove(dir.filePath(QStringLiteral("fifo")));
    // User_file.rtf becomes a link to good.rtf.
    ASSERT_EQ(::symlink(QFile::encodeName(good).constData(), QFile::encodeName(path).constData()), 0);
    w = std::make_unique<launcher::main>();
    w->load();
    EXPECT_TRUE(exitCodes.isEmpty());
    // The title comes from good.rtf, trimmed as in the first test.
    EXPECT_EQ(w->caption(), QStringLiteral("工程资料"));
}

} // namespace
