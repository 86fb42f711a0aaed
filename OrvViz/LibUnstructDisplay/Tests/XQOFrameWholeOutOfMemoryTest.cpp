// After an update of several frames that ran out of memory, with memory back at once or only once the update
// is over, and with the caches the update builds on its way (element search trees, neighbours) cold: nothing
// reaches the caller, every frame is whole and consistent (each part's render parts draw the render data that
// picks read; a transient trace goes on in each frame from where the previous frame's ended), and the next
// update with memory back shows what an update that never failed shows.

#include "LibUnstructDisplay/XQOFrameSet.h"

#include "LibRender/zrfDrawableGeo.h"
#include "LibUnstructDisplay/Tests/XQOOutOfMemoryTestSupport.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibViewing/zrfPart.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class FrameWholeOutOfMemory : public oomTest::PlateFixture
{
protected:
    static constexpr int FRAMES = 3;

    // Drops what the updates build on their way and keep: every part's element search tree and neighbours.
    void ColdCaches()
    {
        for (int f = 0; f < m_frameSet->GetNumFrames(); ++f) {
            XQFrame* frame = Frame(f);
            for (int p = 0; frame && p < frame->GetNumParts(); ++p) {
                XQDataFEMPart* data = frame->GetPart(p) ? frame->GetPart(p)->GetDataPart() : nullptr;
                if (!data) {
                    continue;
                }
                data->DeleteSearchTree();
                if (const XQDataFEMElements* elements = data->GetElements()) {
                    elements->DeleteNeighbourInformation();
                }
            }
        }
    }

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

// Each render part of the frame's display parts draws the part's render data: its vertices are the data's, a
// surface has the data's triangles and mesh lines over it are lines the data has (vectors and contour lines are
// made from results and are not looked at).
void ExpectRenderPartsDrawTheRenderData(XQFrame* frame)
{
    for (int p = 0; p < frame->GetNumParts(); ++p) {
        const XQPart* part = frame->GetPart(p);
        if (!part) {
            continue;
        }
        SCOPED_TRACE("part " + std::to_string(p));
        const XQVizDataVertices* vertices = part->GetVizDataVertices();
        const XQVizDataIFS* ifs = part->GetVizDataIFS();
        const XQVizPartBundle& bundle = part->GetVizPartBundle();
        for (size_t i = 0; i < bundle.partCount(); ++i) {
            const XQVizPartBundle::PartType type = bundle.partType(i);
            if (type == XQVizPartBundle::VECTORS || type == XQVizPartBundle::CONTOUR_LINES) {
                continue;
            }
            const auto* geo = dynamic_cast<const zrf::DrawableGeo*>(bundle.part(i)->drawable());
            ASSERT_NE(nullptr, geo);
            ASSERT_TRUE(vertices && ifs) << "render parts drawn without render data";
            const zrf::Array<zrf::Vec3f>* drawn = geo->vertexArray();
            EXPECT_TRUE(drawn == vertices->trianglesVertexArray() || drawn == vertices->linesVertexArray.p() ||
                        drawn == vertices->pointsVertexArray.p())
                << "render part " << i << " draws vertices that are not the part's render data";
            if (type == XQVizPartBundle::TRIANGLES) {
                EXPECT_EQ(ifs->triangleCount(), geo->faceCount()) << "the surface is not the render data's";
            }
            if (type == XQVizPartBundle::SURFACE_MESH) {
                const auto has = [](const zrf::Array<unsigned int>* indices) { return indices && indices->size() > 0; };
                EXPECT_TRUE(has(ifs->elementMeshIndices()) || has(ifs->outlineMeshIndices()))
                    << "mesh lines drawn that the render data does not have";
            }
        }
    }
}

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
            ColdCaches();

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
        ExpectRenderPartsDrawTheRenderData(Frame(f));
    }

    const int failures = oomTest::FailEachAllocation(
        [&](oomTest::Round& round) {
            SetSmoothMeshed(true);
            ASSERT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
            SetSmoothMeshed(false);
            ColdCaches();

            const oomTest::Outcome outcome = round.Fail([&] { generator->UpdateVizModel(-1, nullptr, false); });
            EXPECT_FALSE(outcome.escaped) << "out of memory reached the caller of the update";
            for (int f = 0; f < FRAMES; ++f) {
                SCOPED_TRACE("frame " + std::to_string(f));
                ExpectRenderPartsDrawTheRenderData(Frame(f));
            }
            // With memory back every frame draws the new picture, from its new render data.
            EXPECT_TRUE(generator->UpdateVizModel(-1, nullptr, false));
            for (int f = 0; f < FRAMES; ++f) {
                SCOPED_TRACE("frame " + std::to_string(f));
                EXPECT_FALSE(Frame(f)->GetPart(0)->GetVizPartBundle().hasPartType(XQVizPartBundle::SURFACE_MESH));
                EXPECT_EQ(flatVertices, Frame(f)->GetPart(0)->GetVizDataVertices()->totalVertexCount());
                ExpectRenderPartsDrawTheRenderData(Frame(f));
            }
        },
        true);
    EXPECT_GT(failures, 0);
}

} // namespace
