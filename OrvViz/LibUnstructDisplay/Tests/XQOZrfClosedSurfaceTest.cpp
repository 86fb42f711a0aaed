// Closed outward surfaces: which triangle sets count as closed and outward, and that a block's surface drawn with
// its back faces skipped gives the picture of the surface drawn whole.

#include "LibRender/Tests/Support/zrfImageCompare.h"
#include "LibRender/zrfCamera.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibUnstructDisplay/Tests/XQODisplayGLFixture.h"
#include "LibUnstructDisplay/XQOZrfClosedSurface.h"
#include "LibViewing/zrfPart.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The unit cube: corner i at (i & 1, (i >> 1) & 1, (i >> 2) & 1), two triangles per side, counter-clockwise seen
// from outside.
const std::vector<unsigned int> CLOSED_CUBE = {
    0, 2, 3, 0, 3, 1, // z = 0
    4, 5, 7, 4, 7, 6, // z = 1
    0, 1, 5, 0, 5, 4, // y = 0
    2, 6, 7, 2, 7, 3, // y = 1
    0, 4, 6, 0, 6, 2, // x = 0
    1, 3, 7, 1, 7, 5, // x = 1
};

std::vector<zrf::Vec3f> ClosedCubeCorners(float shiftX)
{
    std::vector<zrf::Vec3f> corners;
    for (unsigned int i = 0; i < 8; ++i) {
        corners.emplace_back(static_cast<float>(i & 1) + shiftX, static_cast<float>((i >> 1) & 1),
                             static_cast<float>((i >> 2) & 1));
    }
    return corners;
}

bool ClosedOutward(const std::vector<unsigned int>& triangles, const std::vector<zrf::Vec3f>& vertices,
                   const std::vector<unsigned int>& nodes)
{
    const zrf::Array<unsigned int> n(nodes);
    return XQZrfClosedSurface::IsClosedOutward(zrf::Array<unsigned int>(triangles), zrf::Array<zrf::Vec3f>(vertices),
                                               nodes.empty() ? nullptr : &n);
}

} // namespace

TEST(ClosedSurface, ClosedOutwardTrianglesOnly)
{
    const std::vector<zrf::Vec3f> cube = ClosedCubeCorners(0.0f);

    std::vector<unsigned int> inward = CLOSED_CUBE;
    for (size_t t = 0; t < inward.size(); t += 3) std::swap(inward[t + 1], inward[t + 2]);
    std::vector<unsigned int> oneSideTurned = CLOSED_CUBE;
    std::swap(oneSideTurned[1], oneSideTurned[2]);
    std::swap(oneSideTurned[4], oneSideTurned[5]);
    const std::vector<unsigned int> open(CLOSED_CUBE.begin(), CLOSED_CUBE.end() - 3);
    std::vector<unsigned int> withDegenerate = CLOSED_CUBE;
    withDegenerate.insert(withDegenerate.end(), {0, 0, 7, 5, 5, 5});
    std::vector<unsigned int> outside = CLOSED_CUBE;
    outside[7] = 8;

    // Every side with vertices of its own, as a crease splits them: closed through the nodes they stand for.
    std::vector<zrf::Vec3f> split;
    std::vector<unsigned int> splitNodes;
    std::vector<unsigned int> splitTriangles;
    for (size_t t = 0; t < CLOSED_CUBE.size(); ++t) {
        split.push_back(cube[CLOSED_CUBE[t]]);
        splitNodes.push_back(CLOSED_CUBE[t]);
        splitTriangles.push_back(static_cast<unsigned int>(t));
    }

    // Two cubes meeting along one edge (x = 1, y = 1): four sides at that edge, still closed.
    std::vector<zrf::Vec3f> twoCubes = cube;
    const std::vector<zrf::Vec3f> second = ClosedCubeCorners(1.0f);
    std::vector<unsigned int> twoCubesTriangles = CLOSED_CUBE;
    for (const zrf::Vec3f& p : second) twoCubes.emplace_back(p.x(), p.y() + 1.0f, p.z());
    for (unsigned int i : CLOSED_CUBE) twoCubesTriangles.push_back(i + 8);
    std::vector<unsigned int> twoCubesNodes;
    for (unsigned int i = 0; i < 16; ++i) twoCubesNodes.push_back(i);
    twoCubesNodes[8] = 3; // (1, 1, 0)
    twoCubesNodes[12] = 7; // (1, 1, 1)

    // The cube beside a smaller cube apart from it that faces inward: the volumes sum to more than nothing, but
    // the small cube would be culled away.
    std::vector<zrf::Vec3f> withInwardPiece = cube;
    std::vector<unsigned int> withInwardPieceTriangles = CLOSED_CUBE;
    for (const zrf::Vec3f& p : ClosedCubeCorners(0.0f)) withInwardPiece.emplace_back(0.5f * p.x() + 3.0f, 0.5f * p.y(), 0.5f * p.z());
    for (size_t t = 0; t < inward.size(); ++t) withInwardPieceTriangles.push_back(inward[t] + 8);

    // A sheet: one side twice, facing both ways. Closed, but it encloses nothing.
    const std::vector<unsigned int> sheet = {0, 2, 3, 0, 3, 1, 0, 3, 2, 0, 1, 3};
    const std::vector<unsigned int> nothing;

    const struct
    {
        const char* name;
        const std::vector<unsigned int>& triangles;
        const std::vector<zrf::Vec3f>& vertices;
        std::vector<unsigned int> nodes;
        bool closedOutward;
    } cases[] = {
        {"cube", CLOSED_CUBE, cube, {}, true},
        {"cube facing inward", inward, cube, {}, false},
        {"cube with one side turned", oneSideTurned, cube, {}, false},
        {"cube without a triangle", open, cube, {}, false},
        {"cube with degenerate triangles", withDegenerate, cube, {}, true},
        {"index outside the vertices", outside, cube, {}, false},
        {"split sides through their nodes", splitTriangles, split, splitNodes, true},
        {"split sides without nodes", splitTriangles, split, {}, false},
        {"split sides with nodes of another count", splitTriangles, split, {0, 1, 2}, false},
        {"two cubes on one edge", twoCubesTriangles, twoCubes, twoCubesNodes, true},
        {"cube beside a smaller one facing inward", withInwardPieceTriangles, withInwardPiece, {}, false},
        {"sheet", sheet, cube, {}, false},
        {"nothing", nothing, cube, {}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.closedOutward, ClosedOutward(c.triangles, c.vertices, c.nodes)) << c.name;
    }
}

// A block of hexahedra through the per-part update and its render parts, seen in perspective from a corner.
class ClosedSurfaceGL : public XQDisplayGLFixture
{
protected:
    ClosedSurfaceGL()
    {
        m_width = 320;
        m_height = 240;
    }

    zrf::DrawableGeo* SurfaceDrawable()
    {
        XQVizPartBundle& bundle = m_frameSet->GetFrame(0)->GetPart(0)->GetVizPartBundle();
        for (size_t i = 0; i < bundle.partCount(); ++i) {
            if (bundle.partType(i) == XQVizPartBundle::TRIANGLES) return dynamic_cast<zrf::DrawableGeo*>(bundle.part(i)->drawable());
        }
        return nullptr;
    }

    zrf::TestImage Draw() { return RenderBlockFrameSet(m_frameSet.p(), "closed"); }

    zrf::ref<XQFrameSet> m_frameSet;
};

TEST_F(ClosedSurfaceGL, BlockSurfaceSkipsBackFacesWithTheSamePicture)
{
    for (const bool mesh : {false, true}) {
        SCOPED_TRACE(mesh ? "with mesh lines" : "without mesh lines");
        ReleaseModels();
        m_frameSet = XQDisplayBlockFrameSet(*group()->capabilities(), 12, 8, 6, 0.25, [&](XQFrameSetPartAttributes* a) {
            a->GetPartAttributes().SetMesh(mesh);
            a->GetMaterial().SetColor(XQRGBColor(0.9f, 0.8f, 0.25f));
        });
        m_models.push_back(m_frameSet->GetFrame(0)->GetZrfModel());
        zrf::DrawableGeo* surface = SurfaceDrawable();
        ASSERT_NE(nullptr, surface);
        EXPECT_TRUE(surface->isClosedSurface());
        const zrf::TestImage culled = Draw();
        surface->setClosedSurface(false);
        const zrf::TestImage whole = Draw();
        // Under mesh lines the surface is pushed back by a polygon offset that grows with its slope, so along the
        // silhouette a hidden face drawn whole may come out in front of the grazing face that is really seen
        // there: with its back faces culled that edge shows the seen face instead, a pixel here and there.
        EXPECT_TRUE(zrf::ImageCompare::imagesNear(culled, whole, 2, mesh ? 60 : 0));

        // Made transparent, the back faces show through: they are drawn again.
        surface->setClosedSurface(true);
        XQFrameSetPartAttributes* attributes = m_frameSet->GetPartAttributes(0);
        attributes->GetPartAttributes().SetTransparent(true);
        m_frameSet->GetFrame(0)->GetPart(0)->QuickUpdate(XQ_QUT_EFFECTS, 0);
        EXPECT_FALSE(SurfaceDrawable()->isClosedSurface());
        m_frameSet->GetFrame(0)->GetPart(0)->UpdateZrfParts(m_frameSet.p(), attributes, nullptr, 0);
        EXPECT_FALSE(SurfaceDrawable()->isClosedSurface());
    }
}
