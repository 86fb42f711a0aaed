/*
 * Checks how a particle-trace group turns seed points into per-seed parameter sets, and how
 * version counters report real changes to them. Settings made on the group flow down to every set
 * it holds, and sets added later pick up the values then in force. The tests run as one sequence
 * each, so a version expected late in a test depends on the calls before it. Reference counts are
 * compared exactly to pin down who shares the method and who owns the groups, which means an extra
 * holder anywhere changes the expected numbers.
 */
#include "LibUnstructDisplay/XQOParticleTrace.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Derived/XQBasicParticle.h"
#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

// Seed i lies at (i, 2i, -1), so a longer list starts with the same points as a shorter one; seed
// 3 is (3, 6, -1).
XQVectorArray TraceSeeds(int count)
{
    XQVectorArray points;
    for (int i = 0; i < count; ++i) {
        points.AddGrow(XQVector(i, 2.0 * i, -1.0));
    }
    return points;
}

// Takes a snapshot, so the tests can compare versions relative to an earlier moment without
// relying on their absolute values.
std::vector<int> SeedVersions(const XQParticleTraceGroup& group)
{
    std::vector<int> versions;
    for (int i = 0; i < group.GetNumTraces(); ++i) {
        versions.push_back(group.internal_GetParticleTraceParameters(i)->GetVersion());
    }
    return versions;
}

} // namespace

TEST(XQParticleTraceGroup, SeedPointsKeepOneParameterSetPerSeed)
{
    zrf::ref<XQParticleTraceGroup> group = new XQParticleTraceGroup;
    EXPECT_EQ(0, group->GetNumTraces());
    ASSERT_NE(nullptr, group->GetMethod());
    EXPECT_EQ(XQParticleTraceMethod::BASIC_PARTICLE, group->GetMethod()->GetTypeID());

    group->SetSeedPoints(TraceSeeds(3));
    EXPECT_EQ(1, group->GetSeedPointsVersion());
    ASSERT_EQ(3, group->GetNumTraces());
    std::vector<XQParticleTraceParameters*> sets;
    for (int i = 0; i < 3; ++i) {
        XQParticleTraceParameters* parameters = group->internal_GetParticleTraceParameters(i);
        ASSERT_NE(nullptr, parameters);
        sets.push_back(parameters);
        EXPECT_EQ(XQVector(i, 2.0 * i, -1.0), parameters->GetStartPosition());
        EXPECT_TRUE(parameters->GetForward());
        EXPECT_TRUE(parameters->GetBackward());
        EXPECT_EQ(5000, parameters->GetMaxNumPoints());
        EXPECT_EQ(0.2, parameters->GetExtrapolateLengthRatio());
        EXPECT_EQ(group->GetMethod(), parameters->GetMethod());
    }

    // The same points again: a new seed-points version, the same sets with their versions.
    const std::vector<int> versions = SeedVersions(*group);
    // The group's own counter rises on each call, even for equal points, while the sets are
    // compared by pointer to show they were reused and not rebuilt.
    group->SetSeedPoints(TraceSeeds(3));
    EXPECT_EQ(2, group->GetSeedPointsVersion());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sets[i], group->internal_GetParticleTraceParameters(i));
    }
    EXPECT_EQ(versions, SeedVersions(*group));

    // Unchanged group settings keep every version; a changed one raises each once.
    group->SetForward(true);
    group->SetMaxNumPoints(5000);
    group->SetVectorID(XQResultID());
    EXPECT_EQ(versions, SeedVersions(*group));
    group->SetBackward(false);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(versions[i] + 1, group->internal_GetParticleTraceParameters(i)->GetVersion());
        EXPECT_FALSE(group->internal_GetParticleTraceParameters(i)->GetBackward());
    }
    group->IncreaseVersion();
    // The two steps are the SetBackward change and the explicit IncreaseVersion, which raises the
    // sets without any setting changing.
    EXPECT_EQ(versions[0] + 2, group->internal_GetParticleTraceParameters(0)->GetVersion());

    group->SetSeedPoints(TraceSeeds(4));
    ASSERT_EQ(4, group->GetNumTraces());
    // The fourth set did not exist when backward was switched off, so it must have taken the value
    // from the group.
    EXPECT_FALSE(group->internal_GetParticleTraceParameters(3)->GetBackward());
    EXPECT_EQ(XQVector(3, 6, -1), group->internal_GetParticleTraceParameters(3)->GetStartPosition());

    group->SetSeedPoints(XQVectorArray());
    EXPECT_EQ(0, group->GetNumTraces());
    // Four SetSeedPoints calls were made, with 3, 3, 4 and 0 points, and the empty one counts too.
    EXPECT_EQ(4, group->GetSeedPointsVersion());
}

TEST(XQParticleTraceGroup, MethodIsSharedWithTheSeeds)
{
    zrf::ref<XQParticleTraceGroup> group = new XQParticleTraceGroup;
    group->SetSeedPoints(TraceSeeds(2));
    zrf::ref<XQParticleTraceMethod> method = new XQBasicParticle;
    group->SetMethod(method.p());
    EXPECT_EQ(method.p(), group->GetMethod());
    EXPECT_EQ(method.p(), group->internal_GetParticleTraceParameters(1)->GetMethod());
    // The four holders are the local reference, the group and one parameter set for each of the
    // two seeds. Dropping the seeds leaves 2, and dropping the group leaves only the local
    // reference.
    EXPECT_EQ(4, method->refCount());
    group->SetSeedPoints(XQVectorArray());
    EXPECT_EQ(2, method->refCount());
    group = nullptr;
    EXPECT_EQ(1, method->refCount());
}

TEST(XQParticleTraceAttributes, VersionCountsChanges)
{
    XQParticleTraceAttributes attributes;
    EXPECT_TRUE(attributes.GetShowTrace());
    EXPECT_EQ(XQ_PTDT_CYLINDERS, attributes.GetDrawType());
    EXPECT_TRUE(attributes.GetFringes());
    EXPECT_EQ(0.1667, attributes.GetRibbonRelativeThickness());
    EXPECT_EQ(100.0, attributes.GetPointSamplingNumPulses());

    attributes.SetCometLength(0.1);
    // The version stays at 0 because 0.1 is already the comet length; only a differing value
    // counts.
    EXPECT_EQ(0, attributes.GetVersion());
    attributes.SetCometLength(0.2);
    EXPECT_EQ(1, attributes.GetVersion());
    const double nan = std::numeric_limits<double>::quiet_NaN();
    attributes.SetCometLength(nan);
    // NaN compares unequal to itself, so storing it a second time counts as another change and the
    // version goes from 1 to 3.
    attributes.SetCometLength(nan);
    EXPECT_EQ(3, attributes.GetVersion());
    attributes.SetDrawType(XQ_PTDT_CYLINDERS);
    attributes.SetColor(XQByteColor::WHITE);
    // Cylinders and white are still the current values here, so neither call counts.
    EXPECT_EQ(3, attributes.GetVersion());
    attributes.SetDrawType(XQ_PTDT_ARROWS);
    attributes.SetColor(XQByteColor(1, 1, 1));
    EXPECT_EQ(5, attributes.GetVersion());

    // The group copies the attributes, version included.
    zrf::ref<XQParticleTraceGroup> group = new XQParticleTraceGroup;
    group->SetAttributes(attributes);
    EXPECT_EQ(5, group->GetAttributes().GetVersion());
    EXPECT_EQ(XQ_PTDT_ARROWS, group->GetAttributes().GetDrawType());
}

TEST(XQParticleTraceManager, GroupsAndReferencedResults)
{
    XQParticleTraceManager manager;
    EXPECT_EQ(0, manager.GetUnusedGroupID());
    EXPECT_TRUE(manager.GetUseSearchTree());

    // The manager becomes the only owner of its groups.
    XQParticleTraceGroup* b = nullptr;
    XQParticleTraceGroup* c = nullptr;
    {
        zrf::ref<XQParticleTraceGroup> a = new XQParticleTraceGroup;
        zrf::ref<XQParticleTraceGroup> heldB = new XQParticleTraceGroup;
        zrf::ref<XQParticleTraceGroup> heldC = new XQParticleTraceGroup;
        a->SetID(3);
        heldB->SetID(7);
        // Both groups name the same scalar but different vectors, which lets the collecting calls
        // below show that duplicates are merged.
        a->SetMapScalarID(XQResultID(2, -1));
        heldB->SetMapScalarID(XQResultID(2, -1));
        a->SetVectorID(XQResultID(5, -1));
        heldB->SetVectorID(XQResultID(6, -1));
        a->SetSeedPoints(TraceSeeds(2));
        heldB->SetSeedPoints(TraceSeeds(3));
        manager.AddGroup(a.p());
        manager.AddGroup(heldB.p());
        manager.AddGroup(heldC.p());
        // One reference is the local one and the other is the manager's; once the scope ends only
        // the manager's is left.
        EXPECT_EQ(2, a->refCount());
        b = heldB.p();
        c = heldC.p();
    }
    EXPECT_EQ(1, manager.GetGroup(0)->refCount());
    // One above the highest ID in use, 7, and not the first gap; an empty manager gave 0.
    EXPECT_EQ(8, manager.GetUnusedGroupID());
    EXPECT_EQ(5, manager.GetTotalNumTraces());
    EXPECT_EQ(1, manager.GetGroupIndex(7));
    EXPECT_EQ(2, manager.GetGroupIndex(c));
    EXPECT_EQ(-1, manager.GetGroupIndex(4));
    EXPECT_TRUE(manager.IsScalarResultReferenced(XQResultID(2, -1)));
    // Both parts of the result ID must match, so sharing the 2 is not enough.
    EXPECT_FALSE(manager.IsScalarResultReferenced(XQResultID(2, 0)));

    XQResultIDArray ids;
    EXPECT_EQ(1, manager.GetAllReferencedScalarIDs(&ids, true));
    EXPECT_EQ(XQResultID(2, -1), ids.Get(0));
    // Vectors 5 and 6 are counted; the scalar already in the array does not add to the result.
    EXPECT_EQ(2, manager.GetAllReferencedVectorIDs(&ids));

    manager.RemoveGroup(0);
    ASSERT_EQ(2, manager.GetNumGroups());
    // Removal is by index and moves later groups down. The raw pointer b is still valid because
    // the manager holds that group, but it must not be used after RemoveAllGroups.
    EXPECT_EQ(b, manager.GetGroup(0));
    EXPECT_EQ(7, manager.GetGroup(0)->GetID());
    EXPECT_EQ(1, b->refCount());
    manager.RemoveAllGroups();
    EXPECT_EQ(0, manager.GetNumGroups());
}
