#pragma once

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string_view>

namespace richtext {

// Splits RTF bytes into tokens. It knows nothing of destinations or formatting: the
// reader decides what a control word means and asks for \bin data itself.
class RtfTokenizer
{
public:
    enum class Type {
        End,            // no more input
        GroupStart,     // {
        GroupEnd,       // }
        ControlWord,    // \name or \nameN
        ControlSymbol,  // \ followed by one non-letter, e.g. \~ \{ \*
        HexByte,        // \'hh
        Text,           // a run of plain bytes, line ends removed
    };

    struct Token {
        Type type = Type::End;
        std::string_view name;   // ControlWord: the letters; Text: the bytes
        int32_t parameter = 0;
        bool hasParameter = false;
        char symbol = 0;         // ControlSymbol
        uint8_t byte = 0;        // HexByte
    };

    // Control words are at most 32 letters and parameters at most 10 digits; longer
    // ones are cut there, so a hostile run of letters cannot become one huge token.
    static constexpr int kMaxWordLength = 32;
    static constexpr int kMaxParameterDigits = 10;

    explicit RtfTokenizer(const QByteArray &bytes);

    Token next();

    // Takes up to `count` raw bytes after a \bin word. Returns fewer when the input ends
    // first; the caller sees that from the view's size.
    std::string_view takeBinary(int64_t count);

    int64_t offset() const { return m_pos; }
    bool hadTruncatedHex() const { return m_truncatedHex; }

private:
    // The next token, or nothing when the bytes read gave none (a \' cut short).
    std::optional<Token> nextOrNothing();

    const char *m_data;
    int64_t m_size;
    int64_t m_pos = 0;
    bool m_truncatedHex = false;
};

} // namespace richtext
