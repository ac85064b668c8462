// The neighbours' pictures read ahead: after a record is shown, the pictures of the records before and after
// it in the order of positions are read and decoded at the fitted size in the background, so that a press of
// previous or next finds its picture decoded; and the catalogue rows that selecting their nodes would bring
// into view are measured. Nothing is shown from here: a press shows the record as it always does, and only
// the decode comes from here, when it was made of that record's picture for a view that decodes it alike.
// The neighbours count against the budget of the view's decoded pictures, each with what its decode holds
// while it runs: a neighbour is decoded ahead only while the pictures held and the decodes under way stay
// within it with the neighbour (a zoom's detail has a budget of its own beside it), and neighbours are let go
// of first to make room for a zoom's detail or for a picture decoded to be shown. A neighbour not decoded ahead is decoded when it is
// shown, in the place of the picture shown then; three records of a big picture never hold three of it.
#include "viewer/window/statement.h"

#include "library/fields.h"
#include "library/opensequence.h"
#include "platform/jet/tableoperations.h"
#include "viewer/view/decodeworker.h"
#include "viewer/view/picturebudget.h"

#include <QTimer>

#include <algorithm>

using namespace library::fields;

void statement::scheduleAheadPictures()
{
    if (m_aheadScheduled)
        return;
    m_aheadScheduled = true;
    // After the record shown has been painted and input that waits has been taken.
    QTimer::singleShot(0, widget(), [this] {
        m_aheadScheduled = false;
        readAheadPictures();
    });
}

void statement::dropAheadPictures()
{
    for (std::optional<AheadPicture> &ahead : m_ahead) {
        if (ahead && m_decodeWorker)
            m_decodeWorker->cancel(ahead->lane);
        ahead.reset();
    }
}

void statement::readAheadPictures()
{
    // Only while nothing else has the data control, on the picture table of the library open.
    if (!isLibraryOpen() || isDataControlHeld() || !Data1.hasCurrentRecord()
        || Data1.recordSource() != QString::fromLatin1(library::PictureTableName))
        return;
    const std::optional<qint64> position = registeredPosition();
    // The records of the positions: the first look-up indexes them in one pass that leaves the data control
    // where it stands, so the first press after an open finds its neighbour decoded too.
    if (!position)
        return;
    const qint64 standing = Data1.absolutePosition();
    const QSize fit = fittedPixelSize();
    const void *file = Data1.databaseFile();

    // The records of the next and the previous position, in that order; none where no record has it.
    std::array<qint64, 2> rows{-1, -1};
    const qint64 neighbours[] = {*position + 1, *position - 1};
    for (int i = 0; i < 2; ++i) {
        if (const std::optional<qint64> row = positionRow(neighbours[i]); row && *row != standing)
            rows[size_t(i)] = *row;
    }
    auto wanted = [&](qint64 row) { return row >= 0 && (row == rows[0] || row == rows[1]); };

    // The tree rows that a press would bring into view with the neighbour's node are measured now.
    const int pictureIndex = Data1.fieldIndex(kPictureIndexField);
    for (const qint64 row : rows) {
        if (row < 0 || pictureIndex < 0)
            continue;
        const jet::Value value = Data1.fieldValueAt(row, pictureIndex);
        const auto shownBy = value.isNull() ? PictureNodeIndex.constEnd() : PictureNodeIndex.constFind(value.toString());
        if (shownBy != PictureNodeIndex.constEnd())
            TreeView1.measureAhead(TreeView1.node(*shownBy));
    }

    // A neighbour held already for its record and this view stays, whichever side it is on now.
    for (std::optional<AheadPicture> &ahead : m_ahead) {
        if (ahead && (ahead->file != file || ahead->fit != fit || !wanted(ahead->row))) {
            if (m_decodeWorker)
                m_decodeWorker->cancel(ahead->lane);
            ahead.reset();
        }
    }
    auto held = [&](qint64 row) {
        return std::any_of(m_ahead.cbegin(), m_ahead.cend(), [&](const auto &a) { return a && a->row == row; });
    };

    for (const qint64 row : rows) {
        if (row < 0 || held(row))
            continue;
        // The picture field of the record at row, read where it lies; nothing when it cannot be read whole.
        QByteArray bytes;
        jet::ReadBlobAt(Data1, row, kPictureField, &bytes);
        // A metafile is converted in a child process, which is started from the window's thread only.
        const pictureio::Format format = pictureio::detectFormat(bytes);
        if (bytes.isEmpty() || format == pictureio::Format::Wmf || format == pictureio::Format::Emf
            || format == pictureio::Format::Unknown)
            continue;
        // The decode with its working memory (a JPEG's coefficients) and the bytes it is made from.
        const qint64 decodingBytes = viewer::pictureBytes(pictureio::decodedSizeFor(bytes, fit))
            + pictureio::decodeWorkingBytes(bytes) + bytes.size();
        // Within the budget of the view beside the picture shown and the other neighbour, and with the detail of
        // a zoom within both budgets together (a decode of the detail may take more than its own while it runs).
        const qint64 held = heldPictureBytes();
        const qint64 detail = detailHeldBytes();
        if (held - detail + decodingBytes > viewMemoryLimit(false)
            || held + decodingBytes > viewMemoryLimit(detail > 0))
            continue;
        // A free place, and a lane that the other neighbour held does not use.
        const auto free = std::find_if(m_ahead.begin(), m_ahead.end(), [](const auto &a) { return !a; });
        if (free == m_ahead.end())
            break;
        const auto &other = free == m_ahead.begin() ? m_ahead[1] : m_ahead[0];
        AheadPicture ahead;
        ahead.file = file;
        ahead.row = row;
        ahead.byteCount = bytes.size();
        ahead.fit = fit;
        ahead.number = ++m_aheadNumber;
        ahead.lane = other && other->lane == NextLane ? PreviousLane : NextLane;
        ahead.decodingBytes = decodingBytes;
        *free = ahead;
        const quint64 number = ahead.number;
        decodeWorker().start(ahead.lane, bytes, fit, decodingBytes, [this, number](pictureio::Result result) {
            for (std::optional<AheadPicture> &a : m_ahead) {
                if (a && a->number == number)
                    a->result = std::move(result);
            }
        });
    }
}

std::optional<pictureio::Result> statement::takeAheadPicture(qint64 row, const QByteArray &bytes, QSize fit)
{
    std::optional<pictureio::Result> taken;
    for (std::optional<AheadPicture> &held : m_ahead) {
        if (!held || held->file != Data1.databaseFile() || held->row != row || held->byteCount != bytes.size())
            continue;
        // Decoded already, or decoding (waited for: it is on its way); one not started yet is dropped, and the
        // picture is decoded here as it always was.
        std::optional<pictureio::Result> result = std::move(held->result);
        if (!result && m_decodeWorker)
            result = m_decodeWorker->finishNow(held->lane);
        const QSize decodedFor = held->fit;
        held.reset();
        if (result && result->isOk() && !result->image.isNull() && pictureio::decodesAlike(*result, decodedFor, fit))
            taken = std::move(result);
    }
    return taken;
}

qint64 statement::heldPictureBytes() const
{
    qint64 held = m_picture.sizeInBytes() + m_detailPicture.sizeInBytes();
    if (isDecodingDetail())
        held += m_detailDecodingCost;
    if (m_decodeWorker)
        held += m_decodeWorker->droppedRunningBytes();
    for (const std::optional<AheadPicture> &ahead : m_ahead) {
        if (ahead)
            held += ahead->result ? ahead->result->image.sizeInBytes() : ahead->decodingBytes;
    }
    return held;
}

void statement::dropAheadPicturesFor(qint64 bytes, qint64 limit, bool onWorker)
{
    for (std::optional<AheadPicture> &ahead : m_ahead) {
        if (!ahead || heldPictureBytes() + bytes <= limit)
            continue;
        // A decode still running lets go of its memory when it ends. The worker runs one decode at a time, so
        // a decode that is to run there comes after it; for one made here it is waited for.
        if (m_decodeWorker) {
            if (onWorker)
                m_decodeWorker->cancel(ahead->lane);
            else
                m_decodeWorker->finishNow(ahead->lane);
        }
        ahead.reset();
    }
}

int statement::aheadPicturesHeld() const
{
    int held = 0;
    for (const std::optional<AheadPicture> &ahead : m_ahead)
        held += ahead && ahead->result ? 1 : 0;
    return held;
}

QImage statement::aheadPicture(qint64 row) const
{
    for (const std::optional<AheadPicture> &ahead : m_ahead) {
        if (ahead && ahead->row == row && ahead->result)
            return ahead->result->image;
    }
    return QImage();
}
