#pragma once

// The two tables of a picture library, with the field names the programs read.

#include "tools/jetwriter/jetwriter.h"

namespace jetwriter {

struct LibrarySchemaOptions
{
    // picindex / picindex1 as whole numbers, or as text.
    bool integerPicIndex = true;
    // picsay1 / picsay2 as memo fields, or as text of textChars characters.
    bool notesAsMemo = true;
    int textChars = 255;
    // nodeopen is a short text field ("1" or "0").
    int nodeOpenChars = 1;
    // An index on nodekey (an indexed field must not be written in place).
    bool indexNodeKey = false;
    // Jet 4: compress text and memo values where possible.
    bool compressText = false;
};

// standby1, picindex, picfile, richtext, picsay1, picsay2, picroad.
TableSchema picdataSchema(const LibrarySchemaOptions &options = {});
// nodekey, nodetext, nodesort, keyindex, nodeparent, nodeopen, picindex1, link, afile.
TableSchema nodedataSchema(const LibrarySchemaOptions &options = {});

} // namespace jetwriter
