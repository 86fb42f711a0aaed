/*
 * Implements tolerant comparison, sorting, searching, statistics and arithmetic once for float and
 * double buffers. NumericTraits supplies the tolerance and the marker for undefined values of each
 * type. The functions work on a raw pointer and a count, except interpolate, which takes whole
 * arrays and can size the target. Statistics over a part of the data first pass start and n
 * through resolveRange. locateValue builds on binSearch, and both need ascending values.
 */
#pragma once

// Shared statistics, search and arithmetic of the float and double arrays. Included only by their .cpp files.

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Base/XQSort.h"

#include "LibCore/zrfAssert.h"

namespace XQDetail {

template <class T>
struct NumericTraits;

template <>
struct NumericTraits<float>
{
    // The limit lies below undefinedValue, so the marker is still recognised after a small
    // rounding change. Positive infinity counts as undefined, NaN does not.
    static bool isUndefined(float v) { return v > 2.99e38f; }
    static float undefinedValue() { return 3.40282346638528859811704183484516925e+38f; }
    static float tolerance() { return 1e-6f; }
};

template <>
struct NumericTraits<double>
{
    static bool isUndefined(double v) { return v > 1e308; }
    static double undefinedValue() { return 1.7976931348623157e308; }
    static double tolerance() { return 1e-12; }
};

// Resolves a statistics range: n negative or past the end means to the end. False when empty or invalid.
inline bool resolveRange(int count, int* start, int* n)
{
    // A start equal to count passes here but leaves n at 0 and so returns false. For count 10,
    // start 7 and n 5, n is cut to 3.
    if (*start < 0 || *start > count) {
        return false;
    }
    if (*n < 0 || *start + *n > count) {
        *n = count - *start;
    }
    return *n > 0;
}

template <class T>
bool numericEqual(const T* a, int na, const T* b, int nb)
{
    if (na != nb) {
        return false;
    }
    const T tol = NumericTraits<T>::tolerance();
    for (int k = 0; k < na; ++k) {
        if (!XQFeq(a[k], b[k], tol)) {
            return false;
        }
    }
    return true;
}

template <class T>
bool isAscending(const T* v, int n)
{
    for (int k = 0; k + 1 < n; ++k) {
        if (v[k] > v[k + 1]) {
            return false;
        }
    }
    return true;
}

// Index order over count items into a buffer of 'slots' entries.
template <class T>
int* sortedIndex(const T* v, int count, int slots, bool checkSorted)
{
    // The caller owns the array and must release it with delete[]. slots must be at least count;
    // entries from count on stay uninitialised.
    int* order = new int[slots];
    // Ascending input gets the identity order without sorting, which also keeps equal values in
    // their original order.
    if (checkSorted && isAscending(v, count)) {
        for (int k = 0; k < count; ++k) {
            order[k] = k;
        }
    } else if (count > 0) {
        XQIndexQSort(v, order, count);
    }
    return order;
}

template <class T>
int findTolerant(const T* v, int count, T value)
{
    const T tol = NumericTraits<T>::tolerance();
    for (int k = 0; k < count; ++k) {
        if (XQFeq(v[k], value, tol)) {
            return k;
        }
    }
    return -1;
}

template <class T>
int binSearch(const T* v, int count, T value, bool exactOnly, int first, int last, int* position)
{
    if (!v || count == 0) {
        if (position) {
            *position = 0;
        }
        return -1;
    }
    if (last == -1 || last >= count) {
        last = count - 1;
    }
    if (first < 0) {
        first = 0;
    }
    int p = 0;
    int result = XQBinarySearch(v, value, first, last, &p);
    if (result < 0 && !exactOnly) {
        const T tol = NumericTraits<T>::tolerance();
        // A value within tolerance may sit on either side of the position p left by the exact
        // search, so p - 1 to p + 1 are tried, clamped to the array.
        const int from = p - 1 > 0 ? p - 1 : 0;
        const int to = p + 1 < count - 1 ? p + 1 : count - 1;
        for (int k = from; k <= to; ++k) {
            if (XQFeq(v[k], value, tol)) {
                result = k;
                p = k;
                break;
            }
        }
    }
    if (position) {
        *position = p;
    }
    return result;
}

template <class T>
bool locateValue(const T* v, int count, T value, int* lower, int* upper, T* fraction)
{
    if (lower) {
        *lower = -1;
    }
    if (upper) {
        *upper = -1;
    }
    if (fraction) {
        *fraction = 0;
    }
    if (!v || count == 0 || value < v[0] || value > v[count - 1]) {
        return false;
    }
    int lo, hi;
    if (value == v[0]) {
        lo = hi = 0;
    } else if (value == v[count - 1]) {
        lo = hi = count - 1;
    } else {
        int p = 0;
        const int k = binSearch(v, count, value, true, 0, -1, &p);
        if (k >= 0) {
            lo = hi = k;
        } else {
            // For values 10, 20, 40 and value 25 the search ends at p = 2, giving lower 1, upper 2
            // and fraction (25 - 20) / 20 = 0.25.
            lo = p - 1;
            hi = p;
            if (p <= 0) {
                lo = hi = 0;
            } else if (p >= count) {
                lo = hi = count - 1;
            }
            const T d = v[hi] - v[lo];
            if (fraction && d > 0) {
                *fraction = (value - v[lo]) / d;
            }
        }
    }
    if (lower) {
        *lower = lo;
    }
    if (upper) {
        *upper = hi;
    }
    return true;
}

template <class T>
bool findMinMax(const T* v, int count, T* min, T* max, int start, int n, bool skipUndefined)
{
    if (!v || !resolveRange(count, &start, &n)) {
        return false;
    }
    bool found = false;
    T mn = 0;
    T mx = 0;
    for (int k = start; k < start + n; ++k) {
        const T x = v[k];
        if (skipUndefined && NumericTraits<T>::isUndefined(x)) {
            continue;
        }
        // The first counted value seeds both limits, so no artificial start value can win; if none
        // counts, min and max are left unwritten.
        if (!found) {
            mn = mx = x;
            found = true;
            continue;
        }
        if (x < mn) {
            mn = x;
        }
        if (x > mx) {
            mx = x;
        }
    }
    if (!found) {
        return false;
    }
    if (min) {
        *min = mn;
    }
    if (max) {
        *max = mx;
    }
    return true;
}

template <class MinMax, class T>
MinMax getMinMax(const T* v, int count)
{
    MinMax r;
    if (count > 0) {
        // Seeding with element 0 gives the tracker valid indices before the loop. Undefined values
        // are not skipped here.
        r.Set(v[0], v[0]);
        r.SetIndices(0, 0);
    }
    for (int k = 1; k < count; ++k) {
        r.Update(v[k], k, false);
    }
    return r;
}

template <class T>
T sum(const T* v, int count, int start, int n, bool undefinedAware)
{
    if (!v || !resolveRange(count, &start, &n)) {
        return 0;
    }
    T s = 0;
    for (int k = start; k < start + n; ++k) {
        if (undefinedAware && NumericTraits<T>::isUndefined(v[k])) {
            // One undefined value makes the whole sum undefined, so the marker is returned instead
            // of being added in.
            return NumericTraits<T>::undefinedValue();
        }
        s += v[k];
    }
    return s;
}

template <class T>
T average(const T* v, int count, int start, int n)
{
    if (!v || !resolveRange(count, &start, &n)) {
        return 0;
    }
    // n was resolved above, so the divisor is the real number of values: count 5, start 2 and n =
    // -1 divide by 3.
    return sum(v, count, start, n, false) / static_cast<T>(n);
}

template <class T>
void scaleAndOffset(T* v, int count, T scale, T offset, bool skipUndefined)
{
    for (int k = 0; k < count; ++k) {
        if (skipUndefined && NumericTraits<T>::isUndefined(v[k])) {
            continue;
        }
        v[k] = v[k] * scale + offset;
    }
}

template <class Array, class T>
void interpolate(Array& self, const Array& a, const Array& b, T t, bool undefinedAware, bool resize)
{
    if (resize) {
        if (a.GetNumItems() == 0) {
            self.Free();
            return;
        }
        self.Realloc(a.GetNumItems(), -1, true);
    }
    // Without resize the existing count of self decides how many items are computed, and both
    // sources must have at least that many.
    const int n = self.GetNumItems();
    ZRF_ASSERT_RETURN(a.GetNumItems() >= n && b.GetNumItems() >= n);
    T* out = self.GetData();
    const T* pa = a.GetData();
    const T* pb = b.GetData();
    for (int k = 0; k < n; ++k) {
        if (undefinedAware && (NumericTraits<T>::isUndefined(pa[k]) || NumericTraits<T>::isUndefined(pb[k]))) {
            out[k] = NumericTraits<T>::undefinedValue();
        } else {
            // t is not limited to 0..1, so values outside extrapolate. pa[k] = 2, pb[k] = 6 and t
            // = 0.25 give 3.
            out[k] = pa[k] + (pb[k] - pa[k]) * t;
        }
    }
}

} // namespace XQDetail
