// After an update of several frames that ran out of memory, with memory back at once or only once the update
// is over, and with the caches the update builds on its way (element search trees, neighbours) cold: nothing
// reaches the caller, every frame is whole and consistent (each part's render parts draw the render data that
// picks read; a transient trace goes on in each frame from where the previous frame's ended), and the next
// update with memory back shows what an update that never failed shows.

#include "LibUnstructDisplay/XQOFrameSet.h"

#include "LibUnstructDisplay/Tests/XQOOutOfMemoryTestSupport.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class FrameWholeOutOfMemory : public oomTest::PlateFixture
{
protected:
    static constexpr int FRAMES = 3;

    // The points of the first trace, frame by frame.
    std::vector<std::vector<XQVector>> Traces()
    {
        std::vector<std::vector<XQVector>> traces;
        for (int f = 0; f < m_frameSet->GetNumFrames(); ++f) {
            traces.push_back(
                oomTest::TracePoints(Frame(f)->GetNumParticleTraces() > 0 ? Frame(f)->GetParticleTrace(0) : nullptr));
        }
        return traces;
    }

    // Smooth surfaces with mesh lines, or flat ones (their vertices split per face) without, for every part: the
    // render data and render parts the next update makes differ in their vertices and their lines.
    void SetSmoothMeshed(bool on)
    {
        for (int p = 0; p < m_frameSet->GetNumParts(); ++p) {
            m_frameSet->GetPartAttributes(p)->GetPartAttributes().SetMesh(on);
            m_frameSet->GetPartAttributes(p)->GetPartAttributes().SetSmooth(on);
        }
    }
};

TEST_F(FrameWholeOutOfMemory, TransientTraceGoesOnFromThePreviousFrameAfterAFailedUpdate)
{
    ASSERT_NO_FATAL_FAILURE(Open([](XQFrameSet* frameSet) { oomTest::AddTraceGroup(frameSet, 1, true); }, FRAMES));
    XQParticleTraceParameters* parameters =
        m_frameSet->GetParticleTraceManager()->GetGroup(0)->internal_GetParticleTraceParameters(0);
    auto place = [parameters](bool second) { parameters->SetStartPosition(XQVector(0.5, second ? 1.5 : 0.5, 0.5)); };
    place(false);
    ASSERT_TRUE(m_frameSet->UpdateParticleTraces(-1, false, nullptr));
    const std::vector<std::vector<XQVector>> first = Traces();
    place(true);
    ASSERT_TRUE(m_frameSet->UpdateParticleTraces(-1, false, nullptr));
    const std::vector<std::vector<XQVector>> second = Traces();
    ASSERT_EQ(static_cast<size_t>(FRAMES), second.size());
    for (int f = 1; f < FRAMES; ++f) {
        ASSERT_GT(second[f - 1].size(), 1u);
        ASSERT_GT(second[f].size(), 1u);
        ASSERT_NEAR(second[f - 1].back().x, second[f].front().x, 1e-9) << "frame " << f << " does not go on";
        ASSERT_GT(second[f].front().x, second[0].front().x + 0.25) << "frame " << f << " starts at the seed";
    }

    const int failures = oomTest::FailEachAllocation(
        [&](oomTest::Round& round) {
            place(false);
            m_frameSet->UpdateParticleTraces(-1, false, nullptr);
            ASSERT_TRUE(first == Traces());
            place(true);
            oomTest::ColdCaches(m_frameSet.p());

            const oomTest::Outcome outcome = round.Fail([&] { m_frameSet->UpdateParticleTraces(-1, false, nullptr); });
            EXPECT_FALSE(outcome.escaped) << "out of memory reached the caller of the update";
            const std::vector<std::vector<XQVector>> after = Traces();
            for (int f = 0; f < FRAMES; ++f) {
                EXPECT_TRUE(after[f] == first[f] || after[f] == second[f])
                    << "the trace of frame " << f << " is neither the previous one nor the new one";
            }
            // With memory back the traces not computed are, each from where the previous frame's ends.
            m_frameSet->UpdateParticleTraces(-1, false, nullptr);
            const std::vector<std::vector<XQVector>> whole = Traces();
            for (int f = 0; f < FRAMES; ++f) {
                EXPECT_TRUE(whole[f] == second[f]) << "the trace of frame " << f << " does not go on from frame "
                                                   << f - 1 << "'s; it starts at x = "
                                                   << (whole[f].empty() ? 0.0 : whole[f].front().x);
            }
        },
        true);
    EXPECT_GT(failures, 0);
}

TEST_F(FrameWholeOutOfMemory, RenderPartsAndRenderDataOfEveryFrameAreSwappedAsAPair)
{
    ASSERT_NO_FATAL_FAILURE(Open({}, FRAMES));
    XQFrameGenerator* generator = m_frameSet->GetGenerator();
    SetSmoothMeshed(false);
    ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
    const uint64_t flatVertices = Frame()->GetPart(0)->GetVizDataVertices()->totalVertexCount();
    SetSmoothMeshed(true);
    ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
    ASSERT_NE(flatVertices, Frame()->GetPart(0)->GetVizDataVertices()->totalVertexCount());
    for (int f = 0; f < FRAMES; ++f) {
        ASSERT_TRUE(Frame(f)->GetPart(0)->GetVizPartBundle().hasPartType(XQVizPartBundle::SURFACE_MESH));
        oomTest::ExpectRenderPartsDrawTheRenderData(Frame(f));
    }

    const int failures = oomTest::FailEachAllocation(
        [&](oomTest::Round& round) {
            SetSmoothMeshed(true);
            ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
            SetSmoothMeshed(false);
            oomTest::ColdCaches(m_frameSet.p());

            const oomTest::Outcome outcome = round.Fail([&] { generator->UpdateVizModel(-1, nullptr, false); });
            EXPECT_FALSE(outcome.escaped) << "out of memory reached the caller of the update";
            for (int f = 0; f < FRAMES; ++f) {
                SCOPED_TRACE("frame " + std::to_string(f));
                oomTest::ExpectRenderPartsDrawTheRenderData(Frame(f));
            }
            // With memory back every frame draws the new picture, from its new render data.
            EXPECT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
            for (int f = 0; f < FRAMES; ++f) {
                SCOPED_TRACE("frame " + std::to_string(f));
                EXPECT_FALSE(Frame(f)->GetPart(0)->GetVizPartBundle().hasPartType(XQVizPartBundle::SURFACE_MESH));
                EXPECT_EQ(flatVertices, Frame(f)->GetPart(0)->GetVizDataVertices()->totalVertexCount());
                oomTest::ExpectRenderPartsDrawTheRenderData(Frame(f));
            }
        },
        true);
    EXPECT_GT(failures, 0);
}

} // namespace
