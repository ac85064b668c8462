/*
 * Builds the two picture-library table schemas, with the options choosing Int32 or text picture
 * keys, memo or text notes, text compression and an index on nodekey. Each column's position in
 * the list is its column number, so rows for these tables must give their values in the same
 * order.
 */
#include "tools/jetwriter/libraryschema.h"

namespace jetwriter {

namespace {

// Every text column takes the shared compression choice, so compressText applies to all text at
// once and has an effect only on Jet 4.
Column textColumn(const QString &name, const LibrarySchemaOptions &o, int chars)
{
    Column c = Column::text(name, chars);
    c.compressed = o.compressText;
    return c;
}

// With notesAsMemo off, a note becomes a text column of textChars characters, so longer notes are
// rejected when the row is encoded.
Column noteColumn(const QString &name, const LibrarySchemaOptions &o)
{
    if (!o.notesAsMemo)
        return textColumn(name, o, o.textChars);
    Column c = Column::memo(name);
    c.compressed = o.compressText;
    return c;
}

// Used for both picindex and picindex1, so the two tables always agree on the key's type.
Column keyColumn(const QString &name, const LibrarySchemaOptions &o)
{
    return o.integerPicIndex ? Column::int32(name) : textColumn(name, o, o.textChars);
}

} // namespace

TableSchema picdataSchema(const LibrarySchemaOptions &o)
{
    return {QStringLiteral("picdata"),
            {Column::int32(QStringLiteral("standby1")), keyColumn(QStringLiteral("picindex"), o),
             Column::ole(QStringLiteral("picfile")), Column::ole(QStringLiteral("richtext")),
             noteColumn(QStringLiteral("picsay1"), o), noteColumn(QStringLiteral("picsay2"), o),
             textColumn(QStringLiteral("picroad"), o, o.textChars)}};
}

TableSchema nodedataSchema(const LibrarySchemaOptions &o)
{
    Column nodekey = textColumn(QStringLiteral("nodekey"), o, o.textChars);
    nodekey.indexed = o.indexNodeKey;
    return {QStringLiteral("nodedata"),
            {nodekey, textColumn(QStringLiteral("nodetext"), o, o.textChars), Column::int32(QStringLiteral("nodesort")),
             textColumn(QStringLiteral("keyindex"), o, o.textChars), textColumn(QStringLiteral("nodeparent"), o, o.textChars),
             textColumn(QStringLiteral("nodeopen"), o, o.nodeOpenChars), keyColumn(QStringLiteral("picindex1"), o),
             textColumn(QStringLiteral("link"), o, o.textChars), Column::ole(QStringLiteral("afile"))}};
}

} // namespace jetwriter
