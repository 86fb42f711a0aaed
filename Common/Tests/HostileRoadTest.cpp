// Files that broke the application's road, taken along it as a user does: the open (the case built, its stored
// properties applied, the view set up from it), one frame drawn, a pick at the centre, Play for a few frames,
// each state chosen from the state list, the case exported as the upload exports it and that export opened
// again. Every step runs, or the open refuses the file; no failed assertion escapes (the tests' assertion
// action throws), and no camera plane or bounding box takes a value that is not finite.

#include "CommonTestSupport.h"
#include "InstanceRoadSteps.h"
#include "InstanceTestSupport.h"

#include "cmxAnimationSettings.h"
#include "cmxShownText.h"
#include "cmxViewerInstance.h"

#include "OrvCore/BoundingBox.h"
#include "OrvCore/Image.h"
#include "OrvCore/Str.h"
#include "OrvCore/Vec3d.h"
#include "OrvExport/ExportComponent.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvVisualization/Camera.h"
#include "OrvVisualization/OverlayTextBox.h"
#include "OrvVisualization/View.h"

#include "LibCore/zrfFrustum.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogDestinationCapture.h"
#include "LibCore/zrfLogEvent.h"
#include "LibCore/zrfLogger.h"
#include "LibCore/zrfPlane.h"
#include "LibRender/zrfCamera.h"

#include "LibUnstructDisplay/Tests/Support/XQOFirstPictureFixture.h"
#include "LibUnstructGrid/Tests/XQReaderRoad.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFLumarqDisplacementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqStateInfo.h"
#include "LibUnstructGrid/Xqf/XQFLumarqStateInfoBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

using cmxtest::InstanceScene;

namespace {

std::string hostileRoadDataFile(const char* name)
{
    // The test data folders of the case layer and of the readers, in the source tree.
    const std::string path = XQReaderRoad::ReaderDataFile(name);
    EXPECT_FALSE(path.empty()) << name;
    return path;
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

// Play and every state of the state list, each step drawn.
void hostileRoadAnimate(InstanceScene& scene, cmx::Case* shown)
{
    cmxtest::instancePlayAndChooseEachState(scene.instance(), shown, [&scene] { hostileRoadDraw(scene); });
}

// The whole road of one file, for each of its cases, in the scene's instance (whose open replaces what it
// showed before, as the application's does); false when the open refused it.
bool hostileRoadTake(InstanceScene& scene, const std::string& path, const std::string& exportStem)
{
    cmx::ViewerInstance& instance = scene.instance();
    orv::Str errorText;
    bool errorLogged = false;
    uint64_t fileId = 0;
    cmx::Case* shown = nullptr;
    {
        zrf::LogCaptureScope log;
        shown = instance.open(orv::Str(path), orv::Str(), &errorText, &fileId, nullptr);
        for (const zrf::LogEvent& event : log.capture()->events())
        {
            if (event.level() == zrf::Logger::LEVEL_ERROR) errorLogged = true;
        }
    }
    if (!shown)
    {
        // A refusal tells why: the open's error text, or an error logged, which the application shows.
        EXPECT_TRUE(!errorText.isEmpty() || errorLogged);
        return false;
    }
    EXPECT_TRUE(orv::exp::ExportComponent::initialize(cmxtest::componentsInstance()));
    cmx::View* view = scene.view(1);
    const size_t cases = instance.caseManager()->fileCollection().numCases(fileId);
    std::vector<std::string> exports;
    for (size_t caseIndex = 0; caseIndex < cases; ++caseIndex)
    {
        SCOPED_TRACE(caseIndex);
        if (caseIndex > 0) shown = instance.selectCase(fileId, caseIndex, view, nullptr);
        if (!shown) continue;
        view->updateFromCase();
        hostileRoadDraw(scene);
        view->pick(cmxtest::INSTANCE_TEST_SIZE / 2, cmxtest::INSTANCE_TEST_SIZE / 2, false);
        hostileRoadAnimate(scene, shown);
        view->reset(false);
        hostileRoadDraw(scene);

        // A case none of whose states loaded has nothing to export, and its export is refused.
        const std::string exported = XqfTestFiles::TempPath(exportStem, ".xqfx");
        const bool showsState = shown->model()->frameCount() > 0;
        EXPECT_EQ(showsState, cmxtest::instanceExportAsUpload(view, shown, exported));
        if (showsState) exports.push_back(exported);
    }
    for (const std::string& exported : exports)
    {
        cmx::Case* reopened = instance.open(orv::Str(exported), orv::Str(), nullptr, nullptr, nullptr);
        EXPECT_NE(nullptr, reopened);
        if (reopened)
        {
            scene.view(1)->updateFromCase();
            hostileRoadDraw(scene);
            hostileRoadAnimate(scene, reopened);
        }
        std::remove(exported.c_str());
    }
    return true;
}

// The number of nodes of the first picture's block.
constexpr int HOSTILE_ROAD_BLOCK_NODES = (first_picture::CELLS + 1) * (first_picture::CELLS + 1) * (first_picture::LAYERS + 1);
constexpr int HOSTILE_ROAD_DISPLACEMENT = 2;

// The first picture with a second displacement result, HOSTILE_ROAD_DISPLACEMENT: three values per node of the
// block, with the node ids given (none: in node order), in results block 6, which state 2 takes; state 1 takes
// block 6 as well, or the picture's zero displacement (block 4).
bool hostileRoadWriteDisplacement(const std::string& path, const std::vector<float>& values, const std::vector<int>& ids,
                                  bool firstStateToo)
{
    return XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [&](XQFParser& parser) {
        if (!first_picture::WriteModelBlocks(parser)) return false;
        auto* result = new XQFResultBlock(&parser, 6);
        result->SetDimension(3);
        result->SetMappingType(XQF_RESULT_PER_NODE);
        result->SetMapToBlockID(1);
        const bool set = result->SetResults(values.data(), HOSTILE_ROAD_BLOCK_NODES, ids.empty() ? nullptr : ids.data());
        if (!XqfTestFiles::AddAndWrite(parser, result) || !set) return false;
        auto* displacement = new XQFLumarqDisplacementBlock(&parser, 2);
        displacement->SetName(XQString(L"Second"));
        displacement->SetResultID(HOSTILE_ROAD_DISPLACEMENT);
        displacement->SetRelativeDisplacementResults(true);
        for (int s = 1; s <= 2; ++s)
        {
            auto* step = new XQFResultStepInfo;
            step->m_stepNumber = s;
            step->m_stateNumber = s;
            step->m_time = static_cast<float>(s);
            step->m_resultBlockIDs.AddGrow(s == 2 || firstStateToo ? 6 : 4);
            displacement->AddStep(step);
        }
        return XqfTestFiles::AddAndWrite(parser, displacement);
    });
}

// The file opened in view 1 showing HOSTILE_ROAD_DISPLACEMENT, the camera fitted to it; null when that failed.
cmx::Case* hostileRoadShowDisplacement(InstanceScene& scene, const std::string& path)
{
    cmx::Case* shown = scene.instance().open(orv::Str(path), orv::Str(), nullptr, nullptr, nullptr);
    if (!shown) return nullptr;
    orv::ug::UnstructGridModel* model = shown->model();
    model->modelSpec().setDisplacementResultId(HOSTILE_ROAD_DISPLACEMENT);
    if (!model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr)) return nullptr;
    scene.view(1)->updateFromCase();
    scene.view(1)->reset(false);
    return shown;
}

// What the open does with a file: shows a case, refuses it with a message, or either (the reader's to decide).
enum class HostileRoadOpen
{
    SHOWS,
    REFUSES,
    EITHER,
};

struct HostileRoadFile
{
    const char* name;
    HostileRoadOpen open;
};

// The files are opened one after another in one instance, as a user opens them in one run of the application.
void expectEachFileTakesTheRoad(std::initializer_list<HostileRoadFile> files)
{
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    for (const HostileRoadFile& file : files)
    {
        SCOPED_TRACE(file.name);
        bool opened = false;
        EXPECT_NO_THROW(opened = hostileRoadTake(scene, hostileRoadDataFile(file.name), "cmx-road-export"));
        if (file.open != HostileRoadOpen::EITHER) EXPECT_EQ(file.open == HostileRoadOpen::SHOWS, opened);
    }
}

} // namespace

// Each file of the road's findings goes the whole road; the files with a case to show open, and a file without
// any state a model can show is refused at the open with a message. The files whose first listed state cannot
// load play, step through their state list and export with the states that loaded.
TEST(HostileRoadTest, FilesThatBrokeTheRoadRunEveryStep)
{
    expectEachFileTakesTheRoad({
        {"case-naming-a-missing-displacement-result.xqfx", HostileRoadOpen::SHOWS},
        {"cutting-plane-animation-of-2147483647-frames.xqfx", HostileRoadOpen::SHOWS},
        {"mode-shape-frames-2e9.xqfx", HostileRoadOpen::SHOWS},
        {"mirror-passes-2e7.xqfx", HostileRoadOpen::SHOWS},
        {"geometry-step-negative.xqf", HostileRoadOpen::REFUSES},
        {"container-node-block-without-nodes.xqfx", HostileRoadOpen::SHOWS},
        {"two-visibility-results.xqf", HostileRoadOpen::SHOWS},
        {"state-list-with-a-negative-id.xqf", HostileRoadOpen::SHOWS},
        {"failed-first-state-then-play.xqf", HostileRoadOpen::SHOWS},
        {"failed-first-state-stored-state-list-play.xqfx", HostileRoadOpen::SHOWS},
        {"failed-first-state-cutting-plane-play.xqfx", HostileRoadOpen::SHOWS},
        {"geometry-info-part-id-below-zero.xqfx", HostileRoadOpen::SHOWS},
        {"stored-camera-far-model-field-of-view-180.xqfx", HostileRoadOpen::SHOWS},
    });
}

// The readers' hostile files (sizes and counts their bytes do not back) go the same road. Whether numeric lines
// after a scalar block make a damaged file that is refused, or are read past, is the block reader's to decide.
TEST(HostileRoadTest, ReaderHostileFilesRunEveryStep)
{
    expectEachFileTakesTheRoad({
        {"results-section-of-400MB-for-3-nodes.xqf", HostileRoadOpen::SHOWS},
        {"numeric-lines-after-scalar-block.xqf", HostileRoadOpen::EITHER},
        {"node-entry-deflating-to-2GiB.xqfx", HostileRoadOpen::SHOWS},
        {"main-document-16MiB-attribute.xqfx", HostileRoadOpen::SHOWS},
        {"results-mapped-to-a-missing-node-block.xqf", HostileRoadOpen::SHOWS},
        {"text-node-entry-of-300MB-for-12-nodes.xqfx", HostileRoadOpen::SHOWS},
        {"text-node-entry-control.xqfx", HostileRoadOpen::SHOWS},
    });
}

// A container whose case name is 16 MiB long: the view's title holds what a view can show of it, cut with an
// ellipsis, the case keeps only that cut of the name, and the view draws.
TEST(HostileRoadTest, LongCaseNameIsCutInTheTitle)
{
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    cmx::Case* shown = scene.instance().open(orv::Str(hostileRoadDataFile("main-document-16MiB-attribute.xqfx")),
                                             orv::Str(), nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, shown);
    cmx::View* view = scene.view(1);
    view->updateFromCase();
    ASSERT_NE(nullptr, view->titleTextBox());
    const std::wstring title = view->titleTextBox()->text().toStdWString();
    EXPECT_EQ(cmx::ShownText::MAX_LINE_LENGTH + 1, shown->info()->name().size());
    // The name's one line as the case layer hands it on: cut and marked.
    ASSERT_EQ(cmx::ShownText::MAX_LINE_LENGTH + 1, title.size());
    EXPECT_EQ(L"\u2026", title.substr(title.size() - 1));
    EXPECT_NO_THROW(hostileRoadDraw(scene));
}

// Displacements that move node 1 by what no box, camera or frustum can be built from: a record whose id no node
// has (node 1 gets no value, in both states), a finite but huge value and values that are not finite (state 2).
// Shown, in the state animation, for each state and as a mode shape of state 2, every repaint draws, the
// camera's planes stay finite with a far plane the frustum can hold, the view frustum keeps its six planes and
// the model's box stays finite.
TEST(HostileRoadTest, DisplacementsNoBoxCanHoldKeepTheCameraAndFrustum)
{
    struct Case
    {
        const char* name;
        float value;
        bool strayRecord;
    };
    const Case cases[] = {
        {"a record of an id no node has", 0.5f, true},
        {"4e19", 4e19f, false},
        {"infinity", std::numeric_limits<float>::infinity(), false},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), false},
    };
    // Each file replaces the one before in the same instance.
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<float> values(static_cast<size_t>(HOSTILE_ROAD_BLOCK_NODES) * 3, 0.0f);
        std::vector<int> ids;
        values[2] = c.value;
        for (int i = 0; c.strayRecord && i < HOSTILE_ROAD_BLOCK_NODES; ++i)
        {
            values[3 * static_cast<size_t>(i) + 2] = c.value;
            ids.push_back(i == 0 ? 99999 : i + 1);
        }
        const std::string path = XqfTestFiles::TempPath("cmx-road-displacement");
        ASSERT_TRUE(hostileRoadWriteDisplacement(path, values, ids, c.strayRecord));

        cmx::ViewerInstance& instance = scene.instance();
        cmx::Case* shown = hostileRoadShowDisplacement(scene, path);
        ASSERT_NE(nullptr, shown);
        orv::ug::UnstructGridModel* model = shown->model();
        const auto drawAndCheck = [&scene, model]() {
            EXPECT_NO_THROW(hostileRoadDraw(scene));
            const zrf::Frustum frustum = scene.view(1)->view()->camera()->internal_zrfCamera()->frustum();
            for (int side = 0; side < zrf::Frustum::COUNT; ++side)
            {
                EXPECT_TRUE(frustum.plane(static_cast<zrf::Frustum::Side>(side)).isValid()) << side;
            }
            const orv::BoundingBox box = model->boundingBox();
            EXPECT_TRUE(!box.isValid() || (hostileRoadFinite(box.minimum()) && hostileRoadFinite(box.maximum())));
        };
        drawAndCheck();
        cmxtest::instancePlayAndChooseEachState(instance, shown, drawAndCheck);

        shown->info()->animationSettings()->setModeShapeAnimation(4);
        instance.setState(shown, 1, nullptr);
        ASSERT_TRUE(instance.startAnimation(shown, nullptr));
        EXPECT_EQ(4u, model->frameCount());
        for (size_t frame = 0; frame < model->frameCount(); ++frame)
        {
            instance.setAnimationFrame(shown, frame);
            drawAndCheck();
        }
        instance.stopAnimation(shown, nullptr);
        std::remove(path.c_str());
    }
}

// A block file whose state list names, besides states 1 and 2, a state 7 that cannot load. Listed between the
// others, state 7 fails with the second displacement, whose step for it names a results block the file lacks;
// listed first (the case's default state, so the case first shows nothing), it belongs to no step, and the
// geometry cannot be read for it. Play builds the frames of the states that loaded, each state of the list can
// be chosen (state 7 leaves the model showing what it could), and the case exports and opens again.
TEST(HostileRoadTest, CaseWhoseStatesPartlyFailPlaysAndExports)
{
    constexpr int PARTLY_FAILING_DISPLACEMENT = 2;
    // The second file replaces the first in the same instance.
    InstanceScene scene;
    ASSERT_TRUE(scene.valid());
    for (const std::vector<int>& order : {std::vector<int>{1, 7, 2}, std::vector<int>{7, 1, 2}})
    {
        const bool failingFirst = order.front() == 7;
        SCOPED_TRACE(failingFirst ? "state 7 first" : "state 7 between");
        const std::string path = XqfTestFiles::TempPath("cmx-road-partly-failing");
        const bool written = XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [&order](XQFParser& parser) {
            if (!first_picture::WriteModelBlocks(parser)) return false;
            auto* displacement = new XQFLumarqDisplacementBlock(&parser, 2);
            displacement->SetName(XQString(L"Partly failing"));
            displacement->SetResultID(PARTLY_FAILING_DISPLACEMENT);
            displacement->SetRelativeDisplacementResults(true);
            auto* states = new XQFLumarqStateInfoBlock(&parser, 1);
            for (size_t i = 0; i < order.size(); ++i)
            {
                // States 1 and 2 take the picture's displacement values (blocks 4 and 5), state 7 a missing block.
                auto* step = new XQFResultStepInfo;
                step->m_stepNumber = static_cast<int>(i) + 1;
                step->m_stateNumber = order[i];
                step->m_resultBlockIDs.AddGrow(order[i] == 7 ? 77 : order[i] + 3);
                displacement->AddStep(step);
                auto* info = new XQFLumarqStateInfo;
                info->m_stateID = order[i];
                info->m_stepNumber = order[i] == 7 && i == 0 ? 0 : static_cast<int>(i) + 1;
                states->AddStateInfo(info);
            }
            return XqfTestFiles::AddAndWrite(parser, displacement) && XqfTestFiles::AddAndWrite(parser, states);
        });
        ASSERT_TRUE(written);

        cmx::ViewerInstance& instance = scene.instance();
        cmx::Case* shown = instance.open(orv::Str(path), orv::Str(), nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, shown);
        orv::ug::UnstructGridModel* model = shown->model();
        ASSERT_EQ(order, shown->info()->animationSettings()->animationStateIds());
        if (!failingFirst)
        {
            model->modelSpec().setDisplacementResultId(PARTLY_FAILING_DISPLACEMENT);
            ASSERT_TRUE(model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr));
        }
        EXPECT_EQ(failingFirst ? 0u : 1u, model->frameCount());
        scene.view(1)->updateFromCase();
        EXPECT_NO_THROW(hostileRoadDraw(scene));

        ASSERT_TRUE(instance.startAnimation(shown, nullptr));
        std::vector<int> loaded = order;
        loaded.erase(std::find(loaded.begin(), loaded.end(), 7));
        EXPECT_EQ(loaded, model->modelSpec().stateIds());
        ASSERT_EQ(2u, model->frameCount());
        for (size_t frame = 0; frame < 3; ++frame)
        {
            EXPECT_TRUE(instance.setAnimationFrame(shown, frame));
            EXPECT_NO_THROW(hostileRoadDraw(scene));
        }
        EXPECT_NO_THROW(instance.stopAnimation(shown, nullptr));
        for (size_t i = 0; i < order.size(); ++i)
        {
            SCOPED_TRACE(i);
            EXPECT_NO_THROW(instance.setState(shown, i, nullptr));
            EXPECT_NO_THROW(hostileRoadDraw(scene));
        }
        instance.setState(shown, 2, nullptr);
        EXPECT_EQ(std::vector<int>{2}, model->modelSpec().stateIds());
        EXPECT_EQ(1u, model->frameCount());

        EXPECT_TRUE(orv::exp::ExportComponent::initialize(cmxtest::componentsInstance()));
        const std::string exported = XqfTestFiles::TempPath("cmx-road-partly-failing", ".xqfx");
        ASSERT_TRUE(cmxtest::instanceExportAsUpload(scene.view(1), shown, exported));
        cmx::Case* reopened = instance.open(orv::Str(exported), orv::Str(), nullptr, nullptr, nullptr);
        ASSERT_NE(nullptr, reopened);
        EXPECT_EQ(1u, reopened->model()->frameCount());
        EXPECT_NO_THROW(hostileRoadDraw(scene));
        std::remove(exported.c_str());
        std::remove(path.c_str());
    }
}
