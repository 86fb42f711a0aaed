// Derived objects of frames: recomputation by version, per-frame matrices, part filter, mirror pieces,
// precomputed results, particle traces, and the frame set's updates across frames.

#include "LibUnstructDisplay/XQOFrame.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfClipPlaneSet.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/Tests/XQOPartTestSupport.h"
#include "LibUnstructDisplay/XQOClippingData.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructDisplay/XQOCutSurface.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOMirrorHandler.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOParticleTraceDisplay.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQMatrix4Array.h"
#include "LibUnstructGrid/Base/XQPlane.h"
#include "LibUnstructGrid/Data/XQDataInterface.h"
#include "LibUnstructGrid/Data/XQDataInterfaceInfo.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A frame set of count frames (states 10, 11, ...) with a mixed part (triangles in z = 0 over [0, 1]²,
// a beam to x = 2) in slot 0 of each.
zrf::ref<XQFrameSet> FrameDerivedFrameSet(int count)
{
    // Hands back a frame set that is ready to update but holds no derived objects; each test adds
    // its own through the managers. Every call builds new objects, so tests share nothing.
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    zrf::OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(3, 3, true);
    frameSet->ConfigureRenderingCapabilities(caps);
    frameSet->SetNumParts(1);
    XQPartAttributes& attributes = frameSet->GetPartAttributes(0)->GetPartAttributes();
    attributes.SetVisible(true);
    attributes.SetDisplacements(false);
    // With displacements and transformations off, the tests can compare cut positions directly
    // with the raw node coordinates.
    attributes.SetTransformations(false);
    frameSet->SetNumFrames(count);
    for (int f = 0; f < count; ++f) {
        auto* frame = new XQFrame;
        // Frame f gets state ID 10 + f, so frame 0 has 10. The recomputation test below relies on
        // that number when it swaps in a state object with the same ID.
        frame->SetDataStateID(10 + f);
        frameSet->SetFrame(f, frame);
        auto* part = new XQPart;
        part->SetID(XQPartInstanceID(-1, 0, 0, 1));
        // One position list feeds the display part's nodes, the data part's nodes and the render
        // data, so all three agree. The two node sets are separate objects: calling Modified() on
        // the display part's nodes does not touch the data part's.
        const std::vector<XQVector> p = partTestSupport::MixedNodePositions();
        part->SetNodes(partTestSupport::MakeNodes(p).p());
        zrf::ref<XQDataFEMPart> dataPart = new XQDataFEMPart;
        dataPart->SetID(1);
        dataPart->SetElements(partTestSupport::MakeMixedElements().p());
        dataPart->SetNodes(partTestSupport::MakeNodes(p).p());
        part->SetDataPart(dataPart.p());
        partTestSupport::SetMixedRenderData(part, p);
        // Comes after the nodes and render data are in place. The particle trace test depends on
        // this box to tell that its seeds lie outside the model.
        part->ComputeBoundingBox(true);
        frame->SetNumParts(1);
        frame->SetPart(0, part);
    }
    return frameSet;
}

int FrameDerivedAddPlane(XQFrameSet* frameSet, const XQVector& point, const XQVector& normal, bool clipping)
{
    // Only registers the plane with the manager; nothing is cut until one of the update calls
    // runs. The returned index counts from 0, while the log messages number planes from 1, so
    // index 0 is "Cut plane (1)".
    XQCutPlaneManager* manager = frameSet->GetCutPlaneManager();
    const int index = manager->Add(-1, false);
    manager->SetPos(index, point);
    manager->SetNormal(index, normal);
    // Clipping sits in the plane's attributes, not in its parameters like position and normal.
    manager->GetAttributes(index)->clipping = clipping;
    return index;
}

int FrameDerivedCount(zrf::LogCaptureScope& capture, const char* text)
{
    // Counts messages that contain the text, each at most once. The capture keeps collecting from
    // its construction on, so results are running totals: a test that expects 2 and later 3 is
    // checking for one further computation.
    int count = 0;
    for (const zrf::String& message : capture.messages()) {
        count += message.find(zrf::String(text)) != zrf::String::npos ? 1 : 0;
    }
    return count;
}

// Smallest and largest x of the pieces' vertices (untransformed) of a displayed plane.
std::pair<float, float> FrameDerivedXRange(const XQDisplayCutPlane* display)
{
    // The limits start inverted, so a display without vertices returns 1e30 and -1e30 and fails a
    // comparison with a real position instead of passing by accident.
    float lo = 1e30f;
    float hi = -1e30f;
    for (int r = 0; r < display->GetNumFeatureExtractionResults(); ++r) {
        const zrf::Array<zrf::Vec3f>* vertices = display->GetFeatureExtractionResults(r)->m_vertices.p();
        // A piece may have no vertex array, which the null test in the loop condition skips. The
        // piece's transformation matrix is not applied here.
        for (size_t i = 0; vertices && i < vertices->size(); ++i) {
            lo = std::min(lo, (*vertices)[i].x());
            hi = std::max(hi, (*vertices)[i].x());
        }
    }
    return {lo, hi};
}

// A reader of interface type 1 or 2 that serves one fixed cutting plane and fixed particle traces.
class FrameDerivedReader : public XQDataInterface
{
public:
    // The type decides which precomputed results the frame asks for: the tests below use 2 for
    // cutting planes and 1 for particle traces.
    explicit FrameDerivedReader(int type) : XQDataInterface(type) {}
    XQDataInterfaceInfo GetInfo() const override { return XQDataInterfaceInfo(); }
    bool IsDatabase(const XQStringArray&) const override { return false; }
    // The new reader takes over the type only; its served trace and call counters start from their
    // defaults.
    XQDataInterface* CreateInterface() const override { return new FrameDerivedReader(GetType()); }
    bool Open(const XQStringArray&, XQProgress*, XQError*) override { return true; }
    bool GetMetaData(XQDatabaseMetaData*, XQProgress*, XQError*) override { return true; }
    bool GetCutPlane(const XQCutPlaneParameters&, int, XQFeatureExtractionResultPtrArray* results, XQCutPlaneGrid**,
                     XQProgress*, XQError*) override
    {
        // Counted before the decision to serve, so a refused request shows in the counter too.
        ++cutPlaneCalls;
        if (!serveCutPlane) {
            return false;
        }
        // The piece has no geometry. It is enough for a test that checks the number of pieces, but
        // not for one that measures positions.
        results->Add(new XQFeatureExtractionResult);
        return true;
    }
    bool GetParticleTrace(int, int traceID, const XQParticleTraceParameters&, int, XQParticleTraceData* trace,
                          XQProgress*, XQError*) override
    {
        // Refused traces count as well, so the counter tells how many traces were asked for, not
        // how many were delivered.
        ++traceCalls;
        if (traceID != servedTrace) {
            return false;
        }
        trace->Configure(true, false, false, 2);
        // Two points at times 0 and 1. The trace test finds exactly these again as a point count
        // of 2 and a time range from 0 to 1.
        trace->SetTimeValue(trace->AddPoint(XQVector(0, 0, 0)), 0.0);
        trace->SetTimeValue(trace->AddPoint(XQVector(1, 0, 0)), 1.0);
        return true;
    }

    bool serveCutPlane = true;
    int servedTrace = 0;
    int cutPlaneCalls = 0;
    int traceCalls = 0;
};

} // namespace

TEST(XQFrameDerived, CutPlanesRecomputeOnlyWhatChanged)
{
    zrf::ref<XQFrameSet> frameSet = FrameDerivedFrameSet(2);
    zrf::LogCaptureScope capture("", zrf::Logger::LEVEL_INFO);
    const int a = FrameDerivedAddPlane(frameSet.p(), XQVector(0.5, 0, 0), XQVector(1, 0, 0), false);
    const int b = FrameDerivedAddPlane(frameSet.p(), XQVector(0, 0.5, 0), XQVector(0, 1, 0), false);

    // The frame argument accepts -1 for all frames or an index from 0 to count - 1. With two
    // frames, -2 and 2 are both out of range: the call returns false and creates no display
    // planes.
    EXPECT_FALSE(frameSet->UpdateCutPlanes(-2, false, nullptr));
    EXPECT_FALSE(frameSet->UpdateCutPlanes(2, false, nullptr));
    EXPECT_EQ(frameSet->GetFrame(0)->GetNumCutPlanes(), 0);
    EXPECT_TRUE(frameSet->UpdateCutPlanes(-1, false, nullptr));
    for (int f = 0; f < 2; ++f) {
        ASSERT_EQ(frameSet->GetFrame(f)->GetNumCutPlanes(), 2);
        EXPECT_GT(frameSet->GetFrame(f)->GetCutPlane(0)->GetNumFeatureExtractionResults(), 0);
    }
    // Two frames with one computation each give 2 messages per plane.
    EXPECT_EQ(FrameDerivedCount(capture, "Cut plane (1) computed"), 2);
    EXPECT_EQ(FrameDerivedCount(capture, "Cut plane (2) computed"), 2);

    // Colour only: nothing.
    frameSet->GetCutPlaneManager()->GetAttributes(a)->surfaceColor = XQByteColor(1, 2, 3);
    // The return value tells whether anything was computed, so a change of colour alone must give
    // false.
    EXPECT_FALSE(frameSet->UpdateCutPlanes(-1, false, nullptr));
    // A non-clipping plane moved: only that plane.
    frameSet->GetCutPlaneManager()->SetPos(b, XQVector(0, 0.25, 0));
    // Only frame 0 is updated, so the total for plane 2 rises from 2 to 3 while plane 1 stays at
    // 2.
    EXPECT_TRUE(frameSet->UpdateCutPlanes(0, false, nullptr));
    EXPECT_EQ(FrameDerivedCount(capture, "Cut plane (1) computed"), 2);
    EXPECT_EQ(FrameDerivedCount(capture, "Cut plane (2) computed"), 3);
    // A clipping plane moved: every plane of the frame.
    frameSet->GetCutPlaneManager()->GetAttributes(a)->clipping = true;
    frameSet->GetCutPlaneManager()->SetPos(a, XQVector(0.75, 0, 0));
    // Only frame 1 is updated, which raises each total by one: plane 1 from 2 to 3, plane 2 from 3
    // to 4.
    EXPECT_TRUE(frameSet->UpdateCutPlanes(1, false, nullptr));
    EXPECT_EQ(FrameDerivedCount(capture, "Cut plane (1) computed"), 3);
    EXPECT_EQ(FrameDerivedCount(capture, "Cut plane (2) computed"), 4);

    // The clipping data hold exactly that frame's clipping planes, also when nothing is recomputed.
    frameSet->UpdateCutIsoParticle(1);
    // Plane a clips and plane b does not, hence one stored clip plane.
    EXPECT_EQ(frameSet->GetClippingData().storedCuttingPlaneClipPlanes().planeCount(), 1u);
}

// Beside its parameters, a derived object of any kind follows what it is computed over: an update that finds the
// frame's state and parts as they were computes nothing; a new state, or nodes that moved, compute every object of
// the kind once. Two objects of each kind.
TEST(XQFrameDerived, DerivedObjectsAreComputedAgainOnceWhatTheyAreComputedOverChanged)
{
    // One row of the table below: how to add two objects of a kind, how to update them in frame 0,
    // and which log text shows that each was computed. The members are plain function pointers, so
    // the lambdas cannot capture anything and receive the frame set as an argument.
    struct Kind
    {
        const char* name;
        const char* computed[2];
        void (*add)(XQFrameSet* frameSet);
        bool (*update)(XQFrameSet* frameSet);
    };
    // The order matters: the end of the test picks the cut surfaces as kinds[3], so a row inserted
    // before them needs that index changed.
    const Kind kinds[] = {
        {"cutting planes",
         {"Cut plane (1) computed", "Cut plane (2) computed"},
         [](XQFrameSet* frameSet) {
             // Neither plane clips, because a moved clipping plane would make the other one
             // recompute as well and blur the counts.
             FrameDerivedAddPlane(frameSet, XQVector(0.5, 0, 0), XQVector(1, 0, 0), false);
             FrameDerivedAddPlane(frameSet, XQVector(0, 0.5, 0), XQVector(0, 1, 0), false);
         },
         [](XQFrameSet* frameSet) { return frameSet->UpdateCutPlanes(0, false, nullptr); }},
        {"isosurfaces",
         {"Iso surface (1) computed", "Iso surface (2) computed"},
         [](XQFrameSet* frameSet) {
             XQIsoSurfaceManager* manager = frameSet->GetIsoSurfaceManager();
             for (const double value : {0.25, 0.75}) {
                 const int index = manager->Add(-1, false);
                 manager->SetIsoScalarID(index, XQResultID(1, -1));
                 manager->SetIsoScalarValue(index, value);
             }
         },
         [](XQFrameSet* frameSet) { return frameSet->UpdateIsoSurfaces(0, false, nullptr); }},
        {"isovolumes",
         {"Iso volume (1) computed", "Iso volume (2) computed"},
         [](XQFrameSet* frameSet) {
             XQIsoVolumeManager* manager = frameSet->GetIsoVolumeManager();
             for (const double value : {0.25, 0.75}) {
                 const int index = manager->Add(-1, false);
                 manager->SetIsoScalarID(index, XQResultID(1, -1));
                 manager->SetMinIsoScalarValue(index, value);
                 // Gives the ranges 0.25 to 0.75 and 0.75 to 1.25.
                 manager->SetMaxIsoScalarValue(index, value + 0.5);
             }
         },
         [](XQFrameSet* frameSet) { return frameSet->UpdateIsoVolumes(0, false, nullptr); }},
        {"cut surfaces",
         {"cut surface (1) computed", "cut surface (2) computed"},
         [](XQFrameSet* frameSet) {
             XQCutSurfaceManager* manager = frameSet->GetCutSurfaceManager();
             // One triangle lies in the plane of the part's triangles, the other 0.5 above it.
             // Both are expected to log a computation, wherever they lie.
             for (const double z : {0.0, 0.5}) {
                 XQCutSurfaceParameters* parameters = manager->GetParameters(manager->Add(-1, false));
                 // Created inside the loop so that each surface has its own nodes. The last part
                 // of the test needs this to mark one surface's nodes as modified without the
                 // other's.
                 zrf::ref<XQNodes> nodes = new XQNodes(false);
                 for (const XQVector& p : {XQVector(0.2, 0.2, z), XQVector(0.8, 0.2, z), XQVector(0.2, 0.8, z)}) {
                     nodes->AddGrow(p, -1);
                 }
                 zrf::ref<XQIFS> faces = new XQIFS;
                 // Indices into the three nodes just added, in the order they were added.
                 const int triangle[3] = {0, 1, 2};
                 faces->AddGrowPolygon(triangle, 3, -1);
                 parameters->SetIFS(faces.p());
                 parameters->SetNodes(nodes.p());
             }
         },
         [](XQFrameSet* frameSet) { return frameSet->UpdateCutSurfaces(0, false, nullptr); }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // A new frame set and a new capture for each kind, so the totals start at zero and no
        // object of the previous kind is left.
        zrf::ref<XQFrameSet> frameSet = FrameDerivedFrameSet(1);
        zrf::LogCaptureScope capture("", zrf::Logger::LEVEL_INFO);
        kind.add(frameSet.p());
        XQFrame* frame = frameSet->GetFrame(0);
        // Searches all captured messages again at each call and adds up both objects, so the
        // expected totals grow by two per change: 2, 4, 6.
        const auto computations = [&capture, &kind] {
            return FrameDerivedCount(capture, kind.computed[0]) + FrameDerivedCount(capture, kind.computed[1]);
        };
        ASSERT_TRUE(kind.update(frameSet.p()));
        // Each change is followed by two updates: the first must compute, the second must find
        // everything up to date. Without the second, an update that always recomputes would go
        // unnoticed.
        EXPECT_FALSE(kind.update(frameSet.p()));
        EXPECT_EQ(2, computations());

        // The new state has ID 10, the same as frame 0 already had, so the recomputation has to
        // come from the state object being set and not from a different ID.
        zrf::ref<XQDataState> state = new XQDataState;
        state->SetID(10);
        frame->SetDataState(state.p());
        EXPECT_TRUE(kind.update(frameSet.p())) << "a new state";
        EXPECT_FALSE(kind.update(frameSet.p()));
        EXPECT_EQ(4, computations());

        // No coordinate changes here. Marking the nodes as modified is enough, so code that moves
        // nodes in place must call this for derived objects to follow.
        frame->GetPart(0)->GetNodes()->Modified();
        EXPECT_TRUE(kind.update(frameSet.p())) << "nodes moved";
        EXPECT_FALSE(kind.update(frameSet.p()));
        EXPECT_EQ(6, computations());
    }

    // A cut surface follows its own nodes as well, which may move in place: only the surface whose nodes moved is
    // sampled again.
    const Kind& surfaces = kinds[3];
    zrf::ref<XQFrameSet> frameSet = FrameDerivedFrameSet(1);
    zrf::LogCaptureScope capture("", zrf::Logger::LEVEL_INFO);
    surfaces.add(frameSet.p());
    ASSERT_TRUE(surfaces.update(frameSet.p()));
    // Index 1 is the surface logged as (2). The first update computed both once; this one adds a
    // computation for the second only, giving totals of 1 and 2.
    frameSet->GetCutSurfaceManager()->GetParameters(1)->GetNodes()->Modified();
    EXPECT_TRUE(surfaces.update(frameSet.p()));
    EXPECT_FALSE(surfaces.update(frameSet.p()));
    EXPECT_EQ(1, FrameDerivedCount(capture, surfaces.computed[0]));
    EXPECT_EQ(2, FrameDerivedCount(capture, surfaces.computed[1]));
}

TEST(XQFrameDerived, PerFrameMatricesApplyOnlyToFramesTheyName)
{
    zrf::ref<XQFrameSet> frameSet = FrameDerivedFrameSet(3);
    const int index = FrameDerivedAddPlane(frameSet.p(), XQVector(0.5, 0, 0), XQVector(1, 0, 0), false);
    XQMatrix4 shift;
    shift.LoadIdentity();
    shift.Translate(0.25, 0, 0);
    // Two matrices for three frames: frames 0 and 1 have one each, frame 2 has none.
    XQMatrix4Array matrices;
    matrices.AddGrow(shift);
    matrices.AddGrow(shift);
    // The parameters are changed in a copy and given back through the manager's SetParameters.
    XQCutPlaneParameters parameters = *frameSet->GetCutPlaneManager()->GetParameters(index);
    parameters.SetPerFrameTransformationMatrices(matrices);
    frameSet->GetCutPlaneManager()->SetParameters(index, parameters);
    ASSERT_TRUE(frameSet->UpdateCutPlanes(-1, false, nullptr));
    // The stored plane at x = 0.5 shifted by 0.25 gives 0.75 for frames 0 and 1; frame 2 keeps
    // 0.5.
    const float expected[3] = {0.75f, 0.75f, 0.5f};
    for (int f = 0; f < 3; ++f) {
        const std::pair<float, float> range = FrameDerivedXRange(frameSet->GetFrame(f)->GetCutPlane(0));
        // The plane is perpendicular to x, so all cut vertices share one x, and the smallest and
        // largest must both match it.
        EXPECT_NEAR(range.first, expected[f], 1e-5f) << f;
        EXPECT_NEAR(range.second, expected[f], 1e-5f) << f;
    }
    // A frame its frame set does not hold uses the stored plane.
    XQFrame* loose = frameSet->GetFrame(0)->Clone();
    // The clone knows the frame set as its parent but sits in none of its slots, so no matrix
    // belongs to it. If it were taken for frame 0, from which it was cloned, the cut would lie at
    // 0.75.
    loose->SetParent(frameSet.p());
    XQDisplayCutPlane display;
    for (int i = 0; i < loose->GetNumParts(); ++i) {
        ASSERT_NE(loose->GetPart(i), nullptr);
    }
    // Calls the frame directly, since the frame set's update reaches only the frames it holds.
    loose->ComputeCutPlane(*frameSet->GetCutPlaneManager()->GetParameters(index), 0, &display, nullptr);
    const std::pair<float, float> range = FrameDerivedXRange(&display);
    EXPECT_NEAR(range.first, 0.5f, 1e-5f);
    // The clone was never put into the frame set, so the test has to delete it.
    delete loose;
}

TEST(XQFrameDerived, VisiblePartsOnlyAndMirrorPieces)
{
    zrf::ref<XQFrameSet> frameSet = FrameDerivedFrameSet(1);
    frameSet->GetAttributes().m_showUndeformedModel = true;
    const int index = FrameDerivedAddPlane(frameSet.p(), XQVector(0.5, 0, 0), XQVector(1, 0, 0), false);
    XQCutPlaneParameters parameters = *frameSet->GetCutPlaneManager()->GetParameters(index);
    parameters.SetVisiblePartsOnly(true);
    parameters.SetAlsoComputeForUndeformedModel(true);
    frameSet->GetCutPlaneManager()->SetParameters(index, parameters);
    // This is the only part. With the plane limited to visible parts nothing is left to cut, also
    // with the undeformed model requested.
    frameSet->GetPartAttributes(0)->GetPartAttributes().SetVisible(false);
    frameSet->UpdateCutPlanes(0, false, nullptr);
    EXPECT_EQ(frameSet->GetFrame(0)->GetCutPlane(0)->GetNumFeatureExtractionResults(), 0);

    frameSet->GetPartAttributes(0)->GetPartAttributes().SetVisible(true);
    // Since the last update only the part's visibility has changed, neither the plane nor the
    // nodes. This call passes true as its second argument, unlike the others in this test.
    frameSet->UpdateCutPlanes(0, true, nullptr);
    const int plain = frameSet->GetFrame(0)->GetCutPlane(0)->GetNumFeatureExtractionResults();
    EXPECT_GT(plain, 0);

    // Mirror about x = 0: the copy's pieces are cut by the plane carried back (x = -0.5 -> none here, the
    // mixed part lies at x >= 0), so use a plane through both: x = 0.5 mirrored is x = -0.5.
    XQMirrorHandler* handler = frameSet->GetMirrorHandler();
    handler->SetPlane(1, XQPlane(1, 0, 0, 0));
    handler->SetReflectionSymmetry(true);
    handler->SetNumRepeats(1);
    handler->SetMirrorDrawing(true);
    parameters.SetPos(XQVector(-0.5, 0, 0));
    frameSet->GetCutPlaneManager()->SetParameters(index, parameters);
    frameSet->UpdateCutPlanes(0, false, nullptr);
    const XQDisplayCutPlane* display = frameSet->GetFrame(0)->GetCutPlane(0);
    ASSERT_GT(display->GetNumFeatureExtractionResults(), 0);
    // Guards the loop below: if no piece carried a mirror matrix, the position check inside would
    // never run and the test would pass without testing anything.
    bool mirrored = false;
    for (int r = 0; r < display->GetNumFeatureExtractionResults(); ++r) {
        const XQFeatureExtractionResult* piece = display->GetFeatureExtractionResults(r);
        // Pieces of the original carry the identity matrix; any other matrix marks a piece of the
        // mirrored copy.
        if (piece->m_transformationMatrix != zrf::Mat4d::IDENTITY) {
            mirrored = true;
            // The copy's piece at x = 0.5 in the model shows at x = -0.5 through its mirror matrix.
            zrf::Vec3d p((*piece->m_vertices)[0].x(), 0, 0);
            // The reflection about x = 0 only changes the sign of x, so y and z can be left at
            // zero: a vertex at 0.5 goes to -0.5.
            p.transformPoint(piece->m_transformationMatrix);
            EXPECT_NEAR(p.x(), -0.5, 1e-5);
        }
    }
    EXPECT_TRUE(mirrored);
}

TEST(XQFrameDerived, PrecomputedCutPlaneFromTheReader)
{
    zrf::ref<XQFrameSet> frameSet = FrameDerivedFrameSet(1);
    // The plain pointer is kept so that the call counter can be read after the database has been
    // given the reader.
    auto* reader = new FrameDerivedReader(2);
    zrf::ref<XQDatabase> database = new XQDatabase(reader);
    frameSet->SetDatabase(database.p());
    FrameDerivedAddPlane(frameSet.p(), XQVector(0.5, 0, 0), XQVector(1, 0, 0), false);
    zrf::LogCaptureScope capture("", zrf::Logger::LEVEL_INFO);
    EXPECT_TRUE(frameSet->UpdateCutPlanes(0, false, nullptr));
    // One plane in one frame makes one request. The missing "computed" message shows that the
    // served piece replaces the frame's own cut, and the single result is the piece the reader
    // added.
    EXPECT_EQ(reader->cutPlaneCalls, 1);
    EXPECT_EQ(FrameDerivedCount(capture, "Pre-computed cutplane read from interface."), 1);
    EXPECT_EQ(FrameDerivedCount(capture, "Cut plane (1) computed"), 0);
    EXPECT_EQ(frameSet->GetFrame(0)->GetCutPlane(0)->GetNumFeatureExtractionResults(), 1);
    // Locals are destroyed in reverse order, so the database reference goes before the frame set.
    // Detaching it first keeps the frame set from referring to it at that point.
    frameSet->SetDatabase(nullptr);
}

TEST(XQFrameDerived, ParticleTracesFromTheReaderAndOutsideTheModel)
{
    zrf::ref<XQFrameSet> frameSet = FrameDerivedFrameSet(1);
    XQFrame* frame = frameSet->GetFrame(0);
    auto* group = new XQParticleTraceGroup;
    group->SetID(4);
    // Two seeds far from the part, which lies near the origin, give the group two traces.
    XQVectorArray seeds;
    seeds.AddGrow(XQVector(50, 50, 50));
    seeds.AddGrow(XQVector(60, 50, 50));
    group->SetSeedPoints(seeds);
    frameSet->GetParticleTraceManager()->AddGroup(group);
    // Creates the frame's display traces, one per seed, without computing them. It has to run
    // before GetParticleTrace is used below.
    frame->SyncDisplayParticleTracesWithManager(frameSet->GetParticleTraceManager());
    ASSERT_EQ(frame->GetNumParticleTraces(), 2);

    // Outside every part's box: no trace.
    EXPECT_FALSE(frame->ComputeParticleTrace(*group->internal_GetParticleTraceParameters(0), frame->GetParticleTrace(0)));
    EXPECT_EQ(frame->GetParticleTrace(0)->GetData(), nullptr);

    // Without a reader, and with the container reader, nothing is read.
    EXPECT_FALSE(frame->LoadPrecomputedParticleTraces(frameSet->GetParticleTraceManager(), false, nullptr));
    auto* container = new FrameDerivedReader(2);
    zrf::ref<XQDatabase> containerDatabase = new XQDatabase(container);
    frameSet->SetDatabase(containerDatabase.p());
    EXPECT_FALSE(frame->LoadPrecomputedParticleTraces(frameSet->GetParticleTraceManager(), false, nullptr));
    // The counter shows that a reader of type 2 is not even asked, rather than asked and refusing.
    EXPECT_EQ(container->traceCalls, 0);

    // The block-file reader: trace 0 up to date, trace 1 read.
    auto* reader = new FrameDerivedReader(1);
    reader->servedTrace = 1;
    zrf::ref<XQDatabase> database = new XQDatabase(reader);
    frameSet->SetDatabase(database.p());
    // Marks trace 0 as already computed with its current parameters, so loading passes over it and
    // the reader gets a single call, for trace 1.
    frame->GetParticleTrace(0)->SetComputedParameters(*group->internal_GetParticleTraceParameters(0), false);
    zrf::LogCaptureScope capture("", zrf::Logger::LEVEL_INFO);
    EXPECT_FALSE(frame->LoadPrecomputedParticleTraces(frameSet->GetParticleTraceManager(), false, nullptr));
    EXPECT_EQ(reader->traceCalls, 1);
    EXPECT_EQ(FrameDerivedCount(capture, "Some pre-computed particle trace(s) read from interface."), 1);
    ASSERT_NE(frame->GetParticleTrace(1)->GetData(), nullptr);
    EXPECT_EQ(frame->GetParticleTrace(1)->GetData()->GetNumPoints(), 2);
    // Trace 0 still has no data, so the range comes from trace 1 alone.
    const XQRealRange range = frame->GetParticleTraceTimeRange();
    EXPECT_EQ(range.GetMin(), 0.0);
    EXPECT_EQ(range.GetMax(), 1.0);
    frameSet->SetDatabase(nullptr);
}

TEST(XQFrameDerived, WithoutGroupsEveryFramesTracesAreDeleted)
{
    zrf::ref<XQFrameSet> frameSet = FrameDerivedFrameSet(2);
    auto* group = new XQParticleTraceGroup;
    group->SetID(1);
    XQVectorArray seeds;
    seeds.AddGrow(XQVector(50, 50, 50));
    group->SetSeedPoints(seeds);
    frameSet->GetParticleTraceManager()->AddGroup(group);
    // Gives each frame one display trace, so that there is something to delete in both.
    for (int f = 0; f < 2; ++f) {
        frameSet->GetFrame(f)->SyncDisplayParticleTracesWithManager(frameSet->GetParticleTraceManager());
        ASSERT_EQ(frameSet->GetFrame(f)->GetNumParticleTraces(), 1);
    }
    frameSet->GetParticleTraceManager()->RemoveAllGroups();
    // The argument -1 reaches both frames. The result is false because nothing was computed,
    // although the traces are deleted; a caller cannot take false to mean that the frames are
    // unchanged.
    EXPECT_FALSE(frameSet->UpdateParticleTraces(-1, false, nullptr));
    EXPECT_EQ(frameSet->GetFrame(0)->GetNumParticleTraces(), 0);
    EXPECT_EQ(frameSet->GetFrame(1)->GetNumParticleTraces(), 0);
}
