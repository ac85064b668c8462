#include "platform/jet/detachedvalue.h"

#include "platform/jet/databasestate.h"
#include "platform/jet/error.h"
#include "platform/jet/longvalue.h"
#include "platform/jet/pagechannel.h"
#include "platform/system/largebuffer.h"

namespace jet {

DetachedLongValue::DetachedLongValue(std::shared_ptr<DatabaseState> state, quint32 rowPage, const FieldSlice &slice,
                                     quint64 size)
    : m_state(std::move(state))
    , m_rowPage(rowPage)
    , m_slice(slice)
    , m_size(size)
{
}

bool DetachedLongValue::readAll(QByteArray *bytes) const
{
    bytes->clear();
    if (!m_state)
        return false;
    try {
        PageChannel channel(m_state->channel, PageChannel::SameDescriptor{});
        LongValueReader reader(channel, m_rowPage, m_slice);
        // A damaged length is not believed beyond the file that holds the value: nothing that large is taken.
        const quint64 size = reader.size();
        const qint64 fileSize = channel.currentFileSize();
        if (size != m_size || fileSize < 0 || size > quint64(fileSize))
            return false;
        bytes->resize(qsizetype(size));
        sys::prepareLargeBuffer(bytes->data(), size_t(size));
        if (reader.read(0, bytes->data(), qint64(size)) != qint64(size)) {
            bytes->clear();
            return false;
        }
        return true;
    } catch (const Error &) {
        bytes->clear();
        return false;
    }
}

} // namespace jet
