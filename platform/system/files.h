#pragma once

#include <QString>

// File services with the rules the programs were written for: names compare without regard to case,
// hidden files do not count as existing, and names written for Windows are mapped to this system.
namespace sys {

// Finds the entry of folder whose name equals name without regard to case (an exact match wins).
// A name stored as code page 936 bytes (copied from a Windows archive) matches too. Returns a path
// that QFile can open, or an empty string when there is no such entry.
QString findInFolder(const QString &folder, const QString &name);

// Resolves every component of a Linux path case-insensitively. Components that do not exist are
// kept as given, so the result also names a file still to be created.
QString resolvePath(const QString &path);

// A name written for Windows, relative to base (the program folder when empty) or absolute: "\" becomes
// "/", each component is resolved case-insensitively and ".." climbs (never above the root). A name with
// a drive letter or a UNC name has no counterpart here: the result is empty, a file that does not exist.
// "X.exe" that does not exist stands for the program "X" beside it ("marvolen.exe" is "marvolen").
QString mapWindowsPath(const QString &name, const QString &base = QString());

// A regular file whose name does not begin with a dot (hidden files do not count).
bool fileExists(const QString &path);
// Deletes a file; false when there was none or it could not be deleted.
bool removeFile(const QString &path);
// Length in bytes, or -1 when there is no such file.
qint64 fileLength(const QString &path);
// False when the file is missing or this process cannot write it (the old read-only attribute).
bool isWritable(const QString &path);

} // namespace sys
