/*
 * Drives buildCatalogueTree against an in-memory tree that refuses the same keys a tree control
 * would, then checks the tree's shape and the log of its calls. Records carry a key, a text, a
 * build position (the sort value), a relative key, a relation and an open state. The table-driven
 * cases show that nodes are added in sort order, that a gap stops the build, and which records are
 * left out. Open states are applied only after every node has been added. The last test covers the
 * pending queue of open-state events, which keeps each key once.
 */
#include "library/catalogue.h"
#include "tests/library/qtprinters.h"

#include <gtest/gtest.h>

#include <QMap>

using namespace library;

namespace {

// A tree with the old control's key rules: unique non-empty keys, a relative node that must exist.
class FakeTree : public CatalogueTree
{
public:
    // Children are kept as keys in insertion order, so shape() shows siblings in the order the
    // build placed them.
    struct Node
    {
        QString key, text;
        bool expanded = false;
        QStringList children = {};
    };

    // Logs "clear" so the tests can check that every build starts from an empty tree before any
    // other call.
    void clear() override
    {
        m_nodes.clear();
        m_top.clear();
        m_parent.clear();
        log << "clear";
    }
    // Refuses an empty or already used key. Roots are appended to m_top, so a later root shows
    // after the ones already there.
    bool addRoot(const QString &key, const QString &text) override
    {
        if (key.isEmpty() || m_nodes.contains(key))
            return false;
        m_nodes.insert(key, {key, text});
        m_top.append(key);
        return true;
    }
    // Fails on an empty key, a key already in the tree, or a relative that does not exist. A Child
    // goes last under its relative. Any other relation inserts the node right after its relative
    // among that relative's siblings, so next to the root it becomes a second top-level node.
    bool addNode(const QString &relativeKey, NodeRelation relation, const QString &key, const QString &text) override
    {
        if (key.isEmpty() || m_nodes.contains(key) || !m_nodes.contains(relativeKey))
            return false;
        m_nodes.insert(key, {key, text});
        if (relation == NodeRelation::Child) {
            m_nodes[relativeKey].children.append(key);
            m_parent.insert(key, relativeKey);
        } else {
            // A top-level key has no m_parent entry, so value() gives an empty string and the
            // sibling list is m_top.
            const QString parent = m_parent.value(relativeKey);
            QStringList &siblings = parent.isEmpty() ? m_top : m_nodes[parent].children;
            siblings.insert(siblings.indexOf(relativeKey) + 1, key);
            // Top-level siblings get no parent entry, which keeps a later sibling of theirs in
            // m_top as well.
            if (!parent.isEmpty())
                m_parent.insert(key, parent);
        }
        return true;
    }
    // Each change is logged as "key:+" or "key:-" so the tests can check the order in which open
    // states are applied.
    bool setExpanded(const QString &key, bool expanded) override
    {
        if (!m_nodes.contains(key))
            return false;
        m_nodes[key].expanded = expanded;
        log << QStringLiteral("%1:%2").arg(key, expanded ? "+" : "-");
        return true;
    }
    // Records the key even when no node has it, so the test can check what the build asked for.
    // The return value says whether the node exists.
    bool highlightAndSelect(const QString &key) override
    {
        highlighted = key;
        return m_nodes.contains(key);
    }

    // "1_[Root](a[A]+,b[B])": keys with texts in brackets, children in parentheses, "+" for expanded.
    QString shape() const { return shapeOf(m_top); }

    QStringList log;
    QString highlighted;

private:
    // Walks the keys depth first. It writes a node's children in parentheses right after its
    // bracketed text, and a '+' after them when the node is expanded.
    QString shapeOf(const QStringList &keys) const
    {
        QStringList parts;
        for (const QString &key : keys) {
            const Node &node = m_nodes[key];
            QString part = QStringLiteral("%1[%2]").arg(key, node.text);
            if (!node.children.isEmpty())
                part += '(' + shapeOf(node.children) + ')';
            if (node.expanded)
                part += '+';
            parts << part;
        }
        return parts.join(',');
    }

    QMap<QString, Node> m_nodes;
    QStringList m_top;
    QMap<QString, QString> m_parent;
};

// Defaults keyIndex to "1_", the key the root always gets. The fifth argument is the relation,
// compared with "ischild", and the sixth is the open state.
CatalogueRecord rec(const char *key, const char *text, std::optional<qint64> sort, const char *keyIndex = "1_",
                    const char *parent = "", const char *open = "")
{
    return {key, text, sort, keyIndex, parent, open};
}

struct BuildCase
{
    const char *name;
    // Gives gtest the case's name to print in place of its raw bytes.
    friend void PrintTo(const BuildCase &c, std::ostream *os) { *os << c.name; }
    QList<CatalogueRecord> records;
    const char *shape;
};

class CatalogueBuild : public testing::TestWithParam<BuildCase>
{
};

TEST_P(CatalogueBuild, ShapesTheTree)
{
    FakeTree tree;
    buildCatalogueTree(GetParam().records, tree);
    EXPECT_EQ(tree.shape(), QString::fromUtf8(GetParam().shape));
    // The build always highlights "1_", even when the root record has another key. An empty table
    // highlights nothing.
    EXPECT_EQ(tree.highlighted, GetParam().records.isEmpty() ? "" : "1_");
}

// In DuplicateNodesortUsesFirstInTableOrder, x is added at sort 3 right after a and y is skipped.
// Then b, at sort 4, is inserted right after a, ahead of x, which gives a,b,x.
const BuildCase buildCases[] = {
    {"ChildrenAndSiblings",
     {rec("1_", "Root", 1), rec("a", "A", 2, "1_", "ischild"), rec("b", "B", 3, "a"),
      rec("c", "C", 4, "a", "ischild")},
     "1_[Root](a[A](c[C]),b[B])"},
    {"TableOrderIsNotBuildOrder",
     {rec("1_", "Root", 1), rec("c", "C", 4, "b"), rec("b", "B", 3, "a"), rec("a", "A", 2, "1_", "ischild")},
     "1_[Root](a[A],b[B],c[C])"},
    {"GapInNodesortStopsTheBuild",
     {rec("1_", "Root", 1), rec("a", "A", 2, "1_", "ischild"), rec("b", "B", 3, "a"), rec("d", "D", 5, "b")},
     "1_[Root](a[A],b[B])"},
    {"NullNodesortIsAGap",
     {rec("1_", "Root", 1), rec("a", "A", std::nullopt, "1_", "ischild"), rec("b", "B", 3, "1_", "ischild")},
     "1_[Root]"},
    {"NodesortAboveRecordCountIsNeverReached",
     {rec("1_", "Root", 1), rec("a", "A", 2, "1_", "ischild"), rec("b", "B", 4, "a")}, "1_[Root](a[A])"},
    {"DuplicateNodesortUsesFirstInTableOrder",
     {rec("1_", "Root", 1), rec("a", "A", 2, "1_", "ischild"), rec("x", "X", 3, "a"), rec("y", "Y", 3, "a"),
      rec("b", "B", 4, "a")},
     "1_[Root](a[A],b[B],x[X])"},
    {"UnknownKeyindexLeavesOutTheRecordAndWhatHangsOnIt",
     {rec("1_", "Root", 1), rec("a", "A", 2, "zz", "ischild"), rec("b", "B", 3, "a"),
      rec("c", "C", 4, "1_", "ischild")},
     "1_[Root](c[C])"},
    {"KeyindexOfALaterNodeIsUnknownWhenApplied",
     {rec("1_", "Root", 1), rec("a", "A", 2, "b", "ischild"), rec("b", "B", 3, "1_", "ischild")},
     "1_[Root](b[B])"},
    {"DuplicateNodekeyIsLeftOut",
     {rec("1_", "Root", 1), rec("a", "A", 2, "1_", "ischild"), rec("a", "A2", 3, "1_", "ischild")},
     "1_[Root](a[A])"},
    {"NextToTheRootIsASecondTopLevelNode",
     {rec("1_", "Root", 1), rec("a", "A", 2, "1_", "other"), rec("b", "B", 3, "1_", "ischild")},
     "1_[Root](b[B]),a[A]"},
    {"IschildComparesCase",
     {rec("1_", "Root", 1), rec("a", "A", 2, "1_", "IsChild")}, "1_[Root],a[A]"},
    {"RootKeyedOneUnderscoreWhateverItsNodekey",
     {rec("top", "Top", 1), rec("a", "A", 2, "1_", "ischild"), rec("b", "B", 3, "top", "ischild")},
     "1_[Top](a[A])"},
    {"RootRecordInTheBuildOrderAddsASecondNode",
     {rec("r", "Root", 2), rec("a", "A", 3, "r", "ischild"), rec("x", "X", std::nullopt)}, "1_[Root],r[Root](a[A])"},
    {"EmptyTable", {}, ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, CatalogueBuild, testing::ValuesIn(buildCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Only "1" and "0" change a node, so b's "x" makes no call. z at sort 6 is never built because
// sort 5 is missing. The remaining states follow sort order, giving 1_, then a, then c, after the
// clear.
TEST(CatalogueOpenState, AppliedAfterTheNodesInBuildOrderOnlyForOneAndZero)
{
    FakeTree tree;
    buildCatalogueTree({rec("1_", "Root", 1, "", "", "1"), rec("c", "C", 4, "b", "", "1"),
                        rec("a", "A", 2, "1_", "ischild", "0"), rec("b", "B", 3, "a", "ischild", "x"),
                        rec("z", "Z", 6, "1_", "", "1")},
                       tree);
    EXPECT_EQ(tree.log, (QStringList{"clear", "1_:+", "a:-", "c:+"}));
    EXPECT_EQ(tree.shape(), "1_[Root](a[A](b[B],c[C]+))+");
}

// The second "a" record and the last "1_" record are not added, yet their open states still reach
// the nodes that hold those keys, so a and 1_ are each set twice.
TEST(CatalogueOpenState, DuplicateKeySetsTheStateOfTheNodeHoldingTheKey)
{
    FakeTree tree;
    buildCatalogueTree({rec("1_", "Root", 1, "", "", "0"), rec("a", "A", 2, "1_", "ischild", "1"),
                        rec("a", "A2", 3, "1_", "ischild", "0"), rec("1_", "R2", 4, "1_", "", "1")},
                       tree);
    EXPECT_EQ(tree.log, (QStringList{"clear", "1_:-", "a:+", "a:-", "1_:+"}));
}

TEST(CatalogueOpenState, QueuedEventsAreKeptInOrderOncePerNode)
{
    // Enqueueing a key already waiting keeps its first place. takeAll returns the keys in order
    // and empties the queue.
    PendingOpenStates pending;
    pending.enqueue("b");
    pending.enqueue("a");
    pending.enqueue("b");
    EXPECT_EQ(pending.takeAll(), (QStringList{"b", "a"}));
    EXPECT_TRUE(pending.isEmpty());
}

} // namespace
