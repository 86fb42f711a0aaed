#include "LibUnstructGrid/Base/XQRealArray.h"

#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQNumericArrayImpl.h"
#include "LibUnstructGrid/Base/XQTypedArrayImpl.h"

template class XQTypedArray<double>;

XQRealArray::XQRealArray(const XQRealArray& src) : XQTypedArray<double>(src)
{
    m_iGrowBy = src.m_iGrowBy;
}

XQRealArray::XQRealArray(XQRealArray&& src) noexcept : XQTypedArray<double>(std::move(src)) {}

XQRealArray::~XQRealArray() = default;

XQRealArray& XQRealArray::operator=(const XQRealArray& src)
{
    AssignFrom(src, true);
    return *this;
}

XQRealArray& XQRealArray::operator=(XQRealArray&& src) noexcept
{
    if (&src != this) {
        Free();
        MoveFrom(src);
        m_iGrowBy = src.m_iGrowBy;
    }
    return *this;
}

bool XQRealArray::operator==(const XQRealArray& o) const
{
    return XQDetail::numericEqual(m_pData, m_iNumItems, o.m_pData, o.m_iNumItems);
}

void XQRealArray::Sort(bool onlyIfUnsorted)
{
    if (m_iNumItems == 0 || (onlyIfUnsorted && IsSorted())) {
        return;
    }
    XQQSort(m_pData, m_iNumItems);
}

int* XQRealArray::GetSortedIndex(bool checkSorted) const
{
    if (m_iNumAllocated == 0) {
        return nullptr;
    }
    return XQDetail::sortedIndex(m_pData, m_iNumItems, m_iNumAllocated, checkSorted);
}

void XQRealArray::GetSortedIndex(XQIntArray* order, bool checkSorted) const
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

bool XQRealArray::IsSorted() const
{
    return XQDetail::isAscending(m_pData, m_iNumItems);
}

int XQRealArray::Find(double value) const
{
    return m_pData ? XQDetail::findTolerant(m_pData, m_iNumItems, value) : -1;
}

int XQRealArray::BinSearch(double value, bool exactOnly, int first, int last, int* position) const
{
    return XQDetail::binSearch(m_pData, m_iNumItems, value, exactOnly, first, last, position);
}

bool XQRealArray::LocateValueInSortedArray(double value, int* lower, int* upper, double* fraction) const
{
    return XQDetail::locateValue(m_pData, m_iNumItems, value, lower, upper, fraction);
}

bool XQRealArray::FindMinMax(double* min, double* max, int start, int n, bool skipUndefined) const
{
    return XQDetail::findMinMax(m_pData, m_iNumItems, min, max, start, n, skipUndefined);
}

XQRealMinMax XQRealArray::GetMinMax() const
{
    return XQDetail::getMinMax<XQRealMinMax>(m_pData, m_iNumItems);
}

double XQRealArray::Sum(int start, int n, bool undefinedAware) const
{
    return XQDetail::sum(m_pData, m_iNumItems, start, n, undefinedAware);
}

double XQRealArray::ComputeAverage(int start, int n) const
{
    return XQDetail::average(m_pData, m_iNumItems, start, n);
}

void XQRealArray::Offset(double value, bool skipUndefined)
{
    if (value != 0) {
        XQDetail::scaleAndOffset<double>(m_pData, m_iNumItems, 1, value, skipUndefined);
    }
}

void XQRealArray::Scale(double factor, bool skipUndefined)
{
    if (factor != 1) {
        XQDetail::scaleAndOffset<double>(m_pData, m_iNumItems, factor, 0, skipUndefined);
    }
}

void XQRealArray::ScaleAndOffset(double scale, double offset, bool skipUndefined)
{
    if (scale != 1 || offset != 0) {
        XQDetail::scaleAndOffset(m_pData, m_iNumItems, scale, offset, skipUndefined);
    }
}

void XQRealArray::Interpolate(const XQRealArray& a, const XQRealArray& b, double t, bool undefinedAware, bool resize)
{
    XQDetail::interpolate(*this, a, b, t, undefinedAware, resize);
}

void XQRealArray::CopyData(const float* p, int n, int i)
{
    ZRF_ASSERT_RETURN(i >= 0 && n >= 0 && (p || n == 0));
    if (n == 0) {
        return;
    }
    if (m_iNumAllocated < i + n) {
        Realloc(i + n, m_iGrowBy, false);
    }
    for (int k = 0; k < n; ++k) {
        m_pData[i + k] = p[k];
    }
    if (m_iNumItems < i + n) {
        m_iNumItems = i + n;
    }
}
