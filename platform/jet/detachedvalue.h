#pragma once

#include "platform/jet/rowdecoder.h"

#include <QByteArray>

#include <memory>

namespace jet {

struct DatabaseState;

// A memo or OLE value of a record, found where it lies on the thread that reads its table and read whole
// later on any one thread: the read goes through a channel of its own on the file's descriptor, with its own
// cache, so that it never touches the table's channel, and keeps the file open while it is held. A value
// changed in the file meanwhile is read as the file holds it then (the programs change no picture).
class DetachedLongValue
{
public:
    DetachedLongValue() = default;
    DetachedLongValue(std::shared_ptr<DatabaseState> state, quint32 rowPage, const FieldSlice &slice, quint64 size);

    bool isValid() const { return bool(m_state); }
    // The value's size as its definition gives it.
    quint64 size() const { return m_size; }
    // The value whole into bytes; false (bytes empty) when it cannot be read to its end, or its size passes the
    // file's. Errors of a damaged value are not thrown.
    bool readAll(QByteArray *bytes) const;

private:
    std::shared_ptr<DatabaseState> m_state;
    quint32 m_rowPage = 0;
    FieldSlice m_slice;
    quint64 m_size = 0;
};

} // namespace jet
