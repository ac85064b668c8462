/*
 * Writes one picture library through JetWriter. After opening the file, it adds a picdata table
 * and then a nodedata table. Each picture gets one picdata row: drawn, encoded, and given RTF
 * notes. The catalogue is written next: a root node, groups of pictures chained as child then
 * siblings, the picture nodes in each group, and an optional links group. finish() ends the write.
 * Any failure returns false with a message in *error when error is not null.
 */
#include "tools/makesample/samplegen.h"

#include "tools/makesample/notesrtf.h"

namespace samplegen {

using jetwriter::Row;
using jetwriter::Value;

namespace {

// Picture position 1 gets key 101, so keys never equal positions.
constexpr int kPictureKeyBase = 100;
// Icons are scaled to fit 64×64 keeping their aspect: 640×480 becomes 64×48.
constexpr int kIconSide = 64; // icons hold small pictures
const QString kRootKey = QStringLiteral("1_");
const QString kChild = QStringLiteral("ischild");
const QString kSibling = QStringLiteral("sibling");
const QString kNoLink = QStringLiteral("nothing");

// Indexed with the same kindIndex that is cast to DrawingKind, so the names follow the kinds'
// order.
const QString kKindNames[kDrawingKinds] = {QStringLiteral("梁立面图"), QStringLiteral("截面图"), QStringLiteral("桁架图"),
                                           QStringLiteral("总平面图"), QStringLiteral("钢筋详图")};

Value keyValue(int key, const jetwriter::LibrarySchemaOptions &schema)
{
    // Position 5 gives 105 as an integer when the schema's integerPicIndex is set, and "105" as
    // text otherwise.
    return schema.integerPicIndex ? Value(key) : Value(QString::number(key));
}

} // namespace

int pictureKey(int position) { return kPictureKeyBase + position; }

QList<PictureMarkSpec> sampleMarks(QSize size, int position)
{
    const int w = size.width();
    const int h = size.height();
    // For 640×480 at position 1 the marks are QRect(80, 80, 160, 96) and QRect(320, 160, 213,
    // 120), in integer division.
    return {{QRect(w / 8, h / 6, w / 4, h / 5), QStringLiteral("支座%1").arg(position)},
            {QRect(w / 2, h / 3, w / 3, h / 4), QStringLiteral("Detail %1").arg(position)}};
}

bool makeLibrary(const QString &path, const LibraryOptions &o, QString *error)
{
    jetwriter::WriterOptions wo;
    wo.version = o.version;
    wo.password = o.databasePassword;
    wo.databaseKey = o.databaseKey;
    jetwriter::JetWriter w(wo);
    // Copies the writer's own error string, since every failure reported through this lambda comes
    // from JetWriter.
    auto failed = [&]() {
        if (error)
            *error = w.errorString();
        return false;
    };
    if (!w.open(path))
        return failed();
    const int pictures = w.addTable(jetwriter::picdataSchema(o.schema));
    const int nodes = w.addTable(jetwriter::nodedataSchema(o.schema));
    if (pictures < 0 || nodes < 0)
        return failed();

    for (int i = 1; i <= o.pictureCount; ++i) {
        // Kinds, formats and sizes are each cycled by position. With the default sizes, picture 4
        // is 640×480 again, unless it is largePicture.
        const int kindIndex = (i - 1) % kDrawingKinds;
        const PictureFormat format = o.formats[(i - 1) % o.formats.size()];
        QSize size = i == o.largePicture ? o.largeSize : o.sizes[(i - 1) % o.sizes.size()];
        if (format == PictureFormat::Ico)
            size = size.scaled(kIconSide, kIconSide, Qt::KeepAspectRatio);
        const QString name = QStringLiteral("%1%2").arg(kKindNames[kindIndex]).arg(i);
        const QImage image = drawEngineeringPicture(DrawingKind(kindIndex), size, i, QStringLiteral("%1 %2").arg(o.title, name));
        const QByteArray file = encodePicture(image, format);
        if (file.isEmpty()) {
            if (error)
                *error = QStringLiteral("cannot encode picture %1").arg(i);
            return false;
        }
        // A default Value is stored when notes are off or at nullNotesPicture.
        Value notes;
        if (o.notes && i != o.nullNotesPicture) {
            const QList<PictureMarkSpec> marks = o.marks ? sampleMarks(size, i) : QList<PictureMarkSpec>{};
            notes = notesRtf(notesText(QStringLiteral("图%1 标注").arg(i), marks,
                                       {QStringLiteral("%1：比例 1:%2，单位 mm。").arg(name).arg(50 * (1 + i % 4)),
                                        QStringLiteral("施工时注意核对现场尺寸。")}));
        }
        const Row row{i, keyValue(pictureKey(i), o.schema), file, notes,
                      QStringLiteral("第%1张：%2").arg(i).arg(kKindNames[kindIndex]),
                      QStringLiteral("%1，%2×%3 像素。").arg(name).arg(size.width()).arg(size.height()),
                      QStringLiteral("%1.%2").arg(name, extensionOf(format))};
        if (!w.appendRow(pictures, row))
            return failed();
    }

    // Shared by every addNode call and incremented per node, so sort order follows insertion order
    // across the whole catalogue.
    int sort = 1;
    auto addNode = [&](const QString &key, const QString &text, const QString &keyIndex, const QString &parent,
                       const QString &open, int picture, const QString &link, const Value &afile) {
        return w.appendRow(nodes, Row{key, text, sort++, keyIndex, parent, open, keyValue(pictureKey(picture), o.schema), link, afile});
    };
    // Without rootLink, the link is the library password followed by a fixed suffix.
    const QString rootLink = o.rootLink.value_or(o.libraryPassword + QStringLiteral("#8956#959933"));
    if (!addNode(kRootKey, o.title, QString(), QString(), QStringLiteral("1"), 1, rootLink, Value()))
        return failed();
    QString previousGroup;
    // Groups are the ceiling of pictureCount / picturesPerGroup: 12/4 gives 3, and 5/4 gives 2.
    const int groups = (o.pictureCount + o.picturesPerGroup - 1) / o.picturesPerGroup;
    for (int g = 0; g < groups; ++g) {
        const int first = g * o.picturesPerGroup + 1;
        const QString groupKey = QStringLiteral("g%1").arg(g + 1);
        // The first group is a child of the root; each later group names the previous group as its
        // sibling. Open flags alternate "1", "0" starting with the first group.
        const bool firstGroup = previousGroup.isEmpty();
        if (!addNode(groupKey, QStringLiteral("第%1部分").arg(g + 1), firstGroup ? kRootKey : previousGroup,
                     firstGroup ? kChild : kSibling, g % 2 == 0 ? QStringLiteral("1") : QStringLiteral("0"), first, kNoLink, Value()))
            return failed();
        QString previous;
        // The bound stops at the last picture: with 5 pictures at 4 per group, the second group
        // holds only picture 5.
        for (int i = first; i < qMin(first + o.picturesPerGroup, o.pictureCount + 1); ++i) {
            const QString key = QStringLiteral("p%1").arg(i);
            const QString text = QStringLiteral("%1%2").arg(kKindNames[(i - 1) % kDrawingKinds]).arg(i);
            if (!addNode(key, text, previous.isEmpty() ? groupKey : previous, previous.isEmpty() ? kChild : kSibling,
                         QStringLiteral("0"), i, kNoLink, Value()))
                return failed();
            previous = key;
        }
        previousGroup = groupKey;
    }
    if (!o.links.isEmpty()) {
        const QString linksKey = QStringLiteral("links");
        // The links group follows the last picture group as its sibling, or hangs under the root
        // when there were no pictures.
        if (!addNode(linksKey, QStringLiteral("相关文件"), previousGroup.isEmpty() ? kRootKey : previousGroup,
                     previousGroup.isEmpty() ? kChild : kSibling, QStringLiteral("1"), 1, kNoLink, Value()))
            return failed();
        QString previous;
        for (int i = 0; i < o.links.size(); ++i) {
            const NodeLink &l = o.links[i];
            const QString key = QStringLiteral("l%1").arg(i + 1);
            const Value afile = l.keptCopy ? Value(*l.keptCopy) : Value();
            // Link nodes point at picture positions 1, 2, … in turn. qMax keeps the modulus at
            // least 1 when pictureCount is 0.
            if (!addNode(key, l.text, previous.isEmpty() ? linksKey : previous, previous.isEmpty() ? kChild : kSibling,
                         QStringLiteral("0"), 1 + i % qMax(1, o.pictureCount), l.link, afile))
                return failed();
            previous = key;
        }
    }
    if (!w.finish())
        return failed();
    return true;
}

} // namespace samplegen
