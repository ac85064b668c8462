#pragma once

#include <QString>
#include <QStringList>

// What a right click on a catalogue node does with the node's link: which question is asked, what each
// answer leads to, and how the chosen file is opened. Pure decisions; the window shows the boxes and acts.
namespace library {

// "nothing..." in any case, or exactly "linkfilename", means the node links to nothing.
bool isNoLink(const QString &link);

// The root's link holds the library password when the library was opened with the first database password.
bool isPasswordLink(const QString &nodeKey, bool openedWithFirstPassword);

enum class LinkButtons { YesNoCancel, YesNo, Ok };
enum class LinkAnswer { Yes, No, Cancel, Ok };

struct LinkQuestion
{
    QString title;
    QString text;
    LinkButtons buttons = LinkButtons::Ok;
};

// The box for a link whose file exists beside the program (besideProgram) and/or is kept in the library
// (keptInLibrary). fullPath is the linked file's full name as the user should see it.
LinkQuestion linkQuestion(bool besideProgram, bool keptInLibrary, const QString &fullPath);

enum class LinkSource {
    None,          // open nothing
    BesideProgram, // open the file beside the program
    KeptCopy,      // extract the library's copy, then open the copy
};
LinkSource linkSource(bool besideProgram, bool keptInLibrary, LinkAnswer answer);

// A name whose last four characters are ".pmt" in any case is a picture library, handed to a new marvolen.
bool isLibraryLink(const QString &name);

// Whether opening the file with the desktop's opener would run code, so that it must not be opened: its name
// ends in an extension of programs, installers or scripts (.exe .msi .bat .cmd .com .scr .vbs .js .jar .sh
// .desktop and their kin, in any case), or its MIME type by name or by content (Qt's MIME database, in this
// process) is or inherits an executable, library, script, installer, desktop entry or Java archive type.
bool runsCode(const QString &path);

// How the chosen file is opened. name is the link (relative to the program folder) for a file beside the
// program, or the copy's absolute path; path is the file as found on this system.
struct LinkOpen
{
    enum Kind {
        HandOff,     // write name to the hand-off file and start the program folder's marvolen
        DesktopOpen, // open path with the desktop's opener
        Refused,     // the file would run code: behave as a failed desktop open
    };
    Kind kind = Refused;
    QString target; // the name to hand off, or the path to open
};
LinkOpen linkOpen(const QString &name, const QString &path);

} // namespace library
