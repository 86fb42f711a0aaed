#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Xqf/XQFStepInfo.h"

/// One step of the geometry block: the face set blocks and element blocks that form the model from the
/// step's number on. The parts of a step are numbered from 0: the face sets first, then the element
/// blocks, each in list order.
class XQFLumarqGeometryStep : public XQFStepInfo
{
public:
    XQFLumarqGeometryStep() = default;
    ~XQFLumarqGeometryStep() override = default;

    /// The geometry ID, or the step number when it is below 0.
    int GetGeometryID() const { return m_geometryID >= 0 ? m_geometryID : m_stepNumber; }
    /// Number of parts: face sets plus element blocks.
    int GetNumParts() const { return m_faceSetIDs.GetNumItems() + m_elementBlockIDs.GetNumItems(); }

    /// "%GEOMETRY_ID"; below 0 means not given.
    int m_geometryID = -1;
    /// IDs of the step's indexed face set blocks.
    XQIntArray m_faceSetIDs;
    /// IDs of the step's element blocks.
    XQIntArray m_elementBlockIDs;
};
