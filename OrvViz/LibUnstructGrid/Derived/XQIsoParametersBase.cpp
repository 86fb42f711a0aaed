/*
 * Holds the settings shared by iso extractions together with a version number that follows their
 * changes. Single-value setters hand the field, the new value and the version to one helper, while
 * the visibility mask and its criterion are set as a pair. Copying and comparing both include the
 * version, so a fresh copy compares equal to its source until one of them changes.
 */
#include "LibUnstructGrid/Derived/XQIsoParametersBase.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Derived/XQParameterChange.h"

XQIsoParametersBase::XQIsoParametersBase(char const* description) : m_description(description) {}

XQIsoParametersBase::XQIsoParametersBase(XQIsoParametersBase const& other) : XQRefCountClass(other)
{
    *this = other;
}

// Replaces the settings but does not assign the XQRefCountClass part. The version is copied, not
// raised, so it can go down: an object at 9 assigned from one at 4 is then at 4. The copy
// constructor runs through here too, so a new field needs adding only once for both.
XQIsoParametersBase& XQIsoParametersBase::operator=(XQIsoParametersBase const& other)
{
    if (this == &other) {
        return *this;
    }
    m_id = other.m_id;
    m_description = other.m_description;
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

XQIsoParametersBase::~XQIsoParametersBase() = default;

void XQIsoParametersBase::SetID(int iID)
{
    ZRF_ASSERT(iID >= 0);
    XQSetParameter(m_id, iID, m_version);
}

void XQIsoParametersBase::SetDescription(XQString const& description)
{
    XQSetParameter(m_description, description, m_version);
}
void XQIsoParametersBase::SetIsoScalarID(XQResultID const& id) { XQSetParameter(m_isoScalarID, id, m_version); }
void XQIsoParametersBase::SetMapScalarID(XQResultID const& id) { XQSetParameter(m_mapScalarID, id, m_version); }
void XQIsoParametersBase::SetMapVectorID(XQResultID const& id) { XQSetParameter(m_mapVectorID, id, m_version); }
void XQIsoParametersBase::SetUsePerNodeScalarResultForCompute(bool use)
{
    XQSetParameter(m_usePerNodeForCompute, use, m_version);
}
void XQIsoParametersBase::SetUsePerNodeScalarResultForMap(bool use)
{
    XQSetParameter(m_usePerNodeForMap, use, m_version);
}
void XQIsoParametersBase::SetUsePerNodeVectorResult(bool use) { XQSetParameter(m_usePerNodeVector, use, m_version); }
void XQIsoParametersBase::SetVisiblePartsOnly(bool only) { XQSetParameter(m_visiblePartsOnly, only, m_version); }

void XQIsoParametersBase::SetElementVisibleMask(unsigned char mask, unsigned char criterion)
{
    // The pair counts as one change: new values for both take the version from 4 to 5, and setting
    // the same pair again leaves it at 5.
    if (m_elementVisibleMask == mask && m_elementVisibleCriterion == criterion) {
        return;
    }
    m_elementVisibleMask = mask;
    m_elementVisibleCriterion = criterion;
    ++m_version;
}

void XQIsoParametersBase::GetElementVisibleMask(unsigned char* pubElementVisibleMask,
                                                unsigned char* pubElementVisibleCriterion) const
{
    ZRF_ASSERT(pubElementVisibleMask);
    ZRF_ASSERT(pubElementVisibleCriterion);
    // Each pointer is checked by itself, so a null one is passed over and the other is still
    // filled.
    if (pubElementVisibleMask) {
        *pubElementVisibleMask = m_elementVisibleMask;
    }
    if (pubElementVisibleCriterion) {
        *pubElementVisibleCriterion = m_elementVisibleCriterion;
    }
}

// Equal settings are not enough, as the versions must match too: a mask changed and then set back
// leaves the version two higher and the objects unequal. A field added to the assignment belongs
// here as well.
bool XQIsoParametersBase::CompareShared(XQIsoParametersBase const& o) const
{
    return m_version == o.m_version && m_id == o.m_id && m_description == o.m_description &&
           m_isoScalarID == o.m_isoScalarID && m_mapScalarID == o.m_mapScalarID && m_mapVectorID == o.m_mapVectorID &&
           m_visiblePartsOnly == o.m_visiblePartsOnly && m_elementVisibleMask == o.m_elementVisibleMask &&
           m_elementVisibleCriterion == o.m_elementVisibleCriterion && m_precomputed == o.m_precomputed &&
           m_usePerNodeForCompute == o.m_usePerNodeForCompute && m_usePerNodeForMap == o.m_usePerNodeForMap &&
           m_usePerNodeVector == o.m_usePerNodeVector;
}
