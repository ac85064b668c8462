#pragma once

// What the benchmarks that drive the main window in their own process share: the offscreen platform unless
// one is chosen, a fresh program folder, dialogs answered by script, and a library written there and handed
// over to the next main window.
#include "library/handoff.h"
#include "platform/forms/scripteddialogs.h"
#include "platform/system/programfolder.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace bench {

class WindowBench
{
public:
    WindowBench(int &argc, char **argv)
        : m_app(withOffscreenPlatform(argc), argv)
    {
        sys::setProgramFolder(m_dir.path());
    }

    QString path(const QString &name) const { return m_dir.filePath(name); }

    // Writes the library through write and hands it over; false, with a message, when it cannot be written.
    bool handOver(const QString &name, const std::function<bool(const QString &path)> &write)
    {
        if (!write(path(name))) {
            std::fprintf(stderr, "cannot write the library\n");
            return false;
        }
        library::writeHandOffFile(m_dir.path(), name);
        return true;
    }

private:
    static int &withOffscreenPlatform(int &argc)
    {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }

    QApplication m_app;
    QTemporaryDir m_dir;
    forms::ScriptedDialogs m_dialogs;
};

} // namespace bench
