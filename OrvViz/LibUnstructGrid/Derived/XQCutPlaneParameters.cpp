/*
 * Holds the settings of a cutting plane together with a change counter that tells owners when
 * their computed cut is out of date. The setters here write their fields and raise the shared
 * m_version, either through XQSetParameter or, where two fields belong together, by comparing both
 * themselves and counting once. Copying and assignment carry the counter along, so a copy stands
 * for the same state as its source until one of them changes. Compare tests the counter before the
 * settings, and the pointer array finds records by ID.
 */
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQIntersectFunctions.h"
#include "LibUnstructGrid/Base/XQNumericFunctions.h"
#include "LibUnstructGrid/Derived/XQParameterChange.h"

// The float 0.1f widened to double is about 0.1000000015, not 0.1. SetGridSpacing compares
// exactly, so passing the double 0.1 with relative true to a fresh record counts as a change and
// takes the version from 0 to 1.
XQCutPlaneParameters::XQCutPlaneParameters()
    : m_description("Cutting plane"),
      m_pos(0.0, 0.0, 0.0),
      m_normal(0.0, 0.0, 1.0),
      m_gridSpacing(static_cast<double>(0.1f))
{
}

// The fields are listed by hand, so a new member has to be added here, in operator= and in
// Compare. One forgotten here would silently start from its default in the copy.
XQCutPlaneParameters::XQCutPlaneParameters(XQCutPlaneParameters const& other)
    : XQRefCountClass(other),
      m_id(other.m_id),
      m_description(other.m_description),
      m_pos(other.m_pos),
      m_normal(other.m_normal),
      m_mapScalarID(other.m_mapScalarID),
      m_usePerNodeScalarResult(other.m_usePerNodeScalarResult),
      m_contourLinesID(other.m_contourLinesID),
      m_usePerNodeVectorResult(other.m_usePerNodeVectorResult),
      m_mapVectorID(other.m_mapVectorID),
      m_computeGrid(other.m_computeGrid),
      m_gridSpacing(other.m_gridSpacing),
      m_gridSpacingRelative(other.m_gridSpacingRelative),
      m_gridOffsetI(other.m_gridOffsetI),
      m_gridOffsetJ(other.m_gridOffsetJ),
      m_gridRotation(other.m_gridRotation),
      m_visiblePartsOnly(other.m_visiblePartsOnly),
      m_alsoComputeForUndeformedModel(other.m_alsoComputeForUndeformedModel),
      m_elementVisibleMask(other.m_elementVisibleMask),
      m_elementVisibleCriterion(other.m_elementVisibleCriterion),
      m_removeDuplicateNodeDistThreshold(other.m_removeDuplicateNodeDistThreshold),
      m_useMappedVectorAsDisplacements(other.m_useMappedVectorAsDisplacements),
      m_precomputed(other.m_precomputed),
      m_perFrameMatrices(other.m_perFrameMatrices),
      m_version(other.m_version)
{
}

XQCutPlaneParameters& XQCutPlaneParameters::operator=(XQCutPlaneParameters const& other)
{
    if (this == &other) {
        return *this;
    }
    // The base class is not assigned, so the reference count stays that of this object and its
    // holders are unaffected.
    m_id = other.m_id;
    m_description = other.m_description;
    m_pos = other.m_pos;
    m_normal = other.m_normal;
    m_mapScalarID = other.m_mapScalarID;
    m_usePerNodeScalarResult = other.m_usePerNodeScalarResult;
    m_contourLinesID = other.m_contourLinesID;
    m_usePerNodeVectorResult = other.m_usePerNodeVectorResult;
    m_mapVectorID = other.m_mapVectorID;
    m_computeGrid = other.m_computeGrid;
    m_gridSpacing = other.m_gridSpacing;
    m_gridSpacingRelative = other.m_gridSpacingRelative;
    m_gridOffsetI = other.m_gridOffsetI;
    m_gridOffsetJ = other.m_gridOffsetJ;
    m_gridRotation = other.m_gridRotation;
    m_visiblePartsOnly = other.m_visiblePartsOnly;
    m_alsoComputeForUndeformedModel = other.m_alsoComputeForUndeformedModel;
    m_elementVisibleMask = other.m_elementVisibleMask;
    m_elementVisibleCriterion = other.m_elementVisibleCriterion;
    m_removeDuplicateNodeDistThreshold = other.m_removeDuplicateNodeDistThreshold;
    m_useMappedVectorAsDisplacements = other.m_useMappedVectorAsDisplacements;
    m_precomputed = other.m_precomputed;
    m_perFrameMatrices = other.m_perFrameMatrices;
    // The counter is replaced, not raised: a record at version 7 assigned from one at version 3
    // ends at 3. Owners therefore have to test for a different version, not for a larger one.
    m_version = other.m_version;
    return *this;
}

XQCutPlaneParameters::~XQCutPlaneParameters() = default;

// The field and m_version go to XQSetParameter together, so storing and counting cannot drift
// apart. A setter that wrote its field directly would leave owners showing the old cut.
void XQCutPlaneParameters::SetID(int id) { XQSetParameter(m_id, id, m_version); }
void XQCutPlaneParameters::SetDescription(XQString const& description)
{
    XQSetParameter(m_description, description, m_version);
}
// Position and normal are counted separately, so moving and tilting the plane can raise the
// version by two; an owner that looks only after both calls still recomputes once.
void XQCutPlaneParameters::SetPos(XQVector const& pos) { XQSetParameter(m_pos, pos, m_version); }
void XQCutPlaneParameters::SetNormal(XQVector const& normal) { XQSetParameter(m_normal, normal, m_version); }
void XQCutPlaneParameters::SetMapScalarID(XQResultID const& id) { XQSetParameter(m_mapScalarID, id, m_version); }
void XQCutPlaneParameters::SetUsePerNodeScalarResult(bool use)
{
    XQSetParameter(m_usePerNodeScalarResult, use, m_version);
}
void XQCutPlaneParameters::SetContourLinesID(XQResultID const& id)
{
    XQSetParameter(m_contourLinesID, id, m_version);
}
void XQCutPlaneParameters::SetUsePerNodeVectorResult(bool use)
{
    XQSetParameter(m_usePerNodeVectorResult, use, m_version);
}
void XQCutPlaneParameters::SetMapVectorID(XQResultID const& id) { XQSetParameter(m_mapVectorID, id, m_version); }
void XQCutPlaneParameters::SetComputeGrid(bool compute) { XQSetParameter(m_computeGrid, compute, m_version); }

void XQCutPlaneParameters::SetGridSpacing(double spacing, bool relative)
{
    // Both values are tested before either is stored, so going from (0.1f, true) to (5.0, false)
    // is one step, where two separate parameter calls would count two.
    if (m_gridSpacing == spacing && m_gridSpacingRelative == relative) {
        return;
    }
    m_gridSpacing = spacing;
    m_gridSpacingRelative = relative;
    ++m_version;
}

void XQCutPlaneParameters::SetGridOffsetI(double offset) { XQSetParameter(m_gridOffsetI, offset, m_version); }
void XQCutPlaneParameters::SetGridOffsetJ(double offset) { XQSetParameter(m_gridOffsetJ, offset, m_version); }
void XQCutPlaneParameters::SetGridRotation(double rotation) { XQSetParameter(m_gridRotation, rotation, m_version); }
void XQCutPlaneParameters::SetVisiblePartsOnly(bool only) { XQSetParameter(m_visiblePartsOnly, only, m_version); }
void XQCutPlaneParameters::SetAlsoComputeForUndeformedModel(bool also)
{
    XQSetParameter(m_alsoComputeForUndeformedModel, also, m_version);
}

void XQCutPlaneParameters::SetElementVisibleMask(unsigned char mask, unsigned char criterion)
{
    // With the default mask 0 and criterion 0, (flag AND 0) equals 0 for every element, so all are
    // selected. Mask 3 with criterion 1 selects flag 5 (5 AND 3 is 1) but not flag 3. A criterion
    // with a bit outside the mask can match no element.
    if (m_elementVisibleMask == mask && m_elementVisibleCriterion == criterion) {
        return;
    }
    m_elementVisibleMask = mask;
    m_elementVisibleCriterion = criterion;
    ++m_version;
}

void XQCutPlaneParameters::GetElementVisibleMask(unsigned char* mask, unsigned char* criterion) const
{
    if (mask) {
        *mask = m_elementVisibleMask;
    }
    if (criterion) {
        *criterion = m_elementVisibleCriterion;
    }
}

void XQCutPlaneParameters::SetRemoveDuplicateNodeDistThreshold(double threshold)
{
    XQSetParameter(m_removeDuplicateNodeDistThreshold, threshold, m_version);
}

void XQCutPlaneParameters::SetUseMappedVectorAsDisplacements(bool use)
{
    XQSetParameter(m_useMappedVectorAsDisplacements, use, m_version);
}

void XQCutPlaneParameters::SetPerFrameTransformationMatrices(XQMatrix4Array const& matrices)
{
    // There is no equality test, so handing over the same matrices again also makes owners
    // recompute.
    m_perFrameMatrices = matrices;
    ++m_version;
}

bool XQCutPlaneParameters::Compare(XQCutPlaneParameters const& o) const
{
    // Because the counter takes part, equal settings reached by different edits compare unequal:
    // changing the ID and back leaves version 2 against 0. The settings are still needed, since
    // SetPrecomputed changes one without counting and SetVersion can make counters agree. The
    // matrix array comes last, so it is compared only when everything else matches.
    return m_version == o.m_version && m_id == o.m_id && m_description == o.m_description &&
           XQPlanesEqual(m_pos, m_normal, o.m_pos, o.m_normal) && m_mapScalarID == o.m_mapScalarID &&
           m_usePerNodeScalarResult == o.m_usePerNodeScalarResult && m_contourLinesID == o.m_contourLinesID &&
           m_usePerNodeVectorResult == o.m_usePerNodeVectorResult && m_mapVectorID == o.m_mapVectorID &&
           m_computeGrid == o.m_computeGrid && XQFeq(m_gridSpacing, o.m_gridSpacing, XQ_DOUBLE_TOLERANCE) &&
           m_gridSpacingRelative == o.m_gridSpacingRelative &&
           XQFeq(m_gridOffsetI, o.m_gridOffsetI, XQ_DOUBLE_TOLERANCE) &&
           XQFeq(m_gridOffsetJ, o.m_gridOffsetJ, XQ_DOUBLE_TOLERANCE) &&
           XQFeq(m_gridRotation, o.m_gridRotation, XQ_DOUBLE_TOLERANCE) &&
           XQFeq(m_removeDuplicateNodeDistThreshold, o.m_removeDuplicateNodeDistThreshold, XQ_DOUBLE_TOLERANCE) &&
           m_alsoComputeForUndeformedModel == o.m_alsoComputeForUndeformedModel &&
           m_visiblePartsOnly == o.m_visiblePartsOnly && m_elementVisibleMask == o.m_elementVisibleMask &&
           m_elementVisibleCriterion == o.m_elementVisibleCriterion &&
           m_useMappedVectorAsDisplacements == o.m_useMappedVectorAsDisplacements &&
           m_precomputed == o.m_precomputed && m_perFrameMatrices == o.m_perFrameMatrices;
}

int XQCutPlaneParametersPtrArray::Find(int id) const
{
    for (int i = 0; i < m_nSize; ++i) {
        // Null entries are skipped. Since -1 is also the ID of a record not yet numbered, Find(-1)
        // returns the first such record, if there is one.
        if (m_pData[i] && m_pData[i]->GetID() == id) {
            return i;
        }
    }
    return -1;
}
