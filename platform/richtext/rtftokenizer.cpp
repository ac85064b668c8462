#include "platform/richtext/rtftokenizer.h"

#include <algorithm>
#include <limits>

namespace richtext {

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

RtfTokenizer::RtfTokenizer(const QByteArray &bytes)
    : m_data(bytes.constData())
    , m_size(bytes.size())
{
}

RtfTokenizer::Token RtfTokenizer::next()
{
    // A \' without its two hex digits gives no token: the loop goes on to the next one, so that a long run
    // of them costs no stack.
    for (;;) {
        if (std::optional<Token> token = nextOrNothing())
            return *token;
    }
}

std::optional<RtfTokenizer::Token> RtfTokenizer::nextOrNothing()
{
    Token token;
    for (;;) {
        if (m_pos >= m_size)
            return token;
        const char c = m_data[m_pos];
        // Line ends and NULs in the stream carry no meaning in RTF.
        if (c == '\r' || c == '\n' || c == '\0') {
            ++m_pos;
            continue;
        }
        if (c == '{') {
            ++m_pos;
            token.type = Type::GroupStart;
            return token;
        }
        if (c == '}') {
            ++m_pos;
            token.type = Type::GroupEnd;
            return token;
        }
        if (c != '\\') {
            const int64_t start = m_pos;
            while (m_pos < m_size) {
                const char d = m_data[m_pos];
                if (d == '{' || d == '}' || d == '\\' || d == '\r' || d == '\n' || d == '\0')
                    break;
                ++m_pos;
            }
            token.type = Type::Text;
            token.name = std::string_view(m_data + start, size_t(m_pos - start));
            return token;
        }
        break;
    }

    // A backslash.
    ++m_pos;
    if (m_pos >= m_size) {
        // A lone backslash at the very end: nothing follows it.
        return token;
    }
    const char c = m_data[m_pos];
    if (c == '\'') {
        ++m_pos;
        const int hi = m_pos < m_size ? hexValue(m_data[m_pos]) : -1;
        const int lo = m_pos + 1 < m_size ? hexValue(m_data[m_pos + 1]) : -1;
        if (hi < 0 || lo < 0) {
            // \' without two hex digits: the byte is lost, the rest is read on.
            m_truncatedHex = true;
            if (hi >= 0)
                ++m_pos;
            return std::nullopt;
        }
        m_pos += 2;
        token.type = Type::HexByte;
        token.byte = uint8_t(hi * 16 + lo);
        return token;
    }
    if (!isLetter(c)) {
        ++m_pos;
        // "\" before a line end is a paragraph mark, as \par.
        if (c == '\r' || c == '\n') {
            token.type = Type::ControlWord;
            token.name = "par";
            return token;
        }
        token.type = Type::ControlSymbol;
        token.symbol = c;
        return token;
    }

    const int64_t start = m_pos;
    while (m_pos < m_size && isLetter(m_data[m_pos]) && m_pos - start < kMaxWordLength)
        ++m_pos;
    token.type = Type::ControlWord;
    token.name = std::string_view(m_data + start, size_t(m_pos - start));
    // Letters beyond the limit belong to no word; skip them.
    while (m_pos < m_size && isLetter(m_data[m_pos]))
        ++m_pos;

    bool negative = false;
    if (m_pos < m_size && m_data[m_pos] == '-' && m_pos + 1 < m_size && isDigit(m_data[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    if (m_pos < m_size && isDigit(m_data[m_pos])) {
        int64_t value = 0;
        int digits = 0;
        while (m_pos < m_size && isDigit(m_data[m_pos])) {
            if (digits < kMaxParameterDigits)
                value = value * 10 + (m_data[m_pos] - '0');
            ++digits;
            ++m_pos;
        }
        if (negative)
            value = -value;
        value = std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                    std::numeric_limits<int32_t>::max());
        token.parameter = int32_t(value);
        token.hasParameter = true;
    }
    // One blank ends a control word and belongs to it.
    if (m_pos < m_size && m_data[m_pos] == ' ')
        ++m_pos;
    return token;
}

std::string_view RtfTokenizer::takeBinary(int64_t count)
{
    const int64_t n = std::clamp<int64_t>(count, 0, m_size - m_pos);
    std::string_view data(m_data + m_pos, size_t(n));
    m_pos += n;
    return data;
}

} // namespace richtext
