#include "launcher/linkkind.h"

#include "platform/system/files.h"

#include <QFileInfo>

namespace launcher {

LinkTarget linkTarget(const QString &link, const QString &programFolder)
{
    LinkTarget target;
    target.path = link.isEmpty() ? QString() : sys::mapWindowsPath(link, programFolder);
    if (target.path.isEmpty())
        return target;
    const QFileInfo info(target.path);
    if (sys::fileExists(target.path)) {
        // The kind of a file goes by the last four characters of the link as written, as it always did.
        const QString ending = link.right(4).toLower();
        if (ending == QLatin1String(".pmt"))
            target.kind = LinkKind::Library;
        else if (ending == QLatin1String(".exe") || (info.suffix().isEmpty() && info.isExecutable()))
            target.kind = LinkKind::Program;
        else
            target.kind = LinkKind::Document;
    } else if (info.isDir() && !info.fileName().startsWith(QLatin1Char('.'))) {
        target.kind = LinkKind::Folder;
    }
    return target;
}

} // namespace launcher
