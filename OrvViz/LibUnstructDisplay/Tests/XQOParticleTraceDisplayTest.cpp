// Displayed particle traces: drawable choice, point-sample windows and synchronisation with the groups.

#include "LibUnstructDisplay/XQOParticleTraceDisplay.h"

#include "LibRender/zrfDrawableGeo.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOVizParticleTrace.h"
#include "LibUnstructDisplay/XQOZrfShaderProgramFactory.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Used as the current time, it stands for no time limit, so a trace is shown up to its end.
constexpr double DISPPT_DBL_MAX = std::numeric_limits<double>::max();

// Point i lies at x = i and has time i and, on request, scalar 2i. Four points thus give times
// from 0 to 3 and scalars from 0 to 6.
zrf::ref<XQParticleTraceData> DispPTTrace(int count, bool scalars = false)
{
    zrf::ref<XQParticleTraceData> trace = new XQParticleTraceData;
    trace->Configure(true, scalars, false, count);
    for (int i = 0; i < count; ++i) {
        const int index = trace->AddPoint(XQVector(i, 0, 0));
        trace->SetTimeValue(index, i);
        if (scalars) {
            trace->SetMapScalarValue(index, 2.0 * i);
        }
    }
    // Has to come after the loop, because the range is taken from the time values set there.
    trace->ComputeTimeRange();
    return trace;
}

zrf::ref<XQFrameSet> DispPTFrameSet(bool shaders)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    zrf::OpenGLCapabilities caps;
    // Claims OpenGL 3.3 or 1.1 without a real context, which decides whether shader-based
    // drawables can be used.
    caps.configureDesktopOpenGLSupport(shaders ? 3 : 1, shaders ? 3 : 1, true);
    frameSet->ConfigureRenderingCapabilities(caps);
    // The factory may be null, so the programs are requested only when there is one.
    if (XQZrfShaderProgramFactory* programs = frameSet->GetShaderProgramFactory()) {
        programs->gocDistanceScaledPoints();
        programs->gocComets();
        programs->gocArrows();
    }
    return frameSet;
}

// Returns a plain new object that the caller must hand to a manager, as the tests do with
// AddGroup.
XQParticleTraceGroup* DispPTGroup(int id, int seeds)
{
    auto* group = new XQParticleTraceGroup;
    group->SetID(id);
    XQVectorArray points;
    for (int i = 0; i < seeds; ++i) {
        points.AddGrow(XQVector(i, 0, 0));
    }
    group->SetSeedPoints(points);
    return group;
}

} // namespace

TEST(XQDisplayParticleTrace, DrawTypesWithoutTheirDrawableFallBackToLines)
{
    XQFrame frame;
    zrf::ref<XQParticleTraceData> data = DispPTTrace(4);
    struct Case
    {
        bool shaders;
        int drawType;
        bool line;
        bool pointSample;
    };
    // Without shaders, comets and spheres end up as lines. The value 7 has no drawable of its own
    // and becomes a line even with shaders. Ribbons need no shaders and are neither a line nor a
    // point sample, so both flags are false for them.
    const Case cases[] = {{false, XQ_PTDT_COMETS, true, false}, {false, XQ_PTDT_SPHERES, true, false},
                          {true, 7, true, false},                {true, XQ_PTDT_LINES, true, false},
                          {true, XQ_PTDT_COMETS, false, true},   {true, XQ_PTDT_ARROWS, false, true},
                          {true, XQ_PTDT_SPHERES, false, true},  {false, XQ_PTDT_RIBBONS, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shaders << " " << c.drawType);
        zrf::ref<XQFrameSet> frameSet = DispPTFrameSet(c.shaders);
        XQDisplayParticleTrace trace(&frame, 0, 0, 0);
        trace.SetData(data.p());
        XQParticleTraceAttributes attr;
        attr.SetDrawType(static_cast<XQParticleTraceDrawType>(c.drawType));
        trace.CreateZrfVisualRepresentation(*frameSet, attr, XQRealRange(0.0, 3.0));
        EXPECT_EQ(trace.GetParticleTraceAttributesVersion(), attr.GetVersion());
        EXPECT_EQ(dynamic_cast<XQVizIncrementalParticleTraceLine*>(trace.GetIncrementalDrawable()) != nullptr, c.line);
        EXPECT_EQ(trace.HasPointSampleDrawable(), c.pointSample);
        // The two kinds of drawable exclude each other; a trace holding both would be drawn twice.
        EXPECT_FALSE(trace.HasIncrementalDrawable() && trace.HasPointSampleDrawable());
        zrf::ref<zrf::ModelBasicList> list = new zrf::ModelBasicList;
        trace.GetZrfVisualRepresentation(DISPPT_DBL_MAX, list.p());
        // Whatever drawable was chosen, exactly one part is added, which also covers ribbons,
        // where both checks above expect false.
        EXPECT_EQ(list->partCount(), 1u);
    }
}

TEST(XQDisplayParticleTrace, HiddenOrMissingTraceBuildsNothingAndSetDataResetsTheVersion)
{
    XQFrame frame;
    zrf::ref<XQFrameSet> frameSet = DispPTFrameSet(true);
    XQDisplayParticleTrace trace(&frame, 3, 1, 5);
    // The version -1 means that nothing has been built yet for any attributes.
    EXPECT_EQ(trace.GetParticleTraceAttributesVersion(), -1);
    XQParticleTraceAttributes attr;
    attr.SetDrawType(XQ_PTDT_LINES);
    trace.CreateZrfVisualRepresentation(*frameSet, attr, XQRealRange(0.0, 3.0));
    EXPECT_FALSE(trace.HasIncrementalDrawable());

    zrf::ref<XQParticleTraceData> data = DispPTTrace(4);
    trace.SetData(data.p());
    // One reference is the local one, the other is held by the trace.
    EXPECT_EQ(data->refCount(), 2);
    attr.SetShowTrace(false);
    trace.CreateZrfVisualRepresentation(*frameSet, attr, XQRealRange(0.0, 3.0));
    EXPECT_FALSE(trace.HasIncrementalDrawable());
    // A hidden trace builds no drawable but still records the version, so it counts as up to date
    // until the attributes change again.
    EXPECT_EQ(trace.GetParticleTraceAttributesVersion(), attr.GetVersion());

    attr.SetShowTrace(true);
    trace.CreateZrfVisualRepresentation(*frameSet, attr, XQRealRange(0.0, 3.0));
    EXPECT_TRUE(trace.HasIncrementalDrawable());
    // Even setting the same data again resets the version, which marks the trace as needing a
    // rebuild.
    trace.SetData(data.p());
    EXPECT_EQ(trace.GetParticleTraceAttributesVersion(), -1);
    // A quick update must not record a version, or the pending rebuild would be lost.
    trace.QuickUpdate(XQ_QUT_EFFECTS, frameSet.p(), 0);
    EXPECT_EQ(trace.GetParticleTraceAttributesVersion(), -1);
}

TEST(XQDisplayParticleTrace, PointSampleWindow)
{
    double start = 0, period = 0, end = 0;
    // The period is 10 / 100 = 0.1. The unlimited time is cut to the end of the range, 10, and the
    // window ends a tenth of a period later, at 10.01.
    ASSERT_TRUE(XQDisplayParticleTrace::ComputePointSampleWindow(DISPPT_DBL_MAX, XQRealRange(0, 10), 100, &start,
                                                                 &period, &end));
    // This is the remainder of 10 divided by 0.1. As a double, 0.1 is slightly more than a tenth,
    // so the remainder is almost a full period instead of 0.
    EXPECT_EQ(start, 0.09999999999999945);
    EXPECT_DOUBLE_EQ(period, 0.1);
    EXPECT_NEAR(end, 10.01, 1e-9);
    // The start is the remainder of 2.05 by 0.1, which is 0.05, so the samples move along with the
    // time. The end is 2.05 + 0.01 = 2.06.
    ASSERT_TRUE(XQDisplayParticleTrace::ComputePointSampleWindow(2.05, XQRealRange(0, 10), 100, &start, &period, &end));
    EXPECT_NEAR(start, 0.05, 1e-12);
    EXPECT_NEAR(end, 2.06, 1e-9);

    // NaN fails every ordered comparison, so a test like pulses <= 0 alone would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double pulses : {0.0, -5.0, nan}) {
        EXPECT_FALSE(XQDisplayParticleTrace::ComputePointSampleWindow(5.0, XQRealRange(0, 10), pulses, &start, &period,
                                                                      &end))
            << pulses;
    }
    // A range without length would give a period of 0, and stepping by it would never reach the
    // end.
    EXPECT_FALSE(XQDisplayParticleTrace::ComputePointSampleWindow(5.0, XQRealRange(4, 4), 100, &start, &period, &end));

    // Through a sphere drawable: nothing for unusable pulses, at most 100000 samples for huge counts.
    XQFrame frame;
    zrf::ref<XQFrameSet> frameSet = DispPTFrameSet(true);
    zrf::ref<XQParticleTraceData> data = DispPTTrace(11);
    for (double pulses : {0.0, -5.0, nan, 1e12}) {
        SCOPED_TRACE(pulses);
        XQDisplayParticleTrace trace(&frame, 0, 0, 0);
        trace.SetData(data.p());
        XQParticleTraceAttributes attr;
        attr.SetDrawType(XQ_PTDT_SPHERES);
        attr.SetPointSamplingNumPulses(pulses);
        trace.CreateZrfVisualRepresentation(*frameSet, attr, XQRealRange(0.0, 10.0));
        // Unusable pulses do not prevent the drawable from being created; it just yields no parts
        // when asked for them.
        ASSERT_TRUE(trace.HasPointSampleDrawable());
        zrf::ref<zrf::ModelBasicList> list = new zrf::ModelBasicList;
        trace.GetZrfVisualRepresentation(DISPPT_DBL_MAX, list.p());
        // Written as a negation so that NaN takes this branch together with 0 and -5.
        if (!(pulses > 1e11)) {
            EXPECT_EQ(list->partCount(), 0u);
            continue;
        }
        ASSERT_EQ(list->partCount(), 1u);
        auto* geo = dynamic_cast<zrf::DrawableGeo*>(list->part(0)->drawable());
        ASSERT_NE(geo, nullptr);
        EXPECT_GT(geo->vertexArray()->size(), 0u);
        // With 1e12 pulses over a range of 10 the period is 1e-11. Without the limit the sampling
        // would try to create about 1e12 points.
        EXPECT_LE(geo->vertexArray()->size(), 100000u);
    }
}

TEST(XQDisplayParticleTrace, ScalarRangeOnlyForTheMappedResult)
{
    XQFrame frame;
    XQDisplayParticleTrace trace(&frame, 0, 0, 0);
    zrf::ref<XQParticleTraceData> data = DispPTTrace(4, true);
    trace.SetData(data.p());
    XQParticleTraceParameters parameters;
    parameters.SetMapScalarID(XQResultID(7, -1));
    trace.SetComputedParameters(parameters, false);

    XQRealMinMax range;
    // The range starts with a foreign value of 100. It must be cleared even when the ID does not
    // match, and must not widen the result when it does.
    range.Update(100.0, 0);
    EXPECT_FALSE(trace.GetScalarMinMax(XQResultID(8, -1), &range));
    EXPECT_FALSE(range.IsValid());
    ASSERT_TRUE(trace.GetScalarMinMax(XQResultID(7, -1), &range));
    EXPECT_EQ(range.GetMin(), 0.0);
    // The last of the four points has the scalar 2 * 3 = 6.
    EXPECT_EQ(range.GetMax(), 6.0);
}

TEST(XQDisplayParticleTracePtrArray, SyncFollowsGroupsAndSeeds)
{
    XQFrame frame;
    XQParticleTraceManager manager;
    // Group 1 has two seeds and group 2 has one, so the traces are ordered (1, 0), (1, 1), (2, 0),
    // and Find returns positions in that order.
    manager.AddGroup(DispPTGroup(1, 2));
    manager.AddGroup(DispPTGroup(2, 1));
    XQDisplayParticleTracePtrArray traces;
    EXPECT_TRUE(traces.SyncWithParameterArray(&manager, &frame));
    ASSERT_EQ(traces.GetSize(), 3);
    EXPECT_EQ(traces.Find(1, 1, 0), 1);
    EXPECT_EQ(traces.Find(2, 0, 0), 2);
    // Group and seed exist, but the third key has to match as well, so the result is -1.
    EXPECT_EQ(traces.Find(2, 0, 3), -1);

    // Nothing changed: the same traces keep their data.
    zrf::ref<XQParticleTraceData> data = DispPTTrace(3);
    traces[2]->SetData(data.p());
    // The addresses are kept to prove that the same objects are reused, not replaced by equal
    // ones.
    XQDisplayParticleTrace* before[3] = {traces[0], traces[1], traces[2]};
    traces.SyncWithParameterArray(&manager, &frame);
    ASSERT_EQ(traces.GetSize(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(traces[i], before[i]);
    }
    EXPECT_EQ(traces[2]->GetData(), data.p());

    // [A: 2, B: 1] -> [B: 1]: B's trace moves to slot 0 with its data.
    manager.RemoveGroup(0);
    // Traces are matched by group ID and seed index, not by slot. Matching by slot would give the
    // trace of group 1 to group 2.
    traces.SyncWithParameterArray(&manager, &frame);
    ASSERT_EQ(traces.GetSize(), 1);
    EXPECT_EQ(traces[0], before[2]);
    EXPECT_EQ(traces[0]->GetGroupID(), 2);
    EXPECT_EQ(traces[0]->GetSeedPointIndex(), 0);
    EXPECT_EQ(traces[0]->GetData(), data.p());
}

TEST(XQDisplayParticleTracePtrArray, TracesOfOlderSeedPointsAreNotReused)
{
    XQFrame frame;
    XQParticleTraceManager manager;
    manager.AddGroup(DispPTGroup(1, 1));
    manager.AddGroup(DispPTGroup(2, 1));
    XQDisplayParticleTracePtrArray traces;
    traces.SyncWithParameterArray(&manager, &frame);
    // Holds no reference of its own, so the pointer must not be used after the next sync, which
    // may delete the trace.
    XQDisplayParticleTrace* oldB = traces[1];
    zrf::ref<XQParticleTraceData> data = DispPTTrace(3);
    oldB->SetData(data.p());

    // New seed points for B, and A removed: B's old trace would move to slot 0 but is of older seeds.
    XQVectorArray points;
    points.AddGrow(XQVector(5, 5, 5));
    // New seeds change the version of the group, so the old trace no longer matches although its
    // group ID and seed index still do.
    manager.GetGroup(1)->SetSeedPoints(points);
    manager.RemoveGroup(0);
    traces.SyncWithParameterArray(&manager, &frame);
    ASSERT_EQ(traces.GetSize(), 1);
    ASSERT_NE(traces[0], nullptr);
    EXPECT_EQ(traces[0]->GetSeedPointsVersion(), manager.GetGroup(0)->GetSeedPointsVersion());
    EXPECT_EQ(traces[0]->GetData(), nullptr);
    // Only the local reference is left, which shows that the old trace has let go of its data.
    EXPECT_EQ(data->refCount(), 1);

    // Without groups the sync has to empty the array instead of keeping the last trace.
    manager.RemoveAllGroups();
    traces.SyncWithParameterArray(&manager, &frame);
    EXPECT_EQ(traces.GetSize(), 0);
}
