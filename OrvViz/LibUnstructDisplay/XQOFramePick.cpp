/*
 * Casts pick rays against the parts and the cutting, surface and iso displays of one frame, and
 * answers lookups that start from a point or a part item. A pick enters through Pick or
 * PickReturnAll, which run PickPasses; that moves the ray into each mirror pass and lets
 * PickByMode choose which draw styles and displays are tried, and in which order. The pick methods
 * add to the result they are given and do not empty it, so PickPasses hands each pass a fresh one
 * and merges it afterwards. Distance filters for clipping are written to copies of the ray, never
 * to the caller's own. The item queries find their part through ItemPart and leave the work to it.
 */
#include "LibUnstructDisplay/XQOFrame.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructDisplay/XQOCutSurfaceDisplay.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOIsoSurfaceDisplay.h"
#include "LibUnstructDisplay/XQOIsoVolumeDisplay.h"
#include "LibUnstructDisplay/XQOMirrorHandler.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQPartItem.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"

namespace XQFramePickDetail {

// Picking for draw style s takes a part when (s is 6 or s is the part's style) and (the part is not drawn as
// outline or s is 3).
bool DrawStyleMatches(XQDrawStyle wanted, XQDrawStyle partStyle)
{
    // A wanted style of XQ_DRAWSTYLE_NONE takes every style but outline: for an outline part the
    // first half is true and the second false. Outline parts are therefore reached only by asking
    // for XQ_DRAWSTYLE_OUTLINE, which is why PickByMode makes a separate call for them.
    return (wanted == XQ_DRAWSTYLE_NONE || wanted == partStyle) &&
           (partStyle != XQ_DRAWSTYLE_OUTLINE || wanted == XQ_DRAWSTYLE_OUTLINE);
}

// Joins the hits of one part or display to those gathered so far. With allHits they are appended
// through Add; otherwise Update decides what the result keeps.
void Merge(XQPickResult* result, const XQPickResult& hits, bool allHits)
{
    if (allHits) {
        result->Add(hits);
    } else {
        result->Update(hits);
    }
}

// Items not on a display part keep their own node; others get the element's node nearest the hit point and
// the element's ID.
void CompleteItems(const XQFrame& frame, XQPickResult* result)
{
    // The part and element indices of an item are range-checked before use, because an item may
    // carry -1 or an index this frame does not have. Such an item is left as the pick made it.
    for (int i = 0; i < result->GetNumItems(); ++i) {
        XQPickItem* item = result->GetItem(i);
        const int partIndex = item->GetPart().GetIndex();
        const XQPart* part = partIndex >= 0 && partIndex < frame.GetNumParts() ? frame.GetPart(partIndex) : nullptr;
        const XQDataFEMPart* dataPart = part ? part->GetDataPart() : nullptr;
        const XQDataFEMElements* elements = dataPart ? dataPart->GetElements() : nullptr;
        const int element = item->GetElement().GetIndex();
        if (!elements || element < 0 || element >= elements->GetNumElements()) {
            continue;
        }
        // A node that the pick itself supplied is kept; only a negative index is filled in.
        if (item->GetNode().GetIndex() < 0) {
            const XQNodes* nodes = part->GetCurrentNodes();
            const int* connects = elements->GetElementNodes(element);
            const int count = elements->GetNumElementNodes(element);
            // Squared distances are enough to find the nearest node, so no root is taken. The
            // strict comparison keeps the first node in the element's order on a tie. For a hit at
            // the origin with nodes at (1,0,0) and (0,2,0) the squares are 1 and 4, and the first
            // is chosen. Without node data or a valid node, nearest stays -1 and the item is not
            // changed.
            double best = 1e300;
            int nearest = -1;
            for (int k = 0; nodes && k < count; ++k) {
                const int node = connects[k];
                if (!nodes->IsValidNodeIdx(node)) {
                    continue;
                }
                const XQVector d = nodes->GetNodeCoordinates(node) - item->GetIntersectionPoint();
                const double squared = d.x * d.x + d.y * d.y + d.z * d.z;
                if (squared < best) {
                    best = squared;
                    nearest = node;
                }
            }
            if (nearest >= 0) {
                // A model without an ID array still gives the node's index, with -1 as its ID.
                item->SetNode(XQIndexID(nearest, nodes->GetIDArray() ? nodes->GetID(nearest) : -1));
            }
        }
        // The element ID is added only when the item lacks one and the data has a non-negative
        // one; the element index stays as it was.
        if (item->GetElement().GetID() < 0) {
            const int id = elements->GetElementID(element);
            if (id >= 0) {
                item->SetElement(XQIndexID(element, id));
            }
        }
    }
}

// The ray with the general-picking filter of the clipping planes, unless C3 mode keeps the caller's filter.
zrf::Ray GeneralRay(const XQFrame& frame, const zrf::Ray& ray, int frameIndex)
{
    // The filter is written to a copy, as the caller's ray is used again for other displays and
    // passes.
    zrf::Ray copy(ray);
    const XQFrameSet* frameSet = frame.GetParent();
    // The caller's filter survives only when both hold: C3 mode is on and the ray has a filter. In
    // C3 mode a ray without one still gets the general filter. A frame without a set, or a set
    // without a cut plane manager, gives the ray back unchanged.
    if (frameSet && !(frameSet->IsInC3Mode() && ray.distanceFilter()) && frameSet->GetCutPlaneManager()) {
        frameSet->GetCutPlaneManager()->UpdateRayDistanceFilterForGeneralPicking(frameIndex, &copy, &frame);
    }
    return copy;
}

} // namespace XQFramePickDetail

// Tries each part whose draw style matches and merges its hits into the result. The result is not
// emptied, so several calls with different styles can build it up. A part without attributes has
// no style to compare and is passed over.
bool XQFrame::PickNormalParts(const zrf::Ray& ray, XQPickResult* result, XQDrawStyle drawStyle, bool allHits) const
{
    // The clipping filter does not depend on the part, so one prepared ray serves the whole loop.
    // A frame outside a set has no index and passes -1.
    const zrf::Ray picked = XQFramePickDetail::GeneralRay(*this, ray, m_parent ? GetFrameIndex() : -1);
    bool hit = false;
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        const XQPart* part = m_parts[i];
        const XQFrameSetPartAttributes* attributes = part ? part->GetPartAttributes() : nullptr;
        if (!attributes ||
            !XQFramePickDetail::DrawStyleMatches(drawStyle, attributes->GetPartAttributes().GetDrawStyle())) {
            continue;
        }
        // Each part picks into its own result, so whatever a part leaves there when it misses does
        // not reach the caller.
        XQPickResult temporary;
        if (part->Pick(picked, &temporary, allHits)) {
            XQFramePickDetail::Merge(result, temporary, allHits);
            hit = true;
        }
    }
    return hit;
}

// Picks the cutting planes first, then the cut surfaces, iso surfaces and iso volumes, and tags
// each hit with the index, ID and parameter version of the object it came from. Like
// PickNormalParts it adds to the result.
bool XQFrame::PickCutAndIso(const zrf::Ray& ray, XQPickResult* result, bool allHits) const
{
    const int frameIndex = m_parent ? GetFrameIndex() : -1;
    const XQCutPlaneManager* planes = m_parent ? m_parent->GetCutPlaneManager() : nullptr;
    // The same rule as in GeneralRay, kept here because the cutting planes need a filter of their
    // own kind.
    const bool keepFilter = m_parent && m_parent->IsInC3Mode() && ray.distanceFilter();
    bool hit = false;
    for (int j = 0; j < GetNumCutPlanes(); ++j) {
        const XQDisplayCutPlane* display = GetCutPlane(j);
        if (!display) {
            continue;
        }
        // Each plane starts again from the caller's ray, since the filter depends on the plane's
        // ID and must not carry over to the next plane.
        zrf::Ray copy(ray);
        if (planes && !keepFilter) {
            planes->UpdateRayDistanceFilterForCuttingPlanePicking(frameIndex, display->GetID(), &copy, this);
        }
        XQPickResult temporary;
        if (display->Pick(copy, &temporary)) {
            temporary.SetPartTypeItem(XQIndexID(j, display->GetID()));
            temporary.SetPartTypeVersion(display->GetComputedParameters().GetVersion());
            XQFramePickDetail::Merge(result, temporary, allHits);
            hit = true;
        }
    }

    // The other displays share one ray with the general filter, in contrast to the cutting planes
    // above.
    const zrf::Ray general = XQFramePickDetail::GeneralRay(*this, ray, frameIndex);
    // Runs one kind of display. The display and version callbacks are called only after pick has
    // returned true, so they may dereference the object without a test. The pick callback must
    // therefore return false for a null object, as the three below do.
    auto pickEach = [&](int count, auto display, auto version, auto pick) {
        for (int j = 0; j < count; ++j) {
            XQPickResult temporary;
            if (pick(j, &temporary)) {
                temporary.SetPartTypeItem(XQIndexID(j, display(j)));
                temporary.SetPartTypeVersion(version(j));
                XQFramePickDetail::Merge(result, temporary, allHits);
                hit = true;
            }
        }
    };
    pickEach(
        GetNumCutSurfaces(), [&](int j) { return GetCutSurface(j)->GetID(); },
        [&](int j) { return GetCutSurface(j)->GetComputedParameters().GetVersion(); },
        [&](int j, XQPickResult* temporary) {
            const XQDisplayCutSurface* display = GetCutSurface(j);
            if (!display) {
                return false;
            }
            // The ray is taken into the surface's own space by the inverse of its matrix. The step
            // is skipped for an identity matrix, and a matrix that cannot be inverted leaves the
            // ray as it was.
            zrf::Ray local(general);
            const XQMatrix4& matrix = display->GetComputedParameters().GetTransformationMatrix();
            XQMatrix4 identity;
            identity.LoadIdentity();
            if (!(matrix == identity)) {
                XQMatrix4 inverse = matrix;
                if (inverse.Invert()) {
                    local.transform(XQZrfConvertApi::toMat4d(inverse));
                }
            }
            return display->Pick(local, temporary);
        });
    pickEach(
        GetNumIsoSurfaces(), [&](int j) { return GetIsoSurface(j)->GetID(); },
        [&](int j) { return GetIsoSurface(j)->GetComputedParameters().GetVersion(); },
        [&](int j, XQPickResult* temporary) { return GetIsoSurface(j) && GetIsoSurface(j)->Pick(general, temporary); });
    pickEach(
        GetNumIsoVolumes(), [&](int j) { return GetIsoVolume(j)->GetID(); },
        [&](int j) { return GetIsoVolume(j)->GetComputedParameters().GetVersion(); },
        [&](int j, XQPickResult* temporary) { return GetIsoVolume(j) && GetIsoVolume(j)->Pick(general, temporary); });

    // Completion runs over the whole result, so part hits that an earlier PickNormalParts call put
    // there are completed as well.
    XQFramePickDetail::CompleteItems(*this, result);
    return hit;
}

namespace XQFramePickDetail {

// The picks of one pass by pick mode; whether anything was hit.
bool PickByMode(const XQFrame& frame, const zrf::Ray& ray, int mode, bool allHits, XQPickResult* result)
{
    // The calls of a mode share one result, so their hits add up. An unknown mode picks nothing
    // and returns false.
    switch (mode) {
    case 0: {
        bool hit = frame.PickNormalParts(ray, result, XQ_DRAWSTYLE_NONE, allHits);
        // The call stands to the left of the || on purpose: with hit first, a hit so far would
        // short-circuit and the outline parts would not be tried.
        hit = frame.PickNormalParts(ray, result, XQ_DRAWSTYLE_OUTLINE, allHits) || hit;
        return frame.PickCutAndIso(ray, result, allHits) || hit;
    }
    case 1:
    case 2: {
        // Modes 1 and 2 prefer surface parts and derived displays, and look at other styles only
        // when these give nothing. For a ray that meets nothing but an outline part, mode 1
        // returns false, while mode 2 finds it in its last call.
        bool hit = frame.PickNormalParts(ray, result, XQ_DRAWSTYLE_SURFACE, allHits);
        hit = frame.PickCutAndIso(ray, result, allHits) || hit;
        if (hit) {
            return true;
        }
        hit = frame.PickNormalParts(ray, result, XQ_DRAWSTYLE_NONE, allHits);
        if (mode == 2) {
            hit = frame.PickNormalParts(ray, result, XQ_DRAWSTYLE_OUTLINE, allHits) || hit;
        }
        return hit;
    }
    case 3: {
        // The parts are picked into a variable first so that the cut and iso displays are tried
        // whether or not a part was hit.
        const bool hit = frame.PickNormalParts(ray, result, XQ_DRAWSTYLE_SURFACE, allHits);
        return frame.PickCutAndIso(ray, result, allHits) || hit;
    }
    case 4: {
        // As mode 3, but with parts of any style except outline.
        const bool hit = frame.PickNormalParts(ray, result, XQ_DRAWSTYLE_NONE, allHits);
        return frame.PickCutAndIso(ray, result, allHits) || hit;
    }
    case 5:
        // Here the short circuit is wanted: outline parts are tried only when no other part was
        // hit.
        return frame.PickNormalParts(ray, result, XQ_DRAWSTYLE_NONE, allHits) ||
               frame.PickNormalParts(ray, result, XQ_DRAWSTYLE_OUTLINE, allHits);
    case 6:
        return frame.PickCutAndIso(ray, result, allHits);
    default:
        return false;
    }
}

// Runs the mode's picks through every mirror pass, merging nearest first.
bool PickPasses(const XQFrame& frame, int dataStateID, const XQRaySpecification& spec, bool allHits,
                XQPickResult* result)
{
    result->DeleteAll();
    const XQFrameSet* frameSet = frame.GetParent();
    // The handler is null when mirroring is off and also when the set refuses the copies, so only
    // copies that are drawn can be picked.
    const XQMirrorHandler* handler = frameSet ? frameSet->GetDrawnMirrorHandler(frame) : nullptr;
    const bool mirroring = handler != nullptr;
    // Pass 0 is the model itself and pass i uses repeat matrix i - 1. Three repeats give four
    // passes, and a master plane doubles them to eight.
    const int passes = mirroring ? handler->GetNumRepeats() + 1 : 1;
    XQMatrix4 master;
    const bool hasMaster = mirroring && handler->GetMasterPlaneMatrix(&master);
    bool any = false;
    for (int o = 0; o < (hasMaster ? 2 : 1); ++o) {
        for (int i = 0; i < passes; ++i) {
            zrf::Ray ray(spec.GetRay());
            XQMatrix4 hitTransform;
            hitTransform.LoadIdentity();
            // The geometry stays in place: the ray is moved by the inverse matrix instead, and
            // hitTransform remembers how to bring the hits back.
            if (o == 1) {
                XQMatrix4 inverse = master;
                if (!inverse.Invert()) {
                    continue;
                }
                ray.transform(XQZrfConvertApi::toMat4d(inverse));
                hitTransform = master;
            }
            if (i > 0) {
                XQMatrix4 pass;
                if (!handler->GetTransformationMatrix(i - 1, &pass)) {
                    continue;
                }
                XQMatrix4 inverse = pass;
                if (!inverse.Invert()) {
                    continue;
                }
                ray.transform(XQZrfConvertApi::toMat4d(inverse));
                // The ray has had the master undone first and then the pass, so the way back is
                // the product master times pass. Changing one order without the other would put
                // hits of the combined copies in the wrong place.
                hitTransform = hitTransform * pass;
            }
            XQPickResult temporary;
            if (!PickByMode(frame, ray, spec.GetPickMode(), allHits, &temporary) || temporary.GetNumItems() == 0) {
                continue;
            }
            any = true;
            // The first pass of the unmirrored round has an identity transform, so its points need
            // no change. The others are brought back before the merge, so that the merged hits lie
            // in one common space.
            if (i > 0 || o == 1) {
                for (int k = 0; k < temporary.GetNumItems(); ++k) {
                    XQVector point = temporary.GetItem(k)->GetIntersectionPoint();
                    point.TransformPoint(hitTransform);
                    temporary.GetItem(k)->SetIntersectionPoint(point);
                }
            }
            result->Update(temporary);
        }
    }
    // The state ID is set even when nothing was hit.
    result->SetFrameID(dataStateID);
    return any;
}

} // namespace XQFramePickDetail

// A null result gives false and no pick is made.
bool XQFrame::Pick(const XQRaySpecification& ray, XQPickResult* result) const
{
    return result && XQFramePickDetail::PickPasses(*this, m_dataStateID, ray, false, result);
}

bool XQFrame::PickReturnAll(const XQRaySpecification& ray, XQPickResult* result) const
{
    return result && XQFramePickDetail::PickPasses(*this, m_dataStateID, ray, true, result);
}

// Searches through FindElementInParts, which answers with a slot in m_parts, and translates that
// slot into the part's own index. When no part holds the point, partIndex becomes -1 and the
// method returns false. partIndex must not be null.
bool XQFrame::FindElementFromPoint(const XQVector& point, int* partIndex, int* elementIndex, int* faceIndex,
                                   const XQIntArray* excludedPartIndices, double tolerance, bool useSearchTree) const
{
    int slot = -1;
    FindElementInParts(point, excludedPartIndices, -1, -1, tolerance, useSearchTree, &slot, elementIndex, faceIndex);
    *partIndex = slot >= 0 ? m_parts[slot]->GetPartIndex() : -1;
    return *partIndex >= 0;
}

// Collects the visible parts into the set, optionally only those marked intersectable. The first
// part that fails ends the work: the set then keeps what was added so far and is not sorted.
bool XQFrame::ExtractSet(const XQPartitioner* partitioner, XQDataSet* set, bool intersectableOnly) const
{
    for (int i = 0; i < m_parts.GetSize(); ++i) {
        XQPart* part = m_parts[i];
        const XQFrameSetPartAttributes* attributes = part ? part->GetPartAttributes() : nullptr;
        if (!attributes || !attributes->GetPartAttributes().GetVisible() ||
            (intersectableOnly && !attributes->GetPartAttributes().GetIntersectable())) {
            continue;
        }
        if (!part->ExtractSet(partitioner, set, true)) {
            return false;
        }
    }
    // One sort after the last part covers the contributions of them all.
    set->Sort();
    return true;
}

namespace XQFramePickDetail {

// Scans the slots and returns the first part whose ID matches the item's, or null. The cost grows
// with the number of parts at each query.
const XQPart* ItemPart(const XQFrame& frame, const XQPartItem& item)
{
    for (int i = 0; i < frame.GetNumParts(); ++i) {
        const XQPart* part = frame.GetPart(i);
        if (part && part->GetID().IsEqual(item.GetPartInstanceID(), false, true, true)) {
            return part;
        }
    }
    return nullptr;
}

} // namespace XQFramePickDetail

bool XQFrame::GetPartItemPosition(XQItemType type, const XQPartItem& item, const XQVector* offset,
                                  XQVector* position) const
{
    const XQPart* part = item.GetItemIndex() >= 0 ? XQFramePickDetail::ItemPart(*this, item) : nullptr;
    return part && part->GetItemPosition(type, item, offset, position);
}

// The item's instance ID is checked before the search, in addition to the index check that the
// sibling queries make.
bool XQFrame::GetPartItemBoundaryPosition(XQItemType type, const XQPartItem& item, const XQVector& direction,
                                          const XQVector* offset, XQVector* position) const
{
    if (item.GetItemIndex() < 0 || !item.GetPartInstanceID().IsValid(false, true)) {
        return false;
    }
    const XQPart* part = XQFramePickDetail::ItemPart(*this, item);
    return part && part->GetItemBoundaryPosition(type, item, direction, offset, position);
}

bool XQFrame::GetPartItemScalarValue(XQItemType type, const XQPartItem& item, double* value, bool* defined) const
{
    const XQPart* part = item.GetItemIndex() >= 0 ? XQFramePickDetail::ItemPart(*this, item) : nullptr;
    if (!part) {
        return false;
    }
    // The part reports whether the value is undefined, while the caller is told whether it is
    // defined, hence the negation. The output is optional, and it is not written when no part was
    // found.
    bool undefined = false;
    const bool ok = part->GetItemScalarValue(type, item, value, &undefined);
    if (defined) {
        *defined = !undefined;
    }
    return ok;
}
