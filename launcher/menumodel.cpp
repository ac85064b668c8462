#include "launcher/menumodel.h"

#include "platform/system/numbers.h"

namespace launcher {

namespace {

constexpr int kMenuLevelCap = 5;

QString displayOf(const QString &text)
{
    return QStringLiteral("  ") + text + QStringLiteral("  ");
}

} // namespace

void BuildMenuModel(std::vector<MenuItem> &rows, int menuMax, MenuLevelCounts &counts)
{
    if (menuMax < 0)
        return;
    const int last = std::min<int>(menuMax, int(rows.size()) - 1);
    const QString noParent = QString::fromUtf16(kNoParent);
    const QString unset = QStringLiteral("0");

    // Levels.
    rows[0].Level = QStringLiteral("0");
    for (int i = 1; i <= last; ++i)
        rows[i].Level = DashLevel(rows[i].Marker, kMenuLevelCap);

    // Counts, parents not yet set, captions.
    counts.fill(0);
    for (int i = 0; i <= last; ++i) {
        ++counts[rows[i].Level.toInt()];
        rows[i].Parent = unset;
        rows[i].Display = displayOf(rows[i].Text);
    }

    // Bar items have no parent; a column row that opens a deeper column shows ">>>". The row after the
    // last counts as a bar item.
    for (int i = 0; i <= last; ++i) {
        const int level = rows[i].Level.toInt();
        const int nextLevel = i < last ? rows[i + 1].Level.toInt() : 0;
        if (level == 0)
            rows[i].Parent = noParent;
        else if (level < nextLevel)
            rows[i].Display += QStringLiteral(">>>");
    }

    // A row one or more levels deeper than the row above hangs under it.
    for (int i = 1; i <= last; ++i) {
        if (rows[i].Level.toInt() > rows[i - 1].Level.toInt())
            rows[i].Parent = QString::number(i - 1);
    }

    // The rest: first-column rows under their bar item, deeper rows under the last row that opened their
    // level. The remembered parents carry over from one bar item to the next.
    std::array<QString, kMenuLevelCap + 1> remembered;
    int barRow = 0;
    for (int i = 1; i <= last; ++i) {
        MenuItem &row = rows[i];
        if (row.Parent == noParent) {
            barRow = i;
            continue;
        }
        const int level = row.Level.toInt();
        if (level == 1) {
            row.Parent = QString::number(barRow);
        } else if (level >= 2) {
            if (row.Parent != unset)
                remembered[level] = row.Parent;
            else
                row.Parent = remembered[level];
        }
    }

    // Groups: a bar item at row i starts group i + 1 (row 0 and its rows are group 0).
    QString group = QStringLiteral("0");
    rows[0].Group = group;
    for (int i = 1; i <= last; ++i) {
        if (rows[i].Parent == noParent)
            group = QString::number(i + 1);
        rows[i].Group = group;
    }
}

std::optional<long long> menuValidNumber(const QString &valid)
{
    const std::optional<double> number = sys::parseNumber(valid);
    if (!number)
        return std::nullopt;
    // A number beyond a whole number's range cannot be converted, as a text that is no number.
    const double whole = sys::roundHalfEven(*number);
    constexpr double kBeyond = 9223372036854775808.0; // 2^63
    if (!(whole >= -kBeyond && whole < kBeyond))
        return std::nullopt;
    return static_cast<long long>(whole);
}

bool menuItemShownValid(const MenuItem &row)
{
    const std::optional<long long> number = menuValidNumber(row.Valid);
    return !number || *number == 1;
}

} // namespace launcher
