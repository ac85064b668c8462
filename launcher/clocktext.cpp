/*
 * Pure text helpers for the title-bar clock: clockText formats the date and time, clockCaption
 * pads between the title and the clock, and nextShowIndex steps the picture show around.
 */
#include "launcher/clocktext.h"

#include <cmath>

namespace launcher {

namespace {

constexpr double kClockRoomTwips = 3500;
constexpr double kBlankTwips = 120;

QString padded(int value)
{
    const QString digits = QString::number(value);
    // One digit gets a leading blank, so 5 becomes " 5" while 12 stays "12".
    return digits.size() == 1 ? QLatin1Char(' ') + digits : digits;
}

} // namespace

QString clockText(const QDateTime &now, const QLocale &locale)
{
    const QDate date = now.date();
    const QTime time = now.time();
    const QString datePart = QString::number(date.year()) + QStringLiteral("年") + padded(date.month())
                             + QStringLiteral("月") + padded(date.day()) + QStringLiteral("日");
    const QString timePart = padded(time.hour()) + QStringLiteral("时") + padded(time.minute())
                             + QStringLiteral("分") + padded(time.second()) + QStringLiteral("秒");
    const QString weekday = locale.dayName(date.dayOfWeek(), QLocale::LongFormat);
    return QLatin1Char('(') + datePart + QLatin1Char(' ') + weekday + QLatin1Char(' ') + timePart + QLatin1Char(')');
}

QString clockCaption(const QString &title, const QString &clock, double outerWidth, double measuredWidth)
{
    // Worked example: outer 12000, measured 6000: (12000 − 6000 − 3500) / 120 = 20.8, which floors
    // to 20 blanks. A negative result gives none.
    const double blanks = std::floor((outerWidth - measuredWidth - kClockRoomTwips) / kBlankTwips);
    return title + QString(blanks > 0 ? int(blanks) : 0, QLatin1Char(' ')) + clock;
}

int nextShowIndex(int index, int count)
{
    // With count 5, index 4 wraps to 0. With count 1 or less, the result is always 0.
    return index + 1 > count - 1 ? 0 : index + 1;
}

} // namespace launcher
