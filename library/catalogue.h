#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace jet {
class Value;
}

namespace library {

// One nodedata record as the catalogue build reads it. A Null text field is a null QString.
struct CatalogueRecord
{
    QString nodeKey;
    QString nodeText;
    std::optional<qint64> nodeSort; // empty when Null or not a whole number
    QString keyIndex;
    QString nodeParent;
    QString nodeOpen;
};

enum class NodeRelation { Next, Child };

// What the catalogue build needs of the tree control. Each call reports whether the control took it: a
// refused step is left out and nothing else changes for it, as the old control's raised error was skipped.
class CatalogueTree
{
public:
    virtual ~CatalogueTree() = default;
    virtual void clear() = 0;
    virtual bool addRoot(const QString &key, const QString &text) = 0;
    // Next: directly after the relative node, under the same parent. Child: as the relative node's last child.
    virtual bool addNode(const QString &relativeKey, NodeRelation relation, const QString &key,
                         const QString &text) = 0;
    virtual bool setExpanded(const QString &key, bool expanded) = 0;
    // Makes the node the drop-highlighted and the selected node.
    virtual bool highlightAndSelect(const QString &key) = 0;
};

inline constexpr auto RootNodeKey = "1_";

// A text field as the build compares it: Null stays a null string.
QString catalogueText(const jet::Value &value);
// nodesort as a whole number; a Null, a fraction or text that is no whole number has none.
std::optional<qint64> wholeNumberOf(const jet::Value &value);

// Builds the catalogue from the nodedata records in table order (the first record is the root). Records are
// applied in nodesort order 2, 3, ... up to the record count; a repeated value uses the first record in table
// order and the first missing value ends the build. Never fails: a step the tree refuses is left out.
void buildCatalogueTree(const QList<CatalogueRecord> &records, CatalogueTree &tree);

// Expands and collapses by the user that arrive while another operation holds the data control; they are
// stored once it has returned. A node queued twice is stored once, at its first place: the value stored is
// read from the tree when it is stored, so the later event adds nothing.
class PendingOpenStates
{
public:
    void enqueue(const QString &nodeKey);
    bool isEmpty() const { return m_keys.isEmpty(); }
    QStringList takeAll();

private:
    QStringList m_keys;
};

} // namespace library
