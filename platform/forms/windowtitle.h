#pragma once

class QWidget;

namespace forms {

// Shows a window's title as it is set, an empty one included. Qt puts the application's name in the title
// bar of a window whose title is empty; the old runtime left the bar empty, and so does this, on X11 (the
// name the window manager shows is replaced by the title itself), now and whenever the window is shown.
void keepTitleAsSet(QWidget *window);

} // namespace forms
