/*
 * Keeps the level and the contour result of an isosurface beside the shared settings. The setters
 * hand the base's version counter to XQSetParameter with the new value, while copying takes the
 * source's version as it stands. A new field must be added to the copy constructor, the assignment
 * and Compare.
 */
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Derived/XQParameterChange.h"

XQIsoSurfaceParameters::XQIsoSurfaceParameters() : XQIsoParametersBase("Iso surface") {}

XQIsoSurfaceParameters::XQIsoSurfaceParameters(XQIsoSurfaceParameters const& other)
    : XQIsoParametersBase(other)
    , m_isoScalarValue(other.m_isoScalarValue)
    , m_contourLinesID(other.m_contourLinesID)
{
}

XQIsoSurfaceParameters& XQIsoSurfaceParameters::operator=(XQIsoSurfaceParameters const& other)
{
    if (this == &other) {
        return *this;
    }
    // The base part brings the source's ID and version, so the assignment is not counted as a
    // further change.
    XQIsoParametersBase::operator=(other);
    m_isoScalarValue = other.m_isoScalarValue;
    m_contourLinesID = other.m_contourLinesID;
    return *this;
}

XQIsoSurfaceParameters::~XQIsoSurfaceParameters() = default;

void XQIsoSurfaceParameters::SetIsoScalarValue(double value) { XQSetParameter(m_isoScalarValue, value, Version()); }
void XQIsoSurfaceParameters::SetContourLinesID(XQResultID const& id)
{
    XQSetParameter(m_contourLinesID, id, Version());
}

bool XQIsoSurfaceParameters::Compare(XQIsoSurfaceParameters const& o) const
{
    return CompareShared(o) && XQFeq(m_isoScalarValue, o.m_isoScalarValue, XQ_DOUBLE_TOLERANCE) &&
           m_contourLinesID == o.m_contourLinesID;
}
