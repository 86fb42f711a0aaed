/*
 * Maps IDs to array indices through one of two stores: Build fills either the dense table or the
 * sorted pairs, and the other stays empty, which is how a lookup knows where to search.
 */
#include "LibUnstructGrid/XqfReader/XQFIDIndexMap.h"

#include <algorithm>

void XQFIDIndexMap::Clear()
{
    m_numItems = 0;
    m_min = 0;
    std::vector<int>().swap(m_dense);
    std::vector<std::pair<int, int>>().swap(m_sorted);
}

void XQFIDIndexMap::Build(int const* ids, int n)
{
    Clear();
    if (!ids || n < 1)
    {
        return;
    }
    m_numItems = n;
    int minID = ids[0];
    int maxID = ids[0];
    for (int i = 1; i < n; ++i)
    {
        minID = std::min(minID, ids[i]);
        maxID = std::max(maxID, ids[i]);
    }
    // Taken in 64 bits because the span from a very negative to a very large ID does not fit an
    // int.
    int64_t const range = static_cast<int64_t>(maxID) - minID + 1;
    // For 10 IDs the limit is 4 * 10 + 1024 = 1064: IDs from 5 to 1068 use the table, 5 to 1069
    // the pairs.
    if (range <= 4 * static_cast<int64_t>(n) + 1024)
    {
        m_min = minID;
        m_dense.assign(static_cast<size_t>(range), -1);
        // Backwards, so that the first occurrence of a repeated ID is the one that stays.
        for (int i = n - 1; i >= 0; --i)
        {
            m_dense[static_cast<size_t>(static_cast<int64_t>(ids[i]) - minID)] = i;
        }
        return;
    }
    m_sorted.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        m_sorted[static_cast<size_t>(i)] = std::make_pair(ids[i], i);
    }
    std::sort(m_sorted.begin(), m_sorted.end());
    // Keep the first (lowest) index of each ID.
    m_sorted.erase(std::unique(m_sorted.begin(), m_sorted.end(),
                               [](std::pair<int, int> const& a, std::pair<int, int> const& b) { return a.first == b.first; }),
                   m_sorted.end());
}

int XQFIDIndexMap::FindSorted(int id) const
{
    auto const it = std::lower_bound(m_sorted.begin(), m_sorted.end(), id,
                                     [](std::pair<int, int> const& entry, int value) { return entry.first < value; });
    return it != m_sorted.end() && it->first == id ? it->second : -1;
}
