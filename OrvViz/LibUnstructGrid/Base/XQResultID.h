#pragma once

/// Names a result, optionally one section of it (section -1: the result has no sections).
/// (-1, -1) means no result.
class XQResultID
{
public:
    /// No result (-1, -1).
    constexpr XQResultID() : m_resultID(-1), m_sectionID(-1) {}
    /// A result and section ID.
    constexpr XQResultID(int resultID, int sectionID) : m_resultID(resultID), m_sectionID(sectionID) {}

    /// Back to no result (-1, -1).
    void Reset() { m_resultID = -1; m_sectionID = -1; }
    /// Sets both components.
    void Set(int resultID, int sectionID) { m_resultID = resultID; m_sectionID = sectionID; }
    /// The result ID.
    int GetResultID() const { return m_resultID; }
    /// The section ID.
    int GetSectionID() const { return m_sectionID; }
    /// Sets the result ID.
    void SetResultID(int id) { m_resultID = id; }
    /// Sets the section ID.
    void SetSectionID(int id) { m_sectionID = id; }
    /// True when the result ID is not negative.
    bool IsValid() const { return m_resultID >= 0; }

    /// Exact comparison of both components.
    bool operator==(const XQResultID& o) const { return m_resultID == o.m_resultID && m_sectionID == o.m_sectionID; }
    /// Exact negation of operator==.
    bool operator!=(const XQResultID& o) const { return !(*this == o); }
    /// By result ID, then section ID.
    bool operator<(const XQResultID& o) const
    {
        return m_resultID < o.m_resultID || (m_resultID == o.m_resultID && m_sectionID < o.m_sectionID);
    }

private:
    int m_resultID;
    int m_sectionID;
};
