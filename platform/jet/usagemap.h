#pragma once

#include <QtGlobal>

#include <vector>

namespace jet {

class PageChannel;

// Which pages a table owns, read from a usage map row (inline bitmap with a
// start page, or a list of bitmap pages). Pages come back in ascending order.
std::vector<quint32> readUsageMap(PageChannel &channel, quint8 rowNumber, quint32 pageNumber);

} // namespace jet
