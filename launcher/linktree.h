#pragma once

#include "launcher/userfile.h"

#include <vector>

// The outline of the tree rows: each row's depth and the row it hangs under.
namespace launcher {

inline constexpr int kTreeLevelCap = 9;

struct LinkTreeOutline
{
    // Indexed by row, 1 to nodeCount (entry 0 unused): the depth "0" to "9", and the row whose node holds
    // the row's node (0: the top level).
    std::vector<QString> Level;
    std::vector<int> ParentRow;
};

// Levels and parents of tree rows 1 to nodeCount: each row under the last earlier row one level up; a row
// with no such row takes the parent remembered for the row below it, or stays at the top level.
LinkTreeOutline linkTreeOutline(const std::vector<TreeItem> &rows, int nodeCount);

} // namespace launcher
