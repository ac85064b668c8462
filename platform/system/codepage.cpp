#include "platform/system/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace sys {

namespace {
const char *const kCp936Name = "GBK";
}

QString fromCp936(const QByteArray &bytes)
{
    QStringDecoder decoder(kCp936Name);
    if (!decoder.isValid())
        return QString::fromLatin1(bytes);
    return decoder.decode(bytes);
}

QByteArray toCp936(const QString &text, bool *ok)
{
    QStringEncoder encoder(kCp936Name, QStringConverter::Flag::Stateless);
    if (!encoder.isValid()) {
        if (ok)
            *ok = false;
        return text.toLatin1();
    }
    // A character that code page 936 cannot hold does not come back the same from a round trip; only
    // then go character by character, so that each such character becomes "?" and is reported.
    const QByteArray whole = encoder.encode(text);
    if (!encoder.hasError() && fromCp936(whole) == text) {
        if (ok)
            *ok = true;
        return whole;
    }
    QByteArray out;
    out.reserve(text.size() * 2);
    bool all = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QStringView one = QStringView(text).mid(i, len);
        QStringEncoder single(kCp936Name, QStringConverter::Flag::Stateless);
        const QByteArray bytes = single.encode(one);
        if (single.hasError() || bytes.isEmpty() || fromCp936(bytes) != one) {
            out += '?';
            all = false;
        } else {
            out += bytes;
        }
        i += len - 1;
    }
    if (ok)
        *ok = all;
    return out;
}

bool canEncodeCp936(const QString &text)
{
    bool ok = false;
    toCp936(text, &ok);
    return ok;
}

} // namespace sys
