#include "launcher/menuhover.h"

#include "platform/system/numbers.h"

#include <algorithm>

namespace launcher {

namespace {

constexpr int kAncestorSteps = 5;
constexpr float kHideLineTwips = 100;
constexpr float kFirstRowTriggerTwips = 100;
constexpr float kDeepRowTriggerTwips = 50;

int levelOf(const MenuRowLinks &row)
{
    bool ok = false;
    const int level = row.level.toInt(&ok);
    return ok ? level : -1;
}

class HoverPass
{
public:
    HoverPass(int hovered, const std::vector<MenuRowLinks> &rows, std::vector<MenuItemView> &items,
              MenuHoverState &state, const MenuPanelView &panel)
        : h(hovered)
        , m_rows(rows)
        , m_items(items)
        , m_state(state)
        , m_panel(panel)
        , m_level(levelOf(rows[hovered]))
    {
        // Ancestors of the hovered item below its bar item: the columns on the hovered path.
        std::optional<int> up = menuParent(rows, h);
        while (up && levelOf(rows[*up]) > 0 && int(m_ancestors.size()) < kAncestorSteps) {
            m_ancestors.push_back(*up);
            up = menuParent(rows, *up);
        }
    }

    MenuHoverResult run()
    {
        for (int i = 0; i < int(m_items.size()); ++i) {
            if (m_rows[i].group != m_rows[h].group) {
                if (m_rows[i].level != QLatin1String("0"))
                    m_items[i].visible = false;
                continue;
            }
            if (m_level == 0)
                openDropDown(i);
            else if (m_level >= 1 && m_level <= 5)
                stepDeeper(i);
        }
        m_result.path = highlightPath();
        return m_result;
    }

private:
    void front(int item) { m_result.zOrder.push_back({item, true}); }
    void back(int item) { m_result.zOrder.push_back({item, false}); }

    // The column under a bar item is placed from the bar item each time it opens, and never past the
    // panel's right edge: left-aligned with the bar item, or, where that runs past the edge, ending just
    // right of the bar item.
    void openDropDown(int i)
    {
        m_state.openBarItem = h;
        const MenuItemView &bar = m_items[h];
        MenuItemView &item = m_items[i];
        if (levelOf(m_rows[i]) == 1) {
            // A column already open stays as it is: the pointer moving on over its bar item must not
            // close it and open it again at every move.
            if (item.visible) {
                front(m_state.openBarItem);
                return;
            }
            float left = bar.left - kColumnOverlapTwips;
            if (left + item.width > m_panel.width)
                left = bar.left + bar.width + kColumnOverlapTwips - item.width;
            left = std::max(0.0f, std::min(left, m_panel.width - item.width));
            item.left = left;
            item.visible = true;
            front(i);
        } else if (m_rows[i].level != QLatin1String("0")) {
            item.visible = false;
        }
        front(m_state.openBarItem);
    }

    void stepDeeper(int i)
    {
        if (m_level == 1) {
            if (m_state.openBarItem == h - 1)
                m_state.columnFirstItem[1] = h;
        } else if (menuParent(m_rows, h) == h - 1) {
            m_state.columnFirstItem[m_level] = h;
        }
        scrollColumn();
        if (m_level == 5)
            return;
        if (!stays(i)) {
            if (m_rows[i].level != QLatin1String("0"))
                m_items[i].visible = false;
            return;
        }
        if (!m_items[i].visible)
            openBeside(i);
    }

    bool stays(int i) const
    {
        const int level = levelOf(m_rows[i]);
        if (level >= 0 && level <= 1)
            return true;
        const std::optional<int> parent = menuParent(m_rows, i);
        if (!parent)
            return false;
        if (*parent == h)
            return true;
        // A level-k item keeps the columns of its path: its k - 1 nearest ancestors' children.
        for (int a = 0; a < m_level - 1 && a < int(m_ancestors.size()); ++a) {
            if (*parent == m_ancestors[std::size_t(a)])
                return true;
        }
        return false;
    }

    void openBeside(int i)
    {
        const MenuItemView hov = m_items[h];
        MenuItemView &item = m_items[i];
        if (m_level == 1) {
            // Compared with the panel's own width: the items' positions are panel coordinates.
            if (hov.left + hov.width + item.width > m_panel.width) {
                item.left = hov.left - item.width + kColumnOverlapTwips;
                m_state.flipLeft = true;
            } else {
                item.left = hov.left + hov.width - kColumnOverlapTwips;
                m_state.flipLeft = false;
            }
        } else {
            item.left = m_state.flipLeft ? hov.left - item.width + kColumnOverlapTwips
                                         : hov.left + hov.width - kColumnOverlapTwips;
        }
        if (menuParent(m_rows, i) == h) {
            item.top = i == h + 1 ? hov.top : m_lastChildTop + hov.height;
            m_lastChildTop = item.top;
        }
        item.visible = true;
        front(i);
    }

    // A column whose hovered row runs below the panel's bottom climbs a row; one whose hovered row lies
    // above the trigger comes down a row, unless that row is the first of its column.
    void scrollColumn()
    {
        float hideLine = m_panel.stripBottom + kHideLineTwips;
        float trigger = m_panel.stripBottom + kDeepRowTriggerTwips;
        if (m_level == 1) {
            if (m_state.openBarItem < 0 || m_state.openBarItem >= int(m_items.size()))
                return;
            const MenuItemView &bar = m_items[m_state.openBarItem];
            hideLine = bar.top + kHideLineTwips;
            trigger = bar.top + bar.height + kFirstRowTriggerTwips;
        }
        const QString &group = m_rows[h].group;
        if (m_items[h].top + m_items[h].height > m_panel.height - kScrollMarginTwips) {
            forColumn(group, [&](int j) {
                m_items[j].top -= m_items[j].height;
                if (m_items[j].top <= hideLine)
                    back(j);
            });
        }
        if (m_items[h].top < trigger && h != m_state.columnFirstItem[m_level]) {
            forColumn(group, [&](int j) {
                m_items[j].top += m_items[j].height;
                if (m_items[j].top <= hideLine)
                    back(j);
                else
                    front(j);
            });
        }
    }

    template<typename Move>
    void forColumn(const QString &group, Move move)
    {
        for (int j = 0; j < int(m_items.size()); ++j) {
            if (m_rows[j].group == group && levelOf(m_rows[j]) == m_level)
                move(j);
        }
    }

    std::vector<int> highlightPath() const
    {
        std::vector<int> path{h};
        int from = h;
        for (int step = 0; step < kAncestorSteps; ++step) {
            const std::optional<int> up = menuParent(m_rows, from);
            if (!up)
                break;
            path.push_back(*up);
            from = *up;
        }
        return path;
    }

    const int h;
    const std::vector<MenuRowLinks> &m_rows;
    std::vector<MenuItemView> &m_items;
    MenuHoverState &m_state;
    const MenuPanelView &m_panel;
    const int m_level;
    std::vector<int> m_ancestors;
    float m_lastChildTop = 0;
    MenuHoverResult m_result;
};

} // namespace

std::optional<int> menuParent(const std::vector<MenuRowLinks> &rows, int row)
{
    if (row < 0 || row >= int(rows.size()))
        return std::nullopt;
    const std::optional<double> number = sys::parseNumber(rows[std::size_t(row)].parent);
    if (!number)
        return std::nullopt;
    const double index = sys::roundHalfEven(*number);
    if (index < 0 || index >= double(rows.size()))
        return std::nullopt;
    return int(index);
}

MenuHoverResult hoverMenuItem(int hovered, const std::vector<MenuRowLinks> &rows, std::vector<MenuItemView> &items,
                              MenuHoverState &state, const MenuPanelView &panel)
{
    if (hovered < 0 || hovered >= int(rows.size()) || items.size() != rows.size())
        return {};
    return HoverPass(hovered, rows, items, state, panel).run();
}

} // namespace launcher
