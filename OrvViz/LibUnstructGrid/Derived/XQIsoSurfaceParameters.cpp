#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Derived/XQParameterChange.h"

XQIsoSurfaceParameters::XQIsoSurfaceParameters() : m_description("Iso surface") {}

XQIsoSurfaceParameters::XQIsoSurfaceParameters(XQIsoSurfaceParameters const& other) : XQRefCountClass(other)
{
    *this = other;
}

XQIsoSurfaceParameters& XQIsoSurfaceParameters::operator=(XQIsoSurfaceParameters const& other)
{
    if (this == &other) {
        return *this;
    }
    m_id = other.m_id;
    m_description = other.m_description;
    m_isoScalarValue = other.m_isoScalarValue;
    m_isoScalarID = other.m_isoScalarID;
    m_mapScalarID = other.m_mapScalarID;
    m_contourLinesID = other.m_contourLinesID;
    m_mapVectorID = other.m_mapVectorID;
    m_usePerNodeForCompute = other.m_usePerNodeForCompute;
    m_usePerNodeForMap = other.m_usePerNodeForMap;
    m_usePerNodeVector = other.m_usePerNodeVector;
    m_visiblePartsOnly = other.m_visiblePartsOnly;
    m_elementVisibleMask = other.m_elementVisibleMask;
    m_elementVisibleCriterion = other.m_elementVisibleCriterion;
    m_version = other.m_version;
    m_precomputed = other.m_precomputed;
    return *this;
}

XQIsoSurfaceParameters::~XQIsoSurfaceParameters() = default;

void XQIsoSurfaceParameters::SetID(int iID)
{
    ZRF_ASSERT(iID >= 0);
    XQSetParameter(m_id, iID, m_version);
}

void XQIsoSurfaceParameters::SetDescription(XQString const& description)
{
    XQSetParameter(m_description, description, m_version);
}
void XQIsoSurfaceParameters::SetIsoScalarValue(double value) { XQSetParameter(m_isoScalarValue, value, m_version); }
void XQIsoSurfaceParameters::SetIsoScalarID(XQResultID const& id) { XQSetParameter(m_isoScalarID, id, m_version); }
void XQIsoSurfaceParameters::SetMapScalarID(XQResultID const& id) { XQSetParameter(m_mapScalarID, id, m_version); }
void XQIsoSurfaceParameters::SetContourLinesID(XQResultID const& id)
{
    XQSetParameter(m_contourLinesID, id, m_version);
}
void XQIsoSurfaceParameters::SetMapVectorID(XQResultID const& id) { XQSetParameter(m_mapVectorID, id, m_version); }
void XQIsoSurfaceParameters::SetUsePerNodeScalarResultForCompute(bool use)
{
    XQSetParameter(m_usePerNodeForCompute, use, m_version);
}
void XQIsoSurfaceParameters::SetUsePerNodeScalarResultForMap(bool use)
{
    XQSetParameter(m_usePerNodeForMap, use, m_version);
}
void XQIsoSurfaceParameters::SetUsePerNodeVectorResult(bool use) { XQSetParameter(m_usePerNodeVector, use, m_version); }
void XQIsoSurfaceParameters::SetVisiblePartsOnly(bool only) { XQSetParameter(m_visiblePartsOnly, only, m_version); }

void XQIsoSurfaceParameters::SetElementVisibleMask(unsigned char mask, unsigned char criterion)
{
    if (m_elementVisibleMask == mask && m_elementVisibleCriterion == criterion) {
        return;
    }
    m_elementVisibleMask = mask;
    m_elementVisibleCriterion = criterion;
    ++m_version;
}

void XQIsoSurfaceParameters::GetElementVisibleMask(unsigned char* pubElementVisibleMask,
                                                   unsigned char* pubElementVisibleCriterion) const
{
    ZRF_ASSERT(pubElementVisibleMask);
    ZRF_ASSERT(pubElementVisibleCriterion);
    if (pubElementVisibleMask) {
        *pubElementVisibleMask = m_elementVisibleMask;
    }
    if (pubElementVisibleCriterion) {
        *pubElementVisibleCriterion = m_elementVisibleCriterion;
    }
}

bool XQIsoSurfaceParameters::Compare(XQIsoSurfaceParameters const& o) const
{
    return m_version == o.m_version && m_id == o.m_id && m_description == o.m_description &&
           XQFeq(m_isoScalarValue, o.m_isoScalarValue, XQ_DOUBLE_TOLERANCE) && m_isoScalarID == o.m_isoScalarID &&
           m_mapScalarID == o.m_mapScalarID && m_contourLinesID == o.m_contourLinesID &&
           m_mapVectorID == o.m_mapVectorID && m_visiblePartsOnly == o.m_visiblePartsOnly &&
           m_elementVisibleMask == o.m_elementVisibleMask && m_elementVisibleCriterion == o.m_elementVisibleCriterion &&
           m_precomputed == o.m_precomputed && m_usePerNodeForCompute == o.m_usePerNodeForCompute &&
           m_usePerNodeForMap == o.m_usePerNodeForMap && m_usePerNodeVector == o.m_usePerNodeVector;
}

int XQIsoSurfaceParametersPtrArray::Find(int id) const
{
    for (int i = 0; i < m_nSize; ++i) {
        if (m_pData[i] && m_pData[i]->GetID() == id) {
            return i;
        }
    }
    return -1;
}
