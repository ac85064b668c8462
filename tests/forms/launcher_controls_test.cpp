/*
 * Checks label AutoSize, transparent labels over a painted panel, and the modal showing of a
 * window without an owner. Everything runs at 15 twips a pixel with fixed text metrics, so every
 * expected size is a simple product of characters and lines. Each parameter case acts on a label
 * that starts at 2000 x 500 twips with the caption 菜单&A. Once the ampersand becomes an access key,
 * that caption shows three characters.
 */
#include "platform/forms/commandbutton.h"
#include "platform/forms/form.h"
#include "platform/forms/label.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/textmetrics.h"
#include "platform/forms/twips.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

#include <functional>

namespace {

class LauncherControlsTest : public ::testing::Test
{
protected:
    void SetUp() override { forms::setTwipsPerPixel(15); }
    void TearDown() override { forms::setTwipsPerPixel(0); }
    // 8 pixels (120 twips) a character, 2 more in bold, 16 pixels (240 twips) a line.
    forms::FixedTextMetrics metrics{8, 16, 2};
    forms::Form form;
};

struct AutoSizeCase {
    const char *name;
    std::function<void(forms::Label &)> act;
    // Expected width and height in twips once act has run.
    float width;
    float height;
};

class LabelAutoSize : public LauncherControlsTest, public ::testing::WithParamInterface<AutoSizeCase>
{
};

TEST_P(LabelAutoSize, FitsAtOnceAndKeepsLaterSizesUntilTheNextFit)
{
    forms::Label label(form);
    label.move(100, 100, 2000, 500);
    label.setCaption(QStringLiteral("菜单&A"));
    GetParam().act(label);
    EXPECT_FLOAT_EQ(label.width(), GetParam().width);
    EXPECT_FLOAT_EQ(label.height(), GetParam().height);
    // Fitting changes only the size; the label stays where it was moved.
    EXPECT_FLOAT_EQ(label.left(), 100);
}

// Worked numbers: 菜单A is 3 x 120 = 360 twips wide and one 240-twip line high. With access keys off
// the ampersand is shown as well, giving 4 x 120 = 480. Bold adds 2 pixels a character, giving 3 x
// 150 = 450. A border adds 30 twips each way, giving 390 x 270. Two lines of at most four
// characters give 480 x 480.
INSTANTIATE_TEST_SUITE_P(
    Cases, LabelAutoSize,
    ::testing::Values(
        AutoSizeCase{"off_keeps_design_size", [](forms::Label &) {}, 2000, 500},
        AutoSizeCase{"on_fits_shown_text", [](forms::Label &l) { l.setAutoSize(true); }, 360, 240},
        AutoSizeCase{"access_key_off_measures_the_ampersand",
                     [](forms::Label &l) { l.setUseMnemonic(false); l.setAutoSize(true); }, 480, 240},
        AutoSizeCase{"width_written_after_a_fit_stays",
                     [](forms::Label &l) { l.setAutoSize(true); l.setWidth(1350); }, 1350, 240},
        AutoSizeCase{"switching_on_again_fits_again",
                     [](forms::Label &l) { l.setAutoSize(true); l.setWidth(1350); l.setAutoSize(true); }, 360, 240},
        AutoSizeCase{"caption_change_fits",
                     [](forms::Label &l) { l.setAutoSize(true); l.setWidth(1350); l.setCaption(QStringLiteral("abcde")); },
                     600, 240},
        AutoSizeCase{"access_key_switch_refits_only_when_the_text_shown_changes",
                     [](forms::Label &l) {
                         // abc has no ampersand, so turning access keys off leaves the shown text
                         // unchanged. The written width of 1350 therefore stays, and it also stays
                         // through border style 0.
                         l.setCaption(QStringLiteral("abc"));
                         l.setAutoSize(true);
                         l.setWidth(1350);
                         l.setUseMnemonic(false);
                         l.setBorderStyle(0);
                     },
                     1350, 240},
        AutoSizeCase{"font_change_fits",
                     [](forms::Label &l) { l.setAutoSize(true); l.setFontBold(true); }, 450, 240},
        AutoSizeCase{"border_adds_its_width",
                     [](forms::Label &l) { l.setBorderStyle(1); l.setAutoSize(true); }, 390, 270},
        AutoSizeCase{"two_lines", [](forms::Label &l) { l.setCaption(QStringLiteral("ab\nabcd")); l.setAutoSize(true); },
                     480, 480}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(LauncherControlsTest, BackStyleTransparentShowsThePanelsPaintedPictureUnderAChildLabel)
{
    forms::PictureBox panel(form);
    panel.setBorderStyle(0);
    panel.move(0, 0, 3000, 1500);
    QImage red(2, 2, QImage::Format_RGB32);
    red.fill(Qt::red);
    // The 2 x 2 red image is stretched over the whole 3000 x 1500-twip panel, which is 200 x 100
    // pixels.
    panel.paintPicture(red, 0, 0, 3000, 1500);
    forms::Label clear(panel);
    clear.move(150, 150, 600, 300);
    clear.setBackStyle(0);
    // A transparent label keeps showing what lies under it whatever colours it is given afterwards.
    clear.setBackColor(0x00FF00);
    clear.setForeColor(0xFF0000);
    forms::Label opaque(panel);
    opaque.move(1500, 150, 600, 300);
    opaque.setBackColor(0xFF0000); // blue
    opaque.setBackStyle(1);
    const QImage shown = panel.widget()->grab().toImage();
    // Pixel (20, 20) lies inside the transparent label, which shows the red picture beneath it.
    // Pixel (120, 20) lies inside the opaque one. Pixel (186, 93) lies outside both labels.
    EXPECT_EQ(shown.pixelColor(forms::toPixels(300), forms::toPixels(300)), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(forms::toPixels(1800), forms::toPixels(300)), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(forms::toPixels(2800), forms::toPixels(1400)), QColor(Qt::red));
}

TEST_F(LauncherControlsTest, ModalWindowWithoutOwnerReturnsWhenClosedAndLoadsAgainAtTheNextShowing)
{
    forms::Form about;
    about.setMinMaxButtons(false);
    int loads = 0;
    about.Load = [&] { ++loads; };
    bool returned = false;
    for (int showing = 1; showing <= 2; ++showing) {
        // Each showing queues a timer that runs inside the modal loop. It checks that the window
        // is up and that show has not yet returned, then unload ends the loop.
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(about.isShown());
            EXPECT_FALSE(returned);
            about.unload();
        });
        about.show(forms::Form::Modal);
        returned = true;
        // Load is raised again at each showing that follows an unload.
        EXPECT_EQ(loads, showing);
        returned = false;
    }
    EXPECT_EQ(about.widget()->parentWidget(), nullptr);
    const Qt::WindowFlags flags = about.widget()->windowFlags();
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
}

} // namespace
