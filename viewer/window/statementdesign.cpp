/*
 * Describes the main window as a fixed static table of control records and hands it out two ways:
 * the whole array with its length, or one record looked up by name. Each record gives a kind, a
 * container name, a rectangle in twips, a caption, a tooltip and the enabled and visible flags.
 * Controls in Frame1 and Frame2 get their rectangles from small constexpr helpers, so their rows
 * and columns stay aligned. The table lists the five containers before any control placed in them,
 * so walking it in order meets each parent first.
 */
#include "viewer/window/statementdesign.h"

#include <cstring>
#include <iterator>

namespace viewer {

namespace {

using K = ControlKind;

// Frame2 holds twelve rows above the description box, whose top (4080) the layout relies on: two columns of
// buttons and lists, then the slideshow row. A row is 300 high with 20 between rows, so that the last one ends
// above the description box.
constexpr float kCol1 = 120;
// The two columns split Frame2's width of 2055. The first spans 120 to 1005 and the second 1050 to
// 1935, leaving 45 between them and 120 on each side.
constexpr float kCol2 = 1050;
// Every two-column control in Frame2 shares this width, so any change must keep kCol1 + kColW
// below kCol2 and kCol2 + kColW within Frame2's 2055.
constexpr float kColW = 885;
constexpr float kRowH = 300;
// Row n starts at 220 + 320n, so row(0) = 220 and row(11) = 3740. The 300-high controls of row 11
// end at 4040, 40 above Text2 at 4080, so a thirteenth row would overlap Text2.
constexpr float row(int n) { return 220 + n * 320; }
// The slideshow icons are 16 pixels (240 twips), the two lights 150 twips: both centred in their row.
constexpr float kShowIconTop = row(11) + 30;
// Each offset is half the height left over in the row. For the lights (300 - 150) / 2 = 75 gives a
// top of 3815, and for the icons (300 - 240) / 2 = 30 gives 3770.
constexpr float kLightTop = row(11) + 75;

// Frame1: the tool and width icons in the first row, the colour swatches and the show/hide icon in the second.
// The icons are 13 pixels (195 twips) and stand 210 apart.
constexpr float kToolRowTop = 210;
// The swatch row starts 225 below the tool row, so the 195-high icons above end at 405 and leave
// 30 clear before the swatches.
constexpr float kSwatchRowTop = 435;
// The tool, width and swatch controls all use this size, which is 13 pixels at 15 twips each.
constexpr float kToolSize = 195;
// The helper steps 210 from 60. toolLeft(4) = 900 puts the fifth tool's right edge at 1095, and
// toolLeft(7) = 1530 places the eighth swatch, which ends at 1725.
constexpr float toolLeft(int n) { return 60 + n * 210; }
// The width icons start at 1140, 45 past the last tool icon. widthLeft(3) = 1770 plus 195 ends at
// 1965, inside Frame1's 2055 width.
constexpr float widthLeft(int n) { return 1140 + n * 210; }

// Picture1's children tile its 7270 by 6800 area: Image1 fills 6980 by 6480, HScroll1 runs below
// it to 6800, VScroll1 runs to its right to 7270, and Command11 fills the 290 by 300 corner.
// Shape2 outlines Picture3 with 10 to spare on the left and top and 15 on the right and bottom.
// Text1 and RichTextBox1 share one rectangle, and the hidden Command6 and Command14 reuse the
// cells of Command3 and Command9. The Label2 splitter lies between TreeView1's right edge at 2100
// and Picture1 at 2325.
const ControlDesign kDesign[] = {
    // Containers first.
    {"Frame3", K::Frame, "", 120, 120, 1995, 735, "节点操作", "", true, true},
    {"Picture1", K::PictureBox, "", 2325, 120, 7270, 6800, "", "", true, true},
    {"Picture3", K::PictureBox, "", 9855, 120, 1800, 1506, "", "", true, true},
    {"Frame1", K::Frame, "", 9715, 2160, 2055, 700, "绘图工具", "隐藏或缩小图片后进行绘图演示", true, true},
    {"Frame2", K::Frame, "", 9715, 2880, 2055, 5070, "文件操作", "", true, true},

    // Node operations (editing buttons of the making edition, without behaviour).
    {"Command15", K::Button, "Frame3", 120, 300, 555, 315, "增加", "在加亮节点后增加节点", false, true},
    {"Command16", K::Button, "Frame3", 720, 300, 555, 315, "删除", "删除加亮节点", false, true},
    {"Command17", K::Button, "Frame3", 1320, 300, 555, 315, "链接",
     "设置加亮节点链接到文件，文件名取nothing时取消链接。加亮节点为根节点时设置密码", false, true},

    // Left pane and splitters.
    {"TreeView1", K::TreeView, "", 120, 960, 1980, 6990, "", "左击关联图片，右击关联图片及文件", true, true},
    {"Label2", K::Label, "", 2155, 120, 100, 6990, "", "调整边框位置", true, true},
    {"Label3", K::Label, "", 3325, 6940, 6270, 240, "", "调整边框位置", true, true},

    // The picture view.
    {"Image1", K::Image, "Picture1", 0, 0, 6980, 6480, "", "", true, true},
    {"HScroll1", K::HScrollBar, "Picture1", 0, 6480, 6980, 320, "", "", true, true},
    {"VScroll1", K::VScrollBar, "Picture1", 6980, 0, 290, 6500, "", "", true, true},
    {"Command11", K::Button, "Picture1", 6980, 6500, 290, 300, "", "图片库加密", false, true},
    {"Shape3", K::Shape, "Picture1", 0, 0, 100, 100, "", "", true, false},
    {"Label30", K::Label, "Picture1", 0, 0, 100, 255, "", "", true, false},
    {"Label12", K::Label, "Picture1", 0, 0, 100, 255, "", "", true, false},

    // Notes.
    {"Label1", K::Label, "", 2325, 6960, 450, 255, "附注", "", true, true},
    {"Command26", K::Button, "", 2775, 6935, 255, 255, "", "字体、颜色、大小等定义", false, true},
    {"Command25", K::Button, "", 3030, 6935, 255, 255, "", "利用wordpad.exe进行文字编辑，完成后复制粘贴到本文本框。", false,
     true},
    {"Text1", K::TextBox, "", 2325, 7200, 7270, 750, "", "技术要点—附注文字不超过10000字符", true, true},
    {"RichTextBox1", K::RichTextBox, "", 2325, 7200, 7270, 750, "", "注意:仅能进行文字操作!", true, true},

    // Navigator and zoom.
    {"Shape2", K::Shape, "", 9845, 110, 1825, 1531, "", "", true, true},
    {"Image2", K::Image, "Picture3", 0, 0, 1800, 1506, "", "", true, true},
    {"Shape1", K::Shape, "Picture3", 0, 0, 1800, 1506, "", "", true, false},
    {"Text13", K::TextBox, "Picture3", 0, 0, 255, 270, "0", "判断form resize是否进行标识", true, false},
    {"Slider1", K::Slider, "", 9847, 1680, 1815, 375, "", "", true, true},

    // Drawing tools: the tool and width icons, the picture show/hide icon, the colour swatches.
    {"Image7", K::Image, "Frame1", toolLeft(0), kToolRowTop, kToolSize, kToolSize, "", "直线", true, true},
    {"Image8", K::Image, "Frame1", toolLeft(1), kToolRowTop, kToolSize, kToolSize, "", "矩形", true, true},
    {"Image9", K::Image, "Frame1", toolLeft(2), kToolRowTop, kToolSize, kToolSize, "", "椭圆形", true, true},
    {"Image10", K::Image, "Frame1", toolLeft(3), kToolRowTop, kToolSize, kToolSize, "", "任意线", true, true},
    {"Image12", K::Image, "Frame1", toolLeft(4), kToolRowTop, kToolSize, kToolSize, "", "橡皮擦", true, true},
    {"Image3", K::Image, "Frame1", widthLeft(0), kToolRowTop, kToolSize, kToolSize, "", "线条宽度1", true, true},
    {"Image4", K::Image, "Frame1", widthLeft(1), kToolRowTop, kToolSize, kToolSize, "", "线条宽度2", true, true},
    {"Image5", K::Image, "Frame1", widthLeft(2), kToolRowTop, kToolSize, kToolSize, "", "线条宽度3", true, true},
    {"Image6", K::Image, "Frame1", widthLeft(3), kToolRowTop, kToolSize, kToolSize, "", "线条宽度4", true, true},
    {"Label5", K::Label, "Frame1", toolLeft(0), kSwatchRowTop, kToolSize, kToolSize, "", "线条颜色", true, true},
    {"Label6", K::Label, "Frame1", toolLeft(1), kSwatchRowTop, kToolSize, kToolSize, "", "线条颜色", true, true},
    {"Label7", K::Label, "Frame1", toolLeft(2), kSwatchRowTop, kToolSize, kToolSize, "", "线条颜色", true, true},
    {"Label8", K::Label, "Frame1", toolLeft(3), kSwatchRowTop, kToolSize, kToolSize, "", "线条颜色", true, true},
    {"Label9", K::Label, "Frame1", toolLeft(4), kSwatchRowTop, kToolSize, kToolSize, "", "线条颜色", true, true},
    {"Label10", K::Label, "Frame1", toolLeft(5), kSwatchRowTop, kToolSize, kToolSize, "", "线条颜色", true, true},
    {"Label11", K::Label, "Frame1", toolLeft(6), kSwatchRowTop, kToolSize, kToolSize, "", "线条颜色", true, true},
    {"Label4", K::Label, "Frame1", toolLeft(7), kSwatchRowTop, kToolSize, kToolSize, "", "线条颜色", true, true},
    {"Image11", K::Image, "Frame1", widthLeft(3), kSwatchRowTop - 15, 240, 240, "", "单击隐藏图片，双击显示图片", true, true},

    // Main tools.
    {"Command5", K::Button, "Frame2", kCol1, row(0), kColW, kRowH, "打开", "打开数据库文件", true, true},
    {"Command7", K::Button, "Frame2", kCol2, row(0), kColW, kRowH, "退出", "退出程序", true, true},
    {"Command1", K::Button, "Frame2", kCol1, row(1), kColW, kRowH, "上一张", "上一张图片及相关内容", false, true},
    {"Command2", K::Button, "Frame2", kCol2, row(1), kColW, kRowH, "下一张", "下一张图片及相关内容", false, true},
    {"Command18", K::Button, "Frame2", kCol1, row(2), kColW, kRowH, "查找", "查找说明框字符/暂停", false, true},
    {"Command19", K::Button, "Frame2", kCol2, row(2), kColW, kRowH, "全屏显示", "全屏幕显示图片", true, true},
    {"Command10", K::Button, "Frame2", kCol1, row(3), kColW, kRowH, "帮助", "打开帮助文件", true, true},
    {"Combo1", K::ComboBox, "Frame2", kCol2, row(3), kColW, kRowH, "Language语言", "", true, true},
    {"Command8", K::Button, "Frame2", kCol1, row(4), kColW, kRowH, "新建", "新建数据库文件", false, true},
    {"Command9", K::Button, "Frame2", kCol2, row(4), kColW, kRowH, "另存文件", "数据库文件另存为其他文件名", false, true},
    {"Command3", K::Button, "Frame2", kCol1, row(5), kColW, kRowH, "增加", "在当前记录后添加图片及说明。文件路径宜小于5级。",
     false, true},
    {"Command4", K::Button, "Frame2", kCol2, row(5), kColW, kRowH, "删除", "删除当前记录", false, true},
    {"Command12", K::Button, "Frame2", kCol1, row(6), kColW, kRowH, "图片处理", "编辑当前图片", false, true},
    {"Command13", K::Button, "Frame2", kCol2, row(6), kColW, kRowH, "另存图片", "另存图片到文件", false, true},
    {"Command20", K::Button, "Frame2", kCol1, row(7), kColW, kRowH, "文件整理", "按定义的文件大小或尺寸改变数据库中的图片",
     false, true},
    {"Command21", K::Button, "Frame2", kCol2, row(7), kColW, kRowH, "批增加", "增加目录下的所有图片。文件路径宜小于5级。",
     false, true},
    {"Combo7", K::ComboBox, "Frame2", kCol1, row(8), kColW, kRowH, "", "单位:KB", true, true},
    {"Combo8", K::ComboBox, "Frame2", kCol2, row(8), kColW, kRowH, "", "单位:Pixel", true, true},
    {"Combo5", K::ComboBox, "Frame2", kCol1, row(9), kColW, kRowH, "", "线条宽度", true, true},
    {"Combo6", K::ComboBox, "Frame2", kCol2, row(9), kColW, kRowH, "", "绘图工具选择", true, true},
    {"Combo2", K::ComboBox, "Frame2", kCol1, row(10), kColW, kRowH, "字大小", "调整附注文字尺寸", true, true},
    {"Combo3", K::ComboBox, "Frame2", kCol2, row(10), kColW, kRowH, "字体", "改变附注文字字体", true, true},
    {"Image13", K::Image, "Frame2", kCol1, kShowIconTop, 240, 240, "", "单击播放/双击停止", true, true},
    {"Image14", K::Image, "Frame2", 390, kShowIconTop, 240, 240, "", "单击播放/双击停止", true, true},
    {"Combo4", K::ComboBox, "Frame2", 660, row(11), 600, kRowH, "", "播放间隔时间(秒)", true, true},
    {"Label28", K::Label, "Frame2", 1305, kLightTop, 150, 150, "", "", true, true},
    {"Label29", K::Label, "Frame2", 1485, kLightTop, 150, 150, "", "查找文字未完成", true, true},
    // The font button stands under the font-name list, at the right-hand edge.
    {"Command22", K::Button, "Frame2", 1680, row(11), 255, kRowH, "字", "选择字体", true, true},
    {"Text2", K::TextBox, "Frame2", 120, 4080, 1815, 840, "", "附加说明—说明文字不超过10000字符", true, true},
    {"Command6", K::Button, "Frame2", kCol1, row(5), kColW, kRowH, "保存", "对改变后的数据库重新排序并保存", false, false},
    {"Command14", K::Button, "Frame2", kCol2, row(4), kColW, kRowH, "另存文件", "数据库文件另存为其他文件名", false, false},

    // Hidden registers and helpers.
    {"Text3", K::TextBox, "", 0, 0, 255, 270, "", "", true, false},
    {"Text10", K::TextBox, "", 0, 0, 255, 270, "0", "", true, false},
    {"Text11", K::TextBox, "", 0, 0, 255, 270, "0", "", true, false},
    {"Text12", K::TextBox, "", 0, 0, 255, 270, "", "", true, false},
    {"Label24", K::Label, "", 0, 0, 255, 255, "", "", true, false},
    {"Picture2", K::PictureBox, "", 0, 0, 255, 255, "", "", true, false},
    {"Picture5", K::PictureBox, "", 0, 0, 255, 255, "", "", true, false},
    {"Command28", K::Button, "", 0, 0, 255, 255, "", "", true, false},
    {"Data1", K::DataControl, "", 0, 0, 0, 0, "", "", true, false},
    {"CommonDialog1", K::CommonDialog, "", 0, 0, 0, 0, "", "", true, false},
    {"Timer2", K::Timer, "", 0, 0, 0, 0, "", "", true, false},
    {"ImageList1", K::ImageList, "", 0, 0, 0, 0, "", "", true, false},
};

} // namespace

// Writes the table's length to *count and returns a pointer to the first record, so count must
// point to a writable int. std::size fixes the length at compile time. The array is static, so the
// pointer stays valid for the life of the program, and its records cannot be changed through it.
const ControlDesign *statementDesign(int *count)
{
    *count = int(std::size(kDesign));
    // The returned pointer addresses the same storage that findStatementDesign searches, so a
    // record found by name is also an element of this array.
    return kDesign;
}

// Finds a record by exact byte comparison of its name, scanning the table in order and returning
// the first match. Each call is a linear walk over the entries, so looking up many names repeats
// the cost every time.
const ControlDesign *findStatementDesign(const char *name)
{
    for (const ControlDesign &d : kDesign) {
        // strcmp is case-sensitive and stops at the first NUL, so "command5" does not match
        // "Command5".
        if (std::strcmp(d.name, name) == 0)
            return &d;
    }
    // A null result is the only sign of an unknown name, and callers must check for it before
    // dereferencing.
    return nullptr;
}

} // namespace viewer
