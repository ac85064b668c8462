#pragma once

#include "platform/forms/dialogs.h"

#include <QList>

#include <deque>
#include <functional>

namespace forms {

// Dialogs for tests: answers are queued beforehand (or computed by a callback) and every request is
// recorded. With nothing queued a message box is answered with its first button (OK or Yes) and
// every common dialog is cancelled. Installs itself while it lives.
class ScriptedDialogs : public Dialogs
{
public:
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    void queueAnswer(int answer) { m_answers.push_back(answer); }
    void queueOpenFile(const std::optional<QString> &path) { m_files.push_back(path); }
    void queueFont(const std::optional<FontChoice> &font) { m_fonts.push_back(font); }
    void queueColor(const std::optional<OleColor> &color) { m_colors.push_back(color); }
    // Called for each message box before the queue is consulted; a result of 0 falls through.
    std::function<int(const MessageBoxRequest &)> onMessageBox;

    const QList<MessageBoxRequest> &messageBoxes() const { return m_boxes; }
    const QList<OpenFileRequest> &openRequests() const { return m_openRequests; }
    int fontRequests() const { return m_fontRequests; }
    int colorRequests() const { return int(m_colorInitials.size()); }
    // The colour each colour dialog opened on.
    const QList<OleColor> &colorInitials() const { return m_colorInitials; }

    int messageBox(const MessageBoxRequest &request) override;
    std::optional<QString> openFile(const OpenFileRequest &request) override;
    std::optional<FontChoice> chooseFont(const FontChoice &initial, int flags) override;
    std::optional<OleColor> chooseColor(OleColor initial) override;

private:
    std::deque<int> m_answers;
    std::deque<std::optional<QString>> m_files;
    std::deque<std::optional<FontChoice>> m_fonts;
    std::deque<std::optional<OleColor>> m_colors;
    QList<MessageBoxRequest> m_boxes;
    QList<OpenFileRequest> m_openRequests;
    int m_fontRequests = 0;
    QList<OleColor> m_colorInitials;
};

} // namespace forms
