#pragma once

#include "platform/forms/color.h"

#include <QString>

#include <optional>

// Message boxes and the common dialogs (open, font, colour), through one replaceable object so that
// tests answer them and see what was asked.
namespace forms {

// Message box styles (buttons + icon + default button) and answers, with the old runtime's values.
enum MsgBoxStyle {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};
enum MsgBoxResult {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};
inline constexpr int kMsgBoxButtonsMask = 0x0F;
inline constexpr int kMsgBoxIconMask = 0xF0;

struct MessageBoxRequest {
    QString text;
    int style = vbOKOnly;
    QString title;
};

struct OpenFileRequest {
    QString title;
    QString fileName;
    QString filter;      // "Desc|pattern|Desc|pattern", patterns separated by ";"
    int filterIndex = 1; // 1-based
    QString initialFolder;
};

struct FontChoice {
    QString name;
    float size = 9;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    OleColor color = 0;
};

class Dialogs
{
public:
    virtual ~Dialogs();
    // Returns one of MsgBoxResult.
    virtual int messageBox(const MessageBoxRequest &request) = 0;
    // The chosen file's full path; nothing when cancelled.
    virtual std::optional<QString> openFile(const OpenFileRequest &request) = 0;
    virtual std::optional<FontChoice> chooseFont(const FontChoice &initial, int flags) = 0;
    virtual std::optional<OleColor> chooseColor(OleColor initial) = 0;
};

// The dialogs in use: Qt's unless a test installed others.
Dialogs &dialogs();
// Installs dialogs (not owned); nullptr goes back to Qt's.
void setDialogs(Dialogs *replacement);

// MsgBox(prompt, buttons, title): shows a message box with Chinese buttons and returns the answer.
// An empty title is the application's name, as the old runtime used the project's title.
int msgBox(const QString &text, int style = vbOKOnly, const QString &title = QString());

// Button texts of the message boxes.
QString buttonText(int answer);

} // namespace forms
