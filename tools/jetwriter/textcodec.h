#pragma once

// Text as Jet stores it: code page 936 bytes in Jet 3, UTF-16LE in Jet 4, optionally in the
// compressed form (0xFF 0xFE, then runs of one-byte characters and two-byte characters, a
// 0x00 byte switching between them).

#include "tools/jetwriter/jetwriter.h"

#include <optional>

namespace jetwriter {

// Returns nullopt when Jet 3 text has a character code page 936 cannot hold.
std::optional<QByteArray> encodeText(JetVersion version, const QString &text, bool compress);

// Names in table definitions and catalogue: the same encodings, never compressed.
std::optional<QByteArray> encodeName(JetVersion version, const QString &name);

} // namespace jetwriter
