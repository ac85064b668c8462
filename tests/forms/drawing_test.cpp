/*
 * Draws on a PictureBox at 15 twips a pixel and compares whole images. XOR-mode figures drawn
 * twice must leave the picture as it was, and Cls must wipe the drawings but keep the picture.
 * With AutoSize the box takes its picture's size, and drawings survive the resizes that follow.
 */
#include "platform/forms/form.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/twips.h"

#include <gtest/gtest.h>

namespace {

TEST(PictureBoxDrawing, XorTwiceRestoresTheImage)
{
    // At 15 twips a pixel the 3000-twip box below is 200 x 200 pixels, the same size as the
    // picture.
    forms::setTwipsPerPixel(15);
    forms::Form form;
    forms::PictureBox box(form);
    box.move(0, 0, 3000, 3000);
    QImage picture(200, 200, QImage::Format_RGB32);
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x)
            picture.setPixel(x, y, qRgb(x, y, (x * y) & 0xFF));
    }
    box.setPicture(picture);
    const QImage before = box.image();

    box.setDrawMode(forms::PictureBox::XorPen);
    box.setDrawWidth(3);
    for (int pass = 0; pass < 2; ++pass) {
        box.line(150, 150, 2800, 1900, forms::rgb(255, 0, 0));
        box.line(300, 300, 1500, 1200, forms::rgb(0, 255, 0), true);
        box.circle(1500, 1500, 600, forms::rgb(0, 0, 255), 0.5f);
        // Checked after the first pass only, so the final equality cannot pass just because
        // nothing was drawn.
        if (pass == 0) {
            EXPECT_NE(box.image(), before);
        }
    }
    EXPECT_EQ(box.image(), before);

    box.setDrawMode(forms::PictureBox::CopyPen);
    // 150 twips is pixel 10, so this line runs along pixel row 10 from x = 10 to about x = 186,
    // and so covers x = 100.
    box.line(150, 150, 2800, 150, forms::rgb(255, 0, 0));
    EXPECT_EQ(box.image().pixelColor(100, 10), QColor(255, 0, 0));
    box.cls();
    EXPECT_EQ(box.image(), before);
    forms::setTwipsPerPixel(0);
}

TEST(PictureBoxDrawing, ShowsItsPictureAndKeepsDrawingsThroughAResize)
{
    forms::setTwipsPerPixel(15);
    forms::Form form;
    forms::PictureBox box(form);
    box.setBorderStyle(0);
    box.setAutoSize(true);
    box.setBackColor(forms::rgb(0, 0, 255));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(10, 200, 30));
    box.setPicture(picture);
    // With AutoSize and no border, the 40-pixel picture gives 40 x 15 = 600 twips.
    EXPECT_EQ(box.width(), 40 * 15);
    EXPECT_EQ(box.image(), picture);

    box.move(0, 0, 60 * 15, 30 * 15);
    EXPECT_EQ(box.image().size(), QSize(60, 30));
    EXPECT_EQ(box.image().pixelColor(50, 5), QColor(0, 0, 255)) << "the back colour beside the picture";
    // (75, 75) twips is pixel (5, 5), which lies inside the 40 x 30 picture.
    box.pset(15 * 5, 15 * 5, forms::rgb(255, 0, 0));
    box.move(0, 0, 80 * 15, 40 * 15);
    EXPECT_EQ(box.image().size(), QSize(80, 40));
    EXPECT_EQ(box.image().pixelColor(5, 5), QColor(255, 0, 0)) << "a drawing outlives a resize";
    EXPECT_EQ(box.image().pixelColor(6, 6), QColor(10, 200, 30));
    box.cls();
    // Cls drops the drawn point and the picture shows through again, while the new size stays.
    EXPECT_EQ(box.image().pixelColor(5, 5), QColor(10, 200, 30));
    forms::setTwipsPerPixel(0);
}

} // namespace
