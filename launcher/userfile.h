#pragma once

#include "platform/forms/color.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// The launcher's content as the user wrote it in User_file.rtf: the settings, the menu rows, the hot-spot
// buttons and labels and the tree rows. Every field is text, as the reader stores it; the derived menu
// fields are filled by BuildMenuModel (menumodel.h), the tree levels by the tree build (linktree.h).
namespace launcher {

// Limits of the tables: the last index of each.
inline constexpr int kMenuLastIndex = 1000;
inline constexpr int kHotSpotLastIndex = 100;
inline constexpr int kTreeLastIndex = 1000;

// The texts that end the menu, button and label tables (each the first item of its switch row).
inline const char16_t kButtonSwitchText[] = u"是否显示按钮";
inline const char16_t kLabelSwitchText[] = u"是否显示标签";
inline const char16_t kTreeSwitchText[] = u"是否显示目录树";

struct LauncherSettings
{
    QString BaseCaption;       // the window title (the caption whenever the clock is off)
    QString BannerText;        // shown in Label3 without a menu bar; "_" shows as ",", "/" as "，"
    QString BannerFontName;
    QString BannerTextColour;  // ParseColor text
    QString MenuBarColour;     // ParseColor text: back colour of the strip Label2 and every menu item
    QString PictureSource;     // a picture file or a folder of pictures
    QString ImageLink;         // opened by a double-click on the interface picture
    QString ShowMenuBar;       // flag: menu bar (on) or banner (off)
    QString ShowButtons;       // flag
    QString ScaleButtons;      // flag: button sizes follow the interface picture
    QString ShowLabels;        // flag
    QString ScaleLabels;       // flag: label font sizes follow the interface picture
    QString ShowTree;          // flag
    QString TreeBackColour;    // ParseColor text; white leaves the tree as designed
};

struct MenuItem
{
    // As read.
    QString Marker; // dashes give the depth (cap 5); row 0 is a bar item whatever its marker
    QString Text;   // caption; also compared with the built-in command names
    QString Link;   // opened by the item; its tooltip
    QString Valid;  // "1" valid; any other number invalid; not a number shows as valid
    // Derived by BuildMenuModel.
    QString Level;   // "0" bar item, "1" to "5" drop-down columns
    QString Parent;  // index of the row whose column holds this row; "10000" for bar items
    QString Group;   // "0" for row 0 and its rows; i + 1 for a bar item at row i >= 1 and its rows
    QString Display; // the caption shown: two blanks, Text, two blanks, and ">>>" when it opens a column
};

struct HotSpotButton
{
    QString Caption;
    QString Link;
    QString ToolTip;
    QString RelLeft;    // fraction of the interface picture's width
    QString RelTop;     // fraction of the interface picture's height
    QString Width;      // twips at scale 1, as read
    QString Height;     // twips at scale 1, as read
    QString BackColour; // ParseColor text
    double ScaledWidth = 0;  // current width: starts as the width read (0 when not a number)
    double ScaledHeight = 0; // current height: starts as the height read (0 when not a number)
};

struct HotSpotLabel
{
    QString Caption;
    QString Link;
    QString ToolTip;
    QString RelLeft;
    QString RelTop;
    QString FontName;
    QString FontSize;   // points at scale 1, as read
    QString ForeColour; // ParseColor text
    double ScaledFontSize = 0; // current font size: starts as the size read (0 when not a number)
};

struct TreeItem
{
    QString Marker;   // dashes give the depth (cap 9); row 1 is at the top level; empty ends the tree
    QString Text;
    QString Link;
    QString Expanded; // "1" open, "0" closed, anything else closed
    QString Key;      // the row index followed by "_"
    QString Level;    // "0" to "9", set by the tree build
};

// The whole user file as read. Tables hold exactly the rows in use: Menu rows 0 to MenuMax, Buttons 0 to
// ButtonMax, Labels 0 to LabelMax, Tree rows 1 to NodeCount (Tree[0] is never used).
struct UserFile
{
    LauncherSettings Settings;
    std::vector<MenuItem> Menu;
    std::vector<HotSpotButton> Buttons;
    std::vector<HotSpotLabel> Labels;
    std::vector<TreeItem> Tree{1};
    int MenuMax = -1;
    int ButtonMax = -1;
    int LabelMax = -1;
    short NodeCount = 0;
};

// Reads the plain text of the user file as one stream of comma-separated items into the records.
UserFile ReadUserFileText(const QString &plainText);

// The largest user file read. A user file written by hand is a few kilobytes; with pictures in it, a few
// megabytes.
inline constexpr qint64 kMostUserFileBytes = qint64(64) << 20;

// The plain text of User_file.rtf, read once from an open file: nothing when the name is not a regular file
// (a link, a FIFO, a device or a folder), when it cannot be read, when it holds more than kMostUserFileBytes
// or when it is not an RTF document.
std::optional<QString> userFilePlainText(const QString &path);
// The same for the user file's bytes already read: nothing when they are not an RTF document.
std::optional<QString> plainTextOfUserFile(const QByteArray &bytes);

// The message shown before the launcher ends when its user file cannot be read.
QString userFileFailureMessage();

// A colour written as nine digits RRRGGGBBB (shorter texts reuse their characters: "255" is white, "0"
// black); a component above 255 counts as 255. Nothing when a piece is not a number.
std::optional<forms::OleColor> ParseColor(const QString &text);

// The depth of a row from the dashes of its marker, at most cap, as decimal text.
QString DashLevel(const QString &marker, int cap);

// A flag of the user file: on when its text is "true" in any case.
bool isOn(const QString &flag);

} // namespace launcher
