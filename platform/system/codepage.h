#pragma once

#include <QByteArray>
#include <QString>

// Code page 936 (GBK), the ANSI code page of the Chinese Windows the programs were written for:
// the hand-off file, plain-text exports and names copied from Windows archives use it.
namespace sys {

QString fromCp936(const QByteArray &bytes);
// Characters that code page 936 cannot hold come out as "?"; ok (when given) tells whether all could.
QByteArray toCp936(const QString &text, bool *ok = nullptr);
bool canEncodeCp936(const QString &text);

} // namespace sys
