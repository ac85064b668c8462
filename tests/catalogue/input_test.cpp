// Presses given while the window is busy, on a real X server: the presses go through the X server as a user's
// do (xdotool), and the window must handle each one whole, in the order given, once its work is done.
#include "tests/catalogue/fixture.h"

#include "platform/forms/picture/isolatedcall.h"
#include "platform/forms/twips.h"
#include "tests/picture/hostilepictures.h"
#include "tests/picture/metafilewriter.h"
#include "tools/makesample/notesrtf.h"

#include <QAbstractItemView>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

namespace catalogue_test {
namespace {

// Conversions of about half a second each: a metafile of this many filled rectangles, with a record that leaves it
// to the converter (drawn straight it would take a few milliseconds).
constexpr int kSlowMetafileRects = 20000;

// A metafile that takes a while to convert; its canvas (and so its size shown) tells the record apart.
QByteArray slowMetafile(int record)
{
    std::vector<metafilewriter::FilledRect> rects;
    rects.reserve(kSlowMetafileRects);
    for (int i = 0; i < kSlowMetafileRects; ++i)
        rects.push_back({QRect((i * 7) % 900, (i * 13) % 700, 40, 30), QColor((i * 5) % 255, 100, 200)});
    return metafilewriter::wmf(QSize(1000 + 20 * record, 800), rects, 96, {}, metafilewriter::wmfForConverter());
}

QList<NodeRow> flatNodes(int count)
{
    QList<NodeRow> nodes{rootRow()};
    for (int i = 1; i <= count; ++i) {
        NodeRow n;
        n.key = QStringLiteral("p%1").arg(i);
        n.text = n.key;
        n.sort = i + 1;
        n.keyIndex = i == 1 ? QStringLiteral("1_") : QStringLiteral("p%1").arg(i - 1);
        n.parent = i == 1 ? QStringLiteral("ischild") : QString();
        n.picture = i * 10;
        nodes.append(n);
    }
    return nodes;
}

// Clicks the left button count times at a point of the screen, through the X server.
bool clickAt(QPoint at, int count = 1)
{
    return QProcess::execute(QStringLiteral("xdotool"),
                             {QStringLiteral("mousemove"), QString::number(at.x()),
                              QString::number(at.y()), QStringLiteral("click"), QStringLiteral("--repeat"),
                              QString::number(count), QStringLiteral("--delay"), QStringLiteral("40"),
                              QStringLiteral("1")})
           == 0;
}

// In the middle of control.
bool click(const forms::Control &control, int count = 1)
{
    const QWidget *widget = control.widget();
    return clickAt(widget->mapToGlobal(widget->rect().center()), count);
}

// Where node's label (its picture and text) lies on the screen, as the tree finds it.
QRect labelOnScreen(const forms::TreeView &tree, const forms::Node *node)
{
    QRect row;
    const QWidget *widget = tree.widget();
    for (int y = 0; y < widget->height(); y += 2) {
        for (int x = 0; x < widget->width(); x += 2) {
            if (tree.hitTest(forms::toTwips(x), forms::toTwips(y)) == node)
                row |= QRect(x, y, 1, 1);
        }
    }
    return row.isEmpty() ? QRect() : QRect(widget->mapToGlobal(row.topLeft()), row.size());
}

// On the end of node's text in the tree, where the node's label ends.
bool click(const forms::TreeView &tree, const forms::Node *node)
{
    const QRect label = labelOnScreen(tree, node);
    return !label.isEmpty() && clickAt(QPoint(label.right() - 2, label.center().y()));
}

// A press at from, slid in small steps to to and let go there, through the X server.
bool slide(QPoint from, QPoint to)
{
    QStringList steps{QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
                      QStringLiteral("mousedown"), QStringLiteral("1")};
    for (int i = 1; i <= 4; ++i) {
        steps << QStringLiteral("sleep") << QStringLiteral("0.05") << QStringLiteral("mousemove")
              << QString::number(from.x() + (to.x() - from.x()) * i / 4)
              << QString::number(from.y() + (to.y() - from.y()) * i / 4);
    }
    steps << QStringLiteral("mouseup") << QStringLiteral("1");
    return QProcess::execute(QStringLiteral("xdotool"), steps) == 0;
}

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// What keeps a record loading a while: its picture, a metafile to convert, or its notes, which hold scanned
// drawings of 65535 x 16384 pixels at one bit to decode.
constexpr int kDrawingsInNotes = 4;

struct BusyRecord
{
    const char *name;
    bool drawingsInNotes;
};

void PrintTo(const BusyRecord &busy, std::ostream *out)
{
    *out << busy.name;
}

PictureRow busyRow(const BusyRecord &busy, int record)
{
    const QString text = QStringLiteral("图%1").arg(record);
    if (!busy.drawingsInNotes)
        return {record, record * 10, slowMetafile(record), notes(text)};
    QByteArray rtf = samplegen::notesRtf(text);
    const QByteArray drawing = "{\\pict\\pngblip " + hostilepictures::oneBitPng(QSize(65535, 16384)).toHex() + "}";
    rtf.insert(rtf.lastIndexOf('}'), drawing.repeated(kDrawingsInNotes));
    return {record, record * 10, pictureBytes(40 + record, 30 + record), rtf};
}

class BusyInputTest : public WindowTest, public ::testing::WithParamInterface<BusyRecord>
{
};

// Presses of next and previous given while a record loads (its metafile converts, or its notes' pictures
// decode) are all handled after it, in order: each moves one record, and the position, the picture, the notes
// and the catalogue's selection agree at the end. The window paints meanwhile.
TEST_P(BusyInputTest, PressesWhileARecordLoadsAreHandledWholeAndInOrderAfterIt)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "runs on a real X server";
    constexpr int kRecords = 6;
    const BusyRecord busy = GetParam();
    QList<PictureRow> rows;
    for (int i = 1; i <= kRecords; ++i)
        rows.append(busyRow(busy, i));
    openWindow(QStringLiteral("slow.pmt"), rows, flatNodes(kRecords));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    QTest::qWait(200);
    ASSERT_EQ(position(), QStringLiteral("1"));

    QStringList shown;
    w->Data1.bind(QStringLiteral("standby1"), [&](const QString &text) { shown << text; });
    PaintCounter counter;
    w->Label28.widget()->installEventFilter(&counter);
    bool injected = false;
    bool clicksGiven = false;
    int paintsAtRequest = -1;
    bool paintedDuringConversion = false;
    pictureio::detail::setWaitObserver([&] {
        if (!injected) {
            // While the second record loads: four presses of next, one of previous, and a click on the
            // second picture's node.
            injected = true;
            clicksGiven = click(w->Command2, 4) && click(w->Command1)
                          && click(w->TreeView1, w->TreeView1.node(QStringLiteral("p2")));
        }
        if (paintsAtRequest < 0) {
            paintsAtRequest = counter.paints;
            w->Label28.widget()->update();
        } else if (counter.paints > paintsAtRequest) {
            paintedDuringConversion = true;
        }
    });
    ASSERT_TRUE(click(w->Command2));

    // The presses move to 2, 3, 4, 5, 6 and back to 5; the node click then shows 2.
    QElapsedTimer waited;
    waited.start();
    while ((shown.size() < 6 || position() != QStringLiteral("2") || w->isBusy()) && waited.elapsed() < 30000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Nothing more comes.
    QTest::qWait(300);
    pictureio::detail::setWaitObserver({});

    EXPECT_TRUE(clicksGiven);
    EXPECT_EQ(shown.mid(0, 6), (QStringList{"2", "3", "4", "5", "6", "5"})) << shown.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(position(), QStringLiteral("2"));
    EXPECT_EQ(w->Combo1.text(), QStringLiteral(" 2/ 6"));
    EXPECT_EQ(w->TreeView1.selectedItem(), w->TreeView1.node(QStringLiteral("p2")));
    EXPECT_EQ(w->TreeView1.dropHighlight(), w->TreeView1.node(QStringLiteral("p2")));
    QString text = w->RichTextBox1.text();
    EXPECT_EQ(text.count(QChar(0xFFFC)), busy.drawingsInNotes ? kDrawingsInNotes : 0);
    EXPECT_EQ(text.remove(QChar(0xFFFC)).trimmed(), QStringLiteral("图2"));
    EXPECT_EQ(w->shownPictureSize(), pictureio::decode(rows[1].picture).pixelSize);
    EXPECT_FALSE(w->Image1.picture().isNull());
    EXPECT_FALSE(w->isBusy());
    EXPECT_TRUE(dialogs.messageBoxes().isEmpty()) << "no click was refused";
    EXPECT_TRUE(paintedDuringConversion) << "the window paints while the record loads";
}

INSTANTIATE_TEST_SUITE_P(Busy, BusyInputTest,
                         ::testing::Values(BusyRecord{"MetafilePicture", false}, BusyRecord{"DrawingsInNotes", true}),
                         [](const ::testing::TestParamInfo<BusyRecord> &info) { return std::string(info.param.name); });

using TreePressTest = WindowTest;

// A press that does not start on a node's label selects nothing wherever it is let go: neither one begun in
// the indentation beside a label nor one begun on the selected node's label and slid onto another. The
// record, the selection and the highlight stay together on the node shown; a click on the label then shows
// its record.
TEST_F(TreePressTest, APressSlidOntoALabelSelectsNothing)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "runs on a real X server";
    constexpr int kRecords = 8;
    openWindow(QStringLiteral("eight.pmt"), pictures(kRecords), flatNodes(kRecords));
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w->widget()));
    auto settle = [&](const QString &until = QString()) {
        QElapsedTimer waited;
        waited.start();
        while ((w->isBusy() || (!until.isEmpty() && position() != until)) && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QTest::qWait(300);
    };
    forms::TreeView &tree = w->TreeView1;
    forms::Node *sixth = tree.node(QStringLiteral("p6"));
    forms::Node *seventh = tree.node(QStringLiteral("p7"));
    ASSERT_TRUE(click(tree, sixth));
    settle(QStringLiteral("6"));
    ASSERT_EQ(position(), QStringLiteral("6"));
    ASSERT_EQ(tree.selectedItem(), sixth);

    const QRect from = labelOnScreen(tree, sixth);
    const QRect onto = labelOnScreen(tree, seventh);
    ASSERT_FALSE(onto.isEmpty());
    const QPoint beside(onto.left() - 8, onto.center().y());
    const QPoint besideInTree = tree.widget()->mapFromGlobal(beside);
    ASSERT_TRUE(tree.widget()->rect().contains(besideInTree));
    ASSERT_EQ(tree.hitTest(forms::toTwips(besideInTree.x()), forms::toTwips(besideInTree.y())), nullptr)
        << "the press starts beside the label";
    const auto *view = qobject_cast<const QAbstractItemView *>(tree.widget());
    ASSERT_NE(view, nullptr);
    const struct
    {
        const char *name;
        QPoint press;
    } presses[] = {{"beside the label", beside}, {"on the selected label", from.center()}};
    for (const auto &p : presses) {
        ASSERT_TRUE(slide(p.press, QPoint(onto.center().x(), onto.center().y())));
        settle();
        EXPECT_EQ(position(), QStringLiteral("6")) << p.name;
        EXPECT_EQ(tree.selectedItem(), sixth) << p.name;
        EXPECT_EQ(tree.dropHighlight(), sixth) << p.name;
        EXPECT_EQ(view->selectionModel()->selectedIndexes(), QModelIndexList{tree.indexOf(sixth)}) << p.name;
    }
    EXPECT_TRUE(dialogs.messageBoxes().isEmpty());

    ASSERT_TRUE(click(tree, seventh));
    settle(QStringLiteral("7"));
    EXPECT_EQ(position(), QStringLiteral("7"));
    EXPECT_EQ(tree.selectedItem(), seventh);
}

} // namespace
} // namespace catalogue_test
