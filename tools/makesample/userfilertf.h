#pragma once

// The launcher's user file as a word processor on Chinese Windows writes it: one paragraph per line, a
// font of charset 134, and every character outside ASCII as the \'hh pairs of its code page 936 bytes
// (or, with unicodeEscapes, as \uN followed by a "?" for readers without Unicode).

#include <QByteArray>
#include <QString>

namespace samplegen {

QByteArray userFileRtf(const QString &plainText, bool unicodeEscapes = false);

} // namespace samplegen
