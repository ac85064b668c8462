#include "launcher/menulayout.h"

#include <array>
#include <cmath>

namespace launcher {

namespace {

const QString kOpensColumn = QStringLiteral(">>>");

int levelOf(const MenuLayoutRow &row)
{
    bool ok = false;
    const int level = row.level.toInt(&ok);
    return ok ? level : -1;
}

bool isBarItem(const MenuLayoutRow &row)
{
    return row.level == QLatin1String("0");
}

// Places the drop-down rows of one group [first, end) (rows after a bar item up to the next one).
class GroupPlacer
{
public:
    GroupPlacer(std::vector<MenuLayoutRow> &rows, MenuBarLayout &layout, const MeasureMenuItem &measure, int first,
                int end)
        : m_rows(rows)
        , m_layout(layout)
        , m_measure(measure)
        , m_first(first)
        , m_end(end)
    {
    }

    // The widest row of each level anywhere in the group decides the width of every column of that level.
    void measureGroup()
    {
        m_widest.fill(0);
        for (int row = m_first; row < m_end; ++row) {
            const int level = levelOf(m_rows[row]);
            if (level < 1 || level > kDeepestMenuLevel)
                continue;
            const float width = m_measure(row, m_rows[row].display);
            if (width > m_widest[level])
                m_widest[level] = width;
        }
    }

    void placeGroup(int barItem)
    {
        const MenuBox &bar = *m_layout.boxes[barItem];
        float y = bar.top + bar.height;
        for (int row = m_first; row < m_end; ++row) {
            if (levelOf(m_rows[row]) == 1)
                place(row, 1, bar.left, y, bar.height);
        }
    }

private:
    float columnWidth(int level) const { return m_widest[level] + kColumnExtraTwips; }

    void place(int row, int level, float x, float &y, float parentHeight)
    {
        MenuBox box{x, y, columnWidth(level), parentHeight};
        const bool opensColumn = level < kDeepestMenuLevel && m_rows[row].display.endsWith(kOpensColumn);
        if (opensColumn)
            fillBeforeArrow(row, level);
        m_layout.boxes[row] = box;
        if (opensColumn) {
            float childY = box.top;
            for (int next = row + 1; next < m_end; ++next) {
                const int nextLevel = levelOf(m_rows[next]);
                if (nextLevel <= level)
                    break;
                if (nextLevel == level + 1)
                    place(next, level + 1, box.left + box.width, childY, box.height);
            }
        }
        y += box.height;
    }

    // Blanks go before the final ">>>" so that it stands near the column's right edge; each blank counts
    // for 120 twips, and a caption filled before is measured with its blanks.
    void fillBeforeArrow(int row, int level)
    {
        QString &text = m_rows[row].display;
        const float gap = columnWidth(level) - m_measure(row, text);
        const int blanks = int(std::floor(gap / kFillBlankTwips));
        for (int i = 0; i < blanks; ++i)
            text = text.left(text.size() - kOpensColumn.size()) + QLatin1Char(' ') + kOpensColumn;
        m_measure(row, text);
    }

    std::vector<MenuLayoutRow> &m_rows;
    MenuBarLayout &m_layout;
    const MeasureMenuItem &m_measure;
    int m_first;
    int m_end;
    std::array<float, kDeepestMenuLevel + 1> m_widest{};
};

} // namespace

float menuBarStart(bool treeVisible, float treeLeft, float treeWidth)
{
    return treeVisible ? treeLeft + treeWidth + kBarMarginTwips : kBarMarginTwips;
}

QString bannerCaption(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1Char('_'), QLatin1Char(','));
    shown.replace(QLatin1Char('/'), QStringLiteral("，"));
    return shown;
}

bool showsMenuBar(const QString &showMenuBar, int menuMax)
{
    return showMenuBar.toLower() == QLatin1String("true") && menuMax >= 0;
}

MenuBarLayout layoutMenuBar(std::vector<MenuLayoutRow> &rows, float barStart, float panelWidth,
                            const MeasureMenuItem &measure)
{
    MenuBarLayout layout;
    layout.boxes.resize(rows.size());
    if (rows.empty())
        return layout;

    // The bar: row 0 stands first whatever its width; a later item that would end past the panel's right
    // edge starts a new bar row 250 lower, and the strip grows with it.
    const float h = kMenuItemHeightTwips;
    float x = barStart;
    float y = kBarTopTwips;
    const float first = measure(0, rows[0].display);
    layout.boxes[0] = MenuBox{x, y, first, h};
    x += first + kBarGapTwips;
    for (int row = 1; row < int(rows.size()); ++row) {
        if (!isBarItem(rows[row]))
            continue;
        const float width = measure(row, rows[row].display);
        if (x + width > panelWidth) {
            x = barStart;
            layout.stripHeight += h;
            y = layout.stripHeight - h;
            layout.boxes[row] = MenuBox{x, y, width, h};
            x += width;
        } else {
            layout.boxes[row] = MenuBox{x, y, width, h};
            x += width + kBarGapTwips;
        }
    }

    // The columns: each group is measured once, then placed again at each of its rows, as the fill of
    // a caption may still grow in a later placement.
    int barItem = 0;
    int row = 1;
    while (row < int(rows.size())) {
        if (isBarItem(rows[row])) {
            barItem = row++;
            continue;
        }
        int end = row;
        while (end < int(rows.size()) && !isBarItem(rows[end]))
            ++end;
        GroupPlacer group(rows, layout, measure, row, end);
        group.measureGroup();
        for (int repeat = row; repeat < end; ++repeat)
            group.placeGroup(barItem);
        row = end;
    }
    return layout;
}

} // namespace launcher
