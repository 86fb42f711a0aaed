// Straight runs of mesh edges: which edges join, that the segments cover exactly the edges, and that a block's
// surface mesh drawn through its render parts as runs gives the picture of its edges drawn one by one.

#include "LibCore/zrfAtomicCounter.h"
#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfPrimitiveSetIndexedUInt.h"
#include "LibUnstructDisplay/Tests/XQODisplayGLFixture.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOZrfStraightMeshRuns.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

using RunsVec = zrf::Vec3d;

// One input for Join with its expected outcome. edges holds vertex indices in pairs, nodes one
// node number per vertex. A segments value of 0 means that runs must be found but their number is
// not fixed, as for the gentle arc.
struct RunsCase
{
    const char* name;
    std::vector<zrf::Vec3f> vertices;
    std::vector<unsigned int> edges;
    std::vector<unsigned int> nodes; // empty: none given
    int segments;                    // -1: nothing joins (null)
};

// Widens to double, so the distance tests add no float rounding of their own. i must be within v;
// the case with a stray index expects null and never gets here.
RunsVec RunsAt(const std::vector<zrf::Vec3f>& v, unsigned int i)
{
    return RunsVec(v[i].x(), v[i].y(), v[i].z());
}

// Whether p lies on the segment a-b within tol.
bool RunsOnSegment(const RunsVec& a, const RunsVec& b, const RunsVec& p, double tol)
{
    const RunsVec ab = b - a;
    const double len2 = ab.lengthSquared();
    // A zero-length segment has no direction to project on and is treated as a point.
    if (len2 == 0.0) return (p - a).length() <= tol;
    // t is the position along the segment: for a = (0, 0, 0), b = (2, 0, 0) and p = (1, 0, 0) it
    // is 2 / 4 = 0.5. Past the ends tol counts as a fraction of the length, across the segment as
    // a distance.
    const double t = (p - a).dot(ab) / len2;
    if (t < -tol || t > 1.0 + tol) return false;
    return (a + ab * t - p).length() <= tol;
}

// Every edge lies on one segment, and every segment lies on the union of the edges (sampled).
void ExpectSameCover(const RunsCase& c, const zrf::Array<unsigned int>& segments)
{
    const double tol = 1e-6;
    const std::vector<zrf::Vec3f>& v = c.vertices;
    for (size_t e = 0; e + 1 < c.edges.size(); e += 2) {
        const RunsVec a = RunsAt(v, c.edges[e]);
        const RunsVec b = RunsAt(v, c.edges[e + 1]);
        bool covered = false;
        // The edge has to lie in one segment as a whole; two segments that cover it in turn do not
        // count.
        for (size_t s = 0; s + 1 < segments.size() && !covered; s += 2) {
            const RunsVec p = RunsAt(v, segments[s]);
            const RunsVec q = RunsAt(v, segments[s + 1]);
            covered = RunsOnSegment(p, q, a, tol) && RunsOnSegment(p, q, b, tol) && RunsOnSegment(p, q, (a + b) * 0.5, tol);
        }
        EXPECT_TRUE(covered) << c.name << ": edge " << e / 2 << " is not drawn";
    }
    for (size_t s = 0; s + 1 < segments.size(); s += 2) {
        const RunsVec p = RunsAt(v, segments[s]);
        const RunsVec q = RunsAt(v, segments[s + 1]);
        // 65 samples, both ends included, find a run that bridges a gap. If edges from x = 0 to 1
        // and from 2 to 3 were joined, samples 22 to 42 would fall off the edges.
        for (int k = 0; k <= 64; ++k) {
            const RunsVec x = p + (q - p) * (k / 64.0);
            bool onEdge = false;
            for (size_t e = 0; e + 1 < c.edges.size() && !onEdge; e += 2) {
                onEdge = RunsOnSegment(RunsAt(v, c.edges[e]), RunsAt(v, c.edges[e + 1]), x, tol);
            }
            EXPECT_TRUE(onEdge) << c.name << ": segment " << s / 2 << " draws off the edges at " << k << "/64";
        }
    }
}

// The edges of an nx x ny grid of unit quads in z = 0, each edge once: rows along x first, then columns.
RunsCase RunsGrid(const char* name, int nx, int ny)
{
    // Each grid line should become one segment. For 3 x 2 quads that is 3 rows + 4 columns = 7
    // segments from 17 edges.
    RunsCase c{name, {}, {}, {}, (ny + 1) + (nx + 1)};
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i) c.vertices.emplace_back(float(i), float(j), 0.0f);
    }
    // With nx = 3, node(1, 2) is 2 * 4 + 1 = 9.
    auto node = [nx](int i, int j) { return static_cast<unsigned int>(j * (nx + 1) + i); };
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i < nx; ++i) c.edges.insert(c.edges.end(), {node(i, j), node(i + 1, j)});
    }
    for (int i = 0; i <= nx; ++i) {
        // Column edges point from the upper node to the lower, so the next edge in the list ends
        // where the previous one starts, opposite to the rows.
        for (int j = 0; j < ny; ++j) c.edges.insert(c.edges.end(), {node(i, j + 1), node(i, j)});
    }
    return c;
}

// count lines through the origin, each as two edges meeting there.
RunsCase RunsHub(const char* name, int count, int segments)
{
    // Vertex 0 is the hub, shared by 2 * count edges: 16 for eight lines, which must join, and 18
    // for nine, which must stay apart.
    RunsCase c{name, {zrf::Vec3f(0, 0, 0)}, {}, {}, segments};
    for (int k = 0; k < count; ++k) {
        // The angles cover half a turn, because the opposite point supplies the other half of each
        // line. Negating the floats keeps both edges exactly in line with the origin.
        const double angle = 3.14159265358979 * k / count;
        const float x = static_cast<float>(std::cos(angle));
        const float y = static_cast<float>(std::sin(angle));
        c.vertices.emplace_back(x, y, 0.0f);
        c.vertices.emplace_back(-x, -y, 0.0f);
        // Taken after both points are added, so a is the first of the pair, 1 for k = 0. One edge
        // leaves the origin and the other comes in.
        const unsigned int a = static_cast<unsigned int>(c.vertices.size() - 2);
        c.edges.insert(c.edges.end(), {0u, a, a + 1, 0u});
    }
    return c;
}

// A quarter of a circle of radius 2 in 1000 edges: each joint bends less than float precision can show, the arc
// as a whole does not.
RunsCase RunsGentleArc()
{
    RunsCase c{"a gentle arc keeps its shape", {}, {}, {}, 0};
    for (int k = 0; k <= 1000; ++k) {
        // The angle ends at about 0.00039 radians, so all 1000 edges together span about 0.00079
        // in x and 1.5e-7 in y.
        const double angle = 0.5 * 3.14159265358979 * k / 1000.0 * 0.00025;
        c.vertices.emplace_back(static_cast<float>(2.0 * std::sin(angle)), static_cast<float>(2.0 - 2.0 * std::cos(angle)), 0.0f);
        if (k > 0) c.edges.insert(c.edges.end(), {static_cast<unsigned int>(k - 1), static_cast<unsigned int>(k)});
    }
    return c;
}

} // namespace

TEST(StraightMeshRuns, JoinsStraightRunsOnly)
{
    const zrf::Vec3f o(0, 0, 0), x1(1, 0, 0), x2(2, 0, 0), x3(3, 0, 0);
    // The last value counts all segments left, joined or not: the T keeps its bar and its stem,
    // and the zero-length edge remains beside the run that passes it. An odd index count or an
    // index outside the vertices gives null, just as when nothing joins. A node array whose size
    // differs from the vertex count is ignored, so the two copies of x1 stay apart.
    std::vector<RunsCase> cases = {
        RunsGrid("grid rows and columns join end to end", 3, 2),
        {"copies of a node join through the vertex nodes", {o, x1, x1, x2, x2, x3}, {0, 1, 2, 3, 4, 5}, {0, 1, 1, 2, 2, 3}, 1},
        {"copies of a node without nodes stay apart", {o, x1, x1, x2}, {0, 1, 2, 3}, {}, -1},
        {"copies at different places stay apart", {o, x1, x2, x3}, {0, 1, 2, 3}, {0, 1, 1, 2}, -1},
        {"a bend stays", {o, x1, zrf::Vec3f(1, 1, 0)}, {0, 1, 1, 2}, {}, -1},
        {"a kink beyond float precision stays", {o, zrf::Vec3f(1, 1e-4f, 0), x2}, {0, 1, 1, 2}, {}, -1},
        {"a kink within float precision joins", {o, zrf::Vec3f(1, 1e-8f, 0), x2}, {1, 0, 1, 2}, {}, 1},
        {"an edge and its reverse do not join", {o, x1}, {0, 1, 1, 0}, {}, -1},
        {"edges join past a zero-length edge", {o, x1, x1, x2}, {0, 1, 1, 2, 2, 3}, {0, 1, 1, 2}, 2},
        {"a straight run and a bend", {o, x1, x2, zrf::Vec3f(3, 1, 0)}, {0, 1, 1, 2, 2, 3}, {}, 2},
        {"a T joins the bar only", {o, x1, x2, zrf::Vec3f(1, 1, 0)}, {0, 1, 1, 2, 1, 3}, {}, 2},
        {"an odd index count", {o, x1, x2}, {0, 1, 1, 2, 2}, {}, -1},
        {"an index outside the vertices", {o, x1, x2}, {0, 1, 1, 3}, {}, -1},
        {"nodes of another size are not used", {o, x1, x1, x2}, {0, 1, 2, 3}, {0, 1, 1}, -1},
        RunsHub("eight lines through one node join there", 8, 8),
        RunsHub("nine lines through one node do not", 9, -1),
        RunsGentleArc(),
    };
    for (const RunsCase& c : cases) {
        const zrf::ref<zrf::Array<zrf::Vec3f>> vertices = new zrf::Array<zrf::Vec3f>(c.vertices);
        // An empty list is passed as null, and Join then goes by vertex indices alone.
        const zrf::ref<zrf::Array<unsigned int>> nodes = c.nodes.empty() ? nullptr : new zrf::Array<unsigned int>(c.nodes);
        const zrf::ref<zrf::Array<unsigned int>> runs =
            XQZrfStraightMeshRuns::Join(zrf::Array<unsigned int>(c.edges), *vertices, nodes.p());
        if (c.segments < 0) {
            EXPECT_TRUE(runs.isNull()) << c.name;
            continue;
        }
        ASSERT_TRUE(runs.notNull()) << c.name;
        if (c.segments > 0) {
            EXPECT_EQ(2u * c.segments, runs->size()) << c.name;
        } else {
            // The arc has 2000 indices. More than 2 means it was not flattened into one segment;
            // fewer than 500 means fewer than 250 segments are left.
            EXPECT_GT(runs->size(), 2u) << c.name;
            EXPECT_LT(runs->size(), c.edges.size() / 4) << c.name;
        }
        ExpectSameCover(c, *runs);
    }
}

// A block of hexahedra through the per-part update and its render parts, seen in perspective from a corner.
class StraightMeshRunsGL : public XQDisplayGLFixture
{
protected:
    // The size is set in the constructor, which gtest runs before SetUp.
    StraightMeshRunsGL()
    {
        m_width = 320;
        m_height = 240;
    }

    void TearDown() override
    {
        // GL resources have to go while the context exists, hence before the base TearDown. The
        // frame set is null if a test ends before BuildBlock.
        if (m_frameSet.notNull()) m_frameSet->GetFrame(0)->GetZrfModel()->deleteOrReleaseOpenGLResources(context());
        m_frameSet = nullptr;
        XQDisplayGLFixture::TearDown();
    }

    XQPart* BuildBlock(int nx, int ny, int nz, bool mesh, bool outlineMesh)
    {
        m_frameSet = XQDisplayBlockFrameSet(*group()->capabilities(), nx, ny, nz, 0.25, [&](XQFrameSetPartAttributes* a) {
            // Without lighting the surface keeps its flat colour, whose blue of 0.25 (about 64 of
            // 255) stays above the limit of 40 that marks dark mesh pixels.
            a->GetPartAttributes().SetLighting(false);
            a->GetPartAttributes().SetMesh(mesh);
            a->GetPartAttributes().SetOutlineMesh(outlineMesh);
            a->GetMaterial().SetColor(XQRGBColor(0.9f, 0.8f, 0.25f));
        });
        // The part belongs to m_frameSet, so the pointer must not be used after the next
        // BuildBlock.
        return m_frameSet->GetFrame(0)->GetPart(0);
    }

    // Null when the part has no surface mesh or its drawable is of another type. The const is cast
    // away because the test replaces the drawable's primitives.
    static zrf::DrawableGeo* MeshDrawable(XQPart* part)
    {
        const XQVizPartBundle& bundle = part->GetVizPartBundle();
        for (size_t i = 0; i < bundle.partCount(); ++i) {
            if (bundle.partType(i) == XQVizPartBundle::SURFACE_MESH) {
                return dynamic_cast<zrf::DrawableGeo*>(const_cast<zrf::Part*>(bundle.part(i))->drawable());
            }
        }
        return nullptr;
    }

    zrf::TestImage Draw() { return RenderBlockFrameSet(m_frameSet.p(), "runs"); }

    zrf::ref<XQFrameSet> m_frameSet;
};

TEST_F(StraightMeshRunsGL, SurfaceMeshAsRunsDrawsTheEdgesPicture)
{
    struct
    {
        const char* name;
        bool mesh;
        bool outline;
        // For the element mesh the faces give 44 + 40 + 32 = 116 grid lines. Each of the block's
        // 12 edges lies in two faces and is counted twice, so 104 remain.
        size_t segments;
    } cases[] = {
        // 12 x 8 x 6 cells: per face one segment per grid line, the block's edges once.
        {"element mesh", true, false, 2 * (8 + 1 + 12 + 1) + 2 * (6 + 1 + 12 + 1) + 2 * (6 + 1 + 8 + 1) - 12},
        {"outline mesh", false, true, 12},
    };
    for (const auto& c : cases) {
        XQPart* part = BuildBlock(12, 8, 6, c.mesh, c.outline);
        zrf::DrawableGeo* geo = MeshDrawable(part);
        ASSERT_NE(nullptr, geo) << c.name;
        ASSERT_EQ(1u, geo->primitiveSetCount()) << c.name;
        EXPECT_EQ(2 * c.segments, geo->primitiveSet(0)->indexCount()) << c.name;
        // Has to be drawn before the primitives are swapped below.
        const zrf::TestImage runs = Draw();

        // The same edges, one line each.
        const XQVizDataIFS* ifs = part->GetVizDataIFS();
        const zrf::Array<unsigned int>* edges = c.mesh ? ifs->elementMeshIndices() : ifs->outlineMeshIndices();
        ASSERT_NE(nullptr, edges) << c.name;
        EXPECT_GT(edges->size(), geo->primitiveSet(0)->indexCount()) << c.name;
        // The edges go into the same drawable, so its vertices and the rest of the scene stay as
        // they were and a difference in the picture comes from the runs.
        geo->removeAllPrimitiveSets();
        geo->addPrimitiveSet(new zrf::PrimitiveSetIndexedUInt(zrf::PT_LINES, edges));
        const zrf::TestImage oneByOne = Draw();

        int meshPixels = 0;
        for (int y = 0; y < static_cast<int>(m_height); ++y) {
            for (int x = 0; x < static_cast<int>(m_width); ++x) {
                const uint8_t* p = oneByOne.pixel(x, y);
                if (p[0] < 40 && p[1] < 40 && p[2] < 40) ++meshPixels;
            }
        }
        // Two pictures without a mesh would also match, so enough dark pixels are required first.
        // The count then sets the allowance: 2001 mesh pixels permit 20 differing ones.
        EXPECT_GT(meshPixels, c.mesh ? 2000 : 300) << c.name;
        // Where a run passes a joint a pixel may fall beside the two edges' own: at most one in a hundred.
        EXPECT_TRUE(zrf::ImageCompare::imagesNear(runs, oneByOne, 8, meshPixels / 100)) << c.name;
    }
}
