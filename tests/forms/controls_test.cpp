#include "platform/forms/combobox.h"
#include "platform/forms/commandbutton.h"
#include "platform/forms/commondialog.h"
#include "platform/forms/filefilter.h"
#include "platform/forms/form.h"
#include "platform/forms/frame.h"
#include "platform/forms/imagebox.h"
#include "platform/forms/label.h"
#include "platform/forms/mousepointer.h"
#include "platform/forms/picturebox.h"
#include "platform/forms/rangecontrol.h"
#include "platform/forms/scripteddialogs.h"
#include "platform/forms/shape.h"
#include "platform/forms/textbox.h"
#include "platform/forms/translations.h"
#include "platform/forms/twips.h"

#include <gtest/gtest.h>

#include <QAbstractSlider>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

#include <sys/resource.h>

namespace {

// The process's largest resident size so far.
qint64 peakMemoryKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

class ControlsTest : public ::testing::Test
{
protected:
    void SetUp() override { forms::setTwipsPerPixel(15); }
    void TearDown() override { forms::setTwipsPerPixel(0); }
    forms::Form form;
};

TEST_F(ControlsTest, ButtonValueClicksAtEveryPressAlsoWhenDisabled)
{
    forms::CommandButton button(form);
    int clicks = 0;
    button.Click = [&] { ++clicks; };
    button.setValue(true);
    button.setValue(true);
    button.setEnabled(false);
    button.setValue(true);
    button.setValue(false);
    EXPECT_EQ(clicks, 3);
}

TEST_F(ControlsTest, SliderAndScrollBarRaiseChangeOnlyOnChange)
{
    forms::Slider slider(form);
    slider.setMax(100);
    forms::HScrollBar bar(form);
    bar.setMin(-50);
    bar.setMax(50);
    int sliderChanges = 0;
    int barChanges = 0;
    slider.Change = [&] { ++sliderChanges; };
    bar.Change = [&] { ++barChanges; };
    slider.setValue(20);
    slider.setValue(20);
    slider.setValue(40);
    bar.setValue(0);
    bar.setValue(-50);
    EXPECT_EQ(sliderChanges, 2);
    EXPECT_EQ(barChanges, 1);
    EXPECT_THROW(slider.setValue(101), forms::Error);
    EXPECT_THROW(bar.setLargeChange(0), forms::Error);
    bar.setLargeChange(32767);
    EXPECT_EQ(bar.largeChange(), 32767);
    EXPECT_EQ(slider.value(), 40);
}

TEST_F(ControlsTest, ControlGeometryIsKeptInTwipsAndNegativeSizesFail)
{
    forms::Label label(form);
    label.move(2325.4f, 120, 1815, 255);
    EXPECT_FLOAT_EQ(label.left(), 2325.4f);
    EXPECT_EQ(label.widget()->geometry(), QRect(155, 8, 121, 17));
    // Every way of writing a negative size fails alike and leaves the place and size as they were.
    const std::function<void()> refused[] = {
        [&] { label.setWidth(-1); },
        [&] { label.setHeight(-0.5f); },
        [&] { label.move(10, 10, -1); },
        [&] { label.move(10, 10, 100, -1); },
        [&] { label.move(10, 10, -100, 100); },
    };
    for (const auto &write : refused) {
        EXPECT_THROW(write(), forms::Error);
        EXPECT_FLOAT_EQ(label.left(), 2325.4f);
        EXPECT_FLOAT_EQ(label.width(), 1815);
        EXPECT_FLOAT_EQ(label.height(), 255);
    }
    label.move(30, 45);
    EXPECT_FLOAT_EQ(label.width(), 1815) << "a size not given is kept";
    label.move(30, 45, 0, 0);
    EXPECT_EQ(label.widget()->size(), QSize(0, 0));
    // A mark as wide as the largest whole number is placed, clamped to what a widget holds.
    label.move(30, 45, 2147483647.0f, 255);
    EXPECT_EQ(label.widget()->width(), QWIDGETSIZE_MAX);
}

TEST_F(ControlsTest, UserDragScrollsAndItsEndChangesWhileCodeWritesChange)
{
    forms::HScrollBar bar(form);
    bar.setMin(-50);
    bar.setMax(50);
    QList<QString> events;
    bar.Change = [&] { events << QStringLiteral("Change %1").arg(bar.value()); };
    bar.Scroll = [&] { events << QStringLiteral("Scroll %1").arg(bar.value()); };
    auto *qbar = static_cast<QAbstractSlider *>(bar.widget());

    // The user drags the thumb: Scroll at every position, one Change when the thumb is let go.
    qbar->setSliderDown(true);
    qbar->setSliderPosition(10);
    qbar->setSliderPosition(20);
    // A code write during the drag is the program's: it changes at once.
    bar.setValue(-5);
    qbar->setSliderPosition(30);
    qbar->setSliderDown(false);
    // A click on the arrow or in the trough is a change of its own.
    qbar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar.setLargeChange(7);
    qbar->triggerAction(QAbstractSlider::SliderPageStepSub);
    EXPECT_EQ(events, (QList<QString>{"Scroll 10", "Scroll 20", "Change -5", "Scroll 30", "Change 30", "Change 31",
                                      "Change 24"}));
}

TEST_F(ControlsTest, CustomPointerShowsTheMouseIcon)
{
    forms::Label label(form);
    QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::red);
    label.setMousePointer(forms::CustomPointer);
    EXPECT_EQ(label.widget()->cursor().shape(), Qt::ArrowCursor) << "no icon yet";
    label.setMouseIcon(icon);
    EXPECT_EQ(label.widget()->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(label.widget()->cursor().pixmap().toImage().pixelColor(8, 8), QColor(Qt::red));
    label.setMousePointer(forms::ArrowPointer);
    EXPECT_EQ(label.widget()->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ControlsTest, StretchedImagePaintsOnlyWhatIsExposed)
{
    // Four quadrants of a 20 x 20 picture, stretched ten times.
    QImage picture(20, 20, QImage::Format_RGB32);
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            picture.setPixelColor(x, y, colours[(y / 10) * 2 + x / 10]);
    forms::ImageBox image(form);
    image.setStretch(true);
    image.setPicture(picture);
    image.move(0, 0, 200 * 15, 200 * 15);
    QImage shown(200, 200, QImage::Format_RGB32);
    shown.fill(Qt::black);
    // Only the lower-right quarter is exposed: it shows the picture's lower-right quadrant, nothing else is
    // painted.
    image.widget()->render(&shown, QPoint(100, 100), QRegion(100, 100, 100, 100), QWidget::DrawChildren);
    EXPECT_EQ(shown.pixelColor(150, 150), QColor(Qt::yellow));
    EXPECT_EQ(shown.pixelColor(105, 105), QColor(Qt::yellow));
    EXPECT_EQ(shown.pixelColor(50, 50), QColor(Qt::black));
    shown.fill(Qt::black);
    image.widget()->render(&shown, QPoint(), QRegion(0, 0, 200, 200), QWidget::DrawChildren);
    EXPECT_EQ(shown.pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(150, 50), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(50, 150), QColor(Qt::blue));
    EXPECT_EQ(shown.pixelColor(199, 199), QColor(Qt::yellow));
}

// A light lit and put out within one handler leaves the label as it was; one left lit shows lit.
TEST_F(ControlsTest, LabelColourWithinAHandlerShowsAsTheHandlerLeavesIt)
{
    forms::Label light(form);
    light.setBackColor(forms::rgb(0, 128, 0));
    const auto handler = [&](const std::function<void()> &body) {
        forms::Handler h = body;
        forms::raise(h);
    };
    handler([&] {
        light.setBackColor(forms::rgb(255, 0, 0));
        light.setBackColor(forms::rgb(0, 128, 0));
    });
    EXPECT_EQ(light.widget()->palette().color(QPalette::Window), QColor(0, 128, 0));
    handler([&] {
        light.setBackColor(forms::rgb(255, 0, 0));
        light.setForeColor(forms::rgb(0, 0, 255));
    });
    EXPECT_EQ(light.widget()->palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(light.widget()->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    handler([&] { light.setBackColor(forms::rgb(0, 128, 0)); });
    EXPECT_EQ(light.widget()->palette().color(QPalette::Window), QColor(0, 128, 0));
}

// A caption painted again and again (a mark's, at every zoom step) keeps its laid-out text: on screen it
// looks exactly as QLabel draws the same text, before and after the text, font and alignment change.
TEST_F(ControlsTest, LabelPaintsAsQLabelDoes)
{
    forms::PictureBox box(form);
    box.move(0, 0, 200 * 15, 60 * 15);
    box.setBackColor(forms::rgb(40, 90, 160));
    forms::Label caption(box);
    caption.setBackStyle(0);
    caption.setForeColor(forms::rgb(255, 0, 0));
    caption.setAutoSize(true);
    caption.move(10 * 15, 10 * 15);
    form.show();
    QCoreApplication::processEvents();
    const auto check = [&](const char *step) {
        QWidget *shown = caption.widget();
        form.widget()->repaint();
        const QPoint at = shown->mapTo(shown->window(), QPoint());
        const QImage onScreen =
            shown->screen()->grabWindow(shown->window()->winId(), at.x(), at.y(), shown->width(), shown->height()).toImage();
        QLabel plain;
        plain.setTextFormat(Qt::PlainText);
        plain.setIndent(0);
        plain.setAlignment(static_cast<QLabel *>(shown)->alignment());
        plain.setFont(shown->font());
        plain.setPalette(shown->palette());
        plain.setText(static_cast<QLabel *>(shown)->text());
        plain.resize(shown->size());
        QImage byQLabel(shown->size(), QImage::Format_RGB32);
        byQLabel.fill(QColor(40, 90, 160));
        plain.render(&byQLabel, QPoint(), QRegion(), {});
        EXPECT_EQ(onScreen.convertToFormat(QImage::Format_RGB32), byQLabel) << step;
        EXPECT_NE(byQLabel.pixelColor(byQLabel.width() / 2, byQLabel.height() / 2), QColor(0, 0, 0)) << step;
    };
    caption.setCaption(QStringLiteral("M12"));
    check("first text");
    caption.setCaption(QStringLiteral("桥墩 7"));
    check("another text");
    caption.setFontSize(14);
    check("another size");
    caption.setAutoSize(false);
    caption.setWidth(150 * 15);
    caption.setAlignment(forms::Label::AlignRight);
    caption.setCaption(QStringLiteral("Crack"));
    check("right-aligned");
}

// A label far larger than its window (a huge font, a long caption) is compared with QLabel's drawing only
// where it shows: the check once drew the whole label into two images, gigabytes for a 5000-point label.
TEST_F(ControlsTest, AHugeLabelIsCheckedOnlyWhereItShows)
{
    forms::PictureBox box(form);
    box.setBorderStyle(0);
    box.move(0, 0, 200 * 15, 60 * 15);
    box.setBackColor(forms::rgb(40, 90, 160));
    forms::Label caption(box);
    caption.setBackStyle(0);
    caption.setForeColor(forms::rgb(255, 0, 0));
    caption.setAutoSize(true);
    caption.setFontSize(3000);
    caption.setCaption(QStringLiteral("MWM"));
    caption.move(-300 * 15, -1000 * 15);
    QWidget *shown = caption.widget();
    ASSERT_GT(shown->width() * qint64(shown->height()), 20'000'000) << "the label is not huge";
    form.show();
    QCoreApplication::processEvents();

    const qint64 before = peakMemoryKiB();
    form.widget()->repaint();
    EXPECT_LT(peakMemoryKiB() - before, 64 * 1024);

    const QPoint at = box.widget()->mapTo(box.widget()->window(), QPoint());
    const QImage onScreen = box.widget()->screen()->grabWindow(box.widget()->window()->winId(), at.x(), at.y(), 200, 60).toImage();
    QLabel plain;
    plain.setTextFormat(Qt::PlainText);
    plain.setIndent(0);
    plain.setAlignment(static_cast<QLabel *>(shown)->alignment());
    plain.setFont(shown->font());
    plain.setPalette(shown->palette());
    plain.setText(static_cast<QLabel *>(shown)->text());
    plain.resize(shown->size());
    QImage byQLabel(200, 60, QImage::Format_RGB32);
    byQLabel.fill(QColor(40, 90, 160));
    plain.render(&byQLabel, QPoint(), QRegion(QRect(300, 1000, 200, 60)), {});
    EXPECT_EQ(onScreen.convertToFormat(QImage::Format_RGB32), byQLabel);
}

// A rectangle's outline looks as the pen strokes it, whatever its size and border width (the marks' frames
// are drawn as bands of the pen's width).
TEST_F(ControlsTest, ShapeOutlineIsThePensStroke)
{
    forms::Shape frame(form);
    frame.setBorderColor(forms::rgb(255, 0, 0));
    for (const int width : {1, 2, 3, 4, 8}) {
        for (const QSize size : {QSize(86, 65), QSize(7, 5), QSize(30, 200), QSize(17, 17), QSize(3, 40)}) {
            frame.setBorderWidth(width);
            frame.move(0, 0, float(size.width() * 15), float(size.height() * 15));
            QImage shown(size, QImage::Format_ARGB32_Premultiplied);
            shown.fill(Qt::transparent);
            frame.widget()->render(&shown, QPoint(), QRegion(), {});
            QImage stroked(size, QImage::Format_ARGB32_Premultiplied);
            stroked.fill(Qt::transparent);
            QPainter painter(&stroked);
            QPen pen(QColor(255, 0, 0), width);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            painter.drawRect(QRectF(QRect(QPoint(), size).adjusted(width / 2, width / 2, -(width + 1) / 2, -(width + 1) / 2)));
            painter.end();
            EXPECT_EQ(shown, stroked) << width << " " << size.width() << "x" << size.height();
        }
    }
}

// A stretched picture paints over its container, and where the picture is transparent the container shows
// through; no background is left where the picture is opaque.
TEST_F(ControlsTest, StretchedImageShowsItsContainerOnlyThroughTransparency)
{
    forms::PictureBox box(form);
    box.move(0, 0, 100 * 15, 100 * 15);
    box.setBackColor(forms::rgb(0, 0, 255));
    box.setBorderStyle(0); // no border for the image to stay inside of: it covers the whole box
    forms::ImageBox image(box);
    image.setStretch(true);
    image.move(0, 0, 100 * 15, 100 * 15);
    QImage half(10, 10, QImage::Format_ARGB32);
    half.fill(Qt::transparent);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x)
            half.setPixelColor(x, y, Qt::red);
    image.setPicture(half);
    form.show();
    QCoreApplication::processEvents();
    // What the window shows, from its backing store: a grab would paint the container under the image anyway.
    const auto onScreen = [&] {
        form.widget()->repaint();
        const QPoint at = box.widget()->mapTo(form.widget()->window(), QPoint());
        return form.widget()->screen()->grabWindow(form.widget()->window()->winId(), at.x(), at.y(), 100, 100).toImage();
    };
    QImage shown = onScreen();
    EXPECT_EQ(shown.pixelColor(20, 50), QColor(Qt::red));
    EXPECT_EQ(shown.pixelColor(80, 50), QColor(0, 0, 255));
    QImage opaque(10, 10, QImage::Format_RGB32);
    opaque.fill(Qt::green);
    image.setPicture(opaque);
    shown = onScreen();
    EXPECT_EQ(shown.pixelColor(80, 50), QColor(Qt::green));
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::green));
}

// A windowless control reaching past its container shows within a picture box's border, and over the whole of
// a frame (whose caption an image may cover, as the drawing tools' icons do).
TEST_F(ControlsTest, WindowlessControlsAreClippedOnlyToAPictureBoxsBorder)
{
    forms::PictureBox box(form);
    box.move(0, 0, 40 * 15, 40 * 15);
    forms::ImageBox image(box);
    forms::Shape shape(box);
    forms::Label label(box);
    forms::Frame frame(form);
    frame.move(900, 0, 40 * 15, 40 * 15);
    forms::ImageBox inFrame(frame);
    image.setStretch(true);
    inFrame.setStretch(true);
    const QList<forms::Control *> inBox = {&image, &shape, &label};
    for (forms::Control *control : inBox + QList<forms::Control *>{&inFrame})
        control->move(-150, 0, 60 * 15, 60 * 15);
    form.show();
    for (forms::Control *control : inBox)
        EXPECT_EQ(control->widget()->mask(), QRegion(11, 1, 38, 38)) << "inside the box's one-pixel border";
    EXPECT_TRUE(inFrame.widget()->mask().isEmpty());
    box.setBorderStyle(0);
    EXPECT_EQ(image.widget()->mask(), QRegion(10, 0, 40, 40));
    form.hide();
}

// How a control looks, whether or not its widget paints every pixel itself (a grab of one that does comes
// without an alpha channel).
QImage lookOf(const forms::Control &control)
{
    return control.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// A scroll bar keeps its look between repaints: after each change of value, range, page or state it must
// look exactly as a new scroll bar made with the same settings (a kept look that is never renewed shows the
// thumb where it was).
TEST_F(ControlsTest, ScrollBarLooksAsANewOneAfterEveryChange)
{
    const auto make = [&](forms::HScrollBar &bar) {
        bar.move(0, 0, 300 * 15, 17 * 15);
        bar.setMin(-50);
        bar.setMax(50);
    };
    forms::HScrollBar bar(form);
    make(bar);
    const auto same = [&](const char *step, const std::function<void(forms::HScrollBar &)> &change) {
        change(bar);
        const QImage kept = lookOf(bar);
        forms::HScrollBar fresh(form);
        make(fresh);
        change(fresh);
        EXPECT_EQ(kept, lookOf(fresh)) << step;
    };
    same("at the start", [](forms::HScrollBar &) {});
    same("after a value", [](forms::HScrollBar &b) { b.setValue(40); });
    same("after a page step", [](forms::HScrollBar &b) { b.setValue(40), b.setLargeChange(30); });
    same("after a range", [](forms::HScrollBar &b) { b.setValue(40), b.setLargeChange(30), b.setMax(100); });
    same("disabled", [](forms::HScrollBar &b) {
        b.setValue(40), b.setLargeChange(30), b.setMax(100), b.setEnabled(false);
    });
    // And the changes do show: the thumb moved from where it started.
    forms::HScrollBar start(form);
    make(start);
    bar.setEnabled(true);
    EXPECT_NE(lookOf(bar), lookOf(start));
}

// Labels, shapes and images take what a handler does to them when it returns: a hide and a show of the same
// control within one handler leave it shown at its new place and drawn there, raises and lowers stack the
// controls as they would have one by one (windowed controls among them), a control made or destroyed in
// the handler changes nothing of that, and a message box asked for in the handler comes up over the window
// as the handler has left it.
TEST_F(ControlsTest, WindowlessChangesWithinAHandlerShowWhenItReturns)
{
    form.move(0, 0, 6000, 4500);
    forms::Shape frame(form);
    frame.setBorderColor(forms::rgb(255, 0, 0));
    frame.setBorderWidth(2);
    frame.move(150, 150, 900, 900);
    forms::Label caption(form);
    caption.move(150, 1200, 900, 300);
    caption.setCaption(QStringLiteral("M1"));
    forms::Label hidden(form);
    forms::CommandButton button(form);
    button.move(3000, 3000, 900, 450);
    form.show();
    QWidget *client = frame.widget()->parentWidget();
    const auto stacking = [&] {
        QList<QWidget *> order;
        for (QObject *child : client->children()) {
            if (child == frame.widget() || child == caption.widget() || child == button.widget())
                order << static_cast<QWidget *>(child);
        }
        return order;
    };
    const auto handler = [&](const std::function<void()> &body) {
        forms::Handler h = body;
        forms::raise(h);
    };

    forms::ScriptedDialogs scripted;
    bool captionShownToTheBox = false;
    scripted.onMessageBox = [&](const forms::MessageBoxRequest &) {
        captionShownToTheBox = caption.widget()->isVisible() && caption.widget()->x() == 2000 / 15;
        return forms::vbOK;
    };
    handler([&] {
        frame.setVisible(false);
        caption.setVisible(false);
        hidden.setVisible(false);
        frame.move(1500, 1500, 1200, 1200);
        frame.setVisible(true);
        EXPECT_TRUE(frame.isVisible());
        EXPECT_FLOAT_EQ(frame.left(), 1500);
        caption.move(2000, 3000);
        caption.setVisible(true);
        forms::msgBox(QStringLiteral("?"));
        // The frame, the caption over it, then the windowed button over both.
        frame.zOrder(0);
        caption.zOrder(0);
        button.zOrder(0);
        // Made and destroyed within the handler, with a change pending.
        forms::Shape passing(form);
        passing.setVisible(false);
    });
    EXPECT_TRUE(captionShownToTheBox);
    EXPECT_TRUE(frame.widget()->isVisible());
    EXPECT_FALSE(hidden.widget()->isVisible());
    EXPECT_EQ(frame.widget()->geometry(), QRect(100, 100, 80, 80));
    EXPECT_EQ(caption.widget()->pos(), QPoint(2000 / 15, 200));
    EXPECT_EQ(stacking(), (QList<QWidget *>{frame.widget(), caption.widget(), button.widget()}));
    const QImage shown = client->grab().toImage();
    EXPECT_EQ(shown.pixelColor(100, 140), QColor(255, 0, 0));
    EXPECT_NE(shown.pixelColor(10, 50), QColor(255, 0, 0));

    // The same raises again leave the order; lowers and a raise restack as one by one; a control made
    // after a raise comes in over the raised one.
    handler([&] {
        frame.zOrder(0);
        caption.zOrder(0);
        button.zOrder(0);
    });
    EXPECT_EQ(stacking(), (QList<QWidget *>{frame.widget(), caption.widget(), button.widget()}));
    std::unique_ptr<forms::Label> later;
    handler([&] {
        frame.zOrder(1);
        caption.zOrder(1);
        frame.zOrder(0);
        later = std::make_unique<forms::Label>(form);
    });
    EXPECT_EQ(stacking(), (QList<QWidget *>{caption.widget(), button.widget(), frame.widget()}));
    EXPECT_EQ(client->children().last(), later->widget());
}

// A pan moves the kept thumb over the kept bar: at every position, the ends included, the bar looks as a new
// one at that position, horizontal and vertical.
TEST_F(ControlsTest, ScrollBarPannedLooksAsANewOneAtEveryPosition)
{
    const auto check = [&](forms::RangeControl &bar, const std::function<std::unique_ptr<forms::RangeControl>()> &make) {
        for (int value = -50; value <= 50; value += 5) {
            bar.setValue(value);
            const std::unique_ptr<forms::RangeControl> fresh = make();
            fresh->setValue(value);
            EXPECT_EQ(lookOf(bar), lookOf(*fresh)) << value;
        }
    };
    const auto horizontal = [&] {
        auto bar = std::make_unique<forms::HScrollBar>(form);
        bar->move(0, 0, 300 * 15, 17 * 15);
        bar->setMin(-50);
        bar->setMax(50);
        return std::unique_ptr<forms::RangeControl>(std::move(bar));
    };
    const auto vertical = [&] {
        auto bar = std::make_unique<forms::VScrollBar>(form);
        bar->move(0, 0, 17 * 15, 250 * 15);
        bar->setMin(-50);
        bar->setMax(50);
        bar->setLargeChange(20);
        return std::unique_ptr<forms::RangeControl>(std::move(bar));
    };
    check(*horizontal(), horizontal);
    check(*vertical(), vertical);
}

// A scroll bar over a picture: an opaque look stands on screen exactly as the bar draws itself; a look that
// lets the picture through shows it, also right after the bar was opaque.
TEST_F(ControlsTest, ScrollBarOverAPictureShowsWhatLiesUnderItsTransparency)
{
    forms::PictureBox box(form);
    box.move(0, 0, 300 * 15, 60 * 15);
    box.setBackColor(forms::rgb(0, 0, 255));
    forms::HScrollBar bar(box);
    bar.move(0, 20 * 15, 300 * 15, 17 * 15);
    bar.setMin(-50);
    bar.setMax(50);
    form.show();
    QCoreApplication::processEvents();
    const auto onScreen = [&] {
        form.widget()->repaint();
        QCoreApplication::processEvents();
        form.widget()->repaint();
        QWidget *shown = bar.widget();
        const QPoint at = shown->mapTo(shown->window(), QPoint());
        return shown->screen()
            ->grabWindow(shown->window()->winId(), at.x(), at.y(), shown->width(), shown->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    bar.setValue(20);
    EXPECT_EQ(onScreen(), lookOf(bar));
    bar.widget()->setStyleSheet(QStringLiteral("QScrollBar { background: transparent; }"));
    bar.setValue(30);
    const QImage through = onScreen();
    bool blue = false;
    for (int x = 0; x < through.width() && !blue; ++x)
        blue = through.pixelColor(x, through.height() / 2) == QColor(0, 0, 255);
    EXPECT_TRUE(blue);
}

TEST_F(ControlsTest, LabelKeepsSystemColourAndResolvesAmpersands)
{
    forms::Label light(form);
    EXPECT_EQ(light.backColor(), forms::ButtonFace);
    light.setBackColor(0x80FF);
    EXPECT_EQ(light.backColor(), 0x80FFu);
    light.setBackColor(forms::ButtonFace);
    EXPECT_EQ(light.backColor(), 0x8000000Fu);
    light.setCaption(QStringLiteral("A&&B &x"));
    EXPECT_EQ(light.displayText(), QStringLiteral("A&B x"));
    light.setUseMnemonic(false);
    EXPECT_EQ(light.displayText(), QStringLiteral("A&&B &x"));
}

TEST_F(ControlsTest, FormResizeOnlyOnChangeAndAtFirstShowing)
{
    int resizes = 0;
    form.Resize = [&] { ++resizes; };
    form.setWidth(12000);
    form.setHeight(8550);
    EXPECT_EQ(resizes, 2);
    form.setWidth(12000);
    EXPECT_EQ(resizes, 2);
    EXPECT_FLOAT_EQ(form.scaleWidth(), 11880);
    EXPECT_FLOAT_EQ(form.scaleHeight(), 8040);
    EXPECT_EQ(form.widget()->size(), QSize(792, 536));

    int loads = 0;
    int activations = 0;
    form.Load = [&] { ++loads; };
    form.Activate = [&] { ++activations; };
    form.show();
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(resizes, 3); // the first showing, size unchanged
    EXPECT_EQ(activations, 1);
    form.hide();
    form.show();
    EXPECT_EQ(resizes, 3);
    EXPECT_EQ(loads, 1);
}

TEST_F(ControlsTest, SizeOfMaximizedWindowCannotBeWritten)
{
    form.setWindowState(forms::Form::Maximized);
    EXPECT_THROW(form.setWidth(9000), forms::Error);
    EXPECT_THROW(form.setHeight(9000), forms::Error);
    form.setWindowState(forms::Form::Normal);
    EXPECT_NO_THROW(form.setWidth(9000));
}

TEST_F(ControlsTest, FixedBorderWindowHasExactlyItsClientSize)
{
    forms::Form prompt;
    prompt.setFixedBorder(true);
    prompt.setWidth(4680 + forms::Form::kFrameWidthTwips);
    prompt.setHeight(1620 + forms::Form::kFrameHeightTwips);
    prompt.show();
    QWidget *w = prompt.widget();
    EXPECT_EQ(w->size(), QSize(312, 108));
    EXPECT_EQ(w->minimumSize(), w->maximumSize()) << "the user cannot resize it";
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint);
    prompt.hide();
}

TEST_F(ControlsTest, ComboBoxEditShowsItsTextFromTheStart)
{
    forms::ComboBox combo(form, forms::ComboBox::DropDownCombo);
    combo.move(0, 0, 600, 300);
    combo.addItem(QStringLiteral("English"));
    form.show();
    auto *edit = static_cast<QComboBox *>(combo.widget())->lineEdit();
    ASSERT_NE(edit, nullptr);
    for (const QString &text : {QStringLiteral("Language语言"), QStringLiteral(" 12/ 12")}) {
        combo.setText(text);
        EXPECT_EQ(edit->cursorPosition(), 0) << text.toStdString();
    }
    combo.setListIndex(0);
    EXPECT_EQ(edit->text(), QStringLiteral("English"));
    EXPECT_EQ(edit->cursorPosition(), 0);
    form.hide();
}

TEST_F(ControlsTest, ComboBoxIsCompactAndShowsItsTextFromTheStartWhenFocused)
{
    // At a design width of 885 twips the edit field takes all of the box but its frame and a narrow arrow.
    forms::ComboBox combo(form, forms::ComboBox::DropDownCombo);
    combo.move(0, 0, 885, 300);
    combo.addItem(QStringLiteral("English"));
    form.show();
    auto *box = static_cast<QComboBox *>(combo.widget());
    QLineEdit *edit = box->lineEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_LE(edit->x(), 1);
    EXPECT_GE(edit->width(), box->width() - 18) << "box " << box->width() << ", field " << edit->width();

    // Focus from the keyboard selects the whole text; the caret stands at its start, which stays in view.
    combo.setText(QStringLiteral("Language语言"));
    // The box gets the focus event of a tab into it, as the window system delivers it.
    box->setFocus(Qt::TabFocusReason);
    QFocusEvent focusIn(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(box, &focusIn);
    QCoreApplication::processEvents();
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->cursorPosition(), 0);
    EXPECT_EQ(edit->selectedText(), QStringLiteral("Language语言"));
    // A pick from the list while it has the focus, and a text written by code, show from the start too.
    edit->setCursorPosition(3);
    combo.pickItem(0);
    EXPECT_EQ(edit->cursorPosition(), 0);
    combo.setText(QStringLiteral(" 12/ 12"));
    EXPECT_EQ(edit->cursorPosition(), 0);
    // While the user types, the caret stays where the typing put it.
    edit->setCursorPosition(4);
    combo.setText(QStringLiteral(" 12/ 12"));
    EXPECT_EQ(edit->cursorPosition(), 4);
    form.hide();
}

TEST_F(ControlsTest, UnloadCanBeCancelledAndLoadsAgain)
{
    int loads = 0;
    int cancelNext = 1;
    form.Load = [&] { ++loads; };
    form.Unload = [&](int &cancel) { cancel = cancelNext; };
    form.show();
    EXPECT_FALSE(form.unload());
    EXPECT_TRUE(form.isShown());
    cancelNext = 0;
    EXPECT_TRUE(form.unload());
    EXPECT_FALSE(form.isShown());
    form.show();
    EXPECT_EQ(loads, 2);
}

TEST_F(ControlsTest, TextBoxPositionRuleAndClamping)
{
    forms::TextBox box(form, true);
    int changes = 0;
    box.Change = [&] { ++changes; };
    box.setText(QStringLiteral("ab\r\ncd\ref"));
    EXPECT_EQ(box.text(), QStringLiteral("ab\ncd\nef"));
    EXPECT_EQ(changes, 1);
    box.setText(QStringLiteral("ab\ncd\nef"));
    EXPECT_EQ(changes, 1);

    box.setSelStart(3);
    box.setSelLength(4);
    EXPECT_EQ(box.selText(), QStringLiteral("cd\ne"));
    EXPECT_EQ(box.selText(), box.text().mid(box.selStart(), box.selLength()));
    box.setSelStart(100);
    EXPECT_EQ(box.selStart(), 8);
    box.setSelLength(5);
    EXPECT_EQ(box.selLength(), 0);
    box.setSelStart(-4);
    EXPECT_EQ(box.selStart(), 0);

    box.setSelStart(2);
    box.setSelLength(1);
    box.setSelText(QStringLiteral("X"));
    EXPECT_EQ(box.text(), QStringLiteral("abXcd\nef"));
    EXPECT_EQ(box.selStart(), 3);
    EXPECT_EQ(changes, 2);
}

// A text box with a password character shows that character for every character typed, and keeps the text.
TEST_F(ControlsTest, TextBoxShowsItsPasswordCharacter)
{
    for (const QString &mask : {QStringLiteral("*"), QStringLiteral("#")}) {
        forms::TextBox box(form);
        box.setPasswordChar(mask);
        auto *edit = qobject_cast<QLineEdit *>(box.widget());
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, QStringLiteral("tes San"));
        EXPECT_EQ(box.text(), QStringLiteral("tes San"));
        EXPECT_EQ(edit->displayText(), QString(7, mask.at(0))) << mask.toStdString();
        EXPECT_EQ(edit->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, edit), mask.at(0).unicode());
        box.setPasswordChar(QString());
        EXPECT_EQ(edit->displayText(), QStringLiteral("tes San"));
    }
}

TEST_F(ControlsTest, TextBoxMaxLengthCutsWrites)
{
    forms::TextBox box(form, true);
    box.setMaxLength(5);
    box.setText(QStringLiteral("123456789"));
    EXPECT_EQ(box.text(), QStringLiteral("12345"));
    box.setSelStart(2);
    box.setSelText(QStringLiteral("abc"));
    EXPECT_EQ(box.text(), QStringLiteral("12345"));
    box.setSelStart(0);
    box.setSelLength(2);
    box.setSelText(QStringLiteral("abc"));
    EXPECT_EQ(box.text(), QStringLiteral("ab345"));
}

TEST_F(ControlsTest, ComboBoxRaisesOnlyWhatTheOldRuntimeRaised)
{
    forms::ComboBox combo(form);
    int clicks = 0;
    int changes = 0;
    combo.Click = [&] { ++clicks; };
    combo.Change = [&] { ++changes; };
    combo.setText(QStringLiteral("Language语言"));
    EXPECT_EQ(changes, 1);
    combo.addItem(QStringLiteral("中文"));
    combo.addItem(QStringLiteral("English"));
    EXPECT_EQ(combo.text(), QStringLiteral("Language语言"));
    EXPECT_EQ(combo.listIndex(), -1);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(changes, 1);

    combo.setText(QStringLiteral(" 1/ 20"));
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(changes, 2);
    combo.pickItem(1);
    combo.pickItem(1);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(combo.text(), QStringLiteral("English"));
    EXPECT_EQ(changes, 2);

    forms::ComboBox list(form, forms::ComboBox::DropDownList);
    int listClicks = 0;
    list.Click = [&] { ++listClicks; };
    for (const char *item : {"0.5", "1", "2"})
        list.addItem(QString::fromLatin1(item));
    list.setListIndex(1);
    list.setListIndex(1);
    EXPECT_EQ(listClicks, 1);
    EXPECT_EQ(list.text(), QStringLiteral("1"));
    EXPECT_THROW(list.setText(QStringLiteral("7")), forms::Error);
    list.clear();
    EXPECT_EQ(list.listCount(), 0);
    EXPECT_EQ(listClicks, 1);
}

TEST(Dialogs, QtsOwnTextsFollowTheLocale)
{
    const QString cancel = QStringLiteral("Cancel");
    EXPECT_FALSE(forms::installQtTranslations(QLocale(QLocale::English, QLocale::UnitedStates)));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    ASSERT_TRUE(forms::installQtTranslations(QLocale(QLocale::Chinese, QLocale::China)))
        << "Qt's translations are installed with qt6-translations-l10n";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
}

TEST_F(ControlsTest, AContainersColoursStayItsOwn)
{
    // A pen colour on the viewport or a fore colour on a frame never recolours the controls inside.
    forms::PictureBox box(form);
    forms::Label inBox(box);
    forms::Frame frame(form);
    forms::Label inFrame(frame);
    forms::ImageBox imageInFrame(frame);
    const QColor text = inBox.widget()->palette().color(QPalette::WindowText);
    const QColor window = inFrame.widget()->palette().color(QPalette::Window);
    box.setForeColor(forms::rgb(255, 0, 0));
    frame.setForeColor(forms::rgb(0, 0, 255));
    frame.setBackColor(forms::rgb(0, 255, 0));
    form.setForeColor(forms::rgb(255, 0, 255));
    for (const forms::Control *inside : {static_cast<const forms::Control *>(&inBox), static_cast<const forms::Control *>(&inFrame),
                                         static_cast<const forms::Control *>(&imageInFrame)}) {
        for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            EXPECT_EQ(inside->widget()->palette().color(role), text) << role;
        EXPECT_EQ(inside->widget()->palette().color(QPalette::Window), window);
    }
    EXPECT_EQ(box.widget()->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    inBox.setForeColor(forms::rgb(0, 128, 0));
    EXPECT_EQ(inBox.widget()->palette().color(QPalette::WindowText), QColor(0, 128, 0));
}

TEST(Dialogs, TestsAnswerMessageBoxesAndSeeThem)
{
    forms::ScriptedDialogs scripted;
    scripted.queueAnswer(forms::vbNo);
    EXPECT_EQ(forms::msgBox(QStringLiteral("是否打开数据库中链接的文件:"), forms::vbYesNo, QStringLiteral("提示")),
              forms::vbNo);
    EXPECT_EQ(forms::msgBox(QStringLiteral("未找到关联图片!"), forms::vbOKOnly, QStringLiteral("提示")), forms::vbOK);
    ASSERT_EQ(scripted.messageBoxes().size(), 2);
    EXPECT_EQ(scripted.messageBoxes().at(0).title, QStringLiteral("提示"));
    EXPECT_EQ(scripted.messageBoxes().at(0).style, forms::vbYesNo);
    EXPECT_EQ(scripted.messageBoxes().at(1).text, QStringLiteral("未找到关联图片!"));
    EXPECT_EQ(forms::buttonText(forms::vbYes), QStringLiteral("是"));
    EXPECT_EQ(forms::buttonText(forms::vbCancel), QStringLiteral("取消"));
}

TEST(Dialogs, OpenDialogCancelIsAFailureTheCallerSees)
{
    forms::ScriptedDialogs scripted;
    forms::CommonDialog dialog;
    dialog.setFilter(QStringLiteral("All Files(*.*)|*.*|MDB Files(*.MDB)|*.MDB|PMT Files(*.PMT)|*.PMT"));
    dialog.setFilterIndex(3);
    EXPECT_THROW(dialog.showOpen(), forms::Cancelled);
    scripted.queueOpenFile(QStringLiteral("/data/a.pmt"));
    dialog.showOpen();
    EXPECT_EQ(dialog.fileName(), QStringLiteral("/data/a.pmt"));
    ASSERT_EQ(scripted.openRequests().size(), 2);
    EXPECT_EQ(scripted.openRequests().at(0).filterIndex, 3);
    EXPECT_THROW(dialog.showColor(), forms::Cancelled);
    EXPECT_THROW(dialog.showFont(), forms::Cancelled);
}

TEST(Dialogs, ColourDialogOpensOnTheLastChoiceAndACancelChangesNothing)
{
    forms::ScriptedDialogs scripted;
    forms::CommonDialog dialog;
    dialog.setColor(forms::rgb(255, 0, 0));
    scripted.queueColor(forms::rgb(0, 128, 255));
    dialog.showColor();
    EXPECT_EQ(dialog.color(), forms::rgb(0, 128, 255));

    EXPECT_THROW(dialog.showColor(), forms::Cancelled) << "CancelError is set on a placed control";
    EXPECT_EQ(dialog.color(), forms::rgb(0, 128, 255));

    dialog.setCancelError(false);
    dialog.showColor();
    EXPECT_EQ(dialog.color(), forms::rgb(0, 128, 255)) << "without CancelError a cancel returns quietly";
    EXPECT_EQ(scripted.colorInitials(),
              (QList<forms::OleColor>{forms::rgb(255, 0, 0), forms::rgb(0, 128, 255), forms::rgb(0, 128, 255)}));
}

TEST(Dialogs, FilterPatternsMatchWithoutRegardToCase)
{
    EXPECT_EQ(forms::qtNameFilters(QStringLiteral("All Files(*.*)|*.*|PMT Files(*.PMT)|*.PMT;*.mdb")),
              (QStringList{QStringLiteral("All Files(*.*) (*.*)"),
                           QStringLiteral("PMT Files(*.PMT) (*.[pP][mM][tT] *.[mM][dD][bB])")}));
}

} // namespace
