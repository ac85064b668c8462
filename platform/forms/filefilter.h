#pragma once

#include <QString>
#include <QStringList>

namespace forms {

// The open dialog's filter "Desc|pattern|Desc|pattern" as Qt name filters. Windows matched
// patterns without regard to case, so each letter of a pattern becomes a [xX] class:
// "PMT Files(*.PMT)|*.PMT" gives "PMT Files(*.PMT) (*.[pP][mM][tT])". An odd last description
// without a pattern is dropped.
QStringList qtNameFilters(const QString &filter);

} // namespace forms
