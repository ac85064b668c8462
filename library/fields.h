#pragma once

// Field names of the library's two tables, as the libraries store them.
#include <QString>

namespace library::fields {

// picdata: one row per picture.
inline const QString kPositionField = QStringLiteral("standby1");
inline const QString kPictureIndexField = QStringLiteral("picindex");
inline const QString kNotesField = QStringLiteral("richtext");
inline const QString kPictureField = QStringLiteral("picfile");
inline const QString kLinkField = QStringLiteral("link");
inline const QString kKeptCopyField = QStringLiteral("afile");

// nodedata: one row per catalogue node.
inline const QString kNodeKeyField = QStringLiteral("nodekey");
inline const QString kNodeTextField = QStringLiteral("nodetext");
inline const QString kNodeSortField = QStringLiteral("nodesort");
inline const QString kKeyIndexField = QStringLiteral("keyindex");
inline const QString kNodeParentField = QStringLiteral("nodeparent");
inline const QString kNodeOpenField = QStringLiteral("nodeopen");
inline const QString kNodePictureField = QStringLiteral("picindex1");

} // namespace library::fields
