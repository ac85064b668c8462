#pragma once

#include "platform/forms/control.h"

#include <QImage>

class QEventLoop;

namespace forms {

class FormWidget;

// A window with the old runtime's semantics. Its width and height are the outer size, a fixed nominal
// frame of 120 twips across and 510 down (caption included) around the client area, so that layout is
// the same on every machine. Window classes derive from it and hold their controls as members:
//     class statement : public forms::Form {
//         forms::CommandButton Command5{*this};
//         ...
//     };
// Left and Top are where the window stands on screen: as code wrote them, or where the user or the window
// manager put it (a maximized window's are the maximized window's).
// Events: Load (once, before the first showing), Activate, Deactivate, Resize (when the size really
// changes, by code or by the user, and at the first showing whether or not it changed), QueryUnload and
// Unload (closing the window; setting cancel non-zero keeps it).
class Form : public Control
{
public:
    enum WindowState { Normal = 0, Minimized = 1, Maximized = 2 };
    enum ShowMode { Modeless = 0, Modal = 1 };
    enum UnloadMode { FormControlMenu = 0, FormCode = 1 };
    static constexpr float kFrameWidthTwips = 120;
    static constexpr float kFrameHeightTwips = 510;

    Form();
    ~Form() override;

    QWidget *clientWidget() const;

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    // Outer size; writing it while the window is maximized or minimized fails, as it did.
    void setWidth(float width) override;
    void setHeight(float height) override;
    void setLeft(float left) override;
    void setTop(float top) override;
    // Client area (ScaleWidth, ScaleHeight).
    float scaleWidth() const { return width() - frameWidth(); }
    float scaleHeight() const { return height() - frameHeight(); }
    // The nominal frame around the client area; none on a borderless window.
    float frameWidth() const { return m_borderless ? 0 : kFrameWidthTwips; }
    float frameHeight() const { return m_borderless ? 0 : kFrameHeightTwips; }

    int windowState() const { return m_state; }
    void setWindowState(int state);
    // BorderStyle 1 (fixed single): the user cannot resize, minimize or maximize the window; its client area is
    // exactly the size written in code, before or after this call.
    void setFixedBorder(bool fixed);
    // MinButton and MaxButton together: a sizable window without them keeps its close button.
    void setMinMaxButtons(bool shown);
    void setIcon(const QImage &icon);
    // BorderStyle 0 (none): no frame and no title bar. Such a window shown maximized covers the whole screen
    // (full-screen state), with or without a window manager: its size is the screen's from the showing on.
    void setBorderless(bool borderless);
    bool isBorderless() const { return m_borderless; }

    // The main window: closing it ends the program (after its unload handler), also while other
    // windows are open.
    void setMainWindow(bool main) { m_mainWindow = main; }
    bool isMainWindow() const { return m_mainWindow; }

    bool isLoaded() const { return m_loaded; }
    bool isShown() const;
    // Load: raises the load handler once.
    void load();
    // Show: loads the window, shows it (restored when it was minimized; a modal showing returns when the
    // window is hidden or unloaded) and raises resize on the first showing and activate.
    void show(int mode = Modeless);
    void hide();
    // Unload from code: raises QueryUnload and Unload; returns false when a handler cancelled.
    // The object stays usable: a later show() loads it again.
    bool unload();

    void setVisible(bool visible) override;

    // Makes this window the program's active window at once, as showing it or giving one of its controls the
    // focus did in the old runtime: Deactivate of the window that was active, Activate of this one, and the
    // got-focus handler of the control of this window that had the focus last. The window system's own
    // activation and focus events that would repeat them arrive in a later drain and are dropped, so the
    // handlers run in the same order with and without a window manager. Nothing happens before the load.
    void activateNow();
    // The window of the program that is active as the handlers know it.
    static Form *activeForm();
    // The window a widget belongs to; nullptr when it is not a Form's.
    static Form *formOf(const QWidget *widget);

    Handler Load;
    Handler Activate;
    Handler Deactivate;
    Handler Resize;
    std::function<void(int &cancel, int unloadMode)> QueryUnload;
    std::function<void(int &cancel)> Unload;
    // After the window was unloaded (for owners that rebuild it at the next showing).
    Handler Unloaded;

protected:
    void applyGeometry() override;

private:
    friend class FormWidget;
    friend class Control;
    bool requestUnload(int mode);
    void widgetResized(const QSize &clientPixels);
    void widgetMoved(const QPoint &framePixels);
    void activationChanged(bool active);
    void widgetStateChanged(Qt::WindowStates states);
    void setSizeChecked(float width, float height);
    void applyState();
    bool coversScreen() const { return m_borderless && m_state == Maximized; }
    void takeScreenSize();
    // Puts the frame's corner at Left, Top.
    void placeWindowFrame();
    // Once the window is first exposed, puts its frame's corner where code placed it last, where the window
    // manager put the client area's corner there instead.
    void checkFramePlacement();

    QString m_caption;
    int m_state = Normal;
    bool m_loaded = false;
    bool m_shownOnce = false;
    bool m_active = false;
    bool m_mainWindow = false;
    bool m_fixedBorder = false;
    bool m_minMaxButtons = true;
    bool m_applying = false;
    bool m_unloading = false;
    bool m_borderless = false;
    // Code has placed the window (else the window manager places it).
    bool m_placed = false;
    QPoint m_placedFramePixels; // where code placed the frame's corner last
    QEventLoop *m_modalLoop = nullptr;
    // The control of this window that had the focus last; it takes it again when the window is activated.
    Control *m_focusControl = nullptr;
};

} // namespace forms
