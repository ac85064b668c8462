#pragma once

#include <QString>

namespace jet {

struct ColumnDefinition;
struct DatabaseState;
struct TableDefinition;

// The one write: a text field rewritten in place, only where its bytes
// change, when its stored length stays the same and no index covers it.
void patchTextField(DatabaseState &state, const TableDefinition &table, const ColumnDefinition &column, quint32 page,
                    quint8 row, const QString &text);

} // namespace jet
