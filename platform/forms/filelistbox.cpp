#include "platform/forms/filelistbox.h"

#include "platform/forms/runtime.h"

#include <QDir>
#include <QListWidget>

#include <algorithm>

namespace forms {

QStringList listMatchingFiles(const QString &folder, const QString &pattern)
{
    QStringList filters;
    for (const QString &part : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString trimmed = part.trimmed();
        // "*.*" matches every name, also one without a dot, as it did.
        filters << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    if (filters.isEmpty())
        return {};
    // Without QDir::Hidden, names beginning with a dot are left out; without CaseSensitive the patterns
    // ignore case.
    QStringList names = QDir(folder).entryList(filters, QDir::Files | QDir::NoDotAndDotDot);
    std::stable_sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : QString::compare(a, b, Qt::CaseSensitive) < 0;
    });
    return names;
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

void FileListBox::fill()
{
    m_files = m_path.isEmpty() ? QStringList() : listMatchingFiles(m_path, m_pattern);
    listWidget()->clear();
    listWidget()->addItems(m_files);
}

} // namespace forms
