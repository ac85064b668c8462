#include "platform/forms/fonts.h"

#include "platform/system/programfolder.h"

#include <QFile>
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
    return ::setenv("FONTCONFIG_FILE", QFile::encodeName(file).constData(), 0) == 0;
}

} // namespace forms
