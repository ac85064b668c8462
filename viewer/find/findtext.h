#pragma once

#include <QString>

#include <optional>

// Looking for the search text in a box's text, forwards and backwards. Positions count UTF-16 units as the
// boxes report them. Ignoring case folds each unit on its own, with no width or accent folding, so a hit
// always has the search text's length.
namespace findtext {

// 1-based position of the first occurrence of what that begins at position from (1-based) or later; 0 when
// there is none, when what is empty or when from lies beyond the text. A from below 1 counts as 1.
int forwardHit(QStringView text, QStringView what, int from, bool matchCase);

// 0-based start of the last whole occurrence of what that begins at start below or before it; -1 when
// there is none (below < 0, what empty, or no occurrence fits).
int backwardHit(QStringView text, QStringView what, int below, bool matchCase);

// A page number or caret register as a whole number: blanks around it allowed; nothing when it is not one.
std::optional<int> wholeNumber(const QString &text);

} // namespace findtext
