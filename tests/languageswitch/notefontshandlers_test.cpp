// The note-font controls and the help button of the main window: sizes and names typed into and picked
// from the real combo boxes, the font dialog's answer and cancel, and both help messages.
#include "tests/languageswitch/windowfixture.h"

#include "platform/system/shell.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QFile>
#include <QFileInfo>

#include <optional>

namespace languageswitch_test {
namespace {

// The start-up fonts of the two plain-text notes boxes.
const QString kSong = QStringLiteral("宋体");
// Start-up sizes of Text1 and Text2; the tests compare against them to show that a handler left a
// size, or the other box, unchanged.
constexpr float kText1StartSize = 11;
constexpr float kText2StartSize = 10;

using NoteFontTest = WindowTest;

// One text typed into Combo2, with the size Text2 should end with; name also becomes the test
// name's suffix, so each name must be unique and use only letters.
struct SizeCase
{
    const char *name;
    const char *typed;
    std::optional<float> points; // the size Text2 gets; nothing: it keeps its size
};

// gtest finds this overload by argument-dependent lookup and uses it when printing a failing
// parameter, so only the short case name appears.
void PrintTo(const SizeCase &c, std::ostream *out)
{
    *out << c.name;
}

// Texts read as numbers from 1 up to at least 2160 are taken, with surrounding blanks ignored and
// exponent form allowed ("1e1" gives 10). Anything below 1, "5000", a decimal comma, a range,
// trailing units, inf, nan, empty or non-numeric text leaves Text2 at 10.
const SizeCase kSizeCases[] = {
    {"One", "1", 1},
    {"Twelve", "12", 12},
    {"ListedForty", "40", 40},
    {"Fraction", "10.5", 10.5f},
    {"Blanks", " 14 ", 14},
    {"Exponent", "1e1", 10},
    {"Largest", "2160", 2160},
    {"DesignText", "字大小", std::nullopt},
    {"EnglishDesignText", "Fontsize", std::nullopt},
    {"Empty", "", std::nullopt},
    {"Zero", "0", std::nullopt},
    {"BelowOne", "0.5", std::nullopt},
    {"Negative", "-12", std::nullopt},
    {"TooLarge", "5000", std::nullopt},
    {"DecimalComma", "10,5", std::nullopt},
    {"Range", "10-12", std::nullopt},
    {"TrailingText", "12pt", std::nullopt},
    {"Infinite", "inf", std::nullopt},
    {"NotANumber", "nan", std::nullopt},
};

class SizeTest : public WindowTest, public testing::WithParamInterface<SizeCase>
{
};

// Runs once per SizeCase, with no library opened.
TEST_P(SizeTest, typedSizeSetsOnlyTheDescriptionBox)
{
    const SizeCase &c = GetParam();
    start(false);
    // The whole text replaces the box content in one step, so the handler sees "10.5" as a whole
    // rather than "1", "10" and "10." in turn.
    typeInto(w->Combo2, QString::fromUtf8(c.typed));
    // The combo keeps exactly what was typed, even when Text2 rejects it.
    EXPECT_EQ(w->Combo2.text(), QString::fromUtf8(c.typed));
    EXPECT_FLOAT_EQ(w->Text2.fontSize(), c.points.value_or(kText2StartSize));
    EXPECT_EQ(w->Text2.fontName(), kSong);
    EXPECT_FLOAT_EQ(w->Text1.fontSize(), kText1StartSize);
    // A rejected size must not reach the exit function, which SetUp redirects into exitCodes.
    EXPECT_TRUE(exitCodes.isEmpty());
}

// The last argument builds each test's name from the case name, for example
// SizeTest.typedSizeSetsOnlyTheDescriptionBox/Fraction.
INSTANTIATE_TEST_SUITE_P(Texts, SizeTest, testing::ValuesIn(kSizeCases),
                         [](const testing::TestParamInfo<SizeCase> &info) { return info.param.name; });

// Typed key by key, each text is applied as it stands: "1" and then "12". The list holds "10" to "12": the
// box must not complete "1" into one of them.
TEST_F(NoteFontTest, sizeFollowsEachKey)
{
    start(false);
    // The real QLineEdit is driven with QTest key clicks, so each key arrives the way a user's
    // would.
    auto *edit = qobject_cast<QComboBox *>(w->Combo2.widget())->lineEdit();
    edit->selectAll();
    // Emptying the box first is an empty text, which the Empty case shows is rejected, so Text2 is
    // still at 10 when "1" arrives.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClick(edit, Qt::Key_1);
    EXPECT_EQ(w->Combo2.text(), QStringLiteral("1"));
    EXPECT_EQ(edit->text(), QStringLiteral("1"));
    EXPECT_FLOAT_EQ(w->Text2.fontSize(), 1);
    QTest::keyClick(edit, Qt::Key_2);
    EXPECT_EQ(w->Combo2.text(), QStringLiteral("12"));
    EXPECT_FLOAT_EQ(w->Text2.fontSize(), 12);
    // "12x" has trailing text, like the TrailingText case, so the size stays at the 12 applied by
    // the previous key.
    QTest::keyClick(edit, Qt::Key_X);
    EXPECT_FLOAT_EQ(w->Text2.fontSize(), 12);
}

TEST_F(NoteFontTest, everyListedSizeCanBePicked)
{
    start(true);
    // With a library open, the size list holds 18 entries; the loop bound reads the same count.
    ASSERT_EQ(w->Combo2.listCount(), 18);
    for (int i = 0; i < w->Combo2.listCount(); ++i) {
        w->Combo2.pickItem(i);
        // Each picked entry's text, read as a float, is the size Text2 must take; streaming i
        // names the failing entry.
        EXPECT_FLOAT_EQ(w->Text2.fontSize(), w->Combo2.list(i).toFloat()) << i;
        EXPECT_TRUE(w->Combo2.isEnabled());
    }
    EXPECT_FLOAT_EQ(w->Text1.fontSize(), kText1StartSize);
}

struct NameCase
{
    const char *name;
    const char *typed;
    bool accepted; // Text2 takes the typed name; otherwise it keeps 宋体
};

void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << c.name;
}

// Only the three names marked true are taken; a name that differs from one of them only in letter
// case, a trailing blank or a missing suffix is rejected, as are a font outside the list and the
// box's own placeholder texts.
const NameCase kNameCases[] = {
    {"Song", "宋体", true},
    {"Li", "隶书", true},
    {"Kai", "楷体_GB2312", true},
    {"KaiWithoutSuffix", "楷体", false},
    {"KaiLowerCase", "楷体_gb2312", false},
    {"TrailingBlank", "隶书 ", false},
    {"LatinFont", "DejaVu Sans", false},
    {"DesignText", "字体", false},
    {"EnglishDesignText", "Font", false},
};

class NameTest : public WindowTest, public testing::WithParamInterface<NameCase>
{
};

TEST_P(NameTest, typedNameSetsOnlyTheDescriptionBox)
{
    const NameCase &c = GetParam();
    start(false);
    // Start from a font that is not the default, so that a wrong fallback to 宋体 shows.
    pick(w->Combo3, QStringLiteral("楷体_GB2312"));
    // The name after the pick is what a rejected name must leave in place.
    const QString before = w->Text2.fontName();
    typeInto(w->Combo3, QString::fromUtf8(c.typed));
    EXPECT_EQ(w->Combo3.text(), QString::fromUtf8(c.typed));
    EXPECT_EQ(w->Text2.fontName(), c.accepted ? QString::fromUtf8(c.typed) : before);
    EXPECT_EQ(w->Text1.fontName(), kSong);
    // Changing the name never touches Text2's size.
    EXPECT_FLOAT_EQ(w->Text2.fontSize(), kText2StartSize);
}

INSTANTIATE_TEST_SUITE_P(Names, NameTest, testing::ValuesIn(kNameCases),
                         [](const testing::TestParamInfo<NameCase> &info) { return info.param.name; });

// Picking from the list changes only Text2's font name; a second pick replaces the first, and the
// combo stays usable.
TEST_F(NoteFontTest, pickedNameSetsTheDescriptionBoxAndLeavesTheNotes)
{
    start(true);
    pick(w->Combo3, QStringLiteral("隶书"));
    EXPECT_EQ(w->Text2.fontName(), QStringLiteral("隶书"));
    EXPECT_EQ(w->Text1.fontName(), kSong);
    EXPECT_TRUE(w->Combo3.isEnabled());
    pick(w->Combo3, QStringLiteral("楷体_GB2312"));
    EXPECT_EQ(w->Text2.fontName(), QStringLiteral("楷体_GB2312"));
}

// Unlike a rejected name, which keeps the previous font, an emptied box puts 宋体 back both into
// Combo3's text and onto Text2.
TEST_F(NoteFontTest, emptiedNameBoxGetsTheDefaultFont)
{
    start(false);
    pick(w->Combo3, QStringLiteral("隶书"));
    typeInto(w->Combo3, QString());
    EXPECT_EQ(w->Combo3.text(), kSong);
    EXPECT_EQ(w->Text2.fontName(), kSong);
    EXPECT_EQ(w->Text1.fontName(), kSong);
}

// The font dialog gives only its family; size, style and colour chosen in it are ignored.
struct DialogCase
{
    const char *name;
    const char *family;
    const char *shown; // in Combo3 and on both notes boxes
};

void PrintTo(const DialogCase &c, std::ostream *out)
{
    *out << c.name;
}

// A family outside the list is shown as given; an empty family falls back to 宋体.
const DialogCase kDialogCases[] = {
    {"UnlistedFamily", "DejaVu Sans", "DejaVu Sans"},
    {"ListedFamily", "隶书", "隶书"},
    {"NoFamily", "", "宋体"},
};

class FontDialogTest : public WindowTest, public testing::WithParamInterface<DialogCase>
{
};

TEST_P(FontDialogTest, chosenFamilyGoesToBothNotesBoxes)
{
    const DialogCase &c = GetParam();
    start(true);
    // The current folder is moved to the temp folder first, so the final check proves the click
    // sets it back to the program folder.
    QDir::setCurrent(QDir::tempPath());
    forms::FontChoice choice;
    choice.name = QString::fromUtf8(c.family);
    // Size, bold, italic and colour get non-default values so that ignoring them shows: bold and
    // both sizes are checked below.
    choice.size = 30;
    choice.bold = true;
    choice.italic = true;
    choice.color = 255;
    // The queued answer is returned by the next font request.
    dialogs.queueFont(choice);

    w->Command22.raiseClick();
    EXPECT_EQ(dialogs.fontRequests(), 1);
    EXPECT_EQ(w->CommonDialog1.flags(), 259);
    const QString shown = QString::fromUtf8(c.shown);
    EXPECT_EQ(w->Combo3.text(), shown);
    // Unlike typing a name into Combo3, which changes only Text2, the dialog's family goes to both
    // notes boxes.
    for (forms::TextBox *box : {&w->Text1, &w->Text2}) {
        EXPECT_EQ(box->fontName(), shown);
        EXPECT_FALSE(box->fontBold());
    }
    EXPECT_FLOAT_EQ(w->Text1.fontSize(), kText1StartSize);
    EXPECT_FLOAT_EQ(w->Text2.fontSize(), kText2StartSize);
    // Canonical paths are compared, so a temp folder reached through a symbolic link still
    // matches.
    EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(programFolder()).canonicalFilePath());
}

INSTANTIATE_TEST_SUITE_P(Answers, FontDialogTest, testing::ValuesIn(kDialogCases),
                         [](const testing::TestParamInfo<DialogCase> &info) { return info.param.name; });

TEST_F(NoteFontTest, cancelledFontDialogChangesNothing)
{
    start(true);
    pick(w->Combo3, QStringLiteral("隶书"));
    const QMap<QString, ControlState> before = states();
    const QString folder = QDir::currentPath();

    w->Command22.raiseClick(); // nothing queued: the dialog is cancelled
    EXPECT_EQ(dialogs.fontRequests(), 1);
    EXPECT_EQ(w->CommonDialog1.flags(), 259);
    // states() covers every named control, so any property changed by the cancel shows up as a
    // mismatch here.
    EXPECT_EQ(states(), before);
    // The folder is left as it was after start(true).
    EXPECT_EQ(QDir::currentPath(), folder);
    EXPECT_TRUE(dialogs.messageBoxes().isEmpty());
}

// A shell that answers with a fixed result and records what it was asked to open.
class FakeShell : public sys::Shell
{
public:
    // Registers itself as the process-wide shell for as long as it lives; the destructor removes
    // it again.
    explicit FakeShell(int result)
        : m_result(result)
    {
        sys::setShell(this);
    }
    ~FakeShell() override { sys::setShell(nullptr); }

    // Records each request in call order and answers with the fixed result, whatever the path.
    int shellOpen(const QString &path, const QString &workingDir) override
    {
        opened << path;
        folders << workingDir;
        return m_result;
    }
    // Any attempt to start a program reports failure.
    bool startProgram(const QString &, const QStringList &, const QString &) override { return false; }

    QStringList opened;
    QStringList folders;

private:
    int m_result;
};

// kNotFound is shown when the readme cannot be found; kNoReader is shown for every other failing
// result.
const QString kNotFound = QStringLiteral("readme.pdf帮助文件没有找到。\n\r\n\r您拥有的光盘中含有此软件！");
const QString kNoReader =
    QStringLiteral("请安装Acorbat Reader 4.0软件，它是*.pdf文件阅读器。\n\r\n\r您拥有的光盘中含有此软件！");

struct HelpCase
{
    const char *name;
    int shellResult;
    const QString *message; // nullptr: no message
};

void PrintTo(const HelpCase &c, std::ostream *out)
{
    *out << c.name;
}

// Result 2 gives the not-found message; every other result of 32 or less, 0 included, gives the
// other message; 33 and above give none. The pair 32 and 33 pins the boundary.
const HelpCase kHelpCases[] = {
    {"FileNotFound", 2, &kNotFound},
    {"OutOfResources", 0, &kNoReader},
    {"PathNotFound", 3, &kNoReader},
    {"NoAssociation", 31, &kNoReader},
    {"LastError", 32, &kNoReader},
    {"FirstSuccess", 33, nullptr},
    {"Started", 42, nullptr},
};

class HelpTest : public WindowTest, public testing::WithParamInterface<HelpCase>
{
};

TEST_P(HelpTest, opensReadmeOrSaysWhy)
{
    const HelpCase &c = GetParam();
    start(false);
    // Created after start(), the fake serves only the click and is unregistered when the test body
    // ends, before TearDown.
    FakeShell shell(c.shellResult);
    w->Command10.raiseClick();
    // Exactly one open request is made, for readme.pdf in the program folder, whatever the result.
    EXPECT_EQ(shell.opened, QStringList{QDir(programFolder()).filePath(QStringLiteral("readme.pdf"))});
    if (!c.message) {
        EXPECT_TRUE(dialogs.messageBoxes().isEmpty());
        return;
    }
    // ASSERT stops the test here, so first() is never called on an empty list.
    ASSERT_EQ(dialogs.messageBoxes().size(), 1);
    const forms::MessageBoxRequest &box = dialogs.messageBoxes().first();
    EXPECT_EQ(box.title, QStringLiteral("提示"));
    EXPECT_EQ(box.style, forms::vbOKOnly);
    EXPECT_EQ(box.text, *c.message);
}

INSTANTIATE_TEST_SUITE_P(ShellResults, HelpTest, testing::ValuesIn(kHelpCases),
                         [](const testing::TestParamInfo<HelpCase> &info) { return info.param.name; });

// The desktop's own shell finds no readme.pdf in an empty program folder: the first message, and nothing
// is started.
TEST_F(NoteFontTest, helpWithoutReadmeThroughTheDesktopShell)
{
    start(false);
    // If a readme.pdf did exist, the expected message would not apply, so the test stops instead
    // of failing later for the wrong reason.
    ASSERT_FALSE(QFile::exists(QDir(programFolder()).filePath(QStringLiteral("readme.pdf"))));
    w->Command10.raiseClick();
    ASSERT_EQ(dialogs.messageBoxes().size(), 1);
    EXPECT_EQ(dialogs.messageBoxes().first().text, kNotFound);
}

} // namespace
} // namespace languageswitch_test
