#pragma once

#include "LibCore/zrfAssert.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

/// Generic growable array of values or object pointers. New slots are zero-filled and then
/// default-constructed (null pointers for pointer arrays). Growth: a stored step of 0 (the default) means
/// one eighth of the size clamped to 4..1024; a grown buffer holds the larger of the needed size and the
/// capacity plus the step. The array frees only its own storage: pointed-to objects belong to the caller
/// (see XQAEX for arrays that own or reference-count their elements).
template <class TYPE, class ARG_TYPE>
class XQOArray
{
public:
    XQOArray() = default;
    /// Copies the elements (one allocation of exactly the source's size).
    XQOArray(const XQOArray& src) { CopyFrom(src); }
    /// Copies the elements.
    XQOArray& operator=(const XQOArray& src)
    {
        if (&src != this) {
            RemoveAll();
            CopyFrom(src);
        }
        return *this;
    }
    ~XQOArray() { RemoveAll(); }

    /// Number of elements.
    int GetSize() const { return m_nSize; }
    /// Number of allocated slots.
    int GetNumAllocated() const { return m_nMaxSize; }
    /// The stored growth step (0: automatic).
    int GetGrowBy() const { return m_nGrowBy; }
    /// Element i (unchecked).
    TYPE GetAt(int i) const { return m_pData[i]; }
    /// Element i (unchecked).
    TYPE& ElementAt(int i) { return m_pData[i]; }
    /// Element i (unchecked).
    TYPE& operator[](int i) { return m_pData[i]; }
    /// Element i (unchecked).
    const TYPE& operator[](int i) const { return m_pData[i]; }
    /// The element buffer (null when empty).
    TYPE* GetData() { return m_pData; }
    /// The element buffer (null when empty).
    const TYPE* GetData() const { return m_pData; }

    /// Resizes to n elements (0 frees the storage); a growBy other than -1 becomes the stored step.
    /// New slots are empty elements. Returns true; false (nothing changed) for a negative n.
    bool SetSize(int n, int growBy = -1);
    /// Stores e at i, growing the size to i + 1 first when i is at or beyond the size.
    bool SetAtGrow(int i, ARG_TYPE e);
    /// Stores e at i without growing (unchecked).
    void SetAt(int i, ARG_TYPE e) { m_pData[i] = e; }
    /// Inserts n copies of e before i; an index at or beyond the size appends after growing to i + n.
    bool InsertAt(int i, ARG_TYPE e, int n = 1);
    /// Appends e; returns its index.
    int Add(ARG_TYPE e);
    /// Removes n elements from i (destroyed, later ones move down).
    void RemoveAt(int i, int n = 1);
    /// Removes every element and frees the storage.
    void RemoveAll() { SetSize(0, -1); }

protected:
    /// Empty elements in slots first..last-1 (zero bits, then default construction).
    static void ConstructEmpty(TYPE* slots, int n)
    {
        if (n <= 0) {
            return;
        }
        std::memset(static_cast<void*>(slots), 0, sizeof(TYPE) * static_cast<size_t>(n));
        if constexpr (!std::is_trivially_default_constructible_v<TYPE>) {
            for (int k = 0; k < n; ++k) {
                new (slots + k) TYPE();
            }
        }
    }
    static void Destroy(TYPE* slots, int n)
    {
        if constexpr (!std::is_trivially_destructible_v<TYPE>) {
            for (int k = 0; k < n; ++k) {
                slots[k].~TYPE();
            }
        }
    }
    // Moves n elements into uninitialised storage, leaving the source slots uninitialised.
    static void Relocate(TYPE* dst, TYPE* src, int n)
    {
        if (n <= 0) {
            return;
        }
        if constexpr (std::is_trivially_copyable_v<TYPE>) {
            std::memmove(static_cast<void*>(dst), static_cast<const void*>(src), sizeof(TYPE) * static_cast<size_t>(n));
        } else if (dst < src) {
            for (int k = 0; k < n; ++k) {
                new (dst + k) TYPE(std::move(src[k]));
                src[k].~TYPE();
            }
        } else {
            for (int k = n - 1; k >= 0; --k) {
                new (dst + k) TYPE(std::move(src[k]));
                src[k].~TYPE();
            }
        }
    }
    static TYPE* AllocSlots(int n) { return static_cast<TYPE*>(::operator new(sizeof(TYPE) * static_cast<size_t>(n))); }
    static void FreeSlots(TYPE* p) { ::operator delete(static_cast<void*>(p)); }

    void CopyFrom(const XQOArray& src)
    {
        m_nGrowBy = src.m_nGrowBy;
        if (src.m_nSize == 0) {
            return;
        }
        m_pData = AllocSlots(src.m_nSize);
        for (int k = 0; k < src.m_nSize; ++k) {
            new (m_pData + k) TYPE(src.m_pData[k]);
        }
        m_nSize = m_nMaxSize = src.m_nSize;
    }

    TYPE* m_pData = nullptr;
    int m_nSize = 0;
    int m_nMaxSize = 0;
    int m_nGrowBy = 0;
};

template <class TYPE, class ARG_TYPE>
bool XQOArray<TYPE, ARG_TYPE>::SetSize(int n, int growBy)
{
    ZRF_ASSERT_RETURN_VALUE(n >= 0, false);
    if (growBy != -1) {
        m_nGrowBy = growBy;
    }
    if (n == 0) {
        Destroy(m_pData, m_nSize);
        FreeSlots(m_pData);
        m_pData = nullptr;
        m_nSize = m_nMaxSize = 0;
        return true;
    }
    if (!m_pData) {
        m_pData = AllocSlots(n);
        ConstructEmpty(m_pData, n);
        m_nSize = m_nMaxSize = n;
        return true;
    }
    if (n <= m_nMaxSize) {
        if (n > m_nSize) {
            ConstructEmpty(m_pData + m_nSize, n - m_nSize);
        } else {
            Destroy(m_pData + n, m_nSize - n);
        }
        m_nSize = n;
        return true;
    }
    int step = m_nGrowBy;
    if (step <= 0) {
        step = m_nSize / 8;
        step = step < 4 ? 4 : (step > 1024 ? 1024 : step);
    }
    const int capacity = n > m_nMaxSize + step ? n : m_nMaxSize + step;
    TYPE* p = AllocSlots(capacity);
    Relocate(p, m_pData, m_nSize);
    ConstructEmpty(p + m_nSize, n - m_nSize);
    FreeSlots(m_pData);
    m_pData = p;
    m_nMaxSize = capacity;
    m_nSize = n;
    return true;
}

template <class TYPE, class ARG_TYPE>
bool XQOArray<TYPE, ARG_TYPE>::SetAtGrow(int i, ARG_TYPE e)
{
    ZRF_ASSERT_RETURN_VALUE(i >= 0, false);
    if (i >= m_nSize) {
        TYPE value(e);  // e may refer to an element that growing relocates
        if (!SetSize(i + 1, -1)) {
            return false;
        }
        m_pData[i] = std::move(value);
    } else {
        m_pData[i] = e;
    }
    return true;
}

template <class TYPE, class ARG_TYPE>
bool XQOArray<TYPE, ARG_TYPE>::InsertAt(int i, ARG_TYPE e, int n)
{
    ZRF_ASSERT_RETURN_VALUE(i >= 0 && n >= 1, false);
    TYPE value(e);
    if (i >= m_nSize) {
        if (!SetSize(i + n, -1)) {
            return false;
        }
    } else {
        const int oldSize = m_nSize;
        if (!SetSize(oldSize + n, -1)) {
            return false;
        }
        // The last n slots hold new empty elements: drop them, shift the tail up, refill the gap.
        Destroy(m_pData + oldSize, n);
        Relocate(m_pData + i + n, m_pData + i, oldSize - i);
        ConstructEmpty(m_pData + i, n);
    }
    for (int k = i; k < i + n; ++k) {
        m_pData[k] = value;
    }
    return true;
}

template <class TYPE, class ARG_TYPE>
int XQOArray<TYPE, ARG_TYPE>::Add(ARG_TYPE e)
{
    const int index = m_nSize;
    TYPE value(e);
    if (!SetSize(m_nSize + 1, -1)) {
        return -1;
    }
    m_pData[index] = std::move(value);
    return index;
}

template <class TYPE, class ARG_TYPE>
void XQOArray<TYPE, ARG_TYPE>::RemoveAt(int i, int n)
{
    ZRF_ASSERT_RETURN(i >= 0 && n >= 0 && i + n <= m_nSize);
    if (n == 0) {
        return;
    }
    Destroy(m_pData + i, n);
    Relocate(m_pData + i, m_pData + i + n, m_nSize - i - n);
    m_nSize -= n;
}
