#include "launcher/userfile.h"

#include "platform/richtext/plaintext.h"
#include "platform/system/itemreader.h"
#include "platform/system/numbers.h"
#include "platform/system/regularfile.h"

#include <cmath>
#include <type_traits>

namespace launcher {

namespace {

// Reads the items of the user file's rows. A read past the end of the text leaves its target as it was.
class RowReader
{
public:
    explicit RowReader(const QString &text)
        : m_items(text)
    {
    }

    bool exhausted() { return m_items.atEnd(); }

    // A header, switch, label or colour item: the text as the item reader gives it.
    void text(QString &target)
    {
        if (std::optional<QString> item = m_items.next())
            target = *item;
    }
    // A stored item that is text whatever it holds (links, colours), trimmed.
    void plain(QString &target)
    {
        text(target);
        target = target.trimmed();
    }
    // A typed item as read: a bare decimal number outside quotes is that number, in its shortest text.
    void typedAsRead(QString &target)
    {
        if (std::optional<QString> item = m_items.next()) {
            target = *item;
            if (!m_items.lastWasQuoted() && sys::isBareDecimal(target)) {
                if (std::optional<double> number = sys::parseNumber(target))
                    target = sys::numberText(*number);
            }
        }
    }
    // A typed item, trimmed.
    void typed(QString &target)
    {
        typedAsRead(target);
        target = target.trimmed();
    }
    void skip(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            m_items.next();
    }

private:
    sys::ItemReader m_items;
};

double numberOrZero(const QString &text)
{
    return sys::parseNumber(text).value_or(0);
}

void readMenuRow(RowReader &in, MenuItem &row)
{
    in.typed(row.Text);
    in.plain(row.Link);
    in.typed(row.Valid);
    in.skip();
}

void readButtonRow(RowReader &in, HotSpotButton &row)
{
    in.plain(row.Link);
    in.typed(row.ToolTip);
    in.typed(row.RelLeft);
    in.typed(row.RelTop);
    in.typedAsRead(row.Width);
    in.typedAsRead(row.Height);
    in.plain(row.BackColour);
    in.skip();
    row.ScaledWidth = numberOrZero(row.Width);
    row.ScaledHeight = numberOrZero(row.Height);
}

void readLabelRow(RowReader &in, HotSpotLabel &row)
{
    in.plain(row.Link);
    in.typed(row.ToolTip);
    in.typed(row.RelLeft);
    in.typed(row.RelTop);
    in.typed(row.FontName);
    in.typedAsRead(row.FontSize);
    in.plain(row.ForeColour);
    in.skip();
    row.ScaledFontSize = numberOrZero(row.FontSize);
}

// Reads the rows of a table that a switch row ends: rows 0 to lastIndex, each begun by its first field.
// Returns the last index in use (-1 for none). Rows past the last index are dropped up to the switch row,
// so that a table that runs over its limit does not shift the rest of the file.
template<typename Row, typename ReadRest, typename FirstField>
int readSwitchedTable(RowReader &in, std::vector<Row> &rows, int lastIndex, const QString &switchText,
                      FirstField first, ReadRest readRest)
{
    for (int i = 0; i <= lastIndex; ++i) {
        Row row;
        in.typed(row.*first);
        if (row.*first == switchText)
            return i - 1;
        readRest(in, row);
        rows.push_back(std::move(row));
    }
    // The switch text after a full table; what stands before it is dropped a row at a time.
    const int itemsPerRow = std::is_same_v<Row, MenuItem> ? 5 : 9;
    while (!in.exhausted()) {
        QString head;
        in.typed(head);
        if (head == switchText)
            break;
        in.skip(itemsPerRow - 1);
    }
    return lastIndex;
}

// The rest of a switch row after its switch text (a flag, a label, a second setting, the trail), then the
// headings row of the next table.
void readSwitchRest(RowReader &in, QString &first, QString &second, int headingItems)
{
    in.text(first);
    in.skip();
    in.text(second);
    in.skip();
    in.skip(headingItems);
}

} // namespace

UserFile ReadUserFileText(const QString &plainText)
{
    UserFile file;
    LauncherSettings &s = file.Settings;
    RowReader in(plainText);

    // Title, banner, picture, picture link, menu-bar switch, menu headings.
    in.skip();
    in.text(s.BaseCaption);
    in.skip(2);
    in.text(s.BannerText);
    in.skip();
    in.text(s.BannerFontName);
    in.skip();
    in.text(s.BannerTextColour);
    in.skip();
    in.text(s.MenuBarColour);
    in.skip(2);
    in.text(s.PictureSource);
    in.skip(2);
    in.text(s.ImageLink);
    in.skip(2);
    in.text(s.ShowMenuBar);
    in.skip();
    in.skip(5);

    file.MenuMax = readSwitchedTable(in, file.Menu, kMenuLastIndex, QString::fromUtf16(kButtonSwitchText),
                                     &MenuItem::Marker, readMenuRow);
    readSwitchRest(in, s.ShowButtons, s.ScaleButtons, 9);

    file.ButtonMax = readSwitchedTable(in, file.Buttons, kHotSpotLastIndex, QString::fromUtf16(kLabelSwitchText),
                                       &HotSpotButton::Caption, readButtonRow);
    readSwitchRest(in, s.ShowLabels, s.ScaleLabels, 9);

    file.LabelMax = readSwitchedTable(in, file.Labels, kHotSpotLastIndex, QString::fromUtf16(kTreeSwitchText),
                                      &HotSpotLabel::Caption, readLabelRow);
    readSwitchRest(in, s.ShowTree, s.TreeBackColour, 5);

    for (int i = 1; i <= kTreeLastIndex; ++i) {
        TreeItem row;
        in.typed(row.Marker);
        in.typed(row.Text);
        in.plain(row.Link);
        in.typed(row.Expanded);
        in.skip();
        if (row.Marker.isEmpty())
            break;
        row.Key = QString::number(i) + QLatin1Char('_');
        file.Tree.push_back(std::move(row));
    }
    file.NodeCount = short(file.Tree.size() - 1);
    return file;
}

std::optional<QString> userFilePlainText(const QString &path)
{
    const std::optional<QByteArray> bytes = sys::readRegularFile(path, kMostUserFileBytes, sys::Links::Follow);
    if (!bytes)
        return std::nullopt;
    return plainTextOfUserFile(*bytes);
}

std::optional<QString> plainTextOfUserFile(const QByteArray &bytes)
{
    if (!richtext::looksLikeRtf(bytes))
        return std::nullopt;
    richtext::PlainTextResult plain = richtext::rtfToPlainText(bytes);
    if (!plain.read.isLoaded())
        return std::nullopt;
    return plain.text;
}

QString userFileFailureMessage()
{
    return QStringLiteral("User_file.rtf文件不存在或未关闭(未退出)");
}

std::optional<forms::OleColor> ParseColor(const QString &text)
{
    // The piece of n characters that ends `fromEnd` characters before the end; a text too short for it
    // gives its own last characters.
    auto component = [&](int fromEnd) -> std::optional<int> {
        const QString tail = text.size() > fromEnd ? text.right(fromEnd) : text;
        const std::optional<double> value = sys::parseNumber(tail.left(3));
        if (!value || *value < 0)
            return std::nullopt;
        return int(std::min(std::trunc(*value), 255.0));
    };
    const std::optional<int> red = component(9);
    const std::optional<int> green = component(6);
    const std::optional<int> blue = component(3);
    if (!red || !green || !blue)
        return std::nullopt;
    return forms::rgb(*red, *green, *blue);
}

QString DashLevel(const QString &marker, int cap)
{
    constexpr int kMostCounted = 50;
    const int dashes = std::min<int>(int(marker.count(QLatin1Char('-'))), kMostCounted);
    return QString::number(std::min(dashes, cap));
}

bool isOn(const QString &flag)
{
    return flag.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

} // namespace launcher
