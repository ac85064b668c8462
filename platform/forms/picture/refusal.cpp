#include "platform/forms/picture/refusal.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPicture, "tessan.picture")

namespace pictureio {

namespace {

struct Cause {
    const char* chinese;  // UTF-8
    const char* english;
    const char* logged;
};

Cause causeOf(Error error)
{
    switch (error) {
    case Error::TooLarge: return {"图片过大", "too large", "too large"};
    case Error::InvalidData: return {"图片已损坏", "damaged", "damaged"};
    case Error::UnsupportedFormat: return {"不支持该图片格式", "unsupported format", "unsupported format"};
    case Error::Stopped: return {"图片转换被中止", "conversion stopped", "conversion stopped"};
    case Error::NotFound: return {"找不到图片文件", "file not found", "not found"};
    case Error::None: break;
    }
    return {nullptr, nullptr, nullptr};
}

}  // namespace

QString refusalText(Error error, bool english)
{
    const Cause cause = causeOf(error);
    if (!cause.chinese)
        return {};
    return english ? QStringLiteral("Picture cannot be shown: ") + QLatin1String(cause.english)
                   : QStringLiteral("图片无法显示：") + QString::fromUtf8(cause.chinese);
}

void logRefusal(const QString& what, const Result& result)
{
    const Cause cause = causeOf(result.error);
    if (!cause.logged)
        return;
    qCWarning(lcPicture).noquote() << QStringLiteral("%1 not shown, %2: %3")
                                          .arg(what, QLatin1String(cause.logged), result.message);
}

}  // namespace pictureio
