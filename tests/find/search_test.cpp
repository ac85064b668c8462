// Searching forwards and backwards, page by page and continuously, within a range, after a page jump and
// after a replace; and what happens when other handlers run inside a search's drains.
#include "tests/find/findfixture.h"

#include <QTimer>

namespace find_test {
namespace {

using Spots = QList<Spot>;

// One continuous run over fourPages with the match-case box set or not; forward lists the expected
// hits, and the backward run is checked against the same list reversed.
struct SequenceCase
{
    const char *name;
    bool matchCase;
    Spots forward;
};

class SearchSequence : public FindTest, public testing::WithParamInterface<SequenceCase>
{
};

TEST_P(SearchSequence, ContinuousForwardsThenBackwardsVisitsEveryHitOnceEachWay)
{
    const SequenceCase &c = GetParam();
    open(fourPages(), QStringLiteral("abc"));
    // Check1 is the match-case box: at 1 case is kept, so page 3's capitals no longer match.
    f->Check1.setValue(c.matchCase ? 1 : 0);

    EXPECT_EQ(hitsUntilDone(true), c.forward);
    // Reaching the end beeps ten times, and a press at the end beeps ten more without moving: 10
    // after the forward run, 20 after the extra press, 30 after the backward run.
    EXPECT_EQ(sound.beeps, 10);
    EXPECT_EQ(page(), 4);
    // Pressed again at the end: the end again, at once.
    pressNext();
    EXPECT_TRUE(done());
    EXPECT_EQ(sound.beeps, 20);

    Spots backward = c.forward;
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(hitsUntilDone(false), backward);
    EXPECT_EQ(sound.beeps, 30);
    EXPECT_EQ(page(), 1);
    EXPECT_FALSE(w->Command1.isEnabled());
    // After the backward run ends on page 1, the registers read 0 and f, the same values a jump to
    // a page leaves.
    EXPECT_EQ(w->Text10.text(), QStringLiteral("0"));
    EXPECT_EQ(w->Text11.text(), QStringLiteral("f"));
}

// The two lists differ only in {3, 'n', 0}, the capitals on page 3 that only a case-ignoring
// search finds; each test is named from the case's name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, SearchSequence,
    testing::Values(SequenceCase{"CaseIgnored", false,
                                 {{1, 'n', 0}, {1, 'n', 8}, {1, 'd', 2}, {2, 'd', 0}, {3, 'n', 0}, {4, 'n', 0},
                                  {4, 'n', 3}, {4, 'd', 1}}},
                    SequenceCase{"CaseKept", true,
                                 {{1, 'n', 0}, {1, 'n', 8}, {1, 'd', 2}, {2, 'd', 0}, {4, 'n', 0}, {4, 'n', 3},
                                  {4, 'd', 1}}}),
    [](const testing::TestParamInfo<SequenceCase> &info) { return std::string(info.param.name); });

// option chooses which of Option1 to Option3 is set; forward holds the hits expected from a
// continuous forward run.
struct ScopeCase
{
    const char *name;
    int option; // 1 both boxes, 2 notes only, 3 description only
    Spots forward;
};

class ScopeSequence : public FindTest, public testing::WithParamInterface<ScopeCase>
{
};

TEST_P(ScopeSequence, OnlyTheChosenBoxesAreSearched)
{
    const ScopeCase &c = GetParam();
    open(fourPages(), QStringLiteral("abc"));
    // Indexing with option - 1 turns the option number, counted from 1, into the array slot, so
    // option 2 sets Option2.
    forms::OptionButton *options[] = {&f->Option1, &f->Option2, &f->Option3};
    options[c.option - 1]->setValue(true);
    EXPECT_EQ(hitsUntilDone(true), c.forward);
    Spots backward = c.forward;
    std::reverse(backward.begin(), backward.end());
    EXPECT_EQ(hitsUntilDone(false), backward);
}

// Each list is the case-ignored sequence with the other box's hits left out.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScopeSequence,
    testing::Values(ScopeCase{"NotesOnly", 2, {{1, 'n', 0}, {1, 'n', 8}, {3, 'n', 0}, {4, 'n', 0}, {4, 'n', 3}}},
                    ScopeCase{"DescriptionOnly", 3, {{1, 'd', 2}, {2, 'd', 0}, {4, 'd', 1}}}),
    [](const testing::TestParamInfo<ScopeCase> &info) { return std::string(info.param.name); });

TEST_F(FindTest, PageByPageStopsOnTheNextPageWithNothingSelected)
{
    open(fourPages(), QStringLiteral("abc"));
    // Check2 at 0 switches to page by page, which the underlined find button shows.
    f->Check2.setValue(0);
    EXPECT_TRUE(w->Command18.fontUnderline());
    // The limit of 3 stops after page 1's three hits, before the press that would leave the page.
    EXPECT_EQ(hitsUntilDone(true, 3), (Spots{{1, 'n', 0}, {1, 'n', 8}, {1, 'd', 2}}));
    // This press moves to page 2 but selects nothing and keeps page by page; only the press after
    // it finds the hit in page 2's description.
    pressNext();
    EXPECT_EQ(spot(), (Spot{2, '-', -1}));
    EXPECT_EQ(f->Check2.value(), 0);
    EXPECT_FALSE(done());
    pressNext();
    EXPECT_EQ(spot(), (Spot{2, 'd', 0}));
}

TEST_F(FindTest, OverlappingHitsAreFoundOneAfterTheOther)
{
    // The notes "aaa" hold "aa" at 0 and at 1; the description "-" holds none, so the run ends
    // after two hits.
    open(QList<Page>{{QStringLiteral("aaa"), QStringLiteral("-")}}, QStringLiteral("aa"));
    EXPECT_EQ(hitsUntilDone(true), (Spots{{1, 'n', 0}, {1, 'n', 1}}));
}

TEST_F(FindTest, AHitPastThe16BitRangeIsFoundBothWays)
{
    // A start of 40000, counted from 0 as spot reports it, lies past the signed 16-bit range.
    const QString longNotes = QString(40000, QLatin1Char('x')) + QStringLiteral("needle");
    open(QList<Page>{{longNotes, QStringLiteral("needle")}}, QStringLiteral("needle"));
    EXPECT_EQ(hitsUntilDone(true), (Spots{{1, 'n', 40000}, {1, 'd', 0}}));
    EXPECT_EQ(hitsUntilDone(false), (Spots{{1, 'd', 0}, {1, 'n', 40000}}));
}

TEST_F(FindTest, RangeEndsTheSearchAfterTheToPageAndBeforeTheFromPage)
{
    open(fourPages(), QStringLiteral("abc"));
    choosePage(2);
    EXPECT_EQ(page(), 2);
    // The to-page list starts at the from-page, so after page 2 is chosen, item 1 is page 3.
    f->Combo2.pickItem(1); // pages 2 to 3
    ASSERT_EQ(f->Combo2.text(), QStringLiteral("3"));
    // Page 1's hits lie before the from-page and page 4's after the to-page, so only pages 2 and 3
    // give hits.
    EXPECT_EQ(hitsUntilDone(true), (Spots{{2, 'd', 0}, {3, 'n', 0}}));
    EXPECT_EQ(page(), 4); // the page after the to-page

    // From-page 3, and the user shows page 4 in the main window, leaving the caret at the start of its notes.
    choosePage(3);
    w->Command2.setValue(true);
    // Backwards from the start of page 4's notes, the page's description lies after the caret, so
    // the first hit is {4, 'n', 0} rather than page 4's description.
    EXPECT_EQ(hitsUntilDone(false), (Spots{{4, 'n', 0}, {3, 'n', 0}}));
    EXPECT_EQ(page(), 2); // the page before the from-page
    // Having moved back to page 2, the search leaves Text11 at the length of that page's
    // description, its end, because backwards a page is searched from the end of its description.
    EXPECT_EQ(w->Text11.text().toInt(), w->Text2.text().size());
}

TEST_F(FindTest, AJumpSetsTheSearchForThePageChosen)
{
    open(fourPages(), QStringLiteral("abc"));
    pressNext(); // a hit on page 1 leaves its positions behind
    choosePage(4);
    EXPECT_EQ(w->Text10.text(), QStringLiteral("0"));
    EXPECT_EQ(w->Text11.text(), QStringLiteral("f"));
    // The jump resets NotesSearchPos to 1 and DescSearchPos to 0, whatever the earlier hit on page
    // 1 left there.
    EXPECT_EQ(f->NotesSearchPos, 1);
    EXPECT_EQ(f->DescSearchPos, 0);
    pressNext();
    EXPECT_EQ(spot(), (Spot{4, 'n', 0}));

    // Backwards, a jump begins at the end of the page: its description first.
    choosePage(3);
    choosePage(4);
    pressPrevious();
    // Backwards, the page is read from its end: the description's hit at 1, then the second notes
    // hit at 3.
    EXPECT_EQ(spot(), (Spot{4, 'd', 1}));
    pressPrevious();
    EXPECT_EQ(spot(), (Spot{4, 'n', 3}));

    // The page shown, chosen again, is searched from its start.
    choosePage(4);
    pressNext();
    EXPECT_EQ(spot(), (Spot{4, 'n', 0}));
    // None of these presses reached an end, so nothing beeped.
    EXPECT_EQ(sound.beeps, 0);
}

// pressesBefore forward presses select the hit to replace in the notes "abcabc"; next is where the
// search after the replace lands, '-' when it finds nothing.
struct ReplaceCase
{
    const char *name;
    int pressesBefore;   // hits found forwards before the replace
    const char *replacement;
    bool thenForward;
    const char *notesAfter;
    Spot next;
};

class ReplaceThenSearch : public FindTest, public testing::WithParamInterface<ReplaceCase>
{
};

TEST_P(ReplaceThenSearch, TheNextSearchStartsBesideTheReplacedText)
{
    const ReplaceCase &c = GetParam();
    open(QList<Page>{{QStringLiteral("abcabc"), QStringLiteral("-")}}, QStringLiteral("abc"));
    for (int i = 0; i < c.pressesBefore; ++i)
        pressNext();
    // The find window's Text2 holds the replacement, and Command4 puts it in place of the selected
    // hit.
    f->Text2.setText(QString::fromUtf8(c.replacement));
    f->Command4.setValue(true);
    EXPECT_EQ(w->RichTextBox1.text().trimmed(), QString::fromUtf8(c.notesAfter));
    EXPECT_EQ(w->Text11.text(), QStringLiteral("f")); // the registers name the notes box
    c.thenForward ? pressNext() : pressPrevious();
    EXPECT_EQ(spot(), c.next);
}

// After one press, "abc" at 0 becomes "[abc]", giving "[abc]abc"; the next search starts after the
// replacement, skips the "abc" inside it and lands at 5. After two presses, the second "abc"
// becomes "[abc]", and a backward search from before it finds 0, again skipping the inner "abc".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceThenSearch,
    testing::Values(ReplaceCase{"EmptyThenNext", 1, "", true, "abc", {1, 'n', 0}},
                    ReplaceCase{"HoldingTheTextThenNext", 1, "[abc]", true, "[abc]abc", {1, 'n', 5}},
                    ReplaceCase{"HoldingTheTextThenPrevious", 2, "[abc]", false, "abc[abc]", {1, 'n', 0}},
                    ReplaceCase{"EmptyThenPrevious", 2, "", false, "abc", {1, 'n', 0}},
                    ReplaceCase{"LongerThenNextFindsNothingMore", 2, "[abc]", true, "abc[abc]", {1, '-', -1}}),
    [](const testing::TestParamInfo<ReplaceCase> &info) { return std::string(info.param.name); });

TEST_F(FindTest, ReplaceChangesTheShownNotesOnlyAndKeepsTheDescriptionWithinItsLength)
{
    // 9995 y's plus "abc" make a description of 9998 characters; putting the ten-character
    // replacement in place of its last three would make 10005.
    const QString longDescription = QString(9995, QLatin1Char('y')) + QStringLiteral("abc");
    open(QList<Page>{{QStringLiteral("abc"), longDescription}, {QStringLiteral("x"), QStringLiteral("x")}},
         QStringLiteral("abc"));
    w->RichTextBox1.setSelStart(0);
    w->RichTextBox1.setSelLength(3);
    w->Text2.setSelStart(9995);
    w->Text2.setSelLength(3);
    f->Command4.setValue(true); // the replacement's design value, 1234567890
    EXPECT_EQ(w->RichTextBox1.text().trimmed(), QStringLiteral("1234567890"));
    EXPECT_EQ(w->Text2.text(), longDescription); // 10,005 characters would not fit
    EXPECT_EQ(w->Text10.text(), QStringLiteral("10"));
    EXPECT_EQ(w->Text11.text(), QStringLiteral("f"));

    // A description that fits is replaced; the registers then name the description box.
    w->Text2.setSelStart(0);
    // Replacing the first 20 characters with ten leaves 9988 characters, which fit.
    w->Text2.setSelLength(20);
    f->Command4.setValue(true);
    EXPECT_TRUE(w->Text2.text().startsWith(QStringLiteral("1234567890yyy")));
    EXPECT_EQ(w->Text10.text(), QStringLiteral("f"));
    EXPECT_EQ(w->Text11.text(), QStringLiteral("10"));

    // Showing the page again brings back what the library holds.
    choosePage(1);
    EXPECT_EQ(w->RichTextBox1.text().trimmed(), QStringLiteral("abc"));
    EXPECT_EQ(w->Text2.text(), longDescription);
}

TEST_F(FindTest, PressesInsideTheJumpAreRefusedAndTheRecordShowsOnce)
{
    open(fourPages(), QStringLiteral("abc"));
    // Wrapping the notes box's Change handler counts how often a record's notes are loaded into
    // it.
    int notesLoads = 0;
    const forms::Handler change = w->RichTextBox1.Change;
    w->RichTextBox1.Change = [&] {
        ++notesLoads;
        change();
    };
    // A zero timer runs at the first event drain, which comes inside choosePage(3), so every
    // action in it arrives while the main window is busy and must be refused.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(w->isBusy());
        w->Command2.setValue(true);
        pressNext();
        pressPrevious();
        f->Combo1.pickItem(1); // another jump
    });
    choosePage(3);
    EXPECT_EQ(page(), 3);
    // A single load shows that neither the nested Command2 nor the nested pick moved the page
    // again.
    EXPECT_EQ(notesLoads, 1);
    EXPECT_EQ(spot(), (Spot{3, '-', -1}));
    EXPECT_EQ(f->Combo1.text(), QStringLiteral("3"));
    // The to-page list starts at from-page 3, the one the jump set.
    EXPECT_EQ(f->Combo2.list(0), QStringLiteral("3"));
    EXPECT_FALSE(w->isBusy());
}

TEST_F(FindTest, AFromPageChosenDuringASearchIsRefusedAndTheListShowsThePreviousChoice)
{
    open(fourPages(), QStringLiteral("absent"));
    w->Command2.setValue(true);
    w->Command2.setValue(true); // the user shows page 3 in the main window; the from-page stays 1
    ASSERT_EQ(page(), 3);
    QString shownAtTheChoice;
    // The timer fires inside the search's drain, while page 3 is still shown, and picks another
    // from-page.
    QTimer::singleShot(0, [&] {
        shownAtTheChoice = w->Text3.text();
        f->Combo1.pickItem(1);
    });
    pressNext(); // runs to the end of the library
    EXPECT_EQ(shownAtTheChoice, QStringLiteral("3"));
    EXPECT_TRUE(done());
    // The pick was refused: the from-page box and the first to-page entry both still read 1.
    EXPECT_EQ(f->Combo1.text(), QStringLiteral("1"));
    EXPECT_EQ(f->Combo2.list(0), QStringLiteral("1"));

    // Backwards, the range still reaches page 1.
    f->Text1.setText(QStringLiteral("abc"));
    const Spots backward = hitsUntilDone(false);
    ASSERT_FALSE(backward.isEmpty());
    EXPECT_EQ(backward.first(), (Spot{4, 'd', 1}));
    EXPECT_EQ(backward.last(), (Spot{1, 'n', 0}));
    // Eight hits, from page 4 back to page 1, are all of fourPages' case-ignored hits, so the
    // refused pick did not shorten the range.
    EXPECT_EQ(backward.size(), 8);
}

TEST_F(FindTest, ClosingTheWindowInsideASearchEndsIt)
{
    open(fourPages(), QStringLiteral("absent"));
    // Command3 closes the find window inside the search's drain; the search must then end without
    // beeping or moving on.
    QTimer::singleShot(0, [&] { f->Command3.setValue(true); });
    pressNext();
    EXPECT_EQ(page(), 1);
    EXPECT_FALSE(f->isLoaded());
    EXPECT_FALSE(f->isShown());
    EXPECT_FALSE(w->isFindActive());
    EXPECT_FALSE(w->Command18.fontUnderline());
    EXPECT_EQ(spot(), (Spot{1, '-', -1}));
    EXPECT_EQ(sound.beeps, 0);
}

TEST_F(FindTest, ASearchPressedInsideASearchIsIgnoredAndThePauseStopsAfterThePage)
{
    open(fourPages(), QStringLiteral("abc"));
    int nested = 0;
    // int(true) + 1 is 2, so nested is 2 only when NextButtonFocused is set, while 0 would mean
    // the timer never ran; both nested presses are ignored.
    QTimer::singleShot(0, [&] {
        pressPrevious();
        pressNext();
        nested = int(f->NextButtonFocused) + 1;
    });
    pressNext();
    EXPECT_EQ(nested, 2); // the got-focus step ran
    // The outer press still lands on the first hit, untouched by the nested presses.
    EXPECT_EQ(spot(), (Spot{1, 'n', 0}));

    f->Text1.setText(QStringLiteral("absent"));
    // The find button clicked during a continuous search turns it to page by page, so the search
    // for "absent" stops on page 2 instead of running to the end.
    QTimer::singleShot(0, [&] { w->Command18_Click(); });
    pressNext();
    EXPECT_EQ(page(), 2);
    EXPECT_EQ(f->Check2.value(), 0);
    EXPECT_FALSE(done());
}

TEST_F(FindTest, AHitWhoseTextChangedDuringTheDrainIsSearchedAgain)
{
    open(fourPages(), QStringLiteral("abc"));
    QTimer::singleShot(0, [&] {
        // Six characters typed before the hit while the search drains move it from 0 to 6, and the
        // search finds it at its new place.
        w->RichTextBox1.setSelStart(0);
        w->RichTextBox1.setSelText(QStringLiteral("typed "));
    });
    pressNext();
    EXPECT_EQ(spot(), (Spot{1, 'n', 6}));
}

TEST_F(FindTest, ARefusedPageMoveEndsAContinuousSearch)
{
    open(fourPages(), QStringLiteral("absent"));
    // Another operation takes the data control just before the search presses next.
    QTimer::singleShot(0, [&] { QTimer::singleShot(0, [&] { ++w->DataControlHolds; }); });
    pressNext();
    // Gives back the hold the inner timer took.
    --w->DataControlHolds;
    EXPECT_TRUE(done());
    // The refused move ends the run as the end of the library does, with the same ten beeps, and
    // page 1 stays shown.
    EXPECT_EQ(sound.beeps, 10);
    EXPECT_EQ(page(), 1);
}

TEST_F(FindTest, NothingHappensWithoutTextOrWhileBusy)
{
    // With no search text, the presses do nothing.
    open(fourPages());
    pressNext();
    pressPrevious();
    EXPECT_EQ(spot(), (Spot{1, '-', -1}));
    f->Text1.setText(QStringLiteral("abc"));
    // Label28 set to kBusyRed marks the main window busy; presses then select nothing, beep
    // nothing and leave the hint empty.
    w->Label28.setBackColor(statement::kBusyRed);
    pressNext();
    pressPrevious();
    EXPECT_EQ(spot(), (Spot{1, '-', -1}));
    EXPECT_EQ(sound.beeps, 0);
    EXPECT_TRUE(f->Text7.text().isEmpty());
}

TEST_F(FindTest, PositionsWithGaps)
{
    QList<catalogue_test::PictureRow> rows = catalogue_test::pictures(3);
    // The third row is moved to position 4, leaving no record at position 3, while the from-page
    // list still holds three entries.
    rows[2].position = 4;
    open(rows, QStringLiteral("abc"));
    EXPECT_EQ(f->Combo1.listCount(), 3);
    choosePage(3); // no record carries it
    // The jump to a position no record has is dropped, and page 1 stays shown with its notes.
    EXPECT_EQ(page(), 1);
    EXPECT_EQ(w->RichTextBox1.text().trimmed(), QStringLiteral("图1"));

    // The window opened on position 4, which no entry has: the lists are filled, nothing is jumped to.
    f->Command3.setValue(true);
    // The third row, at position 4, becomes the current record before the find window opens on it.
    w->Data1.move(2);
    w->ShowCurrentRecord();
    w->Command18_Click();
    EXPECT_EQ(page(), 4);
    // Combo1 shows no choice for position 4 even though the window opened on that page.
    EXPECT_EQ(f->Combo1.listIndex(), -1);
    EXPECT_EQ(f->Combo2.listCount(), 3);
    EXPECT_EQ(f->Combo2.text(), QStringLiteral("3"));
}

} // namespace
} // namespace find_test
