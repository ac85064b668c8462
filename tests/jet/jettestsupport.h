#pragma once

#include "platform/jet/fileaccess.h"
#include "tools/jetwriter/jetwriter.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace jettest {

// A real Access-made file from the shared samples; fails the test when missing.
QString samplePath(const QString &name);
// A copy of a sample in dir, so that nothing touches the original.
QString copySample(const QTemporaryDir &dir, const QString &name);
QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

// Bytes 0, 1, 2, ... 255, 0, ... of the given length.
QByteArray patternBytes(qsizetype length, int seed = 0);

// Writes a database with the jet writer; fails the test when that fails.
QString writeFixture(const QTemporaryDir &dir, const QString &name, const jetwriter::WriterOptions &options,
                     const QList<jetwriter::TableData> &tables);

// Answers "no" for every file, as for a read-only library.
class ReadOnlyAccess : public jet::FileAccess
{
public:
    bool canWrite(const QString &) const override { return false; }
};

} // namespace jettest
