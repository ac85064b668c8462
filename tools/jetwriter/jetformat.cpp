/*
 * Keeps one constant layout per supported version and hands out references to it. DataPage and
 * WriterPrivate store those references for their whole lifetime. The tables are namespace-scope
 * objects with static storage, so the references stay valid while writers run.
 */
#include "tools/jetwriter/jetformat.h"

namespace jetwriter {

namespace {

// Jet 3 uses 2048-byte pages and one-byte column counts and name lengths. With the row count at
// offset 8, dataHeaderBytes is 10 and maxRowBytes is 2048 - 10 - 2 = 2036.
const JetFormat kJet3 = {
    .version = JetVersion::Jet3,
    .pageSize = 2048,
    .headerMaskLength = 126,
    .passwordBytes = 20,
    .dataRowCountOffset = 8,
    .rowColumnCountBytes = 1,
    .rowVarCountBytes = 1,
    .usageMapRowBytes = 128,
    .tdefRowCountOffset = 12,
    .tdefTableTypeOffset = 20,
    .tdefMaxColumnsOffset = 21,
    .tdefVarColumnsOffset = 23,
    .tdefColumnsOffset = 25,
    .tdefIndexCountOffset = 27,
    .tdefRealIndexCountOffset = 31,
    .tdefUsedPagesOffset = 35,
    .tdefFreePagesOffset = 39,
    .tdefFirstEntryOffset = 43,
    .realIndexEntryBytes = 8,
    .columnEntryBytes = 18,
    .columnNumberOffset = 1,
    .columnVarIndexOffset = 3,
    .columnRowNumberOffset = 5,
    .columnMiscOffset = 7,
    .columnFlagsOffset = 13,
    .columnFixedOffsetOffset = 14,
    .columnLengthOffset = 16,
    .nameLengthBytes = 1,
    .realIndexDefBytes = 39,
    .realIndexDefPrefixBytes = 0,
    .logicalIndexBytes = 20,
    .logicalIndexNumberOffset = 0,
    .logicalIndexTypeOffset = 19,
};

// Jet 4 uses 4096-byte pages and two-byte counts and name lengths. With the row count at offset
// 12, dataHeaderBytes is 14 and maxRowBytes is 4096 - 14 - 2 = 4080.
const JetFormat kJet4 = {
    .version = JetVersion::Jet4,
    .pageSize = 4096,
    .headerMaskLength = 128,
    .passwordBytes = 40,
    .dataRowCountOffset = 12,
    .rowColumnCountBytes = 2,
    .rowVarCountBytes = 2,
    .usageMapRowBytes = 64,
    .tdefRowCountOffset = 16,
    .tdefTableTypeOffset = 40,
    .tdefMaxColumnsOffset = 41,
    .tdefVarColumnsOffset = 43,
    .tdefColumnsOffset = 45,
    .tdefIndexCountOffset = 47,
    .tdefRealIndexCountOffset = 51,
    .tdefUsedPagesOffset = 55,
    .tdefFreePagesOffset = 59,
    .tdefFirstEntryOffset = 63,
    .realIndexEntryBytes = 12,
    .columnEntryBytes = 25,
    .columnNumberOffset = 5,
    .columnVarIndexOffset = 7,
    .columnRowNumberOffset = 9,
    .columnMiscOffset = 11,
    .columnFlagsOffset = 15,
    .columnFixedOffsetOffset = 21,
    .columnLengthOffset = 23,
    .nameLengthBytes = 2,
    .realIndexDefBytes = 52,
    .realIndexDefPrefixBytes = 4,
    .logicalIndexBytes = 28,
    .logicalIndexNumberOffset = 4,
    .logicalIndexTypeOffset = 23,
};

} // namespace

const JetFormat &JetFormat::forVersion(JetVersion version)
{
    // Every version other than Jet3 gets the Jet 4 layout.
    return version == JetVersion::Jet3 ? kJet3 : kJet4;
}

} // namespace jetwriter
