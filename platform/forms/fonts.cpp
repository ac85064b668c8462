#include "platform/forms/fonts.h"

#include "platform/system/nativenames.h"
#include "platform/system/programfolder.h"

#include <QFileInfo>

#include <cstdlib>

namespace forms {

bool useShippedFontAliases()
{
    if (qEnvironmentVariableIsSet("FONTCONFIG_FILE"))
        return false;
    const QString file = sys::programFolder() + QStringLiteral("/fonts.conf");
    if (!QFileInfo(file).isFile())
        return false;
    // The programs we start inherit the setting: it names the file by its real name, not by an alias of ours.
    return ::setenv("FONTCONFIG_FILE", sys::nativePath(file).constData(), 0) == 0;
}

} // namespace forms
