/*
 * Turns the code page numbers and font character sets found in RTF into text decoders.
 * codePageForCharset maps a \fcharset value to a Windows code page, and codecName maps a code page
 * to a converter name. CodePageDecoder builds one QStringDecoder per page on first use and keeps
 * it in m_decoders for later byte runs. decode handles the Symbol page itself; for pages without a
 * usable converter it falls back to Windows-1252, then to Latin-1.
 */
#include "platform/richtext/rtfcodepages.h"

namespace richtext {

namespace {

// ICU names for the Windows code pages that RTF writers use.
const char *codecName(int codePage)
{
    switch (codePage) {
    case 437: return "IBM437";
    case 850: return "IBM850";
    case 874: return "windows-874";
    case 932: return "windows-31j";
    case 936: return "GBK";
    case 949: return "windows-949";
    case 950: return "windows-950";
    case 1250: return "windows-1250";
    case 1251: return "windows-1251";
    case 1252: return "windows-1252";
    case 1253: return "windows-1253";
    case 1254: return "windows-1254";
    case 1255: return "windows-1255";
    case 1256: return "windows-1256";
    case 1257: return "windows-1257";
    case 1258: return "windows-1258";
    case 10000: return "macintosh";
    case 20936: return "GB2312";
    case 54936: return "GB18030";
    case 65001: return "UTF-8";
    // An unlisted page gives null, which decoderFor caches and decode treats as unknown.
    default: return nullptr;
    }
}

} // namespace

int codePageForCharset(int charset)
{
    switch (charset) {
    case 0: return codepage::kWestern;          // ANSI_CHARSET
    case 2: return codepage::kSymbol;           // SYMBOL_CHARSET
    case 77: return 10000;                      // MAC_CHARSET
    case 128: return codepage::kJapanese;       // SHIFTJIS_CHARSET
    case 129: return codepage::kKorean;         // HANGUL_CHARSET
    case 134: return codepage::kChineseSimplified;   // GB2312_CHARSET
    case 136: return codepage::kChineseTraditional;  // CHINESEBIG5_CHARSET
    case 161: return 1253;  // GREEK
    case 162: return 1254;  // TURKISH
    case 163: return 1258;  // VIETNAMESE
    case 177: return 1255;  // HEBREW
    case 178: return 1256;  // ARABIC
    case 186: return 1257;  // BALTIC
    case 204: return 1251;  // RUSSIAN
    case 222: return 874;   // THAI
    case 238: return 1250;  // EASTEUROPE
    case 255: return 437;   // OEM
    default: return 0;      // DEFAULT_CHARSET (1) and unknown sets
    }
}

QStringDecoder *CodePageDecoder::decoderFor(int codePage)
{
    auto it = m_decoders.find(codePage);
    if (it != m_decoders.end())
        return it->second.get();
    const char *name = codecName(codePage);
    std::unique_ptr<QStringDecoder> decoder;
    if (name) {
        decoder = std::make_unique<QStringDecoder>(name, QStringConverter::Flag::Stateless);
        // If this Qt build cannot convert the name, the decoder is invalid; it is dropped and null
        // is cached for the page, so the lookup is not repeated.
        if (!decoder->isValid())
            decoder.reset();
    }
    QStringDecoder *result = decoder.get();
    m_decoders.emplace(codePage, std::move(decoder));
    return result;
}

QString CodePageDecoder::decode(int codePage, const QByteArray &bytes)
{
    // Symbol bytes are glyph numbers, so each byte becomes the code point of the same value, 0 to
    // 255.
    if (codePage == codepage::kSymbol)
        return QString::fromLatin1(bytes);
    QStringDecoder *decoder = decoderFor(codePage);
    if (!decoder) {
        // A code page we have no table for: Windows-1252 shows Latin text right and
        // keeps every byte visible.
        decoder = decoderFor(codepage::kWestern);
        if (!decoder)
            return QString::fromLatin1(bytes);
    }
    // Each byte run is decoded on its own; resetting first keeps a partial sequence or error from
    // the previous run out of this one.
    decoder->resetState();
    return decoder->decode(bytes);
}

} // namespace richtext
