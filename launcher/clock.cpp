// The clock in the title bar and the picture show that runs with it.
#include "launcher/main.h"

#include "launcher/clocktext.h"
#include "platform/system/clock.h"
#include "platform/system/files.h"

#include <QFileInfo>

namespace launcher {

namespace {

using forms::step;

constexpr double kShowWaitSeconds = 2.5;
constexpr int kRevealSteps = 30;
constexpr double kRevealZoom = 1.005;

} // namespace

void main::Timer1_Timer()
{
    const QString clock = clockText(sys::clock().now(), QLocale::system());
    const QString title = Settings.BaseCaption.trimmed();
    step([&] { Label4.setCaption(title + clock); });
    step([&] { Label4.setAutoSize(true); });
    step([&] { setCaption(clockCaption(title, clock, width(), Label4.width())); });
}

void main::StartClock()
{
    step([&] { Timer1.setEnabled(true); });
    CollapseMenus();
    hideHotSpots();
    // One show at a time: chosen again during a show, the clock and the hidden hot spots are all it does.
    if (!PictureShowRunning)
        RunPictureShow();
}

void main::RunPictureShow()
{
    const QString folder = Settings.PictureSource.trimmed().isEmpty() ? QString() : sys::mapWindowsPath(Settings.PictureSource);
    if (folder.isEmpty() || sys::fileExists(folder) || !QFileInfo(folder).isDir() || File1.listCount() < 2)
        return;
    PictureShowRunning = true;
    struct Running {
        bool &flag;
        ~Running() { flag = false; }
    } running{PictureShowRunning};

    step([&] { Image2.move(Image2.left(), Image2.top(), Image1.width(), Image1.height()); });
    step([&] { Image2.setPicture(Image1.picture()); });
    step([&] { Picture3.move(Image1.left(), Picture3.top(), Image1.width()); });
    step([&] { Picture3.setVisible(true); });
    int showIndex = 1;
    for (;;) {
        // A picture that cannot be loaded leaves the loader with the one before.
        step([&] {
            const QImage loaded = loadShownPicture(File1.filePath(showIndex));
            if (!loaded.isNull())
                Image2.setPicture(loaded);
        });
        step([&] { Picture4.setPicture(Image2.picture()); });
        revealShowPicture();
        step([&] { Image1.setPicture(Image2.picture()); });

        const double start = sys::clock().seconds();
        while (sys::clock().seconds() - start <= kShowWaitSeconds)
            forms::drainEvents(1);
        if (!Timer1.isEnabled())
            return;
        showIndex = nextShowIndex(showIndex, File1.listCount());
    }
}

// The picture opens from a thin strip at the middle of the interface picture to its full height.
void main::revealShowPicture()
{
    const float h = Image1.height();
    const auto paint = [&] {
        step([&] {
            Picture3.paintPicture(Picture4.picture(), 0, 0, float(Picture3.width() * kRevealZoom),
                                  float(Picture3.height() * kRevealZoom));
        });
    };
    step([&] { Picture3.setHeight(1); });
    step([&] { Picture3.cls(); });
    if (h > 0) {
        for (float y = 1; y <= h; y += h / kRevealSteps) {
            step([&] { Picture3.setHeight(y); });
            paint();
            step([&] { Picture3.setTop((h - Picture3.height()) / 2 + Image1.top()); });
            step([&] { Picture3.refresh(); });
        }
    }
    step([&] { Picture3.setHeight(h); });
    step([&] { Picture3.setTop(Image1.top()); });
    paint();
    step([&] { Picture3.refresh(); });
}

void main::StopClock()
{
    step([&] { Timer1.setEnabled(false); });
    step([&] { setCaption(Settings.BaseCaption.trimmed()); });
    showHotSpots();
    step([&] { Picture3.setVisible(false); });
}

void main::Image1_Click()
{
    StopClock();
    CollapseMenus();
    clearSelection();
}

void main::Picture3_Click()
{
    StopClock();
    CollapseMenus();
    RestoreInterfaceImage();
    clearSelection();
}

} // namespace launcher
