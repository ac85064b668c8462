/*
 * Helpers shared by the jet tests: finding and copying sample libraries, reading and writing whole
 * files, making repeatable byte patterns and writing fixture libraries. Failures are reported
 * through GoogleTest expectations, so the calling test is marked failed but still gets the path or
 * bytes back.
 */
#include "tests/jet/jettestsupport.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace jettest {

QString samplePath(const QString &name)
{
    const QString path = QStringLiteral(TESSAN_JET_SAMPLES_DIR "/") + name;
    EXPECT_TRUE(QFileInfo::exists(path)) << "missing sample " << path.toStdString();
    return path;
}

QString copySample(const QTemporaryDir &dir, const QString &name)
{
    const QString target = dir.filePath(name);
    // QFile::copy does not overwrite an existing file, so an earlier copy is removed first.
    QFile::remove(target);
    EXPECT_TRUE(QFile::copy(samplePath(name), target));
    // The shared samples are read-only; the copy must be writable.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // An ASSERT here returns only from writeFile, and the caller carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray patternBytes(qsizetype length, int seed)
{
    QByteArray bytes(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        bytes[i] = char((i * 7 + seed + i / 251) & 0xFF);
    return bytes;
}

QString writeFixture(const QTemporaryDir &dir, const QString &name, const jetwriter::WriterOptions &options,
                     const QList<jetwriter::TableData> &tables)
{
    const QString path = dir.filePath(name);
    QString error;
    EXPECT_TRUE(jetwriter::writeDatabase(path, options, tables, &error)) << error.toStdString();
    return path;
}

} // namespace jettest
