// The menu items' clicks: the built-in commands, or the item's link.
#include "launcher/main.h"

#include "launcher/abouttext.h"
#include "platform/system/numbers.h"

namespace launcher {

namespace {

using forms::step;

const QString kTitle = QStringLiteral("提示");
constexpr int kColourDialogFullOpen = 2;
constexpr float kTreeShownAboveTwips = 40;

} // namespace

void main::meunLab2_Click(int index)
{
    if (index < 0 || index > MenuMax)
        return;
    const MenuItem &row = MenuItems[index];
    // A command is a row that names it and has no link; validity does not matter to a command.
    if (row.Link.isEmpty()) {
        const QString &text = row.Text;
        if (text == QStringLiteral("关于Kelvado"))
            return AboutBox();
        if (text == QStringLiteral("隐藏界面图像"))
            return HideInterfaceImage();
        if (text == QStringLiteral("显示界面图像"))
            return ShowInterfaceImage();
        if (text == QStringLiteral("开启时钟"))
            return StartClock();
        if (text == QStringLiteral("关闭时钟"))
            return StopClock();
        if (text == QStringLiteral("获取颜色RGB值"))
            return PickColour();
        if (text == QStringLiteral("退出"))
            forms::endProgram(0);
    }
    if (!menuItemShownValid(row))
        forms::msgBox(QStringLiteral("设置为无效菜单！"), forms::vbOKOnly, kTitle);
    else if (row.Link.isEmpty())
        forms::msgBox(QStringLiteral("未设置链接！"), forms::vbOKOnly, kTitle);
    else
        OpenLink(row.Link);
}

void main::AboutBox()
{
    // Made anew for every showing, and released once no handler runs inside it any more.
    auto about = std::make_shared<abouttext>(*this);
    about->show(forms::Form::Modal);
    about->unload();
    forms::disposeWhenIdle(about);
}

void main::HideInterfaceImage()
{
    paintBackground();
    // Hidden twice, the tree keeps the width it had before the first time.
    if (ImageMode)
        SavedTreeWidth = sys::roundHalfEven(TreeView1.width());
    step([&] { TreeView1.setVisible(false); });
    if (Image1.isVisible())
        step([&] { Image1.setVisible(false); });
    ImageMode = false;
    step([&] { Label2.move(0, Label2.top(), Picture1.width()); });
    step([&] { Image1.move(0, Image1.top(), Picture1.width()); });
    step([&] { TreeView1.setWidth(0); });
    LayoutMenus();
    hideHotSpots();
}

void main::ShowInterfaceImage()
{
    step([&] { TreeView1.setWidth(float(SavedTreeWidth)); });
    if (TreeView1.width() > kTreeShownAboveTwips) {
        step([&] { TreeView1.setVisible(true); });
        step([&] { Image1.move(TreeView1.width(), Image1.top(), Picture1.width() - TreeView1.width()); });
    } else {
        step([&] { TreeView1.setVisible(false); });
        step([&] { Image1.move(0, Image1.top(), Picture1.width()); });
    }
    step([&] { Image1.setVisible(true); });
    ImageMode = true;
    step([&] { Label2.move(Image1.left(), Label2.top(), Image1.width()); });
    LayoutMenus();
    showHotSpots();
}

void main::hideHotSpots()
{
    for (int i = 0; i <= ButtonMax; ++i)
        step([&] { hotSpotButtonControl(i).setVisible(false); });
    for (int i = 0; i <= LabelMax; ++i)
        step([&] { hotSpotLabelControl(i).setVisible(false); });
}

// Places the hot spots on the picture and shows those the user file shows.
void main::showHotSpots()
{
    PlaceHotSpots();
    if (isOn(Settings.ShowButtons)) {
        for (int i = 0; i <= ButtonMax; ++i)
            step([&] { hotSpotButtonControl(i).setVisible(true); });
    }
    if (isOn(Settings.ShowLabels)) {
        for (int i = 0; i <= LabelMax; ++i)
            step([&] { hotSpotLabelControl(i).setVisible(true); });
    }
}

void main::PickColour()
{
    step([&] { CommonDialog1.setFlags(kColourDialogFullOpen); });
    try {
        CommonDialog1.showColor();
    } catch (const forms::Error &) {
        return; // cancelled or failed: nothing changes
    }
    const forms::OleColor colour = CommonDialog1.color();
    if (ButtonsSelected) {
        for (int i = 0; i <= ButtonMax; ++i)
            step([&] { hotSpotButtonControl(i).setBackColor(colour); });
    }
    if (MenuBarSelected) {
        step([&] { Label2.setBackColor(colour); });
        for (int i = 0; i <= MenuMax; ++i)
            step([&] { menuItemControl(i).setBackColor(Label2.backColor()); });
    }
}

} // namespace launcher
