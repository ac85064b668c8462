#include "platform/forms/picture/pngchunks.h"

#include <QtEndian>

#include <algorithm>
#include <iterator>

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
    if (!m_walkError.isEmpty())
        return -1;
    qint64 at = pos();
    qint64 done = 0;
    while (done < maxSize) {
        if (!walkTo(at))
            return -1;
        const qint64 source = sourceOffset(at);
        // Up to the next chunk header not yet checked, and up to the next text chunk left out.
        qint64 piece = std::min(maxSize - done, m_length - source);
        if (!m_ended && source < m_nextChunk)
            piece = std::min(piece, m_nextChunk - source);
        piece = std::min(piece, nextRemovedAfter(at) - at);
        if (piece <= 0)
            break;
        if (m_source->pos() != m_start + source && !m_source->seek(m_start + source))
            return done > 0 ? done : -1;
        const qint64 got = m_source->read(data + done, piece);
        if (got <= 0)
            return done > 0 ? done : got;
        done += got;
        at += got;
        if (got < piece)
            break;
    }
    return done;
}

bool PngChunkWalk::walkTo(qint64 at)
{
    while (!m_ended && sourceOffset(at) >= m_nextChunk) {
        if (!m_source->seek(m_start + m_nextChunk))
            return true;
        const QByteArray header = m_source->read(kChunkHeaderBytes);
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
        const qint64 chunkBytes = std::min(kChunkHeaderBytes + qint64(length) + kChunkCrcBytes, m_length - m_nextChunk);
        if (type == "tEXt" || type == "zTXt" || type == "iTXt") {
            const qint64 removedAt = m_nextChunk - m_removedBytes;
            m_removedBytes += chunkBytes;
            // Text chunks one after the other are left out as one.
            if (!m_removed.empty() && m_removed.back().at == removedAt)
                m_removed.back().bytesUpTo = m_removedBytes;
            else
                m_removed.push_back({removedAt, m_removedBytes});
        }
        m_ended = type == kEndChunk;
        m_nextChunk += chunkBytes;
    }
    return true;
}

qint64 PngChunkWalk::sourceOffset(qint64 at) const
{
    const auto after = std::upper_bound(m_removed.begin(), m_removed.end(), at,
                                        [](qint64 position, const Removed& removed) { return position < removed.at; });
    return after == m_removed.begin() ? at : at + std::prev(after)->bytesUpTo;
}

qint64 PngChunkWalk::nextRemovedAfter(qint64 at) const
{
    const auto after = std::upper_bound(m_removed.begin(), m_removed.end(), at,
                                        [](qint64 position, const Removed& removed) { return position < removed.at; });
    return after == m_removed.end() ? m_length : after->at;
}

}  // namespace pictureio::detail
