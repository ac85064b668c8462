// The main window's handlers on libraries made by the sample generator: start-up with and without a
// hand-off file, the password prompt, the open button, a failed picture or notes load, the layout at several
// sizes, the caret registers and the exit paths.
#include "viewer/window/statement.h"

#include "library/handoff.h"
#include "platform/forms/scripteddialogs.h"
#include "platform/system/programfolder.h"
#include "platform/system/tempfolder.h"
#include "tools/makesample/samplegen.h"
#include "viewer/find/find1.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

#include <pwd.h>
#include <unistd.h>

namespace {

// The caption prefix the window shows. With a library open, the caption is this prefix followed by
// the library's path.
const QString kTitle = QStringLiteral("Ovadex_企业版R_");

// Gives each test a fresh temporary program folder and a record of exit requests in place of a
// real process exit. Tests then check the recorded codes and the forms::EndRequested that follows.
class StatementTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Libraries, the hand-off file and the cover picture are all looked up in this folder, so
        // tests cannot see each other's files.
        sys::setProgramFolder(dir.path());
        // Exit requests are recorded rather than carried out. Ending tests expect exactly one
        // code, 0.
        forms::setExitFunction([this](int code) { exitCodes << code; });
    }
    void TearDown() override
    {
        // The exit function captures this fixture, so it is cleared before the fixture goes away.
        forms::setExitFunction(nullptr);
        sys::setProgramFolder(QString());
    }

    QString programFile(const QString &name) const { return dir.filePath(name); }

    // Builds a sample library in the program folder and fails the test with the generator's error
    // text.
    void makeLibrary(const QString &name, samplegen::LibraryOptions options = {})
    {
        // A picture count of 12 becomes 3. Tests that pass default options then expect the
        // position text " 1/ 3".
        if (options.pictureCount == 12)
            options.pictureCount = 3;
        QString error;
        // A fatal assertion in a helper returns only from the helper, so the calling test keeps
        // running after the failure is recorded.
        ASSERT_TRUE(samplegen::makeLibrary(programFile(name), options, &error)) << error.toStdString();
    }

    // Writes the hand-off that load() reads to choose a library at start-up.
    void handOver(const QString &name) { ASSERT_TRUE(library::writeHandOffFile(dir.path(), name)); }

    // Answers the library password prompt, when it shows, with each entry in turn; an entry "<cancel>"
    // presses its cancel button.
    void answerPrompt(const QStringList &entries)
    {
        m_entries = entries;
        // load() blocks inside the prompt's modal loop, so the answer is typed from a timer that
        // runs in that loop. It must be armed before load() is called.
        QTimer::singleShot(10, [this] { typeIntoPrompt(); });
    }

    void typeIntoPrompt()
    {
        // Polls every 10 ms until the active modal widget is the password prompt, identified by
        // its title.
        QWidget *prompt = QApplication::activeModalWidget();
        if (!prompt || prompt->windowTitle() != QStringLiteral("密码确认")) {
            QTimer::singleShot(10, [this] { typeIntoPrompt(); });
            return;
        }
        promptShown = true;
        // When the entries run out, an empty entry is typed.
        const QString entry = m_entries.isEmpty() ? QString() : m_entries.takeFirst();
        // The label is read before anything is typed, so after a wrong entry it holds the prompt's
        // retry text.
        promptLabels << labelText(prompt);
        const QList<QPushButton *> buttons = prompt->findChildren<QPushButton *>();
        // Finds a prompt button by its text. It gives nullptr when no button has that text.
        auto button = [&](const QString &text) {
            for (QPushButton *b : buttons)
                if (b->text() == text)
                    return b;
            return static_cast<QPushButton *>(nullptr);
        };
        // After a cancel or a close no more polling is armed, since the program is to end.
        if (entry == QStringLiteral("<cancel>")) {
            QTest::mouseClick(button(QStringLiteral("退出")), Qt::LeftButton);
            return;
        }
        if (entry == QStringLiteral("<close>")) {
            prompt->close();
            return;
        }
        QLineEdit *edit = prompt->findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        QTest::keyClicks(edit, entry);
        // displayText shows what the entry echoes, so it can be compared with what was typed.
        promptEchoes << PromptEcho{entry, edit->displayText()};
        QTest::mouseClick(button(QStringLiteral("确定")), Qt::LeftButton);
        // Polling is re-armed only while entries remain, to answer the prompt that follows a
        // refused entry.
        if (!m_entries.isEmpty())
            QTimer::singleShot(10, [this] { typeIntoPrompt(); });
    }

    // Gives the text of the first QLabel in findChildren order, or an empty string when the prompt
    // has none.
    static QString labelText(QWidget *prompt)
    {
        for (QObject *child : prompt->findChildren<QObject *>())
            if (auto *label = qobject_cast<QLabel *>(child))
                return label->text();
        return {};
    }

    QTemporaryDir dir;
    // Records message boxes and open-file requests and hands out queued open-file answers. With
    // nothing queued, the open dialog counts as cancelled.
    forms::ScriptedDialogs dialogs;
    QList<int> exitCodes;
    // Set when the prompt is first found, so tests can show that no prompt appeared.
    bool promptShown = false;
    // One label text for each time the prompt was answered, in order.
    QStringList promptLabels;
    // What was typed into the prompt's entry, and what the entry showed then.
    struct PromptEcho
    {
        QString typed;
        QString shown;
    };
    QList<PromptEcho> promptEchoes;

private:
    // Entries are taken from the front, one for each showing of the prompt.
    QStringList m_entries;
};

TEST_F(StatementTest, StartUpWithoutHandOffSetsEveryDefault)
{
    statement w;
    w.load();
    EXPECT_TRUE(exitCodes.isEmpty());
    EXPECT_EQ(w.caption(), kTitle);
    EXPECT_EQ(w.TitlePrefix, kTitle);
    // The window's size is in the same units as the layout rules, so these are the design size
    // 12000 x 8550.
    EXPECT_EQ(w.width(), 12000);
    EXPECT_EQ(w.height(), 8550);
    ASSERT_EQ(w.TreeView1.nodeCount(), 1);
    EXPECT_EQ(w.TreeView1.node(QStringLiteral("1_"))->text(), QStringLiteral("Ovadex"));
    EXPECT_EQ(w.Combo1.text(), QStringLiteral("Language语言"));
    EXPECT_EQ(w.Combo2.text(), QStringLiteral("字大小"));
    EXPECT_EQ(w.Combo2.listCount(), 18);
    EXPECT_EQ(w.Combo3.text(), QStringLiteral("字体"));
    EXPECT_EQ(w.Combo4.text(), QStringLiteral("1"));
    EXPECT_EQ(w.Combo4.listCount(), 31);
    EXPECT_EQ(w.Combo5.text(), QStringLiteral("2"));
    EXPECT_EQ(w.Combo6.text(), QStringLiteral("任意线"));
    EXPECT_EQ(w.Combo7.text(), QStringLiteral("200"));
    EXPECT_EQ(w.Combo7.listCount(), 17);
    EXPECT_EQ(w.Combo8.text(), QStringLiteral("1280"));
    EXPECT_EQ(w.PenWidth, 2);
    EXPECT_EQ(w.DrawTool, 4);
    EXPECT_EQ(w.Label4.backColor(), 255u);
    EXPECT_EQ(w.Picture1.foreColor(), 255u);
    // The swatches' colours as Windows RGB values (0x00BBGGRR).
    const std::pair<forms::Label *, forms::OleColor> swatches[] = {
        {&w.Label5, 0x0000FFu}, {&w.Label6, 0x00FFFFu}, {&w.Label7, 0x00FF00u}, {&w.Label8, 0xFF0000u},
        {&w.Label9, 0xFF00FFu}, {&w.Label10, 0xFFFF00u}, {&w.Label11, 0x0080FFu}};
    for (const auto &[swatch, colour] : swatches)
        EXPECT_EQ(swatch->backColor(), colour) << swatch->name().toStdString();
    EXPECT_EQ(w.Picture1.width(), 6600);
    EXPECT_EQ(w.Picture3.width(), 1800);
    // The navigator picture keeps the view area's proportion: 5280 * 1800 / 6310 ≈ 1506.2.
    EXPECT_NEAR(w.Picture3.height(), (5600 - 320) * 1800 / (6600 - 290.0), 0.5);
    EXPECT_EQ(w.HScroll1.min(), -50);
    EXPECT_EQ(w.VScroll1.height(), 5600 - 300);
    EXPECT_TRUE(w.Text1.text().startsWith(QStringLiteral("提示：")));
    EXPECT_EQ(w.RichTextBox1.text(), QStringLiteral("土木工程套装软件tessan之Ovadex阅读版。"));
    // The welcome text of the description box was written last: its register holds the caret, the other "f".
    EXPECT_EQ(w.Text10.text(), QStringLiteral("f"));
    // The cover label names the cover file in the program folder even though no such file exists.
    EXPECT_EQ(w.Label3.caption(), programFile(QStringLiteral("封面.jpg")));
    EXPECT_EQ(w.Label3.foreColor(), forms::ButtonFace);
    EXPECT_TRUE(w.Command5.isEnabled());
    EXPECT_FALSE(w.isBusy());
    EXPECT_FALSE(w.isLibraryOpen());
    EXPECT_TRUE(w.shownPicture().isNull()) << "no cover picture in the program folder";
}

// Every shown control of the two tool frames lies inside its frame, below the frame's caption, and covers no
// other; those of the file frame stand above the description box. Pictures resize image controls, so this
// looks at the widgets after start-up rather than at the design table.
TEST_F(StatementTest, ToolFramesShowEveryControlWithoutOverlaps)
{
    const auto where = [](const QRect &r) {
        return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    statement w;
    w.load();
    // Each frame's inside is its rect less a 1-pixel border and a 12-pixel caption strip at the
    // top.
    const int captionPixels = 12;
    for (forms::Frame *frame : {&w.Frame1, &w.Frame2}) {
        QList<QWidget *> shown;
        for (QWidget *child : frame->widget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!child->isHidden())
                shown << child;
        // More than 8 visible children guards against a frame that showed none, which would pass
        // the loops below without checking anything.
        ASSERT_GT(shown.size(), 8);
        const QRect inside = frame->widget()->rect().adjusted(1, captionPixels, -1, -1);
        for (int i = 0; i < shown.size(); ++i) {
            const QRect a = shown[i]->geometry();
            EXPECT_TRUE(inside.contains(a)) << where(a) << " leaves its frame";
            // Each pair of visible controls is checked once for overlap.
            for (int j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(a.intersects(shown[j]->geometry())) << where(a) << " overlaps " << where(shown[j]->geometry());
        }
    }
    const int descriptionTop = w.Text2.widget()->geometry().top();
    // The file frame's controls must end at or above the description box's top row.
    for (forms::Control *c : std::initializer_list<forms::Control *>{&w.Combo2, &w.Combo3, &w.Command22, &w.Image13,
                                                                     &w.Image14, &w.Combo4, &w.Label28, &w.Label29})
        EXPECT_LE(c->widget()->geometry().bottom(), descriptionTop) << c->name().toStdString();
    // The drawing tools and widths carry pictures; the notes caption holds its English text before the buttons.
    for (forms::ImageBox *icon : {&w.Image3, &w.Image4, &w.Image5, &w.Image6, &w.Image7, &w.Image8, &w.Image9,
                                  &w.Image10, &w.Image11, &w.Image12})
        EXPECT_FALSE(icon->picture().isNull()) << icon->name().toStdString();
    // The English caption, measured in the label's own font, must end at or before the first
    // button's left edge.
    const QFontMetrics metrics(w.Label1.widget()->font());
    EXPECT_LE(w.Label1.widget()->x() + metrics.horizontalAdvance(QStringLiteral("Explain")), w.Command26.widget()->x());
}

TEST_F(StatementTest, HandedOverLibraryOpensAtStartUpWithoutPrompt)
{
    makeLibrary(QStringLiteral("lib.pmt"));
    // With a hand-off naming an existing library and no password needed, load() opens it without a
    // prompt and removes the hand-off file.
    handOver(QStringLiteral("lib.pmt"));
    statement w;
    w.load();
    EXPECT_TRUE(exitCodes.isEmpty());
    EXPECT_FALSE(promptShown);
    EXPECT_FALSE(QFile::exists(programFile(QStringLiteral("filetemp.txt"))));
    EXPECT_EQ(w.caption(), kTitle + programFile(QStringLiteral("lib.pmt")));
    // " 1/ 3" is the position text for the first of the library's three records, as
    // library::positionText formats it.
    EXPECT_EQ(w.Combo1.text(), QStringLiteral(" 1/ 3"));
    EXPECT_EQ(w.Text3.text(), QStringLiteral("1"));
    EXPECT_TRUE(w.Command1.isEnabled());
    EXPECT_TRUE(w.Command2.isEnabled());
    EXPECT_TRUE(w.Command18.isEnabled());
    EXPECT_TRUE(w.Command5.isEnabled());
    EXPECT_FALSE(w.isBusy());
    EXPECT_TRUE(w.TreeReady);
    EXPECT_FALSE(w.shownPicture().isNull());
    EXPECT_EQ(w.shownPicture().size(), QSize(640, 480));
    EXPECT_FALSE(w.Text12.text().isEmpty());
    EXPECT_FALSE(w.RichTextBox1.text().isEmpty());
    // Shown from memory: no working file.
    EXPECT_FALSE(QFile::exists(sys::tempFile(QStringLiteral("PicTemp1"))));
    // The first picture is fitted: wider than the view area's proportion, it takes the view's width.
    EXPECT_NEAR(w.Image1.width(), w.Picture1.width() - 290, 1);
    EXPECT_EQ(w.Slider1.value(), 20);
}

// One prompt case: the library's root link, the entries to type, whether the library opens, and
// the number of prompts.
struct PromptCase
{
    const char *name;
    const char *rootLink;
    QStringList entries;
    bool opens;
    int prompts; // how many times the prompt was answered
};

class PromptTest : public StatementTest, public testing::WithParamInterface<PromptCase>
{
};

TEST_P(PromptTest, AnswersDecideTheOpen)
{
    const PromptCase &c = GetParam();
    samplegen::LibraryOptions options;
    options.rootLink = QString::fromUtf8(c.rootLink);
    makeLibrary(QStringLiteral("lib.pmt"), options);
    handOver(QStringLiteral("lib.pmt"));
    // The answers are armed before load(), since load() blocks in the prompt.
    answerPrompt(c.entries);
    statement w;
    if (c.opens) {
        w.load();
        EXPECT_TRUE(exitCodes.isEmpty());
        EXPECT_TRUE(w.isLibraryOpen());
        EXPECT_EQ(w.Combo1.text(), QStringLiteral(" 1/ 3"));
    } else {
        // A refusal would end the program: load() throws after exit code 0 has been recorded.
        EXPECT_THROW(w.load(), forms::EndRequested);
        EXPECT_EQ(exitCodes, QList<int>{0});
    }
    EXPECT_EQ(promptLabels.size(), c.prompts);
    // The entry shows "*" for every character typed.
    EXPECT_EQ(promptEchoes.size(), c.prompts);
    for (const PromptEcho &echo : std::as_const(promptEchoes))
        EXPECT_EQ(echo.shown, QString(echo.typed.size(), u'*')) << echo.typed.toStdString();
    // After a wrong entry the prompt says so.
    if (c.prompts > 1) {
        // The prompt's label after a refused entry must be the retry text.
        EXPECT_EQ(promptLabels.last(), QStringLiteral("密码错误请重新输入："));
    }
}

// Entries with a leading or trailing blank are refused, so the fourth entry opens the library
// after three refusals. An empty link refuses "x" and then takes the empty entry.
const PromptCase kPromptCases[] = {
    {"RightPasswordOpens", "tessan#1#2", {"tessan"}, true, 1},
    {"CaseIsIgnored", "tessan#1#2", {"TesSan"}, true, 1},
    {"WrongThenRightOpens", "tessan#1#2", {"nope", "tessan "," tessan", "tessan"}, true, 4},
    {"LinkWithoutHashIsThePassword", "tessan", {"tessan"}, true, 1},
    {"EmptyLinkTakesOnlyAnEmptyEntry", "", {"x", ""}, true, 2},
};

INSTANTIATE_TEST_SUITE_P(Prompt, PromptTest, testing::ValuesIn(kPromptCases),
                         [](const testing::TestParamInfo<PromptCase> &info) { return info.param.name; });

// Cancelling or closing the prompt ends the process from inside its modal loop: run in a child process.
TEST_F(StatementTest, CancelledOrClosedPromptEndsTheProgram)
{
    // The threadsafe style re-runs this test in a fresh child process to reach the statement, so
    // the child builds its own program folder and library.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    samplegen::LibraryOptions options;
    options.rootLink = QStringLiteral("tessan#1#2");
    makeLibrary(QStringLiteral("lib.pmt"), options);
    for (const QString &how : {QStringLiteral("<cancel>"), QStringLiteral("<close>")}) {
        // In the child the exit function is cleared, so the real exit ends the process. The
        // message and code 3 are reached only if load() returns, which fails the expectation of
        // code 0.
        EXPECT_EXIT(
            {
                forms::setExitFunction(nullptr);
                handOver(QStringLiteral("lib.pmt"));
                answerPrompt({how});
                statement w;
                w.load();
                std::fprintf(stderr, "still running\n");
                std::exit(3);
            },
            testing::ExitedWithCode(0), "")
            << how.toStdString();
    }
}

TEST_F(StatementTest, SecondDatabasePasswordAsksNoLibraryPassword)
{
    samplegen::LibraryOptions options;
    // A library made with the second database password opens with no library prompt, even though
    // its root link holds a password.
    options.databasePassword = samplegen::kSecondDatabasePassword;
    options.rootLink = QStringLiteral("tessan#1#2");
    makeLibrary(QStringLiteral("second.pmt"), options);
    handOver(QStringLiteral("second.pmt"));
    statement w;
    w.load();
    EXPECT_FALSE(promptShown);
    EXPECT_TRUE(w.isLibraryOpen());
}

TEST_F(StatementTest, UnreadableFilesShowTheThreeReasonsAndEnd)
{
    // 8192 bytes of 'x' are not a library, so opening fails with one message listing the possible
    // reasons, and the program ends.
    QFile junk(programFile(QStringLiteral("junk.pmt")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(8192, 'x'));
    junk.close();
    handOver(QStringLiteral("junk.pmt"));
    statement w;
    EXPECT_THROW(w.load(), forms::EndRequested);
    EXPECT_EQ(exitCodes, QList<int>{0});
    ASSERT_EQ(dialogs.messageBoxes().size(), 1);
    EXPECT_TRUE(dialogs.messageBoxes().first().text.startsWith(QStringLiteral("文件存在以下问题之一不能正常打开！\r\n\r\n 1)")));
    EXPECT_EQ(dialogs.messageBoxes().first().title, QStringLiteral("提示"));
}

// Every handed-over name is looked for below the program folder, a full path included: a library that is
// not there is reported, and the program ends.
TEST_F(StatementTest, MissingHandedOverLibraryIsReportedAndEnds)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    makeLibrary(QStringLiteral("real.pmt"));
    const QString fullPath = outside.filePath(QStringLiteral("real.pmt"));
    ASSERT_TRUE(QFile::copy(programFile(QStringLiteral("real.pmt")), fullPath));
    // The shown path is the handed-over name joined under the program folder. A full path loses
    // its leading '/' and is appended too, so even a full path into the program folder itself is
    // not found.
    const struct
    {
        QString handedOver;
        QString shown;
    } cases[] = {
        {QStringLiteral("gone.pmt"), programFile(QStringLiteral("gone.pmt"))},
        {fullPath, programFile(fullPath.mid(1))},
        {programFile(QStringLiteral("real.pmt")), programFile(programFile(QStringLiteral("real.pmt")).mid(1))},
    };
    for (const auto &c : cases) {
        // Message boxes pile up across iterations, so each iteration counts only its own.
        const qsizetype before = dialogs.messageBoxes().size();
        exitCodes.clear();
        handOver(c.handedOver);
        statement w;
        EXPECT_THROW(w.load(), forms::EndRequested);
        EXPECT_EQ(exitCodes, QList<int>{0});
        // The hand-off file is removed even though the library is not there.
        EXPECT_FALSE(QFile::exists(programFile(QStringLiteral("filetemp.txt")))) << "the hand-off file is consumed";
        ASSERT_EQ(dialogs.messageBoxes().size(), before + 1);
        EXPECT_EQ(dialogs.messageBoxes().last().text, QStringLiteral("文件") + c.shown + QStringLiteral("不存在！"));
        EXPECT_EQ(dialogs.messageBoxes().last().title, QStringLiteral("提示"));
    }
}

// A name that climbs out of the program folder is not opened, although the library it names is there: the
// message says that it is not in the program folder, and the program ends.
TEST_F(StatementTest, HandedOverLibraryOutsideTheProgramFolderIsRefusedAndEnds)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    makeLibrary(QStringLiteral("real.pmt"));
    ASSERT_TRUE(QFile::copy(programFile(QStringLiteral("real.pmt")), outside.filePath(QStringLiteral("real.pmt"))));
    // Both temporary folders are created in the system temporary path, so "../" plus the other
    // folder's name reaches it from the program folder.
    const QString sibling = QStringLiteral("../") + QFileInfo(outside.path()).fileName();
    // Names with forward slashes, with backslashes and upper case, and with a climb that comes
    // back into the program folder are all refused. The message quotes each name unchanged.
    for (const QString &name : {sibling + QStringLiteral("/real.pmt"), sibling + QStringLiteral("\\REAL.PMT"),
                                QStringLiteral("sub/../../") + QFileInfo(dir.path()).fileName() + QStringLiteral("/real.pmt")}) {
        const qsizetype before = dialogs.messageBoxes().size();
        exitCodes.clear();
        handOver(name);
        statement w;
        EXPECT_THROW(w.load(), forms::EndRequested);
        EXPECT_EQ(exitCodes, QList<int>{0});
        EXPECT_FALSE(w.isLibraryOpen());
        EXPECT_FALSE(QFile::exists(programFile(QStringLiteral("filetemp.txt")))) << "the hand-off file is consumed";
        ASSERT_EQ(dialogs.messageBoxes().size(), before + 1);
        EXPECT_EQ(dialogs.messageBoxes().last().text,
                  QStringLiteral("文件") + name + QStringLiteral("不在应用软件目录") + dir.path() + QStringLiteral("下，未能打开图库！"));
        EXPECT_EQ(dialogs.messageBoxes().last().title, QStringLiteral("提示"));
    }
}

// In a program folder that users share, a hand-off file that another user left does not choose the library.
TEST_F(StatementTest, AnotherUsersHandOffIsNotReadNorRemoved)
{
    // Giving a file to another user needs root, so the test is skipped otherwise.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    const passwd *nobody = ::getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    makeLibrary(QStringLiteral("lib.pmt"));
    handOver(QStringLiteral("lib.pmt"));
    const QString path = programFile(QStringLiteral("filetemp.txt"));
    // Only the hand-off file's owner changes. The library stays usable, so the nothing-opened
    // result comes from the hand-off being ignored.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    statement w;
    w.load();
    EXPECT_TRUE(exitCodes.isEmpty());
    EXPECT_TRUE(dialogs.messageBoxes().isEmpty());
    EXPECT_FALSE(w.isLibraryOpen());
    EXPECT_TRUE(w.Command5.isEnabled());
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(StatementTest, HandOffWithOneItemStaysAndOpensNothing)
{
    QFile handOff(programFile(QStringLiteral("filetemp.txt")));
    ASSERT_TRUE(handOff.open(QIODevice::WriteOnly));
    // A hand-off with only one line is not acted on: it stays in place and no library opens.
    handOff.write("lib.pmt\r\n");
    handOff.close();
    statement w;
    w.load();
    EXPECT_TRUE(exitCodes.isEmpty());
    EXPECT_TRUE(QFile::exists(programFile(QStringLiteral("filetemp.txt"))));
    EXPECT_FALSE(w.isLibraryOpen());
    EXPECT_TRUE(w.Command5.isEnabled());
    EXPECT_FALSE(w.isBusy());
}

TEST_F(StatementTest, OpenButtonOpensTheChosenLibraryAndReportsMissingFiles)
{
    makeLibrary(QStringLiteral("a.pmt"));
    statement w;
    w.load();
    // The queued answer names a missing file, so the open button reports it and opens nothing.
    dialogs.queueOpenFile(programFile(QStringLiteral("nothere.pmt")));
    w.Command5_Click();
    ASSERT_EQ(dialogs.messageBoxes().size(), 1);
    EXPECT_EQ(dialogs.messageBoxes().first().text,
              QStringLiteral("文件") + programFile(QStringLiteral("nothere.pmt")) + QStringLiteral("不存在！"));
    EXPECT_FALSE(w.isLibraryOpen());
    ASSERT_EQ(dialogs.openRequests().size(), 1);
    // The open dialog is asked for with filter index 3.
    EXPECT_EQ(dialogs.openRequests().first().filterIndex, 3);

    w.Command5_Click(); // nothing queued: the dialog is cancelled
    EXPECT_TRUE(w.Command5.isEnabled());
    EXPECT_FALSE(w.isBusy());
    EXPECT_FALSE(w.isLibraryOpen());

    // The second queued answer names a real library, which opens and sets the caption to prefix
    // plus path.
    dialogs.queueOpenFile(programFile(QStringLiteral("a.pmt")));
    w.Command5_Click();
    EXPECT_TRUE(w.isLibraryOpen());
    EXPECT_EQ(w.caption(), kTitle + programFile(QStringLiteral("a.pmt")));
    EXPECT_TRUE(w.Command5.isEnabled());
    EXPECT_FALSE(w.isBusy());
}

TEST_F(StatementTest, OpenButtonRefusesWhileBusyAndRunsTheFindButton)
{
    statement w;
    w.load();
    // With the busy light on, the open button only shows its busy message. The second message,
    // with its failure title, comes from running the find button, and no open dialog is requested.
    w.setBusyLight(true);
    w.Command5_Click();
    ASSERT_EQ(dialogs.messageBoxes().size(), 2);
    EXPECT_EQ(dialogs.messageBoxes()[0].text, QStringLiteral("查找文字等其它操作未完成！"));
    // The find button, with no library open, says so.
    EXPECT_EQ(dialogs.messageBoxes()[1].text, QStringLiteral("未打开任何数据库文件,不能进行操作!"));
    EXPECT_EQ(dialogs.messageBoxes()[1].title, QStringLiteral("操作失败"));
    EXPECT_TRUE(dialogs.openRequests().isEmpty());
}

TEST_F(StatementTest, FindButtonShowsTheFindWindowWhichLightsItsLamp)
{
    makeLibrary(QStringLiteral("lib.pmt"));
    handOver(QStringLiteral("lib.pmt"));
    statement w;
    w.load();
    // The first click creates and shows the find window and marks find as active.
    w.Command18_Click();
    ASSERT_NE(w.findWindow(), nullptr);
    EXPECT_TRUE(w.isFindActive());
    // Checking the continuous box before a second click shows that the pause path resets it to 0
    // and underlines the find button.
    w.findWindow()->Check2.setValue(1);
    w.Command18_Click(); // pause path: the window exists, the continuous box goes back to page by page
    EXPECT_EQ(w.findWindow()->Check2.value(), 0);
    EXPECT_TRUE(w.Command18.fontUnderline());
    // Unloading the find window clears the active mark.
    w.findWindow()->unload();
    EXPECT_FALSE(w.isFindActive());
}

TEST_F(StatementTest, FailedPictureAfterAGoodOneEmptiesThePictureAndKeepsTheFit)
{
    makeLibrary(QStringLiteral("lib.pmt"));
    handOver(QStringLiteral("lib.pmt"));
    statement w;
    w.load();
    ASSERT_FALSE(w.shownPicture().isNull());
    const statement::ViewGeometry before = w.View;
    const float frameWidth = w.Shape1.width();
    QFile bad(programFile(QStringLiteral("bad.jpg")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The file is not a valid picture, so decoding fails after a good picture was shown.
    bad.write("\xFF\xD8\xFF\xE0 not really a jpeg");
    bad.close();

    w.ShowPictureFile(programFile(QStringLiteral("bad.jpg")));
    EXPECT_TRUE(w.Image1.picture().isNull());
    EXPECT_TRUE(w.Image2.picture().isNull());
    EXPECT_TRUE(w.Picture5.picture().isNull());
    EXPECT_TRUE(w.Picture2.picture().isNull());
    EXPECT_TRUE(w.Text12.text().isEmpty());
    EXPECT_FALSE(w.isBusy());
    // The fit values, the frame width and the slider stay as the good picture left them, so only
    // the picture contents are emptied.
    EXPECT_EQ(w.View.FitImageWidth, before.FitImageWidth);
    EXPECT_EQ(w.View.FrameCentreLeft, before.FrameCentreLeft);
    EXPECT_EQ(w.Shape1.width(), frameWidth);
    EXPECT_EQ(w.Slider1.value(), 20);
}

TEST_F(StatementTest, FailedNotesLoadEmptiesTheBoxAndRaisesItsChange)
{
    statement w;
    w.load();
    w.RichTextBox1.setText(QStringLiteral("previous record's notes"));
    // Text10 is set to "f" first so the change the failed load raises can be seen.
    w.Text10.setText(QStringLiteral("f"));
    QFile bad(programFile(QStringLiteral("notes")));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("plain text, no rtf");
    bad.close();
    // Plain text is not accepted as RTF. The box empties, and the registers change as for a caret
    // at 0 in the notes: Text10 "0", Text11 "f".
    EXPECT_FALSE(w.RichTextBox1.loadFile(programFile(QStringLiteral("notes"))));
    EXPECT_TRUE(w.RichTextBox1.text().isEmpty());
    EXPECT_EQ(w.Text10.text(), QStringLiteral("0"));
    EXPECT_EQ(w.Text11.text(), QStringLiteral("f"));
}

TEST_F(StatementTest, CaretRegistersFollowTheBoxUsedLast)
{
    statement w;
    w.load();
    // The window is shown because Qt gives focus only to visible widgets, and the focus steps
    // below depend on it.
    w.show();
    w.Text2.setText(QStringLiteral("0123456789012345678901234567890"));
    // Clicking the description writes its caret, 25, to Text11 and sets Text10 to "f". Clicking
    // the notes does the reverse.
    w.Text2.setSelStart(25);
    w.Text2.raiseClick();
    EXPECT_EQ(w.Text11.text(), QStringLiteral("25"));
    EXPECT_EQ(w.Text10.text(), QStringLiteral("f"));

    w.RichTextBox1.setText(QStringLiteral("notes text"));
    w.RichTextBox1.setSelStart(0);
    w.RichTextBox1.raiseClick();
    EXPECT_EQ(w.Text10.text(), QStringLiteral("0"));
    EXPECT_EQ(w.Text11.text(), QStringLiteral("f"));

    // Typing into the plain note changes no register; its focus clears the description's selection.
    w.Text2.setSelStart(3);
    w.Text2.setSelLength(4);
    w.Text1.setFocus();
    EXPECT_EQ(w.Text2.selLength(), 0);
    w.Text1.setText(QStringLiteral("typed"));
    EXPECT_EQ(w.Text10.text(), QStringLiteral("0"));
    EXPECT_EQ(w.Text11.text(), QStringLiteral("f"));

    w.Text1.setSelStart(1);
    w.Text1.setSelLength(2);
    w.Text2.setSelStart(7);
    // Focusing the description clears the plain note's selection and writes the description's
    // caret, 7, into Text11.
    w.Text2.setFocus();
    EXPECT_EQ(w.Text1.selLength(), 0);
    EXPECT_EQ(w.Text11.text(), QStringLiteral("7"));
    EXPECT_EQ(w.Text10.text(), QStringLiteral("f"));
}

// One window size case: the size requested and the size the window takes.
struct LayoutCase
{
    const char *name;
    float width, height;
    float expectWidth, expectHeight;
};

class LayoutTest : public StatementTest, public testing::WithParamInterface<LayoutCase>
{
};

TEST_P(LayoutTest, WindowIsLaidOutForItsSize)
{
    const LayoutCase &c = GetParam();
    statement w;
    w.show(); // the first showing lays the window out, also when the size does not change
    w.setWidth(c.width);
    w.setHeight(c.height);
    // The expected values below are the same margins that the layout rules test checks, applied to
    // the size the window actually took.
    const float W = w.width();
    const float H = w.height();
    EXPECT_EQ(W, c.expectWidth);
    EXPECT_EQ(H, c.expectHeight);
    EXPECT_EQ(w.TreeView1.left(), 120);
    EXPECT_EQ(w.TreeView1.width(), 1980);
    EXPECT_EQ(w.TreeView1.height(), H - 1560);
    EXPECT_EQ(w.Picture1.height(), H - 1750);
    EXPECT_EQ(w.Picture1.width(), W - 4730);
    EXPECT_EQ(w.Text1.top(), H - 1350);
    EXPECT_EQ(w.RichTextBox1.top(), H - 1350);
    EXPECT_EQ(w.RichTextBox1.height(), 750);
    EXPECT_EQ(w.Label3.top(), H - 1610);
    EXPECT_EQ(w.Label1.top(), H - 1590);
    EXPECT_EQ(w.Frame1.left(), W - 2285);
    EXPECT_EQ(w.Frame2.left(), W - 2285);
    EXPECT_EQ(w.Slider1.left(), W - 2153);
    EXPECT_EQ(w.Frame2.height(), H - 3480);
    EXPECT_EQ(w.Text2.height(), H - 7710);
    // The button beside the horizontal scroll bar starts where that bar ends.
    EXPECT_EQ(w.Command11.left(), w.HScroll1.left() + w.HScroll1.width());
    EXPECT_EQ(w.Text13.text(), QStringLiteral("1")) << "the first layout ran its hook";
    EXPECT_EQ(w.Slider1.value(), 20);
}

// The width is raised to at least 6800 and the height to at least 8000. Larger sizes are kept as
// given.
const LayoutCase kLayoutCases[] = {
    {"Design", 12000, 8550, 12000, 8550},
    {"Wider", 15000, 9000, 15000, 9000},
    {"TooNarrow", 5000, 9000, 6800, 9000},
    {"TooLow", 13000, 7000, 13000, 8000},
    {"Minimum", 6800, 8000, 6800, 8000},
};

INSTANTIATE_TEST_SUITE_P(Layout, LayoutTest, testing::ValuesIn(kLayoutCases),
                         [](const testing::TestParamInfo<LayoutCase> &info) { return info.param.name; });

TEST_F(StatementTest, LayoutGuardRestoresASplitOutOfRangeOnly)
{
    statement w;
    w.load();
    // The guard runs on mouse moves over the form, a frame and the plain note, as well as when
    // called directly.
    w.TreeView1.setWidth(300); // at the bound: passes
    w.Form_MouseMove(0, 0, 0, 0);
    EXPECT_EQ(w.TreeView1.width(), 300);
    // A tree at the inclusive bound 300 is left alone, and the label beside it follows at 120 +
    // 300 + 55 = 475.
    EXPECT_EQ(w.Label2.left(), 120 + 300 + 55);
    // One below the bound brings the tree back to its default 1980.
    w.TreeView1.setWidth(299);
    w.Frame2_MouseMove(0, 0, 0, 0);
    EXPECT_EQ(w.TreeView1.width(), 1980);
    w.TreeView1.setWidth(w.width() - 3200);
    w.LayoutGuard();
    EXPECT_EQ(w.TreeView1.width(), w.width() - 3200);
    // H - 1299 is one past the view's upper bound, so the view height is restored to H - 1750.
    w.Picture1.setHeight(w.height() - 1299);
    w.Text1_MouseMove(0, 0, 0, 0);
    EXPECT_EQ(w.Picture1.height(), w.height() - 1750);
}

TEST_F(StatementTest, ExitWithoutLibraryEndsAtOnceAndTouchesNothing)
{
    QFile handOff(programFile(QStringLiteral("filetemp.txt")));
    statement w;
    w.load();
    // The hand-off is written after load() so that start-up does not read it. Leaving without a
    // library must leave it in place.
    ASSERT_TRUE(handOff.open(QIODevice::WriteOnly));
    handOff.write("later.pmt\r\ngo\r\n");
    handOff.close();
    EXPECT_THROW(w.Command7_Click(), forms::EndRequested);
    EXPECT_EQ(exitCodes, QList<int>{0});
    EXPECT_TRUE(QFile::exists(programFile(QStringLiteral("filetemp.txt"))));
    // The exit button is disabled after its click.
    EXPECT_FALSE(w.Command7.isEnabled());
}

TEST_F(StatementTest, LeavingWithALibraryClosesItAndDeletesTheWorkingFiles)
{
    // The same checks run for the exit button and for unloading the form.
    for (const bool byButton : {true, false}) {
        makeLibrary(QStringLiteral("lib.pmt"));
        handOver(QStringLiteral("lib.pmt"));
        exitCodes.clear();
        statement w;
        w.load();
        // Working files under the old names (records are shown from memory): leaving deletes them all.
        for (const char *name : {"PicTemp", "PicTemp1", "RichTemp1", "RichTemp2"}) {
            QFile file(sys::tempFile(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // A second hand-off that no process has read yet is removed as well when leaving.
        handOver(QStringLiteral("other.pmt")); // a hand-off not yet read by a second process
        int cancel = 0;
        if (byButton)
            EXPECT_THROW(w.Command7_Click(), forms::EndRequested);
        else
            EXPECT_THROW(w.Form_Unload(cancel), forms::EndRequested);
        EXPECT_EQ(exitCodes, QList<int>{0});
        // Unloading sets cancel to 1 and the button leaves it at 0. Both paths close the database,
        // show the waiting text and end with code 0.
        EXPECT_EQ(cancel, byButton ? 0 : 1);
        EXPECT_FALSE(w.Data1.isDatabaseOpen());
        EXPECT_EQ(w.Combo1.text(), QStringLiteral("请等待..."));
        EXPECT_FALSE(QFile::exists(programFile(QStringLiteral("filetemp.txt"))));
        for (const char *name : {"PicTemp", "PicTemp1", "RichTemp1", "RichTemp2"})
            EXPECT_FALSE(QFile::exists(sys::tempFile(QString::fromLatin1(name)))) << name;
        // The library file itself stays. Only the working files and the hand-off are deleted.
        EXPECT_TRUE(QFile::exists(programFile(QStringLiteral("lib.pmt"))));
    }
}

} // namespace
