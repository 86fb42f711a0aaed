/*
 * Pins down how the typed arrays manage storage: growth steps, copies, ownership of buffers, and
 * what happens to bad ranges. Capacity and item count are separate throughout, and many checks
 * depend on which of the two an operation works on. The buffer tests follow large allocations that
 * start on a 2 MiB boundary through transfer, release and reuse. The fixture tests run with failed
 * checks set to continue, while the buffer tests use plain TEST and leave that setting alone.
 */
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQHugePageBuffers.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4Array.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Base/XQValueFunctions.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructGrid/Derived/XQArrayRoom.h"

#include "LibCore/zrfAssert.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Checks report through assertions; the tests let execution continue so the guarded no-op is visible.
class XQTypedArrayTest : public ::testing::Test
{
protected:
    zrf::Assert::ScopedFailedAction m_continue{zrf::Assert::CONTINUE};
};

// Appends one by one, so the capacity usually exceeds the count: three values leave a capacity of
// 4. Tests that need a full array call Realloc(-1) first.
XQIntArray makeInts(std::initializer_list<int> values)
{
    XQIntArray a;
    for (int v : values) {
        a.AddGrow(v);
    }
    return a;
}

std::vector<int> items(const XQIntArray& a)
{
    return std::vector<int>(a.GetData(), a.GetData() + a.GetNumItems());
}

} // namespace

TEST_F(XQTypedArrayTest, AutomaticGrowthStepTable)
{
    struct Case
    {
        int capacity;
        int step;
    };
    // The automatic step is an eighth of the capacity, held between 4 and 1024: 31 / 8 = 3 is
    // raised to 4, 100 / 8 gives 12, and 100000 / 8 is cut to 1024.
    const Case cases[] = {{0, 4}, {31, 4}, {40, 5}, {100, 12}, {8191, 1023}, {8192, 1024}, {100000, 1024}};
    for (const Case& c : cases) {
        XQIntArray a;
        a.Alloc(c.capacity);
        EXPECT_EQ(a.GetGrowBy(), c.step) << "capacity " << c.capacity;
    }
    XQIntArray fixed;
    // An explicit step replaces the automatic one whatever the capacity.
    fixed.Alloc(100000, 9);
    EXPECT_EQ(fixed.GetGrowBy(), 9);

    // Appends to full arrays of capacity 0, 8, 100 and 10000 grow by 4, 4 (8/8 clamped), 12 and 1024.
    const int full[][2] = {{0, 4}, {8, 12}, {100, 112}, {10000, 11024}};
    for (const auto& f : full) {
        XQRealArray r;
        // The last argument counts the whole capacity as items, so the array is full and the next
        // append has to grow it.
        r.Alloc(f[0], -1, true);
        r.AddGrow(1.0);
        EXPECT_EQ(r.GetNumAllocated(), f[1]);
        EXPECT_EQ(r.GetNumItems(), f[0] + 1);
    }
}

TEST_F(XQTypedArrayTest, SetAtGrowAndStorageOperations)
{
    XQIntArray a;
    // Writing far past the end grows once to the index plus the step, 10 + 4 = 14, and counts the
    // items up to the index, 11.
    a.SetAtGrow(10, 7);
    EXPECT_EQ(a.GetNumAllocated(), 14);
    EXPECT_EQ(a.GetNumItems(), 11);
    EXPECT_EQ(a[10], 7);

    XQStringArray s;
    s.SetAtGrow(3, XQString("x"));
    // The strings skipped over on the way to index 3 read as null strings.
    EXPECT_TRUE(s[0].IsNull());
    EXPECT_TRUE(s[3] == XQString("x"));

    XQIntArray b = makeInts({1, 2, 3});
    // -1 trims the capacity from 4 to the three counted items; 0 gives the buffer up altogether.
    b.Realloc(-1);
    EXPECT_EQ(b.GetNumAllocated(), 3);
    b.Realloc(0);
    EXPECT_EQ(b.GetData(), nullptr);
    EXPECT_EQ(b.GetNumItems(), 0);

    XQIntArray c = makeInts({1, 2, 3});
    const int capacity = c.GetNumAllocated();
    c.Alloc(capacity, -1, false);
    EXPECT_EQ(c.GetNumItems(), 0);
    EXPECT_EQ(c[0], 1);  // same capacity keeps the buffer
    // The count is 0 at this point, yet the 3 at index 2 has to survive: Realloc carries over what
    // the old buffer holds, not just the counted items.
    c.Realloc(capacity + 5, -1, true);
    EXPECT_EQ(c.GetNumItems(), capacity + 5);
    EXPECT_EQ(c[2], 3);

    XQIntArray d = makeInts({1, 2, 3, 4, 5});
    d.Realloc(20);
    const int values[5] = {9, 8, 7, 6, 5};
    // Copying into a roomy array keeps its capacity of 20 instead of shrinking it to the source.
    d.CopyData(values, 5, 0);
    EXPECT_EQ(d.GetNumAllocated(), 20);
    EXPECT_EQ(items(d), (std::vector<int>{9, 8, 7, 6, 5}));
    // Starting at 6 leaves index 5 unwritten but counted, since the count becomes 6 + 2 = 8.
    d.CopyData(values, 2, 6);
    EXPECT_EQ(d.GetNumItems(), 8);

    XQIntArray e = makeInts({0, 1, 2, 3, 4});
    // A count of -1 deletes from the index to the end.
    e.Delete(2, -1);
    EXPECT_EQ(items(e), (std::vector<int>{0, 1}));
    e.Insert(1, 5);
    EXPECT_EQ(items(e), (std::vector<int>{0, 5, 1}));
    // The index may equal the item count, which makes the insert an append.
    e.Insert(3, makeInts({8, 9}));
    e.Insert(0, makeInts({-1}));
    EXPECT_EQ(items(e), (std::vector<int>{-1, 0, 5, 1, 8, 9}));
    // Drops the first item, moves the rest down and puts the new one last, so the count stays at
    // 6.
    e.AddKeepNumItems(10);
    EXPECT_EQ(items(e), (std::vector<int>{0, 5, 1, 8, 9, 10}));
    e.Reverse();
    EXPECT_EQ(items(e), (std::vector<int>{10, 9, 8, 1, 5, 0}));
    e.SetAllItems(3);
    // SetAllItems fills up to the capacity, so the loop runs past the counted items.
    for (int k = 0; k < e.GetNumAllocated(); ++k) {
        EXPECT_EQ(e[k], 3);
    }
}

TEST_F(XQTypedArrayTest, BulkAppendIsOneAllocation)
{
    XQIntArray src;
    src.Alloc(100000, -1, true);
    src.SetAllItemsZero();
    XQIntArray dst = makeInts({1});
    dst.AddGrow(src);
    // One reallocation: the needed size plus the step computed from the old capacity (4 / 8 -> 4).
    EXPECT_EQ(dst.GetNumAllocated(), 100001 + 4);
    EXPECT_EQ(dst.GetNumItems(), 100001);
    XQIntArray empty;
    // -1 copies the whole source. An empty target gets exactly the size needed, with no growth
    // step on top.
    empty.CopyData(src, -1, 0, 0);
    EXPECT_EQ(empty.GetNumAllocated(), 100000);
}

TEST_F(XQTypedArrayTest, SelfAppendAndSelfInsertCopyTheSourceFirst)
{
    XQIntArray a = makeInts({1, 2, 3});
    a.Realloc(-1);  // full, so appending must reallocate
    a.AddGrow(a);
    EXPECT_EQ(items(a), (std::vector<int>{1, 2, 3, 1, 2, 3}));
    // The six old items go in after the first: 1, then 1 2 3 1 2 3, then the remaining 2 3 1 2 3.
    a.Insert(1, a);
    EXPECT_EQ(items(a), (std::vector<int>{1, 1, 2, 3, 1, 2, 3, 2, 3, 1, 2, 3}));

    XQIntArray b = makeInts({4, 5});
    b.Realloc(-1);
    // The same hazard through a raw pointer into the array's own buffer, which the append has to
    // replace.
    b.AddGrow(b.GetData(), 2);
    EXPECT_EQ(items(b), (std::vector<int>{4, 5, 4, 5}));
    b.Realloc(-1);
    b.SetAtGrow(b.GetNumItems(), b[0]);
    EXPECT_EQ(b[4], 4);
    // Moving the items up by one puts a 5 into slot 4, so the expected 4 shows that the value was
    // taken before the move.
    b.Insert(0, b[4]);
    EXPECT_EQ(b[0], 4);

    XQStringArray s;
    s.AddGrow(XQString("a"));
    s.AddGrow(XQString("b"));
    s.Realloc(-1);
    s.AddGrow(s);
    // From a b a b, the insert gives a, then abab, then bab.
    s.Insert(1, s);
    ASSERT_EQ(s.GetNumItems(), 8);
    EXPECT_TRUE(s.GetAsString(XQString("")) == XQString("aababbab"));
}

TEST_F(XQTypedArrayTest, SharedBuffersAreNeverReleasedOrHandedOut)
{
    int foreign[4] = {1, 2, 3, 4};
    {
        XQIntArray a;
        a.SetSharedDataPtr(foreign, 4);
        EXPECT_TRUE(a.IsSharedData());
        // The caller releases what StealData returns with delete[], which would be wrong for this
        // stack array, so a copy is handed out.
        int* stolen = a.StealData();
        ASSERT_NE(stolen, foreign);  // an owned copy, the foreign buffer stays its owner's
        EXPECT_EQ(stolen[3], 4);
        delete[] stolen;
        EXPECT_FALSE(a.IsSharedData());
        EXPECT_EQ(a.GetNumAllocated(), 0);
        a.SetSharedDataPtr(foreign, 4);
        a.Free();
        EXPECT_FALSE(a.IsSharedData());
        a.AddGrow(5);
        EXPECT_FALSE(a.IsSharedData());
        // Shared once more so that the destructor meets a foreign buffer.
        a.SetSharedDataPtr(foreign, 4);
    }  // destroying the array leaves the foreign buffer alone
    EXPECT_EQ(foreign[0], 1);

    XQIntArray owned;
    owned.Alloc(8, -1, true);
    int* data = owned.GetData();
    // An owned ordinary buffer leaves as it is, without a copy, and the array is left empty.
    int* stolen = owned.StealData();
    EXPECT_EQ(stolen, data);
    EXPECT_EQ(owned.GetNumItems(), 0);
    EXPECT_EQ(owned.GetNumAllocated(), 0);
    XQIntArray adopt;
    // Ownership passes to adopt, which is why the test does not delete stolen itself.
    adopt.SetDataPtr(stolen, 8);
    EXPECT_EQ(adopt.GetNumItems(), 8);
}

TEST(XQTypedArrayBufferTest, LargeBuffersStartOnAHugePageAndChangeHandsWhole)
{
    constexpr uintptr_t hugePage = uintptr_t(2) << 20;
    const int n = 1 << 20;  // 4 MB of ints
    XQIntArray big;
    big.AllocForOverwrite(n);
    int* data = big.GetData();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(data) % hugePage, 0u);
    for (int i = 0; i < n; ++i) {
        big[i] = i;
    }

    // Taken over as it is, with fewer items than its capacity (released later by its whole size).
    XQIntArray taker;
    // The item count is given by the caller and may be below the capacity; the source ends up
    // without a buffer.
    taker.TakeBuffer(big, n / 2);
    EXPECT_EQ(taker.GetData(), data);
    EXPECT_EQ(taker.GetNumItems(), n / 2);
    EXPECT_EQ(big.GetData(), nullptr);
    EXPECT_EQ(big.GetNumAllocated(), 0);
    // Taking from itself may change the count but must not release the buffer.
    taker.TakeBuffer(taker, n / 4);
    EXPECT_EQ(taker.GetData(), data);
    EXPECT_EQ(taker[n / 4 - 1], n / 4 - 1);

    // Handed out as a copy that delete[] releases.
    int* stolen = taker.StealData();
    EXPECT_NE(stolen, data);
    EXPECT_EQ(stolen[n / 4 - 1], n / 4 - 1);
    delete[] stolen;
    EXPECT_EQ(taker.GetNumAllocated(), 0);

    // Grown past its capacity into an ordinary buffer; the huge page buffer is released its own way.
    XQVectorArray vectors;
    // 100000 vectors of 24 bytes exceed the 2097152 bytes of one huge page.
    vectors.AllocForOverwrite(100000);  // 2.4 MB
    EXPECT_EQ(reinterpret_cast<uintptr_t>(vectors.GetData()) % hugePage, 0u);
    vectors[99999] = XQVector(1.0, 2.0, 3.0);
    // The array is full, so this write moves it to a new buffer; the last old item shows that the
    // contents came along.
    vectors.SetAtGrow(100000, XQVector(4.0, 5.0, 6.0));
    EXPECT_EQ(vectors[99999], XQVector(1.0, 2.0, 3.0));
    EXPECT_EQ(vectors.GetNumItems(), 100001);

    // A small buffer and a shared one change hands too; the shared one as an owned copy.
    XQIntArray small = makeInts({1, 2, 3});
    int* smallData = small.GetData();
    // The small buffer keeps its address; the count of 2 leaves the third value out.
    taker.TakeBuffer(small, 2);
    EXPECT_EQ(taker.GetData(), smallData);
    EXPECT_EQ(items(taker), (std::vector<int>{1, 2}));
    int foreign[] = {7, 8, 9};
    XQIntArray shared;
    shared.SetSharedDataPtr(foreign, 3);
    taker.TakeBuffer(shared, 3);
    EXPECT_NE(taker.GetData(), foreign);
    EXPECT_FALSE(taker.IsSharedData());
    EXPECT_EQ(items(taker), (std::vector<int>{7, 8, 9}));
}

TEST(XQTypedArrayBufferTest, ReleasedBuffersServeTheNextOfTheirSize)
{
    const int n = 1 << 20;
    XQIntArray first;
    first.AllocForOverwrite(n);
    int* data = first.GetData();
    first.Free();
    // A buffer of another size is another buffer; one of the same size takes the released one.
    XQIntArray other;
    // Allocated while the released buffer is still waiting, to show that a larger request does not
    // pick it up.
    other.AllocForOverwrite(2 * n);
    EXPECT_NE(other.GetData(), data);
    XQIntArray again;
    again.AllocForOverwrite(n);
    EXPECT_EQ(again.GetData(), data);
    // Writing the last item shows that the reused buffer is usable to its end.
    again[n - 1] = 1;
}

TEST(XQTypedArrayBufferTest, AlignedPageMappingsCoverExactlyTheirSize)
{
    constexpr size_t hugePage = size_t(2) << 20;
    constexpr size_t smallPage = 4096;
    // Whole huge pages where that adds at most an eighth, else whole small pages.
    EXPECT_EQ(XQDetail::hugePageBufferBytes(15 * hugePage + 1), 16 * hugePage);
    EXPECT_EQ(XQDetail::hugePageBufferBytes(hugePage + 1), hugePage + smallPage);
    EXPECT_EQ(XQDetail::hugePageBufferBytes(4 * hugePage), 4 * hugePage);
    for (size_t bytes : {hugePage + 1, 15 * hugePage + 1}) {
        SCOPED_TRACE(bytes);
        const size_t mapped = XQDetail::hugePageBufferBytes(bytes);
        auto* p = static_cast<unsigned char*>(XQDetail::mapAlignedPages(mapped));
        ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % hugePage, 0u);
        // Writing the first and last byte shows that the mapping is usable over its whole size.
        p[0] = 1;
        p[mapped - 1] = 2;
        // What was reserved around the aligned part is given back.
        unsigned char resident = 0;
        // mincore fails for an address range that is not mapped, so a nonzero result means the
        // page was given back. The value stored in resident does not matter; one page needs one
        // byte of output.
        EXPECT_NE(mincore(p - smallPage, smallPage, &resident), 0);
        EXPECT_NE(mincore(p + mapped, smallPage, &resident), 0);
        EXPECT_EQ(mincore(p + mapped - smallPage, smallPage, &resident), 0);
        XQDetail::unmapAlignedPages(p, mapped);
        EXPECT_NE(mincore(p, smallPage, &resident), 0);
        EXPECT_NE(mincore(p + mapped - smallPage, smallPage, &resident), 0);
    }
}

TEST(XQTypedArrayBufferTest, CapacitiesOfWholeHugePagesTakeHugePageBuffers)
{
    constexpr size_t hugePage = size_t(2) << 20;
    // Below 256 KB a capacity stays as asked.
    EXPECT_EQ(XQWholeHugePages<int>(1000), 1000);
    EXPECT_EQ(XQWholeHugePages<XQVector>(10000), 10000);
    // From there up, the items cover whole huge pages, also where their size does not divide them (24-byte
    // vectors), and the array's buffer starts on a huge page.
    auto startsOnHugePage = [&](auto&& array, int asked) {
        using Item = std::remove_reference_t<decltype(array[0])>;
        const int capacity = XQWholeHugePages<Item>(asked);
        const size_t bytes = sizeof(Item) * static_cast<size_t>(capacity);
        // For 80000 vectors, 1920000 bytes round up to 2097152. That needs 87382 vectors, 2097168
        // bytes, which is 16 over the page and so less than one item too many.
        const size_t whole = (sizeof(Item) * static_cast<size_t>(asked) + hugePage - 1) / hugePage * hugePage;
        EXPECT_GE(bytes, whole) << asked;
        EXPECT_LT(bytes, whole + sizeof(Item)) << asked;
        array.AllocForOverwrite(capacity);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(array.GetData()) % hugePage, 0u) << asked;
    };
    startsOnHugePage(XQVectorArray(), 80000);
    startsOnHugePage(XQVectorArray(), 90000);
    startsOnHugePage(XQIntArray(), 80000);
    startsOnHugePage(XQRealArray(), 1 << 16);
}

TEST_F(XQTypedArrayTest, CopyAssignmentAndEquality)
{
    XQIntArray a;
    a.Alloc(10, 7, false);
    a.Add(1);
    a.Add(2);
    a.Add(3);
    XQIntArray copy(a);
    // The copy keeps the capacity and the stored step, not just the three items.
    EXPECT_EQ(copy.GetNumAllocated(), 10);
    EXPECT_EQ(copy.GetNumItems(), 3);
    EXPECT_EQ(copy.GetStoredGrowBy(), 7);
    EXPECT_TRUE(copy == a);
    XQVectorArray v;
    v.Alloc(10, 7, false);
    XQVectorArray vcopy(v);
    // This source has a capacity and a step of 7 but no items, and its copy is back at -1, the
    // automatic step. Callers cannot count on a copy keeping the step.
    EXPECT_EQ(vcopy.GetStoredGrowBy(), -1);
    XQIntArray empty;
    XQIntArray emptyCopy(empty);
    EXPECT_EQ(emptyCopy.GetNumAllocated(), 0);
    EXPECT_EQ(emptyCopy.GetStoredGrowBy(), -1);
    XQIntArray assigned = makeInts({9});
    // Assigning an empty array gives up the old buffer instead of merely setting the count to 0.
    assigned = empty;
    EXPECT_EQ(assigned.GetData(), nullptr);

    EXPECT_TRUE(XQIntArray() == XQIntArray());
    EXPECT_FALSE(makeInts({1, 2}) == makeInts({1, 2, 3}));
    XQFloatArray f1, f2;
    f1.AddGrow(1.0f);
    // Floats compare with a tolerance: a difference of 5e-7 counts as equal, one of 1e-5 does not.
    f2.AddGrow(1.0000005f);
    EXPECT_TRUE(f1 == f2);
    f2[0] = 1.00001f;
    EXPECT_FALSE(f1 == f2);

    XQIntArray moved(std::move(copy));
    EXPECT_EQ(moved.GetNumItems(), 3);
    // The moved-from array is read on purpose: it must be left with no items.
    EXPECT_EQ(copy.GetNumItems(), 0);
}

TEST_F(XQTypedArrayTest, BadRangesAreRefused)
{
    XQIntArray a = makeInts({1, 2, 3});
    // Bad ranges are refused whole, not clipped: one item follows index 2, yet asking for five
    // deletes none.
    a.Delete(2, 5);
    a.Delete(-1, 1);
    a.Insert(7, 1);
    a.Insert(-2, makeInts({4}));
    a.SetAtGrow(-1, 5);
    EXPECT_EQ(items(a), (std::vector<int>{1, 2, 3}));
    XQIntArray b;
    // Five items are asked of an array of three, so nothing is copied.
    b.CopyData(a, 5, 0, 1);
    EXPECT_EQ(b.GetNumItems(), 0);
}

TEST_F(XQTypedArrayTest, ValueHelpersAndByteFlags)
{
    int v = 5;
    // The result tells whether the value had to be changed.
    EXPECT_TRUE(XQClampValue(&v, 0, 3));
    EXPECT_EQ(v, 3);
    v = -1;
    EXPECT_TRUE(XQClampValue(&v, 0, 3));
    EXPECT_EQ(v, 0);
    v = 2;
    EXPECT_FALSE(XQClampValue(&v, 0, 3));
    EXPECT_TRUE(XQValueInRange(3, 3, 3));
    float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false, so it is not in range, yet clamping does not change it
    // either. A false from XQClampValue therefore does not prove that the value is in range.
    EXPECT_FALSE(XQValueInRange(nan, 0.0f, 1.0f));
    EXPECT_FALSE(XQClampValue(&nan, 0.0f, 1.0f));

    XQUbyteArray bytes;
    bytes.AddGrow(0x01);
    bytes.AddGrow(0x04);
    bytes.AddGrow(0x10);
    // 0x01, 0x04 and 0x10 combine to 0x15; the end -1 stands for the last item.
    EXPECT_EQ(bytes.GetCombinedBitMask(0, -1), 0x15);
    // Starts at index 1, so the last byte becomes 0x10 | 0x80 = 0x90 and the first stays as it is.
    bytes.AddBitFlags(0x80, 1, -1);
    EXPECT_EQ(bytes[2], 0x90);
    bytes.RemoveBitFlags(0x10, 0, -1);
    EXPECT_EQ(bytes[2], 0x80);
    EXPECT_EQ(XQUbyteArray().GetCombinedBitMask(0, -1), 0);
    const unsigned char raw[5] = {1, 2, 3, 4, 5};
    bytes.Set(5, raw, 0);
    EXPECT_EQ(bytes.GetNumItems(), 5);
    EXPECT_EQ(bytes[4], 5);
}

TEST_F(XQTypedArrayTest, VectorFloatAndMatrixArrays)
{
    XQVectorArray doubles;
    doubles.AddGrow(XQVector(1e40, 0, 0));
    XQVectorFloatArray narrowed(doubles);
    EXPECT_EQ(narrowed.GetNumAllocated(), 1);
    // 1e40 is beyond the range of float and turns into infinity instead of being refused.
    EXPECT_TRUE(std::isinf(narrowed[0].x));

    XQVectorFloatArray f;
    const XQVectorFloat three[3] = {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    // The target is sized to exactly 5 + 3 = 8, without a growth step.
    f.CopyData(three, 3, 5);
    EXPECT_EQ(f.GetNumAllocated(), 8);
    EXPECT_EQ(f.GetNumItems(), 8);
    XQMatrix4 t;
    t.Translate(1, 1, 1);
    // The count 0 means up to the end here: point 5 stays put, and point 7 moves from (3, 0, 0) to
    // (4, 1, 1).
    f.TransformPoints(t, 6, 0);
    EXPECT_EQ(f[5], XQVectorFloat(1, 0, 0));
    EXPECT_EQ(f[7], XQVectorFloat(4, 1, 1));
    const double packed[6] = {1, 2, 3, 4, 5, 6};
    // Packed doubles are read three to a point, so the second point is 4, 5, 6.
    f.CopyData(packed, 2, 0);
    EXPECT_EQ(f[1], XQVectorFloat(4, 5, 6));

    XQMatrix4Array m;
    m.Alloc(4, -1, false);
    // Fills the capacity of 4 while the count is still 0, and Find looks at counted matrices
    // alone.
    m.SetAllItems(XQMatrix4(2.0));
    EXPECT_EQ(m.Find(XQMatrix4(2.0)), -1);  // no counted matrix yet
    m.SetNumItems(2);
    m.SetAllIdentity();
    EXPECT_EQ(m.GetNumItems(), 2);
    // Index 3 is past the count of 2, so SetAllIdentity too works on the whole capacity and leaves
    // the count alone.
    EXPECT_EQ(m[3], XQMatrix4());
    EXPECT_EQ(m.Find(XQMatrix4()), 0);
    XQMatrix4Array m2(m);
    EXPECT_TRUE(m2 == m);
}
