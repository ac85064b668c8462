#pragma once

#include "platform/forms/control.h"

#include <QFont>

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
    int alignment() const { return m_alignment; }
    void setAlignment(int alignment);
    // AutoSize: switching it on (also when it is on already), each caption change and each font change
    // while it is on fit the label at once to its text, measured through forms::textMetrics(). A width
    // or height written afterwards stays until the next fit.
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    // BorderStyle: 0 none, 1 fixed single.
    int borderStyle() const { return m_borderStyle; }
    void setBorderStyle(int style);
    // BackStyle: 0 transparent, 1 opaque (the default).
    int backStyle() const { return m_backStyle; }
    void setBackStyle(int style);

    // The text as shown (ampersands resolved).
    QString displayText() const;

protected:
    void fontChanged() override;
    // A transparent label fills no background, whichever colours it is given.
    void applyColors() override;

private:
    void fitToText();
    QLabel *label() const;
    void updateText();
    void applyBackground();
    QString m_caption;
    bool m_useMnemonic = true;
    bool m_autoSize = false;
    int m_borderStyle = 0;
    int m_backStyle = 1;
    int m_alignment = AlignLeft;
    // The text size of the last fit, kept while text, font and metrics stay (labels redrawn at every zoom
    // step fit the same caption again).
    struct Fit {
        QString text;
        QFont font;
        int generation = -1;
        QSize size;
    };
    Fit m_lastFit;
};

} // namespace forms
