// The viewer instance: files opened and added into views, and the animations of states, mode shapes, cutting
// planes and particle-trace time with their way back to the default state.

#include "CaseFileTestFiles.h"
#include "InstanceTestSupport.h"
#include "PlateTestFile.h"

#include "cmxAnimationSettings.h"
#include "cmxView.h"
#include "cmxViewerInstance.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"
#include "OrvUnstructGrid/CuttingPlane.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/Progress.h"
#include "OrvUnstructGrid/Tests/UgTestSupport.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/View.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using cmxtest::InstanceScene;

namespace {

// A file opened into view 1, showing the node scalar and the displacement of the ids, its overlay items made.
cmx::Case* viewerInstanceOpenFile(InstanceScene& scene, const std::string& path, int scalarId, int displacementId,
                                  uint64_t* fileId)
{
    cmx::Case* shown = scene.instance().open(orv::Str(path), orv::Str(), nullptr, fileId, nullptr);
    if (!shown) return nullptr;
    shown->model()->modelSpec().setFringesResultId(scalarId);
    shown->model()->modelSpec().setDisplacementResultId(displacementId);
    if (!shown->model()->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr)) return nullptr;
    // As the main window does when a case is selected.
    scene.view(1)->updateFromCase();
    return shown;
}

cmx::Case* viewerInstanceOpenBlockFile(InstanceScene& scene, uint64_t* fileId)
{
    return viewerInstanceOpenFile(scene, casefiles::blockFile(), first_picture::NODE_SCALAR, first_picture::DISPLACEMENT, fileId);
}

// The plate file with its three states, shown with its nodal scalar and displacement.
cmx::Case* viewerInstanceOpenPlateFile(InstanceScene& scene)
{
    return viewerInstanceOpenFile(scene, platefile::plateFile(), platefile::NODE_SCALAR, platefile::DISPLACEMENT, nullptr);
}

// The percentages a long operation reports, in order.
class ViewerInstanceRecordedProgress : public orv::ug::Progress
{
public:
    void update(int percent) override { percents.push_back(percent); }
    bool aborted() override { return false; }

    std::vector<int> percents;
};

} // namespace

// A second open empties every view and shows the new file's first case in view 1; a file that does not open
// gives its error text and leaves the views alone.
TEST(ViewerInstanceTest, OpenReplacesTheCasesOfEveryView)
{
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::ViewerInstance& instance = scene.instance();
    uint64_t firstId = 0;
    cmx::Case* first = viewerInstanceOpenBlockFile(scene, &firstId);
    ASSERT_NE(nullptr, first);
    ASSERT_EQ(first, instance.selectCase(firstId, 0, scene.view(2), nullptr));
    EXPECT_EQ(scene.view(2), instance.activeView());

    orv::Str errorText;
    EXPECT_EQ(nullptr, instance.open(orv::Str(casefiles::textFile()), orv::Str(), &errorText, nullptr, nullptr));
    EXPECT_FALSE(errorText.isEmpty());
    EXPECT_EQ(first, scene.view(1)->assignedCase());
    EXPECT_EQ(first, scene.view(2)->assignedCase());

    instance.setActiveView(scene.view(1));
    const std::string path = cmxtest::instanceTestContainer("cmx-second-open", {});
    ASSERT_FALSE(path.empty());
    uint64_t secondId = 0;
    cmx::Case* second = instance.open(orv::Str(path), orv::Str(), nullptr, &secondId, nullptr);
    ASSERT_NE(nullptr, second);
    EXPECT_NE(firstId, secondId);
    EXPECT_EQ(secondId, second->info()->fileId());
    EXPECT_EQ(second, scene.view(1)->assignedCase());
    EXPECT_EQ(nullptr, scene.view(2)->assignedCase());
    EXPECT_EQ(scene.view(1), instance.activeView());
    EXPECT_EQ(second, instance.activeCase());
    EXPECT_EQ(1u, instance.caseManager()->numFiles());
}

// A container without cases shows nothing: open empties the views and add leaves them alone, both without an
// error text and without asking the case manager for a case the file does not hold. The failed file does not
// stay open: after the add the open files and cases are as before, after the open none is left.
TEST(ViewerInstanceTest, ContainerWithoutCasesShowsNothing)
{
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::ViewerInstance& instance = scene.instance();
    cmx::Case* first = viewerInstanceOpenBlockFile(scene, nullptr);
    ASSERT_NE(nullptr, first);
    const std::string empty = casefiles::container({}, std::string());
    ASSERT_FALSE(empty.empty());

    orv::Str errorText;
    EXPECT_EQ(nullptr, instance.add(orv::Str(empty), orv::Str(), &errorText, nullptr, false, nullptr));
    EXPECT_TRUE(errorText.isEmpty());
    EXPECT_EQ(first, scene.view(1)->assignedCase());
    EXPECT_EQ(nullptr, scene.view(2)->assignedCase());
    EXPECT_EQ(1u, instance.caseManager()->numFiles());
    EXPECT_EQ(1u, instance.caseManager()->numCases());

    EXPECT_EQ(nullptr, instance.open(orv::Str(empty), orv::Str(), &errorText, nullptr, nullptr));
    EXPECT_TRUE(errorText.isEmpty());
    EXPECT_EQ(nullptr, scene.view(1)->assignedCase());
    EXPECT_EQ(0u, instance.caseManager()->numCases());
    EXPECT_EQ(0u, instance.caseManager()->numFiles());
}

// add fills the first empty view and makes it active; with every view taken it replaces the active view's case.
TEST(ViewerInstanceTest, AddUsesTheFirstEmptyViewThenTheActiveOne)
{
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::ViewerInstance& instance = scene.instance();
    cmx::Case* first = viewerInstanceOpenBlockFile(scene, nullptr);
    ASSERT_NE(nullptr, first);

    uint64_t addedId = 0;
    cmx::Case* added = instance.add(orv::Str(casefiles::blockFile()), orv::Str(), nullptr, &addedId, false, nullptr);
    ASSERT_NE(nullptr, added);
    EXPECT_NE(first, added);
    EXPECT_EQ(added, scene.view(2)->assignedCase());
    EXPECT_EQ(scene.view(2), instance.activeView());
    EXPECT_EQ(first, scene.view(1)->assignedCase());

    cmx::Case* third = instance.add(orv::Str(casefiles::blockFile()), orv::Str(), nullptr, nullptr, false, nullptr);
    ASSERT_NE(nullptr, third);
    EXPECT_EQ(third, scene.view(2)->assignedCase());
    EXPECT_EQ(first, scene.view(1)->assignedCase());
    EXPECT_EQ(scene.view(2), instance.activeView());
    EXPECT_EQ(3u, instance.caseManager()->numFiles());
}

// A state animation over the plate file's three states builds one frame per state with progress, frames 0 and 2
// drawn apart by the displacement; a frame beyond the last shows the last, a state beyond the list changes
// nothing, a pause of another case leaves the animation running, and the stop rebuilds the single default state.
TEST(ViewerInstanceTest, StateAnimationBuildsFramesAndStopReturnsToTheDefaultState)
{
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::ViewerInstance& instance = scene.instance();
    cmx::Case* shown = viewerInstanceOpenPlateFile(scene);
    ASSERT_NE(nullptr, shown);
    orv::ug::UnstructGridModel* model = shown->model();
    ASSERT_EQ((std::vector<int>{1, 2, 3}), shown->info()->animationSettings()->animationStateIds());

    ViewerInstanceRecordedProgress progress;
    ASSERT_TRUE(instance.startAnimation(shown, &progress));
    EXPECT_EQ(shown, instance.animationCase());
    ASSERT_EQ(3u, model->frameCount());
    EXPECT_EQ((std::vector<int>{33, 66, 100}), progress.percents);
    ASSERT_TRUE(instance.setAnimationFrame(shown, 0));
    orv::PtrRef<orv::Image> firstFrame = scene.render(1);
    ASSERT_TRUE(instance.setAnimationFrame(shown, 2));
    orv::PtrRef<orv::Image> thirdFrame = scene.render(1);
    ASSERT_GT(firstFrame->width(), 0u);
    EXPECT_GT(cmxtest::instanceDifferentPixels(*firstFrame, *thirdFrame, 8), 50u);
    ASSERT_TRUE(instance.setAnimationFrame(shown, 0));
    ASSERT_TRUE(instance.setAnimationFrame(shown, 99));
    EXPECT_EQ(2u, model->currentFrameIndex());
    EXPECT_EQ(0u, cmxtest::instanceDifferentPixels(*thirdFrame, *scene.render(1), 0));

    EXPECT_FALSE(instance.setState(shown, 3, nullptr));
    EXPECT_EQ(3u, model->frameCount());
    EXPECT_EQ(2u, model->currentFrameIndex());

    orv::PtrRef<cmx::Case> other = new cmx::Case(shown->info());
    instance.pauseAnimation(other.get());
    EXPECT_EQ(shown, instance.animationCase());

    // Ends on the default state's frame: still rebuilt to a single frame.
    ASSERT_TRUE(instance.setAnimationFrame(shown, 0));
    instance.stopAnimation(shown, nullptr);
    EXPECT_EQ(nullptr, instance.animationCase());
    EXPECT_EQ(1u, model->frameCount());
    EXPECT_EQ(std::vector<int>{1}, model->modelSpec().stateIds());

    EXPECT_TRUE(instance.setState(shown, 2, nullptr));
    EXPECT_EQ(std::vector<int>{3}, model->modelSpec().stateIds());
}

// A stored state list of a million entries asks for more frames than the plate's account holds: it is refused
// before any frame is made, with an error that names the count, and the plate goes on showing its state. A list
// within the account builds a frame per entry, and the progress (with the redraw) is told only when the per cent
// done grows.
TEST(ViewerInstanceTest, StateListFramesDrawFromTheModelsAccount)
{
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::ViewerInstance& instance = scene.instance();
    cmx::Case* shown = viewerInstanceOpenPlateFile(scene);
    ASSERT_NE(nullptr, shown);
    orv::ug::UnstructGridModel* model = shown->model();
    const std::vector<int> shownStates = model->modelSpec().stateIds();
    const orv::PtrRef<cmx::AnimationSettings> settings = shown->info()->animationSettings();

    struct StateList
    {
        size_t entries;
        bool fits;
    };
    for (const StateList& list : {StateList{1000000, false}, StateList{150, true}})
    {
        SCOPED_TRACE(list.entries);
        std::vector<int> stateIds(list.entries);
        for (size_t i = 0; i < list.entries; ++i) stateIds[i] = static_cast<int>(i % 3) + 1;
        settings->setAnimationStateIds(stateIds);
        zrf::LogCaptureScope capture;
        ViewerInstanceRecordedProgress progress;
        EXPECT_EQ(list.fits, instance.startAnimation(shown, &progress));
        EXPECT_EQ(!list.fits, ugErrorLogged(capture, "The animation asks for 1000000 frames"));
        // The refusal is told where Play's refusals are.
        EXPECT_EQ(list.fits ? "" : "The frames of the animation could not be built: the animation is not played.",
                  instance.animationRefusal().toStdString());
        if (list.fits)
        {
            EXPECT_EQ(list.entries, model->frameCount());
            ASSERT_FALSE(progress.percents.empty());
            EXPECT_LE(progress.percents.size(), 101u);
            EXPECT_EQ(100, progress.percents.back());
            instance.stopAnimation(shown, nullptr);
            continue;
        }
        EXPECT_TRUE(progress.percents.empty());
        EXPECT_EQ(1u, model->frameCount());
        EXPECT_EQ(shownStates, model->modelSpec().stateIds());
        EXPECT_TRUE(model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr));
        scene.view(1)->updateFromCase();
        EXPECT_TRUE(scene.view(1)->view()->boundingBox().isValid());
        EXPECT_TRUE(scene.render(1).notNull());
    }
}

// While Play builds its frames, nothing else builds any: a second Play, the end of the animation and a change of
// state that reach the instance meanwhile (from the progress, as a click let in would) are refused and logged,
// and the build goes on to every frame of the plate's three states.
TEST(ViewerInstanceTest, NothingBuildsFramesWhileFramesAreBuilt)
{
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::ViewerInstance& instance = scene.instance();
    cmx::Case* shown = viewerInstanceOpenPlateFile(scene);
    ASSERT_NE(nullptr, shown);
    orv::ug::UnstructGridModel* model = shown->model();

    class ClickingProgress : public orv::ug::Progress
    {
    public:
        ClickingProgress(cmx::ViewerInstance& instance, cmx::Case* shown) : m_instance(instance), m_shown(shown) {}
        void update(int percent) override
        {
            if (percent >= 100 || clicked) return;
            clicked = true;
            building = m_instance.buildingFrames();
            played = m_instance.startAnimation(m_shown, nullptr);
            stateSet = m_instance.setState(m_shown, 0, nullptr);
            m_instance.stopAnimation(m_shown, nullptr);
        }
        bool aborted() override { return false; }

        bool clicked = false;
        bool building = false;
        bool played = true;
        bool stateSet = true;

    private:
        cmx::ViewerInstance& m_instance;
        cmx::Case* m_shown;
    };
    ClickingProgress progress(instance, shown);
    zrf::LogCaptureScope capture;
    ASSERT_TRUE(instance.startAnimation(shown, &progress));
    ASSERT_TRUE(progress.clicked);
    EXPECT_TRUE(progress.building);
    EXPECT_FALSE(progress.played) << "a second Play was let in while the frames were built";
    EXPECT_FALSE(progress.stateSet) << "a change of state was let in while the frames were built";
    EXPECT_TRUE(ugErrorLogged(capture, "The frames of the animation are being built: Play waits until they are."));
    EXPECT_TRUE(ugErrorLogged(capture, "The frames of the animation are being built: the end of the animation waits"));
    EXPECT_FALSE(instance.buildingFrames());
    EXPECT_EQ((std::vector<int>{1, 2, 3}), model->modelSpec().stateIds());
    EXPECT_EQ(3u, model->frameCount());
    EXPECT_TRUE(instance.animationRefusal().isEmpty());
    ASSERT_TRUE(instance.setAnimationFrame(shown, 2));
    EXPECT_EQ(3, model->currentStateId());
}

// A mode-shape animation builds its frames and goes back to one frame when stopped.
TEST(ViewerInstanceTest, ModeShapeAnimationBuildsItsFramesUntilStopped)
{
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::ViewerInstance& instance = scene.instance();
    cmx::Case* shown = viewerInstanceOpenBlockFile(scene, nullptr);
    ASSERT_NE(nullptr, shown);
    shown->info()->animationSettings()->setModeShapeAnimation(6);

    ASSERT_TRUE(instance.startAnimation(shown, nullptr));
    EXPECT_EQ(6u, shown->model()->frameCount());
    instance.pauseAnimation(shown);
    EXPECT_EQ(nullptr, instance.animationCase());
    EXPECT_EQ(6u, shown->model()->frameCount());
    instance.stopAnimation(shown, nullptr);
    EXPECT_EQ(1u, shown->model()->frameCount());
}

// A cutting-plane animation moves the case's plane through its frames and goes back to one frame when stopped.
TEST(ViewerInstanceTest, CuttingPlaneAnimationBuildsItsFramesUntilStopped)
{
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::ViewerInstance& instance = scene.instance();
    cmx::Case* shown = viewerInstanceOpenBlockFile(scene, nullptr);
    ASSERT_NE(nullptr, shown);
    orv::PtrRef<orv::ug::CuttingPlane> plane = new orv::ug::CuttingPlane;
    plane->setPoint(orv::Vec3d(5.0, 5.0, 0.5));
    plane->setNormal(orv::Vec3d(1.0, 0.0, 0.0));
    shown->model()->addCuttingPlane(plane.get());
    ASSERT_TRUE(shown->model()->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr));
    const orv::PtrRef<cmx::AnimationSettings> animation = shown->info()->animationSettings();
    animation->setAnimatedCuttingPlaneIndex(0);
    animation->setAnimatedCuttingPlaneFrameCount(4);
    animation->setAnimatedCuttingPlaneFrameDistance(0.5);

    ASSERT_TRUE(instance.startAnimation(shown, nullptr));
    EXPECT_EQ(4u, shown->model()->frameCount());
    instance.stopAnimation(shown, nullptr);
    EXPECT_EQ(1u, shown->model()->frameCount());
    EXPECT_EQ(std::vector<int>{1}, shown->model()->modelSpec().stateIds());

    // A plane the model lacks: Play is refused with the reason logged and given as the animation's refusal.
    animation->setAnimatedCuttingPlaneIndex(1);
    zrf::LogCaptureScope capture;
    EXPECT_FALSE(instance.startAnimation(shown, nullptr));
    EXPECT_EQ("Illegal cutting plane index", instance.animationRefusal().toStdString());
    EXPECT_TRUE(ugErrorLogged(capture, "Illegal cutting plane index"));
    EXPECT_EQ(nullptr, instance.animationCase());
    EXPECT_EQ(1u, shown->model()->frameCount());
}

// Trace time runs from the case's minimum in equal steps up to its maximum, then starts over.
TEST(ViewerInstanceTest, TraceAnimationStepsThroughTheTimeRangeAndWraps)
{
    cmxtest::InstanceContainerContent content;
    content.sets = {
        cmxtest::instanceTestSet("state_selection", {{"state_ids", orv::Variant(std::vector<orv::Variant>{orv::Variant(1)})}}),
        cmxtest::instanceTestSet("particle_trace_group", {{"visible", orv::Variant(true)}}),
        cmxtest::instanceTestSet("viewer", {{"num_particle_trace_steps", orv::Variant(5)}}),
    };
    const std::string path = cmxtest::instanceTestContainer("cmx-trace-times", content);
    ASSERT_FALSE(path.empty());
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::ViewerInstance& instance = scene.instance();
    cmx::Case* shown = instance.open(orv::Str(path), orv::Str(), nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, shown);
    ASSERT_TRUE(shown->info()->animationSettings()->particleTraceAnimation());
    scene.view(1)->updateFromCase();
    ASSERT_TRUE(instance.startAnimation(shown, nullptr));

    shown->setParticleTraceMinTime(0.0);
    shown->setParticleTraceMaxTime(10.0);
    const double expected[] = {0.0, 2.0, 4.0, 6.0, 8.0, 10.0, 0.0};
    for (size_t frame = 0; frame < 7; ++frame)
    {
        ASSERT_TRUE(instance.setAnimationFrame(shown, frame));
        EXPECT_DOUBLE_EQ(expected[frame], shown->model()->particleTraceTime()) << frame;
    }

    // The last step shows the maximum even where the step size rounds up (7.3 / 7 x 7 lies beyond 7.3), the
    // largest count steps by its tiny step and starts over after it, a count below 1 counts as one step, and
    // times at both ends of the doubles step without their span overflowing.
    const double big = std::numeric_limits<double>::max() / 1.5;
    const int most = std::numeric_limits<int>::max();
    const size_t mostFrames = static_cast<size_t>(most);
    const struct
    {
        double t0, t1;
        int steps;
        size_t frame;
        double time;
    } rows[] = {{0.0, 7.3, 7, 7, 7.3},
                {0.0, 7.3, 7, 8, 0.0},
                {0.0, 10.0, most, 1, 10.0 / most},
                {0.0, 10.0, most, mostFrames - 1, 10.0 / most * (most - 1.0)},
                {0.0, 10.0, most, mostFrames, 10.0},
                {0.0, 10.0, most, mostFrames + 1, 0.0},
                {0.0, 10.0, -3, 0, 0.0},
                {0.0, 10.0, -3, 1, 10.0},
                {0.0, 10.0, -3, 2, 0.0},
                {0.0, 10.0, 0, 1, 10.0},
                {-big, big, 2, 0, -big},
                {-big, big, 2, 1, 0.0},
                {-big, big, 2, 2, big}};
    const orv::PtrRef<cmx::AnimationSettings> settings = shown->info()->animationSettings();
    for (const auto& row : rows)
    {
        shown->setParticleTraceMinTime(row.t0);
        shown->setParticleTraceMaxTime(row.t1);
        settings->setNumParticleTraceSteps(row.steps);
        ASSERT_TRUE(instance.setAnimationFrame(shown, row.frame));
        EXPECT_EQ(row.time, shown->model()->particleTraceTime()) << row.t1 << " in " << row.steps << " steps, frame " << row.frame;
    }
    instance.stopAnimation(shown, nullptr);
    EXPECT_EQ(nullptr, instance.animationCase());
}

// A file none of whose states loads shows no frame: Play of each kind of animation over it is refused at once, with
// a reason logged at error level and given as the animation's refusal, the model showing what it showed (nothing)
// and keeping its states. The file opened before it plays on.
TEST(ViewerInstanceTest, PlayOfACaseWhoseStatesDoNotLoadIsRefusedWithItsReason)
{
    enum class Kind
    {
        STATES,
        MODE_SHAPES,
        CUTTING_PLANE
    };
    const struct
    {
        const char* name;
        Kind kind;
        const char* refusal;
    } rows[] = {
        {"state animation", Kind::STATES,
         "None of the 2 states of the animation could be loaded: the animation is not played."},
        {"mode shapes", Kind::MODE_SHAPES,
         "The frames of the mode shape animation could not be built: the animation is not played."},
        {"cutting plane", Kind::CUTTING_PLANE,
         "The case shows no frame to move the cutting plane in: the animation is not played."},
    };
    const std::string path = casefiles::unloadableStatesFile();
    ASSERT_FALSE(path.empty());
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        InstanceScene scene;
        ASSERT_TRUE(scene.valid());
        cmx::ViewerInstance& instance = scene.instance();
        cmx::Case* shown = instance.open(orv::Str(path), orv::Str(), nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, shown);
        scene.view(1)->updateFromCase();
        orv::ug::UnstructGridModel* model = shown->model();
        const orv::PtrRef<cmx::AnimationSettings> settings = shown->info()->animationSettings();
        ASSERT_EQ((std::vector<int>{7, 8}), settings->animationStateIds());
        ASSERT_EQ(0u, model->frameCount());
        if (row.kind == Kind::MODE_SHAPES) settings->setModeShapeAnimation(6);
        if (row.kind == Kind::CUTTING_PLANE)
        {
            orv::PtrRef<orv::ug::CuttingPlane> plane = new orv::ug::CuttingPlane;
            plane->setPoint(orv::Vec3d(5.0, 5.0, 0.5));
            plane->setNormal(orv::Vec3d(1.0, 0.0, 0.0));
            model->addCuttingPlane(plane.get());
            settings->setAnimatedCuttingPlaneIndex(0);
            settings->setAnimatedCuttingPlaneFrameCount(4);
            settings->setAnimatedCuttingPlaneFrameDistance(0.5);
        }
        const std::vector<int> shownStates = model->modelSpec().stateIds();

        zrf::LogCaptureScope capture;
        EXPECT_FALSE(instance.startAnimation(shown, nullptr));
        EXPECT_EQ(row.refusal, instance.animationRefusal().toStdString());
        EXPECT_TRUE(ugErrorLogged(capture, row.refusal)) << "the refusal is not logged as an error";
        EXPECT_FALSE(instance.buildingFrames());
        EXPECT_EQ(0u, model->frameCount());
        EXPECT_EQ(shownStates, model->modelSpec().stateIds());
        EXPECT_EQ((std::vector<int>{7, 8}), settings->animationStateIds());
        EXPECT_TRUE(scene.render(1).notNull());

        // Another file added plays, and its Play says nothing.
        cmx::Case* added = instance.add(orv::Str(platefile::plateFile()), orv::Str(), nullptr, nullptr, false, nullptr);
        ASSERT_NE(nullptr, added);
        EXPECT_TRUE(instance.startAnimation(added, nullptr));
        EXPECT_TRUE(instance.animationRefusal().isEmpty());
        EXPECT_EQ(3u, added->model()->frameCount());
    }
}
