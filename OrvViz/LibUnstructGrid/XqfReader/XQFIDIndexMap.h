#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

/// Lookup of item user IDs (node, element or value IDs of a block file) to their index in the array they
/// came from, built once and then queried in constant or logarithmic time.
///
/// IDs whose range is compact (at most about four times the item count) are held in a dense table indexed
/// by ID - minimum; any other set of IDs in an array of (ID, index) pairs sorted by ID. When an ID occurs
/// more than once, its first index wins. Memory is proportional to the item count.
class XQFIDIndexMap
{
public:
    /// An empty map: every lookup gives -1.
    XQFIDIndexMap() = default;

    /// Builds the map over n IDs (index i for ids[i]); a null array or n < 1 gives the empty map.
    void Build(int const* ids, int n);
    /// Forgets every ID.
    void Clear();
    /// Number of IDs the map was built over.
    int GetNumItems() const { return m_numItems; }
    /// True when the map holds no ID.
    bool IsEmpty() const { return m_numItems == 0; }

    /// The index of the first item with the ID, or -1.
    int Find(int id) const
    {
        if (!m_dense.empty())
        {
            int64_t const offset = static_cast<int64_t>(id) - m_min;
            return offset >= 0 && offset < static_cast<int64_t>(m_dense.size()) ? m_dense[static_cast<size_t>(offset)]
                                                                                  : -1;
        }
        return FindSorted(id);
    }

private:
    // Binary search in the sorted pairs.
    int FindSorted(int id) const;

    int m_numItems = 0;
    int m_min = 0;
    // Dense table: index of ID m_min + k at k (-1 for absent IDs).
    std::vector<int> m_dense;
    // Sparse form: (ID, index) ascending by ID, then index; one entry per distinct ID.
    std::vector<std::pair<int, int>> m_sorted;
};
