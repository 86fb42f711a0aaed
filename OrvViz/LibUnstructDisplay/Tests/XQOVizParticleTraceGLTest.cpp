// Particle-trace drawables drawn on a 128 x 128 target: a growing tube, sampled spheres, comets and arrows
// on the shader pipeline, and a line on the fixed-function pipeline.

#include "LibUnstructDisplay/XQOVizParticleTrace.h"

#include "LibCore/zrfColor4f.h"
#include "LibRender/Tests/Support/zrfGLTestFixture.h"
#include "LibRender/Tests/Support/zrfTestCameras.h"
#include "LibRender/zrfRenderStateDepth.h"
#include "LibUnstructDisplay/Tests/XQODisplayGLFixture.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOZrfShaderProgramFactory.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfRenderQueueSorter.h"
#include "LibViewing/zrfRenderSequence.h"
#include "LibViewing/zrfRendering.h"
#include "LibViewing/zrfScene.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zrf;

namespace {

// Seven points along +x from -1.5 to 1.5 at times 0, 0.5, ..., 3.
ref<XQParticleTraceData> TraceGLAlongX()
{
    // AddPoint hands back the index that SetTimeValue needs, so each position and its time are set
    // as a pair. With x = -1.5 + t, a test can turn a display time straight into a place: time 1.5
    // is x = 0.
    ref<XQParticleTraceData> trace = new XQParticleTraceData;
    trace->Configure(true, false, false, 7);
    for (int i = 0; i < 7; ++i) {
        trace->SetTimeValue(trace->AddPoint(XQVector(-1.5 + 0.5 * i, 0, 0)), 0.5 * i);
    }
    // The range is taken from the stored times, so this comes after the last SetTimeValue.
    trace->ComputeTimeRange();
    return trace;
}

// The radius is absolute, 0.2 units whatever the model's size, which makes the drawn half-width
// about 6.4 pixels at the 32 pixels a unit of Draw. The pixel checks in the tests depend on that.
XQParticleTraceAttributes TraceGLAttributes(XQParticleTraceDrawType type)
{
    XQParticleTraceAttributes attr;
    attr.SetDrawType(type);
    attr.SetColor(XQByteColor(255, 255, 255));
    attr.Set3DPrimitiveRadius(0.2);
    attr.Set3DPrimitiveRadiusRelativeToModelExtent(false);
    attr.SetFringes(false);
    return attr;
}

} // namespace

// Shared steps of the GL tests: FrameSet makes the frame set, the test creates drawables with it
// and fills a model list for a display time, and Draw turns that list into an image. A test that
// changes the capabilities must do so before it calls FrameSet, which reads them once.
class TraceGL : public XQDisplayGLFixture
{
protected:
    // The models and the frame set are let go before the base fixture tears down, so neither is
    // still held here afterwards.
    void TearDown() override
    {
        ReleaseModels();
        m_frameSet = nullptr;
        XQDisplayGLFixture::TearDown();
    }

    // Each call replaces the frame set held by the fixture. The returned pointer is not owning and
    // stays good until the next call or TearDown.
    XQFrameSet* FrameSet()
    {
        m_frameSet = new XQFrameSet;
        m_frameSet->ConfigureRenderingCapabilities(*group()->capabilities());
        // The factory is null under the legacy capabilities, and then no programs are made.
        // Otherwise the programs for the extrusions, lines and glyphs exist before a drawable is
        // created.
        if (XQZrfShaderProgramFactory* programs = m_frameSet->GetShaderProgramFactory()) {
            programs->gocNormalTriangles();
            programs->gocNormalLines();
            programs->gocDistanceScaledPoints();
            programs->gocComets();
            programs->gocArrows();
        }
        return m_frameSet.p();
    }

    // Draws the list seen orthographically from +z with 32 pixels a unit, origin at the centre.
    TestImage Draw(ModelBasicList* model)
    {
        // Kept in the fixture's list so that ReleaseModels in TearDown covers it.
        m_models.push_back(model);
        model->updateBoundingBoxesRecursive();
        ref<Camera> camera = makeLookAtCamera(128, 128, Vector3<double>(0, 0, 5), Vector3<double>(0, 0, 0));
        // A view height of 4 units over 128 pixels gives the 32 pixels a unit, so a point on the x
        // axis lands at pixel 64 + 32 * x.
        camera->setProjectionAsOrtho(4.0, 0.1, 100.0);
        return RenderModel(model, camera.p(), "traces");
    }

    ref<XQFrameSet> m_frameSet;
};

TEST_F(TraceGL, TubeGrowsWithTheDisplayTime)
{
    XQFrameSet* frameSet = FrameSet();
    ref<XQParticleTraceData> trace = TraceGLAlongX();
    XQVizIncrementalParticleTraceExtruded tube(trace.p());
    ASSERT_TRUE(tube.Create(TraceGLAttributes(XQ_PTDT_CYLINDERS), *frameSet, nullptr));

    ref<ModelBasicList> whole = new ModelBasicList;
    // The largest double lies after any point time, so the whole trace is drawn. Pixels 24 and 104
    // are x = -1.25 and 1.25, just inside the two ends, while row 90 is 26 pixels off the axis and
    // well outside the radius.
    tube.GetZrfPartsUpToTime(1.7976931348623157e308, whole.p());
    const TestImage full = Draw(whole.p());
    EXPECT_TRUE(XQDisplayInkNear(full, 24, 64));
    EXPECT_TRUE(XQDisplayInkNear(full, 104, 64));
    EXPECT_FALSE(XQDisplayInkNear(full, 64, 90));

    ref<ModelBasicList> half = new ModelBasicList;
    // Time 1.5 is reached at the fourth point, x = 0, so the tube stops at pixel 64 and the right
    // end stays empty.
    tube.GetZrfPartsUpToTime(1.5, half.p());
    const TestImage first = Draw(half.p());
    EXPECT_TRUE(XQDisplayInkNear(first, 24, 64));
    EXPECT_FALSE(XQDisplayInkNear(first, 104, 64));
}

TEST_F(TraceGL, SpheresCometsAndArrowsInkTheSamples)
{
    XQFrameSet* frameSet = FrameSet();
    ASSERT_NE(frameSet->GetShaderProgramFactory(), nullptr);
    ref<XQParticleTraceData> trace = TraceGLAlongX();
    XQVizPointSampleParticleTraceSpheres spheres(trace.p());
    ASSERT_TRUE(spheres.Create(TraceGLAttributes(XQ_PTDT_SPHERES), *frameSet, nullptr));
    XQVizPointSampleParticleTraceComets comets(trace.p());
    ASSERT_TRUE(comets.Create(TraceGLAttributes(XQ_PTDT_COMETS), XQRealRange(0, 3), *frameSet, nullptr));
    XQVizPointSampleParticleTraceArrows arrows(trace.p());
    ASSERT_TRUE(arrows.Create(TraceGLAttributes(XQ_PTDT_ARROWS), XQRealRange(0, 3), *frameSet, nullptr));

    std::vector<XQVizPointSampleParticleTrace*> drawables = {&spheres, &comets, &arrows};
    for (size_t d = 0; d < drawables.size(); ++d) {
        // The index names the failing kind: 0 spheres, 1 comets, 2 arrows.
        SCOPED_TRACE(d);
        // Samples at times 0.5, 1.5 and 2.5: x = -1, 0 and 1 (pixels 32, 64 and 96).
        ref<ModelBasicList> model = new ModelBasicList;
        drawables[d]->GetZrfPartsPointSample(0.5, 1.0, 3.0, model.p());
        ASSERT_EQ(model->partCount(), 1u);
        const TestImage image = Draw(model.p());
        EXPECT_TRUE(XQDisplayInkNear(image, 32, 64));
        EXPECT_TRUE(XQDisplayInkNear(image, 64, 64));
        EXPECT_TRUE(XQDisplayInkNear(image, 96, 64));
        // Pixel 48 is x = -0.5, midway between two samples. It must stay empty, which shows
        // separate glyphs and not a continuous tube.
        EXPECT_FALSE(XQDisplayInkNear(image, 48, 64));
        EXPECT_FALSE(XQDisplayInkNear(image, 64, 100));
    }
}

TEST_F(TraceGL, LineOnTheFixedFunctionPath)
{
    // Has to precede FrameSet, which passes the group's capabilities on; otherwise the frame set
    // would get a shader factory and the line would not take this path.
    overrideLegacyCapabilities();
    XQFrameSet* frameSet = FrameSet();
    EXPECT_EQ(frameSet->GetShaderProgramFactory(), nullptr);
    ref<XQParticleTraceData> trace = TraceGLAlongX();
    XQVizIncrementalParticleTraceLine line(trace.p());
    ASSERT_TRUE(line.Create(TraceGLAttributes(XQ_PTDT_LINES), *frameSet, nullptr));
    ref<ModelBasicList> model = new ModelBasicList;
    line.GetZrfPartsUpToTime(1.7976931348623157e308, model.p());
    const TestImage image = Draw(model.p());
    EXPECT_TRUE(XQDisplayInkNear(image, 24, 64));
    EXPECT_TRUE(XQDisplayInkNear(image, 104, 64));
    // Row 80 is 16 pixels from the axis, a closer bound than the tube's test uses, since a line
    // has no 0.2 radius to allow for.
    EXPECT_FALSE(XQDisplayInkNear(image, 64, 80));
}
