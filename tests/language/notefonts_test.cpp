/*
 * Tests the note-font handlers: parsing a typed size, checking a typed font name, picking from the
 * two lists, the font button with its dialog, and the help button. A fake window implements
 * NoteFontTarget and calls the size or name handler from setText whenever a combo box's text
 * actually changes, so one handler call can trigger others and the tests see the combined effect.
 * Text1 and Text2 start at different sizes so each test can tell which notes box a handler
 * touched. A second fake implements HelpTarget and records the path it opens and the messages it
 * shows for each shell result.
 */
#include "viewer/window/notefonts.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <vector>

using namespace viewer;

namespace {

struct NoteFont
{
    QString family;
    double points = 0;
};

// The four controls the note-font handlers use. Setting a combo box's text raises its change handler
// when the text changes, as on the window.
class FakeNoteFontWindow : public NoteFontTarget
{
public:
    // Both boxes start with their Chinese design texts, which neither the size parser nor the name
    // check accepts.
    std::map<QString, QString> texts{{QStringLiteral("Combo2"), QStringLiteral("字大小")},
                                     {QStringLiteral("Combo3"), QStringLiteral("字体")}};
    // Text1 starts at 11 points and Text2 at 10, so any change to the wrong box shows up.
    std::map<QString, NoteFont> fonts{{QStringLiteral("Text1"), {QStringLiteral("宋体"), 11}},
                                      {QStringLiteral("Text2"), {QStringLiteral("宋体"), 10}}};
    std::vector<QString> enabledWrites;  // "Combo3 off", "Combo3 on"
    // nullopt stands for a cancelled dialog; a string stands for the family name chosen.
    std::optional<QString> dialogAnswer;
    // Records each flags argument passed to showFontDialog, in call order.
    std::vector<int> dialogFlags;
    // This is the result makeProgramFolderCurrent returns. When it is false, the tests expect
    // chooseNoteFont to return false.
    bool folderOk = true;
    // Counts setFontName calls, which proves a handler wrote no name at all, even one identical to
    // the current name.
    int fontNameWrites = 0;

    QString text(const QString &control) const override { return texts.at(control); }
    // Unchanged text returns early without calling a handler, so only real changes trigger the
    // size or name handler. Other controls just store their text.
    bool setText(const QString &control, const QString &value) override
    {
        // operator[] inserts an empty string for a control not yet in the map, so an empty text on
        // an unknown control counts as unchanged.
        if (texts[control] == value)
            return true;
        texts[control] = value;
        // The handler runs after the new text is stored, because it reads the value back through
        // text().
        if (control == QLatin1String("Combo2"))
            applyNoteFontSize(*this);
        else if (control == QLatin1String("Combo3"))
            applyNoteFontName(*this);
        return true;
    }
    void setEnabled(const QString &control, bool enabled) override
    {
        enabledWrites.push_back(control + (enabled ? QStringLiteral(" on") : QStringLiteral(" off")));
    }
    bool setFontName(const QString &control, const QString &family) override
    {
        ++fontNameWrites;
        fonts[control].family = family;
        return true;
    }
    bool setFontSize(const QString &control, double points) override
    {
        fonts[control].points = points;
        return true;
    }
    std::optional<QString> showFontDialog(int flags) override
    {
        dialogFlags.push_back(flags);
        return dialogAnswer;
    }
    bool makeProgramFolderCurrent() override { return folderOk; }

    // Stands for the user typing: the value goes through setText, so a changed text triggers the
    // box's handler.
    void type(const QString &control, const QString &value) { setText(control, value); }
    // at throws for a control that was never given a font.
    QString family(const char *control) const { return fonts.at(QString::fromLatin1(control)).family; }
    double points(const char *control) const { return fonts.at(QString::fromLatin1(control)).points; }
};

struct SizeCase
{
    const char *name;
    const char *text;
    std::optional<double> points;
};

// These cases accept sizes from 1 to 2160 inclusive, with surrounding blanks, a plus sign, a
// trailing point or an exponent; "1e1" gives 10.0. Zero, fractions below one, negatives and 2161
// are refused, as are commas, units, hex, infinity, NaN, overflow and full-width digits.
const SizeCase kSizeCases[] = {
    {"ListSmallest", "9", 9.0},
    {"ListLargest", "40", 40.0},
    {"One", "1", 1.0},
    {"Decimal", "10.5", 10.5},
    {"BlanksAround", "  12 ", 12.0},
    {"PlusSign", "+14", 14.0},
    {"TrailingPoint", "12.", 12.0},
    {"Exponent", "1e1", 10.0},
    {"LargestTaken", "2160", 2160.0},
    {"Empty", "", std::nullopt},
    {"Blanks", "   ", std::nullopt},
    {"ChineseDesignText", "字大小", std::nullopt},
    {"EnglishDesignText", "Fontsize", std::nullopt},
    {"Range", "10-12", std::nullopt},
    {"DecimalComma", "10,5", std::nullopt},
    {"Unit", "12pt", std::nullopt},
    {"Zero", "0", std::nullopt},
    {"BelowOnePoint", "0.5", std::nullopt},
    {"Negative", "-12", std::nullopt},
    {"TooLarge", "2161", std::nullopt},
    {"Overflow", "1e400", std::nullopt},
    {"Infinity", "inf", std::nullopt},
    {"NotANumber", "nan", std::nullopt},
    {"Hex", "0x10", std::nullopt},
    {"FullWidthDigits", "１２", std::nullopt},
};

void PrintTo(const SizeCase &c, std::ostream *os)
{
    *os << c.name;
}

class NoteFontSizeTest : public ::testing::TestWithParam<SizeCase>
{};

TEST_P(NoteFontSizeTest, typedSizeIsTakenOrRefused)
{
    const SizeCase &c = GetParam();
    EXPECT_EQ(noteFontSizeFromText(QString::fromUtf8(c.text)), c.points);

    // A refused size leaves the box's font as it was.
    FakeNoteFontWindow window;
    window.type(QStringLiteral("Combo2"), QString::fromUtf8(c.text));
    // Text2 started at 10, so a refused text must leave 10 points. The Text1 check shows the size
    // handler touches only Text2.
    EXPECT_EQ(window.points("Text2"), c.points.value_or(10.0));
    EXPECT_EQ(window.points("Text1"), 11.0);
}

INSTANTIATE_TEST_SUITE_P(Texts, NoteFontSizeTest, ::testing::ValuesIn(kSizeCases),
                         [](const auto &info) { return std::string(info.param.name); });

struct NameCase
{
    const char *name;
    const char *text;
    bool accepted;
};

// Only the three listed names are accepted, compared exactly. A change of case, a missing suffix
// or a trailing blank is refused, and so is any unlisted family.
const NameCase kNameCases[] = {
    {"Song", "宋体", true},
    {"Li", "隶书", true},
    {"Kai", "楷体_GB2312", true},
    {"KaiLowerCase", "楷体_gb2312", false},
    {"KaiWithoutCodePage", "楷体", false},
    {"TrailingBlank", "宋体 ", false},
    {"Latin", "DejaVu Sans", false},
    {"ChineseDesignText", "字体", false},
    {"EnglishDesignText", "Font", false},
};

void PrintTo(const NameCase &c, std::ostream *os)
{
    *os << c.name;
}

class NoteFontNameTest : public ::testing::TestWithParam<NameCase>
{};

TEST_P(NoteFontNameTest, typedNameAppliesOnlyWhenAccepted)
{
    const NameCase &c = GetParam();
    const QString name = QString::fromUtf8(c.text);
    EXPECT_EQ(isAcceptedNoteFontName(name), c.accepted);

    FakeNoteFontWindow window;
    // A different starting family makes an accepted name visible even when it equals Text2's
    // original family, as in the Song case.
    window.fonts[QStringLiteral("Text2")].family = QStringLiteral("before");
    window.type(QStringLiteral("Combo3"), name);
    EXPECT_EQ(window.family("Text2"), c.accepted ? name : QStringLiteral("before"));
    EXPECT_EQ(window.family("Text1"), QStringLiteral("宋体"));
}

INSTANTIATE_TEST_SUITE_P(Names, NoteFontNameTest, ::testing::ValuesIn(kNameCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(NoteFontLists, itemsOfTheTwoBoxes)
{
    const QStringList sizes = noteFontSizeChoices();
    EXPECT_EQ(sizes.size(), 18);
    EXPECT_EQ(sizes.mid(0, 6), (QStringList{"9", "10", "11", "12", "14", "16"}));
    EXPECT_EQ(sizes.last(), QStringLiteral("40"));
    // Every item in the size list must itself pass the parser, or picking it would do nothing.
    for (const QString &size : sizes)
        EXPECT_TRUE(noteFontSizeFromText(size)) << size.toStdString();
    EXPECT_EQ(noteFontNames(), (QStringList{QStringLiteral("宋体"), QStringLiteral("隶书"), QStringLiteral("楷体_GB2312")}));
}

// Each keystroke is its own change, so 1 point is applied before 12. The size 1 must be taken
// rather than refused.
TEST(NoteFontSize, typingOneThenTwelveFollowsEachKey)
{
    FakeNoteFontWindow window;
    window.type(QStringLiteral("Combo2"), QStringLiteral("1"));
    EXPECT_EQ(window.points("Text2"), 1.0);
    window.type(QStringLiteral("Combo2"), QStringLiteral("12"));
    EXPECT_EQ(window.points("Text2"), 12.0);
}

TEST(NoteFontSize, pickingFromTheListDisablesTheBoxMeanwhile)
{
    FakeNoteFontWindow window;
    // Writing the map directly skips the change handler; pickNoteFontSize then reads the text
    // itself and applies it to Text2.
    window.texts[QStringLiteral("Combo2")] = QStringLiteral("16");
    pickNoteFontSize(window);
    EXPECT_EQ(window.points("Text2"), 16.0);
    EXPECT_EQ(window.enabledWrites, (std::vector<QString>{"Combo2 off", "Combo2 on"}));
}

TEST(NoteFontName, pickingLiShuSetsOnlyTheSecondBox)
{
    FakeNoteFontWindow window;
    window.texts[QStringLiteral("Combo3")] = QStringLiteral("隶书");
    pickNoteFontName(window);
    EXPECT_EQ(window.family("Text2"), QStringLiteral("隶书"));
    EXPECT_EQ(window.family("Text1"), QStringLiteral("宋体"));
    EXPECT_EQ(window.enabledWrites, (std::vector<QString>{"Combo3 off", "Combo3 on"}));
}

TEST(NoteFontName, emptiedBoxGetsSongTi)
{
    FakeNoteFontWindow window;
    window.fonts[QStringLiteral("Text2")].family = QStringLiteral("隶书");
    // After an empty name is typed, the box must show the replacement name and Text2 must use it,
    // even though Text2 held a different listed family before.
    window.type(QStringLiteral("Combo3"), QString());
    EXPECT_EQ(window.texts[QStringLiteral("Combo3")], QStringLiteral("宋体"));
    EXPECT_EQ(window.family("Text2"), QStringLiteral("宋体"));

    // A pick from the list does not replace an empty text.
    FakeNoteFontWindow picked;
    // By contrast, picking from the list with an empty box must leave the box empty and write no
    // font name.
    picked.texts[QStringLiteral("Combo3")] = QString();
    pickNoteFontName(picked);
    EXPECT_EQ(picked.texts[QStringLiteral("Combo3")], QString());
    EXPECT_EQ(picked.fontNameWrites, 0);
}

TEST(FontButton, dialogNameGoesToBothBoxesListedOrNot)
{
    FakeNoteFontWindow window;
    window.dialogAnswer = QStringLiteral("DejaVu Sans");
    EXPECT_TRUE(chooseNoteFont(window));
    EXPECT_EQ(window.dialogFlags, std::vector<int>{kFontDialogFlags});
    // Pins the constant's value, so any change to the flags passed to the dialog fails this test.
    EXPECT_EQ(kFontDialogFlags, 259);
    // The dialog's name goes into Combo3 even though it is not listed. Both notes boxes must take
    // it while their sizes stay as they were.
    EXPECT_EQ(window.texts[QStringLiteral("Combo3")], QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(window.family("Text1"), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(window.family("Text2"), QStringLiteral("DejaVu Sans"));
    // Only the name comes from the dialog.
    EXPECT_EQ(window.points("Text1"), 11.0);
    EXPECT_EQ(window.points("Text2"), 10.0);
}

TEST(FontButton, cancelChangesNothing)
{
    FakeNoteFontWindow window;
    window.dialogAnswer = std::nullopt;
    // Cancelling returns false and leaves both the box text and every font name untouched.
    EXPECT_FALSE(chooseNoteFont(window));
    EXPECT_EQ(window.texts[QStringLiteral("Combo3")], QStringLiteral("字体"));
    EXPECT_EQ(window.fontNameWrites, 0);
}

// A failing step ends the handler; what its change handler already did stays.
TEST(FontButton, failedFolderChangeKeepsWhatWasSet)
{
    FakeNoteFontWindow window;
    window.dialogAnswer = QStringLiteral("楷体_GB2312");
    window.folderOk = false;
    // The accepted name is stored in Combo3, whose change handler sets Text2. The failed folder
    // change then ends the handler before Text1 is set, so Text1 keeps its family.
    EXPECT_FALSE(chooseNoteFont(window));
    EXPECT_EQ(window.texts[QStringLiteral("Combo3")], QStringLiteral("楷体_GB2312"));
    EXPECT_EQ(window.family("Text2"), QStringLiteral("楷体_GB2312"));
    EXPECT_EQ(window.family("Text1"), QStringLiteral("宋体"));
}

class FakeHelpWindow : public HelpTarget
{
public:
    // The default of 42 lies above 32, which the cases below treat as opened.
    int result = 42;
    std::vector<QString> opened;
    std::vector<std::pair<QString, QString>> messages;

    QString programFolder() const override { return QStringLiteral("/opt/tessan"); }
    int shellOpen(const QString &path) override
    {
        opened.push_back(path);
        return result;
    }
    void showMessage(const QString &title, const QString &text) override { messages.push_back({title, text}); }
};

// The message texts must match character for character, including the \n\r\n\r sequences.
const QString kMissingMessage = QStringLiteral("readme.pdf帮助文件没有找到。\n\r\n\r您拥有的光盘中含有此软件！");
const QString kNoReaderMessage =
    QStringLiteral("请安装Acorbat Reader 4.0软件，它是*.pdf文件阅读器。\n\r\n\r您拥有的光盘中含有此软件！");

struct HelpCase
{
    const char *name;
    int shellResult;
    const QString *message;  // nullptr: opened
};

// From these cases: 33 and 42 count as opened, 2 gives the missing-file message, and every other
// value at or below 32, including 0 and -1, gives the reader message.
const HelpCase kHelpCases[] = {
    {"Opened", 42, nullptr},
    {"OpenedJustAboveLimit", 33, nullptr},
    {"FileNotFound", 2, &kMissingMessage},
    {"PathNotFound", 3, &kNoReaderMessage},
    {"NoAssociation", 31, &kNoReaderMessage},
    {"AtLimit", 32, &kNoReaderMessage},
    {"OutOfResources", 0, &kNoReaderMessage},
    {"Negative", -1, &kNoReaderMessage},
};

void PrintTo(const HelpCase &c, std::ostream *os)
{
    *os << c.name;
}

class HelpButtonTest : public ::testing::TestWithParam<HelpCase>
{};

TEST_P(HelpButtonTest, opensReadmeOrSaysWhyNot)
{
    const HelpCase &c = GetParam();
    FakeHelpWindow window;
    window.result = c.shellResult;
    // openHelpFile returns true only when the file opened. In every case it opens the program
    // folder plus "/readme.pdf" exactly once.
    EXPECT_EQ(openHelpFile(window), c.message == nullptr);
    EXPECT_EQ(window.opened, std::vector<QString>{QStringLiteral("/opt/tessan/readme.pdf")});
    if (c.message) {
        ASSERT_EQ(window.messages.size(), 1u);
        // Every refusal shows exactly one message with this same title.
        EXPECT_EQ(window.messages[0].first, QStringLiteral("提示"));
        EXPECT_EQ(window.messages[0].second, *c.message);
    } else {
        EXPECT_TRUE(window.messages.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(ShellResults, HelpButtonTest, ::testing::ValuesIn(kHelpCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
