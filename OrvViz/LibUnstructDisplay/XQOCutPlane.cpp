#include "LibUnstructDisplay/XQOCutPlane.h"

#include "LibCore/zrfPlane.h"
#include "LibCore/zrfRay.h"
#include "LibCore/zrfRayDistanceFilter.h"
#include "LibRender/zrfRayClipping.h"
#include "LibUnstructDisplay/XQODerivedObjectList.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Base/XQMatrix4Array.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"

#include <algorithm>
#include <vector>

namespace {

const char* const CUT_PLANE_DRAW_STYLE_STRINGS[] = {"surface", "surface_mesh", "surface_outline_mesh", "line",
                                                     "outline"};
const int CUT_PLANE_DRAW_STYLE_COUNT = 5;

#define XQ_CUT_PLANE_ASSERT_SIZES() \
    XQ_ASSERT_TEXT(m_apParameters.GetSize() == m_apAttributes.GetSize(), \
                   "m_apParameters.GetSize() == m_apAttributes.GetSize()")

} // namespace

int XQDrawStyleFromString(const XQString& text)
{
    XQString lower(text);
    lower.ToLower();
    for (int style = 0; style < CUT_PLANE_DRAW_STYLE_COUNT; ++style) {
        if (lower == XQString(CUT_PLANE_DRAW_STYLE_STRINGS[style])) {
            return style;
        }
    }
    return XQ_CPDS_SURFACE;
}

XQString XQDrawStyleToString(int drawStyle)
{
    if (drawStyle < 0 || drawStyle >= CUT_PLANE_DRAW_STYLE_COUNT) {
        drawStyle = XQ_CPDS_SURFACE;
    }
    return XQString(CUT_PLANE_DRAW_STYLE_STRINGS[drawStyle]);
}

// ---------------------------------------------------------------------------------------------------------

XQCutPlaneAttributes::XQCutPlaneAttributes(const XQCutPlaneAttributes& other) : XQRefCountClass()
{
    *this = other;
}

XQCutPlaneAttributes& XQCutPlaneAttributes::operator=(const XQCutPlaneAttributes& other)
{
    visible = other.visible;
    highlight = other.highlight;
    planeSurfaceVisible = other.planeSurfaceVisible;
    crinkleCutSurface = other.crinkleCutSurface;
    drawStyle = other.drawStyle;
    opacity = other.opacity;
    specularIntensity = other.specularIntensity;
    surfaceColor = other.surfaceColor;
    useSourcePartColor = other.useSourcePartColor;
    clipping = other.clipping;
    showVectors = other.showVectors;
    showGridVectors = other.showGridVectors;
    gridLinesVisible = other.gridLinesVisible;
    projectVectorsOnPlane = other.projectVectorsOnPlane;
    return *this;
}

XQCutPlaneAttributes::~XQCutPlaneAttributes() = default;

void XQCutPlaneAttributes::SetDrawStyleFromString(XQString text)
{
    drawStyle = XQDrawStyleFromString(text);
}

XQString XQCutPlaneAttributes::GetDrawStyleAsString() const
{
    return XQDrawStyleToString(drawStyle);
}

// ---------------------------------------------------------------------------------------------------------

XQCutPlaneManager::XQCutPlaneManager() = default;

XQCutPlaneManager::~XQCutPlaneManager()
{
    RemoveAll();
}

bool XQCutPlaneManager::IsValidIndex(int index) const
{
    return index >= 0 && index < m_apParameters.GetSize() && index < m_apAttributes.GetSize() &&
           m_apParameters[index] && m_apAttributes[index];
}

#define XQ_CUT_PLANE_CHECK_INDEX(value) \
    XQ_ASSERT_TEXT_RETURN_VALUE(IsValidIndex(index), "iIndex >= 0 && iIndex < m_apParameters.GetSize()", value)
#define XQ_CUT_PLANE_CHECK_INDEX_VOID() \
    XQ_ASSERT_TEXT_RETURN(IsValidIndex(index), "iIndex >= 0 && iIndex < m_apParameters.GetSize()")

int XQCutPlaneManager::Add(XQCutPlaneParameters* parameters, XQCutPlaneAttributes* attributes)
{
    ZRF_ASSERT_RETURN_VALUE(parameters && attributes, -1);
    if (parameters->GetID() < 0) {
        const int id = XQDerivedObjectList::LowestFreeID(m_apParameters, 0);
        if (id < 0) {
            return -1;
        }
        parameters->SetID(id);
    }
    parameters->addRef();
    attributes->addRef();
    const int index = m_apParameters.Add(parameters);
    const int attributeIndex = m_apAttributes.Add(attributes);
    XQ_ASSERT_TEXT(index == attributeIndex, "iIndex1 == iIndex2");
    return index;
}

int XQCutPlaneManager::Add(int id, bool copyFromActive)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(id >= -1, "iID >= -1", -1);
    if (id == -1) {
        id = XQDerivedObjectList::LowestFreeID(m_apParameters, 0);
        if (id < 0) {
            return -1;
        }
    } else if (m_apParameters.Find(id) >= 0) {
        return -1;
    }

    auto* parameters = new XQCutPlaneParameters;
    auto* attributes = new XQCutPlaneAttributes;
    parameters->addRef();
    attributes->addRef();
    const int active = FindActive();
    if (copyFromActive && active >= 0) {
        *parameters = *m_apParameters[active];
        *attributes = *m_apAttributes[active];
    }
    parameters->SetID(id);
    const int index = m_apParameters.Add(parameters);
    const int attributeIndex = m_apAttributes.Add(attributes);
    XQ_ASSERT_TEXT(index == attributeIndex, "iIndex1 == iIndex2");
    m_activeID = id;
    return index;
}

void XQCutPlaneManager::Remove(int index)
{
    if (index == -1) {
        for (int i = 0; i < m_apParameters.GetSize(); ++i) {
            XQRefCountClass::SafeRelease(m_apParameters[i]);
        }
        for (int i = 0; i < m_apAttributes.GetSize(); ++i) {
            XQRefCountClass::SafeRelease(m_apAttributes[i]);
        }
        m_apParameters.RemoveAll();
        m_apAttributes.RemoveAll();
        m_activeID = -1;
        return;
    }
    XQ_ASSERT_TEXT_RETURN(index >= 0 && index < m_apParameters.GetSize() && index < m_apAttributes.GetSize(),
                          "(iIndex >= 0) && (iIndex < m_apParameters.GetSize())");
    const bool wasActive = m_apParameters[index] && m_activeID >= 0 && m_apParameters[index]->GetID() == m_activeID;
    XQRefCountClass::SafeRelease(m_apParameters[index]);
    XQRefCountClass::SafeRelease(m_apAttributes[index]);
    m_apParameters.RemoveAt(index);
    m_apAttributes.RemoveAt(index);
    if (wasActive) {
        const int next = XQDerivedObjectList::IndexToActivateAfterRemoval(index, m_apParameters.GetSize());
        m_activeID = next >= 0 && m_apParameters[next] ? m_apParameters[next]->GetID() : -1;
    }
}

bool XQCutPlaneManager::RemoveByID(int id)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(id >= 0, "iID >= 0", false);
    const int index = Find(id);
    if (index < 0) {
        return false;
    }
    Remove(index);
    return true;
}

void XQCutPlaneManager::RemoveAll()
{
    Remove(-1);
}

int XQCutPlaneManager::GetNumPlanes() const
{
    XQ_CUT_PLANE_ASSERT_SIZES();
    return m_apParameters.GetSize();
}

int XQCutPlaneManager::Find(int id) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(id >= 0, "iPlaneID >= 0", -1);
    return m_apParameters.Find(id);
}

int XQCutPlaneManager::FindNextID(int start) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(start >= 0, "iStartID >= 0", -1);
    return XQDerivedObjectList::LowestFreeID(m_apParameters, start);
}

void XQCutPlaneManager::SetActive(int index)
{
    XQ_CUT_PLANE_CHECK_INDEX_VOID();
    m_activeID = m_apParameters[index]->GetID();
}

int XQCutPlaneManager::FindActive() const
{
    if (m_activeID < 0) {
        return -1;
    }
    return m_apParameters.Find(m_activeID);
}

bool XQCutPlaneManager::SetActiveID(int id)
{
    if (id == -1) {
        m_activeID = -1;
        return true;
    }
    if (id < 0 || m_apParameters.Find(id) < 0) {
        return false;
    }
    m_activeID = id;
    return true;
}

XQCutPlaneParameters* XQCutPlaneManager::GetParameters(int index)
{
    XQ_CUT_PLANE_CHECK_INDEX(nullptr);
    return m_apParameters[index];
}

const XQCutPlaneParameters* XQCutPlaneManager::GetParameters(int index) const
{
    XQ_CUT_PLANE_CHECK_INDEX(nullptr);
    return m_apParameters[index];
}

XQCutPlaneAttributes* XQCutPlaneManager::GetAttributes(int index)
{
    XQ_ASSERT_TEXT_RETURN_VALUE(IsValidIndex(index), "iIndex >= 0 && iIndex < m_apAttributes.GetSize()", nullptr);
    return m_apAttributes[index];
}

const XQCutPlaneAttributes* XQCutPlaneManager::GetAttributes(int index) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(IsValidIndex(index), "iIndex >= 0 && iIndex < m_apAttributes.GetSize()", nullptr);
    return m_apAttributes[index];
}

void XQCutPlaneManager::SetID(int index, int id)
{
    XQ_CUT_PLANE_CHECK_INDEX_VOID();
    m_apParameters[index]->SetID(id);
}

int XQCutPlaneManager::GetID(int index) const
{
    XQ_CUT_PLANE_CHECK_INDEX(-1);
    return m_apParameters[index]->GetID();
}

void XQCutPlaneManager::SetDescription(int index, const XQString& description)
{
    XQ_CUT_PLANE_CHECK_INDEX_VOID();
    m_apParameters[index]->SetDescription(description);
}

XQString XQCutPlaneManager::GetDescription(int index) const
{
    XQ_CUT_PLANE_CHECK_INDEX(XQString());
    return m_apParameters[index]->GetDescription();
}

void XQCutPlaneManager::SetPos(int index, const XQVector& pos)
{
    XQ_CUT_PLANE_CHECK_INDEX_VOID();
    m_apParameters[index]->SetPos(pos);
}

XQVector XQCutPlaneManager::GetPos(int index) const
{
    XQ_CUT_PLANE_CHECK_INDEX(XQVector());
    return m_apParameters[index]->GetPos();
}

void XQCutPlaneManager::SetNormal(int index, const XQVector& normal)
{
    XQ_CUT_PLANE_CHECK_INDEX_VOID();
    m_apParameters[index]->SetNormal(normal);
}

XQVector XQCutPlaneManager::GetNormal(int index) const
{
    XQ_CUT_PLANE_CHECK_INDEX(XQVector());
    return m_apParameters[index]->GetNormal();
}

XQResultID XQCutPlaneManager::GetMapScalarID(int index) const
{
    XQ_CUT_PLANE_CHECK_INDEX(XQResultID());
    return m_apParameters[index]->GetMapScalarID();
}

XQResultID XQCutPlaneManager::GetMapVectorID(int index) const
{
    XQ_CUT_PLANE_CHECK_INDEX(XQResultID());
    return m_apParameters[index]->GetMapVectorID();
}

bool XQCutPlaneManager::ValidateIdxAndGetRange(int index, int* first, int* last) const
{
    return XQDerivedObjectList::ValidateIndexRange(index, GetNumPlanes(), first, last);
}

// Runs body(i) for every valid plane index in the bulk range of index.
#define XQ_CUT_PLANE_FOR_RANGE(body) \
    int first = 0; \
    int last = -1; \
    if (!ValidateIdxAndGetRange(index, &first, &last)) { \
        return; \
    } \
    for (int i = first; i <= last; ++i) { \
        if (!IsValidIndex(i)) { \
            continue; \
        } \
        body; \
    }

void XQCutPlaneManager::SetParameters(int index, const XQCutPlaneParameters& parameters)
{
    XQ_CUT_PLANE_FOR_RANGE(*m_apParameters[i] = parameters)
}

void XQCutPlaneManager::SetAttributes(int index, const XQCutPlaneAttributes& attributes)
{
    XQ_CUT_PLANE_FOR_RANGE(*m_apAttributes[i] = attributes)
}

void XQCutPlaneManager::SetMapScalarID(int index, const XQResultID& id)
{
    XQ_CUT_PLANE_FOR_RANGE(m_apParameters[i]->SetMapScalarID(id))
}

void XQCutPlaneManager::SetMapVectorID(int index, const XQResultID& id)
{
    XQ_CUT_PLANE_FOR_RANGE(m_apParameters[i]->SetMapVectorID(id))
}

void XQCutPlaneManager::ForceRecompute(int index)
{
    XQ_CUT_PLANE_FOR_RANGE(m_apParameters[i]->IncreaseVersion())
}

#undef XQ_CUT_PLANE_FOR_RANGE

void XQCutPlaneManager::SetElementVisibleMask(unsigned char mask, unsigned char criterion)
{
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (m_apParameters[i]) {
            m_apParameters[i]->SetElementVisibleMask(mask, criterion);
        }
    }
}

int XQCutPlaneManager::FindMapScalarID(const XQResultID& id) const
{
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (m_apParameters[i] && m_apParameters[i]->GetMapScalarID() == id) {
            return i;
        }
    }
    return -1;
}

int XQCutPlaneManager::FindMapVectorID(const XQResultID& id) const
{
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (m_apParameters[i] && m_apParameters[i]->GetMapVectorID() == id) {
            return i;
        }
    }
    return -1;
}

int XQCutPlaneManager::GetAllReferencedScalarIDs(XQResultIDArray* ids) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(ids, "paScalarIDs", 0);
    ids->Free();
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        const XQCutPlaneParameters* parameters = m_apParameters[i];
        if (!parameters) {
            continue;
        }
        if (parameters->GetMapScalarID().IsValid()) {
            ids->AddUniqueGrow(parameters->GetMapScalarID());
        }
        if (parameters->GetContourLinesID().IsValid()) {
            ids->AddUniqueGrow(parameters->GetContourLinesID());
        }
    }
    return ids->GetNumItems();
}

int XQCutPlaneManager::GetAllReferencedVectorIDs(XQResultIDArray* ids) const
{
    XQ_ASSERT_TEXT_RETURN_VALUE(ids, "paVectorIDs", 0);
    ids->Free();
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (m_apParameters[i] && m_apParameters[i]->GetMapVectorID().IsValid()) {
            ids->AddUniqueGrow(m_apParameters[i]->GetMapVectorID());
        }
    }
    return ids->GetNumItems();
}

bool XQCutPlaneManager::IsClippingEnabled() const
{
    for (int i = 0; i < m_apAttributes.GetSize(); ++i) {
        if (m_apAttributes[i] && m_apAttributes[i]->clipping) {
            return true;
        }
    }
    return false;
}

void XQCutPlaneManager::GetFrameGeometry(int index, int frameIndex, XQVector* point, XQVector* normal) const
{
    const XQCutPlaneParameters* parameters = m_apParameters[index];
    *point = parameters->GetPos();
    *normal = parameters->GetNormal();
    // A frame outside the per-frame matrices (also -1, a frame its frame set does not hold) keeps the plane.
    const XQMatrix4Array& matrices = parameters->GetPerFrameTransformationMatrices();
    if (frameIndex >= 0 && frameIndex < matrices.GetNumItems()) {
        point->TransformPoint(matrices[frameIndex]);
        normal->TransformVector(matrices[frameIndex]);
    }
}

bool XQCutPlaneManager::IsPointClipped(int frameIndex, const XQVector& point, int skipID) const
{
    const int count = std::min(m_apParameters.GetSize(), m_apAttributes.GetSize());
    for (int i = 0; i < count; ++i) {
        if (!IsValidIndex(i) || !m_apAttributes[i]->clipping) {
            continue;
        }
        if (skipID >= 0 && m_apParameters[i]->GetID() == skipID) {
            continue;
        }
        XQVector planePoint;
        XQVector planeNormal;
        GetFrameGeometry(i, frameIndex, &planePoint, &planeNormal);
        XQPlane plane;
        plane.SetFromPointAndNormal(planePoint, planeNormal);
        if (plane.GetDistanceSignOnly(point) < 0.0) {
            return true;
        }
    }
    return false;
}

void XQCutPlaneManager::ApplyClippingRanges(int frameIndex, int skipID, bool reverseNormals, bool behindAll,
                                            zrf::Ray* ray) const
{
    std::vector<zrf::Plane> planes;
    const int count = std::min(m_apParameters.GetSize(), m_apAttributes.GetSize());
    for (int i = 0; i < count; ++i) {
        if (!IsValidIndex(i) || !m_apAttributes[i]->clipping) {
            continue;
        }
        if (skipID >= 0 && m_apParameters[i]->GetID() == skipID) {
            continue;
        }
        XQVector planePoint;
        XQVector planeNormal;
        GetFrameGeometry(i, frameIndex, &planePoint, &planeNormal);
        if (reverseNormals) {
            planeNormal = -planeNormal;
        }
        planes.push_back(zrf::Plane::fromPointAndNormal(XQZrfConvertApi::toVec3d(planePoint),
                                                        XQZrfConvertApi::toVec3d(planeNormal)));
    }
    if (planes.empty()) {
        return;
    }
    const std::vector<zrf::Range<double>> ranges =
        zrf::RayClipping::calcLegalSquaredDistanceRangesForClippedRayIntersect(ray->origin(), ray->direction(), planes,
                                                                               behindAll);
    if (const zrf::RayDistanceFilter* existing = ray->distanceFilter()) {
        ray->setDistanceFilter(existing->intersectedWithSquaredDistanceRanges(ranges));
    } else {
        zrf::RayDistanceFilter filter;
        filter.setLegalSquaredDistanceRanges(ranges);
        ray->setDistanceFilter(filter);
    }
}

void XQCutPlaneManager::UpdateRayDistanceFilterForGeneralPicking(int frameIndex, zrf::Ray* ray) const
{
    ZRF_ASSERT_RETURN(ray);
    ApplyClippingRanges(frameIndex, -1, false, m_mustBeBehindAllCuttingPlanesToClip, ray);
}

void XQCutPlaneManager::UpdateRayDistanceFilterForCuttingPlanePicking(int frameIndex, int skipID, zrf::Ray* ray) const
{
    XQ_ASSERT_TEXT_RETURN(skipID >= 0, "iSkipPlaneWithID >= 0");
    ZRF_ASSERT_RETURN(ray);
    ApplyClippingRanges(frameIndex, skipID, m_mustBeBehindAllCuttingPlanesToClip, false, ray);
}

#undef XQ_CUT_PLANE_CHECK_INDEX
#undef XQ_CUT_PLANE_CHECK_INDEX_VOID
#undef XQ_CUT_PLANE_ASSERT_SIZES
