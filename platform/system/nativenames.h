#pragma once

#include <QByteArray>
#include <QString>

// File names as this system keeps them (bytes) and as Qt takes them (text). Qt reads a name's bytes as
// UTF-8 and writes the text back as UTF-8, whatever the locale: bytes that are not UTF-8 (an archive made
// on Windows unpacks its names as code page 936 bytes) come back as U+FFFD and name no file. Qt's file
// classes reach such a name through an alias of this process: a folder through a descriptor held open on
// it ("/proc/self/fd/N"), any other name through a symbolic link in the private temporary folder. An
// alias means nothing to another process: the system calls and the programs we start are given the real
// bytes (nativePath()), and a message shows the name as well as it can (shownPath()).
namespace sys {

// A path by which Qt opens the file that the bytes native name: native itself when it is UTF-8.
QString qtPath(const QByteArray &native);
// The bytes of the name that path stands for: an alias gives the real name back, and what lies below it.
QByteArray nativePath(const QString &path);
// Whether path is, or lies below, an alias.
bool isAlias(const QString &path);
// The path for a message: the real name, its components that are not UTF-8 read as code page 936.
QString shownPath(const QString &path);
// An entry's name as its folder holds it: UTF-8, or else code page 936.
QString entryName(const QByteArray &native);
// The current folder when Qt cannot name it itself (an alias); empty when it can, or when it is gone.
QString unnamedCurrentFolder();
// The nearest folder at or above path that Qt can name without an alias ("/" at the least).
QString nearestNamedFolder(const QString &path);

} // namespace sys
