#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Reading and writing small files of the program folder that other programs may have put there: a name is
// opened once and used through that descriptor, and a write never goes through a link at the name.
namespace sys {

enum class Links { Refuse, Follow };

// The contents of the regular file at path, read through one descriptor. Nothing when the name is a
// FIFO, a device or a folder (or a link to one), when it cannot be read, or when it holds more than maxBytes.
// A symbolic link at the name is refused unless links is Follow: a file the user keeps elsewhere and links
// to is read, while what the link leads to is still checked on the descriptor opened.
std::optional<QByteArray> readRegularFile(const QString &path, qint64 maxBytes, Links links = Links::Refuse);
// The same, for a file this user owns only: one that another user put at the name is not read, and
// foreign (when given) tells so.
std::optional<QByteArray> readOwnRegularFile(const QString &path, qint64 maxBytes, bool *foreign = nullptr);

// Writes bytes as a new file beside path and renames it over path: whatever stood at the name (a link
// included) is replaced, and nothing it pointed to is opened or changed. A reader never sees half a file.
// The new file gets the permissions of a newly created file (0666 less the umask).
bool replaceFile(const QString &path, const QByteArray &bytes);

} // namespace sys
