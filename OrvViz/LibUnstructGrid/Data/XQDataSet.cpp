/*
 * Keeps a set's items in one ascending vector, on which lookups and single edits use a binary
 * search and the set algebra a merge with two cursors. Both depend on the order given by
 * XQDataSetItem's operator<, so items appended with AddUniqueSortLater have to go through Sort
 * first.
 */
#include "LibUnstructGrid/Data/XQDataSet.h"

#include <algorithm>

XQDataSet::XQDataSet(XQDataSet const& other) : XQRefCountClass(), m_items(other.m_items), m_id(other.m_id)
{
}

XQDataSet::~XQDataSet() = default;

XQDataSet& XQDataSet::operator=(XQDataSet const& other)
{
    if (&other != this)
    {
        m_id = other.m_id;
        m_items = other.m_items;
    }
    return *this;
}

void XQDataSet::SetType(XQItemType type)
{
    if (type != m_type)
        m_items.clear();
    m_type = type;
}

int XQDataSet::Find(XQDataSetItem const& item) const
{
    // The search gives the first item not less than the one sought, which may be a larger one,
    // hence the equality test.
    auto it = std::lower_bound(m_items.begin(), m_items.end(), item);
    return it != m_items.end() && *it == item ? static_cast<int>(it - m_items.begin()) : -1;
}

bool XQDataSet::Add(XQDataSetItem const& item)
{
    auto it = std::lower_bound(m_items.begin(), m_items.end(), item);
    if (it != m_items.end() && *it == item)
        return false;
    // Inserting at the search position keeps the order; the items behind it shift, so many single
    // adds into a large set are costly.
    m_items.insert(it, item);
    return true;
}

void XQDataSet::Add(XQDataSet const& other)
{
    // Inserting while the loop walks the same vector would invalidate its iterators.
    if (&other == this)
        return;
    for (XQDataSetItem const& item : other.m_items)
        Add(item);
}

bool XQDataSet::Remove(XQDataSetItem const& item)
{
    auto it = std::lower_bound(m_items.begin(), m_items.end(), item);
    if (it == m_items.end() || *it != item)
        return false;
    m_items.erase(it);
    return true;
}

void XQDataSet::Remove(XQDataSet const& other)
{
    // Erasing would likewise disturb the loop over the same vector, and a set minus itself is
    // empty.
    if (&other == this)
    {
        m_items.clear();
        return;
    }
    for (XQDataSetItem const& item : other.m_items)
        Remove(item);
}

void XQDataSet::Union(XQDataSet const& other)
{
    std::vector<XQDataSetItem> result;
    result.reserve(m_items.size() + other.m_items.size());
    auto a = m_items.begin();
    auto b = other.m_items.begin();
    // Merging {1, 3} with {2, 3} stores 1, 2 and a single 3, because on equality both cursors
    // advance.
    while (a != m_items.end() && b != other.m_items.end())
    {
        if (*a < *b)
            result.push_back(*a++);
        else if (*b < *a)
            result.push_back(*b++);
        else
        {
            result.push_back(*a++);
            ++b;
        }
    }
    // One cursor is already at its end, so at most one of these two appends adds items.
    result.insert(result.end(), a, m_items.end());
    result.insert(result.end(), b, other.m_items.end());
    m_items.swap(result);
}

void XQDataSet::Subtract(XQDataSet const& other)
{
    std::vector<XQDataSetItem> result;
    result.reserve(m_items.size());
    auto a = m_items.begin();
    auto b = other.m_items.begin();
    while (a != m_items.end() && b != other.m_items.end())
    {
        if (*a < *b)
            result.push_back(*a++);
        else if (*b < *a)
            ++b;
        else
        {
            ++a;
            ++b;
        }
    }
    // With the other set used up, nothing is left to exclude.
    result.insert(result.end(), a, m_items.end());
    m_items.swap(result);
}

void XQDataSet::Intersect(XQDataSet const& other)
{
    std::vector<XQDataSetItem> result;
    auto a = m_items.begin();
    auto b = other.m_items.begin();
    while (a != m_items.end() && b != other.m_items.end())
    {
        if (*a < *b)
            ++a;
        else if (*b < *a)
            ++b;
        else
        {
            result.push_back(*a++);
            ++b;
        }
    }
    // Leftovers of either side have no partner and are dropped.
    m_items.swap(result);
}

void XQDataSet::Sort()
{
    std::sort(m_items.begin(), m_items.end());
}
