#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The clock in the launcher's title bar and the order of the picture show.
namespace launcher {

// "(2010年 1月 5日 星期二  9时 5分 7秒)": month, day, hour, minute and second of one digit get a leading
// blank; the year is never padded; the weekday is the locale's full name.
QString clockText(const QDateTime &now, const QLocale &locale);

// The caption: the title, blanks that push the clock towards the right end of a window outerWidth wide
// (measuredWidth is how wide title and clock text are together), and the clock text.
QString clockCaption(const QString &title, const QString &clock, double outerWidth, double measuredWidth);

// The picture shown after index in a show of count pictures: the next one, after the last the first.
int nextShowIndex(int index, int count);

} // namespace launcher
