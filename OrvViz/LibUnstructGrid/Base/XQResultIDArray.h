#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQResultID.h"

/// Result IDs kept as two parallel integer lists (result IDs, section IDs) of equal count.
class XQResultIDArray
{
public:
    XQResultIDArray() = default;

    /// Same counts and the same pairs in the same order.
    bool operator==(const XQResultIDArray& o) const
    {
        return m_resultIDs == o.m_resultIDs && m_sectionIDs == o.m_sectionIDs;
    }
    bool operator!=(const XQResultIDArray& o) const { return !(*this == o); }

    /// Number of entries.
    int GetNumItems() const { return m_resultIDs.GetNumItems(); }
    /// Sets the count of both lists.
    void SetNumItems(int n);
    /// Capacity of the result-ID list.
    int GetNumAllocated() const { return m_resultIDs.GetNumAllocated(); }
    /// Entry i (unchecked).
    XQResultID Get(int i) const { return XQResultID(m_resultIDs[i], m_sectionIDs[i]); }
    /// Overwrites entry i (unchecked).
    void Set(int i, const XQResultID& id);
    /// Appends without growing: the capacity must have room.
    void Add(const XQResultID& id);
    /// Appends, growing each list when full.
    void AddGrow(const XQResultID& id);
    /// Appends (without growing) unless an equal entry exists; *added tells whether it was added.
    void AddUnique(const XQResultID& id, bool* added = nullptr);
    /// Appends (growing) unless an equal entry exists; *added tells whether it was added.
    void AddUniqueGrow(const XQResultID& id, bool* added = nullptr);
    /// Adds each entry of the other array not yet present, without growing; *added is set to true when any
    /// was added and left alone otherwise.
    void AddUnique(const XQResultIDArray& other, bool* added = nullptr);
    /// As above, growing when needed.
    void AddUniqueGrow(const XQResultIDArray& other, bool* added = nullptr);
    /// Index of the first equal entry at or after start, or -1.
    int Find(const XQResultID& id, int start = 0) const;
    /// Removes n entries (-1: to the end) from start.
    void Delete(int start, int n = 1);
    /// Removes every entry whose result ID is negative; the others keep their order.
    void DeleteNoResults();
    /// True when the entries ascend by (result ID, section ID).
    bool IsSorted() const;
    /// Orders the entries by result ID, then section ID (nothing with skipIfSorted when already sorted).
    void Sort(bool skipIfSorted = false);
    /// The result-ID list.
    XQIntArray* GetResultIDs() { return &m_resultIDs; }
    /// The section-ID list.
    XQIntArray* GetSectionIDs() { return &m_sectionIDs; }
    const XQIntArray* GetResultIDs() const { return &m_resultIDs; }
    const XQIntArray* GetSectionIDs() const { return &m_sectionIDs; }
    /// Alloc on both lists.
    void Alloc(int n, int growBy = -1, bool setCount = false);
    /// Realloc on both lists.
    void Realloc(int n, int growBy = -1, bool setCount = false);
    /// Free on both lists.
    void Free();

private:
    XQIntArray m_resultIDs;
    XQIntArray m_sectionIDs;
};
