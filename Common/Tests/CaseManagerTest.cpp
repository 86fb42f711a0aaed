// The case manager: files opened and added, cases built with the settings stored with them and shown in views,
// built cases reused, and the legends following the pixel ratio.

#include "CaseFileTestFiles.h"
#include "CaseTestModel.h"
#include "CommonTestSupport.h"
#include "InstanceTestSupport.h"
#include "PlateTestFile.h"

#include "cmxAnimationSettings.h"
#include "cmxCaseManager.h"
#include "cmxFileCollection.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Color3f.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"
#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/ModelSettings.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/Tests/UgTestSupport.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvCore/Image.h"
#include "OrvCore/Mat4d.h"
#include "OrvCore/PropertySet.h"
#include "OrvCore/Plane.h"
#include "OrvVisualization/Background.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/Clipping.h"
#include "OrvVisualization/Font.h"
#include "OrvVisualization/Overlay.h"
#include "OrvVisualization/OverlayImage.h"
#include "OrvVisualization/View.h"

#include "LibCore/Tests/Support/zrfAllocationHook.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using cmxtest::InstanceScene;
using cmxtest::instanceTestSet;
using orv::Variant;

namespace {

// The place of the first overlay image among the view's overlay items, or -1.
int caseManagerLogoCorner(cmx::View* view)
{
    orv::vis::Overlay* overlay = view->view()->overlay();
    for (size_t i = 0; i < overlay->itemCount(); ++i)
    {
        if (dynamic_cast<orv::vis::OverlayImage*>(overlay->item(i))) return static_cast<int>(overlay->itemCorner(i));
    }
    return -1;
}

// The first overlay image among the view's overlay items, or null.
orv::vis::OverlayImage* caseManagerLogo(cmx::View* view)
{
    orv::vis::Overlay* overlay = view->view()->overlay();
    for (size_t i = 0; i < overlay->itemCount(); ++i)
    {
        if (auto* image = dynamic_cast<orv::vis::OverlayImage*>(overlay->item(i))) return image;
    }
    return nullptr;
}

// Writes the container and opens it in the scene; null when either fails.
cmx::Case* caseManagerOpen(InstanceScene& scene, const std::string& stem, const cmxtest::InstanceContainerContent& content)
{
    const std::string path = cmxtest::instanceTestContainer(stem, content);
    return path.empty() ? nullptr : scene.instance().open(orv::Str(path), orv::Str(), nullptr, nullptr, nullptr);
}

bool caseManagerCounting = false;
size_t caseManagerAllocatedBytes = 0;

void caseManagerCountBytes(const volatile void*, size_t bytes)
{
    if (caseManagerCounting) caseManagerAllocatedBytes += bytes;
}

// The bytes call allocates.
long long caseManagerCounted(const std::function<void()>& call)
{
    caseManagerAllocatedBytes = 0;
    caseManagerCounting = true;
    call();
    caseManagerCounting = false;
    return static_cast<long long>(caseManagerAllocatedBytes);
}

// 2,048 lines of 4,095 characters: 8 Mi characters, 32 MiB as wide characters.
std::wstring caseManagerLongTitle()
{
    std::wstring title;
    for (int i = 0; i < 2048; ++i) title += (i ? L"\n" : L"") + std::wstring(4095, L't');
    return title;
}

} // namespace

// A case's properties are read from its file once when it is built and shown: the view is set up from what the
// building read, and so is a view that shows the built case again. A view title of 2,048 lines of 4,095 characters makes each read show in the bytes allocated.
TEST(CaseManagerTest, ShowingANewCaseReadsItsPropertiesOnce)
{
    ASSERT_TRUE(zrftest::installAllocationHook(&caseManagerCountBytes)) << "allocations are not counted";
    const std::wstring longTitle = caseManagerLongTitle();
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::CaseManager* manager = scene.instance().caseManager();
    // Bytes allocated, for a short and a long title, to build the case alone, to build and show it, and to show
    // the built case in a second view (one read of the properties and the view's set-up).
    long long builtBytes[2] = {0, 0};
    long long builtShownBytes[2] = {0, 0};
    long long shownBytes[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
    {
        const std::wstring title = i == 0 ? std::wstring(L"Short title") : longTitle;
        cmxtest::InstanceContainerContent content;
        content.sets = {instanceTestSet("viewer", {{"view_title", Variant(orv::Str(title))}})};
        const std::string path = cmxtest::instanceTestContainer("cmx-title-" + std::to_string(i), content);
        ASSERT_FALSE(path.empty());
        uint64_t fileId = 0;
        ASSERT_TRUE(manager->open(orv::Str(path), orv::Str(), nullptr, &fileId));

        orv::PtrRef<cmx::Case> alone;
        builtBytes[i] = caseManagerCounted([&] { alone = manager->buildCase(fileId, 0, scene.view(1)); });
        ASSERT_TRUE(alone.notNull());
        manager->removeCase(alone->id());
        orv::PtrRef<cmx::Case> built;
        builtShownBytes[i] = caseManagerCounted([&] { built = manager->assignCase(fileId, 0, scene.view(1), nullptr); });
        ASSERT_TRUE(built.notNull());
        EXPECT_NE(alone, built);
        EXPECT_EQ(0u, built->info()->customTitle().toStdWString().find(title.substr(0, 1024)));
        EXPECT_LT(built->info()->customTitle().size(), 256u * 1026u);
        orv::PtrRef<cmx::Case> shown;
        shownBytes[i] = caseManagerCounted([&] { shown = manager->assignCase(fileId, 0, scene.view(2), nullptr); });
        EXPECT_EQ(built, shown);
    }
    // Building the case reads the long title at least as wide characters.
    const long long builtOnce = builtBytes[1] - builtBytes[0];
    ASSERT_GT(builtOnce, static_cast<long long>(longTitle.size() * sizeof(wchar_t)));
    // Building and showing costs what building costs, and the view's set-up without a read; showing the built
    // case again (a click on it, a second view) reads nothing: the view is set up from what the case was built with.
    const long long setUp = (builtShownBytes[1] - builtShownBytes[0]) - (builtBytes[1] - builtBytes[0]);
    EXPECT_LT(setUp, builtOnce / 2) << "built: " << builtOnce;
    const long long shownAgain = shownBytes[1] - shownBytes[0];
    EXPECT_LT(shownAgain, builtOnce / 2) << "built: " << builtOnce;
}

// A block file has no stored properties: the animation takes the defaults, lists both states and shows the
// first. A second view takes the built case, and a file that does not open leaves files and cases alone.
TEST(CaseManagerTest, CaseWithoutPropertiesIsBuiltOnceWithTheDefaultAnimation)
{
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::CaseManager* manager = scene.instance().caseManager();
    uint64_t fileId = 0;
    ASSERT_TRUE(manager->open(orv::Str(casefiles::blockFile()), orv::Str(), nullptr, &fileId));
    ASSERT_EQ(1u, manager->numCases());

    orv::PtrRef<cmx::Case> first = manager->assignCase(fileId, 0, scene.view(1), nullptr);
    ASSERT_TRUE(first.notNull());
    const orv::PtrRef<cmx::AnimationSettings> animation = first->info()->animationSettings();
    ASSERT_TRUE(animation.notNull());
    EXPECT_EQ(10, animation->animatedCuttingPlaneFrameCount());
    EXPECT_EQ(2.0, animation->animatedCuttingPlaneFrameDistance());
    EXPECT_EQ(-1, animation->animatedCuttingPlaneIndex());
    EXPECT_EQ(-1.0, animation->firstFrameDelay());
    EXPECT_EQ(-1.0, animation->lastFrameDelay());
    EXPECT_EQ(100, animation->numParticleTraceSteps());
    EXPECT_EQ(std::numeric_limits<double>::max(), animation->defaultFramesPerSecond());
    EXPECT_FALSE(animation->particleTraceAnimation());
    EXPECT_EQ((std::vector<int>{1, 2}), animation->animationStateIds());
    EXPECT_EQ(std::vector<int>{1}, first->model()->modelSpec().stateIds());
    EXPECT_EQ(1u, first->model()->frameCount());
    EXPECT_EQ(first.get(), scene.view(1)->assignedCase());

    orv::PtrRef<cmx::Case> second = manager->assignCase(fileId, 0, scene.view(2), nullptr);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(first.get(), manager->getCase(fileId, 0));
    EXPECT_EQ(nullptr, manager->getCase(fileId, 1));

    cmx::Error error;
    uint64_t untouched = 77;
    EXPECT_FALSE(manager->open(orv::Str(casefiles::textFile()), orv::Str(), &error, &untouched));
    EXPECT_TRUE(error.hasError());
    EXPECT_EQ(77u, untouched);
    EXPECT_EQ(1u, manager->numFiles());
    EXPECT_EQ(1u, manager->numCases());
    EXPECT_EQ(first.get(), manager->getCase(fileId, 0));
}

// A container case opens with what was stored: the state it names among all states, the animation defaults
// (a stored cutting-plane index without a frame count animates 10 frames), the camera, the title, the plot and
// the logo at its corner. A background set with only the top colour changes nothing.
TEST(CaseManagerTest, ContainerCaseCarriesItsStoredViewAndAnimationSettings)
{
    cmxtest::InstanceContainerContent content;
    content.sets = {
        instanceTestSet("state_selection", {{"state_ids", Variant(std::vector<Variant>{Variant(2)})}}),
        instanceTestSet("cutting_plane", {{"point", Variant(orv::Vec3d(1.0, 2.0, 0.5))}}),
        instanceTestSet("camera", {{"eye", Variant(orv::Vec3d(5.0, 5.0, 40.0))},
                                   {"vrp", Variant(orv::Vec3d(5.0, 5.0, 0.0))},
                                   {"vup", Variant(orv::Vec3d(0.0, 1.0, 0.0))},
                                   {"projection_type", Variant(orv::Str("ortho"))}}),
        instanceTestSet("background", {{"top_background_color", Variant(orv::Color3f(1.0f, 1.0f, 0.0f))}}),
        instanceTestSet("viewer", {{"animation_fps", Variant(12.5)},
                                   {"animation_first_frame_delay", Variant(250)},
                                   {"animation_last_frame_delay", Variant(500)},
                                   {"cutting_plane_index_to_animate", Variant(0)},
                                   {"view_title", Variant(orv::Str("Stored title"))}}),
        instanceTestSet("overlay_plot", {{"context_overlay_plot_id", Variant(4)}, {"plot_title", Variant(orv::Str("Forces"))}}),
        instanceTestSet("overlay_plot_curve", {{"context_overlay_plot_id", Variant(4)},
                                               {"plot_data_index", Variant(0u)},
                                               {"plot_data_variable_index_x", Variant(0u)},
                                               {"plot_data_variable_index_y", Variant(1u)}}),
    };
    content.logoBottomLeft = true;
    content.cuttingPlane = true;
    content.plotData = true;
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::Case* shown = caseManagerOpen(scene, "cmx-stored-settings", content);
    ASSERT_NE(nullptr, shown);
    const cmx::CaseInfo* info = shown->info();

    const orv::PtrRef<cmx::AnimationSettings> animation = info->animationSettings();
    EXPECT_EQ((std::vector<int>{1, 2}), animation->animationStateIds());
    EXPECT_EQ(std::vector<int>{1}, shown->model()->modelSpec().stateIds());
    EXPECT_EQ(12.5, animation->defaultFramesPerSecond());
    EXPECT_EQ(250.0, animation->firstFrameDelay());
    EXPECT_EQ(500.0, animation->lastFrameDelay());
    EXPECT_EQ(0, animation->animatedCuttingPlaneIndex());
    EXPECT_EQ(10, animation->animatedCuttingPlaneFrameCount());
    EXPECT_EQ(1.0, animation->animatedCuttingPlaneFrameDistance());
    EXPECT_EQ(100, animation->numParticleTraceSteps());

    const cmx::CameraSettings& camera = info->defaultCameraSettings();
    EXPECT_EQ(cmx::CameraSettings::ORTHOGRAPHIC, camera.projection());
    EXPECT_EQ(std::numeric_limits<double>::max(), camera.orthoHeight());
    EXPECT_EQ(orv::Vec3d(5.0, 5.0, 40.0), camera.eye());
    EXPECT_EQ(orv::Vec3d(5.0, 5.0, 0.0), camera.viewReferencePoint());

    const orv::PtrRef<cmx::CaseInfo> fresh = new cmx::CaseInfo;
    EXPECT_EQ(fresh->defaultBackgroundTopColor(), info->defaultBackgroundTopColor());
    EXPECT_EQ(fresh->defaultBackgroundBottomColor(), info->defaultBackgroundBottomColor());
    EXPECT_EQ("Stored title", info->customTitle().toStdString());

    cmx::View* view = scene.view(1);
    EXPECT_TRUE(view->hasOverlayPlots());
    view->updateFromCase();
    EXPECT_EQ(static_cast<int>(orv::vis::OverlayItem::BOTTOM_LEFT), caseManagerLogoCorner(view));
    // A click on the case sets the view up from what the case was built with: the logo overlay made then (held
    // here, so that a new one cannot take its place in memory) and its picture, neither read nor made again.
    const orv::PtrRef<orv::vis::OverlayImage> logo = caseManagerLogo(view);
    ASSERT_TRUE(logo.notNull());
    const orv::Image* picture = logo->image();
    ASSERT_NE(nullptr, picture);
    for (int click = 0; click < 2; ++click)
    {
        SCOPED_TRACE(click);
        ASSERT_EQ(shown, scene.instance().selectCase(info->fileId(), info->fileCaseIndex(), view, nullptr));
        view->updateFromCase();
        EXPECT_EQ(logo.get(), caseManagerLogo(view));
        EXPECT_EQ(picture, logo->image());
        EXPECT_EQ(static_cast<int>(orv::vis::OverlayItem::BOTTOM_LEFT), caseManagerLogoCorner(view));
    }

    ASSERT_TRUE(scene.instance().startAnimation(shown, nullptr));
    EXPECT_EQ(10u, shown->model()->frameCount());
    scene.instance().stopAnimation(shown, nullptr);
    EXPECT_EQ(1u, shown->model()->frameCount());
    EXPECT_EQ(nullptr, scene.instance().animationCase());
}

// Overlay plots draw from the model's work account: a case of ten thousand plots, far more than the block's
// account holds, shows none and names the count it asked for; the block itself is shown.
TEST(CaseManagerTest, OverlayPlotsBeyondTheModelsAccountAreRefused)
{
    cmxtest::InstanceContainerContent content;
    for (int i = 0; i < 10000; ++i)
        content.sets.push_back(instanceTestSet("overlay_plot", {{"context_overlay_plot_id", Variant(i)}}));
    content.sets.push_back(instanceTestSet("overlay_plot_curve", {{"context_overlay_plot_id", Variant(0)},
                                                                  {"plot_data_index", Variant(0u)},
                                                                  {"plot_data_variable_index_x", Variant(0u)},
                                                                  {"plot_data_variable_index_y", Variant(1u)}}));
    content.plotData = true;
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    zrf::LogCaptureScope capture;
    cmx::Case* shown = caseManagerOpen(scene, "cmx-many-plots", content);
    ASSERT_NE(nullptr, shown);
    cmx::View* view = scene.view(1);
    EXPECT_FALSE(view->hasOverlayPlots());
    EXPECT_TRUE(ugErrorLogged(capture, "The overlay plots ask for 10000 plots and 1 curves"));
    view->updateFromCase();
    EXPECT_TRUE(scene.render(1).notNull());
    EXPECT_TRUE(view->view()->boundingBox().isValid());
}

// A curve set is drawn by every plot of its id: a hundred plots and a hundred curve sets of one id draw ten
// thousand curves and are refused with that count, while the same sets with an id each draw a curve apiece.
TEST(CaseManagerTest, OverlayPlotsSharingAnIdCountEveryCurveTheyDraw)
{
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    for (const bool shared : {false, true})
    {
        SCOPED_TRACE(shared);
        cmxtest::InstanceContainerContent content;
        for (int i = 0; i < 100; ++i)
            content.sets.push_back(instanceTestSet("overlay_plot", {{"context_overlay_plot_id", Variant(shared ? 0 : i)}}));
        for (int i = 0; i < 100; ++i)
            content.sets.push_back(instanceTestSet("overlay_plot_curve", {{"context_overlay_plot_id", Variant(shared ? 0 : i)},
                                                                          {"plot_data_index", Variant(0u)},
                                                                          {"plot_data_variable_index_x", Variant(0u)},
                                                                          {"plot_data_variable_index_y", Variant(1u)}}));
        content.plotData = true;
        zrf::LogCaptureScope capture;
        cmx::Case* shown = caseManagerOpen(scene, shared ? "cmx-shared-plot-id" : "cmx-plot-ids", content);
        ASSERT_NE(nullptr, shown);
        EXPECT_EQ(!shared, scene.view(1)->hasOverlayPlots());
        EXPECT_EQ(shared, ugErrorLogged(capture, "The overlay plots ask for 100 plots and 10000 curves"));
    }
}

// Cutting planes, isosurfaces, isovolumes and particle traces draw from the model's one work account: each section
// walks the model on every update and each seed is traced and drawn. Stored counts far beyond what the block's
// account holds are taken up to what it leaves, the rest refused with one error that names the count; counts a
// real case stores are all taken without a word. The case is shown and animated either way.
TEST(CaseManagerTest, DerivedObjectsBeyondTheModelsAccountAreRefused)
{
    std::vector<Variant> manySeeds;
    for (int i = 0; i < 8192; ++i) manySeeds.push_back(Variant(orv::Vec3d(0.5, 0.5, 0.001 * i)));
    const std::vector<Variant> fewSeeds(manySeeds.begin(), manySeeds.begin() + 16);
    struct Row
    {
        const char* name;
        const char* classType;
        int sets;
        cmxtest::InstanceTestValues values;
        size_t (orv::ug::UnstructGridModel::*count)() const;
        const char* refusal; // null: all are taken
    };
    const Row rows[] = {
        {"1,000 cutting planes", "cutting_plane", 1000, {{"point", Variant(orv::Vec3d(1.0, 2.0, 0.5))}},
         &orv::ug::UnstructGridModel::cuttingPlaneCount, "The case asks for 1000 cutting planes"},
        {"1,000 isosurfaces", "isosurface", 1000, {{"iso_value", Variant(0.5)}},
         &orv::ug::UnstructGridModel::isosurfaceCount, "The case asks for 1000 isosurfaces"},
        {"1,000 isovolumes", "isovolume", 1000, {{"min_iso_value", Variant(0.5)}},
         &orv::ug::UnstructGridModel::isovolumeCount, "The case asks for 1000 isovolumes"},
        {"a trace group of 8,192 seeds", "particle_trace_group", 1, {{"seed_points", Variant(manySeeds)}},
         &orv::ug::UnstructGridModel::particleTraceGroupCount, "The case asks for 1 particle-trace groups"},
        {"4 cutting planes", "cutting_plane", 4, {{"point", Variant(orv::Vec3d(1.0, 2.0, 0.5))}},
         &orv::ug::UnstructGridModel::cuttingPlaneCount, nullptr},
        {"4 trace groups of 16 seeds", "particle_trace_group", 4, {{"seed_points", Variant(fewSeeds)}},
         &orv::ug::UnstructGridModel::particleTraceGroupCount, nullptr},
    };
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        cmxtest::InstanceContainerContent content;
        for (int i = 0; i < row.sets; ++i) content.sets.push_back(instanceTestSet(row.classType, row.values));
        zrf::LogCaptureScope capture;
        cmx::Case* shown = caseManagerOpen(scene, std::string("cmx-derived-") + row.classType, content);
        ASSERT_NE(nullptr, shown);
        const size_t taken = (shown->model()->*row.count)();
        if (row.refusal)
        {
            EXPECT_LT(taken, static_cast<size_t>(row.sets));
            EXPECT_TRUE(ugErrorLogged(capture, row.refusal));
        }
        else
        {
            EXPECT_EQ(static_cast<size_t>(row.sets), taken);
            EXPECT_FALSE(ugErrorLogged(capture, "The case asks for"));
        }
        scene.view(1)->updateFromCase();
        EXPECT_TRUE(scene.render(1).notNull());
        if (scene.instance().startAnimation(shown, nullptr))
        {
            scene.instance().setAnimationFrame(shown, 1);
            EXPECT_TRUE(scene.render(1).notNull());
            scene.instance().stopAnimation(shown, nullptr);
        }
        EXPECT_TRUE(scene.view(1)->view()->boundingBox().isValid());
    }
}

// Each cutting plane, isosurface and isovolume is computed part by part: the account prices it by the parts of the
// model a case is over, known before the case's first frame is made. A container of a thousand parts of one
// hexahedron whose case stores 150 isosurfaces or isovolumes takes what the account holds and refuses the rest with
// an error that names the parts; a container of one part of the same thousand hexahedra takes them all. The case is
// shown either way.
TEST(CaseManagerTest, DerivedObjectsArePricedByThePartsOfTheCasesModel)
{
    const std::string manyParts = XqfTestFiles::TempPath("cmx-thousand-parts");
    const std::string onePart = XqfTestFiles::TempPath("cmx-one-part");
    ASSERT_TRUE(XqfTestFiles::WriteHexParts(manyParts, 10, 1));
    ASSERT_TRUE(XqfTestFiles::WriteHexParts(onePart, 1, 10));
    struct Row
    {
        const char* classType;
        cmxtest::InstanceTestValues values;
        size_t (orv::ug::UnstructGridModel::*count)() const;
        const char* refusal;
    };
    const Row rows[] = {
        {"isosurface", {{"iso_value", Variant(0.5)}}, &orv::ug::UnstructGridModel::isosurfaceCount,
         "The case asks for 150 isosurfaces; "},
        {"isovolume", {{"min_iso_value", Variant(0.5)}}, &orv::ug::UnstructGridModel::isovolumeCount,
         "The case asks for 150 isovolumes; "},
    };
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    for (const std::string& modelFile : {manyParts, onePart})
    {
        const bool many = modelFile == manyParts;
        SCOPED_TRACE(many ? "1,000 parts" : "1 part");
        for (const Row& row : rows)
        {
            SCOPED_TRACE(row.classType);
            cmxtest::InstanceContainerContent content;
            content.modelFile = modelFile;
            for (int i = 0; i < 150; ++i) content.sets.push_back(instanceTestSet(row.classType, row.values));
            zrf::LogCaptureScope capture;
            cmx::Case* shown = caseManagerOpen(scene, std::string("cmx-priced-") + row.classType, content);
            ASSERT_NE(nullptr, shown);
            const size_t taken = (shown->model()->*row.count)();
            if (many)
            {
                EXPECT_LT(taken, 150u);
                EXPECT_TRUE(ugErrorLogged(capture, row.refusal));
                EXPECT_TRUE(ugErrorLogged(capture, "a model of 1000 parts"));
            }
            else
            {
                EXPECT_EQ(150u, taken);
                EXPECT_FALSE(ugErrorLogged(capture, "The case asks for"));
            }
            scene.view(1)->updateFromCase();
            EXPECT_TRUE(scene.render(1).notNull());
            EXPECT_TRUE(scene.view(1)->view()->boundingBox().isValid());
        }
    }
}

// A colour legend's title is cut once, where the legend's handler takes it from the case's properties: with a title
// of 2,048 lines of 4,095 characters the legend holds what a view shows, and a change of state and a frame drawn
// each allocate what they do with a short title, give or take far less than one whole copy of the title. Showing
// the case in another view reads its properties again (the property sets hold the text as the file stores it), and
// besides that read costs no more than with a short title.
TEST(CaseManagerTest, ALongLegendTitleCostsWhatAShortOneDoesAtEveryStep)
{
    ASSERT_TRUE(zrftest::installAllocationHook(&caseManagerCountBytes)) << "allocations are not counted";
    const std::wstring longTitle = caseManagerLongTitle();
    const long long wholeCopy = static_cast<long long>(longTitle.size() * sizeof(wchar_t));
    enum Step { STATE_CHANGE, FRAME_DRAWN, SHOWN_AGAIN, STEPS };
    const char* const stepNames[STEPS] = {"a change of state", "a frame drawn",
                                          "the case shown in another view, besides reading its document"};
    long long bytes[2][STEPS] = {};
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::CaseManager* manager = scene.instance().caseManager();
    for (int i = 0; i < 2; ++i)
    {
        const std::wstring title = i == 0 ? std::wstring(L"Stress") : longTitle;
        cmxtest::InstanceContainerContent content;
        content.sets = {instanceTestSet("overlay_color_legend", {{"context_result_id", Variant(first_picture::NODE_SCALAR)},
                                                                 {"custom_legend_title", Variant(orv::Str(title))}})};
        const std::string path = cmxtest::instanceTestContainer("cmx-legend-title-" + std::to_string(i), content);
        ASSERT_FALSE(path.empty());
        uint64_t fileId = 0;
        ASSERT_TRUE(manager->open(orv::Str(path), orv::Str(), nullptr, &fileId));
        orv::PtrRef<cmx::Case> built = manager->assignCase(fileId, 0, scene.view(1), nullptr);
        ASSERT_TRUE(built.notNull());
        orv::ug::ScalarSettings* settings = built->model()->scalarSettings(first_picture::NODE_SCALAR);
        ASSERT_NE(nullptr, settings);
        EXPECT_EQ(0u, settings->customLegendTitle().toStdWString().find(title.substr(0, 1024)));
        EXPECT_LE(settings->customLegendTitle().size(), 256u * 1026u) << "the legend keeps what a view shows";
        scene.view(1)->updateFromCase();
        ASSERT_TRUE(scene.render(1).notNull());

        bytes[i][STATE_CHANGE] = caseManagerCounted([&] {
            built->model()->modelSpec().setStateId(2);
            scene.view(1)->updateFromCase();
        });
        bytes[i][FRAME_DRAWN] = caseManagerCounted([&] { scene.render(1); });
        const long long read = caseManagerCounted([&] {
            orv::PtrRef<orv::PropertySetCollection> properties = new orv::PropertySetCollection;
            orv::PtrRef<orv::ImageResources> images = new orv::ImageResources;
            manager->fileCollection().casePropertiesXQFx(0, fileId, properties.get(), images.get());
        });
        bytes[i][SHOWN_AGAIN] = caseManagerCounted([&] { manager->assignCase(fileId, 0, scene.view(2), nullptr); }) - read;
    }
    for (int step = 0; step < STEPS; ++step)
    {
        EXPECT_LT(bytes[1][step] - bytes[0][step], wholeCopy / 4)
            << stepNames[step] << ": " << bytes[0][step] << " bytes with a short title, " << bytes[1][step]
            << " with the long one";
    }
}

// A case of one state with a particle-trace group is animated in trace time, without state ids, in the stored
// number of steps: a step only sets the trace time, so the largest count is kept as it stands; a count below 1
// takes the 100 steps of a case that stores none.
TEST(CaseManagerTest, SingleStateWithTraceGroupGivesATraceAnimation)
{
    const struct
    {
        int stored;
        int steps;
    } rows[] = {{5, 5}, {std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}, {0, 100}, {-7, 100}};
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    for (const auto& row : rows)
    {
        cmxtest::InstanceContainerContent content;
        content.sets = {
            instanceTestSet("state_selection", {{"state_ids", Variant(std::vector<Variant>{Variant(1)})}}),
            instanceTestSet("particle_trace_group", {{"visible", Variant(true)}}),
            instanceTestSet("viewer", {{"num_particle_trace_steps", Variant(row.stored)}}),
        };
        cmx::Case* shown = caseManagerOpen(scene, "cmx-trace-" + std::to_string(row.stored), content);
        ASSERT_NE(nullptr, shown) << row.stored;
        const orv::PtrRef<cmx::AnimationSettings> animation = shown->info()->animationSettings();
        EXPECT_TRUE(animation->particleTraceAnimation());
        EXPECT_TRUE(animation->animationStateIds().empty());
        EXPECT_EQ(row.steps, animation->numParticleTraceSteps()) << row.stored;
        EXPECT_EQ(std::vector<int>{1}, shown->model()->modelSpec().stateIds());
    }
}

// Every scalar a built case maps to colours gets the bar width of the ratio, in every built case, with one
// legend update per model: the cases of the block file and the plate file show recording models over their
// files' data.
TEST(CaseManagerTest, LegendBarsWidenAtRatioTwoWithOneUpdatePerModel)
{
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::CaseManager* manager = scene.instance().caseManager();
    struct Shown
    {
        std::string path;
        std::vector<int> scalarIds;
        orv::PtrRef<cmxtest::CaseTestGridModel> model;
    };
    std::vector<Shown> shown = {
        {casefiles::blockFile(), {first_picture::NODE_SCALAR, first_picture::ELEMENT_SCALAR}, nullptr},
        {platefile::plateFile(), {platefile::NODE_SCALAR}, nullptr},
    };
    for (size_t i = 0; i < shown.size(); ++i)
    {
        uint64_t fileId = 0;
        ASSERT_TRUE(i == 0 ? manager->open(orv::Str(shown[i].path), orv::Str(), nullptr, &fileId)
                           : manager->add(orv::Str(shown[i].path), orv::Str(), nullptr, &fileId));
        orv::PtrRef<cmx::Case> built = manager->assignCase(fileId, 0, scene.view(i + 1), nullptr);
        ASSERT_TRUE(built.notNull());
        orv::PtrRef<cmxtest::CaseTestGridModel> recording = new cmxtest::CaseTestGridModel;
        recording->setDataSource(built->model()->dataSource());
        recording->modelSpec().setStateIds(built->model()->modelSpec().stateIds());
        recording->modelSpec().setFringesResultId(shown[i].scalarIds.front());
        if (shown[i].scalarIds.size() > 1) recording->modelSpec().setContourLinesResultId(shown[i].scalarIds.back());
        ASSERT_TRUE(recording->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr));
        built->setModel(recording.get());
        shown[i].model = recording;
    }

    orv::PtrRef<orv::vis::Font> font = orv::vis::Font::createNormalFont();
    manager->updateLegends(font.get(), 1.0);
    for (const Shown& entry : shown)
    {
        for (int resultId : entry.scalarIds) EXPECT_EQ(25u, entry.model->scalarSettings(resultId)->legendBarWidth()) << entry.path;
        entry.model->actions.clear();
    }
    manager->updateLegends(font.get(), 2.0);
    for (const Shown& entry : shown)
    {
        for (int resultId : entry.scalarIds) EXPECT_EQ(50u, entry.model->scalarSettings(resultId)->legendBarWidth()) << entry.path;
        EXPECT_EQ(std::vector<int>{orv::ug::UnstructGridModel::QUICK_COLOR_LEGENDS}, entry.model->actions) << entry.path;
        EXPECT_EQ(font.get(), entry.model->modelSettings().colorLegendTitleFont());
        EXPECT_EQ(font.get(), entry.model->modelSettings().colorLegendDetailsFont());
    }
}

// A stored camera with a value a camera cannot hold (a look-at without a view matrix, a coordinate or a
// projection value out of range) is left out: the case opens fitted to the model, as a case without a stored
// camera does, Reset keeps that, and the error names the value. The usable look-at of the table differs from
// the fitted one, so that a camera taken in part shows. A default camera whose field of view is no number
// (NaN, which the case manager no longer takes) is reset with the default field of view.
TEST(CaseManagerTest, StoredCameraACameraCannotHoldIsLeftOut)
{
    struct CameraLook
    {
        orv::Vec3d eye, viewReferencePoint, up;
        double fieldOfView;
    };
    const auto look = [](cmx::View* view) {
        CameraLook seen;
        const orv::vis::Camera* camera = view->view()->camera();
        camera->toLookAt(&seen.eye, &seen.viewReferencePoint, &seen.up);
        seen.fieldOfView = camera->fieldOfViewYDegrees();
        return seen;
    };
    // The camera keeps a direction, not the distance to the view reference point.
    const auto expectSameLook = [](const CameraLook& expected, const CameraLook& seen) {
        orv::Vec3d expectedDirection = expected.viewReferencePoint - expected.eye;
        orv::Vec3d seenDirection = seen.viewReferencePoint - seen.eye;
        expectedDirection.normalize();
        seenDirection.normalize();
        EXPECT_LT((expected.eye - seen.eye).length(), 1e-9);
        EXPECT_LT((expectedDirection - seenDirection).length(), 1e-9);
        EXPECT_LT((expected.up - seen.up).length(), 1e-9);
        EXPECT_NEAR(expected.fieldOfView, seen.fieldOfView, 1e-9);
    };
    const auto openWith = [](InstanceScene& scene, const std::string& stem, const std::vector<orv::PtrRef<orv::PropertySet>>& sets) {
        cmxtest::InstanceContainerContent content;
        content.sets = sets;
        return caseManagerOpen(scene, stem, content);
    };

    InstanceScene reference;
    ASSERT_TRUE(reference.valid());
    ASSERT_NE(nullptr, openWith(reference, "cmx-camera-none", {}));
    const CameraLook modelDefault = look(reference.view(1));

    const orv::Vec3d eye(5.0, 5.0, 40.0);
    const orv::Vec3d centre(5.0, 5.0, 0.0);
    const orv::Vec3d usableEye(30.0, -20.0, 15.0);
    const orv::Vec3d usableUp(std::sqrt(0.5), std::sqrt(0.5), 0.0); // across the direction, of unit length
    const double huge = 1e308;
    const orv::Vec3d hugeVector(huge, huge, huge);
    struct StoredCamera
    {
        const char* name;
        orv::Vec3d eye, viewReferencePoint, up;
        const char* projection;
        const char* key; // of the projection value below
        double value;
        const char* named; // the value the error names
    };
    // Values that are no number do not come through a file (the handler's own tests give them).
    const StoredCamera cameras[] = {
        {"eye on the view reference point", eye, eye, orv::Vec3d(0, 1, 0), nullptr, nullptr, 0.0, "vrp"},
        {"up along the direction", usableEye, centre, (centre - usableEye) * 2.0, nullptr, nullptr, 0.0, "vup"},
        {"zero up", usableEye, centre, orv::Vec3d(0, 0, 0), nullptr, nullptr, 0.0, "vup"},
        {"huge eye", hugeVector, centre, usableUp, nullptr, nullptr, 0.0, "vrp"},
        {"huge view reference point", usableEye, hugeVector, usableUp, nullptr, nullptr, 0.0, "vrp"},
        {"huge up", usableEye, centre, hugeVector, nullptr, nullptr, 0.0, "vup"},
        {"field of view 400", usableEye, centre, usableUp, "perspective", "field_of_view_y_degrees", 400.0, "field_of_view_y_degrees"},
        {"field of view huge", usableEye, centre, usableUp, "perspective", "field_of_view_y_degrees", huge, "field_of_view_y_degrees"},
        {"field of view too narrow", usableEye, centre, usableUp, "perspective", "field_of_view_y_degrees", 1e-9, "field_of_view_y_degrees"},
        {"field of view 0", usableEye, centre, usableUp, "perspective", "field_of_view_y_degrees", 0.0, "field_of_view_y_degrees"},
        {"height -1", usableEye, centre, usableUp, "ortho", "ortho_height", -1.0, "ortho_height"},
        {"height 0", usableEye, centre, usableUp, "ortho", "ortho_height", 0.0, "ortho_height"},
    };
    for (const StoredCamera& c : cameras)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<const char*, Variant>> values = {
            {"eye", Variant(c.eye)}, {"vrp", Variant(c.viewReferencePoint)}, {"vup", Variant(c.up)}};
        if (c.projection) values.push_back({"projection_type", Variant(orv::Str(c.projection))});
        if (c.key) values.push_back({c.key, Variant(c.value)});
        InstanceScene scene;
        ASSERT_TRUE(scene.valid());
        cmx::Case* shown = nullptr;
        const std::vector<std::string> messages = cmxtest::viewerMessages(
            [&] { shown = openWith(scene, "cmx-camera-" + std::to_string(&c - cameras), {instanceTestSet("camera", values)}); });
        ASSERT_NE(nullptr, shown);
        EXPECT_EQ(std::vector<std::string>{std::string("The stored camera of the case is ignored: a camera cannot hold its value of ") + c.named},
                  messages);
        EXPECT_FALSE(shown->info()->defaultCameraSettings().isDefined());
        expectSameLook(modelDefault, look(scene.view(1)));
        scene.view(1)->reset(false);
        expectSameLook(modelDefault, look(scene.view(1)));

        cmx::CameraSettings stored;
        stored.setEye(eye);
        stored.setViewReferencePoint(centre);
        stored.setUp(orv::Vec3d(0.0, 1.0, 0.0));
        stored.setFieldOfViewYDegrees(std::nan(""));
        shown->info()->setDefaultCameraSettings(stored);
        scene.view(1)->reset(false);
        expectSameLook(CameraLook{eye, centre, orv::Vec3d(0.0, 1.0, 0.0), modelDefault.fieldOfView}, look(scene.view(1)));
    }

    // The usable look-at of the table, for contrast, is taken.
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    ASSERT_NE(nullptr, openWith(scene, "cmx-camera-usable",
                                {instanceTestSet("camera", {{"eye", Variant(usableEye)}, {"vrp", Variant(centre)}, {"vup", Variant(usableUp)}})}));
    expectSameLook(CameraLook{usableEye, centre, usableUp, modelDefault.fieldOfView}, look(scene.view(1)));
}

// A view clipping plane is added only for a set that gives one: a normal of no length, no number or a length
// a double does not hold adds no plane (where a default one would clip the view for nothing), and the
// usable plane among them is added alone.
TEST(CaseManagerTest, StoredViewClippingPlaneWithoutAUsableNormalIsLeftOut)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto plane = [](const orv::Vec3d& point, const orv::Vec3d& normal) {
        return instanceTestSet("view_clipping_plane", {{"point", Variant(point)}, {"normal", Variant(normal)}});
    };
    cmxtest::InstanceContainerContent content;
    content.sets = {
        plane(orv::Vec3d(1, 2, 3), orv::Vec3d(0, 0, 0)),
        plane(orv::Vec3d(1, 2, 3), orv::Vec3d(nan, 0, 1)),
        plane(orv::Vec3d(nan, 2, 3), orv::Vec3d(0, 0, 1)),
        plane(orv::Vec3d(1, 2, 3), orv::Vec3d(1e308, 1e308, 1e308)),
        plane(orv::Vec3d(1e300, 0, 0), orv::Vec3d(1e150, 0, 0)),
        plane(orv::Vec3d(5, 5, 1), orv::Vec3d(0, 0, 2)),
        instanceTestSet("view_clipping_plane", {{"normal", Variant(orv::Vec3d(1, 0, 0))}}),
    };
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    ASSERT_NE(nullptr, caseManagerOpen(scene, "cmx-clipping-planes", content));
    const orv::vis::Clipping* clipping = scene.view(1)->view()->clipping();
    ASSERT_EQ(1u, clipping->planeCount());
    EXPECT_TRUE(orv::Plane(0, 0, 2, -2) == clipping->plane(0));
}

// A click on the case a view shows sets the view up from the case as at its first set-up: the stored camera,
// background and halo colour come back over what the user changed, and the stored clipping planes are the view's
// planes, not added to those it has (two clicks, and a second case shown between, leave the one stored plane).
// The sets are applied once: a set changed after the first set-up is not read again while the view starts from
// the same box and viewport.
TEST(CaseManagerTest, AClickOnTheShownCaseShowsItsStoredViewWithoutApplyingItsSetsAgain)
{
    const orv::Color3f top(1.0f, 1.0f, 0.0f);
    const orv::Color3f bottom(0.0f, 0.0f, 1.0f);
    const orv::Color3f halo(1.0f, 0.0f, 0.0f);
    cmxtest::InstanceContainerContent content;
    content.sets = {
        instanceTestSet("camera", {{"eye", Variant(orv::Vec3d(5.0, 5.0, 40.0))},
                                   {"vrp", Variant(orv::Vec3d(5.0, 5.0, 0.0))},
                                   {"vup", Variant(orv::Vec3d(0.0, 1.0, 0.0))},
                                   {"projection_type", Variant(orv::Str("perspective"))},
                                   {"field_of_view_y_degrees", Variant(25.0)}}),
        instanceTestSet("view_clipping_plane", {{"point", Variant(orv::Vec3d(5, 5, 1))}, {"normal", Variant(orv::Vec3d(0, 0, 2))}}),
        instanceTestSet("background", {{"top_background_color", Variant(top)}, {"bottom_background_color", Variant(bottom)}}),
        instanceTestSet("viewer", {{"halo_color", Variant(halo)}}),
    };
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::Case* shown = caseManagerOpen(scene, "cmx-click-shown", content);
    ASSERT_NE(nullptr, shown);
    const std::string otherPath = cmxtest::instanceTestContainer("cmx-click-other", cmxtest::InstanceContainerContent());
    ASSERT_FALSE(otherPath.empty());
    uint64_t otherId = 0;
    ASSERT_NE(nullptr, scene.instance().add(orv::Str(otherPath), orv::Str(), nullptr, &otherId, true, nullptr));
    cmx::View* view = scene.view(1);
    orv::vis::View* seen = view->view();
    const cmx::CaseInfo* info = shown->info();
    const auto click = [&] { ASSERT_EQ(shown, scene.instance().selectCase(info->fileId(), info->fileCaseIndex(), view, nullptr)); };
    click();
    const orv::Mat4d storedView = seen->camera()->viewMatrix();
    ASSERT_EQ(1u, seen->clipping()->planeCount());
    EXPECT_TRUE(orv::Plane(0, 0, 2, -2) == seen->clipping()->plane(0));
    EXPECT_EQ(top, seen->background().topColor());
    EXPECT_EQ(bottom, seen->background().bottomColor());
    EXPECT_EQ(halo, seen->haloColor());
    EXPECT_NEAR(25.0, seen->camera()->fieldOfViewYDegrees(), 1e-9);

    // The sets changed behind the case: what they gave at the first set-up is shown again.
    orv::PropertySetCollection* properties = shown->fileProperties();
    ASSERT_NE(nullptr, properties);
    for (size_t i = 0; i < properties->count(); ++i)
    {
        orv::PropertySet* set = properties->propertySet(i);
        if (set->classType() == orv::Str("camera")) set->setValue("field_of_view_y_degrees", Variant(60.0));
        if (set->classType() == orv::Str("viewer")) set->setValue("halo_color", Variant(orv::Color3f(0.0f, 1.0f, 0.0f)));
    }
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        // The user turns the view, colours it and clips it; a round shows the other case between.
        seen->camera()->rotateGlobalAxis(0.5, orv::Vec3d(0, 1, 0));
        seen->setBackground(orv::vis::Background::createSingleColor(orv::Color3f(0.5f, 0.5f, 0.5f)));
        seen->setHaloColor(orv::Color3f(1.0f, 1.0f, 1.0f));
        seen->clipping()->addPlane(orv::Plane(1, 0, 0, -1));
        if (round == 1) ASSERT_NE(nullptr, scene.instance().selectCase(otherId, 0, view, nullptr));
        if (round == 1) EXPECT_EQ(0u, seen->clipping()->planeCount());
        click();
        const orv::Mat4d viewMatrix = seen->camera()->viewMatrix();
        for (int r = 0; r < 4; ++r)
        {
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(storedView(r, c), viewMatrix(r, c), 1e-9) << r << ", " << c;
        }
        EXPECT_NEAR(25.0, seen->camera()->fieldOfViewYDegrees(), 1e-9);
        ASSERT_EQ(1u, seen->clipping()->planeCount());
        EXPECT_TRUE(orv::Plane(0, 0, 2, -2) == seen->clipping()->plane(0));
        EXPECT_EQ(top, seen->background().topColor());
        EXPECT_EQ(bottom, seen->background().bottomColor());
        EXPECT_EQ(halo, seen->haloColor());
    }
}

// A stored animated cutting plane the model does not have (index 5 of a model with one plane) means no
// cutting-plane animation: the case opens and Play animates its states.
TEST(CaseManagerTest, StoredCuttingPlaneIndexBeyondThePlanesAnimatesStates)
{
    cmxtest::InstanceContainerContent content;
    content.sets = {instanceTestSet("cutting_plane", {{"point", Variant(orv::Vec3d(1.0, 2.0, 0.5))}}),
                    instanceTestSet("viewer", {{"cutting_plane_index_to_animate", Variant(5)}})};
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::Case* shown = caseManagerOpen(scene, "cmx-plane-index", content);
    ASSERT_NE(nullptr, shown);
    ASSERT_EQ(1u, shown->model()->cuttingPlaneCount());
    scene.view(1)->updateFromCase();
    const orv::PtrRef<cmx::AnimationSettings> animation = shown->info()->animationSettings();
    EXPECT_EQ(-1, animation->animatedCuttingPlaneIndex());
    EXPECT_FALSE(animation->cuttingPlaneAnimation());
    ASSERT_TRUE(scene.instance().startAnimation(shown, nullptr));
    EXPECT_EQ(2u, shown->model()->frameCount());
    EXPECT_TRUE(scene.instance().setAnimationFrame(shown, 1));
    EXPECT_TRUE(scene.render(1).notNull());
    scene.instance().stopAnimation(shown, nullptr);
    EXPECT_EQ(1u, shown->model()->frameCount());
}
