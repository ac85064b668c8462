// The language box of the main window: every row of the language table in both directions, with and
// without a library open, the title, the controls the switch leaves alone and texts that are no language.
#include "tests/languageswitch/windowfixture.h"

#include "viewer/window/language.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <QStringList>

namespace languageswitch_test {
namespace {

const QString kChinese = QStringLiteral("中文");
const QString kEnglish = QStringLiteral("English");
const QString kChinesePrefix = QStringLiteral("Ovadex_企业版R_");
const QString kEnglishPrefix = QStringLiteral("Ovadex_Pro_R_");

// What a row of the table wrote on the control, read back from the control.
QString written(const ControlState &state, viewer::LanguageProperty property)
{
    switch (property) {
    case viewer::LanguageProperty::Caption:
        return state.caption;
    case viewer::LanguageProperty::ToolTip:
        return state.toolTip;
    case viewer::LanguageProperty::EditText:
        return state.text;
    }
    return {};
}

struct SwitchCase
{
    const char *name;
    bool withLibrary;
    QStringList choices; // picked in this order
};

void PrintTo(const SwitchCase &c, std::ostream *out)
{
    *out << c.name;
}

const SwitchCase kSwitchCases[] = {
    {"EnglishThenChineseWithoutLibrary", false, {kEnglish, kChinese}},
    {"ChineseThenEnglishWithoutLibrary", false, {kChinese, kEnglish}},
    {"EnglishThenChineseWithLibrary", true, {kEnglish, kChinese}},
    {"ChineseThenEnglishWithLibrary", true, {kChinese, kEnglish}},
    {"EnglishTwiceThenChineseWithLibrary", true, {kEnglish, kEnglish, kChinese}},
};

using LanguageTest = WindowTest;

class LanguageSwitchTest : public WindowTest, public testing::WithParamInterface<SwitchCase>
{
};

TEST_P(LanguageSwitchTest, everyRowOfTheChosenColumnAndTheTitle)
{
    const SwitchCase &c = GetParam();
    start(c.withLibrary);
    const QMap<QString, ControlState> atStart = states();
    const QString databaseName = c.withLibrary ? libraryPath() : QString();

    for (const QString &choice : c.choices) {
        SCOPED_TRACE(choice.toStdString());
        const viewer::Language language =
            choice == kChinese ? viewer::Language::Chinese : viewer::Language::English;
        const QMap<QString, ControlState> before = states();
        pick(w->Combo1, choice);

        for (const viewer::LanguageRow &row : viewer::languageTable()) {
            const QString name = QString::fromLatin1(row.control);
            const QString expected = row.text(language).isNull() ? written(before.value(name), row.property)
                                                                 : row.text(language);
            EXPECT_EQ(written(state(name), row.property), expected)
                << row.control << " property " << int(row.property);
        }
        const QString prefix = language == viewer::Language::Chinese ? kChinesePrefix : kEnglishPrefix;
        EXPECT_EQ(w->TitlePrefix, prefix);
        EXPECT_EQ(w->caption(), prefix + databaseName);
        EXPECT_EQ(w->Combo1.text(), choice);
        EXPECT_TRUE(w->Combo1.isEnabled());
    }

    // Controls outside the table keep everything; the notes boxes keep their fonts although the switch
    // wrote the two font boxes.
    const QMap<QString, ControlState> after = states();
    QStringList inTable;
    for (const viewer::LanguageRow &row : viewer::languageTable())
        inTable << QString::fromLatin1(row.control);
    for (auto it = atStart.cbegin(); it != atStart.cend(); ++it) {
        if (inTable.contains(it.key()) || it.key() == QLatin1String("Combo1"))
            continue;
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    }
    // The language box itself: only its text changed.
    ControlState languageBox = atStart.value(QStringLiteral("Combo1"));
    languageBox.text = c.choices.last();
    EXPECT_EQ(after.value(QStringLiteral("Combo1")), languageBox);
}

INSTANTIATE_TEST_SUITE_P(Choices, LanguageSwitchTest, testing::ValuesIn(kSwitchCases),
                         [](const testing::TestParamInfo<SwitchCase> &info) { return info.param.name; });

// English leaves every tooltip but Command3's in Chinese; choosing Chinese afterwards puts the table's
// Chinese texts everywhere, also where the window's start-up texts differed from them.
TEST_F(LanguageTest, chineseAfterEnglishRestoresTheChineseColumn)
{
    start(false);
    pick(w->Combo1, kEnglish);
    EXPECT_EQ(w->Command1.caption(), QStringLiteral("Back"));
    EXPECT_EQ(w->Command1.toolTip(), QStringLiteral("上一张图片及相关内容"));
    EXPECT_EQ(w->Command3.toolTip(), QStringLiteral("Add Picture"));
    EXPECT_EQ(w->Command9.caption(), QStringLiteral("S_Fil as"));
    EXPECT_EQ(w->Frame2.caption(), QStringLiteral("File Operate"));
    EXPECT_EQ(w->Label1.caption(), QStringLiteral("Explain"));
    EXPECT_EQ(w->Combo2.text(), QStringLiteral("Fontsize"));
    EXPECT_EQ(w->Combo3.text(), QStringLiteral("Font"));

    pick(w->Combo1, kChinese);
    EXPECT_EQ(w->Command1.caption(), QStringLiteral("上一张"));
    EXPECT_EQ(w->Command3.toolTip(), QStringLiteral("在当前记录后添加图片及说明"));
    EXPECT_EQ(w->Command18.toolTip(), QStringLiteral("查找说明框包含的字符"));
    EXPECT_EQ(w->Command15.toolTip(), QStringLiteral("增加书签"));
    EXPECT_EQ(w->Frame2.caption(), QStringLiteral("文件操作"));
    EXPECT_EQ(w->Combo2.text(), QStringLiteral("字大小"));
    EXPECT_EQ(w->Combo3.text(), QStringLiteral("字体"));
    EXPECT_EQ(w->caption(), kChinesePrefix);
}

// The font boxes' texts written by the switch are no size and no accepted name: fonts chosen before stay.
TEST_F(LanguageTest, fontsChosenBeforeSurviveTheSwitch)
{
    start(true);
    typeInto(w->Combo2, QStringLiteral("14"));
    pick(w->Combo3, QStringLiteral("隶书"));
    ASSERT_EQ(w->Text2.fontSize(), 14);
    ASSERT_EQ(w->Text2.fontName(), QStringLiteral("隶书"));
    const ControlState notes = state(QStringLiteral("Text1"));

    for (const QString &choice : {kEnglish, kChinese}) {
        pick(w->Combo1, choice);
        EXPECT_EQ(w->Text2.fontSize(), 14) << choice.toStdString();
        EXPECT_EQ(w->Text2.fontName(), QStringLiteral("隶书")) << choice.toStdString();
        EXPECT_EQ(state(QStringLiteral("Text1")), notes) << choice.toStdString();
    }
}

// The handler reads the box's text: a position, the design text or a near miss is no language.
class NoLanguageTest : public WindowTest, public testing::WithParamInterface<const char *>
{
};

TEST_P(NoLanguageTest, changesNothing)
{
    start(true);
    pick(w->Combo1, kEnglish);
    w->Combo1.setText(QString::fromUtf8(GetParam()));
    const QMap<QString, ControlState> before = states();
    const QString caption = w->caption();

    w->Combo1_Click();
    EXPECT_EQ(states(), before);
    EXPECT_EQ(w->caption(), caption);
    EXPECT_EQ(w->TitlePrefix, kEnglishPrefix);
}

INSTANTIATE_TEST_SUITE_P(Texts, NoLanguageTest,
                         testing::Values(" 1/ 3", "Language语言", "english", "English ", " 中文", "中", ""));

// A position written by code does not raise the click handler: showing the record again replaces the
// chosen item by the position and leaves the language as chosen.
TEST_F(LanguageTest, positionReplacesTheChoiceWithoutSwitchingBack)
{
    start(true);
    EXPECT_EQ(w->Combo1.text(), QStringLiteral(" 1/ 3"));
    pick(w->Combo1, kEnglish);
    EXPECT_EQ(w->Combo1.text(), kEnglish);
    const QMap<QString, ControlState> english = states();

    w->ShowCurrentRecord();
    EXPECT_EQ(w->Combo1.text(), QStringLiteral(" 1/ 3"));
    EXPECT_EQ(w->Command5.caption(), QStringLiteral("Open"));
    EXPECT_EQ(w->caption(), kEnglishPrefix + libraryPath());
    EXPECT_EQ(w->Combo2.text(), english.value(QStringLiteral("Combo2")).text);
}

// Disabling the focused box moves Qt's focus to the next control at once. The handlers disable their box
// while they work: it must end with the focus it had, and the move must not count as the user entering
// another control (the notes boxes' registers tell the find window where the user worked last).
struct FocusCase
{
    const char *name;
    forms::ComboBox statement::*box;
    const char *item;
};

void PrintTo(const FocusCase &c, std::ostream *out)
{
    *out << c.name;
}

const FocusCase kFocusCases[] = {
    {"LanguageEnglish", &statement::Combo1, "English"},
    {"LanguageChinese", &statement::Combo1, "中文"},
    {"FontSize", &statement::Combo2, "14"},
    {"FontName", &statement::Combo3, "隶书"},
};

class FocusTest : public WindowTest, public testing::WithParamInterface<FocusCase>
{
};

TEST_P(FocusTest, pickedBoxKeepsTheFocus)
{
    const FocusCase &c = GetParam();
    start(true);
    w->show();
    QWidget *window = w->widget()->window();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    forms::ComboBox &box = (*w).*(c.box);
    box.setFocus();
    ASSERT_TRUE(box.widget()->hasFocus());
    w->Text10.setText(QStringLiteral("7"));
    w->Text11.setText(QStringLiteral("f"));

    pick(box, QString::fromUtf8(c.item));
    QCoreApplication::processEvents();
    EXPECT_TRUE(box.isEnabled());
    EXPECT_TRUE(box.widget()->hasFocus());
    EXPECT_EQ(w->Text10.text(), QStringLiteral("7"));
    EXPECT_EQ(w->Text11.text(), QStringLiteral("f"));
}

INSTANTIATE_TEST_SUITE_P(Boxes, FocusTest, testing::ValuesIn(kFocusCases),
                         [](const testing::TestParamInfo<FocusCase> &info) { return info.param.name; });

// The open button builds the caption from the prefix the last choice set.
TEST_F(LanguageTest, libraryOpenedAfterAChoiceTakesItsPrefix)
{
    start(false);
    ASSERT_NO_FATAL_FAILURE(makeLibrary());
    pick(w->Combo1, kEnglish);
    EXPECT_EQ(w->caption(), kEnglishPrefix);
    dialogs.queueOpenFile(libraryPath());
    w->Command5_Click();
    ASSERT_TRUE(w->isLibraryOpen());
    EXPECT_EQ(w->caption(), kEnglishPrefix + libraryPath());
    EXPECT_EQ(w->Command5.caption(), QStringLiteral("Open"));
    pick(w->Combo1, kChinese);
    EXPECT_EQ(w->caption(), kChinesePrefix + libraryPath());
}

} // namespace
} // namespace languageswitch_test
