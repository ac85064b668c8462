#include "platform/forms/picture/pngchunks.h"

#include <QtEndian>

#include <algorithm>

namespace pictureio::detail {

namespace {

// The signature, then chunks: a 4-byte big-endian length of the data, a 4-byte type, the data, a CRC.
constexpr qint64 kSignatureBytes = 8;
constexpr qint64 kChunkHeaderBytes = 8;
constexpr qint64 kChunkCrcBytes = 4;
constexpr quint32 kMaxChunkLength = 0x7FFFFFFF;
constexpr char kEndChunk[] = "IEND";

// A chunk type is four ASCII letters; anything else is shown in hexadecimal.
QString chunkName(const QByteArray& type)
{
    for (const char c : type)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return QStringLiteral("0x") + QString::fromLatin1(type.toHex());
    return QString::fromLatin1(type);
}

}  // namespace

PngChunkWalk::PngChunkWalk(QIODevice* source, qint64 start, qint64 length)
    : m_source(source), m_start(start), m_length(length), m_nextChunk(kSignatureBytes)
{
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 PngChunkWalk::readData(char* data, qint64 maxSize)
{
    const qint64 at = pos();
    const qint64 wanted = std::min(maxSize, m_length - at);
    if (wanted <= 0)
        return 0;
    if (!m_walkError.isEmpty())
        return -1;
    if (m_source->pos() != m_start + at && !m_source->seek(m_start + at))
        return -1;
    const qint64 got = m_source->read(data, wanted);
    // The chunk headers among these bytes are checked before the decoder sees them.
    if (got > 0 && !checkChunks(at, data, got))
        return -1;
    return got;
}

bool PngChunkWalk::checkChunks(qint64 at, const char* data, qint64 got)
{
    const qint64 end = at + got;
    while (!m_ended && m_nextChunk < end) {
        QByteArray header;
        if (m_nextChunk >= at) {
            header = QByteArray(data + (m_nextChunk - at), std::min(kChunkHeaderBytes, end - m_nextChunk));
            // A header that the read ends inside: its rest follows.
            if (header.size() < kChunkHeaderBytes)
                header += m_source->peek(kChunkHeaderBytes - header.size());
        } else {
            // The decoder stepped over the header without reading it.
            if (m_source->seek(m_start + m_nextChunk))
                header = m_source->read(kChunkHeaderBytes);
            m_source->seek(m_start + end);
        }
        // A file cut inside a chunk header fails where the decoder reads it.
        if (header.size() < kChunkHeaderBytes)
            return true;
        const quint32 length = qFromBigEndian<quint32>(header.constData());
        const QByteArray type = header.mid(4, 4);
        const qint64 remaining = m_length - (m_nextChunk + kChunkHeaderBytes);
        // The CRC after the data is not asked for: some writers leave off the end chunk's.
        if (length > kMaxChunkLength || qint64(length) > remaining) {
            m_walkError = QStringLiteral("PNG chunk %1 at offset %2 claims %3 bytes, the file holds %4 more")
                              .arg(chunkName(type))
                              .arg(m_nextChunk).arg(length).arg(std::max<qint64>(0, remaining));
            return false;
        }
        m_ended = type == kEndChunk;
        m_nextChunk += kChunkHeaderBytes + qint64(length) + kChunkCrcBytes;
    }
    return true;
}

}  // namespace pictureio::detail
