/*
 * Builds the help file's HTML from a fixed table of bilingual sections. The result is a level-2
 * title, an introductory paragraph, then, for each section in table order, a level-3 heading, the
 * Chinese paragraph and the English paragraph in italics. The section strings are UTF-8 literals,
 * decoded and HTML-escaped, so the quotation marks in them appear literally rather than as markup.
 * readmeTitle supplies both the PDF's title metadata in main and the visible heading, so the two
 * always match.
 */
#include "tools/makereadme/readmetext.h"

#include <QStringList>

namespace {

// One help topic. All three fields are UTF-8 literals that escaped() turns into HTML-safe text.
struct Section
{
    // Holds both languages in one string, separated by " / ", so each section gets a single
    // heading.
    const char *heading;  // Chinese / English
    const char *chinese;
    const char *english;
};

// The order of entries is the order of sections in the PDF. Adding a topic needs only a new entry
// here.
const Section kSections[] = {
    {"打开图片库 / Opening a library",
     "单击“打开”按钮，选择图片库文件（*.pmt 或 *.mdb）。图片库打开后，左边是目录树，中间是图片，"
     "右边和下边是图片的附注与说明。窗口标题显示图片库的完整路径。",
     "Click \"打开\" (Open) and choose a picture library (*.pmt or *.mdb). The catalogue tree is on the "
     "left, the picture in the middle and its notes beside and below it. The window title shows the "
     "library's full path."},
    {"密码 / The password",
     "设有密码的图片库在打开时要求输入图片库密码，密码正确后才显示图片。取消输入则程序退出。",
     "A library with a password asks for it when it opens; the pictures are shown only after the right "
     "password. Cancelling the prompt ends the program."},
    {"浏览图片 / Moving through the pictures",
     "“上一张”“下一张”按钮切换图片，语言框中显示当前位置和图片总数（如 3/ 12）。"
     "单击播放图标开始向后或向前自动播放，双击停止；播放间隔（秒）在旁边的列表中选择。",
     "\"上一张\" (Back) and \"下一张\" (Next) move one picture; the language box shows the position and "
     "the number of pictures (for example 3/ 12). Click a play icon to start a slideshow forwards or "
     "backwards and double-click it to stop; the interval in seconds is chosen in the list beside it."},
    {"目录 / The catalogue",
     "左击目录节点显示与之关联的图片；右击节点还会打开节点链接的文件，链接到另一个图片库时，"
     "用新的阅读器窗口打开它。节点的展开与折叠状态会保存在图片库中。",
     "Click a catalogue node to show its picture. A right click also opens the file the node links to; "
     "a linked picture library opens in a new reader window. Whether a node is expanded is kept in the "
     "library."},
    {"缩放 / Zoom",
     "用滑块放大或缩小图片。右下方的导航图中，红框表示当前可见的部分；拖动滚动条或导航图可移动图片。",
     "The slider zooms the picture in and out. In the navigator thumbnail the red frame shows the part "
     "that is visible; the scroll bars and the navigator move the picture."},
    {"图片标记 / Picture marks",
     "附注中描述的矩形区域以方框和文字显示在图片上。鼠标移到标记上时，该标记加亮，附注中相应的文字被选中。",
     "Rectangles described in the notes are drawn over the picture with their captions. Moving the mouse "
     "over a mark highlights it and selects its text in the notes."},
    {"查找 / Find",
     "单击“查找”打开查找窗口，在附注中向前或向后逐页查找文字，也可以在显示的附注中替换文字；"
     "查找时再次单击“查找”可暂停。",
     "\"查找\" (Find) opens the find window: it searches the notes forwards or backwards page by page and "
     "replaces text in the notes shown. Click Find again to pause a running search."},
    {"全屏显示 / Full screen",
     "单击“全屏显示”，图片按屏幕大小显示；右下角的工具条可切换图片、自动播放、用画笔标注和退出全屏。",
     "\"全屏显示\" (full screen) shows the picture as large as the screen allows; the small panel in the "
     "lower right corner moves between pictures, plays them, draws with a pen and leaves full screen."},
    {"绘图 / Drawing",
     "“绘图工具”中可选择直线、任意线、长方形、椭圆形和橡皮擦，以及线宽和颜色，在图片区上作演示；"
     "可先隐藏或缩小图片。所画内容不会保存。",
     "The \"绘图工具\" (Draw Tool) frame draws lines, freehand strokes, rectangles and ellipses, with an "
     "eraser, pen widths and colours, over the picture area; hide or shrink the picture first. Nothing "
     "drawn is saved."},
    {"语言与字体 / Language and fonts",
     "在“Language语言”框中选择“中文”或“English”切换界面语言。“字”按钮、“字大小”和“字体”列表改变说明文字的字体和大小。",
     "Choose \"中文\" or \"English\" in the \"Language语言\" box to switch the interface language. The "
     "\"字\" button and the \"字大小\" (Fontsize) and \"字体\" (Font) lists change the font and size of the "
     "description text."},
    {"退出 / Exit",
     "单击“退出”或关闭窗口结束程序，程序使用的临时文件随之删除。",
     "\"退出\" (Exit) or closing the window ends the program and removes its temporary files."},
};

// Decodes the bytes as UTF-8 and turns <, >, & and quotation marks into entities. A literal like
// "打开" (Open) then shows its quotes instead of breaking the markup.
QString escaped(const char *utf8)
{
    return QString::fromUtf8(utf8).toHtmlEscaped();
}

} // namespace

// Returned as a QString so it can be escaped for HTML and also passed unchanged to
// QPdfWriter::setTitle.
QString readmeTitle()
{
    return QStringLiteral("Ovadex 图片库阅读器 使用说明 / Picture library reader: how to use it");
}

QString readmeHtml()
{
    QStringList html;
    // The title is escaped like the section text, in case it ever holds markup characters.
    html << QStringLiteral("<h2>%1</h2>").arg(readmeTitle().toHtmlEscaped());
    html << QStringLiteral("<p>%1</p>")
                .arg(QStringLiteral("土木工程套装软件Tessan之Ovadex阅读器用来阅读加密的图片库。"
                                    "The Ovadex reader of the Tessan suite shows password-protected picture "
                                    "libraries: pictures with their notes and a catalogue."));
    // Each section yields exactly three elements, so eleven sections give 33 lines after the two
    // opening ones.
    for (const Section &section : kSections) {
        html << QStringLiteral("<h3>%1</h3>").arg(escaped(section.heading));
        html << QStringLiteral("<p>%1</p>").arg(escaped(section.chinese));
        // Italics set the English text apart from the Chinese paragraph above it.
        html << QStringLiteral("<p><i>%1</i></p>").arg(escaped(section.english));
    }
    // The newlines only separate block elements and are ignored as whitespace when QTextDocument
    // parses the HTML.
    return html.join(QLatin1Char('\n'));
}
