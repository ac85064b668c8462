#pragma once

#include "platform/jet/error.h"
#include "platform/jet/value.h"

#include <QStringList>

#include <memory>

namespace jet {

class FileAccess;
class Table;
struct DatabaseState;

struct OpenOptions
{
    // Code page of Jet3 text; Jet3 libraries are read as code page 936
    // whatever their header says.
    QByteArray codePage = "GBK";
    // Decides whether the file may be written; the system's answer when unset.
    std::shared_ptr<const FileAccess> fileAccess;
};

// An open Jet3 or Jet4 database file. Opening checks the database password:
// a file without one opens with any password, a file with one only with
// exactly that password. The file is opened for reading; the one write goes
// through Table::writeText.
class Database
{
public:
    // Throws Error (FileNotFound, OpenFailed, NotAJetFile, UnsupportedVersion,
    // WrongPassword, Corrupt).
    static std::unique_ptr<Database> open(const QString &path, const QString &password, const OpenOptions &options = {});
    ~Database();

    QString path() const;
    int version() const; // 3 or 4
    bool isEncoded() const;
    QStringList tableNames() const;

    // Table names compare without regard to case. Throws NoSuchTable, Corrupt.
    std::unique_ptr<Table> openTable(const QString &name) const;

private:
    explicit Database(std::shared_ptr<DatabaseState> state);
    std::shared_ptr<DatabaseState> m_state;
};

} // namespace jet
