#pragma once

#include <QByteArray>
#include <QString>

namespace sys {

// The folder of the running program: where the user's file, the libraries and the hand-off file live.
// Taken from /proc/self/exe (usable before QCoreApplication exists); tests may point it elsewhere. A folder
// whose name Qt cannot carry (not UTF-8) is given as an alias of this process (see nativenames.h), opened
// by the bytes of its name at the first call: every file of the folder is named below it.
QString programFolder();
void setProgramFolder(const QString &folder);
// For tests: a program folder named by its bytes, as /proc/self/exe would give it; empty goes back.
void setProgramFolderNative(const QByteArray &folder);

// programFolder() + "/" + name, the name looked up case-insensitively when a file of that name exists
// in another case (see findInFolder()).
QString programFile(const QString &name);

} // namespace sys
