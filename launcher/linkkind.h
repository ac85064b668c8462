#pragma once

#include <QString>

// What a link of the user file names, and where it is on this system.
namespace launcher {

enum class LinkKind {
    Missing,  // neither a file nor a folder (hidden ones count as missing)
    Folder,
    Library,  // a picture library (".pmt"), handed to marvolen
    Program,  // ".exe", or a regular file with execute permission and no extension
    Document, // any other file, opened with the desktop's opener
};

struct LinkTarget {
    LinkKind kind = LinkKind::Missing;
    QString path; // absolute, resolved against the program folder without regard to case
};

// The link as written (Windows separators and case allowed), relative names taken from programFolder.
LinkTarget linkTarget(const QString &link, const QString &programFolder);

} // namespace launcher
