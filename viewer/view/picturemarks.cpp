#include "viewer/view/picturemarks.h"

#include "platform/system/codepage.h"
#include "platform/system/itemreader.h"
#include "platform/system/numbers.h"

#include <cmath>
#include <limits>

namespace view {

namespace {

constexpr double InfoMarginTwips = 400;
constexpr int CoordinatesPerMark = 4;

// A coordinate as the mark table holds it: a whole 32-bit number. Text that is no number, and numbers out
// of that range (which overflowed the old table), give nothing.
std::optional<qint32> coordinate(const std::optional<QString> &item)
{
    if (!item)
        return std::nullopt;
    const auto number = sys::parseNumber(*item);
    if (!number)
        return std::nullopt;
    const double rounded = sys::roundHalfEven(*number);
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<qint32>::min()
        || rounded > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(rounded);
}

bool isValid(const PictureMark &mark)
{
    return mark.x1 > 0 && mark.y1 > 0 && mark.x2 > mark.x1 && mark.y2 > mark.y1;
}

double roundedProduct(double scale, qint32 value)
{
    return sys::roundHalfEven(scale * value);
}

} // namespace

QList<PictureMark> readPictureMarks(const QString &notesPlainText)
{
    sys::ItemReader reader(sys::fromCp936(sys::toCp936(notesPlainText)));
    QList<PictureMark> marks;
    reader.next(); // the first item is ignored, whatever it is

    while (marks.size() < MaxPictureMarks) {
        std::optional<QString> items[CoordinatesPerMark];
        for (auto &item : items)
            item = reader.next();
        const std::optional<QString> caption = reader.next();

        // A mark read whole but for its caption counts only as the first mark: the old loop left the caption
        // empty then and let the validity test decide, but ended the list for any later mark.
        if (!caption && !marks.isEmpty())
            break;

        const auto x1 = coordinate(items[0]);
        const auto y1 = coordinate(items[1]);
        const auto x2 = coordinate(items[2]);
        const auto y2 = coordinate(items[3]);
        if (!x1 || !y1 || !x2 || !y2)
            break;
        PictureMark mark{*x1, *y1, *x2, *y2, caption.value_or(QString())};
        if (!isValid(mark))
            break;
        marks.append(mark);
    }
    return marks;
}

QList<PictureMark> PictureMarkReader::read(const QString &notesPlainText)
{
    if (!m_text || *m_text != notesPlainText) {
        m_marks = readPictureMarks(notesPlainText);
        m_text = notesPlainText;
    }
    return m_marks;
}

QString markKey(const PictureMark &mark)
{
    return QStringLiteral("%1,%2,%3,%4,").arg(mark.x1).arg(mark.y1).arg(mark.x2).arg(mark.y2) + mark.caption;
}

MarkScale markScale(double imageWidthTwips, double imageHeightTwips, double pictureWidthPixels,
                    double pictureHeightPixels)
{
    const double width = sys::roundHalfEven(pictureWidthPixels);
    const double height = sys::roundHalfEven(pictureHeightPixels);
    MarkScale scale;
    if (width != 0 && std::isfinite(width))
        scale.sx = imageWidthTwips / width;
    if (height != 0 && std::isfinite(height))
        scale.sy = imageHeightTwips / height;
    return scale;
}

MarkFrame markFrame(const PictureMark &mark, MarkScale scale, double imageLeft, double imageTop)
{
    MarkFrame frame;
    frame.left = imageLeft + roundedProduct(scale.sx, mark.x1);
    frame.top = imageTop + roundedProduct(scale.sy, mark.y1);
    // The width is the scaled difference, not the difference of the scaled corners: the two can differ by a
    // twip after rounding, as they did.
    frame.width = sys::roundHalfEven(scale.sx * (double(mark.x2) - mark.x1));
    frame.height = sys::roundHalfEven(scale.sy * (double(mark.y2) - mark.y1));
    return frame;
}

MarkHover hoverMarkHighlight(const QList<PictureMark> &marks, MarkScale scale, double x, double y,
                             const QString &notesText)
{
    MarkHover hover;
    for (int i = 0; i < marks.size(); ++i) {
        const PictureMark &mark = marks.at(i);
        const bool hit = roundedProduct(scale.sx, mark.x1) < x && x < roundedProduct(scale.sx, mark.x2)
                         && roundedProduct(scale.sy, mark.y1) < y && y < roundedProduct(scale.sy, mark.y2);
        if (!hit)
            continue;
        hover.markIndex = i;
        const QString key = markKey(mark);
        const qsizetype found = notesText.indexOf(key, 0, Qt::CaseInsensitive);
        if (found >= 0)
            hover.selection = TextSelection{int(found), int(key.size())};
    }
    return hover;
}

QString pictureInfoText(qint64 widthPixels, qint64 heightPixels, qint64 sizeKilobytes)
{
    const QString height = (heightPixels >= 0 ? QStringLiteral(" ") : QString()) + QString::number(heightPixels);
    return QString::number(widthPixels) + QLatin1Char('*') + height + QStringLiteral("(Pixel)/")
           + QString::number(sizeKilobytes) + QStringLiteral("KB");
}

bool isPictureInfoShown(double x, double y, double imageWidthTwips, double imageHeightTwips)
{
    return x > InfoMarginTwips && x < imageWidthTwips - InfoMarginTwips && y > InfoMarginTwips
           && y < imageHeightTwips - InfoMarginTwips;
}

} // namespace view
