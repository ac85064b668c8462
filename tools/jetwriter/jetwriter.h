#pragma once

// Writes Jet 3 and Jet 4 database files (the format Access 97 and 2000 use) for tests and
// sample data: any tables, Null and empty values, database password, page encoding, the
// three kinds of long-value storage, moved (overflow) rows and deleted rows.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

namespace jetwriter {

enum class JetVersion { Jet3, Jet4 };

enum class ColumnType { Bool, Byte, Int16, Int32, Currency, Single, Double, DateTime, Text, Memo, Ole };

struct Column
{
    QString name;
    ColumnType type = ColumnType::Int32;
    // Text only: the declared length in characters (1 to 255). The table definition holds a
    // byte count: twice this in Jet 4 (UTF-16), and in Jet 3 twice this up to 255 (code page
    // 936 takes up to two bytes a character).
    int maxChars = 0;
    // Jet 4 text and memo: store values in the 0xFF 0xFE compressed form where that is possible.
    bool compressed = false;
    // Adds an index on this column to the table definition (no index pages are written).
    bool indexed = false;

    static Column boolean(const QString &name) { return {name, ColumnType::Bool}; }
    static Column byte(const QString &name) { return {name, ColumnType::Byte}; }
    static Column int16(const QString &name) { return {name, ColumnType::Int16}; }
    static Column int32(const QString &name) { return {name, ColumnType::Int32}; }
    static Column currency(const QString &name) { return {name, ColumnType::Currency}; }
    static Column single(const QString &name) { return {name, ColumnType::Single}; }
    static Column real(const QString &name) { return {name, ColumnType::Double}; }
    static Column dateTime(const QString &name) { return {name, ColumnType::DateTime}; }
    static Column text(const QString &name, int maxChars) { return {name, ColumnType::Text, maxChars}; }
    static Column memo(const QString &name) { return {name, ColumnType::Memo}; }
    static Column ole(const QString &name) { return {name, ColumnType::Ole}; }
};

struct TableSchema
{
    QString name;
    QList<Column> columns;
};

// Where a memo or OLE value goes: inside the row, in one row of a long-value page, or in a
// chain of long-value rows. Auto chooses by size.
enum class LongStorage { Auto, Inline, SingleRow, Chain };

class Value
{
public:
    enum class Kind { Null, Bool, Integer, Real, Text, Bytes, DateTime };

    Value() = default; // Null
    Value(bool v) : m_kind(Kind::Bool), m_int(v) {}
    Value(int v) : m_kind(Kind::Integer), m_int(v) {}
    Value(qint64 v) : m_kind(Kind::Integer), m_int(v) {}
    Value(double v) : m_kind(Kind::Real), m_real(v) {}
    Value(const QString &v) : m_kind(Kind::Text), m_text(v) {}
    Value(const char *utf8) : m_kind(Kind::Text), m_text(QString::fromUtf8(utf8)) {}
    Value(const QByteArray &v) : m_kind(Kind::Bytes), m_bytes(v) {}
    Value(const QDateTime &v) : m_kind(Kind::DateTime), m_dateTime(v) {}

    static Value null() { return {}; }

    // Long values only: force a storage kind; chainPieceBytes > 0 cuts a chain into pieces of
    // at most that many data bytes (default: as much as a page holds).
    Value &storedAs(LongStorage storage, int chainPieceBytes = 0)
    {
        m_storage = storage;
        m_chainPieceBytes = chainPieceBytes;
        return *this;
    }

    Kind kind() const { return m_kind; }
    bool isNull() const { return m_kind == Kind::Null; }
    qint64 toInteger() const { return m_int; }
    double toReal() const { return m_kind == Kind::Integer ? double(m_int) : m_real; }
    const QString &text() const { return m_text; }
    const QByteArray &bytes() const { return m_bytes; }
    const QDateTime &dateTime() const { return m_dateTime; }
    LongStorage storage() const { return m_storage; }
    int chainPieceBytes() const { return m_chainPieceBytes; }

private:
    Kind m_kind = Kind::Null;
    qint64 m_int = 0;
    double m_real = 0;
    QString m_text;
    QByteArray m_bytes;
    QDateTime m_dateTime;
    LongStorage m_storage = LongStorage::Auto;
    int m_chainPieceBytes = 0;
};

using Row = QList<Value>;

// How a deleted row is left on its page. Both are flagged 0xC000 as Jet flags them.
enum class DeletedRowStyle { Empty, KeepBytes };

struct WriterOptions
{
    JetVersion version = JetVersion::Jet4;
    // Database password; empty means none. At most 20 characters.
    QString password;
    // Not 0: every page from 1 on is RC4-encoded with this key XOR the page number.
    quint32 databaseKey = 0;
    // Creation date as Jet keeps it: days since 1899-12-30. Jet 4 masks the password with its
    // whole-number part.
    double creationDate = 37800.5;
};

class WriterPrivate;

// Builds one database file. Long values go to the file as rows are appended, so that a file
// of hundreds of megabytes is written without holding its long values in memory; the rows
// themselves are kept until finish() lays out the data pages.
class JetWriter
{
public:
    explicit JetWriter(const WriterOptions &options = {});
    ~JetWriter();
    JetWriter(const JetWriter &) = delete;
    JetWriter &operator=(const JetWriter &) = delete;

    // Creates (or truncates) the file.
    bool open(const QString &path);
    // Returns the table's number for the calls below, or -1 on error.
    int addTable(const TableSchema &schema);
    bool appendRow(int table, const Row &row);
    // The row keeps its place in table order through a pointer row (flag 0x4000) that leads to
    // its data on another page of the table (flagged 0x8000 there).
    bool appendMovedRow(int table, const Row &row);
    // A deleted row in table order; with KeepBytes the old row's bytes stay on the page.
    bool appendDeletedRow(int table, const Row &staleRow = {}, DeletedRowStyle style = DeletedRowStyle::Empty);
    // Lays out the data pages, table definitions, catalogue and header, and closes the file.
    bool finish();

    QString errorString() const;

private:
    std::unique_ptr<WriterPrivate> d;
};

struct TableData
{
    TableSchema schema;
    QList<Row> rows;
};

// Writes a whole database in one call.
bool writeDatabase(const QString &path, const WriterOptions &options, const QList<TableData> &tables,
                   QString *errorString = nullptr);

} // namespace jetwriter
