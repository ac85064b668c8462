/*
 * Runs the two external readers as child processes and turns their output into Qt values. run
 * starts a program with a given environment, closes its input, waits up to ten minutes and
 * collects stdout and stderr as UTF-8; runMdbTool and mdbReaderDump both go through it. mdbExport
 * has mdb-export split fields and rows with control characters, so values need no quoting, and
 * mdbReaderDump reads dump.mjs output as one JSON object. Failures come back as ok=false or
 * nullopt, together with a message.
 */
#include "tests/jetwriter/oracles.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace oracles {

namespace {

// 600,000 ms is ten minutes, which leaves room for the 300 MB file.
constexpr int kTimeoutMs = 600000;
const QString kOracleDir = QStringLiteral(TESSAN_ORACLE_DIR);
// The ASCII unit (0x1F) and record (0x1E) separators split fields and rows; commas, quotes or
// newlines in text don't split anything.
const QChar kFieldSeparator(0x1F);
const QChar kRowSeparator(0x1E);

Result run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    Result r;
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, arguments);
    // This fails when the program can't be found or started; the message names the program.
    if (!p.waitForStarted()) {
        r.error = QStringLiteral("%1 did not start: %2").arg(program, p.errorString());
        return r;
    }
    // Closing input gives a program that reads it end of file instead of a wait until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(kTimeoutMs)) {
        // On timeout the process is killed and any output is discarded.
        p.kill();
        r.error = QStringLiteral("%1 did not finish").arg(program);
        return r;
    }
    r.output = QString::fromUtf8(p.readAllStandardOutput());
    r.error = QString::fromUtf8(p.readAllStandardError());
    // A crash counts as failure, as does a nonzero exit code.
    r.ok = p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    // When stderr is empty a message is made up instead, for example "mdb-count exited with 1".
    if (!r.ok && r.error.isEmpty())
        r.error = QStringLiteral("%1 exited with %2").arg(program).arg(p.exitCode());
    return r;
}

} // namespace

Result runMdbTool(const QString &program, const QStringList &arguments)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Jet 3 text is decoded as code page 936, and the C.UTF-8 locale makes the output UTF-8, which
    // matches fromUtf8 in run.
    env.insert(QStringLiteral("MDB_JET3_CHARSET"), QStringLiteral("cp936"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return run(program, arguments, env);
}

std::optional<QList<QStringList>> mdbExport(const QString &file, const QString &table, QString *error)
{
    // -H drops the header and -Q the quotes, -d and -R set the separators, -0 the Null text, -b
    // hex the binary form and -T the date format.
    const Result r = runMdbTool(QStringLiteral("mdb-export"),
                                {QStringLiteral("-H"), QStringLiteral("-Q"), QStringLiteral("-d"), QString(kFieldSeparator),
                                 QStringLiteral("-R"), QString(kRowSeparator), QStringLiteral("-0"), QStringLiteral("<null>"),
                                 QStringLiteral("-b"), QStringLiteral("hex"), QStringLiteral("-T"),
                                 QStringLiteral("%Y-%m-%d %H:%M:%S"), file, table});
    if (!r.ok) {
        *error = r.error;
        return std::nullopt;
    }
    QList<QStringList> rows;
    // SkipEmptyParts drops the empty piece after the last row separator; fields are split without
    // it, so empty fields stay in place.
    for (const QString &line : r.output.split(kRowSeparator, Qt::SkipEmptyParts))
        rows.append(line.split(kFieldSeparator));
    return rows;
}

QString mdbReaderMissing()
{
    if (QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty())
        return QStringLiteral("node is not installed");
    // Checking only the package file in node_modules is enough to tell whether npm ci was run.
    if (!QFileInfo::exists(kOracleDir + QStringLiteral("/node_modules/mdb-reader/package.json")))
        return QStringLiteral("mdb-reader is not installed: run npm ci in tests/oracle");
    return {};
}

std::optional<QJsonObject> mdbReaderDump(const QString &file, const QString &password, const QStringList &extra,
                                         QString *error)
{
    QStringList args{kOracleDir + QStringLiteral("/dump.mjs"), file};
    // The password is passed as an argument only when it is non-empty; the extra options always
    // follow.
    if (!password.isEmpty())
        args.append(password);
    args.append(extra);
    const Result r = run(QStringLiteral("node"), args, QProcessEnvironment::systemEnvironment());
    if (!r.ok) {
        *error = r.error;
        return std::nullopt;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(r.output.toUtf8(), &parseError);
    if (!doc.isObject()) {
        *error = QStringLiteral("dump.mjs output is not JSON: %1").arg(parseError.errorString());
        return std::nullopt;
    }
    return doc.object();
}

} // namespace oracles
