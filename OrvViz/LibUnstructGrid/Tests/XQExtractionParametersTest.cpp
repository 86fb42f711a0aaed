/*
 * Checks the parameter records that steer cutting planes, cutting surfaces, iso surfaces and iso
 * volumes, plus the grid that holds cutting plane results. The central theme is change tracking:
 * setters raise a version counter, copies take it along, and Compare looks at the version as well
 * as the contents. Further tests cover lookup by ID in a pointer array, shared ownership through
 * reference counts, and the undefined state of a new grid. Each test builds its own objects, so
 * none depends on another.
 */
#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Derived/XQCutPlaneGrid.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

#include <gtest/gtest.h>

#include <limits>

TEST(XQExtractionParametersTest, CuttingPlaneDefaults)
{
    XQCutPlaneParameters p;
    EXPECT_EQ(-1, p.GetID());
    EXPECT_TRUE(p.GetDescription() == XQString("Cutting plane"));
    EXPECT_EQ(XQVector(0, 0, 1), p.GetNormal());
    EXPECT_EQ(XQVector(0, 0, 0), p.GetPos());
    // This is the float 0.1 widened to double. EXPECT_EQ compares exactly, so a plain 0.1 would
    // not match.
    EXPECT_EQ(0.10000000149011612, p.GetGridSpacing());
    EXPECT_TRUE(p.GetGridSpacingRelative());
    EXPECT_EQ(0.5, p.GetGridOffsetI());
    EXPECT_EQ(0.5, p.GetGridOffsetJ());
    EXPECT_EQ(1e-10, p.GetRemoveDuplicateNodeDistThreshold());
    EXPECT_TRUE(p.GetUsePerNodeScalarResult());
    EXPECT_FALSE(p.GetUsePerNodeVectorResult());
    EXPECT_EQ(0, p.GetVersion());

    XQIsoSurfaceParameters iso;
    EXPECT_TRUE(iso.GetDescription() == XQString("Iso surface"));
    EXPECT_TRUE(iso.GetUsePerNodeVectorResult());
    XQIsoVolumeParameters volume;
    EXPECT_TRUE(volume.GetDescription() == XQString("Iso volume"));
    XQCutSurfaceParameters surface;
    EXPECT_TRUE(surface.GetTransformationMatrix().IsIdentity());
    EXPECT_EQ(nullptr, surface.GetIFS());
}

TEST(XQExtractionParametersTest, VersionCountsEffectiveChangesOnly)
{
    XQCutPlaneParameters p;
    p.SetNormal(XQVector(0, 0, 1));
    // Both calls pass the values a new record already holds, so the version stays at 0.
    p.SetMapScalarID(XQResultID(-1, -1));
    EXPECT_EQ(0, p.GetVersion());
    p.SetNormal(XQVector(1, 0, 0));
    EXPECT_EQ(1, p.GetVersion());
    // Spacing and its relative flag change in one call, which counts as one step, from 1 to 2.
    p.SetGridSpacing(0.5, false);
    EXPECT_EQ(2, p.GetVersion());
    p.SetGridSpacing(0.5, false);
    p.SetElementVisibleMask(1, 1);
    EXPECT_EQ(3, p.GetVersion());
    p.SetElementVisibleMask(1, 1);
    EXPECT_EQ(3, p.GetVersion());

    // NaN never equals itself, so setting it a second time still counts as a change: 3 becomes 5.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    p.SetGridRotation(nan);
    p.SetGridRotation(nan);
    EXPECT_EQ(5, p.GetVersion());

    XQMatrix4Array matrices;
    // Matrix arrays count on each call, even when the same empty array is passed twice, taking the
    // version from 5 to 7.
    p.SetPerFrameTransformationMatrices(matrices);
    p.SetPerFrameTransformationMatrices(matrices);
    EXPECT_EQ(7, p.GetVersion());

    // Undoing a change still leaves the version higher than that of a copy made before.
    p.SetGridRotation(0.0);
    // The copy is taken at version 8, after the rotation has left NaN. The two normal changes
    // below restore the old direction but bring p to 10.
    XQCutPlaneParameters before(p);
    EXPECT_TRUE(p.Compare(before));
    p.SetNormal(XQVector(0, 1, 0));
    p.SetNormal(XQVector(1, 0, 0));
    EXPECT_EQ(10, p.GetVersion());
    EXPECT_FALSE(p.Compare(before));

    // The precomputed flag never counts, but it is compared.
    XQIsoSurfaceParameters iso;
    XQIsoSurfaceParameters isoCopy(iso);
    iso.SetPrecomputed(true);
    EXPECT_EQ(0, iso.GetVersion());
    EXPECT_FALSE(iso.Compare(isoCopy));
}

TEST(XQExtractionParametersTest, CuttingPlanesCompareAsGeometricPlanes)
{
    XQCutPlaneParameters a;
    // This detour through the opposite normal brings a to version 3, level with the three changes
    // made to b. With unequal versions Compare would fail before the geometry could matter.
    a.SetNormal(XQVector(0, 0, -1));
    a.SetNormal(XQVector(0, 0, 1));
    a.SetPos(XQVector(0, 0, 1));
    XQCutPlaneParameters b;
    b.SetPos(XQVector(1, 1, 1));
    b.SetPos(XQVector(5, -3, 1));
    // Both records describe the plane z = 1: the position may lie anywhere in it, and the normal
    // may differ in length and sign.
    b.SetNormal(XQVector(0, 0, -2));
    ASSERT_EQ(a.GetVersion(), b.GetVersion());
    EXPECT_TRUE(a.Compare(b));

    b.SetPos(XQVector(5, -3, 1.5));
    b.SetPos(XQVector(5, -3, 1));
    EXPECT_FALSE(a.Compare(b)); // versions 3 and 5
}

TEST(XQExtractionParametersTest, NegativeIsoIDsAreAsserted)
{
    // Failed asserts must not stop the run here, because the setters are expected to store the
    // negative ID anyway. The capture has to exist before the first SetID to see its message.
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture("orv.zrf");
    XQIsoSurfaceParameters iso;
    iso.SetID(-2);
    XQIsoVolumeParameters volume;
    volume.SetID(-3);
    EXPECT_EQ(-2, iso.GetID());
    EXPECT_EQ(-3, volume.GetID());
    int asserts = 0;
    for (zrf::String const& line : capture.messages()) {
        // Matches the text of the asserted condition, so other messages in the log don't disturb
        // the count.
        asserts += line.find("iID >= 0") != zrf::String::npos ? 1 : 0;
    }
    EXPECT_EQ(2, asserts);
}

TEST(XQExtractionParametersTest, FindReturnsTheFirstRecordWithTheID)
{
    XQIsoSurfaceParametersPtrArray array;
    EXPECT_EQ(-1, array.Find(3));
    XQIsoSurfaceParameters a;
    XQIsoSurfaceParameters b;
    XQIsoSurfaceParameters c;
    a.SetID(1);
    b.SetID(3);
    c.SetID(3);
    array.Add(&a);
    array.Add(&b);
    array.Add(&c);
    // Both b and c carry ID 3; the result is the index of b, the earlier one, not an ID.
    EXPECT_EQ(1, array.Find(3));
    EXPECT_EQ(-1, array.Find(7));
}

TEST(XQExtractionParametersTest, CuttingSurfaceSharesFaceSetAndNodes)
{
    XQIFS* ifs = new XQIFS;
    XQNodes* nodes = new XQNodes;
    // New objects start at count zero. The test takes its own reference so that both outlive the
    // records in the inner scope and their counts can still be read afterwards.
    XQRefCountClass::SafeAddRef(ifs);
    XQRefCountClass::SafeAddRef(nodes);
    {
        XQCutSurfaceParameters p;
        p.SetIFS(ifs);
        p.SetNodes(nodes);
        // Setting the same face set again neither raises the version nor adds a reference: the
        // test and p hold one each.
        p.SetIFS(ifs);
        EXPECT_EQ(2, p.GetVersion());
        EXPECT_EQ(2, ifs->refCount());

        XQCutSurfaceParameters copy(p);
        EXPECT_EQ(3, ifs->refCount());
        EXPECT_TRUE(copy.Compare(p));
        XQCutSurfaceParameters& self = p;
        // Self-assignment must leave the counts balanced at 3, held by the test, p and copy.
        p = self;
        EXPECT_EQ(3, ifs->refCount());
        EXPECT_EQ(3, nodes->refCount());
    }
    EXPECT_EQ(1, ifs->refCount());
    EXPECT_EQ(1, nodes->refCount());
    XQRefCountClass::SafeRelease(ifs);
    XQRefCountClass::SafeRelease(nodes);
}

TEST(XQExtractionParametersTest, GridStartsUndefined)
{
    // A 3 by 2 grid has six points, so index 5 is the last one. Without the two flags, the result
    // arrays aren't allocated and their pointers stay null.
    XQCutPlaneGrid bare(3, 2, false, false);
    EXPECT_EQ(nullptr, bare.m_scalars);
    EXPECT_EQ(nullptr, bare.m_vectors);
    EXPECT_EQ(6, bare.m_points.GetNumItems());
    EXPECT_TRUE(bare.m_points[5].IsUndefined());
    EXPECT_EQ(0, bare.m_pointFlags[5]);

    XQCutPlaneGrid full(3, 2, true, true);
    ASSERT_NE(nullptr, full.m_scalars);
    ASSERT_NE(nullptr, full.m_vectors);
    EXPECT_EQ(XQ_UNDEFINED_REAL, (*full.m_scalars)[4]);
    EXPECT_TRUE((*full.m_vectors)[4].IsUndefined());
}
