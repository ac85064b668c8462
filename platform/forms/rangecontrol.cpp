#include "platform/forms/rangecontrol.h"

#include <QScrollBar>
#include <QSlider>

namespace forms {

namespace {
constexpr int kMaxChange = 32767;
}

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
    : RangeControl(new QScrollBar(orientation), parent.widget())
{
    setMin(0);
    setMax(kMaxChange);
}

} // namespace forms
