// The current record, the catalogue tree with its stored open states, and previous and next, on libraries
// written row by row.
#include "tests/catalogue/fixture.h"

#include "platform/jet/datacontrol.h"
#include "platform/jet/tableoperations.h"
#include "library/earlypicture.h"
#include "library/positiontext.h"
#include "platform/forms/twips.h"
#include "platform/system/tempfolder.h"
#include "tests/picture/metafilewriter.h"
#include "viewer/view/decodeworker.h"
#include "viewer/view/fitrules.h"
#include "viewer/view/picturemarks.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <optional>

#include "library/handoff.h"

namespace catalogue_test {
namespace {

NodeRow node(const QString &key, qint64 sort, const QString &keyIndex, const QString &parent = QString(),
             int picture = 10, const QString &open = QStringLiteral("0"))
{
    NodeRow n;
    n.key = key;
    n.text = key;
    n.sort = sort;
    n.keyIndex = keyIndex;
    n.parent = parent;
    n.picture = picture;
    n.open = open;
    return n;
}

QList<NodeRow> flatNodes(int pictures)
{
    QList<NodeRow> nodes{rootRow()};
    for (int i = 1; i <= pictures; ++i)
        nodes.append(node(QStringLiteral("p%1").arg(i), i + 1, i == 1 ? QStringLiteral("1_") : QStringLiteral("p%1").arg(i - 1),
                          i == 1 ? QStringLiteral("ischild") : QString(), i * 10));
    return nodes;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

using RecordTest = WindowTest;

TEST_F(RecordTest, NullNotesEmptyPictureAndFailedLoadsShowNothingOfThePreviousRecord)
{
    QList<PictureRow> rows = pictures(4);
    rows[1].notes = jetwriter::Value();              // position 2: Null notes
    rows[2].picture = QByteArray();                  // position 3: empty picture
    rows[3].picture = QByteArray("not a picture");   // position 4: a picture that does not decode
    rows[3].notes = QByteArray("{\\rtf1 broken");    // and notes that do not load
    openWindow(QStringLiteral("a.pmt"), rows, flatNodes(4));
    EXPECT_EQ(w->RichTextBox1.text().trimmed(), QStringLiteral("图1"));
    ASSERT_FALSE(w->shownPicture().isNull());

    w->Data1.move(1);
    w->ShowCurrentRecord();
    EXPECT_TRUE(w->RichTextBox1.text().isEmpty());
    EXPECT_FALSE(QFile::exists(sys::tempFile(QStringLiteral("RichTemp1"))));
    EXPECT_EQ(w->shownPicture().size(), QSize(42, 32));
    EXPECT_EQ(w->Combo1.text(), QStringLiteral(" 2/ 4"));

    w->Data1.move(2);
    w->Command28.setValue(true);
    EXPECT_EQ(w->RichTextBox1.text().trimmed(), QStringLiteral("图3"));
    EXPECT_TRUE(w->shownPicture().isNull());
    // Shown from memory: no working file is written.
    EXPECT_FALSE(QFile::exists(sys::tempFile(QStringLiteral("PicTemp"))));
    EXPECT_TRUE(w->PictureTempPath.isEmpty());

    w->Data1.move(0);
    w->ShowCurrentRecord();
    w->Data1.move(3);
    w->ShowCurrentRecord();
    EXPECT_TRUE(w->shownPicture().isNull());
    EXPECT_FALSE(w->RichTextBox1.text().contains(QStringLiteral("图1")));
    EXPECT_EQ(w->Combo1.text(), QStringLiteral(" 4/ 4"));
    EXPECT_FALSE(w->isBusy());
}

// A big JPEG is decoded at about its fitted size; the window shows and measures it as the same picture decoded
// whole (here as GIF), and gives the full detail when asked.
TEST_F(RecordTest, ABigPictureShowsFittedFromAReducedDecodeAndInFullDetailWhenAsked)
{
    const QSize size(2400, 1600);
    QList<PictureRow> rows = pictures(2);
    rows[0].picture = halvesJpeg(size);
    rows[1].picture = halvesGif(size);
    for (PictureRow &row : rows)
        row.notes = notes(QStringLiteral("Marks\n100,200,1300,900,Span"));
    openWindow(QStringLiteral("big.pmt"), rows, flatNodes(2));
    ASSERT_EQ(position(), QStringLiteral("1"));

    struct Shown
    {
        QRectF image, thumbnail, frame, mark;
        QSizeF holder;
        QString info;
    };
    auto shown = [&] {
        w->DrawPictureMarks();
        w->Image1_MouseMove(0, 0, w->Image1.width() / 2, w->Image1.height() / 2);
        const forms::Shape &mark = *w->Shapebs[1];
        return Shown{QRectF(w->Image1.left(), w->Image1.top(), w->Image1.width(), w->Image1.height()),
                     QRectF(w->Image2.left(), w->Image2.top(), w->Image2.width(), w->Image2.height()),
                     QRectF(w->Shape1.left(), w->Shape1.top(), w->Shape1.width(), w->Shape1.height()),
                     QRectF(mark.left(), mark.top(), mark.width(), mark.height()),
                     QSizeF(w->Picture2.width(), w->Picture2.height()), w->Label12.caption()};
    };
    auto expectSame = [](const Shown &a, const Shown &b) {
        EXPECT_EQ(a.image, b.image);
        EXPECT_EQ(a.thumbnail, b.thumbnail);
        EXPECT_EQ(a.frame, b.frame);
        EXPECT_EQ(a.mark, b.mark);
        EXPECT_EQ(a.holder, b.holder);
    };

    const Shown fitted = shown();
    EXPECT_EQ(w->shownPictureSize(), size);
    EXPECT_EQ(w->Text12.text(), library::pictureSizeRegisterText(rows[0].picture.size()));
    EXPECT_EQ(fitted.info, view::pictureInfoText(2400, 1600, w->Text12.text().trimmed().toLongLong()));
    EXPECT_EQ(fitted.holder, QSizeF(forms::toTwips(2400), forms::toTwips(1600)));
    const QImage reduced = w->shownPicture();
    EXPECT_LT(reduced.width(), size.width());
    EXPECT_GE(reduced.width(), forms::toPixels(w->Image1.width()));
    EXPECT_GE(reduced.height(), forms::toPixels(w->Image1.height()));
    EXPECT_TRUE(w->Picture2.picture().isNull()) << "no full detail held before it is asked for";

    // Full detail: the picture's own pixels, the same picture, in the box that shows it at its own size;
    // nothing on screen moves.
    const QImage full = w->fullPicture();
    ASSERT_EQ(full.size(), size);
    EXPECT_EQ(w->Picture2.picture().size(), size);
    EXPECT_EQ(full.pixelColor(600, 800).red() > 200, reduced.pixelColor(reduced.width() / 4, reduced.height() / 2).red() > 200);
    EXPECT_GT(full.pixelColor(1800, 800).blue(), 200);
    w->FitPictureLayout();
    expectSame(shown(), fitted);
    EXPECT_EQ(w->fullPicture().constBits(), full.constBits()) << "decoded once";

    // The same picture decoded whole shows and measures the same.
    w->Command2_Click();
    ASSERT_EQ(position(), QStringLiteral("2"));
    EXPECT_EQ(w->shownPicture().size(), size);
    EXPECT_EQ(w->fullPicture().size(), size);
    const Shown whole = shown();
    expectSame(whole, fitted);
    EXPECT_EQ(whole.info, view::pictureInfoText(2400, 1600, w->Text12.text().trimmed().toLongLong()));

    // Back to the JPEG: reduced again, its full detail from the previous visit dropped.
    w->Command1_Click();
    ASSERT_EQ(position(), QStringLiteral("1"));
    EXPECT_EQ(w->shownPicture().size(), reduced.size());
    EXPECT_TRUE(w->Picture2.picture().isNull());
}

// A record's picture shown reduced keeps no bytes beside its decode: its full detail reads them from its record
// again, and only while the data control is on that library's picture table.
TEST_F(RecordTest, TheFullDetailOfAReducedRecordPictureIsReadFromItsRecordAgain)
{
    const QSize size(2400, 1600);
    QList<PictureRow> rows = pictures(2);
    rows[0].picture = halvesJpeg(size);
    rows[1].picture = halvesJpeg(QSize(1200, 800));
    openWindow(QStringLiteral("again.pmt"), rows, flatNodes(2));
    ASSERT_LT(w->shownPicture().width(), size.width());

    ASSERT_TRUE(jet::SwitchDataTable(w->Data1, QStringLiteral("nodedata")));
    EXPECT_EQ(w->fullPicture().size(), w->shownPicture().size()) << "no bytes to be had on another table";
    EXPECT_TRUE(w->Picture2.picture().isNull());

    ASSERT_TRUE(jet::SwitchDataTable(w->Data1, QStringLiteral("picdata")));
    w->Data1.move(1);
    const QImage full = w->fullPicture();
    ASSERT_EQ(full.size(), size) << "the shown record's picture, wherever the data control stands on the table";
    EXPECT_GT(full.pixelColor(1800, 800).blue(), 200);
}

// The first picture of a library handed over at start-up, decoded on a thread of its own while the window
// opens the library: the window is laid out and goes on meanwhile, and shows that decode when it comes; a
// picture shown before it comes is not replaced by it.
TEST_F(RecordTest, TheFirstPictureDecodedAtStartUpComesInWhenItIsDecoded)
{
    const QSize size(4000, 3000);
    const QSize likelyFit(1200, 900);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(halvesPicture(size).save(&buffer, "PNG"));
    }
    for (const bool pressBefore : {false, true}) {
        SCOPED_TRACE(pressBefore ? "next pressed before it comes" : "left alone");
        QList<PictureRow> rows = pictures(2);
        rows[0].picture = png;
        const QString name = pressBefore ? QStringLiteral("pressed.pmt") : QStringLiteral("early.pmt");
        ASSERT_TRUE(writeLibrary(programFile(name), rows, flatNodes(2)));
        ASSERT_TRUE(library::writeHandOffFile(dir.path(), name));
        library::EarlyPicture early(dir.path());
        early.decodeFor(likelyFit);
        startWindow();
        ASSERT_TRUE(w->isLibraryOpen());
        EXPECT_EQ(w->shownPictureSize(), size) << "laid out from the picture's own size at once";
        if (pressBefore) {
            w->Command2_Click();
            ASSERT_EQ(position(), QStringLiteral("2"));
        }
        QElapsedTimer waited;
        waited.start();
        while (w->Image1.picture().isNull() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Whatever came meanwhile has been handled.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (pressBefore) {
            EXPECT_EQ(w->shownPictureSize(), QSize(42, 32)) << "the second record's picture stays";
            EXPECT_EQ(w->Image1.picture().size(), QSize(42, 32));
        } else {
            const pictureio::Result early = pictureio::decode(png, likelyFit);
            EXPECT_EQ(w->Image1.picture(), early.image) << "decoded once, for the maximized window's view";
            EXPECT_EQ(w->Image2.picture().cacheKey(), w->Image1.picture().cacheKey());
            EXPECT_EQ(w->shownPicture().cacheKey(), w->Image1.picture().cacheKey());
            EXPECT_EQ(w->fullPicture().size(), size) << "the full detail is read from the record";
        }
        w.reset();
    }
}

// Watches the view's picture and thumbnail paint: each time either paints a picture, the picture, its thumbnail
// and the navigator box must stand where the fit puts them in the view as it is then.
class FitWatcher : public QObject
{
public:
    explicit FitWatcher(statement *w)
        : m_w(w)
    {
        w->Image1.widget()->installEventFilter(this);
        w->Image2.widget()->installEventFilter(this);
    }

    int fittedPaints = 0;
    QStringList unfitted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || m_w->Image1.picture().isNull() || m_w->shownPictureSize().isEmpty())
            return false;
        viewer::FitInput in;
        in.viewportWidth = m_w->Picture1.width();
        in.viewportHeight = m_w->Picture1.height();
        in.navigatorPlace = {m_w->Shape2.left(), m_w->Shape2.top(), m_w->Shape2.width(), m_w->Shape2.height()};
        in.pictureWidth = forms::toTwips(m_w->shownPictureSize().width());
        in.pictureHeight = forms::toTwips(m_w->shownPictureSize().height());
        const viewer::FitResult fit = viewer::fitPicture(in);
        const auto at = [](const forms::Control &c, const viewer::TwipsRect &r) {
            constexpr float kTwipsSlack = 30;  // two pixels
            return std::abs(c.left() - r.left) <= kTwipsSlack && std::abs(c.top() - r.top) <= kTwipsSlack
                   && std::abs(c.width() - r.width) <= kTwipsSlack && std::abs(c.height() - r.height) <= kTwipsSlack;
        };
        const char *painted = watched == m_w->Image1.widget() ? "picture" : "thumbnail";
        if (!at(m_w->Image1, fit.image))
            unfitted << QStringLiteral("%1 painted with the picture unfitted").arg(QLatin1String(painted));
        else if (!at(m_w->Picture3, fit.navigatorBox) || !at(m_w->Image2, fit.thumbnail))
            unfitted << QStringLiteral("%1 painted with the navigator out of place").arg(QLatin1String(painted));
        else
            ++fittedPaints;
        return false;
    }

private:
    statement *m_w;
};

// A metafile as the first picture of the library handed over at start-up, slow to convert (the window paints
// while it converts): the window, shown and then maximized, paints the picture only fitted to its view, with
// its thumbnail and navigator box in place. Started as marvolen starts, the picture is converted once, for the
// maximized window; without the early reading, it is converted again for the larger view once that is laid out.
TEST_F(RecordTest, ASlowFirstMetafileShowsOnlyFittedWithItsNavigator)
{
    std::vector<metafilewriter::FilledRect> rects;
    for (int i = 0; i < 20000; ++i)
        rects.push_back({QRect((i * 7) % 4000, (i * 13) % 3000, 400, 300), QColor((i * 5) % 255, 100, 200)});
    // A record the fast drawing leaves to the converter: about half a second a conversion.
    const QByteArray drawing =
        metafilewriter::wmf(QSize(4800, 3600), rects, 96, {}, metafilewriter::wmfForConverter());
    const QSize maximized(1600, 1000);
    const QSize likelyFit = statement::likelyStartFittedPixelSize(maximized, 1);
    for (const bool startUp : {true, false}) {
        SCOPED_TRACE(startUp ? "started as marvolen starts" : "without the early reading");
        QList<PictureRow> rows = pictures(2);
        rows[0].picture = drawing;
        const QString name = startUp ? QStringLiteral("early.pmt") : QStringLiteral("late.pmt");
        ASSERT_TRUE(writeLibrary(programFile(name), rows, flatNodes(2)));
        ASSERT_TRUE(library::writeHandOffFile(dir.path(), name));
        std::optional<library::EarlyPicture> early;
        if (startUp) {
            early.emplace(dir.path());
            early->decodeFor(likelyFit);
        }
        startWindow();
        ASSERT_TRUE(w->isLibraryOpen());
        const qint64 loaded = w->Image1.picture().cacheKey();
        FitWatcher watcher(w.get());
        // Shown, then given the size of a screen as a window manager maximizes a window once it is mapped.
        w->show();
        w->widget()->resize(maximized);
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 3000 && (w->Image1.picture().isNull() || watcher.fittedPaints == 0))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(w->shownPictureSize(), QSize(4800, 3600));
        EXPECT_EQ(w->Image1.picture().cacheKey() == loaded, startUp) << "converted once at start-up, twice otherwise";
        // Drawn for the view it is shown in: at least as many pixels as the picture takes there.
        EXPECT_GE(w->Image1.picture().width(), int(forms::toPixels(w->Image1.width())));
        EXPECT_GE(w->Image1.picture().height(), int(forms::toPixels(w->Image1.height())));
        EXPECT_GT(watcher.fittedPaints, 0);
        EXPECT_TRUE(watcher.unfitted.isEmpty()) << watcher.unfitted.join(QLatin1String("; ")).toStdString();
        w.reset();
    }
}

// After a picture is shown, the pictures of the positions before and after it are decoded in the background;
// a press uses such a decode only for the record it was made of and for the view it was made for.
TEST_F(RecordTest, NeighboursDecodedAheadServeOnlyTheirOwnRecordAndViewSize)
{
    // Each picture a size of its own, so that the size shown tells which record's picture it is.
    auto sizeOf = [](int position) { return QSize(2400 + 16 * position, 1600); };
    QList<PictureRow> rows = pictures(5);
    for (int i = 0; i < 5; ++i)
        rows[i].picture = halvesJpeg(sizeOf(i + 1));
    openWindow(QStringLiteral("ahead.pmt"), rows, flatNodes(5));
    // The window idle (the neighbours are read), then their decodes finished and handed over.
    auto settle = [&] {
        QCoreApplication::processEvents();
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->decodeWorker().isIdle(); }, 20000));
        QCoreApplication::processEvents();
    };
    auto expectShown = [&](int at) {
        EXPECT_EQ(position(), QString::number(at));
        EXPECT_EQ(w->shownPictureSize(), sizeOf(at));
        EXPECT_EQ(w->Text12.text(), library::pictureSizeRegisterText(rows[at - 1].picture.size()));
    };

    // The first picture of a library opened has its neighbour read ahead too.
    settle();
    EXPECT_EQ(w->aheadPicturesHeld(), 1);
    const QImage second = w->aheadPicture(1);
    ASSERT_FALSE(second.isNull());
    w->Command2_Click();
    expectShown(2);
    EXPECT_EQ(w->shownPicture().cacheKey(), second.cacheKey()) << "the decode read ahead";
    settle();
    EXPECT_EQ(w->aheadPicturesHeld(), 2);
    const QImage third = w->aheadPicture(2); // table rows count from 0
    ASSERT_FALSE(third.isNull());
    EXPECT_LT(third.width(), sizeOf(3).width()) << "decoded at the fitted size";
    EXPECT_FALSE(w->aheadPicture(0).isNull());

    w->Command2_Click();
    expectShown(3);
    EXPECT_EQ(w->shownPicture().cacheKey(), third.cacheKey()) << "the decode read ahead";
    settle();
    EXPECT_EQ(w->aheadPicturesHeld(), 2);
    const QImage fourth = w->aheadPicture(3);
    ASSERT_FALSE(fourth.isNull());

    // A node's record is not a neighbour: its own picture.
    w->TreeView1_MouseDown(1, 0, 0, 0);
    w->TreeView1_NodeClick(*w->TreeView1.node(QStringLiteral("p5")));
    expectShown(5);
    EXPECT_NE(w->shownPicture().cacheKey(), fourth.cacheKey());
    settle();
    EXPECT_EQ(w->aheadPicturesHeld(), 1) << "the last picture has no next";
    EXPECT_EQ(w->aheadPicture(3).cacheKey(), fourth.cacheKey()) << "kept for the same record and view";

    // A larger view: the decode read ahead for the smaller one is not used.
    w->Picture1.setWidth(w->Picture1.width() * 3);
    w->Picture1.setHeight(w->Picture1.height() * 3);
    w->FitPictureLayout();
    w->Command1_Click();
    expectShown(4);
    EXPECT_NE(w->shownPicture().cacheKey(), fourth.cacheKey());
    EXPECT_GT(w->shownPicture().width(), fourth.width()) << "decoded for the larger view";
}

TEST_F(RecordTest, NeighboursAreReadFromTheLibraryOpenedWhateverItsNameStandsForByNow)
{
    QList<PictureRow> rows = pictures(3);
    for (PictureRow &row : rows)
        row.picture = halvesJpeg(QSize(640, 480));
    openWindow(QStringLiteral("renamed.pmt"), rows, flatNodes(3));
    // The library's name now stands for a file smaller than any picture in it.
    ASSERT_TRUE(QFile::rename(programFile(QStringLiteral("renamed.pmt")), programFile(QStringLiteral("away.pmt"))));
    QFile small(programFile(QStringLiteral("renamed.pmt")));
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    small.write("small");
    small.close();

    w->Command2_Click();
    EXPECT_EQ(position(), QStringLiteral("2"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->decodeWorker().isIdle(); }, 20000));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->aheadPicturesHeld(), 2);
}

TEST_F(RecordTest, ARecordShownFromMemoryShowsWhatItsWorkingFilesShowed)
{
    QList<PictureRow> rows = pictures(3);
    rows[1].notes = QByteArray("{\\rtf1\\ansi Marks\\par 2,2,20,16,A\\par 5,6,30,25,B\\par}");
    openWindow(QStringLiteral("m.pmt"), rows, flatNodes(3));
    w->Command2_Click();
    ASSERT_EQ(position(), QStringLiteral("2"));
    const QString notes = w->RichTextBox1.text();
    const QImage picture = w->shownPicture();
    const QString sizeRegister = w->Text12.text();
    auto marks = [&] {
        QStringList out;
        for (const view::PictureMark &m : w->PictureMarks)
            out << QStringLiteral("%1,%2,%3,%4,%5").arg(m.x1).arg(m.y1).arg(m.x2).arg(m.y2).arg(m.caption);
        return out;
    };
    const QStringList shownMarks = marks();
    EXPECT_EQ(shownMarks, (QStringList{QStringLiteral("2,2,20,16,A"), QStringLiteral("5,6,30,25,B")}));
    for (const char *name : {"PicTemp", "RichTemp1"})
        EXPECT_FALSE(QFile::exists(sys::tempFile(QString::fromLatin1(name)))) << name;

    // The same record through working files, as it was shown before.
    const QString notesPath = dir.filePath(QStringLiteral("notes.rtf"));
    const QString picturePath = dir.filePath(QStringLiteral("picture"));
    ASSERT_TRUE(jet::ExportBlobToFile(w->Data1, QStringLiteral("richtext"), notesPath));
    ASSERT_TRUE(jet::ExportBlobToFile(w->Data1, QStringLiteral("picfile"), picturePath));
    w->RichTextBox1.setText(QString());
    w->RichTextBox1.loadFile(notesPath);
    w->ShowPictureFile(picturePath);
    w->DrawPictureMarks();
    EXPECT_EQ(w->RichTextBox1.text(), notes);
    EXPECT_EQ(w->shownPicture(), picture);
    EXPECT_EQ(w->Text12.text(), sizeRegister);
    EXPECT_EQ(marks(), shownMarks);
}

struct TreeCase
{
    const char *name;
    QList<NodeRow> nodes;
    const char *shape;
};

class TreeBuildTest : public WindowTest, public testing::WithParamInterface<TreeCase>
{
};

TEST_P(TreeBuildTest, BuildsTheCatalogueFromTheLibrary)
{
    openWindow(QStringLiteral("t.pmt"), pictures(1), GetParam().nodes);
    EXPECT_EQ(treeShape(), QString::fromUtf8(GetParam().shape));
    EXPECT_EQ(w->TreeView1.selectedItem(), w->TreeView1.node(QStringLiteral("1_")));
    EXPECT_EQ(w->TreeView1.dropHighlight(), w->TreeView1.node(QStringLiteral("1_")));
    EXPECT_TRUE(w->TreeReady);
}

const TreeCase kTreeCases[] = {
    {"GapInNodeSort",
     {rootRow(), node("a", 2, "1_", "ischild", 10, "1"), node("b", 3, "a", "ischild"), node("d", 5, "b")},
     "1_+(a+(b))"},
    {"DuplicateNodeSortKeepsTheFirst",
     {rootRow(), node("a", 2, "1_", "ischild"), node("b", 3, "a"), node("c", 3, "a"), node("d", 4, "a")},
     "1_+(a d b)"},
    {"UnknownKeyIndexLeavesOutItAndItsFollowers",
     {rootRow(), node("a", 2, "zz", "ischild"), node("b", 3, "a"), node("c", 4, "1_", "ischild")},
     "1_+(c)"},
    {"SiblingOfTheRootAndChildOfTheRoot",
     {rootRow(), node("a", 2, "1_"), node("b", 3, "1_", "ischild"), node("c", 4, "b", "ISCHILD")},
     "1_+(b c) a"},
    {"RootKeyedOneWhateverItsNodeKey",
     {[] { NodeRow r = rootRow(); r.key = QStringLiteral("top"); return r; }(), node("a", 2, "1_", "ischild")},
     "1_+(a)"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TreeBuildTest, testing::ValuesIn(kTreeCases),
                         [](const testing::TestParamInfo<TreeCase> &info) { return std::string(info.param.name); });

int differingBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        n += a[i] != b[i];
    return n;
}

QList<NodeRow> groupedNodes()
{
    return {rootRow(), node("g", 2, "1_", "ischild"), node("p1", 3, "g", "ischild", 10),
            node("p2", 4, "p1", QString(), 20), node("p3", 5, "p2", QString(), 30)};
}

TEST_F(RecordTest, ExpandedStateIsStoredFoundAgainAndNothingElseChanges)
{
    openWindow(QStringLiteral("s.pmt"), pictures(3), groupedNodes());
    const QByteArray before = readAll(programFile(QStringLiteral("s.pmt")));
    w->Data1.move(2);
    w->ShowCurrentRecord();
    EXPECT_EQ(treeShape(), QStringLiteral("1_+(g(p1 p2 p3))"));

    w->TreeView1.node(QStringLiteral("g"))->setExpanded(true);
    // The record shown stays, shown again; the tree selection goes back to the highlighted node.
    EXPECT_EQ(position(), QStringLiteral("3"));
    EXPECT_EQ(w->Data1.recordSource(), QStringLiteral("picdata"));
    EXPECT_EQ(w->Combo1.text(), QStringLiteral(" 3/ 3"));
    EXPECT_EQ(w->TreeView1.selectedItem(), w->TreeView1.dropHighlight());
    EXPECT_FALSE(w->isBusy());
    const QByteArray after = readAll(programFile(QStringLiteral("s.pmt")));
    EXPECT_EQ(differingBytes(before, after), 1);

    w->TreeView1.node(QStringLiteral("1_"))->setExpanded(false);
    w.reset();
    ASSERT_TRUE(library::writeHandOffFile(dir.path(), QStringLiteral("s.pmt")));
    startWindow();
    EXPECT_EQ(treeShape(), QStringLiteral("1_(g+(p1 p2 p3))"));
    EXPECT_EQ(differingBytes(before, readAll(programFile(QStringLiteral("s.pmt")))), 2);
}

TEST_F(RecordTest, ExpandArrivingDuringARecordLoadIsStoredAfterwards)
{
    openWindow(QStringLiteral("q.pmt"), pictures(3), groupedNodes());
    bool queuedDuringLoad = false;
    QTimer::singleShot(0, [&] {
        w->TreeView1.node(QStringLiteral("g"))->setExpanded(true);
        queuedDuringLoad = !w->PendingOpenStates.isEmpty();
        // A press of next meanwhile does not move.
        w->Command2_Click();
    });
    w->Command2_Click();
    EXPECT_TRUE(queuedDuringLoad);
    EXPECT_EQ(position(), QStringLiteral("2"));
    for (int i = 0; i < 50 && !w->PendingOpenStates.isEmpty(); ++i)
        QTest::qWait(10);
    QTest::qWait(20);
    EXPECT_TRUE(w->PendingOpenStates.isEmpty());
    EXPECT_EQ(position(), QStringLiteral("2"));
    w.reset();
    ASSERT_TRUE(library::writeHandOffFile(dir.path(), QStringLiteral("q.pmt")));
    startWindow();
    EXPECT_EQ(treeShape(), QStringLiteral("1_+(g+(p1 p2 p3))"));
}

TEST_F(RecordTest, PreviousAndNextStopAtBothEndsAndKeepTheTreeInStep)
{
    openWindow(QStringLiteral("n.pmt"), pictures(3), groupedNodes());
    w->Command1_Click();
    EXPECT_EQ(position(), QStringLiteral("1"));
    EXPECT_FALSE(w->Command1.isEnabled());
    EXPECT_TRUE(w->Command2.isEnabled());

    w->Command2_Click();
    EXPECT_EQ(position(), QStringLiteral("2"));
    EXPECT_TRUE(w->Command1.isEnabled());
    EXPECT_EQ(w->TreeView1.dropHighlight(), w->TreeView1.node(QStringLiteral("p2")));
    EXPECT_EQ(w->TreeView1.selectedItem(), w->TreeView1.node(QStringLiteral("p2")));
    EXPECT_EQ(w->RichTextBox1.text().trimmed(), QStringLiteral("图2"));
    EXPECT_EQ(w->Combo1.text(), QStringLiteral(" 2/ 3"));
    EXPECT_FALSE(w->isBusy());

    w->Command2.setValue(true);
    EXPECT_EQ(position(), QStringLiteral("3"));
    EXPECT_TRUE(w->Command2.isEnabled());
    w->Command2_Click();
    EXPECT_EQ(position(), QStringLiteral("3"));
    EXPECT_FALSE(w->Command2.isEnabled());
    EXPECT_TRUE(w->Command1.isEnabled());

    w->Command1_Click();
    w->Command1_Click();
    EXPECT_EQ(position(), QStringLiteral("1"));
    EXPECT_TRUE(w->Command1.isEnabled());
    // The root shows picture 1 too and comes first in table order.
    EXPECT_EQ(w->TreeView1.dropHighlight(), w->TreeView1.node(QStringLiteral("1_")));
}

TEST_F(RecordTest, APressGivesTheBoundControlsTheTargetRecordOnly)
{
    // Positions in the reverse of table order: the first press reads every record's position.
    QList<PictureRow> rows = pictures(40);
    std::reverse(rows.begin(), rows.end());
    openWindow(QStringLiteral("bound.pmt"), rows, flatNodes(3));
    ASSERT_EQ(position(), QStringLiteral("40"));
    QStringList given;
    w->Data1.bind(QStringLiteral("standby1"), [&](const QString &text) { given << text; });

    w->Command1_Click();
    EXPECT_EQ(position(), QStringLiteral("39"));
    EXPECT_EQ(given, QStringList{QStringLiteral("39")});
    EXPECT_EQ(w->Data1.absolutePosition(), 1);
    w->Command1_Click();
    w->Command2_Click();
    EXPECT_EQ(given, (QStringList{"39", "38", "39"}));
}

TEST_F(RecordTest, ACatalogueOfAnyDepthOpensWithItsDeepLevelsClosed)
{
    // 100,000 nodes, each under the one before, all stored open.
    constexpr int kLevels = 100000;
    QList<NodeRow> nodes{rootRow()};
    for (int i = 1; i < kLevels; ++i)
        nodes.append(node(QStringLiteral("n%1").arg(i), i + 1, i == 1 ? QStringLiteral("1_") : QStringLiteral("n%1").arg(i - 1),
                          QStringLiteral("ischild"), 10, QStringLiteral("1")));
    openWindow(QStringLiteral("deep.pmt"), pictures(1), nodes);
    w->show();
    EXPECT_FALSE(w->widget()->grab().isNull());
    EXPECT_EQ(w->TreeView1.nodeCount(), kLevels);
    const int deepest = forms::TreeView::kDeepestOpenLevel;
    const forms::Node *lastOpen = w->TreeView1.node(QStringLiteral("n%1").arg(deepest - 1));
    const forms::Node *firstClosed = w->TreeView1.node(QStringLiteral("n%1").arg(deepest));
    ASSERT_TRUE(lastOpen && firstClosed);
    EXPECT_EQ(lastOpen->level(), deepest - 1);
    EXPECT_TRUE(lastOpen->expanded());
    EXPECT_FALSE(firstClosed->expanded());
    EXPECT_EQ(w->TreeView1.node(QStringLiteral("n%1").arg(kLevels - 1))->level(), kLevels - 1);
    EXPECT_EQ(w->TreeView1.selectedItem(), w->TreeView1.node(QStringLiteral("1_")));
    EXPECT_EQ(position(), QStringLiteral("1"));
}

TEST_F(RecordTest, OnePictureOnlySwapsTheButtons)
{
    openWindow(QStringLiteral("one.pmt"), pictures(1), {rootRow()});
    w->Command2_Click();
    EXPECT_FALSE(w->Command2.isEnabled());
    EXPECT_TRUE(w->Command1.isEnabled());
    w->Command1_Click();
    EXPECT_FALSE(w->Command1.isEnabled());
    EXPECT_TRUE(w->Command2.isEnabled());
    EXPECT_EQ(position(), QStringLiteral("1"));
}

TEST_F(RecordTest, AMissingPositionIsAnEndAndTheDataControlStays)
{
    QList<PictureRow> rows = pictures(3);
    rows[2].position = 4; // positions 1, 2, 4
    openWindow(QStringLiteral("gap.pmt"), rows, groupedNodes());
    w->Command2_Click();
    ASSERT_EQ(position(), QStringLiteral("2"));
    w->Command2_Click();
    EXPECT_EQ(position(), QStringLiteral("2"));
    EXPECT_EQ(w->Data1.absolutePosition(), 1);
    EXPECT_FALSE(w->Command2.isEnabled());
    EXPECT_TRUE(w->Command1.isEnabled());
    EXPECT_FALSE(w->isBusy());
}

TEST_F(RecordTest, PressesWhileTheDataControlIsHeldDoNothing)
{
    openWindow(QStringLiteral("h.pmt"), pictures(3), groupedNodes());
    {
        statement::DataControlHold hold(*w);
        w->Command2_Click();
        w->Command28.setValue(true);
        EXPECT_TRUE(w->isBusy());
    }
    EXPECT_EQ(position(), QStringLiteral("1"));
    EXPECT_FALSE(w->isBusy());
    // A light lit by the caller stays lit after a nested hold.
    w->setBusyLight(true);
    { statement::DataControlHold hold(*w); }
    EXPECT_TRUE(w->isBusy());
}

// Records each change of BusyLight's colour: true for red.
class LightChanges : public QObject
{
public:
    explicit LightChanges(statement &window) : m_window(window) { window.Label28.widget()->installEventFilter(this); }
    QList<bool> changes;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange)
            changes.append(m_window.isBusy());
        return false;
    }

private:
    statement &m_window;
};

TEST_F(RecordTest, NestedOperationsNeverPutOutTheCallersLight)
{
    // An open lights BusyLight and shows the first picture and its marks, each of which lights and puts
    // out the light in turn; a record shown by next holds the data control around the same steps.
    ASSERT_TRUE(writeLibrary(programFile(QStringLiteral("n.pmt")), pictures(3), flatNodes(3)));
    ASSERT_TRUE(library::writeHandOffFile(dir.path(), QStringLiteral("n.pmt")));
    w = std::make_unique<statement>();
    LightChanges light(*w);
    w->load();
    ASSERT_TRUE(w->isLibraryOpen());
    EXPECT_EQ(light.changes, (QList<bool>{true, false}));

    light.changes.clear();
    w->Command2_Click();
    ASSERT_EQ(position(), QStringLiteral("2"));
    EXPECT_EQ(light.changes, (QList<bool>{true, false}));

    // Under a caller's light, a whole record load and a picture shown on its own leave it red.
    light.changes.clear();
    w->setBusyLight(true);
    {
        statement::DataControlHold hold(*w);
        w->showRecordContents();
        w->ShowPictureFile(w->PictureTempPath);
    }
    w->Command28_Click(); // refused while the light is red, and puts nothing out
    EXPECT_TRUE(w->isBusy());
    w->setBusyLight(false);
    EXPECT_EQ(light.changes, (QList<bool>{true, false}));
    // A put-out with nothing lit does not leave a debt for the next light.
    w->setBusyLight(false);
    w->setBusyLight(true);
    EXPECT_TRUE(w->isBusy());
    w->setBusyLight(false);
}

} // namespace
} // namespace catalogue_test
