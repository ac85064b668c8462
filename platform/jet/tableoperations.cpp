#include "platform/jet/tableoperations.h"

#include "platform/jet/database.h"
#include "platform/jet/datacontrol.h"
#include "platform/system/largebuffer.h"

#include <QFile>

#include <vector>

namespace jet {

namespace {

bool isNumber(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Bool:
    case Value::Type::Byte:
    case Value::Type::Int:
    case Value::Type::Long:
    case Value::Type::Currency:
    case Value::Type::Single:
    case Value::Type::Double:
    case Value::Type::Numeric:
        return true;
    default:
        return false;
    }
}

bool valuesEqual(const Value &a, const Value &b)
{
    if (a.isNull() || b.isNull())
        return false;
    if (isNumber(a) && isNumber(b))
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

} // namespace

bool ExportBlobToFile(DataControl &control, const QString &field, const QString &path, const ExportPieceObserver &onPiece)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    if (control.fieldValue(field).isNull())
        return control.hasCurrentRecord() && control.hasField(field);
    const qint64 size = control.fieldSize(field);
    if (size < 0)
        return false;
    std::vector<char> buffer(static_cast<size_t>(kExportChunkBytes));
    for (qint64 offset = 0; offset < size; offset += kExportChunkBytes) {
        const qint64 piece = qMin(kExportChunkBytes, size - offset);
        const qint64 read = control.readChunk(field, quint64(offset), buffer.data(), piece);
        // A piece that cannot be read ends the export: the file then lacks
        // the rest and fails to load, rather than holding stale bytes.
        if (read != piece || file.write(buffer.data(), read) != read)
            return false;
        if (onPiece)
            onPiece(offset, read);
    }
    return file.flush();
}

namespace {

// A long field of size bytes read whole, in one read, into bytes: empty when it cannot be read to its end.
template<typename Read>
bool readWhole(const DataControl &control, qint64 size, QByteArray *bytes, Read read)
{
    // A damaged length is not believed beyond the file that holds the field: nothing that large is allocated.
    // The file is the one opened, asked through its descriptor: the name may stand for another by now.
    const DatabaseFile *file = control.databaseFile();
    if (size < 0 || !file || size > file->size())
        return false;
    bytes->resize(qsizetype(size));
    sys::prepareLargeBuffer(bytes->data(), size_t(size));
    if (read(bytes->data(), size) != size) {
        bytes->clear();
        return false;
    }
    return true;
}

} // namespace

bool ReadBlob(DataControl &control, const QString &field, QByteArray *bytes)
{
    bytes->clear();
    if (control.fieldValue(field).isNull())
        return control.hasCurrentRecord() && control.hasField(field);
    return readWhole(control, control.fieldSize(field), bytes,
                     [&](char *buffer, qint64 length) { return control.readChunk(field, 0, buffer, length); });
}

bool ReadBlobAt(DataControl &control, qint64 position, const QString &field, QByteArray *bytes)
{
    bytes->clear();
    const qint64 size = control.fieldSizeAt(position, field);
    if (size == 0) // a Null or empty field
        return true;
    return readWhole(control, size, bytes, [&](char *buffer, qint64 length) {
        return control.readChunkAt(position, field, 0, buffer, length);
    });
}

bool SwitchDataTable(DataControl &control, const QString &table)
{
    // The record set is closed and opened again on the other table; the database stays open, so the library
    // is read (and its one field written) through the file opened when it was connected, never by its name
    // again.
    control.closeRecordset();
    control.setRecordSource(table);
    if (!control.refresh())
        return false;
    control.moveLast();
    return control.moveFirst();
}

bool ScanForValue(DataControl &control, const QString &field, const Value &wanted)
{
    // The records are compared where they lie; the data control then moves once, to the match or past the
    // last record looked at, so that its bound controls are given one record rather than every one passed.
    const int column = control.fieldIndex(field);
    const qint64 steps = control.recordCount();
    for (qint64 at = 0; at <= steps; ++at) {
        if (!control.hasRecordAt(at)) {
            control.moveAfterLast();
            return false;
        }
        if (column >= 0 && valuesEqual(control.fieldValueAt(at, column), wanted))
            return control.move(at);
    }
    // As many records looked at as were counted: the scan ends on the one after them.
    control.move(steps + 1);
    return false;
}

} // namespace jet
