#pragma once

#include "LibUnstructGrid/Derived/XQIsoParametersBase.h"

// Settings of one isosurface: the shared iso settings, the level extracted and the result drawn as contour
// lines on it. Setters raise the version only when the stored value changes.
class XQIsoSurfaceParameters : public XQIsoParametersBase
{
public:
    // Defaults: ID -1, "Iso surface", level 0, no results, per-node switches on, version 0.
    XQIsoSurfaceParameters();
    // Copies every field, ID and version included; the copy has its own reference count.
    XQIsoSurfaceParameters(XQIsoSurfaceParameters const& other);
    // Copies every field, ID and version included.
    XQIsoSurfaceParameters& operator=(XQIsoSurfaceParameters const& other);
    ~XQIsoSurfaceParameters() override;

    // The level.
    void SetIsoScalarValue(double value);
    double GetIsoScalarValue() const { return m_isoScalarValue; }
    // Scalar result drawn as contour lines on the surface.
    void SetContourLinesID(XQResultID const& id);
    XQResultID const& GetContourLinesID() const { return m_contourLinesID; }

    // True when every field, the version first, is equal (the level with the relative tolerance 1e-12).
    bool Compare(XQIsoSurfaceParameters const& other) const;

private:
    double m_isoScalarValue = 0.0;
    XQResultID m_contourLinesID;
};

// Pointer array of isosurface records; the array itself holds no references.
class XQIsoSurfaceParametersPtrArray : public XQIsoParametersPtrArray<XQIsoSurfaceParameters>
{
};
