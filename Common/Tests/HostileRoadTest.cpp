// Files that broke the application's road, taken along it as a user does: the open (the case built, its stored
// properties applied, the view set up from it), one frame drawn, a pick at the centre, Play for a few frames,
// each state chosen from the state list, the case exported as the upload exports it and that export opened
// again. Every step runs, or the open refuses the file; no failed assertion escapes (the tests' assertion
// action throws), and no camera plane or bounding box takes a value that is not finite.

#include "CommonTestSupport.h"
#include "InstanceTestSupport.h"

#include "cmxAnimationSettings.h"
#include "cmxViewerInstance.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Image.h"
#include "OrvCore/ImageResources.h"
#include "OrvCore/PropertySetCollection.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"
#include "OrvExport/ExportComponent.h"
#include "OrvExport/ExportXQFx.h"
#include "OrvExport/PropertyBuilderXQFx.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/View.h"

#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"
#include "LibUnstructGrid/Tests/XQReaderRoad.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFLumarqDisplacementBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using cmxtest::InstanceScene;

namespace {

std::string hostileRoadDataFile(const char* name)
{
    // The test data folder from ctest, else the source tree's data folders found from the executable.
    if (const char* folder = std::getenv("ORV_TEST_DATA")) return std::string(folder) + "/" + name;
    return XQReaderRoad::ReaderDataFile(name);
}

bool hostileRoadFinite(const orv::Vec3d& v)
{
    return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

// One frame of view 1 drawn: the camera's planes in force are finite and ordered, and the models' box is finite.
void hostileRoadDraw(InstanceScene& scene)
{
    EXPECT_TRUE(scene.render(1).notNull());
    const orv::vis::Camera* camera = scene.view(1)->view()->camera();
    EXPECT_TRUE(std::isfinite(camera->nearPlane()) && std::isfinite(camera->farPlane()));
    EXPECT_GT(camera->farPlane(), camera->nearPlane());
    const orv::BoundingBox box = scene.view(1)->view()->boundingBox();
    if (box.isValid())
    {
        EXPECT_TRUE(hostileRoadFinite(box.minimum()) && hostileRoadFinite(box.maximum()));
    }
}

// The case exported as the upload exports it: the display model with the model's and the view's settings, a
// frame rate of 1 and a snapshot.
bool hostileRoadExport(cmx::View* view, cmx::Case* shown, const std::string& path)
{
    orv::PtrRef<orv::PropertySetCollection> properties = new orv::PropertySetCollection;
    orv::PtrRef<orv::ImageResources> images = new orv::ImageResources;
    orv::exp::PropertyBuilderXQFx builder(properties.get(), images.get());
    builder.addFromModel(*shown->model());
    builder.addFromView(*view->view());
    builder.addDefaultFramesPerSecond(1.0);
    orv::exp::ExportXQFx exporter(orv::exp::ExportXQFx::DISPLAY_MODEL_ONLY, shown->model());
    exporter.addProperties(*properties);
    exporter.addResources(*images);
    orv::PtrRef<orv::Image> snapshot = new orv::Image;
    if (view->view()->renderToImage(64, 48, snapshot.get())) exporter.setSnapshotImage(snapshot.get());
    return exporter.saveCase(orv::Str(path));
}

// Play for a few frames and back, then every state of the state list, each step drawn.
void hostileRoadAnimate(InstanceScene& scene, cmx::Case* shown)
{
    cmx::ViewerInstance& instance = scene.instance();
    if (shown->canBeAnimated() && instance.startAnimation(shown, nullptr))
    {
        for (size_t frame = 0; frame < 3; ++frame)
        {
            instance.setAnimationFrame(shown, frame);
            hostileRoadDraw(scene);
        }
        instance.stopAnimation(shown, nullptr);
        hostileRoadDraw(scene);
    }
    const orv::PtrRef<cmx::AnimationSettings> settings = shown->info()->animationSettings();
    const size_t states = settings.notNull() ? settings->animationStateIds().size() : 0;
    for (size_t i = 0; i < states; ++i)
    {
        instance.setState(shown, i, nullptr);
        hostileRoadDraw(scene);
    }
}

// The whole road of one file; false when the open refused it.
bool hostileRoadTake(const std::string& path, const std::string& exportStem)
{
    InstanceScene scene;
    EXPECT_TRUE(scene.valid());
    if (!scene.valid()) return false;
    cmx::ViewerInstance& instance = scene.instance();
    cmx::Case* shown = instance.open(orv::Str(path), orv::Str(), nullptr, nullptr, nullptr);
    if (!shown) return false;
    cmx::View* view = scene.view(1);
    view->updateFromCase();
    hostileRoadDraw(scene);
    view->pick(cmxtest::INSTANCE_TEST_SIZE / 2, cmxtest::INSTANCE_TEST_SIZE / 2, false);
    hostileRoadAnimate(scene, shown);
    view->reset(false);
    hostileRoadDraw(scene);

    EXPECT_TRUE(orv::exp::ExportComponent::initialize(cmxtest::componentsInstance()));
    const std::string exported = XqfTestFiles::TempPath(exportStem, ".xqfx");
    EXPECT_TRUE(hostileRoadExport(view, shown, exported));
    cmx::Case* reopened = instance.open(orv::Str(exported), orv::Str(), nullptr, nullptr, nullptr);
    EXPECT_NE(nullptr, reopened);
    if (reopened)
    {
        scene.view(1)->updateFromCase();
        hostileRoadDraw(scene);
        hostileRoadAnimate(scene, reopened);
    }
    std::remove(exported.c_str());
    return true;
}

} // namespace

// Each file of the road's findings goes the whole road; the files with a case to show open, and a file without
// any state a model can show is refused at the open.
TEST(HostileRoadTest, FilesThatBrokeTheRoadRunEveryStep)
{
    struct RoadFile
    {
        const char* name;
        bool opens;
    };
    const RoadFile files[] = {
        {"case-naming-a-missing-displacement-result.xqfx", true},
        {"cutting-plane-animation-of-2147483647-frames.xqfx", true},
        {"mode-shape-frames-2e9.xqfx", true},
        {"mirror-passes-2e7.xqfx", true},
        {"geometry-step-negative.xqf", false},
        {"container-node-block-without-nodes.xqfx", true},
        {"two-visibility-results.xqf", true},
        {"state-list-with-a-negative-id.xqf", true},
    };
    for (const RoadFile& file : files)
    {
        SCOPED_TRACE(file.name);
        bool opened = false;
        EXPECT_NO_THROW(opened = hostileRoadTake(hostileRoadDataFile(file.name), "cmx-road-export"));
        EXPECT_EQ(file.opens, opened);
    }
}

// A per-node displacement whose record for node 1 carries an id no node has: node 1 has no displacement value.
// Shown in the state animation and as a mode shape, the model's box, the camera and its clip planes stay finite
// in every frame.
TEST(HostileRoadTest, NodeWithoutDisplacementValueKeepsTheCameraFinite)
{
    constexpr int STRAY_DISPLACEMENT = 2;
    const std::string path = XqfTestFiles::TempPath("cmx-road-stray-displacement");
    const bool written = XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [](XQFParser& parser) {
        if (!first_picture::WriteModelBlocks(parser)) return false;
        const int nodes = (first_picture::CELLS + 1) * (first_picture::CELLS + 1) * (first_picture::LAYERS + 1);
        std::vector<float> values(static_cast<size_t>(nodes) * 3, 0.0f);
        std::vector<int> ids;
        for (int i = 0; i < nodes; ++i)
        {
            values[3 * static_cast<size_t>(i) + 2] = 0.5f;
            ids.push_back(i == 0 ? 99999 : i + 1);
        }
        auto* result = new XQFResultBlock(&parser, 6);
        result->SetDimension(3);
        result->SetMappingType(XQF_RESULT_PER_NODE);
        result->SetMapToBlockID(1);
        const bool set = result->SetResults(values.data(), nodes, ids.data());
        if (!XqfTestFiles::AddAndWrite(parser, result) || !set) return false;
        auto* displacement = new XQFLumarqDisplacementBlock(&parser, 2);
        displacement->SetName(XQString(L"Stray"));
        displacement->SetResultID(STRAY_DISPLACEMENT);
        displacement->SetRelativeDisplacementResults(true);
        for (int s = 1; s <= 2; ++s)
        {
            auto* step = new XQFResultStepInfo;
            step->m_stepNumber = s;
            step->m_stateNumber = s;
            step->m_time = static_cast<float>(s);
            step->m_resultBlockIDs.AddGrow(6);
            displacement->AddStep(step);
        }
        return XqfTestFiles::AddAndWrite(parser, displacement);
    });
    ASSERT_TRUE(written);

    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::ViewerInstance& instance = scene.instance();
    cmx::Case* shown = instance.open(orv::Str(path), orv::Str(), nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, shown);
    orv::ug::UnstructGridModel* model = shown->model();
    model->modelSpec().setDisplacementResultId(STRAY_DISPLACEMENT);
    ASSERT_TRUE(model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr));
    scene.view(1)->updateFromCase();
    scene.view(1)->reset(false);
    EXPECT_NO_THROW(hostileRoadDraw(scene));
    EXPECT_NO_THROW(hostileRoadAnimate(scene, shown));

    shown->info()->animationSettings()->setModeShapeAnimation(5);
    ASSERT_TRUE(instance.startAnimation(shown, nullptr));
    EXPECT_EQ(5u, model->frameCount());
    for (size_t frame = 0; frame < 5; ++frame)
    {
        instance.setAnimationFrame(shown, frame);
        EXPECT_NO_THROW(hostileRoadDraw(scene));
        const orv::BoundingBox box = model->boundingBox();
        ASSERT_TRUE(box.isValid());
        EXPECT_TRUE(hostileRoadFinite(box.minimum()) && hostileRoadFinite(box.maximum()));
    }
    instance.stopAnimation(shown, nullptr);
    std::remove(path.c_str());
}
