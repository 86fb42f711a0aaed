/*
 * Checks what a view shows for a case: its camera, background, overlay items and their texts, read
 * from the view's objects or from the pixels of a rendered image. Most settings do not reach the
 * overlay until the case is updated in the view, so tests change something, call that update and
 * look afterwards. Costs are checked by comparison: an allocation hook feeds thread-local counters
 * and a work counter measures text layout, each time against a cheap run taken first. Long
 * generated texts show where a text is cut for display and that an export still writes it whole.
 */
#include "CaseTestModel.h"
#include "CommonTestSupport.h"
#include "ViewTestSupport.h"
#include "InstanceRoadSteps.h"

#include "cmxCase.h"
#include "cmxCaseInfo.h"
#include "cmxError.h"
#include "cmxFileCollection.h"
#include "cmxFileInterface.h"
#include "cmxModelBuilder.h"
#include "cmxShownText.h"
#include "cmxView.h"
#include "cmxViewManager.h"

#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/StateInfo.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/PartInfo.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvExport/ExportComponent.h"
#include "OrvPlot2d/OverlayPlot.h"
#include "OrvVisualization/Background.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Overlay.h"
#include "OrvVisualization/OverlayImage.h"
#include "OrvVisualization/OverlayNavigationCube.h"
#include "OrvVisualization/OverlayTextBox.h"
#include "OrvVisualization/TransparencyMode.h"
#include "OrvVisualization/View.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/Constants.h"
#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/Variant.h"

#include "LibCore/Tests/Support/zrfAllocationHook.h"
#include "LibCore/zrfWorkCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

using cmxtest::ViewScene;

namespace {

// Stands for a size that a stored camera does not give; the camera test sets it for the angle and
// for the height.
const double viewTestUndefined = std::numeric_limits<double>::max();

std::string viewTestText(const orv::Str& text)
{
    return text.toStdString();
}

void expectVecNear(const orv::Vec3d& actual, const orv::Vec3d& expected, double tolerance)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.z(), expected.z(), tolerance);
}

// A null item is not held. The overlay answers with the undefined index for an item it does not
// have.
bool overlayHolds(cmx::View* view, const orv::vis::OverlayItem* item)
{
    return item && view->view()->overlay()->itemIndex(item) != orv::UNDEFINED_SIZE_T;
}

// The bytes this thread allocates while counting is on.
thread_local bool viewCounting = false;
thread_local size_t viewAllocatedBytes = 0;
// Blocks serve the navigation cube test, where many small allocations give a rebuild away; bytes
// serve the state name test, where one large copy would.
thread_local size_t viewAllocatedBlocks = 0;

// Given to the allocation hook. The sums only grow, since nothing is taken off for freed memory:
// they tell what was allocated, not what is in use at the end.
void viewCountBytes(const volatile void*, size_t bytes)
{
    if (!viewCounting) return;
    viewAllocatedBytes += bytes;
    ++viewAllocatedBlocks;
}

// The blocks this thread allocates in the call.
size_t viewCountedBlocks(const std::function<void()>& call)
{
    // Starts from zero and switches counting off at the end, so a counted call must not contain
    // another one. The function object is built by the caller before counting begins and is not
    // part of the result.
    viewAllocatedBlocks = 0;
    viewCounting = true;
    call();
    viewCounting = false;
    return viewAllocatedBlocks;
}

// A text of 2,048 lines of 4,095 characters by default (8 Mi characters, as a 21 KB container can hold).
std::wstring viewLongText(wchar_t c, size_t lineLength = 4095)
{
    std::wstring text;
    // The line break goes before each line but the first, so the text does not end in one. By
    // default that is 2,048 x 4,095 characters and 2,047 breaks, 8,388,607 in all, one short of 8
    // Mi; with lines of 600 it is 1,230,847.
    for (int i = 0; i < 2048; ++i) text += (i ? L"\n" : L"") + std::wstring(lineLength, c);
    return text;
}

} // namespace

TEST(ViewTest, CaseWithoutStoredCameraIsSeenFromPlusZAndStoredCamerasFillMissingSizes)
{
    ViewScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::View* view = scene.view();
    orv::PtrRef<cmx::Case> caseObj = cmxtest::buildTestCase();
    ASSERT_TRUE(caseObj.notNull());

    // With no stored camera the view looks along -z with y up, in perspective at 40 degrees, and
    // turns about the centre of the bounding box.
    ASSERT_TRUE(view->assignCase(caseObj.get(), true, true, nullptr));
    orv::Vec3d eye, vrp, up;
    orv::vis::Camera* camera = view->view()->camera();
    camera->toLookAt(&eye, &vrp, &up);
    expectVecNear(cmxtest::viewDirection(view), orv::Vec3d(0, 0, -1), 1e-9);
    expectVecNear(up, orv::Vec3d(0, 1, 0), 1e-9);
    EXPECT_EQ(camera->projection(), orv::vis::Camera::PERSPECTIVE);
    EXPECT_NEAR(camera->fieldOfViewYDegrees(), 40.0, 1e-9);
    expectVecNear(view->rotationPoint(), view->view()->boundingBox().center(), 1e-9);

    // A stored perspective camera without angle, then an orthographic one without height.
    cmx::CameraSettings stored;
    stored.setEye(orv::Vec3d(10, 1, 50));
    stored.setViewReferencePoint(orv::Vec3d(10, 1, 0));
    stored.setUp(orv::Vec3d(0, 1, 0));
    // The stored camera gives eye, reference point and up vector, but no angle.
    stored.setFieldOfViewYDegrees(viewTestUndefined);
    caseObj->info()->setDefaultCameraSettings(stored);
    // Sets the angle to 25 first, so that 40 after the reset shows the default being filled in and
    // not a value left over in the camera.
    camera->setProjectionAsPerspective(25.0, camera->nearPlane(), camera->farPlane());
    view->reset(false);
    EXPECT_NEAR(camera->fieldOfViewYDegrees(), 40.0, 1e-9);
    camera->toLookAt(&eye, &vrp, &up);
    expectVecNear(eye, orv::Vec3d(10, 1, 50), 1e-9);

    stored.setProjection(cmx::CameraSettings::ORTHOGRAPHIC);
    stored.setOrthoHeight(viewTestUndefined);
    caseObj->info()->setDefaultCameraSettings(stored);
    view->reset(false);
    EXPECT_EQ(camera->projection(), orv::vis::Camera::ORTHO);
    // Without a stored height the orthographic view takes the length of the bounding box's
    // diagonal.
    EXPECT_NEAR(camera->frontPlaneFrustumHeight(), view->view()->boundingBox().extent().length(), 1e-6);
}

TEST(ViewTest, OverlayColorFollowsTheLuminanceOfTheCornersBackground)
{
    struct Row
    {
        orv::Color3f top;
        orv::Color3f bottom;
        orv::vis::OverlayItem::LayoutCorner corner;
        orv::Color3f expected;
    };
    const orv::Color3f grey4(0.4f, 0.4f, 0.4f), grey6(0.6f, 0.6f, 0.6f), black(0, 0, 0), white(1, 1, 1);
    // Grey 0.4 asks for white text and grey 0.6 for black, so the change lies between them. The
    // mixed rows show which end of the gradient counts: with 0.4 on top and 0.6 below, a top
    // corner gets white and a bottom corner black.
    const std::vector<Row> rows = {
        {grey4, grey4, orv::vis::OverlayItem::TOP_LEFT, white},     {grey6, grey6, orv::vis::OverlayItem::TOP_LEFT, black},
        {grey4, grey6, orv::vis::OverlayItem::TOP_RIGHT, white},    {grey4, grey6, orv::vis::OverlayItem::BOTTOM_LEFT, black},
        {grey6, grey4, orv::vis::OverlayItem::BOTTOM_RIGHT, white},
    };
    for (const Row& row : rows)
    {
        const orv::Color3f color = cmx::View::overlayColor(orv::vis::Background::createTopAndBottomColor(row.top, row.bottom), row.corner);
        EXPECT_EQ(color.r(), row.expected.r()) << row.corner;
        EXPECT_EQ(color.g(), row.expected.g()) << row.corner;
        EXPECT_EQ(color.b(), row.expected.b()) << row.corner;
    }
}

TEST(ViewTest, OverlayItemsFollowTheGradientAndTheSwitchesOnlyOnUpdateFromCase)
{
    cmxtest::CaseViewScene shown;
    ASSERT_TRUE(shown.valid());
    cmx::View* view = shown.view();
    cmx::Case* caseObj = shown.caseObj.get();
    // The title is read when the overlay items are made again.
    caseObj->info()->setName("Plate case");
    // Dark above and light below, so that an item's text colour tells which end of the gradient it
    // was matched against.
    view->setBackgroundColor(orv::Color3f(0.1f, 0.1f, 0.1f), orv::Color3f(0.9f, 0.9f, 0.9f), false);
    view->updateFromCase();

    ASSERT_NE(view->titleTextBox(), nullptr);
    ASSERT_NE(view->stateInfoTextBox(), nullptr);
    ASSERT_NE(view->navigationCube(), nullptr);
    ASSERT_NE(view->infoBox(), nullptr);
    EXPECT_EQ(viewTestText(view->titleTextBox()->text()), "Plate case");
    // White text for the title, so it is matched to the dark top; the state box and the cube get
    // black for the light bottom. The info box has a colour of its own, 0.9, which is neither of
    // the two.
    EXPECT_EQ(view->titleTextBox()->textColor().r(), 1.0f);
    EXPECT_EQ(view->stateInfoTextBox()->textColor().r(), 0.0f);
    EXPECT_EQ(view->navigationCube()->textColor().r(), 0.0f);
    EXPECT_NEAR(view->infoBox()->textColor().r(), 0.9f, 1e-6);
    // The legend of the fringes result reads against the top colour.
    EXPECT_EQ(caseObj->model()->scalarSettings(cmxtest::CASE_NODE_SCALAR)->legendTextColor().r(), 1.0f);

    // Changes the switch and nothing else: the box stays in the overlay until the next update of
    // the case.
    view->showInfoBox(false);
    // Keeps the box alive after the view drops it, so that it can still be looked up in the
    // overlay.
    const orv::PtrRef<orv::vis::OverlayTextBox> infoBox = view->infoBox();
    EXPECT_TRUE(overlayHolds(view, infoBox.get()));
    view->updateFromCase();
    EXPECT_EQ(view->infoBox(), nullptr);
    EXPECT_FALSE(overlayHolds(view, infoBox.get()));
    EXPECT_TRUE(overlayHolds(view, view->titleTextBox()));
}

// The overlay is made again at every update of the case (each state shown, each step of a Play that could not be
// built): the navigation cube is kept with what it built for its first draw (its geometry, its shader programs),
// its home, colour and size taken anew, and made again only for other face images.
TEST(ViewTest, AnUpdateOfTheCaseKeepsTheNavigationCubeAndWhatItBuilt)
{
    // Asserted, because without the hook the counts would stay 0 and the comparison below would
    // hold whatever the view did.
    ASSERT_TRUE(zrftest::installAllocationHook(&viewCountBytes)) << "allocations are not counted";
    cmxtest::CaseViewScene shown;
    ASSERT_TRUE(shown.valid());
    ViewScene& scene = shown.scene;
    cmx::View* view = shown.view();
    // One update and one draw before anything is counted, so that the work of the first draw does
    // not go into the measure.
    view->updateFromCase();
    scene.render();
    // A draw of what is shown, with nothing made again: the measure the draws after an update are held to.
    const size_t steady = viewCountedBlocks([&] { scene.render(); });
    // Holding a reference keeps this cube's address taken, so a new cube cannot pass for the old
    // one in the pointer comparisons.
    const orv::PtrRef<orv::vis::OverlayNavigationCube> cube = view->navigationCube();
    ASSERT_TRUE(cube.notNull());

    // The starting values: black text on the light default background and 100 pixels at a device
    // pixel ratio of 1.
    EXPECT_EQ(cube->textColor().r(), 0.0f);
    EXPECT_EQ(cube->width(), 100u);
    // A dark background asks for white text, and a ratio of 2 doubles the side from 100 to 200.
    // Neither touches the cube until the update.
    view->setBackgroundColor(orv::Color3f(0.1f, 0.1f, 0.1f), false);
    scene.manager()->setDevicePixelRatio(2.0);
    // The update that takes the changes in: the cube is kept with its colour and size taken anew.
    view->updateFromCase();
    scene.render();
    EXPECT_EQ(view->navigationCube(), cube.get());
    EXPECT_EQ(cube->textColor().r(), 1.0f);
    EXPECT_EQ(cube->width(), 200u);
    for (int update = 0; update < 3; ++update)
    {
        SCOPED_TRACE(update);
        // An update and a draw are counted together, as a rebuilt cube would do much of its work
        // in the draw.
        const size_t drawn = viewCountedBlocks([&] {
            view->updateFromCase();
            scene.render();
        });
        EXPECT_EQ(view->navigationCube(), cube.get());
        EXPECT_TRUE(overlayHolds(view, cube.get()));
        // A cube made again builds its geometry and compiles its programs at its draw: thousands of blocks.
        EXPECT_LT(drawn, steady + 1000) << "a draw of what is shown: " << steady;
    }
    // The kept cube draws as it did, and it is in the picture: without it the picture is another.
    const orv::PtrRef<orv::Image> before = scene.render();
    view->updateFromCase();
    const orv::PtrRef<orv::Image> after = scene.render();
    // Copies the raw bytes into a vector, so that whole pictures are compared by value.
    const auto pixels = [](const orv::Image& image) {
        return std::vector<unsigned char>(image.rawPointer(), image.rawPointer() + image.byteCount());
    };
    EXPECT_EQ(pixels(*after), pixels(*before));
    // The control for the comparison above: if hiding the cube did not change the picture, equal
    // pictures would say nothing about the cube.
    view->showNavigationCube(false);
    view->updateFromCase();
    EXPECT_NE(pixels(*scene.render()), pixels(*after));
    view->showNavigationCube(true);

    // Another face image set: the cube is made again to show it, and kept from then on.
    const std::vector<unsigned char> red = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    orv::PtrRef<orv::Image> face = new orv::Image;
    face->setFromRgba(red.data(), 2, 2);
    // The face images are static and belong to no single view, so this one has to be taken back
    // further down or later views would show it.
    cmx::View::setNavigationCubeTexture(face.get(), orv::vis::OverlayNavigationCube::POS_Z);
    view->updateFromCase();
    const orv::PtrRef<orv::vis::OverlayNavigationCube> faced = view->navigationCube();
    EXPECT_NE(faced.get(), cube.get());
    EXPECT_FALSE(overlayHolds(view, cube.get()));
    // The face images are the same as at the last update, so the cube stays.
    view->updateFromCase();
    EXPECT_EQ(view->navigationCube(), faced.get());
    cmx::View::setNavigationCubeTexture(nullptr, orv::vis::OverlayNavigationCube::POS_Z);
    view->updateFromCase();
    // Taking an image away changes the set of face images as well, and the cube is made again.
    EXPECT_NE(view->navigationCube(), faced.get());

    // A cube switched off leaves the overlay; switched on again it is a new one.
    view->showNavigationCube(false);
    // As with the other items, the switch takes effect at the update.
    view->updateFromCase();
    EXPECT_EQ(view->navigationCube(), nullptr);
    view->showNavigationCube(true);
    view->updateFromCase();
    EXPECT_NE(view->navigationCube(), nullptr);
    EXPECT_TRUE(overlayHolds(view, view->navigationCube()));
}

TEST(ViewTest, StateInfoTextWithOneAndWithTwelveFrames)
{
    cmxtest::startComponents();
    cmxtest::CaseTestOptions single;
    single.stateIds = {1};
    orv::PtrRef<cmxtest::CaseTestGridModel> one = cmxtest::buildCaseTestModel(single);
    ASSERT_TRUE(one.notNull());
    // With a single frame there is no frame count, but its line stays as an empty first line.
    EXPECT_EQ(viewTestText(cmx::View::stateInfoTextForModel(one.get())), "\nState 1\nRef. value: 1");

    cmxtest::CaseTestOptions twelve;
    twelve.stateIds = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    orv::PtrRef<cmxtest::CaseTestGridModel> many = cmxtest::buildCaseTestModel(twelve);
    ASSERT_TRUE(many.notNull());
    // Frame indices count from 0 and the text counts from 1: index 2 of twelve is shown as 3/12
    // and lands on state 3.
    many->setCurrentFrameIndex(2);
    EXPECT_EQ(viewTestText(cmx::View::stateInfoTextForModel(many.get())), "Frame 3/12\nState 3\nRef. value: 3");
    // A missing model gives an empty text.
    EXPECT_EQ(viewTestText(cmx::View::stateInfoTextForModel(nullptr)), "");
}

TEST(ViewTest, InfoBoxTextHasTheTitleDateAndTheShownResults)
{
    cmxtest::startComponents();
    cmxtest::CaseTestOptions options;
    options.displacementResultId = cmxtest::CASE_DISPLACEMENT;
    orv::PtrRef<cmxtest::CaseTestGridModel> model = cmxtest::buildCaseTestModel(options);
    ASSERT_TRUE(model.notNull());
    // The vector result is added to a model that is built already, so a full update follows before
    // the text is asked for.
    model->modelSpec().setVectorResultIds({cmxtest::CASE_VECTOR});
    model->vectorSettings(cmxtest::CASE_VECTOR);
    ASSERT_TRUE(model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr));

    // The title is static and applies to the text of any model.
    cmx::View::setInfoBoxTitle("Box title");
    // A tm counts years from 1900 and months from 0, so month 2 is March. The text has no leading
    // zeros: 2024-3-7.
    std::tm date{};
    date.tm_year = 2024 - 1900;
    date.tm_mon = 2;
    date.tm_mday = 7;
    const std::string text = viewTestText(cmx::View::infoBoxTextForModel(model.get(), date));
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the beginning of the text.
    EXPECT_EQ(text.rfind("Box title   2024-3-7\n\n", 0), 0u) << text;
    // Each pattern starts with a line break, so the label has to stand at the start of a line,
    // with its minimum on the next one.
    const size_t scalar = text.find("\nScl: Node scalar\n     Min: ");
    const size_t vector = text.find("\nVec: Vector\n     Min: ");
    const size_t displacement = text.find("\nDisp: Displacement\n     Min: ");
    EXPECT_NE(scalar, std::string::npos) << text;
    EXPECT_NE(vector, std::string::npos) << text;
    EXPECT_NE(displacement, std::string::npos) << text;
    // The blocks come in a fixed order: scalar, vector, displacement.
    EXPECT_LT(scalar, vector);
    EXPECT_LT(vector, displacement);
    EXPECT_NE(text.find("\n     Abs. scaling: 1"), std::string::npos) << text;
}

TEST(ViewTest, DevicePixelRatioSizesTheCubeAndTheLayoutHeight)
{
    struct Row
    {
        double ratio;
        unsigned int side;
        unsigned int layoutHeight;
    };
    // The cube's side is 100 times the ratio. The layout height does not scale like that: it is
    // 1200 at a ratio of 2 but still 600 at 1.5, where scaling would give 900.
    for (const Row& row : {Row{2.0, 200, 1200}, Row{1.5, 150, 600}})
    {
        cmxtest::CaseViewScene shown;
        ASSERT_TRUE(shown.valid());
        ViewScene& scene = shown.scene;
        scene.manager()->setDevicePixelRatio(row.ratio);
        // The new ratio reaches the cube and the overlay through updates, so both the view's and
        // the manager's are run before the sizes are read.
        scene.view()->updateFromCase();
        scene.manager()->updateOverlayItems();
        ASSERT_NE(scene.view()->navigationCube(), nullptr);
        EXPECT_EQ(scene.view()->navigationCube()->width(), row.side) << row.ratio;
        EXPECT_EQ(scene.view()->navigationCube()->height(), row.side) << row.ratio;
        EXPECT_EQ(scene.view()->view()->overlay()->maximumHeightAutomaticLayout(), row.layoutHeight) << row.ratio;
    }
}

TEST(ViewTest, ClearKeepsTheSuperimposedCaseUntilTheNextAssign)
{
    ViewScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::View* view = scene.view();
    orv::PtrRef<cmx::Case> first = cmxtest::buildTestCase();
    orv::PtrRef<cmx::Case> second = cmxtest::buildTestCase();
    ASSERT_TRUE(first.notNull() && second.notNull());
    view->assignCase(first.get(), true, true, nullptr);
    view->superImposeCase(second.get(), true, nullptr);
    // The two cases together bring four models into the view.
    EXPECT_EQ(view->view()->modelCount(), 4u);

    // Takes all models out of the view and lets go of the assigned case, but the superimposed one
    // is still remembered.
    view->clear();
    EXPECT_EQ(view->assignedCase(), nullptr);
    EXPECT_EQ(view->superImposedCase(), second.get());
    EXPECT_EQ(view->view()->modelCount(), 0u);

    // Assigning a case ends the superimposition, even when it is the same case as before.
    view->assignCase(first.get(), true, false, nullptr);
    EXPECT_EQ(view->superImposedCase(), nullptr);
}

TEST(ViewTest, LogoShowsWithoutCaseAndSwitchedOffPlotsStayHidden)
{
    ViewScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::View* view = scene.view();
    orv::PtrRef<orv::vis::OverlayImage> logo = new orv::vis::OverlayImage;
    // The plot is built with the manager's normal font, which exists because the scene has a view
    // already.
    orv::PtrRef<orv::plt::OverlayPlot> plot = new orv::plt::OverlayPlot(scene.manager()->normalFont());
    view->setLogoOverlayImage(logo.get(), orv::vis::OverlayItem::BOTTOM_LEFT, orv::vis::OverlayItem::HORIZONTAL);
    view->addOverlayPlot(plot.get());
    view->showPlots(false);
    view->updateFromCase();
    orv::vis::Overlay* overlay = view->view()->overlay();
    // No case is assigned, so there is no title, state box or cube; with the plots switched off,
    // the logo is the single item left.
    ASSERT_EQ(overlay->itemCount(), 1u);
    EXPECT_EQ(overlay->item(0), logo.get());
    EXPECT_EQ(overlay->itemCorner(0), orv::vis::OverlayItem::BOTTOM_LEFT);

    view->showPlots(true);
    view->updateFromCase();
    EXPECT_TRUE(overlayHolds(view, plot.get()));
}

TEST(ViewTest, LoadedScalarsAreSortedAndUnique)
{
    cmxtest::startComponents();
    orv::PtrRef<cmxtest::CaseTestGridModel> model = cmxtest::buildCaseTestModel();
    ASSERT_TRUE(model.notNull());
    // Fringes and contour lines show the same result, which is listed once.
    model->modelSpec().setFringesResultId(3);
    model->modelSpec().setContourLinesResultId(3);
    EXPECT_EQ(cmx::View::getLoadedScalarsForModel(model.get()), std::vector<int>({3}));
    // An id of -1 is not filtered out: it is listed and sorts first, so callers have to expect it.
    model->modelSpec().setContourLinesResultId(-1);
    EXPECT_EQ(cmx::View::getLoadedScalarsForModel(model.get()), std::vector<int>({-1, 3}));
}

TEST(ViewTest, TransparencyOutsideTheTableAndAnInvalidCubeFaceChangeNothing)
{
    ViewScene scene;
    cmx::View* view = scene.view();
    view->setTransparencyMode(cmx::View::TRANSPARENCY_WEIGHTED_AVERAGE);
    EXPECT_EQ(view->view()->transparencyMode().mode(), orv::vis::TransparencyMode::WEIGHTED_AVERAGE);
    // 9 is not a mode of the table. The view keeps the weighted average set just before, which
    // also differs from the simple mode a view starts with.
    view->setTransparencyMode(static_cast<cmx::View::TransparencyMode>(9));
    EXPECT_EQ(view->view()->transparencyMode().mode(), orv::vis::TransparencyMode::WEIGHTED_AVERAGE);
    view->setTransparencyMode(cmx::View::TRANSPARENCY_PEELING_6);
    EXPECT_EQ(view->view()->transparencyMode(), orv::vis::TransparencyMode::createDepthPeeling(6));

    const orv::PtrRef<orv::Image> image = new orv::Image;
    // The throw is caught inside the call, so the logged messages still come back and can be
    // checked.
    const std::vector<std::string> messages = cmxtest::viewerMessages([&] {
        // The cube has six faces, numbered from 0, so 6 is the first value beyond them. A bad face
        // raises an error, unlike a bad transparency mode, which is ignored.
        EXPECT_THROW(cmx::View::setNavigationCubeTexture(image.get(), static_cast<orv::vis::OverlayNavigationCube::NavCubeFace>(6)),
                     std::logic_error);
    });
    // Asserted first, as front() must not be called on an empty list.
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.front().find("Invalid navcube face"), std::string::npos) << messages.front();
}

TEST(ViewTest, BackgroundPixelsFollowTheColourCommands)
{
    ViewScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::View* view = scene.view();
    orv::PtrRef<orv::Image> image = scene.render();
    ASSERT_EQ(image->width(), static_cast<unsigned int>(cmxtest::VIEW_TEST_SIZE));
    // The default background, a light steel blue. Nothing is assigned to the view, so a pixel near
    // the corner shows the plain colour.
    EXPECT_TRUE(cmxtest::viewRgbNear(cmxtest::viewPixel(*image, 5, 5), {176, 196, 222}, 3));

    view->setBackgroundColor(orv::Color3f(1, 1, 1), true);
    EXPECT_TRUE(cmxtest::viewRgbNear(cmxtest::viewPixel(*scene.render(), 5, 5), {255, 255, 255}, 1));
    view->setBackgroundColor(orv::Color3f(0, 0, 0), true);
    EXPECT_TRUE(cmxtest::viewRgbNear(cmxtest::viewPixel(*scene.render(), 5, 5), {0, 0, 0}, 1));
    // Comes after white and black, so the default colour has to be set again and cannot be left
    // over.
    view->setDefaultBackgroundColor();
    EXPECT_TRUE(cmxtest::viewRgbNear(cmxtest::viewPixel(*scene.render(), 5, 5), {176, 196, 222}, 3));
}

TEST(ViewTest, CameraPresetsLookAlongTheirAxesAndShowThePlate)
{
    cmxtest::CaseViewScene shown;
    ASSERT_TRUE(shown.valid());
    ViewScene& scene = shown.scene;
    cmx::View* view = scene.view();
    // The colour legend, laid out at the image's edge, would cover the probes of the far end of the model.
    view->view()->overlay()->setDisableModelItems(true);
    const cmxtest::ViewRgb background = {176, 196, 222};

    // After reset the plate's centre shows the model.
    int x = 0, y = 0;
    // The pixel is computed from the current camera, so it has to be asked for again after each
    // change of view, as the loop below does.
    ASSERT_TRUE(scene.windowPosition(orv::Vec3d(20.5, 0.5, 0), &x, &y));
    EXPECT_FALSE(cmxtest::viewRgbNear(cmxtest::viewPixel(*scene.render(), x, y), background, 10));

    struct Row
    {
        // A pointer to one of the view's preset methods, so that one loop can run all six.
        void (cmx::View::*preset)(bool);
        orv::Vec3d direction;
        orv::Vec3d up;
        bool plateFaceOn;
    };
    // A preset is named after the side the eye is on: X plus looks along -x. The four side views
    // have z up; the two along z need another up vector, as it must not be parallel to the view
    // direction, and take y. The plate lies in a plane of constant z, so just those two show it
    // face-on.
    const std::vector<Row> rows = {
        {&cmx::View::resetXPlus, {-1, 0, 0}, {0, 0, 1}, false}, {&cmx::View::resetXMinus, {1, 0, 0}, {0, 0, 1}, false},
        {&cmx::View::resetYPlus, {0, -1, 0}, {0, 0, 1}, false}, {&cmx::View::resetYMinus, {0, 1, 0}, {0, 0, 1}, false},
        {&cmx::View::resetZPlus, {0, 0, -1}, {0, 1, 0}, true},  {&cmx::View::resetZMinus, {0, 0, 1}, {0, 1, 0}, true},
    };
    for (const Row& row : rows)
    {
        (view->*row.preset)(true);
        expectVecNear(cmxtest::viewDirection(view), row.direction, 1e-9);
        orv::Vec3d eye, vrp, up;
        view->view()->camera()->toLookAt(&eye, &vrp, &up);
        expectVecNear(up, row.up, 1e-9);
        // The plate seen face-on covers the pixel at its centre; edge-on, the pixel beside its middle
        // (a quarter unit off the plane) is background.
        const orv::Vec3d probe = row.plateFaceOn ? orv::Vec3d(20.5, 0.5, 0) : orv::Vec3d(20.5, 0.5, -0.6);
        ASSERT_TRUE(scene.windowPosition(probe, &x, &y));
        // Anything clearly different from the background counts as the model.
        const bool model = !cmxtest::viewRgbNear(cmxtest::viewPixel(*scene.render(), x, y), background, 10);
        const cmxtest::ViewRgb seen = cmxtest::viewPixel(*scene.render(), x, y);
        EXPECT_EQ(model, row.plateFaceOn) << seen[0] << "," << seen[1] << "," << seen[2] << " at " << x << "," << y << " along " << row.direction.x() << " " << row.direction.y() << " " << row.direction.z();
    }
}

TEST(ViewTest, FitEndsAtTheFittedEye)
{
    cmxtest::CaseViewScene shown;
    ASSERT_TRUE(shown.valid());
    cmx::View* view = shown.view();
    orv::vis::Camera* camera = view->view()->camera();
    // An oblique view, so that a fit that fell back to one of the axis presets would end somewhere
    // else.
    camera->setFromLookAt(orv::Vec3d(40, 30, 20), orv::Vec3d(10, 1, 2), orv::Vec3d(0, 0, 1));
    // From the eye to the reference point: (-30, -29, -18). The fit keeps this direction and moves
    // the eye along it.
    const orv::Vec3d direction = orv::Vec3d(10, 1, 2) - orv::Vec3d(40, 30, 20);
    // Computed before the fit, while the camera still has the view set above. The direction, up
    // vector, 0.9 and 40 degrees given here have to match what the fit uses.
    const orv::Vec3d expected =
        camera->computeFitViewEyePosition(view->view()->boundingBox(), direction, orv::Vec3d(0, 0, 1), 0.9, 40.0);
    view->fit();
    orv::Vec3d eye, vrp, up;
    camera->toLookAt(&eye, &vrp, &up);
    expectVecNear(eye, expected, 1e-6);
}

TEST(ViewTest, NewCaseThatDrawsNothingIsAssignedWithoutAnError)
{
    ViewScene scene;
    ASSERT_TRUE(scene.valid());
    orv::PtrRef<cmx::Case> caseObj = cmxtest::buildTestCase();
    ASSERT_TRUE(caseObj.notNull());
    // Hides the three parts of the test case, so that nothing is left to draw and no bounding box
    // to aim the camera at.
    for (int partId : {cmxtest::CASE_BAR, cmxtest::CASE_LINES, cmxtest::CASE_PLATE})
        caseObj->model()->partSettings(0, partId)->setVisible(false);
    std::vector<std::string> messages;
    // The messages are assigned inside the macro so that they can be checked after it.
    EXPECT_NO_THROW(messages = cmxtest::viewerMessages([&] { scene.view()->assignCase(caseObj.get(), true, true, nullptr); }));
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(scene.view()->view()->boundingBox().isValid());
    // The case is assigned all the same, so parts made visible later belong to a case the view
    // knows.
    EXPECT_EQ(scene.view()->assignedCase(), caseObj.get());
}

// State names come from the file: the state box shows a state's first line as the case layer cut it, and building
// a model over the file, showing a state and a frame of Play cost what they cost with a short name: the name is
// read in place when the state is first shown and copied on no frame.
TEST(ViewTest, ALongStateNameCostsAFrameWhatAShortOneDoes)
{
    // Without the hook the counts would be 0 and the limits below would hold for any amount of
    // copying.
    ASSERT_TRUE(zrftest::installAllocationHook(&viewCountBytes)) << "allocations are not counted";
    cmxtest::CaseViewScene shown;
    ASSERT_TRUE(shown.valid());
    cmx::View* view = shown.view();
    orv::ug::UnstructGridModel* model = shown.caseObj->model();
    orv::ug::DataSourceDirectory* directory = model->dataSource()->directory();
    // The loops below switch between the frames 0 and 1, so both must exist.
    ASSERT_EQ(2u, model->frameCount());

    // The counterpart of the block count above, for bytes: reset, count during the call, return
    // the sum.
    const auto counted = [](const std::function<void()>& call) {
        viewAllocatedBytes = 0;
        viewCounting = true;
        call();
        viewCounting = false;
        return viewAllocatedBytes;
    };
    size_t shortBytes = 0;
    size_t shortShownBytes = 0;
    bool first = true;
    // The short name has to come first, because its costs are the measure for the long one. In the
    // first pass each limit compares a value with itself plus the allowance and cannot fail.
    for (const std::wstring& name : {std::wstring(L"Step"), viewLongText(L's')})
    {
        SCOPED_TRACE(name.size());
        // Both states get the same name, so either frame shows it.
        for (int id : {1, 2}) directory->setStateInfo(orv::ug::StateInfo(id, orv::Str(name), id));
        orv::Str alone;
        // Counts three things together: building a model over the same data source, updating the
        // view and making the state text on its own.
        const size_t shownBytes = counted([&] {
            EXPECT_TRUE(cmx::ModelBuilder().buildModel(model->dataSource()).notNull());
            view->updateFromCase();
            alone = cmx::View::stateInfoTextForModel(model);
        });
        ASSERT_NE(view->stateInfoTextBox(), nullptr);
        const std::wstring text = view->stateInfoTextBox()->text().toStdWString();
        // The name starts on the second line, after the frame count. Cutting at 1,024 leaves the
        // short name whole, so one check serves both passes.
        EXPECT_EQ(0u, text.find(L"Frame 1/2\n" + name.substr(0, 1024)));
        // Room for the frame line, a first line of 1,024 characters and the reference value, but
        // not for a second line of the name.
        EXPECT_LT(text.size(), 1100u);
        EXPECT_EQ(text, alone.toStdWString());
        if (first) shortShownBytes = shownBytes;
        // The first line kept, and no copy of the name (32 MiB) on the way.
        EXPECT_LT(shownBytes, shortShownBytes + 4 * 64 * 1024);
        // Each state's name is read when it is first shown; later frames of Play read it no more.
        for (size_t frame : {1, 0})
        {
            // Not counted: this round takes the one-time reading of each name out of the measure.
            model->setCurrentFrameIndex(frame);
            view->updateFromCurrentFrame();
        }
        size_t bytes = 0;
        for (size_t frame : {1, 0, 1, 0})
        {
            model->setCurrentFrameIndex(frame);
            // Only the view's update is counted, not the switch of the frame. Four switches,
            // summed, are held against the same four with the short name.
            bytes += counted([&] { view->updateFromCurrentFrame(); });
        }
        if (first) shortBytes = bytes;
        first = false;
        // A first line of 1,024 characters copied a few times a frame, far below one copy of the name (32 MiB).
        EXPECT_LT(bytes, shortBytes + 4 * 64 * 1024);
    }
}

// A view title from the case's properties is handed to the title box as the case layer cut it.
TEST(ViewTest, ALongViewTitleIsHandedOnAsTheCaseLayerCutIt)
{
    cmxtest::CaseViewScene shown;
    ASSERT_TRUE(shown.valid());
    cmx::View* view = shown.view();
    const std::wstring title = viewLongText(L't');
    shown.caseObj->info()->setCustomTitle(orv::Str(title));
    view->updateFromCase();
    ASSERT_NE(view->titleTextBox(), nullptr);
    const std::wstring text = view->titleTextBox()->text().toStdWString();
    // The box has the same text as the case information gives out, so the view neither cuts it
    // further nor adds to it.
    EXPECT_EQ(shown.caseObj->info()->customTitle().toStdWString(), text);
    // Room for 256 lines of 1,026 characters each: 1,024 of the title, the ellipsis and the line
    // break. That is 262,656, against about 8 million in the title given.
    EXPECT_LT(text.size(), 256u * 1026u);
    // The first line is cut at 1,024 characters and marked with an ellipsis, and the next line
    // follows.
    EXPECT_EQ(0u, text.find(title.substr(0, 1024) + L"\u2026\n"));
}

// The title shows the case's name on one row, and a custom title of many lines as the case layer cut it; a title
// given again at the next update of the case (each state, each choice of the case) is not measured again.
TEST(ViewTest, ATitleIsShownOnOneRowForANameAndLaidOutOnceForEveryUpdate)
{
    struct Row
    {
        const char* what;
        std::wstring name;
        std::wstring customTitle;
        size_t shownLines;
    };
    // A name is shown on one row however many lines it has. A custom title takes the place of the
    // name and keeps its lines up to the limit.
    const Row rows[] = {
        {"a name of many lines", viewLongText(L'n'), std::wstring(), 1},
        {"a custom title of many lines", L"Plate case", viewLongText(L't'), cmx::ShownText::MAX_LINES},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        cmxtest::CaseViewScene shown;
        ASSERT_TRUE(shown.valid());
        cmx::View* view = shown.view();
        cmx::CaseInfo* info = shown.caseObj->info();
        // The work of an update that gives the title again, beyond the work of the update before it.
        const auto updateWork = [&](const std::wstring& name, const std::wstring& title) {
            // Both texts are set on each call, so an empty custom title takes away the one before
            // it.
            info->setName(orv::Str(name));
            info->setCustomTitle(orv::Str(title));
            // The first update takes the new texts in and pays for their layout; the counter is
            // read after it, so the second update alone is measured.
            view->updateFromCase();
            const int64_t before = zrf::WorkCounter::units();
            view->updateFromCase();
            return zrf::WorkCounter::units() - before;
        };
        // The work of an update that has nothing to do with the title's length, taken off the long
        // title's figure below.
        const int64_t shortWork = updateWork(L"Plate", std::wstring());
        const int64_t longWork = updateWork(row.name, row.customTitle);
        ASSERT_NE(view->titleTextBox(), nullptr);
        const std::wstring text = view->titleTextBox()->text().toStdWString();
        // A text without a line break at its end has one line more than it has breaks.
        EXPECT_EQ(row.shownLines, size_t(std::count(text.begin(), text.end(), L'\n')) + 1);
        const std::wstring firstLine = text.substr(0, text.find(L'\n'));
        // The line limit plus one character for the ellipsis that marks the cut.
        EXPECT_EQ(cmx::ShownText::MAX_LINE_LENGTH + 1, firstLine.size());
        EXPECT_EQ(L"\u2026", firstLine.substr(firstLine.size() - 1));
        // Measured again, the title's first line alone is 1,025 glyphs.
        EXPECT_LT(longWork - shortWork, 512) << longWork << " units against " << shortWork;
    }
}

// The case layer and the settings cut what they hand on and keep the texts where the file keeps them: an export of
// the shown case writes its state names, part names, legend title and marker descriptions back whole.
TEST(ViewTest, AnExportWritesLongStateNamesAndLegendTextsBackWhole)
{
    cmxtest::CaseViewScene shown;
    ASSERT_TRUE(shown.valid());
    cmx::View* view = shown.view();
    orv::ug::UnstructGridModel* model = shown.caseObj->model();
    // Lines of 600 characters: five times what the case layer hands on, and a modest container.
    const std::wstring name = viewLongText(L's', 600);
    // Each kind of text has its own letter, so a text written back to the wrong place would not
    // compare equal.
    const std::wstring title = viewLongText(L'l', 600);
    for (int id : {1, 2}) model->dataSource()->directory()->setStateInfo(orv::ug::StateInfo(id, orv::Str(name), id));
    model->scalarSettings(cmxtest::CASE_NODE_SCALAR)->setCustomLegendTitle(orv::Str(title));
    const std::wstring marker = viewLongText(L'm', 600);
    model->scalarSettings(cmxtest::CASE_NODE_SCALAR)
        ->addColorMarker(orv::ug::ScalarSettings::ABOVE, orv::Color3f(1.0f, 0.0f, 0.0f), orv::Str(marker));
    const std::wstring partName = viewLongText(L'p', 600);
    model->dataSource()->directory()->setPartInfo(0, orv::ug::PartInfo(cmxtest::CASE_BAR, orv::Str(partName)));
    // Shows the case before the export, so that the cutting for display has taken place and could
    // have reached the stored texts.
    view->updateFromCase();
    view->updateFromCurrentFrame();
    // What is shown is cut, to under 1,100 of more than a million characters; what is stored is
    // compared below.
    EXPECT_LT(view->stateInfoTextBox()->text().size(), 1100u);

    const std::string path = ::testing::TempDir() + "view-long-texts.xqfx";
    // The export component has to be initialized before the case is written.
    ASSERT_TRUE(orv::exp::ExportComponent::initialize(cmxtest::componentsInstance()));
    ASSERT_TRUE(cmxtest::instanceExportAsUpload(view, shown.caseObj.get(), path));
    cmx::Error error;
    uint64_t fileId = 0;
    // Opened anew from the disk, so the texts compared below come from the file and not from the
    // model in memory.
    orv::PtrRef<cmx::FileInterface> file = cmx::FileCollection::openFile(orv::Str(path), orv::Str(), &error, &fileId);
    ASSERT_TRUE(file.notNull());
    ASSERT_EQ(1u, file->numCases());
    orv::PtrRef<orv::ug::UnstructGridModel> reopened = file->caseModel(0);
    ASSERT_TRUE(reopened.notNull() && reopened->dataSource());
    const std::vector<orv::ug::StateInfo> states = reopened->dataSource()->directory()->stateInfos();
    ASSERT_EQ(2u, states.size());
    // Compared as a truth value and not with EXPECT_EQ, which would print both texts of more than
    // a million characters on a failure; the size is enough to tell a cut text.
    for (const orv::ug::StateInfo& state : states) EXPECT_TRUE(state.name().toStdWString() == name) << state.name().size();
    const orv::ug::PartInfo part = reopened->dataSource()->directory()->findPartInfo(0, cmxtest::CASE_BAR);
    EXPECT_TRUE(part.name().toStdWString() == partName) << part.name().size();

    orv::PtrRef<orv::PropertySetCollection> properties = new orv::PropertySetCollection;
    orv::PtrRef<orv::ImageResources> images = new orv::ImageResources;
    // Fills the two collections passed in. The legend's texts are stored as properties of the
    // case, apart from the state and part names in the data source.
    file->casePropertiesXQFx(0, properties.get(), images.get());
    const orv::PropertySet* legend = properties->propertySetOfType("overlay_color_legend", 0);
    ASSERT_NE(legend, nullptr);
    const orv::Variant stored = legend->value("custom_legend_title");
    // The type is checked before the value is read as a string.
    ASSERT_EQ(orv::Variant::STRING, stored.type());
    EXPECT_TRUE(stored.getString().toStdWString() == title) << stored.getString().size();
    const std::vector<orv::Variant> markers = legend->value("marker_descriptions").getArray();
    // One marker was added above, so one description is due; this is asserted before the first one
    // is read.
    ASSERT_EQ(1u, markers.size());
    EXPECT_TRUE(markers.front().getString().toStdWString() == marker) << markers.front().getString().size();
    std::remove(path.c_str());
}
