// Member definitions shared by the float and double arrays. Not a public header: each array's .cpp
// defines XQ_NUMERIC_ARRAY (the class), XQ_NUMERIC_VALUE (its item type) and XQ_NUMERIC_MINMAX (the
// tracker GetMinMax returns) after including the class headers, then includes this file once.
// No include guard: the file is expanded once per type.

#if !defined(XQ_NUMERIC_ARRAY) || !defined(XQ_NUMERIC_VALUE) || !defined(XQ_NUMERIC_MINMAX)
#error "Define XQ_NUMERIC_ARRAY, XQ_NUMERIC_VALUE and XQ_NUMERIC_MINMAX before including this file"
#endif

#include "LibUnstructGrid/Base/XQNumericArrayImpl.h"

#include <utility>

XQ_NUMERIC_ARRAY::XQ_NUMERIC_ARRAY(const XQ_NUMERIC_ARRAY& src) : XQTypedArray<XQ_NUMERIC_VALUE>(src)
{
    // The growth step is assigned explicitly, so the copy grows by the source's step whatever the
    // base constructor sets.
    m_iGrowBy = src.m_iGrowBy;
}

XQ_NUMERIC_ARRAY::XQ_NUMERIC_ARRAY(XQ_NUMERIC_ARRAY&& src) noexcept : XQTypedArray<XQ_NUMERIC_VALUE>(std::move(src)) {}

XQ_NUMERIC_ARRAY::~XQ_NUMERIC_ARRAY() = default;

XQ_NUMERIC_ARRAY& XQ_NUMERIC_ARRAY::operator=(const XQ_NUMERIC_ARRAY& src)
{
    AssignFrom(src, true);
    return *this;
}

XQ_NUMERIC_ARRAY& XQ_NUMERIC_ARRAY::operator=(XQ_NUMERIC_ARRAY&& src) noexcept
{
    // Self-move must be skipped: Free would drop the elements before MoveFrom could take them
    // over.
    if (&src != this) {
        Free();
        MoveFrom(src);
        m_iGrowBy = src.m_iGrowBy;
    }
    return *this;
}

bool XQ_NUMERIC_ARRAY::operator==(const XQ_NUMERIC_ARRAY& o) const
{
    return XQDetail::numericEqual(m_pData, m_iNumItems, o.m_pData, o.m_iNumItems);
}

void XQ_NUMERIC_ARRAY::Sort(bool onlyIfUnsorted)
{
    // The empty test comes first, so neither IsSorted nor XQQSort is called without items. With
    // onlyIfUnsorted set, data already in order is left alone at the price of the extra check.
    if (m_iNumItems == 0 || (onlyIfUnsorted && IsSorted())) {
        return;
    }
    XQQSort(m_pData, m_iNumItems);
}

int* XQ_NUMERIC_ARRAY::GetSortedIndex(bool checkSorted) const
{
    // The guard looks at allocated slots, not items: an array with spare capacity but no items
    // still reaches the helper, with an item count of 0. The helper also receives the allocated
    // count here, whereas the overload below passes the item count twice.
    if (m_iNumAllocated == 0) {
        return nullptr;
    }
    return XQDetail::sortedIndex(m_pData, m_iNumItems, m_iNumAllocated, checkSorted);
}

void XQ_NUMERIC_ARRAY::GetSortedIndex(XQIntArray* order, bool checkSorted) const
{
    if (!order) {
        return;
    }
    // An empty source clears the target, so an order from an earlier call cannot survive.
    // Otherwise the index buffer is handed to order as its data, with the item count as its size.
    if (m_iNumItems == 0) {
        order->Free();
        return;
    }
    order->SetDataPtr(XQDetail::sortedIndex(m_pData, m_iNumItems, m_iNumItems, checkSorted), m_iNumItems);
}

bool XQ_NUMERIC_ARRAY::IsSorted() const
{
    return XQDetail::isAscending(m_pData, m_iNumItems);
}

int XQ_NUMERIC_ARRAY::Find(XQ_NUMERIC_VALUE value) const
{
    return m_pData ? XQDetail::findTolerant(m_pData, m_iNumItems, value) : -1;
}

int XQ_NUMERIC_ARRAY::BinSearch(XQ_NUMERIC_VALUE value, bool exactOnly, int first, int last, int* position) const
{
    // Binary search relies on ascending data and this method does not check for it, so the caller
    // must sort first, for instance with Sort(true).
    return XQDetail::binSearch(m_pData, m_iNumItems, value, exactOnly, first, last, position);
}

bool XQ_NUMERIC_ARRAY::LocateValueInSortedArray(XQ_NUMERIC_VALUE value, int* lower, int* upper, XQ_NUMERIC_VALUE* fraction) const
{
    return XQDetail::locateValue(m_pData, m_iNumItems, value, lower, upper, fraction);
}

bool XQ_NUMERIC_ARRAY::FindMinMax(XQ_NUMERIC_VALUE* min, XQ_NUMERIC_VALUE* max, int start, int n, bool skipUndefined) const
{
    return XQDetail::findMinMax(m_pData, m_iNumItems, min, max, start, n, skipUndefined);
}

XQ_NUMERIC_MINMAX XQ_NUMERIC_ARRAY::GetMinMax() const
{
    return XQDetail::getMinMax<XQ_NUMERIC_MINMAX>(m_pData, m_iNumItems);
}

XQ_NUMERIC_VALUE XQ_NUMERIC_ARRAY::Sum(int start, int n, bool undefinedAware) const
{
    return XQDetail::sum(m_pData, m_iNumItems, start, n, undefinedAware);
}

XQ_NUMERIC_VALUE XQ_NUMERIC_ARRAY::ComputeAverage(int start, int n) const
{
    return XQDetail::average(m_pData, m_iNumItems, start, n);
}

void XQ_NUMERIC_ARRAY::Offset(XQ_NUMERIC_VALUE value, bool skipUndefined)
{
    // Adding 0 is skipped to save the pass over the data. The value type is spelled out because
    // the literal 1 is an int, not the array's item type.
    if (value != 0) {
        XQDetail::scaleAndOffset<XQ_NUMERIC_VALUE>(m_pData, m_iNumItems, 1, value, skipUndefined);
    }
}

void XQ_NUMERIC_ARRAY::Scale(XQ_NUMERIC_VALUE factor, bool skipUndefined)
{
    if (factor != 1) {
        XQDetail::scaleAndOffset<XQ_NUMERIC_VALUE>(m_pData, m_iNumItems, factor, 0, skipUndefined);
    }
}

void XQ_NUMERIC_ARRAY::ScaleAndOffset(XQ_NUMERIC_VALUE scale, XQ_NUMERIC_VALUE offset, bool skipUndefined)
{
    // Only the full identity is skipped: scale 1 with offset 5 still runs, as does scale 2 with
    // offset 0.
    if (scale != 1 || offset != 0) {
        XQDetail::scaleAndOffset(m_pData, m_iNumItems, scale, offset, skipUndefined);
    }
}

void XQ_NUMERIC_ARRAY::Interpolate(const XQ_NUMERIC_ARRAY& a, const XQ_NUMERIC_ARRAY& b, XQ_NUMERIC_VALUE t, bool undefinedAware, bool resize)
{
    XQDetail::interpolate(*this, a, b, t, undefinedAware, resize);
}

#undef XQ_NUMERIC_ARRAY
#undef XQ_NUMERIC_VALUE
#undef XQ_NUMERIC_MINMAX
