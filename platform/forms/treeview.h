#pragma once

#include "platform/forms/control.h"

#include <QFont>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QModelIndex>
#include <QSize>

#include <memory>
#include <optional>
#include <vector>

namespace forms {

class ImageList;
class TreeView;
class TreeModel;
class TreeWidget;
class TreeDelegate;

// A node of the tree control. Nodes live in the tree's own storage; a Node pointer stays valid until the
// node is removed or the tree cleared.
class Node
{
    struct Make
    {
        explicit Make() = default;
    };

public:
    Node(Make, TreeView *tree, Node *parent, const QString &key, const QString &text);

    QString key() const { return m_key; }
    QString text() const { return m_text; }
    void setText(const QString &text);
    bool expanded() const { return m_expanded; }
    // Raises the tree's Expand or Collapse handler when the state really changes. A node deeper than the
    // deepest level the tree shows open stays collapsed.
    void setExpanded(bool expanded);
    int image() const { return m_image; }
    int selectedImage() const { return m_selectedImage; }
    void setImages(int image, int selectedImage);
    Node *parent() const;
    // Moves the node (with its children) to be the last child of newParent.
    void setParent(Node *newParent);
    int children() const { return int(m_children.size()); }
    Node *child() const; // first child
    Node *next() const;
    Node *previous() const;
    // 0 for a top-level node.
    int level() const { return m_level; }
    void ensureVisible();
    // The node's own back colour, shown whenever it is not drop-highlighted.
    OleColor backColor() const { return m_backColor.value_or(WindowBackground); }
    void setBackColor(OleColor color);

private:
    friend class TreeView;
    friend class TreeModel;
    friend class TreeDelegate;
    TreeView *m_tree;
    Node *m_parent; // the tree's hidden top node for a top-level node
    QString m_key;
    QString m_text;
    std::vector<Node *> m_children;
    int m_row = 0;   // place among the parent's children
    int m_level = 0; // 0 at the top level
    int m_image = 0;
    int m_selectedImage = 0;
    bool m_expanded = false;
    std::optional<OleColor> m_backColor;
    // The row's size as last measured, valid while m_measured is the tree's measure (see TreeView).
    QSize m_size;
    quint32 m_measured = 0;
};

// The tree control (MSComctlLib.TreeView) whole: nodes with keys, added relative to another node,
// the selected node and the drop-highlighted node, hit test, and its events. The user's expand and
// collapse raise Expand and Collapse; a press with either button raises MouseDown and then, on a
// node's label (its picture and text), NodeClick (Qt's tree reports no item click for the right button, and
// the right button does not move the selection). A press beside every label, and a drag, select nothing; the
// button beside a node opens or closes it. Node texts are never edited in place.
//
// The nodes are kept in one store and shown through a model that reads them as they are: a node costs no
// widget item. Any depth of nodes can be held, but the view lays out open levels recursively, so nodes from
// kDeepestOpenLevel down are never open: their children are held but not shown.
class TreeView : public Control
{
public:
    enum Relationship { First = 0, Last = 1, Next = 2, Previous = 3, Child = 4 };

    // The deepest level (0 at the top) whose nodes can be open. Measured (bench/catalogue): laying out and
    // painting the view takes 320 bytes of stack per open level, so 4,000 open levels take 1.2 MiB, well
    // inside the 8 MiB a process's main thread has by default, with room for what calls it.
    static constexpr int kDeepestOpenLevel = 4000;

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
    int nodeCount() const { return m_count; }
    void remove(const QString &key);
    void clear();

    // While a fill is under way the view is told nothing node by node: it reads the whole tree again when
    // the fill ends. For building a tree of many nodes at once; fills may nest.
    class Fill
    {
    public:
        explicit Fill(TreeView &tree);
        ~Fill();
        Fill(const Fill &) = delete;
        Fill &operator=(const Fill &) = delete;

    private:
        TreeView &m_tree;
    };

    Node *selectedItem() const { return m_selected; }
    void setSelectedItem(Node *node);
    Node *dropHighlight() const { return m_dropHighlight; }
    void setDropHighlight(Node *node);
    // The node whose label (picture or text) is at (x, y), twips from the control's top-left corner; nullptr
    // beside every label, in a row's indentation or right of its text too.
    Node *hitTest(float x, float y) const;

    void setImageList(const ImageList *images);
    void setIndentation(float twips);
    // The style's connecting lines between nodes (off unless asked for).
    bool lines() const { return m_lines; }
    void setLines(bool lines);
    // Scrolls the tree to its left edge.
    void scrollToLeft();

    std::function<void(Node &)> NodeClick;
    std::function<void(Node &)> Expand;
    std::function<void(Node &)> Collapse;

    // Measures ahead, at idle, the rows that selecting node would bring into view when its parent is closed:
    // its siblings nearest to it, as many as the view measures to fit its column. The selection then lays no
    // text of theirs out. Nothing is shown or opened.
    void measureAhead(const Node *node);

    // The view's index of a node; invalid for a node the view does not show (under a node too deep to open).
    QModelIndex indexOf(const Node *node) const;
    Node *nodeOf(const QModelIndex &index) const;

private:
    friend class Node;
    friend class TreeModel;
    friend class TreeWidget;
    friend class TreeDelegate;
    TreeWidget *tree() const;
    bool shown(const Node *node) const; // the view has an index for it
    bool showsChildren(const Node *parent) const; // the view is told of changes to its children now
    bool filling() const { return m_filling > 0; }
    void endFill();
    QIcon iconOf(const Node *node) const;
    // The cache key of picture index of the list; 0 for none.
    qint64 pictureKey(int index) const;
    // Whether the node's pictures in the list are those the rows were measured with; notePictures() notes them.
    bool picturesAsMeasured(const Node *node) const;
    void notePictures();
    void nodeChanged(Node *node);
    void nodeRecoloured(Node *node);
    void showExpanded(Node *node);
    void renumber(Node *parent, int from);
    void forget(Node *node);
    void press(QMouseEvent *event);
    void userExpanded(const QModelIndex &index, bool expanded);
    void remeasure() { ++m_measure; }

    // Nodes in chunks that never move: one allocation per chunk, not per node.
    static constexpr size_t kStoreChunk = 512;
    std::vector<std::vector<Node>> m_store;
    Node m_top; // parent of the top-level nodes; not a node of the tree
    QHash<QString, Node *> m_byKey;
    int m_count = 0;
    TreeModel *m_model;
    TreeDelegate *m_delegate;
    Node *m_selected = nullptr;
    Node *m_dropHighlight = nullptr;
    const ImageList *m_images = nullptr;
    mutable QHash<std::pair<qint64, qint64>, QIcon> m_icons;
    // Rows are measured once and their sizes kept in their nodes: the header fits the column to the widest of
    // up to a thousand rows at every layout (an expand, a scroll to a row), and measuring a row lays its text
    // out. A node's measure goes with its text or pictures; all go with the view's font or style, or a picture
    // of the list replaced.
    quint32 m_measure = 1;
    QFont m_measuredFont;
    QSize m_measuredDecoration;
    QList<qint64> m_measuredPictures;
    int m_updating = 0;
    int m_filling = 0;
    bool m_lines = false;
};

} // namespace forms
