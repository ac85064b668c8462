#pragma once

#include <QString>

#include <optional>

// The hand-off file: how a program asks the marvolen it starts to open a library. It lies in the program
// folder and holds two lines in code page 936 ended by CR LF: the library's name, relative to the program
// folder, and "go". Only a file that this user owns counts: one that another user put into a shared
// program folder is neither read nor removed.
namespace library {

inline constexpr auto HandOffFileName = "filetemp.txt";

// Writes the hand-off file anew in folder, with the name as the caller has it (a link is not resolved). A
// name holding a comma, or blanks at either end, is written in double quotes so that it arrives whole. A
// name that holds a double quote or a line end, or that code page 936 cannot hold, cannot arrive whole: it
// is not handed over, an earlier hand-off file is removed, and the result is false, as for a failed write.
// The file is replaced in one step, so a starting marvolen never reads half of it.
bool writeHandOffFile(const QString &folder, const QString &libraryName);

// What the user is told, in a box titled "提示", when writeHandOffFile() fails; no marvolen is started then.
QString handOffFailedMessage(const QString &folder, const QString &libraryName);

// Whether a name leads out of the folder it is relative to: a ".." (either separator) that climbs above it.
// A marvolen opens only libraries in its program folder (and below), so such a name is not handed over,
// and one read from a hand-off file is not opened.
bool leadsOutOfFolder(const QString &name);
// What the user is told, in a box titled "提示", of a name that leads out of the program folder.
QString notInFolderMessage(const QString &folder, const QString &libraryName);

// Hands libraryName over, or says why it cannot: nothing when the hand-off file has been written, else what
// the user is told in a box titled "提示" (no marvolen is to be started then). A name that leads out of the
// folder, or that the file cannot carry (a character code page 936 lacks, a double quote, a line end), is
// refused before anything is written or removed, with a message that says so; a write that fails gives
// handOffFailedMessage().
std::optional<QString> handOver(const QString &folder, const QString &libraryName);

// Removes a hand-off file of this user left in folder (looked up without regard to case).
void removeHandOffFile(const QString &folder);

struct HandOffRead
{
    enum Status {
        NoFile,  // no hand-off file: start without a library
        Read,    // name holds the first item; the file has been deleted
        Failed,  // the file could not be read or lacks its second item: it is left in place
        Foreign, // another user's file: not read, left in place, and start-up goes on without a library
    };
    Status status = NoFile;
    QString name;
};

// Reads the first two items of the hand-off file in folder (looked up without regard to case) through the
// item reader; the second is needed but its value ignored. Deletes the file after a good read.
HandOffRead readHandOffFile(const QString &folder);
// The same read, leaving the file where it is whatever it holds.
HandOffRead peekHandOffFile(const QString &folder);

// The file a handed-over name stands for: the folder, a separator and the name, resolved without regard to
// case with Windows separators. A name written as a full path is looked for below the folder too; a name
// that cannot be resolved (a drive letter) gives the joined path, which names no file.
QString handedOverLibraryFile(const QString &folder, const QString &name);

} // namespace library
