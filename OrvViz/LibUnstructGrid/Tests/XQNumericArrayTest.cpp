/*
 * Checks the float, double and vector arrays, above all how they treat undefined entries, ranges,
 * empty arrays and near-equal values. Very large numbers up to FLT_MAX and DBL_MAX stand for
 * undefined, and where a method takes a flag for this, the flag decides whether they get special
 * treatment or count as plain numbers. Ranges are a start index and a count, with -1 for
 * everything up to the end. The small builders at the top turn a list of values into an array, and
 * many checks run on such temporaries.
 */
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQFloatMinMax.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

namespace {

// Array cannot be deduced from the arguments, so callers name both types; naming T also lets
// integer literals fill a float or double list.
template <class Array, class T>
Array make(std::initializer_list<T> values)
{
    Array a;
    for (T v : values) {
        a.AddGrow(v);
    }
    return a;
}

XQFloatArray floats(std::initializer_list<float> v) { return make<XQFloatArray, float>(v); }
XQRealArray reals(std::initializer_list<double> v) { return make<XQRealArray, double>(v); }

} // namespace

TEST(XQNumericArrays, MinMaxIgnoresUndefinedValues)
{
    float mn = 0, mx = 0;
    // 3.4e38 lies just below FLT_MAX and is skipped too, so the test for undefined is a threshold
    // and not an exact comparison.
    EXPECT_TRUE(floats({3.0f, 3.4e38f, -2.0f}).FindMinMax(&mn, &mx, 0, -1, true));
    EXPECT_EQ(mn, -2.0f);
    EXPECT_EQ(mx, 3.0f);
    mn = mx = 7.0f;
    // With nothing defined to look at, the call returns false and leaves the outputs as they were.
    EXPECT_FALSE(floats({FLT_MAX}).FindMinMax(&mn, &mx, 0, -1, true));
    EXPECT_EQ(mn, 7.0f);
    EXPECT_TRUE(floats({FLT_MAX, 1.0f}).FindMinMax(&mn, &mx, 0, -1, false));
    EXPECT_EQ(mx, FLT_MAX);
    // Defined values beyond the old start values of +-1e30 are extremes as well.
    EXPECT_TRUE(floats({5e35f, 6e35f}).FindMinMax(&mn, &mx, 0, -1, true));
    EXPECT_EQ(mn, 5e35f);

    double dmn = 0, dmx = 0;
    EXPECT_TRUE(reals({DBL_MAX, 4.0, -1.0, DBL_MAX}).FindMinMax(&dmn, &dmx, 0, -1, true));
    EXPECT_EQ(dmn, -1.0);
    EXPECT_EQ(dmx, 4.0);
    EXPECT_TRUE(reals({1.0, 2.0, 3.0, 4.0}).FindMinMax(&dmn, &dmx, 1, 10, false));  // range cut to the end
    EXPECT_EQ(dmn, 2.0);
    EXPECT_EQ(dmx, 4.0);
    EXPECT_FALSE(XQRealArray().FindMinMax(&dmn, &dmx, 0, -1, false));

    // Among equal extremes the first index wins: 1 for the two ones, 3 for the two nines.
    const XQFloatMinMax mm = floats({5, 1, 1, 9, 9}).GetMinMax();
    EXPECT_EQ(mm.GetMin(), 1.0f);
    EXPECT_EQ(mm.GetMinIndex(), 1);
    EXPECT_EQ(mm.GetMax(), 9.0f);
    EXPECT_EQ(mm.GetMaxIndex(), 3);
    // An empty array gives the start value 1e300 with index -1; the index tells that no minimum
    // was found.
    const XQRealMinMax empty = XQRealArray().GetMinMax();
    EXPECT_EQ(empty.GetMin(), 1e300);
    EXPECT_EQ(empty.GetMinIndex(), -1);
}

TEST(XQNumericArrays, SumsAveragesAndArithmetic)
{
    // One undefined entry makes the whole sum undefined rather than being left out.
    EXPECT_EQ(reals({1, 1.5e308, 3}).Sum(0, -1, true), DBL_MAX);
    EXPECT_DOUBLE_EQ(reals({1, 2, 3}).Sum(1, -1, false), 5.0);
    EXPECT_DOUBLE_EQ(reals({1, 2, 3, 6}).ComputeAverage(0, -1), 3.0);
    EXPECT_EQ(XQFloatArray().ComputeAverage(0, -1), 0.0f);
    EXPECT_EQ(floats({1, FLT_MAX}).Sum(0, -1, true), FLT_MAX);

    XQRealArray r = reals({1, DBL_MAX});
    r.Offset(2, true);
    EXPECT_EQ(r[0], 3.0);
    EXPECT_EQ(r[1], DBL_MAX);
    r.Scale(2, true);
    EXPECT_EQ(r[0], 6.0);
    // Scale comes before offset: 6 * 0.5 + 1 = 4. The other order would give 3.5.
    r.ScaleAndOffset(0.5, 1, true);
    EXPECT_EQ(r[0], 4.0);
    EXPECT_EQ(r[1], DBL_MAX);

    XQFloatArray a = floats({0, FLT_MAX});
    XQFloatArray b = floats({4, 1});
    XQFloatArray out;
    // 0 + 0.25 * (4 - 0) = 1 for the first item; the second is undefined because one of its inputs
    // is.
    out.Interpolate(a, b, 0.25f, true, true);
    ASSERT_EQ(out.GetNumItems(), 2);
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[1], FLT_MAX);
    // An empty input also drops the two items left from the previous call.
    out.Interpolate(XQFloatArray(), b, 0.5f, true, true);
    EXPECT_EQ(out.GetData(), nullptr);
}

TEST(XQNumericArrays, TolerantSearches)
{
    XQFloatArray f = floats({1, 2, 3});
    int p = -1;
    // The flag asks for an exact match. Without it 2.000001 is close enough to 2; with it the
    // search misses, and p gets the place where the value would be inserted, before the 3.
    EXPECT_EQ(f.BinSearch(2.000001f, false, 0, -1, &p), 1);
    EXPECT_EQ(p, 1);
    EXPECT_EQ(f.BinSearch(2.000001f, true, 0, -1, &p), -1);
    EXPECT_EQ(p, 2);
    EXPECT_EQ(f.Find(3.000001f), 2);
    EXPECT_EQ(XQFloatArray().Find(1.0f), -1);

    int lo = 9, hi = 9;
    double frac = 9;
    XQRealArray r = reals({1, 2, 3});
    EXPECT_TRUE(r.LocateValueInSortedArray(2.5, &lo, &hi, &frac));
    EXPECT_EQ(lo, 1);
    EXPECT_EQ(hi, 2);
    EXPECT_DOUBLE_EQ(frac, 0.5);
    XQRealArray dup = reals({1, 2, 2, 3});
    // Either of the two equal entries is a valid hit, so the test checks the value found and not a
    // fixed index.
    EXPECT_TRUE(dup.LocateValueInSortedArray(2.0, &lo, &hi, &frac));
    EXPECT_EQ(lo, hi);
    EXPECT_EQ(dup[lo], 2.0);
    EXPECT_EQ(frac, 0.0);
    EXPECT_FALSE(dup.LocateValueInSortedArray(0.5, &lo, &hi, &frac));
    EXPECT_EQ(lo, -1);
    EXPECT_EQ(hi, -1);
    EXPECT_TRUE(dup.LocateValueInSortedArray(3.0, &lo, &hi, &frac));
    EXPECT_EQ(lo, 3);

    XQRealArray unsorted = reals({3, 1, 2});
    XQIntArray order;
    // The result lists the indices in ascending order of value, here 1, 2, 0, and leaves the array
    // itself alone.
    unsorted.GetSortedIndex(&order, true);
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[2], 0);
    XQRealArray().GetSortedIndex(&order, true);
    EXPECT_EQ(order.GetData(), nullptr);
    unsorted.Sort(true);
    EXPECT_TRUE(unsorted.IsSorted());

    XQRealArray widened;
    const float src[2] = {1.5f, 2.5f};
    // Copies two values to index 1 onward, which grows the empty array to three. Item 0 is not
    // checked, as the copy did not write it.
    widened.CopyData(src, 2, 1);
    EXPECT_EQ(widened.GetNumItems(), 3);
    EXPECT_EQ(widened[2], 2.5);
}

TEST(XQNumericArrays, VectorArrays)
{
    XQVectorArray v;
    v.AddGrow(XQVector(1, 2, 3));
    v.AddGrow(XQVector(3, 2, 1));
    v.AddGrow(XQ_UNDEFINED_VECTOR);
    EXPECT_EQ(v.FindUndefined(0), 2);
    EXPECT_EQ(v.Sum(0, -1, true), XQ_UNDEFINED_VECTOR);
    // The count 2 stops before the undefined entry, so the sum is defined, unlike the full range
    // above.
    EXPECT_EQ(v.Sum(0, 2, true), XQVector(4, 4, 4));
    EXPECT_EQ(v.ComputeAverage(0, 2), XQVector(2, 2, 2));
    EXPECT_EQ(v.Find(XQVector(3, 2, 1 + 1e-14), false, 0), 1);
    EXPECT_EQ(v.Find(XQVector(3, 2, 1 + 1e-14), true, 0), -1);

    v.Offset(1, 1, 1, true);
    EXPECT_EQ(v[0], XQVector(2, 3, 4));
    EXPECT_EQ(v[2], XQ_UNDEFINED_VECTOR);
    // The second vector has gone from (3, 2, 1) to (4, 3, 2) by the offset and is now doubled.
    v.Scale(2.0, true);
    EXPECT_EQ(v[1], XQVector(8, 6, 4));

    XQMatrix4 t;
    t.Translate(1, 0, 0);
    v.TransformPoints(t, 0, 1);
    EXPECT_EQ(v[0], XQVector(5, 6, 8));
    // Directions ignore the translation, so the vector stays the same, while the point above moved
    // by 1 in x.
    v.TransformVectors(t, 1, 1);
    EXPECT_EQ(v[1], XQVector(8, 6, 4));

    XQFloatArray f;
    for (int k = 0; k < 5; ++k) {
        f.AddGrow(static_cast<float>(k + 10));
    }
    // Writes y from item 2 onward, starting at f[0] = 10. Only one of the five values fits, and
    // the array must not grow for the rest.
    v.CopyComponent(1, f, -1, 2, 0);
    EXPECT_EQ(v[2].y, 10.0);
    EXPECT_EQ(v[1].y, 6.0);
    EXPECT_EQ(v.GetNumItems(), 3);

    std::unique_ptr<XQVectorArray> made(XQVectorArray::Make(XQVector(1, 1, 1)));
    EXPECT_EQ(made->GetNumItems(), 1);
    EXPECT_EQ(made->GetNumAllocated(), 4);

    XQVectorArray s;
    s.AddGrow(XQVector(1, 5, 0));
    s.AddGrow(XQVector(0, 9, 2));
    s.AddGrow(XQVector(2, 1, 1));
    const int zxy[3] = {2, 0, 1};
    // Sorts by z first, then x, then y; the z values 0, 2, 1 give the order 0, 2, 1. The caller
    // owns the returned index array.
    std::unique_ptr<int[]> order(s.GetSortedIndex(zxy));
    EXPECT_EQ(order[0], 0);
    EXPECT_EQ(order[1], 2);
    EXPECT_EQ(order[2], 1);

    XQVectorArray a, b, out;
    a.AddGrow(XQVector(0, 0, 0));
    a.AddGrow(XQ_UNDEFINED_VECTOR);
    b.AddGrow(XQVector(4, 8, 12));
    b.AddGrow(XQVector(1, 1, 1));
    out.Interpolate(a, b, 0.25, true, true);
    EXPECT_EQ(out[0], XQVector(1, 2, 3));
    EXPECT_TRUE(out[1].IsUndefined());

    const float packed[6] = {1, 2, 3, 4, 5, 6};
    XQVectorArray fromFloats;
    // The count is in vectors, three floats each, so the second one starts at packed[3].
    fromFloats.CopyData(packed, 2, 0);
    EXPECT_EQ(fromFloats[1], XQVector(4, 5, 6));
}
