#include "LibGeometry/zrfEdgeOccurrences.h"

#include <algorithm>

namespace zrf {

EdgeOccurrences::EdgeOccurrences() : m_largestSmallerIndex(0) {}

void EdgeOccurrences::reserveAdditional(size_t count)
{
    const size_t needed = m_keys.size() + count;
    if (needed <= m_keys.capacity()) return;
    const size_t capacity = std::max(needed, 2*m_keys.capacity());
    m_keys.reserve(capacity);
    m_values.reserve(capacity);
}

void EdgeOccurrences::groupByEdge(std::vector<unsigned int>* order) const
{
    const size_t count = m_keys.size();
    order->resize(count);
    if (count == 0) return;
    unsigned int* result = order->data();

    const size_t vertexCount = size_t(m_largestSmallerIndex) + 1;
    if (vertexCount > 4*count + 1024) {
        // Sparse indices: sort the entries by key, keeping the order of meeting within an edge.
        for (size_t i = 0; i < count; ++i) result[i] = static_cast<unsigned int>(i);
        std::stable_sort(result, result + count,
                         [this](unsigned int a, unsigned int b) { return m_keys[a] < m_keys[b]; });
        return;
    }

    // Counting sort by the smaller index (stable), then a stable sort by the larger index within each
    // vertex; the lists are short except around vertices shared by very many edges.
    std::vector<size_t> begin(vertexCount + 1, 0);
    for (size_t i = 0; i < count; ++i) ++begin[(m_keys[i] >> 32) + 1];
    for (size_t v = 1; v <= vertexCount; ++v) begin[v] += begin[v - 1];
    for (size_t i = 0; i < count; ++i) result[begin[m_keys[i] >> 32]++] = static_cast<unsigned int>(i);

    const uint64_t* keys = m_keys.data();
    auto byKey = [keys](unsigned int a, unsigned int b) { return keys[a] < keys[b]; };
    size_t rangeBegin = 0;
    for (size_t v = 0; v < vertexCount; ++v) {
        const size_t rangeEnd = begin[v];
        unsigned int* first = result + rangeBegin;
        unsigned int* last = result + rangeEnd;
        rangeBegin = rangeEnd;
        if (last - first < 2) continue;
        if (last - first <= 16) {
            for (unsigned int* p = first + 1; p < last; ++p) {
                const unsigned int entry = *p;
                const uint64_t key = keys[entry];
                unsigned int* q = p;
                while (q > first && keys[*(q - 1)] > key) {
                    *q = *(q - 1);
                    --q;
                }
                *q = entry;
            }
        } else {
            std::stable_sort(first, last, byKey);
        }
    }
}

} // namespace zrf
