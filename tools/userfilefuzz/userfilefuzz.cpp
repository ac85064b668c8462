// libFuzzer target: any bytes given as User_file.rtf are read into the launcher's model as kelvado reads them
// (the RTF's plain text, the tables' rows, the menu model, the tree's outline, the menu bar's layout and the
// hot spots' places), and the model keeps its own rules. Bytes that are no RTF document are taken as the plain
// text itself, so that the rows are reached without the RTF reader too.

#include "launcher/hotspots.h"
#include "launcher/linktree.h"
#include "launcher/menuhover.h"
#include "launcher/menulayout.h"
#include "launcher/menumodel.h"
#include "launcher/userfile.h"

#include <QGuiApplication>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>

namespace {

void require(bool holds)
{
    if (!holds)
        std::abort();
}

void checkTables(const launcher::UserFile &file)
{
    require(file.MenuMax == int(file.Menu.size()) - 1 && file.MenuMax <= launcher::kMenuLastIndex);
    require(file.ButtonMax == int(file.Buttons.size()) - 1 && file.ButtonMax <= launcher::kHotSpotLastIndex);
    require(file.LabelMax == int(file.Labels.size()) - 1 && file.LabelMax <= launcher::kHotSpotLastIndex);
    require(file.NodeCount == int(file.Tree.size()) - 1 && file.NodeCount <= launcher::kTreeLastIndex);
}

void checkMenu(std::vector<launcher::MenuItem> &rows, int menuMax)
{
    launcher::MenuLevelCounts counts{};
    launcher::BuildMenuModel(rows, menuMax, counts);
    if (menuMax < 0)
        return;
    require(std::accumulate(counts.begin(), counts.end(), 0) == menuMax + 1);
    const QString noParent = QString::fromUtf16(launcher::kNoParent);
    for (int i = 0; i <= menuMax; ++i) {
        const launcher::MenuItem &row = rows[size_t(i)];
        bool ok = false;
        const int level = row.Level.toInt(&ok);
        require(ok && level >= 0 && level < launcher::kMenuLevels);
        // A row hangs under an earlier row, or under none (no parent, or none remembered for its level).
        if (row.Parent != noParent && !row.Parent.isEmpty()) {
            const int parent = row.Parent.toInt(&ok);
            require(ok && parent >= 0 && parent < i);
        }
        launcher::menuItemShownValid(row);
    }

    std::vector<launcher::MenuLayoutRow> layoutRows;
    for (int i = 0; i <= menuMax; ++i)
        layoutRows.push_back({rows[size_t(i)].Level, rows[size_t(i)].Display});
    constexpr float kTwipsPerCharacter = 120;
    const launcher::MenuBarLayout layout = launcher::layoutMenuBar(
        layoutRows, launcher::menuBarStart(false, 0, 0), 12000,
        [](int, const QString &text) { return float(text.size()) * kTwipsPerCharacter; });
    require(layout.boxes.size() == layoutRows.size());

    // The pointer resting on some of the items in turn, as on the window.
    std::vector<launcher::MenuRowLinks> links;
    std::vector<launcher::MenuItemView> views;
    for (int i = 0; i <= menuMax; ++i) {
        links.push_back({rows[size_t(i)].Level, rows[size_t(i)].Parent, rows[size_t(i)].Group});
        const launcher::MenuBox box = layout.boxes[size_t(i)].value_or(launcher::MenuBox{});
        views.push_back({box.left, box.top, box.width, box.height, rows[size_t(i)].Level == QLatin1String("0")});
    }
    launcher::MenuHoverState state;
    const launcher::MenuPanelView panel{12000, 9000, launcher::kStripHeightTwips};
    constexpr int kHovers = 8;
    const int step = std::max(1, (menuMax + 1) / kHovers);
    for (int hovered = 0; hovered <= menuMax; hovered += step) {
        const launcher::MenuHoverResult result = launcher::hoverMenuItem(hovered, links, views, state, panel);
        for (const int item : result.path)
            require(item >= 0 && item <= menuMax);
    }
}

void checkTree(const launcher::UserFile &file)
{
    const launcher::LinkTreeOutline outline = launcher::linkTreeOutline(file.Tree, file.NodeCount);
    require(int(outline.ParentRow.size()) == file.NodeCount + 1);
    // Every row reaches the top level going up: the outline has no loop.
    for (int i = 1; i <= file.NodeCount; ++i) {
        int hops = 0;
        for (int up = outline.ParentRow[size_t(i)]; up != 0; up = outline.ParentRow[size_t(up)]) {
            require(up > 0 && up <= file.NodeCount && ++hops <= file.NodeCount);
        }
    }
}

void checkSettings(const launcher::UserFile &file)
{
    const launcher::ImageRect picture{100, 200, 9000, 6000};
    for (const launcher::HotSpotButton &button : file.Buttons) {
        launcher::placeHotSpot(button.RelLeft, button.RelTop, picture);
        launcher::ParseColor(button.BackColour);
    }
    for (const launcher::HotSpotLabel &label : file.Labels) {
        launcher::placeHotSpot(label.RelLeft, label.RelTop, picture);
        launcher::ParseColor(label.ForeColour);
    }
    const launcher::LauncherSettings &s = file.Settings;
    for (const QString *colour : {&s.BannerTextColour, &s.MenuBarColour, &s.TreeBackColour})
        launcher::ParseColor(*colour);
    launcher::bannerCaption(s.BannerText);
    launcher::showsMenuBar(s.ShowMenuBar, file.MenuMax);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    static int argc = 1;
    static char name[] = "userfilefuzz";
    static char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QLoggingCategory::setFilterRules(QStringLiteral("tessan.richtext=false"));
    new QGuiApplication(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    std::optional<QString> text = launcher::plainTextOfUserFile(bytes);
    if (!text)
        text = QString::fromUtf8(bytes);
    launcher::UserFile file = launcher::ReadUserFileText(*text);
    checkTables(file);
    checkSettings(file);
    checkTree(file);
    checkMenu(file.Menu, file.MenuMax);
    return 0;
}
