#pragma once

#include <QList>
#include <QString>

#include <optional>

// Picture marks: rectangles in picture pixels with a caption, written as plain text in a picture's notes.
// Reading them, placing their frames over the shown picture, and the hover rule, as plain functions that
// the window's mark controls follow.
namespace view {

struct PictureMark
{
    qint32 x1 = 0, y1 = 0, x2 = 0, y2 = 0; // top-left and bottom-right corners, picture pixels
    QString caption;
};

inline constexpr int MaxPictureMarks = 100;
// The hovered mark's caption sits this much lower under its frame than a drawn mark's caption does.
inline constexpr double HoverCaptionGapTwips = 15;

// Reads the marks from the notes' plain text. The text goes through code page 936 first, as the notes saved
// as a text file did, so a character that code page cannot hold reads as "?". The first item is ignored; then
// come x1, y1, x2, y2, caption for each mark. The list ends at the first invalid mark (x1 > 0, y1 > 0,
// x2 > x1, y2 > y1 after rounding halves to even), at a coordinate that is not a number or does not fit 32
// bits, at the end of the text, or after 100 marks. Only the first mark may lack its caption at the end.
QList<PictureMark> readPictureMarks(const QString &notesPlainText);

// readPictureMarks() that keeps the marks of the last text it read: the marks are redrawn at every zoom and
// scroll step, from notes that seldom change between them.
class PictureMarkReader
{
public:
    QList<PictureMark> read(const QString &notesPlainText);

private:
    std::optional<QString> m_text;
    QList<PictureMark> m_marks;
};

// The mark as its text is looked up in the notes: "x1,y1,x2,y2,caption".
QString markKey(const PictureMark &mark);

// Twips of the shown picture per picture pixel. The pixel size is rounded to whole numbers; a size that
// rounds to 0 gives the scale 0, which puts every frame on the picture's corner with no size.
struct MarkScale
{
    double sx = 0;
    double sy = 0;
};
MarkScale markScale(double imageWidthTwips, double imageHeightTwips, double pictureWidthPixels,
                    double pictureHeightPixels);

// A mark's frame in twips of the viewport; imageLeft and imageTop are the shown picture's position there.
// A default PictureMark gives the empty frame on the picture's top-left corner.
struct MarkFrame
{
    double left = 0, top = 0, width = 0, height = 0;
    double captionTop() const { return top + height; }
    double hoverCaptionTop() const { return top + height + HoverCaptionGapTwips; }
};
MarkFrame markFrame(const PictureMark &mark, MarkScale scale, double imageLeft, double imageTop);

struct TextSelection
{
    int start = 0;
    int length = 0;
};

struct MarkHover
{
    int markIndex = -1;                     // index into the marks of the mark shown; -1 when none is hit
    std::optional<TextSelection> selection; // what the notes box selects; empty leaves it as it was
};

// The mark under the mouse at (x, y), twips from the picture's top-left corner: strictly inside its scaled
// rectangle. Every hit is applied in turn, so the last mark hit shows its frame, and the selection is that
// of the last hit whose key was found (without regard to case) in notesText, the notes box's text.
MarkHover hoverMarkHighlight(const QList<PictureMark> &marks, MarkScale scale, double x, double y,
                             const QString &notesText);

// The picture info label: "640* 480(Pixel)/123KB" (the height keeps the blank of a non-negative number).
QString pictureInfoText(qint64 widthPixels, qint64 heightPixels, qint64 sizeKilobytes);
// Shown while the mouse is more than 400 twips inside every edge of the shown picture.
bool isPictureInfoShown(double x, double y, double imageWidthTwips, double imageHeightTwips);

} // namespace view
