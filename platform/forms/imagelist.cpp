/*
 * Looks up a list picture by its 1-based number, throwing forms::Error outside 1 to count.
 */
#include "platform/forms/imagelist.h"

#include "platform/forms/runtime.h"

namespace forms {

QImage ImageList::image(int index) const
{
    if (index < 1 || index > m_images.size())
        throw Error(QStringLiteral("Index out of bounds: image %1 of %2").arg(index).arg(m_images.size()));
    return m_images.at(index - 1);
}

} // namespace forms
