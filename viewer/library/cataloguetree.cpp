// The catalogue tree: built from nodedata during an open, and each node's expanded state stored in its
// record when the user expands or collapses it.
#include "viewer/window/statement.h"

#include "library/catalogue.h"
#include "library/fields.h"
#include "library/opensequence.h"
#include "platform/jet/tableoperations.h"

using forms::step;
using namespace library::fields;

namespace {

// Every node shows image 1 of the image list, image 2 while selected.
constexpr int kNodeImage = 1;
constexpr int kSelectedNodeImage = 2;

// The catalogue build's view of the tree control.
class TreeViewCatalogue : public library::CatalogueTree
{
public:
    TreeViewCatalogue(forms::TreeView &tree, int nodes) : m_tree(tree), m_nodes(nodes) {}

    void clear() override
    {
        step([&] {
            m_tree.clear();
            m_tree.reserve(m_nodes);
        });
    }
    bool addRoot(const QString &key, const QString &text) override
    {
        return step([&] { m_tree.add(QString(), forms::TreeView::Last, key, text, kNodeImage, kSelectedNodeImage); });
    }
    bool addNode(const QString &relativeKey, library::NodeRelation relation, const QString &key,
                 const QString &text) override
    {
        const int relationship =
            relation == library::NodeRelation::Child ? forms::TreeView::Child : forms::TreeView::Next;
        forms::Node *added = nullptr;
        // An empty relative key would add at the top level, where the old control refused it.
        forms::Node *relative = relativeKey.isEmpty() ? nullptr : m_tree.node(relativeKey);
        if (!relative)
            return false;
        step([&] { added = m_tree.add(relative, relationship, key, text, kNodeImage, kSelectedNodeImage); });
        return added != nullptr;
    }
    bool setExpanded(const QString &key, bool expanded) override
    {
        forms::Node *node = m_tree.node(key);
        return node && step([&] { node->setExpanded(expanded); });
    }
    bool highlightAndSelect(const QString &key) override
    {
        forms::Node *node = m_tree.node(key);
        return node && step([&] {
            m_tree.setDropHighlight(node);
            m_tree.setSelectedItem(m_tree.dropHighlight());
        });
    }

private:
    forms::TreeView &m_tree;
    int m_nodes;
};

} // namespace

void statement::BuildCatalogueTree()
{
    // One pass over nodedata in table order; the build then finds each nodesort through these rows, which
    // gives what scanning the table from its first record for each value gave.
    QList<library::CatalogueRecord> records;
    PositionIndex.clear();
    PictureNodeIndex.clear();
    dropAheadPictures();
    // The records are read where they lie: the data control stays where it stood, its bound controls untouched.
    // A field missing from the table reads as Null, as by its name.
    const int nodeKey = Data1.fieldIndex(kNodeKeyField);
    const int nodeText = Data1.fieldIndex(kNodeTextField);
    const int nodeSort = Data1.fieldIndex(kNodeSortField);
    const int keyIndex = Data1.fieldIndex(kKeyIndexField);
    const int nodeParent = Data1.fieldIndex(kNodeParentField);
    const int nodeOpen = Data1.fieldIndex(kNodeOpenField);
    const int nodePicture = Data1.fieldIndex(kNodePictureField);
    records.reserve(int(std::max<qint64>(Data1.recordCount(), 0)));
    for (qint64 at = 0; Data1.hasRecordAt(at); ++at) {
        auto field = [&](int column) { return column < 0 ? jet::Value() : Data1.fieldValueAt(at, column); };
        library::CatalogueRecord r;
        r.nodeKey = library::catalogueText(field(nodeKey));
        r.nodeText = library::catalogueText(field(nodeText));
        r.nodeSort = library::wholeNumberOf(field(nodeSort));
        r.keyIndex = library::catalogueText(field(keyIndex));
        r.nodeParent = library::catalogueText(field(nodeParent));
        r.nodeOpen = library::catalogueText(field(nodeOpen));
        const jet::Value picture = field(nodePicture);
        if (!picture.isNull()) {
            // The first node of a picture is its node: one look-up of the picture's key.
            const qsizetype known = PictureNodeIndex.size();
            QString &node = PictureNodeIndex[picture.toString()];
            if (PictureNodeIndex.size() != known)
                node = r.nodeKey;
        }
        records.append(std::move(r));
    }
    TreeViewCatalogue tree(TreeView1, int(records.size()));
    // The view reads the finished tree once, with its open states, rather than following each step.
    forms::TreeView::Fill fill(TreeView1);
    library::buildCatalogueTree(records, tree);
}

void statement::TreeView1_Expand(forms::Node &node)
{
    SaveNodeOpenState(node);
}

void statement::TreeView1_Collapse(forms::Node &node)
{
    SaveNodeOpenState(node);
}

void statement::SaveNodeOpenState(forms::Node &node)
{
    // A build sets expanded states with TreeReady false: they are never stored.
    if (!TreeReady)
        return;
    // Another operation has the data control (perhaps on the other table): stored when it has returned.
    if (isDataControlHeld()) {
        PendingOpenStates.enqueue(node.key());
        return;
    }
    const QString key = node.key();
    DataControlHold hold(*this);
    const qint64 shownPosition = Data1.absolutePosition();

    jet::SwitchDataTable(Data1, QString::fromLatin1(library::NodeTableName));
    if (jet::ScanForValue(Data1, kNodeKeyField, jet::Value::fromText(key))) {
        // The state is read from the tree now, not from the event: a queued event stores the state the node
        // has when it is stored.
        forms::Node *current = TreeView1.node(key);
        if (current) {
            const QString value = current->expanded() ? QStringLiteral("1") : QStringLiteral("0");
            // A refused write (a library that cannot be written, a field of another length) is not stored.
            if (Data1.edit()) {
                if (!Data1.setFieldText(kNodeOpenField, value) || !Data1.update())
                    Data1.cancelUpdate();
            }
        }
    }
    step([&] { TreeView1.setSelectedItem(TreeView1.dropHighlight()); });

    jet::SwitchDataTable(Data1, QString::fromLatin1(library::PictureTableName));
    if (shownPosition >= 0)
        Data1.move(shownPosition);
    showRecordContents();
}
