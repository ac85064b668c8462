#pragma once

// A PNG of one colour as large as PNG goes, written without ever holding its rows: a black RGB picture of
// 20000 x 20000 pixels is 1.2 GB of rows and about 1.1 MB of file.

#include "tests/picture/pngwriter.h"

#include <iterator>

namespace pngwriter {

// Bits of a deflate stream, first bit lowest, as RFC 1951 packs them.
class DeflateBits
{
public:
    // A Huffman code goes in from its first (highest) bit.
    void code(quint32 bits, int length)
    {
        for (int i = length - 1; i >= 0; --i)
            bit((bits >> i) & 1u);
    }
    // A header field or extra bits go in from their lowest bit.
    void value(quint32 bits, int length)
    {
        for (int i = 0; i < length; ++i)
            bit((bits >> i) & 1u);
    }
    // count zero bits, a byte at a time where the stream stands on a byte's start.
    void zeros(qint64 count)
    {
        for (; count > 0 && m_used != 0; --count)
            bit(0);
        m_bytes.append(QByteArray(qsizetype(count / 8), '\0'));
        for (count %= 8; count > 0; --count)
            bit(0);
    }
    QByteArray finish()
    {
        if (m_used != 0)
            m_bytes.append(char(m_partial));
        m_used = 0;
        m_partial = 0;
        return m_bytes;
    }

private:
    void bit(quint32 b)
    {
        m_partial |= uchar(b << m_used);
        if (++m_used == 8) {
            m_bytes.append(char(m_partial));
            m_used = 0;
            m_partial = 0;
        }
    }
    QByteArray m_bytes;
    uchar m_partial = 0;
    int m_used = 0;
};

// An 8-bit RGB PNG of size, black: every row is filter 0 and zero samples, so the rows are one run of zero
// bytes, deflated as tightly as deflate goes (about 1032 bytes to one). One dynamic block codes a literal 0 in
// two bits, a match of 258 bytes at distance 1 in two bits (one for the length, one for the distance) and the
// block's end in two bits.
inline QByteArray blackRgb(QSize size)
{
    const qint64 total = qint64(size.height()) * (1 + qint64(size.width()) * 3);
    DeflateBits out;
    out.value(1, 1); // the last block
    out.value(2, 2); // dynamic Huffman codes
    out.value(286 - 257, 5);
    out.value(1 - 1, 5);
    // Code lengths of the code-length code, in their order 16 17 18 0 8 7 9 6 10 5 11 4 12 3 13 2 14 1: 18 (a run
    // of zero lengths) gets one bit, the lengths 1 and 2 two bits each.
    const int codeLengthLengths[] = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2};
    out.value(std::size(codeLengthLengths) - 4, 4);
    for (const int length : codeLengthLengths)
        out.value(quint32(length), 3);
    // Canonical codes of the code-length code: 18 is 0, 1 is 10, 2 is 11.
    const auto lengthTwo = [&] { out.code(0b11, 2); };
    const auto lengthOne = [&] { out.code(0b10, 2); };
    const auto zeroRun = [&](int count) { // 11 to 138 zero lengths
        out.code(0, 1);
        out.value(quint32(count - 11), 7);
    };
    // Literal/length lengths: 0 two bits, 1-255 none, 256 (end) two bits, 257-284 none, 285 (length 258) one
    // bit; the one distance code (distance 1) one bit.
    lengthTwo();
    zeroRun(138);
    zeroRun(255 - 138);
    lengthTwo();
    zeroRun(28);
    lengthOne();
    lengthOne();
    // Canonical codes: 285 is 0, literal 0 is 10, the end 11; distance 1 is 0.
    out.code(0b10, 2);
    const qint64 matches = (total - 1) / 258;
    out.zeros(matches * 2);
    for (qint64 i = 0; i < (total - 1) % 258; ++i)
        out.code(0b10, 2);
    out.code(0b11, 2);
    // zlib around it: no preset dictionary, a 32 KB window; Adler-32 of zero bytes is 1 and their count.
    QByteArray zlib("\x78\x01", 2);
    zlib += out.finish();
    const quint32 adler = (quint32(total % 65521) << 16) | 1u;
    for (int shift = 24; shift >= 0; shift -= 8)
        zlib.append(char((adler >> shift) & 0xFF));

    QByteArray ihdr;
    for (const quint32 v : {quint32(size.width()), quint32(size.height())})
        for (int shift = 24; shift >= 0; shift -= 8)
            ihdr.append(char((v >> shift) & 0xFF));
    ihdr.append(char(8)).append(char(2)).append(char(0)).append(char(0)).append(char(0));
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", zlib) + chunk("IEND", {});
}

}  // namespace pngwriter
