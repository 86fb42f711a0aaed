#pragma once

#include "LibUnstructGrid/Base/XQArray.h"

/// Storage and the common operation family of the typed arrays over one item type T. Items are moved as
/// raw memory when T is trivially copyable, by assignment otherwise. Indexes given to the accessors are
/// not checked; ranges given to the editing operations are (a bad range is an assertion and does nothing).
/// The member definitions are compiled once per item type, in the .cpp of each concrete array.
template <class T>
class XQTypedArray : public XQArray
{
public:
    typedef T ItemType;

    XQTypedArray() = default;
    ~XQTypedArray() override;

    void Alloc(int n, int growBy = -1, bool setCount = false) override;
    /// Alloc(n, growBy, true) for a caller that writes every item right away: items of a trivial type are
    /// left unset instead of being constructed.
    void AllocForOverwrite(int n, int growBy = -1);
    void Realloc(int n, int growBy = -1, bool setCount = false) override;
    void Free() override;

    /// The item buffer (null when there is none).
    T* GetData() { return m_pData; }
    /// The item buffer (null when there is none).
    const T* GetData() const { return m_pData; }
    /// Item i (unchecked).
    T& operator[](int i) { return m_pData[i]; }
    /// Item i (unchecked).
    const T& operator[](int i) const { return m_pData[i]; }
    /// Item i (unchecked).
    T& GetAt(int i) { return m_pData[i]; }
    /// Item i (unchecked).
    const T& GetAt(int i) const { return m_pData[i]; }
    /// Sets item i without growing (unchecked).
    void SetAt(int i, const T& v) { m_pData[i] = v; }

    /// Writes v at i, growing first when i >= capacity; the count becomes at least i + 1.
    void SetAtGrow(int i, const T& v);
    /// Appends v, growing when full.
    void AddGrow(const T& v) { SetAtGrow(m_iNumItems, v); }
    /// Appends all items of another array (one reallocation at most).
    void AddGrow(const XQTypedArray& b) { AddGrow(b.m_pData, b.m_iNumItems); }
    /// Appends n items of a plain buffer (one reallocation at most).
    void AddGrow(const T* p, int n);
    /// Appends v without growing: the caller makes room.
    void Add(const T& v);
    /// Appends all items of another array without growing.
    void Add(const XQTypedArray& b) { Add(b.m_pData, b.m_iNumItems); }
    /// Appends n items of a plain buffer without growing.
    void Add(const T* p, int n);
    /// Inserts v before index i (i = count appends), growing when full.
    void Insert(int i, const T& v);
    /// Inserts all items of another array before index i (i = count appends).
    void Insert(int i, const XQTypedArray& b);
    /// Removes n items (-1: to the end) starting at i; later items move down.
    void Delete(int i, int n = 1);
    /// Copies n items to positions i..i+n-1, growing to exactly i + n when needed; count >= i + n.
    void CopyData(const T* p, int n, int i);
    /// Copies n items (-1: to the source's end) of b starting at j to positions from i.
    void CopyData(const XQTypedArray& b, int n, int i, int j);
    /// Drops the first item, moves the others down and stores v last; the count stays.
    void AddKeepNumItems(const T& v);
    /// Stores v in every slot of the buffer (all capacity slots).
    void SetAllItems(const T& v);
    /// Clears every slot of the buffer (zero bits; default value for non-trivial items).
    void SetAllItemsZero();
    /// Frees, then adopts a buffer of n items allocated with new T[] (released by the array later).
    void SetDataPtr(T* p, int n);
    /// Frees, then uses a foreign buffer of n items without owning it.
    void SetSharedDataPtr(T* p, int n);
    /// Hands the buffer to the caller (release with delete[]) and leaves the array empty. A shared buffer,
    /// or one placed on huge pages, is never handed out: the caller gets an owned copy and the flags are
    /// cleared.
    T* StealData();
    /// Frees, then takes over the buffer of another array with its first n items (at most its capacity) and
    /// leaves that array empty. Unlike SetDataPtr(src.StealData(), n), a large buffer is taken as it is.
    void TakeBuffer(XQTypedArray& src, int n);
    /// Reverses the order of the items.
    void Reverse();

protected:
    XQTypedArray(const XQTypedArray& src);
    XQTypedArray(XQTypedArray&& src) noexcept;
    XQTypedArray& operator=(const XQTypedArray&) = delete;

    /// Copy assignment: all capacity slots and the count; takes the source's step with the flag.
    void AssignFrom(const XQTypedArray& src, bool takeGrowBy);
    /// Takes over the source's buffer, leaving the source empty.
    void MoveFrom(XQTypedArray& src);
    /// Same count and exactly equal items.
    bool ItemsEqual(const XQTypedArray& o) const;
    /// True when p points into this array's buffer.
    bool IsInBuffer(const T* p) const { return m_pData && p >= m_pData && p < m_pData + m_iNumAllocated; }

    T* m_pData = nullptr;

private:
    void ReleaseBuffer();

    /// Whether m_pData is a huge page buffer (see allocateForOverwrite), released in its own way.
    bool m_bHugePages = false;
};
