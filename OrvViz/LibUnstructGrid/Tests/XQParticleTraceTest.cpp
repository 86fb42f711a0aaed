/*
 * Checks the settings record of a particle trace, the first compute status made from it, and the
 * storage of the traced points. XQParticleTraceParameters holds a reference to its method object
 * and a version that its setters raise when a value really changes; Compare relies on that
 * version. XQParticleTraceData stores positions with optional times, scalars and orientations, and
 * adjusts a time range as times are set. DBL_MAX serves in both as the value of a time that is not
 * set.
 */
#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Derived/XQBasicParticle.h"
#include "LibUnstructGrid/Derived/XQElementStepParticle.h"
#include "LibUnstructGrid/Derived/XQParticleComputeStatus.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace
{

XQVectorArray MakeTracePoints(int count)
{
    XQVectorArray points;
    for (int i = 0; i < count; ++i)
        points.AddGrow(XQVector(i, 0.0, 0.0));
    return points;
}

XQRealArray MakeTraceValues(std::vector<double> const& values)
{
    XQRealArray array;
    for (double v : values)
        array.AddGrow(v);
    return array;
}

} // namespace

// SetDefault fills in working values, takes a reference to the method and leaves the version at 0.
// It keeps the two result IDs but resets the time limit, so the 3.0 set before it is lost.
TEST(XQParticleTraceParameters, DefaultsKeepResultIDs)
{
    XQParticleTraceParameters params;
    EXPECT_EQ(params.GetMaxNumPoints(), 0);
    EXPECT_EQ(params.GetMaxTime(), DBL_MAX);
    EXPECT_EQ(params.GetMethod(), nullptr);
    params.SetVectorID(XQResultID(4, 1));
    params.SetMapScalarID(XQResultID(7, -1));
    params.SetMaxTime(3.0);

    zrf::ref<XQBasicParticle> method = new XQBasicParticle;
    params.SetDefault(method.p());
    EXPECT_EQ(params.GetMethod(), method.p());
    // One reference is the test's own and the other is the record's, which keeps the method alive.
    EXPECT_EQ(method->refCount(), 2);
    EXPECT_EQ(params.GetMethodID(), 0);
    EXPECT_EQ(params.GetMaxNumPoints(), 5000);
    EXPECT_EQ(params.GetMaxTime(), DBL_MAX);
    // This is 1e-6f widened to double, and the ratio below is 0.2f widened; an exact comparison
    // with the double literals 1e-6 or 0.2 would fail.
    EXPECT_EQ(params.GetPointOnSurfaceThreshold(), 9.999999974752427e-07);
    EXPECT_EQ(params.GetNumExtrapolateIterations(), 20);
    EXPECT_EQ(params.GetExtrapolateLengthRatio(), 0.20000000298023224);
    EXPECT_TRUE(params.GetExtrapolateOutOfPart());
    EXPECT_TRUE(params.GetForward());
    EXPECT_TRUE(params.GetBackward());
    EXPECT_EQ(params.GetVersion(), 0);
    EXPECT_EQ(params.GetVectorID(), XQResultID(4, 1));
    EXPECT_EQ(params.GetMapScalarID(), XQResultID(7, -1));

    // The first compute status of a trace takes the seed and the result IDs.
    params.SetStartPosition(XQVector(1, 2, 3));
    XQParticleComputeStatus status;
    EXPECT_TRUE(status.m_position.IsUndefined());
    EXPECT_EQ(status.m_time, DBL_MAX);
    status.SetMembersFromParams(params);
    EXPECT_EQ(status.m_position, XQVector(1, 2, 3));
    EXPECT_EQ(status.m_vectorID, XQResultID(4, 1));
    EXPECT_EQ(status.m_mapScalarID, XQResultID(7, -1));
    EXPECT_TRUE(status.m_velocity.IsUndefined());

    zrf::ref<XQElementStepParticle> stepper = new XQElementStepParticle;
    params.SetDefault(stepper.p());
    EXPECT_EQ(method->refCount(), 1);
    EXPECT_EQ(stepper->refCount(), 2);
    EXPECT_EQ(params.GetMethodID(), 1);
}

// Calls each listed setter three times on a fresh record: with the value it already holds, then
// twice with a new one. The expected versions are 0, 1 and 1.
TEST(XQParticleTraceParameters, SettersCountOnlyRealChanges)
{
    zrf::ref<XQBasicParticle> method = new XQBasicParticle;
    XQParticleTraceParameters params;
    params.SetDefault(method.p());

    // Each setter given the stored value leaves the version; a new value raises it by one.
    struct Case
    {
        char const* name;
        std::function<void(XQParticleTraceParameters&)> same;
        std::function<void(XQParticleTraceParameters&)> changed;
    };
    // The "same" values repeat what SetDefault stores, so a changed default must be changed here
    // too. The threshold is off by a factor of 1 + 1e-14 and still counts as equal, so that setter
    // compares with a tolerance.
    std::vector<Case> const cases = {
        {"description", [](auto& p) { p.SetDescription(XQString()); }, [](auto& p) { p.SetDescription(XQString("t")); }},
        {"start", [](auto& p) { p.SetStartPosition(XQVector()); }, [](auto& p) { p.SetStartPosition(XQVector(1, 0, 0)); }},
        {"velocity", [](auto& p) { p.SetStartVelocity(XQVector()); }, [](auto& p) { p.SetStartVelocity(XQVector(0, 1, 0)); }},
        {"forward", [](auto& p) { p.SetForward(true); }, [](auto& p) { p.SetForward(false); }},
        {"backward", [](auto& p) { p.SetBackward(true); }, [](auto& p) { p.SetBackward(false); }},
        {"points", [](auto& p) { p.SetMaxNumPoints(5000); }, [](auto& p) { p.SetMaxNumPoints(10); }},
        {"time", [](auto& p) { p.SetMaxTime(DBL_MAX); }, [](auto& p) { p.SetMaxTime(2.0); }},
        {"threshold", [](auto& p) { p.SetPointOnSurfaceThreshold(9.999999974752427e-07 * (1 + 1e-14)); },
         [](auto& p) { p.SetPointOnSurfaceThreshold(1e-3); }},
        {"extrapolate", [](auto& p) { p.SetExtrapolateOutOfPart(true); }, [](auto& p) { p.SetExtrapolateOutOfPart(false); }},
        {"iterations", [](auto& p) { p.SetNumExtrapolateIterations(20); }, [](auto& p) { p.SetNumExtrapolateIterations(3); }},
        {"ratio", [](auto& p) { p.SetExtrapolateLengthRatio(0.20000000298023224); },
         [](auto& p) { p.SetExtrapolateLengthRatio(0.5); }},
        {"vector", [](auto& p) { p.SetVectorID(XQResultID()); }, [](auto& p) { p.SetVectorID(XQResultID(1, -1)); }},
        {"map", [](auto& p) { p.SetMapScalarID(XQResultID()); }, [](auto& p) { p.SetMapScalarID(XQResultID(2, -1)); }},
        {"transient", [](auto& p) { p.SetTransientTrace(false); }, [](auto& p) { p.SetTransientTrace(true); }},
    };
    for (auto const& c : cases)
    {
        XQParticleTraceParameters record;
        record.SetDefault(method.p());
        c.same(record);
        EXPECT_EQ(record.GetVersion(), 0) << c.name;
        c.changed(record);
        EXPECT_EQ(record.GetVersion(), 1) << c.name;
        c.changed(record);
        EXPECT_EQ(record.GetVersion(), 1) << c.name;
    }

    // A NaN time limit always counts as a change.
    params.SetMaxTime(std::nan(""));
    params.SetMaxTime(std::nan(""));
    // NaN is unequal even to itself, so the second call does not find its value stored. The loop
    // worked on other records, so params goes from 0 to 2 here.
    EXPECT_EQ(params.GetVersion(), 2);

    // Replacing the method is no change of the record.
    zrf::ref<XQElementStepParticle> stepper = new XQElementStepParticle;
    const int version = params.GetVersion();
    params.SetMethod(stepper.p());
    // Setting the same method again must not take another reference, or the count below would be
    // 3.
    params.SetMethod(stepper.p());
    EXPECT_EQ(params.GetVersion(), version);
    EXPECT_EQ(stepper->refCount(), 2);
    EXPECT_EQ(method->refCount(), 1);
}

// The ratio and the switch are linked: a ratio of 0 turns extrapolation off, and a new positive
// ratio turns it on. A call that changes both still raises the version only once, so the versions
// run 1, 2, 3, 4, 4, 5.
TEST(XQParticleTraceParameters, ExtrapolationRatioSwitchesExtrapolation)
{
    zrf::ref<XQBasicParticle> method = new XQBasicParticle;
    XQParticleTraceParameters params;
    params.SetDefault(method.p());

    params.SetExtrapolateLengthRatio(0.0);
    EXPECT_FALSE(params.GetExtrapolateOutOfPart());
    EXPECT_EQ(params.GetExtrapolateLengthRatio(), 0.0);
    EXPECT_EQ(params.GetVersion(), 1); // switched off and the ratio set to 0 in one change
    params.SetExtrapolateLengthRatio(0.0);
    EXPECT_EQ(params.GetVersion(), 2); // a zero ratio always counts

    params.SetExtrapolateLengthRatio(0.5);
    EXPECT_TRUE(params.GetExtrapolateOutOfPart());
    EXPECT_EQ(params.GetVersion(), 3);

    params.SetExtrapolateOutOfPart(false);
    EXPECT_EQ(params.GetVersion(), 4);
    params.SetExtrapolateLengthRatio(0.5); // the stored ratio changes nothing
    EXPECT_FALSE(params.GetExtrapolateOutOfPart());
    EXPECT_EQ(params.GetVersion(), 4);
    params.SetExtrapolateLengthRatio(0.25);
    EXPECT_TRUE(params.GetExtrapolateOutOfPart());
    EXPECT_EQ(params.GetExtrapolateLengthRatio(), 0.25);
    EXPECT_EQ(params.GetVersion(), 5);
}

// Copy and Clone carry over the settings and the version but leave the time limit at DBL_MAX.
// Compare looks at the version and at the method's type and settings, not at the method's address.
TEST(XQParticleTraceParameters, CopyCloneAndCompareIgnoreTheTimeLimit)
{
    zrf::ref<XQBasicParticle> method = new XQBasicParticle;
    XQParticleTraceParameters a;
    a.SetDefault(method.p());
    a.SetStartPosition(XQVector(1, 2, 3));
    a.SetMaxTime(5.0);

    XQParticleTraceParameters b;
    // The flag decides about the method: false shares the object, while true, as in the Clone call
    // below, makes a separate one.
    b.Copy(a, false);
    EXPECT_EQ(b.GetMethod(), method.p());
    EXPECT_EQ(b.GetMaxTime(), DBL_MAX);
    EXPECT_EQ(b.GetVersion(), a.GetVersion());
    EXPECT_TRUE(b.Compare(a));

    // Records that differ only in their time limit (same version) compare equal.
    XQParticleTraceParameters c;
    c.Copy(a, false);
    c.SetMaxTime(3.0);
    XQParticleTraceParameters d;
    d.Copy(a, false);
    d.SetMaxTime(4.0);
    // Both copies start at version 2 and each SetMaxTime adds one, so they agree at 3 although the
    // limits differ.
    EXPECT_EQ(c.GetVersion(), d.GetVersion());
    EXPECT_TRUE(c.Compare(d));

    std::unique_ptr<XQParticleTraceParameters> clone(a.Clone(true));
    EXPECT_EQ(clone->GetMaxTime(), DBL_MAX);
    EXPECT_NE(clone->GetMethod(), method.p());
    EXPECT_EQ(clone->GetMethodID(), 0);
    EXPECT_EQ(clone->GetMethod()->refCount(), 1);
    EXPECT_TRUE(clone->Compare(a));

    // A method with other settings, or of another type, makes the records differ.
    static_cast<XQBasicParticle*>(clone->GetMethod())->SetInterpolationMode(2);
    EXPECT_FALSE(clone->Compare(a));
    zrf::ref<XQElementStepParticle> stepper = new XQElementStepParticle;
    c.SetMethod(stepper.p());
    EXPECT_FALSE(c.Compare(d));
    // Different versions make records differ.
    d.SetStartPosition(XQVector(0, 0, 0));
    d.SetStartPosition(XQVector(1, 2, 3));
    // d has its old position back, but the two changes raised its version from 3 to 5. Giving c
    // the first method again removes the other difference, and SetMethod leaves c at 3, so the
    // mismatch comes from the version alone.
    c.SetMethod(method.p());
    EXPECT_FALSE(c.Compare(d));
}

// Follows the time range through adding, changing and freeing points. A new point gets undefined
// values for time, scalar and orientation, and the range moves only once SetTimeValue is called.
TEST(XQParticleTraceData, AddPointAndTimeRange)
{
    zrf::ref<XQParticleTraceData> trace = new XQParticleTraceData;
    trace->Configure(true, true, true, 8);
    EXPECT_EQ(trace->GetNumPoints(), 0);
    EXPECT_EQ(trace->GetMaxTime(), 0.0);
    EXPECT_EQ(trace->AddPoint(XQVector(0, 0, 0)), 0);
    EXPECT_EQ(trace->GetTimeValue(0), DBL_MAX);
    EXPECT_EQ(trace->GetMapScalarValue(0), DBL_MAX);
    EXPECT_TRUE(trace->GetOrientation(0).IsUndefined());
    EXPECT_TRUE(trace->GetTimeRange().IsInvalid()); // untouched until the time is set

    for (int i = 0; i < 3; ++i)
    {
        // Point 0 exists already from the checks above.
        if (i > 0)
            trace->AddPoint(XQVector(i, 0, 0));
        trace->SetTimeValue(i, i);
    }
    EXPECT_EQ(trace->GetTimeRange().GetMin(), 0.0);
    EXPECT_EQ(trace->GetTimeRange().GetMax(), 2.0);
    EXPECT_EQ(trace->GetTimeRange().GetMaxIndex(), 2);
    EXPECT_EQ(trace->GetMaxTime(), 2.0);

    struct Case
    {
        double time;
        int step;
    };
    // The result is the last step whose time is not above the given one, so 1.5 between the times
    // 1 and 2 gives step 1. Both ends of the range are inside; times beyond them give -1.
    for (Case c : {Case{1.0, 1}, Case{0.5, 0}, Case{1.5, 1}, Case{-0.1, -1}, Case{2.5, -1}, Case{0.0, 0}, Case{2.0, 2}})
        EXPECT_EQ(trace->FindStepFromTime(c.time), c.step) << c.time;

    // The holder of the maximum moves inwards: the range shrinks, and no holder is known afterwards.
    trace->SetTimeValue(2, 1.5);
    EXPECT_EQ(trace->GetTimeRange().GetMax(), 1.5);
    EXPECT_EQ(trace->GetTimeRange().GetMaxIndex(), -1);
    trace->SetTimeValue(2, 1.2);
    // With no known holder, lowering a value no longer shrinks the range: the times are now 0, 1
    // and 1.2, but the maximum stays 1.5. The range can thus be wider than the stored times.
    EXPECT_EQ(trace->GetTimeRange().GetMax(), 1.5);
    trace->SetTimeValue(1, 1.8);
    EXPECT_EQ(trace->GetTimeRange().GetMax(), 1.8);

    trace->FreeUnusedMemory();
    EXPECT_EQ(trace->GetPositionArray().GetNumAllocated(), 3);
    trace->Free();
    EXPECT_EQ(trace->GetNumPoints(), 0);
    EXPECT_EQ(trace->GetTimeArray(), nullptr);
    EXPECT_FALSE(trace->HasMapScalars());
    EXPECT_FALSE(trace->ComputeTimeRange());
}

// A range is given only when scalars exist and each one is set. DBL_MAX marks a missing value; if
// it were counted, it would become the maximum.
TEST(XQParticleTraceData, ScalarRangeNeedsEveryValueDefined)
{
    zrf::ref<XQParticleTraceData> trace = new XQParticleTraceData;
    XQRealMinMax range;
    EXPECT_FALSE(trace->GetScalarMinMax(&range));
    XQVectorArray const points = MakeTracePoints(3);
    XQRealArray scalars = MakeTraceValues({4.0, -1.0, 2.0});
    ASSERT_TRUE(trace->Set(points, nullptr, &scalars));
    EXPECT_TRUE(trace->GetScalarMinMax(&range));
    EXPECT_EQ(range.GetMin(), -1.0);
    EXPECT_EQ(range.GetMax(), 4.0);

    trace->SetMapScalarValue(1, DBL_MAX);
    EXPECT_FALSE(trace->GetScalarMinMax(&range));
    // A failed call also overwrites the caller's range, here the earlier -1 to 4, with an invalid
    // one.
    EXPECT_TRUE(range.IsInvalid());
}

// Set has to check the counts before it stores anything, so that a refused call leaves points,
// times, scalars and range as they were.
TEST(XQParticleTraceData, SetRefusesMismatchedArraysUnchanged)
{
    zrf::ref<XQParticleTraceData> trace = new XQParticleTraceData;
    XQVectorArray const two = MakeTracePoints(2);
    XQRealArray twoTimes = MakeTraceValues({1.0, 3.0});
    XQRealArray twoScalars = MakeTraceValues({5.0, 6.0});
    ASSERT_TRUE(trace->Set(two, &twoTimes, &twoScalars));
    EXPECT_EQ(trace->GetTimeRange().GetMin(), 1.0);
    EXPECT_EQ(trace->GetTimeRange().GetMax(), 3.0);

    XQVectorArray const three = MakeTracePoints(3);
    XQRealArray threeTimes = MakeTraceValues({0.0, 1.0, 2.0});
    // 3 points with 2 scalars, and 3 points with 2 times: refused, nothing changes.
    EXPECT_FALSE(trace->Set(three, &threeTimes, &twoScalars));
    // The call above had fitting times and failed on the scalars alone, so it would reveal times
    // stored too early; this one fails on the times.
    EXPECT_FALSE(trace->Set(three, &twoTimes, nullptr));
    EXPECT_EQ(trace->GetNumPoints(), 2);
    ASSERT_NE(trace->GetTimeArray(), nullptr);
    EXPECT_EQ(*trace->GetTimeArray(), twoTimes);
    ASSERT_TRUE(trace->HasMapScalars());
    EXPECT_EQ(*trace->GetMapScalarArray(), twoScalars);
    EXPECT_EQ(trace->GetTimeRange().GetMax(), 3.0);

    // Matching counts: replaced; a null array removes its kind.
    EXPECT_TRUE(trace->Set(three, &threeTimes, nullptr));
    EXPECT_EQ(trace->GetNumPoints(), 3);
    EXPECT_FALSE(trace->HasMapScalars());
    EXPECT_EQ(trace->GetTimeRange().GetMax(), 2.0);
    // The trace's own arrays may be passed back in.
    EXPECT_TRUE(trace->Set(trace->GetPositionArray(), trace->GetTimeArray(), nullptr));
    // The arguments were the trace's own members. Had Set emptied these before reading the
    // arguments, the points would be gone.
    EXPECT_EQ(trace->GetNumPoints(), 3);
    EXPECT_TRUE(trace->Set(three, nullptr, nullptr));
    EXPECT_EQ(trace->GetTimeArray(), nullptr);
    EXPECT_TRUE(trace->GetTimeRange().IsInvalid());
}
