#include "platform/jet/fileaccess.h"

#include <QFile>

#include <unistd.h>

namespace jet {

FileAccess::~FileAccess() = default;

bool FileAccess::canWrite(const QString &path) const
{
    return ::access(QFile::encodeName(path).constData(), W_OK) == 0;
}

} // namespace jet
