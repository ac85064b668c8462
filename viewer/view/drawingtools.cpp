// The drawing tools of the tool frame: tool, width and colour choices, the colour dialog, the pen on the
// viewport and hiding or showing the picture.
#include "viewer/window/statement.h"

#include "platform/system/programfolder.h"
#include "viewer/view/pen.h"
#include "viewer/window/statementicons.h"

#include <QDir>

#include <cmath>

using forms::step;

namespace {

// The eraser's width, in the same units as PenWidth. It equals the width that Image6_Click sets,
// so picking the eraser can also mark Image6 as the chosen width icon.
constexpr float kEraserWidth = 4;

} // namespace

// Stores the tool code that Picture1_MouseMove and Picture1_MouseUp read later. The clicked icon
// gets appearance 0 and every other tool icon gets 1, so the clicked one is the only icon shown as
// chosen.
void statement::selectDrawTool(short tool, forms::ImageBox &icon)
{
    DrawTool = tool;
    for (forms::ImageBox *each : {&Image7, &Image8, &Image9, &Image10, &Image12})
        step([&] { each->setAppearance(each == &icon ? 0 : 1); });
}

// PenWidth is rounded to a whole draw width only when a drag draws. Here it is stored as given,
// and the width icons follow the same pattern as the tool icons.
void statement::selectPenWidth(float width, forms::ImageBox &icon)
{
    PenWidth = width;
    for (forms::ImageBox *each : {&Image3, &Image4, &Image5, &Image6})
        step([&] { each->setAppearance(each == &icon ? 0 : 1); });
}

void statement::Image7_Click() { selectDrawTool(view::LineTool, Image7); }
void statement::Image8_Click() { selectDrawTool(view::RectangleTool, Image8); }
void statement::Image9_Click() { selectDrawTool(view::EllipseTool, Image9); }
void statement::Image10_Click() { selectDrawTool(view::FreehandTool, Image10); }

void statement::Image12_Click()
{
    // The eraser always draws at kEraserWidth, so the width icons switch to Image6, whose width is
    // also 4.
    selectDrawTool(view::EraserTool, Image12);
    selectPenWidth(kEraserWidth, Image6);
}

void statement::Image3_Click() { selectPenWidth(1, Image3); }
void statement::Image4_Click() { selectPenWidth(2, Image4); }
void statement::Image5_Click() { selectPenWidth(3, Image5); }
void statement::Image6_Click() { selectPenWidth(4, Image6); }

// Only whole-number text counts. For example, " 3 " gives 3, while "2.5" or empty text fails toInt
// and leaves PenWidth and Shape3's border as they were. Shape3 is the hover frame, and its border
// takes the same width.
void statement::Combo5_Click()
{
    bool number = false;
    const int width = Combo5.text().trimmed().toInt(&number);
    if (!number)
        return;
    PenWidth = static_cast<float>(width);
    step([&] { Shape3.setBorderWidth(width); });
}

// The combo's text must match an item exactly, and any other text changes nothing. Unlike the icon
// clicks, this path leaves the tool and width icons as they are. The last two items show or hide
// the picture and keep the current DrawTool.
void statement::Combo6_Click()
{
    const QString text = Combo6.text();
    if (text == QStringLiteral("直线"))
        DrawTool = view::LineTool;
    else if (text == QStringLiteral("任意线"))
        DrawTool = view::FreehandTool;
    else if (text == QStringLiteral("长方形"))
        DrawTool = view::RectangleTool;
    else if (text == QStringLiteral("椭圆形"))
        DrawTool = view::EllipseTool;
    else if (text == QStringLiteral("橡皮擦")) {
        DrawTool = view::EraserTool;
        // No width icon is clicked on this path, so the eraser's width is set here directly.
        PenWidth = kEraserWidth;
    } else if (text == QStringLiteral("隐藏图像"))
        step([&] { Image1.setVisible(false); });
    else if (text == QStringLiteral("显示图像"))
        step([&] { Image1.setVisible(true); });
}

// The swatch's back colour becomes the fore colour of Picture1, which is the pen colour that the
// drawing handlers read, and of Frame1. The picked swatch gets border style 0, and each other
// swatch, Label4 included, gets border style 1.
void statement::pickSwatch(forms::Label &swatch)
{
    const forms::OleColor color = swatch.backColor();
    step([&] { Picture1.setForeColor(color); });
    step([&] { Frame1.setForeColor(color); });
    for (forms::Label *each : {&Label5, &Label6, &Label7, &Label8, &Label9, &Label10, &Label11, &Label4})
        step([&] { each->setBorderStyle(each == &swatch ? 0 : 1); });
}

void statement::Label5_Click() { pickSwatch(Label5); }
void statement::Label6_Click() { pickSwatch(Label6); }
void statement::Label7_Click() { pickSwatch(Label7); }
void statement::Label8_Click() { pickSwatch(Label8); }
void statement::Label9_Click() { pickSwatch(Label9); }
void statement::Label10_Click() { pickSwatch(Label10); }
void statement::Label11_Click() { pickSwatch(Label11); }

void statement::Label4_Click()
{
    // With cancel reported as an error, the steps after showColor run only for a chosen colour.
    // That colour fills Label4 and becomes the pen colour, Frame1's fore colour and Shape3's
    // border colour.
    step([&] { CommonDialog1.setCancelError(true); });
    // A cancel, or any failure from here on, leaves the handler with nothing more changed.
    try {
        CommonDialog1.showColor();
        Label4.setBackColor(CommonDialog1.color());
        Picture1.setForeColor(Label4.backColor());
        Frame1.setForeColor(Label4.backColor());
        Shape3.setBorderColor(Label4.backColor());
    } catch (const std::exception &) {
        return;
    }
    // This is reached only when no exception left the try block. The working folder is set back to
    // the program folder.
    QDir::setCurrent(sys::programFolder());
}

void statement::Image11_Click()
{
    // A single click hides the picture, and a double click on the same icon shows it again.
    // Image11's icon always matches the current state.
    step([&] { Image1.setVisible(false); });
    step([&] { Image11.setPicture(ImageList1.image(viewer::IconPictureHidden)); });
}

void statement::Image11_DblClick()
{
    step([&] { Image1.setVisible(true); });
    step([&] { Image11.setPicture(ImageList1.image(viewer::IconPictureShown)); });
}

void statement::Picture1_MouseDown(int, int, float x, float y)
{
    // Both points start at the press. The start anchors rubber bands and the eraser, while the
    // last point follows the drag for the figure tools and freehand.
    DrawStartX = DrawLastX = x;
    DrawStartY = DrawLastY = y;
}

void statement::Picture1_MouseMove(int button, int, float x, float y)
{
    // Every move resets the pointer and ends in LayoutGuard. Only a left-button drag draws
    // anything.
    step([&] { Picture1.setMousePointer(forms::ArrowPointer); });
    if (button == forms::LeftButton) {
        const QPointF start(DrawStartX, DrawStartY);
        const QPointF now(x, y);
        // PenWidth is rounded half to even, so 2.5 gives a draw width of 2 and 3.5 gives 4.
        step([&] { Picture1.setDrawWidth(static_cast<int>(std::nearbyint(PenWidth))); });
        switch (DrawTool) {
        case view::LineTool:
        case view::RectangleTool:
        case view::EllipseTool:
            step([&] {
                // The band for the previous point is taken back and the band for the current point
                // is drawn. The last point then moves on so the next move removes this band. For
                // example, after a press at (100,100), moves to (150,120) and then (200,140) leave
                // only the band to (200,140).
                view::moveRubberBand(Picture1, DrawTool, start, QPointF(DrawLastX, DrawLastY), now,
                                     Picture1.foreColor());
            });
            DrawLastX = x;
            DrawLastY = y;
            break;
        case view::FreehandTool:
            // Each move joins the current point to the previous one, so a stroke is a chain of
            // short segments in the pen colour.
            step([&] { Picture1.line(x, y, float(DrawLastX), float(DrawLastY), Picture1.foreColor()); });
            DrawLastX = x;
            DrawLastY = y;
            break;
        case view::EraserTool:
            // This draws in the button face colour from the press point to the mouse. DrawLast is
            // not updated, so every move draws another line from the press point.
            step([&] { Picture1.line(float(DrawStartX), float(DrawStartY), x, y, forms::ButtonFace); });
            break;
        default:
            break;
        }
    }
    LayoutGuard();
}

void statement::Picture1_MouseUp(int, int, float x, float y)
{
    // Freehand and the eraser have already drawn during the moves, so only the three figure tools
    // leave a figure on release.
    if (DrawTool != view::LineTool && DrawTool != view::RectangleTool && DrawTool != view::EllipseTool)
        return;
    step([&] { Picture1.setDrawWidth(static_cast<int>(std::nearbyint(PenWidth))); });
    step([&] {
        view::drawReleasedFigure(Picture1, DrawTool, QPointF(DrawStartX, DrawStartY), QPointF(x, y),
                                 Picture1.foreColor());
    });
}
