#pragma once

#include "platform/jet/error.h"
#include "platform/jet/value.h"

#include <QStringList>

#include <future>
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

// A database file opened once, by name, before its password is tried: passwords that do not match can be
// followed by others on the same descriptor, whatever happens to the name meanwhile.
class DatabaseFile
{
public:
    // Throws Error (FileNotFound, OpenFailed, NotAJetFile, UnsupportedVersion, Corrupt).
    static std::shared_ptr<DatabaseFile> open(const QString &path, const OpenOptions &options = {});

    // A file being opened ahead of its first use, on a thread of its own while the program starts: the next
    // open of the same name with the default options waits for it and takes it, so that the name is opened
    // once. A file that comes without a value (the early open failed) sends that open to the name itself.
    // The thread must be done with the file before it hands it over.
    using Early = std::shared_future<std::shared_ptr<DatabaseFile>>;
    static void expect(const QString &path, Early file);
    // Drops a file expected and not yet taken: later opens go to the name.
    static void expectNone();
    // Opens the name for the file announced by expect(): the name itself, never a file expected under it.
    static std::shared_ptr<DatabaseFile> openAhead(const QString &path);

    QString path() const;
    // The size of the file opened, as it is now (-1 when it cannot be asked): whatever the name stands for.
    qint64 size() const;

private:
    friend class Database;
    static std::shared_ptr<DatabaseFile> openName(const QString &path, const OpenOptions &options);
    explicit DatabaseFile(std::shared_ptr<DatabaseState> state);
    std::shared_ptr<DatabaseState> m_state;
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
    // The same on a file opened before; throws WrongPassword and Corrupt.
    static std::unique_ptr<Database> open(const std::shared_ptr<DatabaseFile> &file, const QString &password);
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
