/*
 * Stores float vectors on top of XQTypedArray and fills them from float or double sources. Double
 * input is narrowed component by component, while packed floats go straight to the base copy. Both
 * narrowing copies first call PrepareCopy, which makes room and raises the count, and then write
 * through the pointer it returns.
 */
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"

#include "LibUnstructGrid/Base/XQTypedArrayImpl.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"

template class XQTypedArray<XQVectorFloat>;

XQVectorFloatArray::XQVectorFloatArray(const XQVectorFloatArray& src) : XQTypedArray<XQVectorFloat>(src) {}

XQVectorFloatArray::XQVectorFloatArray(XQVectorFloatArray&& src) noexcept
    : XQTypedArray<XQVectorFloat>(std::move(src))
{
    // Sets automatic growth, as after copy construction, whatever step the source used.
    m_iGrowBy = -1;
}

XQVectorFloatArray::XQVectorFloatArray(const XQVectorArray& src)
{
    const int n = src.GetNumItems();
    if (n < 1) {
        return;
    }
    Alloc(n, -1, true);
    const XQVector* v = src.GetData();
    for (int k = 0; k < n; ++k) {
        m_pData[k].Set(static_cast<float>(v[k].x), static_cast<float>(v[k].y), static_cast<float>(v[k].z));
    }
}

XQVectorFloatArray::~XQVectorFloatArray() = default;

XQVectorFloatArray& XQVectorFloatArray::operator=(const XQVectorFloatArray& src)
{
    AssignFrom(src, false);
    return *this;
}

XQVectorFloatArray& XQVectorFloatArray::operator=(XQVectorFloatArray&& src) noexcept
{
    // Freeing first would destroy the source when both sides are the same array.
    if (&src != this) {
        Free();
        MoveFrom(src);
    }
    return *this;
}

void XQVectorFloatArray::Set(int i, float x, float y, float z)
{
    ZRF_ASSERT_RETURN(i >= 0 && i < m_iNumAllocated);
    m_pData[i].Set(x, y, z);
}

// Returns the slot for position at, or null when there is nothing to copy. The count already
// includes the n new items on return, so the caller must fill them all. The pointer is taken after
// Realloc, which may move the buffer.
XQVectorFloat* XQVectorFloatArray::PrepareCopy(int n, int at)
{
    ZRF_ASSERT_RETURN_VALUE(at >= 0 && n >= 0, nullptr);
    if (n == 0) {
        return nullptr;
    }
    if (m_iNumAllocated < at + n) {
        Realloc(at + n, m_iGrowBy, false);
    }
    if (m_iNumItems < at + n) {
        m_iNumItems = at + n;
    }
    return m_pData + at;
}

void XQVectorFloatArray::CopyData(const XQVectorArray& src, int n, int at, int from)
{
    // With 10 source items and from = 7, -1 becomes 3; other negative values fail the check below.
    if (n == -1) {
        n = src.GetNumItems() - from;
    }
    ZRF_ASSERT_RETURN(from >= 0 && n >= 0 && from + n <= src.GetNumItems());
    XQVectorFloat* dst = PrepareCopy(n, at);
    if (!dst) {
        return;
    }
    const XQVector* v = src.GetData() + from;
    for (int k = 0; k < n; ++k) {
        dst[k].Set(static_cast<float>(v[k].x), static_cast<float>(v[k].y), static_cast<float>(v[k].z));
    }
}

void XQVectorFloatArray::CopyData(const float* p, int n, int at)
{
    // Packed float triples have the layout of XQVectorFloat.
    XQTypedArray<XQVectorFloat>::CopyData(reinterpret_cast<const XQVectorFloat*>(p), n, at);
}

void XQVectorFloatArray::CopyData(const double* p, int n, int at)
{
    ZRF_ASSERT_RETURN(p || n == 0);
    XQVectorFloat* dst = PrepareCopy(n, at);
    if (!dst) {
        return;
    }
    for (int k = 0; k < n; ++k) {
        dst[k].Set(static_cast<float>(p[3 * k]), static_cast<float>(p[3 * k + 1]), static_cast<float>(p[3 * k + 2]));
    }
}

void XQVectorFloatArray::TransformPoints(const XQMatrix4& m, int start, int n)
{
    // last is inclusive and is cut to the final item; for an empty array it is -1, so the loop
    // does not run.
    int last = n < 1 ? m_iNumItems - 1 : start + n - 1;
    if (last > m_iNumItems - 1) {
        last = m_iNumItems - 1;
    }
    ZRF_ASSERT_RETURN(start >= 0);
    for (int k = start; k <= last; ++k) {
        m_pData[k].TransformPoint(m);
    }
}
