// Showing the current record: its notes, its picture and its position; and the hold that keeps operations
// which move the data control from interleaving.
#include "viewer/window/statement.h"

#include "library/fields.h"
#include "library/positiontext.h"
#include "platform/jet/tableoperations.h"

#include <QTimer>

using forms::step;
using namespace library::fields;

namespace {

// One drain between the notes and the picture lets the window paint (the user's input waits for the end of the
// load, under its hold). One pass delivers every event that is waiting; the old program's hundreds of passes
// waited for its file writes, which are gone.
constexpr int kDrainAfterNotes = 1;

// An expand that waits for a hold that this window did not take (an open lights BusyLight itself) is tried
// again after this many milliseconds.
constexpr int kPendingRetryMs = 50;

void drain(int passes)
{
    for (int i = 0; i < passes; ++i)
        forms::drainEvents(1);
}

} // namespace

statement::DataControlHold::DataControlHold(statement &window)
    : m_window(window)
{
    ++m_window.DataControlHolds;
    m_window.setBusyLight(true);
}

statement::DataControlHold::~DataControlHold()
{
    --m_window.DataControlHolds;
    // Puts out this hold's own light only: a light lit by the caller stays red.
    m_window.setBusyLight(false);
    if (m_window.DataControlHolds == 0 && !m_window.PendingOpenStates.isEmpty()) {
        statement *w = &m_window;
        // After the operation has returned to the event loop, never inside it.
        QTimer::singleShot(0, m_window.widget(), [w] { w->storePendingOpenStates(); });
    }
}

void statement::storePendingOpenStates()
{
    if (PendingOpenStates.isEmpty())
        return;
    if (isDataControlHeld()) {
        QTimer::singleShot(kPendingRetryMs, widget(), [this] { storePendingOpenStates(); });
        return;
    }
    // Each store may queue more (its record load drains); they are taken in turn.
    while (!PendingOpenStates.isEmpty() && !isDataControlHeld()) {
        for (const QString &key : PendingOpenStates.takeAll()) {
            if (forms::Node *node = TreeView1.node(key))
                SaveNodeOpenState(*node);
        }
    }
    if (!PendingOpenStates.isEmpty())
        QTimer::singleShot(kPendingRetryMs, widget(), [this] { storePendingOpenStates(); });
}

void statement::Command28_Click()
{
    // A press while another operation has the data control (perhaps on the other table) would show what it
    // stands on mid-way; the operation shows its own record when it ends.
    if (isDataControlHeld())
        return;
    DataControlHold hold(*this);
    showRecordContents();
}

void statement::showRecordContents()
{
    // Without a current record the notes field cannot be read at all: nothing is shown.
    if (!Data1.hasCurrentRecord())
        return;

    // The notes and the picture go from the library to the notes box and the decoder in memory: nothing
    // reads them from a working file.
    if (Data1.fieldValue(kNotesField).isNull()) {
        step([&] { RichTextBox1.setText(QString()); });
    } else {
        QByteArray notes;
        // Notes that cannot be read or loaded leave the box empty, never with the previous record's notes:
        // the box empties itself when a load fails.
        if (jet::ReadBlob(Data1, kNotesField, &notes))
            step([&] { RichTextBox1.loadRtf(notes); });
        else
            step([&] { RichTextBox1.setText(QString()); });
    }
    // The notes are in the box before the picture is decoded, and the window may paint them meanwhile.
    drain(kDrainAfterNotes);

    QByteArray picture;
    // A picture field that cannot be read whole shows no picture: the part read is not decoded.
    if (!jet::ReadBlob(Data1, kPictureField, &picture))
        picture.clear();
    PictureTempPath.clear();
    // The neighbour read ahead when it is this record's picture, decoded for this view.
    std::optional<pictureio::Result> ahead = takeAheadPicture(Data1.absolutePosition(), picture, fittedPixelSize());
    step([&] { ShowRecordPicture(picture, std::move(ahead)); });

    step([&] {
        Combo1.setText(library::positionText(Data1.fieldValue(kPositionField).toInteger(), Data1.recordCount()));
    });
}
