#pragma once

#include "platform/jet/database.h"
#include "platform/jet/detachedvalue.h"
#include "platform/jet/value.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace jet {

class Table;

// The data control the programs were written for: a connect string with
// the database password, a database name (the file), a record source (a
// table), a current record moved through in table order, field values,
// pieces of long fields, editing one text field, and controls bound to
// fields that are given their field's text whenever the current record
// changes. Binding is one way: nothing a bound control shows is written back.
//
// Operations that fail return false (or -1) and leave errorString() set;
// none of them throws.
//
// recordCount() counts the records the control has visited so far, as DAO
// did: it is exact after moveLast().
class DataControl
{
public:
    using TextSetter = std::function<void(const QString &text)>;
    using BoundSetter = std::function<void(const QString &text, bool isNull)>;

    DataControl();
    ~DataControl();

    void setOpenOptions(const OpenOptions &options);

    QString connect() const { return m_connect; }
    void setConnect(const QString &connect) { m_connect = connect; }
    QString databaseName() const { return m_databaseName; }
    void setDatabaseName(const QString &path) { m_databaseName = path; }
    QString recordSource() const { return m_recordSource; }
    void setRecordSource(const QString &table) { m_recordSource = table; }
    // The file the database was opened from; none while it is closed.
    const DatabaseFile *databaseFile() const { return m_file.get(); }
    // The same, held: the file stays open, and no other takes its place, while the holder keeps it.
    std::shared_ptr<const DatabaseFile> heldDatabaseFile() const { return m_file; }

    // The password in a connect string such as ";pwd=47385302" (key in any case).
    static QString passwordFromConnect(const QString &connect);

    // Opens the database (again, if its name or connect string changed) and
    // the record source, and stands on the first record. The file is opened
    // by name once: a changed connect string alone tries its password on the
    // same descriptor (after a wrong password too); closeDatabase() and a
    // changed name close it.
    bool refresh();
    void closeRecordset();
    void closeDatabase();
    bool isDatabaseOpen() const { return bool(m_database); }
    bool isRecordsetOpen() const { return bool(m_table); }

    bool moveFirst();
    bool moveLast();
    bool moveNext();
    bool movePrevious();
    bool move(qint64 rows); // from the first record: move(0) is the first
    bool isEof() const;
    bool isBof() const;
    bool hasCurrentRecord() const;
    qint64 recordCount() const;
    qint64 absolutePosition() const; // 0-based; -1 without a current record

    bool hasField(const QString &field) const;
    // Null when the field is Null, missing, or there is no current record.
    Value fieldValue(const QString &field);
    // The same by the field's column in the record source (fieldIndex: -1 when missing), for passes over
    // many records that read the same fields.
    int fieldIndex(const QString &field) const;
    Value fieldValue(int column);
    qint64 fieldSize(const QString &field);

    // Records of the record source read where they lie, without moving the current record: the bound
    // controls are given nothing and an edit under way stays. For passes over many records (indexes, scans)
    // that leave the data control where it stood. hasRecordAt(position) is false past the last record and
    // from a record that cannot be read on, as moving there would have found no current record.
    bool hasRecordAt(qint64 position);
    // Null when the field is Null, the column missing, or there is no such record.
    Value fieldValueAt(qint64 position, int column);
    // Stands after the last record found, with no current record, where moving on from the end of such a
    // pass (or from a record that cannot be read) stands; the bound controls are given that.
    bool moveAfterLast();
    qint64 readChunk(const QString &field, quint64 offset, char *buffer, qint64 maxLength);

    bool edit();
    bool setFieldText(const QString &field, const QString &text);
    bool update();
    void cancelUpdate();
    bool isEditing() const { return m_editing; }

    int bind(const QString &field, TextSetter setter);
    int bind(const QString &field, BoundSetter setter);
    void unbind(int id);
    // Whether the value last given to a bound control was Null (or missing).
    bool isBoundValueNull(int id) const;

    // The long value field of the record at position, read where it lies as fieldSize() and readChunk() read
    // the current record's: the data control does not move and its bound controls are given nothing.
    qint64 fieldSizeAt(qint64 position, const QString &field);
    qint64 readChunkAt(qint64 position, const QString &field, quint64 offset, char *buffer, qint64 maxLength);
    // The long field of the record at position, to be read whole apart from the control on another thread;
    // an invalid one for a Null or empty field or where there is none.
    DetachedLongValue detachFieldAt(qint64 position, const QString &field);

    QString errorString() const { return m_errorString; }

    // While held, moves do not give the bound controls their fields; when the last hold ends, they are given
    // the current record's once, if anything moved meanwhile. For passes that read many records and leave
    // the bound controls showing where the pass ended.
    class BoundPause
    {
    public:
        explicit BoundPause(DataControl &data);
        ~BoundPause();
        BoundPause(const BoundPause &) = delete;
        BoundPause &operator=(const BoundPause &) = delete;

    private:
        DataControl &m_data;
    };

private:
    struct Binding
    {
        QString field;
        BoundSetter setter;
        bool lastWasNull = true;
    };

    bool fail(const QString &message);
    // The column of a long value field of the current record, or -1 (and the failure set).
    int currentLongValueColumn(const QString &field);
    // The column of a long field in the record at position, which is read; -1 (with the error recorded) when
    // there is no such record or field. Throws what reading the record throws.
    int longValueColumnAt(qint64 position, const QString &field);
    bool moveTo(qint64 position);
    void notifyBound();

    OpenOptions m_options;
    QString m_connect;
    QString m_databaseName;
    QString m_recordSource;
    QString m_openedName;
    QString m_openedConnect;

    // The file named, opened once; it stays open across a change of the connect string alone.
    std::shared_ptr<DatabaseFile> m_file;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<Table> m_table;
    qint64 m_position = -1;

    bool m_editing = false;
    std::vector<std::pair<QString, QString>> m_pending;

    std::map<int, Binding> m_bindings;
    int m_nextBindingId = 1;
    int m_boundPauses = 0;
    bool m_boundOutdated = false;

    QString m_errorString;
};

} // namespace jet
