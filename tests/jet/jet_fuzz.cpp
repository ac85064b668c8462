// libFuzzer target: any bytes given as a database file are read as far as
// they go, and end in a value or a jet::Error, never a crash or a hang.

#include "platform/jet/database.h"
#include "platform/jet/table.h"

#include <QFile>
#include <QString>

#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = QStringLiteral("/tmp/jet_fuzz_%1.mdb").arg(::getpid());
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    try {
        auto db = jet::Database::open(path, QString());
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
    QFile::remove(path);
    return 0;
}
