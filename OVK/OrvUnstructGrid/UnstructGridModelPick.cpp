// Ray, region and polygon picking in the grid model's current frame.

#include "OrvUnstructGrid/UnstructGridModel.h"

#include "OrvUnstructGrid/HitItem.h"
#include "OrvUnstructGrid/PartHitItems.h"

#include "OrvCore/Constants.h"
#include "OrvCore/Ray.h"
#include "OrvCore/Vec2f.h"
#include "OrvCore/Vec3d.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/View.h"

#include "LibCore/zrfRay.h"
#include "LibCore/zrfValueArray.h"
#include "LibCore/zrfVector2.h"
#include "LibGeometry/zrfTriangulator.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibUnstructGrid/Base/XQAssertText.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Derived/XQPartitionPlane.h"
#include "LibUnstructGrid/Derived/XQPartitionerPlanes.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQItemType.h"
#include "LibUnstructGrid/Fem/XQPickItem.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace orv {
namespace ug {

namespace {

// Pick mode of the display library: the surface parts and derived objects first, all parts when none
// of them is hit.
const int GRID_PICK_SURFACES_FIRST_MODE = 2;

// Each entry is one convex volume. An item belongs to the list when any of its volumes accepts it,
// so a concave polygon can be covered by several entries. The list owns the volumes, and the code
// that tests parts borrows raw pointers from it.
typedef std::vector<std::unique_ptr<XQPartitionerPlanes>> GridPickPartitionerList;

// A signed 32-bit index of the display library as a size_t; -1 (none) becomes orv::UNDEFINED_SIZE_T.
size_t gridPickWidenIndex(int index)
{
    // The value is sign-extended, so 7 stays 7 while -1 becomes the largest size_t. Other negative
    // values also turn into huge numbers, but only -1 matches the undefined marker.
    return static_cast<size_t>(static_cast<std::ptrdiff_t>(index));
}

Vec3d gridPickToVec3d(const XQVector& v)
{
    return Vec3d(v.x, v.y, v.z);
}

XQVector gridPickToXQ(const Vec3d& v)
{
    return XQVector(v.x(), v.y(), v.z());
}

// The current frame of the frame set, or null when the model shows none.
const XQFrame* gridPickCurrentFrame(const XQFrameSet* frameSet, size_t frameIndex)
{
    if (!frameSet || frameIndex == UNDEFINED_SIZE_T) return nullptr;
    // The comparison is done in size_t, so an index that passes is below an int count and the
    // narrowing cast in the next line cannot change it.
    if (frameIndex >= static_cast<size_t>(frameSet->GetNumFrames())) return nullptr;
    return frameSet->GetFrame(static_cast<int>(frameIndex));
}

// Fills the hit item from one pick item; false (hit item untouched) after a failed consistency check.
bool gridPickConvertItem(const XQFrameSet& frameSet, size_t currentFrameIndex, const XQPickItem& item, HitItem* hitItem)
{
    // All writes go to a copy that is assigned back only at the end, so an early return from a
    // failed check leaves the caller's item as it was. Fields that no branch sets keep the values
    // the caller passed in.
    HitItem hit = *hitItem;
    switch (item.GetPartType())
    {
    case 0:
    {
        // The frame comes from the pick item, not from currentFrameIndex, and its index is
        // range-checked before the lookup because GetFrame is only given positions that exist.
        const int frameIndex = item.GetFrame().GetIndex();
        const XQFrame* frame = (frameIndex >= 0 && frameIndex < frameSet.GetNumFrames()) ? frameSet.GetFrame(frameIndex) : nullptr;
        XQ_ASSERT_TEXT_RETURN_VALUE(frame, "frame", false);
        const XQDataState* state = frame->GetDataState();
        XQ_ASSERT_TEXT_RETURN_VALUE(state, "state", false);
        XQ_ASSERT_TEXT_RETURN_VALUE(state->GetFEMModelIndex(item.GetFEMModelID()) >= 0,
                                    "state->GetFEMModelIndex(item->iFEMModelID) >= 0", false);
        hit.setItemType(HitItem::PART);
        hit.setItemId(item.GetPart().GetID());
        // This is the part's position in the frame's list and serves only to look up the part. The
        // item index stored further down is a different number, the part's position within its FEM
        // model.
        const int partIndex = item.GetPart().GetIndex();
        const XQPart* part = (partIndex >= 0 && partIndex < frame->GetNumParts()) ? frame->GetPart(partIndex) : nullptr;
        XQ_ASSERT_TEXT_RETURN_VALUE(part, "part", false);
        // A negative edge index means that no edge was hit, and the edge nodes then stay unset by
        // this function. Both nodes start at -1, which would be widened to the undefined index.
        if (item.GetPolygonEdgeIndex() >= 0)
        {
            int node0 = -1;
            int node1 = -1;
            part->GetNodesFromEdgeIndex(item.GetPolygonEdgeIndex(), &node0, &node1);
            hit.setEdgeNodeStartIndex(gridPickWidenIndex(node0));
            hit.setEdgeNodeEndIndex(gridPickWidenIndex(node1));
        }
        const XQDataFEMModel* femModel = state->GetFEMModelByID(item.GetFEMModelID());
        XQ_ASSERT_TEXT_RETURN_VALUE(femModel, "femModel", false);
        // The index is searched by part ID within the FEM model, so it can differ from the part's
        // position in the frame when a state has several models.
        hit.setItemIndex(gridPickWidenIndex(femModel->GetPartIndex(item.GetPart().GetID())));
        hit.setGeometryIndex(gridPickWidenIndex(state->GetFEMModelIndex(item.GetFEMModelID())));
        break;
    }
    // For the derived objects the item index is the position of the surface, plane or volume
    // itself, taken from the part type item. No item ID is set for them.
    case 1:
        hit.setItemType(HitItem::ISOSURFACE);
        hit.setItemIndex(gridPickWidenIndex(item.GetPartTypeItem().GetIndex()));
        break;
    case 2:
        hit.setItemType(HitItem::CUTTING_PLANE);
        hit.setItemIndex(gridPickWidenIndex(item.GetPartTypeItem().GetIndex()));
        break;
    case 4:
        hit.setItemType(HitItem::ISOVOLUME);
        hit.setItemIndex(gridPickWidenIndex(item.GetPartTypeItem().GetIndex()));
        break;
    case 3:
        // Cut surfaces are not offered to the grid model's users.
        ZRF_ASSERT(0);
        break;
    default:
        break;
    }

    // These fields are common to the part types above. The state ID is read from the picked item's
    // frame, while the frame index is the one the caller picked in.
    hit.setStateId(item.GetFrame().GetID());
    hit.setFrameIndex(currentFrameIndex);
    hit.setPartId(item.GetPart().GetID());
    // Element, node and triangle indices are widened, so a pick without, say, a node reports the
    // undefined index and not a negative one. The face and node numbers local to the element are
    // handed on unwidened.
    hit.setElementIndex(gridPickWidenIndex(item.GetElement().GetIndex()));
    hit.setNodeIndex(gridPickWidenIndex(item.GetNode().GetIndex()));
    hit.setTriangleIndex(gridPickWidenIndex(item.GetPolygonIndex()));
    hit.setElementLocalSurfaceIndex(item.GetElementFace());
    hit.setElementLocalNodeIndex(item.GetElementNode());
    hit.setIntersectionPoint(gridPickToVec3d(item.GetIntersectionPoint()));
    hit.setIntersectionPointNormal(gridPickToVec3d(item.GetIntersectionNormal()));
    hit.setDistanceAlongRay(item.GetDistance());
    *hitItem = hit;
    return true;
}

XQRaySpecification gridPickRaySpecification(const Ray& ray)
{
    XQRaySpecification specification;
    // GetRay gives access to the ray stored inside the specification, so this assignment sets the
    // ray that will be picked with.
    specification.GetRay() = ray.internal_zrfRay();
    specification.SetPickMode(GRID_PICK_SURFACES_FIRST_MODE);
    return specification;
}

// Turns a window position into a world point. The callers use depth 0 for the near plane and depth
// 1 for the far plane. On failure the output point is left untouched.
bool gridPickUnproject(const vis::Camera& camera, double x, double y, double depth, XQVector* world)
{
    Vec3d point;
    if (!camera.unproject(Vec3d(x, y, depth), &point)) return false;
    *world = gridPickToXQ(point);
    return true;
}

// Adds the plane through three points to the volume. The order of the points decides which side
// counts as FRONT, so swapping two of them makes the plane select the opposite side. The mask
// lists the positions relative to the plane that are accepted.
void gridPickAddPlane(XQPartitionerPlanes* planes, const XQVector& p1, const XQVector& p2, const XQVector& p3,
                      unsigned char mask)
{
    XQPlane plane;
    plane.SetFromPoints(p1, p2, p3);
    XQPartitionPlane partitionPlane;
    partitionPlane.SetPlane(plane);
    partitionPlane.SetPositionMask(mask);
    partitionPlane.SetRequireMatch(true);
    planes->AddPlane(partitionPlane);
}

// The volume swept by the window rectangle from the near to the far plane.
bool gridPickPartitionerFromViewRegion(int x, int y, unsigned int width, unsigned int height, const vis::View& view,
                                       bool partial, XQPartitionerPlanes* planes)
{
    const vis::Camera* camera = view.camera();
    if (!camera) return false;
    const double x0 = x;
    const double y0 = y;
    // The sums are formed in double because adding an unsigned width to a negative int would wrap.
    // With x = -20 and width = 10 the right border is -10, not a value above four billion.
    const double x1 = x0 + width;
    const double y1 = y0 + height;
    // Seven of the eight corners are enough: each of the six planes needs three points, and none
    // of them uses the far corner at (x0, y1).
    XQVector n0, n1, n2, n3, f0, f1, f2;
    if (!gridPickUnproject(*camera, x0, y0, 0.0, &n0) || !gridPickUnproject(*camera, x1, y0, 0.0, &n1) ||
        !gridPickUnproject(*camera, x1, y1, 0.0, &n2) || !gridPickUnproject(*camera, x0, y1, 0.0, &n3) ||
        !gridPickUnproject(*camera, x0, y0, 1.0, &f0) || !gridPickUnproject(*camera, x1, y0, 1.0, &f1) ||
        !gridPickUnproject(*camera, x1, y1, 1.0, &f2))
    {
        return false;
    }
    // FRONT alone demands that an item lies entirely inside of each plane. Adding ON also admits
    // items that touch or cross a plane, which is what a partial selection needs.
    const unsigned char mask = partial ? (XQPartitionPlane::FRONT | XQPartitionPlane::ON) : XQPartitionPlane::FRONT;
    // The points are ordered so that, by the right-hand rule, all six normals face into the
    // volume. For a unit square seen along -z, the left plane runs through (0,1,0), (0,0,0) and
    // (0,0,-1), which gives the normal (1,0,0), towards the interior. Window y grows upwards here,
    // so y1 is the top.
    gridPickAddPlane(planes, n3, n0, f0, mask); // left
    gridPickAddPlane(planes, n1, n2, f2, mask); // right
    gridPickAddPlane(planes, n2, n3, f2, mask); // top
    gridPickAddPlane(planes, n0, n1, f0, mask); // bottom
    gridPickAddPlane(planes, n1, n0, n2, mask); // near
    gridPickAddPlane(planes, f2, f0, f1, mask); // far
    return true;
}

// Lets the triangulator read the window polygon without copying it into another array. It keeps
// only a reference, so the vector of points must outlive it; here it is a temporary used within a
// single call.
class GridPickPolygonPoints : public zrf::ValueArray<zrf::Vec2d>
{
public:
    explicit GridPickPolygonPoints(const std::vector<Vec2f>& points) : m_points(points) {}
    zrf::Vec2d val(size_t index) const override { return zrf::Vec2d(m_points[index].x(), m_points[index].y()); }
    size_t size() const override { return m_points.size(); }

private:
    const std::vector<Vec2f>& m_points;
};

// One volume per triangle of the window polygon and, when edges is given, one per polygon edge that
// selects what touches the swept edge between its two ends.
bool gridPickPartitionersFromViewPolygon(const std::vector<Vec2f>& polygon, const vis::View& view,
                                         GridPickPartitionerList* triangles, GridPickPartitionerList* edges)
{
    const vis::Camera* camera = view.camera();
    if (!camera) return false;
    std::vector<zrf::Vec2d> corners;
    // The result is a flat list of corner positions, three in a row per triangle. A polygon that
    // cannot be triangulated makes the whole pick fail.
    if (!zrf::Triangulator(GridPickPolygonPoints(polygon)).triangulate(&corners)) return false;

    // Triangle volumes include their borders even for a full selection. An item across the seam
    // between two triangles would otherwise fit in neither; the outer border is dealt with by the
    // edge volumes.
    const unsigned char frontOn = XQPartitionPlane::FRONT | XQPartitionPlane::ON;
    // Writing the bound as t + 2 < size avoids the unsigned wrap that size - 2 would give for an
    // empty list. Six corners give the triangles starting at 0 and 3.
    for (size_t t = 0; t + 2 < corners.size(); t += 3)
    {
        const zrf::Vec2d& a = corners[t];
        const zrf::Vec2d& b = corners[t + 1];
        const zrf::Vec2d& c = corners[t + 2];
        XQVector a0, b0, c0, a1, b1, c1;
        if (!gridPickUnproject(*camera, a.x(), a.y(), 0.0, &a0) || !gridPickUnproject(*camera, b.x(), b.y(), 0.0, &b0) ||
            !gridPickUnproject(*camera, c.x(), c.y(), 0.0, &c0) || !gridPickUnproject(*camera, a.x(), a.y(), 1.0, &a1) ||
            !gridPickUnproject(*camera, b.x(), b.y(), 1.0, &b1) || !gridPickUnproject(*camera, c.x(), c.y(), 1.0, &c1))
        {
            return false;
        }
        std::unique_ptr<XQPartitionerPlanes> volume(new XQPartitionerPlanes);
        // Three side planes, then near and far. They face inwards when a, b, c run
        // counterclockwise with y upwards, as in (0,0), (1,0), (0,1); clockwise corners would turn
        // all five outwards. This order of points therefore relies on the winding the triangulator
        // delivers.
        gridPickAddPlane(volume.get(), a0, b0, b1, frontOn);
        gridPickAddPlane(volume.get(), b0, c0, c1, frontOn);
        gridPickAddPlane(volume.get(), c0, a0, a1, frontOn);
        gridPickAddPlane(volume.get(), b0, a0, c0, frontOn);
        gridPickAddPlane(volume.get(), c1, a1, b1, frontOn);
        triangles->push_back(std::move(volume));
    }

    if (edges)
    {
        const size_t count = polygon.size();
        for (size_t i = 0; i < count; ++i)
        {
            const Vec2f& d = polygon[i];
            // The modulo closes the outline: in a polygon of four points the last edge runs from
            // point 3 back to point 0.
            const Vec2f& e = polygon[(i + 1) % count];
            XQVector dn, en, df, ef;
            if (!gridPickUnproject(*camera, d.x(), d.y(), 0.0, &dn) || !gridPickUnproject(*camera, e.x(), e.y(), 0.0, &en) ||
                !gridPickUnproject(*camera, d.x(), d.y(), 1.0, &df) || !gridPickUnproject(*camera, e.x(), e.y(), 1.0, &ef))
            {
                return false;
            }
            std::unique_ptr<XQPartitionerPlanes> boundary(new XQPartitionerPlanes);
            // This plane contains the swept edge, and with ON as its only accepted position it
            // selects what touches or crosses it. Alone it would extend endlessly beyond both ends
            // of the edge.
            gridPickAddPlane(boundary.get(), en, dn, df, XQPartitionPlane::ON);
            // The cross product gives a third point square to the swept edge, so the plane stands
            // at d and faces e; the next one stands at e and faces d. With dn = (0,0,0), df =
            // (0,0,-1) and en = (2,0,0) the third point is (0,2,0) and the normal points along +x,
            // towards en.
            gridPickAddPlane(boundary.get(), dn, df, dn + (dn - df).Cross(en - dn), frontOn);
            gridPickAddPlane(boundary.get(), en, ef, en + (en - ef).Cross(dn - en), frontOn);
            edges->push_back(std::move(boundary));
        }
    }
    return true;
}

// The index is not checked here, so it has to come from the index array that belongs to this
// vertex array.
XQVector gridPickVertex(const zrf::Array<zrf::Vector3<float>>& vertices, unsigned int index)
{
    const zrf::Vector3<float>& v = vertices[index];
    return XQVector(v.x(), v.y(), v.z());
}

// Offers the part's render triangles, then its line segments, then its points to the visitor, which
// answers whether to stop and, when it stops, sets the answer returned; false when nothing stopped the
// walk, and false with failed set when the part has no render geometry.
template <class Visit>
bool gridPickVisitRenderItems(const XQPart& part, bool* failed, size_t* itemCount, Visit visit)
{
    const XQVizDataIFS* ifs = part.GetVizDataIFS();
    const XQVizDataVertices* vertices = part.GetVizDataVertices();
    *failed = !ifs || !vertices;
    *itemCount = 0;
    if (*failed) return false;

    // One buffer of three points is reused for all triangles. As it already holds the looked-up
    // corners in order, the connectivity is simply 0, 1, 2.
    XQVectorArray points;
    points.Alloc(3, -1, true);
    const int corners[3] = {0, 1, 2};

    const zrf::Array<unsigned int>* triangleIndices = ifs->trianglesIndices();
    const zrf::Array<zrf::Vector3<float>>* triangleVertices = vertices->trianglesVertexArray();
    // A missing pair of arrays only skips that kind of item and is no failure, so a part made up
    // of lines or points alone is still examined.
    if (triangleIndices && triangleVertices)
    {
        for (size_t i = 0; i + 2 < triangleIndices->size(); i += 3)
        {
            for (int k = 0; k < 3; ++k) points[k] = gridPickVertex(*triangleVertices, (*triangleIndices)[i + static_cast<size_t>(k)]);
            ++*itemCount;
            bool answer = false;
            // The visitor gets a function bound to the current item and can test it against as
            // many volumes as it likes without knowing whether it is a triangle, line or point.
            // That function refers to local data and must not be kept after the visit.
            if (visit([&](const XQPartitionerPlanes& planes) { return planes.EvaluatePolygon(points, corners, 3); }, &answer))
                return answer;
        }
    }
    const zrf::Array<unsigned int>* lineIndices = ifs->linesIndices.p();
    const zrf::Array<zrf::Vector3<float>>* lineVertices = vertices->linesVertexArray.p();
    if (lineIndices && lineVertices)
    {
        for (size_t i = 0; i + 1 < lineIndices->size(); i += 2)
        {
            const XQVector p = gridPickVertex(*lineVertices, (*lineIndices)[i]);
            const XQVector q = gridPickVertex(*lineVertices, (*lineIndices)[i + 1]);
            ++*itemCount;
            bool answer = false;
            if (visit([&](const XQPartitionerPlanes& planes) { return planes.EvaluateLine(p, q); }, &answer)) return answer;
        }
    }
    const zrf::Array<unsigned int>* pointIndices = ifs->pointsIndices.p();
    const zrf::Array<zrf::Vector3<float>>* pointVertices = vertices->pointsVertexArray.p();
    if (pointIndices && pointVertices)
    {
        for (size_t i = 0; i < pointIndices->size(); ++i)
        {
            const XQVector p = gridPickVertex(*pointVertices, (*pointIndices)[i]);
            ++*itemCount;
            bool answer = false;
            if (visit([&](const XQPartitionerPlanes& planes) { return planes.Evaluate(p); }, &answer)) return answer;
        }
    }
    // This false looks the same as a visitor that stopped with the answer false. Callers therefore
    // need their own flag to tell the two apart.
    return false;
}

// Copies of the partitioners moved into the part's own coordinates when the part is transformed; the
// originals otherwise. False when the part's matrix cannot be inverted.
bool gridPickLocalPartitioners(const XQPart& part, const std::vector<const XQPartitionerPlanes*>& partitioners,
                               std::vector<std::unique_ptr<XQPartitionerPlanes>>* copies,
                               std::vector<const XQPartitionerPlanes*>* local)
{
    XQMatrix4 matrix;
    if (!part.GetCurrentTransformationMatrix(&matrix))
    {
        *local = partitioners;
        return true;
    }
    // The render vertices are in the part's own coordinates, so moving a few planes by the inverse
    // matrix replaces transforming each vertex. If a part is shifted by +10 in x, a volume
    // spanning 12 to 15 in the world spans 2 to 5 for the part.
    XQMatrix4 inverse;
    if (!XQMatrixInverse(matrix, &inverse)) return false;
    for (const XQPartitionerPlanes* planes : partitioners)
    {
        copies->emplace_back(new XQPartitionerPlanes(*planes));
        copies->back()->Transform(inverse);
        // The copies keep the order of the input, which the polygon test relies on to tell
        // triangle volumes from edge volumes. The raw pointers stay valid while the list of copies
        // lives, since growing that list does not move the volumes themselves.
        local->push_back(copies->back().get());
    }
    return true;
}

// Whether the part's render geometry lies in the volume (partial: reaches into it).
bool gridPickPartItemsIntersect(const XQPartitionerPlanes& planes, bool partial, const XQPart& part)
{
    std::vector<std::unique_ptr<XQPartitionerPlanes>> copies;
    std::vector<const XQPartitionerPlanes*> local;
    if (!gridPickLocalPartitioners(part, {&planes}, &copies, &local)) return false;
    const XQPartitionerPlanes& volume = *local.front();

    bool failed = false;
    bool decided = false;
    size_t itemCount = 0;
    // The visitor takes its evaluate argument as auto because triangles, lines and points each
    // pass a function of a different type.
    const bool decision = gridPickVisitRenderItems(part, &failed, &itemCount, [&](auto evaluate, bool* answer) {
        const bool selected = evaluate(volume);
        // For a partial selection a single accepted item settles the result, whereas for a full
        // selection a single rejected item does. Either way the walk ends early.
        if (partial && selected)
        {
            *answer = true;
            decided = true;
            return true;
        }
        if (!partial && !selected)
        {
            *answer = false;
            decided = true;
            return true;
        }
        return false;
    });
    if (failed) return false;
    // The walk stops only at a deciding item; otherwise partial found nothing and not partial found
    // every item inside.
    if (decided) return decision;
    // The item count keeps a part without any render items from counting as fully inside merely
    // because nothing was rejected.
    return !partial && itemCount > 0;
}

// Whether the part's render geometry lies in the polygon's volume; with the edge volumes (not partial),
// entirely inside without touching the border, else reaching into it.
bool gridPickPartItemsIntersectPolygon(const GridPickPartitionerList& triangles, const GridPickPartitionerList* edges,
                                       const XQPart& part)
{
    // Triangle volumes go first and edge volumes after them, so positions below the triangle count
    // are triangles and the rest are edges.
    std::vector<const XQPartitionerPlanes*> all;
    for (const auto& planes : triangles) all.push_back(planes.get());
    if (edges)
        for (const auto& planes : *edges) all.push_back(planes.get());
    std::vector<std::unique_ptr<XQPartitionerPlanes>> copies;
    std::vector<const XQPartitionerPlanes*> local;
    if (!gridPickLocalPartitioners(part, all, &copies, &local)) return false;
    const size_t triangleCount = triangles.size();

    bool failed = false;
    bool decided = false;
    size_t itemCount = 0;
    const bool decision = gridPickVisitRenderItems(part, &failed, &itemCount, [&](auto evaluate, bool* answer) {
        bool selected = false;
        // The triangles form a union, so one accepting volume is enough and the loop ends there.
        for (size_t t = 0; t < triangleCount && !selected; ++t) selected = evaluate(*local[t]);
        if (!edges)
        {
            if (!selected) return false;
            *answer = true;
            decided = true;
            return true;
        }
        if (!selected)
        {
            *answer = false;
            decided = true;
            return true;
        }
        // Being accepted by a triangle only shows that the item reaches into the polygon. It is
        // entirely inside if it also touches no outer edge. The seams between triangles have no
        // edge volume, so crossing one does not reject the item.
        for (size_t e = triangleCount; e < local.size(); ++e)
        {
            if (evaluate(*local[e]))
            {
                *answer = false;
                decided = true;
                return true;
            }
        }
        return false;
    });
    if (failed) return false;
    if (decided) return decision;
    return edges && itemCount > 0;
}

// A part has to be both visible and intersectable; a null part or one without attributes is
// refused. The loops over whole parts in the region and polygon picks use this check.
bool gridPickPartIsPickable(const XQPart* part)
{
    const XQFrameSetPartAttributes* attributes = part ? part->GetPartAttributes() : nullptr;
    return attributes && attributes->GetPartAttributes().GetVisible() && attributes->GetPartAttributes().GetIntersectable();
}

// Describes a whole part and leaves the element indices unset; polygonIntersect adds them when
// they are asked for. The part index is the position in the frame's part list.
PartHitItems gridPickPartHit(const XQPart& part, int partIndex, int stateId, size_t frameIndex)
{
    PartHitItems hit;
    // A state's FEM model ids are its geometry indices.
    hit.setGeometryIndex(gridPickWidenIndex(part.GetID().GetFEMModelID()));
    hit.setPartId(part.GetID().GetPartID());
    hit.setPartIndex(gridPickWidenIndex(partIndex));
    hit.setStateId(stateId);
    hit.setFrameIndex(frameIndex);
    return hit;
}

// The element items of the set grouped by part in ascending (geometry id, part id) order, appended to
// the hits; false after a failed consistency check.
bool gridPickAppendElementHits(const XQFrame& frame, const XQDataSet& set, int stateId, size_t frameIndex,
                               std::vector<PartHitItems>* hits)
{
    std::map<std::pair<int, int>, std::vector<unsigned int>> byPart;
    for (const XQDataSetItem& item : set.itemSet())
    {
        // A negative element index names no element, so such items add nothing and cannot create
        // an empty group.
        if (item.GetElementIndex() < 0) continue;
        byPart[std::make_pair(item.GetGeometryID(), item.GetPartID())].push_back(static_cast<unsigned int>(item.GetElementIndex()));
    }
    // An empty selection counts as success and is answered before the state is needed.
    if (byPart.empty()) return true;

    const XQDataState* state = frame.GetDataState();
    XQ_ASSERT_TEXT_RETURN_VALUE(state, "frame->GetDataState()", false);
    // The groups are collected separately and appended only when all of them could be resolved, so
    // a failed check leaves the caller's list unchanged.
    std::vector<PartHitItems> found;
    for (const auto& entry : byPart)
    {
        const int geometryId = entry.first.first;
        const int partId = entry.first.second;
        const XQDataFEMGeometry* femGeo = state->GetFEMGeometryByID(geometryId);
        XQ_ASSERT_TEXT_RETURN_VALUE(femGeo, "femGeo", false);
        PartHitItems hit;
        // The set carries geometry IDs, which have to be translated to an index through the state.
        // The part index is likewise looked up in the geometry and not in the frame.
        hit.setGeometryIndex(gridPickWidenIndex(state->GetFEMModelIndexFromGeometryID(geometryId)));
        hit.setPartId(partId);
        hit.setPartIndex(gridPickWidenIndex(femGeo->GetPartIndex(partId)));
        hit.setElementIndices(entry.second);
        hit.setStateId(stateId);
        hit.setFrameIndex(frameIndex);
        found.push_back(hit);
    }
    hits->insert(hits->end(), found.begin(), found.end());
    return true;
}

} // namespace

// Picks with the given ray in the current frame and converts the first item of the result. It
// returns false without a frame, without a hit or when the conversion fails, and the hit item is
// then unchanged.
bool UnstructGridModel::rayIntersect(const Ray& ray, HitItem* hitItem) const
{
    ZRF_ASSERT_RETURN_VALUE(hitItem, false);
    const XQFrameSet* frameSet = internal_xqFrameSet();
    const size_t frameIndex = currentFrameIndex();
    if (!gridPickCurrentFrame(frameSet, frameIndex)) return false;

    XQPickResult result;
    if (!frameSet->Pick(gridPickRaySpecification(ray), static_cast<int>(frameIndex), &result)) return false;
    const XQPickItem* item = result.GetFirstItem();
    if (!item) return false;
    return gridPickConvertItem(*frameSet, frameIndex, *item, hitItem);
}

bool UnstructGridModel::rayIntersect(int x, int y, const vis::View& view, HitItem* hitItem) const
{
    const vis::Camera* camera = view.camera();
    ZRF_ASSERT_RETURN_VALUE(camera, false);
    return rayIntersect(camera->rayFromWindowCoordinates(x, y), hitItem);
}

// Hits are added to the collection without clearing it, and the result only tells whether the
// collection holds anything afterwards. Pass an empty one if the answer should be about this ray
// alone.
bool UnstructGridModel::rayIntersectAllHits(const Ray& ray, HitItemCollection* hitItems) const
{
    ZRF_ASSERT_RETURN_VALUE(hitItems, false);
    const XQFrameSet* frameSet = internal_xqFrameSet();
    const size_t frameIndex = currentFrameIndex();
    if (!gridPickCurrentFrame(frameSet, frameIndex)) return false;

    XQPickResult result;
    if (frameSet->PickReturnAll(gridPickRaySpecification(ray), static_cast<int>(frameIndex), &result))
    {
        for (int i = 0; i < result.GetNumItems(); ++i)
        {
            // A fresh item for each hit keeps fields that are set only for some part types, such
            // as the edge nodes, from carrying over. An item that fails conversion is skipped and
            // the others are still delivered.
            HitItem hit;
            if (gridPickConvertItem(*frameSet, frameIndex, *result.GetItem(i), &hit)) hitItems->add(hit);
        }
    }
    return hitItems->count() > 0;
}

bool UnstructGridModel::rayIntersectAllHits(int x, int y, const vis::View& view, HitItemCollection* hitItems) const
{
    const vis::Camera* camera = view.camera();
    ZRF_ASSERT_RETURN_VALUE(camera, false);
    return rayIntersectAllHits(camera->rayFromWindowCoordinates(x, y), hitItems);
}

// Appends what the window rectangle selects, either elements grouped by part or whole parts. True
// means that the test was carried out, even if nothing was selected.
bool UnstructGridModel::regionIntersect(int x, int y, unsigned int width, unsigned int height, const vis::View& view,
                                        bool partial, bool elements, std::vector<PartHitItems>* hits) const
{
    ZRF_ASSERT_RETURN_VALUE(hits, false);
    const size_t frameIndex = currentFrameIndex();
    const XQFrame* frame = gridPickCurrentFrame(internal_xqFrameSet(), frameIndex);
    if (!frame) return false;

    XQPartitionerPlanes volume;
    if (!gridPickPartitionerFromViewRegion(x, y, width, height, view, partial, &volume)) return false;
    const int stateId = frame->GetDataStateID();

    if (elements)
    {
        XQDataSet set;
        set.SetType(XQ_ITEM_ELEMENT);
        // The volume was already built for partial or full selection, so the extraction needs no
        // further distinction between the two.
        if (!frame->ExtractSet(&volume, &set, true)) return false;
        return gridPickAppendElementHits(*frame, set, stateId, frameIndex, hits);
    }

    // The box test uses the volume that accepts what reaches into it.
    XQPartitionerPlanes boxVolume;
    if (!gridPickPartitionerFromViewRegion(x, y, width, height, view, true, &boxVolume)) return false;
    for (int i = 0; i < frame->GetNumParts(); ++i)
    {
        const XQPart* part = frame->GetPart(i);
        if (!gridPickPartIsPickable(part)) continue;
        XQBox box;
        if (!part->GetBoundingBox(&box, false, true)) continue;
        // The box is a quick way to discard parts before their render items are walked. It is
        // tested with the volume as built, while the item test converts the volume to the part's
        // coordinates itself.
        if (!boxVolume.EvaluateIntersectWith(box)) continue;
        if (!gridPickPartItemsIntersect(volume, partial, *part)) continue;
        hits->push_back(gridPickPartHit(*part, i, stateId, frameIndex));
    }
    return true;
}

// Works in two ways: a partial element pick extracts the single elements, and all other picks
// decide part by part. As with the region, hits are appended and true does not mean that something
// was found.
bool UnstructGridModel::polygonIntersect(const std::vector<Vec2f>& polygon, const vis::View& view, bool partial,
                                         bool elements, std::vector<PartHitItems>* hits) const
{
    ZRF_ASSERT_RETURN_VALUE(hits, false);
    const size_t frameIndex = currentFrameIndex();
    const XQFrame* frame = gridPickCurrentFrame(internal_xqFrameSet(), frameIndex);
    if (!frame) return false;

    GridPickPartitionerList triangles;
    GridPickPartitionerList edges;
    if (!gridPickPartitionersFromViewPolygon(polygon, view, &triangles, &edges)) return false;
    const int stateId = frame->GetDataStateID();

    // Only this combination needs single elements. A full selection with elements goes through the
    // part loop below, where a part counts only as a whole.
    if (elements && partial)
    {
        XQDataSet united;
        united.SetType(XQ_ITEM_ELEMENT);
        for (const auto& volume : triangles)
        {
            XQDataSet set;
            set.SetType(XQ_ITEM_ELEMENT);
            if (!frame->ExtractSet(volume.get(), &set, true)) return false;
            for (const XQDataSetItem& item : set.itemSet()) united.AddUniqueSortLater(item);
        }
        united.Sort();
        // The triangles' selections overlap along shared edges: keep each element once.
        XQDataSet unique;
        unique.SetType(XQ_ITEM_ELEMENT);
        const std::vector<XQDataSetItem>& items = united.itemSet();
        for (size_t i = 0; i < items.size(); ++i)
        {
            // In the sorted list equal items are neighbours, so an item is new only if its
            // predecessor is less than it. Elements 3, 5, 5, 8 become 3, 5, 8, and they are added
            // in sorted order, so no second sort is needed.
            if (i > 0 && !(items[i - 1] < items[i])) continue;
            unique.AddUniqueSortLater(items[i]);
        }
        return gridPickAppendElementHits(*frame, unique, stateId, frameIndex, hits);
    }

    for (int i = 0; i < frame->GetNumParts(); ++i)
    {
        const XQPart* part = frame->GetPart(i);
        if (!gridPickPartIsPickable(part)) continue;
        XQBox box;
        if (!part->GetBoundingBox(&box, false, true)) continue;
        bool boxHit = false;
        // The box has to reach into just one of the triangles. A polygon that yielded no triangles
        // therefore selects no part.
        for (size_t t = 0; t < triangles.size() && !boxHit; ++t) boxHit = triangles[t]->EvaluateIntersectWith(box);
        if (!boxHit) continue;
        // Passing null instead of the edge volumes is what switches the item test to partial
        // selection.
        if (!gridPickPartItemsIntersectPolygon(triangles, partial ? nullptr : &edges, *part)) continue;
        PartHitItems hit = gridPickPartHit(*part, i, stateId, frameIndex);
        // Partial element picks have already returned, so the part is known to lie inside the
        // polygon and all its elements are reported: a part with 4 elements gets 0, 1, 2, 3.
        if (elements && part->GetNumElements() > 0)
        {
            std::vector<unsigned int> all(static_cast<size_t>(part->GetNumElements()));
            for (size_t e = 0; e < all.size(); ++e) all[e] = static_cast<unsigned int>(e);
            hit.setElementIndices(all);
        }
        hits->push_back(hit);
    }
    return true;
}

} // namespace ug
} // namespace orv
