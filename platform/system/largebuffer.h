#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#include <sys/mman.h>

// Big buffers that are about to be filled whole (a picture field read from a library, a decoded picture):
// touching a fresh buffer page by page costs one page fault per 4 KB, which for a picture of several
// megabytes takes longer than filling it. Asking for huge pages and faulting the buffer in with one call
// saves nearly all of that. Either request may be refused (an older kernel, huge pages switched off); the
// buffer then fills as it would have.
namespace sys {

inline constexpr std::size_t kLargeBufferBytes = std::size_t(2) << 20;

namespace detail {

// The whole pages inside [data, data + size); empty when there are none.
inline std::pair<std::uintptr_t, std::uintptr_t> wholePages(void *data, std::size_t size)
{
    constexpr std::uintptr_t page = 4096;
    const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(page - 1);
    return {begin, std::max(begin, end)};
}

} // namespace detail

// Huge pages only, for a buffer filled bit by bit over a while (a picture decoded row by row on a thread of
// its own): it takes memory as it fills, a few faults for all of it.
inline void preferHugePages(void *data, std::size_t size)
{
#ifdef __linux__
    if (data == nullptr || size < kLargeBufferBytes)
        return;
    const auto [begin, end] = detail::wholePages(data, size);
    if (end > begin)
        ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

inline void prepareLargeBuffer(void *data, std::size_t size)
{
#ifdef __linux__
    if (data == nullptr || size < kLargeBufferBytes)
        return;
    const auto [begin, end] = detail::wholePages(data, size);
    if (end <= begin)
        return;
    ::madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
#ifdef MADV_POPULATE_WRITE
    // In steps: each holds the process's memory map while it runs, and another thread that maps or unmaps
    // memory meanwhile (the window's, while a worker decodes) waits for one step, not for the whole buffer.
    constexpr std::uintptr_t step = std::uintptr_t(8) << 20;
    for (std::uintptr_t at = begin; at < end; at += step)
        ::madvise(reinterpret_cast<void *>(at), std::min(step, end - at), MADV_POPULATE_WRITE);
#endif
#else
    (void)data;
    (void)size;
#endif
}

} // namespace sys
