#pragma once

#include <QString>

#include <chrono>

// The private temporary folder of this process (mode 0700): the working files that the old programs
// wrote into the program folder (PicTemp, PicTemp1, RichTemp1, RichTemp2, biashishi.txt) live here,
// so that two processes sharing a program folder do not delete each other's files.
// Created on first use; removed at normal exit, by removePrivateTempFolder() (End) and on SIGTERM,
// SIGINT and SIGHUP. It holds plain files only. The process holds a shared flock on the folder for as
// long as it lives, so that a process killed outright leaves a folder that no one holds.
namespace sys {

// The folder is made below the temporary folder of the moment (TMPDIR, by the bytes of its name; /tmp when
// it names no folder), in the parent that tempFoldersParent() names. Its name is an alias (nativenames.h)
// when the temporary folder's name is not UTF-8. A forked child gets a folder of its own at its first call and never touches
// its parent's.
QString privateTempFolder();
// privateTempFolder() + "/" + name.
QString tempFile(const QString &name);
// Removes the folder and its files now; a later privateTempFolder() makes a new one.
void removePrivateTempFolder();

// The parent of the private folders in the temporary folder root: "tessan-work-" and the user id, made by
// the first process that needs it, owned by the user and private to them (mode 0700). When a folder of
// that name is not such a folder (another user made it first, say), the private folder is made in root
// itself, as "tessan-" and six letters and digits, and is never swept.
QString tempFoldersParent(const QString &root);

// Removes the private folders that ended processes left behind in the parent in root (the temporary folder
// without it), and nowhere else: folders named as ours, owned by this user and private to them, that no
// process holds and that have not changed for minAge. Nothing is removed when the parent is not ours and
// private, or is a symbolic link. Symbolic links are never followed. Returns how many were removed.
int removeEndedTempFolders();
int removeEndedTempFolders(const QString &root, std::chrono::seconds minAge);

} // namespace sys
