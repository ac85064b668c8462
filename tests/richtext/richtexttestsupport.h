#pragma once

#include <QApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QString>

#include <gtest/gtest.h>

namespace richtext::test {

// One application for the whole test program; widgets and fonts need it.
inline void ensureApplication()
{
    if (QApplication::instance())
        return;
    static int argc = 1;
    static char name[] = "richtext_tests";
    static char *argv[] = {name, nullptr};
    new QApplication(argc, argv);
    // The tests check the reader's messages; its log would only repeat them.
    QLoggingCategory::setFilterRules(QStringLiteral("tessan.richtext=false"));
}

inline QString dataPath(const QString &name)
{
    return QStringLiteral(TESSAN_TEST_DATA_DIR "/richtext/") + name;
}

// A missing fixture fails the test rather than skipping it.
inline QByteArray readFixture(const QString &name)
{
    QFile file(dataPath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << "missing fixture " << name.toStdString();
    return file.readAll();
}

} // namespace richtext::test
