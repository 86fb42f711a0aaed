/*
 * These tests check the sorting, searching and grouping helpers and the bucket hash against small
 * hand-worked results or against std::sort. Index sorts leave the values alone and fill an array
 * of positions, which the index variants of search, unique and group then read through. Several
 * buffers are prefilled with marker values so that a missing or stray write shows up. The hash
 * tests cover how storage blocks are sized and grown, the order of values in a bucket and the
 * handling of bad bucket numbers.
 */
#include "LibUnstructGrid/Base/XQHash.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQIntCoord2D.h"
#include "LibUnstructGrid/Base/XQSort.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQVector.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{

// Both ends of -range to range are included, and a fixed seed gives the same values on each run
// with the same standard library.
std::vector<int> RandomInts(int n, int range, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> distribution(-range, range);
    std::vector<int> values(static_cast<size_t>(n));
    for (int& v : values)
    {
        v = distribution(generator);
    }
    return values;
}

} // namespace

TEST(XQSortTest, IntSortsMatchReferenceAroundTheCutOff)
{
    // Sizes 31 to 34 straddle the cut-off, 0 and 1 are the trivial inputs, and 5000 is large
    // enough for repeated partitioning.
    for (int n : {0, 1, 2, 31, 32, 33, 34, 100, 5000})
    {
        // A range of 3 allows just seven distinct values, so longer inputs are full of duplicates;
        // the large range gives mostly distinct ones.
        for (int range : {3, 1000000})
        {
            std::vector<int> const input = RandomInts(n, range, static_cast<unsigned>(n * 7 + range));
            std::vector<int> expected = input;
            std::sort(expected.begin(), expected.end());

            std::vector<int> quick = input;
            XQIntQSort(quick.data(), n);
            EXPECT_EQ(quick, expected) << "n=" << n;

            // The extra slot at the end holds -7 and must still do so after the sort, which proves
            // that nothing was written just past n entries.
            std::vector<int> index(static_cast<size_t>(n) + 1, -7);
            XQIntIndexQSort(input.data(), index.data(), n);
            EXPECT_EQ(index[static_cast<size_t>(n)], -7);
            for (int k = 0; k < n; ++k)
            {
                // Values are compared, not positions, because equal values may be listed in either
                // order.
                EXPECT_EQ(input[static_cast<size_t>(index[static_cast<size_t>(k)])], expected[static_cast<size_t>(k)]);
            }
            EXPECT_TRUE(XQIsIndexSorted(input.data(), index.data(), n));

            // Bubble and insertion sort take quadratic time, so the 5000-element input is left out
            // for them.
            if (n <= 100)
            {
                std::vector<int> bubble = input;
                XQIntBubbleSort(bubble.data(), n);
                EXPECT_EQ(bubble, expected);
                std::vector<int> insertion = input;
                XQIntInsertionSort(insertion.data(), n);
                EXPECT_EQ(insertion, expected);
            }
        }
    }
    // Sorted, reversed and constant inputs of a million values stay fast and correct.
    std::vector<int> big(1000000);
    for (int i = 0; i < 1000000; ++i)
    {
        // Descending values from 1000000 to 1, like the constant array below, are inputs on which
        // a quicksort with a poor pivot choice becomes quadratic or recurses too deeply.
        big[static_cast<size_t>(i)] = 1000000 - i;
    }
    XQIntQSort(big.data(), static_cast<int>(big.size()));
    EXPECT_TRUE(XQIsSorted(big.data(), static_cast<int>(big.size())));
    std::vector<double> constant(1000000, 2.5);
    XQQSort(constant.data(), static_cast<int>(constant.size()));
    EXPECT_EQ(constant.front(), 2.5);
}

TEST(XQSortTest, IndexSortOfZeroAndOneElement)
{
    int index[2] = {-5, -5};
    double const values[1] = {3.0};
    // With a count of 0 the index array is left untouched; with a count of 1 the first slot
    // becomes 0 and the second keeps its -5.
    XQIndexQSort(values, index, 0);
    EXPECT_EQ(index[0], -5);
    XQIndexQSort(values, index, 1);
    EXPECT_EQ(index[0], 0);
    EXPECT_EQ(index[1], -5);
}

TEST(XQSortTest, FloatingAndInt64Sorts)
{
    std::vector<float> floats = {3.5f, -1.0f, 2.0f, -7.25f, 0.0f};
    XQQSort(floats.data(), static_cast<int>(floats.size()));
    EXPECT_EQ(floats, (std::vector<float>{-7.25f, -1.0f, 0.0f, 2.0f, 3.5f}));
    std::vector<float> bubble = {3.0f, 1.0f, 2.0f};
    XQFloatBubbleSort(bubble.data(), 3);
    EXPECT_EQ(bubble, (std::vector<float>{1.0f, 2.0f, 3.0f}));
    // 5000000000 does not fit in 32 bits, so a sort that narrowed its values to int would fail
    // here.
    std::vector<long> longs = {5000000000L, -3L, 7L};
    XQInt64QSort(longs.data(), 3);
    EXPECT_EQ(longs, (std::vector<long>{-3L, 7L, 5000000000L}));
    std::vector<double> doubles(200);
    for (size_t i = 0; i < doubles.size(); ++i)
    {
        doubles[i] = std::sin(static_cast<double>(i));
    }
    std::vector<int> index(doubles.size());
    XQIndexQSort(doubles.data(), index.data(), static_cast<int>(doubles.size()));
    for (size_t k = 1; k < index.size(); ++k)
    {
        EXPECT_LE(doubles[static_cast<size_t>(index[k - 1])], doubles[static_cast<size_t>(index[k])]);
    }
}

TEST(XQSortTest, VectorAndStringSorts)
{
    XQIntCoord2D const coords[] = {XQIntCoord2D(1, 2), XQIntCoord2D(0, 5), XQIntCoord2D(1, 1)};
    int coordIndex[3] = {};
    // With true the first coordinate decides and the second breaks ties: (0,5), (1,1), (1,2),
    // hence 1, 2, 0. With false the second decides first: (1,1), (1,2), (0,5), hence 2, 0, 1.
    XQIntCoord2DIndexQSort(coords, coordIndex, 3, true);
    EXPECT_EQ(std::vector<int>(coordIndex, coordIndex + 3), (std::vector<int>{1, 2, 0}));
    XQIntCoord2DIndexQSort(coords, coordIndex, 3, false);
    EXPECT_EQ(std::vector<int>(coordIndex, coordIndex + 3), (std::vector<int>{2, 0, 1}));

    std::vector<XQVector> vectors = {XQVector(1, 0, 2), XQVector(0, 5, 1), XQVector(2, 1, 1), XQVector(0, 0, 2)};
    // The axes are compared in the order z, x, y. Vectors 1 and 2 have z = 1 and come first by x
    // (0 before 2); then vector 3 precedes vector 0 because its x is 0 instead of 1.
    int const zxy[3] = {2, 0, 1};
    std::vector<int> index(vectors.size());
    XQVectorIndexQSort(vectors.data(), index.data(), static_cast<int>(vectors.size()), zxy);
    EXPECT_EQ(index, (std::vector<int>{1, 2, 3, 0}));

    // A default-constructed string and one made from L"" both count as empty and sort to the
    // front; their order between themselves is not checked.
    std::vector<XQString> strings = {XQString(L"pear"), XQString(), XQString(L"apple"), XQString(L""),
                                     XQString(L"fig")};
    std::vector<int> stringIndex(strings.size());
    XQStringIndexQSort(strings.data(), stringIndex.data(), static_cast<int>(strings.size()));
    EXPECT_TRUE(strings[static_cast<size_t>(stringIndex[0])].IsEmpty());
    EXPECT_TRUE(strings[static_cast<size_t>(stringIndex[1])].IsEmpty());
    EXPECT_EQ(stringIndex[2], 2);
    XQStringQSort(strings.data(), static_cast<int>(strings.size()));
    EXPECT_TRUE(strings[0].IsEmpty() && strings[1].IsEmpty());
    EXPECT_TRUE(strings[2] == XQString(L"apple"));
    EXPECT_TRUE(strings[3] == XQString(L"fig"));
    EXPECT_TRUE(strings[4] == XQString(L"pear"));

    std::vector<XQString> many;
    for (int i = 0; i < 300; ++i)
    {
        // 7919 and 300 share no factor, so the remainders hit each number from 0 to 299 exactly
        // once, for example i = 1 gives s00119. Zero padding makes text order equal numeric order,
        // and the lack of duplicates allows the strict comparison below.
        many.push_back(XQString::MakeForm("s%05d", (i * 7919) % 300));
    }
    XQStringQSort(many.data(), static_cast<int>(many.size()));
    for (size_t i = 1; i < many.size(); ++i)
    {
        EXPECT_TRUE(many[i - 1] < many[i]);
    }
}

TEST(XQSortTest, BinarySearchPositions)
{
    int const values[] = {1, 3, 5, 7};
    // Each case holds the value sought, the expected index or -1, and the expected position, which
    // for a missing value is where it would be inserted.
    struct Case
    {
        int value;
        int result;
        int position;
    };
    // For example, 4 belongs between 3 and 5, so the position is 2; 9 is beyond the last value and
    // gives 4, one past the searched range.
    for (Case const& c : {Case{4, -1, 2}, Case{9, -1, 4}, Case{0, -1, 0}, Case{5, 2, 2}, Case{1, 0, 0}, Case{7, 3, 3}})
    {
        int position = -99;
        EXPECT_EQ(XQBinarySearch(values, c.value, 0, 3, &position), c.result) << c.value;
        EXPECT_EQ(position, c.position) << c.value;
        double const doubles[] = {1, 3, 5, 7};
        position = -99;
        EXPECT_EQ(XQBinarySearch(doubles, static_cast<double>(c.value), 0, 3, &position), c.result);
        EXPECT_EQ(position, c.position);
    }
    int position = -1;
    // A null array and a range whose end lies before its start both count as not found, and the
    // position is still written, as 0.
    EXPECT_EQ(XQBinarySearch(static_cast<int const*>(nullptr), 1, 0, 3, &position), -1);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(XQBinarySearch(values, 1, 0, -1, &position), -1);
    EXPECT_EQ(position, 0);

    int const ids[] = {30, 10, 20};
    // Read through this order the ids are 10, 20, 30. The search answers with the place in the
    // order array, so 20 gives 1 although it is stored at ids[2].
    int const order[] = {1, 2, 0};
    EXPECT_EQ(XQBinaryIndexSearch(ids, order, 20, 0, 2, &position), 1);
    EXPECT_EQ(XQBinaryIndexSearch(ids, order, 25, 0, 2, &position), -1);
    EXPECT_EQ(position, 2);
    EXPECT_EQ(XQBinaryIndexSearch(ids, nullptr, 20, 0, 2, nullptr), -1);
}

TEST(XQSortTest, SortedListInsertion)
{
    // Three entries are in use and the fourth is room to grow. The arguments after the value are
    // the used count, the capacity and whether duplicates are refused.
    int list[4] = {2, 5, 9, 0};
    EXPECT_FALSE(XQInsertIntInSortedList(list, 5, 3, 4, true));
    EXPECT_TRUE(XQInsertIntInSortedList(list, 5, 3, 4, false));
    EXPECT_EQ(std::vector<int>(list, list + 4), (std::vector<int>{2, 5, 5, 9}));
    // The count now equals the capacity, so the insertion is refused even though duplicates are
    // allowed.
    EXPECT_FALSE(XQInsertIntInSortedList(list, 1, 4, 4, false));
    int empty[1] = {0};
    EXPECT_TRUE(XQInsertIntInSortedList(empty, 8, 0, 1, true));
    EXPECT_EQ(empty[0], 8);
}

TEST(XQSortTest, UniqueValuesAndGroups)
{
    int const sorted[] = {1, 1, 2, 3, 3};
    int out[5] = {};
    EXPECT_EQ(XQFindUniqueSorted(sorted, 5, out), 3);
    EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(XQFindUniqueSorted(sorted, 0, out), 0);

    XQSortGroup groups[5];
    // First and last are both inclusive, so the single 2 has 2 for each. The fatal check keeps the
    // lines below from reading groups that were not filled.
    ASSERT_EQ(XQFindGroups(sorted, 5, groups), 3);
    EXPECT_EQ(groups[0].value, 1);
    EXPECT_EQ(groups[0].first, 0);
    EXPECT_EQ(groups[0].last, 1);
    EXPECT_EQ(groups[1].first, 2);
    EXPECT_EQ(groups[1].last, 2);
    EXPECT_EQ(groups[2].first, 3);
    EXPECT_EQ(groups[2].last, 4);

    int const unsortedValues[] = {3, 1, 3, 2};
    int const order[] = {1, 3, 0, 2};
    EXPECT_EQ(XQFindUniqueIndexSorted(unsortedValues, order, 4, out), 3);
    ASSERT_EQ(XQFindIndexGroups(unsortedValues, order, 4, groups), 3);
    EXPECT_EQ(groups[2].value, 3);
    // Group limits are places in the order array: the two 3s are visited at places 2 and 3, though
    // they are stored at 2 and 0 in the values.
    EXPECT_EQ(groups[2].first, 2);
    EXPECT_EQ(groups[2].last, 3);

    int const anyOrder[] = {5, 1, 5, 3};
    // The input need not be sorted here, yet the unique values come out ascending.
    EXPECT_EQ(XQFindUnique(anyOrder, 4, out), 3);
    EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{1, 3, 5}));

    int const hashed[] = {7, 2, 7, 4};
    EXPECT_EQ(XQFindUniqueHash(hashed, 4, 2, out), 3);
    EXPECT_EQ(std::vector<int>(out, out + 3), (std::vector<int>{2, 4, 7}));
}

TEST(XQSortTest, UniqueHashHandlesNegativeValues)
{
    int const values[] = {-3, 4, -3, -8, 5, 0, 4};
    int out[7] = {};
    // The built-in remainder of -8 by 3 is -2, which is no usable bucket number, so it has to be
    // shifted to 1. That puts -8 in the same bucket as 4, where it comes out first although 4
    // appears earlier in the input.
    int const count = XQFindUniqueHash(values, 7, 3, out);
    ASSERT_EQ(count, 5);
    std::vector<int> found(out, out + count);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<int>{-8, -3, 0, 4, 5}));
    // Buckets come in order of their (non-negative) remainder: -3, 0 | 4, -8 | 5.
    EXPECT_EQ(std::vector<int>(out, out + count), (std::vector<int>{-3, 0, -8, 4, 5}));
}

TEST(XQSortTest, LinearFinds)
{
    int const values[] = {5, 6, 5};
    // The last argument picks the occurrence, counted from one: the second 5 is at index 2, there
    // is no third, and 0 finds nothing.
    EXPECT_EQ(XQFindInt(values, 3, 5, 2), 2);
    EXPECT_EQ(XQFindInt(values, 3, 5, 3), -1);
    EXPECT_EQ(XQFindInt(values, 3, 5, 0), -1);
    unsigned char const bytes[] = {9, 1, 9};
    EXPECT_EQ(XQFind(bytes, 3, 9, 2), 2);
    int const cycle[] = {1, 2, 3, 4};
    // The array is treated as a closed loop, so 4 and 1 are neighbours across the end and give 3.
    // Direction does not matter: 3 and 2 are found at index 1, where the pair starts.
    EXPECT_EQ(XQFind2Ints(4, 1, cycle, 4), 3);
    EXPECT_EQ(XQFind2Ints(3, 2, cycle, 4), 1);
    EXPECT_EQ(XQFind2Ints(1, 3, cycle, 4), -1);
    EXPECT_EQ(XQFind2Ints(1, 2, nullptr, 4), -1);
}

TEST(XQHashTest, BlocksBucketsAndOverflow)
{
    XQHash hash;
    // Storage is split into blocks of at most 10000 elements, so 25000 needs two full blocks and
    // one of 5000.
    hash.Init(25000, 100);
    ASSERT_EQ(hash.GetNumBlocks(), 3);
    EXPECT_EQ(hash.GetBlockSize(0), 10000);
    EXPECT_EQ(hash.GetBlockSize(1), 10000);
    EXPECT_EQ(hash.GetBlockSize(2), 5000);

    hash.Init(0, 5);
    EXPECT_EQ(hash.GetNumBlocks(), 0);
    EXPECT_EQ(hash.GetNumBuckets(), 5);
    // With no elements announced there is no block yet; the first insertion creates one of full
    // size.
    hash.Insert(2, 3);
    EXPECT_EQ(hash.GetNumBlocks(), 1);
    EXPECT_EQ(hash.GetBlockSize(0), 10000);
    hash.Insert(2, 7);
    hash.Insert(2, 9);
    XQIntArray values;
    ASSERT_TRUE(hash.GetBucketValues(2, &values));
    ASSERT_EQ(values.GetNumItems(), 3);
    // The value inserted last comes first in its bucket.
    EXPECT_EQ(values[0], 9);
    EXPECT_EQ(values[1], 7);
    EXPECT_EQ(values[2], 3);
    // An empty bucket is still a success, and the three values from the previous call are gone
    // from the array.
    EXPECT_TRUE(hash.GetBucketValues(1, &values));
    EXPECT_EQ(values.GetNumItems(), 0);
    EXPECT_FALSE(hash.GetBucketValues(1, nullptr));

    // More values than announced go into further blocks instead of past the short last block.
    hash.Init(5, 3);
    for (int i = 0; i < 20; ++i)
    {
        // The first five values fill the announced block; the sixth opens a second one of 10000.
        hash.Insert(i % 3, i);
    }
    EXPECT_EQ(hash.GetNumElements(), 20);
    EXPECT_EQ(hash.GetBlockSize(0), 5);
    EXPECT_EQ(hash.GetBlockSize(1), 10000);
    int sum = 0;
    int count = 0;
    for (int b = 0; b < 3; ++b)
    {
        // Following the chains must meet each value from 0 to 19 once. The count of 20 and the sum
        // of 190 together reveal lost or repeated elements that the remainder check would not.
        for (XQHashElement const* e = hash.GetBucket(b); e; e = e->next)
        {
            EXPECT_EQ(e->value % 3, b);
            sum += e->value;
            ++count;
        }
    }
    EXPECT_EQ(count, 20);
    EXPECT_EQ(sum, 190);

    // Calling Init again discards the old contents, so the same object can be reused.
    hash.Init(10, 5);
    EXPECT_EQ(hash.GetNumElements(), 0);
    {
        zrf::Assert::ScopedFailedAction continueOnFailure(zrf::Assert::CONTINUE);
        zrf::LogCaptureScope capture("orv.zrf", 1);
        hash.Insert(-1, 4);
        // Valid buckets run from 0 to 4, so 5 is the first number past the end. Each bad insertion
        // logs one message and adds no element.
        hash.Insert(5, 4);
        EXPECT_EQ(capture.messages().size(), 2u);
    }
    EXPECT_EQ(hash.GetNumElements(), 0);
    EXPECT_EQ(hash.GetBucket(0), nullptr);
}
