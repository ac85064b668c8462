#pragma once

#include "platform/forms/control.h"

#include <QStringList>

class QListWidget;

namespace forms {

// A file list box: the files of one folder whose names match its pattern ("*.BMP;*.JPG", compared
// without regard to case), in a stable order that ignores case. Hidden files are not listed.
class FileListBox : public Control
{
public:
    explicit FileListBox(ParentRef parent);

    QString pattern() const { return m_pattern; }
    void setPattern(const QString &pattern);
    QString path() const { return m_path; }
    // Setting the folder lists its files again; a folder that does not exist fails and keeps the list.
    void setPath(const QString &folder);
    void refresh();

    int listCount() const { return int(m_files.size()); }
    // The name of entry i (no folder); empty outside the list.
    QString list(int i) const;
    // The path by which entry i opens; empty outside the list.
    QString filePath(int i) const;
    QStringList files() const { return m_files; }

private:
    QListWidget *listWidget() const;
    void fill();

    QString m_pattern = QStringLiteral("*.*");
    QString m_path;
    QStringList m_files;
    QStringList m_filePaths;
};

struct ListedFile
{
    QString name; // as the folder holds it, read as code page 936 where it is not UTF-8
    QString path; // by which it opens (see nativenames.h)
};
// The files of folder that match pattern, in the file list box's order.
QList<ListedFile> listMatchingFiles(const QString &folder, const QString &pattern);

} // namespace forms
