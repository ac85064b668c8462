#include "library/catalogue.h"

#include "platform/jet/value.h"

#include <QHash>

#include <cmath>

#include <utility>

namespace library {

namespace {

const QString ChildMarker = QStringLiteral("ischild"); // compared exactly, case counts
const QString OpenExpanded = QStringLiteral("1");
const QString OpenCollapsed = QStringLiteral("0");
constexpr qint64 FirstNodeSort = 2; // the root is 1 and is placed first whatever its nodesort holds

// The records in build order: for k = 2, 3, ... up to the record count, the first record in table order whose
// nodesort is k, ending at the first k that no record has. One pass over the records gives the same result as
// scanning the table from the first record for each k.
QList<int> buildOrder(const QList<CatalogueRecord> &records)
{
    const qint64 count = records.size();
    QHash<qint64, int> firstWithSort;
    firstWithSort.reserve(records.size());
    for (int i = 0; i < records.size(); ++i) {
        const auto &sort = records.at(i).nodeSort;
        if (sort && *sort >= FirstNodeSort && *sort <= count && !firstWithSort.contains(*sort))
            firstWithSort.insert(*sort, i);
    }
    QList<int> order;
    for (qint64 k = FirstNodeSort; k <= count; ++k) {
        const auto found = firstWithSort.constFind(k);
        if (found == firstWithSort.constEnd())
            break;
        order.append(*found);
    }
    return order;
}

void applyOpenState(CatalogueTree &tree, const QString &key, const QString &nodeOpen)
{
    // Any value but "1" and "0" leaves the node as the build made it.
    if (nodeOpen == OpenExpanded)
        tree.setExpanded(key, true);
    else if (nodeOpen == OpenCollapsed)
        tree.setExpanded(key, false);
}

} // namespace

void buildCatalogueTree(const QList<CatalogueRecord> &records, CatalogueTree &tree)
{
    const QString rootKey = QString::fromLatin1(RootNodeKey);
    tree.clear();
    if (records.isEmpty())
        return;

    // The first record is the root, keyed "1_" whatever its own nodekey holds.
    const CatalogueRecord &root = records.first();
    tree.addRoot(rootKey, root.nodeText);

    const QList<int> order = buildOrder(records);
    for (int index : order) {
        const CatalogueRecord &record = records.at(index);
        // Adding as the relative node's last child is the same as adding after it and then moving the new node
        // under it: both need the relative node to exist and the key to be new.
        const NodeRelation relation = record.nodeParent == ChildMarker ? NodeRelation::Child : NodeRelation::Next;
        tree.addNode(record.keyIndex, relation, record.nodeKey, record.nodeText);
    }

    applyOpenState(tree, rootKey, root.nodeOpen);
    // Keyed by the record's nodekey: a record that was left out as a duplicate key sets the state of the node
    // that holds its key, as looking the node up by key did.
    for (int index : order)
        applyOpenState(tree, records.at(index).nodeKey, records.at(index).nodeOpen);

    tree.highlightAndSelect(rootKey);
}

void PendingOpenStates::enqueue(const QString &nodeKey)
{
    if (!m_keys.contains(nodeKey))
        m_keys.append(nodeKey);
}

QStringList PendingOpenStates::takeAll()
{
    return std::exchange(m_keys, {});
}

QString catalogueText(const jet::Value &value)
{
    return value.isNull() ? QString() : value.toString();
}

std::optional<qint64> wholeNumberOf(const jet::Value &value)
{
    switch (value.type()) {
    case jet::Value::Type::Byte:
    case jet::Value::Type::Int:
    case jet::Value::Type::Long:
        return value.toInteger();
    case jet::Value::Type::Single:
    case jet::Value::Type::Double: {
        const double d = value.toDouble();
        if (std::isfinite(d) && d == std::trunc(d) && std::abs(d) < 9e15)
            return qint64(d);
        return std::nullopt;
    }
    case jet::Value::Type::Text: {
        bool ok = false;
        const qint64 n = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(n) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace library
