// The drawing tools of the main window: tool, width and colour choices, the colour dialog, hiding the
// picture, and the pen on the viewport: rubber bands that leave nothing behind, the released figures and
// how long strokes stay.
#include "viewer/window/statement.h"

#include "platform/forms/scripteddialogs.h"
#include "platform/system/programfolder.h"
#include "viewer/view/pen.h"
#include "viewer/window/statementicons.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

constexpr float kTwips = 15; // twips per pixel in these tests' window

class DrawingToolsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        sys::setProgramFolder(dir.path());
        forms::setExitFunction([](int) {});
        w.load();
        ASSERT_EQ(w.Picture1.image().width(), 440);
        QDir::setCurrent(QDir::tempPath());
    }
    void TearDown() override
    {
        forms::setExitFunction(nullptr);
        sys::setProgramFolder(QString());
    }

    // Every tool click on its own: DrawTool, PenWidth and which icons are flat.
    struct ToolState {
        short tool;
        float width;
        QList<forms::ImageBox *> flat;
    };
    ToolState state()
    {
        ToolState s{w.DrawTool, w.PenWidth, {}};
        for (forms::ImageBox *icon : icons())
            if (icon->appearance() == 0)
                s.flat << icon;
        return s;
    }
    QList<forms::ImageBox *> icons()
    {
        return {&w.Image7, &w.Image8, &w.Image9, &w.Image10, &w.Image12, &w.Image3, &w.Image4, &w.Image5, &w.Image6};
    }

    // A surface that is not one colour, so that a band left behind or a wrong colour shows.
    void paintBackground()
    {
        QImage pattern(440, 380, QImage::Format_RGB32);
        for (int y = 0; y < pattern.height(); ++y)
            for (int x = 0; x < pattern.width(); ++x)
                pattern.setPixel(x, y, qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, ((x + y) * 3) & 0xFF));
        w.Picture1.cls();
        w.Picture1.paintPicture(pattern, 0, 0, 440 * kTwips, 380 * kTwips);
    }

    // A drag in pixels of the viewport through points, with the button mask held during the moves.
    void drag(const QList<QPoint> &points, int button = forms::LeftButton)
    {
        auto at = [](int pixels) { return pixels * kTwips; };
        w.Picture1_MouseDown(button, 0, at(points.first().x()), at(points.first().y()));
        for (const QPoint &p : points.mid(1))
            w.Picture1_MouseMove(button, 0, at(p.x()), at(p.y()));
        w.Picture1_MouseUp(button, 0, at(points.last().x()), at(points.last().y()));
    }

    QTemporaryDir dir;
    forms::ScriptedDialogs dialogs;
    statement w;
};

TEST_F(DrawingToolsTest, ToolAndWidthChoices)
{
    struct Case {
        const char *what;
        std::function<void(statement &)> choose;
        short tool;
        float width;
        QList<forms::ImageBox *> flat; // empty: the icons as they were
    };
    const Case cases[] = {
        {"line icon", [](statement &s) { s.Image7_Click(); }, view::LineTool, 2, {&w.Image7, &w.Image4}},
        {"ellipse icon", [](statement &s) { s.Image9_Click(); }, view::EllipseTool, 2, {&w.Image9, &w.Image4}},
        {"eraser icon", [](statement &s) { s.Image12_Click(); }, view::EraserTool, 4, {&w.Image12, &w.Image6}},
        {"width 3 icon", [](statement &s) { s.Image5_Click(); }, view::FreehandTool, 3, {&w.Image10, &w.Image5}},
        {"eraser in the list",
         [](statement &s) { s.Combo6.pickItem(4); }, view::EraserTool, 4, {}},
        {"rectangle in the list",
         [](statement &s) { s.Combo6.pickItem(2); }, view::RectangleTool, 2, {}},
        {"width 7 in the list", [](statement &s) { s.Combo5.pickItem(6); }, view::FreehandTool, 7, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // From the start-up state: freehand, width 2.
        w.Image10_Click();
        w.Image4_Click();
        w.DrawTool = view::FreehandTool;
        w.PenWidth = 2;
        const ToolState before = state();
        const QString listTool = w.Combo6.text();
        c.choose(w);
        const ToolState after = state();
        EXPECT_EQ(after.tool, c.tool);
        EXPECT_EQ(after.width, c.width);
        EXPECT_EQ(after.flat, c.flat.isEmpty() ? before.flat : c.flat);
        if (QString(c.what).contains(QStringLiteral("icon"))) {
            EXPECT_EQ(w.Combo6.text(), listTool) << "icons leave the list alone";
        }
    }
    // The list's width also sets the hovered mark's frame; a width chosen after the eraser applies to it.
    EXPECT_EQ(w.Shape3.borderWidth(), 7);
    w.Image12_Click();
    w.Image3_Click();
    EXPECT_EQ(w.DrawTool, view::EraserTool);
    EXPECT_EQ(w.PenWidth, 1);
    EXPECT_EQ(w.Shape3.borderWidth(), 7) << "width icons leave the mark frame alone";
}

TEST_F(DrawingToolsTest, SwatchesAndTheColourDialog)
{
    const QString folder = QDir::currentPath();
    // A cancelled dialog changes nothing, not even the current folder.
    w.Label4_Click();
    EXPECT_EQ(dialogs.colorRequests(), 1);
    EXPECT_EQ(w.Label4.backColor(), 255u);
    EXPECT_EQ(QDir::currentPath(), folder);

    dialogs.queueColor(forms::rgb(10, 20, 30));
    w.Label4_Click();
    for (forms::OleColor colour : {w.Label4.backColor(), w.Picture1.foreColor(), w.Frame1.foreColor(), w.Shape3.borderColor()})
        EXPECT_EQ(colour, forms::rgb(10, 20, 30));
    EXPECT_EQ(QDir(QDir::currentPath()).canonicalPath(), QDir(dir.path()).canonicalPath());
    EXPECT_EQ(w.Label5.borderStyle(), 0) << "the dialog leaves the swatches' borders";

    // A swatch after a custom colour: the pen changes, the custom swatch and the mark frame keep theirs.
    w.Label8_Click();
    EXPECT_EQ(w.Picture1.foreColor(), forms::rgb(0, 0, 255));
    EXPECT_EQ(w.Frame1.foreColor(), forms::rgb(0, 0, 255));
    EXPECT_EQ(w.Label4.backColor(), forms::rgb(10, 20, 30));
    EXPECT_EQ(w.Shape3.borderColor(), forms::rgb(10, 20, 30));
    for (forms::Label *swatch : {&w.Label5, &w.Label6, &w.Label7, &w.Label8, &w.Label9, &w.Label10, &w.Label11, &w.Label4})
        EXPECT_EQ(swatch->borderStyle(), swatch == &w.Label8 ? 0 : 1) << swatch->name().toStdString();
    // The dialog opens on the colour last chosen in it.
    w.Label4_Click();
    EXPECT_EQ(dialogs.colorInitials(), (QList<forms::OleColor>{0, 0, forms::rgb(10, 20, 30)}));
    EXPECT_EQ(w.Picture1.foreColor(), forms::rgb(0, 0, 255));
}

TEST_F(DrawingToolsTest, PictureIconHidesOnClickAndShowsOnDoubleClick)
{
    const QImage shown = w.ImageList1.image(viewer::IconPictureShown);
    const QImage hidden = w.ImageList1.image(viewer::IconPictureHidden);
    w.Image11_Click();
    EXPECT_FALSE(w.Image1.isVisible());
    EXPECT_EQ(w.Image11.picture(), hidden);
    // A double-click raises the click first.
    w.Image11_Click();
    w.Image11_DblClick();
    EXPECT_TRUE(w.Image1.isVisible());
    EXPECT_EQ(w.Image11.picture(), shown);
    // The list hides and shows the picture without touching the icon.
    w.Combo6.pickItem(5);
    EXPECT_FALSE(w.Image1.isVisible());
    EXPECT_EQ(w.Image11.picture(), shown);
    w.Combo6.pickItem(6);
    EXPECT_TRUE(w.Image1.isVisible());
}

// A drag with a rubber band leaves exactly what the release alone draws: the bands drawn in the
// exclusive-or pen take themselves away, at every width.
struct BandCase {
    const char *name;
    short tool;
    int width;
};

class RubberBand : public DrawingToolsTest, public testing::WithParamInterface<BandCase>
{
};

TEST_P(RubberBand, LeavesOnlyTheReleasedFigure)
{
    const BandCase c = GetParam();
    w.DrawTool = c.tool;
    w.PenWidth = float(c.width);
    // Sizes away from half pixels, so that the band's and the release's ellipse round alike.
    const QList<QPoint> path{{200, 180}, {230, 190}, {120, 60}, {260, 250}, {300, 240}};

    paintBackground();
    const QImage before = w.Picture1.image();
    w.Picture1_MouseDown(forms::LeftButton, 0, 200 * kTwips, 180 * kTwips);
    w.Picture1_MouseMove(forms::LeftButton, 0, 230 * kTwips, 190 * kTwips);
    EXPECT_NE(w.Picture1.image(), before) << "the band shows while dragging";
    paintBackground();
    drag(path);
    const QImage dragged = w.Picture1.image();

    paintBackground();
    drag({path.first(), path.last()});
    const QImage bandOnce = w.Picture1.image();
    paintBackground();
    w.Picture1_MouseDown(forms::RightButton, 0, 200 * kTwips, 180 * kTwips);
    w.Picture1_MouseUp(forms::RightButton, 0, 300 * kTwips, 240 * kTwips);
    const QImage figureOnly = w.Picture1.image();

    EXPECT_NE(figureOnly, before);
    EXPECT_EQ(dragged, figureOnly);
    EXPECT_EQ(bandOnce, figureOnly);
    const QPoint onFigure = c.tool == view::EllipseTool ? QPoint(300, 180) : QPoint(300, 240);
    EXPECT_EQ(figureOnly.pixelColor(onFigure), QColor(255, 0, 0)) << "the pen colour on the figure";
}

INSTANTIATE_TEST_SUITE_P(Tools, RubberBand,
                         testing::Values(BandCase{"Line1", view::LineTool, 1}, BandCase{"Line3", view::LineTool, 3},
                                         BandCase{"Rectangle1", view::RectangleTool, 1},
                                         BandCase{"Rectangle3", view::RectangleTool, 3},
                                         BandCase{"Ellipse1", view::EllipseTool, 1},
                                         BandCase{"Ellipse3", view::EllipseTool, 3}),
                         [](const auto &info) { return std::string(info.param.name); });

// The box around the pixels of one colour.
QRect boundsOf(const QImage &image, const QColor &colour)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(DrawingToolsTest, EllipseSemiAxesAndCentreDot)
{
    w.DrawTool = view::EllipseTool;
    w.PenWidth = 1;
    const QColor red(255, 0, 0);
    struct Case {
        QPoint drag;   // from (200, 180), pixels
        QSize extent;  // of the ellipse's outline
    } cases[] = {
        {{40, 20}, {81, 41}},  // wider than tall: the box of the drag
        {{-40, 20}, {81, 41}}, // to the left: the same
        {{20, 40}, {21, 41}},  // twice as tall as wide: vertical semi-axis = the horizontal drag, 20
        {{10, 30}, {7, 21}},   // three times: 10 / 3 across
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.drag.x() << "," << c.drag.y());
        w.Picture1.cls();
        drag({{200, 180}, QPoint(200, 180) + c.drag});
        const QImage image = w.Picture1.image();
        const QRect outline = boundsOf(image, red);
        EXPECT_EQ(outline.size(), c.extent);
        EXPECT_EQ(outline.center(), QPoint(200, 180));
        EXPECT_EQ(image.pixelColor(200, 180), forms::toQColor(w.Picture1.backColor())) << "the dot at the centre";
    }
    // A vertical drag has radius 0: no ellipse, only the dot.
    w.Picture1.cls();
    w.PenWidth = 3;
    drag({{200, 180}, {200, 240}});
    EXPECT_TRUE(boundsOf(w.Picture1.image(), red).isEmpty());
}

TEST_F(DrawingToolsTest, FreehandEraserAndButtons)
{
    w.PenWidth = 1;
    // Freehand follows the mouse in the pen colour.
    w.DrawTool = view::FreehandTool;
    drag({{10, 10}, {20, 10}, {20, 30}});
    QImage image = w.Picture1.image();
    EXPECT_EQ(image.pixelColor(15, 10), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(20, 25), QColor(255, 0, 0));
    // The eraser sweeps from the press point to every point of the path, in the button face colour.
    w.DrawTool = view::EraserTool;
    drag({{10, 30}, {20, 10}, {10, 10}});
    image = w.Picture1.image();
    const QColor face = forms::toQColor(forms::ButtonFace);
    EXPECT_EQ(image.pixelColor(15, 20), face);
    EXPECT_EQ(image.pixelColor(15, 10), QColor(255, 0, 0)) << "not on a line from the press point";
    // With both buttons held nothing is drawn; a right-button drag draws no band, its release the figure.
    w.Picture1.cls();
    const QImage clean = w.Picture1.image();
    for (short tool : {view::LineTool, view::FreehandTool, view::EraserTool}) {
        w.DrawTool = tool;
        w.Picture1_MouseDown(forms::LeftButton, 0, 100 * kTwips, 100 * kTwips);
        w.Picture1_MouseMove(forms::LeftButton | forms::RightButton, 0, 150 * kTwips, 120 * kTwips);
        EXPECT_EQ(w.Picture1.image(), clean) << tool;
    }
    w.DrawTool = view::RectangleTool;
    w.Picture1_MouseDown(forms::RightButton, 0, 100 * kTwips, 100 * kTwips);
    w.Picture1_MouseMove(forms::RightButton, 0, 150 * kTwips, 120 * kTwips);
    EXPECT_EQ(w.Picture1.image(), clean);
    w.Picture1_MouseUp(forms::RightButton, 0, 150 * kTwips, 120 * kTwips);
    EXPECT_EQ(boundsOf(w.Picture1.image(), QColor(255, 0, 0)), QRect(QPoint(100, 100), QPoint(150, 120)));
    // A press and release without a move draws the zero-length line at the press point.
    w.Picture1.cls();
    w.DrawTool = view::LineTool;
    w.PenWidth = 1;
    drag({{60, 60}});
    EXPECT_EQ(boundsOf(w.Picture1.image(), QColor(255, 0, 0)), QRect(60, 60, 1, 1));
}

TEST_F(DrawingToolsTest, StrokesStayUntilTheViewportIsResizedOrAPictureFitted)
{
    w.DrawTool = view::LineTool;
    w.PenWidth = 2;
    const QColor red(255, 0, 0);
    auto stroke = [&] { drag({{100, 100}, {200, 100}}); };
    stroke();
    w.Image1.move(w.Image1.left() + 300, w.Image1.top());
    w.Label12.setCaption(QStringLiteral("x"));
    EXPECT_EQ(w.Picture1.image().pixelColor(150, 100), red) << "moving things on the viewport keeps strokes";
    w.Picture1.setWidth(w.Picture1.width() - 300);
    EXPECT_NE(w.Picture1.image().pixelColor(150, 100), red);
    stroke();
    w.FitPictureLayout();
    EXPECT_NE(w.Picture1.image().pixelColor(150, 100), red);
}

TEST_F(DrawingToolsTest, PenColourLeavesTheLabelsOnTheViewport)
{
    // The pen colour was set at start-up; another one now. Neither reaches the size label or the caption.
    w.Label9_Click();
    for (forms::Label *label : {&w.Label12, &w.Label30}) {
        const QColor natural = QApplication::palette(label->widget()).color(QPalette::WindowText);
        EXPECT_EQ(label->widget()->palette().color(QPalette::WindowText), natural) << label->name().toStdString();
    }
}

} // namespace
