// The find window itself: its design, opening, activation and closing, the option handlers, the page range
// with its page jump, and the replace button. The searches are in findsearch.cpp.
#include "viewer/find/find1.h"

#include "library/fields.h"
#include "viewer/find/findtext.h"
#include "viewer/find/findwindowicon.h"
#include "viewer/window/statement.h"

#include <climits>

using forms::step;
using findtext::wholeNumber;

namespace {

const QString kOtherBox = QStringLiteral("f");
constexpr float kClientWidth = 6135;
constexpr float kClientHeight = 2505;
// The description box holds at most this many characters.
constexpr int kDescriptionMaxLength = 10000;
constexpr int kLoadDrainPasses = 1;
// The system scroll-bar colour behind the hint.
constexpr forms::OleColor kScrollBarColour = forms::kSystemColorFlag | 0x00;

void placeLabel(forms::Label &label, const char *caption, float left, float top, float width, float height)
{
    label.setCaption(QString::fromUtf8(caption));
    label.move(left, top, width, height);
}

} // namespace

find1::find1(statement &main)
    : m_main(main)
{
    setName(QStringLiteral("find1"));
    setCaption(QStringLiteral("查找与替换"));
    setIcon(findWindowIcon());
    setWidth(kClientWidth + kFrameWidthTwips);
    setHeight(kClientHeight + kFrameHeightTwips);
    setFixedBorder(true);

    placeLabel(Label1, "查找内容：", 120, 200, 1095, 255);
    Text1.move(1080, 120, 3735, 375);
    placeLabel(Label2, "替 换 为：", 120, 680, 1095, 255);
    Text2.move(1080, 600, 3735, 375);
    Command1.move(4920, 120, 1095, 375);
    Command1.setCaption(QStringLiteral("查找下一个"));
    Command1.setToolTip(QStringLiteral("按顺序查找当前页完成后继续在下一页查找"));
    Command2.move(4920, 600, 1095, 375);
    Command2.setCaption(QStringLiteral("查找上一个"));
    Command2.setToolTip(QStringLiteral("按顺序查找当前页完成后继续在上一页查找"));
    Command4.move(4920, 1320, 1095, 375);
    Command4.setCaption(QStringLiteral("替换"));
    Command3.move(4920, 2040, 1095, 375);
    Command3.setCaption(QStringLiteral("结束"));
    Check1.move(2160, 1080, 255, 255);
    placeLabel(Label3, "区分大写或小写", 2420, 1120, 1575, 255);
    Option1.move(2160, 1440, 255, 255);
    placeLabel(Label5, "查找附注框及说明框文本", 2400, 1480, 2175, 255);
    Option2.move(2160, 1800, 255, 255);
    placeLabel(Label8, "仅查找附注框文本", 2400, 1820, 2295, 255);
    Option3.move(2160, 2160, 255, 255);
    placeLabel(Label9, "仅查找说明框文本", 2400, 2190, 2175, 255);
    Check2.move(4920, 1040, 255, 255);
    placeLabel(Label12, "连续/逐页", 5160, 1080, 855, 255);
    placeLabel(Label10, "提示", 4920, 1780, 495, 255);
    Text7.move(5280, 1740, 735, 270);
    Text7.setForeColor(0xFF);
    Text7.setBackColor(kScrollBarColour);
    Text7.setLocked(true);
    Frame1.move(120, 1080, 1695, 1335);
    Frame1.setCaption(QStringLiteral("查找范围"));
    placeLabel(Label7, "自", 120, 360, 255, 255);
    Combo1.move(360, 320, 855, 300);
    placeLabel(Label6, "页", 1280, 360, 255, 255);
    placeLabel(Label4, "至", 120, 840, 255, 255);
    Combo2.move(360, 800, 855, 300);
    placeLabel(Label11, "页", 1280, 840, 255, 255);
    for (forms::TextBox *hidden : {&Text5, &Text6, &Text3, &Text4})
        hidden->setVisible(false);
    Text5.move(240, 360, 255, 270);
    Text6.move(600, 360, 255, 270);
    Text3.move(240, 840, 255, 270);
    Text4.move(600, 840, 255, 270);
    // The tab order of the design, over the controls that take the focus: the search text first, so the
    // window opens with the focus there.
    QWidget *const tabOrder[] = {Text1.widget(), Text2.widget(), Command1.widget(), Command2.widget(),
                                 Command3.widget(), Check1.widget(), Command4.widget(), Option1.widget(),
                                 Option2.widget(), Option3.widget(), Text7.widget(), Combo1.widget(),
                                 Combo2.widget(), Check2.widget()};
    for (size_t i = 1; i < std::size(tabOrder); ++i)
        QWidget::setTabOrder(tabOrder[i - 1], tabOrder[i]);

    applyDesign();
    wireHandlers();
}

void find1::applyDesign()
{
    // The design values of every opening; no handler runs for them.
    m_designing = true;
    Text1.setText(QString());
    Text2.setText(QStringLiteral("1234567890"));
    Check1.setValue(0);
    Option1.setValue(true);
    Check2.setValue(1);
    Text7.setText(QString());
    Combo1.clear();
    m_fromChoice = -1;
    Combo2.clear();
    Text5.setText(QStringLiteral("0"));
    Text6.setText(QStringLiteral("0"));
    Text3.setText(QStringLiteral("Text3"));
    Text4.setText(QStringLiteral("Text4"));
    m_designing = false;
}

void find1::wireHandlers()
{
    // The design reset raises nothing: each handler is passed over while it runs.
    auto guarded = [this](void (find1::*handler)()) {
        return [this, handler] {
            if (!m_designing)
                (this->*handler)();
        };
    };
    Load = [this] { Form_Load(); };
    Activate = [this] { Form_Activate(); };
    Unload = [this](int &cancel) { Form_Unload(cancel); };
    Unloaded = [this] { applyDesign(); };
    Command1.GotFocus = guarded(&find1::Command1_GotFocus);
    Command1.Click = guarded(&find1::Command1_Click);
    Command2.GotFocus = guarded(&find1::Command2_GotFocus);
    Command2.Click = guarded(&find1::Command2_Click);
    Command3.Click = guarded(&find1::Command3_Click);
    Command4.Click = guarded(&find1::Command4_Click);
    Check1.Click = guarded(&find1::Check1_Click);
    Check2.Click = guarded(&find1::Check2_Click);
    Option1.Click = guarded(&find1::Option1_Click);
    Option2.Click = guarded(&find1::Option2_Click);
    Option3.Click = guarded(&find1::Option3_Click);
    Text1.Change = guarded(&find1::Text1_Change);
    Combo1.Click = guarded(&find1::Combo1_Click);
    Combo2.Click = guarded(&find1::Combo2_Click);
}

void find1::drain(int passes)
{
    for (int i = 0; i < passes; ++i)
        forms::drainEvents(1);
}

void find1::Form_Load()
{
    ++m_generation;
    m_loading = true;
    m_main.Label29.setBackColor(statement::kFindOrange);
    forms::step([&] {
        move(m_main.left() + (m_main.width() - width()) / 2, m_main.top() + (m_main.height() - height()) / 2);
    });
    // A hit in either box shows while this window has the focus.
    step([&] { m_main.Text2.setHideSelection(false); });

    // The box used last gives the search text (its selection) and where the search starts.
    auto capture = [&](Box box, Box other) {
        const QString selected = box == Box::Notes ? m_main.RichTextBox1.selText() : m_main.Text2.selText();
        if (!selected.isEmpty()) {
            step([&] { Text1.setText(selected); });
            step([&] { Text5.setText(selected); });
            step([&] { Text6.setText(QString::number(boxSelStart(box))); });
            step([&] { searchPos(box) = boxSelStart(box) + 1; });
        } else {
            step([&] { Text5.setText(QString()); });
            step([&] {
                const std::optional<int> caret = wholeNumber(caretRegister(box).text());
                Text6.setText(caretRegister(box).text());
                if (caret)
                    searchPos(box) = *caret + 1;
            });
        }
        step([&] { setBoxSelLength(other, 0); });
        step([&] { caretRegister(other).setText(kOtherBox); });
        step([&] { writeCaret(box, boxSelStart(box)); });
    };
    if (m_main.Text10.text() != kOtherBox)
        capture(Box::Notes, Box::Desc);
    drain(kLoadDrainPasses);
    if (m_main.Text11.text() != kOtherBox)
        capture(Box::Desc, Box::Notes);
    drain(kLoadDrainPasses);
    step([&] { m_main.Command1.setEnabled(true); });
    step([&] { m_main.Command2.setEnabled(true); });

    // The range lists: every page, the page shown selected (which shows it again), and the pages from there.
    const qint64 count = m_main.Data1.recordCount();
    step([&] {
        Combo1.clear();
        m_fromChoice = -1;
        for (qint64 page = 1; page <= count; ++page)
            Combo1.addItem(QString::number(page));
    });
    step([&] {
        const std::optional<int> position = wholeNumber(m_main.Text3.text());
        for (int i = 0; position && i < Combo1.listCount(); ++i) {
            if (Combo1.list(i).toInt() == *position) {
                Combo1.setListIndex(i);
                return;
            }
        }
    });
    // From the page selected; a position that no entry has selects nothing and jumps nowhere, and the to-page
    // list then starts at the first entry.
    step([&] {
        const std::optional<int> from = wholeNumber(Combo1.text());
        fillToPages(from ? *from : 1);
    });
    drain(kLoadDrainPasses);
    if (m_main.Text10.text() != kOtherBox && !Text5.text().isEmpty()) {
        step([&] { setBoxSelStart(Box::Notes, Text6.text().toInt()); });
        step([&] { setBoxSelLength(Box::Notes, int(Text5.text().size())); });
    }
    drain(kLoadDrainPasses);
    if (m_main.Text11.text() != kOtherBox && !Text5.text().isEmpty()) {
        step([&] { setBoxSelStart(Box::Desc, Text6.text().toInt()); });
        step([&] { setBoxSelLength(Box::Desc, int(Text5.text().size())); });
    }
    m_loading = false;
}

void find1::fillToPages(int from)
{
    const qint64 count = m_main.Data1.recordCount();
    Combo2.clear();
    for (qint64 page = from; page <= count; ++page)
        Combo2.addItem(QString::number(page));
    if (Combo2.listCount() > 0)
        Combo2.setListIndex(Combo2.listCount() - 1);
}

void find1::Form_Activate()
{
    // Back from the main window: the search positions follow the carets its boxes recorded.
    for (Box box : {Box::Notes, Box::Desc}) {
        const QString caret = caretRegister(box).text();
        if (caret == kOtherBox) {
            searchPos(box) = 0;
        } else if (const std::optional<int> number = wholeNumber(caret); number && *number < INT_MAX) {
            searchPos(box) = *number + 1;
        }
    }
    // What the user did in the main window now rules over a jump's or a replace's start.
    m_jumpMark = false;
    m_replacedNotes.reset();
    m_replacedDesc.reset();
}

void find1::Form_Unload(int &)
{
    step([&] { m_main.Label29.setBackColor(statement::kLightOut); });
    step([&] { m_main.Command18.setFontUnderline(false); });
    step([&] { m_main.Text2.setHideSelection(true); });
    // A search still waiting in a drain ends at its next step.
    ++m_generation;
}

void find1::Command3_Click()
{
    step([&] { m_main.Label29.setBackColor(statement::kLightOut); });
    step([&] { m_main.Command18.setFontUnderline(false); });
    step([&] { unload(); });
}

void find1::clearHint()
{
    step([&] { Text7.setText(QString()); });
}

void find1::Check1_Click()
{
    clearHint();
}

void find1::Check2_Click()
{
    // Ticked: continuous; clear: the search stops after its page. A grey box changes nothing.
    if (Check2.value() == 1)
        step([&] { m_main.Command18.setFontUnderline(false); });
    else if (Check2.value() == 0)
        step([&] { m_main.Command18.setFontUnderline(true); });
}

void find1::Option1_Click()
{
    clearHint();
}

void find1::Option2_Click()
{
    clearHint();
}

void find1::Option3_Click()
{
    clearHint();
}

void find1::Text1_Change()
{
    clearHint();
}

// --- The page range ---

void find1::Combo1_Click()
{
    // Showing a record while another operation moves the data control, or under a running search, would
    // interleave them: the choice is refused and the list shows the user's previous choice again (the page
    // shown then may be any page the search reached; taken for the from-page it would end a later backward
    // search before its range does).
    if (m_main.isDataControlHeld() || m_main.Label28.backColor() != statement::kLightOut || m_searching) {
        step([&] { Combo1.restoreListIndex(m_fromChoice < Combo1.listCount() ? m_fromChoice : -1); });
        return;
    }
    m_fromChoice = Combo1.listIndex();
    const bool chosenByUser = !m_loading;
    step([&] { Text3.setText(m_main.Text10.text()); });
    step([&] { Text4.setText(m_main.Text11.text()); });
    step([&] { m_main.Command1.setEnabled(true); });
    step([&] { m_main.Command2.setEnabled(true); });
    const std::optional<int> chosen = wholeNumber(Combo1.text());
    step([&] { fillToPages(chosen ? *chosen : 1); });
    step([&] {
        if (Combo2.text().isEmpty()) {
            Combo2.addItem(QStringLiteral("1"));
            Combo2.setListIndex(0);
        }
    });
    clearHint();

    const bool shown = chosen && showPage(*chosen);
    if (shown && chosenByUser) {
        // The search starts again on the chosen page: forwards from its first character, backwards (once)
        // from its end.
        step([&] { setBoxSelStart(Box::Notes, 0); });
        step([&] { m_main.Text10.setText(QStringLiteral("0")); });
        step([&] { m_main.Text11.setText(kOtherBox); });
        NotesSearchPos = 1;
        DescSearchPos = 0;
        m_jumpMark = true;
        m_replacedNotes.reset();
        m_replacedDesc.reset();
        return;
    }
    step([&] { m_main.Text10.setText(Text3.text()); });
    step([&] { m_main.Text11.setText(Text4.text()); });
}

bool find1::showPage(int page)
{
    jet::DataControl &data = m_main.Data1;
    // BusyLight stays red from the first move until the marks are drawn.
    statement::DataControlHold hold(m_main);
    const qint64 count = data.recordCount();
    const int positionColumn = data.fieldIndex(library::fields::kPositionField);
    // The records are read where they lie: a page that no record carries leaves the data control where it
    // stood, its bound controls untouched.
    qint64 found = -1;
    for (qint64 at = 0; at < count && positionColumn >= 0 && data.hasRecordAt(at); ++at) {
        const jet::Value value = data.fieldValueAt(at, positionColumn);
        if (!value.isNull() && value.toInteger() == page) {
            found = at;
            break;
        }
    }
    if (found < 0 || !data.move(found))
        return false;
    m_main.showRecordContents();
    step([&] { m_main.DrawPictureMarks(); });
    return true;
}

void find1::Combo2_Click()
{
    clearHint();
    step([&] { m_main.Command1.setEnabled(true); });
    step([&] { m_main.Command2.setEnabled(true); });
}

// --- Replace ---

void find1::Command4_Click()
{
    const QString replacement = Text2.text();
    if (m_main.RichTextBox1.selLength() > 0) {
        const int start = m_main.RichTextBox1.selStart();
        if (step([&] { m_main.RichTextBox1.setSelText(replacement); }))
            m_replacedNotes = Replaced{start, int(replacement.size())};
    }
    forms::TextBox &desc = m_main.Text2;
    if (desc.selLength() > 0) {
        // A description longer than the box holds is not made: the box would cut it.
        const qsizetype after = desc.text().size() - desc.selLength() + replacement.size();
        if (after <= kDescriptionMaxLength) {
            const int start = desc.selStart();
            if (step([&] { desc.setSelText(replacement); }))
                m_replacedDesc = Replaced{start, int(replacement.size())};
        }
    }
}
