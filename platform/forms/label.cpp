#include "platform/forms/label.h"

#include "platform/forms/textmetrics.h"
#include "platform/forms/twips.h"

#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QStaticText>
#include <QStyleOption>

#include <algorithm>

namespace forms {

namespace {

// QLabel lays its text out and shapes it again at every paint, and a label over a picture (a mark's caption)
// is painted at every zoom and scroll step. This one keeps the laid-out text of a plain one-line label
// and draws that, once it has drawn exactly what QLabel draws for the same text, font, place and colours;
// any other label, or one whose kept text does not come out the same, QLabel paints.
class LabelWidget : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!keepable()) {
            QLabel::paintEvent(event);
            return;
        }
        const Look look = currentLook();
        if (look != m_look) {
            m_look = look;
            m_text = QStaticText(look.text);
            m_text.setTextFormat(Qt::PlainText);
            m_text.prepare(QTransform(), look.font);
            m_same = drawsAsQLabel(shownPart(event->rect()));
        }
        if (!m_same) {
            QLabel::paintEvent(event);
            return;
        }
        QPainter painter(this);
        drawKept(painter);
    }

private:
    struct Look
    {
        QString text;
        QFont font;
        int alignment = 0;
        QRect contents;
        qint64 palette = 0;
        int direction = 0;
        qreal pixelRatio = 1;
        bool operator==(const Look &) const = default;
    };

    bool keepable() const
    {
        return isEnabled() && !wordWrap() && textFormat() == Qt::PlainText && frameShape() == QFrame::NoFrame
               && !autoFillBackground() && margin() == 0 && indent() <= 0 && !text().isEmpty()
               && !text().contains(QLatin1Char('\n')) && !text().contains(QLatin1Char('&'));
    }

    Look currentLook() const
    {
        return {text(), font(), int(alignment()), contentsRect(), palette().cacheKey(), int(layoutDirection()),
                devicePixelRatioF()};
    }

    void drawKept(QPainter &painter) const
    {
        QStyleOption option;
        option.initFrom(this);
        painter.setPen(QPen(option.palette.brush(foregroundRole()), 1));
        const QRect area = m_look.contents;
        const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
        const QSizeF size = m_text.size();
        qreal x = area.left();
        if (align & Qt::AlignRight)
            x = area.left() + area.width() - size.width();
        else if (align & Qt::AlignHCenter)
            x = area.left() + (area.width() - size.width()) / 2;
        painter.drawStaticText(QPointF(x, area.top()), m_text);
    }

    // The part of the label that its window can show: a label far larger than the window (a huge font, a
    // long caption) is compared only where it can be seen. The part being painted when nothing is known of
    // what is visible (a label painted away from the screen).
    QRect shownPart(const QRect &painted) const
    {
        const QRect visible = visibleRegion().boundingRect() & rect();
        return visible.isEmpty() ? painted & rect() : visible;
    }

    // Both drawings of the given part over the same opaque ground, compared pixel for pixel: QLabel's by a
    // label of the same settings (this one is being painted already).
    bool drawsAsQLabel(const QRect &part)
    {
        if (part.isEmpty())
            return false;
        static QPointer<QLabel> model;
        if (!model)
            model = new QLabel;
        model->setStyle(style());
        model->setTextFormat(textFormat());
        model->setWordWrap(false);
        model->setIndent(indent());
        model->setMargin(margin());
        model->setFrameStyle(frameStyle());
        model->setContentsMargins(contentsMargins());
        model->setAlignment(alignment());
        model->setLayoutDirection(layoutDirection());
        model->setForegroundRole(foregroundRole());
        model->setAutoFillBackground(false);
        model->setFont(font());
        model->setPalette(palette());
        model->setText(text());
        model->resize(size());
        const qreal ratio = devicePixelRatioF();
        QImage byQLabel(part.size() * ratio, QImage::Format_RGB32);
        if (byQLabel.isNull())
            return false;
        byQLabel.setDevicePixelRatio(ratio);
        // A ground unlike the text's colour, so that text drawn in the wrong place shows.
        const QColor ink = palette().color(foregroundRole());
        byQLabel.fill(QColor((ink.red() + 128) % 256, (ink.green() + 128) % 256, (ink.blue() + 128) % 256));
        QImage kept = byQLabel;
        model->render(&byQLabel, QPoint(), QRegion(part), {});
        QPainter painter(&kept);
        painter.translate(-part.topLeft());
        drawKept(painter);
        painter.end();
        return byQLabel == kept;
    }

    bool m_same = false;
    Look m_look;
    QStaticText m_text;
};

} // namespace

Label::Label(ParentRef parent)
    : Control(new LabelWidget, parent.widget())
{
    setWindowless();
    watch(widget(), MouseRoute::Consume, true);
    label()->setTextFormat(Qt::PlainText);
    label()->setWordWrap(true);
    label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // No indent beside a border: a label fitted to its text shows all of it.
    label()->setIndent(0);
    applyBackground();
}

QLabel *Label::label() const
{
    return static_cast<QLabel *>(widget());
}

QString Label::displayText() const
{
    if (!m_useMnemonic)
        return m_caption;
    QString shown;
    for (qsizetype i = 0; i < m_caption.size(); ++i) {
        if (m_caption.at(i) == QLatin1Char('&') && i + 1 < m_caption.size())
            ++i;
        shown += m_caption.at(i);
    }
    return shown;
}

void Label::setCaption(const QString &caption)
{
    m_caption = caption;
    updateText();
}

void Label::setUseMnemonic(bool use)
{
    if (use == m_useMnemonic)
        return;
    // The label is fitted again only when the text it shows changes: one without ampersands keeps a
    // width written after its last fit.
    const QString shown = displayText();
    m_useMnemonic = use;
    if (displayText() != shown)
        updateText();
}

namespace {

// The text a label hands to Qt: each line cut where no screen could show more of it, and no more lines than a
// screen could show. Qt lays the whole text out at every fit and paint, so a caption of a megabyte would cost
// seconds and hundreds of megabytes for characters far outside the window. Four characters a pixel across
// and one line a pixel down is more than the smallest font shows.
QString shownText(const QString &text)
{
    const QSizeF desktop = desktopTwips();
    const qsizetype mostPerLine = qsizetype(desktop.width() / twipsPerPixel()) * 4;
    const qsizetype mostLines = qsizetype(desktop.height() / twipsPerPixel());
    if (text.size() <= mostPerLine)
        return text;
    QString shown;
    qsizetype lines = 0;
    for (qsizetype start = 0; start <= text.size() && lines < mostLines; ++lines) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        if (lines > 0)
            shown += QLatin1Char('\n');
        shown += QStringView(text).mid(start, std::min(end - start, mostPerLine));
        start = end + 1;
    }
    return shown;
}

} // namespace

void Label::updateText()
{
    label()->setText(shownText(displayText()));
    if (m_autoSize)
        fitToText();
}

void Label::fitToText()
{
    // The size comes from the layer's text metrics, line by line, so that it is the same wherever the
    // metrics are (a test's fixed metrics included); the border adds its width on each side.
    const QString text = shownText(displayText());
    const QFont font = label()->font();
    if (m_lastFit.generation != textMetricsGeneration() || m_lastFit.text != text || m_lastFit.font != font) {
        int width = 0;
        int height = 0;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            const QSize size = textMetrics().textSize(font, line);
            width = std::max(width, size.width());
            height += size.height();
        }
        m_lastFit = {text, font, textMetricsGeneration(), QSize(width, height)};
    }
    const int frame = label()->frameWidth();
    setGeometryQuietly(left(), top(), toTwips(m_lastFit.size.width() + 2 * frame),
                       toTwips(m_lastFit.size.height() + 2 * frame));
    applyGeometry();
}

void Label::fontChanged()
{
    if (m_autoSize)
        fitToText();
}

void Label::setAlignment(int alignment)
{
    Qt::Alignment flags = Qt::AlignTop;
    flags |= alignment == AlignRight ? Qt::AlignRight : alignment == AlignCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    label()->setAlignment(flags);
    m_alignment = alignment;
}

void Label::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    label()->setWordWrap(!autoSize);
    updateText();
}

void Label::setBorderStyle(int style)
{
    if (style == m_borderStyle)
        return;
    m_borderStyle = style;
    label()->setFrameStyle(style == 1 ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    if (m_autoSize)
        updateText();
}

void Label::setBackStyle(int style)
{
    m_backStyle = style;
    applyBackground();
}

void Label::applyColors()
{
    Control::applyColors();
    applyBackground();
}

void Label::applyBackground()
{
    QPalette palette = label()->palette();
    palette.setColor(QPalette::Window, toQColor(backColor()));
    label()->setPalette(palette);
    label()->setAutoFillBackground(m_backStyle == 1);
}

} // namespace forms
