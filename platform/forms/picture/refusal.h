#pragma once

#include "platform/forms/picture/pictureio.h"

#include <QString>

// What a view says in place of a picture it could not show, and the log line that names why.
namespace pictureio {

// The words shown, "图片无法显示：" and the cause in Chinese, or the same in English: too large, damaged, of a
// format not read, its conversion stopped, its file not found. Empty for a picture that was shown.
QString refusalText(Error error, bool english);

// Logs (category tessan.picture) that the picture named by what was not shown, with the cause and the
// decoder's own message.
void logRefusal(const QString& what, const Result& result);

}  // namespace pictureio
