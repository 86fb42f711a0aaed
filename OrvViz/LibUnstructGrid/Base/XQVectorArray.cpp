/*
 * Extends XQTypedArray to double vectors with bulk copies, searches, range transforms, sums and
 * interpolation. The methods share the inherited buffer, item count, capacity and growth step.
 * Slots between count and capacity exist but are not items, so the loops over items stop at the
 * count. An undefined vector takes part in arithmetic as an ordinary huge number unless a method's
 * flag asks for a test.
 */
#include "LibUnstructGrid/Base/XQVectorArray.h"

#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQSort.h"
#include "LibUnstructGrid/Base/XQTypedArrayImpl.h"

#include <cfloat>

// The header declares this instantiation extern, so the template code for XQVector is generated
// here, where the Impl header is included.
template class XQTypedArray<XQVector>;

namespace {

// Trims a range to the existing items and reports whether anything is left. With 10 items, start 8
// and n = 5 become n = 2; a negative n means up to the end, while n = 0 is an empty range.
bool resolveRange(int count, int* start, int* n)
{
    if (*start < 0 || *start > count) {
        return false;
    }
    if (*n < 0 || *start + *n > count) {
        *n = count - *start;
    }
    return *n > 0;
}

} // namespace

XQVectorArray::XQVectorArray(const XQVectorArray& src) : XQTypedArray<XQVector>(src) {}

XQVectorArray::XQVectorArray(XQVectorArray&& src) noexcept : XQTypedArray<XQVector>(std::move(src))
{
    m_iGrowBy = -1;
}

XQVectorArray::~XQVectorArray() = default;

XQVectorArray& XQVectorArray::operator=(const XQVectorArray& src)
{
    AssignFrom(src, false);
    return *this;
}

XQVectorArray& XQVectorArray::operator=(XQVectorArray&& src) noexcept
{
    // On self-assignment, Free would release the very buffer that is about to be moved.
    if (&src != this) {
        Free();
        MoveFrom(src);
    }
    return *this;
}

void XQVectorArray::CopyData(const float* p, int n, int i)
{
    ZRF_ASSERT_RETURN(i >= 0 && n >= 0 && (p || n == 0));
    if (n == 0) {
        return;
    }
    if (m_iNumAllocated < i + n) {
        Realloc(i + n, m_iGrowBy, false);
    }
    for (int k = 0; k < n; ++k) {
        m_pData[i + k].Set(p[3 * k], p[3 * k + 1], p[3 * k + 2]);
    }
    // The count only rises: writing 3 vectors at position 1 turns a count of 2 into 4 but leaves a
    // count of 10 alone.
    if (m_iNumItems < i + n) {
        m_iNumItems = i + n;
    }
}

void XQVectorArray::CopyData(const double* p, int n, int i)
{
    // Packed triples have the layout of XQVector.
    XQTypedArray<XQVector>::CopyData(reinterpret_cast<const XQVector*>(p), n, i);
}

void XQVectorArray::Set(int i, double x, double y, double z)
{
    // The bound is the capacity, so slots past the count can be filled before they become items.
    ZRF_ASSERT_RETURN(i >= 0 && i < m_iNumAllocated);
    m_pData[i].Set(x, y, z);
}

XQVectorArray* XQVectorArray::Make(const XQVector& v)
{
    XQVectorArray* array = new XQVectorArray;
    array->AddGrow(v);
    return array;
}

void XQVectorArray::CopyComponent(int component, const XQFloatArray& source, int n, int destStart, int sourceStart)
{
    if (component < 0 || component > 2) {
        return;
    }
    if (n == -1) {
        n = source.GetNumItems() - sourceStart;
    }
    // Trimmed to the existing items before the source check: with 5 items, destStart 2 and 6
    // floats left, n becomes 3. A destStart past the count makes n negative, and the loop then
    // does nothing.
    if (destStart + n > m_iNumItems) {
        n = m_iNumItems - destStart;
    }
    ZRF_ASSERT_RETURN(destStart >= 0 && sourceStart >= 0 && sourceStart + n <= source.GetNumItems());
    const float* src = source.GetData() + sourceStart;
    for (int k = 0; k < n; ++k) {
        m_pData[destStart + k][component] = src[k];
    }
}

int* XQVectorArray::GetSortedIndex(const int* componentOrder) const
{
    if (m_iNumAllocated == 0) {
        return nullptr;
    }
    static const int kDefaultOrder[3] = {0, 1, 2};
    // Sized by the capacity, but only the item count is passed to the sort, so entries beyond it
    // hold no usable index.
    int* order = new int[m_iNumAllocated];
    XQVectorIndexQSort(m_pData, order, m_iNumItems, componentOrder ? componentOrder : kDefaultOrder);
    return order;
}

int XQVectorArray::Find(const XQVector& v, bool exact, int start) const
{
    if (!m_pData || start < 0) {
        return -1;
    }
    for (int k = start; k < m_iNumItems; ++k) {
        if (exact ? m_pData[k] == v : XQVectorsEqual(m_pData[k], v)) {
            return k;
        }
    }
    return -1;
}

int XQVectorArray::FindUndefined(int start) const
{
    if (!m_pData || start < 0) {
        return -1;
    }
    for (int k = start; k < m_iNumItems; ++k) {
        if (m_pData[k].IsUndefined()) {
            return k;
        }
    }
    return -1;
}

void XQVectorArray::TransformRange(const XQMatrix4& m, int start, int n, bool points)
{
    // last is inclusive, and n = 0 also means to the end here, unlike in resolveRange. With 10
    // items, start 7 and n = 5 give last = 11, cut to 9.
    int last = n < 1 ? m_iNumItems - 1 : start + n - 1;
    if (last > m_iNumItems - 1) {
        last = m_iNumItems - 1;
    }
    ZRF_ASSERT_RETURN(start >= 0);
    for (int k = start; k <= last; ++k) {
        if (points) {
            m_pData[k].TransformPoint(m);
        } else {
            m_pData[k].TransformVector(m);
        }
    }
}

void XQVectorArray::TransformPoints(const XQMatrix4& m, int start, int n)
{
    TransformRange(m, start, n, true);
}

void XQVectorArray::TransformVectors(const XQMatrix4& m, int start, int n)
{
    TransformRange(m, start, n, false);
}

XQVector XQVectorArray::Sum(int start, int n, bool undefinedAware) const
{
    XQVector s;
    if (!m_pData || !resolveRange(m_iNumItems, &start, &n)) {
        return s;
    }
    for (int k = start; k < start + n; ++k) {
        if (undefinedAware && m_pData[k].IsUndefined()) {
            return XQVector(DBL_MAX, DBL_MAX, DBL_MAX);
        }
        s += m_pData[k];
    }
    return s;
}

XQVector XQVectorArray::ComputeAverage(int start, int n) const
{
    if (!m_pData || !resolveRange(m_iNumItems, &start, &n)) {
        return XQVector();
    }
    // n is already resolved, so the divisor equals the number of vectors summed; Sum resolves the
    // range again without changing it.
    return Sum(start, n, false) / static_cast<double>(n);
}

void XQVectorArray::Offset(double dx, double dy, double dz, bool skipUndefined)
{
    const XQVector d(dx, dy, dz);
    for (int k = 0; k < m_iNumItems; ++k) {
        if (!(skipUndefined && m_pData[k].IsUndefined())) {
            m_pData[k] += d;
        }
    }
}

void XQVectorArray::Scale(double sx, double sy, double sz, bool skipUndefined)
{
    for (int k = 0; k < m_iNumItems; ++k) {
        XQVector& v = m_pData[k];
        // Without the flag, a factor of 0.5 turns DBL_MAX into about 9e307, which IsUndefined no
        // longer recognises.
        if (!(skipUndefined && v.IsUndefined())) {
            v.x *= sx;
            v.y *= sy;
            v.z *= sz;
        }
    }
}

void XQVectorArray::Scale(double factor, bool skipUndefined)
{
    Scale(factor, factor, factor, skipUndefined);
}

void XQVectorArray::Interpolate(const XQVectorArray& a, const XQVectorArray& b, double t, bool undefinedAware,
                                bool resize)
{
    if (resize) {
        if (a.m_iNumItems == 0) {
            Free();
            return;
        }
        Realloc(a.m_iNumItems, -1, true);
    }
    ZRF_ASSERT_RETURN(a.m_iNumItems >= m_iNumItems && b.m_iNumItems >= m_iNumItems);
    for (int k = 0; k < m_iNumItems; ++k) {
        const XQVector& va = a.m_pData[k];
        const XQVector& vb = b.m_pData[k];
        if (undefinedAware && (va.IsUndefined() || vb.IsUndefined())) {
            m_pData[k].SetUndefined();
        } else {
            // t is not clamped, so values outside 0 to 1 extrapolate; components 2 and 6 with t =
            // 0.25 give 3. The sum is complete before the store, so without resize a or b may be
            // this array.
            m_pData[k] = va + (vb - va) * t;
        }
    }
}
