#include "platform/forms/label.h"

#include "platform/forms/textmetrics.h"
#include "platform/forms/twips.h"

#include <QLabel>

#include <algorithm>

namespace forms {

Label::Label(ParentRef parent)
    : Control(new QLabel, parent.widget())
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

void Label::updateText()
{
    label()->setText(displayText());
    if (m_autoSize)
        fitToText();
}

void Label::fitToText()
{
    // The size comes from the layer's text metrics, line by line, so that it is the same wherever the
    // metrics are (a test's fixed metrics included); the border adds its width on each side.
    const QString text = displayText();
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
