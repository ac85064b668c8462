/*
 * Holds the two-language table of control texts and writes one column of it to the main window
 * through LanguageTarget. ApplyLanguage disables the language box and reads the box's text against
 * each language in turn. On a match it writes that language's table column, the title prefix and
 * the window caption, then enables the box again. A row whose text is null for a language is
 * skipped, so that property keeps its current text. languageForChoice is the only place that turns
 * the box's text into a Language.
 */
#include "viewer/window/language.h"

#include <array>

namespace viewer {

namespace {

using P = LanguageProperty;

// In English most tooltips keep their Chinese text: the program only ever had an English tooltip for
// Command3. Command11 (the picture view's corner button) has no caption, only a tooltip.
constexpr std::array kLanguageTable{
    LanguageRow{"Command1", P::Caption, "上一张", "Back"},
    LanguageRow{"Command1", P::ToolTip, "上一张图片及相关内容", nullptr},
    LanguageRow{"Command2", P::Caption, "下一张", "Next"},
    LanguageRow{"Command2", P::ToolTip, "下一张图片及相关内容", nullptr},
    LanguageRow{"Command3", P::Caption, "增加", "Add"},
    LanguageRow{"Command3", P::ToolTip, "在当前记录后添加图片及说明", "Add Picture"},
    LanguageRow{"Command4", P::Caption, "删除", "Delete"},
    LanguageRow{"Command4", P::ToolTip, "删除当前记录", nullptr},
    LanguageRow{"Command5", P::Caption, "打开", "Open"},
    LanguageRow{"Command5", P::ToolTip, "打开数据库文件", nullptr},
    LanguageRow{"Command6", P::Caption, "保存", "Save"},
    LanguageRow{"Command6", P::ToolTip, "对改变后的数据库重新排序并保存", nullptr},
    LanguageRow{"Command7", P::Caption, "退出", "Exit"},
    LanguageRow{"Command7", P::ToolTip, "退出程序", nullptr},
    LanguageRow{"Command8", P::Caption, "新建", "New"},
    LanguageRow{"Command8", P::ToolTip, "新建数据库文件", nullptr},
    LanguageRow{"Command9", P::Caption, "另存文件", "S_Fil as"},
    LanguageRow{"Command9", P::ToolTip, "数据库文件另存为其他文件名", nullptr},
    LanguageRow{"Command10", P::Caption, "帮助", "Help"},
    LanguageRow{"Command10", P::ToolTip, "打开帮助文件", nullptr},
    LanguageRow{"Command11", P::ToolTip, "图片库加密", nullptr},
    LanguageRow{"Command12", P::Caption, "图片处理", "Modify"},
    LanguageRow{"Command12", P::ToolTip, "编辑当前图片", nullptr},
    LanguageRow{"Command13", P::Caption, "另存图片", "S_Pic as"},
    LanguageRow{"Command13", P::ToolTip, "另存图片到文件", nullptr},
    LanguageRow{"Command14", P::Caption, "另存文件", "S_Fil as"},
    LanguageRow{"Command14", P::ToolTip, "数据库文件另存为其他文件名", nullptr},
    LanguageRow{"Frame1", P::Caption, "绘图工具", "Draw Tool"},
    LanguageRow{"Frame1", P::ToolTip, "隐藏或缩小图片后进行绘图演示", nullptr},
    LanguageRow{"Frame2", P::Caption, "文件操作", "File Operate"},
    LanguageRow{"Frame3", P::Caption, "节点操作", "Node Operate"},
    LanguageRow{"Command15", P::Caption, "增加", "Add"},
    LanguageRow{"Command15", P::ToolTip, "增加书签", nullptr},
    LanguageRow{"Command16", P::Caption, "删除", "Del"},
    LanguageRow{"Command16", P::ToolTip, "删除书签", nullptr},
    LanguageRow{"Command17", P::Caption, "链接", "Link"},
    LanguageRow{"Command17", P::ToolTip, "设置加亮节点链接到文件,加亮节点为根节点时设置密码", nullptr},
    LanguageRow{"Command18", P::Caption, "查找", "Find"},
    LanguageRow{"Command18", P::ToolTip, "查找说明框包含的字符", nullptr},
    LanguageRow{"Label1", P::Caption, "附注", "Explain"},
    // Neither "字大小"/"Fontsize" nor "字体"/"Font" is a size or an accepted font name, so the change
    // handlers that these writes raise leave the note font alone.
    LanguageRow{"Combo2", P::EditText, "字大小", "Fontsize"},
    LanguageRow{"Combo2", P::ToolTip, "调整附注文字尺寸", nullptr},
    LanguageRow{"Combo3", P::EditText, "字体", "Font"},
    LanguageRow{"Combo3", P::ToolTip, "改变附注文字字体", nullptr},
};

// The drop-down items and the test in languageForChoice share these arrays, so an item always
// matches its language.
const char kChineseChoice[] = "中文";
const char kEnglishChoice[] = "English";
const char kChineseTitlePrefix[] = "Ovadex_企业版R_";
const char kEnglishTitlePrefix[] = "Ovadex_Pro_R_";

} // namespace

QString LanguageRow::text(Language language) const
{
    // Every row has a Chinese text, so in Chinese each row writes. An English nullptr becomes a
    // null QString, not an empty one.
    const char *utf8 = language == Language::Chinese ? chinese : english;
    return utf8 ? QString::fromUtf8(utf8) : QString();
}

std::span<const LanguageRow> languageTable()
{
    // The span views a constexpr array with static storage, so it stays valid for as long as the
    // program runs.
    return kLanguageTable;
}

QStringList languageChoices()
{
    return {QString::fromUtf8(kChineseChoice), QString::fromUtf8(kEnglishChoice)};
}

std::optional<Language> languageForChoice(const QString &languageBoxText)
{
    // The comparison is exact and case-sensitive, so a position text or a changed spelling gives
    // nullopt.
    if (languageBoxText == QString::fromUtf8(kChineseChoice))
        return Language::Chinese;
    if (languageBoxText == QString::fromUtf8(kEnglishChoice))
        return Language::English;
    return std::nullopt;
}

QString titlePrefix(Language language)
{
    return QString::fromUtf8(language == Language::Chinese ? kChineseTitlePrefix : kEnglishTitlePrefix);
}

QString windowCaption(const QString &prefix, const QString &databaseName)
{
    // Nothing is put between the two parts, so with no library open the caption is the prefix
    // alone.
    return prefix + databaseName;
}

void applyLanguageTexts(LanguageTarget &target, Language language)
{
    // Rows are written in table order, so the Combo2 and Combo3 edit texts, whose writes raise
    // change handlers, come after every caption.
    for (const LanguageRow &row : kLanguageTable) {
        const QString text = row.text(language);
        // isNull rather than isEmpty: only a missing text means "leave alone".
        if (text.isNull())
            continue;
        // Control names are plain ASCII, so reading them as Latin-1 is exact.
        const QString control = QString::fromLatin1(row.control);
        switch (row.property) {
        case LanguageProperty::Caption:
            target.setCaption(control, text);
            break;
        case LanguageProperty::ToolTip:
            target.setToolTip(control, text);
            break;
        case LanguageProperty::EditText:
            target.setEditText(control, text);
            break;
        }
    }
}

std::optional<Language> ApplyLanguage(LanguageTarget &target)
{
    std::optional<Language> applied;
    // The box is disabled before the first write, so the change handlers raised by the edit texts
    // run while it is disabled.
    target.setLanguageBoxEnabled(false);
    // The box's text is read before each language, not once: the combo change handlers raised by the
    // Chinese texts run in between and belong to the window.
    for (Language language : {Language::Chinese, Language::English}) {
        // If the box reads "中文" on the first pass and "English" after the Chinese writes, both
        // passes run and the result is English.
        if (languageForChoice(target.languageBoxText()) != language)
            continue;
        applyLanguageTexts(target, language);
        const QString prefix = titlePrefix(language);
        target.setTitlePrefix(prefix);
        target.setWindowCaption(windowCaption(prefix, target.databaseName()));
        // When both passes run, the later language is the one returned.
        applied = language;
    }
    // No path returns early, so each call that runs to the end enables the box again.
    target.setLanguageBoxEnabled(true);
    return applied;
}

} // namespace viewer
