/*
 * Exercises the TreeView and, at the end, the FileListBox. It covers nodes placed by key relative
 * to others, and Expand, Collapse, MouseDown and NodeClick raised only for real changes or the
 * user's presses. It also covers hit tests, drop highlights, pictures from an image list, a column
 * width that follows the widest row, a limit on open levels, connecting lines and node back
 * colours. The fixture builds a small tree at 15 twips a pixel and sends mouse events straight to
 * the view's viewport. It converts points to twips relative to the control, because hitTest and
 * the mouse handlers take those.
 */
#include "platform/forms/filelistbox.h"
#include "platform/forms/form.h"
#include "platform/forms/imagelist.h"
#include "platform/forms/treeview.h"
#include "platform/forms/twips.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <QTreeView>

namespace {

// Builds root 1_ with children a, c and b, plus a second top-level node top2, in a 1980 x
// 6000-twip control on a shown form.
class TreeViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        forms::setTwipsPerPixel(15);
        tree.move(120, 960, 1980, 6000);
        form.show();
        root = tree.add(QString(), forms::TreeView::Last, QStringLiteral("1_"), QStringLiteral("Ovadex"));
        tree.add(QStringLiteral("1_"), forms::TreeView::Child, QStringLiteral("a"), QStringLiteral("A"));
        tree.add(QStringLiteral("a"), forms::TreeView::Next, QStringLiteral("b"), QStringLiteral("B"));
        // Next inserts right after its relative, so c lands between a and b and the children read
        // a, c, b.
        tree.add(QStringLiteral("a"), forms::TreeView::Next, QStringLiteral("c"), QStringLiteral("C"));
        tree.add(QStringLiteral("1_"), forms::TreeView::Next, QStringLiteral("top2"), QStringLiteral("Top 2"));
    }
    void TearDown() override { forms::setTwipsPerPixel(0); }

    // Walks from the first child through each next sibling, so the keys come out in display order.
    QStringList childKeys(forms::Node *node)
    {
        QStringList keys;
        for (forms::Node *child = node->child(); child; child = child->next())
            keys << child->key();
        return keys;
    }
    // The middle of a node's text, for a node without a picture: the text follows a margin of a few pixels.
    QPoint textMiddle(forms::Node *node)
    {
        const QRect cell = view()->visualRect(tree.indexOf(node));
        return QPoint(cell.left() + 3 + view()->fontMetrics().horizontalAdvance(node->text()) / 2, cell.center().y());
    }
    // Presses a mouse button on the middle of a node's label; returns the press point in twips.
    QPointF press(forms::Node *node, Qt::MouseButton button)
    {
        auto *widget = view();
        const QPoint at = textMiddle(node);
        // Sent straight to the viewport with sendEvent, so the press and release are handled
        // before this returns and no timing can turn them into a double-click.
        QMouseEvent event(QEvent::MouseButtonPress, at, widget->viewport()->mapToGlobal(at), button, button,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(widget->viewport(), &event);
        QMouseEvent release(QEvent::MouseButtonRelease, at, widget->viewport()->mapToGlobal(at), button,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget->viewport(), &release);
        // hitTest and the handlers work in the control's widget coordinates, not the viewport's,
        // so the point is mapped to the widget first and each pixel then becomes 15 twips.
        const QPoint inControl = widget->viewport()->mapTo(widget, at);
        return QPointF(forms::toTwips(inControl.x()), forms::toTwips(inControl.y()));
    }

    QTreeView *view() { return static_cast<QTreeView *>(tree.widget()); }

    forms::Form form;
    forms::TreeView tree{form};
    forms::Node *root = nullptr;
};

TEST_F(TreeViewTest, PlacesNodesRelativeToOthers)
{
    root->setExpanded(true);
    EXPECT_EQ(childKeys(root), (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b")}));
    EXPECT_EQ(root->next()->key(), QStringLiteral("top2"));
    EXPECT_EQ(tree.node(QStringLiteral("c"))->parent(), root);
    EXPECT_EQ(tree.nodeCount(), 5);

    forms::Node *moved = tree.node(QStringLiteral("top2"));
    // Moving top2 under a takes it out of the top level, which leaves root without a next sibling.
    moved->setParent(tree.node(QStringLiteral("a")));
    EXPECT_EQ(moved->parent()->key(), QStringLiteral("a"));
    EXPECT_EQ(root->next(), nullptr);
}

TEST_F(TreeViewTest, DuplicateKeyAndMissingRelativeFail)
{
    // The key a already exists and zz names no node, so both adds throw forms::Error and leave the
    // count at 5.
    EXPECT_THROW(tree.add(QStringLiteral("1_"), forms::TreeView::Child, QStringLiteral("a"), QStringLiteral("again")),
                 forms::Error);
    EXPECT_THROW(tree.add(QStringLiteral("zz"), forms::TreeView::Next, QStringLiteral("d"), QStringLiteral("D")),
                 forms::Error);
    EXPECT_EQ(tree.nodeCount(), 5);
    EXPECT_EQ(tree.node(QStringLiteral("d")), nullptr);
    // clear also drops the selection, so selectedItem comes back null.
    tree.clear();
    EXPECT_EQ(tree.nodeCount(), 0);
    EXPECT_EQ(tree.node(QStringLiteral("1_")), nullptr);
    EXPECT_EQ(tree.selectedItem(), nullptr);
}

TEST_F(TreeViewTest, ExpandAndCollapseRaiseOnRealChange)
{
    QStringList events;
    tree.Expand = [&](forms::Node &node) { events << QStringLiteral("expand ") + node.key(); };
    tree.Collapse = [&](forms::Node &node) { events << QStringLiteral("collapse ") + node.key(); };
    root->setExpanded(true);
    // The node is already open, so there is no second Expand event.
    root->setExpanded(true);
    // The user's click on the branch sign, as Qt reports it.
    view()->collapse(tree.indexOf(root));
    EXPECT_EQ(events, (QStringList{QStringLiteral("expand 1_"), QStringLiteral("collapse 1_")}));
    EXPECT_FALSE(root->expanded());
}

TEST_F(TreeViewTest, BothButtonsRaiseMouseDownThenNodeClick)
{
    root->setExpanded(true);
    QStringList events;
    // The handler calls hitTest with the press point it receives, so each event names the node
    // under the press, or - when there is none.
    tree.MouseDown = [&](int button, int, float x, float y) {
        forms::Node *hit = tree.hitTest(x, y);
        events << QStringLiteral("down %1 %2").arg(button).arg(hit ? hit->key() : QStringLiteral("-"));
    };
    tree.NodeClick = [&](forms::Node &node) { events << QStringLiteral("click ") + node.key(); };
    tree.setSelectedItem(root);

    // The right button raises MouseDown and NodeClick on b but leaves root selected.
    press(tree.node(QStringLiteral("b")), Qt::RightButton);
    EXPECT_EQ(tree.selectedItem(), root); // the right button does not select
    press(tree.node(QStringLiteral("c")), Qt::LeftButton);
    EXPECT_EQ(tree.selectedItem(), tree.node(QStringLiteral("c")));
    EXPECT_EQ(events, (QStringList{QStringLiteral("down 2 b"), QStringLiteral("click b"), QStringLiteral("down 1 c"),
                                   QStringLiteral("click c")}));
}

TEST_F(TreeViewTest, OnlyTheUsersKeyOrPressIsANodeClick)
{
    root->setExpanded(true);
    QStringList clicks;
    tree.NodeClick = [&](forms::Node &node) { clicks << node.key(); };
    auto *widget = static_cast<QTreeView *>(tree.widget());
    ASSERT_FALSE(widget->currentIndex().isValid());

    // The first focus makes Qt choose a current item by itself: no click.
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    // Focus-in alone makes Qt pick a current item, and that choice must raise no NodeClick.
    QCoreApplication::sendEvent(widget, &focus);
    EXPECT_TRUE(widget->currentIndex().isValid());
    EXPECT_TRUE(clicks.isEmpty()) << clicks.join(u' ').toStdString();

    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    // The key press is the user's, so the move of the current item it causes must click a.
    QCoreApplication::sendEvent(widget, &down);
    EXPECT_EQ(clicks, QStringList{QStringLiteral("a")});
}

TEST_F(TreeViewTest, HitTestAndDropHighlight)
{
    root->setExpanded(true);
    const QPointF at = press(tree.node(QStringLiteral("a")), Qt::RightButton);
    EXPECT_EQ(tree.hitTest(float(at.x()), float(at.y())), tree.node(QStringLiteral("a")));
    // (10, 5990) twips is near the bottom of the 6000-twip-high control, below the five rows, so
    // no node is found there.
    EXPECT_EQ(tree.hitTest(10, 5990), nullptr);
    tree.setDropHighlight(tree.node(QStringLiteral("a")));
    EXPECT_EQ(tree.dropHighlight()->key(), QStringLiteral("a"));
    // Removing the highlighted node also clears the highlight.
    tree.remove(QStringLiteral("a"));
    EXPECT_EQ(tree.dropHighlight(), nullptr);
}

// Where a press lands: on a node's label (its picture or its text), or beside it in the node's row.
enum class Spot { Text, Picture, Indentation, Button, RightOfText, RightOfColumn, BelowRows };

// One row of the table below: where and with which button the press is made, and what it must
// cause.
struct PressCase
{
    const char *name;
    const char *key; // the node whose row is pressed
    Spot spot;
    Qt::MouseButton button;
    int presses;  // 2: a double-click
    bool onLabel; // the press finds the node: it clicks it, and the left button selects it
    bool opens;   // the node opens
};

// Only a press on a node's label selects the node and clicks it; a press elsewhere in its row does neither,
// the button beside a node opens it, and the tree's selection is always the view's.
class TreePressTest : public TreeViewTest, public testing::WithParamInterface<PressCase>
{
protected:
    static std::string keyOf(const forms::Node *node) { return node ? node->key().toStdString() : "none"; }
    void SetUp() override
    {
        TreeViewTest::SetUp();
        // Widened to 6000 twips so that the points right of the text and right of the column still
        // fall inside the viewport, as the test asserts.
        tree.move(120, 960, 6000, 6000);
        QImage picture(16, 16, QImage::Format_RGB32);
        picture.fill(Qt::red);
        images.setImages({picture});
        tree.setImageList(&images);
        // a1 gives a a child, so a has a branch button in its indentation, while b, a leaf, has
        // none.
        tree.add(QStringLiteral("a"), forms::TreeView::Child, QStringLiteral("a1"), QStringLiteral("A1"));
        tree.node(QStringLiteral("a"))->setText(QStringLiteral("First child"));
        tree.node(QStringLiteral("b"))->setText(QStringLiteral("Second child"));
        // The long text of c widens the column past the other rows, leaving room to press right of
        // their shorter texts.
        tree.node(QStringLiteral("c"))->setText(QStringLiteral("A child with a far longer text than the others"));
        // Every node gets picture 1, so each label starts with a 16-pixel picture.
        for (const char *key : {"1_", "a", "a1", "b", "c", "top2"})
            tree.node(QString::fromLatin1(key))->setImages(1, 1);
        root->setExpanded(true);
        // Lets the view lay out the opened rows before points are taken from visualRect.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // images is a member of this class and is destroyed before the base fixture's tree, so the
        // tree is detached from it first.
        tree.setImageList(nullptr);
        TreeViewTest::TearDown();
    }

    QPoint pointAt(forms::Node *node, Spot spot)
    {
        const QRect cell = view()->visualRect(tree.indexOf(node));
        const int indent = view()->indentation();
        // The picture (16 pixels) and the text each follow a margin of a few pixels.
        const int textLeft = cell.left() + 16 + 6;
        const int textWidth = view()->fontMetrics().horizontalAdvance(node->text());
        const int y = cell.center().y();
        switch (spot) {
        case Spot::Text:
            // For a cell starting at pixel 40, the text starts at 40 + 16 + 6 = 62, and its middle
            // lies half the text's advance further on.
            return QPoint(textLeft + textWidth / 2, y);
        case Spot::Picture:
            // A point 10 pixels in lies inside the 16-pixel picture.
            return QPoint(cell.left() + 10, y);
        case Spot::Indentation:
            // The leftmost indentation column of the target's own row, which holds no button for
            // the target.
            return QPoint(indent / 2, y);
        case Spot::Button: // a node's own column of the indentation, where a node with children has its button
            return QPoint(cell.left() - indent / 2, y);
        case Spot::RightOfText:
            return QPoint(textLeft + textWidth + 20, y);
        case Spot::RightOfColumn:
            // 20 pixels past the width of the only column, outside any cell.
            return QPoint(view()->header()->sectionSize(0) + 20, y);
        case Spot::BelowRows: {
            const QRect last = view()->visualRect(tree.indexOf(tree.node(QStringLiteral("top2"))));
            // 30 pixels below top2, the last row shown, where there are no rows.
            return QPoint(cell.left() + 10, last.bottom() + 30);
        }
        }
        return {};
    }
    void pressAt(QPoint at, Qt::MouseButton button, int presses)
    {
        QWidget *viewport = view()->viewport();
        auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
            QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &event);
        };
        for (int i = 0; i < presses; ++i) {
            // With presses = 2 the sequence is press, release, double-click, release: the second
            // press arrives as Qt's double-click event.
            send(i == 0 ? QEvent::MouseButtonPress : QEvent::MouseButtonDblClick, button);
            send(QEvent::MouseButtonRelease, Qt::NoButton);
        }
    }

    forms::ImageList images;
};

TEST_P(TreePressTest, OnlyAPressOnTheLabelSelectsAndClicks)
{
    const PressCase &c = GetParam();
    forms::Node *target = tree.node(QString::fromLatin1(c.key));
    forms::Node *before = tree.node(QStringLiteral("top2"));
    // top2 starts selected, so a press that must not select can be told apart from one that does.
    tree.setSelectedItem(before);
    QStringList downs;
    QStringList clicks;
    tree.MouseDown = [&](int button, int, float, float) { downs << QString::number(button); };
    tree.NodeClick = [&](forms::Node &node) { clicks << node.key(); };
    const QPoint at = pointAt(target, c.spot);
    // Guards the point computation: a point off the viewport would test nothing.
    ASSERT_TRUE(view()->viewport()->rect().contains(at));
    const QPoint inControl = view()->viewport()->mapTo(view(), at);

    // hitTest must agree with onLabel before any press has happened.
    EXPECT_EQ(keyOf(tree.hitTest(forms::toTwips(inControl.x()), forms::toTwips(inControl.y()))),
              keyOf(c.onLabel ? target : nullptr));
    pressAt(at, c.button, c.presses);

    EXPECT_EQ(downs.size(), 1) << "a press raises its mouse-down wherever it lands";
    EXPECT_EQ(clicks.join(u' ').toStdString(), c.onLabel ? target->key().toStdString() : "");
    // Only the left button on the label moves the selection; in every other case top2 stays
    // selected.
    const std::string selected = keyOf(c.onLabel && c.button == Qt::LeftButton ? target : before);
    EXPECT_EQ(keyOf(tree.selectedItem()), selected);
    // The tree's selection, the view's current index and the view's single selected row must all
    // name the same node.
    EXPECT_EQ(keyOf(tree.nodeOf(view()->currentIndex())), selected);
    const QModelIndexList rows = view()->selectionModel()->selectedRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(keyOf(tree.nodeOf(rows.first())), selected);
    // Only the branch button or a double-click on the label opens the node.
    EXPECT_EQ(target->expanded(), c.opens);
}

// LeftOnButtonOpens and DoubleOnTextOpens are the only cases that open a node, and both press a,
// which has a1 beneath it. b is a leaf, so its Button spot is plain indentation.
const PressCase kPressCases[] = {
    {"LeftOnText", "b", Spot::Text, Qt::LeftButton, 1, true, false},
    {"LeftOnPicture", "b", Spot::Picture, Qt::LeftButton, 1, true, false},
    {"LeftInIndentation", "b", Spot::Indentation, Qt::LeftButton, 1, false, false},
    {"LeftWhereALeafHasNoButton", "b", Spot::Button, Qt::LeftButton, 1, false, false},
    {"LeftRightOfText", "b", Spot::RightOfText, Qt::LeftButton, 1, false, false},
    {"LeftRightOfColumn", "b", Spot::RightOfColumn, Qt::LeftButton, 1, false, false},
    {"LeftBelowRows", "b", Spot::BelowRows, Qt::LeftButton, 1, false, false},
    {"LeftOnButtonOpens", "a", Spot::Button, Qt::LeftButton, 1, false, true},
    {"RightOnText", "b", Spot::Text, Qt::RightButton, 1, true, false},
    {"RightOnPicture", "b", Spot::Picture, Qt::RightButton, 1, true, false},
    {"RightInIndentation", "b", Spot::Indentation, Qt::RightButton, 1, false, false},
    {"RightRightOfText", "b", Spot::RightOfText, Qt::RightButton, 1, false, false},
    {"RightOnButton", "a", Spot::Button, Qt::RightButton, 1, false, false},
    {"DoubleOnTextOpens", "a", Spot::Text, Qt::LeftButton, 2, true, true},
    {"DoubleInIndentation", "a", Spot::Indentation, Qt::LeftButton, 2, false, false},
    {"DoubleRightOfText", "a", Spot::RightOfText, Qt::LeftButton, 2, false, false},
};

// Each instance is named after the name field of its case.
INSTANTIATE_TEST_SUITE_P(Spots, TreePressTest, testing::ValuesIn(kPressCases),
                         [](const testing::TestParamInfo<PressCase> &info) { return std::string(info.param.name); });

// Dragging with the left button held moves no selection: the node pressed stays the one clicked.
TEST_F(TreeViewTest, DraggingOverOtherNodesMovesNoSelection)
{
    root->setExpanded(true);
    QStringList clicks;
    tree.NodeClick = [&](forms::Node &node) { clicks << node.key(); };
    QWidget *viewport = view()->viewport();
    auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, viewport->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    };
    const QPoint from = textMiddle(tree.node(QStringLiteral("a")));
    // Presses on a, moves with the left button held over c, b and top2, then releases over top2.
    send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (const char *key : {"c", "b", "top2"})
        send(QEvent::MouseMove, textMiddle(tree.node(QString::fromLatin1(key))), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, textMiddle(tree.node(QStringLiteral("top2"))), Qt::LeftButton, Qt::NoButton);
    // Only the pressed node is clicked and selected, wherever the release lands.
    EXPECT_EQ(clicks, QStringList{QStringLiteral("a")});
    EXPECT_EQ(tree.selectedItem(), tree.node(QStringLiteral("a")));
    EXPECT_EQ(tree.nodeOf(view()->currentIndex()), tree.node(QStringLiteral("a")));
}

} // namespace

namespace {

TEST_F(TreeViewTest, NodesShowTheirListsPicturesAsTheListIsNow)
{
    QImage red(16, 16, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue(16, 16, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    forms::ImageList images;
    images.setImages({red, blue});
    tree.setImageList(&images);
    // Reads the colour at the middle of the node's decoration icon in the given mode.
    auto colourOf = [this](forms::Node *node, QIcon::Mode mode) {
        const auto icon = tree.indexOf(node).data(Qt::DecorationRole).value<QIcon>();
        return icon.pixmap(QSize(16, 16), mode).toImage().pixelColor(8, 8);
    };
    // Pictures are given by their number in the list: 1, red, as the normal picture and 2, blue,
    // as the selected one.
    forms::Node *first = tree.add(root, forms::TreeView::Child, QStringLiteral("p"), QStringLiteral("P"), 1, 2);
    // Adding Next after p places q right after it, so q becomes root's last child.
    forms::Node *second = tree.add(first, forms::TreeView::Next, QStringLiteral("q"), QStringLiteral("Q"), 1, 2);
    EXPECT_EQ(colourOf(second, QIcon::Normal), QColor(Qt::red));
    EXPECT_EQ(colourOf(second, QIcon::Selected), QColor(Qt::blue));
    EXPECT_EQ(childKeys(root).last(), QStringLiteral("q"));

    // The list's first picture changes: nodes added from now on show the new one.
    QImage green(16, 16, QImage::Format_RGB32);
    green.fill(Qt::green);
    // The list is replaced while nodes exist; third, added afterwards, must show green.
    images.setImages({green, blue});
    forms::Node *third = tree.add(root, forms::TreeView::Child, QStringLiteral("r"), QStringLiteral("R"), 1, 2);
    EXPECT_EQ(colourOf(third, QIcon::Normal), QColor(Qt::green));
    // q exists already, so the add throws and the node already under that key stays.
    EXPECT_THROW(tree.add(root, forms::TreeView::Child, QStringLiteral("q"), QStringLiteral("again")), forms::Error);
    EXPECT_EQ(tree.node(QStringLiteral("q")), second);
}

// Rows are measured once and their sizes kept: the column still fits the widest row after its text, its
// picture, the view's font or its icon size changes.
TEST_F(TreeViewTest, ColumnFitsTheWidestRowAsItIsNow)
{
    QImage wide(16, 16, QImage::Format_RGB32);
    wide.fill(Qt::red);
    forms::ImageList images;
    images.setImages({wide});
    tree.setImageList(&images);
    root->setExpanded(true);
    forms::Node *longest =
        tree.add(root, forms::TreeView::Child, QStringLiteral("w"), QStringLiteral("A rather long node text"), 1);
    // Processing events first lets any pending relayout resize the column before its width is
    // read.
    auto column = [this] {
        QCoreApplication::processEvents();
        return view()->header()->sectionSize(0);
    };
    const int first = column();
    // Reading twice with nothing changed must give the same width.
    EXPECT_EQ(column(), first);

    longest->setText(QStringLiteral("A rather long node text, and longer by now"));
    const int longer = column();
    EXPECT_GT(longer, first);

    // A smaller picture in the list's place: the row is narrower by what the icon lost.
    QImage narrow(8, 8, QImage::Format_RGB32);
    narrow.fill(Qt::blue);
    images.setImages({narrow});
    // update and doItemsLayout make the view lay its rows out again with the new picture.
    view()->viewport()->update();
    view()->doItemsLayout();
    const int smallerIcon = column();
    EXPECT_LT(smallerIcon, longer);

    QFont bigger = view()->font();
    // Doubling the point size widens every text.
    bigger.setPointSizeF(bigger.pointSizeF() * 2);
    view()->setFont(bigger);
    const int biggerFont = column();
    EXPECT_GT(biggerFont, smallerIcon);

    images.setImages({wide});
    view()->doItemsLayout();
    const int widerIcon = column();
    EXPECT_GT(widerIcon, biggerFont);
    view()->setIconSize(QSize(8, 8));
    // A smaller icon size narrows the rows even with the wide picture back in the list.
    EXPECT_LT(column(), widerIcon);

    // The text back as it was, in the first font: the first width again.
    longest->setText(QStringLiteral("A rather long node text"));
    // An empty icon size and the default font, with the text as it first was, must give the first
    // width back.
    view()->setIconSize(QSize());
    view()->setFont(QFont());
    EXPECT_EQ(column(), first);
}

// Rows measured ahead of a selection under a closed node are the rows the view measures then: the column
// fits the widest of them as it would have without, with a text changed after the measure too. Nothing opens.
TEST_F(TreeViewTest, RowsMeasuredAheadFitTheColumnAsTheViewWould)
{
    // Builds root 1_, opened, with group g closed beneath it holding forty children, n0 to n39.
    auto fill = [](forms::TreeView &tree) {
        tree.add(QString(), forms::TreeView::Last, QStringLiteral("1_"), QStringLiteral("Ovadex"))->setExpanded(true);
        tree.add(QStringLiteral("1_"), forms::TreeView::Child, QStringLiteral("g"), QStringLiteral("Group"));
        for (int i = 0; i < 40; ++i)
            tree.add(QStringLiteral("g"), forms::TreeView::Child, QStringLiteral("n%1").arg(i),
                     QStringLiteral("node %1").arg(i));
    };
    auto selectedColumn = [](forms::TreeView &tree, const QString &key) {
        tree.setSelectedItem(tree.node(key));
        QCoreApplication::processEvents();
        return static_cast<QTreeView *>(tree.widget())->header()->sectionSize(0);
    };
    // A second tree, measured only when n5 is selected, gives the width expected afterwards.
    forms::Form plainForm;
    forms::TreeView plain{plainForm};
    plain.move(120, 960, 1980, 6000);
    plainForm.show();
    fill(plain);
    // n30's longer text makes it the widest row among g's children.
    plain.node(QStringLiteral("n30"))->setText(QStringLiteral("node 30, with a longer text than the rest"));
    QCoreApplication::processEvents();
    const int expected = selectedColumn(plain, QStringLiteral("n5"));

    root->setExpanded(false);
    tree.clear();
    fill(tree);
    QCoreApplication::processEvents();
    // The column width with g closed, before any measuring ahead.
    const int closed = view()->header()->sectionSize(0);
    // Measures g's children ahead while g stays closed.
    tree.measureAhead(tree.node(QStringLiteral("n5")));
    tree.measureAhead(tree.node(QStringLiteral("g"))); // a node whose parent is open: nothing to measure
    // The text changes after the measure, and the final width must still take it into account.
    tree.node(QStringLiteral("n30"))->setText(QStringLiteral("node 30, with a longer text than the rest"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(view()->isExpanded(tree.indexOf(tree.node(QStringLiteral("g")))));
    // While g stays closed, measuring ahead leaves the column width unchanged.
    EXPECT_EQ(view()->header()->sectionSize(0), closed);
    // Once n5 is selected, the column matches the other tree's and is wider than it was while g
    // was closed.
    EXPECT_EQ(selectedColumn(tree, QStringLiteral("n5")), expected);
    EXPECT_GT(expected, closed);
}

TEST_F(TreeViewTest, NodeExpandedWithoutChildrenShowsExpandedOnceItHasOne)
{
    forms::Node *top2 = tree.node(QStringLiteral("top2"));
    // Opened while it still has no children; the view can show it open only once a child exists.
    top2->setExpanded(true);
    tree.add(top2, forms::TreeView::Child, QStringLiteral("t"), QStringLiteral("T"));
    tree.add(QStringLiteral("t"), forms::TreeView::Next, QStringLiteral("u"), QStringLiteral("U"));
    EXPECT_TRUE(view()->isExpanded(tree.indexOf(top2)));
    EXPECT_TRUE(top2->expanded());
}

} // namespace

namespace {

// A chain of nodes, each the only child of the one before, all asked open.
TEST(TreeViewDepthTest, AnyDepthIsHeldAndShownOpenDownToTheDeepestOpenLevel)
{
    // A chain of a hundred thousand levels, of which only the first kDeepestOpenLevel can be open.
    constexpr int kLevels = 100000;
    constexpr int kDeepest = forms::TreeView::kDeepestOpenLevel;
    forms::Form form;
    forms::TreeView tree{form};
    tree.move(0, 0, 3000, 6000);
    form.show();
    int expandEvents = 0;
    tree.Expand = [&](forms::Node &) { ++expandEvents; };
    std::vector<forms::Node *> chain;
    {
        // All the adds and opens happen while this Fill lives; the checks run after its scope has
        // ended.
        forms::TreeView::Fill fill(tree);
        forms::Node *node = tree.add(QString(), forms::TreeView::Last, QStringLiteral("0"), QStringLiteral("0"));
        for (int level = 0;; ++level) {
            chain.push_back(node);
            node->setExpanded(true);
            if (level + 1 == kLevels)
                break;
            node = tree.add(node, forms::TreeView::Child, QString::number(level + 1), QStringLiteral("node"));
        }
        // The deepest node is selected even though it lies below the levels shown.
        tree.setSelectedItem(node);
    }
    auto *view = static_cast<QTreeView *>(tree.widget());
    // Laying out and grabbing the view must work at this depth.
    view->doItemsLayout();
    EXPECT_FALSE(view->grab().isNull());

    EXPECT_EQ(tree.nodeCount(), kLevels);
    EXPECT_EQ(chain.back()->level(), kLevels - 1);
    // Levels 0 to kDeepest - 1 open and raise Expand once each, giving kDeepest events. Each
    // deeper setExpanded(true) leaves its node closed.
    EXPECT_EQ(expandEvents, kDeepest);
    EXPECT_TRUE(chain[kDeepest - 1]->expanded());
    EXPECT_TRUE(view->isExpanded(tree.indexOf(chain[kDeepest - 1])));
    EXPECT_FALSE(chain[kDeepest]->expanded());
    // The deepest open level's children are shown closed; below them nothing is shown.
    EXPECT_TRUE(tree.indexOf(chain[kDeepest]).isValid());
    // chain[kDeepest] has a row, shown closed; the child below it has none.
    EXPECT_FALSE(tree.indexOf(chain[kDeepest + 1]).isValid());
    EXPECT_EQ(tree.selectedItem(), chain.back());

    // Closing and opening the top again lays the open levels out again; a node too deep stays closed.
    chain.front()->setExpanded(false);
    chain.front()->setExpanded(true);
    // Still too deep to open, even after the top was reopened.
    chain[kDeepest]->setExpanded(true);
    EXPECT_FALSE(chain[kDeepest]->expanded());
    view->doItemsLayout();
    EXPECT_FALSE(view->grab().isNull());

    // A node added at the deepest open level is shown; its parent is open.
    forms::Node *leaf = tree.add(chain[kDeepest - 1], forms::TreeView::Child, QStringLiteral("leaf"), QStringLiteral("leaf"));
    EXPECT_TRUE(tree.indexOf(leaf).isValid());
    // Removing node 1 takes the whole chain under the top with it, including leaf and the selected
    // node. Only node 0 is left, and the selection becomes null.
    tree.remove(QStringLiteral("1"));
    EXPECT_EQ(tree.nodeCount(), 1);
    EXPECT_EQ(tree.selectedItem(), nullptr);
    tree.clear();
    EXPECT_EQ(tree.nodeCount(), 0);
}

} // namespace

namespace {

// The lines joining nodes show only when the style asks for them; a node's own back colour comes back
// when the drop highlight leaves it.
TEST_F(TreeViewTest, ConnectingLinesAndNodeBackColours)
{
    root->setExpanded(true);
    auto *widget = static_cast<QTreeView *>(tree.widget());
    QCoreApplication::processEvents();
    // Grabbed after processing events, so the first image shows the laid-out rows.
    const QImage plain = widget->viewport()->grab().toImage();
    EXPECT_FALSE(tree.lines());
    // Turning lines on must change the image, and turning them off must give the first image back
    // pixel for pixel.
    tree.setLines(true);
    const QImage lined = widget->viewport()->grab().toImage();
    EXPECT_NE(plain, lined);
    tree.setLines(false);
    EXPECT_EQ(widget->viewport()->grab().toImage(), plain);

    forms::Node *b = tree.node(QStringLiteral("b"));
    b->setBackColor(forms::rgb(0, 128, 0));
    EXPECT_EQ(tree.indexOf(b).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 128, 0));
    // While the drop highlight is on b, it replaces b's background.
    tree.setDropHighlight(b);
    EXPECT_NE(tree.indexOf(b).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 128, 0));
    // Moving the highlight to root gives b its own green back; the backColor property itself never
    // changed.
    tree.setDropHighlight(root);
    EXPECT_EQ(tree.indexOf(b).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0, 128, 0));
    EXPECT_EQ(b->backColor(), forms::rgb(0, 128, 0));
}

TEST(FileListBoxTest, MatchesPatternsWithoutCaseInAStableOrder)
{
    QTemporaryDir dir;
    // Covers mixed case, a hidden file, a .jpeg that *.JPG must not match, a text file and, made
    // below, a folder named like a picture.
    for (const char *name : {"b.JPG", "B.jpg", "a.bmp", "C.Gif", ".hidden.jpg", "notes.txt", "d.jpeg"}) {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QDir(dir.path()).mkdir(QStringLiteral("sub.jpg"));
    forms::Form form;
    forms::FileListBox list(form);
    list.setPattern(QStringLiteral("*.BMP;*.JPG;*.GIF"));
    list.setPath(dir.path());
    // Matching ignores case and leaves out the hidden file, the folder and the .jpeg. Names are
    // ordered without regard to case, and the test expects B.jpg ahead of b.JPG.
    EXPECT_EQ(list.files(), (QStringList{"a.bmp", "B.jpg", "b.JPG", "C.Gif"}));
    EXPECT_EQ(list.listCount(), 4);
    EXPECT_EQ(list.list(0), QStringLiteral("a.bmp"));
    // An index past the last one, 4 here, gives an empty string.
    EXPECT_EQ(list.list(4), QString());
    // A new pattern lists the folder again, and nothing matches *.not.
    list.setPattern(QStringLiteral("*.not"));
    EXPECT_EQ(list.listCount(), 0);
    // A missing folder throws forms::Error, and the path stays at the folder listed before, in
    // absolute form.
    EXPECT_THROW(list.setPath(dir.filePath(QStringLiteral("missing"))), forms::Error);
    EXPECT_EQ(list.path(), QDir(dir.path()).absolutePath());
}

} // namespace
