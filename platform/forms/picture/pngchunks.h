#pragma once

#include <QIODevice>
#include <QString>

#include <vector>

namespace pictureio::detail {

// A PNG read through its chunk structure: before a decoder is given a chunk's bytes, the chunk's length is
// checked against the bytes that remain, so that a chunk claiming more than the file holds is refused
// before a decoder takes memory for it. libpng allocates a chunk's whole length (and clears it) before it
// reads the first byte, and only warns about a length beyond its own limit. The chunks are walked as the
// decoder reads on: nothing is read ahead but the next chunk's header, so a picture still arriving is
// decoded as it arrives.
//
// The text chunks (tEXt, zTXt, iTXt) are left out of what the decoder reads, unread: nothing shown needs them,
// and Qt's reader inflates every compressed one (up to libpng's limit of 8 MB each, as many as the file has)
// and keeps each again as a string of twice its size.
class PngChunkWalk : public QIODevice
{
public:
    // The PNG of length bytes that source holds from start.
    PngChunkWalk(QIODevice* source, qint64 start, qint64 length);

    bool isSequential() const override { return false; }
    // The PNG without the text chunks found so far.
    qint64 size() const override { return m_length - m_removedBytes; }
    // Why the walk stopped the reading; empty while the chunks hold.
    QString walkError() const { return m_walkError; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Text chunks left out where the decoder's position is at: the bytes left out up to there, these included.
    struct Removed {
        qint64 at;
        qint64 bytesUpTo;
    };

    // Checks every chunk header up to the one the decoder's position at lies in, leaving out the text chunks;
    // false (and walkError set) at one that claims more than the bytes left.
    bool walkTo(qint64 at);
    // The offset in the PNG of the decoder's position at.
    qint64 sourceOffset(qint64 at) const;
    // The decoder's position of the first text chunk left out after at, or the PNG's length.
    qint64 nextRemovedAfter(qint64 at) const;

    QIODevice* m_source;
    qint64 m_start;
    qint64 m_length;
    qint64 m_nextChunk;    // offset of the next chunk's length field
    bool m_ended = false;  // the end chunk is passed: what follows it is no chunk
    std::vector<Removed> m_removed;
    qint64 m_removedBytes = 0;
    QString m_walkError;
};

}  // namespace pictureio::detail
