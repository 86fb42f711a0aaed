// Particle-trace drawables: growth with the display time, radius rule, sampling and glyph strips.

#include "LibUnstructDisplay/XQOVizParticleTrace.h"

#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibRender/zrfPrimitiveSetDirect.h"
#include "LibRender/zrfPrimitiveSetIndexedUShortScoped.h"
#include "LibRender/zrfUniformSet.h"
#include "LibRender/zrfVertexBundle.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOZrfShaderProgramFactory.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

// Display time that stands for the whole trace, being later than any point time used here.
constexpr double VIZPT_DBL_MAX = std::numeric_limits<double>::max();

// A trace along +x: point i at (x[i], 0, 0) with time times[i] and, when asked, scalar 10 * i.
zrf::ref<XQParticleTraceData> VizPTTrace(const std::vector<double>& times, bool scalars = false,
                                         const std::vector<double>* xs = nullptr)
{
    // When xs is given it must hold at least as many values as times, since it is indexed by the
    // same i. Without it x equals the point's index, so for times 0, 1, 2, ... position and time
    // are the same number.
    zrf::ref<XQParticleTraceData> trace = new XQParticleTraceData;
    trace->Configure(true, scalars, false, static_cast<int>(times.size()));
    for (size_t i = 0; i < times.size(); ++i) {
        const int index = trace->AddPoint(XQVector(xs ? (*xs)[i] : static_cast<double>(i), 0.0, 0.0));
        trace->SetTimeValue(index, times[i]);
        if (scalars) {
            trace->SetMapScalarValue(index, 10.0 * static_cast<double>(i));
        }
    }
    // Needs the times in place, so it follows the loop.
    trace->ComputeTimeRange();
    return trace;
}

// A frame set with the shader pipeline's factories and the trace programs made.
zrf::ref<XQFrameSet> VizPTFrameSet(bool shaders = true)
{
    // The capabilities have to be configured before the factory is asked for, because they decide
    // whether there is one. With shaders false, version 1.1 is requested instead of 3.3, and the
    // null check then skips the programs.
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    zrf::OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(shaders ? 3 : 1, shaders ? 3 : 1, true);
    frameSet->ConfigureRenderingCapabilities(caps);
    if (XQZrfShaderProgramFactory* programs = frameSet->GetShaderProgramFactory()) {
        programs->gocDistanceScaledPoints();
        programs->gocFringesDistanceScaledPoints();
        programs->gocComets();
        programs->gocFringesComets();
        programs->gocArrows();
        programs->gocFringesArrows();
    }
    return frameSet;
}

// Fringes are left at their default, which is on: the line test below gets texture coordinates
// from these attributes without setting them. A test that needs a definite state calls SetFringes
// itself.
XQParticleTraceAttributes VizPTAttributes(XQParticleTraceDrawType type)
{
    XQParticleTraceAttributes attr;
    attr.SetDrawType(type);
    attr.SetColor(XQByteColor(255, 0, 0));
    attr.Set3DPrimitiveRadius(0.1);
    attr.Set3DPrimitiveRadiusRelativeToModelExtent(false);
    return attr;
}

// The range 0 to 100 covers the scalars 10 * i of the short traces, so neighbouring points map to
// different places in the legend. The range is set before Generate, and the texture bindings are
// made last.
zrf::ref<XQColorLegend> VizPTLegend()
{
    zrf::ref<XQColorLegend> legend = new XQColorLegend;
    legend->SetRange(XQRealRange(0.0, 100.0), false);
    legend->Generate();
    legend->gocLegendTextureBindings();
    return legend;
}

// Gives the number of indices drawn by the part's one primitive set: points for a line, three per
// triangle for an extrusion. A drawable of another type, or one with no set or several, counts as
// 0.
size_t VizPTDrawnIndices(zrf::Part* part)
{
    auto* geo = dynamic_cast<zrf::DrawableGeo*>(part->drawable());
    return geo && geo->primitiveSetCount() == 1 ? geo->primitiveSet(0)->indexCount() : 0;
}

// A missing effect or uniform set gives false, just as an absent name does.
bool VizPTHasUniform(const zrf::Effect* effect, const char* name)
{
    return effect && effect->uniformSet() && effect->uniformSet()->uniformByName(name) != nullptr;
}

} // namespace

// One line and one tube over the same trace are asked for rising display times. The parts are made
// once in Create, and each GetZrfPartsUpToTime call then changes how much of them is drawn, so the
// counts are read from the parts after each call.
TEST(XQVizIncrementalParticleTrace, LineAndExtrusionGrowWithTheDisplayTime)
{
    zrf::ref<XQFrameSet> frameSet = VizPTFrameSet();
    zrf::ref<XQParticleTraceData> trace = VizPTTrace({0, 1, 2, 3});

    XQVizIncrementalParticleTraceLine line(trace.p());
    ASSERT_TRUE(line.Create(VizPTAttributes(XQ_PTDT_LINES), *frameSet, nullptr));
    ASSERT_NE(line.part(), nullptr);
    EXPECT_EQ(line.part()->name(), zrf::String("XQVizIncrementalParticleTraceLine"));

    XQVizIncrementalParticleTraceExtruded tube(trace.p());
    ASSERT_TRUE(tube.Create(VizPTAttributes(XQ_PTDT_CYLINDERS), *frameSet, nullptr));
    ASSERT_NE(tube.part(), nullptr);
    EXPECT_EQ(tube.part()->name(), zrf::String("XQVizIncrementalParticleTraceExtruded"));
    // Index count of the complete tube, the value that the drawn count must reach once the last
    // point is included.
    const size_t allTriangles = tube.extruder()->triangleIndices()->size();

    struct Case
    {
        double time;
        size_t linePoints; // 0: no part in the list
    };
    // A point counts as soon as the display time equals its time: 1.5 takes the points at 0 and 1,
    // while 2.0 takes three. Times after the last point, such as 7.0, stay at four. The times must
    // rise, because each tube count is compared with the one before.
    const Case cases[] = {{-1.0, 0}, {0.0, 1}, {1.5, 2}, {2.0, 3}, {3.0, 4}, {7.0, 4}, {VIZPT_DBL_MAX, 4}};
    size_t previousTriangles = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        zrf::ref<zrf::ModelBasicList> list = new zrf::ModelBasicList;
        line.GetZrfPartsUpToTime(c.time, list.p());
        tube.GetZrfPartsUpToTime(c.time, list.p());
        // Before the first point's time neither drawable may add a part, so there is no drawn
        // count to look at.
        if (c.linePoints == 0) {
            EXPECT_EQ(list->partCount(), 0u);
            continue;
        }
        ASSERT_EQ(list->partCount(), 2u);
        EXPECT_EQ(VizPTDrawnIndices(line.part()), c.linePoints);
        const size_t triangles = VizPTDrawnIndices(tube.part());
        EXPECT_GE(triangles, previousTriangles);
        // The tube has to be complete exactly when the line is. With two or three points it must
        // be longer than in the previous case and still short of the whole. With a single point
        // just the not-shrinking check applies, as one point spans no segment.
        if (c.linePoints == 4) {
            EXPECT_EQ(triangles, allTriangles);
        } else if (c.linePoints > 1) {
            EXPECT_LT(triangles, allTriangles);
            EXPECT_GT(triangles, previousTriangles);
        }
        previousTriangles = triangles;
    }
}

// One point gives no segment to draw. Create still reports success but leaves the part null, and
// the later calls with the latest possible time must cope with that null part and add nothing.
TEST(XQVizIncrementalParticleTrace, OnePointTraceGetsNoPart)
{
    zrf::ref<XQFrameSet> frameSet = VizPTFrameSet();
    zrf::ref<XQParticleTraceData> trace = VizPTTrace({0});
    XQVizIncrementalParticleTraceLine line(trace.p());
    XQVizIncrementalParticleTraceExtruded ribbon(trace.p());
    EXPECT_TRUE(line.Create(VizPTAttributes(XQ_PTDT_LINES), *frameSet, nullptr));
    EXPECT_TRUE(ribbon.Create(VizPTAttributes(XQ_PTDT_RIBBONS), *frameSet, nullptr));
    zrf::ref<zrf::ModelBasicList> list = new zrf::ModelBasicList;
    line.GetZrfPartsUpToTime(VIZPT_DBL_MAX, list.p());
    ribbon.GetZrfPartsUpToTime(VIZPT_DBL_MAX, list.p());
    EXPECT_EQ(line.part(), nullptr);
    EXPECT_EQ(ribbon.part(), nullptr);
    EXPECT_EQ(list->partCount(), 0u);
}

// The legend is given both times, so the scalars of the trace are what decides whether the line
// gets texture coordinates.
TEST(XQVizIncrementalParticleTrace, FringesNeedMappedScalars)
{
    zrf::ref<XQFrameSet> frameSet = VizPTFrameSet();
    zrf::ref<XQColorLegend> legend = VizPTLegend();
    for (bool scalars : {false, true}) {
        SCOPED_TRACE(scalars);
        zrf::ref<XQParticleTraceData> trace = VizPTTrace({0, 1, 2}, scalars);
        XQVizIncrementalParticleTraceLine line(trace.p());
        line.Create(VizPTAttributes(XQ_PTDT_LINES), *frameSet, legend.p());
        auto* geo = dynamic_cast<zrf::DrawableGeo*>(line.part()->drawable());
        ASSERT_NE(geo, nullptr);
        // The line's own colour reaches the effect as a uniform only without fringes.
        EXPECT_EQ(geo->textureCoordArray() != nullptr, scalars);
        if (scalars) {
            // Point 2 carries scalar 20, so its coordinate must be the legend's own mapping of 20.
            EXPECT_EQ((*geo->textureCoordArray())[2], legend->mapToTextureCoord(20.0));
        }
        // Only 16-bit scoped sets are left for a short trace.
        EXPECT_NE(dynamic_cast<zrf::PrimitiveSetIndexedUShortScoped*>(geo->primitiveSet(0)), nullptr);
    }
}

// Checks the radius function by itself first, then that a created ribbon really uses its result.
TEST(XQVizIncrementalParticleTrace, RadiusRuleAndRibbonSize)
{
    zrf::ref<XQFrameSet> frameSet = VizPTFrameSet();
    XQParticleTraceAttributes attr = VizPTAttributes(XQ_PTDT_RIBBONS);
    attr.Set3DPrimitiveRadius(2.0);
    attr.Set3DPrimitiveRadiusRelativeToModelExtent(true);
    // No frame and no user box: the plain radius.
    EXPECT_FLOAT_EQ(XQVizPTCompute3DPrimitiveRadius(attr, *frameSet), 2.0f);

    frameSet->SetUserDefinedBoundingBox(XQBox(0, 0, 0, 100, 10, 10));
    // With the user box the relative setting turns the same 2.0 into 1.2. Switching the setting
    // off brings back the plain 2.0 although the box is still there.
    const float radius = XQVizPTCompute3DPrimitiveRadius(attr, *frameSet);
    EXPECT_NEAR(radius, 1.2f, 1e-6f);
    attr.Set3DPrimitiveRadiusRelativeToModelExtent(false);
    EXPECT_FLOAT_EQ(XQVizPTCompute3DPrimitiveRadius(attr, *frameSet), 2.0f);
    // Switched on again so that the ribbon is built with radius 1.2; its width of 2.4 is twice
    // that, where the plain radius would give 4.
    attr.Set3DPrimitiveRadiusRelativeToModelExtent(true);

    // A ribbon along x with the defaults is about 2.4 wide and 0.20004 thick.
    zrf::ref<XQParticleTraceData> trace = VizPTTrace({0, 1, 2});
    XQVizIncrementalParticleTraceExtruded ribbon(trace.p());
    ASSERT_TRUE(ribbon.Create(attr, *frameSet, nullptr));
    const zrf::Array<zrf::Vec3f>& vertices = *ribbon.extruder()->vertices();
    // The start values lie far outside any vertex, so the first vertex replaces them all. The
    // ribbon runs along x, which leaves y and z as its cross-section.
    float minY = 1e30f, maxY = -1e30f, minZ = 1e30f, maxZ = -1e30f;
    for (size_t i = 0; i < vertices.size(); ++i) {
        minY = std::min(minY, vertices[i].y());
        maxY = std::max(maxY, vertices[i].y());
        minZ = std::min(minZ, vertices[i].z());
        maxZ = std::max(maxZ, vertices[i].z());
    }
    // The larger extent is taken as the width and the smaller as the thickness, so the test does
    // not depend on which way the ribbon is turned about the x axis.
    const float a = std::max(maxY - minY, maxZ - minZ);
    const float b = std::min(maxY - minY, maxZ - minZ);
    EXPECT_NEAR(a, 2.4f, 1e-4f);
    EXPECT_NEAR(b, 0.20004f, 1e-4f);
}

// The clipping plane is active before both drawables are created, and Create is where their
// effects are made. The shared clipping uniforms must then be found by name on the ribbon's effect
// and not on the line's.
TEST(XQVizIncrementalParticleTrace, ClippingUniformsOnExtrusionsOnly)
{
    zrf::ref<XQFrameSet> frameSet = VizPTFrameSet();
    XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
    const int index = planes->Add(-1, false);
    planes->SetPos(index, XQVector(1, 0, 0));
    planes->SetNormal(index, XQVector(1, 0, 0));
    // The plane takes part in clipping through this flag; the following check makes sure the frame
    // set sees it.
    planes->GetAttributes(index)->clipping = true;
    ASSERT_TRUE(frameSet->IsAnyClippingActive());
    const zrf::UniformSet* shared = frameSet->GetSharedClippingUniformSet();
    ASSERT_NE(shared, nullptr);
    // An empty set would let the loop at the end pass without comparing a single name.
    ASSERT_GT(shared->count(), 0u);

    zrf::ref<XQParticleTraceData> trace = VizPTTrace({0, 1, 2});
    XQVizIncrementalParticleTraceExtruded ribbon(trace.p());
    XQVizIncrementalParticleTraceLine line(trace.p());
    ASSERT_TRUE(ribbon.Create(VizPTAttributes(XQ_PTDT_RIBBONS), *frameSet, nullptr));
    ASSERT_TRUE(line.Create(VizPTAttributes(XQ_PTDT_LINES), *frameSet, nullptr));
    for (size_t i = 0; i < shared->count(); ++i) {
        const char* name = shared->uniform(i)->name();
        EXPECT_TRUE(VizPTHasUniform(ribbon.part()->effect(), name)) << name;
        EXPECT_FALSE(VizPTHasUniform(line.part()->effect(), name)) << name;
    }
}

// Sample times fall between the points, so each sphere's position has to be interpolated.
TEST(XQVizPointSampleParticleTrace, SpheresAtInterpolatedSampleTimes)
{
    zrf::ref<XQFrameSet> frameSet = VizPTFrameSet();
    // The point at time t lies at x = 2 * t. With a speed of 2, a sample's position cannot be
    // mistaken for its time.
    std::vector<double> times;
    std::vector<double> xs;
    for (int i = 0; i <= 10; ++i) {
        times.push_back(i);
        xs.push_back(2.0 * i);
    }
    zrf::ref<XQParticleTraceData> trace = VizPTTrace(times, false, &xs);
    XQVizPointSampleParticleTraceSpheres spheres(trace.p());
    ASSERT_TRUE(spheres.Create(VizPTAttributes(XQ_PTDT_SPHERES), *frameSet, nullptr));
    EXPECT_EQ(spheres.part()->name(), zrf::String("XQVizPointSampleParticleTraceSpheres"));
    EXPECT_TRUE(VizPTHasUniform(spheres.part()->effect(), "u_pointRadius"));
    EXPECT_TRUE(VizPTHasUniform(spheres.part()->effect(), "u_color"));

    zrf::ref<zrf::ModelBasicList> list = new zrf::ModelBasicList;
    // Samples run 0.05, 0.15, ..., 2.05, which makes 21. The end 2.06 lies a little past the last
    // one, so rounding in the steps cannot drop it.
    spheres.GetZrfPartsPointSample(0.05, 0.1, 2.06, list.p());
    ASSERT_EQ(list->partCount(), 1u);
    auto* geo = dynamic_cast<zrf::DrawableGeo*>(spheres.part()->drawable());
    ASSERT_NE(geo, nullptr);
    ASSERT_EQ(geo->vertexArray()->size(), 21u);
    for (size_t i = 0; i < 21; ++i) {
        // For i = 20 the time is 2.05, between the points at x = 4 and x = 6: 4 + 0.05 * 2 = 4.1.
        EXPECT_NEAR((*geo->vertexArray())[i].x(), 2.0 * (0.05 + 0.1 * static_cast<double>(i)), 1e-5);
    }
    EXPECT_EQ(geo->primitiveSet(0)->primitiveType(), zrf::PT_POINTS);
    EXPECT_EQ(geo->textureCoordArray(), nullptr);
}

// The window is checked first as plain numbers from Make and then through a sphere drawable, which
// must draw nothing for an empty window and no more than the bound for a tiny period.
TEST(XQVizPointSampleParticleTrace, SampleWindowFollowsTheTrace)
{
    // Times 5..10: the first sample lies a whole number of periods after the start.
    zrf::ref<XQParticleTraceData> late = VizPTTrace({5, 6, 7, 8, 9, 10});
    const XQVizPTSampleWindow window = XQVizPTSampleWindow::Make(*late, 0.05, 0.1, 100.0);
    // The phase 0.05 lies before the trace, so the start moves on by 50 periods of 0.1 to 5.05,
    // the first sample time inside it.
    EXPECT_NEAR(window.start, 5.05, 1e-9);
    // The asked end of 100 is cut to the last point's time. That value is taken over, not
    // computed, so it is compared exactly.
    EXPECT_EQ(window.end, 10.0);
    EXPECT_GT(window.count, 0);

    // An end before the trace's start, and periods that would never advance, draw nothing.
    EXPECT_EQ(XQVizPTSampleWindow::Make(*late, 0.05, 0.1, 4.0).count, 0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (double period : {0.0, -0.05, nan, inf}) {
        EXPECT_EQ(XQVizPTSampleWindow::Make(*late, 0.0, period, 10.0).count, 0) << period;
    }
    // A tiny period is bounded.
    EXPECT_EQ(XQVizPTSampleWindow::Make(*late, 0.0, 1e-11, 10.0).count, XQVizPTSampleWindow::MAX_SAMPLES);

    zrf::ref<XQFrameSet> frameSet = VizPTFrameSet();
    XQVizPointSampleParticleTraceSpheres spheres(late.p());
    ASSERT_TRUE(spheres.Create(VizPTAttributes(XQ_PTDT_SPHERES), *frameSet, nullptr));
    zrf::ref<zrf::ModelBasicList> list = new zrf::ModelBasicList;
    // Two empty windows in a row, one ending before the trace starts and one with period 0, must
    // leave the shared list without a part.
    spheres.GetZrfPartsPointSample(0.05, 0.1, 4.0, list.p());
    spheres.GetZrfPartsPointSample(0.0, 0.0, 10.0, list.p());
    EXPECT_EQ(list->partCount(), 0u);
    // A usable window after the two empty ones still gives a part, now with the bounded number of
    // vertices.
    spheres.GetZrfPartsPointSample(5.0, 1e-12, 10.0, list.p());
    ASSERT_EQ(list->partCount(), 1u);
    EXPECT_EQ(dynamic_cast<zrf::DrawableGeo*>(spheres.part()->drawable())->vertexArray()->size(),
              static_cast<size_t>(XQVizPTSampleWindow::MAX_SAMPLES));
}

// Positions are interpolated but colours are not: the samples at 0.5, 1.5 and 2.5 take the scalars
// 0, 10 and 20 of points 0, 1 and 2, where interpolation would give 5, 15 and 25.
TEST(XQVizPointSampleParticleTrace, SphereFringesTakeThePointAtOrBefore)
{
    zrf::ref<XQFrameSet> frameSet = VizPTFrameSet();
    zrf::ref<XQColorLegend> legend = VizPTLegend();
    zrf::ref<XQParticleTraceData> trace = VizPTTrace({0, 1, 2, 3}, true);
    XQParticleTraceAttributes attr = VizPTAttributes(XQ_PTDT_SPHERES);
    attr.SetFringes(true);
    XQVizPointSampleParticleTraceSpheres spheres(trace.p());
    ASSERT_TRUE(spheres.Create(attr, *frameSet, legend.p()));
    // With fringes the colour comes from the legend, so the effect must not carry a uniform for a
    // single colour.
    EXPECT_FALSE(VizPTHasUniform(spheres.part()->effect(), "u_color"));
    zrf::ref<zrf::ModelBasicList> list = new zrf::ModelBasicList;
    spheres.GetZrfPartsPointSample(0.5, 1.0, 3.0, list.p());
    auto* geo = dynamic_cast<zrf::DrawableGeo*>(spheres.part()->drawable());
    ASSERT_NE(geo->textureCoordArray(), nullptr);
    ASSERT_EQ(geo->textureCoordArray()->size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ((*geo->textureCoordArray())[i], legend->mapToTextureCoord(10.0 * static_cast<double>(i)));
    }
}

// Calls the strip builder directly for single sample times. A strip is four vertices at the head,
// then a pair for each trace point the tail passes, then a pair at the tail's end.
TEST(XQVizPointSampleParticleTrace, CometStripOfOneSample)
{
    zrf::ref<XQFrameSet> frameSet = VizPTFrameSet();
    zrf::ref<XQParticleTraceData> trace = VizPTTrace({0, 1, 2, 3, 4});
    XQParticleTraceAttributes attr = VizPTAttributes(XQ_PTDT_COMETS);
    attr.SetCometLength(0.25);
    XQVizPointSampleParticleTraceComets comets(trace.p());
    ASSERT_TRUE(comets.Create(attr, XQRealRange(0.0, 4.0), *frameSet, nullptr));
    // The attribute is a fraction of the time range handed to Create: 0.25 of 0 to 4 is a tail of
    // one time unit.
    EXPECT_DOUBLE_EQ(comets.length(), 1.0);

    struct Case
    {
        double t;
        std::vector<float> x;
        std::vector<float> alpha;
    };
    // Alpha falls evenly with age, from 0.9 at the head to 0 one tail length earlier. At 2.5 the
    // tail point 2 is half a length old and gets 0.45. At 0.5 the full tail would reach back to
    // -0.5, so the strip stops at point 0, still at 0.45, and has six vertices instead of eight.
    const Case cases[] = {
        // head at 2.5, tail point 2, tail end at 1.5
        {2.5, {2.5f, 2.5f, 2.5f, 2.5f, 2, 2, 1.5f, 1.5f}, {0.9f, 0.9f, 0.9f, 0.9f, 0.45f, 0.45f, 0, 0}},
        // exactly on point 2: point 2 also gives a tail pair at 0.9
        {2.0, {2, 2, 2, 2, 2, 2, 1, 1}, {0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0.9f, 0, 0}},
        // longer than the elapsed time: ends at point 0
        {0.5, {0.5f, 0.5f, 0.5f, 0.5f, 0, 0}, {0.9f, 0.9f, 0.9f, 0.9f, 0.45f, 0.45f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        // New arrays for every case, so that the sizes checked below count this one comet.
        zrf::ref<zrf::Array<zrf::Vec3f>> vertices = new zrf::Array<zrf::Vec3f>;
        zrf::ref<zrf::Array<zrf::Vec3f>> forward = new zrf::Array<zrf::Vec3f>;
        zrf::ref<zrf::Array<float>> alpha = new zrf::Array<float>;
        ASSERT_TRUE(comets.ExtractVertexAttributeArraysForComet(c.t, vertices.p(), forward.p(), alpha.p(), nullptr));
        ASSERT_EQ(vertices->size(), c.x.size());
        ASSERT_EQ(forward->size(), c.x.size());
        for (size_t i = 0; i < c.x.size(); ++i) {
            EXPECT_NEAR((*vertices)[i].x(), c.x[i], 1e-6f) << i;
            EXPECT_NEAR((*alpha)[i], c.alpha[i], 1e-6f) << i;
            // The trace is straight, so every vertex of the strip has the forward direction +x
            // with length one.
            EXPECT_NEAR((*forward)[i].x(), 1.0f, 1e-6f) << i;
        }
    }
    zrf::ref<zrf::Array<zrf::Vec3f>> vertices = new zrf::Array<zrf::Vec3f>;
    zrf::ref<zrf::Array<zrf::Vec3f>> forward = new zrf::Array<zrf::Vec3f>;
    // Time 4.5 is after the last point at 4. The call reports false and leaves the arrays empty;
    // the alpha and texture arrays may be null.
    EXPECT_FALSE(comets.ExtractVertexAttributeArraysForComet(4.5, vertices.p(), forward.p(), nullptr, nullptr));
    EXPECT_EQ(vertices->size(), 0u);

    zrf::ref<zrf::Array<zrf::Vec2f>> circle = new zrf::Array<zrf::Vec2f>;
    // The argument counts vertex pairs, so 4 gives eight factors, enough for the eight-vertex
    // strips above. The first component is -1 and 1 for the two sides of a pair; the second is 1
    // at the front pair and 0 at the last.
    XQVizPointSampleParticleTraceGlyphs::CreateCircleFactorArray(4, circle.p());
    ASSERT_EQ(circle->size(), 8u);
    EXPECT_EQ((*circle)[0], zrf::Vec2f(-1, 1));
    EXPECT_EQ((*circle)[1], zrf::Vec2f(1, 1));
    EXPECT_EQ((*circle)[7], zrf::Vec2f(1, 0));
}

// With no length there is no span for the alpha to fall over, so this case must come out as four
// head vertices and the end pair, all at one position. It is tried between two points and exactly
// on point 2, where, unlike in the longer comet, no extra pair may appear.
TEST(XQVizPointSampleParticleTrace, ZeroLengthCometIsHeadAndTailEnd)
{
    zrf::ref<XQFrameSet> frameSet = VizPTFrameSet();
    zrf::ref<XQParticleTraceData> trace = VizPTTrace({0, 1, 2, 3, 4});
    XQParticleTraceAttributes attr = VizPTAttributes(XQ_PTDT_COMETS);
    attr.SetCometLength(0.0);
    XQVizPointSampleParticleTraceComets comets(trace.p());
    ASSERT_TRUE(comets.Create(attr, XQRealRange(0.0, 4.0), *frameSet, nullptr));
    zrf::ref<zrf::Array<zrf::Vec3f>> vertices = new zrf::Array<zrf::Vec3f>;
    zrf::ref<zrf::Array<zrf::Vec3f>> forward = new zrf::Array<zrf::Vec3f>;
    zrf::ref<zrf::Array<float>> alpha = new zrf::Array<float>;
    for (double t : {2.5, 2.0}) {
        // The arrays are reused for both times, so they are emptied first to keep the count at one
        // comet.
        vertices->clear();
        forward->clear();
        alpha->clear();
        ASSERT_TRUE(comets.ExtractVertexAttributeArraysForComet(t, vertices.p(), forward.p(), alpha.p(), nullptr));
        ASSERT_EQ(vertices->size(), 6u) << t;
        EXPECT_EQ((*vertices)[0], (*vertices)[5]);
        // The end pair is fully transparent even though it lies at the head's position.
        EXPECT_FLOAT_EQ((*alpha)[5], 0.0f);
    }
}

// Comets and arrows go through the same steps via their common base class, each with and without
// fringes. The legend and the scalars are there in all four cases, which leaves the fringes
// attribute alone to decide about colour.
TEST(XQVizPointSampleParticleTrace, GlyphPartsCarryTheirAttributes)
{
    zrf::ref<XQFrameSet> frameSet = VizPTFrameSet();
    zrf::ref<XQColorLegend> legend = VizPTLegend();
    zrf::ref<XQParticleTraceData> trace = VizPTTrace({0, 1, 2, 3, 4}, true);
    struct Case
    {
        bool comets;
        bool fringes;
    };
    for (const Case c : {Case{true, false}, Case{true, true}, Case{false, false}, Case{false, true}}) {
        SCOPED_TRACE(c.comets ? "comets" : "arrows");
        XQParticleTraceAttributes attr = VizPTAttributes(c.comets ? XQ_PTDT_COMETS : XQ_PTDT_ARROWS);
        attr.SetFringes(c.fringes);
        std::unique_ptr<XQVizPointSampleParticleTraceGlyphs> glyphs;
        if (c.comets) {
            glyphs.reset(new XQVizPointSampleParticleTraceComets(trace.p()));
        } else {
            glyphs.reset(new XQVizPointSampleParticleTraceArrows(trace.p()));
        }
        ASSERT_TRUE(glyphs->Create(attr, XQRealRange(0.0, 4.0), *frameSet, legend.p()));
        EXPECT_TRUE(VizPTHasUniform(glyphs->effect(), "u_lineRadius"));
        // The single colour and the texture coordinates exclude each other: this uniform is there
        // without fringes, the coordinate array checked further down with them.
        EXPECT_EQ(VizPTHasUniform(glyphs->effect(), "u_color"), !c.fringes);
        zrf::ref<zrf::ModelBasicList> list = new zrf::ModelBasicList;
        glyphs->GetZrfPartsPointSample(0.5, 1.0, 3.6, list.p());
        ASSERT_EQ(list->partCount(), 1u);
        zrf::Part* part = list->part(0);
        EXPECT_EQ(part->priority(), 300000);
        EXPECT_EQ(part->name(), zrf::String(c.comets ? "XQVizPointSampleParticleTraceComets"
                                                     : "XQVizPointSampleParticleTraceArrows"));
        auto* geo = dynamic_cast<zrf::DrawableGeo*>(part->drawable());
        ASSERT_NE(geo, nullptr);
        // Samples 0.5, 1.5, 2.5, 3.5: one strip each.
        ASSERT_EQ(geo->primitiveSetCount(), 4u);
        // Sums the strip lengths. Each strip must begin at the vertex where the one before it
        // ended, and the sum must equal the vertex count, so the strips cover the vertex array
        // without a gap or overlap.
        size_t covered = 0;
        for (size_t i = 0; i < geo->primitiveSetCount(); ++i) {
            EXPECT_EQ(geo->primitiveSet(i)->primitiveType(), zrf::PT_TRIANGLE_STRIP);
            EXPECT_EQ(geo->primitiveSet(i)->index(0), covered);
            covered += geo->primitiveSet(i)->indexCount();
        }
        EXPECT_EQ(covered, geo->vertexArray()->size());
        EXPECT_EQ(geo->textureCoordArray() != nullptr, c.fringes);
        const zrf::VertexBundle* bundle = geo->vertexBundle();
        std::vector<std::string> names;
        for (size_t i = 0; i < bundle->genericAttributeCount(); ++i) {
            // The cast is there because the attribute is fetched through a non-const bundle;
            // nothing is changed.
            names.push_back(const_cast<zrf::VertexBundle*>(bundle)->genericAttribute(i)->name());
        }
        // Names are compared in order as well as in content. Comets have the alpha attribute for
        // their fading tail, arrows do not.
        const std::vector<std::string> expected = c.comets
                                                      ? std::vector<std::string>{"a_fwdVector", "a_alpha", "a_circleFactors"}
                                                      : std::vector<std::string>{"a_fwdVector", "a_circleFactors"};
        EXPECT_EQ(names, expected);

        // A later display time reuses nothing the earlier part still holds.
        zrf::ref<zrf::ModelBasicList> later = new zrf::ModelBasicList;
        // Up to time 1.0 there is just the sample at 0.5, so this part is smaller. The first list
        // still holds the earlier part, whose vertex array must keep its full size.
        glyphs->GetZrfPartsPointSample(0.5, 1.0, 1.0, later.p());
        ASSERT_EQ(later->partCount(), 1u);
        EXPECT_EQ(geo->vertexArray()->size(), covered);
        // Before the trace's start nothing is added.
        zrf::ref<zrf::ModelBasicList> none = new zrf::ModelBasicList;
        // The window ends at -1, before the first point at time 0.
        glyphs->GetZrfPartsPointSample(-5.0, 1.0, -1.0, none.p());
        EXPECT_EQ(none->partCount(), 0u);
    }
}
