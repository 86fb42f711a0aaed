#pragma once

#include "LibUnstructGrid/Base/XQPartID.h"

/// Names a part in one state of one FEM model. Fields in order: geometry ID, part ID, state ID, FEM model
/// ID (all -1 by default). The constructors take state, FEM model, geometry, part, in that order.
class XQPartInstanceID
{
public:
    /// All -1.
    constexpr XQPartInstanceID() : m_geometryID(-1), m_partID(-1), m_stateID(-1), m_femModelID(-1) {}
    /// From state, FEM model, geometry and part IDs (note the argument order).
    constexpr XQPartInstanceID(int stateID, int femModelID, int geometryID, int partID)
        : m_geometryID(geometryID), m_partID(partID), m_stateID(stateID), m_femModelID(femModelID)
    {
    }
    /// Geometry and part from the part ID, then state and FEM model.
    XQPartInstanceID(const XQPartID& part, int stateID, int femModelID)
        : m_geometryID(part.GetGeometryID()), m_partID(part.GetPartID()), m_stateID(stateID), m_femModelID(femModelID)
    {
    }

    /// Sets state, FEM model, geometry and part IDs (note the argument order).
    void Set(int stateID, int femModelID, int geometryID, int partID)
    {
        m_geometryID = geometryID;
        m_partID = partID;
        m_stateID = stateID;
        m_femModelID = femModelID;
    }
    /// Geometry and part from the part ID, then state and FEM model.
    void Set(const XQPartID& part, int stateID, int femModelID) { Set(stateID, femModelID, part.GetGeometryID(), part.GetPartID()); }
    /// Replaces geometry and part ID only.
    void Set(const XQPartID& part) { m_geometryID = part.GetGeometryID(); m_partID = part.GetPartID(); }
    /// Copies every component.
    void Set(const XQPartInstanceID& o) { *this = o; }
    /// All -1.
    void SetInvalid() { m_geometryID = m_partID = m_stateID = m_femModelID = -1; }

    int GetGeometryID() const { return m_geometryID; }
    int GetPartID() const { return m_partID; }
    int GetStateID() const { return m_stateID; }
    int GetFEMModelID() const { return m_femModelID; }
    void SetGeometryID(int id) { m_geometryID = id; }
    void SetPartID(int id) { m_partID = id; }
    void SetStateID(int id) { m_stateID = id; }
    void SetFEMModelID(int id) { m_femModelID = id; }
    /// The geometry and part as a part ID.
    XQPartID AsPartID() const { return XQPartID(m_geometryID, m_partID); }

    /// Geometry and part ID >= 0, plus state ID with checkState and FEM model ID with checkFemModel.
    bool IsValid(bool checkState = false, bool checkFemModel = false) const
    {
        return m_geometryID >= 0 && m_partID >= 0 && (!checkState || m_stateID >= 0) &&
               (!checkFemModel || m_femModelID >= 0);
    }
    /// Geometry and part, then state (with compareState) and FEM model (with compareFemModel); with
    /// wildcards a negative component on either side matches anything.
    bool IsEqual(const XQPartInstanceID& o, bool compareState, bool compareFemModel, bool wildcards) const
    {
        return XQPartID::Match(m_geometryID, o.m_geometryID, wildcards) &&
               XQPartID::Match(m_partID, o.m_partID, wildcards) &&
               (!compareState || XQPartID::Match(m_stateID, o.m_stateID, wildcards)) &&
               (!compareFemModel || XQPartID::Match(m_femModelID, o.m_femModelID, wildcards));
    }

    /// Exact comparison of every component.
    bool operator==(const XQPartInstanceID& o) const
    {
        return m_geometryID == o.m_geometryID && m_partID == o.m_partID && m_stateID == o.m_stateID &&
               m_femModelID == o.m_femModelID;
    }
    /// Exact negation of operator==.
    bool operator!=(const XQPartInstanceID& o) const { return !(*this == o); }

private:
    int m_geometryID;
    int m_partID;
    int m_stateID;
    int m_femModelID;
};
