#include "platform/jet/error.h"

namespace jet {

Error::Error(ErrorCode code, const QString &message)
    : m_code(code)
    , m_message(message)
    , m_what(message.toUtf8())
{
}

void throwCorrupt(const QString &message)
{
    throw Error(ErrorCode::Corrupt, message);
}

} // namespace jet
