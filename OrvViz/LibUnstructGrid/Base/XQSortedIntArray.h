#pragma once

class XQIntArray;

/// Sorted view of an integer array: searches it through an ascending order of positions without
/// reordering or copying it. The order is a snapshot; call IndexSort() after the items change.
class XQSortedIntArray
{
public:
    /// Views an existing array (not owned); no order yet.
    explicit XQSortedIntArray(const XQIntArray* array);
    /// Views a plain buffer of n integers (not copied, never released by the view).
    XQSortedIntArray(const int* values, int n);
    ~XQSortedIntArray();
    XQSortedIntArray(const XQSortedIntArray&) = delete;
    XQSortedIntArray& operator=(const XQSortedIntArray&) = delete;

    /// Rebuilds the order.
    void IndexSort();
    /// Index in the viewed array of an item equal to the value, or -1; builds the order when missing.
    int IndexBinSearch(int value);

private:
    const XQIntArray* m_pArray = nullptr;
    int* m_pIndex = nullptr;
    XQIntArray* m_pWrapper = nullptr;
};
