/*
 * Keeps a list of result IDs as two parallel int arrays, where the same index in both makes one
 * entry. Changes of count or capacity therefore go to both arrays with the same arguments. The
 * unique adds search linearly through Find before appending, so building a long list of distinct
 * entries takes quadratic time.
 */
#include "LibUnstructGrid/Base/XQResultIDArray.h"

#include <algorithm>
#include <utility>
#include <vector>

void XQResultIDArray::SetNumItems(int n)
{
    m_resultIDs.SetNumItems(n);
    m_sectionIDs.SetNumItems(n);
}

void XQResultIDArray::Set(int i, const XQResultID& id)
{
    m_resultIDs[i] = id.GetResultID();
    m_sectionIDs[i] = id.GetSectionID();
}

void XQResultIDArray::Add(const XQResultID& id)
{
    m_resultIDs.Add(id.GetResultID());
    m_sectionIDs.Add(id.GetSectionID());
}

void XQResultIDArray::AddGrow(const XQResultID& id)
{
    m_resultIDs.AddGrow(id.GetResultID());
    m_sectionIDs.AddGrow(id.GetSectionID());
}

void XQResultIDArray::AddUnique(const XQResultID& id, bool* added)
{
    const bool isNew = Find(id, 0) < 0;
    if (isNew) {
        Add(id);
    }
    if (added) {
        *added = isNew;
    }
}

void XQResultIDArray::AddUniqueGrow(const XQResultID& id, bool* added)
{
    const bool isNew = Find(id, 0) < 0;
    if (isNew) {
        AddGrow(id);
    }
    if (added) {
        *added = isNew;
    }
}

void XQResultIDArray::AddUnique(const XQResultIDArray& other, bool* added)
{
    if (&other == this) {
        return;
    }
    // The flag is only ever set to true here, so the caller must initialise it to false; the
    // single-entry overload writes it either way.
    for (int i = 0; i < other.GetNumItems(); ++i) {
        bool one = false;
        AddUnique(other.Get(i), &one);
        if (one && added) {
            *added = true;
        }
    }
}

void XQResultIDArray::AddUniqueGrow(const XQResultIDArray& other, bool* added)
{
    if (&other == this) {
        return;
    }
    for (int i = 0; i < other.GetNumItems(); ++i) {
        bool one = false;
        AddUniqueGrow(other.Get(i), &one);
        if (one && added) {
            *added = true;
        }
    }
}

int XQResultIDArray::Find(const XQResultID& id, int start) const
{
    const int n = GetNumItems();
    // A negative start searches from the first entry; one at or past the count finds nothing and
    // gives -1.
    if (start < 0) {
        start = 0;
    }
    const int* results = m_resultIDs.GetData();
    const int* sections = m_sectionIDs.GetData();
    for (int i = start; i < n; ++i) {
        if (results[i] == id.GetResultID() && sections[i] == id.GetSectionID()) {
            return i;
        }
    }
    return -1;
}

void XQResultIDArray::Delete(int start, int n)
{
    m_resultIDs.Delete(start, n);
    m_sectionIDs.Delete(start, n);
}

void XQResultIDArray::DeleteNoResults()
{
    const int n = GetNumItems();
    int* results = m_resultIDs.GetData();
    int* sections = m_sectionIDs.GetData();
    // Compacts in place and keeps the order. The write position never passes the read position, so
    // no unread entry is overwritten: results 4, -1, 7 become 4, 7 with count 2. The section is
    // not tested.
    int kept = 0;
    for (int i = 0; i < n; ++i) {
        if (results[i] >= 0) {
            results[kept] = results[i];
            sections[kept] = sections[i];
            ++kept;
        }
    }
    SetNumItems(kept);
}

bool XQResultIDArray::IsSorted() const
{
    for (int i = 0; i + 1 < GetNumItems(); ++i) {
        // Equal neighbours count as sorted.
        if (Get(i + 1) < Get(i)) {
            return false;
        }
    }
    return true;
}

void XQResultIDArray::Sort(bool skipIfSorted)
{
    const int n = GetNumItems();
    if (n < 2 || (skipIfSorted && IsSorted())) {
        return;
    }
    // Both IDs are sorted as one pair, since sorting the arrays separately would mix up entries.
    // Pairs compare by result, then section, as operator< of XQResultID does: (2,1), (1,5), (1,3)
    // becomes (1,3), (1,5), (2,1).
    std::vector<std::pair<int, int>> entries(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        entries[static_cast<size_t>(i)] = {m_resultIDs[i], m_sectionIDs[i]};
    }
    std::sort(entries.begin(), entries.end());
    for (int i = 0; i < n; ++i) {
        m_resultIDs[i] = entries[static_cast<size_t>(i)].first;
        m_sectionIDs[i] = entries[static_cast<size_t>(i)].second;
    }
}

void XQResultIDArray::Alloc(int n, int growBy, bool setCount)
{
    m_resultIDs.Alloc(n, growBy, setCount);
    m_sectionIDs.Alloc(n, growBy, setCount);
}

void XQResultIDArray::Realloc(int n, int growBy, bool setCount)
{
    m_resultIDs.Realloc(n, growBy, setCount);
    m_sectionIDs.Realloc(n, growBy, setCount);
}

void XQResultIDArray::Free()
{
    m_resultIDs.Free();
    m_sectionIDs.Free();
}
