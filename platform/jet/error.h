#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace jet {

enum class ErrorCode {
    FileNotFound,
    OpenFailed,
    NotAJetFile,
    UnsupportedVersion,
    WrongPassword,
    Corrupt,
    NoSuchTable,
    NoSuchColumn,
    NoCurrentRecord,
    WriteRefused,
    WriteFailed,
};

// The one exception type of the Jet layer: a code the caller can act on and
// a message that says what was expected, what was found and where.
class Error : public std::exception
{
public:
    Error(ErrorCode code, const QString &message);

    ErrorCode code() const { return m_code; }
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    ErrorCode m_code;
    QString m_message;
    QByteArray m_what;
};

[[noreturn]] void throwCorrupt(const QString &message);

} // namespace jet
