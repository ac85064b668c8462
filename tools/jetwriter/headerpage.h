#pragma once

#include "tools/jetwriter/jetformat.h"

#include <optional>

namespace jetwriter {

// Builds page 0, masked as Jet masks it; nullopt when the password cannot be stored.
std::optional<QByteArray> buildHeaderPage(const JetFormat &format, const WriterOptions &options);

} // namespace jetwriter
