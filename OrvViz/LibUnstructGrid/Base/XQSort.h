#pragma once

// Sorting and searching over plain arrays. All sorts are ascending and not stable.

class XQIntCoord2D;
class XQString;
class XQVector;

/// Quicksort with an insertion-sort cut-off over plain arrays, in place or through an index array.
/// Each entry function makes one local sorter, uses it once and drops it. Instantiated for int, long,
/// float, double, XQIntCoord2D, XQVector and XQString.
template <class T>
class XQSorterTemplate
{
public:
    /// A sorter with no arrays and the component order 0, 1, 2.
    XQSorterTemplate();

    /// True when a sorts after b.
    bool CompGT(T const& a, T const& b) const;
    /// True when a sorts before b.
    bool CompLT(T const& a, T const& b) const;

    /// Sorts positions lo..hi: Hoare partitions down to ranges of at most 32 elements, then insertion sort.
    void QuickSortRecursive(int lo, int hi);
    /// Hoare partition of lo..hi around the middle element; returns the last position of the left part.
    int Partition(int lo, int hi);
    /// Insertion sort of lo..hi through the index array.
    void InsertionSortIdxSubArray(int lo, int hi);
    /// Insertion sort of lo..hi of the values in place.
    void InsertionSortSubArray(int lo, int hi);
    /// Binary search of value in the ascending values[lo..hi]; see XQBinarySearch.
    int BinarySearch(T const* values, T const& value, int lo, int hi, int* position) const;

    /// Array sorted in place (used when there is no index array).
    T* m_values;
    /// Array read through the index array; never modified.
    T const* m_constValues;
    /// Permutation sorted instead of the values; null for in-place sorts.
    int* m_index;
    /// Key order for composite elements (component numbers 0 x, 1 y, 2 z).
    int m_componentOrder[3];

private:
    T const& Element(int k) const { return m_index ? m_constValues[m_index[k]] : m_values[k]; }
    void Swap(int i, int j);
};

/// One run of equal values in sorted data.
struct XQSortGroup
{
    /// The value of the run.
    int value;
    /// Position of the run's first element.
    int first;
    /// Position of the run's last element.
    int last;
};

/// Sorts n ints in place (median-of-three quicksort); nothing for n <= 0.
void XQIntQSort(int* values, int n);
/// Sorts positions lo..hi of values in place.
void XQIntQuickSortRecursive(int* values, int lo, int hi);
/// Fills index with 0..n-1 and sorts it so that values[index[k]] ascend.
void XQIntIndexQSort(int const* values, int* index, int n);
/// Index sort of floats.
void XQIndexQSort(float const* values, int* index, int n);
/// Index sort of doubles.
void XQIndexQSort(double const* values, int* index, int n);
/// Sorts n floats in place.
void XQQSort(float* values, int n);
/// Sorts n doubles in place.
void XQQSort(double* values, int n);
/// Sorts n 64-bit integers in place.
void XQInt64QSort(long* values, int n);
/// Index sort of 2D integer coordinates: x then y with xFirst, else y then x.
void XQIntCoord2DIndexQSort(XQIntCoord2D const* values, int* index, int n, bool xFirst);
/// Index sort of vectors by the components named in componentOrder (three of 0 x, 1 y, 2 z).
void XQVectorIndexQSort(XQVector const* values, int* index, int n, int const* componentOrder);
/// Index sort of strings (null and empty first).
void XQStringIndexQSort(XQString const* values, int* index, int n);
/// Sorts n strings in place (null and empty first).
void XQStringQSort(XQString* values, int n);

/// Bubble sort of n ints.
void XQIntBubbleSort(int* values, int n);
/// Bubble sort of n floats.
void XQFloatBubbleSort(float* values, int n);
/// Insertion sort of n ints (equal values keep their order).
void XQIntInsertionSort(int* values, int n);
/// Insertion sort of n floats (equal values keep their order).
void XQFloatInsertionSort(float* values, int n);

/// Position of an element equal to value in the ascending values[lo..hi], or -1. position (optional)
/// receives that position, or the insertion position when value is absent. Null values: -1, position 0.
int XQBinarySearch(int const* values, int value, int lo, int hi, int* position = nullptr);
/// As the int form, exact equality.
int XQBinarySearch(float const* values, float value, int lo, int hi, int* position = nullptr);
/// As the int form, exact equality.
int XQBinarySearch(double const* values, double value, int lo, int hi, int* position = nullptr);
/// Binary search over values[index[lo]]..values[index[hi]]; result and position are index positions.
int XQBinaryIndexSearch(int const* values, int const* index, int value, int lo, int hi, int* position = nullptr);
/// True when n < 2 or no value is greater than its successor.
bool XQIsSorted(int const* values, int n);
/// XQIsSorted of values[index[k]].
bool XQIsIndexSorted(int const* values, int const* index, int n);
/// Inserts value into the ascending list of count entries (room for capacity); false when full or, with
/// unique, when present. The caller increases its count on true.
bool XQInsertIntInSortedList(int* list, int value, int count, int capacity, bool unique);

/// Number of distinct values (any input order); out (optional, room for n) receives them ascending.
/// -1 when the work buffer cannot be allocated.
int XQFindUnique(int const* values, int n, int* out);
/// Number of distinct values of ascending input; out (optional) receives them.
int XQFindUniqueSorted(int const* values, int n, int* out);
/// XQFindUniqueSorted of values[index[k]].
int XQFindUniqueIndexSorted(int const* values, int const* index, int n, int* out);
/// Distinct values through an integer bucket hash; out (optional) receives them grouped by bucket
/// (ascending value modulo buckets) and ascending within a bucket. buckets < 1 or >= n means n.
int XQFindUniqueHash(int const* values, int n, int buckets, int* out);
/// One group per run of equal values of ascending input; returns the number of groups.
int XQFindGroups(int const* values, int n, XQSortGroup* groups);
/// XQFindGroups of values[index[k]] with index positions; a null index means the values themselves.
int XQFindIndexGroups(int const* values, int const* index, int n, XQSortGroup* groups);

/// Position of the occurrence-th (from 1) element equal to value, or -1.
int XQFindInt(int const* values, int n, int value, int occurrence);
/// Position of the occurrence-th (from 1) byte equal to value, or -1.
int XQFind(unsigned char const* values, int n, unsigned char value, int occurrence);
/// First position k of the closed cycle where values[k] and its successor are a and b in either order; -1 if none.
int XQFind2Ints(int a, int b, int const* values, int n);
