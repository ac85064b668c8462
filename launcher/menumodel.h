#pragma once

#include "launcher/userfile.h"

#include <array>
#include <optional>
#include <vector>

// The cascading menu model built from the flat menu rows.
namespace launcher {

inline constexpr int kMenuLevels = 6; // bar items (0) and five column depths
inline const char16_t kNoParent[] = u"10000";

// Rows per level, "0" to "5".
using MenuLevelCounts = std::array<int, kMenuLevels>;

// Fills Level, Parent, Group and Display of rows 0 to menuMax and counts the rows of each level.
// Nothing happens for menuMax -1.
void BuildMenuModel(std::vector<MenuItem> &rows, int menuMax, MenuLevelCounts &counts);

// The row's Valid item as a whole number (halves to the even neighbour); nothing when it is no number or
// beyond a long long's range.
std::optional<long long> menuValidNumber(const QString &valid);
// Whether the row is shown and chosen as a valid item: a Valid item that does not convert counts as valid.
bool menuItemShownValid(const MenuItem &row);

} // namespace launcher
