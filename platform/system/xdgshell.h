#pragma once

#include "platform/system/shell.h"

namespace sys {

// The desktop's shell: documents are opened with xdg-open, which is asked only after xdg-mime has
// named a default program for the file's type, so that "no program can open it" can be reported.
class XdgShell : public Shell
{
public:
    int shellOpen(const QString &path, const QString &workingDir = QString()) override;
    bool startProgram(const QString &program, const QStringList &arguments = QStringList(),
                      const QString &workingDir = QString()) override;
};

} // namespace sys
