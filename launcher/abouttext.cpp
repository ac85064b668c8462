/*
 * Builds the about window in code and places it over the launcher's window. The constructor lays
 * out every control through design() and then hooks Form_Load to the form's Load event. design()
 * sets the caption, the outer size, the headings, a divider line and eight product labels in
 * pairs. Captions come from kProducts, and labels with no matching entry stay blank. Form_Load
 * later centres the window over m_main and sets each label's font, wrapping every change in
 * step().
 */
#include "launcher/abouttext.h"

using forms::step;

namespace {

constexpr float kClientWidthTwips = 8505;
constexpr float kClientHeightTwips = 7020;
constexpr forms::OleColor kTitleColour = 0xC000C0;
constexpr forms::OleColor kListColour = 0x40C0;
constexpr forms::OleColor kLineColour = 0xC0C0C0;
constexpr float kMinLeftTwips = 100;
constexpr float kMinTopTwips = 500;

// The suite's programs: a name line and what it does, in pairs; the rest of the list stays empty.
const char *const kProducts[] = {
    "marvolen 图库阅读器",
    "    打开带密码的图库文件(.pmt/.mdb)，按目录浏览图片及其说明，可缩放、标注、幻灯播放、查找替换。",
    "kelvado 自定义资源管理器",
    "    按用户文件 User_file.rtf 生成窗口、菜单和链接树，一键打开常用的文件夹、文件、软件和图库。",
};

void designLabel(forms::Label &label, const QString &caption, forms::OleColor colour, float left, float top)
{
    label.setBackStyle(0);
    label.setForeColor(colour);
    label.move(left, top);
    label.setCaption(caption);
    // Auto-sizing comes after the caption, so the label fits the text it now holds.
    label.setAutoSize(true);
}

} // namespace

abouttext::abouttext(const forms::Form &mainWindow)
    : m_main(mainWindow)
{
    design();
    // The handler is only stored here, so Form_Load runs when the form loads rather than during
    // construction.
    Load = [this] { Form_Load(); };
}

void abouttext::design()
{
    setName(QStringLiteral("abouttext"));
    setCaption(QStringLiteral("关于资源管理器"));
    setMinMaxButtons(false);
    // The outer size is the client area plus the frame, which leaves the client area at 8505 by
    // 7020 twips.
    move(0, 0, kClientWidthTwips + kFrameWidthTwips, kClientHeightTwips + kFrameHeightTwips);

    designLabel(Label1, QStringLiteral("自定义资源管理器 Kelvado"), kTitleColour, 3120, 240);
    Label1.setAlignment(forms::Label::AlignCenter);
    designLabel(Label3, QStringLiteral("自定义资源管理器用于管理常用的文件夹、文件、软件等，快速打开文件、文件夹！"),
                kTitleColour, 930, 840);
    Label3.setAlignment(forms::Label::AlignCenter);
    Line1.setBackColor(kLineColour);
    Line1.move(240, 1800, 8280 - 240, 15);
    designLabel(Label2, QStringLiteral("欢迎使用土木工程套装软件Tessan"), kListColour, 2880, 1920);
    Label2.setAlignment(forms::Label::AlignCenter);
    designLabel(Label5, QStringLiteral("本套软件包括："), kListColour, 240, 2280);

    const auto labels = productLabels();
    constexpr float kListTopTwips = 2640;
    constexpr float kPairHeightTwips = 1080;
    constexpr float kDescriptionOffsetTwips = 330;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        forms::Label &label = *labels[i];
        // Labels go in pairs: i / 2 picks the pair and odd i is the description. For example, i =
        // 3 gives 2640 + 1 × 1080 + 330 = 4050.
        const float top = kListTopTwips + float(i / 2) * kPairHeightTwips + (i % 2 ? kDescriptionOffsetTwips : 0);
        label.setBackStyle(0);
        label.setForeColor(kListColour);
        // Lines are 8025 twips wide, leaving 240 on each side. Descriptions get 700 twips of
        // height for wrapped text, and names get 300.
        label.move(240, top, kClientWidthTwips - 480, i % 2 ? 700 : 300);
        // kProducts has four entries, so only labels 0–3 get captions and the last four stay
        // empty.
        if (i < std::size(kProducts))
            label.setCaption(QString::fromUtf8(kProducts[i]));
    }
}

void abouttext::Form_Load()
{
    float x = 0;
    float y = 0;
    // If the main window is 12000 wide and this one 8600, then x = 1700. A main window narrower
    // than this one clamps x to 100.
    step([&] { x = std::max((m_main.width() - width()) / 2, kMinLeftTwips); });
    step([&] { y = std::max((m_main.height() - height()) / 2, kMinTopTwips); });
    step([&] { move(x, y); });
    step([&] { Label1.setFontSize(12); Label1.setFontBold(true); });
    step([&] { Label2.setFontSize(11); Label2.setFontBold(true); });
    for (forms::Label *label : {&Label3, &Label5}) {
        step([&] { label->setFontSize(10); label->setFontBold(true); });
    }
    const auto labels = productLabels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Even indexes are program names and are shown bold, while odd indexes are descriptions
        // and stay plain.
        step([&] { labels[i]->setFontSize(10); labels[i]->setFontBold(i % 2 == 0); });
    }
}
