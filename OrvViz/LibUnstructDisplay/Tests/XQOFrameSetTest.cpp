/*
 * Checks the bookkeeping of a frame set: which derived objects go stale when an attribute changes,
 * what a database change empties, how result settings and part entries are looked up, how picking
 * treats bad frame indices, and how set attributes follow the sets of the database. Staleness is
 * measured by parameter versions, which rise by one when an object is affected, and by the dirty
 * flag of the bounding box cache. Several tests also check reference counts, as settings, part
 * entries and the database are held by counted references.
 */
#include "LibUnstructDisplay/XQOFrameSet.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutSurface.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOFrameSetSetAttributes.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataSetInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"
#include "LibUnstructGrid/Fem/XQPickResult.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Two entries of every derived-object kind, the second of each computed for visible parts only, and two
// particle-trace groups with two seeds each.
class FrameSetWithManagers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_frameSet = new XQFrameSet;
        for (int i = 0; i < 2; ++i) {
            m_frameSet->GetCutPlaneManager()->Add(-1, false);
            m_frameSet->GetCutSurfaceManager()->Add(-1, false);
            m_frameSet->GetIsoSurfaceManager()->Add(-1, false);
            m_frameSet->GetIsoVolumeManager()->Add(-1, false);
            zrf::ref<XQParticleTraceGroup> group = new XQParticleTraceGroup;
            XQVectorArray seeds;
            seeds.AddGrow(XQVector(0, 0, 0));
            seeds.AddGrow(XQVector(1, 0, 0));
            group->SetSeedPoints(seeds);
            m_frameSet->GetParticleTraceManager()->AddGroup(group.p());
        }
        // Only index 1 of each kind gets the flag, so a test can see whether a change reached all
        // objects or just those that depend on visibility.
        m_frameSet->GetCutPlaneManager()->GetParameters(1)->SetVisiblePartsOnly(true);
        m_frameSet->GetCutSurfaceManager()->GetParameters(1)->SetVisiblePartsOnly(true);
        m_frameSet->GetIsoSurfaceManager()->GetParameters(1)->SetVisiblePartsOnly(true);
        m_frameSet->GetIsoVolumeManager()->GetParameters(1)->SetVisiblePartsOnly(true);
        // No frames exist from which a box could be derived, so a user box makes the update
        // succeed. The cache has to start clean, or a test could not see a change making it dirty;
        // a failed ASSERT here keeps the test body from running.
        m_frameSet->SetUserDefinedBoundingBox(XQBox(0, 0, 0, 1, 1, 1));
        ASSERT_TRUE(m_frameSet->UpdateBoundingBox(true));
        ASSERT_FALSE(m_frameSet->IsBoundingBoxCacheDirty());
    }

    // Parameter versions of the derived objects in a fixed order, then the per-seed trace versions.
    std::vector<int> Versions() const
    {
        // Positions 0 to 3 hold the cut plane, cut surface, iso surface and iso volume of index 0,
        // 4 to 7 the same for index 1, and 8 to 11 the trace seeds, two per group. Tests address
        // entries by position, so the push order must not change.
        std::vector<int> versions;
        for (int i = 0; i < 2; ++i) {
            versions.push_back(m_frameSet->GetCutPlaneManager()->GetParameters(i)->GetVersion());
            versions.push_back(m_frameSet->GetCutSurfaceManager()->GetParameters(i)->GetVersion());
            versions.push_back(m_frameSet->GetIsoSurfaceManager()->GetParameters(i)->GetVersion());
            versions.push_back(m_frameSet->GetIsoVolumeManager()->GetParameters(i)->GetVersion());
        }
        for (int g = 0; g < 2; ++g) {
            const XQParticleTraceGroup* group = m_frameSet->GetParticleTraceManager()->GetGroup(g);
            for (int s = 0; s < 2; ++s) {
                versions.push_back(group->internal_GetParticleTraceParameters(s)->GetVersion());
            }
        }
        return versions;
    }

    zrf::ref<XQFrameSet> m_frameSet;
};

} // namespace

TEST_F(FrameSetWithManagers, AttributeChangesReachOnlyWhatDependsOnThem)
{
    const std::vector<int> before = Versions();
    // These IDs, -1 among them, are expected to make nothing stale: neither a version nor the box
    // cache may move.
    for (int id : {16002, 16000, 16005, 16056, -1}) {
        m_frameSet->AttributeChanged(id);
    }
    EXPECT_EQ(before, Versions());
    EXPECT_FALSE(m_frameSet->IsBoundingBoxCacheDirty());

    // Visibility: only the visible-parts-only entries (indices 4..7 of the list), boxes stay clean.
    m_frameSet->AttributeChanged(16001);
    std::vector<int> expected = before;
    // The trace entries at 8 to 11 are left out of the loop, so they are expected to keep their
    // versions when visibility changes.
    for (size_t i = 4; i < 8; ++i) {
        ++expected[i];
    }
    EXPECT_EQ(expected, Versions());
    EXPECT_FALSE(m_frameSet->IsBoundingBoxCacheDirty());

    // Cleaning the cache and reading the versions anew in each pass tests the second ID by itself,
    // not on what the first one left behind. All twelve versions must rise, each by exactly one.
    for (int id : {16003, 16004}) {
        ASSERT_TRUE(m_frameSet->UpdateBoundingBox(true));
        const std::vector<int> start = Versions();
        m_frameSet->AttributeChanged(id);
        EXPECT_TRUE(m_frameSet->IsBoundingBoxCacheDirty()) << id;
        const std::vector<int> after = Versions();
        for (size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(start[i] + 1, after[i]) << id << " entry " << i;
        }
    }
}

TEST_F(FrameSetWithManagers, DatabaseChangeEmptiesTheModelAndKeepsTheConfiguration)
{
    // Fixed-function capabilities are enough, since the test only needs an effect factory whose
    // survival it can check.
    zrf::OpenGLCapabilities caps;
    caps.configureDesktopOpenGLSupport(1, 1, true);
    m_frameSet->ConfigureRenderingCapabilities(caps);
    m_frameSet->SetNumFrames(2);
    m_frameSet->SetNumParts(3);
    m_frameSet->SetNumSetAttributes(2);
    m_frameSet->GetGenerator()->SetStateID(4);
    m_frameSet->GetAttributes().m_meshColor = XQByteColor::WHITE;
    // The frame set is the only owner of its settings and legends, as the database change drops them.
    {
        zrf::ref<XQScalarSettings> scalar = new XQScalarSettings;
        scalar->SetResultID(XQResultID(1, -1));
        m_frameSet->AddScalarSettings(scalar.p());
        m_frameSet->AddVectorSettings(new XQVectorSettings);
        m_frameSet->GetLegendHandler()->AddLegend(new XQColorLegend);
    }
    ASSERT_EQ(1, m_frameSet->GetNumScalarSettings());
    // The local reference ended with the block above, so the remaining one belongs to the frame
    // set.
    EXPECT_EQ(1, m_frameSet->GetScalarSettingsByIndex(0)->refCount());

    m_frameSet->OnDatabaseChanged();
    EXPECT_EQ(0, m_frameSet->GetNumFrames());
    EXPECT_EQ(0, m_frameSet->GetNumParts());
    EXPECT_EQ(0, m_frameSet->GetNumScalarSettings());
    EXPECT_EQ(0, m_frameSet->GetNumVectorSettings());
    EXPECT_EQ(0, m_frameSet->GetLegendHandler()->GetNumLegends());
    EXPECT_EQ(0, m_frameSet->GetCutPlaneManager()->GetNumPlanes());
    EXPECT_EQ(0, m_frameSet->GetCutSurfaceManager()->GetNumSurfaces());
    EXPECT_EQ(0, m_frameSet->GetIsoSurfaceManager()->GetNumSurfaces());
    EXPECT_EQ(0, m_frameSet->GetIsoVolumeManager()->GetNumVolumes());
    EXPECT_EQ(0, m_frameSet->GetParticleTraceManager()->GetNumGroups());
    // The cached box and the user box are separate: the first is invalidated, while the second is
    // still valid at the end.
    EXPECT_TRUE(m_frameSet->IsBoundingBoxCacheDirty());
    // Kept: generator, attributes, set attributes, rendering configuration, user box.
    EXPECT_EQ(1, m_frameSet->GetGenerator()->GetStateIDs().GetNumItems());
    EXPECT_EQ(XQByteColor::WHITE, m_frameSet->GetAttributes().m_meshColor);
    EXPECT_EQ(2, m_frameSet->GetNumSetAttributes());
    EXPECT_NE(nullptr, m_frameSet->GetEffectFactory());
    EXPECT_TRUE(m_frameSet->GetUserDefinedBoundingBox().IsValid());
}

TEST(XQFrameSet, ResultSettingsLookups)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    // The frame set becomes the only owner of the settings it takes.
    XQScalarSettings* fringe = nullptr;
    {
        zrf::ref<XQScalarSettings> held = new XQScalarSettings;
        held->SetResultID(XQResultID(7, -1));
        EXPECT_TRUE(frameSet->AddScalarSettings(held.p()));
        EXPECT_EQ(2, held->refCount());
        fringe = held.p();
    }
    zrf::ref<XQScalarSettings> duplicate = new XQScalarSettings;
    duplicate->SetResultID(XQResultID(7, -1));
    // Result ID 7 is taken already. The settings are refused, and the count of 1 shows that no
    // reference was kept.
    EXPECT_FALSE(frameSet->AddScalarSettings(duplicate.p()));
    EXPECT_EQ(1, duplicate->refCount());

    // A default result ID means the generator's fringe result here: null while none is set, and
    // the settings for 7 once it is. FindScalarSettings makes no such substitution and answers -1
    // for the same ID.
    EXPECT_EQ(nullptr, frameSet->GetScalarSettings(XQResultID()));
    frameSet->GetGenerator()->SetFringeResultID(XQResultID(7, -1));
    EXPECT_EQ(fringe, frameSet->GetScalarSettings(XQResultID()));
    EXPECT_EQ(-1, frameSet->FindScalarSettings(XQResultID()));

    zrf::ref<XQVectorSettings> vectors = new XQVectorSettings;
    vectors->SetResultID(XQResultID(7, -1));
    frameSet->AddVectorSettings(vectors.p());
    frameSet->GetGenerator()->SetVectorResultID(XQResultID(7, -1));
    // Vector settings take the default ID literally and ignore the generator's vector result, so
    // the lookup succeeds only after settings without a result ID of their own have been added.
    EXPECT_EQ(nullptr, frameSet->GetVectorSettings(XQResultID()));
    zrf::ref<XQVectorSettings> unset = new XQVectorSettings;
    frameSet->AddVectorSettings(unset.p());
    EXPECT_EQ(unset.p(), frameSet->GetVectorSettings(XQResultID()));
    EXPECT_TRUE(frameSet->SetVectorScale(2.0f, XQResultID(7, -1)));
    // Without settings for result 8 there is nothing to scale, and the call says so.
    EXPECT_FALSE(frameSet->SetVectorScale(2.0f, XQResultID(8, -1)));

    EXPECT_EQ(1, fringe->refCount());
    // The frame set holds the last reference, so the object goes away here and fringe must not be
    // used afterwards; the checks below look up by ID instead.
    EXPECT_TRUE(frameSet->DeleteScalarSettings(XQResultID(7, -1)));
    EXPECT_EQ(nullptr, frameSet->GetScalarSettings(XQResultID(7, -1)));
    EXPECT_FALSE(frameSet->DeleteScalarSettings(XQResultID(7, -1)));
}

TEST(XQFrameSet, PartAttributeTableAndBulkAccess)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    XQIntArray partIDs;
    // An empty table answers false even for the range -1, -1, which stands for the whole table
    // further down.
    EXPECT_FALSE(frameSet->GetPartIDs(-1, -1, &partIDs, nullptr));
    frameSet->SetNumParts(3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frameSet.p(), frameSet->GetPartAttributes(i)->GetOwner());
        // The table is the only owner of its entries; the pointers handed out carry no reference.
        EXPECT_EQ(1, frameSet->GetPartAttributes(i)->refCount());
        // Part IDs 10 to 12 differ from the indices 0 to 2, so mixing up the two would show.
        frameSet->GetPartAttributes(i)->SetFrameSetPartIdent(XQFrameSetPartIdent(1, 10 + i));
    }
    XQIntArray femModelIDs;
    ASSERT_TRUE(frameSet->GetPartIDs(-1, -1, &partIDs, &femModelIDs));
    ASSERT_EQ(3, partIDs.GetNumItems());
    EXPECT_EQ(12, partIDs[2]);
    EXPECT_EQ(1, femModelIDs[0]);
    // The range 5 to 3 runs backwards, and 0 to 3 ends one past the last index. Both are refused,
    // not cut to fit.
    EXPECT_FALSE(frameSet->GetPartIDs(5, 3, &partIDs, nullptr));
    EXPECT_FALSE(frameSet->GetPartIDs(0, 3, &partIDs, nullptr));

    // Fields of -1 match anything, so part 11 is found at index 1. A model of 2 conflicts with the
    // entries' model 1, and an ID with nothing set matches the first entry.
    EXPECT_EQ(1, frameSet->FindPartAttributes(XQPartInstanceID(-1, -1, -1, 11)));
    EXPECT_EQ(-1, frameSet->FindPartAttributes(XQPartInstanceID(-1, 2, -1, 11)));
    EXPECT_EQ(0, frameSet->FindPartAttributes(XQPartInstanceID()));

    // Disagreeing entries leave the output alone.
    frameSet->GetPartAttributes(1)->GetPartAttributes().SetMesh(true);
    bool mesh = true;
    // A last index of -1 means up to the end. Entry 1 shows the mesh and the others do not, so
    // there is no common value to return.
    EXPECT_FALSE(frameSet->GetPartAttributeBool(XQ_PA_MESH, &mesh, 0, -1));
    EXPECT_TRUE(mesh);
    // Set to true first, so the false expected next can only have been written by the call.
    mesh = true;
    EXPECT_TRUE(frameSet->GetPartAttributeBool(XQ_PA_MESH, &mesh, 0, 0));
    EXPECT_FALSE(mesh);

    zrf::LogCaptureScope capture("orv.zrf.unstruct", 4);
    EXPECT_TRUE(frameSet->SetPartAttributeBool(XQ_PA_VISIBLE, false, 0, -1));
    int notified = 0;
    for (const zrf::String& message : capture.messages()) {
        // Each entry reports for itself, so one bulk call over three parts must leave three
        // messages.
        notified += message == zrf::String("Part attribute 16001 changed") ? 1 : 0;
    }
    EXPECT_EQ(3, notified);
    // All parts are invisible by now, so nothing changes; the next call fails for another reason,
    // as the range 2 to 1 is empty.
    EXPECT_FALSE(frameSet->SetPartAttributeBool(XQ_PA_VISIBLE, false, 0, -1));
    EXPECT_FALSE(frameSet->SetPartAttributeBool(XQ_PA_VISIBLE, true, 2, 1));

    frameSet->SetNumParts(1);
    EXPECT_EQ(1, frameSet->GetNumParts());
}

TEST(XQFrameSet, DisplacementFactorAndPickingWithoutFrames)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    // The literal is the largest finite double, the answer expected when there are no frames to
    // take displacements from.
    EXPECT_EQ(1.7976931348623157e308, frameSet->ComputeScaleDisplacementsRelativeToModelFactor(2.0));

    frameSet->SetNumFrames(2);
    EXPECT_EQ(2, frameSet->GetNumFrames());
    XQRaySpecification ray;
    XQPickResult result;
    XQPickItem item;
    zrf::Assert::ScopedFailedAction keepGoing(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    // With two frames the valid indices are 0 and 1; these lie well past the end, before the start
    // and just past the end.
    for (int frameIndex : {5, -1, 2}) {
        // An item is put in before each call, so a count of 0 afterwards proves that the result is
        // emptied even when the index is refused.
        result.Add(item);
        EXPECT_FALSE(frameSet->Pick(ray, frameIndex, &result)) << frameIndex;
        EXPECT_EQ(0, result.GetNumItems()) << frameIndex;
        result.Add(item);
        EXPECT_FALSE(frameSet->PickReturnAll(ray, frameIndex, &result)) << frameIndex;
        EXPECT_EQ(0, result.GetNumItems()) << frameIndex;
        result.Add(item);
        EXPECT_FALSE(frameSet->PickAndUpdateSelectionManager(ray, frameIndex, &result)) << frameIndex;
        EXPECT_EQ(0, result.GetNumItems()) << frameIndex;
    }
    int asserted = 0;
    for (const zrf::String& message : capture.messages()) {
        asserted += message.find(zrf::String("XQValueInRange(iFrame, 0, GetNumFrames() - 1)")) != zrf::String::npos;
    }
    // Three indices times three functions make 9. More are allowed, as one pick function may call
    // another that checks the index again.
    EXPECT_GE(asserted, 9);
    // An empty slot of a valid index is no hit.
    EXPECT_FALSE(frameSet->Pick(ray, 1, &result));
}

TEST(XQFrameSet, SetAttributesFollowTheDatabaseSets)
{
    zrf::ref<XQDatabase> database = new XQDatabase(nullptr);
    // The ID is what ties a database set to its attributes, so it is the only field filled in.
    auto addSet = [&](int id) {
        auto* info = new XQDataSetInfo;
        info->m_id = id;
        database->GetMetaData()->m_setInfos.Add(info);
    };
    for (int id : {10, 20, 30}) {
        addSet(id);
    }
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    frameSet->SetDatabase(database.p());
    // One reference is the local one, the other belongs to the frame set, which gives it back at
    // the end when its database is set to null.
    EXPECT_EQ(2, database->refCount());
    ASSERT_TRUE(frameSet->UpdateSetAttributes());
    ASSERT_EQ(3, frameSet->GetNumSetAttributes());
    // New sets are coloured by position, here with the first three palette entries.
    EXPECT_EQ(XQByteColor(255, 0, 0), frameSet->GetSetAttributesByID(10)->GetColor());
    EXPECT_EQ(XQByteColor(0, 255, 0), frameSet->GetSetAttributesByID(20)->GetColor());
    EXPECT_EQ(XQByteColor(255, 255, 0), frameSet->GetSetAttributesByID(30)->GetColor());
    // An update with unchanged sets must keep the existing objects, not build equal ones, so the
    // addresses are compared.
    const XQFrameSetSetAttributes* first = frameSet->GetSetAttributes(0);
    frameSet->UpdateSetAttributes();
    EXPECT_EQ(first, frameSet->GetSetAttributes(0));
    EXPECT_EQ(nullptr, frameSet->GetSetAttributesByID(40));

    // Without set 20, set 30 moves from index 2 to 1 but keeps its yellow. A new entry at index 1
    // would be green, so the colour shows that entries are matched by ID.
    database->GetMetaData()->m_setInfos.RemoveAll();
    addSet(10);
    addSet(30);
    frameSet->UpdateSetAttributes();
    ASSERT_EQ(2, frameSet->GetNumSetAttributes());
    EXPECT_EQ(30, frameSet->GetSetAttributes(1)->GetSetID());
    EXPECT_EQ(XQByteColor(255, 255, 0), frameSet->GetSetAttributes(1)->GetColor());

    // A new table of 14 sets: the 14th takes palette entry 0 again.
    database->GetMetaData()->m_setInfos.RemoveAll();
    // None of these IDs existed before, so all 14 sets get fresh colours. Index 12 takes the last
    // of 13 palette entries and index 13 wraps to 13 - 13 = 0, which is red.
    for (int id = 101; id <= 114; ++id) {
        addSet(id);
    }
    frameSet->UpdateSetAttributes();
    ASSERT_EQ(14, frameSet->GetNumSetAttributes());
    EXPECT_EQ(XQByteColor(200, 200, 200), frameSet->GetSetAttributes(12)->GetColor());
    EXPECT_EQ(XQByteColor(255, 0, 0), frameSet->GetSetAttributes(13)->GetColor());
    frameSet->SetDatabase(nullptr);
    EXPECT_EQ(1, database->refCount());
}
