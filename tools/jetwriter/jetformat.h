#pragma once

// Offsets and sizes of the Jet file format, per version.

#include "tools/jetwriter/jetwriter.h"

#include <QtGlobal>

namespace jetwriter {

// Page types (first byte of a page).
constexpr quint8 kPageTypeHeader = 0x00;
constexpr quint8 kPageTypeData = 0x01;
constexpr quint8 kPageTypeTableDef = 0x02;
constexpr quint8 kPageTypeUsageMap = 0x05;

// Row offset flags on data pages.
constexpr quint16 kRowDeletedFlag = 0x8000; // deleted row, or the moved data of an overflow row
constexpr quint16 kRowPointerFlag = 0x4000; // overflow pointer row: row number byte, 3-byte page
constexpr int kPointerRowBytes = 4;
constexpr int kMaxRowsPerPage = 255; // a pointer row names the row in one byte

// Header page (page 0).
constexpr int kHeaderMaskStart = 0x18;
constexpr quint8 kHeaderMaskKey[4] = {0xC7, 0xDA, 0x39, 0x6B};
constexpr int kHeaderVersionOffset = 0x14;
constexpr int kHeaderCodePageOffset = 0x3C;
constexpr int kHeaderDatabaseKeyOffset = 0x3E;
constexpr int kHeaderPasswordOffset = 0x42;
constexpr int kPasswordMaxChars = 20;

// Long-value field header inside a row (12 bytes): 30-bit length with the kind in the top
// bits of the fourth byte, the pg_row of the long-value row, 4 unused bytes.
constexpr int kLongValueHeaderBytes = 12;
constexpr quint32 kLongValueInlineFlag = 0x80000000u;
constexpr quint32 kLongValueSingleRowFlag = 0x40000000u;
constexpr quint32 kLongValueMaxBytes = 0x3FFFFFFFu;
constexpr int kLongValueNextPointerBytes = 4; // each row of a chain starts with the next pg_row
constexpr char kLongValuePageTag[4] = {'L', 'V', 'A', 'L'};

// Catalogue.
constexpr quint32 kCatalogueTableDefPage = 2;
constexpr quint32 kSystemObjectFlags = 0x80000002u;
constexpr qint16 kObjectTypeTable = 1;

// Column flags in a table definition.
constexpr quint8 kColumnFixedFlag = 0x01;
constexpr quint8 kColumnNullableFlag = 0x02;
constexpr quint8 kColumnCompressedUnicodeFlag = 0x01; // Jet 4 "misc flags" byte

constexpr quint8 kTableTypeUser = 0x4E;
constexpr quint8 kTableTypeSystem = 0x53;

constexpr quint16 kSortOrderGeneral = 0x0409;
constexpr quint16 kCodePage936 = 936;
constexpr quint16 kCodePage1252 = 1252;

constexpr quint8 kUsageMapInline = 0x00;
constexpr quint8 kUsageMapReference = 0x01;

// One version's layout.
struct JetFormat
{
    JetVersion version;
    int pageSize;
    int headerMaskLength;      // bytes of page 0 masked from kHeaderMaskStart
    int passwordBytes;         // bytes reserved for the password at kHeaderPasswordOffset
    int dataRowCountOffset;    // data page: row count; row offsets follow
    int rowColumnCountBytes;   // a row starts with its column count
    int rowVarCountBytes;      // and ends with the variable column count before the null mask
    int usageMapRowBytes;      // an inline usage map row (type byte, start page, bitmap)

    // Table definition.
    int tdefRowCountOffset;
    int tdefTableTypeOffset;
    int tdefMaxColumnsOffset;
    int tdefVarColumnsOffset;
    int tdefColumnsOffset;
    int tdefIndexCountOffset;
    int tdefRealIndexCountOffset;
    int tdefUsedPagesOffset;
    int tdefFreePagesOffset;
    int tdefFirstEntryOffset;
    int realIndexEntryBytes;
    int columnEntryBytes;
    int columnNumberOffset;
    int columnVarIndexOffset;
    int columnRowNumberOffset;
    int columnMiscOffset;      // sort order (Jet 4) / sort order then code page (Jet 3)
    int columnFlagsOffset;
    int columnFixedOffsetOffset;
    int columnLengthOffset;
    int nameLengthBytes;
    int realIndexDefBytes;
    int realIndexDefPrefixBytes; // Jet 4 starts each with 4 unknown bytes
    int logicalIndexBytes;
    int logicalIndexNumberOffset;
    int logicalIndexTypeOffset;

    int dataHeaderBytes() const { return dataRowCountOffset + 2; }
    // Most data one row can hold: a page with only that row.
    int maxRowBytes() const { return pageSize - dataHeaderBytes() - 2; }

    static const JetFormat &forVersion(JetVersion version);
};

} // namespace jetwriter
