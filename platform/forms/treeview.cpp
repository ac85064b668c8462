#include "platform/forms/treeview.h"

#include "platform/forms/imagelist.h"
#include "platform/forms/twips.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPixmap>
#include <QTreeWidget>

namespace forms {

class TreeWidget : public QTreeWidget
{
public:
    explicit TreeWidget(TreeView *owner)
        : m_owner(owner)
    {
        setHeaderHidden(true);
        setColumnCount(1);
        setRootIsDecorated(true);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setExpandsOnDoubleClick(true);
        // Every row is one line of text beside an icon of the list: rows need not be measured one by one
        // (a tree of thousands of nodes is laid out at every selection).
        setUniformRowHeights(true);
        viewport()->setMouseTracking(true);
        header()->setStretchLastSection(false);
        header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
    void detach() { m_owner = nullptr; }
    void basePress(QMouseEvent *event) { QTreeWidget::mousePressEvent(event); }
    bool inPress = false;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (!m_owner)
            return QTreeWidget::mousePressEvent(event);
        inPress = true;
        m_owner->press(event);
        inPress = false;
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (m_owner)
            m_owner->deliverMouse(viewport(), event, false);
        // Dragging items is not supported; only the left button moves the selection, as before.
        if (event->buttons() & Qt::LeftButton)
            QTreeWidget::mouseMoveEvent(event);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_owner)
            m_owner->deliverMouse(viewport(), event, false);
        QTreeWidget::mouseReleaseEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (m_owner)
            m_owner->deliverMouse(viewport(), event, false);
        if (event->button() == Qt::LeftButton)
            QTreeWidget::mouseDoubleClickEvent(event);
    }

private:
    TreeView *m_owner;
};

Node::Node(TreeView *tree, QTreeWidgetItem *item, const QString &key)
    : m_tree(tree)
    , m_item(item)
    , m_key(key)
{
}

QString Node::text() const
{
    return m_item->text(0);
}

void Node::setText(const QString &text)
{
    m_item->setText(0, text);
}

void Node::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    ++m_tree->m_updating;
    m_item->setExpanded(expanded);
    --m_tree->m_updating;
    raise(expanded ? m_tree->Expand : m_tree->Collapse, *this);
}

void Node::setImages(int image, int selectedImage)
{
    m_image = image;
    m_selectedImage = selectedImage;
    m_tree->applyIcon(this);
}

Node *Node::parent() const
{
    return m_tree->nodeOf(m_item->parent());
}

void Node::setParent(Node *newParent)
{
    if (!newParent)
        throw Error(QStringLiteral("Invalid object: no parent node"));
    for (QTreeWidgetItem *up = newParent->m_item; up; up = up->parent()) {
        if (up == m_item)
            throw Error(QStringLiteral("Failed setting parent: it would introduce a cycle"));
    }
    ++m_tree->m_updating;
    QTreeWidgetItem *oldParent = m_item->parent() ? m_item->parent() : m_tree->tree()->invisibleRootItem();
    oldParent->removeChild(m_item);
    newParent->m_item->addChild(m_item);
    // Qt forgets the expanded state of an item taken out of the tree: give it back, to the subtree too.
    std::function<void(QTreeWidgetItem *)> restore = [&](QTreeWidgetItem *item) {
        if (Node *node = m_tree->nodeOf(item))
            item->setExpanded(node->m_expanded);
        for (int i = 0; i < item->childCount(); ++i)
            restore(item->child(i));
    };
    restore(m_item);
    newParent->m_item->setExpanded(newParent->m_expanded);
    --m_tree->m_updating;
}

int Node::children() const
{
    return m_item->childCount();
}

Node *Node::child() const
{
    return m_item->childCount() ? m_tree->nodeOf(m_item->child(0)) : nullptr;
}

Node *Node::next() const
{
    QTreeWidgetItem *parent = m_item->parent() ? m_item->parent() : m_tree->tree()->invisibleRootItem();
    const int index = parent->indexOfChild(m_item);
    return index + 1 < parent->childCount() ? m_tree->nodeOf(parent->child(index + 1)) : nullptr;
}

Node *Node::previous() const
{
    QTreeWidgetItem *parent = m_item->parent() ? m_item->parent() : m_tree->tree()->invisibleRootItem();
    const int index = parent->indexOfChild(m_item);
    return index > 0 ? m_tree->nodeOf(parent->child(index - 1)) : nullptr;
}

void Node::ensureVisible()
{
    m_tree->tree()->scrollToItem(m_item);
}

TreeView::TreeView(ParentRef parent)
    : Control(new TreeWidget(this), parent.widget())
{
    TreeWidget *widget = tree();
    setMouseWidget(widget->viewport());
    watchFocus(widget);
    QObject::connect(widget, &QTreeWidget::itemExpanded, widget,
                     [this](QTreeWidgetItem *item) { userExpanded(item, true); });
    QObject::connect(widget, &QTreeWidget::itemCollapsed, widget,
                     [this](QTreeWidgetItem *item) { userExpanded(item, false); });
    QObject::connect(widget, &QTreeWidget::currentItemChanged, widget, [this](QTreeWidgetItem *current) {
        if (m_updating)
            return;
        Node *node = nodeOf(current);
        m_selected = node;
        // A selection moved with the keyboard is a node click too; a press raises its own.
        if (node && !tree()->inPress)
            raise(NodeClick, *node);
    });
}

TreeView::~TreeView()
{
    tree()->detach();
    ++m_updating;
    tree()->clear();
}

TreeWidget *TreeView::tree() const
{
    return static_cast<TreeWidget *>(widget());
}

Node *TreeView::nodeOf(QTreeWidgetItem *item) const
{
    return item ? m_byItem.value(item, nullptr) : nullptr;
}

Node *TreeView::node(const QString &key) const
{
    return m_byKey.value(key, nullptr);
}

Node *TreeView::add(const QString &relative, int relationship, const QString &key, const QString &text,
                    int image, int selectedImage)
{
    Node *rel = nullptr;
    if (!relative.isEmpty()) {
        rel = node(relative);
        if (!rel)
            throw Error(QStringLiteral("Element not found: relative \"%1\"").arg(relative));
    }
    return add(rel, relationship, key, text, image, selectedImage);
}

Node *TreeView::add(Node *rel, int relationship, const QString &key, const QString &text, int image,
                    int selectedImage)
{
    if (relationship < First || relationship > Child)
        throw Error(QStringLiteral("Invalid relationship %1").arg(relationship));
    if (rel && nodeOf(rel->m_item) != rel)
        throw Error(QStringLiteral("Invalid object: the node is not in this tree"));
    // The key's place is taken at once: one look-up of the key. Nothing below fails.
    Node **keySlot = nullptr;
    if (!key.isEmpty()) {
        const qsizetype before = m_byKey.size();
        keySlot = &m_byKey[key];
        if (m_byKey.size() == before)
            throw Error(QStringLiteral("Key is not unique in collection: \"%1\"").arg(key));
    }
    QTreeWidgetItem *root = tree()->invisibleRootItem();
    QTreeWidgetItem *parent = root;
    int index = root->childCount();
    if (rel) {
        QTreeWidgetItem *relItem = rel->m_item;
        QTreeWidgetItem *relParent = relItem->parent() ? relItem->parent() : root;
        switch (relationship) {
        case First:
            parent = relParent;
            index = 0;
            break;
        case Last:
            parent = relParent;
            index = relParent->childCount();
            break;
        case Next:
            parent = relParent;
            // Nodes are mostly added after the last child: finding a child's place is a linear search.
            index = relParent->child(relParent->childCount() - 1) == relItem ? relParent->childCount()
                                                                               : relParent->indexOfChild(relItem) + 1;
            break;
        case Previous:
            parent = relParent;
            index = relParent->indexOfChild(relItem);
            break;
        case Child:
            parent = relItem;
            index = relItem->childCount();
            break;
        }
    } else if (relationship == First || relationship == Previous) {
        index = 0;
    }
    ++m_updating;
    // The item is complete before it goes into the tree: each change to an item in the tree is reported to
    // the view.
    auto *item = new QTreeWidgetItem;
    item->setText(0, text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    auto node = std::unique_ptr<Node>(new Node(this, item, key));
    Node *raw = node.get();
    raw->m_image = image;
    raw->m_selectedImage = selectedImage;
    if (keySlot)
        *keySlot = raw;
    applyIcon(raw);
    parent->insertChild(index, item);
    m_nodes.push_back(std::move(node));
    m_byItem.insert(item, raw);
    // A node expanded while it had no children shows expanded once it has one.
    if (parent != root && parent->childCount() == 1) {
        const Node *parentNode = nodeOf(parent);
        parent->setExpanded(parentNode && parentNode->m_expanded);
    }
    --m_updating;
    return raw;
}

void TreeView::forget(QTreeWidgetItem *item)
{
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i));
    Node *node = nodeOf(item);
    if (!node)
        return;
    if (m_selected == node)
        m_selected = nullptr;
    if (m_dropHighlight == node)
        m_dropHighlight = nullptr;
    m_byItem.remove(item);
    m_byKey.remove(node->m_key);
    std::erase_if(m_nodes, [node](const std::unique_ptr<Node> &n) { return n.get() == node; });
}

void TreeView::remove(const QString &key)
{
    Node *target = node(key);
    if (!target)
        throw Error(QStringLiteral("Element not found: \"%1\"").arg(key));
    QTreeWidgetItem *item = target->m_item;
    ++m_updating;
    forget(item);
    delete item;
    --m_updating;
}

void TreeView::reserve(int nodes)
{
    m_byKey.reserve(nodes);
    m_byItem.reserve(nodes);
    m_nodes.reserve(size_t(std::max(nodes, 0)));
}

void TreeView::clear()
{
    ++m_updating;
    m_selected = nullptr;
    m_dropHighlight = nullptr;
    m_byItem.clear();
    m_byKey.clear();
    tree()->clear();
    m_nodes.clear();
    --m_updating;
}

void TreeView::setSelectedItem(Node *node)
{
    if (node && nodeOf(node->m_item) != node)
        throw Error(QStringLiteral("Invalid object: the node is not in this tree"));
    m_selected = node;
    ++m_updating;
    tree()->setCurrentItem(node ? node->m_item : nullptr);
    --m_updating;
}

void TreeView::applyHighlight(Node *node, bool on)
{
    if (!node)
        return;
    const QPalette palette = tree()->palette();
    node->m_item->setBackground(0, on ? palette.brush(QPalette::Highlight) : QBrush());
    node->m_item->setForeground(0, on ? palette.brush(QPalette::HighlightedText) : QBrush());
}

void TreeView::setDropHighlight(Node *node)
{
    if (node && nodeOf(node->m_item) != node)
        throw Error(QStringLiteral("Invalid object: the node is not in this tree"));
    applyHighlight(m_dropHighlight, false);
    m_dropHighlight = node;
    applyHighlight(node, true);
}

Node *TreeView::hitTest(float x, float y) const
{
    const QPoint inControl(toPixels(x), toPixels(y));
    const QPoint inViewport = tree()->viewport()->mapFrom(tree(), inControl);
    return nodeOf(tree()->itemAt(inViewport));
}

void TreeView::setImageList(const ImageList *images)
{
    m_images = images;
    m_icons.clear();
    for (const auto &node : m_nodes)
        applyIcon(node.get());
}

void TreeView::setIndentation(float twips)
{
    tree()->setIndentation(toPixels(twips));
}

void TreeView::applyIcon(Node *node)
{
    if (!m_images || node->m_image <= 0 || node->m_image > m_images->count()) {
        node->m_item->setIcon(0, QIcon());
        return;
    }
    const QImage image = m_images->image(node->m_image);
    QImage selected;
    if (node->m_selectedImage > 0 && node->m_selectedImage <= m_images->count())
        selected = m_images->image(node->m_selectedImage);
    // Nodes showing the same pictures share one icon. The key is the pictures' own (it changes when a
    // picture of the list does), so a list changed after it was set gives new icons.
    const auto key = std::make_pair(image.cacheKey(), selected.isNull() ? qint64(0) : selected.cacheKey());
    auto cached = m_icons.constFind(key);
    if (cached == m_icons.constEnd()) {
        QIcon icon(QPixmap::fromImage(image));
        if (!selected.isNull())
            icon.addPixmap(QPixmap::fromImage(selected), QIcon::Selected);
        cached = m_icons.insert(key, icon);
    }
    node->m_item->setIcon(0, *cached);
}

void TreeView::press(QMouseEvent *event)
{
    TreeWidget *widget = tree();
    deliverMouse(widget->viewport(), event, false);
    // The handler may have rebuilt the tree: look the item up again.
    QTreeWidgetItem *item = widget->itemAt(event->position().toPoint());
    const bool onLabel = item && event->position().x() >= widget->visualItemRect(item).left();
    if (event->button() == Qt::LeftButton) {
        widget->basePress(event);
    } else {
        event->accept();
    }
    if (onLabel && m_byItem.contains(item))
        raise(NodeClick, *m_byItem.value(item));
}

void TreeView::userExpanded(QTreeWidgetItem *item, bool expanded)
{
    if (m_updating)
        return;
    Node *node = nodeOf(item);
    if (!node || node->m_expanded == expanded)
        return;
    node->m_expanded = expanded;
    raise(expanded ? Expand : Collapse, *node);
}

} // namespace forms
