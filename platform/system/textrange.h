#pragma once

#include <QtGlobal>

namespace sys {

// A selection in a text box's text, in the units of its Text.
struct TextRange
{
    int start = 0;
    int length = 0;
};

// The selection a write of SelStart or SelLength gives in a text of size units: the start kept
// inside the text, the length inside what follows the start. Both text boxes keep to this rule.
inline TextRange clampedTextRange(int start, int length, int size)
{
    start = qBound(0, start, size);
    return {start, qBound(0, length, size - start)};
}

} // namespace sys
