#pragma once

/// Names one geometry that a reader is to deliver: its ID, the state in which it is wanted and the FEM
/// model it belongs to (-1: not set).
class XQFEMGeometrySpec
{
public:
    /// All IDs -1.
    XQFEMGeometrySpec() = default;
    XQFEMGeometrySpec(const XQFEMGeometrySpec&) = default;
    XQFEMGeometrySpec& operator=(const XQFEMGeometrySpec&) = default;
    virtual ~XQFEMGeometrySpec() = default;

    int m_geometryID = -1;  ///< geometry to deliver; the reader gives the filled geometry this ID
    int m_stateID = -1;     ///< state in which the geometry is wanted
    int m_femModelID = -1;  ///< FEM model the geometry belongs to
};
