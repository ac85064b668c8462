/*
 * Installs itself as the dialogs while it lives. Each request is recorded before it is answered.
 * An answer comes from the callback, then the queue, then a default.
 */
#include "platform/forms/scripteddialogs.h"

namespace forms {

ScriptedDialogs::ScriptedDialogs()
{
    setDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs()
{
    setDialogs(nullptr);
}

int ScriptedDialogs::messageBox(const MessageBoxRequest &request)
{
    m_boxes << request;
    if (onMessageBox) {
        if (const int answer = onMessageBox(request))
            return answer;
    }
    if (!m_answers.empty()) {
        const int answer = m_answers.front();
        m_answers.pop_front();
        return answer;
    }
    // The default is the first button of the set: vbYesNo and vbYesNoCancel give vbYes,
    // vbAbortRetryIgnore gives vbAbort, vbRetryCancel gives vbRetry, and every other style gives
    // vbOK.
    switch (request.style & kMsgBoxButtonsMask) {
    case vbYesNo:
    case vbYesNoCancel:
        return vbYes;
    case vbAbortRetryIgnore:
        return vbAbort;
    case vbRetryCancel:
        return vbRetry;
    default:
        return vbOK;
    }
}

std::optional<QString> ScriptedDialogs::openFile(const OpenFileRequest &request)
{
    m_openRequests << request;
    // An empty queue answers with a cancel. A nullopt in the queue is also a cancel, taken in its
    // turn, so a test can interleave cancels with chosen paths.
    if (m_files.empty())
        return std::nullopt;
    const auto answer = m_files.front();
    m_files.pop_front();
    return answer;
}

std::optional<FontChoice> ScriptedDialogs::chooseFont(const FontChoice &, int)
{
    ++m_fontRequests;
    if (m_fonts.empty())
        return std::nullopt;
    const auto answer = m_fonts.front();
    m_fonts.pop_front();
    return answer;
}

std::optional<OleColor> ScriptedDialogs::chooseColor(OleColor initial)
{
    m_colorInitials << initial;
    if (m_colors.empty())
        return std::nullopt;
    const auto answer = m_colors.front();
    m_colors.pop_front();
    return answer;
}

} // namespace forms
