#pragma once

class QWidget;

namespace forms {

// Asks the window manager for a window without minimize and maximize buttons, which Motif hints alone do not
// get from every window manager (openbox draws both on any normal window or dialog). Does nothing outside X11.
// coverable: the window belongs to no window group, so that a window manager that keeps a group's helper
// windows above the group (openbox does) lets the program's other windows cover it, as a modeless window
// without an owner was covered.
void typeWithoutMinMaxButtons(QWidget *window, bool coverable);

} // namespace forms
