#pragma once

#include <QString>

namespace library {

// The position of the shown picture as the language box shows it: each number with a leading blank when
// it is not negative (as the old runtime's Str did), joined by "/": " 3/ 12".
QString positionText(qint64 position, qint64 recordCount);

// The picture size register: the integer part of the file length / 1024, plus 1, as bare digits.
QString pictureSizeRegisterText(qint64 lengthBytes);

} // namespace library
