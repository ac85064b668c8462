#pragma once

#include "platform/forms/dialogs.h"

namespace forms {

// The common dialog control: one object serving the open, font and colour dialogs, through
// forms::dialogs(). With CancelError set (as the control is placed on the windows) a cancel throws
// forms::Cancelled, a failure the caller sees; without it a cancel returns and changes nothing.
// Settings stay between showings (the font flags stay set for later dialogs). The colour dialog opens
// on the colour last chosen.
class CommonDialog
{
public:
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }
    QString filter() const { return m_filter; }
    void setFilter(const QString &filter) { m_filter = filter; }
    int filterIndex() const { return m_filterIndex; }
    void setFilterIndex(int index) { m_filterIndex = index; }
    QString dialogTitle() const { return m_title; }
    void setDialogTitle(const QString &title) { m_title = title; }
    QString initDir() const { return m_initDir; }
    void setInitDir(const QString &folder) { m_initDir = folder; }
    int flags() const { return m_flags; }
    void setFlags(int flags) { m_flags = flags; }
    bool cancelError() const { return m_cancelError; }
    void setCancelError(bool cancelError) { m_cancelError = cancelError; }

    FontChoice font() const { return m_font; }
    void setFont(const FontChoice &font) { m_font = font; }
    QString fontName() const { return m_font.name; }
    float fontSize() const { return m_font.size; }
    OleColor color() const { return m_color; }
    void setColor(OleColor color) { m_color = color; }

    void showOpen();
    void showFont();
    void showColor();

private:
    // Throws forms::Cancelled when CancelError is set.
    void cancelled() const;

    QString m_fileName;
    QString m_filter;
    int m_filterIndex = 1;
    QString m_title;
    QString m_initDir;
    int m_flags = 0;
    bool m_cancelError = true;
    FontChoice m_font;
    OleColor m_color = 0;
};

} // namespace forms
