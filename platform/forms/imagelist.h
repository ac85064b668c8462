#pragma once

#include <QImage>
#include <QList>

namespace forms {

// An image list: pictures numbered from 1, as the handlers name them.
class ImageList
{
public:
    void add(const QImage &image) { m_images << image; }
    void setImages(const QList<QImage> &images) { m_images = images; }
    void clear() { m_images.clear(); }
    int count() const { return int(m_images.size()); }
    // Image index (1-based); throws forms::Error when there is none.
    QImage image(int index) const;

private:
    QList<QImage> m_images;
};

} // namespace forms
