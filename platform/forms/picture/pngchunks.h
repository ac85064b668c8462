#pragma once

#include <QIODevice>
#include <QString>

namespace pictureio::detail {

// A PNG read through its chunk structure: before a decoder is given a chunk's bytes, the chunk's length is
// checked against the bytes that remain, so that a chunk claiming more than the file holds is refused
// before a decoder takes memory for it. libpng allocates a chunk's whole length (and clears it) before it
// reads the first byte, and only warns about a length beyond its own limit. The chunks are walked as the
// decoder reads on: nothing is read ahead but the next chunk's header, so a picture still arriving is
// decoded as it arrives.
class PngChunkWalk : public QIODevice
{
public:
    // The PNG of length bytes that source holds from start.
    PngChunkWalk(QIODevice* source, qint64 start, qint64 length);

    bool isSequential() const override { return false; }
    qint64 size() const override { return m_length; }
    // Why the walk stopped the reading; empty while the chunks hold.
    QString walkError() const { return m_walkError; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    // Checks every chunk whose header starts before the end of the got bytes just read at at into data;
    // false (and walkError set) at one that claims more than the bytes left.
    bool checkChunks(qint64 at, const char* data, qint64 got);

    QIODevice* m_source;
    qint64 m_start;
    qint64 m_length;
    qint64 m_nextChunk;    // offset of the next chunk's length field
    bool m_ended = false;  // the end chunk is passed: what follows it is no chunk
    QString m_walkError;
};

}  // namespace pictureio::detail
