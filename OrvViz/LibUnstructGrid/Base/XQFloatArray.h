#pragma once

#include "LibUnstructGrid/Base/XQTypedArray.h"

class XQIntArray;
class XQFloatMinMax;

extern template class XQTypedArray<float>;

/// Growable array of float values (results, coordinates, scale factors). An item above the undefined
/// threshold of the type marks a value that is not defined; the statistics can skip such items.
class XQFloatArray : public XQTypedArray<float>
{
public:
    XQFloatArray() = default;
    /// Copies all capacity slots, the count and the growth step.
    XQFloatArray(const XQFloatArray& src);
    XQFloatArray(XQFloatArray&& src) noexcept;
    ~XQFloatArray() override;
    /// Copies all capacity slots, the count and the growth step.
    XQFloatArray& operator=(const XQFloatArray& src);
    XQFloatArray& operator=(XQFloatArray&& src) noexcept;
    /// Same count and items equal within the relative tolerance of the type (XQFeq).
    bool operator==(const XQFloatArray& o) const;
    bool operator!=(const XQFloatArray& o) const { return !(*this == o); }

    // Order
    /// Sorts ascending; with the flag nothing happens when the items already ascend.
    void Sort(bool onlyIfUnsorted = false);
    /// New buffer (capacity entries, caller releases with delete[]) whose first count entries give the
    /// ascending order; the identity with the flag and ascending items. Null when the capacity is 0.
    int* GetSortedIndex(bool checkSorted = true) const;
    /// Fills order with the ascending order of the items; an empty array frees order.
    void GetSortedIndex(XQIntArray* order, bool checkSorted = true) const;
    /// True when no item is greater than the next.
    bool IsSorted() const;

    // Search
    /// Index of the first item equal to the value within the relative tolerance, or -1.
    int Find(float value) const;
    /// Binary search over the ascending range first..last (-1: the last item). Without exactOnly a miss
    /// also accepts a neighbour of the insertion position equal within the tolerance. *position receives
    /// the index found or the insertion position.
    int BinSearch(float value, bool exactOnly = false, int first = 0, int last = -1, int* position = nullptr) const;
    /// Finds the neighbouring items of an ascending array around the value and the fraction of the way
    /// from the lower to the upper one; false when the value lies outside the items.
    bool LocateValueInSortedArray(float value, int* lower, int* upper, float* fraction) const;

    // Statistics
    /// Minimum and maximum of n items from start (n negative: to the end); with skipUndefined undefined
    /// items are ignored. False, nothing written, when no item counts.
    bool FindMinMax(float* min, float* max, int start = 0, int n = -1, bool skipUndefined = false) const;
    /// Minimum and maximum over all items with the index of their first occurrence (undefined items
    /// count); the empty state for an empty array.
    XQFloatMinMax GetMinMax() const;
    /// Sum of a range; with the flag an undefined item makes the result undefined.
    float Sum(int start = 0, int n = -1, bool undefinedAware = false) const;
    /// Average of a range; 0 for an empty range.
    float ComputeAverage(int start = 0, int n = -1) const;

    // Arithmetic (the flag leaves undefined items unchanged)
    /// Adds the value to every item; nothing for 0.
    void Offset(float value, bool skipUndefined = false);
    /// Multiplies every item; nothing for 1.
    void Scale(float factor, bool skipUndefined = false);
    /// item := item * scale + offset; nothing for scale 1 and offset 0.
    void ScaleAndOffset(float scale, float offset, bool skipUndefined = false);
    /// item := a + (b - a) * t for every item; with resize the array first takes a's count (an empty a frees
    /// it). With undefinedAware an undefined a or b item gives the undefined value. a and b must hold at
    /// least as many items as the array.
    void Interpolate(const XQFloatArray& a, const XQFloatArray& b, float t, bool undefinedAware, bool resize);
};
