/*
 * Rewrites one text field of one row in place on its page, refusing any change that would alter
 * the row's layout. It checks that the channel is writable and that the column is text and
 * unindexed. It then locates the field's bytes through the row decoder and encodes the new text
 * the way the old bytes were stored. It patches only when the encoded length matches and the bytes
 * differ, then reads the page again and decodes the same field to confirm that exactly those bytes
 * are there.
 */
#include "platform/jet/textpatch.h"

#include "platform/jet/databasestate.h"
#include "platform/jet/error.h"
#include "platform/jet/format.h"
#include "platform/jet/rowdecoder.h"
#include "platform/jet/rowlocation.h"
#include "platform/jet/tabledefinition.h"

namespace jet {

namespace {

// Fetches the page fresh from the channel into pageData, bounds the row using the page's row
// count, and returns where the column's bytes lie; the slice's offset indexes into pageData.
FieldSlice locate(DatabaseState &state, const ColumnDefinition &column, quint32 page, quint8 row, QByteArray *pageData)
{
    const Format &format = state.channel.format();
    *pageData = state.channel.page(page, "the row to write");
    const RowBounds bounds = rowBounds(*pageData, format, page, row, rowCountOnPage(*pageData, format, page));
    const RowDecoder decoder(*pageData, format, page, bounds.start, bounds.end);
    return decoder.field(column);
}

// Every refusal raises WriteRefused, and all of them happen before any byte is patched.
[[noreturn]] void refuse(const QString &why)
{
    throw Error(ErrorCode::WriteRefused, why);
}

} // namespace

void patchTextField(DatabaseState &state, const TableDefinition &table, const ColumnDefinition &column, quint32 page,
                    quint8 row, const QString &text)
{
    const QString &path = state.channel.path();
    if (!state.channel.isWritable())
        refuse(QStringLiteral("%1 cannot be written").arg(path));
    if (column.type != kTypeText)
        refuse(QStringLiteral("column %1 is not a text column").arg(column.name));
    // Rewriting an indexed value would leave the index pointing at the old one.
    if (table.indexedColumnNumbers.count(column.number))
        refuse(QStringLiteral("column %1 is part of an index").arg(column.name));

    QByteArray pageData;
    const FieldSlice slice = locate(state, column, page, row, &pageData);
    // A Null field has no stored bytes to overwrite, so any new value would make the row grow.
    if (slice.isNull)
        refuse(QStringLiteral("column %1 is Null: a new value would change the row's length").arg(column.name));
    const QByteArray existing = pageData.mid(slice.offset, slice.length);
    QByteArray encoded;
    if (!state.codec.encodeLike(text, existing, &encoded))
        refuse(QStringLiteral("the new value of column %1 cannot be stored the way the old one is").arg(column.name));
    // Equal length keeps every later field offset and the row end where they are; e.g. an existing
    // 10-byte value accepts only a 10-byte encoding.
    if (encoded.size() != existing.size()) {
        refuse(QStringLiteral("expected a value of %1 stored bytes for column %2, found %3")
                   .arg(existing.size()).arg(column.name).arg(encoded.size()));
    }
    // Identical bytes need no write, so this also skips the read-back.
    if (encoded == existing)
        return;

    state.channel.patch(page, slice.offset, encoded);

    // The page is fetched and decoded again rather than reusing pageData, so the check sees what
    // the channel returns after the patch.
    QByteArray reread;
    const FieldSlice check = locate(state, column, page, row, &reread);
    if (check.isNull || reread.mid(check.offset, check.length) != encoded)
        throw Error(ErrorCode::WriteFailed, QStringLiteral("column %1 did not read back as written at page %2").arg(column.name).arg(page));
}

} // namespace jet
