#pragma once

#include "LibUnstructGrid/Base/XQTypedArray.h"
#include "LibUnstructGrid/Base/XQVectorFloat.h"

class XQMatrix4;
class XQVectorArray;

extern template class XQTypedArray<XQVectorFloat>;

/// Growable array of single-precision vectors (coordinate and vector lists of the container format).
class XQVectorFloatArray : public XQTypedArray<XQVectorFloat>
{
public:
    XQVectorFloatArray() = default;
    /// Copies all capacity slots and the count; the growth step is automatic.
    XQVectorFloatArray(const XQVectorFloatArray& src);
    XQVectorFloatArray(XQVectorFloatArray&& src) noexcept;
    /// Narrows a double-vector array: capacity exactly its count (no clamping: 1e40 becomes infinity).
    explicit XQVectorFloatArray(const XQVectorArray& src);
    ~XQVectorFloatArray() override;
    /// Copies all capacity slots and the count; keeps the own growth step.
    XQVectorFloatArray& operator=(const XQVectorFloatArray& src);
    XQVectorFloatArray& operator=(XQVectorFloatArray&& src) noexcept;
    /// Same count and exactly equal vectors.
    bool operator==(const XQVectorFloatArray& o) const { return ItemsEqual(o); }
    bool operator!=(const XQVectorFloatArray& o) const { return !ItemsEqual(o); }

    /// Writes item i without growing (i below the capacity).
    void Set(int i, float x, float y, float z);

    using XQTypedArray<XQVectorFloat>::CopyData;
    /// Copies n vectors of a double-vector array from index from (n = -1: to its end), narrowed, to
    /// positions at, at+1, ...; grows to exactly at + n when needed.
    void CopyData(const XQVectorArray& src, int n, int at, int from);
    /// Copies n packed float triples to positions at, at+1, ...
    void CopyData(const float* p, int n, int at);
    /// Copies n packed double triples, narrowed, to positions at, at+1, ...
    void CopyData(const double* p, int n, int at);
    /// XQVectorFloat::TransformPoint on n items from start (n < 1: to the last item).
    void TransformPoints(const XQMatrix4& m, int start = 0, int n = -1);

private:
    XQVectorFloat* PrepareCopy(int n, int at);
};
