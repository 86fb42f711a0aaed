#pragma once

#include "LibUnstructGrid/Base/XQTypedArray.h"

extern template class XQTypedArray<int>;

/// Growable array of 32-bit signed integers (IDs, indexes, connectivity); INT_MAX marks an undefined item.
/// Besides the common family it treats its items as sets and sorted lists and offers integer statistics.
class XQIntArray : public XQTypedArray<int>
{
public:
    XQIntArray() = default;
    /// Copies all capacity slots, the count and the growth step.
    XQIntArray(const XQIntArray& src);
    XQIntArray(XQIntArray&& src) noexcept;
    ~XQIntArray() override;
    /// Copies all capacity slots, the count and the growth step.
    XQIntArray& operator=(const XQIntArray& src);
    XQIntArray& operator=(XQIntArray&& src) noexcept;
    /// Same count and exactly equal items.
    bool operator==(const XQIntArray& o) const { return ItemsEqual(o); }
    bool operator!=(const XQIntArray& o) const { return !ItemsEqual(o); }

    // Order
    /// Sorts ascending; with the flag nothing happens when the items already ascend.
    void Sort(bool onlyIfUnsorted = false);
    /// New buffer (caller releases with delete[]) of the ascending order of the items; with the flag and
    /// ascending items the identity. Null when there are no items.
    int* GetSortedIndex(bool checkSorted = true) const;
    /// True when no item is greater than the next.
    bool IsSorted() const;

    // Search
    /// Linear search from start (-1: the last item) forward or backward; index or -1.
    int Find(int value, int start = 0, bool forward = true) const;
    /// Binary search over the ascending range first..last (-1: the last item); index or -1, insertion
    /// position to *position when given.
    int BinSearch(int value, int first = 0, int last = -1, int* position = nullptr) const;
    /// The smallest value not below start that the array does not hold.
    int FindUnusedValue(int start, bool ascending) const;

    // Unique and sorted additions
    /// Appends the value unless present (no growth: the caller makes room).
    void AddUnique(int value, bool* added = nullptr);
    /// AddUnique of every value of another array.
    void AddUnique(const XQIntArray& other, bool* added = nullptr);
    /// Appends the value unless present, growing when needed.
    void AddUniqueGrow(int value, bool* added = nullptr);
    /// AddUniqueGrow of every value of another array.
    void AddUniqueGrow(const XQIntArray& other, bool* added = nullptr);
    /// AddUniqueGrow of every value of another array.
    void Union(const XQIntArray& other);
    /// Inserts at the ascending position (equal values kept).
    void AddSorted(int value);
    void AddSortedGrow(int value) { AddSorted(value); }
    void AddSorted(const XQIntArray& other);
    void AddSortedGrow(const XQIntArray& other) { AddSorted(other); }
    /// Inserts at the ascending position unless an equal item exists.
    void AddSortedUnique(int value, bool* added = nullptr);
    /// As AddSortedUnique; *position receives the insertion position when inserted.
    void AddSortedUniqueGrow(int value, bool* added = nullptr, int* position = nullptr);
    void AddSortedUnique(const XQIntArray& other, bool* added = nullptr);
    void AddSortedUniqueGrow(const XQIntArray& other, bool* added = nullptr) { AddSortedUnique(other, added); }
    /// Fills out with the distinct values in ascending order.
    void GetUniqueItems(XQIntArray* out) const;

    // Removal and set algebra
    /// Removes every item equal to the value; true when any was removed.
    bool DeleteByValue(int value);
    /// Removes every item equal to any value of the other array; true when any was removed.
    bool DeleteByValue(const XQIntArray& values);
    /// DeleteByValue of the other array's values.
    void Subtract(const XQIntArray& values) { DeleteByValue(values); }
    /// Keeps, in order, the items that occur in the other array; an empty other array frees this one.
    void Intersect(const XQIntArray& other);
    /// Sorts (unless told the items ascend) and keeps one item of each run of equal values.
    void RemoveDuplicates(bool alreadyAscending = false);
    /// Renumbers the items, indexes in 0..maxIndex (-1: the largest item), into 0..k-1 keeping their order;
    /// oldToNew gets maxIndex + 1 entries (-1 for unused). False, and nothing changed, for an empty array
    /// or an item outside 0..maxIndex.
    bool CompactIndices(int maxIndex, XQIntArray* oldToNew, int* maxNewIndex);

    // Filling and ranges
    /// Items 0..n-1 := start, start + 1, ...; grows to exactly n when smaller; count >= n.
    void AssignConsecutive(int n, int start);
    /// Sets n items (negative: to the end) from start to the value.
    void SetRange(int start, int n, int value);
    /// Copies n items (negative: to the end) from start into out (Alloc(n, -1, true)).
    void GetRange(XQIntArray* out, int start, int n) const;
    /// A new array (caller deletes) of up to eight values; INT_MAX arguments are skipped.
    static XQIntArray* Make(int a, int b = 2147483647, int c = 2147483647, int d = 2147483647,
                            int e = 2147483647, int f = 2147483647, int g = 2147483647, int h = 2147483647);
    /// Exchanges two items.
    void Swap(int i, int j);
    /// Reverses items first..last (last negative: the last item).
    void SwapArrayRange(int first, int last);

    // Statistics
    /// Minimum and maximum of n items from start (n negative: to the end); with skipUndefined, INT_MAX items
    /// are ignored. False, nothing written, when nothing was found.
    bool FindMinMax(int* min, int* max, int start = 0, int n = -1, bool skipUndefined = false) const;
    /// Sum of a range (wrapping); with the flag an INT_MAX item makes the result INT_MAX.
    int Sum(int start = 0, int n = -1, bool undefinedAware = false) const;
    /// Average of a range as float; 0 for an empty range.
    float ComputeAverage(int start = 0, int n = -1) const;
    /// Adds the value to every item (nothing for 0); with the flag INT_MAX items stay.
    void Offset(int value, bool skipUndefined = false);

protected:
    /// Resolves a statistics range (n negative or too long: to the end); false when it is empty.
    bool ResolveRange(int* start, int* n) const;
};
