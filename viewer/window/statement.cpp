// The main window: its controls at their design places, their handlers and the fields bound to them.
#include "viewer/window/statement.h"

#include "library/fields.h"
#include "viewer/find/find1.h"
#include "viewer/view/decodeworker.h"
#include "viewer/view/picmax.h"
#include "viewer/window/statementdesign.h"
#include "viewer/window/statementicons.h"

#include <QHash>
#include <QWidget>

namespace {

// The mark frames and captions draw in this colour (the template elements' design).
constexpr forms::OleColor kMarkColor = 0x00FF80FF;
// Timer2 ticks every 30 s while the window exists; nothing depends on it.
constexpr int kIdleTimerInterval = 30000;
// The plain note and the description hold at most this many characters.
constexpr int kNotesMaxLength = 10000;

} // namespace

// Construction runs in a fixed order. The image list is filled and handed to the tree first. The
// mark templates are made before placeFromDesign styles them. The design places are set before the
// scroll bars are raised over them. Field bindings and handlers come last, once every control
// exists.
statement::statement()
{
    setName(QStringLiteral("statement"));
    setMainWindow(true);
    ImageList1.setImages(viewer::statementIcons());
    // The catalogue's nodes name their folder pictures by their place in this list.
    TreeView1.setImageList(&ImageList1);
    // Element 0 of each mark array must exist before placeFromDesign, which styles it. Elements 1
    // to 100 are made later from it and carry its colour, style and hidden state.
    Shapebs[0] = std::make_unique<forms::Shape>(Picture1);
    Labelbs[0] = std::make_unique<forms::Label>(Picture1);
    placeFromDesign();
    // This runs after the mark templates are made and every control is placed, so the scroll bars
    // and corner button end up in front of them.
    keepScrollBarsInFront();
    bindFields();
    wireHandlers();
}

statement::~statement() = default;

// Walks the design table and looks up each entry's name in a map of member controls. It moves each
// one found, gives it a caption, tooltip, enabled and visible state, and then sets the properties
// the table does not hold.
void statement::placeFromDesign()
{
    // Only controls listed here are placed. A design entry whose name is missing from this map is
    // skipped silently, like the controls that have no place on the window.
    const QHash<QString, forms::Control *> controls = {
        {"Frame3", &Frame3}, {"Picture1", &Picture1}, {"Picture3", &Picture3}, {"Frame1", &Frame1},
        {"Frame2", &Frame2}, {"Command15", &Command15}, {"Command16", &Command16}, {"Command17", &Command17},
        {"TreeView1", &TreeView1}, {"Label2", &Label2}, {"Label3", &Label3}, {"Image1", &Image1},
        {"HScroll1", &HScroll1}, {"VScroll1", &VScroll1}, {"Command11", &Command11}, {"Shape3", &Shape3},
        {"Label30", &Label30}, {"Label12", &Label12}, {"Label1", &Label1}, {"Command26", &Command26},
        {"Command25", &Command25}, {"Text1", &Text1}, {"RichTextBox1", &RichTextBox1}, {"Shape2", &Shape2},
        {"Image2", &Image2}, {"Shape1", &Shape1}, {"Text13", &Text13}, {"Slider1", &Slider1},
        {"Image7", &Image7}, {"Image8", &Image8}, {"Image9", &Image9}, {"Image10", &Image10},
        {"Image12", &Image12}, {"Image11", &Image11}, {"Image3", &Image3}, {"Image4", &Image4},
        {"Image5", &Image5}, {"Image6", &Image6}, {"Label5", &Label5}, {"Label6", &Label6},
        {"Label7", &Label7}, {"Label8", &Label8}, {"Label9", &Label9}, {"Label10", &Label10},
        {"Label11", &Label11}, {"Label4", &Label4}, {"Command5", &Command5}, {"Command7", &Command7},
        {"Command1", &Command1}, {"Command2", &Command2}, {"Command18", &Command18}, {"Command19", &Command19},
        {"Command10", &Command10}, {"Combo1", &Combo1}, {"Command8", &Command8}, {"Command9", &Command9},
        {"Command3", &Command3}, {"Command4", &Command4}, {"Command12", &Command12}, {"Command13", &Command13},
        {"Command20", &Command20}, {"Command21", &Command21}, {"Combo7", &Combo7}, {"Combo8", &Combo8},
        {"Combo5", &Combo5}, {"Combo6", &Combo6}, {"Combo2", &Combo2}, {"Combo3", &Combo3},
        {"Command22", &Command22}, {"Image13", &Image13}, {"Image14", &Image14}, {"Combo4", &Combo4},
        {"Label28", &Label28}, {"Label29", &Label29}, {"Text2", &Text2}, {"Command6", &Command6},
        {"Command14", &Command14}, {"Text3", &Text3}, {"Text10", &Text10}, {"Text11", &Text11},
        {"Text12", &Text12}, {"Label24", &Label24}, {"Picture2", &Picture2}, {"Picture5", &Picture5},
        {"Command28", &Command28},
    };

    setCaption(QString());
    setWidth(viewer::kStatementDesignWidth);
    setHeight(viewer::kStatementDesignHeight);

    int count = 0;
    // statementDesign writes the number of entries into count, so the loop reads exactly count
    // entries from design.
    const viewer::ControlDesign *design = viewer::statementDesign(&count);
    for (int i = 0; i < count; ++i) {
        const viewer::ControlDesign &d = design[i];
        forms::Control *control = controls.value(QString::fromLatin1(d.name));
        if (!control)
            continue; // data control, common dialog, timer, image list: no place on the window
        control->setName(QString::fromLatin1(d.name));
        control->move(d.left, d.top, d.width, d.height);
        const QString caption = QString::fromUtf8(d.caption);
        // The design caption goes to whichever setter fits the control's type: a button, label or
        // frame caption, or a text box's text. A combo box takes it as text only when its style()
        // is 0. The combos built as DropDownList in the header therefore get none. Other types,
        // such as image boxes or sliders, ignore the caption.
        if (auto *button = dynamic_cast<forms::CommandButton *>(control))
            button->setCaption(caption);
        else if (auto *label = dynamic_cast<forms::Label *>(control))
            label->setCaption(caption);
        else if (auto *frame = dynamic_cast<forms::Frame *>(control))
            frame->setCaption(caption);
        else if (auto *text = dynamic_cast<forms::TextBox *>(control))
            text->setText(caption);
        else if (auto *combo = dynamic_cast<forms::ComboBox *>(control); combo && combo->style() == 0)
            combo->setText(caption);
        // Tooltip, enabled and visible come from the design for every placed control, after its
        // caption.
        control->setToolTip(QString::fromUtf8(d.tooltip));
        control->setEnabled(d.enabled);
        control->setVisible(d.visible);
    }

    // Design properties that are not places and captions.
    Text1.setMaxLength(kNotesMaxLength);
    // Both note boxes are limited to kNotesMaxLength characters, 10000.
    Text2.setMaxLength(kNotesMaxLength);
    // The rich notes stand in front of the plain note that shares their rectangle.
    RichTextBox1.zOrder(0);
    Picture2.setAutoSize(true);
    Picture2.setBorderStyle(0);
    Text2.setScrollBars(forms::TextBox::Vertical);
    // Label2 and Label3 are the splitter bars. Their pointers show horizontal and vertical
    // resizing respectively.
    Label2.setMousePointer(forms::SizeWEPointer);
    Label3.setMousePointer(forms::SizeNSPointer);
    Image1.setStretch(true);
    Image2.setStretch(true);
    // Pen strokes lie on the viewport until it is repainted: a change of its size clears them.
    Picture1.setAutoRedraw(false);
    Shape1.setBorderColor(forms::rgb(255, 0, 0));
    Shape2.setBorderColor(forms::WindowText);
    // Label28 (busy) and Label29 (find active) start out dark. isBusy and isFindActive read these
    // back colours as state, so the initial colour must be kLightOut.
    Label28.setBackColor(kLightOut);
    Label29.setBackColor(kLightOut);
    Label28.setBorderStyle(1);
    Label29.setBorderStyle(1);
    // Red, yellow, green, blue, magenta, cyan and orange, as the swatches stand left to right.
    const forms::OleColor swatches[] = {forms::rgb(255, 0, 0),   forms::rgb(255, 255, 0), forms::rgb(0, 255, 0),
                                        forms::rgb(0, 0, 255),   forms::rgb(255, 0, 255), forms::rgb(0, 255, 255),
                                        forms::rgb(255, 128, 0)};
    forms::Label *swatchLabels[] = {&Label5, &Label6, &Label7, &Label8, &Label9, &Label10, &Label11};
    // The 7 must match the length of both swatches and swatchLabels. Adding a swatch means
    // extending both arrays and this count.
    for (int i = 0; i < 7; ++i) {
        swatchLabels[i]->setBackColor(swatches[i]);
        swatchLabels[i]->setBorderStyle(1);
    }
    Label4.setBorderStyle(1);
    // The slider runs from 0 to 100.
    Slider1.setMin(0);
    Slider1.setMax(100);
    // The slideshow icons start in their idle forms, and Image11 starts showing the picture-shown
    // icon.
    Image13.setPicture(ImageList1.image(viewer::IconShowForwardIdle));
    Image14.setPicture(ImageList1.image(viewer::IconShowBackwardIdle));
    Image11.setPicture(ImageList1.image(viewer::IconPictureShown));

    // The template is styled and hidden here. Elements made from it start with the same colour,
    // back style and auto-size, and stay hidden until drawn.
    Shapebs[0]->setBorderColor(kMarkColor);
    Shapebs[0]->setVisible(false);
    Labelbs[0]->setForeColor(kMarkColor);
    Labelbs[0]->setBackStyle(0);
    Labelbs[0]->setAutoSize(true);
    Labelbs[0]->setVisible(false);
    Shape3.setBorderColor(kMarkColor);
    // The hovered mark's caption and the picture info label size themselves to their text: at their
    // design width a caption wraps into a column of single characters.
    Label30.setAutoSize(true);
    Label30.setBackStyle(0);
    Label12.setAutoSize(true);
    Label12.setBackColor(forms::rgb(255, 255, 255));
    // PictureNotice starts hidden; it is shown only when a record's picture is refused.
    PictureNotice.setAutoSize(true);
    PictureNotice.setBackStyle(0);
    PictureNotice.setFontSize(12);
    PictureNotice.setVisible(false);
    // The mouse goes through the words to the view: drawing and panning over them go on.
    PictureNotice.widget()->setAttribute(Qt::WA_TransparentForMouseEvents);

    Timer2.setInterval(kIdleTimerInterval);
}

// Each binding gives Data1 a field name and a callback that writes that field's text into one
// control whenever the data control supplies it. Text3 and Label24 are hidden, so the position and
// link of the current record are read back from them rather than from Data1. Data1 is declared
// before these controls, so it exists when the bindings are made.
void statement::bindFields()
{
    Data1.bind(library::fields::kPositionField, [this](const QString &text) { Text3.setText(text); });
    Data1.bind(QStringLiteral("picsay1"), [this](const QString &text) { Text1.setText(text); });
    Data1.bind(QStringLiteral("picsay2"), [this](const QString &text) { Text2.setText(text); });
    Data1.bind(QStringLiteral("picroad"), [this](const QString &text) { Label3.setCaption(text); });
    Data1.bind(library::fields::kLinkField, [this](const QString &text) { Label24.setCaption(text); });
}

// Every event slot assigned here gets a lambda that forwards its arguments unchanged to the member
// handler of the same name. A slot left unassigned here or in wireViewHandlers has no handler at
// all.
void statement::wireHandlers()
{
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    Unload = [this](int &cancel) { Form_Unload(cancel); };
    MouseMove = [this](int b, int s, float x, float y) { Form_MouseMove(b, s, x, y); };
    Frame1.MouseMove = [this](int b, int s, float x, float y) { Frame1_MouseMove(b, s, x, y); };
    Frame2.MouseMove = [this](int b, int s, float x, float y) { Frame2_MouseMove(b, s, x, y); };
    Frame3.MouseMove = [this](int b, int s, float x, float y) { Frame3_MouseMove(b, s, x, y); };
    Timer2.Tick = [this] { Timer2_Timer(); };

    RichTextBox1.Change = [this] { RichTextBox1_Change(); };
    RichTextBox1.Click = [this] { RichTextBox1_Click(); };
    RichTextBox1.DblClick = [this] { RichTextBox1_DblClick(); };
    RichTextBox1.GotFocus = [this] { RichTextBox1_GotFocus(); };
    RichTextBox1.MouseMove = [this](int b, int s, float x, float y) { RichTextBox1_MouseMove(b, s, x, y); };
    Text1.GotFocus = [this] { Text1_GotFocus(); };
    Text1.MouseMove = [this](int b, int s, float x, float y) { Text1_MouseMove(b, s, x, y); };
    Text2.Change = [this] { Text2_Change(); };
    Text2.Click = [this] { Text2_Click(); };
    Text2.DblClick = [this] { Text2_DblClick(); };
    Text2.GotFocus = [this] { Text2_GotFocus(); };
    Text2.MouseMove = [this](int b, int s, float x, float y) { Text2_MouseMove(b, s, x, y); };

    Command5.Click = [this] { Command5_Click(); };
    Command7.Click = [this] { Command7_Click(); };
    Command28.Click = [this] { Command28_Click(); };
    Command1.Click = [this] { Command1_Click(); };
    Command2.Click = [this] { Command2_Click(); };
    TreeView1.Expand = [this](forms::Node &node) { TreeView1_Expand(node); };
    TreeView1.Collapse = [this](forms::Node &node) { TreeView1_Collapse(node); };
    TreeView1.MouseDown = [this](int b, int s, float x, float y) { TreeView1_MouseDown(b, s, x, y); };
    TreeView1.NodeClick = [this](forms::Node &node) { TreeView1_NodeClick(node); };
    TreeView1.MouseMove = [this](int b, int s, float x, float y) { TreeView1_MouseMove(b, s, x, y); };

    Image1.MouseMove = [this](int b, int s, float x, float y) { Image1_MouseMove(b, s, x, y); };
    // The zoom, navigator and splitter-bar events are wired in wireViewHandlers, not in this list.
    wireViewHandlers();
    Image13.DblClick = [this] { Image13_DblClick(); };
    Image14.DblClick = [this] { Image14_DblClick(); };

    // Drawing tools.
    Image7.Click = [this] { Image7_Click(); };
    Image8.Click = [this] { Image8_Click(); };
    Image9.Click = [this] { Image9_Click(); };
    Image10.Click = [this] { Image10_Click(); };
    Image12.Click = [this] { Image12_Click(); };
    Image3.Click = [this] { Image3_Click(); };
    Image4.Click = [this] { Image4_Click(); };
    Image5.Click = [this] { Image5_Click(); };
    Image6.Click = [this] { Image6_Click(); };
    Combo5.Click = [this] { Combo5_Click(); };
    Combo6.Click = [this] { Combo6_Click(); };
    Label4.Click = [this] { Label4_Click(); };
    Label5.Click = [this] { Label5_Click(); };
    Label6.Click = [this] { Label6_Click(); };
    Label7.Click = [this] { Label7_Click(); };
    Label8.Click = [this] { Label8_Click(); };
    Label9.Click = [this] { Label9_Click(); };
    Label10.Click = [this] { Label10_Click(); };
    Label11.Click = [this] { Label11_Click(); };
    Image11.Click = [this] { Image11_Click(); };
    Image11.DblClick = [this] { Image11_DblClick(); };
    Picture1.MouseDown = [this](int b, int s, float x, float y) { Picture1_MouseDown(b, s, x, y); };
    Picture1.MouseMove = [this](int b, int s, float x, float y) { Picture1_MouseMove(b, s, x, y); };
    Picture1.MouseUp = [this](int b, int s, float x, float y) { Picture1_MouseUp(b, s, x, y); };

    Combo1.Click = [this] { Combo1_Click(); };
    Command22.Click = [this] { Command22_Click(); };
    Combo2.Change = [this] { Combo2_Change(); };
    Combo2.Click = [this] { Combo2_Click(); };
    Combo3.Change = [this] { Combo3_Change(); };
    Combo3.Click = [this] { Combo3_Click(); };
    Command10.Click = [this] { Command10_Click(); };

    Command18.Click = [this] { Command18_Click(); };

    // Slideshows and the full-screen window.
    Image13.Click = [this] { Image13_Click(); };
    Image14.Click = [this] { Image14_Click(); };
    Command19.Click = [this] { Command19_Click(); };
}

// Keeps a nesting count rather than a flag. true adds one. false subtracts one, but never below
// zero. Example: two operations light it, giving depth 2. One puts it out, leaving depth 1, so the
// light stays red. The second puts it out, leaving depth 0, and the light goes dark. A further
// false stays at 0.
void statement::setBusyLight(bool busy)
{
    if (busy)
        ++m_busyDepth;
    else if (m_busyDepth > 0)
        --m_busyDepth;
    // The colour is chosen from the updated depth. isBusy, and through it isDataControlHeld, read
    // this back colour, so Label28 carries the busy state for the rest of the window.
    forms::step([&] { Label28.setBackColor(m_busyDepth > 0 ? kBusyRed : kLightOut); });
}

void statement::Timer2_Timer()
{
}
