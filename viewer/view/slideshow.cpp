// The slideshows of the main window: a click on Image13 plays towards later pictures, on Image14 towards
// earlier ones, one record change per interval until the end position, a stop flag or 20000 steps.
#include "viewer/window/statement.h"

#include "viewer/view/showrules.h"
#include "viewer/view/slideshowflags.h"
#include "viewer/window/statementicons.h"

using forms::step;

std::optional<qint64> statement::registeredPosition() const
{
    bool ok = false;
    const qint64 position = Text3.text().trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(position) : std::nullopt;
}

void statement::Image13_Click()
{
    runSlideshow(true);
}

void statement::Image14_Click()
{
    runSlideshow(false);
}

void statement::runSlideshow(bool forward)
{
    if (!isLibraryOpen()) {
        forms::msgBox(QStringLiteral("未打开任何数据库文件,不能进行操作!"), forms::vbOKOnly, QStringLiteral("操作失败"));
        return;
    }
    forms::ImageBox &icon = forward ? Image13 : Image14;
    short &stopFlag = forward ? viewer::StopPlayNext : viewer::StopPlayPrevious;
    step([&] { icon.setPicture(ImageList1.image(viewer::IconShowRunning)); });
    double interval = 0;
    step([&] { interval = viewer::showInterval(Combo4.text()); });
    stopFlag = viewer::kPlay;

    for (int i = 1; i <= viewer::kShowSteps; ++i) {
        if (stopFlag == viewer::kStopPlay)
            break;
        const bool moved = viewer::timedShowStep([&] { forward ? Command2_Click() : Command1_Click(); },
                                                 [&] { return registeredPosition(); }, interval);
        // The library may have been replaced during the wait: the end is that of the library now open.
        const qint64 endPosition = forward ? Data1.recordCount() : 1;
        if (!moved || registeredPosition() == endPosition)
            break;
    }
    step([&] { icon.setPicture(ImageList1.image(forward ? viewer::IconShowForwardIdle
                                                         : viewer::IconShowBackwardIdle)); });
}
