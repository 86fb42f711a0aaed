// Particle tracing through frames: both directions, transient traces continuing across frames, hooks, logs,
// what a second run leaves alone, and the searches of the parts a trace goes through.

#include "LibUnstructDisplay/XQOFrameSet.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOParticleTraceDisplay.h"
#include "LibUnstructDisplay/Tests/Support/XQOManyPartsTraceModel.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataInterface.h"
#include "LibUnstructGrid/Data/XQDataInterfaceInfo.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Derived/XQBasicParticle.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Counts the pre-trace calls of every clone.
class FrameTraceCountingMethod : public XQBasicParticle
{
public:
    explicit FrameTraceCountingMethod(int* calls) : m_calls(calls) {}
    // The clone gets the same counter pointer, so a call on a clone shows up in the test's integer
    // whichever object the tracing works with.
    XQParticleTraceMethod* Clone() const override { return new FrameTraceCountingMethod(m_calls); }
    void OnPreTraceCompute() override { ++*m_calls; }

private:
    int* m_calls;
};

// The key that joins the two ends of the model: the velocity is stored under it in the data of
// each frame, and the trace group asks for it by the same id.
const XQResultID FRAME_TRACE_VELOCITY(3, -1);

// Two unit hexahedra along x over [0, 2] x [0, 1] x [0, 1] with node velocity (1, 0, 0).
struct FrameTraceModel
{
    // Builds one frame per entry of times. The frames share one set of nodes, elements and
    // geometry, while each has its own state, time and velocity field, so a trace can pass from
    // frame to frame through an unchanged mesh.
    explicit FrameTraceModel(const std::vector<double>& times)
    {
        database = new XQDatabase(many_parts_trace::NewEmptyReader());
        frameSet = new XQFrameSet;
        zrf::OpenGLCapabilities caps;
        caps.configureDesktopOpenGLSupport(3, 3, true);
        frameSet->ConfigureRenderingCapabilities(caps);
        frameSet->SetDatabase(database.p());
        frameSet->SetNumParts(1);
        XQPartAttributes& attributes = frameSet->GetPartAttributes(0)->GetPartAttributes();
        attributes.SetVisible(true);
        // With displacements and transformations off, trace positions can be compared directly
        // with the node coordinates below.
        attributes.SetDisplacements(false);
        attributes.SetTransformations(false);

        // Twelve nodes, with x running fastest, then y, then z: the index is x + 3y + 6z, so (1,
        // 1, 0) is node 4 and (2, 0, 1) is node 8. The element table relies on this order.
        std::vector<XQVector> p;
        for (int x = 0; x <= 2; ++x) {
            p.push_back(XQVector(x, 0, 0));
        }
        for (int x = 0; x <= 2; ++x) {
            p.push_back(XQVector(x, 1, 0));
        }
        for (int x = 0; x <= 2; ++x) {
            p.push_back(XQVector(x, 0, 1));
        }
        for (int x = 0; x <= 2; ++x) {
            p.push_back(XQVector(x, 1, 1));
        }
        zrf::ref<XQNodes> nodes = new XQNodes(false);
        for (const XQVector& v : p) {
            nodes->AddGrow(v, -1);
        }
        zrf::ref<XQDataFEMElements> elements = new XQDataFEMElements(true, false, false, 0);
        for (int c = 0; c < 2; ++c) {
            // Four nodes around the face at z = 0, then the four above them, each 6 higher. The
            // second cell is {1, 2, 5, 4, 7, 8, 11, 10}; it shares nodes 1, 4, 7 and 10 with the
            // first, so a trace can cross the face at x = 1.
            const int hexa[] = {c, c + 1, 4 + c, 3 + c, 6 + c, 7 + c, 10 + c, 9 + c};
            elements->AddElement(XQFEM_HEXAHEDRONS, hexa, 8, -1);
        }
        zrf::ref<XQDataFEMPart> dataPart = new XQDataFEMPart;
        dataPart->SetID(1);
        dataPart->SetElements(elements.p());
        dataPart->SetNodes(nodes.p());
        zrf::ref<XQDataFEMGeometry> geometry = new XQDataFEMGeometry;
        geometry->SetID(0);
        geometry->AddPart(dataPart.p());

        frameSet->SetNumFrames(static_cast<int>(times.size()));
        for (size_t f = 0; f < times.size(); ++f) {
            // Frame 0 gets state 100, frame 1 state 101. The same id goes into the info record,
            // the state, the frame and the part, which ties the frame to its time.
            const int stateID = 100 + static_cast<int>(f);
            auto* info = new XQDataStateInfo;
            info->m_id = stateID;
            info->m_referenceType = 0;
            info->m_referenceValue = times[f];
            database->GetMetaData()->m_stateInfos.Add(info);
            zrf::ref<XQDataState> state = new XQDataState;
            state->SetID(stateID);
            state->SetDatabase(database.p());
            zrf::ref<XQDataFEMModel> model = new XQDataFEMModel;
            model->SetID(0);
            model->SetGeometry(geometry.p());
            zrf::ref<XQDataVectorResult> velocity = new XQDataVectorResult;
            velocity->SetID(FRAME_TRACE_VELOCITY);
            zrf::ref<XQDataPartVectorResult> partVelocity = new XQDataPartVectorResult;
            XQVectorArray vectors;
            // One vector per node, all equal, so the field has speed 1 along x throughout.
            // Distance equals elapsed time: from the seed at x = 0.5 a particle is at 1.5 after
            // one time unit, still inside the mesh.
            for (size_t i = 0; i < p.size(); ++i) {
                vectors.AddGrow(XQVector(1, 0, 0));
            }
            partVelocity->CopyVectors(vectors);
            velocity->AddPart(partVelocity.p());
            model->AddVector(velocity.p());
            state->AddFEMModel(model.p());

            auto* frame = new XQFrame;
            frame->SetDataStateID(stateID);
            frame->SetDataState(state.p());
            frameSet->SetFrame(static_cast<int>(f), frame);
            auto* part = new XQPart;
            part->SetID(XQPartInstanceID(stateID, 0, 0, 1));
            part->SetNodes(nodes.p());
            part->SetDataPart(dataPart.p());
            // Needs the nodes set above. Searches for the part that holds a point test these boxes
            // before they look at elements.
            part->ComputeBoundingBox(true);
            frame->SetNumParts(1);
            frame->SetPart(0, part);
        }
    }

    // Removes the frames first, because their states refer to the database, and then detaches the
    // set from it. The two references are released after that, in reverse order of declaration.
    ~FrameTraceModel()
    {
        frameSet->SetNumFrames(0);
        frameSet->SetDatabase(nullptr);
    }

    // A group of one seed at (0.5, 0.5, 0.5) tracing the velocity with the counting method.
    XQParticleTraceGroup* AddGroup(int* preTraceCalls)
    {
        // The group is handed to the trace manager; the returned pointer is for changing
        // parameters later, not for deleting.
        auto* group = new XQParticleTraceGroup;
        group->SetID(1);
        group->SetVectorID(FRAME_TRACE_VELOCITY);
        group->SetMaxNumPoints(200);
        zrf::ref<XQParticleTraceMethod> method = new FrameTraceCountingMethod(preTraceCalls);
        group->SetMethod(method.p());
        XQVectorArray seeds;
        seeds.AddGrow(XQVector(0.5, 0.5, 0.5));
        group->SetSeedPoints(seeds);
        frameSet->GetParticleTraceManager()->AddGroup(group);
        return group;
    }

    // Returns null when the frame has no trace yet, so a test must check the pointer before it
    // reads points.
    const XQParticleTraceData* Trace(int frame) const
    {
        const XQDisplayParticleTrace* display = frameSet->GetFrame(frame)->GetParticleTrace(0);
        return display ? display->GetData() : nullptr;
    }

    zrf::ref<XQDatabase> database;
    zrf::ref<XQFrameSet> frameSet;
};

// Counts messages that contain the text anywhere, each at most once. Searching for a part of the
// message leaves out the measured time, which differs from run to run.
int FrameTraceCount(zrf::LogCaptureScope& capture, const char* text)
{
    int count = 0;
    for (const zrf::String& message : capture.messages()) {
        count += message.find(zrf::String(text)) != zrf::String::npos ? 1 : 0;
    }
    return count;
}

} // namespace

TEST(XQFrameTrace, BothDirectionsHoldTheBackwardPointsReversedFirst)
{
    FrameTraceModel model({0.0});
    int preTrace = 0;
    model.AddGroup(&preTrace);
    zrf::LogCaptureScope capture("", zrf::Logger::LEVEL_INFO);
    // The -1 names no target frame, and false asks to compute only what is out of date. The return
    // value tells whether anything was computed, which is why the identical call further down must
    // return false.
    ASSERT_TRUE(model.frameSet->UpdateParticleTraces(-1, false, nullptr));
    EXPECT_EQ(preTrace, 1);
    EXPECT_EQ(FrameTraceCount(capture, "Computed 1 particle traces. Time: "), 1);
    const XQParticleTraceData* trace = model.Trace(0);
    ASSERT_NE(trace, nullptr);
    ASSERT_GT(trace->GetNumPoints(), 3);
    EXPECT_LT(trace->GetPosition(0).x, 0.5);
    EXPECT_GT(trace->GetPosition(trace->GetNumPoints() - 1).x, 0.5);
    // The flow runs toward larger x, so x must not fall along the joined trace. If the backward
    // half were not reversed, x would start near 0.5, drop toward 0 and then jump back. Equal
    // neighbours are allowed, with 1e-12 for rounding.
    for (int i = 1; i < trace->GetNumPoints(); ++i) {
        EXPECT_GE(trace->GetPosition(i).x, trace->GetPosition(i - 1).x - 1e-12) << i;
    }

    // A second run computes nothing, calls no hook and logs nothing.
    EXPECT_FALSE(model.frameSet->UpdateParticleTraces(-1, false, nullptr));
    EXPECT_EQ(preTrace, 1);
    EXPECT_EQ(FrameTraceCount(capture, "Computed 1 particle traces."), 1);

    // User-defined data are never recomputed, even when forced.
    XQDisplayParticleTrace* display = model.frameSet->GetFrame(0)->GetParticleTrace(0);
    // An empty data object is enough: the check is on the pointer, which would change if the
    // forced run computed the trace again.
    zrf::ref<XQParticleTraceData> own = new XQParticleTraceData;
    display->SetData(own.p());
    display->SetUserDefinedData(true);
    EXPECT_FALSE(model.frameSet->UpdateParticleTraces(-1, true, nullptr));
    EXPECT_EQ(display->GetData(), own.p());
}

TEST(XQFrameTrace, TransientTraceContinuesIntoTheNextFrame)
{
    FrameTraceModel model({0.0, 1.0});
    int preTrace = 0;
    XQParticleTraceGroup* group = model.AddGroup(&preTrace);
    group->internal_GetParticleTraceParameters(0)->SetTransientTrace(true);
    ASSERT_TRUE(model.frameSet->UpdateParticleTraces(-1, false, nullptr));
    // The hook runs once for the whole transient trace, not once per frame.
    EXPECT_EQ(preTrace, 1);
    const XQParticleTraceData* first = model.Trace(0);
    const XQParticleTraceData* second = model.Trace(1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Forward only, stopping at the next frame's time.
    EXPECT_NEAR(first->GetPosition(0).x, 0.5, 1e-9);
    // Frame 0 covers the times from 0 to 1, so its piece must end by time 1, near x = 1.5. The
    // next piece begins where this one stopped and has up to x = 2 left to run.
    EXPECT_LE(first->GetTimeValue(first->GetNumPoints() - 1), 1.0);
    const XQVector& end = first->GetPosition(first->GetNumPoints() - 1);
    EXPECT_NEAR(second->GetPosition(0).x, end.x, 1e-9);
    EXPECT_GT(second->GetPosition(second->GetNumPoints() - 1).x, end.x);

    // With a target frame the transient trace is recomputed in every frame.
    group->internal_GetParticleTraceParameters(0)->SetMaxNumPoints(150);
    // The display of frame 1 is watched although frame 0 is the target below. Its start point is
    // the end of frame 0's piece, so recomputing frame 0 alone would leave the two pieces out of
    // step.
    const XQDisplayParticleTrace* display1 = model.frameSet->GetFrame(1)->GetParticleTrace(0);
    EXPECT_TRUE(model.frameSet->UpdateParticleTraces(0, false, nullptr));
    // A display keeps the parameters it was computed with. Equal versions mean that it was
    // recomputed after the change of the point limit.
    EXPECT_EQ(display1->GetComputedParameters().GetVersion(),
              group->internal_GetParticleTraceParameters(0)->GetVersion());
}

TEST(XQFrameTrace, TargetFrameLeavesOtherFramesOfNonTransientTraces)
{
    FrameTraceModel model({0.0, 1.0});
    int preTrace = 0;
    XQParticleTraceGroup* group = model.AddGroup(&preTrace);
    ASSERT_TRUE(model.frameSet->UpdateParticleTraces(-1, false, nullptr));
    // Changing the limit raises the parameters' version and so outdates the traces of both frames.
    // Only frame 1 is then asked for, and since these traces do not continue across frames, frame
    // 0 may keep its old version.
    group->internal_GetParticleTraceParameters(0)->SetMaxNumPoints(150);
    EXPECT_TRUE(model.frameSet->UpdateParticleTraces(1, false, nullptr));
    const int version = group->internal_GetParticleTraceParameters(0)->GetVersion();
    EXPECT_NE(model.frameSet->GetFrame(0)->GetParticleTrace(0)->GetComputedParameters().GetVersion(), version);
    EXPECT_EQ(model.frameSet->GetFrame(1)->GetParticleTrace(0)->GetComputedParameters().GetVersion(), version);
}

// Through a thousand parts of one hexahedron, a trace step that leaves its part tests the boxes of the few parts
// that may hold its point, not those of every part, and searches the elements only of parts whose box holds it.
TEST(XQFrameTrace, AStepLooksOnlyAtThePartsNearItsPoint)
{
    many_parts_trace::Model model(10, 1);
    model.AddGroup(many_parts_trace::Seeds(4, model.edge), 400);
    const XQFrame* frame = model.Frame();
    // Clears the counters so that they cover this run alone and can be set against its number of
    // points.
    frame->ResetPartSearchStatistics();
    ASSERT_TRUE(model.frameSet->UpdateParticleTraces(-1, false, nullptr));
    int points = 0;
    for (int i = 0; i < frame->GetNumParticleTraces(); ++i) {
        const XQParticleTraceData* data = frame->GetParticleTrace(i)->GetData();
        ASSERT_NE(data, nullptr) << i;
        points += data->GetNumPoints();
    }
    // Makes sure that there are enough steps for the limits below to mean something. With 100
    // points, testing all 1000 boxes at each step would take about 100,000 tests, against a limit
    // of 400.
    ASSERT_GT(points, 100);
    // About one search per step, each testing the boxes of the parts about a face, edge or corner.
    EXPECT_LT(frame->GetNumPartBoxTests(), 4 * points);
    EXPECT_LT(frame->GetNumPartElementSearches(), 2 * points);
}

// A search through the parts' box tree finds what a search over every part finds: the element holding the point,
// on a shared face or corner the part earliest in the frame, a point within the tolerance outside the cube, nothing
// beyond it, and the excluded parts left out.
TEST(XQFrameTrace, SearchesThroughTheBoxTreeFindWhatAScanFinds)
{
    // Three cells a side give 27 parts of edge 1, numbered x + 3y + 9z. The expected parts in the
    // table are written in that form: (1.5, 2.25, 0.75) lies in cell (1, 2, 0), which is part 1 +
    // 2 * 3 = 7.
    many_parts_trace::Model model(3, 1);
    const XQFrame* frame = model.Frame();
    XQIntArray excluded;
    // Parts 0 and 13 lie diagonally opposite each other at the corner (1, 1, 1), which eight parts
    // share. With 0 excluded the earliest one left is part 1, while excluding 13 must change
    // nothing.
    excluded.AddGrow(0);
    excluded.AddGrow(13);
    struct Case
    {
        const char* name;
        XQVector point;
        const XQIntArray* excluded;
        // Index of the part expected to hold the point, or -1 if none does. The two cases outside
        // the cube lie on either side of the search tolerance of 1e-6: 5e-7 beyond the face is
        // still found, 0.01 is not.
        int part;
    };
    const Case cases[] = {
        {"inside", XQVector(1.5, 2.25, 0.75), nullptr, 1 + 2 * 3},
        {"on a face", XQVector(2.0, 0.5, 0.5), nullptr, 1},
        {"on a corner", XQVector(1.0, 1.0, 1.0), nullptr, 0},
        {"on a corner, the first parts excluded", XQVector(1.0, 1.0, 1.0), &excluded, 1},
        {"within the tolerance outside", XQVector(3.0 + 5e-7, 2.5, 2.5), nullptr, 2 + 2 * 3 + 2 * 9},
        {"beyond the tolerance", XQVector(3.01, 2.5, 2.5), nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int scanned[3] = {-1, -1, -1};
        // Runs before the search scope below exists and so goes over the parts one by one; its
        // answer is the reference for the second search.
        const bool scanFound = frame->FindElementFromPoint(c.point, &scanned[0], &scanned[1], &scanned[2], c.excluded,
                                                           1e-6, true);
        EXPECT_EQ(scanned[0], c.part);
        EXPECT_EQ(scanFound, c.part >= 0);
        // The box tree is used while this object lives. It is created after the scan and ends with
        // the loop body, so the next case starts with a plain scan again.
        XQFrame::PartSearchScope scope(*frame);
        int found[3] = {-1, -1, -1};
        EXPECT_EQ(frame->FindElementFromPoint(c.point, &found[0], &found[1], &found[2], c.excluded, 1e-6, true),
                  scanFound);
        // All three indices must agree, not just the part: on a shared face or corner a search
        // could report success and still pick a different place.
        EXPECT_EQ(found[0], scanned[0]);
        EXPECT_EQ(found[1], scanned[1]);
        EXPECT_EQ(found[2], scanned[2]);
    }
}
