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

#include "LibUnstructGrid/Tests/XqfTestFiles.h"

#include <gtest/gtest.h>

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

    // When no state loads, the build fails.
    orv::PtrRef<CmxMbFailingModel> none = new CmxMbFailingModel(2);
    none->setDataSource(failingSource.get());
    CmxMbView noneShown(none.get());
    EXPECT_FALSE(cmx::ModelBuilder().buildFrames(none.get(), noneShown.view.get(), {2, 2}, nullptr));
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
