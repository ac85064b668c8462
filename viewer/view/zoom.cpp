// The zoom slider and the scroll bars: the slider enlarges the fitted picture about the view's centre and
// shrinks the navigator's red frame to the part that stays visible; the scroll bars pan the picture and
// move the frame with it. The marks are redrawn after every zoom and every finished scroll change.
#include "viewer/window/statement.h"

#include "viewer/view/fitrules.h"
#include "viewer/view/zoomrules.h"

#include <QWidget>
#include <QtMath>

using forms::step;

void statement::redockCornerButton()
{
    step([&] { Command11.setTop(VScroll1.top() + VScroll1.height()); });
    step([&] { Command11.setLeft(HScroll1.left() + HScroll1.width()); });
}

void statement::keepScrollBarsInFront()
{
    HScroll1.zOrder(0);
    VScroll1.zOrder(0);
    Command11.zOrder(0);
}

void statement::Slider1_Change()
{
    redockCornerButton();
    ApplyZoom();
}

void statement::Slider1_Scroll()
{
    ApplyZoom();
}

void statement::showFullDetailPicture()
{
    // A big picture is decoded at about its fitted size: zoomed in beyond what those pixels cover, the view
    // shows the full detail, decoded in the background from the first such zoom on (the fitted decode drawn
    // larger meanwhile); back within them it shows the fitted decode.
    const qreal ratio = Image1.widget()->devicePixelRatioF();
    const QImage picture = pictureFor(QSize(qCeil(forms::toPixels(Image1.width()) * ratio),
                                            qCeil(forms::toPixels(Image1.height()) * ratio)),
                                      DetailUser::Zoom);
    if (Image1.picture().cacheKey() != picture.cacheKey())
        Image1.setPicture(picture);
}

void statement::ApplyZoom()
{
    step([&] { Image1.setWidth(float(Slider1.value() * View.FitImageWidth / viewer::kFittedZoom)); });
    step([&] { Image1.setHeight(float(Slider1.value() * View.FitImageHeight / viewer::kFittedZoom)); });
    step([&] { showFullDetailPicture(); });
    step([&] { Image1.setTop((viewer::viewAreaHeight(Picture1.height()) - Image1.height()) / 2); });
    step([&] { Image1.setLeft((viewer::viewAreaWidth(Picture1.width()) - Image1.width()) / 2); });
    DrawPictureMarks();
    View.ImageCentreLeft = Image1.left();
    View.ImageCentreTop = Image1.top();

    step([&] { Shape1.setWidth(float(viewer::zoomedFrameExtent(View.FullFrameWidth, Slider1.value()))); });
    step([&] { Shape1.setHeight(float(viewer::zoomedFrameExtent(View.FullFrameHeight, Slider1.value()))); });
    step([&] { Shape1.setTop((Picture3.height() - Shape1.height()) / 2); });
    step([&] { Shape1.setLeft((Picture3.width() - Shape1.width()) / 2); });
    View.FrameCentreLeft = Shape1.left();
    View.FrameCentreTop = Shape1.top();
    View.FrameStartLeft = Shape1.left();
    View.FrameStartTop = Shape1.top();

    step([&] { HScroll1.setValue(0); });
    step([&] { VScroll1.setValue(0); });

    // The page step is the view area's extent in scroll units, the picture's overflow counting 100.
    step([&] { HScroll1.setLargeChange(viewer::kNoPageStep); });
    step([&] {
        HScroll1.setLargeChange(viewer::pageLargeChange(viewer::viewAreaWidth(Picture1.width()), Image1.width()));
    });
    step([&] { VScroll1.setLargeChange(viewer::kNoPageStep); });
    step([&] {
        VScroll1.setLargeChange(viewer::pageLargeChange(viewer::viewAreaHeight(Picture1.height()), Image1.height()));
    });
}

void statement::panHorizontally()
{
    const int v = HScroll1.value();
    if (Shape1.width() < Picture3.width())
        step([&] {
            Shape1.setLeft(float(viewer::pannedFramePosition(View.FrameCentreLeft, Picture3.width(), Shape1.width(), v)));
        });
    step([&] {
        Image1.setLeft(float(viewer::pannedImagePosition(View.ImageCentreLeft, viewer::viewAreaWidth(Picture1.width()),
                                                         Slider1.value(), v)));
    });
}

void statement::panVertically()
{
    const int v = VScroll1.value();
    if (Shape1.height() < Picture3.height())
        step([&] {
            Shape1.setTop(float(viewer::pannedFramePosition(View.FrameCentreTop, Picture3.height(), Shape1.height(), v)));
        });
    step([&] {
        Image1.setTop(float(viewer::pannedImagePosition(View.ImageCentreTop, viewer::viewAreaHeight(Picture1.height()),
                                                        Slider1.value(), v)));
    });
}

void statement::HScroll1_Change()
{
    panHorizontally();
    DrawPictureMarks();
}

void statement::HScroll1_Scroll()
{
    panHorizontally();
}

void statement::VScroll1_Change()
{
    panVertically();
    DrawPictureMarks();
}

void statement::VScroll1_Scroll()
{
    panVertically();
}

void statement::Image1_Click()
{
    step([&] { Slider1.setFocus(); });
}

void statement::wireViewHandlers()
{
    Slider1.Change = [this] { Slider1_Change(); };
    Slider1.Scroll = [this] { Slider1_Scroll(); };
    HScroll1.Change = [this] { HScroll1_Change(); };
    HScroll1.Scroll = [this] { HScroll1_Scroll(); };
    VScroll1.Change = [this] { VScroll1_Change(); };
    VScroll1.Scroll = [this] { VScroll1_Scroll(); };
    Image1.Click = [this] { Image1_Click(); };
    Picture3.MouseDown = [this](int b, int s, float x, float y) { Picture3_MouseDown(b, s, x, y); };
    Picture3.MouseMove = [this](int b, int s, float x, float y) { Picture3_MouseMove(b, s, x, y); };
    Picture3.MouseUp = [this](int b, int s, float x, float y) { Picture3_MouseUp(b, s, x, y); };
    Image2.MouseDown = [this](int b, int s, float x, float y) { Image2_MouseDown(b, s, x, y); };
    Image2.MouseMove = [this](int b, int s, float x, float y) { Image2_MouseMove(b, s, x, y); };
    Image2.MouseUp = [this](int b, int s, float x, float y) { Image2_MouseUp(b, s, x, y); };
    Label2.MouseDown = [this](int b, int s, float x, float y) { Label2_MouseDown(b, s, x, y); };
    Label2.MouseMove = [this](int b, int s, float x, float y) { Label2_MouseMove(b, s, x, y); };
    Label2.MouseUp = [this](int b, int s, float x, float y) { Label2_MouseUp(b, s, x, y); };
    Label3.MouseDown = [this](int b, int s, float x, float y) { Label3_MouseDown(b, s, x, y); };
    Label3.MouseMove = [this](int b, int s, float x, float y) { Label3_MouseMove(b, s, x, y); };
    Label3.MouseUp = [this](int b, int s, float x, float y) { Label3_MouseUp(b, s, x, y); };
}
