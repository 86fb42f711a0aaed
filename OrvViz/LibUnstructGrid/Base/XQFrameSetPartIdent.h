#pragma once

/// Names a part across all frames of a display model by FEM model ID and part ID; -1 means unset.
class XQFrameSetPartIdent
{
public:
    /// (-1, -1).
    constexpr XQFrameSetPartIdent() : m_femModelID(-1), m_partID(-1) {}
    /// An identifier from FEM model ID and part ID.
    constexpr XQFrameSetPartIdent(int femModelID, int partID) : m_femModelID(femModelID), m_partID(partID) {}

    /// Sets both components.
    void Set(int femModelID, int partID) { m_femModelID = femModelID; m_partID = partID; }
    /// The FEM model ID.
    int GetFEMModelID() const { return m_femModelID; }
    /// The part ID.
    int GetPartID() const { return m_partID; }
    /// Both components >= 0.
    bool IsValid() const { return m_femModelID >= 0 && m_partID >= 0; }

    /// Exact comparison.
    bool operator==(const XQFrameSetPartIdent& o) const { return m_femModelID == o.m_femModelID && m_partID == o.m_partID; }
    /// Exact negation of operator==.
    bool operator!=(const XQFrameSetPartIdent& o) const { return !(*this == o); }
    /// By FEM model ID, then part ID.
    bool operator<(const XQFrameSetPartIdent& o) const
    {
        return m_femModelID < o.m_femModelID || (m_femModelID == o.m_femModelID && m_partID < o.m_partID);
    }

private:
    int m_femModelID;
    int m_partID;
};
