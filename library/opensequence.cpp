#include "library/opensequence.h"

#include "library/earlypicture.h"
#include "library/fields.h"
#include "library/librarypassword.h"
#include "library/positiontext.h"
#include "library/settings.h"
#include "platform/jet/datacontrol.h"
#include "platform/jet/tableoperations.h"

namespace library {

using namespace library::fields;

namespace {

// One drain between the notes and the picture lets the window paint the notes before the picture is decoded;
// one pass delivers every event that is waiting.
constexpr int kDrainAfterNotes = 1;

// Record source, refresh, then to the last record and back, which completes the record count.
void openTable(jet::DataControl &data, const QString &table)
{
    data.setRecordSource(table);
    if (data.refresh()) {
        data.moveLast();
        data.moveFirst();
    }
}

void attempt(jet::DataControl &data, const QString &path, const QString &password)
{
    data.setConnect(connectString(password));
    data.setDatabaseName(path);
    openTable(data, QString::fromLatin1(PictureTableName));
}

qint64 pictureCount(const jet::DataControl &data)
{
    // A count that cannot be read counts as 0.
    return data.isRecordsetOpen() ? std::max<qint64>(data.recordCount(), 0) : 0;
}

} // namespace

OpenSequenceHost::~OpenSequenceHost() = default;

QString connectString(const QString &password)
{
    return QStringLiteral(";pwd=") + password;
}

OpenOutcome openPictureLibrary(jet::DataControl &data, const QString &libraryPath, OpenSequenceHost &host)
{
    const Settings &config = settings();
    data.closeRecordset();
    data.closeDatabase();
    attempt(data, libraryPath, config.firstDatabasePassword);
    if (pictureCount(data) == 0) {
        // The second password is tried on the file the first one opened: the name is opened once.
        data.closeRecordset();
        attempt(data, libraryPath, config.secondDatabasePassword);
    }
    if (pictureCount(data) == 0) {
        data.closeRecordset();
        data.closeDatabase();
        // Nothing of the file stays connected: the window must not take it for an open library.
        data.setDatabaseName(QString());
        host.reportUnreadableLibrary();
        return OpenOutcome::Unreadable;
    }
    data.moveFirst();
    host.libraryConnected(data.databaseName());

    openTable(data, QString::fromLatin1(NodeTableName));
    if (data.connect() == connectString(config.firstDatabasePassword)) {
        const QString rootLink = rootLinkWithSuffix(data.fieldValue(kLinkField).toString());
        if (asksLibraryPassword(rootLink, config.defaultLibraryPassword) && !host.askLibraryPassword(rootLink))
            return OpenOutcome::PasswordCancelled;
    }

    host.buildCatalogueTree();
    openTable(data, QString::fromLatin1(PictureTableName));

    // The first record's notes and picture go to the window in memory. A field that cannot be read whole
    // gives nothing, as Null notes and an empty picture do.
    if (data.hasCurrentRecord()) {
        QByteArray notes;
        if (!jet::ReadBlob(data, kNotesField, &notes))
            notes.clear();
        host.showNotes(notes);
        host.drain(kDrainAfterNotes);
    }
    // The picture of a library handed over at start-up may have been read while the window was built.
    QByteArray picture;
    if (!EarlyPicture::firstPicture(data, kPictureField, &picture) && !jet::ReadBlob(data, kPictureField, &picture))
        picture.clear();
    host.showPicture(picture);
    host.showPosition(positionText(data.fieldValue(kPositionField).toInteger(), data.recordCount()));
    return OpenOutcome::Opened;
}

} // namespace library
