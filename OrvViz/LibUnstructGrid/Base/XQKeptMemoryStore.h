#pragma once

#include <cstddef>

// A store of memory that one thread keeps from a computation for its next one (spare working blocks, the
// arrays of a merge table). Every such store is listed while it lives, so that XQReturnFreedMemory empties all
// of them from whichever thread closes a model, and not only the closing thread's own: a thread that cut a
// large model and then waits holds nothing once the model is gone.
//
// A store guards what it keeps itself: ReturnKept and KeptBytes are called from other threads. A concrete store
// is final, calls Enlist() when it is made and Withdraw() first thing in its destructor (a store being
// emptied by another thread is then whole until that is done).
class XQKeptMemoryStore
{
public:
    XQKeptMemoryStore(XQKeptMemoryStore const&) = delete;
    XQKeptMemoryStore& operator=(XQKeptMemoryStore const&) = delete;

    // Frees everything kept.
    virtual void ReturnKept() = 0;
    // Bytes kept now.
    virtual size_t KeptBytes() const = 0;

    // ReturnKept of every store listed.
    static void ReturnAllKept();
    // The bytes all stores listed keep.
    static size_t AllKeptBytes();

    // The owners of a model's data (a grid model, a data source) tell of their making and going. Once the last
    // one has gone, every store keeps nothing more until the next one is made: what the closed model's last
    // objects release later (the view's next frame lets go of them) is freed at once. A program that makes no
    // such owner keeps memory throughout.
    static void OwnerMade();
    static void OwnerGone();
    // False from the going of the last owner to the making of the next.
    static bool KeepingWanted();

protected:
    XQKeptMemoryStore() = default;
    ~XQKeptMemoryStore() = default;
    void Enlist();
    void Withdraw();
};

// The bytes kept for reuse now: the huge page buffers kept (XQHugePageBuffers.h) and the memory of every store
// listed. XQReturnFreedMemory gives all of it back.
size_t XQKeptMemoryBytes();

namespace XQDetail {

// The released huge page buffers kept now: their bytes and their number.
size_t keptHugePageBufferBytes();
size_t keptHugePageBufferCount();
// What that store keeps at most: buffers, bytes in all, and bytes of one buffer (a larger one is never kept).
size_t maxKeptHugePageBuffers();
size_t maxKeptHugePageBufferBytes();
size_t maxKeptHugePageBufferOneBytes();

} // namespace XQDetail
