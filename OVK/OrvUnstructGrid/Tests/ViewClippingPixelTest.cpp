// Pixels of the view's clipping planes over the first-picture block (x, y in [0, 10], z in [0, 2]), drawn frame
// after frame in the viewer's window on both drawing roads: a view may hold thousands of planes (a case's view
// clipping sets), of which the first clip the model. Every case runs in a process of its own.

#include "GridPixelTestSupport.h"

#include "OrvCore/Plane.h"
#include "OrvCore/Vec3d.h"
#include "OrvVisualization/Clipping.h"

#include "LibCore/Tests/Support/zrfAllocationHook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>

using gridpixeltest::GridPixelRoad;
using gridpixeltest::GridPixelScene;
using orv::Vec3d;

namespace {

class ViewClippingPixelTest : public gridpixeltest::GridPixelTest
{
};

thread_local bool viewClipCounting = false;
thread_local size_t viewClipBlocks = 0;
thread_local size_t viewClipBytes = 0;

void viewClipCountAllocation(const volatile void*, size_t bytes)
{
    if (!viewClipCounting) return;
    ++viewClipBlocks;
    viewClipBytes += bytes;
}

struct ViewClipFrameCost
{
    size_t blocks = 0;
    size_t bytes = 0;
};

// The least that one of a few frames drawn in the viewer allocated, each frame read back and its picture checked
// against the expected one. The software driver makes blocks of its own at some frames, never fewer.
ViewClipFrameCost viewClipLeastFrameCost(GridPixelScene& scene, const zrf::TestImage& expected)
{
    ViewClipFrameCost least{~size_t(0), ~size_t(0)};
    for (int frame = 0; frame < 4; ++frame)
    {
        viewClipBlocks = 0;
        viewClipBytes = 0;
        viewClipCounting = true;
        scene.drawInViewer();
        viewClipCounting = false;
        least.blocks = std::min(least.blocks, viewClipBlocks);
        least.bytes = std::min(least.bytes, viewClipBytes);
        EXPECT_EQ(0, gridpixeltest::gridPixelDifferingCount(expected, scene.readViewer(), 0)) << "frame " << frame;
    }
    return least;
}

// Where the top face shows: ink on the kept side at x = 2.5 and x = 7.5, the background on the clipped one.
void expectTopFaceKept(GridPixelScene& scene, const zrf::TestImage& image, bool left, bool right)
{
    ASSERT_EQ(gridpixeltest::GRID_PIXEL_SIZE, image.width());
    for (double y : {2.5, 7.5})
    {
        for (const auto& [x, kept] : {std::make_pair(2.5, left), std::make_pair(7.5, right)})
        {
            const gridpixeltest::GridPixelPosition at = scene.pixelOf(Vec3d(x, y, 2));
            if (kept)
                EXPECT_TRUE(gridpixeltest::gridPixelHasInk(image, at)) << "at " << x << ", " << y;
            else
                EXPECT_TRUE(gridpixeltest::gridPixelNear(image, at, gridpixeltest::GRID_PIXEL_BACKGROUND)) << "at " << x << ", " << y;
        }
    }
}

} // namespace

// The frames of a view with 10,000 unchanged planes draw the first plane's clipping, each the same picture, and
// copy none of the planes: a frame allocates what a frame with the twelve planes that reach the drawing does. A
// plane moved, and the must-be-behind-all rule set, clip anew at the next frame.
TEST_F(ViewClippingPixelTest, ThousandsOfUnchangedPlanesClipEveryFrameWithoutCopiesAndAChangeClipsAtTheNextFrame)
{
    ASSERT_TRUE(zrftest::installAllocationHook(&viewClipCountAllocation)) << "allocations are not counted";
    for (GridPixelRoad road : {GridPixelRoad::SHADERS, GridPixelRoad::FIXED_FUNCTION})
    {
        SCOPED_TRACE(road == GridPixelRoad::SHADERS ? "shaders" : "fixed function");
        GridPixelScene scene(group(road), gridpixeltest::openGridPixelBlockFile().get());
        ASSERT_TRUE(scene.isValid());
        scene.shell().setVisible(false);
        ASSERT_TRUE(scene.update());

        // x < 5 lies behind the first plane; every point of the model lies in front of the others.
        orv::vis::Clipping* clipping = scene.view().clipping();
        clipping->addPlane(orv::Plane(1, 0, 0, -5));
        const auto addKeepingPlanes = [clipping](size_t count) {
            while (clipping->planeCount() < count) clipping->addPlane(orv::Plane(0, 0, 1, 100.0 + static_cast<double>(clipping->planeCount())));
        };
        addKeepingPlanes(12);
        scene.drawInViewer();
        const zrf::TestImage first = scene.readViewer();
        expectTopFaceKept(scene, first, false, true);
        const ViewClipFrameCost drawn = viewClipLeastFrameCost(scene, first);

        // The frame after the planes were added makes their set once.
        addKeepingPlanes(10000);
        scene.drawInViewer();
        EXPECT_EQ(0, gridpixeltest::gridPixelDifferingCount(first, scene.readViewer(), 0));
        const ViewClipFrameCost unchanged = viewClipLeastFrameCost(scene, first);
        EXPECT_EQ(drawn.blocks, unchanged.blocks);
        EXPECT_EQ(drawn.bytes, unchanged.bytes);

        clipping->setPlane(0, orv::Plane(-1, 0, 0, 5));
        scene.drawInViewer();
        expectTopFaceKept(scene, scene.readViewer(), true, false);

        // Behind all 10,000 planes lies no point of the model (the fixed-function road clips behind any plane).
        if (road == GridPixelRoad::SHADERS)
        {
            clipping->setMustBeBehindAllPlanesToClip(true);
            scene.drawInViewer();
            expectTopFaceKept(scene, scene.readViewer(), true, true);
        }
    }
}
