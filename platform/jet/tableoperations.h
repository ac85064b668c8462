#pragma once

#include "platform/jet/value.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace jet {

class DataControl;

// Long fields are copied in pieces of this size through one reusable buffer.
constexpr qint64 kExportChunkBytes = 16384;

// Writes the current record's long field to a new file at path, piece by
// piece; a Null or empty field gives an empty file. Returns whether the file
// holds the whole field (callers of the old program ignored it). onPiece, when
// given, sees each piece as it is written.
using ExportPieceObserver = std::function<void(qint64 offset, qint64 length)>;
bool ExportBlobToFile(DataControl &control, const QString &field, const QString &path,
                      const ExportPieceObserver &onPiece = {});

// Reads the current record's long field whole into bytes, in one read; a Null or empty field gives no bytes.
// Returns whether bytes hold the whole field: false without a current record or such a field, or when the
// field cannot be read to its end.
bool ReadBlob(DataControl &control, const QString &field, QByteArray *bytes);
// The same for the record at position, read where it lies: the data control stays where it stands and its
// bound controls keep what they show.
bool ReadBlobAt(DataControl &control, qint64 position, const QString &field, QByteArray *bytes);

// Reopens the record set on another table of the database already open (the
// file is not opened again) and stands on its first record, with the record
// count complete.
bool SwitchDataTable(DataControl &control, const QString &table);

// From the first record, stops on the first record whose field equals wanted
// (numbers compare as numbers, other values by their text; Null never
// matches). Without a match there is no current record. At most
// recordCount() steps.
bool ScanForValue(DataControl &control, const QString &field, const Value &wanted);

} // namespace jet
