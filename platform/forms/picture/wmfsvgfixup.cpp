#include "platform/forms/picture/wmfsvgfixup.h"

#include <QRegularExpression>
#include <QString>

#include <cmath>

namespace pictureio::detail {

namespace {

QString number(double value)
{
    return QString::number(value, 'f', 6);
}

}  // namespace

QByteArray fixLibwmfSvg(const QByteArray& svg)
{
    // libwmf prints each rectangle as <rect x="%f" y="%f" width="%f" height="%f" ...
    static const QRegularExpression rect(QStringLiteral(
        R"re(<rect x="([-0-9.]+)" y="([-0-9.]+)" width="([-0-9.]+)" height="([-0-9.]+)")re"));
    static const QRegularExpression negativeRadius(QStringLiteral(R"re(\b(r[xy])="-)re"));

    QString text = QString::fromUtf8(svg);
    QString fixed;
    fixed.reserve(text.size());
    qsizetype copied = 0;
    for (auto it = rect.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        double x = m.captured(1).toDouble();
        double y = m.captured(2).toDouble();
        double width = m.captured(3).toDouble();
        double height = m.captured(4).toDouble();
        if (width >= 0 && height >= 0)
            continue;
        if (width < 0) {
            x += width;
            width = -width;
        }
        if (height < 0) {
            y += height;
            height = -height;
        }
        fixed += QStringView(text).mid(copied, m.capturedStart() - copied);
        fixed += QStringLiteral(R"re(<rect x="%1" y="%2" width="%3" height="%4")re")
                     .arg(number(x), number(y), number(width), number(height));
        copied = m.capturedEnd();
    }
    fixed += QStringView(text).mid(copied);
    fixed.replace(negativeRadius, QStringLiteral(R"re(\1=")re"));
    return fixed.toUtf8();
}

}  // namespace pictureio::detail
