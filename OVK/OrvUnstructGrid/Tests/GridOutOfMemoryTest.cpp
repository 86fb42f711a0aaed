// A grid model's frame updates with an allocation failing, memory back at once in some runs and out for the rest
// of the run in others, and with the caches the updates build on their way cold (element search trees and
// neighbours): a state change, a cutting-plane animation made, and a particle trace over the model's frames.
// Nothing reaches the model's caller, a failure is logged, every frame keeps a whole picture (its render parts
// draw its render data), and the next update with memory back shows what an update that never failed shows.

#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/CuttingPlaneAnimation.h"
#include "OrvUnstructGrid/DataSourceXQF.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/ParticleTraceData.h"
#include "OrvUnstructGrid/ParticleTraceGroup.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "CutTestSection.h"
#include "GridModelTestSupport.h"
#include "UgObjectTestSupport.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/Vec3d.h"

#include "LibUnstructDisplay/Tests/XQOOutOfMemoryTestSupport.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using namespace orv;
using namespace orv::ug;

namespace {

// The first-picture block shown by a model over states 1 and 2 with fringes of s = x, a cutting plane y = 5
// and a particle-trace group following the vector result (1, 0, 0).
class GridOutOfMemoryTest : public testing::Test
{
protected:
    GridOutOfMemoryTest()
        : instance(ugTestStartComponent()), source(gridmodeltest::openFirstPictureSource()), model(new UnstructGridModel),
          plane(new CuttingPlane), group(new ParticleTraceGroup)
    {
        model->setDataSource(source.get());
        model->modelSpec().setStateIds({1, 2});
        model->modelSpec().setFringesResultId(first_picture::NODE_SCALAR);
        plane->setPoint(Vec3d(0, 5, 0));
        plane->setNormal(Vec3d(0, 1, 0));
        model->addCuttingPlane(plane.get());
    }

    bool update() { return model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr); }

    XQFrameSet* frameSet() const { return model->internal_xqFrameSet(); }

    // Every frame of the model draws what its render data holds.
    void expectWholeFrames()
    {
        for (int f = 0; f < frameSet()->GetNumFrames(); ++f)
        {
            SCOPED_TRACE("frame " + std::to_string(f));
            ASSERT_NE(nullptr, frameSet()->GetFrame(f));
            oomTest::ExpectRenderPartsDrawTheRenderData(frameSet()->GetFrame(f));
        }
    }

    // The positions of the group's traces in a frame.
    std::vector<std::vector<Vec3d>> traces(size_t frameIndex)
    {
        std::vector<ParticleTraceData> data;
        group->traceData(frameIndex, &data);
        std::vector<std::vector<Vec3d>> positions;
        for (const ParticleTraceData& trace : data) positions.push_back(trace.positions());
        return positions;
    }

    // Calls body(round) for allocations sampled over a run of body's size, so that the sweep stays short.
    template <class Body>
    void failSampled(Body body)
    {
        const int64_t step = std::max<int64_t>(1, m_allocations / 60);
        const int failures = oomTest::FailEachAllocation(body, true, step);
        EXPECT_GT(failures, 0);
    }

    // Counts the allocations of run, for the sampling step of failSampled.
    void countAllocations(const std::function<void()>& run)
    {
        XQHeapCounter::FailAt none(0);
        run();
        m_allocations = none.Allocations();
    }

    PtrRef<orv::Instance> instance;
    PtrRef<DataSourceXQF> source;
    PtrRef<UnstructGridModel> model;
    PtrRef<CuttingPlane> plane;
    PtrRef<ParticleTraceGroup> group;
    int64_t m_allocations = 0;
};

} // namespace

// The model goes from state 1 to state 2: a run that fails logs and keeps each frame whole; the next update with
// memory back shows state 2.
TEST_F(GridOutOfMemoryTest, StateChangeLogsKeepsThePictureAndComesBackWhole)
{
    ASSERT_TRUE(source.notNull());
    auto showState = [this](int state) {
        model->modelSpec().setStateIds({state});
        return update();
    };
    ASSERT_TRUE(showState(1));
    oomTest::ColdCaches(frameSet());
    countAllocations([&] { showState(2); });
    ASSERT_EQ(2, frameSet()->GetFrame(0)->GetDataStateID());

    failSampled([&](oomTest::Round& round) {
        ASSERT_TRUE(showState(1));
        oomTest::ColdCaches(frameSet());
        model->modelSpec().setStateIds({2});
        bool updated = true;
        const oomTest::Outcome outcome = round.Fail([&] { updated = update(); });
        EXPECT_FALSE(outcome.escaped) << "out of memory reached the caller of the update";
        if (outcome.failed && !updated && !round.MemoryStaysOut())
            EXPECT_FALSE(outcome.errors.empty()) << "the failed update logged nothing";
        ASSERT_NO_FATAL_FAILURE(expectWholeFrames());

        // A failed update shows the last model spec that could be shown again: the state is asked for anew.
        EXPECT_TRUE(frameSet()->GetFrame(0)->GetDataStateID() == 1 || frameSet()->GetFrame(0)->GetDataStateID() == 2);
        model->modelSpec().setStateIds({2});
        ASSERT_TRUE(update()) << "the update with memory back";
        ASSERT_EQ(1, frameSet()->GetNumFrames());
        EXPECT_EQ(2, frameSet()->GetFrame(0)->GetDataStateID());
        EXPECT_NEAR(5.0, cutTestSectionY(frameSet()->GetFrame(0), 0), 1e-5);
        expectWholeFrames();
    });
}

// Making the frames of a cutting-plane animation: where it runs out, the animation is refused whole (logged, the
// model keeps its one frame) or made whole, each frame's section at its own place once shown with memory back.
TEST_F(GridOutOfMemoryTest, CuttingPlaneAnimationIsWholeOrRefused)
{
    ASSERT_TRUE(source.notNull());
    model->modelSpec().setStateIds({1});
    ASSERT_TRUE(update());
    const XQFrame* first = frameSet()->GetFrame(0);
    CuttingPlaneAnimation animation(model.get(), 0);
    animation.setPerFrameDistance(0.5);
    animation.setFrameCount(6);
    CuttingPlaneAnimation single(model.get(), 0);
    single.setFrameCount(1);
    oomTest::ColdCaches(frameSet());
    countAllocations([&] { animation.generateAnimation(); });
    ASSERT_EQ(6u, model->frameCount());

    failSampled([&](oomTest::Round& round) {
        single.generateAnimation();
        ASSERT_EQ(1u, model->frameCount());
        oomTest::ColdCaches(frameSet());
        const oomTest::Outcome outcome = round.Fail([&] { animation.generateAnimation(); });
        EXPECT_FALSE(outcome.escaped) << "out of memory reached the caller of the animation";
        EXPECT_EQ(first, frameSet()->GetFrame(0));
        ASSERT_TRUE(model->frameCount() == 1u || model->frameCount() == 6u) << model->frameCount();
        if (model->frameCount() == 1u && !round.MemoryStaysOut())
            EXPECT_TRUE(outcome.LoggedError("cutting-plane animation")) << "the refusal logged no reason";
        ASSERT_NO_FATAL_FAILURE(expectWholeFrames());

        // Shown with memory back, every frame has its section at its own place.
        frameSet()->UpdateCutIsoParticle(-1);
        for (int i = 0; i < frameSet()->GetNumFrames(); ++i)
            EXPECT_NEAR(5.0 + 0.5 * i, cutTestSectionY(frameSet()->GetFrame(i), 0), 1e-5) << "frame " << i;
        expectWholeFrames();
    });
}

// A trace over the model's two frames, its seed moved: each frame keeps the trace it had or shows the new one,
// and with memory back both frames show the new one.
TEST_F(GridOutOfMemoryTest, TraceOverFramesKeepsOrReplacesEachFrameWhole)
{
    ASSERT_TRUE(source.notNull());
    group->setVectorResultId(first_picture::VECTOR);
    model->addParticleTraceGroup(group.get());
    const std::vector<Vec3d> before = {Vec3d(2, 3.5, 0.5)};
    const std::vector<Vec3d> after = {Vec3d(2, 8.5, 0.5)};
    // Seeds placed, the model updated on frame 0 and frame 1 shown: each frame has computed its trace.
    auto showBoth = [this] {
        if (model->frameCount() > 0) model->setCurrentFrameIndex(0);
        update();
        model->setCurrentFrameIndex(1);
    };
    group->setSeedPoints(before);
    showBoth();
    const std::vector<std::vector<Vec3d>> old0 = traces(0), old1 = traces(1);
    ASSERT_EQ(1u, old0.size());
    ASSERT_EQ(1u, old1.size());
    group->setSeedPoints(after);
    oomTest::ColdCaches(frameSet());
    countAllocations(showBoth);
    const std::vector<std::vector<Vec3d>> new0 = traces(0), new1 = traces(1);
    ASSERT_EQ(1u, new0.size());
    ASSERT_NE(old0, new0);

    failSampled([&](oomTest::Round& round) {
        group->setSeedPoints(before);
        showBoth();
        ASSERT_EQ(old1, traces(1));
        group->setSeedPoints(after);
        oomTest::ColdCaches(frameSet());
        const oomTest::Outcome outcome = round.Fail(showBoth);
        EXPECT_FALSE(outcome.escaped) << "out of memory reached the caller of the update";
        ASSERT_EQ(2u, model->frameCount());
        const std::vector<std::vector<Vec3d>> kept0 = traces(0), kept1 = traces(1);
        EXPECT_TRUE(kept0 == old0 || kept0 == new0 || kept0.empty()) << "frame 0 shows a trace of neither seed";
        EXPECT_TRUE(kept1 == old1 || kept1 == new1 || kept1.empty()) << "frame 1 shows a trace of neither seed";
        ASSERT_NO_FATAL_FAILURE(expectWholeFrames());

        showBoth();
        EXPECT_EQ(new0, traces(0)) << "frame 0 with memory back";
        EXPECT_EQ(new1, traces(1)) << "frame 1 with memory back";
        expectWholeFrames();
    });
}
