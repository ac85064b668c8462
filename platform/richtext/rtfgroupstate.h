#pragma once

#include <QTextBlockFormat>
#include <QTextCharFormat>

namespace richtext {

// Where the text of a group goes.
enum class Destination {
    Text,        // the document
    Skip,        // read past: \info, \stylesheet, headers, unknown \* groups, ...
    FontTable,
    ColorTable,
    Picture,
    Object,      // \object: only its \result shows
};

// Everything RTF scopes to a group: pushed on "{", popped on "}".
struct GroupState {
    Destination destination = Destination::Text;
    QTextCharFormat charFormat;
    QTextBlockFormat blockFormat;
    int fontNumber = -1;
    int codePage = 0;            // decodes \'hh and plain bytes
    int unicodeSkipCount = 1;    // \ucN: fallback characters after each \uN
    bool hidden = false;         // \v
    bool starred = false;        // the group began with \*
    bool doubleByteRun = false;  // \dbch: associated properties (\ab, \ai) are this text's
};

} // namespace richtext
