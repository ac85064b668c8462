// The full-screen window and the main window's full-screen button that shows it.
#include "viewer/view/picmax.h"

#include "platform/forms/twips.h"
#include "platform/system/programfolder.h"
#include "viewer/view/picmaxicons.h"
#include "viewer/view/showrules.h"
#include "viewer/view/slideshowflags.h"
#include "viewer/window/statement.h"

#include <QDir>
#include <QWidget>
#include <QtMath>

#include <algorithm>
#include <cmath>

using forms::step;
using namespace viewer;

namespace {

constexpr forms::OleColor kBlack = 0;
constexpr forms::OleColor kPictureBack = 0xC0C0C0;
constexpr forms::OleColor kPenRed = 255;
// Draw mode 13 is the one the screen pen sets before each stroke.
constexpr int kCopyPen = 13;
constexpr int kLeftButtonAlone = 1;
// Combo1 holds this many entries. Its value serves both as the screen pen's width and as the play
// interval.
constexpr int kWidthEntries = 7;

// The pen's last point: the nearest whole twip, halves to even as the old runtime rounded.
qint32 nearestWhole(float twips)
{
    return qint32(std::nearbyint(twips));
}

// One control's place in the panel and its tooltip, given as UTF-8 text.
struct Place
{
    forms::Control *control;
    float left, top, width, height;
    const char *tooltip;
};

} // namespace

void statement::Command19_Click()
{
    // Without an open library, the main window shows a message and no full-screen window is made.
    if (!isLibraryOpen()) {
        forms::msgBox(QStringLiteral("未打开任何数据库文件,不能进行操作!"), forms::vbOKOnly, QStringLiteral("操作失败"));
        return;
    }
    Image14_DblClick();
    Image13_DblClick();
    // The two double-click handlers of the main window run first. Events are then drained for 100
    // before the window is made, which happens once and is reused. The window is then shown
    // modally.
    forms::drainEvents(100);
    if (!m_picmax)
        m_picmax = std::make_unique<picmax>(*this);
    m_picmax->show(forms::Form::Modal);
}

picmax::picmax(statement &owner)
    : m_main(owner)
{
    setName(QStringLiteral("picmax"));
    // The icons, layout and handlers are all set in the constructor, before the window is first
    // shown or any handler can run.
    ImageList1.setImages(picmaxIcons());
    placeControls();
    wireHandlers();
}

void picmax::placeControls()
{
    setCaption(QStringLiteral("全屏显示"));
    setBorderless(true);
    setBackColor(kBlack);
    setWindowState(Maximized);

    Picture1.setBorderStyle(0);
    Picture1.setBackColor(kPictureBack);
    PictureNotice.setAutoSize(true);
    PictureNotice.setBackStyle(0);
    PictureNotice.setFontSize(14);
    PictureNotice.setVisible(false);
    // The screen pen draws over the words too.
    PictureNotice.widget()->setAttribute(Qt::WA_TransparentForMouseEvents);
    Frame1.move(0, 0, 1935, 855);
    Frame1.setToolTip(QStringLiteral("图片操作指令"));
    Frame1.zOrder(0);
    // By their handlers, the seven icons in the table are previous (Image1), next (Image2),
    // backward play (Image3), loop (Image7), forward play (Image4), screen pen (Image5) and exit
    // (Image6).
    const Place places[] = {
        {&Image1, 120, 200, 255, 255, "上一张"},
        {&Image2, 360, 200, 255, 255, "下一张"},
        {&Image3, 600, 200, 255, 255, "向前播放/双击停止"},
        {&Image7, 840, 200, 255, 255, "循环播放单击开/双击关"},
        {&Image4, 1080, 200, 255, 255, "向后播放/双击停止"},
        {&Image5, 1320, 200, 255, 255, "绘图笔开/关"},
        {&Image6, 1560, 200, 255, 255, "退出全屏"},
        {&Combo1, 120, 480, 520, 300, "绘图笔粗细/播放时间间隔"},
        {&Text1, 600, 480, 945, 300, "当前图片位置/图片总数"},
        {&Picture2, 1560, 480, 255, 300, "屏幕笔颜色"},
    };
    for (const Place &p : places) {
        p.control->move(p.left, p.top, p.width, p.height);
        p.control->setToolTip(QString::fromUtf8(p.tooltip));
    }
    Picture2.setBackColor(kPenRed);
    // The panel and its boxes keep the system's colours over the black window.
    Frame1.setBackColor(forms::ButtonFace);
    Combo1.setBackColor(forms::WindowBackground);
    Combo1.setForeColor(forms::WindowText);
    Text1.setBackColor(forms::WindowBackground);
    Text1.setForeColor(forms::WindowText);
}

void picmax::wireHandlers()
{
    Load = [this] { Form_Load(); };
    Resize = [this] { Form_Resize(); };
    Activate = [this] { Form_Activate(); };
    // Closing the window from the window manager leaves it as the exit icon does: hidden, not unloaded.
    QueryUnload = [this](int &cancel, int mode) {
        // Only a close from the control menu is turned into a hide. Every other unload mode goes
        // ahead as asked.
        if (mode != FormControlMenu)
            return;
        cancel = 1;
        Image6_Click();
    };
    Image1.Click = [this] { Image1_Click(); };
    Image2.Click = [this] { Image2_Click(); };
    Image3.Click = [this] { Image3_Click(); };
    Image4.Click = [this] { Image4_Click(); };
    Image3.DblClick = [this] { Image3_DblClick(); };
    Image4.DblClick = [this] { Image4_DblClick(); };
    Image7.Click = [this] { Image7_Click(); };
    Image7.DblClick = [this] { Image7_DblClick(); };
    Image5.Click = [this] { Image5_Click(); };
    Image6.Click = [this] { Image6_Click(); };
    Picture2.Click = [this] { Picture2_Click(); };
    Picture1.MouseDown = [this](int b, int s, float x, float y) { Picture1_MouseDown(b, s, x, y); };
    Picture1.MouseMove = [this](int b, int s, float x, float y) { Picture1_MouseMove(b, s, x, y); };
    Picture1.MouseUp = [this](int b, int s, float x, float y) { Picture1_MouseUp(b, s, x, y); };
}

void picmax::Form_Load()
{
    initialise();
}

void picmax::Form_Resize()
{
    FitFullScreenPicture();
}

void picmax::Form_Activate()
{
    // Activation refits the picture and then resets the panel. Each showing starts with the pen
    // off, loop play off, both plays idle and ExitRequested cleared.
    Form_Resize();
    initialise();
}

void picmax::initialise()
{
    step([&] {
        for (int i = 0; i < kWidthEntries; ++i) {
            const QString entry = QString::number(i + 1);
            if (i < Combo1.listCount())
                Combo1.removeItem(i);
            Combo1.addItem(entry, i);
        }
        // Index 0 is selected, so Picture1_MouseMove and playOnce read that entry's text through
        // showInterval until the user picks another.
        Combo1.setListIndex(0);
    });
    step([&] { Image1.setPicture(ImageList1.image(PicmaxPrevious)); });
    step([&] { Image2.setPicture(ImageList1.image(PicmaxNext)); });
    step([&] { Image3.setPicture(ImageList1.image(PicmaxPlayPreviousIdle)); });
    step([&] { Image4.setPicture(ImageList1.image(PicmaxPlayNextIdle)); });
    step([&] { Image5.setPicture(ImageList1.image(PicmaxPenOff)); });
    PenOn = 0;
    step([&] { Image6.setPicture(ImageList1.image(PicmaxExit)); });
    step([&] { Image7.setPicture(ImageList1.image(PicmaxLoopOff)); });
    LoopPlay = 0;
    ExitRequested = 0;
    StopPlayNext = kPlay;
    StopPlayPrevious = kPlay;
    PlayingNext = 0;
    PlayingPrevious = 0;
    // Text1 repeats the main window's Combo1 text, which its tooltip describes as the picture's
    // position and the total.
    step([&] { Text1.setText(m_main.Combo1.text()); });
}

void picmax::fitPicture()
{
    step([&] { widget()->update(); });
    // The measuring box keeps its last size when a picture fails to show: an empty picture counts as none.
    const bool shown = !m_main.shownPicture().isNull();
    const float pictureWidth = shown ? m_main.Picture2.width() : 0;
    const float pictureHeight = shown ? m_main.Picture2.height() : 0;
    const FullScreenFit fit =
        fitFullScreen(width(), height(), pictureWidth, pictureHeight, Frame1.width(), Frame1.height());
    // The picture box takes the fitted rectangle. The notice, the stroke clearing and the painting
    // below all measure from this new size.
    step([&] { Picture1.move(fit.picture.left, fit.picture.top, fit.picture.width, fit.picture.height); });
    // A picture the main window could not show: the full screen says why, as the main window's view does.
    const QString refusal = shown ? QString() : m_main.pictureRefusalText();
    step([&] { PictureNotice.setCaption(refusal); });
    step([&] {
        // The notice is centred in the picture box and clamped at 0. A notice 8000 wide in a box
        // 6000 wide starts at the left edge instead of at -1000.
        PictureNotice.move(std::max((fit.picture.width - PictureNotice.width()) / 2, 0.0f),
                           std::max((fit.picture.height - PictureNotice.height()) / 2, 0.0f));
    });
    step([&] { PictureNotice.setVisible(!refusal.isEmpty()); });
    // The strokes of the screen pen go with the picture they were drawn on.
    step([&] { Picture1.cls(); });
    if (fit.paint)
        step([&] {
            // A screen larger than the fitted view shows the picture's full detail, painted again when it
            // arrives from the background.
            const qreal ratio = Picture1.widget()->devicePixelRatioF();
            // The size asked for is in device pixels: twips turned into pixels, times the pixel
            // ratio, then rounded up. For example, 1000.2 pixels at ratio 1.5 gives 1501.
            const QImage picture = m_main.pictureFor(QSize(qCeil(forms::toPixels(Picture1.width()) * ratio),
                                                           qCeil(forms::toPixels(Picture1.height()) * ratio)),
                                                     statement::DetailUser::FullScreen);
            // This records whether the main window is still decoding. When it is, a later
            // showArrivedDetail refits once the detail arrives.
            m_awaitsDetail = m_main.isDecodingDetail();
            Picture1.paintPicture(picture, 0, 0, Picture1.width(), Picture1.height());
        });
    step([&] { Picture1.refresh(); });
}

void picmax::showArrivedDetail()
{
    // Strokes of the screen pen drawn on the picture meanwhile stay: the picture is left as it is then.
    if (!m_awaitsDetail || !isShown())
        return;
    // A full refit is used, so the picture box is cleared and painted again at its fitted size.
    fitPicture();
}

void picmax::placePanel()
{
    float left = 0, top = 0;
    // placePanelInside works out the panel's top-left from the picture box's rectangle and the
    // panel's size. Only the panel's position changes.
    placePanelInside({Picture1.left(), Picture1.top(), Picture1.width(), Picture1.height()}, Frame1.width(),
                     Frame1.height(), left, top);
    step([&] { Frame1.move(left, top); });
}

void picmax::moveOne(bool next)
{
    (next ? StopPlayNext : StopPlayPrevious) = kPlay;
    // Moving goes through the main window's own previous (Command1) or next (Command2) button, so
    // the record moves there and this window only redraws.
    step([&] { (next ? m_main.Command2 : m_main.Command1).setValue(true); });
    fitPicture();
    step([&] {
        const std::optional<qint64> position = m_main.registeredPosition();
        if (next) {
            // For example, with 12 records and a registered position of 12, the next icon shows
            // that the end is reached. With no registered position, neither end icon is shown.
            const bool last = position && *position == m_main.Data1.recordCount();
            Image2.setPicture(ImageList1.image(last ? PicmaxNextAtLast : PicmaxNext));
            Image1.setPicture(ImageList1.image(PicmaxPrevious));
        } else {
            Image1.setPicture(ImageList1.image(position == 1 ? PicmaxPreviousAtFirst : PicmaxPrevious));
            Image2.setPicture(ImageList1.image(PicmaxNext));
        }
    });
    placePanel();
    step([&] { Text1.setText(m_main.Combo1.text()); });
}

void picmax::Image1_Click()
{
    moveOne(false);
}

void picmax::Image2_Click()
{
    moveOne(true);
}

void picmax::Image3_Click()
{
    play(false);
}

void picmax::Image4_Click()
{
    play(true);
}

void picmax::play(bool next)
{
    // Loop play hands over from one direction to the other here, bounce after bounce, rather than by one
    // play starting the other inside itself: a long loop play never grows the stack.
    for (;;) {
        const bool exited = playOnce(next);
        short &playing = next ? PlayingNext : PlayingPrevious;
        playing = 0;
        // A run ends unless loop play is on (-1) and no exit was asked for. With loop play on, a
        // forward run that stops at the last record turns into a backward run.
        if (exited || LoopPlay != -1)
            return;
        next = !next;
    }
}

bool picmax::playOnce(bool next)
{
    // This returns true only when an exit is requested during the run.
    short &stopThis = next ? StopPlayNext : StopPlayPrevious;
    short &stopOther = next ? StopPlayPrevious : StopPlayNext;
    short &playingThis = next ? PlayingNext : PlayingPrevious;
    const short &playingOther = next ? PlayingPrevious : PlayingNext;
    forms::ImageBox &thisIcon = next ? Image4 : Image3;
    forms::ImageBox &otherIcon = next ? Image3 : Image4;
    const int thisIdle = next ? PicmaxPlayNextIdle : PicmaxPlayPreviousIdle;
    const int otherIdle = next ? PicmaxPlayPreviousIdle : PicmaxPlayNextIdle;

    // The other direction is told to stop and this one is marked as playing. A run of the other
    // direction ends at its next check, and this run ends if the other starts.
    stopOther = kStopPlay;
    playingThis = -1;
    step([&] {
        otherIcon.setPicture(ImageList1.image(otherIdle));
        thisIcon.setPicture(ImageList1.image(PicmaxPlayRunning));
    });
    double interval = 0;
    // The interval comes from Combo1 through showInterval, rounded down. A value of 2.7 would give
    // 2.
    step([&] { interval = std::floor(showInterval(Combo1.text())); });
    stopThis = kPlay;

    for (int i = 1; i <= kShowSteps; ++i) {
        if (stopThis == kStopPlay || playingOther == -1)
            break;
        // An exit returns at once and skips resetting the icon below. play then stops without
        // turning to the other direction.
        if (ExitRequested == -1)
            return true;
        const bool moved =
            timedShowStep([&] { moveOne(next); }, [&] { return m_main.registeredPosition(); }, interval);
        const qint64 endPosition = next ? m_main.Data1.recordCount() : 1;
        // The run also stops when a step does not move. For example, a forward run over 12 records
        // stops once position 12 is registered.
        if (!moved || m_main.registeredPosition() == endPosition)
            break;
    }
    step([&] { thisIcon.setPicture(ImageList1.image(thisIdle)); });
    return false;
}

void picmax::Image4_DblClick()
{
    // This stops the forward run and turns loop play off, so play does not turn to the other
    // direction when the run ends.
    StopPlayNext = kStopPlay;
    step([&] { Image7.setPicture(ImageList1.image(PicmaxLoopOff)); });
    LoopPlay = 0;
    step([&] { Image4.setPicture(ImageList1.image(PicmaxPlayNextIdle)); });
}

void picmax::Image3_DblClick()
{
    StopPlayPrevious = kStopPlay;
    step([&] { Image7.setPicture(ImageList1.image(PicmaxLoopOff)); });
    LoopPlay = 0;
    step([&] { Image3.setPicture(ImageList1.image(PicmaxPlayPreviousIdle)); });
}

void picmax::Image7_Click()
{
    step([&] { Image7.setPicture(ImageList1.image(PicmaxLoopOn)); });
    // -1 is the value play checks for before turning to the other direction.
    LoopPlay = -1;
}

void picmax::Image7_DblClick()
{
    step([&] { Image7.setPicture(ImageList1.image(PicmaxLoopOff)); });
    LoopPlay = 0;
    Image3_DblClick();
    Image4_DblClick();
}

void picmax::Image5_Click()
{
    // PenOn is either 0 or -1. Picture1_MouseMove draws only while it is -1.
    if (PenOn != 0) {
        step([&] { Image5.setPicture(ImageList1.image(PicmaxPenOff)); });
        PenOn = 0;
    } else {
        step([&] { Image5.setPicture(ImageList1.image(PicmaxPenOn)); });
        PenOn = -1;
    }
}

void picmax::Picture1_MouseDown(int, int, float x, float y)
{
    // The stroke starts from the press point, rounded to whole twips.
    PenLastX = nearestWhole(x);
    PenLastY = nearestWhole(y);
}

void picmax::Picture1_MouseMove(int button, int, float x, float y)
{
    if (button != kLeftButtonAlone || PenOn != -1)
        return;
    // Drawing clears m_awaitsDetail, so detail that arrives later does not refit the picture and
    // wipe the strokes.
    m_awaitsDetail = false;
    step([&] { Picture1.setDrawMode(kCopyPen); });
    // The stroke width is Combo1's value truncated to an int. The colour is Picture2's back
    // colour.
    step([&] { Picture1.setDrawWidth(int(showInterval(Combo1.text()))); });
    step([&] { Picture1.line(x, y, float(PenLastX), float(PenLastY), Picture2.backColor()); });
    PenLastX = nearestWhole(x);
    PenLastY = nearestWhole(y);
}

void picmax::Picture1_MouseUp(int, int, float, float)
{
    // Every release ends loop play and both play directions, whether the pen is on or not.
    Image7_DblClick();
}

void picmax::Picture2_Click()
{
    // If the dialog step does not succeed, the pen colour and the working folder stay as they
    // were.
    if (!step([&] { CommonDialog1.showColor(); }))
        return;
    step([&] { Picture2.setBackColor(CommonDialog1.color()); });
    step([&] { QDir::setCurrent(sys::programFolder()); });
}

void picmax::Image6_Click()
{
    StopPlayPrevious = kStopPlay;
    StopPlayNext = kStopPlay;
    LoopPlay = 0;
    // ExitRequested set to -1 makes a running playOnce return true at its next check. Events are
    // drained for 100 before the window hides.
    ExitRequested = -1;
    forms::drainEvents(100);
    hide();
}
