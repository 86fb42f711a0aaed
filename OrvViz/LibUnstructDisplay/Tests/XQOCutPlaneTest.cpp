/*
 * Exercises the list of cutting planes, the attributes of a plane, and the clipping that planes
 * apply to points and pick rays. Most list rules are written as tables whose rows carry a start
 * state, an action and the expected outcome, and one loop runs them on a fresh manager per row. A
 * second table compares the assertion texts logged by four kinds of derived-object lists, which
 * differ in detail. The clipping tests place planes across the x axis, so expected distances can
 * be read directly from the x coordinates. Plane indices and plane IDs are separate things
 * throughout: an index shifts after a removal, while an ID stays with its plane.
 */
#include "LibUnstructDisplay/XQOCutPlane.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfRay.h"
#include "LibCore/zrfRayDistanceFilter.h"
#include "LibCore/zrfRef.h"
#include "LibUnstructDisplay/XQOCutSurface.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQMatrix4Array.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Returns the IDs in list order, so comparing the result checks both which planes exist and where
// they stand.
std::vector<int> CutPlaneIDs(const XQCutPlaneManager& manager)
{
    std::vector<int> ids;
    for (int i = 0; i < manager.GetNumPlanes(); ++i) {
        ids.push_back(manager.GetID(i));
    }
    return ids;
}

// One row of the list table. The planes in initialIDs are added in order, initialActiveID is
// selected, and then the action runs. Its return value is compared with expectedResult, and the
// list and the active ID are checked afterwards.
struct CutPlaneListCase
{
    const char* name;
    std::vector<int> initialIDs;
    int initialActiveID;
    std::function<int(XQCutPlaneManager&)> action;
    int expectedResult;
    std::vector<int> expectedIDs;
    int expectedActiveID;
};

// Adding ready-made objects does not reject an ID that is already taken, unlike Add(id, copy). The
// expected indices 1 and 2 require a list that starts with exactly one plane. Find then returns
// the first match, index 1.
int AddReadyMadeTwiceWithID7(XQCutPlaneManager& manager)
{
    for (int k = 0; k < 2; ++k) {
        zrf::ref<XQCutPlaneParameters> parameters = new XQCutPlaneParameters;
        zrf::ref<XQCutPlaneAttributes> attributes = new XQCutPlaneAttributes;
        parameters->SetID(7);
        EXPECT_EQ(1 + k, manager.Add(parameters.p(), attributes.p()));
    }
    return manager.Find(7);
}

} // namespace

TEST(XQCutPlaneManager, ListCases)
{
    const CutPlaneListCase cases[] = {
        {"add to an empty list", {}, -1, [](XQCutPlaneManager& m) { return m.Add(-1, false); }, 0, {0}, 0},
        {"lowest free ID after a removal", {0, 1, 2}, 2,
         [](XQCutPlaneManager& m) {
             // Removing ID 1 leaves {0, 2}. The new plane takes the freed ID 1 but is appended at
             // index 2, giving {0, 2, 1}, and it becomes the active plane.
             EXPECT_TRUE(m.RemoveByID(1));
             return m.Add(-1, false);
         },
         2, {0, 2, 1}, 1},
        {"taken ID", {0, 5}, 0, [](XQCutPlaneManager& m) { return m.Add(5, false); }, -1, {0, 5}, 0},
        {"ready-made objects with one ID", {0}, 0, AddReadyMadeTwiceWithID7, 1, {0, 7, 7}, 0},
        {"ready-made object without ID", {0, 1}, 1,
         [](XQCutPlaneManager& m) {
             // Parameters without an ID of their own get the lowest free one, here 2. Adding
             // ready-made objects also leaves the selection alone: ID 1 stays active.
             zrf::ref<XQCutPlaneParameters> parameters = new XQCutPlaneParameters;
             zrf::ref<XQCutPlaneAttributes> attributes = new XQCutPlaneAttributes;
             return m.Add(parameters.p(), attributes.p());
         },
         2, {0, 1, 2}, 1},
        {"remove the active middle plane", {0, 1, 2}, 1,
         [](XQCutPlaneManager& m) {
             // The argument is an index. The plane that moves into the freed position becomes
             // active, so ID 2 follows ID 1.
             m.Remove(1);
             return 0;
         },
         0, {0, 2}, 2},
        {"remove the active last plane", {0, 1, 2}, 2,
         [](XQCutPlaneManager& m) {
             // No plane moves up into the last position, so the selection falls back to the new
             // last plane, ID 1.
             m.Remove(2);
             return 0;
         },
         0, {0, 1}, 1},
        {"remove the only plane", {4}, 4,
         [](XQCutPlaneManager& m) {
             // Index 0 holds the plane with ID 4. An empty list has no active plane, which both
             // FindActive and GetActiveID report as -1.
             m.Remove(0);
             return m.FindActive();
         },
         -1, {}, -1},
        {"remove an inactive plane", {0, 1, 2}, 0,
         [](XQCutPlaneManager& m) {
             // Removing a plane that is not active keeps the selection by ID.
             m.Remove(2);
             return 0;
         },
         0, {0, 1}, 0},
        {"remove by a missing ID", {0, 1}, 1, [](XQCutPlaneManager& m) { return m.RemoveByID(3) ? 1 : 0; }, 0, {0, 1},
         1},
        {"deselect", {0, 1}, 1, [](XQCutPlaneManager& m) { return m.SetActiveID(-1) ? 1 : 0; }, 1, {0, 1}, -1},
        {"select a missing ID", {0, 1}, 1, [](XQCutPlaneManager& m) { return m.SetActiveID(9) ? 1 : 0; }, 0, {0, 1}, 1},
        {"next ID from a start", {0, 1, 3}, 0, [](XQCutPlaneManager& m) { return m.FindNextID(1); }, 2, {0, 1, 3}, 0},
    };
    for (const CutPlaneListCase& c : cases) {
        SCOPED_TRACE(c.name);
        XQCutPlaneManager manager;
        for (int id : c.initialIDs) {
            // Add returns the new index, or -1 when the ID is refused. Stopping here keeps a
            // broken start state from being mistaken for a wrong action.
            ASSERT_GE(manager.Add(id, false), 0);
        }
        // Has to come after the additions, because Add(id, false) makes the new plane the active
        // one. An initial ID of -1 belongs to a row that starts with an empty list.
        manager.SetActiveID(c.initialActiveID);
        // The action changes the manager, so it has to finish before the list and the active ID
        // are read below.
        EXPECT_EQ(c.expectedResult, c.action(manager));
        EXPECT_EQ(c.expectedIDs, CutPlaneIDs(manager));
        EXPECT_EQ(c.expectedActiveID, manager.GetActiveID());
    }
}

TEST(XQCutPlaneManager, AddCopiesTheActivePlane)
{
    XQCutPlaneManager manager;
    manager.Add(-1, false);
    manager.SetPos(0, XQVector(1, 2, 3));
    manager.SetNormal(0, XQVector(0, 1, 0));
    manager.SetMapScalarID(0, XQResultID(4, 2));
    manager.SetMapVectorID(0, XQResultID(5, -1));
    // The attributes are changed through the manager's own object, so the later Add sees these
    // values without a further setter call.
    XQCutPlaneAttributes* source = manager.GetAttributes(0);
    source->visible = false;
    source->highlight = true;
    source->planeSurfaceVisible = false;
    source->crinkleCutSurface = true;
    source->drawStyle = 3;
    source->opacity = 0.25f;
    source->specularIntensity = 0.75f;
    source->surfaceColor = XQByteColor(1, 2, 3);
    source->useSourcePartColor = true;
    source->clipping = true;
    source->showVectors = true;
    source->showGridVectors = false;
    source->gridLinesVisible = true;
    source->projectVectorsOnPlane = true;

    // With true as second argument, the active plane serves as the template. The ID is not copied:
    // the new plane gets the free ID 1 and becomes active itself.
    EXPECT_EQ(1, manager.Add(-1, true));
    EXPECT_EQ(1, manager.GetID(1));
    EXPECT_EQ(1, manager.GetActiveID());
    EXPECT_EQ(XQVector(1, 2, 3), manager.GetPos(1));
    EXPECT_EQ(XQVector(0, 1, 0), manager.GetNormal(1));
    EXPECT_EQ(XQResultID(4, 2), manager.GetMapScalarID(1));
    EXPECT_EQ(XQResultID(5, -1), manager.GetMapVectorID(1));
    const XQCutPlaneAttributes* copy = manager.GetAttributes(1);
    EXPECT_FALSE(copy->visible);
    EXPECT_TRUE(copy->highlight);
    EXPECT_FALSE(copy->planeSurfaceVisible);
    EXPECT_TRUE(copy->crinkleCutSurface);
    EXPECT_EQ(3, copy->drawStyle);
    EXPECT_EQ(0.25f, copy->opacity);
    EXPECT_EQ(0.75f, copy->specularIntensity);
    EXPECT_FALSE(copy->surfaceColor != XQByteColor(1, 2, 3));
    EXPECT_TRUE(copy->useSourcePartColor);
    EXPECT_TRUE(copy->clipping);
    EXPECT_TRUE(copy->showVectors);
    EXPECT_FALSE(copy->showGridVectors);
    EXPECT_TRUE(copy->gridLinesVisible);
    EXPECT_TRUE(copy->projectVectorsOnPlane);
    // The copy must be an object of its own, otherwise a later change to one plane would show up
    // in the other.
    EXPECT_NE(source, copy);

    // Without an active plane the new plane has the defaults.
    manager.SetActiveID(-1);
    // Asking for a copy while nothing is selected is not an error. The plane is still added, at
    // index 2, with the normal along z and clipping off.
    EXPECT_EQ(2, manager.Add(-1, true));
    EXPECT_EQ(XQVector(0, 0, 1), manager.GetNormal(2));
    EXPECT_FALSE(manager.GetAttributes(2)->clipping);
}

TEST(XQCutPlaneManager, BulkSettersTakeMinusOneForAllAndIgnoreInvalidIndices)
{
    XQCutPlaneManager manager;
    for (int k = 0; k < 3; ++k) {
        manager.Add(-1, false);
    }
    const XQResultID id(3, 1);
    // Index -1 addresses the whole list in the bulk setters.
    manager.SetMapScalarID(-1, id);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(id, manager.GetMapScalarID(i));
    }
    // Read after the valid setter call, so a later difference can only come from the calls with
    // invalid indices.
    const int version = manager.GetParameters(1)->GetVersion();
    // Index 3 is one past the last of three planes, and -2 below is not a second way to say "all".
    // Such calls must change neither values nor versions.
    manager.SetMapScalarID(3, XQResultID(8, 8));
    XQCutPlaneAttributes changed;
    changed.clipping = true;
    manager.SetAttributes(-2, changed);
    manager.ForceRecompute(3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(id, manager.GetMapScalarID(i));
        EXPECT_FALSE(manager.GetAttributes(i)->clipping);
    }
    EXPECT_EQ(version, manager.GetParameters(1)->GetVersion());
    EXPECT_FALSE(manager.IsClippingEnabled());

    manager.SetAttributes(1, changed);
    EXPECT_TRUE(manager.GetAttributes(1)->clipping);
    EXPECT_FALSE(manager.GetAttributes(2)->clipping);
    EXPECT_TRUE(manager.IsClippingEnabled());
    manager.ForceRecompute(-1);
    // Exactly one step above the saved version, although SetAttributes(1, changed) was called in
    // between: changing attributes does not raise the version of the parameters.
    EXPECT_EQ(version + 1, manager.GetParameters(1)->GetVersion());

    int first = 0;
    int last = 0;
    XQCutPlaneManager empty;
    // For an empty list, -1 is still valid and yields the range 0 to -1. A loop from first to last
    // inclusive then runs zero times, which is why the bulk setter below has nothing to do.
    EXPECT_TRUE(empty.ValidateIdxAndGetRange(-1, &first, &last));
    EXPECT_EQ(0, first);
    EXPECT_EQ(-1, last);
    empty.SetMapScalarID(-1, id);
    EXPECT_EQ(0, empty.GetNumPlanes());
}

TEST(XQCutPlaneManager, InvalidIndexAnswersNeutrally)
{
    // Failed assertions must let the calls go on to their return values, as those neutral answers
    // are what is tested here.
    zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture("orv.zrf");
    XQCutPlaneManager manager;
    manager.Add(-1, false);
    EXPECT_EQ(nullptr, manager.GetParameters(1));
    // The getters have no "all" meaning for -1. It is an invalid index to them, in contrast to the
    // bulk setters.
    EXPECT_EQ(nullptr, manager.GetAttributes(-1));
    EXPECT_EQ(-1, manager.GetID(5));
    EXPECT_TRUE(manager.GetDescription(5).IsEmpty());
    manager.SetActive(4);
    manager.Remove(2);
    EXPECT_EQ(1, manager.GetNumPlanes());
    EXPECT_EQ(0, manager.GetActiveID());
    // For Add, -1 asks for a free ID, and anything below that is refused. Find and RemoveByID
    // already refuse -1.
    EXPECT_EQ(-1, manager.Add(-2, false));
    EXPECT_EQ(-1, manager.Find(-1));
    EXPECT_FALSE(manager.RemoveByID(-3));
    EXPECT_EQ(1, manager.GetNumPlanes());
    // Several calls above write to the log. It is enough that one line carries the condition text
    // that Find reports for a negative ID.
    bool sawIDText = false;
    for (const zrf::String& line : capture.messages()) {
        sawIDText = sawIDText || line.find("iPlaneID >= 0") != zrf::String::npos;
    }
    EXPECT_TRUE(sawIDText);
}

namespace {

// Runs call on a list holding one entry and returns what the assertion handler logged.
template <class Manager>
std::function<std::vector<zrf::String>()> OnDerivedList(std::function<void(Manager&)> call)
{
    // The lambda holds its own copy of call, so it can be stored in the table and run after this
    // function has returned. Manager, assertion action and capture are created anew in each run.
    return [call] {
        zrf::Assert::ScopedFailedAction action(zrf::Assert::CONTINUE);
        Manager manager;
        manager.Add(-1, false);
        // The capture starts after the Add, so only messages caused by the tested call are
        // counted.
        zrf::LogCaptureScope capture("orv.zrf");
        call(manager);
        return capture.messages();
    };
}

} // namespace

// Each list keeps its own reports for a bad ID or a null result array.
TEST(XQDerivedObjectManager, InvalidArgumentReportsPerList)
{
    using Plane = XQCutPlaneManager;
    using Surface = XQIsoSurfaceManager;
    using Volume = XQIsoVolumeManager;
    using Cut = XQCutSurfaceManager;
    // The lists do not agree in their reports, and the rows pin this down. SetActiveID(-2) is
    // silent for planes but reported by the other three lists. RemoveByID names the argument iID
    // for planes and cut surfaces, iSurfID for isosurfaces and iVolID for isovolumes. A null array
    // for isovolume vectors logs nothing.
    const struct
    {
        const char* name;
        std::function<std::vector<zrf::String>()> run;
        std::vector<const char*> expected; // one text per logged line; empty: nothing logged
    } cases[] = {
        {"plane Find", OnDerivedList<Plane>([](Plane& m) { m.Find(-1); }), {"iPlaneID >= 0"}},
        {"plane SetActiveID", OnDerivedList<Plane>([](Plane& m) { m.SetActiveID(-2); }), {}},
        {"plane RemoveByID", OnDerivedList<Plane>([](Plane& m) { m.RemoveByID(-1); }), {"iID >= 0"}},
        {"plane Add", OnDerivedList<Plane>([](Plane& m) { m.Add(-2, false); }), {"iID >= -1"}},
        {"plane vectors", OnDerivedList<Plane>([](Plane& m) { m.GetAllReferencedVectorIDs(nullptr); }),
         {"paVectorIDs"}},
        {"isosurface Find", OnDerivedList<Surface>([](Surface& m) { m.Find(-1); }), {"iSurfID >= 0"}},
        {"isosurface SetActiveID", OnDerivedList<Surface>([](Surface& m) { m.SetActiveID(-2); }), {"iSurfID >= 0"}},
        {"isosurface RemoveByID", OnDerivedList<Surface>([](Surface& m) { m.RemoveByID(-1); }), {"iSurfID >= 0"}},
        {"isosurface Add", OnDerivedList<Surface>([](Surface& m) { m.Add(-2, false); }), {"iID >= -1"}},
        {"isosurface scalars",
         OnDerivedList<Surface>([](Surface& m) { m.GetAllReferencedScalarIDs(nullptr, true); }), {"paScalarIDs"}},
        {"isovolume Find", OnDerivedList<Volume>([](Volume& m) { m.Find(-1); }), {"iVolID >= 0"}},
        {"isovolume SetActiveID", OnDerivedList<Volume>([](Volume& m) { m.SetActiveID(-2); }), {"iVolID >= 0"}},
        {"isovolume RemoveByID", OnDerivedList<Volume>([](Volume& m) { m.RemoveByID(-1); }), {"iVolID >= 0"}},
        {"isovolume Add", OnDerivedList<Volume>([](Volume& m) { m.Add(-2, false); }), {"iVolID >= 0"}},
        {"isovolume vectors", OnDerivedList<Volume>([](Volume& m) { m.GetAllReferencedVectorIDs(nullptr); }), {}},
        {"cut surface Find", OnDerivedList<Cut>([](Cut& m) { m.Find(-1); }), {"iSurfID >= 0"}},
        {"cut surface SetActiveID", OnDerivedList<Cut>([](Cut& m) { m.SetActiveID(-2); }), {"iSurfID >= 0"}},
        {"cut surface RemoveByID", OnDerivedList<Cut>([](Cut& m) { m.RemoveByID(-1); }), {"iID >= 0"}},
        {"cut surface Add", OnDerivedList<Cut>([](Cut& m) { m.Add(-2, false); }), {"iID >= -1", "iSurfID >= 0"}},
        {"cut surface scalars", OnDerivedList<Cut>([](Cut& m) { m.GetAllReferencedScalarIDs(nullptr); }),
         {"paScalarIDs"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<zrf::String> messages = c.run();
        // The count must match before the loop, since the messages index the expected texts. It
        // also makes the order count: the cut surface Add first reports "iID >= -1" and then
        // "iSurfID >= 0".
        ASSERT_EQ(c.expected.size(), messages.size());
        for (size_t k = 0; k < messages.size(); ++k) {
            EXPECT_NE(zrf::String::npos, messages[k].find(zrf::String(c.expected[k]))) << messages[k];
        }
    }
}

TEST(XQCutPlaneAttributes, DrawStyleStrings)
{
    XQCutPlaneAttributes attributes;
    // Upper and lower case are treated alike. Text that is not an exact style name gives style 0,
    // as with "mesh", the empty string, or "surface " with its trailing blank.
    const struct
    {
        const char* text;
        int style;
    } cases[] = {{"SURFACE_MESH", 1}, {"surface", 0}, {"Surface_Outline_Mesh", 2}, {"line", 3},
                 {"OUTLINE", 4},      {"mesh", 0},    {"surface ", 0},              {"", 0}};
    for (const auto& c : cases) {
        // Starts from a style other than 0, so the rows that expect 0 show that unknown text
        // really resets the style instead of leaving it as it was.
        attributes.drawStyle = 4;
        attributes.SetDrawStyleFromString(XQString(c.text));
        EXPECT_EQ(c.style, attributes.drawStyle) << c.text;
    }
    // The way back gives lower-case names. Numbers outside 0 to 4, such as 7 and -1, are written
    // as "surface".
    const struct
    {
        int style;
        const char* text;
    } strings[] = {{0, "surface"}, {1, "surface_mesh"}, {2, "surface_outline_mesh"}, {3, "line"},
                   {4, "outline"}, {7, "surface"},      {-1, "surface"}};
    for (const auto& s : strings) {
        attributes.drawStyle = s.style;
        EXPECT_TRUE(attributes.GetDrawStyleAsString() == XQString(s.text)) << s.style;
    }
}

TEST(XQCutPlaneManager, ReferencedResults)
{
    XQCutPlaneManager manager;
    manager.Add(-1, false);
    manager.Add(-1, false);
    manager.SetMapScalarID(-1, XQResultID(2, -1));
    manager.GetParameters(1)->SetContourLinesID(XQResultID(6, 0));
    manager.SetMapVectorID(0, XQResultID(9, -1));
    XQResultIDArray ids;
    // Leftover content that the query must clear: afterwards the first entry is (2, -1) and not
    // (77, 7).
    ids.AddGrow(XQResultID(77, 7));
    // Both planes map the scalar (2, -1), which is listed once. The contour lines of the second
    // plane add (6, 0), making two results in total.
    EXPECT_EQ(2, manager.GetAllReferencedScalarIDs(&ids));
    EXPECT_EQ(XQResultID(2, -1), ids.Get(0));
    EXPECT_EQ(XQResultID(6, 0), ids.Get(1));
    EXPECT_EQ(1, manager.GetAllReferencedVectorIDs(&ids));
    // Two planes match and the first index is returned. The next line shows that both parts of the
    // ID must agree: (2, 0) does not find (2, -1).
    EXPECT_EQ(0, manager.FindMapScalarID(XQResultID(2, -1)));
    EXPECT_EQ(-1, manager.FindMapScalarID(XQResultID(2, 0)));
    EXPECT_EQ(0, manager.FindMapVectorID(XQResultID(9, -1)));
}

// ---------------------------------------------------------------------------------------------------------
// Clipping and pick-ray filters

namespace {

// A clipping plane through the point with the normal; returns its index.
int AddClippingPlane(XQCutPlaneManager* manager, const XQVector& point, const XQVector& normal, bool clipping = true)
{
    const int index = manager->Add(-1, false);
    // The setters work on the index that Add returned, so planes already in the list stay as they
    // are.
    manager->SetPos(index, point);
    manager->SetNormal(index, normal);
    manager->GetAttributes(index)->clipping = clipping;
    return index;
}

// The direction has length 1 and the origin is at 0, so the distance to a hit equals its x
// coordinate.
zrf::ref<zrf::Ray> RayAlongX()
{
    zrf::ref<zrf::Ray> ray = new zrf::Ray;
    ray->setOrigin(zrf::Vec3d(0, 0, 0));
    ray->setDirection(zrf::Vec3d(1, 0, 0));
    return ray;
}

// The filter stores squared distances, so a plane at distance 5 shows up as 25. A ray without a
// filter gives an empty list.
std::vector<std::pair<double, double>> FilterRanges(const zrf::Ray& ray)
{
    std::vector<std::pair<double, double>> ranges;
    if (const zrf::RayDistanceFilter* filter = ray.distanceFilter()) {
        for (const zrf::Range<double>& r : filter->legalSquaredDistanceRangesArr()) {
            ranges.emplace_back(r.min(), r.max());
        }
    }
    return ranges;
}

using CutPlaneRanges = std::vector<std::pair<double, double>>;

} // namespace

TEST(XQCutPlaneClipping, PointTest)
{
    XQCutPlaneManager manager;
    // The normal points to the side that is kept. With normal -x at x = 5, points with larger x
    // are behind the plane and get clipped.
    AddClippingPlane(&manager, XQVector(5, 0, 0), XQVector(-1, 0, 0));
    // The point (0, -3, 0) lies behind this plane, yet it is not clipped because clipping is off
    // here.
    AddClippingPlane(&manager, XQVector(0, 0, 0), XQVector(0, 1, 0), false);
    XQMatrix4 shift;
    shift.Translate(10, 0, 0);
    XQMatrix4Array matrices;
    matrices.AddGrow(shift);
    // There is one matrix, so only frame 0 is shifted, which moves the plane from x = 5 to x = 15.
    // Frames 1 and -1 have no matrix and use the unshifted plane: x = 6 is clipped there but kept
    // in frame 0. A point exactly on the plane is kept in both situations.
    manager.GetParameters(0)->SetPerFrameTransformationMatrices(matrices);

    const struct
    {
        const char* name;
        int frame;
        XQVector point;
        int skipID;
        bool clipped;
    } cases[] = {
        {"on the shifted plane", 0, XQVector(15, 0, 0), -1, false},
        {"behind the shifted plane", 0, XQVector(16, 0, 0), -1, true},
        {"before the shifted plane", 0, XQVector(6, 0, 0), -1, false},
        {"frame beyond the matrices", 1, XQVector(6, 0, 0), -1, true},
        {"frame beyond the matrices, on the plane", 1, XQVector(5, 0, 0), -1, false},
        {"frame not in the frame set", -1, XQVector(6, 0, 0), -1, true},
        {"skipped plane", -1, XQVector(6, 0, 0), 0, false},
        {"non-clipping plane", -1, XQVector(0, -3, 0), -1, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.clipped, manager.IsPointClipped(c.frame, c.point, c.skipID)) << c.name;
    }
    // The point test ignores the all-planes rule.
    manager.SetMustBeBehindAllCuttingPlanesToClip(true);
    EXPECT_TRUE(manager.IsPointClipped(1, XQVector(6, 0, 0), -1));
}

TEST(XQCutPlaneClipping, FiltersWithoutClippingPlanesLeaveTheRay)
{
    XQCutPlaneManager manager;
    AddClippingPlane(&manager, XQVector(5, 0, 0), XQVector(-1, 0, 0), false);
    zrf::ref<zrf::Ray> bare = RayAlongX();
    // Neither call may attach a filter when no plane clips, so the ray stays without one.
    manager.UpdateRayDistanceFilterForGeneralPicking(0, bare.p());
    manager.UpdateRayDistanceFilterForCuttingPlanePicking(0, 0, bare.p());
    EXPECT_EQ(nullptr, bare->distanceFilter());

    zrf::ref<zrf::Ray> filtered = RayAlongX();
    filtered->setDistanceFilter(zrf::RayDistanceFilter::fromMinMaxLegalDistance(1, 3));
    manager.UpdateRayDistanceFilterForGeneralPicking(0, filtered.p());
    // The legal distances 1 to 3 are stored squared as 1 to 9, and the existing filter survives
    // unchanged.
    EXPECT_EQ((CutPlaneRanges{{1, 9}}), FilterRanges(*filtered));

    // The only clipping plane is the picked one.
    manager.GetAttributes(0)->clipping = true;
    // The picked plane does not clip itself. With plane 0 left out there is no clipping plane to
    // build a filter from.
    manager.UpdateRayDistanceFilterForCuttingPlanePicking(0, 0, bare.p());
    EXPECT_EQ(nullptr, bare->distanceFilter());
}

TEST(XQCutPlaneClipping, PickRayRanges)
{
    // The upper end of an open range, taken from the filter's own clamping so that the expected
    // value cannot drift from it.
    const double far = zrf::RayDistanceFilter::clampBetweenZeroAndUndef(1e308);
    // Plane A stands at x = 5 and plane B at x = 8, both keeping smaller x. In general picking a
    // point is clipped behind either plane, so the ray is legal up to 5 * 5 = 25. When it must be
    // behind all planes, it stays legal up to 8 * 8 = 64. Picking A without that rule leaves only
    // B to clip, giving 64, and picking B leaves only A, giving 25.
    const struct
    {
        const char* name;
        bool behindAll;
        int pickedID; // -1: general picking
        CutPlaneRanges expected;
    } cases[] = {
        {"general picking", false, -1, {{0, 25}}},
        {"general picking, all planes", true, -1, {{0, 64}}},
        {"picking plane A", false, 0, {{0, 64}}},
        {"picking plane A, all planes", true, 0, {{64, far}}},
        {"picking plane B", false, 1, {{0, 25}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XQCutPlaneManager manager;
        // The planes get the IDs 0 and 1 in this order, and pickedID in the table refers to them.
        AddClippingPlane(&manager, XQVector(5, 0, 0), XQVector(-1, 0, 0));
        AddClippingPlane(&manager, XQVector(8, 0, 0), XQVector(-1, 0, 0));
        manager.SetMustBeBehindAllCuttingPlanesToClip(c.behindAll);
        zrf::ref<zrf::Ray> ray = RayAlongX();
        if (c.pickedID < 0) {
            manager.UpdateRayDistanceFilterForGeneralPicking(-1, ray.p());
        } else {
            manager.UpdateRayDistanceFilterForCuttingPlanePicking(-1, c.pickedID, ray.p());
        }
        const CutPlaneRanges ranges = FilterRanges(*ray);
        ASSERT_EQ(c.expected.size(), ranges.size());
        for (size_t k = 0; k < ranges.size(); ++k) {
            EXPECT_NEAR(c.expected[k].first, ranges[k].first, 1e-9);
            // The tolerance is relative because the upper ends run from 25 to the very large open
            // limit. The lower ends include 0 and so need the absolute tolerance above.
            EXPECT_NEAR(c.expected[k].second, ranges[k].second, c.expected[k].second * 1e-12);
        }
    }
}
