// Memory kept for reuse: each store holds no more than its limits, and a return from any thread empties the
// stores of every thread.

#include "LibUnstructGrid/Base/XQHugePageBuffers.h"
#include "LibUnstructGrid/Base/XQKeptMemoryStore.h"
#include "LibUnstructGrid/Derived/XQArrayRoom.h"
#include "LibUnstructGrid/Derived/XQIsecSurfBuffer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

constexpr size_t MB = size_t(1) << 20;

// A merge table of vertices many vertices, left to the calling thread's next table when it goes.
void FillTable(int vertices)
{
    XQNodeVertexTable table;
    table.Init(vertices, vertices);
    for (int i = 0; i < vertices; ++i) {
        table.Insert(i, i, XQVector(i, 0, 0));
    }
}

} // namespace

// Buffers released in a row of sizes: the newest one is kept when it is not larger than one buffer may be,
// and the store never holds more buffers or bytes than it may.
TEST(XQKeptMemoryTest, HugePageBufferStoreKeepsWithinItsLimits)
{
    XQReturnFreedMemory();
    ASSERT_EQ(XQDetail::keptHugePageBufferBytes(), 0u);
    const size_t maxBuffers = XQDetail::maxKeptHugePageBuffers();
    const size_t maxBytes = XQDetail::maxKeptHugePageBufferBytes();
    const size_t maxOne = XQDetail::maxKeptHugePageBufferOneBytes();
    EXPECT_EQ(maxBuffers, 8u);
    EXPECT_EQ(maxBytes, 64 * MB);
    EXPECT_EQ(maxOne, 32 * MB);

    // Ten small ones (more buffers than kept), then large ones (more bytes than kept), one too large to keep.
    std::vector<size_t> sizes(10, 2 * MB);
    sizes.insert(sizes.end(), {30 * MB, 6 * MB, 30 * MB, 30 * MB, maxOne + 2 * MB, 4 * MB});
    // All taken before any is released: each release is one more for the store.
    std::vector<void*> taken;
    for (size_t bytes : sizes) taken.push_back(XQDetail::takeHugePageBuffer(bytes));
    for (size_t i = 0; i < sizes.size(); ++i) {
        const size_t bytes = sizes[i];
        SCOPED_TRACE(bytes);
        const size_t keptBefore = XQDetail::keptHugePageBufferBytes();
        XQDetail::releaseHugePageBuffer(taken[i], bytes);
        const size_t kept = XQDetail::keptHugePageBufferBytes();
        EXPECT_LE(XQDetail::keptHugePageBufferCount(), maxBuffers);
        EXPECT_LE(kept, maxBytes);
        if (bytes > maxOne) {
            EXPECT_EQ(kept, keptBefore);
        } else {
            EXPECT_GE(kept, bytes);
        }
        if (i + 1 == 10) {
            EXPECT_EQ(XQDetail::keptHugePageBufferCount(), maxBuffers);
        }
    }
    // The oldest made room: the last two of 30 MB and the one of 4 MB fill the store.
    EXPECT_EQ(XQDetail::keptHugePageBufferBytes(), 64 * MB);
    EXPECT_EQ(XQDetail::keptHugePageBufferCount(), 3u);
    XQReturnFreedMemory();
    EXPECT_EQ(XQDetail::keptHugePageBufferBytes(), 0u);
    EXPECT_EQ(XQDetail::keptHugePageBufferCount(), 0u);
}

// Blocks given back to a thread's pool: more than it keeps in number, then in bytes.
TEST(XQKeptMemoryTest, SpareBlockPoolKeepsWithinItsLimits)
{
    using XQWorkMemoryDetail::SparePool;
    XQReturnFreedMemory();
    SparePool& pool = SparePool::OfThread();
    ASSERT_EQ(pool.KeptBytes(), 0u);
    std::vector<size_t> sizes(SparePool::SPARE_BLOCKS + 4, 64 * 1024);
    sizes.insert(sizes.end(), {12 * MB, 12 * MB, 12 * MB, 20 * MB});
    std::vector<std::pair<void*, size_t>> taken;
    for (size_t bytes : sizes) {
        size_t size = 0;
        void* p = pool.Take(bytes, &size);
        EXPECT_GE(size, bytes);
        taken.emplace_back(p, size);
    }
    for (auto const& block : taken) {
        pool.Give(block.first, block.second);
        EXPECT_LE(pool.KeptBlocks(), SparePool::SPARE_BLOCKS);
        EXPECT_LE(pool.KeptBytes(), SparePool::SPARE_BYTES);
    }
    EXPECT_EQ(pool.KeptBlocks(), SparePool::SPARE_BLOCKS);
    XQReturnFreedMemory();
    EXPECT_EQ(pool.KeptBytes(), 0u);
    EXPECT_EQ(pool.KeptBlocks(), 0);

    // Large blocks alone: kept while their bytes fit.
    std::vector<std::pair<void*, size_t>> large;
    for (int i = 0; i < 3; ++i) {
        size_t size = 0;
        void* p = pool.Take(12 * MB, &size);
        large.emplace_back(p, size);
    }
    for (auto const& block : large) pool.Give(block.first, block.second);
    EXPECT_EQ(pool.KeptBlocks(), 2);
    EXPECT_EQ(pool.KeptBytes(), 24 * MB);
    XQReturnFreedMemory();
}

// A table's arrays are left to the next table up to a size; larger ones are freed with the table.
TEST(XQKeptMemoryTest, MergeTableLeavesOnlyArraysWithinItsLimit)
{
    XQReturnFreedMemory();
    ASSERT_EQ(XQNodeVertexTable::SpareBytesOfThread(), 0u);
    FillTable(1000);
    EXPECT_GT(XQNodeVertexTable::SpareBytesOfThread(), 0u);
    EXPECT_LE(XQNodeVertexTable::SpareBytesOfThread(), XQNodeVertexTable::MAX_SPARE_BYTES);
    XQReturnFreedMemory();
    EXPECT_EQ(XQNodeVertexTable::SpareBytesOfThread(), 0u);

    // 32 bytes a vertex: past the limit.
    FillTable(static_cast<int>(XQNodeVertexTable::MAX_SPARE_BYTES / 32) + 1000);
    EXPECT_EQ(XQNodeVertexTable::SpareBytesOfThread(), 0u);
}

// A thread that computed and now waits keeps its spare blocks and table; a return from another thread empties
// them, and the thread's next computation starts afresh.
TEST(XQKeptMemoryTest, ReturnEmptiesTheStoresOfEveryThread)
{
    XQReturnFreedMemory();
    ASSERT_EQ(XQKeptMemoryBytes(), 0u);
    std::mutex mutex;
    std::condition_variable changed;
    int step = 0;
    size_t keptAfterReturn = 1;
    std::thread worker([&] {
        {
            XQSpareRoom<int> room;
            room.Reserve(size_t(1) << 20);
            FillTable(10000);
        }
        std::unique_lock<std::mutex> lock(mutex);
        step = 1;
        changed.notify_all();
        changed.wait(lock, [&] { return step == 2; });
        keptAfterReturn = XQWorkMemoryDetail::SparePool::OfThread().KeptBytes() + XQNodeVertexTable::SpareBytesOfThread();
        // Work again after the return: the stores fill again.
        XQSpareRoom<int> room;
        room.Reserve(1000);
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return step == 1; });
    }
    EXPECT_GE(XQKeptMemoryBytes(), 4 * MB);
    XQReturnFreedMemory();
    EXPECT_EQ(XQKeptMemoryBytes(), 0u);
    {
        std::lock_guard<std::mutex> lock(mutex);
        step = 2;
    }
    changed.notify_all();
    worker.join();
    EXPECT_EQ(keptAfterReturn, 0u);
    // The worker's stores went with it.
    EXPECT_EQ(XQKeptMemoryBytes(), 0u);
}

// Once the last owner of a model's data has gone, what is released later is freed at once by every store; the
// next owner's making lets them keep again. (The test leaves one owner made: keeping stays wanted, as it is in
// a program that makes none.)
TEST(XQKeptMemoryTest, NothingIsKeptWhileNoModelIsOpen)
{
    XQReturnFreedMemory();
    auto keepAll = [] {
        void* buffer = XQDetail::takeHugePageBuffer(2 * MB);
        XQDetail::releaseHugePageBuffer(buffer, 2 * MB);
        XQSpareRoom<int> room;
        room.Reserve(1000);
        FillTable(1000);
    };
    XQKeptMemoryStore::OwnerMade();
    XQKeptMemoryStore::OwnerMade();
    XQKeptMemoryStore::OwnerGone();
    EXPECT_TRUE(XQKeptMemoryStore::KeepingWanted());
    XQKeptMemoryStore::OwnerGone();
    EXPECT_FALSE(XQKeptMemoryStore::KeepingWanted());
    keepAll();
    EXPECT_EQ(XQKeptMemoryBytes(), 0u);
    XQKeptMemoryStore::OwnerMade();
    EXPECT_TRUE(XQKeptMemoryStore::KeepingWanted());
    keepAll();
    EXPECT_GT(XQDetail::keptHugePageBufferBytes(), 0u);
    EXPECT_GT(XQWorkMemoryDetail::SparePool::OfThread().KeptBytes(), 0u);
    EXPECT_GT(XQNodeVertexTable::SpareBytesOfThread(), 0u);
    XQReturnFreedMemory();
}
