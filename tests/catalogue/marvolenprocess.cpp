// A marvolen for the tests that need separate processes. It starts as marvolen does, in the program folder
// given as its first argument, and with "--right-click KEY" then right-clicks that node of the catalogue.
// Message boxes take their first button; programs it would start are reported, not started. It reports on
// standard output ("open PATH" or "none", then "started PROGRAM" for each start, then "ready") and ends when
// its standard input closes, as a marvolen ends when its user leaves.
#include "platform/forms/scripteddialogs.h"
#include "platform/system/programfolder.h"
#include "platform/system/shell.h"
#include "viewer/window/statement.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

class ReportingShell : public sys::Shell
{
public:
    int shellOpen(const QString &path, const QString &) override
    {
        std::printf("opened %s\n", path.toUtf8().constData());
        return sys::ShellStarted;
    }
    bool startProgram(const QString &program, const QStringList &, const QString &) override
    {
        std::printf("started %s\n", program.toUtf8().constData());
        return true;
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    sys::setProgramFolder(QString::fromLocal8Bit(argv[1]));
    forms::ScriptedDialogs dialogs;
    ReportingShell shell;
    sys::setShell(&shell);
    {
        statement window;
        window.load();
        if (window.isLibraryOpen())
            std::printf("open %s\n", window.LibraryPath.toUtf8().constData());
        else
            std::printf("none\n");
        if (argc >= 4 && std::strcmp(argv[2], "--right-click") == 0) {
            if (forms::Node *node = window.TreeView1.node(QString::fromUtf8(argv[3]))) {
                window.TreeView1_MouseDown(2, 0, 0, 0);
                window.TreeRightClick = true;
                window.TreeView1_NodeClick(*node);
            }
        }
        std::printf("ready\n");
        std::fflush(stdout);
        char buffer[256];
        while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
        }
    }
    sys::setShell(nullptr);
    return 0;
}
