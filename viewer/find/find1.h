#pragma once

#include "platform/forms/forms.h"

#include <optional>

class statement;

// The find-and-replace window: searches the notes box and the description box of the main window page by
// page, forwards and backwards, within a range of pages, jumps to a page and replaces the selected text.
// The object lives as long as the main window; its controls start from their design values at every
// opening, while the search positions and the focus flags keep their values across openings.
class find1 : public forms::Form
{
public:
    explicit find1(statement &main);

    forms::Label Label1{*this};
    forms::TextBox Text1{*this};
    forms::Label Label2{*this};
    forms::TextBox Text2{*this};
    forms::CommandButton Command1{*this};
    forms::CommandButton Command2{*this};
    forms::Frame Frame1{*this};
    forms::Label Label7{Frame1};
    forms::ComboBox Combo1{Frame1, forms::ComboBox::DropDownList};
    forms::Label Label6{Frame1};
    forms::Label Label4{Frame1};
    forms::ComboBox Combo2{Frame1, forms::ComboBox::DropDownList};
    forms::Label Label11{Frame1};
    forms::CheckBox Check1{*this};
    forms::Label Label3{*this};
    forms::OptionButton Option1{*this};
    forms::OptionButton Option2{*this};
    forms::OptionButton Option3{*this};
    forms::Label Label5{*this};
    forms::Label Label8{*this};
    forms::Label Label9{*this};
    forms::CommandButton Command4{*this};
    forms::CommandButton Command3{*this};
    forms::CheckBox Check2{*this};
    forms::Label Label12{*this};
    forms::Label Label10{*this};
    forms::TextBox Text7{*this};
    forms::TextBox Text5{Frame1}; // CapturedSelText
    forms::TextBox Text6{Frame1}; // CapturedSelStart
    forms::TextBox Text3{Frame1}; // SavedNotesCaret
    forms::TextBox Text4{Frame1}; // SavedDescCaret

    // Search positions (1-based, 0 = none in this box) and the flags that tell one direction that the other
    // direction's button had the focus. They keep their values while the window is closed.
    int NotesSearchPos = 0;
    int DescSearchPos = 0;
    bool PrevButtonFocused = false;
    bool NextButtonFocused = false;

    void Form_Load();
    void Form_Activate();
    void Form_Unload(int &cancel);
    void Command1_GotFocus();
    void Command1_Click(); // FindNext
    void Command2_GotFocus();
    void Command2_Click(); // FindPrevious
    void Command3_Click();
    void Command4_Click(); // ReplaceSelection
    void Check1_Click();
    void Check2_Click();
    void Option1_Click();
    void Option2_Click();
    void Option3_Click();
    void Text1_Change();
    void Combo1_Click();
    void Combo2_Click();

    // True while a search of either direction runs (also while it waits in a drain).
    bool isSearching() const { return m_searching; }

private:
    enum class Box { Notes, Desc };
    enum class Cycle { Ended, Again };
    // A replacement made by the replace button: where the next search in that box takes its start from.
    struct Replaced
    {
        int start = 0;  // 0-based start of the inserted text
        int length = 0; // its length
    };
    class SearchRun;

    void applyDesign();
    void wireHandlers();
    void clearHint();
    bool matchCase() const { return Check1.value() != 0; }
    // The window is still the one the search started in (not closed, not opened again).
    bool isAlive(int generation) const { return isLoaded() && m_generation == generation; }

    // Shared by both directions.
    QString boxText(Box box) const;
    int boxSelStart(Box box) const;
    void setBoxSelStart(Box box, int start);
    void setBoxSelLength(Box box, int length);
    forms::TextBox &caretRegister(Box box) const;
    int &searchPos(Box box) { return box == Box::Notes ? NotesSearchPos : DescSearchPos; }
    void writeCaret(Box box, int start);
    void ringEnd();
    // Drains after a search of a box; when the box's text changed meanwhile the search is made again. Ends
    // with the result for the text the box holds now, or nothing when the window was closed.
    template<typename Search>
    std::optional<int> searchSettled(Box box, int generation, Search search);
    void drain(int passes);
    void clearMarks();
    // The page move both directions make when a page holds nothing further; Again when the search goes on.
    Cycle movePage(bool forward, Box firstBox, int generation);

    // Runs cycles of one direction until one ends the search.
    void runSearch(Cycle (find1::*cycle)(int generation));
    bool maySearch(const QString &what) const;

    Cycle forwardCycle(int generation);
    void selectHit(Box box, int hit, int length);
    void finishAtEnd(Box box);

    Cycle backwardCycle(int generation);
    enum class Scan { Match, None, Closed };
    Scan scanBackward(Box box, const QString &what, int generation);
    void finishAtStart(Box box);
    void finishBeforeRange();
    void prepareBoxEnd(Box box);

    // The page jump's own steps.
    bool showPage(int page);
    void fillToPages(int from);

    statement &m_main;
    int m_generation = 0;
    bool m_searching = false;
    bool m_loading = false;
    bool m_designing = false;
    // One-shot mark left by a jump to a page: a backward search started next begins at the page's end.
    bool m_jumpMark = false;
    // The from-page list's entry of the last choice that was carried out; a refused choice goes back to it.
    int m_fromChoice = -1;
    std::optional<Replaced> m_replacedNotes;
    std::optional<Replaced> m_replacedDesc;
};
