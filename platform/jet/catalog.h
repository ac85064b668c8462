#pragma once

#include "platform/jet/databasestate.h"

namespace jet {

// The user and system tables listed in MSysObjects, whose definition is
// always on page 2.
std::vector<CatalogEntry> readCatalog(PageChannel &channel, const TextCodec &codec);

} // namespace jet
