// Pixels of an isosurface of the first-picture block (s = x): the surface s = 5, seen obliquely with the
// block and the shell hidden, is drawn over x = 5 and nowhere else.

#include "GridPixelTestSupport.h"

#include "OrvUnstructGrid/Isosurface.h"

#include "OrvCore/Color3f.h"
#include "OrvVisualization/Camera.h"

#include <gtest/gtest.h>

using gridpixeltest::GridPixelPosition;
using gridpixeltest::GridPixelScene;

class IsosurfacePixelTest : public gridpixeltest::GridPixelTest
{
};

TEST_F(IsosurfacePixelTest, SurfaceOfValueFiveIsDrawnAtXFive)
{
    GridPixelScene scene(group(gridpixeltest::GridPixelRoad::SHADERS), gridpixeltest::openGridPixelBlockFile().get());
    ASSERT_TRUE(scene.isValid());
    scene.block().setVisible(false);
    scene.shell().setVisible(false);
    orv::PtrRef<orv::ug::Isosurface> surface = new orv::ug::Isosurface;
    surface->setIsoScalarResultId(first_picture::NODE_SCALAR);
    surface->setIsoValue(5.0);
    surface->setSurfaceColor(orv::Color3f(1, 0, 0));
    scene.model().addIsosurface(surface.get());
    ASSERT_TRUE(scene.update());

    // Looking down the diagonal of x and z, the plane x = 5 (z from 0 to 2) shows as a band; the points
    // at x = 3 and x = 7 of the block's middle height lie on view lines that miss it.
    scene.view().camera()->setFromLookAt(orv::Vec3d(35, 5, 31), orv::Vec3d(5, 5, 1), orv::Vec3d(0, 1, 0));
    const zrf::TestImage picture = scene.render();
    ASSERT_EQ(gridpixeltest::GRID_PIXEL_SIZE, picture.width());

    for (double y : {1.0, 5.0, 9.0})
    {
        const GridPixelPosition onSurface = scene.pixelOf(orv::Vec3d(5, y, 1));
        const gridpixeltest::GridPixelRgb color = gridpixeltest::gridPixelColor(picture, onSurface);
        EXPECT_TRUE(gridpixeltest::gridPixelHasInk(picture, onSurface)) << "y = " << y;
        EXPECT_GT(color[0], color[1] + 60) << "y = " << y;
        EXPECT_GT(color[0], color[2] + 60) << "y = " << y;
        EXPECT_TRUE(gridpixeltest::gridPixelNear(picture, scene.pixelOf(orv::Vec3d(3, y, 1)), gridpixeltest::GRID_PIXEL_BACKGROUND));
        EXPECT_TRUE(gridpixeltest::gridPixelNear(picture, scene.pixelOf(orv::Vec3d(7, y, 1)), gridpixeltest::GRID_PIXEL_BACKGROUND));
    }
    if (HasFailure()) gridpixeltest::gridPixelWritePng(picture, "IsosurfaceAtXFive");
}
