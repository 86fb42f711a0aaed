#pragma once

/// Abstract base of the data libraries' typed, growable arrays: item count, capacity, growth step and
/// a shared-buffer flag. The automatic growth step (stored as any negative value) is one eighth of the
/// capacity clamped to 4..1024; a growing write reallocates to the needed size plus that step.
class XQArray
{
public:
    XQArray() = default;
    virtual ~XQArray();

    /// Sets the capacity to exactly n (contents lost when n differs); count n with setCount, else 0.
    virtual void Alloc(int n, int growBy = -1, bool setCount = false) = 0;
    /// Sets the capacity to exactly n (negative: the count) keeping the items that fit; 0 frees.
    virtual void Realloc(int n, int growBy = -1, bool setCount = false) = 0;
    /// Releases the buffer (unless shared); count and capacity 0.
    virtual void Free() = 0;

    /// Number of items in use.
    int GetNumItems() const { return m_iNumItems; }
    /// Number of item slots in the buffer.
    int GetNumAllocated() const { return m_iNumAllocated; }
    /// True while the buffer belongs to someone else.
    bool IsSharedData() const { return m_bSharedData; }
    /// True when there are no items.
    bool IsEmpty() const { return m_iNumItems == 0; }
    /// Sets the count without touching the buffer; must not exceed the capacity.
    void SetNumItems(int n);
    /// The stored growth step (-1: automatic).
    int GetStoredGrowBy() const { return m_iGrowBy; }
    /// Sets the stored growth step (negative: automatic).
    void SetGrowBy(int growBy) { m_iGrowBy = growBy; }
    /// The growth step in effect: the stored step, or capacity / 8 clamped to 4..1024 when automatic.
    int GetGrowBy() const;

protected:
    XQArray(const XQArray&) = default;
    XQArray& operator=(const XQArray&) = default;

    int m_iNumItems = 0;
    int m_iNumAllocated = 0;
    int m_iGrowBy = -1;
    bool m_bSharedData = false;
};
