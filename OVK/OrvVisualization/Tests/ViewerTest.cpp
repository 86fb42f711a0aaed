/*
 * Runs viewers with native OpenGL contexts through a context group: creation, initialisation,
 * drawing, reading back and leaving the group. A helper starts the core and then the visualization
 * component. Each case creates its one group and then a viewer that joins it. Joining happens on
 * construction, whereas function table, version texts and capabilities are looked at after
 * makeCurrentAndInitialize().
 */
#include "OrvVisualization/OpenGLContextGroup.h"
#include "OrvVisualization/OpenGLInfo.h"
#include "OrvVisualization/VisualizationComponent.h"

#include "Support/TestTriangle.h"
#include "Support/TestViewer.h"

#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/Str.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfOpenGLContextGroup.h"
#include "LibRender/zrfOpenGLFunctions_glew.h"

#include "Support/zrfImageCompare.h"

#include <gtest/gtest.h>

// Every case runs in a process of its own (see OrvCoreTestMain.cpp).

using orv::vis::test::TestTriangleColors;
using orv::vis::test::TestViewer;

namespace {

// The core comes first because the component is started with its instance. Failed asserts
// continue, so a failing case reports instead of ending the process. Callers hold the returned
// instance to the end of the case.
orv::PtrRef<orv::Instance> startViewerTestComponents()
{
    orv::InitializationOptions options;
    options.setFailedAssertAction(orv::InitializationOptions::CONTINUE);
    orv::PtrRef<orv::Instance> instance = orv::CoreComponent::initialize(options);
    EXPECT_TRUE(orv::vis::VisualizationComponent::initialize(instance.get()));
    return instance;
}

} // namespace

TEST(ViewerTest, GroupWithoutBackendDrawsThroughTheGlewTable)
{
    orv::PtrRef<orv::Instance> instance = startViewerTestComponents();
    orv::PtrRef<orv::vis::OpenGLContextGroup> group = orv::vis::VisualizationComponent::createOpenGLContextGroup(nullptr);
    TestViewer viewer(group.get(), 64, 64);
    // The context is counted as soon as the viewer exists, before it is made current.
    EXPECT_EQ(1u, group->contextCount());
    ASSERT_TRUE(viewer.isNativeValid());
    ASSERT_TRUE(viewer.makeCurrentAndInitialize());
    zrf::OpenGLContextGroup* zrfGroup = group->internal_zrfOpenGLContextGroup();
    EXPECT_NE(nullptr, dynamic_cast<zrf::OpenGLFunctions_glew*>(zrfGroup->functions(viewer.internal_zrfOpenGLContext())));
    EXPECT_FALSE(group->info().version().isEmpty());
    EXPECT_EQ(group->info().renderer(), viewer.openGLInfo().renderer());

    ASSERT_TRUE(orv::vis::test::drawTestTriangle(&viewer));
    const zrf::TestImage image = viewer.readBack();
    const unsigned char* t = TestTriangleColors::TRIANGLE;
    const unsigned char* c = TestTriangleColors::CLEAR;
    // The middle of the 64 by 64 image lies in the triangle, while (1, 62) is close to a corner
    // and must show the clear colour. Small tolerances allow for rounding in the frame buffer.
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, 32, 32, {t[0], t[1], t[2], t[3]}, 2));
    EXPECT_TRUE(zrf::ImageCompare::pixelNear(image, 1, 62, {c[0], c[1], c[2], c[3]}, 1));
    viewer.internal_requestRedraw();
    viewer.internal_requestImmediateRedraw();
    EXPECT_EQ(1, viewer.redrawRequests);
    EXPECT_EQ(1, viewer.immediateRedrawRequests);
}

TEST(ViewerTest, ViewerNeverInitialisedLeavesTheGroupEmpty)
{
    orv::PtrRef<orv::Instance> instance = startViewerTestComponents();
    orv::PtrRef<orv::vis::OpenGLContextGroup> group = orv::vis::VisualizationComponent::createOpenGLContextGroup();
    {
        TestViewer viewer(group.get(), 16, 16);
        // makeCurrentAndInitialize() is left out on purpose: destruction must take the context out
        // of the group even when it was never initialised.
        EXPECT_EQ(1u, group->contextCount());
    }
    EXPECT_EQ(0u, group->contextCount());
    EXPECT_FALSE(group->internal_zrfOpenGLContextGroup()->isContextGroupInitialized());
}

TEST(ViewerTest, LimitedGroupReportsForcedVersion)
{
    orv::PtrRef<orv::Instance> instance = startViewerTestComponents();
    orv::PtrRef<orv::vis::OpenGLContextGroup> group = orv::vis::VisualizationComponent::internal_createOpenGLContextGroupLimitedToFixedFunction();
    TestViewer viewer(group.get(), 16, 16);
    ASSERT_TRUE(viewer.makeCurrentAndInitialize());
    const orv::Str version = viewer.openGLInfo().version();
    EXPECT_TRUE(version.startsWith("FORCED ver: 1.1, ff: true [org: "));
    // The forced text keeps the driver's own version in the brackets. Being longer than the form
    // with empty brackets proves that something was filled in, without depending on the driver.
    EXPECT_GT(version.size(), orv::Str("FORCED ver: 1.1, ff: true [org: ]").size());
    EXPECT_FALSE(group->internal_zrfOpenGLContextGroup()->capabilities()->supportsShaderBasedPipeline());
}
