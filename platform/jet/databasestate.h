#pragma once

#include "platform/jet/format.h"
#include "platform/jet/header.h"
#include "platform/jet/pagechannel.h"
#include "platform/jet/textcodec.h"

#include <memory>
#include <vector>

namespace jet {

struct CatalogEntry
{
    QString name;
    quint32 tableDefinitionPage = 0;
};

// What an open database shares with its tables.
struct DatabaseState
{
    // The file is opened here, once; everything later reads and writes through this channel.
    DatabaseState(const QString &path, bool writable, const QByteArray &codePageName)
        : channel(path, writable)
        , header(readHeader(channel))
        , codec(header.format->textIsUtf16, codePageName)
    {
    }

    PageChannel channel;
    Header header;
    TextCodec codec;
    std::vector<CatalogEntry> tables;
    bool catalogRead = false;
};

} // namespace jet
