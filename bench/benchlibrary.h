#pragma once

// What the benchmarks that open a picture library share: the writer of a library with the tables picdata and
// nodedata under the first database password, a drawing as JPEG bytes, and the median of repeated runs.
#include "tools/jetwriter/libraryschema.h"
#include "tools/makesample/drawings.h"

#include <QList>
#include <QSize>
#include <QString>

#include <algorithm>

namespace bench {

// Opens writer on path and adds both tables; false when the file cannot be written.
inline bool startPictureLibrary(jetwriter::JetWriter &writer, const QString &path, int *pictures, int *nodes)
{
    if (!writer.open(path))
        return false;
    *pictures = writer.addTable(jetwriter::picdataSchema());
    *nodes = writer.addTable(jetwriter::nodedataSchema());
    return *pictures >= 0 && *nodes >= 0;
}

inline jetwriter::WriterOptions pictureLibraryOptions()
{
    jetwriter::WriterOptions options;
    options.password = QStringLiteral("47385302");
    return options;
}

inline QByteArray drawingJpeg(QSize size, const QString &title)
{
    return samplegen::encodePicture(samplegen::drawEngineeringPicture(samplegen::DrawingKind(0), size, 1, title),
                                    samplegen::PictureFormat::Jpeg);
}

inline double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// Presses timed one by one, the first being the first after the library was opened.
struct Presses
{
    double first = -1;
    double median = -1;
    double slowest = -1;
    double laterMedian = -1; // of the presses after the first
};

inline Presses pressFigures(const QList<double> &times)
{
    Presses p;
    if (times.isEmpty())
        return p;
    p.first = times.first();
    p.median = median(times);
    p.slowest = *std::max_element(times.begin(), times.end());
    p.laterMedian = times.size() > 1 ? median(times.mid(1)) : p.first;
    return p;
}

} // namespace bench
