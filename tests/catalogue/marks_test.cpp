// Picture marks on the window: how many the notes give, where their frames and captions go, and the hover.
#include "tests/catalogue/fixture.h"

#include "library/earlypicture.h"
#include "library/handoff.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <functional>

namespace catalogue_test {
namespace {

QList<NodeRow> rootOnly()
{
    return {rootRow()};
}

struct MarksCase
{
    const char *name;
    QString notes;
    int count;
};

QString hundredAndOneMarks()
{
    QString text = QStringLiteral("Marks");
    for (int i = 0; i < 101; ++i)
        text += QStringLiteral("\n%1,%2,%3,%4,m%5").arg(1 + i).arg(1 + i).arg(2 + i).arg(2 + i).arg(i);
    return text;
}

class MarksCountTest : public WindowTest, public testing::WithParamInterface<MarksCase>
{
};

TEST_P(MarksCountTest, NotesGiveTheirMarks)
{
    QList<PictureRow> rows = pictures(1);
    rows[0].picture = pictureBytes(200, 100);
    rows[0].notes = notes(GetParam().notes);
    openWindow(QStringLiteral("m.pmt"), rows, rootOnly());
    w->DrawPictureMarks();
    EXPECT_EQ(w->markCount(), GetParam().count);
    for (int i = 1; i < statement::kMarkElements; ++i)
        EXPECT_EQ(w->Shapebs[i] && w->Shapebs[i]->isVisible(), i <= GetParam().count) << i;
    EXPECT_FALSE(w->Label30.isVisible());
    EXPECT_FALSE(w->isBusy());
}

const MarksCase kMarksCases[] = {
    {"Empty", QString(), 0},
    {"FirstWithoutCaption", QStringLiteral("Marks\n10,10,50,40"), 1},
    {"InvalidMarkEndsTheList", QStringLiteral("M\n10,10,50,40,A\n50,10,50,40,B\n60,10,90,40,C"), 1},
    {"HugeNumberEndsTheList", QStringLiteral("M\n10,10,50,40,A\n1e300,1,2,3,B\n60,10,90,40,C"), 1},
    {"QuotedCaptionWithComma", QStringLiteral("M\n10,10,50,40,\"Pier, north\"\n60,10,90,40,C"), 2},
    {"AtMostAHundred", hundredAndOneMarks(), 100},
};

INSTANTIATE_TEST_SUITE_P(Notes, MarksCountTest, testing::ValuesIn(kMarksCases),
                         [](const testing::TestParamInfo<MarksCase> &info) { return std::string(info.param.name); });

using MarksTest = WindowTest;

TEST_F(MarksTest, FramesFollowThePictureAndTheHoverSelectsTheMarkText)
{
    QList<PictureRow> rows = pictures(1);
    rows[0].picture = pictureBytes(200, 100);
    rows[0].notes = notes(QStringLiteral("Marks\n10,10,50,40,Pier\n60,20,100,80,Crack"));
    openWindow(QStringLiteral("m.pmt"), rows, rootOnly());
    w->DrawPictureMarks();
    ASSERT_EQ(w->markCount(), 2);

    const double sx = w->Image1.width() / 200.0;
    const double sy = w->Image1.height() / 100.0;
    const forms::Shape &second = *w->Shapebs[2];
    EXPECT_EQ(second.left(), float(w->Image1.left() + std::nearbyint(sx * 60)));
    EXPECT_EQ(second.top(), float(w->Image1.top() + std::nearbyint(sy * 20)));
    EXPECT_EQ(second.width(), float(std::nearbyint(sx * 40)));
    EXPECT_EQ(w->Labelbs[2]->caption(), QStringLiteral("Crack"));
    EXPECT_EQ(w->Labelbs[2]->top(), second.top() + second.height());
    EXPECT_EQ(w->Shape3.left(), w->Shapebs[1]->left());
    EXPECT_TRUE(w->Shape3.isVisible());

    // Inside mark 2, away from the edges: the frames go, the hover frame and caption show mark 2.
    const float x = float(sx * 80), y = float(sy * 50);
    w->Image1_MouseMove(0, 0, x, y);
    EXPECT_FALSE(w->Shapebs[1]->isVisible());
    EXPECT_FALSE(w->Shapebs[2]->isVisible());
    EXPECT_TRUE(w->Shape3.isVisible());
    EXPECT_EQ(w->Shape3.left(), second.left());
    EXPECT_TRUE(w->Label30.isVisible());
    EXPECT_EQ(w->Label30.caption(), QStringLiteral("Crack"));
    EXPECT_EQ(w->Label30.top(), second.top() + second.height() + 15);
    // The caption sizes itself to its text: one line, wider than its design width.
    EXPECT_GT(w->Label30.width(), 100.0f);
    EXPECT_LT(w->Label30.height(), 400.0f);
    EXPECT_EQ(w->RichTextBox1.selText(), QStringLiteral("60,20,100,80,Crack"));

    // On the frame's edge: no hit.
    w->Image1_MouseMove(0, 0, float(std::nearbyint(sx * 60)), y);
    EXPECT_FALSE(w->Shape3.isVisible());
    EXPECT_FALSE(w->Label30.isVisible());

    // The picture info label, more than 400 twips inside the picture.
    w->Image1_MouseMove(0, 0, w->Image1.width() / 2, w->Image1.height() / 2);
    EXPECT_TRUE(w->Label12.isVisible());
    EXPECT_TRUE(w->Label12.caption().startsWith(QStringLiteral("200* 100(Pixel)/")));
    EXPECT_GT(w->Label12.width(), 100.0f);
    EXPECT_EQ(w->Label12.backColor(), forms::rgb(255, 255, 255));
    // In the picture's lower-right corner, which the fit keeps inside the view area: clear of the scroll bars.
    EXPECT_LE(w->Label12.left() + w->Label12.width(), w->VScroll1.left() + 0.5f);
    EXPECT_LE(w->Label12.top() + w->Label12.height(), w->HScroll1.top() + 0.5f);
    w->Image1_MouseMove(0, 0, 400, w->Image1.height() / 2);
    EXPECT_FALSE(w->Label12.isVisible());
}

struct LayoutCase
{
    const char *name;
    int zoom;
    std::function<void(statement &)> layout;
};

class MarksAfterLayoutTest : public WindowTest, public testing::WithParamInterface<LayoutCase>
{
};

// Every layout hides the marks first; with a picture shown they are drawn again over its new place.
TEST_P(MarksAfterLayoutTest, MarksAreDrawnAgainOverThePicture)
{
    QList<PictureRow> rows = pictures(1);
    rows[0].picture = pictureBytes(200, 100);
    rows[0].notes = notes(QStringLiteral("Marks\n10,10,50,40,Pier\n60,20,100,80,Crack"));
    openWindow(QStringLiteral("m.pmt"), rows, rootOnly());
    w->Form_Resize();
    w->Slider1.setValue(GetParam().zoom);
    ASSERT_TRUE(w->Shapebs[2] && w->Shapebs[2]->isVisible());

    GetParam().layout(*w);
    const double sx = w->Image1.width() / 200.0;
    for (int i : {1, 2})
        EXPECT_TRUE(w->Shapebs[i]->isVisible() && w->Labelbs[i]->isVisible()) << i;
    EXPECT_TRUE(w->Shape3.isVisible());
    EXPECT_EQ(w->Shapebs[2]->left(), float(w->Image1.left() + std::nearbyint(sx * 60)));
    EXPECT_FALSE(w->isBusy());
}

const LayoutCase kLayoutCases[] = {
    {"WiderWindow", 20, [](statement &w) { w.setWidth(w.width() + 1500); }},
    {"WiderWindowZoomed", 40, [](statement &w) { w.setWidth(w.width() + 1500); }},
    {"SplitterReleaseLaysOutAgain", 20,
     [](statement &w) {
         w.Label2_MouseDown(1, 0, 50, 10);
         w.Label2_MouseMove(1, 0, 280 - 1980, 10); // the tree narrower than the layout allows
         w.Label2_MouseUp(1, 0, 0, 0);
     }},
    {"LowerWindow", 20, [](statement &w) { w.setHeight(w.height() - 300); }},
};

INSTANTIATE_TEST_SUITE_P(Layouts, MarksAfterLayoutTest, testing::ValuesIn(kLayoutCases),
                         [](const testing::TestParamInfo<LayoutCase> &info) { return std::string(info.param.name); });

TEST_F(MarksTest, NoPictureShownNoPictureInfo)
{
    QList<PictureRow> rows = pictures(2);
    rows[0].picture = pictureBytes(200, 100);
    rows[1].picture = QByteArray("not a picture");
    openWindow(QStringLiteral("m.pmt"), rows, rootOnly());
    const float x = w->Image1.width() / 2, y = w->Image1.height() / 2;
    w->Image1_MouseMove(0, 0, x, y);
    ASSERT_TRUE(w->Label12.isVisible());

    w->Command2_Click(); // to the picture that fails to load
    EXPECT_FALSE(w->Label12.isVisible());
    w->Image1_MouseMove(0, 0, x, y);
    EXPECT_FALSE(w->Label12.isVisible()) << w->Label12.caption().toStdString();
}

// Where the frames and captions of the marks stand, and whether they are seen: the drawn marks seen, then the
// hover frame and its caption; one a line.
std::string markPlaces(const statement &w)
{
    QStringList places;
    const auto place = [&](const char *what, const forms::Control &c, const QString &caption = QString()) {
        places << QStringLiteral("%1 %2 %3,%4 %5x%6 %7")
                      .arg(QLatin1String(what), c.isVisible() ? QStringLiteral("seen") : QStringLiteral("hidden"))
                      .arg(c.left())
                      .arg(c.top())
                      .arg(c.width())
                      .arg(c.height())
                      .arg(caption);
    };
    for (int i = 1; i < statement::kMarkElements; ++i) {
        if (w.Shapebs[i] && w.Shapebs[i]->isVisible())
            place("frame", *w.Shapebs[i]);
        if (w.Labelbs[i] && w.Labelbs[i]->isVisible())
            place("caption", *w.Labelbs[i], w.Labelbs[i]->caption());
    }
    place("hover frame", w.Shape3);
    place("hover caption", w.Label30, w.Label30.caption());
    return places.join(QLatin1Char('\n')).toStdString();
}

// The first picture of a library handed over at start-up comes in after the window is shown: its marks are
// drawn only once it is in, and then where they stand when the picture is shown at once.
TEST_F(MarksTest, MarksOfAPictureStillArrivingAreDrawnWhenItComesIn)
{
    const QSize size(4000, 3000);
    const QSize likelyFit(1200, 900);
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        ASSERT_TRUE(halvesPicture(size).save(&buffer, "PNG"));
    }
    QList<PictureRow> rows = pictures(2);
    rows[0].picture = png;
    rows[0].notes = notes(QStringLiteral("Marks\n400,300,1600,1200,Pier\n2000,1500,3600,2700,Deck"));

    // Shown at once: no picture is decoded ahead.
    openWindow(QStringLiteral("atonce.pmt"), rows, rootOnly());
    w->show();
    ASSERT_FALSE(w->Image1.picture().isNull());
    const std::string atOnce = markPlaces(*w);
    ASSERT_EQ(std::count(atOnce.cbegin(), atOnce.cend(), '\n'), 5) << atOnce;
    ASSERT_EQ(atOnce.rfind("frame seen", 0), 0u) << atOnce;
    w.reset();

    ASSERT_TRUE(writeLibrary(programFile(QStringLiteral("early.pmt")), rows, rootOnly()));
    ASSERT_TRUE(library::writeHandOffFile(dir.path(), QStringLiteral("early.pmt")));
    library::EarlyPicture early(dir.path());
    early.decodeFor(likelyFit);
    startWindow();
    ASSERT_TRUE(w->isLibraryOpen());
    w->show();
    ASSERT_TRUE(w->Image1.picture().isNull()) << "the window is laid out before the picture comes in";
    EXPECT_EQ(markPlaces(*w).find(" seen "), std::string::npos) << "no mark over the empty view:\n" << markPlaces(*w);

    QElapsedTimer waited;
    waited.start();
    while (w->Image1.picture().isNull() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_FALSE(w->Image1.picture().isNull());
    EXPECT_EQ(markPlaces(*w), atOnce);
    EXPECT_EQ(w->markCount(), 2);
    EXPECT_FALSE(w->isBusy());
}

} // namespace
} // namespace catalogue_test
