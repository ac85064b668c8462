#pragma once

#include <QString>

namespace jet {

// Whether the program may write a library file. The one place that decides,
// so that tests (which run as root, who can write anything) can say no.
class FileAccess
{
public:
    virtual ~FileAccess();
    // The default asks the system whether this process can write the file.
    virtual bool canWrite(const QString &path) const;
};

} // namespace jet
