// Showing a picture file in the view and fitting it, with the navigator thumbnail and red frame.
#include "viewer/window/statement.h"

#include "library/earlypicture.h"
#include "library/fields.h"
#include "library/opensequence.h"
#include "library/positiontext.h"
#include "platform/forms/picture/pictureio.h"
#include "platform/forms/picture/refusal.h"
#include "viewer/view/decodeworker.h"
#include "viewer/view/fitrules.h"
#include "viewer/view/picmax.h"
#include "viewer/view/picturebudget.h"
#include "platform/jet/tableoperations.h"

#include <QFile>
#include <QWidget>
#include <QtMath>

#include <algorithm>
#include <utility>

using forms::step;
using library::fields::kPictureField;

void statement::emptyPicture()
{
    // A picture that fails never leaves the previous record's picture behind: the view, the thumbnail, the
    // measuring box of the marks (Picture5), the box the full-screen window paints from (Picture2) and the
    // size register are emptied together. The fit, the zoom and the navigator frame keep their values.
    setShownPicture(QImage(), QSize(), QByteArray());
    step([&] { Image1.setPicture(QImage()); });
    step([&] { Image2.setPicture(QImage()); });
    step([&] { Picture5.setPicture(QImage()); });
    step([&] { Picture2.setPicture(QImage()); });
    step([&] { Text12.setText(QString()); });
    step([&] { Label12.setVisible(false); });
}

void statement::refusePicture(const pictureio::Result &result)
{
    if (result.isOk())
        return;
    pictureio::logRefusal(isLibraryOpen() && Data1.hasCurrentRecord()
                              ? QStringLiteral("the picture of record %1 of %2")
                                    .arg(Data1.absolutePosition() + 1).arg(Data1.databaseName())
                              : QStringLiteral("the picture"),
                          result);
    m_refusal = result.error;
    step([&] { PictureNotice.setCaption(pictureRefusalText()); });
    step([&] { PictureNotice.setVisible(true); });
    placePictureNotice();
}

void statement::placePictureNotice()
{
    if (!m_refusal)
        return;
    // Centred in what the scroll bars leave of the view; a view narrower than the words shows their start.
    const float left = (viewer::viewAreaWidth(Picture1.width()) - PictureNotice.width()) / 2;
    const float top = (viewer::viewAreaHeight(Picture1.height()) - PictureNotice.height()) / 2;
    step([&] { PictureNotice.move(std::max(left, 0.0f), std::max(top, 0.0f)); });
}

QString statement::pictureRefusalText() const
{
    return m_refusal ? pictureio::refusalText(*m_refusal, m_language == viewer::Language::English) : QString();
}

void statement::ShowPictureFile(const QString &path)
{
    // A file that cannot be read shows no picture, as a picture that does not decode.
    QFile file(path);
    ShowPictureBytes(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
}

void statement::ShowPictureBytes(const QByteArray &bytes, std::optional<pictureio::Result> decoded)
{
    showPicture(bytes, std::move(decoded), std::nullopt);
}

void statement::ShowRecordPicture(const QByteArray &bytes, std::optional<pictureio::Result> decoded)
{
    std::optional<PictureRecord> record;
    if (Data1.hasCurrentRecord() && Data1.recordSource() == QString::fromLatin1(library::PictureTableName))
        record = PictureRecord{Data1.heldDatabaseFile(), Data1.absolutePosition(), bytes.size()};
    showPicture(bytes, std::move(decoded), std::move(record));
    // Its neighbours' pictures are read ahead once the window is idle; for a picture still arriving, once it
    // has come.
    if (!m_pictureArriving)
        scheduleAheadPictures();
}

void statement::showPicture(const QByteArray &bytes, std::optional<pictureio::Result> decoded,
                            std::optional<PictureRecord> record)
{
    setBusyLight(true);
    // One decode serves the picture, the measuring boxes and the thumbnail, where the picture used to be
    // loaded from the file twice. A big picture is decoded at about the size it is shown fitted; its own size
    // still comes from its header, and the full detail is decoded when something asks for it.
    // The library handed over at start-up has its first picture decoded already, while the window was built.
    QSize fit = fittedPixelSize();
    // A neighbour's picture may come decoded already, read ahead in the background.
    if (!decoded) {
        // The first picture of the library handed over at start-up may still be being decoded: the window
        // goes on meanwhile. Its bytes are read from its record again when they are needed.
        const std::optional<QSize> ownSize =
            record ? library::EarlyPicture::decodingFor(bytes, fit) : std::optional<QSize>();
        if (ownSize) {
            showArrivingPicture(bytes, *ownSize, std::move(record));
            setBusyLight(false);
            return;
        }
        decoded = library::EarlyPicture::take(bytes, fit);
        if (!decoded && record) {
            // The first picture left to the window (a metafile) is drawn once, for the maximized window.
            if (const std::optional<QSize> likely = library::EarlyPicture::likelyFitFor(bytes))
                fit = fit.expandedTo(*likely);
        }
        if (!decoded)
            makeRoomForShownDecode(viewer::pictureBytes(pictureio::decodedSizeFor(bytes, fit))
                                   + pictureio::decodeWorkingBytes(bytes));
    }
    pictureio::Result loaded = decoded ? std::move(*decoded) : pictureio::decode(bytes, fit);
    if (!loaded.isOk() || loaded.image.isNull()) {
        emptyPicture();
        // A record without a picture shows none, and says nothing.
        if (!bytes.isEmpty())
            refusePicture(loaded);
        setBusyLight(false);
        return;
    }
    setShownPicture(std::move(loaded.image), loaded.pixelSize, bytes, std::move(record));
    const bool ok = step([&] {
        Image1.setPicture(m_picture);
        Text12.setText(library::pictureSizeRegisterText(bytes.size()));
        Picture5.setPicture(m_picture);
        Image2.setPicture(m_picture);
        FitPictureLayout();
    });
    if (!ok)
        emptyPicture();
    setBusyLight(false);
}

void statement::showArrivingPicture(const QByteArray &bytes, QSize ownSize, std::optional<PictureRecord> record)
{
    // Laid out and measured as the picture will be, from its own size; its pixels come later.
    setShownPicture(QImage(), ownSize, bytes, std::move(record));
    m_pictureSize = ownSize;
    m_pictureArriving = true;
    const bool ok = step([&] {
        Image1.setPicture(QImage());
        Text12.setText(library::pictureSizeRegisterText(bytes.size()));
        Picture5.setPicture(QImage());
        Image2.setPicture(QImage());
        FitPictureLayout();
    });
    if (!ok) {
        emptyPicture();
        return;
    }
    const quint64 number = m_pictureNumber;
    library::EarlyPicture::whenDecoded(widget(), [this, number] {
        if (number == m_pictureNumber)
            settleArrivingPicture();
        else
            library::EarlyPicture::release();
    });
}

void statement::settleArrivingPicture()
{
    if (!m_pictureArriving)
        return;
    m_pictureArriving = false;
    const bool marksWanted = std::exchange(m_marksAwaitPicture, false);
    // The decode made for the largest view the window was likely to have; a view larger still decodes again.
    const QSize fit = fittedPixelSize();
    std::optional<pictureio::Result> decoded = library::EarlyPicture::takeArrived(fit);
    library::EarlyPicture::release();
    const QByteArray bytes = decoded ? QByteArray() : detailBytes();
    pictureio::Result loaded = decoded ? std::move(*decoded) : pictureio::decode(bytes, fit);
    if (!loaded.isOk() || loaded.image.isNull()) {
        emptyPicture();
        if (decoded || !bytes.isEmpty())
            refusePicture(loaded);
    } else {
        m_picture = std::move(loaded.image);
        step([&] { Image1.setPicture(m_picture); });
        step([&] { Picture5.setPicture(m_picture); });
        step([&] { Image2.setPicture(m_picture); });
        scheduleAheadPictures();
    }
    // Where they stand over the picture now, as over any picture shown (or over none, when it failed).
    if (marksWanted)
        step([&] { DrawPictureMarks(); });
}

void statement::FitPictureLayout(FitHook hook)
{
    viewer::FitInput in;
    in.viewportWidth = Picture1.width();
    in.viewportHeight = Picture1.height();
    in.navigatorPlace = {Shape2.left(), Shape2.top(), Shape2.width(), Shape2.height()};
    placePictureNotice();
    placeMeasuringBox();
    in.pictureWidth = forms::toTwips(m_pictureSize.width());
    in.pictureHeight = forms::toTwips(m_pictureSize.height());
    // A viewport smaller than its scroll bars leaves nothing to fit into: every fit step fails and is skipped.
    if (viewer::viewAreaWidth(in.viewportWidth) <= 0 || viewer::viewAreaHeight(in.viewportHeight) <= 0)
        return;
    const viewer::FitResult fit = viewer::fitPicture(in);
    // A fit repaints the viewport: pen strokes on it go.
    step([&] { Picture1.cls(); });

    step([&] {
        Picture3.move(fit.navigatorBox.left, fit.navigatorBox.top, fit.navigatorBox.width, fit.navigatorBox.height);
    });
    step([&] { Image1.move(fit.image.left, fit.image.top, fit.image.width, fit.image.height); });
    if (hook == FitHook::FirstResize) {
        // The window's first layout draws the marks of a library opened at start-up.
        step([&] {
            if (Text13.text().toInt() == 0)
                DrawPictureMarks();
        });
        step([&] { Text13.setText(QStringLiteral("1")); });
    } else if (hook == FitHook::SplitterMarks) {
        DrawPictureMarks();
    }
    View.ImageCentreLeft = Image1.left();
    View.ImageCentreTop = Image1.top();
    View.FitImageWidth = Image1.width();
    View.FitImageHeight = Image1.height();
    step([&] { Image2.move(fit.thumbnail.left, fit.thumbnail.top, fit.thumbnail.width, fit.thumbnail.height); });
    View.FitThumbWidth = Image2.width();
    View.FitThumbHeight = Image2.height();
    step([&] {
        Shape1.move(fit.frame.left, fit.frame.top, fit.frame.width, fit.frame.height);
        Shape1.setVisible(true);
    });
    View.FullFrameWidth = Shape1.width();
    View.FullFrameHeight = Shape1.height();
    View.FrameCentreLeft = Shape1.left();
    View.FrameCentreTop = Shape1.top();
    View.FrameStartLeft = Shape1.left();
    View.FrameStartTop = Shape1.top();
    step([&] { Slider1.setValue(viewer::kFittedZoom); });
    // A view grown since the picture was decoded (a larger window) gets a less reduced decode, once the picture
    // and its navigator stand fitted: a metafile's conversion lets the window paint while it works.
    if (refreshFittedDetail())
        placeMeasuringBox();
}

void statement::placeMeasuringBox()
{
    // Picture2 sizes itself to its picture and has no border: its outer size is the picture's pixel size. It
    // holds the full detail only once that is decoded whole, and takes the picture's own size until then.
    step([&] {
        if (m_picture.size() == m_pictureSize || m_detailPicture.size() == m_pictureSize) {
            Picture2.setPicture(m_detailPicture.size() == m_pictureSize ? m_detailPicture : m_picture);
        } else {
            Picture2.setPicture(QImage());
            Picture2.move(Picture2.left(), Picture2.top(), forms::toTwips(m_pictureSize.width()),
                          forms::toTwips(m_pictureSize.height()));
        }
    });
}

void statement::setShownPicture(QImage picture, QSize ownSize, const QByteArray &bytes,
                                std::optional<PictureRecord> record)
{
    m_pictureArriving = false;
    m_marksAwaitPicture = false;
    if (std::exchange(m_refusal, std::nullopt))
        step([&] { PictureNotice.setVisible(false); });
    m_picture = std::move(picture);
    m_pictureSize = m_picture.isNull() ? QSize() : ownSize;
    // Only a picture shown with less than its detail needs its bytes again; a record's are read again from
    // the library then, so that a big picture's bytes are not held beside its decode while it is shown.
    const bool reduced = m_picture.size() != m_pictureSize;
    m_pictureRecord = reduced && record && record->file ? std::move(record) : std::nullopt;
    m_pictureBytes = reduced && !m_pictureRecord ? bytes : QByteArray();
    m_pictureByteCount = reduced ? bytes.size() : 0;
    m_pictureWorkingBytes = reduced ? pictureio::decodeWorkingBytes(bytes) : 0;
    m_detailPicture = QImage();
    // The detail of the picture shown before is not wanted any more, decoded or not.
    ++m_pictureNumber;
    m_zoomDetailSize = QSize();
    m_fullScreenDetailSize = QSize();
    cancelDetailDecode();
}

bool statement::hasDetailBytes() const
{
    return !m_pictureBytes.isEmpty() || m_pictureRecord.has_value();
}

QByteArray statement::detailBytes()
{
    if (!m_pictureBytes.isEmpty() || !m_pictureRecord)
        return m_pictureBytes;
    // Read where the record lies: the data control stays where it stands. While it is on another table or
    // library (an operation under way, another library opened) there are none.
    const PictureRecord &record = *m_pictureRecord;
    QByteArray bytes;
    if (Data1.databaseFile() != record.file.get()
        || Data1.recordSource() != QString::fromLatin1(library::PictureTableName)
        || !jet::ReadBlobAt(Data1, record.row, kPictureField, &bytes) || bytes.size() != record.byteCount)
        return {};
    return bytes;
}

std::function<QByteArray()> statement::detailBytesReader()
{
    if (!m_pictureBytes.isEmpty()) {
        const QByteArray bytes = m_pictureBytes;
        return [bytes] { return bytes; };
    }
    if (!m_pictureRecord)
        return {};
    const PictureRecord &record = *m_pictureRecord;
    if (Data1.databaseFile() != record.file.get()
        || Data1.recordSource() != QString::fromLatin1(library::PictureTableName))
        return {};
    const jet::DetachedLongValue value = Data1.detachFieldAt(record.row, kPictureField);
    if (!value.isValid() || value.size() != quint64(record.byteCount))
        return {};
    const qint64 byteCount = record.byteCount;
    return [value, byteCount] {
        QByteArray bytes;
        if (!value.readAll(&bytes) || bytes.size() != byteCount)
            return QByteArray();
        return bytes;
    };
}

QSize statement::fittedPixelSize() const
{
    // The view area in device pixels: a picture decoded to cover it loses nothing when drawn fitted.
    const qreal ratio = Image1.widget()->devicePixelRatioF();
    return QSize(qCeil(forms::toPixels(viewer::viewAreaWidth(Picture1.width())) * ratio),
                 qCeil(forms::toPixels(viewer::viewAreaHeight(Picture1.height())) * ratio));
}

bool statement::refreshFittedDetail()
{
    // A view grown since the picture was decoded (a larger window) may need a less reduced decode. A picture
    // still arriving is decoded for the view it finds when it comes.
    if (m_pictureArriving || !hasDetailBytes() || m_picture.size() == m_pictureSize)
        return false;
    const QSize fit = fittedPixelSize();
    const int divisor = pictureio::reductionFor(m_pictureSize, fit);
    if ((m_pictureSize.width() + divisor - 1) / divisor <= m_picture.width())
        return false;
    pictureio::Result loaded = pictureio::decode(detailBytes(), fit);
    if (!loaded.isOk() || loaded.image.isNull())
        return false;
    m_picture = std::move(loaded.image);
    step([&] { Image1.setPicture(m_picture); });
    step([&] { Picture5.setPicture(m_picture); });
    step([&] { Image2.setPicture(m_picture); });
    return true;
}

viewer::DecodeWorker &statement::decodeWorker()
{
    if (!m_decodeWorker)
        m_decodeWorker = std::make_unique<viewer::DecodeWorker>();
    return *m_decodeWorker;
}

bool statement::isDecodingDetail() const
{
    return m_decodeWorker && m_decodeWorker->holds(DetailLane);
}

void statement::cancelDetailDecode()
{
    if (m_decodeWorker)
        m_decodeWorker->cancel(DetailLane);
    m_detailDecodingSize = QSize();
    m_detailDecodingCost = 0;
}

int statement::fullDetailDivisor() const
{
    return pictureio::reductionWithin(m_pictureSize, viewer::kFullDetailPixels);
}

QSize statement::detailSizeFor(QSize shownPixels) const
{
    const QSize full = viewer::fullDetailSize(m_pictureSize);
    if (shownPixels.width() * 2 > full.width() || shownPixels.height() * 2 > full.height())
        return full;
    return shownPixels;
}

QSize statement::wantedDetailSize() const
{
    // The full-screen window covers the view: while it is shown the view's zoom is not seen, and once it is
    // gone what it asked for is not wanted any more.
    if (m_picmax && m_picmax->isShown() && !m_fullScreenDetailSize.isEmpty())
        return m_fullScreenDetailSize;
    return m_zoomDetailSize;
}

int statement::detailDecodeDivisor(QSize size) const
{
    const int full = fullDetailDivisor();
    if (size == viewer::fullDetailSize(m_pictureSize))
        return full;
    // Twice the sides of the detail, where that is less than the full detail; else the decode that covers it.
    const int covering = std::max(pictureio::reductionFor(m_pictureSize, size), full);
    return covering / 2 > full ? covering / 2 : covering;
}

qint64 statement::detailDecodeCost(QSize size) const
{
    // The decode, and the detail reduced from it beside it for a moment.
    const QSize decoded = pictureio::reducedSize(m_pictureSize, detailDecodeDivisor(size));
    return viewer::pictureBytes(decoded) + (decoded == size ? 0 : viewer::pictureBytes(size)) + m_pictureWorkingBytes
        + m_pictureByteCount;
}

qint64 statement::detailHeldBytes() const
{
    return m_detailPicture.sizeInBytes() + (isDecodingDetail() ? m_detailDecodingCost : 0);
}

qint64 statement::viewMemoryLimit(bool withDetail) const
{
    return viewer::kHeldPictureBytes + (withDetail ? pictureio::kFullDetailBudgetBytes : 0);
}

QImage statement::fullPicture()
{
    settleArrivingPicture();
    const QSize full = viewer::fullDetailSize(m_pictureSize);
    if (!m_detailPicture.isNull() && m_detailPicture.size() == full)
        return m_detailPicture;
    if (!hasDetailBeyondShown() || !hasDetailBytes())
        return m_picture;
    // A decode under way is waited for rather than made twice.
    std::optional<pictureio::Result> loaded;
    if (m_decodeWorker && m_detailDecodingSize == full)
        loaded = m_decodeWorker->finishNow(DetailLane);
    cancelDetailDecode();
    if (!loaded) {
        makeRoomForFullDetail();
        loaded = pictureio::decodeFullDetail(detailBytes());
    }
    return keepDetail(std::move(*loaded)) ? m_detailPicture : m_picture;
}

bool statement::keepDetail(pictureio::Result result)
{
    // The picture decoded once already; a decode that fails (no memory for it) keeps what is held.
    if (!result.isOk() || result.image.isNull())
        return false;
    m_detailPicture = std::move(result.image);
    // The measuring box stays at the picture's own size when the budget holds less than all of it.
    if (m_detailPicture.size() == m_pictureSize)
        step([&] { Picture2.setPicture(m_detailPicture); });
    return true;
}

void statement::makeRoomForFullDetail()
{
    // Any other detail goes: the full detail serves every zoom while it is held.
    m_detailPicture = QImage();
    const qint64 cost = detailDecodeCost(viewer::fullDetailSize(m_pictureSize));
    const qint64 limit = viewMemoryLimit(true);
    dropAheadPicturesFor(cost, limit, false);
    if (m_decodeWorker && heldPictureBytes() + cost > limit)
        m_decodeWorker->waitForDropped();
}

void statement::makeRoomForShownDecode(qint64 bytes)
{
    // The picture about to be decoded takes the place of the one shown, whose detail is not wanted any more:
    // a decode of it that has not started never starts, and one still running is waited for where both would
    // pass the budget. Where the pictures held and the new one would pass it, the neighbours go first, then
    // the picture shown: the view is empty while the new one decodes, as it is after a picture that fails.
    cancelDetailDecode();
    m_zoomDetailSize = QSize();
    m_fullScreenDetailSize = QSize();
    if (!m_detailPicture.isNull()) {
        m_detailPicture = QImage();
        step([&] { Image1.setPicture(m_picture); });
        step([&] { Picture2.setPicture(m_picture.size() == m_pictureSize ? m_picture : QImage()); });
    }
    const qint64 limit = viewMemoryLimit(false);
    dropAheadPicturesFor(bytes, limit, false);
    if (m_decodeWorker && heldPictureBytes() + bytes > limit)
        m_decodeWorker->waitForDropped();
    if (heldPictureBytes() + bytes <= limit)
        return;
    m_picture = QImage();
    step([&] { Image1.setPicture(QImage()); });
    step([&] { Image2.setPicture(QImage()); });
    step([&] { Picture5.setPicture(QImage()); });
    step([&] { Picture2.setPicture(QImage()); });
}

bool statement::hasDetailBeyondShown() const
{
    return m_picture.size() != m_pictureSize
        && viewer::fullDetailSize(m_pictureSize).width() > m_picture.width();
}

QImage statement::pictureFor(QSize shownPixels, DetailUser user)
{
    settleArrivingPicture();
    QSize &wanted = user == DetailUser::Zoom ? m_zoomDetailSize : m_fullScreenDetailSize;
    // The fitted decode serves the fitted view, and the full-screen window while it covers the screen (a picture
    // shown fitted, reduced as in the view), or holds all the detail the budget allows. Zoomed beyond the fit,
    // even where it still covers what is shown, it would be drawn near its own size, where a decode reduced in
    // its transform shows its finest detail aliased: a detail reduced smoothly serves then.
    const qreal ratio = Image1.widget()->devicePixelRatioF();
    const QSize fitted = user == DetailUser::Zoom ? QSize(qCeil(forms::toPixels(View.FitImageWidth) * ratio),
                                                          qCeil(forms::toPixels(View.FitImageHeight) * ratio))
                                                  : m_picture.size();
    if (!hasDetailBeyondShown() || (shownPixels.width() <= fitted.width() && shownPixels.height() <= fitted.height())) {
        wanted = QSize();
        // Nobody waits for more detail any more: its decode goes, and starts again when it is wanted.
        if (wantedDetailSize().isEmpty())
            cancelDetailDecode();
        return m_picture;
    }
    wanted = detailSizeFor(shownPixels);
    const QSize size = wantedDetailSize();
    if (!m_detailPicture.isNull() && m_detailPicture.size() == size) {
        if (isDecodingDetail())
            cancelDetailDecode();
        return m_detailPicture;
    }
    requestDetail(size);
    // Meanwhile the detail held for another zoom, or else the fitted decode, drawn at the size asked for.
    return m_detailPicture.isNull() ? m_picture : m_detailPicture;
}

void statement::requestDetail(QSize size)
{
    if (!hasDetailBytes() || (isDecodingDetail() && m_detailDecodingSize == size))
        return;
    cancelDetailDecode();
    // The bytes are read on the worker as the decode starts: a big picture's take the window's thread tens of
    // milliseconds to read.
    std::function<QByteArray()> read = detailBytesReader();
    if (!read)
        return;
    const int full = fullDetailDivisor();
    const qint64 cost = detailDecodeCost(size);
    const qint64 limit = viewMemoryLimit(true);
    // Room for the decode beside the fitted pictures: the detail held for another zoom goes first, then the
    // neighbours. The decode itself is held to the budgets of its decoder.
    if (!m_detailPicture.isNull() && heldPictureBytes() + cost > limit)
        m_detailPicture = QImage();
    dropAheadPicturesFor(cost, limit, true);
    const quint64 number = m_pictureNumber;
    m_detailDecodingSize = size;
    m_detailDecodingCost = cost;
    const int divisor = detailDecodeDivisor(size);
    const QSize view = divisor == full ? QSize() : pictureio::viewForReduction(m_pictureSize, divisor);
    const bool whole = size == viewer::fullDetailSize(m_pictureSize);
    decodeWorker().start(
        DetailLane, std::move(read), view, cost,
        [this, number, size](pictureio::Result result) { detailArrived(number, size, std::move(result)); },
        whole ? QSize() : size);
}

void statement::detailArrived(quint64 pictureNumber, QSize size, pictureio::Result result)
{
    // A decode for a picture shown before, or one not wanted any more, is not kept.
    if (pictureNumber != m_pictureNumber || size != m_detailDecodingSize)
        return;
    m_detailDecodingSize = QSize();
    m_detailDecodingCost = 0;
    if (!keepDetail(std::move(result)))
        return;
    if (!m_zoomDetailSize.isEmpty())
        step([&] { showFullDetailPicture(); });
    if (!m_fullScreenDetailSize.isEmpty() && m_picmax)
        step([&] { m_picmax->showArrivedDetail(); });
    // The neighbours dropped to make room for the decode come back when they fit beside what it holds.
    scheduleAheadPictures();
}
