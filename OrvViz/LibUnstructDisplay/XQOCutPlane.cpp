/*
 * Converts cut-plane draw styles to and from text, copies cut-plane attributes, and works out
 * which cut planes clip points and picking rays. Parameters and attributes are parallel arrays
 * sharing an index, and IsClippingPlane selects the entries that take part. GetFrameGeometry gives
 * the position and normal of such a plane in a frame; GetClippingPlanes turns them into planes for
 * point tests, and ApplyClippingRanges into distance limits on a ray. The two ray filter methods
 * differ only in the skipped plane, the normal direction and the behind-all flag they pass on.
 */
#include "LibUnstructDisplay/XQOCutPlane.h"

#include "LibCore/zrfPlane.h"
#include "LibCore/zrfRay.h"
#include "LibCore/zrfRayDistanceFilter.h"
#include "LibRender/zrfRayClipping.h"
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructDisplay/XQODerivedObjectListImpl.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructGrid/Base/XQMatrix4Array.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"

#include <vector>

namespace {

// A string's position is its draw style number in both conversions, so reordering changes their
// meaning. The count below bounds the indexing and must equal the number of entries.
const char* const CUT_PLANE_DRAW_STYLE_STRINGS[] = {"surface", "surface_mesh", "surface_outline_mesh", "line",
                                                     "outline"};
const int CUT_PLANE_DRAW_STYLE_COUNT = 5;

} // namespace

int XQDrawStyleFromString(const XQString& text)
{
    // Matching ignores case, so "Surface_Mesh" gives 1; text that matches no entry ends up as
    // XQ_CPDS_SURFACE.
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
    // Keeps the table access in bounds: -1 or 5 yields the text of the surface style.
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

// Assigns the settings one by one and leaves the XQRefCountClass base alone, since references to
// the target do not change with its settings. The copy constructor relies on this operator, so a
// new field has to be added here for both.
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

template class XQDerivedObjectManager<XQCutPlaneListTraits>;
// Explicit instantiation compiles the template members in this source file, so that other files
// can link to them.
template class XQSharedDerivedObjectManager<XQCutPlaneListTraits>;

XQCutPlaneManager::XQCutPlaneManager() = default;

XQCutPlaneManager::~XQCutPlaneManager() = default;

void XQCutPlaneManager::SetPos(int index, const XQVector& pos)
{
    // A rejected index is silently ignored here, while the getters answer it with a
    // default-constructed vector.
    if (CheckParameterIndex(index)) {
        m_apParameters[index]->SetPos(pos);
    }
}

XQVector XQCutPlaneManager::GetPos(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetPos() : XQVector();
}

void XQCutPlaneManager::SetNormal(int index, const XQVector& normal)
{
    if (CheckParameterIndex(index)) {
        m_apParameters[index]->SetNormal(normal);
    }
}

XQVector XQCutPlaneManager::GetNormal(int index) const
{
    return CheckParameterIndex(index) ? m_apParameters[index]->GetNormal() : XQVector();
}

int XQCutPlaneManager::GetAllReferencedScalarIDs(XQResultIDArray* ids) const
{
    return CollectResultIDs(ids, "paScalarIDs", [](const XQCutPlaneParameters& parameters, XQResultIDArray* out) {
        AddResultID(out, parameters.GetMapScalarID());
        AddResultID(out, parameters.GetContourLinesID());
    });
}

bool XQCutPlaneManager::IsClippingEnabled() const
{
    // Looks at the attributes alone, so an entry without parameters can count here although
    // IsClippingPlane rejects it.
    for (int i = 0; i < m_apAttributes.GetSize(); ++i) {
        if (m_apAttributes[i] && m_apAttributes[i]->clipping) {
            return true;
        }
    }
    return false;
}

bool XQCutPlaneManager::IsClippingPlane(int index, int skipID) const
{
    // Only the attributes' upper bound is tested, so the caller must pass an index from 0 up to
    // the size of m_apParameters, as the loops below do.
    if (index >= m_apAttributes.GetSize() || !m_apParameters[index] || !m_apAttributes[index]) {
        return false;
    }
    // A negative skipID leaves nothing out; otherwise the plane with that ID does not count as
    // clipping.
    return m_apAttributes[index]->clipping && (skipID < 0 || m_apParameters[index]->GetID() != skipID);
}

void XQCutPlaneManager::GetFrameGeometry(int index, int frameIndex, const XQFrame* frame, XQVector* point,
                                         XQVector* normal) const
{
    ZRF_ASSERT_RETURN(point && normal && index >= 0 && index < m_apParameters.GetSize() && m_apParameters[index]);
    const XQCutPlaneParameters* parameters = m_apParameters[index];
    // The frame's plane when it is the one this version of the plane was computed into: an animation frame
    // carries its moved copy under the plane's version, and clipping and picking follow what it draws.
    const XQDisplayCutPlane* display =
        frame && index < frame->GetNumCutPlanes() ? frame->GetCutPlane(index) : nullptr;
    // A matching index is not enough: the ID shows that it is the same plane, and the version that
    // it was computed from the current parameters. If either differs, the manager's own parameters
    // are used.
    if (display && display->GetID() == parameters->GetID() &&
        display->GetComputedParameters().GetVersion() == parameters->GetVersion()) {
        parameters = &display->GetComputedParameters();
    }
    *point = parameters->GetPos();
    *normal = parameters->GetNormal();
    // A frame outside the per-frame matrices (also -1, a frame its frame set does not hold) keeps the plane.
    const XQMatrix4Array& matrices = parameters->GetPerFrameTransformationMatrices();
    // With 3 matrices, frames 0 to 2 are transformed. The normal is a direction, so it goes
    // through TransformVector and not through the point transformation.
    if (frameIndex >= 0 && frameIndex < matrices.GetNumItems()) {
        point->TransformPoint(matrices[frameIndex]);
        normal->TransformVector(matrices[frameIndex]);
    }
}

std::vector<XQPlane> XQCutPlaneManager::GetClippingPlanes(int frameIndex, int skipID, const XQFrame* frame) const
{
    std::vector<XQPlane> planes;
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (!IsClippingPlane(i, skipID)) {
            continue;
        }
        XQVector planePoint;
        XQVector planeNormal;
        GetFrameGeometry(i, frameIndex, frame, &planePoint, &planeNormal);
        planes.emplace_back();
        planes.back().SetFromPointAndNormal(planePoint, planeNormal);
    }
    return planes;
}

bool XQCutPlaneManager::IsPointClipped(const std::vector<XQPlane>& planes, const XQVector& point)
{
    for (const XQPlane& plane : planes) {
        // Being behind a single plane is enough. A point exactly on a plane is kept, and an empty
        // list clips nothing.
        if (plane.GetDistanceSignOnly(point) < 0.0) {
            return true;
        }
    }
    return false;
}

void XQCutPlaneManager::ApplyClippingRanges(int frameIndex, const XQFrame* frame, int skipID, bool reverseNormals,
                                            bool behindAll, zrf::Ray* ray) const
{
    std::vector<zrf::Plane> planes;
    for (int i = 0; i < m_apParameters.GetSize(); ++i) {
        if (!IsClippingPlane(i, skipID)) {
            continue;
        }
        XQVector planePoint;
        XQVector planeNormal;
        GetFrameGeometry(i, frameIndex, frame, &planePoint, &planeNormal);
        if (reverseNormals) {
            // Flipping the normal swaps the sides of the plane, so what lay in front of it now
            // counts as behind.
            planeNormal = -planeNormal;
        }
        planes.push_back(zrf::Plane::fromPointAndNormal(XQZrfConvertApi::toVec3d(planePoint),
                                                        XQZrfConvertApi::toVec3d(planeNormal)));
    }
    // Without a clipping plane the ray keeps the filter it had, if there was one.
    if (planes.empty()) {
        return;
    }
    const std::vector<zrf::Range<double>> ranges =
        zrf::RayClipping::calcLegalSquaredDistanceRangesForClippedRayIntersect(ray->origin(), ray->direction(), planes,
                                                                               behindAll);
    // An earlier filter is narrowed, not replaced, so limits already set on the ray still hold.
    // Both branches work in squared distances: a limit 3 units along the ray is 9.
    if (const zrf::RayDistanceFilter* existing = ray->distanceFilter()) {
        ray->setDistanceFilter(existing->intersectedWithSquaredDistanceRanges(ranges));
    } else {
        zrf::RayDistanceFilter filter;
        filter.setLegalSquaredDistanceRanges(ranges);
        ray->setDistanceFilter(filter);
    }
}

void XQCutPlaneManager::UpdateRayDistanceFilterForGeneralPicking(int frameIndex, zrf::Ray* ray, const XQFrame* frame) const
{
    ZRF_ASSERT_RETURN(ray);
    // The -1 skips no plane, so each clipping plane limits the ray.
    ApplyClippingRanges(frameIndex, frame, -1, false, m_mustBeBehindAllCuttingPlanesToClip, ray);
}

void XQCutPlaneManager::UpdateRayDistanceFilterForCuttingPlanePicking(int frameIndex, int skipID, zrf::Ray* ray,
                                                                       const XQFrame* frame) const
{
    // A negative ID would skip nothing, and the plane being picked would then take part in
    // clipping itself.
    XQ_ASSERT_TEXT_RETURN(skipID >= 0, "iSkipPlaneWithID >= 0");
    ZRF_ASSERT_RETURN(ray);
    // When only points behind all planes are clipped, a cut surface borders the removed region
    // just where it lies behind the other planes. Reversed normals with behind-any clipping keep
    // exactly that part: a point in front of some other plane is rejected. Without the flag the
    // normals stay, and the part in front of the other planes is kept.
    ApplyClippingRanges(frameIndex, frame, skipID, m_mustBeBehindAllCuttingPlanesToClip, false, ray);
}

