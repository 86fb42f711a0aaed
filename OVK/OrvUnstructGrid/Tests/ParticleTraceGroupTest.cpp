// Particle trace groups: defaults, the style table, the per-seed trace parameters, and the trace data of
// a group in no model.

#include "OrvUnstructGrid/ParticleTraceGroup.h"
#include "OrvUnstructGrid/ParticleTraceGroup_p.h"

#include "UgTestSupport.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

using orv::PtrRef;
using orv::Vec3d;
using namespace orv::ug;

namespace {

const double TRACE_LARGEST = std::numeric_limits<double>::max();

// A trace record from its arrays.
ParticleTraceData traceRecord(const std::vector<Vec3d>& positions, const std::vector<double>& times = {},
                              const std::vector<double>& scalars = {})
{
    ParticleTraceData trace;
    trace.setPositions(positions);
    trace.setTimeStamps(times);
    trace.setScalarValues(scalars);
    return trace;
}

} // namespace

TEST(ParticleTraceGroupTest, NewGroupHasDefaults)
{
    PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    EXPECT_TRUE(group->visible());
    EXPECT_EQ(ParticleTraceGroup::CYLINDERS, group->visualizationStyle());
    const orv::Color3f color = group->color();
    EXPECT_EQ(1.0f, color.r());
    EXPECT_EQ(1.0f, color.g());
    EXPECT_EQ(1.0f, color.b());
    EXPECT_EQ(ParticleTraceGroup::RELATIVE, group->scaleMode());
    EXPECT_EQ(1.0, group->scaleFactor());
    EXPECT_EQ(2.0, group->ribbonRelativeWidth());
    EXPECT_EQ(0.1667, group->ribbonRelativeThickness());
    EXPECT_EQ(0.1, group->cometLength());
    EXPECT_EQ(0.1, group->arrowLength());
    EXPECT_EQ(100.0, group->pointSamplingNumberOfPulses());
    EXPECT_TRUE(group->computeForward());
    EXPECT_TRUE(group->computeBackward());
    EXPECT_EQ(5000, group->maximumNumberOfPointsToCompute());
    EXPECT_EQ(0.2, group->extrapolateRatioLength());
    EXPECT_TRUE(group->seedPoints().empty());
    EXPECT_EQ(-1, group->vectorResultId());
    EXPECT_EQ(-1, group->mapScalarResultId());
    EXPECT_FALSE(group->isPrecomputed());
    EXPECT_EQ(-1, group->internal_private()->xqGroup()->GetID());
    EXPECT_TRUE(group->internal_private()->m_frameSet.isNull());
}

// Each style reads back as itself and reaches the display library as its draw type; a value outside
// the enumeration is stored as lines.
TEST(ParticleTraceGroupTest, StylesMapOntoDrawTypesBothWays)
{
    struct StyleCase
    {
        int style;
        XQParticleTraceDrawType drawType;
        ParticleTraceGroup::VisualizationStyle readBack;
    };
    const StyleCase cases[] = {
        {ParticleTraceGroup::CYLINDERS, XQ_PTDT_CYLINDERS, ParticleTraceGroup::CYLINDERS},
        {ParticleTraceGroup::SPHERES, XQ_PTDT_SPHERES, ParticleTraceGroup::SPHERES},
        {ParticleTraceGroup::RIBBONS, XQ_PTDT_RIBBONS, ParticleTraceGroup::RIBBONS},
        {ParticleTraceGroup::COMETS, XQ_PTDT_COMETS, ParticleTraceGroup::COMETS},
        {ParticleTraceGroup::LINES, XQ_PTDT_LINES, ParticleTraceGroup::LINES},
        {ParticleTraceGroup::ARROWS, XQ_PTDT_ARROWS, ParticleTraceGroup::ARROWS},
        {6, XQ_PTDT_LINES, ParticleTraceGroup::LINES},
        {-1, XQ_PTDT_LINES, ParticleTraceGroup::LINES},
    };
    PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    for (const StyleCase& c : cases)
    {
        group->setVisualizationStyle(static_cast<ParticleTraceGroup::VisualizationStyle>(c.style));
        EXPECT_EQ(c.drawType, group->internal_private()->xqGroup()->GetAttributes().GetDrawType()) << c.style;
        EXPECT_EQ(c.readBack, group->visualizationStyle()) << c.style;
    }
}

// The computation settings reach the trace parameters of every seed; the radius mode sets the relative flag.
TEST(ParticleTraceGroupTest, SettingsReachEverySeedsTraceParameters)
{
    PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    group->setSeedPoints({Vec3d(1, 2, 3), Vec3d(4, 5, 6)});
    group->setVectorResultId(7);
    group->setMapScalarResultId(3);
    group->setComputeBackward(false);
    group->setMaximumNumberOfPointsToCompute(250);
    group->setExtrapolateRatioLength(0.0);

    const XQParticleTraceGroup* xqGroup = group->internal_private()->xqGroup();
    ASSERT_EQ(2, xqGroup->GetNumTraces());
    for (int seed = 0; seed < 2; ++seed)
    {
        const XQParticleTraceParameters* parameters = xqGroup->internal_GetParticleTraceParameters(seed);
        ASSERT_NE(nullptr, parameters);
        EXPECT_EQ(XQVector(1 + 3 * seed, 2 + 3 * seed, 3 + 3 * seed), parameters->GetStartPosition());
        EXPECT_EQ(XQResultID(7, -1), parameters->GetVectorID());
        EXPECT_EQ(XQResultID(3, -1), parameters->GetMapScalarID());
        EXPECT_TRUE(parameters->GetForward());
        EXPECT_FALSE(parameters->GetBackward());
        EXPECT_EQ(250, parameters->GetMaxNumPoints());
    }
    EXPECT_EQ(7, group->vectorResultId());
    EXPECT_EQ(3, group->mapScalarResultId());
    ASSERT_EQ(2u, group->seedPoints().size());
    EXPECT_EQ(4.0, group->seedPoints()[1].x());

    group->set3DPrimitiveRadius(ParticleTraceGroup::ABSOLUTE, 0.25);
    EXPECT_EQ(ParticleTraceGroup::ABSOLUTE, group->scaleMode());
    EXPECT_EQ(0.25, group->scaleFactor());
    EXPECT_FALSE(group->internal_private()->xqGroup()->GetAttributes().Get3DPrimitiveRadiusRelativeToModelExtent());
}

TEST(ParticleTraceGroupTest, InvalidColorFailsItsAssertionAndKeepsTheColor)
{
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    group->setColor(orv::Color3f(0.0f, 1.0f, 0.0f));
    group->setColor(orv::Color3f(0.0f, 1.5f, 0.0f));
    EXPECT_TRUE(ugLogged(capture, "Invalid color specified. All components must be in the 0.0 to 1.0 range."));
    EXPECT_EQ(0.0f, group->color().r());
    EXPECT_EQ(1.0f, group->color().g());
}

// A group in no model has no time range and no trace data; its calls fail their assertions and change nothing.
TEST(ParticleTraceGroupTest, GroupInNoModelHasNoTimesAndNoTraces)
{
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    PtrRef<ParticleTraceGroup> group = new ParticleTraceGroup;
    group->setSeedPoints({Vec3d(1, 1, 1)});
    EXPECT_EQ(TRACE_LARGEST, group->minimumTraceTime(0));
    EXPECT_EQ(TRACE_LARGEST, group->maximumTraceTime(0));

    std::vector<ParticleTraceData> traces(1, traceRecord({Vec3d(9, 9, 9)}));
    EXPECT_FALSE(group->traceData(0, &traces));
    EXPECT_TRUE(ugLogged(capture, "m_frameSet.notNull()"));
    ASSERT_EQ(1u, traces.size());
    EXPECT_EQ(9.0, traces[0].positions()[0].x());

    EXPECT_FALSE(group->setTraceData(0, {traceRecord({Vec3d(5, 5, 5)})}));
    ASSERT_EQ(1u, group->seedPoints().size());
    EXPECT_EQ(1.0, group->seedPoints()[0].x());
}

TEST(ParticleTraceGroupTest, TraceDataCopiesAllThreeArrays)
{
    ParticleTraceData original = traceRecord({Vec3d(1, 0, 0), Vec3d(2, 0, 0)}, {0.0, 1.0}, {5.0, 6.0});
    ParticleTraceData copy(original);
    ParticleTraceData assigned;
    assigned = original;
    original.setPositions({});
    original.setTimeStamps({});
    original.setScalarValues({});
    for (const ParticleTraceData* trace : {&copy, &assigned})
    {
        ASSERT_EQ(2u, trace->positions().size());
        EXPECT_EQ(2.0, trace->positions()[1].x());
        EXPECT_EQ(std::vector<double>({0.0, 1.0}), trace->timeStamps());
        EXPECT_EQ(std::vector<double>({5.0, 6.0}), trace->scalarValues());
    }
}
