#include "platform/forms/label.h"

#include "platform/forms/twips.h"

#include <QLabel>

namespace forms {

Label::Label(ParentRef parent)
    : Control(new QLabel, parent.widget())
{
    watch(widget(), MouseRoute::Consume, true);
    label()->setTextFormat(Qt::PlainText);
    label()->setWordWrap(true);
    label()->setAlignment(Qt::AlignLeft | Qt::AlignTop);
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
    m_useMnemonic = use;
    updateText();
}

void Label::updateText()
{
    label()->setText(displayText());
    if (m_autoSize) {
        label()->adjustSize();
        setGeometryQuietly(left(), top(), toTwips(label()->width()), toTwips(label()->height()));
        applyGeometry();
    }
}

void Label::setAlignment(int alignment)
{
    Qt::Alignment flags = Qt::AlignTop;
    flags |= alignment == AlignRight ? Qt::AlignRight : alignment == AlignCenter ? Qt::AlignHCenter : Qt::AlignLeft;
    label()->setAlignment(flags);
}

void Label::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    label()->setWordWrap(!autoSize);
    updateText();
}

void Label::setBorderStyle(int style)
{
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

void Label::setBackColor(OleColor color)
{
    Control::setBackColor(color);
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
