/*
 * Tests the language switch against a fake window that implements LanguageTarget and records every
 * write. Each test puts a text in the language box, runs ApplyLanguage through choose, and then
 * inspects several things: the texts written, their order, how the box was enabled and disabled,
 * the title prefix and the caption. The expected table is written out separately and drives four
 * kinds of test. One covers every row in both languages, with and without a library. One compares
 * languageTable with the expected table row by row. One pins the order of writes. The last
 * confirms that texts other than the two exact items change nothing.
 */
#include "viewer/window/language.h"

#include "library/positiontext.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <utility>
#include <vector>

using namespace viewer;

namespace {

// The window's texts as the fake holds them: control and property to text.
using TextKey = std::pair<QString, LanguageProperty>;

// A main window reduced to what the language switch touches. Every property starts with a marker so that
// a test sees which ones were written.
class FakeLanguageWindow : public LanguageTarget
{
public:
    // This is the text ApplyLanguage reads from the box. choose sets it before each call, and a
    // subclass may change it while a switch is running.
    QString languageBox;
    // An empty name means no library is open. The caption cases expect the new caption to be the
    // prefix with this name appended.
    QString database;
    QString prefix = QStringLiteral("start prefix");
    QString caption = QStringLiteral("start caption");
    // Holds each setLanguageBoxEnabled argument in call order. Every test here expects exactly
    // false then true per choose, even when the box text names no language.
    std::vector<bool> enabledWrites;
    // Logs every caption, tooltip and edit-text write in order, keeping duplicates, so that order
    // and repeats can be checked; texts keeps only the last value for each key.
    std::vector<TextKey> writes;
    std::map<TextKey, QString> texts;

    QString languageBoxText() const override { return languageBox; }
    void setLanguageBoxEnabled(bool enabled) override { enabledWrites.push_back(enabled); }
    void setCaption(const QString &control, const QString &text) override { write(control, LanguageProperty::Caption, text); }
    void setToolTip(const QString &control, const QString &text) override { write(control, LanguageProperty::ToolTip, text); }
    void setEditText(const QString &control, const QString &text) override { write(control, LanguageProperty::EditText, text); }
    void setTitlePrefix(const QString &value) override { prefix = value; }
    QString databaseName() const override { return database; }
    void setWindowCaption(const QString &value) override { caption = value; }

    // A key that was never written reads as "design", standing for the start-up text. This lets a
    // test tell a row the switch skipped from one it wrote.
    QString textOf(const QString &control, LanguageProperty property) const
    {
        const auto it = texts.find({control, property});
        return it == texts.end() ? QStringLiteral("design") : it->second;
    }

    // Puts item in the box and runs the switch on this window. The return is ApplyLanguage's,
    // which is nullopt when the text is not one of the two items.
    std::optional<Language> choose(const QString &item)
    {
        languageBox = item;
        return ApplyLanguage(*this);
    }

private:
    // The three text setters share this, so the order log and the current texts cannot disagree.
    void write(const QString &control, LanguageProperty property, const QString &text)
    {
        writes.push_back({control, property});
        texts[{control, property}] = text;
    }
};

// The table as the window must show it, written out independently of the program's own table.
struct ExpectedRow
{
    // The exact-table test compares this with languageTable's control pointer text using
    // strcmp-style equality, so spelling and case must match.
    const char *control;
    LanguageProperty property;
    const char *chinese;
    const char *english;  // nullptr: the English switch leaves the Chinese text
};

// Row order is part of the contract: the exact-table test compares index by index, and the
// write-order test compares the fake's log with this sequence. Command11 has only a tooltip row,
// and Command9 and Command14 carry identical texts.
const ExpectedRow kExpectedRows[] = {
    {"Command1", LanguageProperty::Caption, "上一张", "Back"},
    {"Command1", LanguageProperty::ToolTip, "上一张图片及相关内容", nullptr},
    {"Command2", LanguageProperty::Caption, "下一张", "Next"},
    {"Command2", LanguageProperty::ToolTip, "下一张图片及相关内容", nullptr},
    {"Command3", LanguageProperty::Caption, "增加", "Add"},
    {"Command3", LanguageProperty::ToolTip, "在当前记录后添加图片及说明", "Add Picture"},
    {"Command4", LanguageProperty::Caption, "删除", "Delete"},
    {"Command4", LanguageProperty::ToolTip, "删除当前记录", nullptr},
    {"Command5", LanguageProperty::Caption, "打开", "Open"},
    {"Command5", LanguageProperty::ToolTip, "打开数据库文件", nullptr},
    {"Command6", LanguageProperty::Caption, "保存", "Save"},
    {"Command6", LanguageProperty::ToolTip, "对改变后的数据库重新排序并保存", nullptr},
    {"Command7", LanguageProperty::Caption, "退出", "Exit"},
    {"Command7", LanguageProperty::ToolTip, "退出程序", nullptr},
    {"Command8", LanguageProperty::Caption, "新建", "New"},
    {"Command8", LanguageProperty::ToolTip, "新建数据库文件", nullptr},
    {"Command9", LanguageProperty::Caption, "另存文件", "S_Fil as"},
    {"Command9", LanguageProperty::ToolTip, "数据库文件另存为其他文件名", nullptr},
    {"Command10", LanguageProperty::Caption, "帮助", "Help"},
    {"Command10", LanguageProperty::ToolTip, "打开帮助文件", nullptr},
    {"Command11", LanguageProperty::ToolTip, "图片库加密", nullptr},
    {"Command12", LanguageProperty::Caption, "图片处理", "Modify"},
    {"Command12", LanguageProperty::ToolTip, "编辑当前图片", nullptr},
    {"Command13", LanguageProperty::Caption, "另存图片", "S_Pic as"},
    {"Command13", LanguageProperty::ToolTip, "另存图片到文件", nullptr},
    {"Command14", LanguageProperty::Caption, "另存文件", "S_Fil as"},
    {"Command14", LanguageProperty::ToolTip, "数据库文件另存为其他文件名", nullptr},
    {"Frame1", LanguageProperty::Caption, "绘图工具", "Draw Tool"},
    {"Frame1", LanguageProperty::ToolTip, "隐藏或缩小图片后进行绘图演示", nullptr},
    {"Frame2", LanguageProperty::Caption, "文件操作", "File Operate"},
    {"Frame3", LanguageProperty::Caption, "节点操作", "Node Operate"},
    {"Command15", LanguageProperty::Caption, "增加", "Add"},
    {"Command15", LanguageProperty::ToolTip, "增加书签", nullptr},
    {"Command16", LanguageProperty::Caption, "删除", "Del"},
    {"Command16", LanguageProperty::ToolTip, "删除书签", nullptr},
    {"Command17", LanguageProperty::Caption, "链接", "Link"},
    {"Command17", LanguageProperty::ToolTip, "设置加亮节点链接到文件,加亮节点为根节点时设置密码", nullptr},
    {"Command18", LanguageProperty::Caption, "查找", "Find"},
    {"Command18", LanguageProperty::ToolTip, "查找说明框包含的字符", nullptr},
    {"Label1", LanguageProperty::Caption, "附注", "Explain"},
    {"Combo2", LanguageProperty::EditText, "字大小", "Fontsize"},
    {"Combo2", LanguageProperty::ToolTip, "调整附注文字尺寸", nullptr},
    {"Combo3", LanguageProperty::EditText, "字体", "Font"},
    {"Combo3", LanguageProperty::ToolTip, "改变附注文字字体", nullptr},
};

// Supplies readable names for test output and parameter names. The final return is reached only
// for a value outside the three enumerators.
const char *propertyName(LanguageProperty property)
{
    switch (property) {
    case LanguageProperty::Caption: return "Caption";
    case LanguageProperty::ToolTip: return "ToolTip";
    case LanguageProperty::EditText: return "EditText";
    }
    return "?";
}

// Lets gtest print a failing row as its control and property name.
void PrintTo(const ExpectedRow &row, std::ostream *os)
{
    *os << row.control << ' ' << propertyName(row.property);
}

// Each parameter pairs a row with a library flag; Combine with Bool produces two instances per
// row.
class LanguageRowTest : public ::testing::TestWithParam<std::tuple<ExpectedRow, bool>>
{};

// Each row in both languages, back and forth, with and without a library open.
TEST_P(LanguageRowTest, switchesBothWays)
{
    // libraryOpen only changes the database name, so a row's texts must come out the same either
    // way.
    const auto [row, libraryOpen] = GetParam();
    const QString control = QString::fromLatin1(row.control);
    const QString chinese = QString::fromUtf8(row.chinese);
    FakeLanguageWindow window;
    window.database = libraryOpen ? QStringLiteral("/home/u/tessan/sample.pmt") : QString();

    // English runs first on a fresh window. A row without English text must then still read
    // "design", which proves the English pass never wrote it.
    ASSERT_EQ(window.choose(QStringLiteral("English")), Language::English);
    if (row.english)
        EXPECT_EQ(window.textOf(control, row.property), QString::fromUtf8(row.english));
    else
        EXPECT_EQ(window.textOf(control, row.property), QStringLiteral("design")) << "left alone in English";

    // The Chinese pass writes every row, so each row now reads its Chinese column.
    ASSERT_EQ(window.choose(QStringLiteral("中文")), Language::Chinese);
    EXPECT_EQ(window.textOf(control, row.property), chinese);

    // Back in English, only rows with English text are overwritten. The others keep the Chinese
    // text from the previous step, not the start-up text.
    ASSERT_EQ(window.choose(QStringLiteral("English")), Language::English);
    EXPECT_EQ(window.textOf(control, row.property), row.english ? QString::fromUtf8(row.english) : chinese);
}

// Names come out like Command1_Caption_libraryOpen. Each control and property pair occurs once in
// the table, so every generated name is unique.
INSTANTIATE_TEST_SUITE_P(Table, LanguageRowTest,
                         ::testing::Combine(::testing::ValuesIn(kExpectedRows), ::testing::Bool()),
                         [](const auto &info) {
                             const ExpectedRow &row = std::get<0>(info.param);
                             return std::string(row.control) + "_" + propertyName(row.property)
                                    + (std::get<1>(info.param) ? "_libraryOpen" : "_noLibrary");
                         });

TEST(LanguageTable, holdsExactlyTheExpectedRowsInOrder)
{
    // A row without English text must return a string equal to an empty QString from
    // text(Language::English).
    const auto table = languageTable();
    ASSERT_EQ(table.size(), std::size(kExpectedRows));
    for (size_t i = 0; i < table.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(table[i].control, kExpectedRows[i].control);
        EXPECT_EQ(table[i].property, kExpectedRows[i].property);
        EXPECT_EQ(table[i].text(Language::Chinese), QString::fromUtf8(kExpectedRows[i].chinese));
        EXPECT_EQ(table[i].text(Language::English),
                  kExpectedRows[i].english ? QString::fromUtf8(kExpectedRows[i].english) : QString());
    }
}

// Each language gets one choose on a fresh window. Chinese must write every row, and English only
// the rows with English text, each exactly once and in table order.
TEST(LanguageSwitch, writesEachColumnInTableOrderAndNothingElse)
{
    for (const Language language : {Language::Chinese, Language::English}) {
        FakeLanguageWindow window;
        window.choose(language == Language::Chinese ? QStringLiteral("中文") : QStringLiteral("English"));
        std::vector<TextKey> expected;
        for (const ExpectedRow &row : kExpectedRows)
            if (language == Language::Chinese || row.english)
                expected.push_back({QString::fromLatin1(row.control), row.property});
        EXPECT_EQ(window.writes, expected);
        EXPECT_EQ(window.enabledWrites, (std::vector<bool>{false, true}));
    }
}

TEST(LanguageSwitch, leavesTheUntouchedControlsAlone)
{
    // These controls appear in no table row. After switching to English and back, none of them may
    // show up in the write log.
    const QStringList untouched{"Combo1",    "Combo4",    "Combo5",    "Combo6",    "Combo7",
                                "Combo8",    "Command19", "Command20", "Command21", "Command22",
                                "Command25", "Command26", "Label3",    "Text1",     "Text2",
                                "RichTextBox1"};

    FakeLanguageWindow window;
    window.choose(QStringLiteral("English"));
    window.choose(QStringLiteral("中文"));
    for (const auto &[control, property] : window.writes)
        EXPECT_FALSE(untouched.contains(control)) << control.toStdString();
}

// Describes one choose on a fresh window: the box text, the open library name (empty for none),
// the expected return, and the prefix and caption expected afterwards.
struct CaptionCase
{
    const char *name;
    const char *item;
    const char *database;
    std::optional<Language> applied;
    const char *prefix;
    const char *caption;
};

// As an example, "English" with a library path gives prefix Ovadex_Pro_R_ and a caption of that
// prefix followed by the path exactly as given, non-ASCII characters and blanks included. Every
// nullopt case keeps both start markers.
const CaptionCase kCaptionCases[] = {
    {"EnglishNoLibrary", "English", "", Language::English, "Ovadex_Pro_R_", "Ovadex_Pro_R_"},
    {"EnglishWithLibrary", "English", "/home/u/图片库/sample.pmt", Language::English, "Ovadex_Pro_R_",
     "Ovadex_Pro_R_/home/u/图片库/sample.pmt"},
    {"ChineseNoLibrary", "中文", "", Language::Chinese, "Ovadex_企业版R_", "Ovadex_企业版R_"},
    {"ChineseWithLibrary", "中文", "/srv/a b/lib.mdb", Language::Chinese, "Ovadex_企业版R_", "Ovadex_企业版R_/srv/a b/lib.mdb"},
    // Anything but the two items exactly: the position display, the design text, near misses.
    {"PositionText", " 3/ 12", "/srv/lib.pmt", std::nullopt, "start prefix", "start caption"},
    {"DesignText", "Language语言", "", std::nullopt, "start prefix", "start caption"},
    {"LowerCase", "english", "", std::nullopt, "start prefix", "start caption"},
    {"TrailingBlank", "中文 ", "", std::nullopt, "start prefix", "start caption"},
    {"Empty", "", "", std::nullopt, "start prefix", "start caption"},
};

void PrintTo(const CaptionCase &c, std::ostream *os)
{
    *os << c.name;
}

class LanguageCaptionTest : public ::testing::TestWithParam<CaptionCase>
{};

TEST_P(LanguageCaptionTest, setsPrefixAndCaption)
{
    const CaptionCase &c = GetParam();
    FakeLanguageWindow window;
    window.database = QString::fromUtf8(c.database);
    EXPECT_EQ(window.choose(QString::fromUtf8(c.item)), c.applied);
    EXPECT_EQ(window.prefix, QString::fromUtf8(c.prefix));
    EXPECT_EQ(window.caption, QString::fromUtf8(c.caption));
    // The box is disabled and enabled again even when its text names no language.
    EXPECT_EQ(window.enabledWrites, (std::vector<bool>{false, true}));
    // The write log is checked only when a case is refused; the table tests already cover the
    // writes of the applied cases.
    if (!c.applied) {
        EXPECT_TRUE(window.writes.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Choices, LanguageCaptionTest, ::testing::ValuesIn(kCaptionCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The combo handlers raised by the Chinese edit texts may run anything; the box is read again before the
// English column, so a box that changed in between decides it.
TEST(LanguageSwitch, readsTheBoxAgainBeforeEnglish)
{
    // This fake switches the box to English from inside setEditText, the way a combo box's change
    // handler could.
    struct Window : FakeLanguageWindow
    {
        void setEditText(const QString &control, const QString &text) override
        {
            FakeLanguageWindow::setEditText(control, text);
            // This runs on every edit-text write during the Chinese pass. The test then expects
            // the English prefix and "Back" on Command1, so the English column must be applied on
            // top of the Chinese one.
            languageBox = QStringLiteral("English");
        }
    } window;
    window.choose(QStringLiteral("中文"));
    EXPECT_EQ(window.prefix, QStringLiteral("Ovadex_Pro_R_"));
    EXPECT_EQ(window.textOf(QStringLiteral("Command1"), LanguageProperty::Caption), QStringLiteral("Back"));
}

TEST(LanguageBox, itemsAndDesignText)
{
    // Item order matters here: the first item is the Chinese one.
    EXPECT_EQ(languageChoices(), (QStringList{QStringLiteral("中文"), QStringLiteral("English")}));
    EXPECT_EQ(titlePrefix(Language::Chinese), QStringLiteral("Ovadex_企业版R_"));
}

// Whatever the position display holds, it is no language: the switch leaves the window as it was.
TEST(LanguageSwitch, positionDisplayChangesNothing)
{
    // The pairs include 0 of 0 for an empty library. positionText's output for each pair must be
    // refused and must leave the caption as it was.
    for (const auto &[position, count] : {std::pair<qint64, qint64>{1, 1}, {3, 12}, {12, 12}, {0, 0}}) {
        FakeLanguageWindow window;
        window.database = QStringLiteral("/srv/lib.pmt");
        EXPECT_EQ(window.choose(library::positionText(position, count)), std::nullopt);
        EXPECT_TRUE(window.writes.empty());
        EXPECT_EQ(window.caption, QStringLiteral("start caption"));
        EXPECT_EQ(window.enabledWrites, (std::vector<bool>{false, true}));
    }
}

} // namespace
