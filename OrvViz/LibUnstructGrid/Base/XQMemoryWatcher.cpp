/*
 * Reports memory blocks to one process-wide watcher, held in an atomic pointer.
 */
#include "LibUnstructGrid/Base/XQMemoryWatcher.h"

#include <atomic>
#include <new>

namespace XQDetail {

namespace {

std::atomic<XQMemoryWatcher const*> g_watcher{nullptr};

} // namespace

void setMemoryWatcher(XQMemoryWatcher const* watcher)
{
    g_watcher.store(watcher);
}

void watchTake(size_t bytes)
{
    // Loaded once, so the null test and the call see the same watcher even if setMemoryWatcher
    // runs between them.
    XQMemoryWatcher const* watcher = g_watcher.load(std::memory_order_acquire);
    if (watcher && watcher->take && !watcher->take(bytes)) {
        throw std::bad_alloc();
    }
}

void watchGive(size_t bytes)
{
    XQMemoryWatcher const* watcher = g_watcher.load(std::memory_order_acquire);
    if (watcher && watcher->give) {
        watcher->give(bytes);
    }
}

} // namespace XQDetail
