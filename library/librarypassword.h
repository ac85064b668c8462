#pragma once

#include <QString>

namespace library {

// The library password is kept in the root node's link, before its first "#". A link without "#" is read
// as if this were appended, so that the whole link is the password.
inline constexpr char16_t kRootLinkSuffix[] = u"#8956#959933";

// The root link as the password rules read it: with the suffix appended when it holds no "#".
QString rootLinkWithSuffix(const QString &rootLink);

// The text before the first "#" of the root link (after the suffix rule): the library password.
QString libraryPasswordOf(const QString &rootLink);

// Whether opening asks for the library password: only when the password differs, exactly, from the
// default library password.
bool asksLibraryPassword(const QString &rootLink, const QString &defaultLibraryPassword);

// The prompt's test: the entry as typed, not trimmed, equal to the password without regard to case.
bool isLibraryPassword(const QString &entry, const QString &rootLink);

} // namespace library
