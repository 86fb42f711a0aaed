#include "LibUnstructGrid/Base/XQFloatArray.h"

#include "LibUnstructGrid/Base/XQFloatMinMax.h"
#include "LibUnstructGrid/Base/XQNumericArrayImpl.h"
#include "LibUnstructGrid/Base/XQTypedArrayImpl.h"

template class XQTypedArray<float>;

XQFloatArray::XQFloatArray(const XQFloatArray& src) : XQTypedArray<float>(src)
{
    m_iGrowBy = src.m_iGrowBy;
}

XQFloatArray::XQFloatArray(XQFloatArray&& src) noexcept : XQTypedArray<float>(std::move(src)) {}

XQFloatArray::~XQFloatArray() = default;

XQFloatArray& XQFloatArray::operator=(const XQFloatArray& src)
{
    AssignFrom(src, true);
    return *this;
}

XQFloatArray& XQFloatArray::operator=(XQFloatArray&& src) noexcept
{
    if (&src != this) {
        Free();
        MoveFrom(src);
        m_iGrowBy = src.m_iGrowBy;
    }
    return *this;
}

bool XQFloatArray::operator==(const XQFloatArray& o) const
{
    return XQDetail::numericEqual(m_pData, m_iNumItems, o.m_pData, o.m_iNumItems);
}

void XQFloatArray::Sort(bool onlyIfUnsorted)
{
    if (m_iNumItems == 0 || (onlyIfUnsorted && IsSorted())) {
        return;
    }
    XQQSort(m_pData, m_iNumItems);
}

int* XQFloatArray::GetSortedIndex(bool checkSorted) const
{
    if (m_iNumAllocated == 0) {
        return nullptr;
    }
    return XQDetail::sortedIndex(m_pData, m_iNumItems, m_iNumAllocated, checkSorted);
}

void XQFloatArray::GetSortedIndex(XQIntArray* order, bool checkSorted) const
{
    if (!order) {
        return;
    }
    if (m_iNumItems == 0) {
        order->Free();
        return;
    }
    order->SetDataPtr(XQDetail::sortedIndex(m_pData, m_iNumItems, m_iNumItems, checkSorted), m_iNumItems);
}

bool XQFloatArray::IsSorted() const
{
    return XQDetail::isAscending(m_pData, m_iNumItems);
}

int XQFloatArray::Find(float value) const
{
    return m_pData ? XQDetail::findTolerant(m_pData, m_iNumItems, value) : -1;
}

int XQFloatArray::BinSearch(float value, bool exactOnly, int first, int last, int* position) const
{
    return XQDetail::binSearch(m_pData, m_iNumItems, value, exactOnly, first, last, position);
}

bool XQFloatArray::LocateValueInSortedArray(float value, int* lower, int* upper, float* fraction) const
{
    return XQDetail::locateValue(m_pData, m_iNumItems, value, lower, upper, fraction);
}

bool XQFloatArray::FindMinMax(float* min, float* max, int start, int n, bool skipUndefined) const
{
    return XQDetail::findMinMax(m_pData, m_iNumItems, min, max, start, n, skipUndefined);
}

XQFloatMinMax XQFloatArray::GetMinMax() const
{
    return XQDetail::getMinMax<XQFloatMinMax>(m_pData, m_iNumItems);
}

float XQFloatArray::Sum(int start, int n, bool undefinedAware) const
{
    return XQDetail::sum(m_pData, m_iNumItems, start, n, undefinedAware);
}

float XQFloatArray::ComputeAverage(int start, int n) const
{
    return XQDetail::average(m_pData, m_iNumItems, start, n);
}

void XQFloatArray::Offset(float value, bool skipUndefined)
{
    if (value != 0) {
        XQDetail::scaleAndOffset<float>(m_pData, m_iNumItems, 1, value, skipUndefined);
    }
}

void XQFloatArray::Scale(float factor, bool skipUndefined)
{
    if (factor != 1) {
        XQDetail::scaleAndOffset<float>(m_pData, m_iNumItems, factor, 0, skipUndefined);
    }
}

void XQFloatArray::ScaleAndOffset(float scale, float offset, bool skipUndefined)
{
    if (scale != 1 || offset != 0) {
        XQDetail::scaleAndOffset(m_pData, m_iNumItems, scale, offset, skipUndefined);
    }
}

void XQFloatArray::Interpolate(const XQFloatArray& a, const XQFloatArray& b, float t, bool undefinedAware, bool resize)
{
    XQDetail::interpolate(*this, a, b, t, undefinedAware, resize);
}
