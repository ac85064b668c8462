#include "platform/forms/form.h"

#include "platform/forms/twips.h"
#include "platform/forms/windowtitle.h"
#include "platform/forms/windowtype.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace forms {

namespace {

Form *g_activeForm = nullptr;

// A window that code asked the window system to activate, whose activation event has not come yet.
struct CodeActivation
{
    QPointer<QWidget> window;
    qint64 askedMs = 0;
};
QList<CodeActivation> g_codeActivations;
constexpr qsizetype kMaxCodeActivations = 16;
// A request the window system has not answered by then was refused (another program had the focus, say): a
// later activation of that window is the user's.
constexpr qint64 kActivationAnswerMs = 2000;

qint64 monotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

// Asks the window system to raise and activate w; its activation event, when it comes, repeats nothing.
void requestActivation(QWidget *w)
{
    g_codeActivations.append({w, monotonicMs()});
    if (g_codeActivations.size() > kMaxCodeActivations)
        g_codeActivations.removeFirst();
    w->raise();
    w->activateWindow();
}

// Whether the window system's activation of w answers a request that code made; that request and the ones
// made before it are then settled.
bool answersCodeActivation(const QWidget *w)
{
    const qint64 now = monotonicMs();
    g_codeActivations.removeIf([&](const CodeActivation &asked) {
        return !asked.window || now - asked.askedMs > kActivationAnswerMs;
    });
    for (qsizetype i = 0; i < g_codeActivations.size(); ++i) {
        if (g_codeActivations.at(i).window == w) {
            g_codeActivations.remove(0, i + 1);
            return true;
        }
    }
    return false;
}
// How long the first showing of a maximized window waits for the window system to show it.
constexpr int kFirstExposureWaitMs = 3000;

// Whether a window manager may give a shown window another size after it is mapped: on X11 and Wayland.
bool windowManagerSizesWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

// Quits a loop once the window it watches is exposed.
class ExposureWatcher : public QObject
{
public:
    ExposureWatcher(QWindow *window, QEventLoop *loop)
        : m_window(window)
        , m_loop(loop)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Expose)
            QTimer::singleShot(0, m_loop, [this] {
                if (m_window->isExposed())
                    m_loop->quit();
            });
        return false;
    }

private:
    QWindow *m_window;
    QEventLoop *m_loop;
};

// Calls back once, when the window it watches is first exposed, and deletes itself; it goes with the window.
class ExposureCallback : public QObject
{
public:
    ExposureCallback(QWindow *window, std::function<void()> exposed)
        : QObject(window)
        , m_window(window)
        , m_exposed(std::move(exposed))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Expose && !m_called) {
            m_called = true;
            QTimer::singleShot(0, this, [this] {
                if (m_window->isExposed())
                    m_exposed();
                deleteLater();
            });
        }
        return false;
    }

private:
    QWindow *m_window;
    std::function<void()> m_exposed;
    bool m_called = false;
};

// A window manager maximizes a window after it is mapped and before it is first exposed; the old runtime had
// the maximized size at once. Until then (or at most a few seconds) the window system's events are delivered,
// user input aside, so that the first resize sees the size the window is shown at.
void awaitFirstExposure(QWidget *w)
{
    QWindow *window = w->windowHandle();
    if (!windowManagerSizesWindows() || !window || window->isExposed())
        return;
    QEventLoop loop;
    const ExposureWatcher watcher(window, &loop);
    QTimer::singleShot(kFirstExposureWaitMs, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

// The top-level widget of a Form; reports closing, resizing and activation to it.
class FormWidget : public QWidget
{
public:
    explicit FormWidget(Form *form)
        : m_form(form)
    {
        // Windows fonts of the old programs: the default face of a Chinese system.
        QFont base(QStringLiteral("宋体"));
        base.setPointSizeF(9);
        setFont(base);
    }
    void detach() { m_form = nullptr; }
    Form *form() const { return m_form; }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        // The window is never destroyed by Qt: the form decides, and keeps its widget.
        event->ignore();
        if (m_form)
            m_form->requestUnload(Form::FormControlMenu);
    }
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        if (m_form)
            m_form->widgetResized(size());
    }
    void moveEvent(QMoveEvent *event) override
    {
        QWidget::moveEvent(event);
        if (m_form)
            m_form->widgetMoved(pos());
    }
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        if (!m_form)
            return;
        if (event->type() == QEvent::ActivationChange)
            m_form->activationChanged(isActiveWindow());
        else if (event->type() == QEvent::WindowStateChange)
            m_form->widgetStateChanged(windowState());
    }

private:
    Form *m_form;
};

Form::Form()
    : Control(new FormWidget(this), nullptr)
{
    watch(widget(), MouseRoute::Consume, true);
    setGeometryQuietly(0, 0, 4800, 3600);
    widget()->resize(toPixels(scaleWidth()), toPixels(scaleHeight()));
}

Form::~Form()
{
    if (m_modalLoop)
        m_modalLoop->quit();
    if (auto *w = static_cast<FormWidget *>(widget()))
        w->detach();
    if (g_activeForm == this)
        g_activeForm = nullptr;
}

Form *Form::activeForm()
{
    return g_activeForm;
}

Form *Form::formOf(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    auto *top = dynamic_cast<FormWidget *>(widget->window());
    return top ? top->form() : nullptr;
}

void Form::activateNow()
{
    if (!m_loaded)
        return;
    if (g_activeForm == this && m_active)
        return;
    Form *previous = g_activeForm;
    g_activeForm = this;
    if (previous && previous != this && previous->m_active) {
        previous->m_active = false;
        raise(previous->Deactivate);
    }
    if (!m_active) {
        m_active = true;
        raise(Activate);
    }
    if (m_focusControl && g_activeForm == this)
        m_focusControl->regainFocus();
}

QWidget *Form::clientWidget() const
{
    return widget();
}

void Form::setCaption(const QString &caption)
{
    m_caption = caption;
    widget()->setWindowTitle(caption);
    keepTitleAsSet(widget());
}

void Form::setSizeChecked(float width, float height)
{
    if (m_state != Normal)
        throw Error(QStringLiteral("Can't change the size of a minimized or maximized window"));
    if (width < frameWidth() || height < frameHeight())
        throw Error(QStringLiteral("Invalid property value: window size %1 x %2").arg(width).arg(height));
    if (width == this->width() && height == this->height())
        return;
    setGeometryQuietly(left(), top(), width, height);
    applyGeometry();
    raise(Resize);
}

void Form::setWidth(float width)
{
    setSizeChecked(width, height());
}

void Form::setHeight(float height)
{
    setSizeChecked(width(), height);
}

void Form::setLeft(float left)
{
    if (m_state != Normal)
        throw Error(QStringLiteral("Can't move a minimized or maximized window"));
    Control::setLeft(left);
}

void Form::setTop(float top)
{
    if (m_state != Normal)
        throw Error(QStringLiteral("Can't move a minimized or maximized window"));
    Control::setTop(top);
}

void Form::applyGeometry()
{
    if (m_state != Normal)
        return;
    m_applying = true;
    const QSize client(qMax(0, toPixels(scaleWidth())), qMax(0, toPixels(scaleHeight())));
    // A fixed-border window is held at its client size: the size written in code is the new fixed size.
    if (m_fixedBorder)
        widget()->setFixedSize(client);
    else
        widget()->resize(client);
    placeWindowFrame();
    m_applying = false;
}

void Form::placeWindowFrame()
{
    m_placed = true;
    QWidget *w = widget();
    const QPoint corner(toPixels(left()), toPixels(top()));
    m_placedFramePixels = corner;
    w->move(corner);
    // QWidget::move places the frame's corner only once the window manager has told the frame's size; before
    // that (a window just created or shown) it puts the client area's corner there, a title bar too high.
    // The frame position asks the window manager itself to put the frame's corner there (north-west
    // gravity), framed or not yet; without a window manager there is no frame and the client's corner is it.
    if (QWindow *window = w->windowHandle(); window && window->handle())
        window->setFramePosition(corner);
}

void Form::checkFramePlacement()
{
    QWidget *w = widget();
    QWindow *window = w->windowHandle();
    if (!windowManagerSizesWindows() || !window)
        return;
    // Asking for the frame's corner sets the window's gravity for the window manager, but a geometry Qt writes
    // before the window is mapped sets it back: now and then the window manager then puts the client area's
    // corner at Left, Top, a title bar too high. Once the window is exposed its frame is known, and a move
    // places the frame's corner.
    new ExposureCallback(window, [this, w] {
        const QPoint framePixels = m_placedFramePixels;
        if (!w->isVisible() || m_state != Normal || w->frameGeometry() == w->geometry()
            || w->frameGeometry().topLeft() == framePixels)
            return;
        setGeometryQuietly(toTwips(framePixels.x()), toTwips(framePixels.y()), width(), height());
        m_applying = true;
        placeWindowFrame();
        m_applying = false;
    });
}

void Form::widgetResized(const QSize &clientPixels)
{
    if (m_applying)
        return;
    // Our own writes come back as the pixels of the twips written: keep the twips as written.
    if (clientPixels.width() == toPixels(scaleWidth()) && clientPixels.height() == toPixels(scaleHeight()))
        return;
    setGeometryQuietly(left(), top(), toTwips(clientPixels.width()) + frameWidth(),
                       toTwips(clientPixels.height()) + frameHeight());
    if (m_shownOnce)
        raise(Resize);
}

void Form::widgetMoved(const QPoint &framePixels)
{
    if (m_applying)
        return;
    // Our own writes come back as the pixels of the twips written: keep the twips as written. Any other place
    // is where the window stands now: moved by the user, or maximized (Left and Top are then the maximized
    // window's).
    if (framePixels.x() == toPixels(left()) && framePixels.y() == toPixels(top()))
        return;
    setGeometryQuietly(toTwips(framePixels.x()), toTwips(framePixels.y()), width(), height());
}

void Form::widgetStateChanged(Qt::WindowStates states)
{
    if (states & Qt::WindowMinimized)
        m_state = Minimized;
    else if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        m_state = Maximized;
    else
        m_state = Normal;
}

void Form::activationChanged(bool active)
{
    // A window of ours loses the activation only to another one, whose activation raises the Deactivate;
    // switching to another program raised nothing.
    if (!active || !m_loaded)
        return;
    // The window system answering an activation that code asked for: it was raised then. Code that only
    // moved the focus into another window (a page move giving the main window's box the focus) asked the
    // window system for nothing, so the user's next activation of that window is not taken for an answer.
    if (answersCodeActivation(widget()))
        return;
    if (g_activeForm == this && m_active)
        return;
    // The user activated this window: what code asked for before no longer stands.
    g_codeActivations.clear();
    activateNow();
}

void Form::setWindowState(int state)
{
    if (state < Normal || state > Maximized)
        throw Error(QStringLiteral("Invalid property value: window state %1").arg(state));
    m_state = state;
    if (isShown())
        applyState();
}

void Form::takeScreenSize()
{
    QScreen *screen = widget()->screen() ? widget()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    setGeometryQuietly(toTwips(area.x()), toTwips(area.y()), toTwips(area.width()), toTwips(area.height()));
    widget()->setGeometry(area);
}

void Form::setBorderless(bool borderless)
{
    m_borderless = borderless;
    widget()->setWindowFlag(Qt::FramelessWindowHint, borderless);
}

void Form::applyState()
{
    QWidget *w = widget();
    if (coversScreen()) {
        // The screen's geometry first: without a window manager the full-screen request alone moves nothing.
        takeScreenSize();
        w->showFullScreen();
        return;
    }
    switch (m_state) {
    case Maximized:
        w->showMaximized();
        break;
    case Minimized:
        w->showMinimized();
        break;
    default:
        w->showNormal();
        break;
    }
}

void Form::setFixedBorder(bool fixed)
{
    QWidget *w = widget();
    m_fixedBorder = fixed;
    m_minMaxButtons = !fixed;
    // A fixed border has a title, a system menu and a close button, and nothing that changes the size.
    Qt::WindowFlags flags = w->windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinMaxButtonsHint);
    if (fixed)
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    else
        flags = (flags & ~Qt::CustomizeWindowHint) | Qt::WindowMinMaxButtonsHint;
    w->setWindowFlags(flags);
    if (fixed)
        w->setFixedSize(w->size());
    else
        w->setFixedSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX), w->setMinimumSize(0, 0);
}

void Form::setMinMaxButtons(bool shown)
{
    QWidget *w = widget();
    m_minMaxButtons = shown;
    w->setWindowFlag(Qt::CustomizeWindowHint, !shown);
    w->setWindowFlag(Qt::WindowTitleHint, true);
    w->setWindowFlag(Qt::WindowSystemMenuHint, true);
    w->setWindowFlag(Qt::WindowCloseButtonHint, true);
    w->setWindowFlag(Qt::WindowMinimizeButtonHint, shown);
    w->setWindowFlag(Qt::WindowMaximizeButtonHint, shown);
}

void Form::setIcon(const QImage &icon)
{
    widget()->setWindowIcon(QIcon(QPixmap::fromImage(icon)));
}

bool Form::isShown() const
{
    return widget()->isVisible();
}

void Form::load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    raise(Load);
}

void Form::show(int mode)
{
    applyPendingChanges();
    load();
    if (!m_loaded)
        return; // the load handler unloaded it
    QWidget *w = widget();
    const bool firstShowing = !m_shownOnce;
    if (mode == Modal)
        w->setWindowModality(Qt::ApplicationModal);
    const float widthBefore = width(), heightBefore = height();
    if (!w->isVisible()) {
        // Before it is mapped: the window manager decorates it as it finds it then.
        if (!m_minMaxButtons)
            typeWithoutMinMaxButtons(w, mode == Modeless);
        m_applying = true;
        if (m_placed && m_state == Normal && !coversScreen()) {
            w->createWinId();
            placeWindowFrame();
            checkFramePlacement();
        }
        applyState();
        m_applying = false;
        if (firstShowing && m_state == Maximized && !coversScreen())
            awaitFirstExposure(w);
    }
    // A window that covers the screen takes the screen's size at each showing.
    if (!firstShowing && (width() != widthBefore || height() != heightBefore))
        raise(Resize);
    if (firstShowing) {
        m_shownOnce = true;
        // The window may have come up at another size (maximized, or placed by the window manager):
        // take that size, then raise the first resize whether or not it changed.
        const QSize client = w->size();
        if (client.width() != toPixels(scaleWidth()) || client.height() != toPixels(scaleHeight()))
            setGeometryQuietly(left(), top(), toTwips(client.width()) + frameWidth(),
                               toTwips(client.height()) + frameHeight());
        raise(Resize);
    }
    // Showing a minimized window restores it, as it did: left minimized, a modeless window that the program
    // waits on (the find window) could not be reached again.
    const bool minimized = w->windowState() & Qt::WindowMinimized;
    if (minimized)
        w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    // Raised and activated unless the window system has it active already.
    if (minimized || QApplication::activeWindow() != w)
        requestActivation(w);
    // Qt delivers activation in a later drain; the old runtime raised it as part of showing.
    activateNow();
    if (mode == Modal && w->isVisible()) {
        QEventLoop loop;
        m_modalLoop = &loop;
        loop.exec(QEventLoop::DialogExec);
        m_modalLoop = nullptr;
        w->setWindowModality(Qt::NonModal);
    }
}

void Form::hide()
{
    widget()->hide();
    m_active = false;
    if (g_activeForm == this)
        g_activeForm = nullptr;
    if (m_modalLoop)
        m_modalLoop->quit();
}

void Form::setVisible(bool visible)
{
    if (visible)
        show();
    else
        hide();
}

bool Form::unload()
{
    return requestUnload(FormCode);
}

bool Form::requestUnload(int mode)
{
    if (!m_loaded || m_unloading)
        return true;
    int cancel = 0;
    raise(QueryUnload, cancel, mode);
    if (cancel)
        return false;
    raise(Unload, cancel);
    if (cancel)
        return false;
    if (m_mainWindow)
        endProgram(0);
    m_unloading = true;
    hide();
    m_loaded = false;
    m_shownOnce = false;
    m_unloading = false;
    raise(Unloaded);
    return true;
}

} // namespace forms
