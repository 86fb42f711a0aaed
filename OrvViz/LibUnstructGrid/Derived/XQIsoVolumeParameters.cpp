#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Derived/XQParameterChange.h"

XQIsoVolumeParameters::XQIsoVolumeParameters() : m_description("Iso volume") {}

XQIsoVolumeParameters::XQIsoVolumeParameters(XQIsoVolumeParameters const& other) : XQRefCountClass(other)
{
    *this = other;
}

XQIsoVolumeParameters& XQIsoVolumeParameters::operator=(XQIsoVolumeParameters const& other)
{
    if (this == &other) {
        return *this;
    }
    m_id = other.m_id;
    m_description = other.m_description;
    m_minIsoScalarValue = other.m_minIsoScalarValue;
    m_maxIsoScalarValue = other.m_maxIsoScalarValue;
    m_isoScalarID = other.m_isoScalarID;
    m_mapScalarID = other.m_mapScalarID;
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

XQIsoVolumeParameters::~XQIsoVolumeParameters() = default;

void XQIsoVolumeParameters::SetID(int iID)
{
    ZRF_ASSERT(iID >= 0);
    XQSetParameter(m_id, iID, m_version);
}

void XQIsoVolumeParameters::SetDescription(XQString const& description)
{
    XQSetParameter(m_description, description, m_version);
}
void XQIsoVolumeParameters::SetMinIsoScalarValue(double value)
{
    XQSetParameter(m_minIsoScalarValue, value, m_version);
}
void XQIsoVolumeParameters::SetMaxIsoScalarValue(double value)
{
    XQSetParameter(m_maxIsoScalarValue, value, m_version);
}
void XQIsoVolumeParameters::SetIsoScalarID(XQResultID const& id) { XQSetParameter(m_isoScalarID, id, m_version); }
void XQIsoVolumeParameters::SetMapScalarID(XQResultID const& id) { XQSetParameter(m_mapScalarID, id, m_version); }
void XQIsoVolumeParameters::SetMapVectorID(XQResultID const& id) { XQSetParameter(m_mapVectorID, id, m_version); }
void XQIsoVolumeParameters::SetUsePerNodeScalarResultForCompute(bool use)
{
    XQSetParameter(m_usePerNodeForCompute, use, m_version);
}
void XQIsoVolumeParameters::SetUsePerNodeScalarResultForMap(bool use)
{
    XQSetParameter(m_usePerNodeForMap, use, m_version);
}
void XQIsoVolumeParameters::SetUsePerNodeVectorResult(bool use) { XQSetParameter(m_usePerNodeVector, use, m_version); }
void XQIsoVolumeParameters::SetVisiblePartsOnly(bool only) { XQSetParameter(m_visiblePartsOnly, only, m_version); }

void XQIsoVolumeParameters::SetElementVisibleMask(unsigned char mask, unsigned char criterion)
{
    if (m_elementVisibleMask == mask && m_elementVisibleCriterion == criterion) {
        return;
    }
    m_elementVisibleMask = mask;
    m_elementVisibleCriterion = criterion;
    ++m_version;
}

void XQIsoVolumeParameters::GetElementVisibleMask(unsigned char* pubElementVisibleMask,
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

bool XQIsoVolumeParameters::Compare(XQIsoVolumeParameters const& o) const
{
    return m_version == o.m_version && m_id == o.m_id && m_description == o.m_description &&
           XQFeq(m_minIsoScalarValue, o.m_minIsoScalarValue, XQ_DOUBLE_TOLERANCE) &&
           XQFeq(m_maxIsoScalarValue, o.m_maxIsoScalarValue, XQ_DOUBLE_TOLERANCE) &&
           m_isoScalarID == o.m_isoScalarID && m_mapScalarID == o.m_mapScalarID && m_mapVectorID == o.m_mapVectorID &&
           m_visiblePartsOnly == o.m_visiblePartsOnly && m_elementVisibleMask == o.m_elementVisibleMask &&
           m_elementVisibleCriterion == o.m_elementVisibleCriterion && m_precomputed == o.m_precomputed &&
           m_usePerNodeForCompute == o.m_usePerNodeForCompute && m_usePerNodeForMap == o.m_usePerNodeForMap &&
           m_usePerNodeVector == o.m_usePerNodeVector;
}

int XQIsoVolumeParametersPtrArray::Find(int id) const
{
    for (int i = 0; i < m_nSize; ++i) {
        if (m_pData[i] && m_pData[i]->GetID() == id) {
            return i;
        }
    }
    return -1;
}
