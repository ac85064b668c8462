// The searches of the find window: forwards (find next) and backwards (find previous) through the notes box
// and the description box of the page shown, page after page. A continuous search is one loop of cycles
// inside one press; a press while a search runs is ignored.
#include "viewer/find/find1.h"

#include "viewer/find/findtext.h"
#include "viewer/window/statement.h"

using findtext::wholeNumber;
using forms::step;

namespace {

const QString kOtherBox = QStringLiteral("f");
const QString kDone = QStringLiteral(" 完成！");
constexpr int kEndBeeps = 10;
// One drain pass delivers everything waiting: the window paints and takes input (a pause, a close, typing)
// at each of these points.
constexpr int kDrainAfterBoxSearch = 1;
constexpr int kDrainAroundPageMove = 1;
// A box whose text keeps changing while a hit waits to be selected is searched again at most this often.
constexpr int kMaxSearchRetries = 8;

} // namespace

// Marks a search as running for as long as it does.
class find1::SearchRun
{
public:
    explicit SearchRun(find1 &window)
        : m_window(window)
    {
        m_window.m_searching = true;
    }
    ~SearchRun() { m_window.m_searching = false; }
    SearchRun(const SearchRun &) = delete;
    SearchRun &operator=(const SearchRun &) = delete;

private:
    find1 &m_window;
};

QString find1::boxText(Box box) const
{
    return box == Box::Notes ? m_main.RichTextBox1.text() : m_main.Text2.text();
}

int find1::boxSelStart(Box box) const
{
    return box == Box::Notes ? m_main.RichTextBox1.selStart() : m_main.Text2.selStart();
}

void find1::setBoxSelStart(Box box, int start)
{
    if (box == Box::Notes)
        m_main.RichTextBox1.setSelStart(start);
    else
        m_main.Text2.setSelStart(start);
}

void find1::setBoxSelLength(Box box, int length)
{
    if (box == Box::Notes)
        m_main.RichTextBox1.setSelLength(length);
    else
        m_main.Text2.setSelLength(length);
}

forms::TextBox &find1::caretRegister(Box box) const
{
    return box == Box::Notes ? m_main.Text10 : m_main.Text11;
}

void find1::writeCaret(Box box, int start)
{
    step([&] { caretRegister(box).setText(QString::number(start)); });
}

void find1::ringEnd()
{
    step([&] { Text7.setText(kDone); });
    for (int i = 0; i < kEndBeeps; ++i)
        forms::beep();
}

void find1::clearMarks()
{
    m_jumpMark = false;
    m_replacedNotes.reset();
    m_replacedDesc.reset();
}

template<typename Search>
std::optional<int> find1::searchSettled(Box box, int generation, Search search)
{
    int result = 0;
    for (int attempt = 0;; ++attempt) {
        const QString text = boxText(box);
        result = search(text);
        drain(kDrainAfterBoxSearch);
        if (!isAlive(generation))
            return std::nullopt;
        // Typing or a replace during the drain: the hit may no longer be there.
        if (attempt >= kMaxSearchRetries || boxText(box) == text)
            return result;
    }
}

find1::Cycle find1::movePage(bool forward, Box firstBox, int generation)
{
    forms::CommandButton &pressed = forward ? m_main.Command2 : m_main.Command1;
    drain(kDrainAroundPageMove);
    if (!isAlive(generation))
        return Cycle::Ended;
    const QString before = m_main.Text3.text();
    step([&] { pressed.setValue(true); });
    if (!isAlive(generation))
        return Cycle::Ended;
    // A press that moved nothing and still stands enabled was refused (another operation has the data
    // control): going on would search the same page again and again.
    if (m_main.Text3.text() == before && pressed.isEnabled()) {
        if (forward)
            finishAtEnd(Option2.value() ? Box::Notes : Box::Desc);
        else
            finishBeforeRange();
        return Cycle::Ended;
    }
    if (!forward) {
        step([&] { m_main.Text2.setFocus(); });
        if (firstBox == Box::Notes || !Option3.value()) {
            drain(kDrainAroundPageMove);
            if (!isAlive(generation))
                return Cycle::Ended;
        }
    }
    clearMarks();
    if (forward) {
        // The next page starts at the first character of its first box.
        step([&] { setBoxSelStart(firstBox, 0); });
        const QString caret = QString::number(boxSelStart(firstBox));
        step([&] { caretRegister(firstBox).setText(caret); });
        searchPos(firstBox) = caret.toInt() + 1;
        const Box other = firstBox == Box::Notes ? Box::Desc : Box::Notes;
        step([&] { caretRegister(other).setText(kOtherBox); });
        searchPos(other) = 0;
    } else {
        prepareBoxEnd(firstBox);
    }
    drain(kDrainAroundPageMove);
    if (!isAlive(generation))
        return Cycle::Ended;
    step([&] { m_main.showFindWindow(); });
    drain(kDrainAroundPageMove);
    if (!isAlive(generation))
        return Cycle::Ended;
    if (!m_main.Command18.fontUnderline()) {
        step([&] { Check2.setValue(1); });
        return Cycle::Again;
    }
    step([&] { Check2.setValue(0); });
    return Cycle::Ended;
}

void find1::runSearch(Cycle (find1::*cycle)(int generation))
{
    // One search at a time: a press while one runs (inside its drains) is ignored.
    if (m_searching)
        return;
    SearchRun run(*this);
    const int generation = m_generation;
    while (isAlive(generation) && (this->*cycle)(generation) == Cycle::Again) {
    }
}

bool find1::maySearch(const QString &what) const
{
    // Nothing to look for, or a record, picture or marks still loading: the cycle changes nothing.
    return !what.isEmpty() && m_main.Label28.backColor() == statement::kLightOut && !m_main.isDataControlHeld();
}

// --- Forwards ---

void find1::Command1_GotFocus()
{
    NextButtonFocused = true;
}

void find1::Command1_Click()
{
    runSearch(&find1::forwardCycle);
}

find1::Cycle find1::forwardCycle(int generation)
{
    const QString what = Text1.text();
    if (!maySearch(what))
        return Cycle::Ended;

    // Past the range: the to-page, or the last page when the list cannot be read.
    const std::optional<int> position = wholeNumber(m_main.Text3.text());
    const std::optional<int> toPage = wholeNumber(Combo2.text());
    const qint64 lastPage = toPage ? *toPage : m_main.Data1.recordCount();
    if (!position || *position > lastPage || !m_main.Command2.isEnabled()) {
        if (Option1.value() || Option3.value())
            finishAtEnd(Box::Desc);
        else if (Option2.value())
            finishAtEnd(Box::Notes);
        return Cycle::Ended;
    }

    if (PrevButtonFocused) {
        if (NotesSearchPos > 1)
            ++NotesSearchPos;
        if (DescSearchPos > 1)
            ++DescSearchPos;
        PrevButtonFocused = false;
    }
    // Right after a replace the search goes on behind the inserted text.
    if (m_replacedNotes)
        NotesSearchPos = m_replacedNotes->start + m_replacedNotes->length + 1;
    if (m_replacedDesc)
        DescSearchPos = m_replacedDesc->start + m_replacedDesc->length + 1;
    clearMarks();
    if (NotesSearchPos == 0)
        NotesSearchPos = 1;
    if (DescSearchPos == 0)
        DescSearchPos = 1;

    const bool exact = matchCase();
    auto settled = [&](Box box) {
        return searchSettled(box, generation, [&](const QString &text) {
            return findtext::forwardHit(text, what, searchPos(box), exact);
        });
    };
    auto inDescription = [&] { return findtext::forwardHit(boxText(Box::Desc), what, DescSearchPos, exact); };
    auto hitOrNextPage = [&](Box box, int hit, Box nextPageFirst) {
        if (hit > 0) {
            selectHit(box, hit, int(what.size()));
            return Cycle::Ended;
        }
        return movePage(true, nextPageFirst, generation);
    };

    if (Option1.value()) {
        if (m_main.Text10.text() != kOtherBox) {
            const std::optional<int> hit = settled(Box::Notes);
            if (!hit)
                return Cycle::Ended;
            if (*hit > 0) {
                selectHit(Box::Notes, *hit, int(what.size()));
                return Cycle::Ended;
            }
            step([&] { m_main.Text10.setText(kOtherBox); });
            step([&] { m_main.Text11.setText(QStringLiteral("0")); });
            DescSearchPos = 1;
        }
        return hitOrNextPage(Box::Desc, inDescription(), Box::Notes);
    }
    if (Option2.value()) {
        if (m_main.Text10.text() == kOtherBox)
            return movePage(true, Box::Notes, generation);
        const std::optional<int> hit = settled(Box::Notes);
        return hit ? hitOrNextPage(Box::Notes, *hit, Box::Notes) : Cycle::Ended;
    }
    if (Option3.value()) {
        if (m_main.Text11.text() == kOtherBox) {
            step([&] { m_main.Text11.setText(QStringLiteral("0")); });
            DescSearchPos = 1;
        }
        const std::optional<int> hit = settled(Box::Desc);
        return hit ? hitOrNextPage(Box::Desc, *hit, Box::Desc) : Cycle::Ended;
    }
    return Cycle::Ended;
}

void find1::selectHit(Box box, int hit, int length)
{
    const Box other = box == Box::Notes ? Box::Desc : Box::Notes;
    clearHint();
    step([&] { setBoxSelStart(box, hit - 1); });
    writeCaret(box, boxSelStart(box));
    step([&] { setBoxSelLength(box, length); });
    step([&] { setBoxSelLength(other, 0); });
    searchPos(box) = hit + 1;
    step([&] { m_main.Command1.setEnabled(true); });
}

void find1::finishAtEnd(Box box)
{
    // The end of the range: the caret at the end of the page's last box in reading order.
    const Box other = box == Box::Notes ? Box::Desc : Box::Notes;
    ringEnd();
    if (box == Box::Desc) {
        step([&] { m_main.Text10.setText(kOtherBox); });
        NotesSearchPos = 0;
    }
    step([&] { setBoxSelStart(box, int(boxText(box).size())); });
    const int caret = boxSelStart(box);
    writeCaret(box, caret);
    searchPos(box) = caret + 1;
    if (box == Box::Notes) {
        step([&] { caretRegister(other).setText(kOtherBox); });
        searchPos(other) = 0;
    }
}

// --- Backwards ---

void find1::Command2_GotFocus()
{
    PrevButtonFocused = true;
}

void find1::Command2_Click()
{
    runSearch(&find1::backwardCycle);
}

find1::Cycle find1::backwardCycle(int generation)
{
    const QString what = Text1.text();
    if (!maySearch(what))
        return Cycle::Ended;

    // Before the range: the first page was searched (the previous button refused there), or the page lies
    // before the from-page (the first page when the list cannot be read).
    const bool notesScope = Option1.value() || Option2.value();
    if ((notesScope || Option3.value()) && !m_main.Command1.isEnabled()) {
        finishAtStart(notesScope ? Box::Notes : Box::Desc);
        return Cycle::Ended;
    }
    const std::optional<int> position = wholeNumber(m_main.Text3.text());
    const int firstPage = wholeNumber(Combo1.text()).value_or(1);
    if ((notesScope || Option3.value()) && (!position || *position < firstPage)) {
        finishBeforeRange();
        return Cycle::Ended;
    }

    if (NextButtonFocused) {
        for (int *pos : {&NotesSearchPos, &DescSearchPos}) {
            if (*pos > 0)
                --*pos;
            if (*pos == 0)
                *pos = 1;
        }
        NextButtonFocused = false;
    }
    // Right after a jump the search begins at the end of the page; right after a replace, just before the
    // replaced text.
    if (m_jumpMark)
        prepareBoxEnd(Option2.value() ? Box::Notes : Box::Desc);
    if (m_replacedNotes)
        NotesSearchPos = m_replacedNotes->start;
    if (m_replacedDesc)
        DescSearchPos = m_replacedDesc->start;
    clearMarks();

    auto toBoxEnd = [&](Box box) {
        const int length = int(boxText(box).size());
        step([&] { caretRegister(box).setText(QString::number(length)); });
        searchPos(box) = length + 1;
    };
    if (Option1.value()) {
        if (m_main.Text11.text() != kOtherBox) {
            const Scan scan = scanBackward(Box::Desc, what, generation);
            if (scan != Scan::None)
                return Cycle::Ended;
        }
        drain(kDrainAfterBoxSearch);
        if (!isAlive(generation))
            return Cycle::Ended;
        if (m_main.Text10.text() == kOtherBox) {
            toBoxEnd(Box::Notes);
            step([&] { m_main.Text11.setText(kOtherBox); });
        }
        if (scanBackward(Box::Notes, what, generation) != Scan::None)
            return Cycle::Ended;
        return movePage(false, Box::Desc, generation);
    }
    if (Option2.value()) {
        if (m_main.Text10.text() == kOtherBox)
            toBoxEnd(Box::Notes);
        if (scanBackward(Box::Notes, what, generation) != Scan::None)
            return Cycle::Ended;
        return movePage(false, Box::Notes, generation);
    }
    if (Option3.value()) {
        if (m_main.Text11.text() == kOtherBox)
            toBoxEnd(Box::Desc);
        if (scanBackward(Box::Desc, what, generation) != Scan::None)
            return Cycle::Ended;
        return movePage(false, Box::Desc, generation);
    }
    return Cycle::Ended;
}

find1::Scan find1::scanBackward(Box box, const QString &what, int generation)
{
    // Starts searchPos - 1 down to 0 are tested; the last whole occurrence among them is the match.
    if (searchPos(box) <= 0)
        return Scan::None;
    const std::optional<int> start = searchSettled(box, generation, [&](const QString &text) {
        return findtext::backwardHit(text, what, searchPos(box) - 1, matchCase());
    });
    if (!start)
        return Scan::Closed;
    const Box other = box == Box::Notes ? Box::Desc : Box::Notes;
    if (*start < 0) {
        // The scan ends on the first position of the box.
        step([&] { setBoxSelStart(box, 0); });
        writeCaret(box, boxSelStart(box));
        return Scan::None;
    }
    step([&] { setBoxSelStart(box, *start); });
    const int caret = boxSelStart(box);
    writeCaret(box, caret);
    step([&] { setBoxSelLength(box, int(what.size())); });
    clearHint();
    step([&] { setBoxSelLength(other, 0); });
    searchPos(box) = caret;
    step([&] { m_main.Command2.setEnabled(true); });
    return Scan::Match;
}

void find1::prepareBoxEnd(Box box)
{
    // The page is left (or entered backwards) at the end of the box searched first.
    const Box other = box == Box::Notes ? Box::Desc : Box::Notes;
    step([&] { caretRegister(other).setText(kOtherBox); });
    searchPos(other) = 0;
    step([&] { setBoxSelStart(box, int(boxText(box).size())); });
    const int caret = boxSelStart(box);
    writeCaret(box, caret);
    // The activation that follows a page move would set this from the register; the end itself never
    // matches, so the scan tests from the last character on.
    searchPos(box) = caret + 1;
}

void find1::finishAtStart(Box box)
{
    // The first page was searched: the caret at the start of the box searched last.
    const Box other = box == Box::Notes ? Box::Desc : Box::Notes;
    ringEnd();
    if (box == Box::Desc) {
        step([&] { m_main.Text10.setText(kOtherBox); });
        NotesSearchPos = 0;
    }
    step([&] { setBoxSelStart(box, 0); });
    writeCaret(box, boxSelStart(box));
    searchPos(box) = 0;
    if (box == Box::Notes) {
        step([&] { caretRegister(other).setText(kOtherBox); });
        DescSearchPos = 0;
    }
}

void find1::finishBeforeRange()
{
    ringEnd();
    step([&] { m_main.Text10.setText(kOtherBox); });
    NotesSearchPos = 0;
    step([&] { setBoxSelStart(Box::Desc, int(boxText(Box::Desc).size())); });
    const int caret = boxSelStart(Box::Desc);
    writeCaret(Box::Desc, caret);
    DescSearchPos = caret;
}
