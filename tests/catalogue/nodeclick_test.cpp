// Node clicks with either button, the link questions with each answer, and linked libraries handed to a new
// marvolen.
#include "tests/catalogue/fixture.h"

#include "library/handoff.h"
#include "library/linkcopies.h"
#include "platform/system/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace catalogue_test {
namespace {

// Two different byte contents, so a test can tell from the bytes of an opened file whether it was
// the file beside the program or the copy kept in the library.
const QByteArray kKeptBytes = pngBytes(0xff0000);
const QByteArray kBesideBytes = pngBytes(0x00ff00);

// Builds one catalogue node whose key is also its text. It follows the node keyed by keyIndex at
// the given sort, and its parent field is always "ischild". link and kept fill the node's link
// text and stored copy, both Null unless given.
NodeRow linkNode(const QString &key, qint64 sort, const QString &keyIndex, const jetwriter::Value &link,
                 const jetwriter::Value &kept = {}, int picture = 20)
{
    NodeRow n;
    n.key = key;
    n.text = key;
    n.sort = sort;
    n.keyIndex = keyIndex;
    n.parent = QStringLiteral("ischild");
    n.picture = picture;
    n.link = link;
    n.keptCopy = kept;
    return n;
}

// Makes the folder first, so tests can place files in subfolders that do not exist yet. A failed
// open ends this helper through ASSERT_TRUE, and the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives an empty array for a file that cannot be opened, so a missing file never equals the
// non-empty bytes the tests expect.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class NodeClickTest : public WindowTest
{
protected:
    // Presses button 2 for a right click and 1 for a left one, as TreeView1_MouseDown takes them.
    // The key must name a node in the tree.
    void click(const QString &key, bool right)
    {
        w->TreeView1_MouseDown(right ? 2 : 1, 0, 0, 0);
        w->TreeRightClick = right; // the press may miss a node: the flag is what the click reads
        w->TreeView1_NodeClick(*w->TreeView1.node(key));
    }
    // The folder under the fixture's cache where copies of kept link files are written; opened and
    // handed-over copies are checked to lie below it.
    QString linkCopyFolder() const { return cache.path() + QStringLiteral("/tessan-marvolen/links"); }
};

TEST_F(NodeClickTest, LeftClickShowsTheNodesPictureAndLeavesTheWindowReady)
{
    // The node's picture number 30 leads to the third of the three records, as position "3" and "
    // 3/ 3" show below.
    openWindow(QStringLiteral("c.pmt"), pictures(3), {rootRow(), linkNode("a", 2, "1_", "nothing", {}, 30)});
    // Disabled beforehand, so the check below shows that the click itself enables next again.
    w->Command2.setEnabled(false);
    click(QStringLiteral("a"), false);
    EXPECT_EQ(position(), QStringLiteral("3"));
    EXPECT_EQ(w->Combo1.text(), QStringLiteral(" 3/ 3"));
    EXPECT_TRUE(w->Command1.isEnabled());
    EXPECT_TRUE(w->Command2.isEnabled());
    EXPECT_EQ(w->TreeView1.dropHighlight(), w->TreeView1.node(QStringLiteral("a")));
    EXPECT_EQ(w->TreeView1.selectedItem(), w->TreeView1.node(QStringLiteral("a")));
    EXPECT_TRUE(w->RichTextBox1.isVisible());
    EXPECT_TRUE(w->Text1.isEnabled());
    EXPECT_TRUE(w->Text2.isEnabled());
    EXPECT_FALSE(w->isBusy());
    EXPECT_TRUE(dialogs.messageBoxes().isEmpty());
    EXPECT_TRUE(shell.opened.isEmpty());
}

TEST_F(NodeClickTest, NodeWithoutPictureShowsThePreviousOneAgain)
{
    // Picture number 999 matches none of the three records, so the right click gives the one
    // notice instead of moving.
    openWindow(QStringLiteral("c.pmt"), pictures(3), {rootRow(), linkNode("a", 2, "1_", "nothing", {}, 999)});
    // Moves to record 2 first, so staying at "2" shows the previous picture kept, not the first
    // one.
    w->Command2_Click();
    click(QStringLiteral("a"), true);
    ASSERT_EQ(dialogs.messageBoxes().size(), 1);
    EXPECT_EQ(dialogs.messageBoxes().first().text, QStringLiteral("未找到关联图片!"));
    EXPECT_EQ(position(), QStringLiteral("2"));
    EXPECT_EQ(w->Combo1.text(), QStringLiteral(" 2/ 3"));
    EXPECT_FALSE(w->isBusy());
}

TEST_F(NodeClickTest, ClickWhileBusyIsRefused)
{
    openWindow(QStringLiteral("c.pmt"), pictures(3), {rootRow(), linkNode("a", 2, "1_", "nothing", {}, 30)});
    // The hold makes the window busy, so the click is refused with a notice and the record stays
    // at 1.
    statement::DataControlHold hold(*w);
    // The tree has moved its selection to the clicked node before it reports the click.
    w->TreeView1.setSelectedItem(w->TreeView1.node(QStringLiteral("a")));
    click(QStringLiteral("a"), false);
    ASSERT_FALSE(dialogs.messageBoxes().isEmpty());
    EXPECT_EQ(dialogs.messageBoxes().first().text, QStringLiteral("查找文字等其它操作未完成！"));
    EXPECT_EQ(position(), QStringLiteral("1"));
    // The refused click puts the selection back from the clicked node to the root, whose picture
    // is shown.
    EXPECT_EQ(w->TreeView1.selectedItem(), w->TreeView1.node(QStringLiteral("1_"))) << "the node of the picture shown";
}

TEST_F(NodeClickTest, NoLinkAndTheRootPasswordOpenNothing)
{
    // Three link values and a Null link, with the root clicked as well: none of the four right
    // clicks asks, opens or starts anything.
    openWindow(QStringLiteral("c.pmt"), pictures(2),
               {rootRow(), linkNode("a", 2, "1_", "NOTHING.jpg"), linkNode("b", 3, "1_", "linkfilename"),
                linkNode("c", 4, "1_", jetwriter::Value())});
    for (const char *key : {"1_", "a", "b", "c"})
        click(QString::fromLatin1(key), true);
    EXPECT_TRUE(dialogs.messageBoxes().isEmpty());
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_TRUE(shell.started.isEmpty());
}

struct LinkCase
{
    const char *name;
    bool beside;
    bool kept;
    int answer;
    // Compared with the message box style masked by 7, which keeps only its set of buttons.
    int buttons;
    const char *opened; // "beside", "copy" or ""
};

class LinkTableTest : public NodeClickTest, public testing::WithParamInterface<LinkCase>
{
};

TEST_P(LinkTableTest, EachRowWithEachAnswer)
{
    const LinkCase &c = GetParam();
    // Backslash and letter case differ from the file written at docs/plan.png. The question names
    // the file found on disk when it exists, and otherwise the link's own spelling below the
    // program folder.
    const QString link = QStringLiteral("docs\\Plan.PNG");
    if (c.beside)
        writeFile(programFile(QStringLiteral("docs/plan.png")), kBesideBytes);
    openWindow(QStringLiteral("l.pmt"), pictures(2),
               {rootRow(), linkNode("a", 2, "1_", link, c.kept ? jetwriter::Value(kKeptBytes) : jetwriter::Value())});
    // The scripted dialogs return this answer to the single question the click asks.
    dialogs.queueAnswer(c.answer);
    click(QStringLiteral("a"), true);

    ASSERT_EQ(dialogs.messageBoxes().size(), 1);
    const forms::MessageBoxRequest box = dialogs.messageBoxes().first();
    EXPECT_EQ(box.title, QStringLiteral("提示"));
    EXPECT_EQ(box.style & 7, c.buttons);
    if (!c.beside && !c.kept)
        EXPECT_EQ(box.text, QStringLiteral("未找到链接文件"));
    else
        EXPECT_TRUE(box.text.contains(programFile(c.beside ? "docs/plan.png" : "docs/Plan.PNG"))) << box.text.toStdString();

    const QString opened = QString::fromLatin1(c.opened);
    if (opened.isEmpty()) {
        EXPECT_TRUE(shell.opened.isEmpty());
    } else {
        ASSERT_EQ(shell.opened.size(), 1);
        const QString path = shell.opened.first();
        if (opened == QStringLiteral("beside")) {
            EXPECT_EQ(readAll(path), kBesideBytes);
        } else {
            // The kept copy is written as linktemp with the extension taken from the link, "PNG"
            // here.
            EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("linktemp.PNG"));
            EXPECT_TRUE(path.startsWith(linkCopyFolder())) << path.toStdString();
            EXPECT_EQ(readAll(path), kKeptBytes);
        }
    }
    // Whatever the answer, the record shown and the data control's picture table stay as they
    // were.
    EXPECT_EQ(position(), QStringLiteral("2"));
    EXPECT_EQ(w->Data1.recordSource(), QStringLiteral("picdata"));
    EXPECT_FALSE(w->isBusy());
}

// With both files, Yes opens the file beside and No the copy. With one file, Yes opens that file.
// With neither, an OK-only notice opens nothing.
const LinkCase kLinkCases[] = {
    {"BothYesOpensBeside", true, true, forms::vbYes, forms::vbYesNoCancel, "beside"},
    {"BothNoOpensTheCopy", true, true, forms::vbNo, forms::vbYesNoCancel, "copy"},
    {"BothCancelOpensNothing", true, true, forms::vbCancel, forms::vbYesNoCancel, ""},
    {"KeptYesOpensTheCopy", false, true, forms::vbYes, forms::vbYesNo, "copy"},
    {"KeptNoOpensNothing", false, true, forms::vbNo, forms::vbYesNo, ""},
    {"BesideYesOpensBeside", true, false, forms::vbYes, forms::vbYesNo, "beside"},
    {"BesideNoOpensNothing", true, false, forms::vbNo, forms::vbYesNo, ""},
    {"NeitherSaysNotFound", false, false, forms::vbOK, forms::vbOKOnly, ""},
};

INSTANTIATE_TEST_SUITE_P(Rows, LinkTableTest, testing::ValuesIn(kLinkCases),
                         [](const testing::TestParamInfo<LinkCase> &info) { return std::string(info.param.name); });

// A link that looks absolute names a file in the program folder, as the folder, a separator and the link
// did on Windows: the question shows that file and exactly that file opens, never the one outside.
struct JoinCase
{
    const char *name;
    const char *link;   // "@" stands for the folder outside the program folder
    const char *inside; // the file made in the program folder, or nullptr
};

class LinkJoinTest : public NodeClickTest, public testing::WithParamInterface<JoinCase>
{
};

TEST_P(LinkJoinTest, TheQuestionNamesTheFileThatOpens)
{
    const JoinCase &c = GetParam();
    QTemporaryDir outside;
    // The file outside the program folder that the link names by its absolute path; no case may
    // open it.
    writeFile(outside.filePath(QStringLiteral("secret.txt")), "outside");
    QString link = QString::fromLatin1(c.link);
    link.replace(QLatin1Char('@'), outside.path());
    // Mirrors the outside path below the program folder: mid(1) drops the leading slash, so an
    // outside folder /tmp/x gives programFile("tmp/x/secret.txt").
    const QString inside = c.inside ? programFile(outside.path().mid(1) + QLatin1Char('/') + QString::fromLatin1(c.inside)) : QString();
    if (!inside.isEmpty())
        writeFile(inside, "inside");
    openWindow(QStringLiteral("j.pmt"), pictures(1), {rootRow(), linkNode("a", 2, "1_", link, {}, 10)});
    dialogs.queueAnswer(forms::vbYes);
    click(QStringLiteral("a"), true);

    ASSERT_EQ(dialogs.messageBoxes().size(), 1);
    const QString text = dialogs.messageBoxes().first().text;
    // Without the mirrored file the link counts as missing, even though the outside file exists.
    if (inside.isEmpty()) {
        EXPECT_EQ(text, QStringLiteral("未找到链接文件"));
        EXPECT_TRUE(shell.opened.isEmpty());
        return;
    }
    // The second line of the question, after the first CRLF, is the full path of the file that
    // then opens.
    EXPECT_EQ(text.split(QStringLiteral("\r\n")).value(1), inside);
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened.first(), inside);
    EXPECT_EQ(readAll(shell.opened.first()), "inside");
}

const JoinCase kJoinCases[] = {
    {"AbsoluteOutsideOnly", "@/secret.txt", nullptr},
    {"AbsoluteWithTheSameNameInside", "@/secret.txt", "secret.txt"},
    {"BackslashAbsolute", "\\@/secret.txt", "secret.txt"},
};

INSTANTIATE_TEST_SUITE_P(Links, LinkJoinTest, testing::ValuesIn(kJoinCases),
                         [](const testing::TestParamInfo<JoinCase> &info) { return std::string(info.param.name); });

TEST_F(NodeClickTest, AbsoluteLibraryLinkIsHandedOverAsTheFileAskedAbout)
{
    QTemporaryDir outside;
    writeFile(outside.filePath(QStringLiteral("lib.pmt")), "outside");
    const QString inside = programFile(outside.path().mid(1) + QStringLiteral("/lib.pmt"));
    writeFile(inside, "inside");
    // The program the hand-off starts must exist in the program folder; shell.started records the
    // start instead of running it.
    writeFile(programFile(QStringLiteral("marvolen")), QByteArray("program"));
    openWindow(QStringLiteral("h.pmt"), pictures(1), {rootRow(), linkNode("a", 2, "1_", outside.filePath("lib.pmt"), {}, 10)});
    dialogs.queueAnswer(forms::vbYes);
    click(QStringLiteral("a"), true);
    ASSERT_EQ(shell.started.size(), 1);
    // The link goes over unchanged, and the new marvolen finds the same file below the program folder.
    const library::HandOffRead read = library::readHandOffFile(dir.path());
    EXPECT_EQ(read.name, outside.filePath("lib.pmt"));
    EXPECT_EQ(library::handedOverLibraryFile(dir.path(), read.name), inside);
}

TEST_F(NodeClickTest, HandOffThatCannotBeWrittenIsReportedAndStartsNothing)
{
    writeFile(programFile(QStringLiteral("Other.PMT")), QByteArray("library bytes"));
    writeFile(programFile(QStringLiteral("marvolen")), QByteArray("program"));
    openWindow(QStringLiteral("h.pmt"), pictures(1), {rootRow(), linkNode("a", 2, "1_", "Other.PMT", {}, 10)});
    // A folder with the hand-off file's name makes writing that file fail, after the question has
    // been answered with the first button.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("filetemp.txt")));
    click(QStringLiteral("a"), true);
    // Two boxes: the question, then the failure notice.
    ASSERT_EQ(dialogs.messageBoxes().size(), 2);
    EXPECT_EQ(dialogs.messageBoxes().last().text, library::handOffFailedMessage(dir.path(), QStringLiteral("Other.PMT")));
    EXPECT_EQ(dialogs.messageBoxes().last().title, QStringLiteral("提示"));
    EXPECT_TRUE(shell.started.isEmpty());
}

// A node's library that lies outside the program folder, or whose name the hand-off file cannot carry: the
// question shows the file, which is there, and then the message says why it cannot be handed over.
TEST_F(NodeClickTest, LibrariesThatCannotBeHandedOverSayWhy)
{
    QTemporaryDir outside;
    ASSERT_TRUE(outside.isValid());
    writeFile(outside.filePath(QStringLiteral("second.pmt")), "library");
    writeFile(programFile(QStringLiteral("jörg.pmt")), "library");
    writeFile(programFile(QStringLiteral("marvolen")), QByteArray("program"));
    // The link climbs out of the program folder into the outside temporary folder. It resolves to
    // outside.filePath("second.pmt") only because both temporary folders share a parent, as the
    // expected question requires.
    const QString sibling = QStringLiteral("..\\") + QFileInfo(outside.path()).fileName() + QStringLiteral("\\second.pmt");
    openWindow(QStringLiteral("h.pmt"), pictures(1),
               {rootRow(), linkNode("a", 2, "1_", sibling, {}, 10), linkNode("b", 3, "1_", "jörg.pmt", {}, 10)});
    click(QStringLiteral("a"), true);
    click(QStringLiteral("b"), true);
    QStringList texts;
    for (const auto &box : dialogs.messageBoxes())
        texts << box.text;
    // Each question ends with this answer hint after a blank line.
    const QString answers = QStringLiteral("\r\n\r\n是：打开链接文件；否：不打开链接文件");
    EXPECT_EQ(texts, (QStringList{QStringLiteral("是否打开应用软件目录下链接的文件:\r\n") + outside.filePath(QStringLiteral("second.pmt")) + answers,
                                  QStringLiteral("文件") + sibling + QStringLiteral("不在应用软件目录") + dir.path()
                                      + QStringLiteral("下，未能打开图库！"),
                                  QStringLiteral("是否打开应用软件目录下链接的文件:\r\n") + programFile(QStringLiteral("jörg.pmt")) + answers,
                                  QStringLiteral("图库文件名jörg.pmt中的字符“ö”无法用中文代码页(936)传递，未能打开图库！")}));
    EXPECT_EQ(dialogs.messageBoxes().last().title, QStringLiteral("提示"));
    EXPECT_TRUE(shell.started.isEmpty());
    // A refused hand-over leaves no hand-off file behind.
    EXPECT_FALSE(QFile::exists(programFile(QStringLiteral("filetemp.txt"))));
}

TEST_F(NodeClickTest, FilesThatRunCodeAreNotOpened)
{
    writeFile(programFile(QStringLiteral("setup.sh")), "#!/bin/sh\necho hi\n");
    openWindow(QStringLiteral("x.pmt"), pictures(1),
               {rootRow(), linkNode("a", 2, "1_", "setup.sh", {}, 10),
                linkNode("b", 3, "1_", "tool.exe", QByteArray("MZ\x90\x00", 4), 10)});
    click(QStringLiteral("a"), true);
    click(QStringLiteral("b"), true);
    EXPECT_EQ(dialogs.messageBoxes().size(), 2);
    EXPECT_TRUE(shell.opened.isEmpty());
    EXPECT_TRUE(shell.started.isEmpty());
}

TEST_F(NodeClickTest, LibraryBesideTheProgramIsHandedOverByItsName)
{
    // A comma and a space in the name show how the hand-off file quotes it.
    writeFile(programFile(QStringLiteral("Other, Lib.PMT")), QByteArray("library bytes"));
    writeFile(programFile(QStringLiteral("marvolen")), QByteArray("program"));
    openWindow(QStringLiteral("h.pmt"), pictures(1), {rootRow(), linkNode("a", 2, "1_", "Other, Lib.PMT", {}, 10)});
    click(QStringLiteral("a"), true);
    ASSERT_EQ(shell.started.size(), 1);
    EXPECT_EQ(shell.started.first().toStdString(), programFile(QStringLiteral("marvolen")).toStdString());
    EXPECT_TRUE(shell.opened.isEmpty());
    // The whole hand-off file: the name in double quotes, then "go", each line ending in CRLF.
    EXPECT_EQ(readAll(programFile(QStringLiteral("filetemp.txt"))), QByteArray("\"Other, Lib.PMT\"\r\ngo\r\n"));
    const library::HandOffRead read = library::readHandOffFile(dir.path());
    EXPECT_EQ(read.name, QStringLiteral("Other, Lib.PMT"));
}

TEST_F(NodeClickTest, LibraryKeptOnlyInTheLibraryIsHandedOverAsAHeldCopy)
{
    // No file exists at sub\inner.pmt, so only the kept bytes can be handed over. They are written
    // out and their absolute path is passed on.
    openWindow(QStringLiteral("h.pmt"), pictures(1),
               {rootRow(), linkNode("a", 2, "1_", "sub\\inner.pmt", QByteArray("inner library"), 10)});
    click(QStringLiteral("a"), true);
    ASSERT_EQ(shell.started.size(), 1);
    const library::HandOffRead read = library::readHandOffFile(dir.path());
    ASSERT_EQ(read.status, library::HandOffRead::Read);
    EXPECT_TRUE(QFileInfo(read.name).isAbsolute());
    EXPECT_EQ(QFileInfo(read.name).fileName(), QStringLiteral("linktemp.pmt"));
    EXPECT_EQ(readAll(read.name), QByteArray("inner library"));
    // A LinkCopies over the same folder recognises the handed-over file as one of its copies.
    library::LinkCopies copies(linkCopyFolder());
    EXPECT_TRUE(copies.isCopy(read.name));
    // Nothing at the window's end removes it: the new marvolen may still be reading it.
    w.reset();
    EXPECT_TRUE(QFile::exists(read.name));
}

} // namespace
} // namespace catalogue_test
