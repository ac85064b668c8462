// libFuzzer target: any bytes given as a database file are read as far as they go, and end in a value or a
// jet::Error, never a crash or a hang. The file is opened as the programs open a library, with the database
// passwords of their settings, the first and then the second, so that the pages past the password check are
// reached. It is written to a temporary file in the temporary folder (TMPDIR).

#include "library/settings.h"
#include "platform/jet/database.h"
#include "platform/jet/table.h"

#include <QDir>
#include <QString>
#include <QTemporaryFile>

#include <cstdint>
#include <vector>

namespace {

std::unique_ptr<jet::Database> openAsTheProgramsDo(const QString &path)
{
    const library::Settings &config = library::settings();
    for (const QString &password : {config.firstDatabasePassword, config.secondDatabasePassword}) {
        try {
            return jet::Database::open(path, password);
        } catch (const jet::Error &error) {
            if (error.code() != jet::ErrorCode::WrongPassword)
                throw;
        }
    }
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Removed when the run ends.
    static QTemporaryFile file(QDir::tempPath() + QStringLiteral("/jet_fuzz-XXXXXX.mdb"));
    if ((!file.isOpen() && !file.open()) || !file.resize(0) || !file.seek(0)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size) || !file.flush())
        return 0;
    try {
        const auto db = openAsTheProgramsDo(file.fileName());
        if (!db)
            return 0;
        for (const QString &name : db->tableNames()) {
            auto table = db->openTable(name);
            std::vector<char> piece(16384);
            for (qint64 row = 0; table->fetch(row); ++row) {
                for (int column = 0; column < table->columnNames().size(); ++column) {
                    table->value(row, column);
                    if (table->isLongValueColumn(column) && table->longValueSize(row, column) > 0)
                        table->readLongValue(row, column, 0, piece.data(), qint64(piece.size()));
                }
            }
        }
    } catch (const jet::Error &) {
    }
    return 0;
}
