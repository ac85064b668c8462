/*
 * Test fixture for a find window: it turns page texts into catalogue picture rows, opens the main
 * window, opens the find window through its command, and types the search text. Tests then press
 * next or previous and read back where the selection landed, using the shared window pointers w
 * and f and the installed sound.
 */
#include "tests/find/findfixture.h"

namespace find_test {

using catalogue_test::PictureRow;

QList<Page> fourPages()
{
    return {
        {QStringLiteral("abc 12\nxabc"), QStringLiteral("zzabc")},
        {QStringLiteral("none here"), QStringLiteral("abc")},
        {QStringLiteral("ABC"), QStringLiteral("nothing")},
        {QStringLiteral("abcabc"), QStringLiteral("xabc")},
    };
}

void FindTest::SetUp()
{
    WindowTest::SetUp();
    forms::setSound(&sound);
}

void FindTest::TearDown()
{
    // Teardown runs in reverse of setup, removing the sound before the base fixture is torn down.
    forms::setSound(nullptr);
    WindowTest::TearDown();
}

void FindTest::open(const QList<Page> &pages, const QString &what)
{
    QList<PictureRow> rows;
    for (int i = 0; i < pages.size(); ++i) {
        // Numbers start at one, so page index 0 gets 1 and 10, index 2 gets 3 and 30.
        PictureRow row{i + 1, (i + 1) * 10, catalogue_test::pictureBytes(40, 30), catalogue_test::notes(pages[i].notes)};
        row.description = pages[i].description;
        rows.append(row);
    }
    open(rows, what);
}

void FindTest::open(const QList<PictureRow> &rows, const QString &what)
{
    openWindow(QStringLiteral("find.pmt"), rows, {catalogue_test::rootRow()});
    w->Command18_Click();
    f = w->findWindow();
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(f->isLoaded());
    f->Text1.setText(what);
}

Spot FindTest::spot() const
{
    // Notes are checked before the description; with no selection, the kind is '-' and the
    // position is -1.
    if (w->RichTextBox1.selLength() > 0)
        return {page(), 'n', w->RichTextBox1.selStart()};
    if (w->Text2.selLength() > 0)
        return {page(), 'd', w->Text2.selStart()};
    return {page(), '-', -1};
}

void FindTest::pressNext()
{
    // Focus is set in its own step before the value changes, as a user click would do.
    forms::step([&] { f->Command1.setFocus(); });
    f->Command1.setValue(true);
}

void FindTest::pressPrevious()
{
    forms::step([&] { f->Command2.setFocus(); });
    f->Command2.setValue(true);
}

QList<Spot> FindTest::hitsUntilDone(bool forward, int limit)
{
    QList<Spot> hits;
    for (int i = 0; i < limit; ++i) {
        forward ? pressNext() : pressPrevious();
        // The final press that reports done() is not recorded, and the limit ends the loop if the
        // search never reports done.
        if (done())
            break;
        hits.append(spot());
    }
    return hits;
}

void FindTest::choosePage(int wanted)
{
    for (int i = 0; i < f->Combo1.listCount(); ++i) {
        if (f->Combo1.list(i).toInt() == wanted) {
            f->Combo1.pickItem(i);
            return;
        }
    }
    // An unmatched page only records a failure and leaves the current choice unchanged.
    ADD_FAILURE() << "no page " << wanted << " in the from-page list";
}

} // namespace find_test
