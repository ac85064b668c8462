#pragma once

#include <QByteArray>
#include <QString>

namespace jet {
class DataControl;
}

namespace library {

// What the open sequence asks of the window it opens a library for. The window shows the messages, the
// password prompt, the tree, the notes and the picture; the sequence drives the data control.
class OpenSequenceHost
{
public:
    virtual ~OpenSequenceHost();
    // Neither database password yields a picture record: the window shows its message (the program then
    // ends; a host that returns makes the sequence stop with Unreadable).
    virtual void reportUnreadableLibrary() = 0;
    // Connected: the find, previous and next buttons become usable, and the caption names the library.
    virtual void libraryConnected(const QString &databaseName) = 0;
    // The library password prompt, modal; false when the user cancelled it (the program then ends).
    virtual bool askLibraryPassword(const QString &rootLink) = 0;
    virtual void buildCatalogueTree() = 0;
    virtual void drain(int passes) = 0;
    // The first record's notes (RTF) and picture, read from the library. No notes (Null, or a field that
    // cannot be read) empty the notes box.
    virtual void showNotes(const QByteArray &rtf) = 0;
    virtual void showPicture(const QByteArray &picture) = 0;
    virtual void showPosition(const QString &positionText) = 0;
};

enum class OpenOutcome {
    Opened,
    Unreadable,        // no picture record with either database password
    PasswordCancelled, // the library password prompt was cancelled
};

inline constexpr auto PictureTableName = "picdata";
inline constexpr auto NodeTableName = "nodedata";

QString connectString(const QString &password);

// The open both variants share: connect with the first database password, else the second; check the
// library password of a library opened with the first; build the tree; show the first record's notes and
// picture, and its position.
OpenOutcome openPictureLibrary(jet::DataControl &data, const QString &libraryPath, OpenSequenceHost &host);

} // namespace library
