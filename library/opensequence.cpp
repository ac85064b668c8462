#include "library/opensequence.h"

#include "library/librarypassword.h"
#include "library/positiontext.h"
#include "library/settings.h"
#include "platform/jet/datacontrol.h"
#include "platform/jet/tableoperations.h"
#include "platform/system/files.h"

namespace library {

namespace {

// Drains around an export: before it, so that the deleted file's name is free, and after it, before the load.
constexpr int kDrainBeforeExport = 100;
constexpr int kDrainAfterExport = 1000;

const QString kLinkField = QStringLiteral("link");
const QString kPositionField = QStringLiteral("standby1");
const QString kNotesField = QStringLiteral("richtext");
const QString kPictureField = QStringLiteral("picfile");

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

OpenOutcome openPictureLibrary(jet::DataControl &data, const QString &libraryPath, const OpenFiles &files,
                               OpenSequenceHost &host)
{
    const Settings &config = settings();
    data.closeRecordset();
    data.closeDatabase();
    attempt(data, libraryPath, config.firstDatabasePassword);
    if (pictureCount(data) == 0) {
        data.closeRecordset();
        data.closeDatabase();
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

    if (data.hasCurrentRecord()) {
        if (data.fieldValue(kNotesField).isNull()) {
            host.showNotes(QString());
        } else {
            sys::removeFile(files.notesPath);
            host.drain(kDrainBeforeExport);
            jet::ExportBlobToFile(data, kNotesField, files.notesPath);
            host.drain(kDrainAfterExport);
            host.showNotes(files.notesPath);
        }
    }
    sys::removeFile(files.picturePath);
    host.drain(kDrainBeforeExport);
    jet::ExportBlobToFile(data, kPictureField, files.picturePath);
    host.drain(kDrainAfterExport);
    host.showPicture(files.picturePath);
    host.showPosition(positionText(data.fieldValue(kPositionField).toInteger(), data.recordCount()));
    return OpenOutcome::Opened;
}

} // namespace library
