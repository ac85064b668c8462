#pragma once

// Picture libraries made by code, for the sample program folder and for tests: a picdata
// table of drawn pictures with notes, and a nodedata catalogue with links.

#include "tools/jetwriter/jetwriter.h"
#include "tools/jetwriter/libraryschema.h"
#include "tools/makesample/drawings.h"

#include <QList>
#include <QSize>

#include <optional>

namespace samplegen {

inline const QString kFirstDatabasePassword = QStringLiteral("47385302");
inline const QString kSecondDatabasePassword = QStringLiteral("83574730");
inline const QString kDefaultLibraryPassword = QStringLiteral("7395");

// A catalogue node that links a file: a name relative to the program folder, and the copy
// the library keeps of it (afile), if any.
struct NodeLink
{
    QString text;
    QString link;
    std::optional<QByteArray> keptCopy;
};

struct LibraryOptions
{
    jetwriter::JetVersion version = jetwriter::JetVersion::Jet4;
    QString databasePassword = kFirstDatabasePassword;
    quint32 databaseKey = 0;
    // The root node's link: the library password before the first "#".
    QString libraryPassword = kDefaultLibraryPassword;
    std::optional<QString> rootLink; // the whole root link, overriding the above
    QString title = QStringLiteral("示例图库");

    int pictureCount = 12;
    QList<QSize> sizes = {{640, 480}, {800, 600}, {1024, 768}};
    QList<PictureFormat> formats = {PictureFormat::Jpeg, PictureFormat::Bmp, PictureFormat::Gif};
    int largePicture = 0;   // 1-based position of a picture drawn at largeSize; 0 for none
    QSize largeSize = {4000, 3000};
    bool notes = true;      // RTF notes in richtext
    bool marks = true;      // picture marks in the notes
    int nullNotesPicture = 0; // 1-based position whose richtext is Null; 0 for none
    int picturesPerGroup = 4;
    QList<NodeLink> links;  // nodes under a "links" group, after the picture groups
    jetwriter::LibrarySchemaOptions schema;
};

// The picindex of the picture at a 1-based position (not equal to the position).
int pictureKey(int position);
// The marks drawn into the notes of a picture of that size.
QList<struct PictureMarkSpec> sampleMarks(QSize size, int position);

bool makeLibrary(const QString &path, const LibraryOptions &options, QString *error);

} // namespace samplegen
