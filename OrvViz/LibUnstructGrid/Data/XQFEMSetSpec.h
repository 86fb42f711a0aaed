#pragma once

#include "LibUnstructGrid/Data/XQDataFEMGeometryPtrArray.h"

/// Names one element set that a reader is to deliver and the geometries whose parts its items refer to.
/// Holds one reference to each geometry.
class XQFEMSetSpec
{
public:
    /// Set ID -1, no geometries.
    XQFEMSetSpec() = default;
    /// Copies the set ID and references the source's geometries.
    XQFEMSetSpec(const XQFEMSetSpec& other);
    /// Copies the set ID and replaces the geometries by the source's.
    XQFEMSetSpec& operator=(const XQFEMSetSpec& other);
    /// Releases every geometry.
    virtual ~XQFEMSetSpec();

    /// Releases every geometry held, then appends the given ones in order, referencing each (null
    /// entries stay null).
    void SetFEMGeometries(const XQDataFEMGeometryPtrArray& geometries);
    /// The geometries.
    const XQDataFEMGeometryPtrArray& GetFEMGeometries() const { return m_femGeometries; }
    /// The first non-null geometry with the ID, or null.
    XQDataFEMGeometry* GetFEMGeometryByID(int id) const;

    int m_setID = -1;  ///< set to deliver (ID of an XQDataSetInfo)

private:
    void ReleaseGeometries();

    XQDataFEMGeometryPtrArray m_femGeometries;
};
