/*
 * Sorts plain arrays ascending, in place or by permuting an index array, and searches,
 * deduplicates and groups ordered data. Behind the public functions stand shared templates: a
 * local XQSorterTemplate quicksorts down to short ranges and finishes them by insertion sort,
 * while HalvingSearch, UniqueOfSorted and GroupsOfSorted read elements through a callback, so one
 * body serves direct and indexed data. Plain int sorting in place has its own quicksort with a
 * median-of-three pivot. The search, unique and group templates do not check the order, so their
 * data must be sorted first.
 */
#include "LibUnstructGrid/Base/XQSort.h"

#include "LibUnstructGrid/Base/XQHash.h"
#include "LibUnstructGrid/Base/XQIntCoord2D.h"
#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Base/XQVector.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace
{

// Ranges with at most this many elements beyond the first are finished by insertion sort.
constexpr int INSERTION_CUTOFF = 31;

// Binary search over an ascending sequence read through element(k): the position of an element equal to
// value or -1; position receives that position or the insertion position.
template <class T, class Element, class Less>
int HalvingSearch(Element element, Less less, T const& value, int lo, int hi, int* position)
{
    // Narrows lo..hi until at most one element is left untested. For 5 in {2, 4, 6, 8}, mid 1
    // holds 4 and moves lo to 2, mid 2 holds 6 and moves hi to 1, so the bounds cross and position
    // 2 is the place to insert.
    while (lo < hi)
    {
        int const mid = lo + (hi - lo) / 2;
        T const& here = element(mid);
        // With duplicates this returns whichever equal element is hit first, not the lowest: in
        // {5, 5, 5} it is position 1.
        if (here == value)
        {
            if (position)
            {
                *position = mid;
            }
            return mid;
        }
        if (less(value, here))
        {
            hi = mid - 1;
        }
        else
        {
            lo = mid + 1;
        }
    }
    // Reached for an empty range too, for example lo 0 and hi -1, where position becomes lo.
    if (hi < lo)
    {
        if (position)
        {
            *position = lo;
        }
        return -1;
    }
    // The one remaining element has not been compared yet. When value is greater than it, the
    // insertion position is hi + 1, which can lie one past the searched range.
    T const& last = element(hi);
    if (last == value)
    {
        if (position)
        {
            *position = hi;
        }
        return hi;
    }
    if (position)
    {
        *position = less(value, last) ? hi : hi + 1;
    }
    return -1;
}

template <class T>
void BubbleSort(T* values, int n)
{
    for (int end = n - 1; end > 0; --end)
    {
        bool swapped = false;
        for (int i = 0; i < end; ++i)
        {
            if (values[i] > values[i + 1])
            {
                std::swap(values[i], values[i + 1]);
                swapped = true;
            }
        }
        // A pass without a swap proves the rest is in order, so sorted input costs one pass.
        if (!swapped)
        {
            return;
        }
    }
}

template <class T>
void InsertionSort(T* values, int n)
{
    for (int k = 1; k < n; ++k)
    {
        // The copy is needed because the shifting below overwrites slot k; stopping at the first
        // value not greater than x leaves equal values in their old order.
        T const x = values[k];
        int i = k - 1;
        while (i >= 0 && values[i] > x)
        {
            values[i + 1] = values[i];
            --i;
        }
        values[i + 1] = x;
    }
}

template <class T>
void SortInPlace(T* values, int n)
{
    if (!values || n <= 0)
    {
        return;
    }
    XQSorterTemplate<T> sorter;
    sorter.m_values = values;
    sorter.QuickSortRecursive(0, n - 1);
}

template <class T>
void SortIndex(T const* values, int* index, int n, int const* componentOrder = nullptr)
{
    if (!values || !index || n <= 0)
    {
        return;
    }
    // The sort only permutes index, so it must start as the identity; the old contents are
    // discarded.
    for (int k = 0; k < n; ++k)
    {
        index[k] = k;
    }
    XQSorterTemplate<T> sorter;
    sorter.m_constValues = values;
    sorter.m_index = index;
    // Exactly three entries are read, whatever the element type; a null order keeps the
    // constructor's 0, 1, 2.
    if (componentOrder)
    {
        std::copy(componentOrder, componentOrder + 3, sorter.m_componentOrder);
    }
    sorter.QuickSortRecursive(0, n - 1);
}

// Distinct values of an ascending sequence read through element(k).
template <class Element>
int UniqueOfSorted(Element element, int n, int* out)
{
    if (n <= 0)
    {
        return 0;
    }
    int count = 0;
    int previous = 0;
    for (int k = 0; k < n; ++k)
    {
        int const value = element(k);
        // The test on k lets a first value of 0 count although previous also starts at 0. {0, 0,
        // 3, 3, 5} gives 3 and writes 0, 3, 5.
        if (k == 0 || value != previous)
        {
            if (out)
            {
                out[count] = value;
            }
            ++count;
            previous = value;
        }
    }
    return count;
}

// Runs of equal values of an ascending sequence read through element(k).
template <class Element>
int GroupsOfSorted(Element element, int n, XQSortGroup* groups)
{
    int count = 0;
    for (int k = 0; k < n; ++k)
    {
        int const value = element(k);
        // The test on k keeps groups[count - 1] in range for the first element. {4, 4, 7} gives
        // the groups 4 at 0..1 and 7 at 2..2; the array needs room for one entry per distinct
        // value, at most n.
        if (k > 0 && value == groups[count - 1].value)
        {
            groups[count - 1].last = k;
        }
        else
        {
            groups[count++] = XQSortGroup{value, k, k};
        }
    }
    return count;
}

} // namespace

template <class T>
XQSorterTemplate<T>::XQSorterTemplate()
    : m_values(nullptr)
    , m_constValues(nullptr)
    , m_index(nullptr)
    , m_componentOrder{0, 1, 2}
{
}

template <class T>
bool XQSorterTemplate<T>::CompGT(T const& a, T const& b) const
{
    return a > b;
}

template <class T>
bool XQSorterTemplate<T>::CompLT(T const& a, T const& b) const
{
    return a < b;
}

// Compares component by component in m_componentOrder and lets the first difference decide. With
// order 2, 0, 1 the vectors (1, 5, 2) and (0, 9, 2) tie on z, and x puts the second one first.
template <>
bool XQSorterTemplate<XQVector>::CompLT(XQVector const& a, XQVector const& b) const
{
    for (int c : m_componentOrder)
    {
        if (a[c] != b[c])
        {
            return a[c] < b[c];
        }
    }
    return false;
}

template <>
bool XQSorterTemplate<XQVector>::CompGT(XQVector const& a, XQVector const& b) const
{
    for (int c : m_componentOrder)
    {
        if (a[c] != b[c])
        {
            return a[c] > b[c];
        }
    }
    return false;
}

// Only the first entry of m_componentOrder matters here: 0 compares x then y, any other value y
// then x.
template <>
bool XQSorterTemplate<XQIntCoord2D>::CompLT(XQIntCoord2D const& a, XQIntCoord2D const& b) const
{
    if (m_componentOrder[0] != 0)
    {
        return a.y < b.y || (a.y == b.y && a.x < b.x);
    }
    return a.x < b.x || (a.x == b.x && a.y < b.y);
}

template <>
bool XQSorterTemplate<XQIntCoord2D>::CompGT(XQIntCoord2D const& a, XQIntCoord2D const& b) const
{
    return CompLT(b, a);
}

template <class T>
void XQSorterTemplate<T>::Swap(int i, int j)
{
    if (m_index)
    {
        std::swap(m_index[i], m_index[j]);
    }
    else
    {
        std::swap(m_values[i], m_values[j]);
    }
}

template <class T>
int XQSorterTemplate<T>::Partition(int lo, int hi)
{
    // A copy, since the swaps below can move the middle element. The midpoint rounds down, so for
    // lo < hi it is below hi, and the returned position is below hi as well; both parts are
    // non-empty and the caller's ranges keep shrinking.
    T const pivot = Element(lo + (hi - lo) / 2);
    int i = lo - 1;
    int j = hi + 1;
    for (;;)
    {
        // Both scans stop at elements equal to the pivot, which keeps them inside lo..hi without
        // bounds checks and splits runs of equal values near the middle.
        do
        {
            --j;
        } while (CompGT(Element(j), pivot));
        do
        {
            ++i;
        } while (CompLT(Element(i), pivot));
        // Here lo..j holds nothing greater than the pivot and j + 1..hi nothing smaller. {5, 1, 4,
        // 2} has pivot 1: 5 and 1 are swapped, then j stops at 0, leaving {1} and {5, 4, 2}.
        if (i >= j)
        {
            return j;
        }
        Swap(i, j);
    }
}

template <class T>
void XQSorterTemplate<T>::InsertionSortIdxSubArray(int lo, int hi)
{
    for (int k = lo + 1; k <= hi; ++k)
    {
        int const moving = m_index[k];
        T const& x = m_constValues[moving];
        int i = k - 1;
        while (i >= lo && CompGT(m_constValues[m_index[i]], x))
        {
            m_index[i + 1] = m_index[i];
            --i;
        }
        m_index[i + 1] = moving;
    }
}

template <class T>
void XQSorterTemplate<T>::InsertionSortSubArray(int lo, int hi)
{
    for (int k = lo + 1; k <= hi; ++k)
    {
        T x = std::move(m_values[k]);
        int i = k - 1;
        while (i >= lo && CompGT(m_values[i], x))
        {
            m_values[i + 1] = std::move(m_values[i]);
            --i;
        }
        m_values[i + 1] = std::move(x);
    }
}

template <class T>
void XQSorterTemplate<T>::QuickSortRecursive(int lo, int hi)
{
    // A range of 32 elements (hi - lo is 31) goes straight to insertion sort; 33 are partitioned
    // first.
    while (hi - lo > INSERTION_CUTOFF)
    {
        int const p = Partition(lo, hi);
        // Recursing into the smaller part keeps the stack depth logarithmic; the parts are independent,
        // so the result is the same in either order.
        if (p - lo < hi - p - 1)
        {
            QuickSortRecursive(lo, p);
            lo = p + 1;
        }
        else
        {
            QuickSortRecursive(p + 1, hi);
            hi = p;
        }
    }
    if (lo < hi)
    {
        if (m_index)
        {
            InsertionSortIdxSubArray(lo, hi);
        }
        else
        {
            InsertionSortSubArray(lo, hi);
        }
    }
}

// Ordering comes from CompLT and thus from this sorter's m_componentOrder, while a hit is decided
// by the element's own ==; composite data must be sorted by the same component order.
template <class T>
int XQSorterTemplate<T>::BinarySearch(T const* values, T const& value, int lo, int hi, int* position) const
{
    if (!values)
    {
        if (position)
        {
            *position = 0;
        }
        return -1;
    }
    return HalvingSearch<T>([values](int k) -> T const& { return values[k]; },
                            [this](T const& a, T const& b) { return CompLT(a, b); }, value, lo, hi, position);
}

// The member definitions are only visible in this file, so an element type used elsewhere needs
// its own line here.
template class XQSorterTemplate<int>;
template class XQSorterTemplate<long>;
template class XQSorterTemplate<float>;
template class XQSorterTemplate<double>;
template class XQSorterTemplate<XQIntCoord2D>;
template class XQSorterTemplate<XQVector>;
template class XQSorterTemplate<XQString>;

void XQIntQSort(int* values, int n)
{
    if (values && n > 0)
    {
        XQIntQuickSortRecursive(values, 0, n - 1);
    }
}

void XQIntQuickSortRecursive(int* values, int lo, int hi)
{
    while (hi - lo > INSERTION_CUTOFF)
    {
        int const a = values[lo];
        int const b = values[lo + (hi - lo) / 2];
        int const c = values[hi];
        // The median of first, middle and last: for 9, 2, 5 it is max(2, min(9, 5)) = 5. The first
        // or the middle element is at least this large, so i stops before hi on its first scan and
        // j ends below hi, leaving neither part empty.
        int const pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
        int i = lo - 1;
        int j = hi + 1;
        for (;;)
        {
            do
            {
                --j;
            } while (values[j] > pivot);
            do
            {
                ++i;
            } while (values[i] < pivot);
            if (i >= j)
            {
                break;
            }
            std::swap(values[i], values[j]);
        }
        if (j - lo < hi - j - 1)
        {
            XQIntQuickSortRecursive(values, lo, j);
            lo = j + 1;
        }
        else
        {
            XQIntQuickSortRecursive(values, j + 1, hi);
            hi = j;
        }
    }
    for (int k = lo + 1; k <= hi; ++k)
    {
        int const x = values[k];
        int i = k - 1;
        while (i >= lo && values[i] > x)
        {
            values[i + 1] = values[i];
            --i;
        }
        values[i + 1] = x;
    }
}

void XQIntIndexQSort(int const* values, int* index, int n)
{
    SortIndex(values, index, n);
}

void XQIndexQSort(float const* values, int* index, int n)
{
    SortIndex(values, index, n);
}

void XQIndexQSort(double const* values, int* index, int n)
{
    SortIndex(values, index, n);
}

void XQQSort(float* values, int n)
{
    SortInPlace(values, n);
}

void XQQSort(double* values, int n)
{
    SortInPlace(values, n);
}

void XQInt64QSort(long* values, int n)
{
    SortInPlace(values, n);
}

void XQIntCoord2DIndexQSort(XQIntCoord2D const* values, int* index, int n, bool xFirst)
{
    int const xThenY[3] = {0, 1, 2};
    int const yThenX[3] = {1, 0, 2};
    SortIndex(values, index, n, xFirst ? xThenY : yThenX);
}

void XQVectorIndexQSort(XQVector const* values, int* index, int n, int const* componentOrder)
{
    SortIndex(values, index, n, componentOrder);
}

void XQStringIndexQSort(XQString const* values, int* index, int n)
{
    SortIndex(values, index, n);
}

void XQStringQSort(XQString* values, int n)
{
    SortInPlace(values, n);
}

void XQIntBubbleSort(int* values, int n)
{
    if (values)
    {
        BubbleSort(values, n);
    }
}

void XQFloatBubbleSort(float* values, int n)
{
    if (values)
    {
        BubbleSort(values, n);
    }
}

void XQIntInsertionSort(int* values, int n)
{
    if (values)
    {
        InsertionSort(values, n);
    }
}

void XQFloatInsertionSort(float* values, int n)
{
    if (values)
    {
        InsertionSort(values, n);
    }
}

int XQBinarySearch(int const* values, int value, int lo, int hi, int* position)
{
    if (!values)
    {
        if (position)
        {
            *position = 0;
        }
        return -1;
    }
    return HalvingSearch<int>([values](int k) -> int const& { return values[k]; },
                              [](int a, int b) { return a < b; }, value, lo, hi, position);
}

int XQBinarySearch(float const* values, float value, int lo, int hi, int* position)
{
    return XQSorterTemplate<float>().BinarySearch(values, value, lo, hi, position);
}

int XQBinarySearch(double const* values, double value, int lo, int hi, int* position)
{
    return XQSorterTemplate<double>().BinarySearch(values, value, lo, hi, position);
}

// The result is a position in index, not in values: for values {30, 10, 20} and index {1, 2, 0},
// searching 20 returns 1, and index[1] = 2 is where it is stored.
int XQBinaryIndexSearch(int const* values, int const* index, int value, int lo, int hi, int* position)
{
    if (!values || !index)
    {
        if (position)
        {
            *position = 0;
        }
        return -1;
    }
    return HalvingSearch<int>([values, index](int k) -> int const& { return values[index[k]]; },
                              [](int a, int b) { return a < b; }, value, lo, hi, position);
}

bool XQIsSorted(int const* values, int n)
{
    for (int k = 1; k < n; ++k)
    {
        if (values[k - 1] > values[k])
        {
            return false;
        }
    }
    return true;
}

bool XQIsIndexSorted(int const* values, int const* index, int n)
{
    for (int k = 1; k < n; ++k)
    {
        if (values[index[k - 1]] > values[index[k]])
        {
            return false;
        }
    }
    return true;
}

bool XQInsertIntInSortedList(int* list, int value, int count, int capacity, bool unique)
{
    if (!list || count < 0 || count >= capacity)
    {
        return false;
    }
    if (count == 0)
    {
        list[0] = value;
        return true;
    }
    int position = 0;
    // Without unique a duplicate goes in front of the equal entry that was found. Inserting 5 into
    // {2, 4, 6} gets position 2, giving {2, 4, 5, 6}.
    if (XQBinarySearch(list, value, 0, count - 1, &position) >= 0 && unique)
    {
        return false;
    }
    // Source and target overlap with the target higher, so the copy has to run from the back.
    std::copy_backward(list + position, list + count, list + count + 1);
    list[position] = value;
    return true;
}

int XQFindUnique(int const* values, int n, int* out)
{
    if (!values || n <= 0)
    {
        return 0;
    }
    // Sorting a copy gives the same ascending distinct values as inserting one by one, in n log n.
    std::unique_ptr<int[]> sorted(new (std::nothrow) int[static_cast<size_t>(n)]);
    if (!sorted)
    {
        return -1;
    }
    std::copy(values, values + n, sorted.get());
    XQIntQSort(sorted.get(), n);
    int const* data = sorted.get();
    return UniqueOfSorted([data](int k) { return data[k]; }, n, out);
}

int XQFindUniqueSorted(int const* values, int n, int* out)
{
    if (!values)
    {
        return 0;
    }
    return UniqueOfSorted([values](int k) { return values[k]; }, n, out);
}

int XQFindUniqueIndexSorted(int const* values, int const* index, int n, int* out)
{
    if (!values || !index)
    {
        return 0;
    }
    return UniqueOfSorted([values, index](int k) { return values[index[k]]; }, n, out);
}

int XQFindUniqueHash(int const* values, int n, int buckets, int* out)
{
    if (!values || n <= 0)
    {
        return 0;
    }
    if (buckets < 1 || buckets >= n)
    {
        buckets = n;
    }
    XQHash hash;
    hash.Init(n, buckets);
    for (int k = 0; k < n; ++k)
    {
        // A negative value's remainder is moved into 0..buckets-1.
        int bucket = values[k] % buckets;
        // For example -3 with 5 buckets has remainder -3 and lands in bucket 2.
        if (bucket < 0)
        {
            bucket += buckets;
        }
        hash.Insert(bucket, values[k]);
    }
    int count = 0;
    std::vector<int> members;
    for (int b = 0; b < buckets; ++b)
    {
        members.clear();
        for (XQHashElement const* e = hash.GetBucket(b); e; e = e->next)
        {
            members.push_back(e->value);
        }
        // Equal values share a bucket, so removing duplicates per bucket is enough. {7, 2, 7, 4}
        // with 3 buckets fills bucket 1 with 7, 7, 4 and bucket 2 with 2, so out becomes 4, 7, 2:
        // not ascending overall.
        std::sort(members.begin(), members.end());
        int const distinct = static_cast<int>(std::unique(members.begin(), members.end()) - members.begin());
        if (out)
        {
            std::copy(members.begin(), members.begin() + distinct, out + count);
        }
        count += distinct;
    }
    return count;
}

int XQFindGroups(int const* values, int n, XQSortGroup* groups)
{
    if (!values || !groups)
    {
        return 0;
    }
    return GroupsOfSorted([values](int k) { return values[k]; }, n, groups);
}

int XQFindIndexGroups(int const* values, int const* index, int n, XQSortGroup* groups)
{
    if (!index)
    {
        return XQFindGroups(values, n, groups);
    }
    if (!values || !groups)
    {
        return 0;
    }
    return GroupsOfSorted([values, index](int k) { return values[index[k]]; }, n, groups);
}

int XQFindInt(int const* values, int n, int value, int occurrence)
{
    if (!values || occurrence < 1)
    {
        return -1;
    }
    int seen = 0;
    for (int k = 0; k < n; ++k)
    {
        // The count only advances on a match because && evaluates it last: in {5, 3, 5} the second
        // 5 is at 2.
        if (values[k] == value && ++seen == occurrence)
        {
            return k;
        }
    }
    return -1;
}

int XQFind(unsigned char const* values, int n, unsigned char value, int occurrence)
{
    if (!values || occurrence < 1)
    {
        return -1;
    }
    int seen = 0;
    for (int k = 0; k < n; ++k)
    {
        if (values[k] == value && ++seen == occurrence)
        {
            return k;
        }
    }
    return -1;
}

int XQFind2Ints(int a, int b, int const* values, int n)
{
    if (!values)
    {
        return -1;
    }
    for (int k = 0; k < n; ++k)
    {
        int const here = values[k];
        // The last element's successor is the first one. In {1, 2, 3} the pair 1, 3 is found at
        // position 2, where 3 is followed by 1.
        int const next = values[k + 1 < n ? k + 1 : 0];
        if ((here == a && next == b) || (here == b && next == a))
        {
            return k;
        }
    }
    return -1;
}
