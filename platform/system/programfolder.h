#pragma once

#include <QString>

namespace sys {

// The folder of the running program: where the user's file, the libraries and the hand-off file live.
// Taken from /proc/self/exe (usable before QCoreApplication exists); tests may point it elsewhere.
QString programFolder();
void setProgramFolder(const QString &folder);

// programFolder() + "/" + name, the name looked up case-insensitively when a file of that name exists
// in another case (see findInFolder()).
QString programFile(const QString &name);

} // namespace sys
