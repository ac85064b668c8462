#pragma once

#include "platform/forms/control.h"

class QLabel;

namespace forms {

// A label. It keeps every mouse event it gets (none reaches the window behind it). With UseMnemonic
// (the default) "&x" shows as x and "&&" as "&"; without it ampersands show as they are.
class Label : public Control
{
public:
    enum Alignment { AlignLeft = 0, AlignRight = 1, AlignCenter = 2 };

    explicit Label(ParentRef parent);

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);
    bool useMnemonic() const { return m_useMnemonic; }
    void setUseMnemonic(bool use);
    void setAlignment(int alignment);
    // AutoSize: the label takes the size of its text (on one line).
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    // BorderStyle: 0 none, 1 fixed single.
    int borderStyle() const { return m_borderStyle; }
    void setBorderStyle(int style);
    // BackStyle: 0 transparent, 1 opaque (the default).
    int backStyle() const { return m_backStyle; }
    void setBackStyle(int style);
    void setBackColor(OleColor color) override;

    // The text as shown (ampersands resolved).
    QString displayText() const;

private:
    QLabel *label() const;
    void updateText();
    void applyBackground();
    QString m_caption;
    bool m_useMnemonic = true;
    bool m_autoSize = false;
    int m_borderStyle = 0;
    int m_backStyle = 1;
};

} // namespace forms
