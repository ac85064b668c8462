/*
 * Lists a folder's matching regular files by the raw bytes of their names and shows them in a list
 * widget. listMatchingFiles builds case-insensitive wildcard filters, reads the folder with
 * readdir and sorts the result. FileListBox keeps the pattern and folder, and fill rebuilds its
 * two parallel lists of names and paths, and the widget, whenever either changes or refresh is
 * called.
 */
#include "platform/forms/filelistbox.h"

#include "platform/forms/runtime.h"
#include "platform/system/nativenames.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QRegularExpression>

#include <algorithm>

#include <dirent.h>
#include <sys/stat.h>

namespace forms {

QList<ListedFile> listMatchingFiles(const QString &folder, const QString &pattern)
{
    QList<QRegularExpression> filters;
    for (const QString &part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        // "*.*" matches every name, also one without a dot, as it did. Patterns ignore case.
        filters << QRegularExpression(
            QRegularExpression::wildcardToRegularExpression(trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed),
            QRegularExpression::CaseInsensitiveOption);
    }
    QList<ListedFile> files;
    // A pattern that is empty or only separators matches nothing, so the folder is not even
    // opened.
    if (filters.isEmpty())
        return files;
    // Read by the bytes of the names: Qt's own listing gives a name that is not UTF-8 as U+FFFD, which opens
    // nothing.
    const QByteArray native = sys::nativePath(folder);
    DIR *dir = ::opendir(native.constData());
    if (!dir)
        return files;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        struct stat st;
        // Names beginning with a dot are hidden; a link to a file is listed as the file.
        if (raw.startsWith('.') || ::stat((native + '/' + raw).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const QString name = sys::entryName(raw);
        for (const QRegularExpression &filter : filters) {
            if (filter.match(name).hasMatch()) {
                const QString plain = QFile::decodeName(raw);
                // The plain folder-plus-name path is used only when decoding the name and encoding
                // it again gives back the same bytes; otherwise sys::qtPath builds a path from the
                // raw bytes.
                const bool named = QFile::encodeName(plain) == raw;
                files.append({name, named ? folder + QLatin1Char('/') + plain : sys::qtPath(native + '/' + raw)});
                break;
            }
        }
    }
    ::closedir(dir);
    // Names equal apart from case are ordered case-sensitively, so "A.txt" (0x41) comes before
    // "a.txt" (0x61) whatever order readdir gave.
    std::stable_sort(files.begin(), files.end(), [](const ListedFile &a, const ListedFile &b) {
        const int folded = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
    });
    return files;
}

FileListBox::FileListBox(ParentRef parent)
    : Control(new QListWidget, parent.widget())
{
    watch(widget(), MouseRoute::Observe, false);
}

QListWidget *FileListBox::listWidget() const
{
    return static_cast<QListWidget *>(widget());
}

void FileListBox::setPattern(const QString &pattern)
{
    m_pattern = pattern;
    fill();
}

void FileListBox::setPath(const QString &folder)
{
    // The throw comes before any assignment, so m_path and the shown list stay as they were.
    if (!QDir(folder).exists())
        throw Error(QStringLiteral("Path not found: %1").arg(folder));
    m_path = QDir(folder).absolutePath();
    fill();
}

void FileListBox::refresh()
{
    fill();
}

QString FileListBox::list(int i) const
{
    return i >= 0 && i < m_files.size() ? m_files.at(i) : QString();
}

QString FileListBox::filePath(int i) const
{
    return i >= 0 && i < m_filePaths.size() ? m_filePaths.at(i) : QString();
}

void FileListBox::fill()
{
    m_files.clear();
    m_filePaths.clear();
    // Until a path is set, the list and the widget stay empty.
    if (!m_path.isEmpty()) {
        for (const ListedFile &file : listMatchingFiles(m_path, m_pattern)) {
            m_files << file.name;
            m_filePaths << file.path;
        }
    }
    listWidget()->clear();
    listWidget()->addItems(m_files);
}

} // namespace forms
