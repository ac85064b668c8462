#pragma once

// Libraries written row by row for the handler tests, and a window opened on them in a private program
// folder with scripted dialogs, a recording shell and a private folder of linked copies.
#include "platform/forms/scripteddialogs.h"
#include "platform/system/shell.h"
#include "tools/jetwriter/jetwriter.h"
#include "viewer/window/statement.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace catalogue_test {

struct PictureRow
{
    jetwriter::Value position; // standby1
    int key = 0;               // picindex
    QByteArray picture;        // picfile
    jetwriter::Value notes;    // richtext; Null by default
    jetwriter::Value description = QStringLiteral("say2"); // picsay2
};

struct NodeRow
{
    QString key;
    QString text;
    jetwriter::Value sort;
    QString keyIndex;
    QString parent;
    QString open = QStringLiteral("0");
    int picture = 0; // picindex1
    jetwriter::Value link = QStringLiteral("nothing");
    jetwriter::Value keptCopy; // afile
};

QByteArray pictureBytes(int width, int height);
QByteArray pngBytes(QRgb colour);
// A picture red on its left half and blue on its right, as JPEG or as GIF, which is decoded whole.
QImage halvesPicture(QSize size);
QByteArray halvesJpeg(QSize size);
QByteArray halvesGif(QSize size);
// RTF notes whose plain text is text.
jetwriter::Value notes(const QString &text);
// n pictures at positions 1..n with keys 10, 20, ... and notes "图i".
QList<PictureRow> pictures(int n);
bool writeLibrary(const QString &path, const QList<PictureRow> &pictures, const QList<NodeRow> &nodes,
                  const QString &databasePassword = QStringLiteral("47385302"));
// The root record: key "1_", library password as the default so that no prompt shows.
NodeRow rootRow(int picture = 10, const QString &open = QStringLiteral("1"));

class RecordingShell : public sys::Shell
{
public:
    int shellOpen(const QString &path, const QString &workingDir) override;
    bool startProgram(const QString &program, const QStringList &arguments, const QString &workingDir) override;
    QStringList opened;
    QStringList started;
};

class WindowTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString programFile(const QString &name) const { return dir.filePath(name); }
    // Writes the library into the program folder and starts a window that opens it as a handed-over one.
    void openWindow(const QString &name, const QList<PictureRow> &pictures, const QList<NodeRow> &nodes);
    void startWindow();
    // The tree as text: "key(children...)" in order; "+" after an expanded key.
    QString treeShape() const;
    QString position() const { return w->Text3.text(); }

    QTemporaryDir dir;
    QTemporaryDir cache;
    forms::ScriptedDialogs dialogs;
    RecordingShell shell;
    QList<int> exitCodes;
    std::unique_ptr<statement> w;

private:
    QByteArray m_oldCache;
    QByteArray m_oldConfig;
    QByteArray m_oldData;
};

} // namespace catalogue_test
