#pragma once

#include <QIcon>

namespace launcher {

// The launcher's own icon, for its windows and message boxes: an open folder on a blue tile with an
// arrow leaving it, drawn here at every size a desktop asks for.
QIcon windowIcon();

} // namespace launcher
