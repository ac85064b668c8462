#pragma once

#include <QString>

// The private temporary folder of this process (mode 0700): the working files that the old programs
// wrote into the program folder (PicTemp, PicTemp1, RichTemp1, RichTemp2, biashishi.txt) live here,
// so that two processes sharing a program folder do not delete each other's files.
// Created on first use; removed at normal exit, by removePrivateTempFolder() (End) and on SIGTERM,
// SIGINT and SIGHUP. It holds plain files only.
namespace sys {

QString privateTempFolder();
// privateTempFolder() + "/" + name.
QString tempFile(const QString &name);
// Removes the folder and its files now; a later privateTempFolder() makes a new one.
void removePrivateTempFolder();

} // namespace sys
