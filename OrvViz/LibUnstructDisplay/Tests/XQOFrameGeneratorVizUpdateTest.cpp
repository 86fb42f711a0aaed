/*
 * Checks the step that turns a frame's parts into render data: triangles, vertices, normals,
 * outline and mesh indices. The fixture holds one frame with one part; a test sets the part and
 * its look, calls Run, then reads the part's viz data and the counters. Look settings count only
 * from the next Run. Since the part keeps its data between runs, a second Run can also show what
 * is reused. The beam test at the end goes without the fixture and calls the generator's
 * tessellation of expanded elements directly.
 */
#include "LibUnstructDisplay/XQOFrameGenerator.h"

#include "LibCore/zrfAtomicCounter.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Fem/XQElementExpansion.h"
#include "LibUnstructGrid/Fem/XQElementExpansionManager.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

// One frame with one display part over a data part, and a functor with its counters.
class XQVizUpdateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frameSet = new XQFrameSet;
        zrf::OpenGLCapabilities caps;
        caps.configureDesktopOpenGLSupport(3, 3, true);
        caps.addCapability(zrf::OpenGLCapabilities::GPU_SHADER4);
        m_frameSet->ConfigureRenderingCapabilities(caps);
        // The part count has to be set before Look() is used, because Look() reads the attributes
        // of part 0.
        m_frameSet->SetNumParts(1);
        m_frameSet->SetNumFrames(1);
        m_frameSet->SetFrame(0, new XQFrame);
        Look().SetVisible(true);
        Look().SetDisplacements(false);
        // m_store owns the counters, and m_counters holds the plain pointers the functor expects.
        // Each counter is allocated on its own, so the pointers stay valid while the vector grows.
        for (int c = 0; c < 10; ++c) {
            m_store.emplace_back(new zrf::AtomicCounter(0));
            m_counters[c] = m_store.back().get();
        }
    }

    XQPartAttributes& Look() { return m_frameSet->GetPartAttributes(0)->GetPartAttributes(); }

    // Puts a new part into slot 0 of the frame, replacing the one before, so it starts without viz
    // data and nothing can be reused from earlier runs. Callers must go on with the returned
    // pointer. A null data part is accepted and gives a part with ID 1 and no nodes.
    XQPart* SetPart(XQDataFEMPart* dataPart)
    {
        XQFrame* frame = m_frameSet->GetFrame(0);
        frame->SetNumParts(1);
        auto* part = new XQPart;
        part->SetID(XQPartInstanceID(-1, 0, 0, dataPart ? dataPart->GetID() : 1));
        frame->SetPart(0, part);
        part->SetDataPart(dataPart);
        part->SetNodes(dataPart ? dataPart->GetNodes() : nullptr);
        return part;
    }

    // Builds a new functor for each call, so whatever survives from one run to the next lives in
    // the part or in the counters, which add up over the whole test.
    void Run(double normalEdgeThresholdDegrees = 60.0)
    {
        XQUpdateFrameVizPartsFunctor functor;
        functor.generator = m_frameSet->GetGenerator();
        functor.frame = m_frameSet->GetFrame(0);
        functor.frameSet = m_frameSet.p();
        functor.counters = m_counters;
        functor.frameIndex = 0;
        // The functor takes radians: the default of 60 degrees becomes about 1.047.
        functor.normalEdgeThreshold = normalEdgeThresholdDegrees * 3.14159265358979 / 180.0;
        functor.outlineCreaseAngle = 60.0 * 3.14159265358979 / 180.0;
        functor.maxOutlineCreaseAngle = std::numeric_limits<double>::max();
        // The frame has one part, so the range (0, 1) covers index 0 alone.
        functor(0, 1);
    }

    // Converts to a signed int so that tests can compare with plain literals.
    int Counter(int index) const { return static_cast<int>(*m_counters[index]); }

    zrf::ref<XQFrameSet> m_frameSet;
    std::vector<std::unique_ptr<zrf::AtomicCounter>> m_store;
    zrf::AtomicCounter* m_counters[10] = {};
};

// Per element face: the set of vertices its triangles use.
std::map<unsigned int, std::set<unsigned int>> VerticesPerFace(const XQVizDataIFS& ifs, const zrf::Array<unsigned int>& faceOf)
{
    std::map<unsigned int, std::set<unsigned int>> faces;
    const zrf::Array<unsigned int>& tris = *ifs.trianglesIndices();
    for (size_t i = 0; i < tris.size(); ++i) {
        // Three consecutive indices form a triangle, so index position i belongs to triangle i /
        // 3, which is how faceOf is indexed. Positions 3, 4 and 5 all belong to triangle 1.
        faces[faceOf[i / 3]].insert(tris[i]);
    }
    return faces;
}

} // namespace

TEST_F(XQVizUpdateTest, HiddenPartIsUntouchedAndPartWithoutGeometryHasNoRenderData)
{
    zrf::ref<XQDataFEMPart> block = FemTestModels::CreateHexahedronBlockPart(2, 2, 1, 1);
    XQPart* part = SetPart(block.p());
    Look().SetVisible(false);
    Run();
    EXPECT_EQ(nullptr, part->GetVizDataIFS());
    // The hidden part is skipped before it is counted. The part without geometry further down is
    // counted, 1, but still ends up without render data.
    EXPECT_EQ(0, Counter(9));

    Look().SetVisible(true);
    zrf::ref<XQDataFEMPart> empty = new XQDataFEMPart;
    empty->SetID(3);
    part = SetPart(empty.p());
    Run();
    EXPECT_EQ(nullptr, part->GetVizDataIFS());
    EXPECT_EQ(nullptr, part->GetVizDataVertices());
    EXPECT_EQ(1, Counter(9));
}

// An element result has one value for a whole element, so neighbouring elements cannot share a
// vertex without one of them showing the wrong value. The test asks for more: no two faces may
// share a vertex, even with smooth shading on.
TEST_F(XQVizUpdateTest, HexahedraWithElementFringesShareNoVertexBetweenFaces)
{
    zrf::ref<XQDataFEMPart> block = FemTestModels::CreateHexahedronBlockPart(2, 2, 1, 1);
    XQPart* part = SetPart(block.p());
    Look().SetSmooth(true);
    m_frameSet->GetPartAttributes(0)->GetScalarAttributes().SetFringes(true);
    zrf::ref<XQDataPartScalarResult> data = new XQDataPartScalarResult;
    // The mapping is what matters here; the result carries no values. Together with the fringes
    // flag it selects the layout with separate vertices for each face.
    data->SetResultMapping(XQFEM_RESMAPPING_ELEMENT);
    XQPartScalarResult* scalar = new XQPartScalarResult;
    scalar->SetID(XQResultID(1, -1));
    part->SetScalarResult(scalar);
    scalar->SetDataScalarPart(data.p());
    Run();
    const XQVizDataIFS* ifs = part->GetVizDataIFS();
    ASSERT_NE(nullptr, ifs);
    ASSERT_TRUE(ifs->hasTriangles());
    // Key each triangle by (element, local face).
    zrf::Array<unsigned int> faceOf;
    faceOf.resize(ifs->triangleCount());
    for (size_t t = 0; t < ifs->triangleCount(); ++t) {
        // A hexahedron has six faces, so the factor 16 keeps the keys of different elements apart:
        // element 3, face 2 gives 50, and element 4 starts at 64.
        faceOf[t] = (*ifs->trianglesSourceElementIndices)[t] * 16u + (*ifs->trianglesSourceElementSurfaceLocalIndices)[t];
    }
    const auto faces = VerticesPerFace(*ifs, faceOf);
    EXPECT_EQ(2u * 2u * 2u + 2u * 2u + 2u * 2u, faces.size()); // outer surface of 2 x 2 x 1 cells
    std::set<unsigned int> seen;
    for (const auto& face : faces) {
        for (unsigned int v : face.second) {
            // Insertion fails if an earlier face already used the vertex, which is exactly the
            // sharing that must not happen.
            EXPECT_TRUE(seen.insert(v).second) << "vertex " << v << " shared";
        }
        ASSERT_NE(nullptr, ifs->trianglesNormalSourceVertexIndices.p());
        // The set is ordered, so this is the lowest vertex of the face. All vertices of the face
        // must name it as the source of their normal, which gives the face a single normal.
        const int first = static_cast<int>(*face.second.begin());
        for (unsigned int v : face.second) {
            EXPECT_EQ(first, (*ifs->trianglesNormalSourceVertexIndices)[v]);
        }
    }
}

// Flat shading needs one normal per triangle. Without help from the shader this is done by adding
// one extra vertex per triangle, placed last in the triangle, and putting the normal there.
TEST_F(XQVizUpdateTest, FlatTetrahedraGetOneVertexPerTriangleUnlessTheShaderComputesNormals)
{
    zrf::ref<XQDataFEMPart> block = FemTestModels::CreateTetrahedronBlockPart(1, 1, 1, 1);
    XQPart* part = SetPart(block.p());
    Look().SetSmooth(false);
    Run();
    const XQVizDataIFS* ifs = part->GetVizDataIFS();
    ASSERT_NE(nullptr, ifs);
    const size_t triangles = ifs->triangleCount();
    ASSERT_GT(triangles, 0u);
    // What remains after taking off one extra vertex per triangle are the shared nodes, here the 8
    // corners of the single cell.
    const size_t nodesUsed = part->GetVizDataVertices()->trianglesVertexArray()->size() - triangles;
    EXPECT_EQ(8u, nodesUsed);
    const zrf::Array<unsigned int>& tris = *ifs->trianglesIndices();
    const zrf::Array<zrf::Vec3f>& v = *part->GetVizDataVertices()->trianglesVertexArray();
    const zrf::Array<zrf::Vec3f>& n = *part->GetVizDataVertices()->trianglesNormalArray;
    for (size_t t = 0; t < triangles; ++t) {
        // The extra vertices follow the shared ones in triangle order, so with 8 nodes triangle 0
        // ends in vertex 8 and triangle 1 in vertex 9. OpenGL by default takes flat attributes
        // from the last vertex of a triangle.
        EXPECT_EQ(nodesUsed + t, tris[3 * t + 2]);
        // The normal is worked out again from the corner positions. Its dot product with the
        // stored one is close to 1 only if both direction and length agree, so reversed winding
        // would fail too.
        zrf::Vec3f flat = (v[tris[3 * t + 1]] - v[tris[3 * t]]).cross(v[tris[3 * t + 2]] - v[tris[3 * t]]);
        flat.normalize();
        EXPECT_NEAR(1.0f, flat.dot(n[tris[3 * t + 2]]), 1e-5f);
    }

    m_frameSet->SetUseShaderComputedFlatNormals(true);
    // A new part makes sure the triangles built above cannot be reused. With normals computed in
    // the shader the extra vertices go away and the 8 nodes are enough.
    part = SetPart(block.p());
    Run();
    EXPECT_EQ(8u, part->GetVizDataVertices()->trianglesVertexArray()->size());
}

TEST_F(XQVizUpdateTest, OutlineAndMeshIndicesFollowTheDrawStyle)
{
    zrf::ref<XQDataFEMPart> block = FemTestModels::CreateHexahedronBlockPart(2, 2, 1, 1);
    XQPart* part = SetPart(block.p());
    Look().SetDrawStyle(XQ_DRAWSTYLE_OUTLINE);
    Run();
    EXPECT_EQ(nullptr, part->GetVizDataIFS()->elementMeshIndices());
    ASSERT_NE(nullptr, part->GetVizDataIFS()->outlineMeshIndices());
    // Top and bottom have four box edges each, two cells long, which makes 16 segments; the four
    // vertical edges are one cell high and add 4. Each of the 20 segments takes two indices.
    EXPECT_EQ(20u * 2u, part->GetVizDataIFS()->outlineMeshIndices()->size()); // the box edges, cell by cell

    Look().SetDrawStyle(XQ_DRAWSTYLE_LINES);
    Run();
    // The viz data is fetched from the part again after each run, since a run may replace it.
    // Changing the style to lines swaps the outline indices for element mesh indices.
    ASSERT_NE(nullptr, part->GetVizDataIFS()->elementMeshIndices());
    EXPECT_EQ(nullptr, part->GetVizDataIFS()->outlineMeshIndices());
    // Surface edges of 2 x 2 x 1 cells: 12 on top and bottom each, 12 vertical outer ones... counted by faces.
    EXPECT_GT(part->GetVizDataIFS()->elementMeshIndices()->size(), 24u * 2u);

    Look().SetDrawStyle(XQ_DRAWSTYLE_SURFACE);
    // On a surface the mesh is an option, so the element edges must also be built when only this
    // flag asks for them.
    Look().SetMesh(true);
    Run();
    EXPECT_NE(nullptr, part->GetVizDataIFS()->elementMeshIndices());
}

TEST_F(XQVizUpdateTest, UnchangedRebuildReusesTrianglesAndAChangedThresholdDoesNot)
{
    zrf::ref<XQDataFEMPart> block = FemTestModels::CreateHexahedronBlockPart(2, 2, 1, 1);
    XQPart* part = SetPart(block.p());
    Look().SetSmooth(true);
    Look().SetMesh(true);
    Run();
    const zrf::Array<unsigned int>* first = part->GetVizDataIFS()->trianglesIndices();
    // The first run has nothing to reuse. Counter 6 goes up only when triangles are kept, and the
    // unchanged second run raises it to 1.
    EXPECT_EQ(0, Counter(6));
    Run();
    EXPECT_EQ(1, Counter(6));
    EXPECT_EQ(1, Counter(7));
    // Comparing the addresses shows that the very same index array was kept, not an equal copy.
    EXPECT_EQ(first, part->GetVizDataIFS()->trianglesIndices());
    // The threshold influences which vertices may share a normal, so a change from 60 to 30
    // degrees must rebuild the triangles. Counter 6 then stays at 1.
    Run(30.0);
    EXPECT_EQ(1, Counter(6));
    EXPECT_NE(first, part->GetVizDataIFS()->trianglesIndices());
}

TEST(XQVizUpdateBeams, BeamThreeGivesTwoSegmentsAndFlagsFilterLikeEveryOtherFilter)
{
    // Element 0: Beam_3 over nodes 0, 1, 2 along x; element 1: a beam over nodes 3, 4.
    zrf::ref<XQNodes> nodes = new XQNodes(false);
    for (int i = 0; i < 5; ++i) {
        nodes->AddGrow(XQVector(i, 0, 0));
    }
    zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements(true, false, false, 0);
    const int beam3[] = {0, 1, 2};
    const int beam[] = {3, 4};
    elements->AddElement(XQFEM_BEAMS_3, beam3, 3);
    elements->AddElement(XQFEM_BEAMS, beam, 2);
    auto* manager = new XQElementExpansionManager(true, 3);
    // The manager needs room for both elements before mappings and directions are set by element
    // index.
    manager->SetNumItems(2, true);
    XQFloatArray parameters;
    for (float v : {0.5f, -0.25f, 2.0f}) {
        parameters.AddGrow(v);
    }
    const int slot = manager->AddExpansion(XQElementExpansionManager::ElementExpansionFactory(XQ_CROSSSECTION_CYLINDER, parameters));
    // Both beams get the same cross section and direction, so their triangle counts can be
    // compared directly.
    for (int e = 0; e < 2; ++e) {
        manager->SetMapping(e, slot);
        manager->SetDirection(e, XQVector(0, 0, 1));
    }
    elements->SetExpansionManager(manager);

    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    XQFrameGenerator* generator = frameSet->GetGenerator();
    // Tessellates all expanded elements into new containers and returns how many triangles came
    // from the given element. A null flags pointer means no filtering; otherwise there is one flag
    // byte per element.
    auto trianglesOf = [&](const unsigned char* flags, int element) {
        zrf::ref<XQVizDataIFS> ifs = new XQVizDataIFS;
        ifs->trianglesSourceElementIndices = new zrf::Array<unsigned int>;
        ifs->trianglesSourceElementSurfaceLocalIndices = new zrf::Array<unsigned char>;
        ifs->trianglesSourceNodeIndices = new zrf::Array<unsigned int>;
        zrf::ref<XQVizDataVertices> vertices = new XQVizDataVertices;
        generator->AddExpandedElements(ifs.p(), vertices.p(), elements.p(), nodes.p(), false, flags);
        size_t count = 0;
        // If nothing was tessellated there may be no index array at all, so it is tested before
        // the triangles are counted.
        for (size_t t = 0; ifs->trianglesIndices() && t < ifs->triangleCount(); ++t) {
            count += (*ifs->trianglesSourceElementIndices)[t] == static_cast<unsigned int>(element) ? 1 : 0;
            // Triangles of an expanded beam belong to no face of the element, and 255 marks this
            // in the local face index.
            EXPECT_EQ(255, (*ifs->trianglesSourceElementSurfaceLocalIndices)[t]);
        }
        return count;
    };
    const size_t segment = trianglesOf(nullptr, 1);
    ASSERT_GT(segment, 0u);
    // The beam with three nodes is drawn as two segments, 0 to 1 and 1 to 2, each with as many
    // triangles as the beam with two nodes.
    EXPECT_EQ(2 * segment, trianglesOf(nullptr, 0));

    // Hidden by the visibility result (flag 1): no tessellation.
    generator->m_visibilityResultID = 3;
    const unsigned char hidden[] = {1, 0};
    EXPECT_EQ(0u, trianglesOf(hidden, 0));
    EXPECT_EQ(segment, trianglesOf(hidden, 1));
    // Outside the visible sets under mode 2 (flag 0): shown; inside (flag 4): not.
    generator->m_visibilityResultID = -1;
    generator->m_visibleSetMode = 2;
    const unsigned char outside[] = {0, 4};
    EXPECT_EQ(2 * segment, trianglesOf(outside, 0));
    EXPECT_EQ(0u, trianglesOf(outside, 1));
}
