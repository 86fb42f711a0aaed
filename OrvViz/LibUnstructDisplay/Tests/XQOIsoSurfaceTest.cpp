/*
 * Checks the bookkeeping of the isosurface manager through its public calls: entries are reached
 * by index, carry an ID of their own, and one of them may be active. The tests fill a manager,
 * change it and read it back, so many expectations rest on the calls above them in the same test.
 * The test of failed assertions also captures the log and counts lines by the text of the
 * condition that failed.
 */
#include "LibUnstructDisplay/XQOIsoSurface.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"

#include <gtest/gtest.h>

namespace {

// Adds one per captured line that contains the text, so a line holding it twice still counts once.
int CountIsoAssertLines(zrf::LogCaptureScope& capture, const char* text)
{
    int count = 0;
    for (const zrf::String& line : capture.messages()) {
        count += line.find(zrf::String(text)) != zrf::String::npos ? 1 : 0;
    }
    return count;
}

} // namespace

TEST(XQIsoSurfaceManager, IDsAndActiveEntry)
{
    XQIsoSurfaceManager manager;
    EXPECT_EQ(0, manager.Add(-1, false));
    EXPECT_EQ(0, manager.GetID(0));
    EXPECT_EQ(0, manager.GetActiveID());
    // The IDs are now 0, 1 and 3, with a gap at 2: a search from 0 finds 2, one from 3 finds 4.
    // Asking for the taken 3 again gives -1 and adds nothing.
    manager.Add(1, false);
    manager.Add(3, false);
    EXPECT_EQ(2, manager.FindNextID(0));
    EXPECT_EQ(4, manager.FindNextID(3));
    EXPECT_EQ(-1, manager.Add(3, false));
    EXPECT_EQ(3, manager.GetNumSurfaces());
    EXPECT_EQ(3, manager.GetActiveID());
    // With -1 the manager picks the ID itself and fills the gap, so index 3 holds ID 2. From here
    // on index and ID no longer agree.
    EXPECT_EQ(3, manager.Add(-1, false));
    EXPECT_EQ(2, manager.GetID(3));

    // Ready-made objects are shared and leave the active ID. From then on the manager is their only owner.
    {
        zrf::ref<XQIsoSurfaceParameters> parameters = new XQIsoSurfaceParameters;
        zrf::ref<XQIsoSurfaceAttributes> attributes = new XQIsoSurfaceAttributes;
        EXPECT_EQ(4, manager.Add(parameters.p(), attributes.p()));
        EXPECT_EQ(4, parameters->GetID());
        EXPECT_EQ(2, parameters->refCount());
        EXPECT_EQ(parameters.p(), manager.GetParameters(4));
        EXPECT_EQ(attributes.p(), manager.GetAttributes(4));
    }
    EXPECT_EQ(1, manager.GetParameters(4)->refCount());
    EXPECT_EQ(1, manager.GetAttributes(4)->refCount());
    EXPECT_EQ(2, manager.GetActiveID());

    // -1 is accepted and leaves no entry active, while the unknown ID 9 is refused and keeps 3
    // active.
    EXPECT_TRUE(manager.SetActiveID(-1));
    EXPECT_EQ(-1, manager.GetActiveID());
    EXPECT_EQ(-1, manager.FindActive());
    EXPECT_TRUE(manager.SetActiveID(3));
    EXPECT_EQ(2, manager.FindActive());
    EXPECT_FALSE(manager.SetActiveID(9));
    EXPECT_EQ(3, manager.GetActiveID());

    // Remove takes an index, here that of the active ID 3. The IDs left are 0, 1, 2 and 4, so
    // index 2 now holds ID 2, which becomes the active one.
    manager.Remove(2);
    EXPECT_EQ(2, manager.GetActiveID());
    manager.RemoveAll();
    EXPECT_EQ(0, manager.GetNumSurfaces());
    EXPECT_EQ(-1, manager.GetActiveID());
}

TEST(XQIsoSurfaceManager, FailedAssertionsChangeNothing)
{
    // A failed assertion must let the call go on, or the fallback results below could not be
    // checked. Both scopes have to be in place before the first bad call.
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture("orv.zrf");
    XQIsoSurfaceManager manager;
    for (int k = 0; k < 3; ++k) {
        manager.Add(-1, false);
    }
    manager.SetActiveID(1);
    EXPECT_FALSE(manager.SetActiveID(-2));
    EXPECT_EQ(1, manager.GetActiveID());
    EXPECT_EQ(nullptr, manager.GetParameters(9));
    EXPECT_EQ(nullptr, manager.GetAttributes(3));
    EXPECT_EQ(-1, manager.GetID(-1));
    EXPECT_TRUE(manager.GetDescription(3).IsEmpty());
    EXPECT_EQ(XQResultID(), manager.GetIsoScalarID(5));
    manager.SetIsoScalarValue(3, 2.5);
    manager.SetActive(7);
    manager.Remove(3);
    EXPECT_FALSE(manager.RemoveByID(-4));
    EXPECT_EQ(-1, manager.Find(-1));
    EXPECT_EQ(3, manager.GetNumSurfaces());
    EXPECT_EQ(1, manager.GetActiveID());
    // The texts are the asserted conditions as logged, so renaming the parameter or member in the
    // manager means changing them here. Three calls above pass a negative ID: -2, -4 and -1.
    EXPECT_EQ(3, CountIsoAssertLines(capture, "iSurfID >= 0"));
    // Eight calls above pass a bad index, yet these two texts are expected in 6 + 1 = 7 lines, so
    // a rejected index need not log either of them.
    EXPECT_EQ(6, CountIsoAssertLines(capture, "iIndex >= 0 && iIndex < m_apParameters.GetSize()"));
    EXPECT_EQ(1, CountIsoAssertLines(capture, "iIndex >= 0 && iIndex < m_apAttributes.GetSize()"));
}

TEST(XQIsoSurfaceManager, SetAttributesCopiesAllSevenFields)
{
    XQIsoSurfaceAttributes defaults;
    EXPECT_TRUE(defaults.visible);
    EXPECT_TRUE(defaults.surfaceGeometryVisible);
    EXPECT_FALSE(defaults.highlight);
    EXPECT_FALSE(defaults.color != XQByteColor::WHITE);
    EXPECT_EQ(0, defaults.drawStyle);
    EXPECT_EQ(1.0f, defaults.opacity);
    EXPECT_EQ(0.5f, defaults.specularIntensity);

    XQIsoSurfaceManager manager;
    for (int k = 0; k < 3; ++k) {
        manager.Add(-1, false);
    }
    XQIsoSurfaceAttributes a;
    a.visible = false;
    a.surfaceGeometryVisible = false;
    a.highlight = true;
    a.color = XQByteColor(10, 20, 30);
    // The name is matched without regard to case: it is stored as 4 and reads back in lower case.
    a.SetDrawStyleFromString(XQString("Outline"));
    a.opacity = 0.5f;
    a.specularIntensity = 0.1f;
    // Index 7 is past the three entries and must change nothing; -1 then writes to all of them.
    manager.SetAttributes(7, a);
    EXPECT_TRUE(manager.GetAttributes(2)->visible);
    manager.SetAttributes(-1, a);
    for (int i = 0; i < 3; ++i) {
        const XQIsoSurfaceAttributes* b = manager.GetAttributes(i);
        EXPECT_FALSE(b->visible);
        EXPECT_FALSE(b->surfaceGeometryVisible);
        EXPECT_TRUE(b->highlight);
        EXPECT_FALSE(b->color != XQByteColor(10, 20, 30));
        EXPECT_EQ(4, b->drawStyle);
        EXPECT_EQ(0.5f, b->opacity);
        EXPECT_EQ(0.1f, b->specularIntensity);
    }
    EXPECT_TRUE(manager.GetAttributes(0)->GetDrawStyleAsString() == XQString("outline"));

    // A copy from the active entry takes parameters (version included) and attributes.
    manager.SetIsoScalarValue(1, 4.5);
    manager.SetActive(1);
    // Only entry 1 has the value 4.5, so that proves which entry was copied. The 0.1f is the same
    // in all three and only tells a copy from the default 0.5f.
    const int index = manager.Add(-1, true);
    EXPECT_EQ(4.5, manager.GetIsoScalarValue(index));
    EXPECT_EQ(0.1f, manager.GetAttributes(index)->specularIntensity);
    EXPECT_EQ(manager.GetID(index), manager.GetActiveID());
}

TEST(XQIsoSurfaceManager, ResultQueries)
{
    XQIsoSurfaceManager manager;
    for (int k = 0; k < 3; ++k) {
        manager.Add(-1, false);
    }
    manager.SetIsoScalarID(-1, XQResultID(1, 2));
    manager.SetMapScalarID(0, XQResultID(5, -1));
    manager.SetMapScalarID(1, XQResultID(5, -1));
    manager.GetParameters(1)->SetContourLinesID(XQResultID(6, -1));
    manager.SetMapVectorID(2, XQResultID(8, -1));
    XQResultIDArray ids;
    // ID 5 is used by two entries but counts once, and 6 comes from the contour lines, which makes
    // 2. Passing true adds the iso scalar, placed first, for 3; the array is refilled, not
    // extended.
    EXPECT_EQ(2, manager.GetAllReferencedScalarIDs(&ids, false));
    EXPECT_EQ(3, manager.GetAllReferencedScalarIDs(&ids, true));
    EXPECT_EQ(XQResultID(1, 2), ids.Get(0));
    EXPECT_EQ(1, manager.GetAllReferencedVectorIDs(&ids));

    manager.SetIsoScalarID(2, XQResultID(1, 3));
    // Entries 0 and 1 both match and the lowest index wins. Both halves of the ID must agree, so
    // -1 in the second is no wildcard.
    EXPECT_EQ(0, manager.FindComputeID(XQResultID(1, 2)));
    EXPECT_EQ(2, manager.FindComputeID(XQResultID(1, 3)));
    EXPECT_EQ(-1, manager.FindComputeID(XQResultID(1, -1)));
    EXPECT_EQ(0, manager.FindMapScalarID(XQResultID(5, -1)));
    EXPECT_EQ(2, manager.FindMapVectorID(XQResultID(8, -1)));

    const int version = manager.GetParameters(0)->GetVersion();
    // -1 reaches entry 0 and index 3 is past the end, so the version rises by one, not two.
    manager.ForceRecompute(-1);
    manager.ForceRecompute(3);
    EXPECT_EQ(version + 1, manager.GetParameters(0)->GetVersion());
}
