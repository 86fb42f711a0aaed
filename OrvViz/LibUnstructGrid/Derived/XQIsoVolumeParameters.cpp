/*
 * Keeps the lower and upper bound of an isovolume beside the shared settings. Each setter passes
 * on just its own bound and the version counter, so the two bounds are not checked against each
 * other here. A new field must be added to the copy constructor, the assignment and Compare.
 */
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Derived/XQParameterChange.h"

XQIsoVolumeParameters::XQIsoVolumeParameters() : XQIsoParametersBase("Iso volume") {}

XQIsoVolumeParameters::XQIsoVolumeParameters(XQIsoVolumeParameters const& other)
    : XQIsoParametersBase(other)
    , m_minIsoScalarValue(other.m_minIsoScalarValue)
    , m_maxIsoScalarValue(other.m_maxIsoScalarValue)
{
}

XQIsoVolumeParameters& XQIsoVolumeParameters::operator=(XQIsoVolumeParameters const& other)
{
    if (this == &other) {
        return *this;
    }
    // The bounds below are copied directly, because the setters could count on from the version
    // taken over here.
    XQIsoParametersBase::operator=(other);
    m_minIsoScalarValue = other.m_minIsoScalarValue;
    m_maxIsoScalarValue = other.m_maxIsoScalarValue;
    return *this;
}

XQIsoVolumeParameters::~XQIsoVolumeParameters() = default;

void XQIsoVolumeParameters::SetMinIsoScalarValue(double value)
{
    XQSetParameter(m_minIsoScalarValue, value, Version());
}
void XQIsoVolumeParameters::SetMaxIsoScalarValue(double value)
{
    XQSetParameter(m_maxIsoScalarValue, value, Version());
}

bool XQIsoVolumeParameters::Compare(XQIsoVolumeParameters const& o) const
{
    return CompareShared(o) && XQFeq(m_minIsoScalarValue, o.m_minIsoScalarValue, XQ_DOUBLE_TOLERANCE) &&
           XQFeq(m_maxIsoScalarValue, o.m_maxIsoScalarValue, XQ_DOUBLE_TOLERANCE);
}
