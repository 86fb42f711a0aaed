#pragma once

#include "LibCore/zrfArray.h"
#include "LibCore/zrfMath.h"
#include "LibCore/zrfRef.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zrf {

// The edges met by the edge extractors, one entry per meeting with a 32-bit value (a face index or
// a triangle key). Resolving groups the entries per edge, keeping the order in which they were met,
// folds each edge's values into one and lists the edges in the order they were first met.
// Grouping is a counting sort over the smaller vertex index, so it is linear in the number of entries
// and touches memory in the order of the vertex numbering; sparse index ranges fall back to sorting.
class EdgeOccurrences
{
public:
    // Empty.
    EdgeOccurrences();

    // Makes room for that many more entries.
    void reserveAdditional(size_t count);
    // Records that edge (i1, i2) was met with the value. Edges whose two indices are equal are ignored.
    void add(unsigned int i1, unsigned int i2, unsigned int value)
    {
        if (i1 == i2) return;
        const unsigned int smaller = i1 < i2 ? i1 : i2;
        const unsigned int larger = i1 < i2 ? i2 : i1;
        m_keys.push_back((static_cast<uint64_t>(smaller) << 32) | larger);
        m_values.push_back(value);
        if (smaller > m_largestSmallerIndex) m_largestSmallerIndex = smaller;
    }
    // Number of entries.
    size_t size() const { return m_keys.size(); }

    // New array with two indices per edge (smaller first) in the order edges were first met, holding
    // the edges whose folded value passes keep. The value of an edge starts as the value of its first
    // entry and becomes combine(value, next entry's value) for each later entry, in order.
    template <typename Combine, typename Keep>
    ref<Array<unsigned int>> lineIndices(Combine combine, Keep keep) const
    {
        const size_t count = m_keys.size();
        std::vector<unsigned char> output(count, 0);
        std::vector<unsigned int> order;
        groupByEdge(&order);

        // order lists the entries edge by edge, each edge's entries in the order they were met.
        size_t numLines = 0;
        size_t i = 0;
        while (i < count) {
            const unsigned int first = order[i];
            const uint64_t key = m_keys[first];
            unsigned int value = m_values[first];
            size_t j = i + 1;
            for (; j < count && m_keys[order[j]] == key; ++j) value = combine(value, m_values[order[j]]);
            if (keep(value)) {
                output[first] = 1;
                ++numLines;
            }
            i = j;
        }

        ref<Array<unsigned int>> lines = new Array<unsigned int>;
        if (numLines == 0) return lines;
        lines->resize(2*numLines);
        unsigned int* dst = lines->ptr();
        for (size_t e = 0; e < count; ++e) {
            if (!output[e]) continue;
            *dst++ = static_cast<unsigned int>(m_keys[e] >> 32);
            *dst++ = static_cast<unsigned int>(m_keys[e] & 0xFFFFFFFFu);
        }
        return lines;
    }

private:
    void groupByEdge(std::vector<unsigned int>* order) const;

    std::vector<uint64_t> m_keys;       // (smaller index << 32) | larger index, per entry.
    std::vector<unsigned int> m_values; // Value per entry.
    unsigned int m_largestSmallerIndex;
};

} // namespace zrf
