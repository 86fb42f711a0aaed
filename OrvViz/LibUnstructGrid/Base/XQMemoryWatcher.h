#pragma once

#include <cstddef>

// The memory the library takes beside the global operator new: the mappings under huge page buffers and the
// blocks of the extractions' working memory. A watcher hears of every such block taken and given back, and may
// refuse one, which then fails as when the system has no memory; the tests' allocation counter is one, so that
// what it counts and makes fail covers every road the library takes memory by. The application sets none.
namespace XQDetail {

struct XQMemoryWatcher
{
    // Asked before a block of bytes is taken; false refuses it.
    bool (*take)(size_t bytes);
    // Told when a block of bytes taken before is given back.
    void (*give)(size_t bytes);
};

// Sets the watcher (null: none); it must live as long as it is set. Set it before the blocks it is to follow
// are taken: a block taken without it is given back unheard of.
void setMemoryWatcher(XQMemoryWatcher const* watcher);

// Tells the watcher that a block of bytes is about to be taken; throws std::bad_alloc when it refuses it.
void watchTake(size_t bytes);
// Tells the watcher that a block of bytes was given back.
void watchGive(size_t bytes);

} // namespace XQDetail
