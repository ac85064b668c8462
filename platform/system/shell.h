#pragma once

#include <QString>
#include <QStringList>

// Opening documents and starting programs, through one replaceable object so that tests can see what
// the programs would open and answer for the desktop.
namespace sys {

// Result codes of the old shell open: above 32 is success.
enum ShellResult {
    ShellOutOfResources = 0,
    ShellFileNotFound = 2,
    ShellNoAssociation = 31,
    ShellStarted = 42,
};

class Shell
{
public:
    virtual ~Shell();
    // Opens a document or folder with the desktop's program for it (the "Open" verb). path is a Linux
    // path or a name relative to workingDir (the program folder when empty).
    virtual int shellOpen(const QString &path, const QString &workingDir = QString()) = 0;
    // Starts a program file directly, never through a shell; false when it could not be started.
    virtual bool startProgram(const QString &program, const QStringList &arguments = QStringList(),
                              const QString &workingDir = QString()) = 0;
};

// The shell in use: the desktop's (xdg-open) unless a test installed another.
Shell &shell();
// Installs a shell (not owned); nullptr goes back to the desktop's.
void setShell(Shell *replacement);

} // namespace sys
