// Out of memory in a frame's update of its derived objects: with the n-th allocation of the update made to fail,
// for every n, the frame still shows the previous picture of the object, whole (or the new one, whole, when
// only its message was lost), says so at error level, and the next update with memory back shows the new one.

#include "LibUnstructDisplay/XQOFrame.h"

#include "LibUnstructDisplay/Tests/XQOOutOfMemoryTestSupport.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructDisplay/XQOCutSurface.h"
#include "LibUnstructDisplay/XQOCutSurfaceDisplay.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoSurfaceDisplay.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOIsoVolumeDisplay.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOParticleTraceDisplay.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Derived/XQBasicParticle.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibViewing/zrfModelBasicList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The plate's scalar: its value at a node is the node's x.
const XQResultID FRAME_OOM_SCALAR(displayRoad::SCALAR, -1);

// What a display shows: its render parts, the x extent they draw and, for a cut surface, the sampled values.
struct FrameOomPicture
{
    // Zero parts stands for an object that is not drawn, with the extent left at 0 as well.
    size_t parts = 0;
    double low = 0.0;
    double high = 0.0;
    std::vector<double> values;

    // Exact comparison without a tolerance is meant: the same object at the same place is computed
    // in the same way each time, and a picture that is only partly there must not pass as equal.
    bool operator==(const FrameOomPicture& other) const
    {
        return parts == other.parts && low == other.low && high == other.high && values == other.values;
    }
};

// GoogleTest prints a picture through this operator when a comparison fails.
std::ostream& operator<<(std::ostream& out, const FrameOomPicture& picture)
{
    out << picture.parts << " parts over x " << picture.low << " .. " << picture.high;
    for (double value : picture.values) {
        out << ", " << value;
    }
    return out;
}

// Collects what the display would put into the frame's model in a temporary list and measures it.
// Nothing is drawn, so no OpenGL context is needed.
template <class Display>
FrameOomPicture FrameOomPictureOf(Display* display)
{
    FrameOomPicture picture;
    // A frame without a display in the slot gives the empty picture, so tests can compare without
    // asking first.
    if (!display) {
        return picture;
    }
    zrf::ref<zrf::ModelBasicList> model = new zrf::ModelBasicList;
    display->AppendVisiblePartsToModel(model.p());
    model->updateBoundingBoxesRecursive();
    picture.parts = model->partCount();
    // The box of a list without parts has no extent worth reading.
    if (picture.parts > 0) {
        picture.low = model->boundingBox().min().x();
        picture.high = model->boundingBox().max().x();
    }
    return picture;
}

// One kind of derived object: how to add it to the frame set, to place it at its first or second position,
// to update the frame set's first frame, to see the frame's display of it, to remove the first one and to list
// the frame's displays of the kind slot by slot.
struct FrameOomKind
{
    // The name is for failure messages; the generated test names come from FrameOomKindName().
    const char* name;
    std::function<void(XQFrameSet*)> add;
    // Takes false for the first position and true for the second. The two have to give different
    // pictures, which the tests assert.
    std::function<void(XQFrameSet*, bool)> place;
    // Returns true when something was computed and false when all was up to date; the tests rely
    // on both answers.
    std::function<bool(XQFrameSet*)> update;
    std::function<FrameOomPicture(XQFrame*)> picture;
    std::function<void(XQFrameSet*)> removeFirst;
    // Gives bare addresses, used to tell whether a display was kept or replaced and not to reach
    // into it.
    std::function<std::vector<const void*>(XQFrame*)> slots;
};

// The frame's displays of one kind, slot by slot.
template <class Get>
std::vector<const void*> FrameOomSlots(int count, Get get)
{
    // Null entries are kept in the list, as an empty slot is one of the things the tests look for.
    std::vector<const void*> slots;
    for (int i = 0; i < count; ++i) {
        slots.push_back(get(i));
    }
    return slots;
}

// A triangle of the cut surface from x = low to low + 1 across the plate's middle.
zrf::ref<XQNodes> FrameOomTriangle(double low)
{
    // Only the x range depends on the argument: 1.5 gives 1.5 to 2.5 and 2.5 gives 2.5 to 3.5, so
    // both the box and the sampled x values tell the two places apart.
    zrf::ref<XQNodes> nodes = new XQNodes(false);
    for (const XQVector& p : {XQVector(low, 0.5, 0.5), XQVector(low + 1.0, 0.5, 0.5), XQVector(low + 1.0, 1.5, 0.5)}) {
        nodes->AddGrow(p, -1);
    }
    return nodes;
}

// The order counts: the test parameter is an index into this list, FrameOomKindName() has its
// names in the same order, and the test of the frame's own plane takes entry 0 as the cutting
// plane.
std::vector<FrameOomKind> FrameOomKinds()
{
    std::vector<FrameOomKind> kinds;
    kinds.push_back({"cutting plane",
                     [](XQFrameSet* frameSet) {
                         XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
                         const int plane = planes->Add(-1, false);
                         // With the normal along x the section is flat in x, so the picture has
                         // low and high at the plane's position, 1.5 or 2.5.
                         planes->SetNormal(plane, XQVector(1, 0, 0));
                     },
                     [](XQFrameSet* frameSet, bool second) {
                         // Works on index 0, so it fits as long as the frame set's first object is
                         // the one meant.
                         frameSet->GetCutPlaneManager()->SetPos(0, XQVector(second ? 2.5 : 1.5, 1, 0.5));
                     },
                     [](XQFrameSet* frameSet) { return frameSet->UpdateCutPlanes(0, false, nullptr); },
                     [](XQFrame* frame) { return FrameOomPictureOf(frame->GetCutPlane(0)); },
                     [](XQFrameSet* frameSet) { frameSet->GetCutPlaneManager()->Remove(0); },
                     [](XQFrame* frame) {
                         return FrameOomSlots(frame->GetNumCutPlanes(),
                                              [frame](int i) { return frame->GetCutPlane(i); });
                     }});
    kinds.push_back({"isosurface",
                     [](XQFrameSet* frameSet) {
                         XQIsoSurfaceManager* surfaces = frameSet->GetIsoSurfaceManager();
                         // The scalar equals x, so the isosurface for the value 1.5 lies at x =
                         // 1.5 and the isovalue plays the part of a position.
                         surfaces->SetIsoScalarID(surfaces->Add(-1, false), FRAME_OOM_SCALAR);
                     },
                     [](XQFrameSet* frameSet, bool second) {
                         frameSet->GetIsoSurfaceManager()->SetIsoScalarValue(0, second ? 2.5 : 1.5);
                     },
                     [](XQFrameSet* frameSet) { return frameSet->UpdateIsoSurfaces(0, false, nullptr); },
                     [](XQFrame* frame) { return FrameOomPictureOf(frame->GetIsoSurface(0)); },
                     [](XQFrameSet* frameSet) { frameSet->GetIsoSurfaceManager()->Remove(0); },
                     [](XQFrame* frame) {
                         return FrameOomSlots(frame->GetNumIsoSurfaces(),
                                              [frame](int i) { return frame->GetIsoSurface(i); });
                     }});
    kinds.push_back({"isovolume",
                     [](XQFrameSet* frameSet) {
                         XQIsoVolumeManager* volumes = frameSet->GetIsoVolumeManager();
                         volumes->SetIsoScalarID(volumes->Add(-1, false), FRAME_OOM_SCALAR);
                     },
                     [](XQFrameSet* frameSet, bool second) {
                         XQIsoVolumeManager* volumes = frameSet->GetIsoVolumeManager();
                         // The volume between two values of x is a slab: 0.5 to 1.5 in the first
                         // place and 2.5 to 3.5 in the second. The slabs do not overlap, so a mix
                         // of both would show in the extent.
                         volumes->SetMinIsoScalarValue(0, second ? 2.5 : 0.5);
                         volumes->SetMaxIsoScalarValue(0, second ? 3.5 : 1.5);
                     },
                     [](XQFrameSet* frameSet) { return frameSet->UpdateIsoVolumes(0, false, nullptr); },
                     [](XQFrame* frame) { return FrameOomPictureOf(frame->GetIsoVolume(0)); },
                     [](XQFrameSet* frameSet) { frameSet->GetIsoVolumeManager()->Remove(0); },
                     [](XQFrame* frame) {
                         return FrameOomSlots(frame->GetNumIsoVolumes(),
                                              [frame](int i) { return frame->GetIsoVolume(i); });
                     }});
    kinds.push_back({"cut surface",
                     [](XQFrameSet* frameSet) {
                         XQCutSurfaceManager* surfaces = frameSet->GetCutSurfaceManager();
                         XQCutSurfaceParameters* parameters = surfaces->GetParameters(surfaces->Add(-1, false));
                         // The one face is fixed here and refers to nodes 0 to 2; the nodes
                         // themselves arrive with place(), so an object that was only added has a
                         // face but no nodes yet.
                         zrf::ref<XQIFS> faces = new XQIFS;
                         const int triangle[3] = {0, 1, 2};
                         faces->AddGrowPolygon(triangle, 3, -1);
                         parameters->SetIFS(faces.p());
                         parameters->SetMapScalarID(FRAME_OOM_SCALAR);
                     },
                     [](XQFrameSet* frameSet, bool second) {
                         // Each call hands over a new node set instead of moving the old nodes.
                         frameSet->GetCutSurfaceManager()->GetParameters(0)->SetNodes(
                             FrameOomTriangle(second ? 2.5 : 1.5).p());
                     },
                     [](XQFrameSet* frameSet) { return frameSet->UpdateCutSurfaces(0, false, nullptr); },
                     [](XQFrame* frame) {
                         XQDisplayCutSurface* display = frame->GetCutSurface(0);
                         // The sampled values are compared besides the extent, so a new surface
                         // with the old values, or the reverse, is recognised as neither picture.
                         FrameOomPicture picture = FrameOomPictureOf(display);
                         const XQDataPartScalarResult* sampled =
                             display ? display->GetFeatureExtractionResults()->m_mapScalarResult : nullptr;
                         // The conditions are tested from left to right, so a missing result, or
                         // one without values, just leaves the list empty.
                         for (int i = 0; sampled && sampled->GetResults() && i < sampled->GetNumResults(); ++i) {
                             picture.values.push_back(sampled->GetValue(i));
                         }
                         return picture;
                     },
                     [](XQFrameSet* frameSet) { frameSet->GetCutSurfaceManager()->Remove(0); },
                     [](XQFrame* frame) {
                         return FrameOomSlots(frame->GetNumCutSurfaces(),
                                              [frame](int i) { return frame->GetCutSurface(i); });
                     }});
    return kinds;
}

// The plate in one frame, with the objects add() gives it, its parts drawn.
class FrameOomPlate : public oomTest::PlateFixture
{
protected:
    // Hides the base class function of the same name and adds the update that draws the parts.
    // Both steps may fail fatally, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
    void Open(const std::function<void(XQFrameSet*)>& add)
    {
        ASSERT_NO_FATAL_FAILURE(PlateFixture::Open(add));
        ASSERT_TRUE(m_frameSet->GetGenerator()->UpdateVizModel(-1, nullptr, false));
    }
};

// The parameter is the index into FrameOomKinds().
class FrameDerivedOutOfMemory : public FrameOomPlate, public ::testing::WithParamInterface<int>
{
};

TEST_P(FrameDerivedOutOfMemory, FailedUpdateKeepsThePreviousPictureAndTheNextComputesTheNewOne)
{
    // Copied, because the list is a temporary that is gone after this statement.
    const FrameOomKind kind = FrameOomKinds()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(kind.name);
    ASSERT_NO_FATAL_FAILURE(Open([&kind](XQFrameSet* frameSet) {
        kind.add(frameSet);
        kind.place(frameSet, false);
    }));
    // The answer is not checked: the work may already have been done while the plate was opened.
    kind.update(m_frameSet.p());
    const FrameOomPicture first = kind.picture(Frame());
    kind.place(m_frameSet.p(), true);
    ASSERT_TRUE(kind.update(m_frameSet.p()));
    const FrameOomPicture second = kind.picture(Frame());
    ASSERT_GT(first.parts, 0u);
    // The rounds decide by comparison whether the frame shows the previous or the new picture. If
    // both were alike or empty, each outcome would pass.
    ASSERT_FALSE(first == second) << first;

    const int failures = oomTest::FailEachAllocation([&](oomTest::Round& round) {
        // Every round starts from the first position again. The frame shows the second picture at
        // this point, so the update has work to do, and the assertion on the next lines confirms
        // the way back is whole too.
        kind.place(m_frameSet.p(), false);
        ASSERT_TRUE(kind.update(m_frameSet.p()));
        ASSERT_EQ(first, kind.picture(Frame()));
        kind.place(m_frameSet.p(), true);

        // Only the update runs with failing memory; the new position is set before, so a failure
        // cannot hit the parameters themselves.
        const oomTest::Outcome outcome = round.Fail([&] { kind.update(m_frameSet.p()); });
        EXPECT_FALSE(outcome.escaped) << "out of memory reached the caller of the update";
        const FrameOomPicture after = kind.picture(Frame());
        // The update got by without meeting the failing allocation, so it has to have done its
        // full work.
        if (!outcome.failed) {
            EXPECT_EQ(second, after);
            return;
        }
        // After a failure two pictures are allowed, the old and the new. The old one means the
        // computation was lost and has to be reported; anything in between is an error.
        if (after == first) {
            // With memory still out the log cannot keep the message either.
            EXPECT_TRUE(round.MemoryStaysOut() || outcome.LoggedError("out of memory")) << "the failure is not reported";
        } else {
            EXPECT_EQ(second, after) << "neither the previous picture nor the new one";
        }
        // With memory back the update computes the new picture: the failed one left the old version stamped.
        kind.update(m_frameSet.p());
        // Holds only if the failed attempt did not record the new version as computed, for then
        // this update would have found nothing to do.
        EXPECT_EQ(second, kind.picture(Frame()));
    }, true);
    // Guards against a test that proves nothing because no allocation ever failed.
    EXPECT_GT(failures, 0);
}

// A cutting plane of the frame's own, as each frame of a cutting-plane animation holds it, moved from the frame
// set's plane but with its version: a cut of it that ran out of memory is computed again at the frame's place by
// the frame's next update from the frame set's (unmoved) plane, which never takes its place.
TEST_F(FrameOomPlate, FailedCutOfTheFramesOwnPlaneIsComputedAgainAtItsPlace)
{
    const FrameOomKind kind = FrameOomKinds()[0];
    ASSERT_NO_FATAL_FAILURE(Open([&kind](XQFrameSet* frameSet) {
        kind.add(frameSet);
        kind.place(frameSet, false);
    }));
    ASSERT_TRUE(kind.update(m_frameSet.p()));
    // The section at the frame set's place, kept to show that the frame's own plane really gives
    // another picture.
    const FrameOomPicture unmoved = kind.picture(Frame());
    const XQCutPlaneParameters* planeOfTheSet = m_frameSet->GetCutPlaneManager()->GetParameters(0);
    XQCutPlaneParameters moved(*planeOfTheSet);
    moved.SetPos(XQVector(2.5, 1, 0.5));
    // Gives the moved copy the version of the frame set's plane again, so the version cannot tell
    // the two apart and the frame has to know by itself which plane is its own.
    moved.SetVersion(planeOfTheSet->GetVersion());
    XQCutPlaneParametersPtrArray own;
    // The array holds a pointer to the local copy, which therefore has to live as long as the
    // array is used, to the end of the test.
    own.Add(&moved);
    // Set before the update, so the frame already knows the plane as its own when it computes the
    // cut.
    Frame()->SetOwnCutPlane(moved);
    ASSERT_TRUE(Frame()->UpdateCutPlanes(own, true, nullptr));
    const FrameOomPicture atItsPlace = kind.picture(Frame());
    ASSERT_FALSE(unmoved == atItsPlace) << unmoved;
    // The frame set's plane is at another place but has the same version: the update must find
    // nothing to do and must not pull the section back.
    EXPECT_FALSE(kind.update(m_frameSet.p())) << "the frame's own plane is computed again while up to date";
    ASSERT_EQ(atItsPlace, kind.picture(Frame()));

    const int failures = oomTest::FailEachAllocation([&](oomTest::Round& round) {
        // A frame of the animation is made without a plane and computes its own.
        Frame()->DeleteAllCutPlanes();
        // Whether this attempt failed is not asked, since the frame has to show its own plane at
        // the end in either case.
        EXPECT_FALSE(round.Fail([&] { Frame()->UpdateCutPlanes(own, true, nullptr); }).escaped)
            << "out of memory reached the caller of the update";
        // The frame is shown: its update from the frame set's plane.
        kind.update(m_frameSet.p());
        // The picture must be the one at x = 2.5. The section at 1.5 would mean that the repair
        // used the frame set's plane.
        EXPECT_EQ(atItsPlace, kind.picture(Frame())) << "the frame does not show its own plane";
    }, true);
    EXPECT_GT(failures, 0);
}

TEST_P(FrameDerivedOutOfMemory, FailedSyncLeavesTheSlotsAsTheyWereOrMakesThemWhole)
{
    const FrameOomKind kind = FrameOomKinds()[static_cast<size_t>(GetParam())];
    SCOPED_TRACE(kind.name);
    ASSERT_NO_FATAL_FAILURE(Open([&kind](XQFrameSet* frameSet) {
        kind.add(frameSet);
        kind.place(frameSet, false);
    }));
    kind.update(m_frameSet.p());
    // One object and one display is the state that each round starts from and returns to.
    ASSERT_EQ(1u, kind.slots(Frame()).size());

    // Each round adds a second object, then removes the first: the display of the one that stays is kept (moved,
    // not computed again), the other is created or deleted.
    const int failures = oomTest::FailEachAllocation([&](oomTest::Round& round) {
        // Adding and removing in one round brings the count from 1 to 2 and back to 1, so the next
        // round finds what it expects.
        for (const bool adding : {true, false}) {
            SCOPED_TRACE(adding ? "adding" : "removing");
            const std::vector<const void*> before = kind.slots(Frame());
            ASSERT_EQ(1u + (adding ? 0u : 1u), before.size());
            // Changes the manager only, with memory available; the frame's slots follow in the
            // update below.
            adding ? kind.add(m_frameSet.p()) : kind.removeFirst(m_frameSet.p());
            const size_t wanted = adding ? 2u : 1u;
            // Adding leaves the first display in place. Removing the first object makes the second
            // one's display move from slot 1 to slot 0.
            const void* kept = adding ? before[0] : before[1];
            EXPECT_FALSE(round.Fail([&] { kind.update(m_frameSet.p()); }).escaped)
                << "out of memory reached the caller of the update";
            const std::vector<const void*> after = kind.slots(Frame());
            EXPECT_TRUE(std::find(after.begin(), after.end(), nullptr) == after.end()) << "an empty slot";
            // An unchanged count means the sync did not take place, and then each slot has to hold
            // the same display as before. For slots A, B with A's object removed, allowed are A, B
            // or B alone, but not A alone.
            if (after.size() == before.size()) {
                EXPECT_TRUE(before == after) << "neither the slots as they were nor the new ones";
            } else {
                ASSERT_EQ(wanted, after.size());
                EXPECT_EQ(kept, after[0]) << "the display that stays was replaced";
            }
            // With memory back every display is there and computed; one more update has nothing to do.
            kind.update(m_frameSet.p());
            // The update before has finished the work; another one that still computes would mean
            // a display was left without its version.
            EXPECT_FALSE(kind.update(m_frameSet.p()));
            const std::vector<const void*> whole = kind.slots(Frame());
            EXPECT_EQ(wanted, whole.size());
            EXPECT_TRUE(std::find(whole.begin(), whole.end(), nullptr) == whole.end()) << "an empty slot";
            // Ends the round at the first failure, as the next step would start from a wrong
            // number of slots and only add follow-up messages.
            if (::testing::Test::HasFailure()) {
                return;
            }
        }
    });
    EXPECT_GT(failures, 0);
}

// GoogleTest accepts only letters, digits and underscores in these names, so the kinds' own names
// with their blanks cannot be used. The order has to match FrameOomKinds().
std::string FrameOomKindName(const ::testing::TestParamInfo<int>& info)
{
    static const char* const names[] = {"CuttingPlane", "IsoSurface", "IsoVolume", "CutSurface"};
    return names[info.param];
}

// The range excludes its end and gives 0 to 3, one for each kind. A new kind needs a larger end
// here and a name above.
INSTANTIATE_TEST_SUITE_P(Kinds, FrameDerivedOutOfMemory, ::testing::Range(0, 4), FrameOomKindName);

TEST_F(FrameOomPlate, FailedTraceKeepsThePreviousTraceAndItsParameters)
{
    ASSERT_NO_FATAL_FAILURE(Open([](XQFrameSet* frameSet) { oomTest::AddTraceGroup(frameSet, 1); }));
    ASSERT_TRUE(m_frameSet->UpdateParticleTraces(0, false, nullptr));
    // The display is handed to ComputeParticleTrace() directly below, so this test covers the
    // computation alone, without the frame set's sync of the slots.
    XQDisplayParticleTrace* display = Frame()->GetParticleTrace(0);
    ASSERT_NE(nullptr, display);
    const std::vector<XQVector> first = oomTest::TracePoints(display);
    ASSERT_GT(first.size(), 1u);
    // The version stamped on the display tells later which parameters its trace belongs to.
    const int version = display->GetComputedParameters().GetVersion();
    // A clone owned by the test, so moving the seed leaves the group's parameters and the frame
    // set as they are.
    const std::unique_ptr<XQParticleTraceParameters> moved(
        m_frameSet->GetParticleTraceManager()->GetGroup(0)->internal_GetParticleTraceParameters(0)->Clone(true));
    moved->SetStartPosition(XQVector(0.5, 1.5, 0.5));

    const int failures = oomTest::FailEachAllocation([&](oomTest::Round& round) {
        bool computed = false;
        // The return value is kept outside the lambda, because Fail() reports only on the memory.
        const oomTest::Outcome outcome = round.Fail([&] { computed = Frame()->ComputeParticleTrace(*moved, display); });
        EXPECT_FALSE(outcome.escaped) << "out of memory reached the caller of the computation";
        if (!outcome.failed) {
            EXPECT_TRUE(computed);
            EXPECT_EQ(moved->GetVersion(), display->GetComputedParameters().GetVersion());
            const std::vector<XQVector> second = oomTest::TracePoints(display);
            ASSERT_FALSE(second.empty());
            // A trace begins at its seed, so the y of its first point tells the new trace, 1.5,
            // from the old.
            EXPECT_DOUBLE_EQ(1.5, second.front().y);
            return;
        }
        // A failed computation has to leave return value, version and points in agreement: not
        // computed, old version, old points. A new version on old points would keep the next
        // update from repairing it.
        EXPECT_FALSE(computed);
        EXPECT_EQ(version, display->GetComputedParameters().GetVersion());
        EXPECT_TRUE(first == oomTest::TracePoints(display)) << "the previous trace is not kept";
        EXPECT_TRUE(round.MemoryStaysOut() || outcome.LoggedError("out of memory"));
    }, true);
    EXPECT_GT(failures, 0);
}

TEST_F(FrameOomPlate, FailedTraceUpdateKeepsThePreviousTraceAndTheNextComputesTheNewOne)
{
    ASSERT_NO_FATAL_FAILURE(Open([](XQFrameSet* frameSet) { oomTest::AddTraceGroup(frameSet, 1); }));
    XQParticleTraceGroup* group = m_frameSet->GetParticleTraceManager()->GetGroup(0);
    XQParticleTraceParameters* parameters = group->internal_GetParticleTraceParameters(0);
    // The seed moves without new seed points, so that the frame keeps its display of the trace.
    auto place = [parameters](bool second) { parameters->SetStartPosition(XQVector(0.5, second ? 1.5 : 0.5, 0.5)); };
    // Drawn means built for the group's current attributes and with at least one of the two
    // drawables there; the version alone would also hold for a display with nothing to show.
    auto drawn = [group](const XQDisplayParticleTrace* display) {
        return display->GetParticleTraceAttributesVersion() == group->GetAttributes().GetVersion() &&
               (display->HasIncrementalDrawable() || display->HasPointSampleDrawable());
    };
    ASSERT_TRUE(m_frameSet->UpdateParticleTraces(0, false, nullptr));
    const std::vector<XQVector> first = oomTest::TracePoints(Frame()->GetParticleTrace(0));
    ASSERT_GT(first.size(), 1u);
    ASSERT_TRUE(drawn(Frame()->GetParticleTrace(0)));

    const int failures = oomTest::FailEachAllocation([&](oomTest::Round& round) {
        // Puts the seed back to y = 0.5 for the round. The update's answer is not checked, as in
        // the first round the trace may be up to date already.
        place(false);
        m_frameSet->UpdateParticleTraces(0, false, nullptr);
        ASSERT_TRUE(first == oomTest::TracePoints(Frame()->GetParticleTrace(0)));
        // Read after the way back and before the new seed is set, so it is the version of the
        // trace that a failure should preserve.
        const int previous = Frame()->GetParticleTrace(0)->GetComputedParameters().GetVersion();
        place(true);

        const oomTest::Outcome outcome = round.Fail([&] { m_frameSet->UpdateParticleTraces(0, false, nullptr); });
        EXPECT_FALSE(outcome.escaped) << "out of memory reached the caller of the update";
        const XQDisplayParticleTrace* display = Frame()->GetParticleTrace(0);
        ASSERT_NE(nullptr, display);
        const std::vector<XQVector> after = oomTest::TracePoints(display);
        if (!outcome.failed) {
            ASSERT_FALSE(after.empty());
            EXPECT_DOUBLE_EQ(1.5, after.front().y);
            EXPECT_TRUE(drawn(display));
            return;
        }
        // The version on the display decides which trace is expected. If it is still the previous
        // one, the old points must be there unchanged; otherwise it must be the new version with
        // points that start at the new seed.
        if (display->GetComputedParameters().GetVersion() == previous) {
            EXPECT_TRUE(first == after) << "the previous trace is not kept";
            EXPECT_TRUE(round.MemoryStaysOut() || outcome.LoggedError("out of memory")) << "the failure is not reported";
        } else {
            EXPECT_EQ(parameters->GetVersion(), display->GetComputedParameters().GetVersion());
            ASSERT_FALSE(after.empty()) << "stamped without its trace";
            EXPECT_DOUBLE_EQ(1.5, after.front().y) << "stamped without its trace";
        }
        // With memory back the next update computes what is missing and draws it.
        m_frameSet->UpdateParticleTraces(0, false, nullptr);
        // Fetched again, since the update may touch the frame's slots.
        display = Frame()->GetParticleTrace(0);
        const std::vector<XQVector> second = oomTest::TracePoints(display);
        ASSERT_FALSE(second.empty());
        EXPECT_DOUBLE_EQ(1.5, second.front().y);
        EXPECT_EQ(parameters->GetVersion(), display->GetComputedParameters().GetVersion());
        // A failure may also have hit the drawing after the trace itself was computed, so the
        // repair has to cover the drawable too.
        EXPECT_TRUE(drawn(display)) << "the trace is not drawn";
    }, true);
    EXPECT_GT(failures, 0);
}

// The traces' drawables rebuilt on their own, as after a legend change: a failed build neither escapes nor
// leaves a trace undrawn for the next one.
TEST_F(FrameOomPlate, FailedTraceDrawingIsLeftForTheNextBuild)
{
    ASSERT_NO_FATAL_FAILURE(Open([](XQFrameSet* frameSet) { oomTest::AddTraceGroup(frameSet, 1); }));
    ASSERT_TRUE(m_frameSet->UpdateParticleTraces(0, false, nullptr));
    // A reference to the group's own attributes, so a change made through it is what the next
    // build sees.
    XQParticleTraceAttributes& attributes = m_frameSet->GetParticleTraceManager()->GetGroup(0)->GetAttributes();
    const XQDisplayParticleTrace* display = Frame()->GetParticleTrace(0);
    const int failures = oomTest::FailEachAllocation([&](oomTest::Round& round) {
        // Lengthens the comet by 1 in every round, which outdates the drawables without touching
        // the computed trace.
        attributes.SetCometLength(attributes.GetCometLength() + 1.0);
        const oomTest::Outcome outcome =
            round.Fail([&] { m_frameSet->UpdateParticleTracesVisualRepresentation(0, false); });
        EXPECT_FALSE(outcome.escaped) << "out of memory reached the caller of the build";
        if (outcome.failed) {
            // Repeated only after a failure. The checks below are then the same for a build that
            // went through at once and for one that needed a second go.
            m_frameSet->UpdateParticleTracesVisualRepresentation(0, false);
        }
        // The display must carry the version of the changed attributes. If the failed build had
        // stamped it early, the second build would have skipped the trace and left it undrawn.
        EXPECT_EQ(attributes.GetVersion(), display->GetParticleTraceAttributesVersion());
        EXPECT_TRUE(display->HasIncrementalDrawable()) << "the trace is not drawn";
    });
    EXPECT_GT(failures, 0);
}

// A trace group added or removed: the frame's traces stay as they were or match the groups whole.
TEST_F(FrameOomPlate, FailedTraceSyncLeavesTheTracesAsTheyWereOrMakesThemWhole)
{
    ASSERT_NO_FATAL_FAILURE(Open([](XQFrameSet* frameSet) { oomTest::AddTraceGroup(frameSet, 1); }));
    XQParticleTraceManager* manager = m_frameSet->GetParticleTraceManager();
    ASSERT_TRUE(m_frameSet->UpdateParticleTraces(0, false, nullptr));
    auto slots = [this] {
        return FrameOomSlots(Frame()->GetNumParticleTraces(), [this](int i) { return Frame()->GetParticleTrace(i); });
    };
    // The group from Open() has ID 1, and each added group gets the next number, so a new group
    // never takes the ID of one that was removed.
    int nextID = 2;
    const int failures = oomTest::FailEachAllocation([&](oomTest::Round& round) {
        for (const bool adding : {true, false}) {
            SCOPED_TRACE(adding ? "adding" : "removing");
            const std::vector<const void*> before = slots();
            ASSERT_EQ(adding ? 1u : 2u, before.size());
            // Removes the older group, so the display that stays is the one from slot 1 and has to
            // move to slot 0.
            adding ? oomTest::AddTraceGroup(m_frameSet.p(), nextID++) : manager->RemoveGroup(0);
            const size_t wanted = adding ? 2u : 1u;
            const void* kept = adding ? before[0] : before[1];
            EXPECT_FALSE(round.Fail([&] { m_frameSet->UpdateParticleTraces(0, false, nullptr); }).escaped)
                << "out of memory reached the caller of the update";
            const std::vector<const void*> after = slots();
            EXPECT_TRUE(std::find(after.begin(), after.end(), nullptr) == after.end()) << "an empty slot";
            // As with the other kinds: an unchanged count has to mean unchanged displays, and a
            // changed one the final count with the kept display in front.
            if (after.size() == before.size()) {
                EXPECT_TRUE(before == after) << "neither the traces as they were nor the new ones";
            } else {
                ASSERT_EQ(wanted, after.size());
                EXPECT_EQ(kept, after[0]) << "the trace that stays was replaced";
            }
            // With memory back every trace is there and computed; one more update has nothing to do.
            m_frameSet->UpdateParticleTraces(0, false, nullptr);
            EXPECT_FALSE(m_frameSet->UpdateParticleTraces(0, false, nullptr));
            const std::vector<const void*> whole = slots();
            EXPECT_EQ(wanted, whole.size());
            for (const void* trace : whole) {
                ASSERT_NE(nullptr, trace);
                // Goes further than the test of the other kinds and looks into each trace: a
                // display in its slot without points would be a trace that was never computed. The
                // cast back is valid because slots() took the addresses from displays of this
                // type.
                EXPECT_FALSE(oomTest::TracePoints(static_cast<const XQDisplayParticleTrace*>(trace)).empty());
            }
            // Stops here, because the removing step counts on the two traces that the adding step
            // should have left.
            if (::testing::Test::HasFailure()) {
                return;
            }
        }
    });
    EXPECT_GT(failures, 0);
}

} // namespace
