/*
 * Gives each test a main window in its own temporary program folder. SetUp registers that folder
 * globally and routes the exit function into exitCodes, so an exit is recorded and the process
 * keeps running; TearDown destroys the window and then clears both. start() can write a sample
 * library and a hand-off file into the folder before the window is built, so load() opens it.
 * control() and state() look up controls by name and take snapshots of what they show; states()
 * does this for the whole window, for before-and-after comparisons. pick() and typeInto() drive
 * the combo boxes the way a user does.
 */
#include "tests/languageswitch/windowfixture.h"

#include "library/handoff.h"
#include "platform/system/programfolder.h"
#include "tools/makesample/samplegen.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTest>

namespace languageswitch_test {

// gtest prints failing ControlState comparisons with this, so a mismatch in a map from states()
// shows every field of each control.
void PrintTo(const ControlState &s, std::ostream *out)
{
    *out << "{caption \"" << s.caption.toStdString() << "\", tip \"" << s.toolTip.toStdString() << "\", text \""
         << s.text.toStdString() << "\", font " << s.fontName.toStdString() << " " << s.fontSize
         << (s.enabled ? ", enabled}" : ", disabled}");
}

void WindowTest::SetUp()
{
    // Without a temporary folder, nothing else in the test can work, so it stops here.
    ASSERT_TRUE(m_dir.isValid());
    // Saved because handlers such as the font dialog's change the current folder; TearDown
    // restores it.
    m_startFolder = QDir::currentPath();
    sys::setProgramFolder(m_dir.path());
    // The lambda captures this; it is removed in TearDown after the window is gone, so it never
    // outlives the fixture.
    forms::setExitFunction([this](int code) { exitCodes << code; });
}

void WindowTest::TearDown()
{
    // The window is destroyed first, while the program folder and the exit hook it started with
    // are still registered.
    w.reset();
    forms::setExitFunction(nullptr);
    sys::setProgramFolder(QString());
    QDir::setCurrent(m_startFolder);
}

// The library and its hand-off file must exist before load(), which decides whether the library is
// open.
void WindowTest::start(bool withLibrary)
{
    if (withLibrary) {
        // makeLibrary's ASSERT only returns from makeLibrary; this passes that fatal failure on
        // and leaves start().
        ASSERT_NO_FATAL_FAILURE(makeLibrary());
        ASSERT_TRUE(library::writeHandOffFile(m_dir.path(), QStringLiteral("lib.pmt")));
    }
    // Each call builds a fresh window, replacing any earlier one.
    w = std::make_unique<statement>();
    w->load();
    // Loading must not reach the exit function.
    ASSERT_TRUE(exitCodes.isEmpty());
    // The library is open exactly when one was handed over.
    ASSERT_EQ(w->isLibraryOpen(), withLibrary);
}

namespace {

template<typename Kind>
const Kind *as(const forms::Control *control)
{
    // Returns null for a control of another kind, so state() can test for kinds one after another.
    return dynamic_cast<const Kind *>(control);
}

} // namespace

void WindowTest::makeLibrary()
{
    samplegen::LibraryOptions options;
    // Three pictures, matching the library that start() hands over.
    options.pictureCount = 3;
    QString error;
    ASSERT_TRUE(samplegen::makeLibrary(libraryPath(), options, &error)) << error.toStdString();
}

// Needs a started window, since every entry takes an address inside w. The map is rebuilt on each
// call; an unknown name yields nullptr through QMap::value.
forms::Control *WindowTest::control(const QString &name) const
{
    const QMap<QString, forms::Control *> controls = {
        {"Frame3", &w->Frame3}, {"Picture1", &w->Picture1}, {"Picture3", &w->Picture3}, {"Frame1", &w->Frame1},
        {"Frame2", &w->Frame2}, {"Command15", &w->Command15}, {"Command16", &w->Command16}, {"Command17", &w->Command17},
        {"TreeView1", &w->TreeView1}, {"Label2", &w->Label2}, {"Label3", &w->Label3}, {"Image1", &w->Image1},
        {"HScroll1", &w->HScroll1}, {"VScroll1", &w->VScroll1}, {"Command11", &w->Command11}, {"Shape3", &w->Shape3},
        {"Label30", &w->Label30}, {"Label12", &w->Label12}, {"Label1", &w->Label1}, {"Command26", &w->Command26},
        {"Command25", &w->Command25}, {"Text1", &w->Text1}, {"RichTextBox1", &w->RichTextBox1}, {"Shape2", &w->Shape2},
        {"Image2", &w->Image2}, {"Shape1", &w->Shape1}, {"Text13", &w->Text13}, {"Slider1", &w->Slider1},
        {"Image7", &w->Image7}, {"Image8", &w->Image8}, {"Image9", &w->Image9}, {"Image10", &w->Image10},
        {"Image12", &w->Image12}, {"Image11", &w->Image11}, {"Image3", &w->Image3}, {"Image4", &w->Image4},
        {"Image5", &w->Image5}, {"Image6", &w->Image6}, {"Label5", &w->Label5}, {"Label6", &w->Label6},
        {"Label7", &w->Label7}, {"Label8", &w->Label8}, {"Label9", &w->Label9}, {"Label10", &w->Label10},
        {"Label11", &w->Label11}, {"Label4", &w->Label4}, {"Command5", &w->Command5}, {"Command7", &w->Command7},
        {"Command1", &w->Command1}, {"Command2", &w->Command2}, {"Command18", &w->Command18}, {"Command19", &w->Command19},
        {"Command10", &w->Command10}, {"Combo1", &w->Combo1}, {"Command8", &w->Command8}, {"Command9", &w->Command9},
        {"Command3", &w->Command3}, {"Command4", &w->Command4}, {"Command12", &w->Command12}, {"Command13", &w->Command13},
        {"Command20", &w->Command20}, {"Command21", &w->Command21}, {"Combo7", &w->Combo7}, {"Combo8", &w->Combo8},
        {"Combo5", &w->Combo5}, {"Combo6", &w->Combo6}, {"Combo2", &w->Combo2}, {"Combo3", &w->Combo3},
        {"Command22", &w->Command22}, {"Image13", &w->Image13}, {"Image14", &w->Image14}, {"Combo4", &w->Combo4},
        {"Label28", &w->Label28}, {"Label29", &w->Label29}, {"Text2", &w->Text2}, {"Command6", &w->Command6},
        {"Command14", &w->Command14}, {"Text3", &w->Text3}, {"Text10", &w->Text10}, {"Text11", &w->Text11},
        {"Text12", &w->Text12}, {"Label24", &w->Label24}, {"Picture2", &w->Picture2}, {"Picture5", &w->Picture5},
        {"Command28", &w->Command28},
    };
    return controls.value(name);
}

ControlState WindowTest::state(const QString &name) const
{
    const forms::Control *c = control(name);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value;
    // an unknown name then gives an all-default state.
    EXPECT_NE(c, nullptr) << name.toStdString();
    if (!c)
        return {};
    ControlState s;
    // Caption is filled only for buttons, frames and labels, and text only for combo and text
    // boxes; otherwise they stay null, so two snapshots of the same control compare like for like.
    if (const auto *button = as<forms::CommandButton>(c))
        s.caption = button->caption();
    else if (const auto *frame = as<forms::Frame>(c))
        s.caption = frame->caption();
    else if (const auto *label = as<forms::Label>(c))
        s.caption = label->caption();
    if (const auto *combo = as<forms::ComboBox>(c))
        s.text = combo->text();
    else if (const auto *box = as<forms::TextBox>(c))
        s.text = box->text();
    s.toolTip = c->toolTip();
    s.fontName = c->fontName();
    s.fontSize = c->fontSize();
    s.enabled = c->isEnabled();
    return s;
}

QMap<QString, ControlState> WindowTest::states() const
{
    // The same names as in control(); QMap orders them, so comparing two maps compares control by
    // control.
    static const char *const kNames[] = {
        "Frame3", "Picture1", "Picture3", "Frame1", "Frame2", "Command15", "Command16", "Command17",
        "TreeView1", "Label2", "Label3", "Image1", "HScroll1", "VScroll1", "Command11", "Shape3",
        "Label30", "Label12", "Label1", "Command26", "Command25", "Text1", "RichTextBox1", "Shape2",
        "Image2", "Shape1", "Text13", "Slider1", "Image7", "Image8", "Image9", "Image10",
        "Image12", "Image11", "Image3", "Image4", "Image5", "Image6", "Label5", "Label6",
        "Label7", "Label8", "Label9", "Label10", "Label11", "Label4", "Command5", "Command7",
        "Command1", "Command2", "Command18", "Command19", "Command10", "Combo1", "Command8", "Command9",
        "Command3", "Command4", "Command12", "Command13", "Command20", "Command21", "Combo7", "Combo8",
        "Combo5", "Combo6", "Combo2", "Combo3", "Command22", "Image13", "Image14", "Combo4",
        "Label28", "Label29", "Text2", "Command6", "Command14", "Text3", "Text10", "Text11",
        "Text12", "Label24", "Picture2", "Picture5", "Command28",
    };
    QMap<QString, ControlState> all;
    for (const char *name : kNames)
        all.insert(QString::fromLatin1(name), state(QString::fromLatin1(name)));
    return all;
}

// Picks the first item whose text equals item exactly; pickItem raises the click handler as a
// user's pick would.
void WindowTest::pick(forms::ComboBox &combo, const QString &item)
{
    for (int i = 0; i < combo.listCount(); ++i) {
        if (combo.list(i) == item) {
            combo.pickItem(i);
            return;
        }
    }
    // A missing item is a non-fatal failure: the test goes on with the selection unchanged.
    ADD_FAILURE() << "no list item " << item.toStdString();
}

void WindowTest::typeInto(forms::ComboBox &combo, const QString &text)
{
    auto *box = qobject_cast<QComboBox *>(combo.widget());
    ASSERT_NE(box, nullptr);
    QLineEdit *edit = box->lineEdit();
    ASSERT_NE(edit, nullptr);
    // Selecting all first makes the new text replace the old instead of being added to it.
    edit->selectAll();
    // An empty text is entered as a Delete key press on the selection, the way a user would clear
    // the box.
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        edit->insert(text);
}

} // namespace languageswitch_test
