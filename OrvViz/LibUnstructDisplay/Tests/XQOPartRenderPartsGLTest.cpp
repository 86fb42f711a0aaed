// A display part of 10 x 10 quads over [0, 10] x [0, 10] drawn through its frame's render model on a
// 256 x 256 target, seen orthographically from +z over [-1, 11].

#include "LibCore/zrfColor4f.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibRender/Tests/Support/zrfTestCameras.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibUnstructDisplay/Tests/XQODisplayGLFixture.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfRenderQueueSorter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

using namespace zrf;

namespace {

// These ids tie results to what draws them. The scalar id goes on the legend, the part's result
// and the frame generator, the vector id on the vector settings and the vector result, so each
// must be the same in all its places.
const XQResultID RENDER_GRID_SCALAR(1, 0);
const XQResultID RENDER_GRID_VECTOR(2, 0);
const int RENDER_GRID_N = 10;

// Nodes are numbered row by row with 11 to a row, so (3, 2) gives 2 * 11 + 3 = 25. Build adds the
// nodes in this order, and the quads and mesh edges rely on it.
int RenderGridNode(int i, int j)
{
    return j * (RENDER_GRID_N + 1) + i;
}

// Pixel column or row of a model coordinate.
int RenderGridPixel(double c)
{
    // Spreads the 12 units from -1 to 11 over 256 pixels and cuts off the fraction: 0 gives 21,
    // 5.5 gives 138 and 10 gives 234. The camera in Draw must keep the same extent, or the samples
    // land beside their targets.
    return static_cast<int>((c + 1.0) / 12.0 * 256.0);
}

ImageCompare::Rgba RenderGridRgba(const XQByteColor& c)
{
    return ImageCompare::Rgba{c.r, c.g, c.b, 255};
}

// Whether any pixel of the model rectangle differs from the grey background.
bool RenderGridInk(const TestImage& image, double x0, double x1, double y0, double y1)
{
    // Both ends are included, so even a very thin rectangle covers at least one row and one
    // column. A single channel more than 20 away from 128 counts as ink, which leaves room for
    // rounding in the background.
    for (int y = RenderGridPixel(y0); y <= RenderGridPixel(y1); ++y) {
        for (int x = RenderGridPixel(x0); x <= RenderGridPixel(x1); ++x) {
            const uint8_t* p = image.pixel(x, y);
            if (std::abs(p[0] - 128) > 20 || std::abs(p[1] - 128) > 20 || std::abs(p[2] - 128) > 20) return true;
        }
    }
    return false;
}

} // namespace

// Fixture for tests that draw the grid and sample pixels. A test calls Build first, then sets
// results and attributes, then calls Draw, which turns the current state into render parts and an
// image. The frame set, part and legend are shared by the helpers, so nearly all of them need a
// Build before them.
class PartRenderGL : public XQDisplayGLFixture
{
protected:
    PartRenderGL()
    {
        // Set in the constructor, which gtest runs before SetUp, so the size is known by the time
        // set-up code reads it. RenderGridPixel and the camera in Draw both assume 256.
        m_width = 256;
        m_height = 256;
    }

    void TearDown() override
    {
        // The model's OpenGL resources are released while the context is still there, so this
        // comes before the frame set is dropped and before the base class tears down. The checks
        // cover a test that stopped before Build had made a frame.
        if (m_frameSet.notNull() && m_frameSet->GetNumFrames() > 0) {
            m_frameSet->GetFrame(0)->GetZrfModel()->deleteOrReleaseOpenGLResources(context());
        }
        m_frameSet = nullptr;
        XQDisplayGLFixture::TearDown();
    }

    // The frame set with one frame and the grid part. Unshared vertices give each quad its own four vertices.
    void Build(bool unsharedVertices = false)
    {
        m_frameSet = new XQFrameSet;
        // The capabilities are taken from the context group at the time of the call. A test that
        // wants the fixed-function path must therefore override them before it calls Build.
        m_frameSet->ConfigureRenderingCapabilities(*group()->capabilities());
        m_frameSet->SetNumParts(1);
        // Attributes() reads part slot 0, so SetNumParts(1) has to come first.
        XQPartAttributes& pa = Attributes().GetPartAttributes();
        pa.SetVisible(true);
        pa.SetDrawStyle(XQ_DRAWSTYLE_SURFACE);
        // Without lighting the surface shows the plain legend colours, which the tests compare
        // within 3 steps per channel.
        pa.SetLighting(false);
        pa.SetDisplacements(false);
        pa.SetTransformations(false);
        m_frameSet->SetNumFrames(1);
        m_frameSet->SetFrame(0, new XQFrame);
        m_frameSet->GetFrame(0)->SetNumParts(1);

        m_part = new XQPart;
        m_part->SetID(XQPartInstanceID(-1, 0, 0, 1));
        zrf::ref<XQNodes> nodes = new XQNodes;
        for (int j = 0; j <= RENDER_GRID_N; ++j) {
            // With i in the inner loop the node index equals RenderGridNode(i, j). There are 11 *
            // 11 = 121 nodes.
            for (int i = 0; i <= RENDER_GRID_N; ++i) nodes->AddGrow(XQVector(i, j, 0));
        }
        zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements(true, false, false, 0);
        XQIFS ifs;
        ifs.SetSourceIndices(new XQIntArray);
        std::vector<unsigned int> vertexNodes;
        for (int j = 0; j < RENDER_GRID_N; ++j) {
            for (int i = 0; i < RENDER_GRID_N; ++i) {
                // The corners run counter-clockwise as seen from +z, where the camera stands. Quad
                // (0, 0) has the nodes 0, 1, 12, 11.
                const int quad[4] = {RenderGridNode(i, j), RenderGridNode(i + 1, j), RenderGridNode(i + 1, j + 1), RenderGridNode(i, j + 1)};
                elements->AddElement(XQFEM_QUADS, quad, 4);
                int corners[4];
                for (int k = 0; k < 4; ++k) {
                    // In the unshared case a corner index is a new vertex number and vertexNodes
                    // records the node behind it: the first quad takes vertices 0 to 3, the next
                    // one 4 to 7, 400 in the end. In the shared case vertex and node numbers are
                    // the same.
                    if (unsharedVertices) {
                        corners[k] = static_cast<int>(vertexNodes.size());
                        vertexNodes.push_back(static_cast<unsigned int>(quad[k]));
                    } else {
                        corners[k] = quad[k];
                    }
                }
                // The last argument is the element's index, which matches the order of the
                // AddElement calls above: quad (4, 2) is element 24.
                ifs.AddGrowPolygon(corners, 4, j * RENDER_GRID_N + i);
            }
        }
        if (!unsharedVertices) {
            // Shared vertices map one to one to the nodes, so the table is simply 0 to 120.
            for (int n = 0; n < nodes->GetNumNodes(); ++n) vertexNodes.push_back(static_cast<unsigned int>(n));
        }
        zrf::ref<XQDataFEMPart> dataPart = new XQDataFEMPart;
        dataPart->SetID(1);
        dataPart->SetElements(elements.p());
        dataPart->SetNodes(nodes.p());
        m_part->SetDataPart(dataPart.p());
        m_part->SetNodes(nodes.p());
        m_part->SetFromIFS(ifs, nullptr);

        XQVizDataIFS* data = m_part->GetVizDataIFS();
        // Node results reach the vertices through this table. It must have one entry per vertex,
        // in the same order as the positions built from it below.
        data->trianglesSourceNodeIndices = new zrf::Array<unsigned int>(vertexNodes);
        std::vector<unsigned int> mesh;
        // Edge k of quad q joins vertex 4q + k to the next corner, with the last one closing the
        // loop: quad 2 gives 8-9, 9-10, 10-11 and 11-8. In the shared case the zeros pushed here
        // are only fillers that the next branch clears.
        for (size_t q = 0; q < static_cast<size_t>(RENDER_GRID_N * RENDER_GRID_N); ++q) {
            for (unsigned int k = 0; k < 4; ++k) {
                const unsigned int a = unsharedVertices ? static_cast<unsigned int>(4 * q + k) : 0;
                const unsigned int b = unsharedVertices ? static_cast<unsigned int>(4 * q + (k + 1) % 4) : 0;
                mesh.push_back(a);
                mesh.push_back(b);
            }
        }
        if (!unsharedVertices) {
            mesh.clear();
            // Here the edges use node numbers. An edge between two quads is listed twice, once
            // from each side, so both variants end up with 100 * 4 * 2 = 800 indices.
            for (int j = 0; j < RENDER_GRID_N; ++j) {
                for (int i = 0; i < RENDER_GRID_N; ++i) {
                    const unsigned int c[4] = {static_cast<unsigned int>(RenderGridNode(i, j)), static_cast<unsigned int>(RenderGridNode(i + 1, j)),
                                               static_cast<unsigned int>(RenderGridNode(i + 1, j + 1)),
                                               static_cast<unsigned int>(RenderGridNode(i, j + 1))};
                    for (int k = 0; k < 4; ++k) {
                        mesh.push_back(c[k]);
                        mesh.push_back(c[(k + 1) % 4]);
                    }
                }
            }
        }
        data->setElementMeshIndices(new zrf::Array<unsigned int>(mesh));
        std::vector<zrf::Vec3f> positions;
        for (unsigned int n : vertexNodes) {
            const XQVector& p = nodes->GetNodeCoordinates(static_cast<int>(n));
            positions.emplace_back(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
        }
        zrf::ref<XQVizDataVertices> vertices = new XQVizDataVertices;
        vertices->setTrianglesVertexArray(new zrf::Array<zrf::Vec3f>(positions));
        // The normals are computed from the positions and the triangle indices, so the vertex
        // array has to be set before this call.
        vertices->computeTriangleNormals(data->trianglesIndices());
        m_part->SetVizDataVertices(vertices.p());
        m_frameSet->GetFrame(0)->SetPart(0, m_part);

        m_legend = m_frameSet->CreateColorLegend();
        m_legend->SetType(XQ_LEGEND_TYPE_RESULT);
        m_legend->SetTypeID(RENDER_GRID_SCALAR);
        m_legend->SetMode(XQ_LEGEND_LEVELS);
        // Five levels over 0 to 10 give bands 2 units wide with limits at 2, 4, 6 and 8. The
        // sample positions in the tests are chosen from these numbers, so a change here moves them
        // too.
        m_legend->SetNumLevels(5, true);
        m_legend->SetRange(XQRealRange(0, 10), true);
        m_legend->Generate();
        m_frameSet->GetLegendHandler()->AddLegend(m_legend);
    }

    // Refers to the current frame set. A second Build makes a new one with default settings, so a
    // test has to switch on the mesh or the fringes again after it.
    XQFrameSetPartAttributes& Attributes() { return *m_frameSet->GetPartAttributes(0); }

    // Per-node s = x, or one value per element from its centre x.
    void SetScalar(XQFEMResultMappingType mapping)
    {
        XQRealArray values;
        // Nodes get their own x. Any other mapping takes the second branch with one value per
        // quad, the x of its centre: element 37 lies in column 7 and gets 7.5. A mapping that
        // needs another number of values would not fit.
        if (mapping == XQFEM_RESMAPPING_NODES) {
            for (int n = 0; n < m_part->GetNodes()->GetNumNodes(); ++n) values.AddGrow(m_part->GetNodes()->GetNodeCoordinates(n).x);
        } else {
            for (int e = 0; e < RENDER_GRID_N * RENDER_GRID_N; ++e) values.AddGrow(e % RENDER_GRID_N + 0.5);
        }
        zrf::ref<XQDataPartScalarResult> data = new XQDataPartScalarResult;
        data->CopyResults(values);
        data->SetResultMapping(mapping);
        zrf::ref<XQPartScalarResult> result = new XQPartScalarResult;
        result->SetID(RENDER_GRID_SCALAR);
        result->SetDataScalarPart(data.p());
        m_part->SetScalarResult(result.p());
        // A result on the part is not enough to colour it. The generator must name it as the
        // fringe result, and the part's attributes must have fringes switched on.
        m_frameSet->GetGenerator()->SetFringeResultID(RENDER_GRID_SCALAR);
        Attributes().GetScalarAttributes().SetFringes(true);
    }

    TestImage Draw()
    {
        // The render parts are rebuilt on each call, so attributes and results changed since the
        // last Draw take effect in the new image.
        m_part->UpdateZrfParts(m_frameSet.p(), &Attributes(), nullptr, 0);
        ref<Camera> camera = makeLookAtCamera(256, 256, Vector3<double>(5, 5, 10), Vector3<double>(5, 5, 0));
        // A height of 12 around the centre (5, 5) reaches 6 units to each side, and the square
        // target gives the same width. This is the extent that RenderGridPixel assumes.
        camera->setProjectionAsOrtho(12.0, 0.1, 100.0);
        return RenderModel(m_frameSet->GetFrame(0)->GetZrfModel(), camera.p(), "part", 0.5f);
    }

    // Expected colours are asked from the legend itself, so the tests check where a colour appears
    // and don't depend on a particular colour table. It uses the legend of the latest Build.
    ImageCompare::Rgba LevelColor(double value) const
    {
        XQByteColor c;
        m_legend->GetInterpolatedColor(value, &c);
        return RenderGridRgba(c);
    }

    // The samples lie at quad centres in both directions, half a unit or about 10 pixels away from
    // the nearest grid line. That lets the check be used with the mesh switched on as well.
    void ExpectFringeBands(const TestImage& image)
    {
        // Band centres off the grid lines.
        for (double x : {1.5, 3.5, 5.5, 7.5, 9.5}) {
            EXPECT_TRUE(ImageCompare::pixelNear(image, RenderGridPixel(x), RenderGridPixel(5.5), LevelColor(x), 3)) << "band at " << x;
        }
    }

    zrf::ref<XQFrameSet> m_frameSet;
    // Plain pointers to objects of the current frame set. Build sets them anew and TearDown does
    // not reset them, so they are of use only between the two.
    XQPart* m_part = nullptr;
    XQColorLegend* m_legend = nullptr;
};

TEST_F(PartRenderGL, FringeBandsAndPerElementColours)
{
    Build();
    SetScalar(XQFEM_RESMAPPING_NODES);
    ExpectFringeBands(Draw());

    // Values per element need unshared vertices. A vertex holds one texture coordinate, so a
    // corner shared by two quads could not carry both of their values.
    Build(true);
    SetScalar(XQFEM_RESMAPPING_ELEMENT);
    const TestImage image = Draw();
    for (int i = 0; i < RENDER_GRID_N; ++i) {
        // The centres 2.5 and 3.5 both lie in the band from 2 to 4, so neighbouring columns share
        // a colour in pairs.
        EXPECT_TRUE(ImageCompare::pixelNear(image, RenderGridPixel(i + 0.5), RenderGridPixel(3.5), LevelColor(i + 0.5), 3)) << i;
    }
}

TEST_F(PartRenderGL, MeshOverFringes)
{
    Build();
    SetScalar(XQFEM_RESMAPPING_NODES);
    Attributes().GetPartAttributes().SetMesh(true);
    const TestImage image = Draw();
    // The first two samples lie on a vertical and a horizontal mesh line, each halfway between the
    // crossing lines. The third is a quad centre and must keep its fringe colour, so the mesh may
    // not cover the surface.
    EXPECT_TRUE(ImageCompare::pixelNear(image, RenderGridPixel(3.0), RenderGridPixel(4.5), ImageCompare::Rgba{0, 0, 0, 255}, 3));
    EXPECT_TRUE(ImageCompare::pixelNear(image, RenderGridPixel(6.5), RenderGridPixel(4.0), ImageCompare::Rgba{0, 0, 0, 255}, 3));
    EXPECT_TRUE(ImageCompare::pixelNear(image, RenderGridPixel(3.5), RenderGridPixel(4.5), LevelColor(3.5), 3));
}

TEST_F(PartRenderGL, WhiteContourLines)
{
    Build();
    SetScalar(XQFEM_RESMAPPING_NODES);
    zrf::ref<XQScalarSettings> settings = new XQScalarSettings;
    settings->SetResultID(RENDER_GRID_SCALAR);
    settings->GetContourLines().SetColorMode(XQ_CONTOUR_LINES_SINGLE_COLOR);
    settings->GetContourLines().SetSingleColor(XQByteColor::WHITE);
    settings->GetContourLines().SetLineWidth(3);
    // With this setting the test expects the lines at the legend's inner limits 2, 4, 6 and 8.
    settings->GetContourLines().SetNumLevels(-1);
    m_frameSet->AddScalarSettings(settings.p());
    zrf::ref<XQPartContourLines> contours = new XQPartContourLines;
    contours->SetID(RENDER_GRID_SCALAR);
    // The contour lines use the same scalar data as the fringes, so the lines must fall exactly
    // where the colours change.
    contours->SetDataScalarPart(m_part->GetScalarResult()->GetDataScalarPart());
    m_part->SetContourLines(contours.p());
    ASSERT_TRUE(m_part->UpdateContourLines());
    m_frameSet->GetGenerator()->SetContourLinesResultID(RENDER_GRID_SCALAR);
    Attributes().GetScalarAttributes().SetContourLines(true);
    const TestImage image = Draw();
    for (double x : {2.0, 4.0, 6.0, 8.0}) {
        EXPECT_TRUE(ImageCompare::pixelNear(image, RenderGridPixel(x), RenderGridPixel(5.5), ImageCompare::Rgba{255, 255, 255, 255}, 3)) << x;
    }
    // The middle of a band, between the lines at 2 and 4, must stay in the fringe colour. It lies
    // on a grid line too, but the mesh is off in this test.
    EXPECT_TRUE(ImageCompare::pixelNear(image, RenderGridPixel(3.0), RenderGridPixel(5.5), LevelColor(3.0), 3));
}

TEST_F(PartRenderGL, VectorArrowsAndLines)
{
    Build();
    // Without a surface, whatever differs from the background comes from the vectors.
    Attributes().GetPartAttributes().SetDrawStyle(XQ_DRAWSTYLE_NONE);
    Attributes().GetPartAttributes().SetVectors(true);
    zrf::ref<XQVectorSettings> settings = new XQVectorSettings;
    settings->SetResultID(RENDER_GRID_VECTOR);
    settings->SetVectorScaleFactor(0.8);
    settings->SetColor(XQByteColor::WHITE);
    m_frameSet->AddVectorSettings(settings.p());
    zrf::ref<XQDataPartVectorResult> data = new XQDataPartVectorResult;
    XQVectorArray vectors;
    // The mapping set below is per node, so there must be one vector for each of the 121 nodes.
    for (int n = 0; n < m_part->GetNodes()->GetNumNodes(); ++n) vectors.AddGrow(XQVector(1, 0, 0));
    data->CopyVectors(vectors);
    data->SetResultMapping(XQFEM_RESMAPPING_NODES);
    zrf::ref<XQPartVectorResult> result = new XQPartVectorResult;
    result->SetID(RENDER_GRID_VECTOR);
    result->SetDataVectorPart(data.p());
    m_part->AddVectorResult(result.p());

    for (XQVectorDrawMode mode : {XQ_VECTOR_DRAW_NORMAL, XQ_VECTOR_DRAW_SIMPLE}) {
        settings->SetDrawMode(mode);
        const TestImage image = Draw();
        const ImageCompare::Box ink = ImageCompare::differingBox(image, ImageCompare::Rgba{128, 128, 128, 255}, 20);
        EXPECT_GE(ink.minX, RenderGridPixel(0.0) - 2) << mode;
        // Unit vectors scaled by 0.8 from the last column end at x = 10.8. Ink at 10.5 or beyond,
        // outside the grid, shows that the arrows start at the nodes and have the right length.
        // The next check looks at the shaft between the nodes at x = 5 and x = 6.
        EXPECT_GE(ink.maxX, RenderGridPixel(10.5)) << mode;
        EXPECT_TRUE(RenderGridInk(image, 5.1, 5.7, 4.9, 5.1)) << mode;
    }
}

TEST_F(PartRenderGL, DisplacedPartAndUndeformedWireframe)
{
    Build();
    SetScalar(XQFEM_RESMAPPING_NODES);
    const ImageCompare::Box plain = ImageCompare::differingBox(Draw(), ImageCompare::Rgba{128, 128, 128, 255}, 10);

    zrf::ref<XQNodes> moved = new XQNodes;
    for (int n = 0; n < m_part->GetNodes()->GetNumNodes(); ++n) {
        moved->AddGrow(m_part->GetNodes()->GetNodeCoordinates(n) + XQVector(0.5, 0, 0));
    }
    zrf::ref<XQDataPartDisplacements> data = new XQDataPartDisplacements;
    data->SetNodes(moved.p());
    zrf::ref<XQPartDisplacements> displacements = new XQPartDisplacements;
    displacements->SetDataPart(data.p());
    m_part->SetDisplacements(displacements.p());
    Attributes().GetPartAttributes().SetDisplacements(true);
    // The displaced nodes only reach the image once the part's vertices are made from them, so
    // this has to come before Draw.
    ASSERT_TRUE(m_part->SetVizDataVerticesFromDisplacements(nullptr));
    const ImageCompare::Box shifted = ImageCompare::differingBox(Draw(), ImageCompare::Rgba{128, 128, 128, 255}, 10);
    // Half a unit is 32 - 21 = 11 pixels after truncation but 10.67 in truth, hence the tolerance
    // of one pixel below.
    const int half = RenderGridPixel(0.5) - RenderGridPixel(0.0);
    EXPECT_NEAR(plain.minX + half, shifted.minX, 1);
    EXPECT_NEAR(plain.maxX + half, shifted.maxX, 1);

    m_frameSet->GetAttributes().m_showUndeformedModel = true;
    const TestImage image = Draw();
    // The displaced part starts at x = 0.5, pixel 32, so at x = 0, pixel 21, nothing but the
    // undeformed wireframe can be seen. The row 5.5 lies between the horizontal lines.
    EXPECT_TRUE(ImageCompare::pixelNear(image, RenderGridPixel(0.0), RenderGridPixel(5.5), ImageCompare::Rgba{0, 0, 255, 255}, 3));
}

TEST_F(PartRenderGL, FixedFunctionPathDrawsTheSameFringesAndMesh)
{
    Build();
    SetScalar(XQFEM_RESMAPPING_NODES);
    Attributes().GetPartAttributes().SetMesh(true);
    const TestImage shaders = Draw();
    // The next Build replaces the frame set, and TearDown reaches only the latest one, so the
    // first model's resources are released here.
    m_frameSet->GetFrame(0)->GetZrfModel()->deleteOrReleaseOpenGLResources(context());

    overrideLegacyCapabilities();
    Build();
    SetScalar(XQFEM_RESMAPPING_NODES);
    Attributes().GetPartAttributes().SetMesh(true);
    // Proves that the second image really comes from the fixed-function path. With a shader
    // program factory still present, the test would compare the shaders with themselves.
    ASSERT_EQ(nullptr, m_frameSet->GetShaderProgramFactory());
    const TestImage fixedFunction = Draw();
    ExpectFringeBands(fixedFunction);
    EXPECT_TRUE(ImageCompare::imagesNear(fixedFunction, shaders, 4, 256 * 6));
}
