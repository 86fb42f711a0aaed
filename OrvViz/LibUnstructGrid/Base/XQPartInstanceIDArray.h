#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQPartInstanceID.h"

/// Part instance IDs kept as four parallel integer lists (state, FEM model, geometry and part IDs) of
/// equal count.
class XQPartInstanceIDArray
{
public:
    XQPartInstanceIDArray() = default;

    /// Number of entries.
    int GetNumItems() const { return m_geometryIDs.GetNumItems(); }
    /// Capacity of the geometry-ID list.
    int GetNumAllocated() const { return m_geometryIDs.GetNumAllocated(); }
    /// Entry i (unchecked).
    XQPartInstanceID Get(int i) const
    {
        return XQPartInstanceID(m_stateIDs[i], m_femModelIDs[i], m_geometryIDs[i], m_partIDs[i]);
    }
    /// Overwrites entry i (unchecked).
    void Set(int i, const XQPartInstanceID& id);
    /// Appends an entry, each list growing by its own step.
    void AddGrow(const XQPartInstanceID& id);
    /// Alloc on all four lists.
    void Alloc(int n, int growBy = -1, bool setCount = false);
    /// Realloc on all four lists.
    void Realloc(int n, int growBy = -1, bool setCount = false);
    /// Free on all four lists.
    void Free();
    /// Sets the count of all four lists.
    void SetNumItems(int n);
    /// Index of the first entry that IsEqual()s the ID under the flags, or -1.
    int Find(const XQPartInstanceID& id, bool compareState, bool compareFemModel, bool wildcards) const;

    const XQIntArray& GetStateIDs() const { return m_stateIDs; }
    const XQIntArray& GetFEMModelIDs() const { return m_femModelIDs; }
    const XQIntArray& GetGeometryIDs() const { return m_geometryIDs; }
    const XQIntArray& GetPartIDs() const { return m_partIDs; }

private:
    XQIntArray m_stateIDs;
    XQIntArray m_femModelIDs;
    XQIntArray m_geometryIDs;
    XQIntArray m_partIDs;
};
