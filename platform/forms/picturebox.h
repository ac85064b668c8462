#pragma once

#include "platform/forms/control.h"

#include <QImage>

#include <functional>
#include <utility>

class QPainter;
class QRect;

namespace forms {

// A picture box: a container for other controls with a persistent drawing image. The picture is
// drawn at the top-left corner, unscaled, under what the drawing methods add; Cls goes back to the
// back colour and the picture. Drawing is done on the off-screen image with antialiasing off, so that
// the exclusive-or pen restores the image when a figure is drawn twice. Coordinates are twips, line
// widths (DrawWidth) pixels, as before.
class PictureBox : public Control
{
public:
    enum DrawMode { InvertPen = 6, XorPen = 7, CopyPen = 13 };

    explicit PictureBox(ParentRef parent);

    QImage picture() const { return m_picture; }
    void setPicture(const QImage &picture);
    // AutoSize: the box takes the size of its picture.
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    void setBackColor(OleColor color) override;
    int drawMode() const { return m_drawMode; }
    void setDrawMode(int mode);
    int drawWidth() const { return m_drawWidth; }
    void setDrawWidth(int pixels);
    // BorderStyle: 0 none, 1 fixed single (the default).
    void setBorderStyle(int style);
    // FillStyle 0 (solid) fills circles with the fill colour; 1 (transparent, the default) does not.
    int fillStyle() const { return m_fillStyle; }
    void setFillStyle(int style);
    OleColor fillColor() const { return m_fillColor; }
    void setFillColor(OleColor color) { m_fillColor = color; }
    // AutoRedraw: with it (the default here) drawings outlive a resize; without it, as on a window
    // that repaints itself, a change of the box's size clears them.
    bool autoRedraw() const { return m_autoRedraw; }
    void setAutoRedraw(bool autoRedraw) { m_autoRedraw = autoRedraw; }

    void cls();
    // Line (x1, y1)-(x2, y2), colour (default the fore colour); box: a rectangle, filled: filled with
    // the colour.
    void line(float x1, float y1, float x2, float y2, OleColor color, bool box = false, bool filled = false);
    void line(float x1, float y1, float x2, float y2) { line(x1, y1, x2, y2, foreColor()); }
    // Circle at (x, y) with a radius in twips; an aspect below 1 in size flattens it (radius is the x
    // radius), above 1 narrows it (radius is the y radius); its sign does not count. A radius of 0
    // draws nothing, one below half a pixel a dot of the draw width.
    void circle(float x, float y, float radius, OleColor color, float aspect = 1.0f);
    // The horizontal and vertical semi-axes of the circle with this radius and aspect.
    static std::pair<double, double> ellipseSemiAxes(double radius, double aspect);
    void pset(float x, float y, OleColor color);
    // PaintPicture: draws a picture scaled into the rectangle.
    void paintPicture(const QImage &picture, float x, float y, float width, float height);

    // The drawing image as shown (picture and drawings), in pixels.
    QImage image() const;

protected:
    void applyGeometry() override;

private:
    friend class PictureWidget;
    // The drawing image is made only when something draws: a box that only shows its picture (such as
    // one sized to a large picture) holds no second copy of it.
    void ensureCanvas();
    QSize canvasSize() const;
    QImage composed(const QImage &under) const;
    void setPen(QPainter &painter, OleColor color, bool fill) const;
    // Draws a figure lying within bounds (canvas pixels, before the pen's width) in the draw mode.
    void paintFigure(const QRect &bounds, const std::function<void(QPainter &)> &draw, OleColor color, bool fill);

    QImage m_picture;
    QImage m_canvas;
    bool m_autoSize = false;
    int m_drawMode = CopyPen;
    int m_drawWidth = 1;
    int m_borderStyle = 1;
    int m_fillStyle = 1;
    OleColor m_fillColor = 0;
    bool m_autoRedraw = true;
};

} // namespace forms
