#pragma once

#include <QByteArray>
#include <QString>

namespace samplegen {

// Appends text to an RTF body as a word processor on Chinese Windows writes it: each line end as \par,
// "\", "{" and "}" escaped, and every character outside ASCII as the \'hh pairs of all its code page 936
// bytes (the second byte of a pair may lie in the ASCII range, as in 乗 81 5C), or, with unicodeEscapes,
// as \uN followed by a "?" for readers without Unicode.
void appendRtfText(QByteArray &out, const QString &text, bool unicodeEscapes = false);

} // namespace samplegen
