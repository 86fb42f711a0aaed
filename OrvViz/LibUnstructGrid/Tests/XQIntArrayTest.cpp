/*
 * Arrays of int are filled from literal lists, put through one operation and compared item by
 * item. Two conventions run through the calls: -1 as an end stands for the last item, and INT_MAX
 * marks an undefined value where a flag asks for that. The last test covers sorted views, which
 * leave the items in place and search through a separate order of positions.
 */
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQIntIndexArray.h"
#include "LibUnstructGrid/Base/XQSortedIntArray.h"

#include "LibCore/zrfAssert.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace {

XQIntArray makeIntArray(std::initializer_list<int> values)
{
    XQIntArray a;
    for (int v : values) {
        a.AddGrow(v);
    }
    return a;
}

// An empty array may have null data; with a count of 0 the range is then empty and gives an empty
// vector.
std::vector<int> intArrayItems(const XQIntArray& a)
{
    return std::vector<int>(a.GetData(), a.GetData() + a.GetNumItems());
}

} // namespace

TEST(XQIntArray, Searches)
{
    XQIntArray a = makeIntArray({5, 1, 5, 2});
    // A start of -1 is the last item, and the flag gives the direction: forward from there only
    // the 2 is seen, backward the first 5 met is at position 2.
    EXPECT_EQ(a.Find(5, -1, true), -1);  // only the last item
    EXPECT_EQ(a.Find(5, -1, false), 2);
    EXPECT_EQ(a.Find(5, 0, true), 0);
    EXPECT_EQ(a.Find(5, 9, true), -1);
    int pos = -1;
    XQIntArray sorted = makeIntArray({1, 3, 5, 7});
    // When the value is missing, pos is where it would be inserted: 4 belongs between 3 and 5, at
    // 2, and in an empty array at 0.
    EXPECT_EQ(sorted.BinSearch(4, 0, -1, &pos), -1);
    EXPECT_EQ(pos, 2);
    EXPECT_EQ(sorted.BinSearch(7, 0, -1, &pos), 3);
    EXPECT_EQ(XQIntArray().BinSearch(4, 0, -1, &pos), -1);
    EXPECT_EQ(pos, 0);

    // The search starts at the given value and takes the first one not in the array: 3 and 4 are
    // taken, the repeated 4 changes nothing, so 5. The flag says whether the items are sorted.
    EXPECT_EQ(makeIntArray({1, 3, 4, 4, 6}).FindUnusedValue(3, true), 5);
    EXPECT_EQ(makeIntArray({1, 3, 4, 4, 6}).FindUnusedValue(2, true), 2);
    EXPECT_EQ(makeIntArray({3, 4, INT_MAX}).FindUnusedValue(3, true), 5);
    EXPECT_EQ(makeIntArray({6, 4, 1, 3, 4}).FindUnusedValue(3, false), 5);
}

TEST(XQIntArray, UniqueAndSortedAdditions)
{
    XQIntArray a = makeIntArray({1, 3, 5});
    bool added = true;
    a.AddSortedUnique(3, &added);
    EXPECT_FALSE(added);
    EXPECT_EQ(intArrayItems(a), (std::vector<int>{1, 3, 5}));
    a.AddSorted(3);
    EXPECT_EQ(intArrayItems(a), (std::vector<int>{1, 3, 3, 5}));
    int position = -1;
    // In {1, 3, 3, 5} the 4 goes behind both 3s, at position 3.
    a.AddSortedUniqueGrow(4, &added, &position);
    EXPECT_TRUE(added);
    EXPECT_EQ(position, 3);

    XQIntArray e;
    e.AddUniqueGrow(2, &added);
    EXPECT_TRUE(added);
    EXPECT_EQ(intArrayItems(e), (std::vector<int>{2}));
    // Repeats within the argument are dropped as well: the second 3 is not added, and neither is
    // the 2 already there.
    e.AddUniqueGrow(makeIntArray({3, 2, 3, 7}), &added);
    EXPECT_EQ(intArrayItems(e), (std::vector<int>{2, 3, 7}));
    // The array is its own argument. Nothing is new, and the flag is cleared here.
    e.AddUniqueGrow(e, &added);
    EXPECT_FALSE(added);

    // Bulk forms on larger arrays keep first appearances and ascending order respectively.
    XQIntArray big;
    // One array holds the even numbers 0 to 1998, the other 1999 down to 1000. They share 500
    // values, so a union has 1000 + 500 = 1500 items, and the first one appended, at 1000, is
    // 1999.
    XQIntArray other;
    for (int k = 0; k < 1000; ++k) {
        big.AddGrow(2 * k);
        other.AddGrow(1999 - k);
    }
    XQIntArray unionArray(big);
    unionArray.Union(other);
    EXPECT_EQ(unionArray.GetNumItems(), 1500);
    EXPECT_EQ(unionArray[1000], 1999);
    XQIntArray merged(big);
    merged.AddSortedUnique(other, &added);
    EXPECT_TRUE(added);
    EXPECT_EQ(merged.GetNumItems(), 1500);
    EXPECT_TRUE(merged.IsSorted());
    // AddSorted keeps duplicates, hence 2000 items. Its argument is in descending order, so it
    // need not be sorted.
    XQIntArray all(big);
    all.AddSorted(other);
    EXPECT_EQ(all.GetNumItems(), 2000);
    EXPECT_TRUE(all.IsSorted());

    XQIntArray unique;
    makeIntArray({5, 1, 5}).GetUniqueItems(&unique);
    EXPECT_EQ(intArrayItems(unique), (std::vector<int>{1, 5}));
    EXPECT_EQ(unique.GetNumAllocated(), 2);
}

TEST(XQIntArray, SetAlgebra)
{
    XQIntArray a = makeIntArray({2, 1, 2, 3});
    EXPECT_TRUE(a.DeleteByValue(2));
    EXPECT_EQ(intArrayItems(a), (std::vector<int>{1, 3}));
    EXPECT_FALSE(a.DeleteByValue(9));

    XQIntArray b = makeIntArray({4, 1, 4, 9});
    // Repeats and order of the left array are kept: both 4s stay, and the order of the argument
    // does not matter.
    b.Intersect(makeIntArray({9, 4}));
    EXPECT_EQ(intArrayItems(b), (std::vector<int>{4, 4, 9}));
    // Nothing can be left, and the storage is given up too, so the data pointer is null.
    b.Intersect(XQIntArray());
    EXPECT_EQ(b.GetNumItems(), 0);
    EXPECT_EQ(b.GetData(), nullptr);

    XQIntArray c = makeIntArray({3, 1, 3, 2});
    // With false the items come out in ascending order, not in order of appearance, and the
    // storage keeps its size of 4.
    c.RemoveDuplicates(false);
    EXPECT_EQ(intArrayItems(c), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(c.GetNumAllocated(), 4);

    XQIntArray d = makeIntArray({1, 2, 3, 4, 5, 6});
    d.Subtract(makeIntArray({6, 2, 4}));
    EXPECT_EQ(intArrayItems(d), (std::vector<int>{1, 3, 5}));
}

TEST(XQIntArray, CompactIndicesChecksItsInput)
{
    XQIntArray a = makeIntArray({7, 2, 7, 5});
    XQIntArray map;
    int maxNew = -9;
    // The distinct values 2, 5 and 7 become 0, 1 and 2 in ascending order. The map runs from old
    // index to new over 0..7, with -1 where an index is not used; a limit of -1 takes the largest
    // item.
    EXPECT_TRUE(a.CompactIndices(-1, &map, &maxNew));
    EXPECT_EQ(intArrayItems(a), (std::vector<int>{2, 0, 2, 1}));
    EXPECT_EQ(intArrayItems(map), (std::vector<int>{-1, -1, 0, -1, -1, 1, -1, 2}));
    EXPECT_EQ(maxNew, 2);

    // Items outside 0..maxIndex, negative ones included, are refused without any change.
    XQIntArray bad = makeIntArray({3, -1, 2});
    EXPECT_FALSE(bad.CompactIndices(-1, &map, &maxNew));
    EXPECT_EQ(intArrayItems(bad), (std::vector<int>{3, -1, 2}));
    XQIntArray tooLarge = makeIntArray({1, 9});
    EXPECT_FALSE(tooLarge.CompactIndices(5, &map, &maxNew));
    EXPECT_EQ(intArrayItems(tooLarge), (std::vector<int>{1, 9}));
    EXPECT_FALSE(XQIntArray().CompactIndices(-1, &map, &maxNew));
}

TEST(XQIntArray, FillingRangesAndMake)
{
    // Some calls below pass positions outside the array on purpose; a failed assertion must not
    // stop the test before the refusal is checked.
    zrf::Assert::ScopedFailedAction keepGoing(zrf::Assert::CONTINUE);
    std::unique_ptr<XQIntArray> m(XQIntArray::Make(4, 7));
    EXPECT_EQ(intArrayItems(*m), (std::vector<int>{4, 7}));
    EXPECT_EQ(m->GetNumAllocated(), 10);
    EXPECT_EQ(m->GetStoredGrowBy(), 9);
    // An INT_MAX argument is left out but does not end the list: the 6 behind it is still taken.
    m.reset(XQIntArray::Make(4, INT_MAX, 6));
    EXPECT_EQ(intArrayItems(*m), (std::vector<int>{4, 6}));

    XQIntArray a = makeIntArray({0, 1, 2, 3, 4});
    // Reverses the items from position 1 to the end.
    a.SwapArrayRange(1, -1);
    EXPECT_EQ(intArrayItems(a), (std::vector<int>{0, 4, 3, 2, 1}));
    a.Swap(0, 4);
    EXPECT_EQ(a[0], 1);
    a.Swap(0, 5);  // outside: refused
    EXPECT_EQ(a[0], 1);
    a.SetRange(3, -1, 9);
    EXPECT_EQ(intArrayItems(a), (std::vector<int>{1, 4, 3, 9, 9}));
    // As a start, -1 is outside the array and the call changes nothing; it stands for the last
    // item only as an end.
    a.SetRange(-1, 2, 0);
    EXPECT_EQ(a[0], 1);
    XQIntArray r;
    a.GetRange(&r, 1, 2);
    EXPECT_EQ(intArrayItems(r), (std::vector<int>{4, 3}));

    XQIntArray c;
    c.AssignConsecutive(4, 10);
    EXPECT_EQ(intArrayItems(c), (std::vector<int>{10, 11, 12, 13}));
    EXPECT_EQ(c.GetNumAllocated(), 4);
}

TEST(XQIntArray, StatisticsIgnoreUndefinedItems)
{
    int mn = 0, mx = 0;
    EXPECT_TRUE(makeIntArray({INT_MAX, 4, -3, INT_MAX}).FindMinMax(&mn, &mx, 0, -1, true));
    EXPECT_EQ(mn, -3);
    EXPECT_EQ(mx, 4);
    // The extremes of the defined items, also at the ends of the int range.
    EXPECT_TRUE(makeIntArray({INT_MIN, INT_MAX}).FindMinMax(&mn, &mx, 0, -1, true));
    EXPECT_EQ(mn, INT_MIN);
    // INT_MIN is the only defined item, so it is the maximum too, and must not be mistaken for a
    // maximum not yet found.
    EXPECT_EQ(mx, INT_MIN);
    // Without a defined item the call returns false and leaves the caller's values alone.
    mn = mx = 77;
    EXPECT_FALSE(makeIntArray({INT_MAX}).FindMinMax(&mn, &mx, 0, -1, true));
    EXPECT_EQ(mn, 77);
    EXPECT_TRUE(makeIntArray({INT_MAX, 1}).FindMinMax(&mn, &mx, 0, -1, false));
    EXPECT_EQ(mx, INT_MAX);

    EXPECT_EQ(makeIntArray({1, 2, 3}).Sum(1, -1, false), 5);
    // One undefined item makes the whole sum undefined; it is not skipped as in FindMinMax.
    EXPECT_EQ(makeIntArray({1, INT_MAX}).Sum(0, -1, true), INT_MAX);
    EXPECT_FLOAT_EQ(makeIntArray({1, 2}).ComputeAverage(0, -1), 1.5f);
    EXPECT_EQ(XQIntArray().ComputeAverage(0, -1), 0.0f);
    XQIntArray o = makeIntArray({1, INT_MAX});
    // The undefined item stays as it is; adding 2 to INT_MAX would overflow.
    o.Offset(2, true);
    EXPECT_EQ(intArrayItems(o), (std::vector<int>{3, INT_MAX}));
}

TEST(XQIntArray, SortedViews)
{
    XQIntIndexArray a;
    a.AddGrow(9);
    a.AddGrow(7);
    a.AddGrow(8);
    const XQIntIndexArray& constA = a;
    // A const array cannot build its order, so the 7 is not found. The next, non-const call sorts
    // first, and from then on const searches work too. Results are positions in the unsorted
    // items.
    EXPECT_EQ(constA.IndexBinSearch(7), -1);  // no order yet
    EXPECT_EQ(a.IndexBinSearch(7), 1);
    EXPECT_EQ(constA.IndexBinSearch(8), 2);
    EXPECT_EQ(a.IndexBinSearch(10), -1);

    XQIntIndexArray b;
    b.Alloc(8, -1, false);
    b.Add(3);
    b.Add(1);
    b.Add(2);
    EXPECT_TRUE(b.IndexSort());
    // A copy takes over the reserved room of 8 and the order. The smallest item, 1, is at position
    // 1, so the order starts with 1.
    XQIntIndexArray copy(b);
    EXPECT_EQ(copy.GetNumAllocated(), 8);
    EXPECT_EQ(copy.GetNumItems(), 3);
    ASSERT_TRUE(copy.HasIndex());
    EXPECT_EQ(copy.GetIndex()[0], 1);
    copy.AddGrow(0);  // storage operations drop the order only when they reallocate
    copy.Realloc(20);
    EXPECT_FALSE(copy.HasIndex());
    EXPECT_FALSE(XQIntIndexArray().IndexSort());

    const int plain[4] = {40, 10, 30, 20};
    XQSortedIntArray view(plain, 4);
    // The position is that in the caller's unsorted array, where 30 is at 2, not its rank.
    EXPECT_EQ(view.IndexBinSearch(30), 2);
    EXPECT_EQ(view.IndexBinSearch(35), -1);
    XQIntArray sorted = makeIntArray({1, 2, 3});
    XQSortedIntArray view2(&sorted);
    EXPECT_EQ(view2.IndexBinSearch(3), 2);

    XQIntArray unsorted = makeIntArray({3, 1, 2});
    // The caller owns the returned array. It lists positions by ascending value, {1, 2, 0} for {3,
    // 1, 2}, and the items themselves do not move. An empty array gives null.
    std::unique_ptr<int[]> order(unsorted.GetSortedIndex(true));
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[2], 0);
    unsorted.Sort(true);
    EXPECT_EQ(intArrayItems(unsorted), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(XQIntArray().GetSortedIndex(true), nullptr);
}
