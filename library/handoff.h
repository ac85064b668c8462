#pragma once

#include <QString>

// The hand-off file: how a program asks the marvolen it starts to open a library. It lies in the program
// folder and holds two lines in code page 936 ended by CR LF: the library's name and "go".
namespace library {

inline constexpr auto HandOffFileName = "filetemp.txt";

// Writes the hand-off file anew in folder. A name holding a comma, or blanks at either end, is written in
// double quotes so that it arrives whole. A name that holds a double quote or a line end, or that code page
// 936 cannot hold, cannot arrive whole: it is not handed over, an earlier hand-off file is removed, and the
// result is false, as for a failed write. The file is replaced in one step, so a starting marvolen never
// reads half of it.
bool writeHandOffFile(const QString &folder, const QString &libraryName);

struct HandOffRead
{
    enum Status {
        NoFile, // no hand-off file: start without a library
        Read,   // name holds the first item; the file has been deleted
        Failed, // the file could not be read or lacks its second item: it is left in place
    };
    Status status = NoFile;
    QString name;
};

// Reads the first two items of the hand-off file in folder (looked up without regard to case) through the
// item reader; the second is needed but its value ignored. Deletes the file after a good read.
HandOffRead readHandOffFile(const QString &folder);
// The same read, leaving the file where it is whatever it holds.
HandOffRead peekHandOffFile(const QString &folder);

// The library a handed-over name stands for: an absolute name as it stands, otherwise a Windows-style
// name relative to folder, resolved without regard to case. Empty when the name has no counterpart here.
QString handOffLibraryPath(const QString &folder, const QString &name);
// The file marvolen opens for a handed-over name: the library it stands for, or else the name itself, taken
// as it stands when absolute and in folder otherwise.
QString handedOverLibraryFile(const QString &folder, const QString &name);

} // namespace library
