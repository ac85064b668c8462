#pragma once

#include <QString>

#include <chrono>

// Copies of files kept inside a library, written out so that a viewer or another marvolen can open them.
// They live in a per-user folder that outlives the process (mode 0700), one fresh sub-folder per extraction
// so that two processes never overwrite each other's copy. Every process that writes or opens a copy holds
// a shared lock on its sub-folder for as long as it runs; a later start removes the sub-folders that are
// older than a day and that no process holds. Deleting at exit would pull a file from under a viewer that
// still reads it (Linux lets the delete succeed).
namespace library {

class LinkCopies
{
public:
    // $XDG_CACHE_HOME/tessan-marvolen/links, ~/.cache/tessan-marvolen/links without it.
    static QString defaultFolder();

    explicit LinkCopies(const QString &folder = defaultFolder());
    QString folder() const { return m_folder; }

    // "linktemp" followed by the extension of the link's file name with its dot: "a\b.docx" gives
    // "linktemp.docx", a name without an extension "linktemp".
    static QString copyName(const QString &link);

    // Makes a fresh sub-folder, holds it for the life of the process and returns the full path for the copy
    // of link in it (the file itself is not created). Empty when the folder cannot be made or is not ours.
    QString newCopyPath(const QString &link);

    // Holds the sub-folder of a copy that this process opens (a library handed over by another marvolen).
    // False when path is not a copy in this folder or its sub-folder is being removed.
    bool hold(const QString &copyPath);
    bool isCopy(const QString &path) const;

    // The file that a name handed over through the hand-off file stands for. A library kept inside another
    // lives here, not in the program folder, so the marvolen that wrote its copy hands it over by its full
    // path: such a path is taken as it stands. Any other name is looked for below the program folder.
    QString handedOverFile(const QString &programFolder, const QString &name) const;

    // Removes the sub-folders whose last change is at least maxAge old and that no process holds.
    // Returns how many were removed.
    int prune(std::chrono::seconds maxAge = std::chrono::hours(24));

private:
    bool ensureFolder();
    QString subFolderOf(const QString &path) const;

    QString m_folder;
};

} // namespace library
