#pragma once

// What the display's out-of-memory tests share: the loop that makes the first, the second, ... allocation of a
// run fail until a run makes fewer allocations than that, and the plate of the display road read into a frame
// set on which those runs are made, with a trace group to add to it.

#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/Tests/XQODisplayRoadTestSupport.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOParticleTraceDisplay.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibViewing/zrfPart.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Derived/XQBasicParticle.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <string>
#include <vector>

namespace oomTest {

/// What became of one run made with an allocation failing.
struct Outcome
{
    bool failed = false;              ///< the run reached the allocation made to fail
    bool escaped = false;             ///< std::bad_alloc reached the caller of the run
    std::vector<std::string> errors;  ///< the messages logged at error level meanwhile, in lower case

    /// Whether a message logged at error level holds the text (lower case).
    bool LoggedError(const std::string& text) const
    {
        return std::any_of(errors.begin(), errors.end(),
                           [&text](const std::string& error) { return error.find(text) != std::string::npos; });
    }
};

/// One round of the loop: the runs it makes all fail at the same allocation, and the allocations after it
/// either succeed (the memory came back at once) or fail too (memory stays out until the run ends).
class Round
{
public:
    using Then = XQHeapCounter::FailAt::Then;

    /// With minBytes, the allocation is the allocation-th of those of at least that many bytes (XQHeapCounter::FailAt).
    explicit Round(int64_t allocation, Then then = Then::Succeed, std::size_t minBytes = 0)
        : m_allocation(allocation), m_then(then), m_minBytes(minBytes)
    {
    }

    int64_t Allocation() const { return m_allocation; }
    /// Whether the runs stay without memory after their failed allocation: nothing they log then is kept.
    bool MemoryStaysOut() const { return m_then == Then::FailToo; }
    /// Whether any run of the round reached the allocation made to fail.
    bool Failed() const { return m_failed; }

    /// Runs run() with its allocation of the round made to fail, the stores of memory kept for reuse emptied
    /// first (see XQHeapCounter::FailAt), and catches a std::bad_alloc that leaves it. The loggers keep their
    /// levels unless logLevel is 0 or more.
    template <class Run>
    Outcome Fail(Run run, int logLevel = -1)
    {
        Outcome outcome;
        zrf::LogCaptureScope capture(zrf::String(), logLevel);
        {
            XQHeapCounter::FailAt fail(m_allocation, m_then, m_minBytes);
            try {
                run();
            } catch (std::bad_alloc const&) {
                outcome.escaped = true;
            }
            outcome.failed = fail.Failed();
        }
        for (const zrf::String& line : capture.lines()) {
            std::string text = line.toStdString();
            std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
            if (text.find("error: ") == 0) {
                outcome.errors.push_back(text);
            }
        }
        m_failed = m_failed || outcome.failed;
        return outcome;
    }

private:
    int64_t m_allocation;
    Then m_then;
    std::size_t m_minBytes;
    bool m_failed = false;
};

/// Calls body(round) for the allocations 1, 2, ... until a round in which no run reached its allocation (the
/// runs were whole), or until a check failed. Returns the number of rounds in which a run failed. With
/// memoryStaysOut, each allocation has a second round in which memory stays out after the failed one. A step
/// above 1 samples a long run: the allocations 1, 1 + step, 1 + 2 step, ... With minBytes only the allocations of at
/// least that many bytes (pictures, say) are made to fail, each in turn. first is the allocation the samples start
/// at: runs of several scenes that each start at another allocation below step share the allocations among them.
template <class Body>
int FailEachAllocation(Body body, bool memoryStaysOut = false, int64_t step = 1, std::size_t minBytes = 0,
                       int64_t first = 1)
{
    int failedRounds = 0;
    for (int64_t n = first;; n += step) {
        bool whole = false;
        for (const Round::Then then : {Round::Then::Succeed, Round::Then::FailToo}) {
            if (then == Round::Then::FailToo && !memoryStaysOut) {
                continue;
            }
            SCOPED_TRACE("allocation " + std::to_string(n) +
                         (then == Round::Then::FailToo ? ", memory out for the rest of the run" : ""));
            Round round(n, then, minBytes);
            body(round);
            if (round.Failed()) {
                ++failedRounds;
            }
            whole = whole || !round.Failed();
            if (::testing::Test::HasFailure()) {
                return failedRounds;
            }
        }
        if (whole) {
            return failedRounds;
        }
    }
}

/// Drops what the updates build on their way and keep: every part's element search tree and neighbours, in
/// every frame of the set.
inline void ColdCaches(XQFrameSet* frameSet)
{
    for (int f = 0; f < frameSet->GetNumFrames(); ++f) {
        XQFrame* frame = frameSet->GetFrame(f);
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

/// Each render part of the frame's display parts draws the part's render data: its vertices are the data's, a
/// surface has the data's triangles and mesh lines over it are lines the data has (vectors and contour lines are
/// made from results and are not looked at).
inline void ExpectRenderPartsDrawTheRenderData(XQFrame* frame)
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

/// Adds to the frame set a trace group of the ID with one seed in the plate's corner cell, traced forward along
/// the plate's vector (1, 0, 0) for at most 40 points; a transient trace goes on in each frame from where the
/// previous frame's ended.
inline void AddTraceGroup(XQFrameSet* frameSet, int id, bool transient = false)
{
    auto* group = new XQParticleTraceGroup;
    group->SetID(id);
    group->SetVectorID(XQResultID(displayRoad::VECTOR, -1));
    group->SetMaxNumPoints(40);
    group->SetForward(true);
    group->SetBackward(false);
    zrf::ref<XQParticleTraceMethod> method = new XQBasicParticle;
    group->SetMethod(method.p());
    XQVectorArray seeds;
    seeds.AddGrow(XQVector(0.5, 0.5, 0.5));
    group->SetSeedPoints(seeds);
    group->internal_GetParticleTraceParameters(0)->SetTransientTrace(transient);
    frameSet->GetParticleTraceManager()->AddGroup(group);
}

/// The points of a trace (none without a display or data).
inline std::vector<XQVector> TracePoints(const XQDisplayParticleTrace* display)
{
    std::vector<XQVector> points;
    const XQParticleTraceData* data = display ? display->GetData() : nullptr;
    for (int i = 0; data && i < data->GetNumPoints(); ++i) {
        points.push_back(data->GetPosition(i));
    }
    return points;
}

/// The plate of the display road, 4 x 2 x 1 hexahedra, read into a frame set on OpenGL 3.3 capabilities: one
/// frame per state, its scalar shown as fringes, the display model generated and the part attributes made.
class PlateFixture : public ::testing::Test
{
protected:
    void TearDown() override
    {
        m_frameSet = nullptr;
        m_database = nullptr;
    }

    /// configure() prepares the frame set before the display model is generated (may be empty).
    void Open(const std::function<void(XQFrameSet*)>& configure = {}, int states = 1)
    {
        displayRoad::Content content;
        content.cellsX = 4;
        content.cellsY = 2;
        content.numStates = states;
        ASSERT_TRUE(displayRoad::OpenFrameSet(content, &m_database, &m_frameSet));
        if (configure) {
            configure(m_frameSet.p());
        }
        XQFrameGenerator* generator = m_frameSet->GetGenerator();
        XQIntArray stateIDs;
        for (int state = 1; state <= states; ++state) {
            stateIDs.AddGrow(state);
        }
        generator->SetStateIDs(stateIDs);
        generator->SetFEMModelID(0);
        generator->SetFringeResultID(XQResultID(displayRoad::SCALAR, -1));
        ASSERT_TRUE(generator->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
        m_frameSet->UpdatePartAttributes();
        ASSERT_EQ(states, m_frameSet->GetNumFrames());
        ASSERT_GT(Frame()->GetNumParts(), 0);
    }

    XQFrame* Frame(int index = 0) { return m_frameSet->GetFrame(index); }

    zrf::ref<XQDatabase> m_database;
    zrf::ref<XQFrameSet> m_frameSet;
};

} // namespace oomTest
