/*
 * Exercises RichTextBox through its selection properties, its change, click, double-click,
 * mouse-move and focus handlers, RTF and file loading, and plain-text saving. The fixture makes
 * sure an application exists, builds a fresh 300 x 200 box for each test, and counts each handler
 * call. It also keeps the caret seen at the moment the change or click handler ran. Positions
 * count one unit per character and one per line end, so a CR LF written in counts once. A table of
 * actions, run as a parameterized suite, fixes how many change notifications each action should
 * produce.
 */
#include "platform/richtext/plaintext.h"
#include "platform/richtext/richtextbox.h"
#include "tests/richtext/richtexttestsupport.h"

#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <functional>

using namespace richtext;

namespace {

// RTF input whose expected plain text is kNotesText; it mixes paragraph ends and a line break, so
// it has three line ends.
const QByteArray kNotes = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fcharset134 x;}}\\f0 "
                          "Marks\\par 120,80,300,200,\\'c2\\'eb\\'cd\\'b7\\line Pier\\par}";
const char *kNotesText = "Marks\n120,80,300,200,码头\nPier\n";

class RichTextBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        test::ensureApplication();
        box = std::make_unique<RichTextBox>();
        box->resize(300, 200);
        // Recording selStart inside the handlers shows whether the caret had already moved when
        // the handler ran.
        box->onChange = [this] {
            ++changes;
            caretAtChange = box->selStart();
        };
        box->onClick = [this] {
            ++clicks;
            caretAtClick = box->selStart();
        };
        box->onDblClick = [this] { ++doubleClicks; };
        box->onGotFocus = [this] { ++focusIns; };
    }

    std::unique_ptr<RichTextBox> box;
    int changes = 0;
    int clicks = 0;
    int doubleClicks = 0;
    int focusIns = 0;
    int caretAtChange = -1;
    int caretAtClick = -1;
};

TEST_F(RichTextBoxTest, SelectionFollowsTheOneUnitPerLineEndRule)
{
    ASSERT_TRUE(box->loadRtf(kNotes));
    const QString text = box->text();
    ASSERT_EQ(text, QString::fromUtf8(kNotesText));
    // Every start and length pair is tried, including the empty selection after the last unit, so
    // any off-by-one at a line end shows up.
    for (int start = 0; start <= text.size(); ++start) {
        for (int length = 0; start + length <= text.size(); ++length) {
            box->setSelStart(start);
            box->setSelLength(length);
            ASSERT_EQ(box->selStart(), start);
            ASSERT_EQ(box->selLength(), length);
            ASSERT_EQ(box->selText(), text.mid(start, length)) << start << "," << length;
        }
    }
    // A position found in the text (1-based), minus one, selects the occurrence.
    for (const QString &needle : {QStringLiteral("120"), QString::fromUtf8("码头"), QStringLiteral("Pier"),
                                  QString::fromUtf8("头\nPi")}) {
        // indexOf gives -1 when the needle is missing, so found would be 0; every needle here is
        // in the text. The last needle spans a line end, which must count as one unit.
        const int found = text.indexOf(needle) + 1;
        box->setSelStart(found - 1);
        box->setSelLength(needle.size());
        EXPECT_EQ(box->selText(), needle);
        EXPECT_EQ(box->selStart(), found - 1);
    }
}

TEST_F(RichTextBoxTest, PositionWritesAreClamped)
{
    box->setText("abc\ndef");
    box->setSelStart(-5);
    EXPECT_EQ(box->selStart(), 0);
    box->setSelStart(100);
    // "abc\ndef" holds 7 units, so a start past the end clamps to 7 and leaves nothing to select.
    EXPECT_EQ(box->selStart(), 7);
    EXPECT_EQ(box->selLength(), 0);
    box->setSelStart(2);
    // From start 2, only 7 - 2 = 5 units remain, so a length of 100 clamps to 5.
    box->setSelLength(100);
    EXPECT_EQ(box->selLength(), 5);
    box->setSelLength(-1);
    EXPECT_EQ(box->selLength(), 0);
    EXPECT_EQ(box->selStart(), 2);
}

TEST_F(RichTextBoxTest, WritingSelTextReplacesAndLeavesTheCaretBehind)
{
    box->setText("one two three");
    changes = 0;
    box->setSelStart(4);
    box->setSelLength(3);
    // Replaces "two" at 4..7. "2\r\n2" goes in as three units, so the caret lands at 4 + 3 = 7
    // with an empty selection, and a single change is reported.
    box->setSelText("2\r\n2");
    EXPECT_EQ(box->text(), QStringLiteral("one 2\n2 three"));
    EXPECT_EQ(box->selStart(), 7);
    EXPECT_EQ(box->selLength(), 0);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(caretAtChange, 7);
    box->setSelStart(0);
    box->setSelLength(4);
    box->setSelText("");
    EXPECT_EQ(box->text(), QStringLiteral("2\n2 three"));
    EXPECT_EQ(changes, 2);
}

struct ChangeCase {
    const char *name;
    std::function<void(RichTextBox &)> action;
    int changes;
};

// Expected onChange counts after the box holds "start text\nsecond". A failed load still counts
// once because it empties the box. Writing back the same text, with or without CR LF, counts zero.
// Loading the same document twice counts two.
const ChangeCase kChangeCases[] = {
    {"Load", [](RichTextBox &b) { b.loadRtf(kNotes); }, 1},
    {"LoadSameDocumentTwice", [](RichTextBox &b) { b.loadRtf(kNotes); b.loadRtf(kNotes); }, 2},
    {"FailedLoadOfNonRtf", [](RichTextBox &b) { b.loadRtf("plain words"); }, 1},
    {"FailedLoadOfMissingFile", [](RichTextBox &b) { b.loadFile("/nonexistent/RichTemp1"); }, 1},
    {"SetText", [](RichTextBox &b) { b.setText("other"); }, 1},
    {"SetTheTextItHolds", [](RichTextBox &b) { b.setText(b.text()); }, 0},
    {"SetTextWithCrLfEqualToText", [](RichTextBox &b) { b.setText(b.text().replace("\n", "\r\n")); }, 0},
    {"WriteSelText", [](RichTextBox &b) { b.setSelStart(1); b.setSelLength(2); b.setSelText("x"); }, 1},
    {"WriteSelTextWithItself", [](RichTextBox &b) { b.setSelStart(1); b.setSelLength(2); b.setSelText(b.selText()); }, 0},
    {"PositionWrites", [](RichTextBox &b) { b.setSelStart(3); b.setSelLength(4); b.setSelStart(0); }, 0},
    {"FormattingOnly",
     [](RichTextBox &b) {
         // Changes only character formats through the document, which must not count as a text
         // change.
         QTextCursor c(b.document());
         c.select(QTextCursor::Document);
         QTextCharFormat bold;
         bold.setFontWeight(QFont::Bold);
         c.mergeCharFormat(bold);
     },
     0},
    {"HideSelection", [](RichTextBox &b) { b.setHideSelection(false); b.setHideSelection(true); }, 0},
    {"Typing", [](RichTextBox &b) { QTest::keyClicks(b.editor(), "xy"); }, 2},
    {"CaretKeys",
     [](RichTextBox &b) {
         QTest::keyClick(b.editor(), Qt::Key_Right);
         QTest::keyClick(b.editor(), Qt::Key_End);
     },
     0},
};

class ChangeEventTest : public RichTextBoxTest, public ::testing::WithParamInterface<ChangeCase>
{
};

TEST_P(ChangeEventTest, RunsOncePerRealChange)
{
    box->setText("start text\nsecond");
    // Resetting after setText keeps the setup's own change out of the count.
    changes = 0;
    GetParam().action(*box);
    EXPECT_EQ(changes, GetParam().changes);
    // None of these actions may be reported as a click.
    EXPECT_EQ(clicks, 0);
}

INSTANTIATE_TEST_SUITE_P(Actions, ChangeEventTest, ::testing::ValuesIn(kChangeCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(RichTextBoxTest, FailedLoadEmptiesTheBox)
{
    // A box that holds text first, so the test shows that a failed load clears it rather than
    // leaving the old text.
    ASSERT_TRUE(box->loadRtf(kNotes));
    EXPECT_FALSE(box->loadRtf("not rtf"));
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(box->errorString().contains("not an RTF document"));
    ASSERT_TRUE(box->loadRtf(kNotes));
    EXPECT_FALSE(box->loadFile("/nonexistent/RichTemp1"));
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(box->errorString().contains("/nonexistent/RichTemp1"));
}

TEST_F(RichTextBoxTest, TypingReportsTheCaretAfterTheChange)
{
    box->setText("ab");
    box->setSelStart(1);
    QTest::keyClicks(box->editor(), "x");
    EXPECT_EQ(box->text(), QStringLiteral("axb"));
    // After "x" goes in at 1, the caret is at 2, which shows the handler ran after the insert.
    EXPECT_EQ(caretAtChange, 2);
}

TEST_F(RichTextBoxTest, MouseEvents)
{
    box->setText("first line\nsecond line");
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    QWidget *viewport = box->editor()->viewport();
    const QRect secondLine = box->editor()->cursorRect([&] {
        QTextCursor c(box->document());
        // "first line\n" is 11 units, so position 14 is three characters into the second line.
        c.setPosition(14);
        return c;
    }());
    QTest::mouseClick(viewport, Qt::LeftButton, {}, secondLine.center());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(caretAtClick, 14);  // the click ran after the caret was placed

    clicks = 0;
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, secondLine.center());
    EXPECT_EQ(doubleClicks, 1);
    // A double click may also deliver its first press as a single click, so up to one click is
    // allowed.
    EXPECT_LE(clicks, 1);

    // A right click must not count as a double click.
    QTest::mouseClick(viewport, Qt::RightButton, {}, secondLine.center());
    EXPECT_EQ(doubleClicks, 1);

    int moves = 0;
    float x = -1, y = -1;
    int button = -1;
    int shift = -1;
    box->onMouseMove = [&](int b, int s, float xt, float yt) {
        ++moves;
        button = b;
        shift = s;
        x = xt;
        y = yt;
    };
    // The buttons are held during the move, not pressed by it, so the handler receives them as a
    // state.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, 20), viewport->mapToGlobal(QPointF(10, 20)), Qt::NoButton,
                     Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier | Qt::AltModifier);
    QApplication::sendEvent(viewport, &move);
    ASSERT_EQ(moves, 1);
    // The expected values show left as 1 and right as 2 being combined, and shift as 1 and alt as
    // 4 being combined.
    EXPECT_EQ(button, 3);
    EXPECT_EQ(shift, 5);
    const QPoint inBox = viewport->mapTo(box.get(), QPoint(10, 20));
    // Coordinates are given in twips: box pixels times 1440 per inch over the logical DPI. For
    // example, 10 px at 96 dpi is 150 twips.
    EXPECT_FLOAT_EQ(x, inBox.x() * 1440.0f / box->logicalDpiX());
    EXPECT_FLOAT_EQ(y, inBox.y() * 1440.0f / box->logicalDpiY());
}

TEST_F(RichTextBoxTest, GiveFocusRunsTheHandlerAtOnceAndOnce)
{
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box.get()));
    // The handler runs at once, not on a later event. Processing events afterwards lets any queued
    // focus-in arrive, so that a second report would be caught.
    box->giveFocus();
    EXPECT_EQ(focusIns, 1);
    QCoreApplication::processEvents();
    // Asking for focus the box already has must not report it again.
    box->giveFocus();
    EXPECT_EQ(focusIns, 1);
}

TEST_F(RichTextBoxTest, HideSelectionPaintsTheUnfocusedSelectionAsBackground)
{
    const QPalette base = QApplication::palette(box->editor());
    // hideSelection starts true. The inactive highlight then takes the base brush, so an unfocused
    // selection can't be seen.
    EXPECT_TRUE(box->hideSelection());
    EXPECT_EQ(box->editor()->palette().brush(QPalette::Inactive, QPalette::Highlight),
              base.brush(QPalette::Inactive, QPalette::Base));
    box->setHideSelection(false);
    // With hideSelection off, the active highlight is used even when the box lacks focus.
    EXPECT_EQ(box->editor()->palette().brush(QPalette::Inactive, QPalette::Highlight),
              base.brush(QPalette::Active, QPalette::Highlight));
}

TEST_F(RichTextBoxTest, SavesPlainTextInCodePage936)
{
    ASSERT_TRUE(box->loadRtf(kNotes));
    QTemporaryDir dir;
    const QString path = dir.filePath("biashishi.txt");
    ASSERT_TRUE(box->saveFilePlainText(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each line end is written as CR LF, including the last one.
    EXPECT_EQ(file.readAll(), QByteArray("Marks\r\n120,80,300,200,\xC2\xEB\xCD\xB7\r\nPier\r\n"));
    // A path whose directory doesn't exist makes the save fail and return false.
    EXPECT_FALSE(box->saveFilePlainText(dir.filePath("missing/dir/x.txt")));

    // A link at the name is replaced by the new file; the file it pointed to stays as it was.
    const QString target = dir.filePath("target.txt");
    {
        QFile t(target);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("untouched");
    }
    const QString linked = dir.filePath("linked.txt");
    // Saving through the link must replace the link itself with a regular file, leaving its target
    // unchanged.
    ASSERT_TRUE(QFile::link(target, linked));
    ASSERT_TRUE(box->saveFilePlainText(linked));
    EXPECT_FALSE(QFileInfo(linked).isSymLink());
    QFile t(target);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    EXPECT_EQ(t.readAll(), QByteArray("untouched"));
    QFile l(linked);
    ASSERT_TRUE(l.open(QIODevice::ReadOnly));
    EXPECT_TRUE(l.readAll().startsWith("Marks\r\n"));
}

TEST_F(RichTextBoxTest, TextEqualsPlainTextOfTheSameBytes)
{
    const QByteArray bytes = test::readFixture("libreoffice-chinese-table-picture.rtf");
    ASSERT_TRUE(box->loadRtf(bytes));
    // The box's text must equal the plain text extracted from the same bytes, so positions agree
    // between the two readers.
    EXPECT_EQ(box->text(), rtfToPlainText(bytes).text);
}

} // namespace
