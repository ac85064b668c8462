#include "launcher/linktree.h"

namespace launcher {

LinkTreeOutline linkTreeOutline(const std::vector<TreeItem> &rows, int nodeCount)
{
    nodeCount = std::min<int>(nodeCount, int(rows.size()) - 1);
    LinkTreeOutline outline;
    outline.Level.assign(std::max(nodeCount, 0) + 1, QString());
    outline.ParentRow.assign(std::max(nodeCount, 0) + 1, 0);
    if (nodeCount < 1)
        return outline;

    std::vector<int> level(nodeCount + 1, 0);
    outline.Level[1] = QStringLiteral("0");
    for (int i = 2; i <= nodeCount; ++i) {
        outline.Level[i] = DashLevel(rows[i].Marker, kTreeLevelCap);
        level[i] = outline.Level[i].toInt();
    }

    // From the last row up: each row hangs under the last earlier row one level up. When there is none, the
    // row found for a row further down is taken; a row that would come to hang inside its own subtree stays
    // at the top level.
    int remembered = 0;
    for (int i = nodeCount; i >= 2; --i) {
        if (level[i] == 0)
            continue;
        for (int j = 1; j <= i; ++j) {
            if (level[j] == level[i] - 1)
                remembered = j;
        }
        if (remembered == 0)
            continue;
        bool insideOwnSubtree = false;
        for (int up = remembered; up != 0; up = outline.ParentRow[up]) {
            if (up == i) {
                insideOwnSubtree = true;
                break;
            }
        }
        if (!insideOwnSubtree)
            outline.ParentRow[i] = remembered;
    }
    return outline;
}

} // namespace launcher
