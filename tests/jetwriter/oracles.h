#pragma once

// The two independent Jet readers the tests check files against: the Debian mdbtools
// programs and the npm package mdb-reader (through tests/oracle/dump.mjs).

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace oracles {

struct Result
{
    bool ok = false;
    QString output;
    QString error;
};

// Runs an mdbtools program (mdb-export, mdb-tables, ...) with the given arguments; Jet 3
// text is read as code page 936.
Result runMdbTool(const QString &program, const QStringList &arguments);

// mdb-export of a table, one string per field: Null as "<null>", binary as upper-case hex,
// dates as "yyyy-MM-dd HH:mm:ss". mdbtools shows an empty text as Null.
std::optional<QList<QStringList>> mdbExport(const QString &file, const QString &table, QString *error);

// Why mdb-reader cannot run here (node or the npm package missing), or empty.
QString mdbReaderMissing();

// The test command installs mdb-reader and sets TESSAN_REQUIRE_ORACLES, so that a missing oracle
// fails there instead of passing unnoticed; elsewhere the test is skipped with the reason.
#define SKIP_OR_FAIL_WITHOUT_MDB_READER()                                                  \
    if (const QString why = oracles::mdbReaderMissing(); !why.isEmpty()) {                 \
        if (qEnvironmentVariableIsSet("TESSAN_REQUIRE_ORACLES"))                           \
            FAIL() << why.toStdString();                                                   \
        GTEST_SKIP() << why.toStdString();                                                 \
    }
// dump.mjs output; extra arguments such as "--table=picdata" or "--limit=2".
std::optional<QJsonObject> mdbReaderDump(const QString &file, const QString &password, const QStringList &extra,
                                         QString *error);

} // namespace oracles
