// Particle trace groups: defaults, the style table, the per-seed trace parameters, the trace data of a
// group in no model, the traces computed in a model over the first-picture block (vector (1, 0, 0) per
// node, s = x) read back and replaced, and a tube drawn by a view.

#include "OrvUnstructGrid/ParticleTraceGroup.h"
#include "OrvUnstructGrid/ParticleTraceGroup_p.h"

#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/UnstructGridComponent.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "GridModelTestSupport.h"
#include "GridPixelTestSupport.h"
#include "UgTestSupport.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Constants.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/PtrRef.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOParticleTraceDisplay.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"

#include <gtest/gtest.h>

#include <cmath>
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

namespace {

// The first-picture block through the block-file source, shown by a model over states 1 and 2 with
// fringes of s = x, and a group following the vector result (1, 0, 0).
class ParticleTraceModelTest : public testing::Test
{
protected:
    ParticleTraceModelTest() : instance(startComponent()), source(gridmodeltest::openFirstPictureSource()), model(new UnstructGridModel), group(new ParticleTraceGroup)
    {
        model->setDataSource(source.get());
        model->modelSpec().setStateIds({1, 2});
        model->modelSpec().setFringesResultId(first_picture::NODE_SCALAR);
        group->setVectorResultId(first_picture::VECTOR);
    }

    static PtrRef<orv::Instance> startComponent()
    {
        orv::InitializationOptions options;
        options.setFailedAssertAction(orv::InitializationOptions::CONTINUE);
        PtrRef<orv::Instance> started = orv::CoreComponent::initialize(options);
        UnstructGridComponent::initialize(started.get());
        return started;
    }

    // Adds the group with the seeds and updates the model; false when the update fails.
    bool showSeeds(const std::vector<Vec3d>& seeds)
    {
        group->setSeedPoints(seeds);
        model->addParticleTraceGroup(group.get());
        return source.notNull() && model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr);
    }

    std::vector<ParticleTraceData> tracesOfFrame(size_t frameIndex)
    {
        std::vector<ParticleTraceData> traces;
        EXPECT_TRUE(group->traceData(frameIndex, &traces));
        return traces;
    }

    PtrRef<orv::Instance> instance;
    PtrRef<DataSourceXQF> source;
    PtrRef<UnstructGridModel> model;
    PtrRef<ParticleTraceGroup> group;
};

// Two traces as a caller gives them: the first with times and scalars, the second with positions only.
std::vector<ParticleTraceData> givenTraces()
{
    return {traceRecord({Vec3d(1, 1, 1), Vec3d(2, 1, 1), Vec3d(3, 1, 1)}, {0.0, 0.5, 1.0}, {7.0, 8.0, 9.0}),
            traceRecord({Vec3d(4, 8, 0.5), Vec3d(4, 9, 0.5)})};
}

} // namespace

// Seeds in the lower layer of the block follow x across the block, from side x = 0 to side x = 10, along
// their line; the seed outside the block, whose trace holds no data, gives no record and no failed
// assertion. Without a map scalar a record has times and no scalars; with s = x mapped, the scalar of each
// point is its x. The joint of the backward and forward halves repeats the seed.
TEST_F(ParticleTraceModelTest, ComputedTracesFollowTheFieldAndSkipSeedsOutsideTheBlock)
{
    ASSERT_TRUE(showSeeds({Vec3d(2, 3.5, 0.5), Vec3d(20, 20, 20), Vec3d(6.5, 8.5, 0.5)}));
    ASSERT_EQ(2u, model->frameCount());

    zrf::LogCaptureScope capture;
    std::vector<ParticleTraceData> traces = tracesOfFrame(0);
    ASSERT_EQ(2u, traces.size());
    EXPECT_FALSE(ugLogged(capture, "ASSERT: "));
    const double seedY[] = {3.5, 8.5};
    for (size_t t = 0; t < 2; ++t)
    {
        const std::vector<Vec3d> positions = traces[t].positions();
        ASSERT_GE(positions.size(), 2u) << t;
        EXPECT_EQ(positions.size(), traces[t].timeStamps().size()) << t;
        EXPECT_TRUE(traces[t].scalarValues().empty()) << t;
        EXPECT_LE(positions.front().x(), 0.5) << t;
        EXPECT_GE(positions.back().x(), 9.5) << t;
        for (size_t i = 1; i < positions.size(); ++i)
        {
            EXPECT_GE(positions[i].x(), positions[i - 1].x()) << t << " " << i;
            EXPECT_NEAR(seedY[t], positions[i].y(), 1e-9) << t << " " << i;
            EXPECT_NEAR(0.5, positions[i].z(), 1e-9) << t << " " << i;
            EXPECT_GE(traces[t].timeStamps()[i], traces[t].timeStamps()[i - 1]) << t << " " << i;
        }
    }
    const double minimumTime = group->minimumTraceTime(0);
    const double maximumTime = group->maximumTraceTime(0);
    EXPECT_LT(minimumTime, maximumTime);
    EXPECT_LT(maximumTime, 1e300);

    // Frames compute their traces when shown.
    group->setMapScalarResultId(first_picture::NODE_SCALAR);
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    EXPECT_TRUE(tracesOfFrame(1).empty());
    model->setCurrentFrameIndex(1);
    traces = tracesOfFrame(1);
    ASSERT_EQ(2u, traces.size());
    const std::vector<Vec3d> positions = traces[0].positions();
    const std::vector<double> scalars = traces[0].scalarValues();
    ASSERT_EQ(positions.size(), scalars.size());
    for (size_t i = 0; i < positions.size(); ++i)
    {
        if (positions[i].x() >= 0.0 && positions[i].x() <= 10.0) EXPECT_NEAR(positions[i].x(), scalars[i], 1e-4) << i;
    }
}

// A frame's traces are computed again only when what they follow changed: a full update that changes nothing (a
// click on the case) and another frame shown and left keep them; displacements that give the block other nodes
// (its parts show displacements once there are some), and new seeds, compute them again.
TEST_F(ParticleTraceModelTest, TracesAreComputedAgainOnlyWhenWhatTheyFollowChanged)
{
    model->partSettings(0, first_picture::BLOCK_PART)->setDisplacementVisible(true);
    ASSERT_TRUE(showSeeds({Vec3d(2, 3.5, 0.5), Vec3d(6.5, 8.5, 0.5)}));
    XQFrameSet* frameSet = model->internal_xqFrameSet();
    const auto data = [frameSet](int frame) -> zrf::ref<XQParticleTraceData> {
        XQDisplayParticleTrace* display = frameSet->GetFrame(frame)->GetParticleTrace(0);
        return display ? display->GetData() : nullptr;
    };
    // Held, so that a trace computed again cannot take the address of the one it replaces.
    const zrf::ref<XQParticleTraceData> first = data(0);
    ASSERT_TRUE(first.notNull());

    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    EXPECT_EQ(first.p(), data(0).p()) << "a full update that changed nothing";
    model->setCurrentFrameIndex(1);
    EXPECT_TRUE(data(1).notNull());
    model->setCurrentFrameIndex(0);
    EXPECT_EQ(first.p(), data(0).p()) << "frame 1 shown and left";

    model->modelSpec().setDisplacementResultId(first_picture::DISPLACEMENT);
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    const zrf::ref<XQParticleTraceData> displaced = data(0);
    ASSERT_TRUE(displaced.notNull());
    EXPECT_NE(first.p(), displaced.p()) << "displacements shown";

    group->setSeedPoints({Vec3d(2, 4.5, 0.5), Vec3d(6.5, 8.5, 0.5)});
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    ASSERT_TRUE(data(0).notNull());
    EXPECT_NE(displaced.p(), data(0).p()) << "new seeds";
    EXPECT_NEAR(4.5, data(0)->GetPosition(0).y, 1e-9);
}

// Given traces replace the seeds by their first positions, read back as given, and survive a forced
// recomputation of the traces and a full update, since they are user-defined.
TEST_F(ParticleTraceModelTest, GivenTracesReplaceTheSeedsAndSurviveAForcedTraceUpdate)
{
    ASSERT_TRUE(showSeeds({Vec3d(2, 3.5, 0.5)}));
    ASSERT_TRUE(group->setTraceData(1, givenTraces()));

    const std::vector<Vec3d> seeds = group->seedPoints();
    ASSERT_EQ(2u, seeds.size());
    EXPECT_EQ(1.0, seeds[0].x());
    EXPECT_EQ(4.0, seeds[1].x());
    EXPECT_EQ(8.0, seeds[1].y());

    const auto expectGiven = [this](const char* when) {
        const std::vector<ParticleTraceData> traces = tracesOfFrame(1);
        ASSERT_EQ(2u, traces.size()) << when;
        ASSERT_EQ(3u, traces[0].positions().size()) << when;
        EXPECT_EQ(3.0, traces[0].positions()[2].x()) << when;
        EXPECT_EQ(std::vector<double>({0.0, 0.5, 1.0}), traces[0].timeStamps()) << when;
        EXPECT_EQ(std::vector<double>({7.0, 8.0, 9.0}), traces[0].scalarValues()) << when;
        ASSERT_EQ(2u, traces[1].positions().size()) << when;
        EXPECT_EQ(9.0, traces[1].positions()[1].y()) << when;
        EXPECT_TRUE(traces[1].timeStamps().empty()) << when;
        EXPECT_TRUE(traces[1].scalarValues().empty()) << when;
    };
    expectGiven("as set");
    EXPECT_EQ(0.0, group->minimumTraceTime(1));
    EXPECT_EQ(1.0, group->maximumTraceTime(1));

    model->internal_xqFrameSet()->UpdateParticleTraces(-1, true, nullptr);
    expectGiven("after the forced trace update");
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::QUICK_PARTICLE_TRACES, nullptr, nullptr));
    expectGiven("after the quick update");

    // Frame 0 was not given traces: it computes the new seeds from the field.
    const std::vector<ParticleTraceData> computed = tracesOfFrame(0);
    ASSERT_EQ(2u, computed.size());
    EXPECT_GE(computed[1].positions().back().x(), 9.5);
}

// A trace without positions, or with fewer time stamps or scalar values than positions, refuses the whole
// call with an error: the seeds and the traces of the frame stay as they were.
TEST_F(ParticleTraceModelTest, DefectiveGivenTracesAreRefusedWithNothingChanged)
{
    ASSERT_TRUE(showSeeds({Vec3d(2, 3.5, 0.5)}));
    ASSERT_TRUE(group->setTraceData(0, givenTraces()));

    struct DefectCase
    {
        ParticleTraceData trace;
        const char* message;
    };
    const DefectCase cases[] = {
        {traceRecord({}), "setTraceData(): Trace 1 has no positions. Nothing was changed."},
        {traceRecord({Vec3d(1, 2, 0.5), Vec3d(2, 2, 0.5)}, {0.0}), "setTraceData(): Trace 1 has fewer time stamps than positions."},
        {traceRecord({Vec3d(1, 2, 0.5), Vec3d(2, 2, 0.5)}, {0.0, 1.0}, {3.0}), "setTraceData(): Trace 1 has fewer scalar values than positions."},
    };
    for (const DefectCase& c : cases)
    {
        zrf::LogCaptureScope capture;
        EXPECT_FALSE(group->setTraceData(0, {traceRecord({Vec3d(5, 5, 0.5), Vec3d(6, 5, 0.5)}), c.trace})) << c.message;
        EXPECT_TRUE(ugLogged(capture, c.message)) << c.message;
        EXPECT_FALSE(ugLogged(capture, "ASSERT: ")) << c.message;

        const std::vector<Vec3d> seeds = group->seedPoints();
        ASSERT_EQ(2u, seeds.size()) << c.message;
        EXPECT_EQ(1.0, seeds[0].x()) << c.message;
        const std::vector<ParticleTraceData> traces = tracesOfFrame(0);
        ASSERT_EQ(2u, traces.size()) << c.message;
        EXPECT_EQ(std::vector<double>({7.0, 8.0, 9.0}), traces[0].scalarValues()) << c.message;
    }
}

// A frame the model does not have and a null output fail their assertions and change nothing.
TEST_F(ParticleTraceModelTest, MissingFrameAndNullOutputChangeNothing)
{
    ASSERT_TRUE(showSeeds({Vec3d(2, 3.5, 0.5)}));
    struct FrameCase
    {
        size_t frameIndex;
        const char* message;
    };
    const FrameCase cases[] = {{2, "frameIndex out of bounds"}, {orv::UNDEFINED_SIZE_T, "Invalid frameIndex"}};
    for (const FrameCase& c : cases)
    {
        zrf::LogCaptureScope capture;
        std::vector<ParticleTraceData> traces(1, traceRecord({Vec3d(9, 9, 9)}));
        EXPECT_FALSE(group->traceData(c.frameIndex, &traces)) << c.message;
        ASSERT_EQ(1u, traces.size()) << c.message;
        EXPECT_EQ(9.0, traces[0].positions()[0].x()) << c.message;
        EXPECT_FALSE(group->setTraceData(c.frameIndex, givenTraces())) << c.message;
        EXPECT_TRUE(ugLogged(capture, c.message)) << c.message;
        ASSERT_EQ(1u, group->seedPoints().size()) << c.message;
        EXPECT_EQ(2.0, group->seedPoints()[0].x()) << c.message;
    }
    zrf::LogCaptureScope capture;
    EXPECT_FALSE(group->traceData(0, nullptr));
    EXPECT_TRUE(ugLogged(capture, "groupDataArr cannot be NULL"));
    EXPECT_EQ(1u, tracesOfFrame(0).size());
}

namespace {

using ParticleTracePixelTest = gridpixeltest::GridPixelTest;

} // namespace

// One seed in the vector field (1, 0, 0), traced forward only and drawn as a red cylinder with both parts
// hidden: seen from above, a tube runs from the seed along +x to the block's side, and nothing lies behind
// the seed or beside the tube.
TEST_F(ParticleTracePixelTest, OneSeedDrawsATubeAlongPlusX)
{
    using namespace gridpixeltest;
    GridPixelScene scene(group(GridPixelRoad::SHADERS), openGridPixelBlockFile().get());
    ASSERT_TRUE(scene.isValid());
    scene.block().setVisible(false);
    scene.shell().setVisible(false);
    PtrRef<ParticleTraceGroup> traces = new ParticleTraceGroup;
    traces->setVectorResultId(first_picture::VECTOR);
    traces->setSeedPoints({Vec3d(3, 4.5, 1)});
    traces->setComputeBackward(false);
    traces->setColor(orv::Color3f(1.0f, 0.0f, 0.0f));
    traces->set3DPrimitiveRadius(ParticleTraceGroup::ABSOLUTE, 0.3);
    scene.model().addParticleTraceGroup(traces.get());
    ASSERT_TRUE(scene.update());
    const zrf::TestImage image = scene.render();
    ASSERT_EQ(GRID_PIXEL_SIZE, image.width());

    for (double x : {3.5, 5.0, 7.0, 9.5})
    {
        const GridPixelPosition on = scene.pixelOf(Vec3d(x, 4.5, 1));
        EXPECT_TRUE(gridPixelHasInk(image, on)) << x << "\n" << gridPixelWritePng(image, "trace-tube");
        const GridPixelRgb color = gridPixelColor(image, on);
        EXPECT_GT(color[0], color[1] + 60) << x;
        EXPECT_GT(color[0], color[2] + 60) << x;
        EXPECT_FALSE(gridPixelHasInk(image, scene.pixelOf(Vec3d(x, 5.5, 1)))) << x;
        EXPECT_FALSE(gridPixelHasInk(image, scene.pixelOf(Vec3d(x, 3.5, 1)))) << x;
    }
    for (double x : {0.5, 2.0})
    {
        EXPECT_FALSE(gridPixelHasInk(image, scene.pixelOf(Vec3d(x, 4.5, 1)))) << x;
    }
}
