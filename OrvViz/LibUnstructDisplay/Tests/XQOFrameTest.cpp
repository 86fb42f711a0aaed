/*
 * Checks what a frame answers about its state, parts, value ranges, bounding boxes and render
 * model, and how a frame set keeps part attributes and deletes frames. Most cases build a small
 * frame, by hand or through FrameSetWithFrame, change one setting and compare the answer with a
 * value worked out independently. Parts and frames are raw pointers whose ownership passes to the
 * frame or set that accepts them, while states, results and zrf objects are counted references.
 * The mirror cases rebuild the expected matrices from the mirror handler, so they also fix the
 * multiplication order that the boxes and the render copies must share.
 */
#include "LibUnstructDisplay/Tests/XQOPartTestSupport.h"

#include "LibRender/zrfRenderStateFrontFace.h"
#include "LibRender/zrfRenderStateSet.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOMirrorHandler.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQPartInstanceIDArray.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibViewing/zrfEffect.h"
#include "LibViewing/zrfModelBasicList.h"
#include "LibViewing/zrfPart.h"
#include "LibViewing/zrfTransform.h"

#include <gtest/gtest.h>

#include <memory>

using partTestSupport::FrameSetWithFrame;

namespace {

// Registers an info record with the database and returns a state of the same id. The state itself
// is given no time, so a frame can learn it only by going through the database to the record with
// the matching id. Each call on one database therefore needs an id of its own.
zrf::ref<XQDataState> FrameTestState(XQDatabase* database, int id, int referenceType, double value)
{
    auto* info = new XQDataStateInfo;
    info->m_id = id;
    info->m_referenceType = referenceType;
    info->m_referenceValue = value;
    database->GetMetaData()->m_stateInfos.Add(info);
    zrf::ref<XQDataState> state = new XQDataState;
    state->SetID(id);
    state->SetDatabase(database);
    return state;
}

// Counts its deletions.
class FrameTestCountedFrame : public XQFrame
{
public:
    explicit FrameTestCountedFrame(int* deleted) : m_deleted(deleted) {}
    ~FrameTestCountedFrame() override { ++*m_deleted; }

private:
    // Borrowed and written from the destructor, so the integer must outlive the frames that point
    // to it, including those a frame set still holds when the test ends.
    int* m_deleted;
};

// Counts the calls of the attribute hook and then forwards to the base class, so the set behaves
// as it would without the counting.
class FrameTestHookedSet : public XQFrameSet
{
public:
    void OnNewPartAttributes(XQFrameSetPartAttributes* attributes) override
    {
        ++newAttributes;
        XQFrameSet::OnNewPartAttributes(attributes);
    }
    int newAttributes = 0;
};

// Builds a bare part with no geometry. The id takes the state first and the part id last; the
// default state of -1 suits tests that do not care about it. The caller owns the part until a
// frame accepts it.
XQPart* FrameTestPart(int partID, int stateID = -1)
{
    auto* part = new XQPart;
    part->SetID(XQPartInstanceID(stateID, 0, 0, partID));
    return part;
}

} // namespace

TEST(XQFrame, StateIDTimeAndIndex)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    auto* frame = new XQFrame;
    frame->SetDataStateID(10);
    frame->SetFrameType(XQ_FRAME_MODE_SHAPE);
    EXPECT_EQ(frame->GetDataStateID(), 10);
    frameSet->SetNumFrames(4);
    frameSet->SetFrame(3, frame);
    // A mode shape frame adds its index in the set to the stored state id: 10 + 3 = 13. The sum is
    // formed on reading, which is why the stored 10 comes back below once the type changes.
    EXPECT_EQ(frame->GetDataStateID(), 13);
    EXPECT_EQ(frame->GetFrameIndex(), 3);
    frame->SetFrameType(XQ_FRAME_STATE);
    EXPECT_EQ(frame->GetDataStateID(), 10);

    zrf::ref<XQDatabase> database = new XQDatabase(nullptr);
    // The largest finite double stands for "no time". It is returned without a data state, and
    // also for the state with reference type 2, although that record holds the value 3.0. The
    // record with reference type 0 yields its value, 2.5.
    EXPECT_EQ(frame->GetTime(), 1.7976931348623157e308);
    frame->SetDataState(FrameTestState(database.p(), 5, 2, 3.0).p());
    EXPECT_EQ(frame->GetTime(), 1.7976931348623157e308);
    frame->SetDataState(FrameTestState(database.p(), 6, 0, 2.5).p());
    EXPECT_EQ(frame->GetTime(), 2.5);
    // The reference returned by the helper dies at the end of its statement, so a count of 1 means
    // that the frame alone keeps the state alive.
    EXPECT_EQ(frame->GetDataState()->refCount(), 1);
}

TEST(XQFrame, PartsSlotsAndEqualParts)
{
    XQFrame frame;
    EXPECT_EQ(frame.AddPart(FrameTestPart(1, 0)), 0);
    XQPart* twin = FrameTestPart(1, 7); // same part, another state
    // Equality of parts ignores the state id, so the twin is refused with -1 and the frame keeps
    // one part. The refused part still gets its parent frame set, but ownership stays with the
    // caller, hence the delete below.
    EXPECT_EQ(frame.AddPart(twin), -1);
    EXPECT_EQ(twin->GetParentFrame(), &frame);
    EXPECT_EQ(frame.GetNumParts(), 1);
    delete twin;

    // A null part is accepted and takes up slot 1, so the next part lands in slot 2. Slot numbers
    // count empty slots too, and GetPart may return null for a valid index.
    EXPECT_EQ(frame.AddPart(nullptr), 1);
    EXPECT_EQ(frame.AddPart(FrameTestPart(3)), 2);
    EXPECT_EQ(frame.GetPart(2)->GetPartIndex(), 2);
    XQPartInstanceIDArray ids;
    // The range -1 to -1 asks for all slots. The result stays aligned with the slots: the empty
    // one yields an id whose fields are all -1 instead of being skipped.
    ASSERT_TRUE(frame.GetPartIDs(-1, -1, &ids));
    ASSERT_EQ(ids.GetNumItems(), 3);
    EXPECT_EQ(ids.Get(0).GetPartID(), 1);
    EXPECT_EQ(ids.Get(1).GetPartID(), -1);
    EXPECT_EQ(ids.Get(1).GetGeometryID(), -1);
    EXPECT_EQ(ids.Get(1).GetFEMModelID(), -1);
    EXPECT_EQ(ids.Get(1).GetStateID(), -1);
    // Index 3 lies past the last slot, 2. The call fails as a whole and empties the array, so the
    // three ids from the call before do not linger. A range whose first index exceeds its last
    // fails as well.
    EXPECT_FALSE(frame.GetPartIDs(1, 3, &ids));
    EXPECT_EQ(ids.GetNumItems(), 0);
    EXPECT_FALSE(frame.GetPartIDs(2, 1, &ids));

    // A -1 in the id searched for matches any value: the third field is -1 here while the part
    // holds 0. A field that is set must agree, so the 1 in the second field finds nothing in the
    // next check.
    EXPECT_EQ(frame.GetPartByID(XQPartInstanceID(-1, 0, -1, 3)), frame.GetPart(2));
    EXPECT_EQ(frame.GetPartByID(XQPartInstanceID(-1, 1, 0, 3)), nullptr);
    // Stealing hands the part to the caller, who must delete it, and leaves a null slot behind
    // instead of moving later parts down.
    XQPart* stolen = frame.StealPart(2);
    EXPECT_EQ(frame.GetPart(2), nullptr);
    delete stolen;
    ASSERT_TRUE(frame.SetNumParts(1));
    EXPECT_EQ(frame.GetNumParts(), 1);
}

TEST(XQFrame, CloneKeepsPartsNotTheFactor)
{
    FrameSetWithFrame f;
    XQPart* part = f.AddMixedPart();
    XQFrame* frame = f.Frame();
    frame->SetModeShapeInterpolationFactor(0.5f);
    frame->SetDataStateID(4);
    frame->SetFrameType(XQ_FRAME_INTERSTATE);
    zrf::ref<XQDataState> state = new XQDataState;
    frame->SetDataState(state.p());
    // The caller owns the clone. It names the same frame set as its parent without taking a slot
    // there, so the set will not delete it.
    const std::unique_ptr<XQFrame> clone(frame->Clone());
    EXPECT_EQ(clone->GetModeShapeInterpolationFactor(), 1.0f);
    EXPECT_EQ(clone->GetNumCutPlanes(), 0);
    EXPECT_EQ(clone->GetParent(), f.frameSet.p());
    EXPECT_EQ(clone->GetFrameType(), XQ_FRAME_INTERSTATE);
    EXPECT_EQ(clone->GetDataState(), state.p());
    // Three holders: the local reference, the original frame and the clone. The state is shared,
    // not copied.
    EXPECT_EQ(state->refCount(), 3);
    ASSERT_EQ(clone->GetNumParts(), 1);
    const XQPart* copy = clone->GetPart(0);
    // The clone has a part object of its own, with the clone as its parent frame, but that part
    // points to the same nodes and visualization data as the original. Changing those through
    // either part shows in both.
    ASSERT_NE(copy, part);
    EXPECT_EQ(copy->GetParentFrame(), clone.get());
    EXPECT_EQ(copy->GetVizDataIFS(), part->GetVizDataIFS());
    EXPECT_EQ(copy->GetNodes(), part->GetNodes());
    EXPECT_EQ(copy->GetPartIndex(), 0);
    EXPECT_EQ(clone->GetNumPolygons(), 4);
    EXPECT_EQ(clone->GetNumElements(), 4);
}

TEST(XQFrame, ScalarRangeIsMergedNeverNarrowed)
{
    FrameSetWithFrame f;
    XQPart* part = f.AddMixedPart();
    zrf::ref<XQDataPartScalarResult> data = new XQDataPartScalarResult;
    XQRealArray values;
    for (double v : {0.25, 0.5, 0.75, 0.5, 0.5}) {
        values.AddGrow(v);
    }
    data->CopyResults(values);
    data->SetResultMapping(XQFEM_RESMAPPING_NODES);
    zrf::ref<XQPartScalarResult> scalar = new XQPartScalarResult;
    scalar->SetID(XQResultID(2, -1));
    scalar->SetDataScalarPart(data.p());
    part->SetScalarResult(scalar.p());

    XQRealMinMax range;
    // Presets the range to [0, 1], wider than the data's [0.25, 0.75]. The call must merge into
    // what it is given, so both ends stay; after a reset the same call yields the data's own
    // minimum. A caller who wants the frame's range alone must reset first.
    range.Update(0.0, -1);
    range.Update(1.0, -1);
    ASSERT_TRUE(f.Frame()->GetScalarMinMax(XQResultID(2, -1), &range));
    EXPECT_EQ(range.GetMin(), 0.0);
    EXPECT_EQ(range.GetMax(), 1.0);
    range.Reset();
    ASSERT_TRUE(f.Frame()->GetScalarMinMax(XQResultID(2, -1), &range));
    EXPECT_EQ(range.GetMin(), 0.25);
    range.Reset();
    // No part holds a scalar result with id 3, which is reported by the return value.
    EXPECT_FALSE(f.Frame()->GetScalarMinMax(XQResultID(3, -1), &range));
}

TEST(XQFrame, BoxesOfPartsAndTheCache)
{
    FrameSetWithFrame f(2);
    f.AddMixedPart(0);
    f.AddMixedPart(1, 2);
    f.Attributes(1).GetPartAttributes().SetTransformations(true);
    // Moves the second part by 5 along z while the first stays at z = 0. The box therefore reaches
    // z = 5 when part transformations count, and z = 0 when the first flag leaves them out.
    XQMatrix4 moved;
    moved.LoadIdentity();
    moved.Translate(0, 0, 5);
    f.Attributes(1).SetTransformationMatrix(&moved);
    XQBox box;
    ASSERT_TRUE(f.Frame()->GetBoundingBox(&box, false, true, false));
    EXPECT_EQ(box.GetMax(), XQVector(2, 1, 5));
    ASSERT_TRUE(f.Frame()->GetBoundingBox(&box, true, true, false));
    EXPECT_EQ(box.GetMax(), XQVector(2, 1, 0));
    ASSERT_TRUE(f.Frame()->UpdateBoundingBox(true));
    // Without mirror drawing the mirror copies add nothing, master plane or not.
    f.frameSet->GetMirrorHandler()->SetMasterPlane(XQPlane(1, 0, 0, 0));
    XQBox mirrored;
    ASSERT_TRUE(f.Frame()->GetBoundingBox(&mirrored, false, true, true));
    ASSERT_TRUE(f.Frame()->GetBoundingBox(&box, false, true, false));
    EXPECT_EQ(mirrored, box);
    // With mirror drawing across x = 0 the box reaches x = -2.
    f.frameSet->GetMirrorHandler()->SetMirrorDrawing(true);
    // With no repeats the master plane gives the one mirror copy. The parts reach x = 2, so the
    // copy reaches x = -2.
    f.frameSet->GetMirrorHandler()->SetNumRepeats(0);
    ASSERT_TRUE(f.Frame()->GetBoundingBox(&mirrored, false, true, true));
    EXPECT_NEAR(mirrored.GetMin().x, -2.0, 1e-12);
}

TEST(XQFrame, MirroredBoxHoldsEveryCopyAsDrawn)
{
    // A quarter turn about z and a master plane off the origin do not commute: the box must apply them
    // in the order the render copies do (the pass first, the master plane after it).
    for (double offset : {-3.0, 3.0}) {
        FrameSetWithFrame f;
        f.AddMixedPart();
        XQBox base;
        // The box is taken before any mirror setting is made, so its corners describe the source
        // part alone.
        ASSERT_TRUE(f.Frame()->GetBoundingBox(&base, false, true, false));
        XQMirrorHandler* mirror = f.frameSet->GetMirrorHandler();
        mirror->SetRotationAngle(90.0f, XQVector(0, 0, 1), XQVector(0, 0, 0));
        mirror->SetNumRepeats(1);
        mirror->SetMasterPlane(XQPlane(1, 0, 0, offset));
        mirror->SetMirrorDrawing(true);
        XQBox mirrored;
        ASSERT_TRUE(f.Frame()->GetBoundingBox(&mirrored, false, true, true));
        XQMatrix4 master;
        ASSERT_TRUE(mirror->GetMasterPlaneMatrix(&master));
        XQMatrix4 pass;
        ASSERT_TRUE(mirror->GetTransformationMatrix(0, &pass));
        // The three copies that one repeat and a master plane give besides the source. In master *
        // pass the right factor acts first. With a turn taking x to y and a plane at x = 3, the
        // point (2, 0, 0) goes to (0, 2, 0) and then (6, 2, 0); the other order would give (4, 0,
        // 0) and then (0, 4, 0).
        const XQMatrix4 drawn[] = {pass, master, master * pass};
        XQVector corners[8];
        base.GetCornerPoints(corners);
        for (const XQMatrix4& matrix : drawn) {
            // The corner is taken by value because TransformPoint changes it in place, and the
            // next matrix needs the untransformed corners again.
            for (XQVector corner : corners) {
                corner.TransformPoint(matrix);
                EXPECT_TRUE(mirrored.PointInBox(corner, 1e-9))
                    << offset << ": " << corner.x << " " << corner.y << " " << corner.z;
            }
        }
    }
}

TEST(XQFrame, RenderModelWithMirrorCopiesInPassOrder)
{
    FrameSetWithFrame f;
    XQPart* part = f.AddMixedPart();
    zrf::ref<zrf::Part> p1 = new zrf::Part;
    zrf::ref<zrf::Part> p2 = new zrf::Part;
    zrf::ref<zrf::Effect> effect = new zrf::Effect;
    effect->setRenderState(new zrf::RenderStateFrontFace(zrf::RenderStateFrontFace::CCW));
    p1->setEffect(effect.p());
    part->GetVizPartBundle().addPart(p1.p(), XQVizPartBundle::TRIANGLES);
    part->GetVizPartBundle().addPart(p2.p(), XQVizPartBundle::LINES);

    XQMirrorHandler* mirror = f.frameSet->GetMirrorHandler();
    mirror->SetPlane(1, XQPlane(1, 0, 0, 0));
    mirror->SetRotationAngle(90.0f, XQVector(0, 0, 1), XQVector(0, 0, 0));
    mirror->SetReflectionSymmetry(true);
    mirror->SetNumRepeats(2);
    mirror->SetMasterPlane(XQPlane(0, 0, 1, 0));
    EXPECT_EQ(f.Frame()->GetZrfModel()->partCount(), 2u);

    mirror->SetMirrorDrawing(true);
    zrf::ModelBasicList* model = f.Frame()->GetZrfModel();
    // Two repeats give three pass choices (none, first, second), and the master plane doubles them
    // to six. One of the six is the source itself, which leaves five groups of two copies behind
    // the two sources: 12 parts.
    ASSERT_EQ(model->partCount(), 2u + 5u * 2u);
    EXPECT_EQ(model->part(0), p1.p());
    EXPECT_EQ(model->part(1), p2.p());
    XQMatrix4 master;
    ASSERT_TRUE(mirror->GetMasterPlaneMatrix(&master));
    struct Group
    {
        int o;
        int j;
    };
    // Here o tells whether the master plane applies and j which pass, with 0 for none. The pair
    // {0, 0} is absent because it is the source. The order is that of the copies in the model: all
    // passes without the master plane, then those with it.
    const Group groups[] = {{0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}};
    for (int g = 0; g < 5; ++g) {
        XQMatrix4 expected;
        expected.LoadIdentity();
        if (groups[g].o == 1) {
            expected = master;
        }
        if (groups[g].j > 0) {
            XQMatrix4 pass;
            ASSERT_TRUE(mirror->GetTransformationMatrix(groups[g].j - 1, &pass));
            expected = expected * pass;
        }
        // Two reflections cancel out, so a copy is reflected when exactly one of the pass and the
        // master plane reflects. The j = 0 case is split off because pass index -1 does not exist.
        const bool reflected =
            groups[g].j == 0 ? groups[g].o == 1 : mirror->IsPassReflected(groups[g].j - 1) != (groups[g].o == 1);
        for (int k = 0; k < 2; ++k) {
            // Copies follow the two sources in pairs: group 3, second source is part 2 + 2 * 3 + 1
            // = 9.
            const zrf::Part* copy = model->part(static_cast<size_t>(2 + 2 * g + k));
            const zrf::Part* source = k == 0 ? p1.p() : p2.p();
            EXPECT_NE(copy, source);
            // The drawable is shared, so a mirror copy costs a part and a transform but no second
            // set of vertices.
            EXPECT_EQ(copy->drawable(), source->drawable());
            ASSERT_NE(copy->transform(), nullptr);
            EXPECT_EQ(copy->transform()->localTransform(), XQZrfConvertApi::toMat4d(expected)) << g;
            const zrf::Effect* copyEffect = copy->effect();
            // A reflection reverses the winding of the triangles, so the copy must count clockwise
            // faces as front. This holds for the second source too, which has no effect: its
            // reflected copies are given one.
            if (reflected) {
                ASSERT_NE(copyEffect, nullptr);
                const auto* front = dynamic_cast<const zrf::RenderStateFrontFace*>(
                    copyEffect->renderStateOfType(zrf::RenderState::FRONT_FACE));
                ASSERT_NE(front, nullptr) << g;
                EXPECT_EQ(front->mode(), zrf::RenderStateFrontFace::CW);
            } else {
                EXPECT_EQ(copyEffect, source->effect()) << g;
            }
        }
    }
    // The source effect keeps its counter-clockwise front faces.
    EXPECT_EQ(dynamic_cast<const zrf::RenderStateFrontFace*>(effect->renderStateOfType(zrf::RenderState::FRONT_FACE))->mode(),
              zrf::RenderStateFrontFace::CCW);

    // Hidden parts are left out.
    f.Attributes(0).GetPartAttributes().SetVisible(false);
    EXPECT_EQ(f.Frame()->GetZrfModel()->partCount(), 0u);
}

// A render model built again and again (each draw, pick and box asks for it) costs its copies each time and
// no more: the copies of sources that hang under the model's transform stand alone with the parent's transform
// taken in, so the parent keeps only its own children; the reflected copies of a source share one effect.
TEST(XQFrame, RebuiltMirrorCopiesLeaveTheSourcesParentAsItWas)
{
    FrameSetWithFrame f;
    XQPart* part = f.AddMixedPart();
    zrf::ref<zrf::Part> source = new zrf::Part;
    part->GetVizPartBundle().addPart(source.p(), XQVizPartBundle::TRIANGLES);
    zrf::ref<zrf::Transform> parent = new zrf::Transform;
    zrf::Mat4d shift = zrf::Mat4d::IDENTITY;
    shift(0, 3) = 5.0;
    parent->setLocalTransform(shift);
    zrf::ref<zrf::Transform> own = new zrf::Transform;
    parent->addChild(own.p());
    // Brings the world transforms up to date after the child is attached, so the source's own
    // transform, an identity, carries the parent's shift of 5 along x.
    parent->updateWorldTransform(nullptr);
    source->setTransform(own.p());

    XQMirrorHandler* mirror = f.frameSet->GetMirrorHandler();
    mirror->SetPlane(1, XQPlane(1, 0, 0, 0));
    mirror->SetRotationAngle(90.0f, XQVector(0, 0, 1), XQVector(0, 0, 0));
    mirror->SetReflectionSymmetry(true);
    mirror->SetNumRepeats(3);
    mirror->SetMirrorDrawing(true);
    zrf::ModelBasicList* model = nullptr;
    for (int build = 0; build < 3; ++build) {
        model = f.Frame()->GetZrfModel();
        // One source and three passes, with no master plane set. The count must not grow from
        // build to build, nor may the copies' transforms be added as children of the parent.
        ASSERT_EQ(model->partCount(), 4u);
        EXPECT_EQ(parent->childCount(), 1u);
    }
    const zrf::Effect* reflected = nullptr;
    for (int j = 1; j <= 3; ++j) {
        const zrf::Part* copy = model->part(static_cast<size_t>(j));
        XQMatrix4 pass;
        ASSERT_TRUE(mirror->GetTransformationMatrix(j - 1, &pass));
        // The pass acts in the model's coordinates and the parent's shift comes after it: a point
        // that a pass takes to (0, 2, 0) is drawn at (5, 2, 0).
        EXPECT_EQ(copy->transform()->worldTransform(), shift * XQZrfConvertApi::toMat4d(pass)) << j;
        if (mirror->IsPassReflected(j - 1)) {
            ASSERT_NE(copy->effect(), nullptr);
            if (reflected) {
                EXPECT_EQ(copy->effect(), reflected);
            }
            reflected = copy->effect();
        }
    }
}

TEST(XQFrameSetWithParts, UpdatePartAttributesTwiceAndShrinkingFrames)
{
    zrf::ref<FrameTestHookedSet> frameSet = new FrameTestHookedSet;
    frameSet->SetNumFrames(1);
    frameSet->SetFrame(0, new XQFrame);
    frameSet->GetFrame(0)->AddPart(FrameTestPart(1));
    frameSet->GetFrame(0)->AddPart(FrameTestPart(2));
    ASSERT_TRUE(frameSet->UpdatePartAttributes());
    ASSERT_EQ(frameSet->GetNumParts(), 2);
    // The number of hook calls in the first update is not fixed here; what counts is that a second
    // update adds none and keeps the attribute objects, so settings made on them survive.
    const int hooks = frameSet->newAttributes;
    const XQFrameSetPartAttributes* first = frameSet->GetPartAttributes(0);
    const XQFrameSetPartAttributes* second = frameSet->GetPartAttributes(1);
    ASSERT_TRUE(frameSet->UpdatePartAttributes());
    EXPECT_EQ(frameSet->newAttributes, hooks);
    EXPECT_EQ(frameSet->GetPartAttributes(0), first);
    EXPECT_EQ(frameSet->GetPartAttributes(1), second);
    EXPECT_EQ(first->GetFrameSetPartIdent().GetPartID(), 1);

    int deleted = 0;
    frameSet->SetNumFrames(5);
    for (int i = 1; i < 5; ++i) {
        frameSet->SetFrame(i, new FrameTestCountedFrame(&deleted));
    }
    XQFrame* kept = frameSet->GetFrame(2);
    frameSet->SetNumFrames(3);
    // Shrinking from five frames to three deletes the frames at index 3 and 4 and leaves the
    // others in place.
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(frameSet->GetFrame(2), kept);
    // The frames left count into this test's counter: they go while it lives.
    frameSet->SetNumFrames(0);
    // Frames 1 and 2 bring the counter from 2 to 4. Frame 0 is a plain XQFrame and is not counted.
    EXPECT_EQ(deleted, 4);
}

TEST(XQFrameSetWithParts, AutoScalingAndDisplacementFactorWithoutGeometry)
{
    FrameSetWithFrame f;
    auto* part = new XQPart;
    part->SetID(XQPartInstanceID(-1, 0, 0, 1));
    f.Frame()->SetNumParts(1);
    f.Frame()->SetPart(0, part);
    const XQResultID id(4, -1);
    zrf::ref<XQDataPartVectorResult> data = new XQDataPartVectorResult;
    XQVectorArray vectors;
    vectors.AddGrow(XQVector(2, 0, 0));
    vectors.AddGrow(XQVector(0, 4, 0));
    data->CopyVectors(vectors);
    zrf::ref<XQPartVectorResult> vector = new XQPartVectorResult;
    vector->SetID(id);
    vector->SetDataVectorPart(data.p());
    part->AddVectorResult(vector.p());
    zrf::ref<XQVectorSettings> settings = new XQVectorSettings;
    settings->SetResultID(id);
    ASSERT_TRUE(f.frameSet->AddVectorSettings(settings.p()));
    XQRealMinMax range;
    ASSERT_TRUE(f.Frame()->GetVectorMinMax(&range, id));
    EXPECT_EQ(range.GetMax(), 4.0);

    ASSERT_TRUE(f.frameSet->UpdateVectorAutoScaling(id));
    // The part has no nodes, so there is no model box to scale by. The expected factor is that of
    // a unit box with the longest vector, 4, computed by separate settings that belong to no frame
    // set.
    XQVectorSettings unit;
    unit.ComputeAutoScaleFactor(XQBox(0, 0, 0, 1, 1, 1), 4.0);
    EXPECT_EQ(settings->GetCurrentAutoScaleFactor(), unit.GetCurrentAutoScaleFactor());

    // All displacements zero: no factor can be formed.
    FrameSetWithFrame g;
    XQPart* mixed = g.AddMixedPart();
    // The displacement data hold displaced node positions, not offsets. Giving the positions the
    // part already has makes each displacement zero.
    zrf::ref<XQDataPartDisplacements> zero = new XQDataPartDisplacements;
    zero->SetNodes(partTestSupport::MakeNodes(partTestSupport::MixedNodePositions()).p());
    zrf::ref<XQPartDisplacements> displacements = new XQPartDisplacements;
    displacements->SetDataPart(zero.p());
    mixed->SetDisplacements(displacements.p());
    // The range still holds the maximum of 4 from the vectors above. Reading 0 now shows that this
    // call replaces the range, unlike the scalar one, which merges into it.
    ASSERT_TRUE(g.Frame()->GetDisplacementMinMax(&range));
    EXPECT_EQ(range.GetMax(), 0.0);
    EXPECT_EQ(g.frameSet->ComputeScaleDisplacementsRelativeToModelFactor(1.0), 1.7976931348623157e308);
}
