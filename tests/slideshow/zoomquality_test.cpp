// The zoomed view of a big photograph against a smooth scaling of the whole picture to the size shown: zoomed
// beyond the fit, the view is drawn from the picture reduced smoothly to the size shown (or from its full
// detail at no less than half its size), so that every zoom scores at least what the fitted view does, where
// drawing the full detail much smaller, or a decode reduced in its transform near its own size, would alias.
#include "tests/slideshow/showfixture.h"

#include "library/handoff.h"
#include "platform/forms/picture/pictureio.h"
#include "viewer/view/decodeworker.h"

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>
#include <QTest>
#include <QtMath>

#include <cmath>

namespace slideshow_test {
namespace {

// A zone plate over a gradient: rings whose frequency grows from the centre to a quarter of a cycle a pixel at
// the corners, fainter than the gradient as a photograph's finest detail is, where a reduction that skips
// pixels shows rings that are not there.
QByteArray zonePlateJpeg(QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    const double cx = size.width() / 2.0, cy = size.height() / 2.0;
    const double corner = std::hypot(cx, cy);
    const double scale = 0.25 / corner; // cycles a pixel per pixel from the centre
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
            const int ring = int(40 * std::cos(M_PI * scale * r2));
            const int base = 60 + 120 * x / size.width();
            line[x] = qRgb(base + ring, 200 - ring - 60 * y / size.height(), base / 2 + 60 + ring / 2);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(picture);
    return bytes;
}

double psnr(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int dr = qRed(p[col]) - qRed(q[col]), dg = qGreen(p[col]) - qGreen(q[col]),
                      db = qBlue(p[col]) - qBlue(q[col]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    const double mse = sum / (3.0 * x.width() * x.height());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

class ZoomQualityTest : public ShowTest
{
protected:
    // What the view shows, against the whole picture scaled smoothly to the same size.
    double viewScore(const QImage &whole)
    {
        const QImage shown = w->Image1.widget()->grab().toImage();
        const QImage reference = whole.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return psnr(shown, reference);
    }
    // The whole picture drawn over the view as the view draws its picture, smoothed between pixels.
    static double wholeDrawnScore(const QImage &whole, QSize shownSize)
    {
        QImage drawn(shownSize, QImage::Format_RGB32);
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        painter.drawImage(QRect(QPoint(0, 0), shownSize), whole);
        painter.end();
        return psnr(drawn, whole.scaled(shownSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
};

TEST_F(ZoomQualityTest, AnyZoomScoresAtLeastTheFittedView)
{
    const QSize size(6000, 4000);
    const QByteArray photograph = zonePlateJpeg(size);
    QList<catalogue_test::PictureRow> rows = catalogue_test::pictures(1);
    rows[0].picture = photograph;
    ASSERT_TRUE(catalogue_test::writeLibrary(programFile(QStringLiteral("a.pmt")), rows, {catalogue_test::rootRow()}));
    ASSERT_TRUE(library::writeHandOffFile(dir.path(), QStringLiteral("a.pmt")));
    startWindow();
    ASSERT_TRUE(w->isLibraryOpen());
    const QImage whole = pictureio::decode(photograph).image;
    ASSERT_EQ(whole.size(), size);
    const QImage fitted = w->shownPicture();
    ASSERT_LT(fitted.width(), size.width() / 2) << "shown reduced";
    const double fittedScore = viewScore(whole);

    // Zooms within what the fitted decode (1500 pixels wide) covers, and past it.
    for (const int zoom : {30, 40, 60, 80, 100}) {
        w->Slider1.setValue(zoom);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->decodeWorker().isIdle(); }, 20000));
        QCoreApplication::processEvents();
        const QImage detail = w->Image1.picture();
        ASSERT_NE(detail.cacheKey(), fitted.cacheKey()) << "at zoom " << zoom;
        const double zoomedScore = viewScore(whole);
        const double wholeScore = wholeDrawnScore(whole, w->Image1.widget()->size());
        RecordProperty("psnr_whole_" + std::to_string(zoom), QString::number(wholeScore, 'f', 2).toStdString());
        RecordProperty("psnr_fitted", QString::number(fittedScore, 'f', 2).toStdString());
        RecordProperty("psnr_zoom_" + std::to_string(zoom), QString::number(zoomedScore, 'f', 2).toStdString());
        EXPECT_GE(zoomedScore, fittedScore) << "at zoom " << zoom << ", drawn from " << detail.width() << " x "
                                            << detail.height() << " pixels";
    }
}

} // namespace
} // namespace slideshow_test
