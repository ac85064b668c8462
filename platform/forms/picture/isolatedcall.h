#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace pictureio::detail {

struct IsolatedResult {
    bool isOk = false;
    QString error;
    QByteArray output;
};

// Runs work in a forked child process and returns what it produced. The metafile
// converters are C libraries that trust their input; a crash, a runaway allocation or
// an endless loop in the child becomes an error here instead of taking the program down.
// work returns false with a message in its second argument when it fails cleanly.
// The child touches nothing but work: no Qt, no event loop, no exit handlers.
IsolatedResult runIsolated(const std::function<bool(QByteArray* output, QByteArray* error)>& work,
                           int timeoutMs, qint64 maxOutputBytes);

}  // namespace pictureio::detail
