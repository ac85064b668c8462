/*
 * Formats the shown picture's position and the picture size register as text.
 */
#include "library/positiontext.h"

namespace library {

namespace {

QString numberText(qint64 n)
{
    return n < 0 ? QString::number(n) : QLatin1Char(' ') + QString::number(n);
}

} // namespace

QString positionText(qint64 position, qint64 recordCount)
{
    return numberText(position) + QLatin1Char('/') + numberText(recordCount);
}

QString pictureSizeRegisterText(qint64 lengthBytes)
{
    // Integer division truncates: 2047 bytes gives 1 + 1 = 2, and 0 bytes gives 1.
    return QString::number(lengthBytes / 1024 + 1);
}

} // namespace library
