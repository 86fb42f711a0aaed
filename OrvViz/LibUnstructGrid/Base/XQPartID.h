#pragma once

/// Names a FEM part by geometry ID and part ID; -1 means unset.
class XQPartID
{
public:
    /// (-1, -1).
    constexpr XQPartID() : m_geometryID(-1), m_partID(-1) {}
    /// A part ID from geometry ID and part ID.
    constexpr XQPartID(int geometryID, int partID) : m_geometryID(geometryID), m_partID(partID) {}

    /// Sets both components.
    void Set(int geometryID, int partID) { m_geometryID = geometryID; m_partID = partID; }
    /// Back to (-1, -1).
    void SetInvalid() { m_geometryID = -1; m_partID = -1; }
    /// The geometry ID.
    int GetGeometryID() const { return m_geometryID; }
    /// The part ID.
    int GetPartID() const { return m_partID; }
    /// Sets the geometry ID.
    void SetGeometryID(int id) { m_geometryID = id; }
    /// Sets the part ID.
    void SetPartID(int id) { m_partID = id; }
    /// Both components >= 0.
    bool IsValid() const { return m_geometryID >= 0 && m_partID >= 0; }
    /// Component-wise equality; with wildcards a negative component on either side matches anything.
    bool IsEqual(const XQPartID& o, bool wildcards) const
    {
        return Match(m_geometryID, o.m_geometryID, wildcards) && Match(m_partID, o.m_partID, wildcards);
    }

    /// Exact comparison.
    bool operator==(const XQPartID& o) const { return m_geometryID == o.m_geometryID && m_partID == o.m_partID; }
    /// Exact negation of operator==.
    bool operator!=(const XQPartID& o) const { return !(*this == o); }
    /// By geometry ID, then part ID.
    bool operator<(const XQPartID& o) const
    {
        return m_geometryID < o.m_geometryID || (m_geometryID == o.m_geometryID && m_partID < o.m_partID);
    }

    /// Wildcard match of two identifier components.
    static bool Match(int a, int b, bool wildcards) { return a == b || (wildcards && (a < 0 || b < 0)); }

private:
    int m_geometryID;
    int m_partID;
};
