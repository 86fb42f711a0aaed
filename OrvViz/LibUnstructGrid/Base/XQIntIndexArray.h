#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"

/// Integer array that keeps a sorted order of its items for binary searches without reordering them.
/// The order is a snapshot: it is dropped by every storage operation (so by any growth) and must be
/// rebuilt with IndexSort() after the items were changed in place.
class XQIntIndexArray : public XQIntArray
{
public:
    XQIntIndexArray() = default;
    /// Copies capacity, items and count (automatic growth step) and the order when there is one.
    XQIntIndexArray(const XQIntIndexArray& src);
    ~XQIntIndexArray() override;
    /// Copies capacity, items and count and the order when there is one.
    XQIntIndexArray& operator=(const XQIntIndexArray& src);

    void Alloc(int n, int growBy = -1, bool setCount = false) override;
    void Realloc(int n, int growBy = -1, bool setCount = false) override;
    void Free() override;

    /// Rebuilds the order; true when an order exists afterwards (false for an empty array).
    bool IndexSort();
    /// Index of an item equal to the value, or -1; builds the order first when there is none.
    int IndexBinSearch(int value);
    /// Index of an item equal to the value, or -1; -1 when no order has been built.
    int IndexBinSearch(int value) const;
    /// True when an order exists.
    bool HasIndex() const { return m_pIndex != nullptr; }
    /// The order (entry k: index of the k-th smallest item), or null.
    const int* GetIndex() const { return m_pIndex; }

private:
    void ReleaseIndex();
    void CopyIndexFrom(const XQIntIndexArray& src);

    int* m_pIndex = nullptr;
};
