// Zoom, scroll bars, the navigator frame drag and the splitter bars on a library whose pictures are twice as
// wide as high, in a view area of 6000 x 4000 twips (the picture is fitted to the full width: 6000 x 3000).
#include "viewer/window/statement.h"

#include "library/handoff.h"
#include "platform/forms/scripteddialogs.h"
#include "platform/system/programfolder.h"
#include "tools/makesample/samplegen.h"
#include "viewer/view/decodeworker.h"
#include "viewer/window/statementicons.h"

#include <QAbstractSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr float kViewWidth = 6000;  // view area: the viewport less its scroll bars
constexpr float kViewHeight = 4000;

class ZoomTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        sys::setProgramFolder(dir.path());
        forms::setExitFunction([](int) {});
        const samplegen::LibraryOptions options = libraryOptions();
        QString error;
        ASSERT_TRUE(samplegen::makeLibrary(dir.filePath("lib.pmt"), options, &error)) << error.toStdString();
        ASSERT_TRUE(library::writeHandOffFile(dir.path(), QStringLiteral("lib.pmt")));
        w = std::make_unique<statement>();
        w->load();
        ASSERT_TRUE(w->isLibraryOpen());
    }
    virtual samplegen::LibraryOptions libraryOptions() const
    {
        samplegen::LibraryOptions options;
        options.pictureCount = 2;
        options.sizes = {{800, 400}};
        options.formats = {samplegen::PictureFormat::Bmp};
        return options;
    }
    void TearDown() override
    {
        w.reset();
        forms::setExitFunction(nullptr);
        sys::setProgramFolder(QString());
    }

    // The picture view at a known size, fitted.
    void fitIntoKnownView()
    {
        w->Picture1.setWidth(kViewWidth + 290);
        w->Picture1.setHeight(kViewHeight + 320);
        w->FitPictureLayout();
        w->Slider1.setValue(20);
        ASSERT_FLOAT_EQ(w->View.FitImageWidth, kViewWidth);
        ASSERT_FLOAT_EQ(w->View.FitImageHeight, kViewWidth / 2);
    }

    // The marks' frames shown over the picture; hiding them shows whether a handler draws them again.
    bool marksShown() const { return w->Shapebs[1] && w->Shapebs[1]->isVisible(); }
    void hideMarks()
    {
        ASSERT_TRUE(w->Shapebs[1]);
        w->Shapebs[1]->setVisible(false);
    }

    float boxWidth() const { return w->Picture3.width(); }
    float boxHeight() const { return w->Picture3.height(); }

    QTemporaryDir dir;
    forms::ScriptedDialogs dialogs;
    std::unique_ptr<statement> w;
};

struct ZoomCase
{
    int slider;
    float width, height, left, top;
    int hPage, vPage;
};

class ZoomTableTest : public ZoomTest, public testing::WithParamInterface<ZoomCase>
{
};

TEST_P(ZoomTableTest, SliderSizesAndCentresThePictureAndTheFrame)
{
    const ZoomCase &c = GetParam();
    fitIntoKnownView();
    // From another zoom and pan: a change of the zoom puts the scroll bars back to the middle.
    w->Slider1.setValue(50);
    w->HScroll1.setValue(17);
    w->Slider1.setValue(c.slider);
    EXPECT_FLOAT_EQ(w->Image1.width(), c.width);
    EXPECT_FLOAT_EQ(w->Image1.height(), c.height);
    EXPECT_FLOAT_EQ(w->Image1.left(), c.left);
    EXPECT_FLOAT_EQ(w->Image1.top(), c.top);
    EXPECT_EQ(w->HScroll1.largeChange(), c.hPage);
    EXPECT_EQ(w->VScroll1.largeChange(), c.vPage);
    EXPECT_EQ(w->HScroll1.value(), 0);
    EXPECT_EQ(w->VScroll1.value(), 0);
    // The frame shows the visible part of the zoomed view area, centred in the navigator box.
    const float part = c.slider > 20 ? 20.0f / c.slider : 1.0f;
    EXPECT_NEAR(w->Shape1.width(), boxWidth() * part, 0.01);
    EXPECT_NEAR(w->Shape1.height(), boxHeight() * part, 0.01);
    EXPECT_NEAR(w->Shape1.left(), (boxWidth() - w->Shape1.width()) / 2, 0.01);
    EXPECT_FLOAT_EQ(w->View.FrameCentreLeft, w->Shape1.left());
    EXPECT_FLOAT_EQ(w->View.ImageCentreLeft, c.left);
    EXPECT_EQ(w->Command11.left(), w->HScroll1.left() + w->HScroll1.width());
}

// Page steps: the view area in scroll units, the overflow counting 100; 32767 where the picture does not
// overflow (or the step would not be a whole number from 1 to 32767).
const ZoomCase kZoomCases[] = {
    {0, 0, 0, 3000, 2000, 32767, 32767},
    {10, 3000, 1500, 1500, 1250, 32767, 32767},
    {20, 6000, 3000, 0, 500, 32767, 32767},
    {25, 7500, 3750, -750, 125, 400, 32767},
    {30, 9000, 4500, -1500, -250, 200, 800},
    {40, 12000, 6000, -3000, -1000, 100, 200},
    {100, 30000, 15000, -12000, -5500, 25, 36},
};

INSTANTIATE_TEST_SUITE_P(Zoom, ZoomTableTest, testing::ValuesIn(kZoomCases),
                         [](const testing::TestParamInfo<ZoomCase> &info) {
                             return "Slider" + std::to_string(info.param.slider);
                         });

TEST_F(ZoomTest, ScrollBarsPanOverTheZoomedViewAreaToBothEnds)
{
    fitIntoKnownView();
    w->Slider1.setValue(100);
    w->HScroll1.setValue(50);
    EXPECT_FLOAT_EQ(w->Image1.left(), -24000) << "the right edge at the view area's right edge";
    EXPECT_NEAR(w->Shape1.left() + w->Shape1.width(), boxWidth(), 0.01) << "the frame touches the box's edge";
    w->HScroll1.setValue(-50);
    EXPECT_FLOAT_EQ(w->Image1.left(), 0);
    EXPECT_NEAR(w->Shape1.left(), 0, 0.01);
    w->VScroll1.setValue(50);
    EXPECT_FLOAT_EQ(w->Image1.top(), -5500 - 8000);
    EXPECT_NEAR(w->Shape1.top() + w->Shape1.height(), boxHeight(), 0.01);

    // At the fitted size the scroll bars move nothing; below it the picture moves, the other way, and the
    // frame stays.
    w->Slider1.setValue(20);
    w->HScroll1.setValue(50);
    EXPECT_FLOAT_EQ(w->Image1.left(), 0);
    w->Slider1.setValue(10);
    w->HScroll1.setValue(50);
    EXPECT_FLOAT_EQ(w->Image1.left(), 3000);
    EXPECT_FLOAT_EQ(w->Shape1.left(), 0);
}

// The view's one-pixel border stays drawn round a zoomed picture panned to either end.
TEST_F(ZoomTest, AZoomedPictureStaysInsideTheViewBorder)
{
    fitIntoKnownView();
    w->Slider1.setValue(100);
    QWidget *view = w->Picture1.widget();
    const QColor border = view->palette().color(QPalette::Dark);
    for (int pan : {-50, 0, 50}) {
        w->HScroll1.setValue(pan);
        w->VScroll1.setValue(pan);
        const QImage shown = view->grab().toImage();
        const int right = shown.width() - 1, bottom = shown.height() - 1;
        const QPoint edges[] = {{0, bottom / 2}, {right / 2, 0}, {right, bottom / 2}, {right / 2, bottom}};
        for (const QPoint &edge : edges)
            EXPECT_EQ(shown.pixel(edge), border.rgb()) << "pan " << pan << " at " << edge.x() << "," << edge.y();
    }
}

TEST_F(ZoomTest, DraggedThumbPansWithoutMarksUntilItIsLetGo)
{
    fitIntoKnownView();
    w->Slider1.setValue(40);
    EXPECT_TRUE(marksShown()) << "a zoom draws the marks";
    hideMarks();
    auto *bar = static_cast<QAbstractSlider *>(w->HScroll1.widget());
    bar->setSliderDown(true);
    bar->setSliderPosition(30);
    EXPECT_FLOAT_EQ(w->Image1.left(), -3000 - 3000 * 30 / 50.0f) << "Scroll pans";
    EXPECT_FALSE(marksShown()) << "Scroll leaves the marks";
    bar->setSliderDown(false);
    EXPECT_TRUE(marksShown()) << "the Change at the end of the drag draws them";

    // The slider dragged by the user zooms at every position.
    auto *slider = static_cast<QAbstractSlider *>(w->Slider1.widget());
    slider->setSliderDown(true);
    slider->setSliderPosition(60);
    EXPECT_FLOAT_EQ(w->Image1.width(), 18000);
    slider->setSliderDown(false);
    EXPECT_EQ(w->Slider1.value(), 60);
}

TEST_F(ZoomTest, NavigatorFrameDragSetsTheScrollBarsAndTheReleasePutsItUnderTheMouse)
{
    fitIntoKnownView();
    w->Slider1.setValue(40);
    const float bw = boxWidth();
    const float bh = boxHeight();
    const float frameLeft = w->Shape1.left();
    ASSERT_NEAR(frameLeft, bw / 4, 0.01);

    w->Picture3_MouseDown(1, 0, bw / 2, bh / 2);
    EXPECT_EQ(w->Picture3.mousePointer(), forms::CustomPointer);
    EXPECT_EQ(w->Picture3.mouseIcon(), w->ImageList1.image(viewer::IconFrameDrag));

    // An eighth of the box to the right: the value that position stands for, and the frame put there.
    w->Picture3_MouseMove(1, 0, bw / 2 + bw / 8, bh / 2);
    EXPECT_EQ(w->HScroll1.value(), 24);
    EXPECT_EQ(w->VScroll1.value(), 0);
    EXPECT_NEAR(w->Shape1.left(), frameLeft + bw / 4 * 24 / 50, 0.01);
    EXPECT_FLOAT_EQ(w->Image1.left(), -3000 - 3000 * 24 / 50.0f);
    EXPECT_EQ(w->Picture3.mousePointer(), forms::CustomPointer);

    // Past the box's right edge: against the edge, 49 (the room plus one twip divides), the arrow pointer.
    w->Picture3_MouseMove(1, 0, bw / 2 + bw, bh / 2);
    EXPECT_EQ(w->HScroll1.value(), 49);
    EXPECT_EQ(w->Picture3.mousePointer(), forms::ArrowPointer);
    const float imageLeft = w->Image1.left();
    w->Picture3_MouseUp(1, 0, bw * 0.9f, bh / 2);
    EXPECT_NEAR(w->Shape1.left(), bw - w->Shape1.width(), 0.01) << "the release puts the frame at the edge";
    EXPECT_EQ(w->HScroll1.value(), 49);
    EXPECT_FLOAT_EQ(w->Image1.left(), imageLeft);

    // A drag that starts outside the frame moves nothing, and its release changes nothing.
    const float left = w->Shape1.left();
    w->Picture3_MouseDown(1, 0, 2, 2);
    EXPECT_EQ(w->Picture3.mousePointer(), forms::ArrowPointer);
    w->Picture3_MouseMove(1, 0, bw / 2, bh / 2);
    EXPECT_EQ(w->Picture3.mousePointer(), forms::ArrowPointer);
    EXPECT_FLOAT_EQ(w->Shape1.left(), left);
    w->Picture3_MouseUp(1, 0, left + 30, bh / 2);
    EXPECT_FLOAT_EQ(w->Shape1.left(), left);
    EXPECT_EQ(w->HScroll1.value(), 49);

    // Hover: the hover icon over the frame, the arrow elsewhere; two buttons only hover.
    w->Picture3_MouseMove(0, 0, left + 30, bh / 2);
    EXPECT_EQ(w->Picture3.mousePointer(), forms::CustomPointer);
    EXPECT_EQ(w->Picture3.mouseIcon(), w->ImageList1.image(viewer::IconFrameHover));
    w->Picture3_MouseMove(3, 0, 2, 2);
    EXPECT_EQ(w->Picture3.mousePointer(), forms::ArrowPointer);
    EXPECT_FLOAT_EQ(w->Shape1.left(), left);
}

TEST_F(ZoomTest, ThumbnailDragWorksInItsOwnCoordinatesAndGivesTheSliderTheFocus)
{
    fitIntoKnownView();
    w->Slider1.setValue(40);
    const float dx = w->Image2.left();
    const float dy = w->Image2.top();
    const float bh = boxHeight();
    // Press at the frame's centre, in the thumbnail's coordinates; drag a quarter of the box up.
    w->Image2_MouseDown(1, 0, boxWidth() / 2 - dx, bh / 2 - dy);
    w->Image2_MouseMove(1, 0, boxWidth() / 2 - dx, bh / 4 - dy);
    EXPECT_EQ(w->HScroll1.value(), 0);
    EXPECT_EQ(w->VScroll1.value(), -49);
    EXPECT_NEAR(w->Shape1.top(), bh / 4 - bh / 4 * 49 / 50, 0.01);
    w->Image2_MouseUp(1, 0, boxWidth() / 2 - dx, bh / 4 - dy);
    EXPECT_NEAR(w->Shape1.top(), 0, 0.01);
    EXPECT_TRUE(w->Slider1.hasFocus());
}

TEST_F(ZoomTest, NavigatorMoveRunsTheLayoutGuard)
{
    w->Form_Resize();
    w->TreeView1.setWidth(299);
    w->Picture3_MouseMove(0, 0, 1, 1);
    EXPECT_EQ(w->TreeView1.width(), 1980);
    w->TreeView1.setWidth(299);
    w->Picture1_MouseMove(0, 0, 1, 1);
    EXPECT_EQ(w->TreeView1.width(), 1980);
}

TEST_F(ZoomTest, VerticalSplitterFollowsTheLeftButtonAndRefits)
{
    w->Form_Resize();
    w->Slider1.setValue(40);
    w->HScroll1.setValue(20);
    hideMarks();

    // No button, or another button: the pointer only.
    w->Label2_MouseMove(0, 0, 50, 10);
    EXPECT_EQ(w->mousePointer(), forms::SizeWEPointer);
    w->Label2_MouseMove(0, 0, 0, 10);
    EXPECT_EQ(w->mousePointer(), forms::DefaultPointer);
    w->Label2_MouseDown(2, 0, 50, 10);
    w->Label2_MouseMove(2, 0, -500, 10);
    w->Label2_MouseMove(3, 0, -500, 10);
    EXPECT_EQ(w->TreeView1.width(), 1980);
    EXPECT_EQ(w->Slider1.value(), 40);

    w->Label2_MouseDown(1, 0, 50, 10);
    w->Label2_MouseMove(1, 0, -500, 10);
    EXPECT_EQ(w->Label2.left(), 1655);
    EXPECT_EQ(w->TreeView1.width(), 1480);
    EXPECT_EQ(w->Picture1.left(), 1825);
    EXPECT_EQ(w->Picture1.width(), 7770);
    EXPECT_EQ(w->HScroll1.width(), 7480);
    EXPECT_EQ(w->VScroll1.left(), 7480);
    for (const forms::Control *c : {static_cast<const forms::Control *>(&w->Text1), static_cast<const forms::Control *>(&w->RichTextBox1)}) {
        EXPECT_EQ(c->left(), 1825);
        EXPECT_EQ(c->width(), 7770);
    }
    EXPECT_EQ(w->Label1.left(), 1825);
    EXPECT_EQ(w->Command26.left(), 2275);
    EXPECT_EQ(w->Command25.left(), 2275 + w->Command26.width());
    EXPECT_EQ(w->Label3.left(), 2825);
    EXPECT_EQ(w->Label3.width(), 6770);
    // Refitted to the new view, zoom and pan back to the fitted, centred view, marks redrawn.
    EXPECT_FLOAT_EQ(w->View.FitImageWidth, 7770 - 290);
    EXPECT_EQ(w->Slider1.value(), 20);
    EXPECT_EQ(w->HScroll1.value(), 0);
    EXPECT_FLOAT_EQ(w->Shape1.width(), w->Picture3.width());
    EXPECT_TRUE(marksShown());

    // One fast step takes the tree below its threshold; moves left of the press position are then ignored,
    // one right of it is followed again.
    w->Label2_MouseMove(1, 0, -1100, 10);
    EXPECT_EQ(w->TreeView1.width(), 380);
    w->Label2_MouseMove(1, 0, -50, 10);
    EXPECT_EQ(w->TreeView1.width(), 380);
    w->Label2_MouseMove(1, 0, 1700, 10);
    EXPECT_EQ(w->TreeView1.width(), 2080);
    w->Label2_MouseUp(1, 0, 0, 0);
    EXPECT_EQ(w->TreeView1.width(), 2080) << "a split within range stays";
}

TEST_F(ZoomTest, SplitterStepWithANegativeWidthEndsThereAndTheReleaseLaysOut)
{
    w->Form_Resize();
    w->Slider1.setValue(40);
    w->Label2_MouseDown(1, 0, 50, 10);
    // The tree's width would be negative: the bar has moved, the rest of the step does not happen.
    w->Label2_MouseMove(1, 0, -2100, 10);
    EXPECT_EQ(w->Label2.left(), 55);
    EXPECT_EQ(w->TreeView1.width(), 1980);
    EXPECT_EQ(w->Picture1.left(), 2325);
    EXPECT_EQ(w->Slider1.value(), 40) << "no refit";

    // A step that leaves the tree narrower than the guard allows: the release lays the window out again.
    w->Label2_MouseDown(1, 0, 50, 10);
    w->Label2_MouseMove(1, 0, 280 - 1980, 10);
    ASSERT_LT(w->TreeView1.width(), 300);
    w->Label2_MouseUp(1, 0, 0, 0);
    EXPECT_EQ(w->TreeView1.width(), 1980);
    EXPECT_EQ(w->Picture1.left(), 2325);
}

TEST_F(ZoomTest, HorizontalSplitterMovesTheBoundaryBetweenViewAndNotes)
{
    w->Form_Resize();
    const float notesBottom = w->Text1.top() + w->Text1.height();
    w->Label3_MouseMove(0, 0, 10, 100);
    EXPECT_EQ(w->mousePointer(), forms::SizeNSPointer);
    w->Label3_MouseDown(1, 0, 10, 100);
    w->Label3_MouseMove(1, 0, 10, 300);
    EXPECT_EQ(w->Label3.top(), 6940 + 300);
    EXPECT_EQ(w->Picture1.height(), 7100);
    EXPECT_EQ(w->HScroll1.top(), 7100 - 320);
    EXPECT_EQ(w->VScroll1.height(), 7100 - 300);
    EXPECT_EQ(w->Text1.top(), 7500);
    EXPECT_EQ(w->RichTextBox1.height(), 450);
    EXPECT_EQ(w->Text1.top() + w->Text1.height(), notesBottom);
    EXPECT_EQ(w->Label1.top(), 7260);
    EXPECT_EQ(w->Command25.top(), 7235);
    EXPECT_FLOAT_EQ(w->View.FitImageWidth, w->Picture1.width() - 290);

    // The notes are below their threshold: further down is ignored, up past the press position followed.
    w->Label3_MouseMove(1, 0, 10, 100);
    EXPECT_EQ(w->Text1.height(), 450);
    w->Label3_MouseMove(1, 0, 10, -500);
    EXPECT_EQ(w->Text1.height(), 950);
    EXPECT_EQ(w->Picture1.height(), 6600);
}

} // namespace

namespace {

// The first picture a JPEG of 4800 x 2400: fitted into the 400 pixel wide view it is decoded at an eighth,
// 600 x 300 pixels.
class ZoomDetailTest : public ZoomTest
{
protected:
    samplegen::LibraryOptions libraryOptions() const override
    {
        samplegen::LibraryOptions options = ZoomTest::libraryOptions();
        // The second picture, a GIF, is decoded whole.
        options.formats = {samplegen::PictureFormat::Jpeg, samplegen::PictureFormat::Gif};
        options.largePicture = 1;
        options.largeSize = kOwnSize;
        return options;
    }

    struct Shown
    {
        QSize pictureSize;
        QString sizeRegister, info;
        QRectF image, frame;
    };
    Shown shown()
    {
        w->Image1_MouseMove(0, 0, w->Image1.width() / 2, w->Image1.height() / 2);
        return {w->shownPictureSize(), w->Text12.text(), w->Label12.caption(),
                QRectF(w->Image1.left(), w->Image1.top(), w->Image1.width(), w->Image1.height()),
                QRectF(w->Shape1.left(), w->Shape1.top(), w->Shape1.width(), w->Shape1.height())};
    }
    static void expectSameSizes(const Shown &a, const Shown &b)
    {
        EXPECT_EQ(a.pictureSize, b.pictureSize);
        EXPECT_EQ(a.sizeRegister, b.sizeRegister);
        EXPECT_EQ(a.info, b.info);
    }

    // The view's picture in device pixels at the zoom of the moment.
    QSize shownPixels() const
    {
        const qreal ratio = w->Image1.widget()->devicePixelRatioF();
        return QSize(qCeil(forms::toPixels(w->Image1.width()) * ratio), qCeil(forms::toPixels(w->Image1.height()) * ratio));
    }
    // Waits until the background decode has run and its result, if any, has been handed over.
    void settle()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->decodeWorker().isIdle(); }, kDetailWaitMs));
        QCoreApplication::processEvents();
    }

    static constexpr QSize kOwnSize{4800, 2400};
    static constexpr int kDetailWaitMs = 20000;
};

TEST_F(ZoomDetailTest, ZoomedBeyondTheFittedDecodeShowsMoreDetailWithTheSameSizes)
{
    w->Picture1.setWidth(kViewWidth + 290);
    w->Picture1.setHeight(kViewHeight + 320);
    w->FitPictureLayout();
    w->Slider1.setValue(20);
    const QImage reduced = w->shownPicture();
    ASSERT_EQ(reduced.size(), QSize(600, 300));
    EXPECT_EQ(w->Image1.picture().cacheKey(), reduced.cacheKey());
    EXPECT_TRUE(w->Picture2.picture().isNull()) << "no full detail before a zoom asks for it";
    const Shown fitted = shown();
    EXPECT_EQ(fitted.pictureSize, kOwnSize);
    EXPECT_TRUE(fitted.info.contains(QStringLiteral("4800")));

    // 1.5 times the fit (600 pixels wide): the fitted decode covers it and is drawn meanwhile, but drawn near
    // its own size it would be resampled and show its finest detail aliased; a detail reduced smoothly to the
    // size shown is made.
    w->Slider1.setValue(30);
    EXPECT_EQ(w->Image1.picture().cacheKey(), reduced.cacheKey());
    expectSameSizes(shown(), fitted);
    EXPECT_TRUE(w->isDecodingDetail());
    settle();
    const QImage smooth = w->Image1.picture();
    EXPECT_EQ(smooth.size(), shownPixels());
    EXPECT_NE(smooth.cacheKey(), reduced.cacheKey());
    w->Slider1.setValue(20);

    // Twice the fit (800 pixels) needs more than the fitted decode holds: at once the fitted decode drawn
    // larger (the detail held, made for 1.5 times), then the detail at the size shown, made in the background
    // from a decode of at most four times it, at the zoom's own place. It is not the full detail, which the
    // measuring box would get.
    w->Slider1.setValue(40);
    EXPECT_EQ(w->Image1.picture().cacheKey(), smooth.cacheKey()) << "the window does not wait for the decode";
    EXPECT_FLOAT_EQ(w->Image1.width(), 2 * kViewWidth);
    EXPECT_TRUE(w->isDecodingDetail());
    const QSize twice = shownPixels();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Image1.picture().size() == twice; }, kDetailWaitMs));
    const QImage detail = w->Image1.picture();
    EXPECT_TRUE(w->Picture2.picture().isNull());
    const Shown zoomed = shown();
    expectSameSizes(zoomed, fitted);
    EXPECT_FLOAT_EQ(zoomed.image.width(), 2 * kViewWidth);
    EXPECT_FLOAT_EQ(zoomed.image.left(), -kViewWidth / 2);
    EXPECT_NEAR(zoomed.frame.width(), fitted.frame.width() / 2, 0.01);
    // The same picture: a pixel of the detail and the fitted decode's pixel over it agree.
    const QColor a = detail.pixelColor(200, 200), b = reduced.pixelColor(150, 150);
    EXPECT_NEAR(a.red(), b.red(), 48);
    EXPECT_NEAR(a.green(), b.green(), 48);
    EXPECT_NEAR(a.blue(), b.blue(), 48);

    // Back to the fit: the fitted decode again, the detail kept for the next zoom to its size.
    w->Slider1.setValue(20);
    EXPECT_EQ(w->Image1.picture().cacheKey(), reduced.cacheKey());
    const Shown again = shown();
    expectSameSizes(again, fitted);
    EXPECT_EQ(again.image, fitted.image);
    w->Slider1.setValue(40);
    EXPECT_EQ(w->Image1.picture().cacheKey(), detail.cacheKey()) << "decoded once";
    EXPECT_FALSE(w->isDecodingDetail());

    // Five times the fit (2000 pixels): less than half the picture, made in its place.
    w->Slider1.setValue(100);
    EXPECT_EQ(w->Image1.picture().cacheKey(), detail.cacheKey()) << "the smaller detail drawn larger meanwhile";
    const QSize five = shownPixels();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Image1.picture().size() == five; }, kDetailWaitMs));
    EXPECT_TRUE(w->Picture2.picture().isNull());
    // The full detail when asked for, given to the measuring box.
    const QImage full = w->fullPicture();
    EXPECT_EQ(full.size(), kOwnSize);
    EXPECT_EQ(w->Picture2.picture().cacheKey(), full.cacheKey());

    // The next picture is decoded whole and drops the first one's full detail.
    w->Command2_Click();
    EXPECT_EQ(w->shownPicture().size(), QSize(800, 400));
    EXPECT_NE(w->Picture2.picture().cacheKey(), full.cacheKey());
}

// A decode of more detail that nobody waits for any more never shows: a zoom back to the fit drops it, and so
// does the next picture.
TEST_F(ZoomDetailTest, AZoomBackOrTheNextPictureDropsTheDetailStillDecoding)
{
    w->Picture1.setWidth(kViewWidth + 290);
    w->Picture1.setHeight(kViewHeight + 320);
    w->FitPictureLayout();
    const QImage reduced = w->shownPicture();
    ASSERT_EQ(reduced.size(), QSize(600, 300));

    w->Slider1.setValue(60);
    ASSERT_TRUE(w->isDecodingDetail());
    w->Slider1.setValue(20);
    EXPECT_FALSE(w->isDecodingDetail());
    settle();
    EXPECT_EQ(w->Image1.picture().cacheKey(), reduced.cacheKey());
    EXPECT_TRUE(w->Picture2.picture().isNull()) << "the dropped decode was not kept";
    EXPECT_FLOAT_EQ(w->Image1.width(), kViewWidth);

    // Zoomed in again: a decode of its own for the zoom of the moment it arrives, shown at that zoom.
    w->Slider1.setValue(40);
    w->Slider1.setValue(80);
    const QSize four = shownPixels();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->Image1.picture().size() == four; }, kDetailWaitMs));
    EXPECT_FLOAT_EQ(w->Image1.width(), 4 * kViewWidth);
    EXPECT_TRUE(w->Picture2.picture().isNull());

    // The next picture while the previous one's detail decodes: the new picture stays.
    w->Command2_Click();
    w->Command1_Click();
    ASSERT_EQ(w->Text3.text().trimmed(), QStringLiteral("1"));
    w->Slider1.setValue(80);
    ASSERT_TRUE(w->isDecodingDetail());
    w->Command2_Click();
    EXPECT_FALSE(w->isDecodingDetail());
    settle();
    EXPECT_EQ(w->shownPicture().size(), QSize(800, 400));
    EXPECT_EQ(w->Image1.picture().size(), QSize(800, 400));
    EXPECT_EQ(w->Picture2.picture().size(), QSize(800, 400));
}

} // namespace
