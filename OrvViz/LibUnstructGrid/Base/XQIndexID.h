#pragma once

/// A plain pair of indices (picking and selection); -1 means unset.
class XQIndexID
{
public:
    /// (-1, -1).
    constexpr XQIndexID() : m_index(-1), m_id(-1) {}
    /// A pair from its components.
    constexpr XQIndexID(int index, int id) : m_index(index), m_id(id) {}

    /// Sets both components.
    void Set(int index, int id) { m_index = index; m_id = id; }
    /// The first index.
    int GetIndex() const { return m_index; }
    /// The second index (the ID).
    int GetID() const { return m_id; }
    /// Sets the first index.
    void SetIndex(int index) { m_index = index; }
    /// Sets the second index.
    void SetID(int id) { m_id = id; }
    /// With both set, both indices must be >= 0; otherwise either one is enough.
    bool IsValid(bool both) const { return both ? (m_index >= 0 && m_id >= 0) : (m_index >= 0 || m_id >= 0); }

    /// Exact comparison.
    bool operator==(const XQIndexID& o) const { return m_index == o.m_index && m_id == o.m_id; }
    /// Exact negation of operator==.
    bool operator!=(const XQIndexID& o) const { return !(*this == o); }

private:
    int m_index;
    int m_id;
};
