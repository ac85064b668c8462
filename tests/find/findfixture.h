#pragma once

// The main window opened on a library written row by row, with its find window open, beeps counted and the
// place of the selection read back as (page, box, start).
#include "tests/catalogue/fixture.h"
#include "viewer/find/find1.h"

#include <QList>

#include <ostream>

namespace find_test {

struct Spot
{
    int page = 0;
    char box = '-'; // 'n' notes, 'd' description, '-' nothing selected
    int start = -1;
    friend bool operator==(const Spot &, const Spot &) = default;
    friend std::ostream &operator<<(std::ostream &out, const Spot &s)
    {
        return out << "(" << s.page << "," << s.box << "," << s.start << ")";
    }
};

class CountingSound : public forms::Sound
{
public:
    void beep() override { ++beeps; }
    int beeps = 0;
};

// A page: its notes (plain text, written as RTF) and its description.
struct Page
{
    QString notes;
    QString description;
};

class FindTest : public catalogue_test::WindowTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the library at its first page and the find window on it, searching for what.
    void open(const QList<Page> &pages, const QString &what = QString());
    void open(const QList<catalogue_test::PictureRow> &rows, const QString &what = QString());
    Spot spot() const;
    int page() const { return w->Text3.text().toInt(); }
    // A click on a search button: the focus, then the click.
    void pressNext();
    void pressPrevious();
    // Presses until the hint reports the end (at most limit presses); the spots of the hits in order.
    QList<Spot> hitsUntilDone(bool forward, int limit = 30);
    bool done() const { return f->Text7.text() == QStringLiteral(" 完成！"); }
    void choosePage(int page);

    CountingSound sound;
    find1 *f = nullptr;
};

// The four pages most tests search for "abc": hits at the start and end of a text, after a line end, in
// capitals on page 3, and twice in a row on page 4.
QList<Page> fourPages();

} // namespace find_test
