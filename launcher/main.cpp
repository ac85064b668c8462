// The launcher's window: its controls at their design places and the wiring of their handlers.
#include "launcher/main.h"

namespace launcher {

namespace {

// The design client area; the window opens maximized.
constexpr float kClientWidth = 9945;
// Design sizes are in twips; the frame size is added to them to get the window's outer size.
constexpr float kClientHeight = 6735;
// The timer ticks every 10 ms while the clock runs.
constexpr int kTimerInterval = 10;

// A run-time element of a control array starts as a hidden copy of element 0.
void copyCommon(const forms::Control &from, forms::Control &to)
{
    // Copies position, size, tooltip, font, colours, pointer and enabled state. The caption is
    // left to the caller: copyLabel sets it for labels, and hotSpotButtonControl sets it for
    // buttons.
    to.setName(from.name());
    to.move(from.left(), from.top(), from.width(), from.height());
    to.setToolTip(from.toolTip());
    to.setFontName(from.fontName());
    to.setFontSize(from.fontSize());
    to.setFontBold(from.fontBold());
    to.setBackColor(from.backColor());
    to.setForeColor(from.foreColor());
    to.setMousePointer(from.mousePointer());
    to.setEnabled(from.isEnabled());
    // A copy starts hidden even when element 0 is shown.
    to.setVisible(false);
}

void copyLabel(const forms::Label &from, forms::Label &to)
{
    copyCommon(from, to);
    to.setUseMnemonic(from.useMnemonic());
    to.setBackStyle(from.backStyle());
    to.setBorderStyle(from.borderStyle());
    to.setCaption(from.caption());
    to.setAutoSize(from.autoSize());
}

} // namespace

main::main()
{
    // Element 0 of each control array must exist before placeFromDesign, which dereferences it.
    // wireHandlers runs last, so the handlers are set on controls that already exist.
    setName(QStringLiteral("main"));
    setMainWindow(true);
    meunLab2.push_back(std::make_unique<forms::Label>(Picture1));
    Command1.push_back(std::make_unique<forms::CommandButton>(Picture1));
    Label1.push_back(std::make_unique<forms::Label>(Picture1));
    placeFromDesign();
    wireHandlers();
}

main::~main() = default;

void main::placeFromDesign()
{
    setCaption(QStringLiteral("资源管理器"));
    // The outer size is the design client area plus the frame.
    setWidth(kClientWidth + kFrameWidthTwips);
    setHeight(kClientHeight + kFrameHeightTwips);

    // The clock starts off and ticks only once something enables it.
    Timer1.setEnabled(false);
    Timer1.setInterval(kTimerInterval);

    Picture1.setName(QStringLiteral("Picture1"));
    // These are design positions; Form_Resize recomputes the panel, tree and picture from the
    // window's size.
    Picture1.move(90, 0, 9735, 6615);
    Picture1.setBorderStyle(0);

    Picture2.setName(QStringLiteral("Picture2"));
    Picture2.setPicture(builtInBackground());
    Picture2.setVisible(false);
    Picture3.setName(QStringLiteral("Picture3"));
    Picture3.setVisible(false);
    Picture4.setName(QStringLiteral("Picture4"));
    Picture4.setVisible(false);

    Image1.setName(QStringLiteral("Image1"));
    Image1.setStretch(true);
    Image1.setAppearance(0);
    Image1.setToolTip(QStringLiteral("双击打开链接文件"));
    Image1.move(0, 240, 8055, 4935);
    Image2.setName(QStringLiteral("Image2"));
    Image2.setStretch(true);
    Image2.setVisible(false);

    TreeView1.setName(QStringLiteral("TreeView1"));
    TreeView1.move(0, 0, 2295, 6375);
    TreeView1.setToolTip(QStringLiteral("节点在User_file.rtf文件中定义"));
    TreeView1.setLines(true);

    Label2.setName(QStringLiteral("Label2"));
    Label2.setAlignment(forms::Label::AlignCenter);
    Label2.move(2280, 0, 7335, 285);
    Label3.setName(QStringLiteral("Label3"));
    Label3.setBackStyle(0);
    Label3.setAlignment(forms::Label::AlignCenter);
    Label3.move(3120, 120, 1575, 135);
    Label4.setName(QStringLiteral("Label4"));
    Label4.setCaption(QStringLiteral("Label4"));
    Label4.setVisible(false);

    // Element 0 of each array is the template that later elements are copied from, so the font,
    // size and colours set here carry over to every copy.
    forms::Label &menuTemplate = *meunLab2[0];
    menuTemplate.setName(QStringLiteral("meunLab2"));
    menuTemplate.setCaption(QStringLiteral("meunLabel2"));
    menuTemplate.setForeColor(forms::rgb(0, 0, 0));
    menuTemplate.setWidth(855);
    menuTemplate.setHeight(375);
    // Templates stay hidden.
    menuTemplate.setVisible(false);

    forms::CommandButton &buttonTemplate = *Command1[0];
    buttonTemplate.setName(QStringLiteral("Command1"));
    buttonTemplate.setCaption(QStringLiteral("Command1"));
    buttonTemplate.setWidth(1215);
    buttonTemplate.setHeight(375);
    buttonTemplate.setVisible(false);

    forms::Label &labelTemplate = *Label1[0];
    labelTemplate.setName(QStringLiteral("Label1"));
    labelTemplate.setCaption(QStringLiteral("Label1"));
    labelTemplate.setBackStyle(0);
    labelTemplate.setAutoSize(true);
    labelTemplate.setVisible(false);

    File1.setName(QStringLiteral("File1"));
    File1.setVisible(false);
    Text1.setName(QStringLiteral("Text1"));
    Text1.setVisible(false);
}

// Only element 0 of each array is wired here; arrayElement wires every later element as soon as it
// makes it.
void main::wireHandlers()
{
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    Unload = [this](int &cancel) { Form_Unload(cancel); };
    MouseMove = [this](int b, int s, float x, float y) { Form_MouseMove(b, s, x, y); };
    Timer1.Tick = [this] { Timer1_Timer(); };
    Picture1.Click = [this] { Picture1_Click(); };
    Picture3.Click = [this] { Picture3_Click(); };
    Image1.Click = [this] { Image1_Click(); };
    Image1.DblClick = [this] { Image1_DblClick(); };
    Image1.MouseDown = [this](int b, int s, float x, float y) { Image1_MouseDown(b, s, x, y); };
    Image1.MouseMove = [this](int b, int s, float x, float y) { Image1_MouseMove(b, s, x, y); };
    Image1.MouseUp = [this](int b, int s, float x, float y) { Image1_MouseUp(b, s, x, y); };
    Label2.Click = [this] { Label2_Click(); };
    Label3.Click = [this] { Label3_Click(); };
    TreeView1.MouseDown = [this](int b, int s, float x, float y) { TreeView1_MouseDown(b, s, x, y); };
    TreeView1.MouseMove = [this](int b, int s, float x, float y) { TreeView1_MouseMove(b, s, x, y); };
    TreeView1.MouseUp = [this](int b, int s, float x, float y) { TreeView1_MouseUp(b, s, x, y); };
    TreeView1.NodeClick = [this](forms::Node &node) { TreeView1_NodeClick(node); };
    wireMenuItem(0);
    wireHotSpotButton(0);
    wireHotSpotLabel(0);
}

void main::wireMenuItem(int i)
{
    forms::Label &item = *meunLab2[i];
    // The index is captured by value, so each element reports its own index to the shared handler.
    item.Click = [this, i] { meunLab2_Click(i); };
    item.MouseMove = [this, i](int b, int s, float x, float y) { meunLab2_MouseMove(i, b, s, x, y); };
}

void main::wireHotSpotButton(int i)
{
    forms::CommandButton &button = *Command1[i];
    button.Click = [this, i] { Command1_Click(i); };
    button.MouseDown = [this, i](int b, int s, float x, float y) { Command1_MouseDown(i, b, s, x, y); };
    button.MouseMove = [this, i](int b, int s, float x, float y) { Command1_MouseMove(i, b, s, x, y); };
}

void main::wireHotSpotLabel(int i)
{
    forms::Label &label = *Label1[i];
    label.Click = [this, i] { Label1_Click(i); };
    label.DblClick = [this, i] { Label1_DblClick(i); };
}

namespace {

// Element i of a control array, making the missing elements up to it with make (a hidden copy of element 0)
// and wiring each.
template<typename Control, typename Make, typename Wire>
Control &arrayElement(std::vector<std::unique_ptr<Control>> &array, int i, Make make, Wire wire)
{
    // Grows the array one element at a time up to index i, copying each new element from element
    // 0. If element i already exists, it returns at once.
    while (int(array.size()) <= i) {
        array.push_back(make(*array[0]));
        // The new element's index is the size less one; for example, 3 when the array grows from 3
        // to 4.
        wire(int(array.size()) - 1);
    }
    return *array[i];
}

} // namespace

forms::Label &main::menuItemControl(int i)
{
    // Menu items are labels on Picture1, copied with their caption and label styles.
    return arrayElement(meunLab2, i, [this](const forms::Label &first) {
        auto item = std::make_unique<forms::Label>(Picture1);
        copyLabel(first, *item);
        return item;
    }, [this](int n) { wireMenuItem(n); });
}

forms::CommandButton &main::hotSpotButtonControl(int i)
{
    // Buttons copy only the common properties plus element 0's caption.
    return arrayElement(Command1, i, [this](const forms::CommandButton &first) {
        auto button = std::make_unique<forms::CommandButton>(Picture1);
        copyCommon(first, *button);
        button->setCaption(first.caption());
        return button;
    }, [this](int n) { wireHotSpotButton(n); });
}

forms::Label &main::hotSpotLabelControl(int i)
{
    return arrayElement(Label1, i, [this](const forms::Label &first) {
        auto label = std::make_unique<forms::Label>(Picture1);
        copyLabel(first, *label);
        return label;
    }, [this](int n) { wireHotSpotLabel(n); });
}

} // namespace launcher
