#include "platform/forms/rangecontrol.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

namespace forms {

namespace {
constexpr int kMaxChange = 32767;

// A scroll bar that stands over a picture is painted again whenever the picture under it moves (a zoom or
// pan step), though it looks the same. It draws itself as QScrollBar does, keeps the result as a pixmap and
// draws that again until something it shows changes: size, range, position, page, state, palette, or the
// part under the mouse or pressed. When only the position changes (a pan), the bar without its thumb and the
// thumb alone are kept too, and the thumb is moved to its place over the bar; the first bar put together so
// is checked against the style's own drawing, and a style whose bar does not come out the same is drawn
// whole at every change.
class CachedScrollBar : public QScrollBar
{
public:
    using QScrollBar::QScrollBar;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        m_pressed = style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, event->position().toPoint(), this);
        QScrollBar::mousePressEvent(event);
        update();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        m_pressed = QStyle::SC_None;
        QScrollBar::mouseReleaseEvent(event);
        update();
    }

    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::StyleChange) {
            m_pixmap = m_bar = m_thumb = QPixmap();
            m_composes = true;
            m_checked = false;
        }
        QScrollBar::changeEvent(event);
    }

    void paintEvent(QPaintEvent *) override
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        option.subControls = QStyle::SC_All;
        const QPoint mouse = mapFromGlobal(QCursor::pos());
        const auto under = [&] {
            return rect().contains(mouse)
                       ? style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, mouse, this)
                       : QStyle::SC_None;
        };
        if (m_pressed != QStyle::SC_None) {
            option.activeSubControls = m_pressed;
            if (m_pressed == QStyle::SC_ScrollBarSlider || under() == m_pressed)
                option.state |= QStyle::State_Sunken;
        } else if (underMouse()) {
            option.activeSubControls = under();
        }
        const Look look{option.rect.size(),  int(option.state),    int(option.activeSubControls),
                        option.minimum,      option.maximum,       option.sliderPosition,
                        option.pageStep,     option.singleStep,    option.upsideDown,
                        palette().cacheKey(), devicePixelRatioF()};
        if (m_pixmap.isNull() || look != m_look) {
            m_pixmap = drawn(option, look);
            m_look = look;
        }
        QPainter(this).drawPixmap(0, 0, m_pixmap);
        // A look without transparency covers the bar: what lies under it (the picture) is not painted first.
        if (testAttribute(Qt::WA_OpaquePaintEvent) != m_opaque) {
            setAttribute(Qt::WA_OpaquePaintEvent, m_opaque);
            if (!m_opaque && parentWidget())
                parentWidget()->update(geometry());
        }
    }

private:
    struct Look
    {
        QSize size;
        int state = 0;
        int active = 0;
        int minimum = 0;
        int maximum = 0;
        int position = 0;
        int pageStep = 0;
        int singleStep = 0;
        bool upsideDown = false;
        qint64 palette = 0;
        qreal pixelRatio = 1;
        bool operator==(const Look &) const = default;
    };

    static bool coversAll(const QPixmap &pixmap)
    {
        const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(line[x]) != 255)
                    return false;
            }
        }
        return true;
    }

    QPixmap rendered(const QStyleOptionSlider &option, qreal pixelRatio) const
    {
        QPixmap pixmap(size() * pixelRatio);
        pixmap.setDevicePixelRatio(pixelRatio);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
        return pixmap;
    }

    QPixmap drawn(const QStyleOptionSlider &option, const Look &look)
    {
        // All that the bar without its thumb shows: the look but the position, save at either end (where
        // a style may show an arrow as unavailable).
        Look parts = look;
        parts.position = look.position <= look.minimum ? -1 : look.position >= look.maximum ? 1 : 0;
        const QRect thumb = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
        if (!m_composes || parts != m_parts) {
            // A new look: drawn whole; a pan from it keeps the parts.
            m_parts = parts;
            m_bar = m_thumb = QPixmap();
            const QPixmap whole = rendered(option, look.pixelRatio);
            m_opaque = coversAll(whole);
            return whole;
        }
        if (m_bar.isNull() || thumb.size() != m_thumbRect.size()) {
            QStyleOptionSlider bar = option;
            bar.subControls = QStyle::SubControls(QStyle::SC_All) & ~QStyle::SubControls(QStyle::SC_ScrollBarSlider);
            m_bar = rendered(bar, look.pixelRatio);
            QStyleOptionSlider alone = option;
            alone.subControls = QStyle::SC_ScrollBarSlider;
            m_thumb = rendered(alone, look.pixelRatio);
            m_thumbRect = thumb;
            m_opaque = coversAll(m_bar);
        }
        QPixmap pixmap = m_bar;
        QPainter painter(&pixmap);
        painter.drawPixmap(thumb.topLeft() - m_thumbRect.topLeft(), m_thumb);
        painter.end();
        if (!m_checked && thumb != m_thumbRect) {
            m_checked = true;
            const QPixmap whole = rendered(option, look.pixelRatio);
            if (whole.toImage() != pixmap.toImage()) {
                m_composes = false;
                m_opaque = coversAll(whole);
                return whole;
            }
        }
        return pixmap;
    }

    Look m_look;
    QPixmap m_pixmap;
    QStyle::SubControl m_pressed = QStyle::SC_None;
    // The bar without its thumb and the thumb alone (drawn at m_thumbRect), for looks that differ from
    // m_parts in the position only.
    Look m_parts;
    QPixmap m_bar;
    QPixmap m_thumb;
    QRect m_thumbRect;
    bool m_composes = true;
    bool m_checked = false;
    bool m_opaque = false;
};
} // namespace

RangeControl::RangeControl(QAbstractSlider *slider, QWidget *parent)
    : Control(slider, parent)
{
    watch(slider, MouseRoute::Observe, false);
    slider->setTracking(true);
    QObject::connect(slider, &QAbstractSlider::valueChanged, slider, [this](int value) { userMoved(value); });
    QObject::connect(slider, &QAbstractSlider::sliderReleased, slider, [this] { released(); });
    QObject::connect(slider, &QAbstractSlider::actionTriggered, slider, [this](int action) { pageAction(action); });
}

QAbstractSlider *RangeControl::slider() const
{
    return static_cast<QAbstractSlider *>(widget());
}

void RangeControl::syncWidget()
{
    ++m_updating;
    slider()->setRange(qMin(m_min, m_max), qMax(m_min, m_max));
    slider()->setSingleStep(m_smallChange);
    // Qt sizes a scroll bar's thumb by the page step; the page step of a click is applied in
    // pageAction(), so keep Qt's small.
    slider()->setPageStep(qMin(m_largeChange, qMax(1, (qMax(m_min, m_max) - qMin(m_min, m_max)) / 10)));
    slider()->setValue(m_value);
    --m_updating;
}

void RangeControl::setMin(int min)
{
    m_min = min;
    if (m_value < qMin(m_min, m_max) || m_value > qMax(m_min, m_max)) {
        m_value = m_changeValue = qBound(qMin(m_min, m_max), m_value, qMax(m_min, m_max));
    }
    syncWidget();
}

void RangeControl::setMax(int max)
{
    m_max = max;
    if (m_value < qMin(m_min, m_max) || m_value > qMax(m_min, m_max)) {
        m_value = m_changeValue = qBound(qMin(m_min, m_max), m_value, qMax(m_min, m_max));
    }
    syncWidget();
}

void RangeControl::setValue(int value)
{
    if (value < qMin(m_min, m_max) || value > qMax(m_min, m_max))
        throw Error(QStringLiteral("Invalid property value: Value %1 outside %2..%3").arg(value).arg(m_min).arg(m_max));
    if (value == m_value)
        return;
    m_value = value;
    m_changeValue = value;
    syncWidget();
    raise(Change);
}

void RangeControl::setSmallChange(int change)
{
    if (change < 1 || change > kMaxChange)
        throw Error(QStringLiteral("Invalid property value: SmallChange %1").arg(change));
    m_smallChange = change;
    syncWidget();
}

void RangeControl::setLargeChange(int change)
{
    if (change < 1 || change > kMaxChange)
        throw Error(QStringLiteral("Invalid property value: LargeChange %1").arg(change));
    m_largeChange = change;
    syncWidget();
}

void RangeControl::pageAction(int action)
{
    if (m_updating)
        return;
    int step = 0;
    if (action == QAbstractSlider::SliderPageStepAdd)
        step = m_largeChange;
    else if (action == QAbstractSlider::SliderPageStepSub)
        step = -m_largeChange;
    else
        return;
    // The position is not yet applied when actionTriggered is emitted: correct it to LargeChange.
    const qint64 target = qint64(m_value) + step;
    slider()->setSliderPosition(int(qBound<qint64>(qint64(slider()->minimum()), target, qint64(slider()->maximum()))));
}

void RangeControl::userMoved(int value)
{
    if (m_updating || value == m_value)
        return;
    m_value = value;
    if (slider()->isSliderDown()) {
        raise(Scroll);
        return;
    }
    m_changeValue = value;
    raise(Change);
}

void RangeControl::released()
{
    if (m_updating || m_value == m_changeValue)
        return;
    m_changeValue = m_value;
    raise(Change);
}

Slider::Slider(ParentRef parent)
    : RangeControl(new QSlider(Qt::Horizontal), parent.widget())
{
    auto *qslider = static_cast<QSlider *>(slider());
    qslider->setTickPosition(QSlider::TicksBelow);
    setMin(0);
    setMax(10);
}

void Slider::setTickFrequency(int frequency)
{
    static_cast<QSlider *>(slider())->setTickInterval(frequency);
}

ScrollBar::ScrollBar(ParentRef parent, Qt::Orientation orientation)
    : RangeControl(new CachedScrollBar(orientation), parent.widget())
{
    setMin(0);
    setMax(kMaxChange);
}

} // namespace forms
