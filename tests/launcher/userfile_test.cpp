// The user file: its plain text from RTF as word processors write it, the item stream read into the
// records, the colour form and the dash levels.
#include "launcher/userfile.h"

#include "tools/makesample/userfilertf.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace launcher;

namespace {

// The example of the rows in their order; each case below changes some of its lines.
QStringList exampleLines()
{
    // Most labels here are English, and checkExample still finds every value, so those items are
    // taken by position. The three switch rows keep their Chinese wording, which marks where the
    // table before each one ends.
    return {
        QStringLiteral("Title:,My links,"),
        QStringLiteral("Banner:,Welcome,Font:,SimSun,Text colour:,0,Bar colour:,255,"),
        QStringLiteral("Picture:,pictures,"),
        QStringLiteral("Picture link:,readme.doc,"),
        QStringLiteral("Menu bar:,true,"),
        QStringLiteral("Marker,Text,Link,Valid,"),
        QStringLiteral("+,Documents,,1,"),
        QStringLiteral("-,Letters,docs\\letters,1,"),
        QStringLiteral("-,Old,docs\\old,0,"),
        QStringLiteral("是否显示按钮,true,Scale:,false,"),
        QStringLiteral("Caption,Link,Tooltip,Left,Top,Width,Height,Colour,"),
        QStringLiteral("Start,tools\\run.exe,Start the tool,0.1,0.2,1200,375,255,"),
        QStringLiteral("是否显示标签,false,Scale:,false,"),
        QStringLiteral("Caption,Link,Tooltip,Left,Top,Font,Size,Colour,"),
        QStringLiteral("是否显示目录树,true,Colour:,255,"),
        QStringLiteral("Marker,Text,Link,Open,"),
        QStringLiteral("+,Library,books\\main.pmt,1,"),
        QStringLiteral("-,Notes,notes.doc,0,"),
    };
}

QString joined(const QStringList &lines)
{
    return lines.join(QLatin1Char('\n'));
}

// Lines 7 to 9 are the menu rows, 12 the button row, 17 and 18 the tree rows (1-based).
QStringList withLines(std::initializer_list<std::pair<int, QString>> changes)
{
    // A replacement text may hold '\n', putting several lines where one stood.
    QStringList lines = exampleLines();
    for (const auto &[line, text] : changes)
        lines[line - 1] = text;
    return lines;
}

// One parameter: the text to read and the checks to run on what is read.
struct ReadCase
{
    const char *name;
    QString text;
    std::function<void(const UserFile &)> check;
};

class ReadUserFileTextTest : public testing::TestWithParam<ReadCase>
{
};

TEST_P(ReadUserFileTextTest, Reads)
{
    GetParam().check(ReadUserFileText(GetParam().text));
}

// Values stay text as written, such as the colour "0"; only the scaled button sizes are numbers.
void checkExample(const UserFile &f)
{
    const LauncherSettings &s = f.Settings;
    EXPECT_EQ(s.BaseCaption, "My links");
    EXPECT_EQ(s.BannerText, "Welcome");
    EXPECT_EQ(s.BannerFontName, "SimSun");
    EXPECT_EQ(s.BannerTextColour, "0");
    EXPECT_EQ(s.MenuBarColour, "255");
    EXPECT_EQ(s.PictureSource, "pictures");
    EXPECT_EQ(s.ImageLink, "readme.doc");
    EXPECT_EQ(s.ShowMenuBar, "true");
    EXPECT_EQ(s.ShowButtons, "true");
    EXPECT_EQ(s.ScaleButtons, "false");
    EXPECT_EQ(s.ShowLabels, "false");
    EXPECT_EQ(s.ScaleLabels, "false");
    EXPECT_EQ(s.ShowTree, "true");
    EXPECT_EQ(s.TreeBackColour, "255");
    // MenuMax is the last index, one less than the three menu rows.
    ASSERT_EQ(f.MenuMax, 2);
    ASSERT_EQ(f.Menu.size(), 3u);
    EXPECT_EQ(f.Menu[1].Marker, "-");
    EXPECT_EQ(f.Menu[1].Text, "Letters");
    EXPECT_EQ(f.Menu[1].Link, "docs\\letters");
    EXPECT_EQ(f.Menu[2].Valid, "0");
    ASSERT_EQ(f.ButtonMax, 0);
    const HotSpotButton &b = f.Buttons[0];
    EXPECT_EQ(b.Caption, "Start");
    EXPECT_EQ(b.Link, "tools\\run.exe");
    EXPECT_EQ(b.ToolTip, "Start the tool");
    EXPECT_EQ(b.RelLeft, "0.1");
    EXPECT_EQ(b.RelTop, "0.2");
    EXPECT_EQ(b.Width, "1200");
    EXPECT_EQ(b.Height, "375");
    EXPECT_EQ(b.BackColour, "255");
    EXPECT_EQ(b.ScaledWidth, 1200);
    EXPECT_EQ(b.ScaledHeight, 375);
    // The label switch is followed straight by its heading and then the tree switch, so there are
    // no label rows and LabelMax is -1.
    EXPECT_EQ(f.LabelMax, -1);
    ASSERT_EQ(f.NodeCount, 2);
    // Tree is indexed from 1, and each node's key is its row number followed by "_".
    EXPECT_EQ(f.Tree[1].Key, "1_");
    EXPECT_EQ(f.Tree[2].Key, "2_");
    EXPECT_EQ(f.Tree[1].Link, "books\\main.pmt");
    EXPECT_EQ(f.Tree[1].Expanded, "1");
    EXPECT_EQ(f.Tree[2].Text, "Notes");
                     }

std::vector<ReadCase> readCases()
{
    std::vector<ReadCase> cases;
    cases.push_back({"Example", joined(exampleLines()), checkExample});
    // Line ends carry no rows: every item on a line of its own reads the same.
    cases.push_back({"OneItemALine", joined(exampleLines()).replace(QLatin1Char(','), QLatin1Char('\n')), checkExample});
    cases.push_back({"TypedNumbersShortenedUnlessQuoted",
                     joined(withLines({{7, QStringLiteral("+,007,007,1.0,")},
                  {8, QStringLiteral("-,\"007\",\"007\",\" 1 \",")},
                  {12, QStringLiteral("0.50,007, 3.0 ,0.50,\"0.25\",1000.50,\" 375 \",000255000,")},
                  {17, QStringLiteral("+,0010,0010,01,")}})),
                     [](const UserFile &f) {
    // Unquoted numbers in text columns are shortened: "007" to "7", "1.0" to "1", " 3.0 " to "3",
    // "0010" to "10" and "01" to "1". Links, colours and quoted items keep the form they were
    // typed in.
    EXPECT_EQ(f.Menu[0].Text, "7");
    EXPECT_EQ(f.Menu[0].Link, "007");
    EXPECT_EQ(f.Menu[0].Valid, "1");
    EXPECT_EQ(f.Menu[1].Text, "007");
    EXPECT_EQ(f.Menu[1].Link, "007");
    EXPECT_EQ(f.Menu[1].Valid, "1");
    const HotSpotButton &b = f.Buttons[0];
    EXPECT_EQ(b.Caption, "0.5");
    EXPECT_EQ(b.Link, "007");
    EXPECT_EQ(b.ToolTip, "3");
    EXPECT_EQ(b.RelLeft, "0.5");
    EXPECT_EQ(b.RelTop, "0.25");
    // The width "1000.50" is shortened to "1000.5", while the quoted height keeps its spaces; both
    // scaled sizes are still read as numbers.
    EXPECT_EQ(b.Width, "1000.5");
    EXPECT_EQ(b.Height, " 375 "); // sizes stay as read
    EXPECT_EQ(b.ScaledWidth, 1000.5);
    EXPECT_EQ(b.ScaledHeight, 375);
    EXPECT_EQ(b.BackColour, "000255000");
    EXPECT_EQ(f.Tree[1].Text, "10");
    EXPECT_EQ(f.Tree[1].Link, "0010");
    EXPECT_EQ(f.Tree[1].Expanded, "1");
                     }});
    cases.push_back({"QuotedCommasAndBackslashes",
                     joined(withLines({{1, QStringLiteral("Title:,\"A, B and C\",")},
                  {8, QStringLiteral("-,\"Letters, old\",\"C:\\docs\\a,b.doc\",1,")}})),
                     [](const UserFile &f) {
    // Quotes hold commas and backslashes are kept as typed; the unchanged MenuMax and NodeCount
    // show that no row shifted.
    EXPECT_EQ(f.Settings.BaseCaption, "A, B and C");
    EXPECT_EQ(f.Menu[1].Text, "Letters, old");
    EXPECT_EQ(f.Menu[1].Link, "C:\\docs\\a,b.doc");
    EXPECT_EQ(f.MenuMax, 2);
    EXPECT_EQ(f.NodeCount, 2);
                     }});
    cases.push_back({"CurlyQuotesAndDashesAreOrdinary",
                     joined(withLines({{8, QStringLiteral("–,“Letters,old”,1,")}})),
                     [](const UserFile &f) {
    // The curly quotes do not hold the comma: the row has one item too many.
    EXPECT_EQ(f.Menu[1].Marker, "–");
    // The en dash is kept as the marker text, and the curly quotes stay part of the items.
    EXPECT_EQ(f.Menu[1].Text, "“Letters");
    EXPECT_EQ(f.Menu[1].Link, "old”");
    EXPECT_EQ(f.Menu[1].Valid, "1");
                     }});
    cases.push_back({"SwitchRightAfterHeadings",
                     joined([] {
    QStringList l = exampleLines();
    l.removeAt(11); // the button row
    l.removeAt(8);
    l.removeAt(7);
    l.removeAt(6); // the menu rows
    return l;
                     }()),
                     [](const UserFile &f) {
    // Each switch row now follows its heading at once, so the menu and button tables read no rows,
    // yet the button switch still lands in ShowButtons.
    EXPECT_EQ(f.MenuMax, -1);
    EXPECT_TRUE(f.Menu.empty());
    EXPECT_EQ(f.ButtonMax, -1);
    EXPECT_EQ(f.LabelMax, -1);
    EXPECT_EQ(f.Settings.ShowButtons, "true");
    EXPECT_EQ(f.NodeCount, 2);
                     }});
    cases.push_back({"BlankLineShiftsLikeAMissingItem",
                     joined(withLines({{8, QStringLiteral("\n-,Letters,docs\\letters,1,")}})),
                     [](const UserFile &f) {
    // The blank line adds an empty item, so every item of the row moves one field along.
    EXPECT_EQ(f.Menu[1].Marker, "");
    EXPECT_EQ(f.Menu[1].Text, "-");
    EXPECT_EQ(f.Menu[1].Link, "Letters");
                     }});
    cases.push_back({"EmptyMarkerEndsTheTree",
                     joined(withLines({{18, QStringLiteral(",Gap,x,1,\n-,Later,y,1,")}})),
                     [](const UserFile &f) {
    // A row with an empty marker stops the tree after one node. Tree holds two entries because
    // index 0 is not a node.
    EXPECT_EQ(f.NodeCount, 1);
    EXPECT_EQ(f.Tree.size(), 2u);
                     }});
    cases.push_back({"EmptyText", QString(), [](const UserFile &f) {
    // With no switch row to stop them, the menu and both hot-spot tables run to their last index,
    // and MenuMax, ButtonMax and LabelMax reach 1000, 100 and 100 over empty rows; no tree rows
    // follow.
    EXPECT_EQ(f.Settings.BaseCaption, "");
    EXPECT_EQ(f.Settings.ShowButtons, "");
    EXPECT_EQ(f.MenuMax, 1000);
    EXPECT_EQ(f.Menu.size(), 1001u);
    EXPECT_EQ(f.ButtonMax, 100);
    EXPECT_EQ(f.LabelMax, 100);
    EXPECT_EQ(f.NodeCount, 0);
                     }});
    return cases;
}

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(Rows, ReadUserFileTextTest, testing::ValuesIn(readCases()),
                         [](const testing::TestParamInfo<ReadCase> &info) { return info.param.name; });

// A table that reaches its last index keeps that many rows and finds its switch row after the rows it
// drops, so the rest of the file is read in place.
class FullTableTest : public testing::TestWithParam<int>
{
};

TEST_P(FullTableTest, RowsPastTheLastIndexAreDropped)
{
    const int menuRows = GetParam();
    QStringList lines = exampleLines();
    QStringList menu;
    for (int i = 0; i < menuRows; ++i)
        menu << QStringLiteral("%1,Item %2,link%2,1,").arg(i == 0 ? QStringLiteral("+") : QStringLiteral("-")).arg(i);
    lines.removeAt(8);
    lines.removeAt(7);
    lines[6] = menu.join(QLatin1Char('\n'));
    const UserFile f = ReadUserFileText(joined(lines));
    // With 1000 rows every row is kept. With more, the menu stops at kMenuLastIndex and the
    // remaining rows are passed over until the button switch, after which the button, label and
    // tree rows read in place.
    EXPECT_EQ(f.MenuMax, std::min(menuRows - 1, kMenuLastIndex));
    ASSERT_EQ(int(f.Menu.size()), std::min(menuRows, kMenuLastIndex + 1));
    // The kept rows are the first ones, in order: the last link carries MenuMax's number.
    EXPECT_EQ(f.Menu.back().Link, QStringLiteral("link%1").arg(f.MenuMax));
    EXPECT_EQ(f.Settings.ShowButtons, "true");
    EXPECT_EQ(f.Settings.ScaleButtons, "false");
    EXPECT_EQ(f.ButtonMax, 0);
    EXPECT_EQ(f.Buttons[0].Caption, "Start");
    EXPECT_EQ(f.NodeCount, 2);
}

INSTANTIATE_TEST_SUITE_P(MenuRows, FullTableTest, testing::Values(1000, 1001, 1002, 1050));

TEST(FullTableTest, HotSpotTablesStopAtTheirLastIndex)
{
    QStringList lines = exampleLines();
    QStringList buttons;
    // 103 rows against a last index of 100: B0 to B100 are kept and B101 and B102 dropped, and the
    // label switch after them is still found.
    for (int i = 0; i < 103; ++i)
        buttons << QStringLiteral("B%1,l,t,0,0,100,100,255,").arg(i);
    lines[11] = buttons.join(QLatin1Char('\n'));
    const UserFile f = ReadUserFileText(joined(lines));
    EXPECT_EQ(f.ButtonMax, 100);
    EXPECT_EQ(f.Buttons.back().Caption, "B100");
    EXPECT_EQ(f.Settings.ShowLabels, "false");
    EXPECT_EQ(f.Settings.TreeBackColour, "255");
    EXPECT_EQ(f.NodeCount, 2);
}

// The plain text of the RTF as word processors write it.
struct RtfCase
{
    const char *name;
    QByteArray rtf;
    QString caption;
    QString firstMenuText;
};

class UserFileRtfTest : public testing::TestWithParam<RtfCase>
{
};

TEST_P(UserFileRtfTest, PlainTextReadsAsItems)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("User_file.rtf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().rtf);
    file.close();
    // The RTF is turned into plain text first, and the test stops if no text comes back.
    const std::optional<QString> text = userFilePlainText(path);
    ASSERT_TRUE(text.has_value());
    const UserFile f = ReadUserFileText(*text);
    EXPECT_EQ(f.Settings.BaseCaption, GetParam().caption);
    ASSERT_GE(f.MenuMax, 0);
    EXPECT_EQ(f.Menu[0].Text, GetParam().firstMenuText);
    EXPECT_EQ(f.NodeCount, 2);
}

QString chineseExample()
{
    // A Chinese title and first menu text check that non-ASCII text survives each RTF form.
    QStringList lines = exampleLines();
    lines[0] = QStringLiteral("标题:,我的资源管理器,");
    lines[6] = QStringLiteral("+,常用文件,,1,");
    return joined(lines);
}

std::vector<RtfCase> rtfCases()
{
    // The sample maker writes the RTF; a CRLF is then put into the RTF source inside "Letters".
    QByteArray rawBreak = samplegen::userFileRtf(joined(exampleLines()));
    // A line end in the RTF source is not a line of the text: the row reads as one.
    rawBreak.replace("-,Letters,", "-,Let\r\nters,");
    return {
        {"Gbk", samplegen::userFileRtf(chineseExample()), QStringLiteral("我的资源管理器"), QStringLiteral("常用文件")},
        {"UnicodeEscapes", samplegen::userFileRtf(chineseExample(), true), QStringLiteral("我的资源管理器"),
         QStringLiteral("常用文件")},
        {"RawLineBreakInsideARow", rawBreak, QStringLiteral("My links"), QStringLiteral("Documents")},
    };
}

INSTANTIATE_TEST_SUITE_P(WordProcessors, UserFileRtfTest, testing::ValuesIn(rtfCases()),
                         [](const testing::TestParamInfo<RtfCase> &info) { return info.param.name; });

TEST(UserFilePlainTextTest, MissingOrNotRtfGivesNothing)
{
    QTemporaryDir dir;
    // A missing file, a plain-text file with an .rtf name and a folder each give no text.
    EXPECT_FALSE(userFilePlainText(dir.filePath(QStringLiteral("User_file.rtf"))).has_value());
    const QString plain = dir.filePath(QStringLiteral("plain.rtf"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(joined(exampleLines()).toUtf8());
    file.close();
    EXPECT_FALSE(userFilePlainText(plain).has_value());
    EXPECT_FALSE(userFilePlainText(dir.path()).has_value()); // a folder
}

struct ColourCase
{
    QString text;
    std::optional<forms::OleColor> colour;
};

class ParseColorTest : public testing::TestWithParam<ColourCase>
{
};

TEST_P(ParseColorTest, Reads)
{
    // Nine digits are read as three groups of three, red first: "012034056" gives 12, 34, 56, and
    // a group above 255 gives 255, as "999300256" shows. The shorter and prefixed strings fix
    // their own results. Empty text, letters, a non-digit group or a minus sign give no colour.
    EXPECT_EQ(ParseColor(GetParam().text), GetParam().colour) << GetParam().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Colours, ParseColorTest,
    testing::Values(ColourCase{QStringLiteral("255000000"), forms::rgb(255, 0, 0)},
                    ColourCase{QStringLiteral("000255000"), forms::rgb(0, 255, 0)},
                    ColourCase{QStringLiteral("000000255"), forms::rgb(0, 0, 255)},
                    ColourCase{QStringLiteral("012034056"), forms::rgb(12, 34, 56)},
                    ColourCase{QStringLiteral("255"), forms::rgb(255, 255, 255)},
                    ColourCase{QStringLiteral("0"), forms::rgb(0, 0, 0)},
                    ColourCase{QStringLiteral("1234"), forms::rgb(123, 123, 234)},
                    ColourCase{QStringLiteral("999300256"), forms::rgb(255, 255, 255)},
                    ColourCase{QStringLiteral("xx000128000"), forms::rgb(0, 128, 0)},
                    ColourCase{QString(), std::nullopt},
                    ColourCase{QStringLiteral("red"), std::nullopt},
                    ColourCase{QStringLiteral("255000abc"), std::nullopt},
                    ColourCase{QStringLiteral("-1"), std::nullopt}));

struct DashCase
{
    QString marker;
    int cap;
    QString level;
};

class DashLevelTest : public testing::TestWithParam<DashCase>
{
};

TEST_P(DashLevelTest, Counts)
{
    // Counts ASCII hyphens anywhere in the marker, up to cap, as text: "-------" with cap 5 gives
    // "5" and "-x-" gives "2". Other dash characters, "+" and an empty marker give "0".
    EXPECT_EQ(DashLevel(GetParam().marker, GetParam().cap), GetParam().level) << GetParam().marker.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Markers, DashLevelTest,
    testing::Values(DashCase{QStringLiteral("-"), 5, QStringLiteral("1")},
                    DashCase{QStringLiteral("--"), 5, QStringLiteral("2")},
                    DashCase{QStringLiteral("---"), 5, QStringLiteral("3")},
                    DashCase{QStringLiteral("-------"), 5, QStringLiteral("5")},
                    DashCase{QStringLiteral("------------"), 9, QStringLiteral("9")},
                    DashCase{QStringLiteral("--x"), 9, QStringLiteral("2")},
                    DashCase{QStringLiteral("x--"), 9, QStringLiteral("2")},
                    DashCase{QStringLiteral("-x-"), 9, QStringLiteral("2")},
                    DashCase{QString(), 9, QStringLiteral("0")},
                    DashCase{QStringLiteral("+"), 9, QStringLiteral("0")},
                    DashCase{QStringLiteral("–—－"), 9, QStringLiteral("0")}));

TEST(FlagTest, OnlyTrueInAnyCase)
{
    // Only "true" in any letter case is on; a leading space, "yes" or "-1" is off.
    EXPECT_TRUE(isOn(QStringLiteral("true")));
    EXPECT_TRUE(isOn(QStringLiteral("TRUE")));
    EXPECT_TRUE(isOn(QStringLiteral("True")));
    EXPECT_FALSE(isOn(QStringLiteral("yes")));
    EXPECT_FALSE(isOn(QStringLiteral(" true")));
    EXPECT_FALSE(isOn(QStringLiteral("-1")));
}

} // namespace
