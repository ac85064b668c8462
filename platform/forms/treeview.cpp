#include "platform/forms/treeview.h"

#include "platform/forms/imagelist.h"
#include "platform/forms/twips.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>

namespace forms {

// The view's reading of the node store: an index points at its node, and nothing is copied out of it.
class TreeModel : public QAbstractItemModel
{
public:
    explicit TreeModel(TreeView *owner, QObject *parent)
        : QAbstractItemModel(parent)
        , m_owner(owner)
    {
    }

    void detach()
    {
        beginResetModel();
        m_owner = nullptr;
        endResetModel();
    }
    using QAbstractItemModel::beginInsertRows;
    using QAbstractItemModel::beginRemoveRows;
    using QAbstractItemModel::beginResetModel;
    using QAbstractItemModel::endInsertRows;
    using QAbstractItemModel::endRemoveRows;
    using QAbstractItemModel::endResetModel;

    // Whether the view is shown the node's children.
    static bool opens(const Node *node) { return node->m_level < TreeView::kDeepestOpenLevel; }

    QModelIndex indexOf(const Node *node) const
    {
        return m_owner && node != &m_owner->m_top ? createIndex(node->m_row, 0, const_cast<Node *>(node))
                                                  : QModelIndex();
    }
    Node *nodeAt(const QModelIndex &index) const
    {
        return index.isValid() ? static_cast<Node *>(index.internalPointer()) : &m_owner->m_top;
    }

    QModelIndex index(int row, int column, const QModelIndex &parent) const override
    {
        if (!m_owner || column != 0 || row < 0)
            return {};
        const Node *p = nodeAt(parent);
        if (!opens(p) || row >= p->children())
            return {};
        return createIndex(row, 0, p->m_children[size_t(row)]);
    }
    QModelIndex parent(const QModelIndex &index) const override
    {
        if (!m_owner || !index.isValid())
            return {};
        return indexOf(nodeAt(index)->m_parent);
    }
    int rowCount(const QModelIndex &parent) const override
    {
        if (!m_owner || parent.column() > 0)
            return 0;
        const Node *p = nodeAt(parent);
        return opens(p) ? p->children() : 0;
    }
    int columnCount(const QModelIndex &) const override { return 1; }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        if (!m_owner || !index.isValid())
            return Qt::NoItemFlags;
        Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        if (!opens(nodeAt(index)))
            flags |= Qt::ItemNeverHasChildren;
        return flags;
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!m_owner || !index.isValid())
            return {};
        const Node *node = nodeAt(index);
        switch (role) {
        case Qt::DisplayRole:
            return node->m_text;
        case Qt::DecorationRole:
            return m_owner->iconOf(node);
        case Qt::BackgroundRole:
            if (node == m_owner->m_dropHighlight)
                return m_owner->tree() ? m_owner->widget()->palette().brush(QPalette::Highlight) : QVariant();
            if (node->m_backColor)
                return QBrush(toQColor(*node->m_backColor));
            return {};
        case Qt::ForegroundRole:
            if (node == m_owner->m_dropHighlight)
                return m_owner->tree() ? m_owner->widget()->palette().brush(QPalette::HighlightedText) : QVariant();
            return {};
        default:
            return {};
        }
    }

private:
    TreeView *m_owner;
};

// Measures each row once (see TreeView::m_measure): a node keeps its size until its text or its pictures
// change, and every node's goes with the view's font, icon size or style, or a picture of the list.
class TreeDelegate : public QStyledItemDelegate
{
public:
    TreeDelegate(TreeView *owner, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_owner(owner)
    {
    }
    void detach() { m_owner = nullptr; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        Node *node = m_owner ? m_owner->nodeOf(index) : nullptr;
        if (!node)
            return QStyledItemDelegate::sizeHint(option, index);
        TreeView &tree = *m_owner;
        if (option.font != tree.m_measuredFont || option.decorationSize != tree.m_measuredDecoration
            || !tree.picturesAsMeasured(node)) {
            tree.m_measuredFont = option.font;
            tree.m_measuredDecoration = option.decorationSize;
            tree.notePictures();
            tree.remeasure();
        }
        if (node->m_measured != tree.m_measure) {
            node->m_size = QStyledItemDelegate::sizeHint(option, index);
            node->m_measured = tree.m_measure;
        }
        return node->m_size;
    }

private:
    TreeView *m_owner;
};

class TreeWidget : public QTreeView
{
public:
    explicit TreeWidget(TreeView *owner)
        : m_owner(owner)
    {
        setHeaderHidden(true);
        setRootIsDecorated(true);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setExpandsOnDoubleClick(true);
        // Every row is one line of text beside an icon of the list: rows need not be measured one by one
        // (a tree of thousands of nodes is laid out at every selection).
        setUniformRowHeights(true);
        viewport()->setMouseTracking(true);
    }
    void sizeHeader()
    {
        header()->setStretchLastSection(false);
        header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    }
    void detach() { m_owner = nullptr; }
    void viewItemOption(QStyleOptionViewItem *option) const { initViewItemOption(option); }
    bool lines = false;
    // A point finds a node only on its label, its picture and its text: the row's indentation and the room
    // right of the text find none, so that a press there neither selects nor clicks a node.
    QModelIndex indexAt(const QPoint &point) const override
    {
        const QModelIndex index = QTreeView::indexAt(point);
        return !m_owner || !index.isValid() || labelRect(index).contains(point) ? index : QModelIndex();
    }
    void basePress(QMouseEvent *event) { QTreeView::mousePressEvent(event); }
    bool inPress = false;
    // True while a key of the user's is handled: only then is a change of the current item a node click
    // (Qt also moves it by itself, on the first focus for instance).
    bool inKey = false;

protected:
    void changeEvent(QEvent *event) override
    {
        if (m_owner && event->type() == QEvent::StyleChange)
            m_owner->remeasure();
        QTreeView::changeEvent(event);
    }
    void drawBranches(QPainter *painter, const QRect &rect, const QModelIndex &index) const override
    {
        if (lines)
            drawLines(painter, rect, index);
        QTreeView::drawBranches(painter, rect, index);
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        const bool outer = inKey;
        inKey = true;
        QTreeView::keyPressEvent(event);
        inKey = outer;
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (!m_owner)
            return QTreeView::mousePressEvent(event);
        inPress = true;
        m_pressedLabel = indexAt(event->position().toPoint());
        m_owner->press(event);
        inPress = false;
    }
    // A press that finds no node leaves the selection as it is: Qt would clear the selection and keep the
    // current item, and the tree would show no node selected while one is. Qt also selects at the release
    // whatever label it comes on when the press selected nothing (beside a label, or on the node already
    // selected): a release selects only the node its press was on.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index, const QEvent *event) const override
    {
        if (m_owner && event) {
            const QEvent::Type type = event->type();
            if (!index.isValid()
                && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
                    || type == QEvent::MouseButtonDblClick))
                return QItemSelectionModel::NoUpdate;
            if (type == QEvent::MouseButtonRelease && m_pressedLabel != index)
                return QItemSelectionModel::NoUpdate;
        }
        return QTreeView::selectionCommand(index, event);
    }
    // Moves do not reach Qt's view: with the left button held it would select the node under the mouse, a
    // selection without a click.
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!m_owner)
            return QTreeView::mouseMoveEvent(event);
        m_owner->deliverMouse(viewport(), event, false);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (m_owner)
            m_owner->deliverMouse(viewport(), event, false);
        QTreeView::mouseReleaseEvent(event);
    }
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (m_owner)
            m_owner->deliverMouse(viewport(), event, false);
        if (event->button() == Qt::LeftButton)
            QTreeView::mouseDoubleClickEvent(event);
    }

private:
    // The node's picture and text as the delegate lays them out from the left of its cell, as wide as the row
    // was measured.
    QRect labelRect(const QModelIndex &index) const
    {
        const QRect cell = visualRect(index);
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        const int width = std::min(itemDelegate()->sizeHint(option, index).width(), cell.width());
        return QRect(isRightToLeft() ? cell.right() + 1 - width : cell.left(), cell.top(), width, cell.height());
    }

    // Dotted lines joining each node to its parent's line and to its later siblings.
    void drawLines(QPainter *painter, const QRect &rect, const QModelIndex &index) const
    {
        auto hasNextSibling = [](const QModelIndex &at) { return at.sibling(at.row() + 1, 0).isValid(); };
        const int indent = indentation();
        const int midY = rect.center().y();
        const int ownX = rect.right() + 1 - indent + indent / 2;
        painter->save();
        painter->setPen(QPen(QColor(128, 128, 128), 1, Qt::DotLine));
        painter->drawLine(ownX, midY, rect.right(), midY);
        const bool fromAbove = index.row() > 0 || index.parent().isValid();
        painter->drawLine(ownX, fromAbove ? rect.top() : midY, ownX, hasNextSibling(index) ? rect.bottom() : midY);
        // The columns of its ancestors: a line goes on through the row where an ancestor has later siblings.
        int column = 1;
        for (QModelIndex up = index.parent(); up.isValid(); up = up.parent(), ++column) {
            if (hasNextSibling(up)) {
                const int x = ownX - column * indent;
                painter->drawLine(x, rect.top(), x, rect.bottom());
            }
        }
        painter->restore();
    }

    TreeView *m_owner;
    QPersistentModelIndex m_pressedLabel;
};

Node::Node(Make, TreeView *tree, Node *parent, const QString &key, const QString &text)
    : m_tree(tree)
    , m_parent(parent)
    , m_key(key)
    , m_text(text)
    , m_level(parent ? parent->m_level + 1 : -1)
{
}

void Node::setText(const QString &text)
{
    m_text = text;
    m_measured = 0;
    m_tree->nodeChanged(this);
}

void Node::setExpanded(bool expanded)
{
    if (expanded == m_expanded || (expanded && !TreeModel::opens(this)))
        return;
    m_expanded = expanded;
    m_tree->showExpanded(this);
    raise(expanded ? m_tree->Expand : m_tree->Collapse, *this);
}

void Node::setImages(int image, int selectedImage)
{
    m_image = image;
    m_selectedImage = selectedImage;
    m_measured = 0;
    m_tree->nodeChanged(this);
}

Node *Node::parent() const
{
    return m_parent == &m_tree->m_top ? nullptr : m_parent;
}

void Node::setParent(Node *newParent)
{
    if (!newParent || !newParent->m_parent || newParent->m_tree != m_tree)
        throw Error(QStringLiteral("Invalid object: no parent node"));
    for (const Node *up = newParent; up; up = up->m_parent) {
        if (up == this)
            throw Error(QStringLiteral("Failed setting parent: it would introduce a cycle"));
    }
    TreeView &tree = *m_tree;
    TreeModel &model = *tree.m_model;
    const bool live = !tree.filling();
    ++tree.m_updating;
    Node *oldParent = m_parent;
    const bool wasShown = tree.showsChildren(oldParent);
    if (wasShown)
        model.beginRemoveRows(model.indexOf(oldParent), m_row, m_row);
    oldParent->m_children.erase(oldParent->m_children.begin() + m_row);
    tree.renumber(oldParent, m_row);
    if (wasShown)
        model.endRemoveRows();

    const bool nowShown = tree.showsChildren(newParent);
    const int row = newParent->children();
    if (nowShown)
        model.beginInsertRows(model.indexOf(newParent), row, row);
    m_parent = newParent;
    m_row = row;
    newParent->m_children.push_back(this);
    // The subtree's levels follow; a node that comes to lie too deep to open is closed.
    std::vector<Node *> pending{this};
    while (!pending.empty()) {
        Node *node = pending.back();
        pending.pop_back();
        node->m_level = node->m_parent->m_level + 1;
        if (!TreeModel::opens(node))
            node->m_expanded = false;
        pending.insert(pending.end(), node->m_children.begin(), node->m_children.end());
    }
    if (nowShown)
        model.endInsertRows();
    // The view forgets the open state of rows taken out of it: give it back.
    if (live) {
        pending.push_back(this);
        while (!pending.empty()) {
            Node *node = pending.back();
            pending.pop_back();
            if (node->m_expanded)
                tree.showExpanded(node);
            pending.insert(pending.end(), node->m_children.begin(), node->m_children.end());
        }
        tree.showExpanded(newParent);
    }
    --tree.m_updating;
}

Node *Node::child() const
{
    return m_children.empty() ? nullptr : m_children.front();
}

Node *Node::next() const
{
    const auto &siblings = m_parent->m_children;
    return size_t(m_row) + 1 < siblings.size() ? siblings[size_t(m_row) + 1] : nullptr;
}

Node *Node::previous() const
{
    return m_row > 0 ? m_parent->m_children[size_t(m_row) - 1] : nullptr;
}

void Node::ensureVisible()
{
    const QModelIndex index = m_tree->indexOf(this);
    if (index.isValid())
        m_tree->tree()->scrollTo(index);
}

TreeView::TreeView(ParentRef parent)
    : Control(new TreeWidget(this), parent.widget())
    , m_top(Node::Make(), this, nullptr, QString(), QString())
{
    TreeWidget *widget = tree();
    m_model = new TreeModel(this, widget);
    widget->setModel(m_model);
    m_delegate = new TreeDelegate(this, widget);
    widget->setItemDelegate(m_delegate);
    widget->sizeHeader();
    setMouseWidget(widget->viewport());
    watchFocus(widget);
    QObject::connect(widget, &QTreeView::expanded, widget,
                     [this](const QModelIndex &index) { userExpanded(index, true); });
    QObject::connect(widget, &QTreeView::collapsed, widget,
                     [this](const QModelIndex &index) { userExpanded(index, false); });
    QObject::connect(widget->selectionModel(), &QItemSelectionModel::currentChanged, widget,
                     [this](const QModelIndex &current) {
                         if (m_updating)
                             return;
                         Node *node = nodeOf(current);
                         m_selected = node;
                         // A selection moved with the keyboard is a node click too; a press raises its own.
                         // A change that Qt makes by itself is none.
                         if (node && tree()->inKey && !tree()->inPress)
                             raise(NodeClick, *node);
                     });
}

TreeView::~TreeView()
{
    ++m_updating;
    if (TreeWidget *widget = tree()) {
        widget->detach();
        m_delegate->detach();
        m_model->detach();
    }
}

TreeWidget *TreeView::tree() const
{
    return static_cast<TreeWidget *>(widget());
}

QModelIndex TreeView::indexOf(const Node *node) const
{
    return node && !filling() && shown(node) ? m_model->indexOf(node) : QModelIndex();
}

Node *TreeView::nodeOf(const QModelIndex &index) const
{
    return index.isValid() && index.model() == m_model ? m_model->nodeAt(index) : nullptr;
}

bool TreeView::shown(const Node *node) const
{
    // Every node above it opens: levels above the deepest open one.
    return node->m_parent && node->m_level <= kDeepestOpenLevel;
}

bool TreeView::showsChildren(const Node *parent) const
{
    // A node that opens lies above the deepest open level, so it is shown itself.
    return !filling() && TreeModel::opens(parent);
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
    if (rel && (rel->m_tree != this || !rel->m_parent))
        throw Error(QStringLiteral("Invalid object: the node is not in this tree"));
    // The key's place is taken at once: one look-up of the key. Nothing below fails.
    Node **keySlot = nullptr;
    if (!key.isEmpty()) {
        const qsizetype before = m_byKey.size();
        keySlot = &m_byKey[key];
        if (m_byKey.size() == before)
            throw Error(QStringLiteral("Key is not unique in collection: \"%1\"").arg(key));
    }
    Node *parent = &m_top;
    int index = m_top.children();
    if (rel) {
        switch (relationship) {
        case First:
            parent = rel->m_parent;
            index = 0;
            break;
        case Last:
            parent = rel->m_parent;
            index = parent->children();
            break;
        case Next:
            parent = rel->m_parent;
            index = rel->m_row + 1;
            break;
        case Previous:
            parent = rel->m_parent;
            index = rel->m_row;
            break;
        case Child:
            parent = rel;
            index = rel->children();
            break;
        }
    } else if (relationship == First || relationship == Previous) {
        index = 0;
    }
    const bool live = showsChildren(parent);
    ++m_updating;
    if (live)
        m_model->beginInsertRows(m_model->indexOf(parent), index, index);
    if (m_store.empty() || m_store.back().size() == m_store.back().capacity()) {
        m_store.emplace_back();
        m_store.back().reserve(kStoreChunk);
    }
    Node *node = &m_store.back().emplace_back(Node::Make(), this, parent, key, text);
    node->m_image = image;
    node->m_selectedImage = selectedImage;
    node->m_row = index;
    parent->m_children.insert(parent->m_children.begin() + index, node);
    renumber(parent, index + 1);
    if (keySlot)
        *keySlot = node;
    ++m_count;
    if (live)
        m_model->endInsertRows();
    // A node expanded while it had no children shows expanded once it has one.
    if (parent != &m_top && parent->children() == 1 && parent->m_expanded)
        showExpanded(parent);
    --m_updating;
    return node;
}

void TreeView::renumber(Node *parent, int from)
{
    for (size_t i = size_t(from); i < parent->m_children.size(); ++i)
        parent->m_children[i]->m_row = int(i);
}

void TreeView::forget(Node *gone)
{
    // The subtree is walked with a list of its own: a tree may be deeper than the stack allows recursion.
    std::vector<Node *> pending{gone};
    while (!pending.empty()) {
        Node *node = pending.back();
        pending.pop_back();
        if (m_selected == node)
            m_selected = nullptr;
        if (m_dropHighlight == node)
            m_dropHighlight = nullptr;
        if (!node->m_key.isEmpty())
            m_byKey.remove(node->m_key);
        --m_count;
        pending.insert(pending.end(), node->m_children.begin(), node->m_children.end());
        // Left in the store, out of the tree, until it is cleared.
        node->m_parent = nullptr;
    }
}

void TreeView::remove(const QString &key)
{
    Node *target = node(key);
    if (!target)
        throw Error(QStringLiteral("Element not found: \"%1\"").arg(key));
    Node *parent = target->m_parent;
    const int row = target->m_row;
    const bool live = showsChildren(parent);
    ++m_updating;
    if (live)
        m_model->beginRemoveRows(m_model->indexOf(parent), row, row);
    parent->m_children.erase(parent->m_children.begin() + row);
    renumber(parent, row);
    forget(target);
    if (live)
        m_model->endRemoveRows();
    --m_updating;
}

void TreeView::reserve(int nodes)
{
    m_byKey.reserve(nodes);
}

void TreeView::clear()
{
    ++m_updating;
    const bool live = !filling();
    if (live)
        m_model->beginResetModel();
    m_selected = nullptr;
    m_dropHighlight = nullptr;
    m_byKey.clear();
    m_top.m_children.clear();
    // Nodes hold no pointers that need walking: the store goes in one piece, however deep the tree.
    m_store.clear();
    m_count = 0;
    if (live)
        m_model->endResetModel();
    --m_updating;
}

TreeView::Fill::Fill(TreeView &tree)
    : m_tree(tree)
{
    if (m_tree.m_filling++ == 0)
        m_tree.m_model->beginResetModel();
}

TreeView::Fill::~Fill()
{
    if (--m_tree.m_filling == 0)
        m_tree.endFill();
}

void TreeView::endFill()
{
    ++m_updating;
    m_model->endResetModel();
    // The view has forgotten every open state and the current row: it is told them again.
    for (std::vector<Node> &chunk : m_store) {
        for (Node &node : chunk) {
            if (node.m_parent && node.m_expanded)
                showExpanded(&node);
        }
    }
    tree()->setCurrentIndex(indexOf(m_selected));
    --m_updating;
}

void TreeView::showExpanded(Node *node)
{
    if (filling() || !TreeModel::opens(node))
        return;
    const QModelIndex index = indexOf(node);
    if (!index.isValid())
        return;
    ++m_updating;
    tree()->setExpanded(index, node->m_expanded);
    --m_updating;
}

void TreeView::nodeChanged(Node *node)
{
    const QModelIndex index = indexOf(node);
    if (index.isValid())
        emit m_model->dataChanged(index, index);
}

void TreeView::nodeRecoloured(Node *node)
{
    // Colours change no node's size: its row is repainted, where a change of its data would have the header
    // measure the widths of up to a thousand rows again (previous and next move the highlight at every step).
    const QModelIndex index = indexOf(node);
    if (index.isValid())
        tree()->viewport()->update(tree()->visualRect(index));
}

void TreeView::setSelectedItem(Node *node)
{
    if (node && (node->m_tree != this || !node->m_parent))
        throw Error(QStringLiteral("Invalid object: the node is not in this tree"));
    m_selected = node;
    if (filling())
        return;
    ++m_updating;
    tree()->setCurrentIndex(indexOf(node));
    --m_updating;
}

void TreeView::setDropHighlight(Node *node)
{
    if (node && (node->m_tree != this || !node->m_parent))
        throw Error(QStringLiteral("Invalid object: the node is not in this tree"));
    Node *old = m_dropHighlight;
    m_dropHighlight = node;
    if (old)
        nodeRecoloured(old);
    if (node)
        nodeRecoloured(node);
}

void TreeView::measureAhead(const Node *node)
{
    if (!node || node->m_tree != this || !node->m_parent || node->m_parent == &m_top || filling()
        || !TreeModel::opens(node->m_parent))
        return;
    TreeWidget *widget = tree();
    const QModelIndex parent = indexOf(node->m_parent);
    if (!parent.isValid() || widget->isExpanded(parent))
        return;
    QStyleOptionViewItem option;
    widget->viewItemOption(&option);
    const std::vector<Node *> &siblings = node->m_parent->m_children;
    const int precision = widget->header()->resizeContentsPrecision();
    const int reach = precision < 0 ? int(siblings.size()) : precision / 2;
    const int from = std::max(0, node->m_row - reach);
    const int to = int(std::min<qint64>(qint64(siblings.size()), qint64(node->m_row) + reach + 1));
    for (int row = from; row < to; ++row)
        m_delegate->sizeHint(option, m_model->indexOf(siblings[size_t(row)]));
}

Node *TreeView::hitTest(float x, float y) const
{
    const QPoint inControl(toPixels(x), toPixels(y));
    const QPoint inViewport = tree()->viewport()->mapFrom(tree(), inControl);
    return nodeOf(tree()->indexAt(inViewport));
}

void TreeView::setImageList(const ImageList *images)
{
    m_images = images;
    m_icons.clear();
    tree()->viewport()->update();
}

void Node::setBackColor(OleColor color)
{
    m_backColor = color;
    m_tree->nodeRecoloured(this);
}

void TreeView::setLines(bool lines)
{
    m_lines = lines;
    tree()->lines = lines;
    tree()->viewport()->update();
}

void TreeView::scrollToLeft()
{
    tree()->horizontalScrollBar()->setValue(0);
}

void TreeView::setIndentation(float twips)
{
    tree()->setIndentation(toPixels(twips));
}

qint64 TreeView::pictureKey(int index) const
{
    return m_images && index > 0 && index <= m_images->count() ? m_images->image(index).cacheKey() : 0;
}

bool TreeView::picturesAsMeasured(const Node *node) const
{
    auto then = [&](int index) {
        return index > 0 && index <= m_measuredPictures.size() ? m_measuredPictures.at(index - 1) : qint64(0);
    };
    return pictureKey(node->m_image) == then(node->m_image)
           && pictureKey(node->m_selectedImage) == then(node->m_selectedImage);
}

void TreeView::notePictures()
{
    m_measuredPictures.clear();
    for (int i = 1; m_images && i <= m_images->count(); ++i)
        m_measuredPictures.append(pictureKey(i));
}

QIcon TreeView::iconOf(const Node *node) const
{
    if (!m_images || node->m_image <= 0 || node->m_image > m_images->count())
        return QIcon();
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
    return *cached;
}

void TreeView::press(QMouseEvent *event)
{
    TreeWidget *widget = tree();
    deliverMouse(widget->viewport(), event, false);
    // The handler may have rebuilt the tree: look the node up again.
    const bool onLabel = widget->indexAt(event->position().toPoint()).isValid();
    if (event->button() == Qt::LeftButton) {
        widget->basePress(event);
    } else {
        event->accept();
    }
    // The left press may itself have rebuilt the tree (its node click handler): the index is read again.
    if (onLabel) {
        if (Node *node = nodeOf(widget->indexAt(event->position().toPoint())))
            raise(NodeClick, *node);
    }
}

void TreeView::userExpanded(const QModelIndex &index, bool expanded)
{
    if (m_updating)
        return;
    Node *node = nodeOf(index);
    if (!node || node->m_expanded == expanded)
        return;
    node->m_expanded = expanded;
    raise(expanded ? Expand : Collapse, *node);
}

} // namespace forms
