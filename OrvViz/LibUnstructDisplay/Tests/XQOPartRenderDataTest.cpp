// A part's render data as a frame's update leaves it: every index within the vertices it names, every per-vertex
// and per-primitive map as long as what it maps. With the n-th allocation of the update made to fail, for every
// n, the part keeps the render data it had or holds whole new data, the failure is logged, and the next update,
// with memory back, builds the new picture. A face set that names nodes the part lacks draws its other primitives.

#include "LibUnstructDisplay/XQOFrameGenerator.h"

#include "LibCore/zrfAtomicCounter.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/Tests/XQOOutOfMemoryTestSupport.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

template <class T>
std::vector<T> Items(const zrf::Array<T>* array)
{
    return array && array->size() > 0 ? std::vector<T>(array->ptr(), array->ptr() + array->size()) : std::vector<T>();
}

std::vector<float> Coordinates(const zrf::Array<zrf::Vec3f>* array)
{
    std::vector<float> out;
    for (size_t i = 0; array && i < array->size(); ++i) {
        out.insert(out.end(), {(*array)[i].x(), (*array)[i].y(), (*array)[i].z()});
    }
    return out;
}

// What a part draws: its two render data records and their contents.
struct RenderData
{
    const XQVizDataIFS* ifs = nullptr;
    const XQVizDataVertices* vertices = nullptr;
    std::vector<std::vector<unsigned int>> indices;
    std::vector<std::vector<float>> coordinates;
    std::vector<int> normalSources;

    bool SameContents(const RenderData& other) const
    {
        return indices == other.indices && coordinates == other.coordinates && normalSources == other.normalSources;
    }
    bool operator==(const RenderData& other) const
    {
        return ifs == other.ifs && vertices == other.vertices && SameContents(other);
    }
};

RenderData Snapshot(const XQPart& part)
{
    RenderData data;
    data.ifs = part.GetVizDataIFS();
    data.vertices = part.GetVizDataVertices();
    if (const XQVizDataIFS* ifs = data.ifs) {
        data.indices = {Items(ifs->trianglesIndices()),         Items(ifs->trianglesSourceNodeIndices.p()),
                        Items(ifs->trianglesSourceElementIndices.p()), Items(ifs->linesIndices.p()),
                        Items(ifs->linesSourceNodeIndices.p()),   Items(ifs->pointsIndices.p()),
                        Items(ifs->pointsSourceNodeIndices.p()),  Items(ifs->elementMeshIndices()),
                        Items(ifs->outlineMeshIndices())};
        data.normalSources = Items(ifs->trianglesNormalSourceVertexIndices.p());
    }
    if (const XQVizDataVertices* vertices = data.vertices) {
        data.coordinates = {Coordinates(vertices->trianglesVertexArray()),
                            Coordinates(vertices->trianglesNormalArray.p()),
                            Coordinates(vertices->linesVertexArray.p()), Coordinates(vertices->pointsVertexArray.p())};
    }
    return data;
}

size_t SizeOf(const zrf::Array<zrf::Vec3f>* array)
{
    return array ? array->size() : 0;
}

// Empty when the part's render data can be drawn as it stands; else what is wrong with it.
std::string WholeProblem(const XQPart& part, int nodeCount)
{
    std::ostringstream problem;
    const XQVizDataIFS* ifs = part.GetVizDataIFS();
    const XQVizDataVertices* vertices = part.GetVizDataVertices();
    if (!ifs || !vertices) {
        if (ifs || vertices) {
            problem << "index data without vertex data or the other way round; ";
        }
        return problem.str();
    }
    auto within = [&](const char* what, const zrf::Array<unsigned int>* indices, size_t count) {
        for (size_t i = 0; indices && i < indices->size(); ++i) {
            if ((*indices)[i] >= count) {
                problem << what << " index " << (*indices)[i] << " past " << count << "; ";
                return;
            }
        }
    };
    auto sized = [&](const char* what, size_t size, size_t count) {
        if (size != count) {
            problem << what << " holds " << size << " for " << count << "; ";
        }
    };
    const size_t triangleVertices = SizeOf(vertices->trianglesVertexArray());
    const size_t lineVertices = SizeOf(vertices->linesVertexArray.p());
    const size_t pointVertices = SizeOf(vertices->pointsVertexArray.p());
    const zrf::Array<unsigned int>* triangles = ifs->trianglesIndices();
    if (triangles && triangles->size() % 3 != 0) {
        problem << "triangle indices not in threes; ";
    }
    within("triangle", triangles, triangleVertices);
    within("element mesh", ifs->elementMeshIndices(), triangleVertices);
    within("outline", ifs->outlineMeshIndices(), triangleVertices);
    within("line", ifs->linesIndices.p(), lineVertices);
    within("point", ifs->pointsIndices.p(), pointVertices);
    if (const zrf::Array<unsigned short>* compact = ifs->trianglesIndicesUShort()) {
        sized("16-bit triangle copy", compact->size(), triangles ? triangles->size() : 0);
    }
    if (triangleVertices > 0) {
        sized("triangle vertex-to-node map", ifs->trianglesSourceNodeIndices.notNull() ? ifs->trianglesSourceNodeIndices->size() : 0,
              triangleVertices);
    }
    if (vertices->trianglesNormalArray.notNull()) {
        sized("triangle normals", vertices->trianglesNormalArray->size(), triangleVertices);
    }
    if (const zrf::Array<int>* sources = ifs->trianglesNormalSourceVertexIndices.p()) {
        sized("normal-source map", sources->size(), triangleVertices);
        for (size_t i = 0; i < sources->size(); ++i) {
            if ((*sources)[i] >= static_cast<int>(triangleVertices)) {
                problem << "normal source " << (*sources)[i] << " past " << triangleVertices << "; ";
                break;
            }
        }
    }
    if (ifs->trianglesSourceElementIndices.notNull() && triangles) {
        sized("triangle sources", ifs->trianglesSourceElementIndices->size(), triangles->size() / 3);
    }
    if (lineVertices > 0) {
        sized("line vertex-to-node map", ifs->linesSourceNodeIndices.notNull() ? ifs->linesSourceNodeIndices->size() : 0,
              lineVertices);
    }
    if (pointVertices > 0) {
        sized("point vertex-to-node map", ifs->pointsSourceNodeIndices.notNull() ? ifs->pointsSourceNodeIndices->size() : 0,
              pointVertices);
    }
    within("triangle node", ifs->trianglesSourceNodeIndices.p(), static_cast<size_t>(nodeCount));
    within("line node", ifs->linesSourceNodeIndices.p(), static_cast<size_t>(nodeCount));
    within("point node", ifs->pointsSourceNodeIndices.p(), static_cast<size_t>(nodeCount));
    return problem.str();
}

// A strip of `quads` unit quads along x, two nodes per column (nodes 2i and 2i + 1), each quad its own source,
// then a line over the last column and a point on the first node.
zrf::ref<XQIFS> QuadStrip(int quads)
{
    zrf::ref<XQIFS> ifs = new XQIFS;
    ifs->SetSourceIndices(new XQIntArray);
    for (int q = 0; q < quads; ++q) {
        const int quad[] = {2 * q, 2 * q + 2, 2 * q + 3, 2 * q + 1};
        ifs->AddGrowPolygon(quad, 4, q);
    }
    const int line[] = {2 * quads, 2 * quads + 1};
    const int point[] = {0};
    ifs->AddGrowPolygon(line, 2, quads);
    ifs->AddGrowPolygon(point, 1, quads + 1);
    return ifs;
}

zrf::ref<XQNodes> StripNodes(int quads)
{
    zrf::ref<XQNodes> nodes = new XQNodes(false);
    for (int column = 0; column <= quads; ++column) {
        // A fold at every other column, so that smooth shading splits vertices at the creases.
        const double z = column % 2 == 0 ? 0.0 : 0.5;
        nodes->AddGrow(XQVector(column, 0, z));
        nodes->AddGrow(XQVector(column, 1, z));
    }
    return nodes;
}

// One frame set of one frame whose one visible part is built by the frame's update, as the display model's
// generation runs it.
class XQPartRenderDataTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frameSet = new XQFrameSet;
        zrf::OpenGLCapabilities caps;
        caps.configureDesktopOpenGLSupport(3, 3, true);
        caps.addCapability(zrf::OpenGLCapabilities::GPU_SHADER4);
        m_frameSet->ConfigureRenderingCapabilities(caps);
        m_frameSet->SetNumParts(1);
        m_frameSet->SetNumFrames(2);
        m_frameSet->SetFrame(0, new XQFrame);
        m_frameSet->SetFrame(1, new XQFrame);
        Look().SetVisible(true);
        Look().SetDisplacements(false);
        for (int c = 0; c < 10; ++c) {
            m_store.emplace_back(new zrf::AtomicCounter(0));
            m_counters[c] = m_store.back().get();
        }
    }

    XQPartAttributes& Look() { return m_frameSet->GetPartAttributes(0)->GetPartAttributes(); }

    XQPart* SetPart(XQDataFEMPart* dataPart, int frameIndex = 0)
    {
        XQFrame* frame = m_frameSet->GetFrame(frameIndex);
        frame->SetNumParts(1);
        auto* part = new XQPart;
        part->SetID(XQPartInstanceID(-1, 0, 0, dataPart->GetID()));
        frame->SetPart(0, part);
        part->SetDataPart(dataPart);
        part->SetNodes(dataPart->GetNodes());
        return part;
    }

    void Update(int frameIndex = 0)
    {
        XQUpdateFrameVizPartsFunctor update;
        update.generator = m_frameSet->GetGenerator();
        update.frame = m_frameSet->GetFrame(frameIndex);
        update.frameSet = m_frameSet.p();
        update.counters = m_counters;
        update.frameIndex = frameIndex;
        update.normalEdgeThreshold = 30.0 * 3.14159265358979 / 180.0;
        update.outlineCreaseAngle = update.normalEdgeThreshold;
        update.maxOutlineCreaseAngle = std::numeric_limits<double>::max();
        update(0, 1);
    }

    // For n = 1, 2, ... until an update makes fewer than n allocations: prepare() gives the part its previous
    // picture and changes what it should show (outside the counting), then the update runs with its n-th
    // allocation failing. Afterwards the part holds its previous picture or whole data, and an update with
    // memory back gives the picture of an update that never failed. Returns the number of failed runs.
    int FailEachAllocation(XQPart* part, int nodeCount, const std::function<void()>& prepare, int frameIndex = 0)
    {
        prepare();
        Update(frameIndex);
        const RenderData expected = Snapshot(*part);
        EXPECT_TRUE(WholeProblem(*part, nodeCount).empty()) << WholeProblem(*part, nodeCount);

        return oomTest::FailEachAllocation([&](oomTest::Round& round) {
            prepare();
            const RenderData before = Snapshot(*part);
            // Only errors are logged meanwhile.
            const oomTest::Outcome outcome = round.Fail([&] { Update(frameIndex); }, 1);
            EXPECT_FALSE(outcome.escaped) << "out of memory reached the caller of the update";
            if (!outcome.failed) {
                EXPECT_TRUE(Snapshot(*part).SameContents(expected));
                return;
            }
            const bool asBefore = Snapshot(*part) == before;
            if (asBefore) {
                EXPECT_TRUE(outcome.LoggedError("out of memory")) << "a failure that kept the previous picture is logged";
            }
            const std::string problem = WholeProblem(*part, nodeCount);
            EXPECT_TRUE(asBefore || problem.empty()) << "neither as before nor whole: " << problem;
            Update(frameIndex);
            EXPECT_TRUE(Snapshot(*part).SameContents(expected)) << "the update after the failure";
        });
    }

    zrf::ref<XQFrameSet> m_frameSet;
    std::vector<std::unique_ptr<zrf::AtomicCounter>> m_store;
    zrf::AtomicCounter* m_counters[10] = {};
};

} // namespace

TEST_F(XQPartRenderDataTest, FaceSetPartKeepsItsPictureOrTakesAWholeOne)
{
    // The previous picture is of one quad; the new face set names nodes far past its vertices.
    const int quads = 6;
    zrf::ref<XQDataFEMPart> surface = new XQDataFEMPart;
    surface->SetID(4);
    surface->SetNodes(StripNodes(quads).p());
    XQPart* part = SetPart(surface.p());
    const zrf::ref<XQIFS> small = QuadStrip(1);
    const zrf::ref<XQIFS> strip = QuadStrip(quads);
    auto prepare = [&] {
        surface->SetIFS(small.p());
        Look().SetSmooth(true);
        Look().SetMesh(false);
        Look().SetOutlineMesh(false);
        Update();
        surface->SetIFS(strip.p());
        Look().SetSmooth(false);
        Look().SetMesh(true);
        Look().SetOutlineMesh(true);
    };
    EXPECT_GT(FailEachAllocation(part, surface->GetNumNodes(), prepare), 20);
    // The new picture: every quad, the line and the point.
    EXPECT_EQ(2u * quads, part->GetVizDataIFS()->triangleCount());
    EXPECT_EQ(1u, part->GetVizDataIFS()->lineCount());
    EXPECT_EQ(1u, part->GetVizDataIFS()->pointCount());
}

TEST_F(XQPartRenderDataTest, ElementPartKeepsItsPictureOrTakesAWholeOne)
{
    // Smooth before; flat with mesh and outline after, which the previous build cannot lend its triangles to.
    zrf::ref<XQDataFEMPart> block = FemTestModels::CreateHexahedronBlockPart(3, 2, 1, 1);
    XQPart* part = SetPart(block.p());
    auto prepare = [&] {
        Look().SetSmooth(true);
        Look().SetMesh(false);
        Look().SetOutlineMesh(false);
        Update();
        Look().SetSmooth(false);
        Look().SetMesh(true);
        Look().SetOutlineMesh(true);
    };
    EXPECT_GT(FailEachAllocation(part, block->GetNumNodes(), prepare), 20);
    EXPECT_EQ(2u * (3 * 2 + 3 * 1 + 2 * 1) * 2, part->GetVizDataIFS()->triangleCount());
    EXPECT_NE(nullptr, part->GetVizDataIFS()->elementMeshIndices());
    EXPECT_NE(nullptr, part->GetVizDataIFS()->outlineMeshIndices());
}

TEST_F(XQPartRenderDataTest, DisplacedPartOfALaterFrameKeepsItsPictureOrTakesAWholeOne)
{
    // Frame 1 shows the part of frame 0 displaced: it shares frame 0's index data and makes its own vertices on
    // it. Its previous picture is a build of its own.
    zrf::ref<XQDataFEMPart> block = FemTestModels::CreateHexahedronBlockPart(3, 2, 1, 1);
    SetPart(block.p(), 0);
    XQPart* part = SetPart(block.p(), 1);
    zrf::ref<XQNodes> moved = new XQNodes(false);
    for (int n = 0; n < block->GetNumNodes(); ++n) {
        moved->AddGrow(block->GetNodes()->GetNodeCoordinates(n) + XQVector(0, 0, 0.25 * n));
    }
    zrf::ref<XQPartDisplacements> displacements = new XQPartDisplacements;
    displacements->CreateInterpolatedDisplacements(*block->GetNodes(), *moved, 1.0, 1.0);
    part->SetDisplacements(displacements.p());
    XQFrameGenerator* generator = m_frameSet->GetGenerator();
    generator->m_displacementResultID = 1;
    Look().SetDisplacements(true);
    Look().SetSmooth(true);
    Update(0);
    ASSERT_NE(nullptr, m_frameSet->GetFrame(0)->GetPart(0)->GetVizDataIFS());
    auto prepare = [&] {
        generator->m_reusePartsAcrossFrames = false;
        Update(1);
        generator->m_reusePartsAcrossFrames = true;
    };
    EXPECT_GT(FailEachAllocation(part, block->GetNumNodes(), prepare, 1), 2);
    EXPECT_EQ(m_frameSet->GetFrame(0)->GetPart(0)->GetVizDataIFS(), part->GetVizDataIFS());
}

TEST_F(XQPartRenderDataTest, FaceSetNamingNodesThePartLacksDrawsTheOtherPrimitives)
{
    // Two quads, a line and a point, each once whole and once naming node 99 of a part of 6 nodes.
    zrf::ref<XQIFS> faces = new XQIFS;
    faces->SetSourceIndices(new XQIntArray);
    const int good[] = {0, 2, 3, 1};
    const int bad[] = {2, 4, 99, 3};
    const int goodLine[] = {4, 5};
    const int badLine[] = {99, 5};
    const int goodPoint[] = {5};
    const int badPoint[] = {99};
    faces->AddGrowPolygon(bad, 4, 10);
    faces->AddGrowPolygon(good, 4, 11);
    faces->AddGrowPolygon(badLine, 2, 12);
    faces->AddGrowPolygon(goodLine, 2, 13);
    faces->AddGrowPolygon(badPoint, 1, 14);
    faces->AddGrowPolygon(goodPoint, 1, 15);
    zrf::ref<XQDataFEMPart> surface = new XQDataFEMPart;
    surface->SetID(4);
    surface->SetNodes(StripNodes(2).p());
    surface->SetIFS(faces.p());
    XQPart* part = SetPart(surface.p());
    Look().SetMesh(true);
    zrf::LogCaptureScope log(zrf::String(), 1);
    Update();

    EXPECT_EQ("", WholeProblem(*part, surface->GetNumNodes()));
    const XQVizDataIFS* ifs = part->GetVizDataIFS();
    ASSERT_NE(nullptr, ifs);
    ASSERT_EQ(2u, ifs->triangleCount());
    EXPECT_EQ(1u, ifs->lineCount());
    EXPECT_EQ(1u, ifs->pointCount());
    // Each kept primitive keeps its own source.
    EXPECT_EQ(11, part->GetElementFromPolygon(0));
    EXPECT_EQ(11, part->GetElementFromPolygon(1));
    EXPECT_EQ(13, part->GetElementFromPolygon(2));
    EXPECT_EQ(15, part->GetElementFromPolygon(3));
    ASSERT_EQ(1u, log.messages().size());
    EXPECT_NE(zrf::String::npos, log.messages()[0].find("4 primitives"));

    // Without nodes the face set names nothing that could be drawn.
    part->SetNodes(nullptr);
    Update();
    EXPECT_EQ(nullptr, part->GetVizDataIFS());
    EXPECT_EQ(nullptr, part->GetVizDataVertices());
}

TEST(XQPartRenderData, FaceSetIndexDataIsTakenOnlyWhole)
{
    const zrf::ref<XQIFS> small = QuadStrip(1);
    const zrf::ref<XQIFS> strip = QuadStrip(4);
    XQPart part;
    part.SetFromIFS(*strip, nullptr);
    const RenderData expected = Snapshot(part);
    const int failedRuns = oomTest::FailEachAllocation([&](oomTest::Round& round) {
        part.SetFromIFS(*small, nullptr);
        const RenderData before = Snapshot(part);
        const oomTest::Outcome outcome = round.Fail([&] { part.SetFromIFS(*strip, nullptr); });
        if (!outcome.failed) {
            EXPECT_TRUE(Snapshot(part).SameContents(expected));
            return;
        }
        EXPECT_TRUE(outcome.escaped ? Snapshot(part) == before : Snapshot(part).SameContents(expected));
    });
    EXPECT_GT(failedRuns, 5);
}

TEST_F(XQPartRenderDataTest, QueriesOfPolygonsNamingNodesOrElementsThePartLacksAnswerNothing)
{
    // Render data built over 8 nodes; then the part's nodes become a block of 4 without a rebuild.
    zrf::ref<XQDataFEMPart> surface = new XQDataFEMPart;
    surface->SetID(4);
    surface->SetNodes(StripNodes(3).p());
    const zrf::ref<XQIFS> strip = QuadStrip(3);
    surface->SetIFS(strip.p());
    XQPart* part = SetPart(surface.p());
    Update();
    ASSERT_EQ(6u, part->GetVizDataIFS()->triangleCount());
    const zrf::ref<XQNodes> fewer = StripNodes(1);
    part->SetNodes(fewer.p());

    const XQVector zero(0, 0, 0);
    EXPECT_NE(zero, part->GetPolygonNormal(0)); // over nodes 0 .. 3
    EXPECT_EQ(zero, part->GetPolygonNormal(5));
    EXPECT_EQ(zero, part->GetPolygonCentroid(5, true));
    int node = -7;
    int edge = -7;
    part->FindClosestNodeAndEdge(5, XQVector(3, 1, 0), &node, &edge);
    EXPECT_EQ(-7, node);
    EXPECT_EQ(-7, edge);

    // Indices past the ID arrays of a part whose elements and nodes carry IDs.
    zrf::ref<XQDataFEMPart> block = FemTestModels::CreateHexahedronBlockPart(3, 2, 1, 1);
    XQPart* solid = SetPart(block.p());
    EXPECT_EQ(-1, solid->GetElementID(99, true));
    EXPECT_EQ(-1, solid->GetElementID(-1, true));
    EXPECT_EQ(6, solid->GetElementID(5, true));
    EXPECT_EQ(-1, solid->GetNodeID(99, true));
    EXPECT_EQ(24, solid->GetNodeID(23, true));
    XQVector corners[1] = {XQVector(0, 0, 0)};
    EXPECT_FALSE(solid->ComputeShrunkenNodes(99, corners, 1, 0.5f));
    EXPECT_TRUE(solid->ComputeShrunkenNodes(0, corners, 1, 0.5f));
}
