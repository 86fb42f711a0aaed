/*
 * Finds where a ray hits a part, and answers related questions about its items: highlighting,
 * positions for labels, and element flags. Pick moves the ray into the part's own coordinates,
 * rejects by bounding box where it can, and lets DoPickZrfParts test either the render geometry or
 * the source index and vertex arrays. Hits reach the result through AddPickItem, still in local
 * coordinates and without IDs; Pick then adds the IDs and moves the hits back. The position
 * methods read the displaced nodes where there are any, and GetItemPosition applies the current
 * transformation last.
 */
#include "LibUnstructDisplay/XQOPart.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfRay.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQIntersectFunctions.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQPartItem.h"
#include "LibUnstructGrid/Base/XQSort.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQFEMElementDescription.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Fem/XQPickItem.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"
#include "LibViewing/zrfPart.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace {

XQVector partPickToXQ(const zrf::Vec3d& v)
{
    return XQVector(v.x(), v.y(), v.z());
}

// Repeats the mode shape interpolation for a single vertex: u = 2, vertex 6 and factor 0.25 give 2
// + 4 * 0.25 = 3. Without an undisplaced array the vertex is used as stored and the factor has no
// effect. The index is not checked here, so the caller has to do it.
zrf::Vec3d partPickVertex(const zrf::Array<zrf::Vec3f>& vertices, const zrf::Array<zrf::Vec3f>* undisplaced,
                          unsigned int index, float factor)
{
    if (undisplaced) {
        const zrf::Vec3f& u = (*undisplaced)[index];
        return zrf::Vec3d(u + (vertices[index] - u) * factor);
    }
    return zrf::Vec3d(vertices[index]);
}

bool partPickIsDefined(const XQVector& v)
{
    return !v.IsUndefined();
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Pick items

void XQPart::AddPickItem(XQPickResult* result, const XQVector& point, const XQVector& normal, double distance,
                         int polygon) const
{
    // The polygon number must count through all kinds, triangles first, then lines, then points,
    // because element, node and edge are looked up from it. The point has to be in the part's
    // local coordinates, as the nodes are.
    XQPickItem item;
    item.SetIntersectionPoint(point);
    item.SetIntersectionNormal(normal);
    item.SetDistance(distance);
    item.SetPolygonIndex(polygon);
    // The IDs stay at -1 here. Pick replaces them later, and takes a negative node ID as the sign
    // that it still has to be filled in.
    item.SetElement(XQIndexID(GetElementFromPolygon(polygon), -1));
    int node = -1;
    int edge = -1;
    FindClosestNodeAndEdge(polygon, point, &node, &edge);
    item.SetNode(XQIndexID(node, -1));
    item.SetPolygonEdgeIndex(edge);
    result->Add(item);
}

// Returns whether the part was hit, with the hits in global coordinates. Hidden parts and parts
// marked as not intersectable are never hit. With allHits false the search asks for the nearest
// hits only.
bool XQPart::Pick(const zrf::Ray& ray, XQPickResult* result, bool allHits) const
{
    // Cleared before any test, so that no early return leaves hits from an earlier pick in the
    // result.
    result->DeleteAll();
    const XQFrameSetPartAttributes* attributes = GetPartAttributes();
    if (m_pVizDataIFS.isNull() || !attributes || !attributes->GetPartAttributes().GetVisible() ||
        !attributes->GetPartAttributes().GetIntersectable()) {
        return false;
    }
    // The ray is transformed instead of the vertices: one inverse matrix replaces moving the whole
    // part. The copy is needed because the original ray is used again for the global distances.
    zrf::Ray local(ray);
    XQMatrix4 matrix;
    const bool transformed = GetCurrentTransformationMatrix(&matrix);
    if (transformed) {
        XQMatrix4 inverse;
        if (!XQMatrixInverse(matrix, &inverse)) {
            return false; // a collapsed part has no surface to hit
        }
        local.transform(XQZrfConvertApi::toMat4d(inverse));
    }

    const XQFrameSet* frameSet = GetParentFrameSet();
    const XQDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    const bool expanded = elements && elements->GetExpansionManager() && attributes->GetPartAttributes().GetExpandElements();
    const bool modeShape = frameSet && frameSet->GetShaderBasedModeShapeAnimationActive();
    // Expanded elements are drawn away from their nodes, and shader animation moves vertices on
    // the GPU. In both cases the drawn shape can leave the local box, so a miss of the box would
    // prove nothing and the test is left out.
    if (!expanded && !modeShape) {
        XQBox box;
        if (!GetLocalBoundingBox(&box, true) || !box.IsValid()) {
            return false;
        }
        zrf::BoundingBox zbox;
        zbox.add(zrf::Vec3d(box.GetMin().x, box.GetMin().y, box.GetMin().z));
        zbox.add(zrf::Vec3d(box.GetMax().x, box.GetMax().y, box.GetMax().z));
        // Lines and points can be hit by a ray that passes near them, so the box is widened;
        // otherwise a near miss at its border would be thrown out before the exact test.
        if (local.pointLineData()) {
            zbox = local.expandBoundingBoxForPointLinePicking(zbox);
        }
        if (!local.boxIntersect(zbox)) {
            return false;
        }
    }

    if (!DoPickZrfParts(local, result, allHits)) {
        return false;
    }

    const XQNodes* nodes = m_pNodes;
    const XQVector origin = partPickToXQ(ray.origin());
    result->SetPart(XQIndexID(m_partIndex, GetDataPartID()));
    result->SetGeometryID(m_id.GetGeometryID());
    result->SetFEMModelID(m_id.GetFEMModelID());
    // Completes each hit with IDs and with the places of its node in the element and in the face.
    // These steps need the element, node and polygon indices set by AddPickItem.
    for (int i = 0; i < result->GetNumItems(); ++i) {
        XQPickItem* item = result->GetItem(i);
        item->SetPartType(0);
        const int e = item->GetElement().GetIndex();
        const int node = item->GetNode().GetIndex();
        if (elements && e >= 0 && e < elements->GetNumElements()) {
            item->SetElement(XQIndexID(e, elements->GetElementID(e)));
            if (node >= 0) {
                // The place of the node within the element: with element nodes 4, 9, 12, 7 and
                // node 12 it is 2. The value 255 stands for not found.
                const int position = XQFindInt(elements->GetElementNodes(e), elements->GetNumElementNodes(e), node, 1);
                item->SetElementNode(position >= 0 ? static_cast<unsigned char>(position) : 255);
                const int face = GetSourceSubIndex(item->GetPolygonIndex());
                // A face of 255 means that the polygon has no element face, so neither the face
                // nor the place in it is set.
                if (elements->GetNumElementSurfaces(e) > 0 && face >= 0 && face != 255) {
                    item->SetElementFace(static_cast<unsigned char>(face));
                    XQIntArray faceNodes;
                    int facePosition = -1;
                    if (elements->GetElementSurface(e, static_cast<unsigned char>(face), &faceNodes)) {
                        // Counted within the face and not the element: node 12 in face nodes 9,
                        // 12, 7 gives 1.
                        facePosition = faceNodes.Find(node, 0, true);
                    }
                    item->SetElementFaceNode(facePosition >= 0 ? static_cast<unsigned char>(facePosition) : 255);
                }
            }
        }
        if (nodes && node >= 0 && node < nodes->GetNumNodes() && item->GetNode().GetID() < 0) {
            item->SetNode(XQIndexID(node, nodes->GetID(node)));
        }
        // The point takes the full matrix, while the normal is transformed as a vector. For a part
        // scaled by 2, a hit 3 units along the ray in local coordinates is 6 units away globally,
        // so the local distance cannot be kept.
        if (transformed) {
            XQVector point = item->GetIntersectionPoint();
            point.TransformPoint(matrix);
            XQVector normal = item->GetIntersectionNormal();
            normal.TransformVector(matrix);
            item->SetIntersectionPoint(point);
            item->SetIntersectionNormal(normal);
            // Hits of several parts are merged by distance: measure it where the ray lives.
            item->SetDistance(static_cast<float>((point - origin).Length()));
        }
    }
    return true;
}

// Chooses what the ray is tested against: vertices interpolated as in the shader, the drawables
// themselves, or the source arrays. It expects a ray in local coordinates.
bool XQPart::DoPickZrfParts(const zrf::Ray& ray, XQPickResult* result, bool allHits) const
{
    const XQFrameSet* frameSet = GetParentFrameSet();
    if (frameSet && frameSet->GetShaderBasedModeShapeAnimationActive()) {
        return PickShaderBasedModeShapePart(ray, result, allHits);
    }
    // Missing attributes count as surface drawing.
    const XQFrameSetPartAttributes* attributes = GetPartAttributes();
    const bool surface = !attributes || attributes->GetPartAttributes().GetDrawStyle() == XQ_DRAWSTYLE_SURFACE;
    // A hit on a drawable reports a face number that is used as the polygon number. That holds
    // only while the drawables carry the part's primitives in source order, so optimized parts and
    // other draw styles go to the source arrays.
    if ((!frameSet || !frameSet->GetOptimizeZrfParts()) && surface) {
        bool hit = false;
        for (size_t i = 0; i < m_vizParts.partCount(); ++i) {
            const XQVizPartBundle::PartType type = m_vizParts.partType(i);
            // Other kinds in the bundle have no place in the polygon numbering.
            if (type != XQVizPartBundle::TRIANGLES && type != XQVizPartBundle::LINES && type != XQVizPartBundle::POINTS) {
                continue;
            }
            const auto* geo = dynamic_cast<const zrf::DrawableGeo*>(m_vizParts.part(i)->drawable());
            if (geo && PickDrawableGeo(ray, geo, type, result, allHits)) {
                hit = true;
            }
        }
        return hit;
    }
    // The three results are stored first so that every kind is tested, which a chain of || calls
    // would not do. Each call that hits sorts the whole result and, unless all hits are wanted,
    // cuts it to the first: a triangle at distance 5 followed by a line at 4 leaves the line.
    const bool triangles = DoPickSourceTriangles(ray, result, allHits);
    const bool lines = DoPickSourceLines(ray, result, allHits);
    const bool points = DoPickSourcePoints(ray, result, allHits);
    return triangles || lines || points;
}

bool XQPart::PickDrawableGeo(const zrf::Ray& ray, const zrf::DrawableGeo* geo, XQVizPartBundle::PartType type,
                             XQPickResult* result, bool allHits) const
{
    const XQVizDataIFS* ifs = m_pVizDataIFS.p();
    int offset = 0;
    if (ifs && type == XQVizPartBundle::LINES) {
        offset = static_cast<int>(ifs->triangleCount());
    } else if (ifs && type == XQVizPartBundle::POINTS) {
        offset = static_cast<int>(ifs->triangleCount() + ifs->lineCount());
    }
    if (allHits) {
        std::vector<zrf::Vec3d> points;
        std::vector<zrf::Vec3d> normals;
        std::vector<unsigned int> faces;
        std::vector<double> distances;
        if (!geo->rayIntersectAllHits(ray, &points, &normals, &faces, &distances) || points.empty()) {
            return false;
        }
        // The four arrays run in parallel: entry i of each belongs to the same hit.
        for (size_t i = 0; i < points.size(); ++i) {
            AddPickItem(result, partPickToXQ(points[i]), partPickToXQ(normals[i]), distances[i],
                        static_cast<int>(faces[i]) + offset);
        }
        result->SortByDistance();
        return true;
    }
    zrf::Vec3d point;
    zrf::Vec3d normal;
    unsigned int face = 0;
    if (!geo->rayIntersect(ray, &point, &normal, &face)) {
        return false;
    }
    // Here the distance is taken from the ray origin to the point, as the single-hit test returns
    // none.
    AddPickItem(result, partPickToXQ(point), partPickToXQ(normal), (point - ray.origin()).length(),
                static_cast<int>(face) + offset);
    return true;
}

namespace {

// One kind of source primitive with its vertex arrays.
struct PartPickKind
{
    // Indices and vertices may be null, which partPickKind treats as nothing to hit.
    const zrf::Array<unsigned int>* indices = nullptr;
    const zrf::Array<zrf::Vec3f>* vertices = nullptr;
    // Null means that the vertices are used where they are stored, whatever the factor.
    const zrf::Array<zrf::Vec3f>* undisplaced = nullptr;
    int corners = 3;
    // Number of polygons of the kinds counted before this one; added to the primitive's place in
    // its index array.
    int polygonOffset = 0;
};

// Tests all primitives of one kind and calls addHit for each that is hit, in index order and not
// by distance. It leaves sorting and trimming to partPickSourceKinds.
template <class AddHit>
bool partPickKind(const zrf::Ray& ray, const PartPickKind& kind, float factor, AddHit addHit)
{
    if (!kind.indices || !kind.vertices) {
        return false;
    }
    const zrf::Array<unsigned int>& indices = *kind.indices;
    const zrf::Array<zrf::Vec3f>& vertices = *kind.vertices;
    // Integer division drops an incomplete last primitive: 11 indices with 3 corners make 3
    // triangles.
    const size_t count = indices.size() / static_cast<size_t>(kind.corners);
    const size_t numVertices = vertices.size();
    bool hit = false;
    zrf::Vec3d point;
    zrf::Vec3d normal;
    const zrf::Vec3d origin = ray.origin();
    const zrf::Vec3d direction = ray.direction();
    for (size_t i = 0; i < count; ++i) {
        const unsigned int* corner = indices.ptr() + i * static_cast<size_t>(kind.corners);
        bool valid = true;
        for (int c = 0; c < kind.corners; ++c) {
            // A primitive with a corner past the vertices is skipped, but it still uses up its
            // number, so the later polygon numbers stay right.
            valid = valid && corner[c] < numVertices;
        }
        if (!valid) {
            continue;
        }
        bool found = false;
        normal = zrf::Vec3d(0, 0, 0);
        if (kind.corners == 3) {
            const zrf::Vec3d a = partPickVertex(vertices, kind.undisplaced, corner[0], factor);
            const zrf::Vec3d b = partPickVertex(vertices, kind.undisplaced, corner[1], factor);
            const zrf::Vec3d c = partPickVertex(vertices, kind.undisplaced, corner[2], factor);
            // Reject by the bounding sphere before the exact test: most triangles lie far off the ray.
            const zrf::Vec3d centre = (a + b + c) * (1.0 / 3.0);
            // The sphere is centred on the mean of the corners and reaches to the farthest one, so
            // it contains the whole triangle.
            const double radiusSquared = std::max((a - centre).lengthSquared(),
                                                  std::max((b - centre).lengthSquared(), (c - centre).lengthSquared()));
            const zrf::Vec3d w = centre - origin;
            const double along = w.dot(direction);
            // Squared distance from the centre to the line of the ray, by Pythagoras; this needs a
            // direction of unit length. With w = (3, 4, 0) and a ray along x it is 25 - 9 = 16, so
            // a triangle of squared radius 4 is skipped. The tiny factor keeps rounding from
            // rejecting a triangle that just touches.
            if (w.lengthSquared() - along * along > radiusSquared * (1.0 + 1e-9)) {
                continue;
            }
            found = ray.triangleIntersect_sphereRejectTest(a, b, c, &point, &normal);
        } else if (kind.corners == 2) {
            found = ray.lineIntersect(partPickVertex(vertices, kind.undisplaced, corner[0], factor),
                                      partPickVertex(vertices, kind.undisplaced, corner[1], factor), &point);
        } else {
            found = ray.pointIntersect(partPickVertex(vertices, kind.undisplaced, corner[0], factor), &point);
        }
        if (found) {
            // Rounded to float as Pick does for transformed parts, so that distances from both
            // routes have the same precision.
            const double distance = static_cast<float>((point - ray.origin()).length());
            addHit(partPickToXQ(point), partPickToXQ(normal), distance, static_cast<int>(i) + kind.polygonOffset);
            hit = true;
        }
    }
    return hit;
}

// The part's triangles (3 corners), lines (2) or points (1); with the undisplaced vertices of a mode-shape
// animation if asked.
PartPickKind partPickSourceKind(const XQVizDataIFS& ifs, const XQVizDataVertices& v, int corners, bool undisplaced)
{
    // The corner count alone selects the arrays, and any count other than 3 or 2 means points. The
    // offsets follow the same order as in PickDrawableGeo, so a polygon number means the same
    // whichever way the hit was found.
    PartPickKind kind;
    kind.corners = corners;
    if (corners == 3) {
        kind.indices = ifs.trianglesIndices();
        kind.vertices = v.trianglesVertexArray();
        kind.undisplaced = undisplaced ? v.undisplacedTrianglesVertexArray.p() : nullptr;
    } else if (corners == 2) {
        kind.indices = ifs.linesIndices.p();
        kind.vertices = v.linesVertexArray.p();
        kind.undisplaced = undisplaced ? v.undisplacedLinesVertexArray.p() : nullptr;
        kind.polygonOffset = static_cast<int>(ifs.triangleCount());
    } else {
        kind.indices = ifs.pointsIndices.p();
        kind.vertices = v.pointsVertexArray.p();
        kind.undisplaced = undisplaced ? v.undisplacedPointsVertexArray.p() : nullptr;
        kind.polygonOffset = static_cast<int>(ifs.triangleCount() + ifs.lineCount());
    }
    return kind;
}

// Picks the kinds, hands every hit to addHit (normals of triangles only), then sorts the hits by distance and
// keeps the nearest unless all are wanted; whether anything was hit. A kind without undisplaced vertices is
// picked where its vertices are, as the mode-shape vertex program draws it.
template <class AddHit>
bool partPickSourceKinds(const zrf::Ray& ray, std::initializer_list<PartPickKind> kinds, float factor,
                         XQPickResult* result, bool allHits, AddHit addHit)
{
    bool hit = false;
    for (const PartPickKind& kind : kinds) {
        // The call stands to the left of || on purpose: the other way round, a hit in one kind
        // would stop the later kinds from being tested, and a nearer line or point could be
        // missed.
        hit = partPickKind(ray, kind, factor, [&](const XQVector& p, const XQVector& n, double d, int polygon) {
                  addHit(p, kind.corners == 3 ? n : XQ_ZERO_VEC, d, polygon);
              }) || hit;
    }
    if (hit) {
        // Sorting has to come first, because only then is the first item the nearest.
        result->SortByDistance();
        if (!allHits) {
            result->DeleteAllButFirst();
        }
    }
    return hit;
}

} // namespace

// Tests the stored triangle vertices with no interpolation, so the factor of 1 passed along does
// not matter. The lines and points methods work the same way and differ only in the corner count.
bool XQPart::DoPickSourceTriangles(const zrf::Ray& ray, XQPickResult* result, bool allHits) const
{
    if (m_pVizDataIFS.isNull() || m_pVizDataVertices.isNull()) {
        return false;
    }
    return partPickSourceKinds(ray, {partPickSourceKind(*m_pVizDataIFS, *m_pVizDataVertices, 3, false)}, 1.0f,
                               result, allHits, [&](const XQVector& p, const XQVector& n, double d, int polygon) {
                                   AddPickItem(result, p, n, d, polygon);
                               });
}

bool XQPart::DoPickSourceLines(const zrf::Ray& ray, XQPickResult* result, bool allHits) const
{
    if (m_pVizDataIFS.isNull() || m_pVizDataVertices.isNull()) {
        return false;
    }
    return partPickSourceKinds(ray, {partPickSourceKind(*m_pVizDataIFS, *m_pVizDataVertices, 2, false)}, 1.0f,
                               result, allHits, [&](const XQVector& p, const XQVector& n, double d, int polygon) {
                                   AddPickItem(result, p, n, d, polygon);
                               });
}

bool XQPart::DoPickSourcePoints(const zrf::Ray& ray, XQPickResult* result, bool allHits) const
{
    if (m_pVizDataIFS.isNull() || m_pVizDataVertices.isNull()) {
        return false;
    }
    return partPickSourceKinds(ray, {partPickSourceKind(*m_pVizDataIFS, *m_pVizDataVertices, 1, false)}, 1.0f,
                               result, allHits, [&](const XQVector& p, const XQVector& n, double d, int polygon) {
                                   AddPickItem(result, p, n, d, polygon);
                               });
}

// The shader moves the vertices only on the GPU, so the arrays in memory do not show what is on
// screen. This repeats the interpolation for each corner with the frame's factor. All three kinds
// go through one call and are compared by distance together.
bool XQPart::PickShaderBasedModeShapePart(const zrf::Ray& ray, XQPickResult* result, bool allHits) const
{
    if (m_pVizDataIFS.isNull() || m_pVizDataVertices.isNull()) {
        return false;
    }
    // Without a parent frame the shape is taken at full displacement.
    const float factor = m_parentFrame ? m_parentFrame->GetModeShapeInterpolationFactor() : 1.0f;
    const XQVizDataIFS& ifs = *m_pVizDataIFS;
    const XQVizDataVertices& v = *m_pVizDataVertices;
    return partPickSourceKinds(
        ray, {partPickSourceKind(ifs, v, 3, true), partPickSourceKind(ifs, v, 2, true), partPickSourceKind(ifs, v, 1, true)},
        factor, result, allHits,
        [&](const XQVector& p, const XQVector& n, double d, int polygon) { AddPickItem(result, p, n, d, polygon); });
}

// ---------------------------------------------------------------------------------------------------------
// Highlight additions

int XQPart::AddHighlightItems(XQItemType type, const XQIntArray& indices, const XQIntArray& subIndices)
{
    // The lists are created on first use. The return value counts accepted entries: for nodes,
    // polygons, edges and elements this includes those already in the list. Nodes 3, 3 and 99 in a
    // part of 50 nodes add a single 3 and return 2.
    if (!m_highlightItems) {
        m_highlightItems = new XQPartHighlightItems;
    }
    const int numNodes = m_pNodes ? m_pNodes->GetNumNodes() : 0;
    const int numPolygons = GetNumPolygons();
    const int numEdges = GetNumConnects();
    const int numElements = m_dataPart ? m_dataPart->GetNumElements() : 0;
    // For edges, the companion list holds the polygon of each edge at the same position, so the
    // two lists must always grow together.
    XQIntArray* companion = nullptr;
    XQIntArray* list = m_highlightItems->GetItems(type, &companion);
    XQIntArray* subList = m_highlightItems->GetItemsSubIndex(type);
    int added = 0;
    for (int i = 0; i < indices.GetNumItems(); ++i) {
        const int h = indices[i];
        if (h < 0) {
            continue;
        }
        switch (type) {
        case XQ_ITEM_NODE:
            if (h < numNodes) {
                list->AddUniqueGrow(h);
                ++added;
            }
            break;
        case XQ_ITEM_POLYGON:
            if (h < numPolygons) {
                list->AddUniqueGrow(h);
                ++added;
            }
            break;
        case XQ_ITEM_POLYGON_EDGE:
            if (h < numEdges) {
                const int polygon = GetPolygonFromEdgeIndex(h);
                // AddUniqueGrow cannot serve here: it would not tell whether the edge was new, and
                // the companion would get a polygon too many for a repeated edge.
                if (polygon >= 0 && list->Find(h, 0, true) < 0) {
                    list->AddGrow(h);
                    companion->AddGrow(polygon);
                }
                added += polygon >= 0 ? 1 : 0;
            }
            break;
        case XQ_ITEM_ELEMENT:
            if (m_dataPart && h < numElements) {
                list->AddUniqueGrow(h);
                ++added;
            }
            break;
        case XQ_ITEM_ELEMENT_NODE:
            if (m_dataPart && h < numElements) {
                // A missing sub index is stored as 255.
                const int sub = i < subIndices.GetNumItems() ? subIndices[i] : 255;
                bool present = false;
                for (int j = 0; j < list->GetNumItems() && !present; ++j) {
                    // An element node is the pair of element and sub index, so (7, 0) and (7, 1)
                    // are both kept while a second (7, 0) is not. Unlike the other types, only new
                    // pairs are counted.
                    present = (*list)[j] == h && (*subList)[j] == sub;
                }
                if (!present) {
                    list->AddGrow(h);
                    subList->AddGrow(sub);
                    ++added;
                }
            }
            break;
        default:
            ZRF_FAIL_MSG("Unhandled item type");
            break;
        }
    }
    return added;
}

// Adds the points that are not yet in the list and returns how many were new. As the list grows
// during the loop, a point given twice in one call is added and counted once.
int XQPart::AddHighlight3DCoordinates(const XQVectorArray& points)
{
    if (!m_highlightItems) {
        m_highlightItems = new XQPartHighlightItems;
    }
    XQVectorArray& list = m_highlightItems->Get3DCoordinates();
    int added = 0;
    for (int i = 0; i < points.GetNumItems(); ++i) {
        bool present = false;
        for (int j = 0; j < list.GetNumItems() && !present; ++j) {
            present = XQVectorsEqual(list[j], points[i]);
        }
        if (!present) {
            list.AddGrow(points[i]);
            ++added;
        }
    }
    return added;
}

// ---------------------------------------------------------------------------------------------------------
// Item positions

const XQNodes* XQPart::GetItemNodes() const
{
    // Displaced nodes come first, so that positions and labels follow the deformed shape; m_pNodes
    // is used when there are none, and may itself be null.
    const XQNodes* displaced = GetDisplacedNodes();
    return displaced ? displaced : m_pNodes;
}

// Finds the position of an item in local coordinates and then applies the current transformation,
// if there is one. It returns false for an index out of range, missing data or a type not handled
// here. The offset is also in local coordinates.
bool XQPart::GetItemPosition(XQItemType type, const XQPartItem& item, const XQVector* offset, XQVector* position) const
{
    // An undefined offset means none; used in the sums below it would spoil the position.
    if (offset && offset->IsUndefined()) {
        offset = nullptr;
    }
    const XQNodes* nodes = GetItemNodes();
    // Only a part can do without nodes, since its position comes from the offset or the bounding
    // box.
    if (type != XQ_ITEM_PART && !nodes) {
        return false;
    }
    const XQDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    const int index = item.GetItemIndex();
    switch (type) {
    case XQ_ITEM_NODE:
        if (index < 0 || index >= nodes->GetNumNodes()) {
            return false;
        }
        *position = nodes->GetNodeCoordinates(index);
        if (offset) {
            *position = *position + *offset;
        }
        break;
    case XQ_ITEM_POLYGON: {
        // Polygons, elements and element nodes take no offset, so a nonzero one breaks the
        // contract and would not be applied.
        ZRF_ASSERT(!offset || offset->IsZero());
        const XQIntArray connects = GetPolygonConnects(index);
        if (m_pVizDataIFS.isNull() || connects.GetNumItems() < 1) {
            return false;
        }
        XQGetPolyCenteroid(connects.GetData(), connects.GetNumItems(), nodes->GetNodePtr(), position, nullptr);
        break;
    }
    case XQ_ITEM_ELEMENT:
        ZRF_ASSERT(!offset || offset->IsZero());
        if (!elements || index < 0 || index >= elements->GetNumElements()) {
            return false;
        }
        elements->GetElementCentroid(index, nodes, position);
        break;
    case XQ_ITEM_ELEMENT_NODE: {
        ZRF_ASSERT(!offset || offset->IsZero());
        // The sub index is checked against the node count of this very element; the 255 used for
        // an unknown node is thus refused for an element of 8 nodes.
        if (!elements || index < 0 || index >= elements->GetNumElements() ||
            item.GetSubIndex() >= elements->GetNumElementNodes(index)) {
            return false;
        }
        *position = nodes->GetNodeCoordinates(elements->GetElementNodes(index)[item.GetSubIndex()]);
        break;
    }
    case XQ_ITEM_PART:
        // For a part the offset is the position itself and is not added to the centre of the box.
        // ComputeItemOffsetFromGlobalCoordinate produces offsets that fit this meaning.
        if (offset) {
            *position = *offset;
        } else {
            XQBox box;
            if (!GetLocalBoundingBox(&box, false)) {
                return false;
            }
            *position = box.Center();
        }
        break;
    default:
        return false;
    }
    XQMatrix4 m;
    if (GetCurrentTransformationMatrix(&m)) {
        position->TransformPoint(m);
    }
    return true;
}

bool XQPart::GetItemBoundaryPosition(XQItemType type, const XQPartItem& item, const XQVector&, const XQVector* offset,
                                     XQVector* position) const
{
    // An offset on part and element items is not applied: the item's own position is returned.
    if ((type == XQ_ITEM_PART || type == XQ_ITEM_ELEMENT) && offset && !offset->IsZero()) {
        offset = nullptr;
    }
    return GetItemPosition(type, item, offset, position);
}

// The inverse of GetItemPosition for parts, the one type it accepts. For a part moved by (10, 0,
// 0), the global point (12, 0, 0) gives the offset (2, 0, 0), and GetItemPosition turns that back
// into (12, 0, 0). For other types the offset stays undefined and false is returned.
bool XQPart::ComputeItemOffsetFromGlobalCoordinate(XQItemType type, const XQPartItem& item, const XQVector& globalPoint,
                                                   XQVector* offset) const
{
    *offset = XQ_UNDEFINED_VECTOR;
    XQVector position;
    if (!GetItemPosition(type, item, nullptr, &position) || type != XQ_ITEM_PART) {
        return false;
    }
    *offset = globalPoint;
    XQMatrix4 m;
    if (GetCurrentTransformationMatrix(&m)) {
        XQMatrix4 inverse;
        if (XQMatrixInverse(m, &inverse)) {
            offset->TransformPoint(inverse);
        }
    }
    return true;
}

// Finds the free face of an element whose centre is nearest to the point, which must be in the
// coordinates of the item nodes. With a node given, only faces that contain it count. If there is
// none, the face is 255 and the result false.
bool XQPart::GetClosestVisibleElementSurface(int element, const XQVector& point, unsigned char* face, const int* node) const
{
    *face = 255;
    const XQNodes* nodes = GetItemNodes();
    const XQDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    if (!nodes || !elements || element < 0 || element >= elements->GetNumElements()) {
        return false;
    }
    // GetNeighbour below depends on this information, so it has to be computed before the loop.
    elements->ComputeNeighbourInformation();
    const int surfaces = elements->GetNumElementSurfaces(element);
    double best = 0.0;
    bool found = false;
    XQIntArray faceNodes;
    for (int s = 0; s < surfaces; ++s) {
        int neighbour = -1;
        int neighbourSurface = -1;
        // A face shared with another element lies inside the part and cannot be seen.
        if (elements->GetNeighbour(element, s, &neighbour, &neighbourSurface) && neighbour >= 0) {
            continue;
        }
        faceNodes.SetNumItems(0);
        if (!elements->GetElementSurface(element, static_cast<unsigned char>(s), &faceNodes) ||
            faceNodes.GetNumItems() < 1) {
            continue;
        }
        if (node && faceNodes.Find(*node, 0, true) < 0) {
            continue;
        }
        XQVector centre;
        XQGetPolyCenteroid(faceNodes.GetData(), faceNodes.GetNumItems(), nodes->GetNodePtr(), &centre, nullptr);
        const double distance = (centre - point).Length();
        // The found flag makes the first candidate win whatever its distance, so best needs no
        // special start value. With equal distances the face with the lower number stays.
        if (!found || distance < best) {
            best = distance;
            *face = static_cast<unsigned char>(s);
            found = true;
        }
    }
    return found;
}

bool XQPart::GetElementDrawPos(int element, const XQVector& point, XQVector* position, bool transform) const
{
    unsigned char face = 255;
    if (!GetClosestVisibleElementSurface(element, point, &face, nullptr)) {
        return false;
    }
    XQIntArray faceNodes;
    // Used without null checks because the call above succeeds only when the elements and nodes
    // exist and the element index is in range.
    m_dataPart->GetElements()->GetElementSurface(element, face, &faceNodes);
    XQGetPolyCenteroid(faceNodes.GetData(), faceNodes.GetNumItems(), GetItemNodes()->GetNodePtr(), position, nullptr);
    // On request the position is moved by m_matrix; otherwise it stays in the part's coordinates.
    if (transform && m_matrix) {
        position->TransformPoint(*m_matrix);
    }
    return true;
}

bool XQPart::GetElementNodeDrawPos(int element, unsigned char elementNode, const XQVector& point, XQVector* position) const
{
    const XQNodes* nodes = GetItemNodes();
    const XQDataFEMElements* elements = m_dataPart ? m_dataPart->GetElements() : nullptr;
    if (!nodes || !elements || element < 0 || element >= elements->GetNumElements() ||
        elementNode >= elements->GetNumElementNodes(element)) {
        return false;
    }
    const int node = elements->GetElementNodes(element)[elementNode];
    const XQVector& p = nodes->GetNodeCoordinates(node);
    // The result lies a quarter of the way from the node to this reference point: a node at 0 and
    // a reference at 8 give 2. Labels of a node shared by several elements therefore do not fall
    // on the same spot. With an undefined reference the node itself is used.
    XQVector reference;
    const XQFEMElementType type = elements->GetElementType(element);
    if (type == 0 || type == 1) {
        elements->GetElementCentroid(element, nodes, &reference);
    } else {
        unsigned char face = 255;
        // The node is passed on so that the chosen face contains it; the nearest face of all might
        // lie on the other side of the element. A node on no free face has no position to draw at,
        // hence false.
        if (!GetClosestVisibleElementSurface(element, point, &face, &node)) {
            return false;
        }
        XQIntArray faceNodes;
        elements->GetElementSurface(element, face, &faceNodes);
        XQGetPolyCenteroid(faceNodes.GetData(), faceNodes.GetNumItems(), nodes->GetNodePtr(), &reference, nullptr);
    }
    *position = partPickIsDefined(reference) ? p + (reference - p) * 0.25 : p;
    return true;
}

// Returns one byte per element, filled by the frame generator, or null when there are no flags to
// apply. Null comes back alike for no generator, no elements, no active filter and a failed
// computation, so a caller cannot tell these apart.
zrf::ref<zrf::Array<unsigned char>> XQPart::GetElementFlags() const
{
    const XQFrameSet* frameSet = GetParentFrameSet();
    const XQFrameGenerator* generator = frameSet ? frameSet->GetGenerator() : nullptr;
    const int count = m_dataPart ? m_dataPart->GetNumElements() : 0;
    if (!generator || count < 1) {
        return nullptr;
    }
    // Visible sets, scalar filtering for this part or a visibility result each suffice. Without
    // any of them the array is not even allocated.
    const bool wanted = generator->GetVisibleSetIDs().GetNumItems() > 0 ||
                        generator->IsScalarFilteringEnabledForPart(GetFrameSetPartIdent()) ||
                        generator->m_visibilityResultID >= 0;
    if (!wanted) {
        return nullptr;
    }
    zrf::ref<zrf::Array<unsigned char>> flags = new zrf::Array<unsigned char>;
    // The generator writes through a bare pointer, so the array must have its full length before
    // the call.
    flags->resize(static_cast<size_t>(count));
    if (!generator->ComputeElementFlags(m_parentFrame, this, flags->ptr())) {
        return nullptr;
    }
    return flags;
}
