// Stopping the slideshows: a double-click on a show's icon (and the find and full-screen buttons) raise
// the stop flag that the running show reads, and put the icon back to idle.
#include "viewer/window/statement.h"

#include "viewer/view/slideshowflags.h"
#include "viewer/window/statementicons.h"

void statement::Image13_DblClick()
{
    viewer::StopPlayNext = viewer::kStopPlay;
    forms::step([&] { Image13.setPicture(ImageList1.image(viewer::IconShowForwardIdle)); });
}

void statement::Image14_DblClick()
{
    viewer::StopPlayPrevious = viewer::kStopPlay;
    forms::step([&] { Image14.setPicture(ImageList1.image(viewer::IconShowBackwardIdle)); });
}
