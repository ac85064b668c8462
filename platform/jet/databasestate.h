#pragma once

#include "platform/jet/header.h"
#include "platform/jet/pagechannel.h"
#include "platform/jet/textcodec.h"

#include <memory>
#include <vector>

namespace jet {

class FileAccess;

struct CatalogEntry
{
    QString name;
    quint32 tableDefinitionPage = 0;
};

// What an open database shares with its tables.
struct DatabaseState
{
    DatabaseState(const QString &path, bool utf16, const QByteArray &codePageName)
        : channel(path)
        , codec(utf16, codePageName)
    {
    }

    PageChannel channel;
    Header header;
    TextCodec codec;
    std::shared_ptr<const FileAccess> fileAccess;
    std::vector<CatalogEntry> tables;
};

} // namespace jet
