#pragma once

#include <cstdint>

namespace zrf {

// Names an edge independently of its direction: two vertex indices, the smaller one first.
class EdgeKey
{
public:
    // An edge between vertices i1 and i2, given in either order.
    EdgeKey(unsigned int i1, unsigned int i2)
        : m_index1(i1 < i2 ? i1 : i2), m_index2(i1 < i2 ? i2 : i1)
    {
    }

    // The smaller and the larger vertex index.
    unsigned int index1() const { return m_index1; }
    unsigned int index2() const { return m_index2; }

    // Both indices equal.
    bool operator==(const EdgeKey& other) const { return m_index1 == other.m_index1 && m_index2 == other.m_index2; }
    bool operator!=(const EdgeKey& other) const { return !(*this == other); }
    // Orders by smaller index, then by larger index.
    bool operator<(const EdgeKey& other) const
    {
        return m_index1 != other.m_index1 ? m_index1 < other.m_index1 : m_index2 < other.m_index2;
    }

    // 64-bit form: the smaller index in the high 32 bits, the larger one in the low 32 bits.
    int64_t toKeyVal() const { return static_cast<int64_t>(toUnsignedKeyVal()); }
    // The same bits as an unsigned number; its order equals operator<.
    uint64_t toUnsignedKeyVal() const { return (static_cast<uint64_t>(m_index1) << 32) | m_index2; }

    // The edge whose indices are the two 32-bit halves of keyVal (sorted again).
    static EdgeKey fromkeyVal(int64_t keyVal)
    {
        const uint64_t bits = static_cast<uint64_t>(keyVal);
        return EdgeKey(static_cast<unsigned int>(bits >> 32), static_cast<unsigned int>(bits & 0xFFFFFFFFu));
    }

private:
    unsigned int m_index1;
    unsigned int m_index2;
};

} // namespace zrf
