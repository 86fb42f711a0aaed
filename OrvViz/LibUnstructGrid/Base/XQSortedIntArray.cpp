/*
 * Finds items of an integer array by binary search over an index of positions, which is built on
 * the first search and stays as it is until IndexSort() runs again.
 */
#include "LibUnstructGrid/Base/XQSortedIntArray.h"

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQSort.h"

XQSortedIntArray::XQSortedIntArray(const XQIntArray* array) : m_pArray(array) {}

XQSortedIntArray::XQSortedIntArray(const int* values, int n)
{
    m_pWrapper = new XQIntArray;
    // The view never writes through the wrapper; the buffer stays the caller's.
    m_pWrapper->SetSharedDataPtr(const_cast<int*>(values), n);
    m_pArray = m_pWrapper;
}

XQSortedIntArray::~XQSortedIntArray()
{
    delete[] m_pIndex;
    if (m_pWrapper) {
        m_pWrapper->SetSharedDataPtr(nullptr, 0);
        delete m_pWrapper;
    }
}

void XQSortedIntArray::IndexSort()
{
    delete[] m_pIndex;
    m_pIndex = nullptr;
    if (!m_pArray || m_pArray->GetNumAllocated() == 0) {
        return;
    }
    const int n = m_pArray->GetNumItems();
    m_pIndex = new int[m_pArray->GetNumAllocated()];
    // Input that already ascends keeps its own positions as the order, so one pass replaces the
    // sort.
    if (XQIsSorted(m_pArray->GetData(), n)) {
        for (int k = 0; k < n; ++k) {
            m_pIndex[k] = k;
        }
    } else {
        XQIntIndexQSort(m_pArray->GetData(), m_pIndex, n);
    }
}

int XQSortedIntArray::IndexBinSearch(int value)
{
    if (!m_pIndex) {
        IndexSort();
    }
    if (!m_pIndex || !m_pArray || m_pArray->GetNumItems() == 0) {
        return -1;
    }
    const int k = XQBinaryIndexSearch(m_pArray->GetData(), m_pIndex, value, 0, m_pArray->GetNumItems() - 1, nullptr);
    // k is a position in the sorted order; m_pIndex turns it into the item's index in the array.
    return k < 0 ? -1 : m_pIndex[k];
}
