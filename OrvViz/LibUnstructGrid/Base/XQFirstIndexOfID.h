#pragma once

#include <unordered_map>

/// The first index of each ID over the leading slots of a list. Add() and AddEmpty() cover the next slot (one
/// carrying an ID, or an empty one); Find() answers the first covered slot with the ID. An owner keeps it in
/// step with its list by covering the slots appended since its last lookup, and clears it after any other
/// change (a removal, an insertion, a replacement, an ID changing), so that lookups cost the same however
/// long the list grows.
class XQFirstIndexOfID
{
public:
    /// The number of leading slots covered.
    int GetCount() const { return m_count; }
    /// Covers the next slot, which carries the ID; an ID already seen keeps its earlier index. Where memory runs
    /// out (std::bad_alloc), the slot stays uncovered and the index as it was.
    void Add(int id)
    {
        m_first.emplace(id, m_count);
        ++m_count;
    }
    /// Covers the next slot, which carries no ID.
    void AddEmpty() { ++m_count; }
    /// The first covered index with the ID, or -1.
    int Find(int id) const
    {
        const auto found = m_first.find(id);
        return found != m_first.end() ? found->second : -1;
    }
    /// Covers nothing again.
    void Clear()
    {
        m_first.clear();
        m_count = 0;
    }

private:
    std::unordered_map<int, int> m_first;
    int m_count = 0;
};
