// The model builder on grid models over real files: models only for sources with states and geometry, a
// single state as one full update, and state animations built frame by frame with progress and redraws.

#include "CaseFileTestFiles.h"
#include "CommonTestSupport.h"

#include "cmxModelBuilder.h"

#include "OrvCore/PtrRef.h"
#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceXQF.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/StateInfo.h"
#include "OrvUnstructGrid/Progress.h"
#include "OrvVisualization/View.h"

#include "OrvVisualization/Tests/Support/CountingViewer.h"

#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

class CmxModelBuilderTest : public testing::Test
{
protected:
    void SetUp() override { cmxtest::startComponents(); }
};

// A viewer that counts the immediate redraw requests of its view.
class CmxMbViewer : public orv::vis::test::CountingViewer
{
public:
    void internal_requestImmediateRedraw() override { ++immediateRedraws; }

    int immediateRedraws = 0;
};

// Records what the builder reports, with the immediate redraws the viewer had seen by then.
class CmxMbProgress : public orv::ug::Progress
{
public:
    explicit CmxMbProgress(const CmxMbViewer& viewer) : m_viewer(viewer) {}
    void update(int percent) override
    {
        updates.push_back(percent);
        redrawsAtUpdate.push_back(m_viewer.immediateRedraws);
    }
    bool aborted() override { return false; }

    std::vector<int> updates;
    std::vector<int> redrawsAtUpdate;

private:
    const CmxMbViewer& m_viewer;
};

// A view on the viewer showing the model.
struct CmxMbView
{
    explicit CmxMbView(orv::vis::Model* model) : view(new orv::vis::View)
    {
        view->attachToViewer(&viewer);
        view->addModel(model);
    }
    ~CmxMbView() { view->detachFromViewer(); }

    CmxMbViewer viewer;
    orv::PtrRef<orv::vis::View> view;
};

// A model whose frames of one state fail to build, as when that state does not load.
class CmxMbFailingModel : public orv::ug::UnstructGridModel
{
public:
    explicit CmxMbFailingModel(int failingState) : m_failingState(failingState) {}
    bool updateVisualizationForFrame(size_t frameIndex, orv::ug::Error* error) override
    {
        const std::vector<int> stateIds = modelSpec().stateIds();
        const bool fails = frameIndex < stateIds.size() && stateIds[frameIndex] == m_failingState;
        return !fails && orv::ug::UnstructGridModel::updateVisualizationForFrame(frameIndex, error);
    }

private:
    int m_failingState;
};

// A model that records the frames it is asked to build, and builds one frame of its first pass with an allocation
// failing, as when the system runs out halfway through Play: the failAt-th allocation of that build, with the
// memory back at once after it or out for the rest of the build. failAt 0 fails none and counts them.
class CmxMbShortModel : public orv::ug::UnstructGridModel
{
public:
    CmxMbShortModel(size_t shortFrame, int64_t failAt, bool memoryStaysOut)
        : m_shortFrame(shortFrame), m_failAt(failAt), m_memoryStaysOut(memoryStaysOut)
    {
    }
    bool updateVisualizationForFrame(size_t frameIndex, orv::ug::Error* error) override
    {
        asked.push_back(frameIndex);
        if (frameIndex != m_shortFrame || m_shortDone) return orv::ug::UnstructGridModel::updateVisualizationForFrame(frameIndex, error);
        m_shortDone = true;
        XQHeapCounter::FailAt fail(m_failAt, m_memoryStaysOut ? XQHeapCounter::FailAt::Then::FailToo
                                                              : XQHeapCounter::FailAt::Then::Succeed);
        const bool built = orv::ug::UnstructGridModel::updateVisualizationForFrame(frameIndex, error);
        failed = fail.Failed();
        allocations = fail.Allocations();
        return built;
    }

    std::vector<size_t> asked;
    bool failed = false;
    int64_t allocations = 0;

private:
    size_t m_shortFrame;
    int64_t m_failAt;
    bool m_memoryStaysOut;
    bool m_shortDone = false;
};

// A builder for which the process can have no byte more at its noMemoryAt-th check of memory (the first is made
// before the second frame), and any amount at the others.
class CmxMbShortBuilder : public cmx::ModelBuilder
{
public:
    explicit CmxMbShortBuilder(int noMemoryAt) : m_noMemoryAt(noMemoryAt) {}

protected:
    int64_t bytesAvailable() const override
    {
        return ++m_checks == m_noMemoryAt ? 0 : std::numeric_limits<int64_t>::max();
    }

private:
    int m_noMemoryAt;
    mutable int m_checks = 0;
};

orv::PtrRef<orv::ug::DataSourceXQF> cmxMbOpen(const std::string& path)
{
    orv::PtrRef<orv::ug::DataSourceXQF> source = new orv::ug::DataSourceXQF(1);
    if (!source->open(orv::Str(path), nullptr)) return nullptr;
    return source;
}

// A model built over the block file; null when the file does not open or gives no model.
orv::PtrRef<orv::ug::UnstructGridModel> cmxMbBlockFileModel()
{
    orv::PtrRef<orv::ug::DataSourceXQF> source = cmxMbOpen(casefiles::blockFile());
    if (source.isNull()) return nullptr;
    return cmx::ModelBuilder().buildModel(source.get());
}

} // namespace

TEST_F(CmxModelBuilderTest, ModelOnlyForSourcesWithStatesAndGeometry)
{
    orv::PtrRef<orv::ug::DataSourceXQF> picture = cmxMbOpen(casefiles::blockFile());
    ASSERT_TRUE(picture.notNull());
    orv::PtrRef<orv::ug::UnstructGridModel> model = cmx::ModelBuilder().buildModel(picture.get());
    ASSERT_TRUE(model.notNull());
    EXPECT_EQ(picture.get(), model->dataSource());
    EXPECT_EQ(0u, model->frameCount());

    // Nodes and elements without a geometry block: the directory lists neither states nor geometry.
    const std::string noGeometry = XqfTestFiles::TempPath("cmx-no-geometry");
    ASSERT_TRUE(XqfTestFiles::WriteFile(noGeometry, XqfTestFiles::BINARY, false, [](XQFParser& parser) {
        return XqfTestFiles::AddHexGridBlocks(parser, 1, 1, 1, false);
    }));
    orv::PtrRef<orv::ug::DataSourceXQF> source = cmxMbOpen(noGeometry);
    ASSERT_TRUE(source.notNull());
    ASSERT_TRUE(source->directory()->stateInfos().empty());
    ASSERT_EQ(0u, source->directory()->geometryCountPerState());
    EXPECT_TRUE(cmx::ModelBuilder().buildModel(source.get()).isNull());
}

TEST_F(CmxModelBuilderTest, StateAnimationIsBuiltFrameByFrame)
{
    orv::PtrRef<orv::ug::UnstructGridModel> model = cmxMbBlockFileModel();
    ASSERT_TRUE(model.notNull());
    CmxMbView shown(model.get());
    CmxMbProgress progress(shown.viewer);
    cmx::ModelBuilder builder;
    ASSERT_TRUE(builder.buildFrames(model.get(), shown.view.get(), {1, 2, 1}, &progress));
    EXPECT_EQ(3u, model->frameCount());
    EXPECT_EQ((std::vector<int>{33, 66, 100}), progress.updates);
    // Each frame is drawn as soon as it is built, before its progress is reported.
    EXPECT_EQ((std::vector<int>{1, 2, 3}), progress.redrawsAtUpdate);
    EXPECT_EQ(3, shown.viewer.immediateRedraws);
    EXPECT_FALSE(builder.hasError());

    // A state whose frame fails is left out: the frames are built again from the states that loaded.
    orv::PtrRef<orv::ug::DataSourceXQF> failingSource = cmxMbOpen(casefiles::blockFile());
    ASSERT_TRUE(failingSource.notNull());
    orv::PtrRef<CmxMbFailingModel> failing = new CmxMbFailingModel(2);
    failing->setDataSource(failingSource.get());
    CmxMbView failingShown(failing.get());
    CmxMbProgress failingProgress(failingShown.viewer);
    EXPECT_TRUE(cmx::ModelBuilder().buildFrames(failing.get(), failingShown.view.get(), {1, 2, 1}, &failingProgress));
    EXPECT_EQ((std::vector<int>{1, 1}), failing->modelSpec().stateIds());
    EXPECT_EQ(2u, failing->frameCount());
    EXPECT_EQ((std::vector<int>{33, 66, 100, 50, 100}), failingProgress.updates);

    // When no state loads, the build is refused with a message, logged, and the model shows again what it showed:
    // its state, or nothing (a model never shown is not updated).
    for (const bool shownBefore : {true, false})
    {
        SCOPED_TRACE(shownBefore ? "state 1 shown" : "nothing shown");
        orv::PtrRef<CmxMbFailingModel> none = new CmxMbFailingModel(2);
        none->setDataSource(failingSource.get());
        CmxMbView noneShown(none.get());
        if (shownBefore) ASSERT_TRUE(cmx::ModelBuilder().buildSingleState(none.get(), 1, nullptr));
        cmx::ModelBuilder noneBuilder;
        bool noneBuilt = true;
        const std::vector<std::string> logged = cmxtest::viewerMessages(
            [&] { noneBuilt = noneBuilder.buildFrames(none.get(), noneShown.view.get(), {2, 2}, nullptr); });
        EXPECT_FALSE(noneBuilt);
        const std::string refusal = "None of the 2 states of the animation could be loaded: the animation is not played.";
        EXPECT_EQ(refusal, noneBuilder.message().toStdString());
        EXPECT_EQ(orv::ug::Error::INCONSISTENT_DATA, noneBuilder.errorCode());
        EXPECT_EQ((std::vector<std::string>{refusal}), logged);
        EXPECT_EQ(shownBefore ? std::vector<int>{1} : std::vector<int>(), none->modelSpec().stateIds());
        EXPECT_EQ(shownBefore ? 1u : 0u, none->frameCount());
        if (shownBefore) EXPECT_EQ(1, none->currentStateId());
    }
}

TEST_F(CmxModelBuilderTest, OneStateIsOneFullUpdate)
{
    orv::PtrRef<orv::ug::UnstructGridModel> model = cmxMbBlockFileModel();
    ASSERT_TRUE(model.notNull());
    CmxMbView shown(model.get());
    CmxMbProgress progress(shown.viewer);
    ASSERT_TRUE(cmx::ModelBuilder().buildFrames(model.get(), shown.view.get(), {2}, &progress));
    EXPECT_EQ(1u, model->frameCount());
    EXPECT_EQ(2, model->currentStateId());
    EXPECT_EQ(0, shown.viewer.immediateRedraws);

    // An empty list changes nothing.
    EXPECT_FALSE(cmx::ModelBuilder().buildFrames(model.get(), shown.view.get(), {}, &progress));
    EXPECT_EQ(std::vector<int>{2}, model->modelSpec().stateIds());

    ASSERT_TRUE(cmx::ModelBuilder().buildSingleState(model.get(), 1, nullptr));
    EXPECT_EQ(1u, model->frameCount());
    EXPECT_EQ(1, model->currentStateId());
}

// Play over six frames of the block file's two states, a frame of which cannot be had: memory runs out while it is
// built (for the rest of its build, or for one allocation in the middle of it), or the process cannot have what a
// frame takes before it is begun. The build stops there with a message that names the frame, logged: no frame after
// it is built, the frames before it play (each showing its state), or with fewer than two Play is refused and the
// model shows its state again. With memory back the next Play builds all six.
TEST_F(CmxModelBuilderTest, AFrameThatCannotBeHadStopsTheBuildAndTheFramesBeforeItPlay)
{
    const std::vector<int> listed = {1, 2, 1, 2, 1, 2};
    // The allocations of the fourth frame's build, for a failure in the middle of it.
    int64_t fourthFrameAllocations = 0;
    {
        orv::PtrRef<orv::ug::DataSourceXQF> source = cmxMbOpen(casefiles::blockFile());
        ASSERT_TRUE(source.notNull());
        orv::PtrRef<CmxMbShortModel> counted = new CmxMbShortModel(3, 0, false);
        counted->setDataSource(source.get());
        ASSERT_TRUE(cmx::ModelBuilder().buildSingleState(counted.get(), 1, nullptr));
        ASSERT_TRUE(cmx::ModelBuilder().buildFrames(counted.get(), nullptr, listed, nullptr));
        fourthFrameAllocations = counted->allocations;
        ASSERT_GT(fourthFrameAllocations, 10);
    }

    enum class Road
    {
        MEMORY_OUT,        // from the first allocation of the frame's build on
        ONE_ALLOCATION,    // one allocation in the middle of the frame's build, memory back at once after it
        NOTHING_AVAILABLE  // the check before the frame finds no memory for it
    };
    struct ShortCase
    {
        const char* name;
        Road road;
        size_t shortFrame;
        std::vector<int> kept; // empty: Play refused
    };
    const ShortCase cases[] = {
        {"memory out from the fourth frame on", Road::MEMORY_OUT, 3, {1, 2, 1}},
        {"one allocation of the fourth frame", Road::ONE_ALLOCATION, 3, {1, 2, 1}},
        {"no memory for the fourth frame", Road::NOTHING_AVAILABLE, 3, {1, 2, 1}},
        {"memory out from the second frame on", Road::MEMORY_OUT, 1, {}},
    };
    for (const ShortCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        orv::PtrRef<orv::ug::DataSourceXQF> source = cmxMbOpen(casefiles::blockFile());
        ASSERT_TRUE(source.notNull());
        const bool checked = c.road == Road::NOTHING_AVAILABLE;
        const int64_t failAt = c.road == Road::ONE_ALLOCATION ? fourthFrameAllocations / 2 : 1;
        orv::PtrRef<CmxMbShortModel> model =
            new CmxMbShortModel(checked ? std::numeric_limits<size_t>::max() : c.shortFrame, failAt, c.road == Road::MEMORY_OUT);
        model->setDataSource(source.get());
        ASSERT_TRUE(cmx::ModelBuilder().buildSingleState(model.get(), 1, nullptr));
        CmxMbView shown(model.get());
        model->asked.clear();

        // The first check of memory is made before the second frame.
        CmxMbShortBuilder builder(checked ? static_cast<int>(c.shortFrame) : std::numeric_limits<int>::max());
        bool built = false;
        const std::vector<std::string> logged =
            cmxtest::viewerMessages([&] { built = builder.buildFrames(model.get(), shown.view.get(), listed, nullptr); });
        EXPECT_EQ(!c.kept.empty(), built);
        EXPECT_TRUE(checked || model->failed) << "no allocation failed";
        EXPECT_EQ(orv::ug::Error::OUT_OF_MEMORY, builder.errorCode());
        const std::string message = builder.message().toStdString();
        const std::string frame = "frame " + std::to_string(c.shortFrame + 1) + " of the 6 of the animation";
        EXPECT_NE(std::string::npos, message.find(frame)) << message;
        EXPECT_NE(std::string::npos, message.find(c.kept.empty() ? std::string("the animation is not played")
                                                                 : "shows the " + std::to_string(c.kept.size()) + " frames built before it"))
            << message;
        EXPECT_NE(logged.end(), std::find(logged.begin(), logged.end(), message)) << "the message is not logged";

        // No frame after the one that could not be had was built: the pass stopped there, and the frames kept
        // were built again (the ranges over all frames taken from them).
        std::vector<size_t> expected;
        for (size_t i = 0; i < c.shortFrame + (checked ? 0 : 1); ++i) expected.push_back(i);
        for (size_t i = 0; i < c.kept.size(); ++i) expected.push_back(i);
        EXPECT_EQ(expected, model->asked);

        const std::vector<int> shownStates = c.kept.empty() ? std::vector<int>{1} : c.kept;
        EXPECT_EQ(shownStates, model->modelSpec().stateIds());
        ASSERT_EQ(shownStates.size(), model->frameCount());
        const XQFrameSet* frameSet = model->internal_xqFrameSet();
        for (size_t i = 0; i < shownStates.size(); ++i)
        {
            SCOPED_TRACE("frame " + std::to_string(i));
            model->setCurrentFrameIndex(i);
            EXPECT_EQ(shownStates[i], model->currentStateId());
            const XQFrame* kept = frameSet->GetFrame(static_cast<int>(i));
            ASSERT_NE(nullptr, kept);
            ASSERT_GT(kept->GetNumParts(), 0);
            for (int p = 0; p < kept->GetNumParts(); ++p)
                EXPECT_NE(nullptr, kept->GetPart(p) ? kept->GetPart(p)->GetVizDataIFS() : nullptr) << "part " << p;
        }

        // The program goes on: with memory back, Play builds every frame.
        cmx::ModelBuilder again;
        EXPECT_TRUE(again.buildFrames(model.get(), shown.view.get(), listed, nullptr));
        EXPECT_FALSE(again.hasError());
        EXPECT_EQ(listed, model->modelSpec().stateIds());
        EXPECT_EQ(listed.size(), model->frameCount());
    }
}
