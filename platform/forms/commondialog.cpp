#include "platform/forms/commondialog.h"

#include "platform/forms/runtime.h"
#include "platform/system/nativenames.h"

namespace forms {

void CommonDialog::cancelled() const
{
    if (m_cancelError)
        throw Cancelled();
}

void CommonDialog::showOpen()
{
    OpenFileRequest request;
    request.title = m_title;
    request.fileName = m_fileName;
    request.filter = m_filter;
    request.filterIndex = m_filterIndex;
    // Without a folder of its own the dialog starts in the current folder, which the dialog is given by its
    // alias when Qt cannot name it.
    request.initialFolder = m_initDir.isEmpty() ? sys::unnamedCurrentFolder() : m_initDir;
    const auto chosen = dialogs().openFile(request);
    if (!chosen)
        return cancelled();
    m_fileName = *chosen;
}

void CommonDialog::showFont()
{
    const auto chosen = dialogs().chooseFont(m_font, m_flags);
    if (!chosen)
        return cancelled();
    m_font = *chosen;
}

void CommonDialog::showColor()
{
    const auto chosen = dialogs().chooseColor(m_color);
    if (!chosen)
        return cancelled();
    m_color = *chosen;
}

} // namespace forms
