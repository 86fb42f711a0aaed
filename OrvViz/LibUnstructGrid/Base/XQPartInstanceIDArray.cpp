/*
 * Applies every change to four parallel integer lists, so that one index describes the same part
 * instance in each of them. Changing a list on its own would break this pairing, on which Get and
 * Find depend.
 */
#include "LibUnstructGrid/Base/XQPartInstanceIDArray.h"

void XQPartInstanceIDArray::Set(int i, const XQPartInstanceID& id)
{
    m_stateIDs[i] = id.GetStateID();
    m_femModelIDs[i] = id.GetFEMModelID();
    m_geometryIDs[i] = id.GetGeometryID();
    m_partIDs[i] = id.GetPartID();
}

void XQPartInstanceIDArray::AddGrow(const XQPartInstanceID& id)
{
    m_stateIDs.AddGrow(id.GetStateID());
    m_femModelIDs.AddGrow(id.GetFEMModelID());
    m_geometryIDs.AddGrow(id.GetGeometryID());
    m_partIDs.AddGrow(id.GetPartID());
}

void XQPartInstanceIDArray::Alloc(int n, int growBy, bool setCount)
{
    m_stateIDs.Alloc(n, growBy, setCount);
    m_femModelIDs.Alloc(n, growBy, setCount);
    m_geometryIDs.Alloc(n, growBy, setCount);
    m_partIDs.Alloc(n, growBy, setCount);
}

void XQPartInstanceIDArray::Realloc(int n, int growBy, bool setCount)
{
    m_stateIDs.Realloc(n, growBy, setCount);
    m_femModelIDs.Realloc(n, growBy, setCount);
    m_geometryIDs.Realloc(n, growBy, setCount);
    m_partIDs.Realloc(n, growBy, setCount);
}

void XQPartInstanceIDArray::Free()
{
    m_stateIDs.Free();
    m_femModelIDs.Free();
    m_geometryIDs.Free();
    m_partIDs.Free();
}

void XQPartInstanceIDArray::SetNumItems(int n)
{
    m_stateIDs.SetNumItems(n);
    m_femModelIDs.SetNumItems(n);
    m_geometryIDs.SetNumItems(n);
    m_partIDs.SetNumItems(n);
}

int XQPartInstanceIDArray::Find(const XQPartInstanceID& id, bool compareState, bool compareFemModel,
                                bool wildcards) const
{
    // The geometry list's count stands for all four lists.
    const int n = m_geometryIDs.GetNumItems();
    for (int i = 0; i < n; ++i) {
        // Linear search over entries reassembled by Get. With wildcards, negative components in
        // stored entries match too, so an early entry of all -1 is returned ahead of a later exact
        // match.
        if (Get(i).IsEqual(id, compareState, compareFemModel, wildcards)) {
            return i;
        }
    }
    return -1;
}
