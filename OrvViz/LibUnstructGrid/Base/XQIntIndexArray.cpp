/*
 * Keeps an optional array of item positions in m_pIndex beside the items of the base array. Alloc,
 * Realloc and Free drop it before the base class touches the storage, copies duplicate it, and
 * IndexBinSearch looks values up through it.
 */
#include "LibUnstructGrid/Base/XQIntIndexArray.h"

#include "LibUnstructGrid/Base/XQSort.h"

#include <cstring>

XQIntIndexArray::XQIntIndexArray(const XQIntIndexArray& src) : XQIntArray(src)
{
    m_iGrowBy = -1;
    // m_pIndex is null here through its member initialiser, so the release inside CopyIndexFrom
    // has nothing to delete.
    CopyIndexFrom(src);
}

XQIntIndexArray::~XQIntIndexArray()
{
    ReleaseIndex();
}

XQIntIndexArray& XQIntIndexArray::operator=(const XQIntIndexArray& src)
{
    if (&src != this) {
        if (src.GetNumAllocated() < 1) {
            Free();
        } else {
            AssignFrom(src, false);
            CopyIndexFrom(src);
        }
        m_iGrowBy = -1;
    }
    return *this;
}

void XQIntIndexArray::CopyIndexFrom(const XQIntIndexArray& src)
{
    ReleaseIndex();
    if (src.m_pIndex && src.m_iNumItems > 0) {
        m_pIndex = new int[src.m_iNumItems];
        std::memcpy(m_pIndex, src.m_pIndex, sizeof(int) * static_cast<size_t>(src.m_iNumItems));
    }
}

void XQIntIndexArray::ReleaseIndex()
{
    delete[] m_pIndex;
    m_pIndex = nullptr;
}

void XQIntIndexArray::Alloc(int n, int growBy, bool setCount)
{
    ReleaseIndex();
    XQIntArray::Alloc(n, growBy, setCount);
}

void XQIntIndexArray::Realloc(int n, int growBy, bool setCount)
{
    ReleaseIndex();
    XQIntArray::Realloc(n, growBy, setCount);
}

void XQIntIndexArray::Free()
{
    ReleaseIndex();
    XQIntArray::Free();
}

bool XQIntIndexArray::IndexSort()
{
    ReleaseIndex();
    m_pIndex = GetSortedIndex(true);
    return m_pIndex != nullptr;
}

int XQIntIndexArray::IndexBinSearch(int value)
{
    if (!m_pIndex && !IndexSort()) {
        return -1;
    }
    // The const cast selects the other overload; without it this method would call itself without
    // end.
    return static_cast<const XQIntIndexArray*>(this)->IndexBinSearch(value);
}

int XQIntIndexArray::IndexBinSearch(int value) const
{
    if (!m_pIndex || m_iNumItems == 0) {
        return -1;
    }
    // k is a place in the order, not an item position: items {30, 10, 20} have the order {1, 2,
    // 0}, so a search for 20 finds k = 1 and returns 2.
    const int k = XQBinaryIndexSearch(m_pData, m_pIndex, value, 0, m_iNumItems - 1, nullptr);
    return k < 0 ? -1 : m_pIndex[k];
}
