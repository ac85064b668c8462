#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <map>
#include <memory>

namespace richtext {

// Windows code pages named in RTF (\ansicpg, \cpg) and the font character sets
// (\fcharset) that imply them.
namespace codepage {
constexpr int kWestern = 1252;
constexpr int kChineseSimplified = 936;
constexpr int kChineseTraditional = 950;
constexpr int kJapanese = 932;
constexpr int kKorean = 949;
constexpr int kSymbol = 42;   // the Symbol font: bytes are glyph numbers
}

// The code page a \fcharset value stands for; 0 when it names none (DEFAULT_CHARSET),
// so that the document's \ansicpg applies.
int codePageForCharset(int charset);

// Decodes byte runs in a given Windows code page, keeping one decoder per page.
class CodePageDecoder
{
public:
    QString decode(int codePage, const QByteArray &bytes);

private:
    QStringDecoder *decoderFor(int codePage);
    std::map<int, std::unique_ptr<QStringDecoder>> m_decoders;
};

} // namespace richtext
