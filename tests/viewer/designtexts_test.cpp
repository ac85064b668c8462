// Every caption and tooltip of the main window's design that its description states, in one table.
#include "viewer/window/statementdesign.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// One control of the main window's design, with the caption and tooltip expected for it.
struct DesignText
{
    const char *control;
    const char *caption; // nullptr: not stated
    const char *tooltip; // nullptr: not stated
};

// Each control name appears once, as it also becomes the name of its test, and gtest rejects
// duplicate names in one instantiation.
const DesignText kTexts[] = {
    // Node operations and the tree.
    {"Frame3", "节点操作", nullptr},
    {"Command15", "增加", "在加亮节点后增加节点"},
    {"Command16", "删除", "删除加亮节点"},
    {"Command17", "链接", "设置加亮节点链接到文件，文件名取nothing时取消链接。加亮节点为根节点时设置密码"},
    {"TreeView1", nullptr, "左击关联图片，右击关联图片及文件"},
    {"Label2", nullptr, "调整边框位置"},
    {"Label3", nullptr, "调整边框位置"},
    // The picture view, the navigator and the notes.
    {"Command11", nullptr, "图片库加密"},
    {"Text13", "0", "判断form resize是否进行标识"},
    {"Label1", "附注", nullptr},
    {"Command25", nullptr, "利用wordpad.exe进行文字编辑，完成后复制粘贴到本文本框。"},
    {"Command26", nullptr, "字体、颜色、大小等定义"},
    {"Text1", nullptr, "技术要点—附注文字不超过10000字符"},
    {"RichTextBox1", nullptr, "注意:仅能进行文字操作!"},
    // Drawing tools.
    {"Frame1", "绘图工具", "隐藏或缩小图片后进行绘图演示"},
    {"Image7", nullptr, "直线"},
    {"Image8", nullptr, "矩形"},
    {"Image9", nullptr, "椭圆形"},
    {"Image10", nullptr, "任意线"},
    {"Image12", nullptr, "橡皮擦"},
    {"Image3", nullptr, "线条宽度1"},
    {"Image4", nullptr, "线条宽度2"},
    {"Image5", nullptr, "线条宽度3"},
    {"Image6", nullptr, "线条宽度4"},
    {"Label5", nullptr, "线条颜色"},
    {"Label6", nullptr, "线条颜色"},
    {"Label7", nullptr, "线条颜色"},
    {"Label8", nullptr, "线条颜色"},
    {"Label9", nullptr, "线条颜色"},
    {"Label10", nullptr, "线条颜色"},
    {"Label11", nullptr, "线条颜色"},
    {"Label4", nullptr, "线条颜色"},
    {"Image11", nullptr, "单击隐藏图片，双击显示图片"},
    // Main tools.
    {"Frame2", "文件操作", nullptr},
    {"Command5", "打开", "打开数据库文件"},
    {"Command7", "退出", nullptr},
    {"Command1", "上一张", "上一张图片及相关内容"},
    {"Command2", "下一张", "下一张图片及相关内容"},
    {"Command18", "查找", "查找说明框字符/暂停"},
    {"Command19", "全屏显示", "全屏幕显示图片"},
    {"Command10", "帮助", "打开帮助文件"},
    {"Combo1", "Language语言", nullptr},
    {"Command8", "新建", "新建数据库文件"},
    {"Command9", "另存文件", "数据库文件另存为其他文件名"},
    {"Command3", "增加", "在当前记录后添加图片及说明。文件路径宜小于5级。"},
    {"Command4", "删除", "删除当前记录"},
    {"Command6", "保存", "对改变后的数据库重新排序并保存"},
    {"Command12", "图片处理", "编辑当前图片"},
    {"Command13", "另存图片", "另存图片到文件"},
    {"Command14", "另存文件", "数据库文件另存为其他文件名"},
    {"Command20", "文件整理", "按定义的文件大小或尺寸改变数据库中的图片"},
    {"Command21", "批增加", "增加目录下的所有图片。文件路径宜小于5级。"},
    {"Combo2", "字大小", "调整附注文字尺寸"},
    {"Combo3", "字体", "改变附注文字字体"},
    {"Combo4", nullptr, "播放间隔时间(秒)"},
    {"Combo5", nullptr, "线条宽度"},
    {"Combo6", nullptr, "绘图工具选择"},
    {"Combo7", nullptr, "单位:KB"},
    {"Combo8", nullptr, "单位:Pixel"},
    {"Command22", "字", "选择字体"},
    {"Image13", nullptr, "单击播放/双击停止"},
    {"Image14", nullptr, "单击播放/双击停止"},
    {"Label29", nullptr, "查找文字未完成"},
    {"Text2", nullptr, "附加说明—说明文字不超过10000字符"},
};

// Holds no state of its own; it only carries the DesignText parameter into each test.
class DesignTexts : public testing::TestWithParam<DesignText>
{
};

TEST_P(DesignTexts, AreTheWindowsOwn)
{
    const DesignText &t = GetParam();
    // The design is looked up by control name; a null result means the control is not in the
    // design, which fails the case before any text is compared.
    const viewer::ControlDesign *design = viewer::findStatementDesign(t.control);
    ASSERT_NE(design, nullptr) << t.control;
    // Only the stated fields are compared; a nullptr entry leaves that field unchecked, so a
    // control with neither caption nor tooltip stated would test only that it exists.
    if (t.caption) {
        // EXPECT_STREQ compares the strings' contents, not their pointers, so the table and the
        // design need not share storage.
        EXPECT_STREQ(design->caption, t.caption);
    }
    if (t.tooltip) {
        EXPECT_STREQ(design->tooltip, t.tooltip);
    }
}

// Each test is named after its control, for example
// Statement/DesignTexts.AreTheWindowsOwn/Command15; the control names are plain letters and
// digits, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Statement, DesignTexts, testing::ValuesIn(kTexts),
                         [](const testing::TestParamInfo<DesignText> &info) { return std::string(info.param.control); });

} // namespace
