#include "library/librarypassword.h"

namespace library {

QString rootLinkWithSuffix(const QString &rootLink)
{
    if (rootLink.contains(u'#'))
        return rootLink;
    return rootLink + QString::fromUtf16(kRootLinkSuffix);
}

QString libraryPasswordOf(const QString &rootLink)
{
    const QString link = rootLinkWithSuffix(rootLink);
    return link.left(link.indexOf(u'#'));
}

bool asksLibraryPassword(const QString &rootLink, const QString &defaultLibraryPassword)
{
    return libraryPasswordOf(rootLink) != defaultLibraryPassword;
}

bool isLibraryPassword(const QString &entry, const QString &rootLink)
{
    return entry.compare(libraryPasswordOf(rootLink), Qt::CaseInsensitive) == 0;
}

} // namespace library
