// Pixels of cutting planes over the first-picture block (x, y in [0, 10], z in [0, 2]; s = x): the plane
// y = 5 mapping s and clipping removes the block in front of it (y < 5) and shows the section's fringes,
// frames 0 and 5 of the plane's animation show the section five distances apart, and an animated clipping
// plane clips (and lets picks through) at its moved place in every frame.

#include "GridPixelTestSupport.h"

#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/CuttingPlaneAnimation.h"
#include "OrvUnstructGrid/HitItem.h"

#include "OrvCore/Ray.h"
#include "OrvCore/Vec3d.h"
#include "OrvVisualization/Camera.h"

#include <gtest/gtest.h>

using gridpixeltest::GridPixelPosition;
using gridpixeltest::GridPixelRgb;
using gridpixeltest::GridPixelScene;
using orv::Vec3d;

namespace {

class CuttingPlanePixelTest : public gridpixeltest::GridPixelTest
{
};

// Looking at the plane y = 5 from the side it faces away from (y < 5), from above at 45 degrees.
void cutPixelLookAtTheSection(GridPixelScene& scene)
{
    scene.view().camera()->setFromLookAt(Vec3d(5, -30, 36), Vec3d(5, 5, 1), Vec3d(0, 0, 1));
}

// Adds the plane y = y0 facing +y with the section fringes of the node scalar, clipping or not.
orv::PtrRef<orv::ug::CuttingPlane> cutPixelAddPlaneAlongY(GridPixelScene& scene, double y0, bool clipping)
{
    orv::PtrRef<orv::ug::CuttingPlane> plane = new orv::ug::CuttingPlane;
    plane->setPoint(Vec3d(0, y0, 0));
    plane->setNormal(Vec3d(0, 1, 0));
    plane->setMapScalarResultId(first_picture::NODE_SCALAR);
    plane->setClipping(clipping);
    scene.model().addCuttingPlane(plane.get());
    return plane;
}

} // namespace

TEST_F(CuttingPlanePixelTest, ClippingPlaneShowsTheSectionFringesAndRemovesTheBlockBehindIt)
{
    GridPixelScene scene(group(gridpixeltest::GridPixelRoad::SHADERS), gridpixeltest::openGridPixelBlockFile().get());
    ASSERT_TRUE(scene.isValid());
    scene.shell().setVisible(false);
    orv::PtrRef<orv::ug::CuttingPlane> plane = cutPixelAddPlaneAlongY(scene, 5, true);
    ASSERT_TRUE(scene.update());

    // From above: the top face is gone where y < 5 and stays where y > 5.
    const zrf::TestImage top = scene.render();
    ASSERT_EQ(gridpixeltest::GRID_PIXEL_SIZE, top.width());
    for (double x : {1.5, 4.5, 8.5})
    {
        EXPECT_TRUE(gridpixeltest::gridPixelNear(top, scene.pixelOf(Vec3d(x, 2.5, 2)), gridpixeltest::GRID_PIXEL_BACKGROUND)) << x;
        EXPECT_TRUE(gridpixeltest::gridPixelHasInk(top, scene.pixelOf(Vec3d(x, 7.5, 2)))) << x;
    }
    // The block is all there without clipping.
    plane->setClipping(false);
    ASSERT_TRUE(scene.update(orv::ug::UnstructGridModel::FULL));
    const zrf::TestImage unclipped = scene.render();
    EXPECT_TRUE(gridpixeltest::gridPixelHasInk(unclipped, scene.pixelOf(Vec3d(4.5, 2.5, 2))));
    plane->setClipping(true);
    ASSERT_TRUE(scene.update(orv::ug::UnstructGridModel::FULL));

    // Seen from the clipped side, the section at y = 5 shows the fringes of s = x: low values (blue end of
    // the legend) on the left, high values (red end) on the right, as on the block's top face behind it.
    cutPixelLookAtTheSection(scene);
    const zrf::TestImage side = scene.render();
    ASSERT_EQ(gridpixeltest::GRID_PIXEL_SIZE, side.width());
    const GridPixelRgb low = gridpixeltest::gridPixelColor(side, scene.pixelOf(Vec3d(0.5, 5, 1)));
    const GridPixelRgb high = gridpixeltest::gridPixelColor(side, scene.pixelOf(Vec3d(9.5, 5, 1)));
    EXPECT_GT(low[2], low[0] + 60) << low[0] << " " << low[1] << " " << low[2];
    EXPECT_GT(high[0], high[2] + 60) << high[0] << " " << high[1] << " " << high[2];
    const GridPixelRgb topHigh = gridpixeltest::gridPixelColor(side, scene.pixelOf(Vec3d(9.5, 8, 2)));
    EXPECT_GT(topHigh[0], topHigh[2] + 60);
    // Below the block's bottom, in front of the section, nothing is drawn.
    EXPECT_TRUE(gridpixeltest::gridPixelNear(side, scene.pixelOf(Vec3d(5, 2, -1.5)), gridpixeltest::GRID_PIXEL_BACKGROUND));
    if (HasFailure())
    {
        gridpixeltest::gridPixelWritePng(top, "CuttingPlaneClippingTop");
        gridpixeltest::gridPixelWritePng(side, "CuttingPlaneClippingSide");
    }
}

TEST_F(CuttingPlanePixelTest, AnimationFrameFiveShowsTheSectionFiveDistancesFurther)
{
    GridPixelScene scene(group(gridpixeltest::GridPixelRoad::SHADERS), gridpixeltest::openGridPixelBlockFile().get());
    ASSERT_TRUE(scene.isValid());
    // The hidden parts are still cut: the section is drawn alone.
    scene.block().setVisible(false);
    scene.shell().setVisible(false);
    cutPixelAddPlaneAlongY(scene, 3, false);
    ASSERT_TRUE(scene.update());

    orv::ug::CuttingPlaneAnimation animation(&scene.model(), 0);
    animation.setPerFrameDistance(1.0);
    animation.setFrameCount(8);
    animation.generateAnimation();
    ASSERT_EQ(8u, scene.model().frameCount());

    cutPixelLookAtTheSection(scene);
    scene.model().setCurrentFrameIndex(0);
    const zrf::TestImage frame0 = scene.render();
    scene.model().setCurrentFrameIndex(5);
    const zrf::TestImage frame5 = scene.render();
    ASSERT_EQ(gridpixeltest::GRID_PIXEL_SIZE, frame0.width());
    ASSERT_EQ(gridpixeltest::GRID_PIXEL_SIZE, frame5.width());

    for (double x : {2.0, 5.0, 8.0})
    {
        // Frame 0: the section at y = 3; frame 5: at y = 8, where frame 0 has nothing.
        EXPECT_TRUE(gridpixeltest::gridPixelHasInk(frame0, scene.pixelOf(Vec3d(x, 3, 1)))) << x;
        EXPECT_TRUE(gridpixeltest::gridPixelNear(frame0, scene.pixelOf(Vec3d(x, 8, 1)), gridpixeltest::GRID_PIXEL_BACKGROUND)) << x;
        EXPECT_TRUE(gridpixeltest::gridPixelHasInk(frame5, scene.pixelOf(Vec3d(x, 8, 1)))) << x;
        EXPECT_TRUE(gridpixeltest::gridPixelNear(frame5, scene.pixelOf(Vec3d(x, 3, 1)), gridpixeltest::GRID_PIXEL_BACKGROUND)) << x;
        // The moved section keeps the fringes of s at the same x.
        const GridPixelRgb before = gridpixeltest::gridPixelColor(frame0, scene.pixelOf(Vec3d(x, 3, 1)));
        EXPECT_TRUE(gridpixeltest::gridPixelNear(frame5, scene.pixelOf(Vec3d(x, 8, 1)), before, 12)) << x;
    }
    if (HasFailure())
    {
        gridpixeltest::gridPixelWritePng(frame0, "CuttingPlaneAnimationFrame0");
        gridpixeltest::gridPixelWritePng(frame5, "CuttingPlaneAnimationFrame5");
    }
}

TEST_F(CuttingPlanePixelTest, AnimatedClippingPlaneClipsAndPicksAtItsMovedPlaneInEveryFrame)
{
    GridPixelScene scene(group(gridpixeltest::GridPixelRoad::SHADERS), gridpixeltest::openGridPixelBlockFile().get());
    ASSERT_TRUE(scene.isValid());
    scene.shell().setVisible(false);
    cutPixelAddPlaneAlongY(scene, 3, true);
    ASSERT_TRUE(scene.update());

    orv::ug::CuttingPlaneAnimation animation(&scene.model(), 0);
    animation.setPerFrameDistance(1.0);
    animation.setFrameCount(8);
    animation.generateAnimation();
    ASSERT_EQ(8u, scene.model().frameCount());

    // A ray straight down onto the block's top face.
    auto pickDown = [&scene](double x, double y, orv::ug::HitItem* hit) {
        orv::Ray ray;
        ray.setOrigin(Vec3d(x, y, 50));
        ray.setDirection(Vec3d(0, 0, -1));
        return scene.model().rayIntersect(ray, hit);
    };
    for (const size_t frame : {0u, 3u, 5u})
    {
        SCOPED_TRACE(::testing::Message() << "frame " << frame);
        scene.model().setCurrentFrameIndex(frame);
        const double planeY = 3.0 + static_cast<double>(frame);
        // From above: the top face is gone in front of the moved plane and stays behind it.
        const zrf::TestImage top = scene.render();
        ASSERT_EQ(gridpixeltest::GRID_PIXEL_SIZE, top.width());
        for (double x : {1.5, 4.5, 8.5})
        {
            EXPECT_TRUE(gridpixeltest::gridPixelNear(top, scene.pixelOf(Vec3d(x, planeY - 0.5, 2)), gridpixeltest::GRID_PIXEL_BACKGROUND)) << x;
            EXPECT_TRUE(gridpixeltest::gridPixelHasInk(top, scene.pixelOf(Vec3d(x, planeY + 0.5, 2)))) << x;
        }
        // Picks agree with the picture: just in front of the plane the ray passes the clipped block, just
        // behind it the ray hits the top face.
        orv::ug::HitItem hit;
        EXPECT_FALSE(pickDown(4.5, planeY - 0.3, &hit)) << hit.intersectionPoint().y() << " " << hit.intersectionPoint().z();
        orv::ug::HitItem behind;
        ASSERT_TRUE(pickDown(4.5, planeY + 0.3, &behind));
        EXPECT_NEAR(2.0, behind.intersectionPoint().z(), 1e-5);
        if (HasFailure()) gridpixeltest::gridPixelWritePng(top, "CuttingPlaneAnimatedClipping");
    }
}
