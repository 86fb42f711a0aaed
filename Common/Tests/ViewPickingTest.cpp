/*
 * Drives a view's picking, distance measuring, wheel zoom and rotation start with points given in
 * model coordinates. For a pick, the point is projected to a window pixel, the view picks there,
 * and the result is read from the selection manager of the assigned case. For a measurement, rays
 * straight down the z axis go to the view, and the result is read from the markup model of the
 * assigned case, even when a superimposed case was hit. The pick object type is shared by all
 * cases, so a test that changes it sets the parts mode again.
 */
#include "CaseTestModel.h"
#include "CommonTestSupport.h"
#include "PlateTestFile.h"
#include "ViewTestSupport.h"

#include "cmxCase.h"
#include "cmxSelectionManager.h"
#include "cmxView.h"

#include "OrvUnstructGrid/DisplacementSettings.h"
#include "OrvUnstructGrid/HitItem.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/CameraInputHandlerZoom.h"
#include "OrvVisualization/MarkupModel.h"
#include "OrvVisualization/MarkupPartFixedSizeSphere.h"
#include "OrvVisualization/MarkupPartLabels.h"
#include "OrvVisualization/MarkupPartLines.h"
#include "OrvVisualization/View.h"

#include "OrvCore/Ray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using cmxtest::ViewScene;

namespace {

// A view showing the test case from +Z (the plate is part 3 at x 20 to 21, the bar part 1 with its top at z 4).
struct PickingScene : cmxtest::CaseViewScene
{
    explicit PickingScene(const cmxtest::CaseTestOptions& options = cmxtest::CaseTestOptions()) : CaseViewScene(options) {}
    // The point is rounded to a whole pixel before the pick, so the hit lies near the given point
    // and not exactly on it; checks of a picked position need a tolerance of about a pixel.
    bool pickAt(const orv::Vec3d& point, bool add)
    {
        int x = 0, y = 0;
        EXPECT_TRUE(scene.windowPosition(point, &x, &y));
        return scene.view()->pick(x, y, add);
    }
    // The selection belongs to the case and not to the view, so it is read here after each pick.
    cmx::SelectionManager* selection() { return caseObj->selectionManager(); }
};

const orv::Vec3d pickPlateCentre(20.5, 0.5, 0);
// A point on the bar's top face, the first thing a ray from above meets there.
const orv::Vec3d pickBarTop(0.8, 2.5, 4);

// Starts at z 50, above everything the tests place (the raised plate lies at z 10, the bar's top
// at 4), and runs down. Of two surfaces at the same x and y, the one with the larger z is
// therefore hit first.
orv::Ray pickDownRay(double x, double y)
{
    orv::Ray ray;
    ray.setOrigin(orv::Vec3d(x, y, 50));
    ray.setDirection(orv::Vec3d(0, 0, -1));
    return ray;
}

// The parts are all of geometry 0 and are compared in the order given, so the ids must be listed
// in the order the selection keeps them, which is ascending.
std::vector<cmx::Part> pickParts(std::initializer_list<int> ids)
{
    std::vector<cmx::Part> parts;
    for (int id : ids) parts.emplace_back(0, id);
    return parts;
}

// The test case with its parts moved up by 10 through the transformation result, superimposed in the view;
// null when it could not be built.
orv::PtrRef<cmx::Case> pickSuperImposeRaisedCase(cmx::View* view)
{
    cmxtest::CaseTestOptions raised;
    raised.transformation = true;
    orv::PtrRef<cmx::Case> superImposed = cmxtest::buildTestCase(raised);
    if (superImposed.notNull()) view->superImposeCase(superImposed.get(), true, nullptr);
    return superImposed;
}

// A zoom handler whose wheel runs the other way.
class PickReversedZoom : public orv::vis::CameraInputHandlerZoom
{
public:
    PickReversedZoom() : orv::vis::CameraInputHandlerZoom(true) {}
    // Swaps the meaning of the wheel's sign: with this handler a negative delta zooms in.
    bool reverseZoom() const override { return true; }
};

} // namespace

// On the plate file seen from +Z: part 7 alone, Ctrl adds it beside part 3 in order, Ctrl on it again removes it
// and keeps the earlier hit item; a miss empties parts and hit item.
TEST(ViewPickingTest, PartsAreSelectedAddedAndDeselectedAndAMissClears)
{
    ViewScene scene;
    ASSERT_TRUE(scene.valid());
    orv::PtrRef<cmx::Case> plate = platefile::plateCase();
    ASSERT_TRUE(plate.notNull());
    scene.view()->assignCase(plate.get(), true, true, nullptr);
    cmx::SelectionManager* selection = plate->selectionManager();
    auto pickPlateFile = [&scene](const orv::Vec3d& point, bool add) {
        int x = 0, y = 0;
        EXPECT_TRUE(scene.windowPosition(point, &x, &y));
        return scene.view()->pick(x, y, add);
    };
    // The middle of the 4 x 4 plate, where four of its quads meet.
    const orv::Vec3d plateCentre(2.0, 2.0, 0.0);

    EXPECT_TRUE(pickPlateFile(plateCentre, false));
    EXPECT_EQ(selection->partIds(), pickParts({platefile::PLATE_PART}));
    EXPECT_EQ(selection->hitItem().itemId(), platefile::PLATE_PART);

    // The centre of the block's top face at z 1. Without the add flag the block replaces the plate
    // in the selection.
    EXPECT_TRUE(pickPlateFile(orv::Vec3d(7.0, 1.0, 1.0), false));
    EXPECT_EQ(selection->partIds(), pickParts({platefile::BLOCK_PART}));
    // The plate is added last but listed after part 3 because of its id: the list is sorted, not
    // kept in picking order.
    EXPECT_TRUE(pickPlateFile(plateCentre, true));
    EXPECT_EQ(selection->partIds(), pickParts({platefile::BLOCK_PART, platefile::PLATE_PART}));
    EXPECT_EQ(selection->hitItem().itemId(), platefile::PLATE_PART);
    // Another point of the same plate. Had this pick stored its hit, the checks below would find
    // (3.2, 0.7) instead of the earlier (2, 2).
    EXPECT_TRUE(pickPlateFile(orv::Vec3d(3.2, 0.7, 0.0), true));
    EXPECT_EQ(selection->partIds(), pickParts({platefile::BLOCK_PART}));
    EXPECT_EQ(selection->hitItem().itemId(), platefile::PLATE_PART);
    EXPECT_NEAR(selection->hitItem().intersectionPoint().x(), 2.0, 0.1);
    EXPECT_NEAR(selection->hitItem().intersectionPoint().y(), 2.0, 0.1);

    // Pixel (2, 2) is in the corner of the picture, where the background shows.
    EXPECT_FALSE(scene.view()->pick(2, 2, false));
    EXPECT_TRUE(selection->partIds().empty());
    EXPECT_EQ(selection->hitItem().itemId(), -1);
    EXPECT_FALSE(selection->hasSelection());
}

TEST(ViewPickingTest, NodesModeDropsThePartsAndStoresTheHit)
{
    PickingScene pick;
    ASSERT_TRUE(pick.valid());
    // Selects the bar in parts mode first, so that the list has something to lose when the pick in
    // nodes mode follows.
    EXPECT_TRUE(pick.pickAt(pickBarTop, false));
    cmx::SelectionManager::setPickObjectType(cmx::SelectionManager::NODES);
    EXPECT_TRUE(pick.pickAt(pickPlateCentre, false));
    // Set back before the checks. The type outlives this case, and there is no fixture here to
    // restore it.
    cmx::SelectionManager::setPickObjectType(cmx::SelectionManager::PARTS);
    EXPECT_TRUE(pick.selection()->partIds().empty());
    EXPECT_EQ(pick.selection()->hitItem().itemId(), cmxtest::CASE_PLATE);
    EXPECT_EQ(pick.selection()->hitItem().itemType(), orv::ug::HitItem::PART);
}

TEST(ViewPickingTest, MeasuringGivesTheLabelAtTheMidpointWithSpheresAndALine)
{
    PickingScene pick;
    ASSERT_TRUE(pick.valid());
    cmx::View* view = pick.scene.view();
    orv::vis::MarkupModel* markup = pick.caseObj->distanceMeasureModel();

    // Nothing lies under (30, 30): the start is refused and leaves no markup behind.
    EXPECT_FALSE(view->setMeasureDistanceStart(pickDownRay(30, 30)));
    EXPECT_EQ(markup->partCount(), 0u);
    ASSERT_TRUE(view->setMeasureDistanceStart(pickDownRay(20.1, 0.1)));
    // From (20.1, 0.1) to (20.7, 0.9) the steps are 0.6 in x and 0.8 in y, so the length is the
    // root of 0.36 + 0.64, which is 1, and the midpoint is (20.4, 0.5, 0). The label text gives
    // the length first and then the three steps.
    ASSERT_TRUE(view->setMeasureDistanceEnd(pickDownRay(20.7, 0.9)));
    // The order is fixed: the two end spheres, the line between them, the label. The other
    // measuring tests fetch the label as part 3 and the start sphere as part 0.
    ASSERT_EQ(markup->partCount(), 4u);
    EXPECT_NE(dynamic_cast<orv::vis::MarkupPartFixedSizeSphere*>(markup->part(0)), nullptr);
    EXPECT_NE(dynamic_cast<orv::vis::MarkupPartFixedSizeSphere*>(markup->part(1)), nullptr);
    EXPECT_NE(dynamic_cast<orv::vis::MarkupPartLines*>(markup->part(2)), nullptr);
    auto* label = dynamic_cast<orv::vis::MarkupPartLabels*>(markup->part(3));
    ASSERT_NE(label, nullptr);
    ASSERT_EQ(label->count(), 1u);
    EXPECT_EQ(label->text(0).toStdString(), "1<x: 0.6, 0.8, 0>");
    EXPECT_NEAR(label->position(0).x(), 20.4, 1e-9);
    EXPECT_NEAR(label->position(0).y(), 0.5, 1e-9);
    EXPECT_NEAR(label->position(0).z(), 0.0, 1e-9);

    view->removeMeasureDistance();
    EXPECT_EQ(markup->partCount(), 0u);
}

// A transformation result with a matrix for the bar only: the plate's part index lies beyond it, so the plate
// is measured as it was hit, and nothing fails.
TEST(ViewPickingTest, APartBeyondTheTransformationResultIsMeasuredAsHit)
{
    cmxtest::CaseTestOptions options;
    options.transformation = true;
    // One matrix covers the bar, the first part; the plate comes later in the part order and has
    // none.
    options.transformationParts = 1;
    PickingScene pick(options);
    ASSERT_TRUE(pick.valid());
    cmx::View* view = pick.scene.view();
    ASSERT_TRUE(view->setMeasureDistanceStart(pickDownRay(20.1, 0.1)));
    // A matrix asked of the transformation for a part it lacks is a failed check, which throws in the tests.
    bool measured = false;
    // Assigned inside the macro so that the result outlives it. After a throw the value stays
    // false, and the test stops at the next line.
    EXPECT_NO_THROW(measured = view->setMeasureDistanceEnd(pickDownRay(20.7, 0.9)));
    ASSERT_TRUE(measured);
    orv::vis::MarkupModel* markup = pick.caseObj->distanceMeasureModel();
    ASSERT_EQ(markup->partCount(), 4u);
    auto* label = dynamic_cast<orv::vis::MarkupPartLabels*>(markup->part(3));
    ASSERT_NE(label, nullptr);
    // The same rays as in the plain measuring test, so the same text is due, and z 0 shows that
    // the plate was not lifted.
    EXPECT_EQ(label->text(0).toStdString(), "1<x: 0.6, 0.8, 0>");
    EXPECT_NEAR(label->position(0).z(), 0.0, 1e-9);
}

TEST(ViewPickingTest, ASuperimposedCaseNearerTheEyeTakesTheMeasuredPoint)
{
    PickingScene pick;
    ASSERT_TRUE(pick.valid());
    cmx::View* view = pick.scene.view();
    orv::PtrRef<cmx::Case> superImposed = pickSuperImposeRaisedCase(view);
    ASSERT_TRUE(superImposed.notNull());

    ASSERT_TRUE(view->setMeasureDistanceStart(pickDownRay(20.5, 0.5)));
    // With just the start given there is one part, its sphere. It goes into the markup of the
    // assigned case, although the superimposed one was hit.
    ASSERT_EQ(pick.caseObj->distanceMeasureModel()->partCount(), 1u);
    auto* sphere = dynamic_cast<orv::vis::MarkupPartFixedSizeSphere*>(pick.caseObj->distanceMeasureModel()->part(0));
    ASSERT_NE(sphere, nullptr);
    // The ray coming down from z 50 meets the raised plate at z 10 before the assigned case's
    // plate at z 0.
    EXPECT_NEAR(sphere->centerPosition().z(), 10.0, 1e-9);
}

TEST(ViewPickingTest, WheelZoomTurnsTowardsTheModelOnlyWhenZoomingIn)
{
    PickingScene pick;
    ASSERT_TRUE(pick.valid());
    cmx::View* view = pick.scene.view();
    int px = 0, py = 0;
    ASSERT_TRUE(pick.scene.windowPosition(pickPlateCentre, &px, &py));

    struct Row
    {
        const char* name;
        bool zoomNavigation;
        bool reversed;
        bool overModel;
        int delta;
        bool turns;
    };
    // One factor changes against the first row in each of the next three: the wheel's direction,
    // the place under the cursor, the zoom navigation switch. The last row changes handler and
    // sign together, which makes it a zoom in again.
    const std::vector<Row> rows = {
        {"in over model", true, false, true, 20, true},       {"out over model", true, false, true, -20, false},
        {"in over background", true, false, false, 20, false}, {"walk over model", false, false, true, 20, false},
        {"reversed, negative", true, true, true, -20, true},
    };
    for (const Row& row : rows)
    {
        view->setUseZoomNavigation(row.zoomNavigation);
        // The handler stays on the camera for the rows that follow, so the reversed row has to be
        // the last one.
        if (row.reversed) view->view()->camera()->setInputHandler(new PickReversedZoom);
        // Brings each row back to the same starting view. The pixel of the plate was computed once
        // before the loop and holds only for that view.
        view->reset(false);
        orv::Vec3d eyeBefore;
        const orv::Vec3d before = cmxtest::viewDirection(view, &eyeBefore);
        const int x = row.overModel ? px : 2;
        const int y = row.overModel ? py : 2;
        view->zoomToPosition(x, y, row.delta);
        orv::Vec3d eye;
        const orv::Vec3d after = cmxtest::viewDirection(view, &eye);
        const bool turned = (after - before).length() > 1e-6;
        EXPECT_EQ(turned, row.turns) << row.name;
        if (row.turns)
        {
            // Turned towards the plate: its direction from the eye is nearer the new view direction.
            orv::Vec3d toPlate = pickPlateCentre - eye;
            toPlate.normalize();
            // The product of two vectors is their dot product. Between unit vectors it grows as
            // the angle shrinks, so a larger value means looking more directly at the plate.
            EXPECT_GT(toPlate * after, toPlate * before) << row.name;
        }
    }
}

TEST(ViewPickingTest, RotationStartOverBackgroundKeepsThePointAndTheMarker)
{
    PickingScene pick;
    ASSERT_TRUE(pick.valid());
    cmx::View* view = pick.scene.view();
    int x = 0, y = 0;
    ASSERT_TRUE(pick.scene.windowPosition(pickPlateCentre, &x, &y));
    view->rotationStart(x, y);
    const orv::Vec3d point = view->rotationPoint();
    // x is limited by the pixel grid, hence 0.1; z is exact because the hit lies in the plate's
    // plane z 0.
    EXPECT_NEAR(point.x(), 20.5, 0.1);
    EXPECT_NEAR(point.z(), 0.0, 1e-6);
    EXPECT_NEAR(pick.caseObj->highlightedRotationPoint().x(), point.x(), 1e-9);

    view->rotationStart(2, 2);
    // Compared exactly: the point is kept as it was, not computed again to something near it.
    EXPECT_EQ(view->rotationPoint(), point);
    EXPECT_EQ(pick.caseObj->highlightedRotationPoint(), point);
}

TEST(ViewPickingTest, ACuttingPlaneHitInPartsModeStoresTheCutHit)
{
    ViewScene scene;
    ASSERT_TRUE(scene.valid());
    cmxtest::CaseTestOptions options;
    options.cuttingPlane = true;
    orv::PtrRef<cmx::Case> caseObj = cmxtest::buildTestCase(options);
    ASSERT_TRUE(caseObj.notNull());
    // With the bar hidden, its cut at z 3.5 is what a ray from above meets first.
    caseObj->model()->partSettings(0, cmxtest::CASE_BAR)->setVisible(false);
    cmx::View* view = scene.view();
    view->assignCase(caseObj.get(), true, true, nullptr);
    // Selects a part beforehand, so that the empty list after the pick shows that the cut hit
    // replaced it.
    caseObj->selectionManager()->setPartIds(pickParts({cmxtest::CASE_PLATE}));

    int x = 0, y = 0;
    // The x and y of the bar's top, at the height of the cut instead of z 4.
    ASSERT_TRUE(scene.windowPosition(orv::Vec3d(0.8, 2.5, 3.5), &x, &y));
    EXPECT_TRUE(view->pick(x, y, false));
    EXPECT_TRUE(caseObj->selectionManager()->partIds().empty());
    EXPECT_EQ(caseObj->selectionManager()->hitItem().itemType(), orv::ug::HitItem::CUTTING_PLANE);
}

TEST(ViewPickingTest, AMeasuredLengthOfMillionsIsWrittenInExponentForm)
{
    PickingScene pick;
    ASSERT_TRUE(pick.valid());
    cmx::View* view = pick.scene.view();
    // State 2 moves every node by 0.5 along x times the scale: the plate lands 1234567 further on.
    cmxtest::CaseTestOptions moved;
    moved.stateIds = {2};
    moved.displacementResultId = cmxtest::CASE_DISPLACEMENT;
    orv::PtrRef<cmx::Case> far = cmxtest::buildTestCase(moved);
    ASSERT_TRUE(far.notNull());
    // 0.5 x 2469134 = 1234567, which moves the plate's centre from x 20.5 to 1234587.5, where the
    // second ray comes down.
    far->model()->displacementSettings(cmxtest::CASE_DISPLACEMENT)->setScaleFactor(2469134.0);
    view->superImposeCase(far.get(), true, nullptr);

    // Hits the assigned case, whose plate has not moved; the end point then falls on the
    // superimposed one.
    ASSERT_TRUE(view->setMeasureDistanceStart(pickDownRay(20.5, 0.5)));
    ASSERT_TRUE(view->setMeasureDistanceEnd(pickDownRay(1234587.5, 0.5)));
    orv::vis::MarkupModel* markup = pick.caseObj->distanceMeasureModel();
    ASSERT_EQ(markup->partCount(), 4u);
    auto* label = dynamic_cast<orv::vis::MarkupPartLabels*>(markup->part(3));
    ASSERT_NE(label, nullptr);
    // Numbers are written with six significant digits, so 1234567 becomes 1.23457e+06, both as the
    // length and as the step in x.
    EXPECT_EQ(label->text(0).toStdString(), "1.23457e+06<x: 1.23457e+06, 0, 0>");
}

// The plate file's shell lies where the raised test case's plate lies: at equal distance the assigned case's
// hit is measured, so no transformation moves the label (the raised case's would lift it by 10).
TEST(ViewPickingTest, AtEqualDistanceTheAssignedCaseTakesTheMeasuredPoint)
{
    ViewScene scene;
    ASSERT_TRUE(scene.valid());
    orv::PtrRef<cmx::Case> plate = platefile::plateCase();
    ASSERT_TRUE(plate.notNull());
    cmx::View* view = scene.view();
    view->assignCase(plate.get(), true, true, nullptr);
    orv::PtrRef<cmx::Case> superImposed = pickSuperImposeRaisedCase(view);
    ASSERT_TRUE(superImposed.notNull());

    ASSERT_TRUE(view->setMeasureDistanceStart(pickDownRay(20.5, 0.5)));
    // Steps of 0.2 and 0.4 give the root of 0.04 + 0.16, which is 0.447214 in six digits.
    ASSERT_TRUE(view->setMeasureDistanceEnd(pickDownRay(20.7, 0.9)));
    orv::vis::MarkupModel* markup = plate->distanceMeasureModel();
    ASSERT_EQ(markup->partCount(), 4u);
    auto* start = dynamic_cast<orv::vis::MarkupPartFixedSizeSphere*>(markup->part(0));
    ASSERT_NE(start, nullptr);
    EXPECT_NEAR(start->centerPosition().z(), 10.0, 1e-9);
    auto* label = dynamic_cast<orv::vis::MarkupPartLabels*>(markup->part(3));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(0).toStdString(), "0.447214<x: 0.2, 0.4, 0>");
    // The height of the shell itself; moved by the raised case's matrix, the label would be at z
    // 20.
    EXPECT_NEAR(label->position(0).z(), 10.0, 1e-9);
}
