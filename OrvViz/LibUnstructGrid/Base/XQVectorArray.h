#pragma once

#include "LibUnstructGrid/Base/XQTypedArray.h"
#include "LibUnstructGrid/Base/XQVector.h"

class XQFloatArray;

extern template class XQTypedArray<XQVector>;

/// Growable array of double vectors (node coordinates, vector results). A vector with any component
/// above 1e308 is undefined.
class XQVectorArray : public XQTypedArray<XQVector>
{
public:
    XQVectorArray() = default;
    /// Copies all capacity slots and the count; the growth step is automatic.
    XQVectorArray(const XQVectorArray& src);
    XQVectorArray(XQVectorArray&& src) noexcept;
    ~XQVectorArray() override;
    /// Copies all capacity slots and the count; keeps the own growth step.
    XQVectorArray& operator=(const XQVectorArray& src);
    XQVectorArray& operator=(XQVectorArray&& src) noexcept;
    /// Same count and exactly equal vectors.
    bool operator==(const XQVectorArray& o) const { return ItemsEqual(o); }
    bool operator!=(const XQVectorArray& o) const { return !ItemsEqual(o); }

    using XQTypedArray<XQVector>::CopyData;
    /// Copies n packed float triples (x, y, z), widened, to positions i..i+n-1.
    void CopyData(const float* p, int n, int i);
    /// Copies n packed double triples (x, y, z) to positions i..i+n-1.
    void CopyData(const double* p, int n, int i);

    /// Sets the components of item i (no growth, count unchanged).
    void Set(int i, double x, double y, double z);
    /// A new array (caller deletes) holding the one vector (capacity 4).
    static XQVectorArray* Make(const XQVector& v);
    /// Copies n floats (-1: the rest of the source from sourceStart), widened, into one component
    /// (0 x, 1 y, 2 z) of the items from destStart; the count never grows.
    void CopyComponent(int component, const XQFloatArray& source, int n = -1, int destStart = 0, int sourceStart = 0);
    /// New buffer (capacity entries, caller releases with delete[]) ordering the vectors ascending by the
    /// components in componentOrder (null: x, y, z). Null when the capacity is 0.
    int* GetSortedIndex(const int* componentOrder = nullptr) const;
    /// Index of the first vector from start equal to v (exactly, or by XQVectorsEqual), or -1.
    int Find(const XQVector& v, bool exact = true, int start = 0) const;
    /// Index of the first undefined vector from start, or -1.
    int FindUndefined(int start = 0) const;
    /// XQVector::TransformPoint on n vectors from start (n < 1: to the last item).
    void TransformPoints(const XQMatrix4& m, int start = 0, int n = -1);
    /// XQVector::TransformVector on n vectors from start (n < 1: to the last item).
    void TransformVectors(const XQMatrix4& m, int start = 0, int n = -1);

    /// Sum of a range; with the flag an undefined vector makes the result the undefined vector.
    XQVector Sum(int start = 0, int n = -1, bool undefinedAware = false) const;
    /// Average of a range per component; the zero vector for an empty range.
    XQVector ComputeAverage(int start = 0, int n = -1) const;
    /// Adds (dx, dy, dz) to every vector; with the flag undefined vectors stay.
    void Offset(double dx, double dy, double dz, bool skipUndefined = false);
    /// Multiplies the components by (sx, sy, sz); with the flag undefined vectors stay.
    void Scale(double sx, double sy, double sz, bool skipUndefined = false);
    /// Multiplies every component by one factor; with the flag undefined vectors stay.
    void Scale(double factor, bool skipUndefined = false);
    /// item := a + (b - a) * t per component (see XQRealArray::Interpolate).
    void Interpolate(const XQVectorArray& a, const XQVectorArray& b, double t, bool undefinedAware, bool resize);

private:
    void TransformRange(const XQMatrix4& m, int start, int n, bool points);
};
