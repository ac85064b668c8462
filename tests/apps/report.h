#pragma once

// What a program started by the program-folder tests did, line by line, in a file of its own in the folder
// $TESSAN_TEST_REPORTS: "<program>-<pid>.txt". Each line is written at once, so that a program that ends
// through End leaves what it did; its last line is "end".
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdio>

#include <unistd.h>

namespace apps_test {

class Report
{
public:
    explicit Report(const char *program)
    {
        const QByteArray folder = qgetenv("TESSAN_TEST_REPORTS");
        if (!folder.isEmpty())
            m_file = std::fopen(folder + '/' + program + '-' + QByteArray::number(::getpid()) + ".txt", "w");
    }
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    void line(const QString &text) { bytes(text.toUtf8()); }
    void bytes(const QByteArray &text)
    {
        if (!m_file)
            return;
        std::fwrite(text.constData(), 1, size_t(text.size()), m_file);
        std::fputc('\n', m_file);
        std::fflush(m_file);
    }

private:
    std::FILE *m_file = nullptr;
};

// The actions asked of this program, taken from the environment and removed from it: a program it starts
// does nothing of its own. Actions are separated by ";", a verb and its argument by ":".
inline QStringList takeActions(const char *variable)
{
    const QString actions = QString::fromUtf8(qgetenv(variable));
    qunsetenv(variable);
    return actions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace apps_test
