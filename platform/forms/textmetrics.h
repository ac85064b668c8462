#pragma once

#include <QSize>
#include <QString>

class QFont;

namespace forms {

// How wide and high a line of text is in a font, in pixels. Controls that fit themselves to their text
// (labels with AutoSize) ask it, so that a test can install fixed metrics and lay out the same on every
// machine, whatever fonts are installed.
class TextMetrics
{
public:
    virtual ~TextMetrics();
    virtual QSize textSize(const QFont &font, const QString &text) = 0;
};

// The metrics in use: the fonts' own unless a test installed others.
TextMetrics &textMetrics();
// Installs metrics (not owned); nullptr goes back to the fonts' own.
void setTextMetrics(TextMetrics *replacement);
// Changes at each installation, so that sizes kept from earlier measures can tell they are stale.
int textMetricsGeneration();

// Metrics for tests: every character is charWidth pixels wide and a line lineHeight high, whatever
// the font; a font of bold weight adds boldExtra pixels per character. Installs itself while it lives.
class FixedTextMetrics : public TextMetrics
{
public:
    FixedTextMetrics(int charWidth, int lineHeight, int boldExtra = 0);
    ~FixedTextMetrics() override;
    QSize textSize(const QFont &font, const QString &text) override;

private:
    int m_charWidth;
    int m_lineHeight;
    int m_boldExtra;
};

} // namespace forms
