/*
 * Text sizes come from a replaceable TextMetrics. The default measures with QFontMetrics: the
 * advance of the whole string and the font's height, one line, no wrapping. Every installation
 * bumps a generation counter. FixedTextMetrics installs itself when constructed.
 */
#include "platform/forms/textmetrics.h"

#include <QFont>
#include <QFontMetrics>

namespace forms {

namespace {

class FontTextMetrics : public TextMetrics
{
public:
    QSize textSize(const QFont &font, const QString &text) override
    {
        const QFontMetrics metrics(font);
        return QSize(metrics.horizontalAdvance(text), metrics.height());
    }
};

TextMetrics *g_metrics = nullptr;
int g_generation = 0;

} // namespace

TextMetrics::~TextMetrics() = default;

TextMetrics &textMetrics()
{
    static FontTextMetrics fonts;
    return g_metrics ? *g_metrics : fonts;
}

void setTextMetrics(TextMetrics *replacement)
{
    g_metrics = replacement;
    ++g_generation;
}

int textMetricsGeneration()
{
    return g_generation;
}

FixedTextMetrics::FixedTextMetrics(int charWidth, int lineHeight, int boldExtra)
    : m_charWidth(charWidth)
    , m_lineHeight(lineHeight)
    , m_boldExtra(boldExtra)
{
    setTextMetrics(this);
}

FixedTextMetrics::~FixedTextMetrics()
{
    // It uninstalls only if it is still the metrics in use, so a later installation is not undone.
    if (&textMetrics() == this)
        setTextMetrics(nullptr);
}

QSize FixedTextMetrics::textSize(const QFont &font, const QString &text)
{
    const int perChar = m_charWidth + (font.bold() ? m_boldExtra : 0);
    // For example, with charWidth 7 and boldExtra 1, "abc" in a bold font is 3 × 8 = 24 pixels
    // wide.
    return QSize(int(text.size()) * perChar, m_lineHeight);
}

} // namespace forms
