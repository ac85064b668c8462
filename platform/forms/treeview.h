#pragma once

#include "platform/forms/control.h"

#include <QHash>
#include <QIcon>

#include <memory>
#include <vector>

class QTreeWidgetItem;

namespace forms {

class ImageList;
class TreeView;
class TreeWidget;

// A node of the tree control.
class Node
{
public:
    QString key() const { return m_key; }
    QString text() const;
    void setText(const QString &text);
    bool expanded() const { return m_expanded; }
    // Raises the tree's Expand or Collapse handler when the state really changes.
    void setExpanded(bool expanded);
    int image() const { return m_image; }
    int selectedImage() const { return m_selectedImage; }
    void setImages(int image, int selectedImage);
    Node *parent() const;
    // Moves the node (with its children) to be the last child of newParent.
    void setParent(Node *newParent);
    int children() const;
    Node *child() const; // first child
    Node *next() const;
    Node *previous() const;
    void ensureVisible();
    QTreeWidgetItem *item() const { return m_item; }

private:
    friend class TreeView;
    Node(TreeView *tree, QTreeWidgetItem *item, const QString &key);
    TreeView *m_tree;
    QTreeWidgetItem *m_item;
    QString m_key;
    bool m_expanded = false;
    int m_image = 0;
    int m_selectedImage = 0;
};

// The tree control (MSComctlLib.TreeView) whole: nodes with keys, added relative to another node,
// the selected node and the drop-highlighted node, hit test, and its events. The user's expand and
// collapse raise Expand and Collapse; a press with either button raises MouseDown and then, on a
// node's label, NodeClick (Qt's tree reports no item click for the right button, and the right button
// does not move the selection). Node texts are never edited in place.
class TreeView : public Control
{
public:
    enum Relationship { First = 0, Last = 1, Next = 2, Previous = 3, Child = 4 };

    explicit TreeView(ParentRef parent);
    ~TreeView() override;

    // Nodes.Add(relative, relationship, key, text, image, selectedImage): an empty relative adds at the
    // top level. A key already in the tree, or a relative key that is not, fails.
    Node *add(const QString &relative, int relationship, const QString &key, const QString &text,
              int image = 0, int selectedImage = 0);
    // The same relative to a node of this tree (nullptr: the top level).
    Node *add(Node *relative, int relationship, const QString &key, const QString &text, int image = 0,
              int selectedImage = 0);
    // Room for this many nodes, for a tree about to be filled.
    void reserve(int nodes);
    Node *node(const QString &key) const;
    int nodeCount() const { return int(m_nodes.size()); }
    void remove(const QString &key);
    void clear();

    Node *selectedItem() const { return m_selected; }
    void setSelectedItem(Node *node);
    Node *dropHighlight() const { return m_dropHighlight; }
    void setDropHighlight(Node *node);
    // The node at (x, y), twips from the control's top-left corner; nullptr when none.
    Node *hitTest(float x, float y) const;

    void setImageList(const ImageList *images);
    void setIndentation(float twips);

    std::function<void(Node &)> NodeClick;
    std::function<void(Node &)> Expand;
    std::function<void(Node &)> Collapse;

    // Node of a Qt item of this tree.
    Node *nodeOf(QTreeWidgetItem *item) const;

private:
    friend class Node;
    friend class TreeWidget;
    TreeWidget *tree() const;
    void applyIcon(Node *node);
    void applyHighlight(Node *node, bool on);
    void forget(QTreeWidgetItem *item);
    void press(QMouseEvent *event);
    void userExpanded(QTreeWidgetItem *item, bool expanded);

    std::vector<std::unique_ptr<Node>> m_nodes;
    QHash<QString, Node *> m_byKey;
    QHash<QTreeWidgetItem *, Node *> m_byItem;
    Node *m_selected = nullptr;
    Node *m_dropHighlight = nullptr;
    const ImageList *m_images = nullptr;
    QHash<std::pair<qint64, qint64>, QIcon> m_icons;
    int m_updating = 0;
};

} // namespace forms
