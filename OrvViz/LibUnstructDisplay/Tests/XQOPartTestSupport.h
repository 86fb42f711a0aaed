/*
 * Builds small, fully known display parts, so that tests can state expected indices and
 * coordinates as plain numbers. FrameSetWithFrame creates a frame set with one frame, and
 * AddMixedPart puts a part into it whose nodes, elements and render data all describe the same two
 * triangles, line and point. These three descriptions are written out separately and must agree:
 * whoever changes a node or element has to change the render data, its source indices and the
 * numbers expected in the tests as well.
 */
#pragma once

#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <initializer_list>
#include <vector>

// Small display parts for the display-layer tests.
namespace partTestSupport {

inline zrf::ref<zrf::Array<unsigned int>> UIntArray(std::initializer_list<unsigned int> values)
{
    zrf::ref<zrf::Array<unsigned int>> a = new zrf::Array<unsigned int>;
    a->assign(std::vector<unsigned int>(values));
    return a;
}

inline zrf::ref<zrf::Array<zrf::Vec3f>> Vec3fArray(const std::vector<zrf::Vec3f>& values)
{
    zrf::ref<zrf::Array<zrf::Vec3f>> a = new zrf::Array<zrf::Vec3f>;
    a->assign(values);
    return a;
}

inline zrf::ref<XQNodes> MakeNodes(const std::vector<XQVector>& positions, bool withIDs = false)
{
    zrf::ref<XQNodes> nodes = new XQNodes(withIDs);
    for (size_t i = 0; i < positions.size(); ++i) {
        // With IDs, node i gets 100 + i, so an ID can never be mistaken for one of the small
        // indices.
        nodes->AddGrow(positions[i], withIDs ? 100 + static_cast<int>(i) : -1);
    }
    return nodes;
}

// Nodes 0 (0,0,0), 1 (1,0,0), 2 (1,1,0), 3 (0,1,0), 4 (2,0,0).
inline std::vector<XQVector> MixedNodePositions()
{
    return {XQVector(0, 0, 0), XQVector(1, 0, 0), XQVector(1, 1, 0), XQVector(0, 1, 0), XQVector(2, 0, 0)};
}

// Render data of two triangles (0,1,2) and (0,2,3), a line 1-4 and a point at node 4; the sources are the
// elements 0, 1, 2 and 3. Triangle vertices are the nodes 0 to 3; lines and points have their own vertices.
inline void SetMixedRenderData(XQPart* part, const std::vector<XQVector>& p)
{
    // Node positions are doubles, while render vertices are stored as floats.
    auto f = [](const XQVector& v) { return zrf::Vec3f(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)); };
    zrf::ref<XQVizDataIFS> ifs = new XQVizDataIFS;
    ifs->setTriangleIndices(UIntArray({0, 1, 2, 0, 2, 3}).p(), 3);
    ifs->trianglesSourceElementIndices = UIntArray({0, 1});
    // Triangle vertex i is node i. Node 4 is left out because no triangle uses it.
    ifs->trianglesSourceNodeIndices = UIntArray({0, 1, 2, 3});
    ifs->trianglesSourceElementSurfaceLocalIndices = new zrf::Array<unsigned char>;
    ifs->trianglesSourceElementSurfaceLocalIndices->assign(std::vector<unsigned char>{0, 0});
    // These index the line vertices, not the nodes: vertex 0 is node 1 and vertex 1 is node 4, as
    // the source node indices two lines down say.
    ifs->linesIndices = UIntArray({0, 1});
    ifs->linesSourceElementIndices = UIntArray({2});
    ifs->linesSourceNodeIndices = UIntArray({1, 4});
    ifs->pointsIndices = UIntArray({0});
    ifs->pointsSourceElementIndices = UIntArray({3});
    ifs->pointsSourceNodeIndices = UIntArray({4});
    zrf::ref<XQVizDataVertices> vertices = new XQVizDataVertices;
    vertices->setTrianglesVertexArray(Vec3fArray({f(p[0]), f(p[1]), f(p[2]), f(p[3])}).p());
    // The normals are computed from the triangle vertices, so the vertex array has to be set
    // before this call.
    vertices->computeTriangleNormals(ifs->trianglesIndices());
    vertices->linesVertexArray = Vec3fArray({f(p[1]), f(p[4])});
    vertices->pointsVertexArray = Vec3fArray({f(p[4])});
    part->SetVizDataIFS(ifs.p());
    part->SetVizDataVertices(vertices.p());
}

// Elements 0 (triangle 0,1,2), 1 (triangle 0,2,3), 2 (beam 1,4), 3 (point 4).
inline zrf::ref<XQDataFEMElements> MakeMixedElements(bool withIDs = false)
{
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements(true, withIDs, false, 0);
    const int t0[] = {0, 1, 2};
    const int t1[] = {0, 2, 3};
    const int b[] = {1, 4};
    const int pt[] = {4};
    // Element IDs start at 10, so they differ from the indices 0 to 3 and from the node IDs.
    elements->AddElement(XQFEM_TRIANGLES, t0, 3, withIDs ? 10 : -1);
    elements->AddElement(XQFEM_TRIANGLES, t1, 3, withIDs ? 11 : -1);
    elements->AddElement(XQFEM_BEAMS, b, 2, withIDs ? 12 : -1);
    elements->AddElement(XQFEM_POINT, pt, 1, withIDs ? 13 : -1);
    return elements;
}

// A frame set with part attributes for count parts (visible, intersectable) and one frame.
struct FrameSetWithFrame
{
    explicit FrameSetWithFrame(int count = 1)
    {
        frameSet = new XQFrameSet;
        // The attribute slots must exist before the loop, because Attributes(i) dereferences the
        // pointer it gets without a check.
        frameSet->SetNumParts(count);
        for (int i = 0; i < count; ++i) {
            Attributes(i).GetPartAttributes().SetVisible(true);
            Attributes(i).GetPartAttributes().SetIntersectable(true);
            // Displacements and transformations start switched off, so a test sees their effect
            // only after it has turned them on.
            Attributes(i).GetPartAttributes().SetDisplacements(false);
            Attributes(i).GetPartAttributes().SetTransformations(false);
            Attributes(i).GetPartAttributes().SetDrawStyle(XQ_DRAWSTYLE_SURFACE);
        }
        frameSet->SetNumFrames(1);
        frameSet->SetFrame(0, new XQFrame);
    }

    XQFrame* Frame() { return frameSet->GetFrame(0); }
    XQFrameSetPartAttributes& Attributes(int i) { return *frameSet->GetPartAttributes(i); }

    // A part with the mixed render data, nodes and elements, stored in the frame's slot.
    XQPart* AddMixedPart(int slot = 0, int partID = 1)
    {
        auto* part = new XQPart;
        part->SetID(XQPartInstanceID(-1, 0, 0, partID));
        const std::vector<XQVector> p = MixedNodePositions();
        part->SetNodes(MakeNodes(p).p());
        zrf::ref<XQDataFEMPart> dataPart = new XQDataFEMPart;
        dataPart->SetID(partID);
        dataPart->SetElements(MakeMixedElements().p());
        // The data part gets its own copy of the nodes, so replacing the nodes of the display part
        // leaves these unchanged.
        dataPart->SetNodes(MakeNodes(p).p());
        part->SetDataPart(dataPart.p());
        SetMixedRenderData(part, p);
        // Must follow the render data, since the box is computed from it.
        part->ComputeBoundingBox(true);
        // Only the frame grows here. The number of attribute entries is fixed by the constructor,
        // so a part in a higher slot needs a matching count there.
        if (Frame()->GetNumParts() <= slot) {
            Frame()->SetNumParts(slot + 1);
        }
        Frame()->SetPart(slot, part);
        return part;
    }

    zrf::ref<XQFrameSet> frameSet;
};

} // namespace partTestSupport
