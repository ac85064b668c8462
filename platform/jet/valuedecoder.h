#pragma once

#include "platform/jet/value.h"

namespace jet {

class PageChannel;
class TextCodec;
struct ColumnDefinition;
struct FieldSlice;

// Turns a column's bytes into a value. Memo text is read whole (it is shown
// in text boxes); OLE values only report their size, to be read in pieces.
Value decodeField(PageChannel &channel, const TextCodec &codec, const ColumnDefinition &column, quint32 page,
                  const QByteArray &pageData, const FieldSlice &slice);

} // namespace jet
