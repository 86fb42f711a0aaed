/*
 * Implements a growable array whose buffer may be owned, shared with a foreign owner, or placed on
 * huge pages. Two flags record which, and ReleaseBuffer reads them together with the capacity, so
 * the capacity must still describe the old buffer when it is called. Growth goes through Realloc,
 * which replaces the buffer and thereby invalidates pointers into it; the editing methods
 * therefore copy a source that lies in their own buffer before they grow. The helpers in XQDetail
 * choose between raw memory operations and item assignment by the traits of T.
 */
#pragma once

// Member definitions of XQTypedArray. Included only by the .cpp files that instantiate an item type.

#include "LibUnstructGrid/Base/XQHugePageBuffers.h"
#include "LibUnstructGrid/Base/XQTypedArray.h"

#include "LibCore/zrfAssert.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace XQDetail {

// The two ranges must not overlap; moveItems serves for that case.
template <class T>
inline void copyItems(T* dst, const T* src, int n)
{
    // Also keeps null pointers away from memcpy, which does not accept them even for zero bytes.
    if (n <= 0) {
        return;
    }
    if constexpr (std::is_trivially_copyable_v<T>) {
        std::memcpy(static_cast<void*>(dst), static_cast<const void*>(src), sizeof(T) * static_cast<size_t>(n));
    } else {
        for (int k = 0; k < n; ++k) {
            dst[k] = src[k];
        }
    }
}

// Moves n items into a fresh buffer whose source is about to be released.
template <class T>
inline void transferItems(T* dst, T* src, int n)
{
    if (n <= 0) {
        return;
    }
    if constexpr (std::is_trivially_copyable_v<T>) {
        std::memcpy(static_cast<void*>(dst), static_cast<const void*>(src), sizeof(T) * static_cast<size_t>(n));
    } else {
        for (int k = 0; k < n; ++k) {
            dst[k] = std::move(src[k]);
        }
    }
}

// Copies between possibly overlapping ranges of one buffer.
template <class T>
inline void moveItems(T* dst, const T* src, int n)
{
    // The direction matters for item-wise copies. Shifting A, B, C up by one slot in ascending
    // order would overwrite B with A before B is read and end as A, A, A, A; descending order
    // gives A, A, B, C.
    if (n <= 0 || dst == src) {
        return;
    }
    if constexpr (std::is_trivially_copyable_v<T>) {
        std::memmove(static_cast<void*>(dst), static_cast<const void*>(src), sizeof(T) * static_cast<size_t>(n));
    } else if (dst < src) {
        for (int k = 0; k < n; ++k) {
            dst[k] = src[k];
        }
    } else {
        for (int k = n - 1; k >= 0; --k) {
            dst[k] = src[k];
        }
    }
}

// Shifts n items inside this array's own buffer (the vacated source slots keep moved-from values).
template <class T>
inline void shiftItems(T* dst, T* src, int n)
{
    // Same direction rule as moveItems, but items are moved rather than copied, which suits a
    // source whose old slots are about to be overwritten or reset.
    if (n <= 0 || dst == src) {
        return;
    }
    if constexpr (std::is_trivially_copyable_v<T>) {
        std::memmove(static_cast<void*>(dst), static_cast<const void*>(src), sizeof(T) * static_cast<size_t>(n));
    } else if (dst < src) {
        for (int k = 0; k < n; ++k) {
            dst[k] = std::move(src[k]);
        }
    } else {
        for (int k = n - 1; k >= 0; --k) {
            dst[k] = std::move(src[k]);
        }
    }
}

// A private copy of n items, used when a source lies inside the buffer about to change.
template <class T>
inline std::unique_ptr<T[]> cloneItems(const T* src, int n)
{
    // At least one slot is allocated, so the result is non-null even for n = 0.
    std::unique_ptr<T[]> copy(new T[n > 0 ? n : 1]);
    copyItems(copy.get(), src, n);
    return copy;
}

// A buffer of n items for a caller that overwrites them all: trivial items are not constructed. A large
// buffer of trivial items is a huge page buffer (*hugePages set), released by releaseItems with the flag.
template <class T>
inline T* allocateForOverwrite(int n, bool* hugePages)
{
    *hugePages = false;
    // Both traits are required: the buffer is filled by raw copies or plain assignment without
    // constructors having run, and it is released without destructors.
    if constexpr (std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>) {
        const size_t bytes = sizeof(T) * static_cast<size_t>(n);
        if (bytes < XQ_HUGE_PAGE_BUFFER_BYTES) {
            return static_cast<T*>(::operator new[](bytes));
        }
        // From the threshold size upwards. The release needs the same byte count again, so the
        // array has to remember exactly this n as its capacity.
        void* buffer = takeHugePageBuffer(bytes);
        *hugePages = true;
        return static_cast<T*>(buffer);
    } else {
        return new T[n];
    }
}

// Releases a buffer of capacity items: delete[], or its own way for a huge page buffer.
template <class T>
inline void releaseItems(T* p, int capacity, bool hugePages)
{
    // capacity only matters for a huge page buffer; delete[] finds the size by itself.
    if (hugePages) {
        releaseHugePageBuffer(p, sizeof(T) * static_cast<size_t>(capacity));
    } else {
        delete[] p;
    }
}

} // namespace XQDetail

template <class T>
XQTypedArray<T>::~XQTypedArray()
{
    ReleaseBuffer();
}

// Leaves the capacity and the count untouched, so callers set them afterwards. A shared buffer is
// merely forgotten, since its owner releases it.
template <class T>
void XQTypedArray<T>::ReleaseBuffer()
{
    if (!m_bSharedData) {
        XQDetail::releaseItems(m_pData, m_iNumAllocated, m_bHugePages);
    }
    m_pData = nullptr;
    m_bSharedData = false;
    m_bHugePages = false;
}

// The copy owns its buffer even when the source is shared. Slots beyond the count are copied too,
// so the capacity matches; the growth step is not taken over.
template <class T>
XQTypedArray<T>::XQTypedArray(const XQTypedArray& src) : XQArray()
{
    if (src.m_iNumAllocated < 1) {
        return;
    }
    m_pData = new T[src.m_iNumAllocated];
    XQDetail::copyItems(m_pData, src.m_pData, src.m_iNumAllocated);
    m_iNumAllocated = src.m_iNumAllocated;
    m_iNumItems = src.m_iNumItems;
}

template <class T>
XQTypedArray<T>::XQTypedArray(XQTypedArray&& src) noexcept : XQArray()
{
    m_iGrowBy = src.m_iGrowBy;
    MoveFrom(src);
}

// The growth step stays as it is, which is why the move constructor copies it separately. Clearing
// the source keeps two arrays from releasing one buffer.
template <class T>
void XQTypedArray<T>::MoveFrom(XQTypedArray& src)
{
    if (&src == this) {
        return;
    }
    ReleaseBuffer();
    m_pData = src.m_pData;
    m_iNumItems = src.m_iNumItems;
    m_iNumAllocated = src.m_iNumAllocated;
    m_bSharedData = src.m_bSharedData;
    m_bHugePages = src.m_bHugePages;
    src.m_pData = nullptr;
    src.m_iNumItems = 0;
    src.m_iNumAllocated = 0;
    src.m_bSharedData = false;
    src.m_bHugePages = false;
}

template <class T>
void XQTypedArray<T>::AssignFrom(const XQTypedArray& src, bool takeGrowBy)
{
    if (&src == this) {
        return;
    }
    if (src.m_iNumAllocated < 1) {
        Free();
    } else {
        // Alloc overwrites the growth step, so the current one is passed back in. The count it
        // sets is replaced below by the source's.
        Alloc(src.m_iNumAllocated, m_iGrowBy, true);
        XQDetail::copyItems(m_pData, src.m_pData, src.m_iNumAllocated);
        m_iNumItems = src.m_iNumItems;
    }
    if (takeGrowBy) {
        m_iGrowBy = src.m_iGrowBy;
    }
}

// Compares the items in use and ignores capacity. Equality is that of T, so a floating-point NaN
// makes two arrays unequal, even an array and itself.
template <class T>
bool XQTypedArray<T>::ItemsEqual(const XQTypedArray& o) const
{
    if (m_iNumItems != o.m_iNumItems) {
        return false;
    }
    for (int k = 0; k < m_iNumItems; ++k) {
        if (!(m_pData[k] == o.m_pData[k])) {
            return false;
        }
    }
    return true;
}

template <class T>
void XQTypedArray<T>::Alloc(int n, int growBy, bool setCount)
{
    if (n < 0) {
        n = 0;
    }
    // A buffer of the right size is kept along with its old items. The second condition covers a
    // buffer held with capacity 0, as after SetDataPtr(p, 0), which would otherwise stay in place.
    if (n != m_iNumAllocated || (n == 0 && m_pData)) {
        ReleaseBuffer();
        if constexpr (std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>) {
            // Default initialisation leaves such items unset anyway.
            m_pData = n > 0 ? XQDetail::allocateForOverwrite<T>(n, &m_bHugePages) : nullptr;
        } else {
            m_pData = n > 0 ? new T[n] : nullptr;
        }
    }
    m_iNumAllocated = n;
    m_iGrowBy = growBy;
    m_iNumItems = setCount ? n : 0;
}

template <class T>
void XQTypedArray<T>::AllocForOverwrite(int n, int growBy)
{
    if (n < 0) {
        n = 0;
    }
    // Unlike Alloc, this gives up a shared buffer even when the size fits, because the caller is
    // about to write to every item and the foreign data must not change.
    if (n != m_iNumAllocated || m_bSharedData || (n == 0 && m_pData)) {
        ReleaseBuffer();
        m_pData = n > 0 ? XQDetail::allocateForOverwrite<T>(n, &m_bHugePages) : nullptr;
    }
    m_iNumAllocated = n;
    m_iGrowBy = growBy;
    m_iNumItems = n;
}

template <class T>
void XQTypedArray<T>::Realloc(int n, int growBy, bool setCount)
{
    m_iGrowBy = growBy;
    // A negative n trims the capacity to the items in use.
    if (n < 0) {
        n = m_iNumItems;
    }
    if (n == m_iNumAllocated) {
        if (setCount) {
            m_iNumItems = n;
        }
        return;
    }
    if (n == 0) {
        Free();
        return;
    }
    // The new buffer is allocated before the old one is released, so the items survive if the
    // allocation throws. It comes from new T[], so the array no longer uses huge pages after this,
    // whatever its size.
    T* p = new T[n];
    // Preserves slots by capacity, not by count, so items stored past the count survive growth as
    // well.
    const int keep = m_iNumAllocated < n ? m_iNumAllocated : n;
    // Items of a shared buffer still belong to its owner and are copied; moving would leave the
    // owner with moved-from values.
    if (m_bSharedData) {
        XQDetail::copyItems(p, m_pData, keep);
    } else {
        XQDetail::transferItems(p, m_pData, keep);
    }
    ReleaseBuffer();
    m_pData = p;
    m_iNumAllocated = n;
    if (m_iNumItems > n) {
        m_iNumItems = n;
    }
    if (setCount) {
        m_iNumItems = n;
    }
}

template <class T>
void XQTypedArray<T>::Free()
{
    ReleaseBuffer();
    m_iNumAllocated = 0;
    m_iNumItems = 0;
}

template <class T>
void XQTypedArray<T>::SetAtGrow(int i, const T& v)
{
    ZRF_ASSERT_RETURN(i >= 0);
    // Grows to i plus the step, so GetGrowBy() has to be at least 1 for slot i to exist. With
    // capacity 4, 3 items, step 8 and i = 10, the capacity becomes 18 and the count 11; slots 3 to
    // 9 are not assigned here.
    if (i >= m_iNumAllocated) {
        // Realloc releases the buffer that v refers to, so the value is saved first.
        if (IsInBuffer(&v)) {
            const T copy = v;
            Realloc(i + GetGrowBy(), m_iGrowBy, false);
            m_pData[i] = copy;
        } else {
            Realloc(i + GetGrowBy(), m_iGrowBy, false);
            m_pData[i] = v;
        }
    } else {
        m_pData[i] = v;
    }
    if (m_iNumItems < i + 1) {
        m_iNumItems = i + 1;
    }
}

template <class T>
void XQTypedArray<T>::AddGrow(const T* p, int n)
{
    ZRF_ASSERT_RETURN(n >= 0 && (p || n == 0));
    if (n == 0) {
        return;
    }
    // With 90 items, capacity 100, n = 20 and step 16, the capacity becomes 126. The step is added
    // on top so that following appends have room.
    if (m_iNumAllocated < m_iNumItems + n) {
        if (IsInBuffer(p)) {
            const std::unique_ptr<T[]> copy = XQDetail::cloneItems(p, n);
            Realloc(m_iNumItems + n + GetGrowBy(), m_iGrowBy, false);
            XQDetail::copyItems(m_pData + m_iNumItems, copy.get(), n);
        } else {
            Realloc(m_iNumItems + n + GetGrowBy(), m_iGrowBy, false);
            XQDetail::copyItems(m_pData + m_iNumItems, p, n);
        }
    } else {
        // The source may be part of this same buffer, so the overlap-tolerant copy is used.
        XQDetail::moveItems(m_pData + m_iNumItems, p, n);
    }
    m_iNumItems += n;
}

template <class T>
void XQTypedArray<T>::Add(const T& v)
{
    ZRF_ASSERT_RETURN(m_iNumItems < m_iNumAllocated);
    m_pData[m_iNumItems++] = v;
}

template <class T>
void XQTypedArray<T>::Add(const T* p, int n)
{
    // Room is checked before anything is written, so a call that does not fit appends nothing
    // rather than a part.
    ZRF_ASSERT_RETURN(n >= 0 && (p || n == 0) && m_iNumItems + n <= m_iNumAllocated);
    XQDetail::moveItems(m_pData + m_iNumItems, p, n);
    m_iNumItems += n;
}

template <class T>
void XQTypedArray<T>::Insert(int i, const T& v)
{
    ZRF_ASSERT_RETURN(i >= 0 && i <= m_iNumItems);
    if (i == m_iNumItems) {
        SetAtGrow(i, v);
        return;
    }
    const T copy = v;  // v may be an item that moves
    if (m_iNumItems == m_iNumAllocated) {
        Realloc(m_iNumItems + GetGrowBy(), m_iGrowBy, false);
    }
    // Opens the gap from the top down: with A, B, C and i = 1, B and C go to slots 2 and 3 before
    // the new item takes slot 1.
    XQDetail::shiftItems(m_pData + i + 1, m_pData + i, m_iNumItems - i);
    m_pData[i] = copy;
    ++m_iNumItems;
}

template <class T>
void XQTypedArray<T>::Insert(int i, const XQTypedArray& b)
{
    ZRF_ASSERT_RETURN(i >= 0 && i <= m_iNumItems);
    if (i == m_iNumItems) {
        AddGrow(b);
        return;
    }
    const int n = b.m_iNumItems;
    if (n == 0) {
        return;
    }
    std::unique_ptr<T[]> copy;
    const T* src = b.m_pData;
    // Both the reallocation and the shift below would disturb a source inside this buffer, as when
    // an array is inserted into itself.
    if (&b == this || IsInBuffer(src)) {
        copy = XQDetail::cloneItems(src, n);
        src = copy.get();
    }
    // Also grows when the result would fit exactly, so at least one spare slot remains if the step
    // is positive.
    if (m_iNumItems + n >= m_iNumAllocated) {
        Realloc(m_iNumItems + n + GetGrowBy(), m_iGrowBy, false);
    }
    XQDetail::shiftItems(m_pData + i + n, m_pData + i, m_iNumItems - i);
    XQDetail::copyItems(m_pData + i, src, n);
    m_iNumItems += n;
}

template <class T>
void XQTypedArray<T>::Delete(int i, int n)
{
    // Resolved before the range check, so a start beyond the end gives a negative n and is
    // rejected there.
    if (n == -1) {
        n = m_iNumItems - i;
    }
    ZRF_ASSERT_RETURN(i >= 0 && n >= 0 && i + n <= m_iNumItems);
    if (n == 0) {
        return;
    }
    // With 10 items, i = 2 and n = 3, the five items from slot 5 move to slot 2 and slots 7 to 9
    // fall free.
    XQDetail::shiftItems(m_pData + i, m_pData + i + n, m_iNumItems - i - n);
    // Freed slots stay allocated, so non-trivial items are reset to let go of whatever they still
    // hold.
    if constexpr (!std::is_trivially_copyable_v<T>) {
        for (int k = m_iNumItems - n; k < m_iNumItems; ++k) {
            m_pData[k] = T();
        }
    }
    m_iNumItems -= n;
}

template <class T>
void XQTypedArray<T>::CopyData(const T* p, int n, int i)
{
    ZRF_ASSERT_RETURN(i >= 0 && n >= 0 && (p || n == 0));
    if (n == 0) {
        return;
    }
    // Grows to the exact size without the step, so repeated calls that extend the array reallocate
    // each time.
    if (m_iNumAllocated < i + n) {
        if (IsInBuffer(p)) {
            const std::unique_ptr<T[]> copy = XQDetail::cloneItems(p, n);
            Realloc(i + n, m_iGrowBy, false);
            XQDetail::copyItems(m_pData + i, copy.get(), n);
        } else {
            Realloc(i + n, m_iGrowBy, false);
            XQDetail::copyItems(m_pData + i, p, n);
        }
    } else {
        XQDetail::moveItems(m_pData + i, p, n);
    }
    if (m_iNumItems < i + n) {
        m_iNumItems = i + n;
    }
}

template <class T>
void XQTypedArray<T>::CopyData(const XQTypedArray& b, int n, int i, int j)
{
    if (n == -1) {
        n = b.m_iNumItems - j;
    }
    ZRF_ASSERT_RETURN(j >= 0 && n >= 0 && j + n <= b.m_iNumItems);
    // Avoids pointer arithmetic on null. Copying within one array works too, since the other
    // overload handles a source inside its own buffer.
    CopyData(b.m_pData ? b.m_pData + j : nullptr, n, i);
}

template <class T>
void XQTypedArray<T>::AddKeepNumItems(const T& v)
{
    ZRF_ASSERT_RETURN(m_iNumItems >= 1);
    // v may be an item of this array, which the shift would overwrite. The effect is a sliding
    // window: 1, 2, 3 with v = 4 becomes 2, 3, 4.
    const T copy = v;
    XQDetail::shiftItems(m_pData, m_pData + 1, m_iNumItems - 1);
    m_pData[m_iNumItems - 1] = copy;
}

// The count does not change: with capacity 8 and 3 items, eight slots are written and three remain
// in use.
template <class T>
void XQTypedArray<T>::SetAllItems(const T& v)
{
    const T copy = v;
    for (int k = 0; k < m_iNumAllocated; ++k) {
        m_pData[k] = copy;
    }
}

template <class T>
void XQTypedArray<T>::SetAllItemsZero()
{
    if (!m_pData) {
        return;
    }
    if constexpr (std::is_trivially_copyable_v<T>) {
        std::memset(static_cast<void*>(m_pData), 0, sizeof(T) * static_cast<size_t>(m_iNumAllocated));
    } else {
        for (int k = 0; k < m_iNumAllocated; ++k) {
            m_pData[k] = T();
        }
    }
}

template <class T>
void XQTypedArray<T>::SetDataPtr(T* p, int n)
{
    // Releases the current buffer first, so p must not be the array's own. Free also clears both
    // flags, so p will be released with delete[].
    Free();
    m_pData = p;
    m_iNumItems = m_iNumAllocated = p ? n : 0;
}

template <class T>
void XQTypedArray<T>::SetSharedDataPtr(T* p, int n)
{
    Free();
    m_pData = p;
    m_iNumItems = m_iNumAllocated = p ? n : 0;
    // The foreign buffer must outlive its use here. The first Realloc to another size replaces it
    // with an owned copy and leaves the original in place.
    m_bSharedData = p != nullptr;
}

template <class T>
void XQTypedArray<T>::TakeBuffer(XQTypedArray& src, int n)
{
    ZRF_ASSERT_RETURN(n >= 0 && n <= src.m_iNumAllocated);
    // Taking from itself just adjusts the count; the buffer and capacity stay.
    if (&src == this) {
        m_iNumItems = n;
        return;
    }
    // StealData returns an owned copy of a shared buffer, so the foreign owner keeps its own. Here
    // the capacity becomes n, which delete[] does not depend on.
    if (src.m_bSharedData) {
        SetDataPtr(src.StealData(), n);
        return;
    }
    // The capacity stays the source's: a huge page buffer is released by its size.
    MoveFrom(src);
    m_iNumItems = n;
}

template <class T>
T* XQTypedArray<T>::StealData()
{
    T* p = m_pData;
    if ((m_bSharedData || m_bHugePages) && p) {
        // A foreign buffer is not ours to give away, and a huge page buffer is not released with delete[]:
        // hand out an owned copy instead.
        T* copy = new T[m_iNumAllocated];
        XQDetail::copyItems(copy, p, m_iNumAllocated);
        // Must come before the capacity is cleared below, because the release of a huge page
        // buffer needs it. For a shared buffer it just drops the pointer.
        ReleaseBuffer();
        p = copy;
    }
    m_pData = nullptr;
    m_bSharedData = false;
    m_iNumItems = 0;
    m_iNumAllocated = 0;
    return p;
}

template <class T>
void XQTypedArray<T>::Reverse()
{
    // The indexes run towards each other and stop when they meet, so the middle item of an odd
    // count stays put and an empty array is left alone.
    for (int k = 0, l = m_iNumItems - 1; k < l; ++k, --l) {
        T t = m_pData[k];
        m_pData[k] = m_pData[l];
        m_pData[l] = t;
    }
}
