// The grid model over a data source: a new model, setting the data source, frames and states, ranges,
// element-set colours, view notifications and view clipping, calls refused after their assertion, and the
// memory kept for reuse while a model is open.

#include "OrvUnstructGrid/Convert.h"
#include "OrvUnstructGrid/DataSource.h"
#include "OrvUnstructGrid/DataState.h"
#include "OrvUnstructGrid/DisplacementSettings.h"
#include "OrvUnstructGrid/MirrorSettings.h"
#include "OrvUnstructGrid/ModelSettings.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/UnstructGridModel.h"
#include "OrvUnstructGrid/VectorSettings.h"

#include "GridModelTestSupport.h"
#include "UgTestSupport.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/Plane.h"
#include "OrvVisualization/Clipping.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameSetSetAttributes.h"
#include "LibUnstructGrid/Base/XQHugePageBuffers.h"
#include "LibUnstructGrid/Base/XQKeptMemoryStore.h"
#include "LibUnstructGrid/Derived/XQArrayRoom.h"
#include "LibUnstructGrid/Derived/XQIsecSurfBuffer.h"

#include <gtest/gtest.h>

#include <string>

using orv::PtrRef;
using namespace orv::ug;

namespace {

// A model over the first-picture file, and the source.
struct GridModelTestScene
{
    // The source is declared before the model, so it is set up first and destroyed last. If it
    // could not be opened the model has no data source, which is why tests assert the source
    // before they use the scene.
    GridModelTestScene() : source(gridmodeltest::openFirstPictureSource()), model(new UnstructGridModel)
    {
        if (source.notNull()) model->setDataSource(source.get());
    }

    PtrRef<DataSourceXQF> source;
    PtrRef<UnstructGridModel> model;
};

} // namespace

TEST(GridModel, NewModelHasNoFrames)
{
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    EXPECT_EQ(0u, model->frameCount());
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, model->currentFrameIndex());
    EXPECT_EQ(-1, model->currentStateId());
    EXPECT_FALSE(model->boundingBox().isValid());
    EXPECT_EQ(nullptr, model->dataSource());
    EXPECT_EQ(nullptr, model->partSettings(0, 1));
    EXPECT_EQ(1, model->internal_xqFrameSet()->GetID());
    EXPECT_FALSE(model->internal_xqFrameSet()->GetOptimizeZrfParts());
    double time = model->particleTraceTime();
    // The largest double stands for a trace time that was not set.
    EXPECT_EQ(1.7976931348623157e308, time);
}

TEST(GridModel, SettingTheDataSourceEmptiesTheModelButKeepsSpecificationAndModelSettings)
{
    GridModelTestScene scene;
    ASSERT_TRUE(scene.source.notNull());
    UnstructGridModel& model = *scene.model;
    gridmodeltest::GridModelTestView shown(&model);
    EXPECT_EQ(scene.source->internal_database(), model.internal_xqFrameSet()->GetDatabase());

    ASSERT_TRUE(gridmodeltest::generateFrames(model));
    // These checks make sure there is something to lose; without them the null pointers expected
    // after the reset would prove nothing.
    ASSERT_NE(nullptr, model.partSettings(0, first_picture::BLOCK_PART));
    ASSERT_NE(nullptr, model.existingScalarSettings(first_picture::NODE_SCALAR));
    ASSERT_NE(nullptr, model.vectorSettings(first_picture::VECTOR));
    ASSERT_NE(nullptr, model.displacementSettings(first_picture::DISPLACEMENT));
    // Mirroring is switched on to see it reset, while the mesh colour and the contour lines result
    // set next must survive.
    model.mirrorSettings().enableMirroring(true);
    model.modelSettings().setMeshColor(orv::Color3f(1.0f, 0.0f, 0.0f));
    model.modelSpec().setContourLinesResultId(first_picture::ELEMENT_SCALAR);
    // Cleared so that the check for 0 further down shows that setting a data source does not ask
    // for a redraw by itself.
    shown.viewer.redraws = 0;

    // The same source again still empties everything.
    model.setDataSource(scene.source.get());
    EXPECT_EQ(scene.source->internal_database(), model.internal_xqFrameSet()->GetDatabase());
    EXPECT_EQ(0u, model.frameCount());
    EXPECT_EQ(0, model.internal_xqFrameSet()->GetNumParts());
    EXPECT_EQ(nullptr, model.existingPartSettings(0, first_picture::BLOCK_PART));
    EXPECT_EQ(nullptr, model.existingScalarSettings(first_picture::NODE_SCALAR));
    EXPECT_EQ(nullptr, model.existingVectorSettings(first_picture::VECTOR));
    EXPECT_EQ(nullptr, model.existingDisplacementSettings(first_picture::DISPLACEMENT));
    EXPECT_EQ(0, model.internal_xqFrameSet()->GetNumScalarSettings());
    EXPECT_FALSE(model.mirrorSettings().isMirrorEnabled());
    EXPECT_EQ(orv::Color3f(1.0f, 0.0f, 0.0f), model.modelSettings().meshColor());
    EXPECT_EQ(first_picture::ELEMENT_SCALAR, model.modelSpec().contourLinesResultId());
    // The state ids that generateFrames put into the specification are still there, although the
    // frames made from them are gone.
    EXPECT_EQ((std::vector<int>{1, 2}), model.modelSpec().stateIds());
    EXPECT_EQ(0, shown.viewer.redraws);

    // A null source detaches the database; part settings can then no longer be had.
    model.setDataSource(nullptr);
    EXPECT_EQ(nullptr, model.internal_xqFrameSet()->GetDatabase());
    EXPECT_EQ(nullptr, model.partSettings(0, first_picture::BLOCK_PART));
}

TEST(GridModel, FramesStatesAndRangesAfterGeneration)
{
    GridModelTestScene scene;
    ASSERT_TRUE(scene.source.notNull());
    UnstructGridModel& model = *scene.model;
    gridmodeltest::GridModelTestView shown(&model);
    ASSERT_TRUE(gridmodeltest::generateFrames(model));

    EXPECT_EQ(2u, model.frameCount());
    EXPECT_EQ(0u, model.currentFrameIndex());
    EXPECT_EQ(1, model.currentStateId());
    EXPECT_TRUE(model.boundingBox().isValid());
    EXPECT_TRUE(model.frameBoundingBox(1).isValid());
    EXPECT_TRUE(model.partBoundingBox(0, 0, first_picture::SHELL_PART).isValid());
    // An unknown part id, a second index past the end and a frame index equal to the frame count
    // each give an invalid box.
    EXPECT_FALSE(model.partBoundingBox(0, 0, 99).isValid());
    EXPECT_FALSE(model.partBoundingBox(0, 1, first_picture::SHELL_PART).isValid());
    EXPECT_FALSE(model.frameBoundingBox(2).isValid());

    shown.viewer.redraws = 0;
    model.setCurrentFrameIndex(1);
    EXPECT_EQ(1, shown.viewer.redraws);
    EXPECT_EQ(1u, model.currentFrameIndex());
    // The state id comes from the position in the specification: frame 1 is the second entry of
    // {1, 2}. The data source reports the same state as current for this model.
    EXPECT_EQ(2, model.currentStateId());
    const DataState* current = scene.source->currentState(scene.model.get());
    ASSERT_NE(nullptr, current);
    EXPECT_EQ(2, current->id());

    // Start values outside the expected range prove that both outputs are written.
    double min = -7.0;
    double max = -7.0;
    ASSERT_TRUE(model.displacementRange(&min, &max));
    EXPECT_EQ(0.0, min);
    EXPECT_EQ(0.5, max);

    // Three lines with a current frame.
    const std::string info = model.modelInfo().toStdString();
    // The text shows the frame index counted from zero next to the total count.
    EXPECT_NE(std::string::npos, info.find("Current frame: 1 (stateId: 2) of 2 frames\n")) << info;
    EXPECT_NE(std::string::npos, info.find("Part count: 2, Element count: ")) << info;

    shown.viewer.redraws = 0;
    model.clearVisualization();
    EXPECT_EQ(1, shown.viewer.redraws);
    EXPECT_EQ(0u, model.frameCount());
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, model.currentFrameIndex());
    EXPECT_EQ(nullptr, scene.source->currentState(scene.model.get()));
    // Without frames there is no range: the call returns false and leaves max at the 0.5 of the
    // earlier call.
    EXPECT_FALSE(model.displacementRange(&min, &max));
    EXPECT_EQ(0.5, max);
}

TEST(GridModel, ModeShapeFramesAllShowTheirState)
{
    GridModelTestScene scene;
    ASSERT_TRUE(scene.source.notNull());
    gridmodeltest::Generation modeShape;
    // One state id serves all 20 frames, so the id must not be looked up by frame index as for
    // ordinary frames: frame 19 would lie far past the one entry.
    modeShape.stateIds = {2};
    modeShape.modeShapeFrames = 20;
    ASSERT_TRUE(gridmodeltest::generateFrames(*scene.model, modeShape));
    ASSERT_EQ(20u, scene.model->frameCount());
    for (size_t f = 0; f < 20; ++f)
    {
        scene.model->setCurrentFrameIndex(f);
        EXPECT_EQ(2, scene.model->currentStateId()) << f;
    }
}

TEST(GridModel, ElementSetColours)
{
    GridModelTestScene scene;
    ASSERT_TRUE(scene.source.notNull());
    UnstructGridModel& model = *scene.model;
    ASSERT_TRUE(gridmodeltest::generateFrames(model));
    // A set without attributes reads as white, and setting its colour does not create them: the
    // black set next has no effect.
    EXPECT_EQ(orv::Color3f(1.0f, 1.0f, 1.0f), model.elementSetColor(4));
    model.setElementSetColor(4, orv::Color3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(orv::Color3f(1.0f, 1.0f, 1.0f), model.elementSetColor(4));

    XQFrameSet* frameSet = model.internal_xqFrameSet();
    // The old count is the index of the entry about to be added. The entry needs its set id before
    // the model can find it by that id.
    const int index = frameSet->GetNumSetAttributes();
    ASSERT_TRUE(frameSet->SetNumSetAttributes(index + 1));
    frameSet->GetSetAttributes(index)->SetSetID(4);
    const orv::Color3f colour(1.0f, 0.0f, 0.5f);
    model.setElementSetColor(4, colour);
    // The colour is stored in bytes, so 0.5 cannot come back exactly. What is read back is
    // therefore compared with the converted bytes and not with the original colour.
    const XQByteColor bytes = frameSet->GetSetAttributes(index)->GetColor();
    EXPECT_EQ(Convert::toXQByteColor(colour), bytes);
    EXPECT_EQ(Convert::toColor3f(bytes), model.elementSetColor(4));
    EXPECT_EQ(255, bytes.r);
    EXPECT_EQ(0, bytes.g);
}

TEST(GridModel, ViewClippingIsDetectedOnceAndTheOtherViewsNotified)
{
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    gridmodeltest::GridModelTestView first(model.get());
    gridmodeltest::GridModelTestView second(model.get());
    first.viewer.redraws = 0;
    second.viewer.redraws = 0;

    // No view clips yet, so nothing is detected and no view is asked to redraw.
    EXPECT_FALSE(model->internal_detectAndConfigureViewClippingInModel(*first.view, nullptr));
    EXPECT_EQ(0, first.viewer.redraws);
    EXPECT_EQ(0, second.viewer.redraws);

    first.view->clipping()->addPlane(orv::Plane(1.0, 0.0, 0.0, 0.0));
    // Reset again, so that redraws caused by adding the plane do not count.
    first.viewer.redraws = 0;
    second.viewer.redraws = 0;
    // The view that is passed in is not told to redraw, as only the other views need to hear of
    // its clipping.
    EXPECT_TRUE(model->internal_detectAndConfigureViewClippingInModel(*first.view, nullptr));
    EXPECT_EQ(0, first.viewer.redraws);
    EXPECT_EQ(1, second.viewer.redraws);
    // The second view has no plane of its own, and the clipping found in the first does not count
    // for it.
    EXPECT_FALSE(model->internal_detectAndConfigureViewClippingInModel(*second.view, nullptr));
}

// After the failed assertion of a precondition, the call changes nothing and answers a neutral value.
TEST(GridModel, CallsRefusedAfterTheirAssertionChangeNothing)
{
    GridModelTestScene scene;
    ASSERT_TRUE(scene.source.notNull());
    UnstructGridModel& model = *scene.model;
    gridmodeltest::GridModelTestView shown(&model);
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;

    // No frames: any index is illegal.
    model.setCurrentFrameIndex(0);
    EXPECT_TRUE(ugLogged(capture, "(frameIndex < frameCount()) 'Illegal frame index specified'"));
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, model.currentFrameIndex());

    ASSERT_TRUE(gridmodeltest::generateFrames(model));
    shown.viewer.redraws = 0;
    // With two frames, 2 is the first illegal index; the current frame stays 0 and no redraw is
    // asked for.
    model.setCurrentFrameIndex(2);
    EXPECT_EQ(0u, model.currentFrameIndex());
    EXPECT_EQ(0, shown.viewer.redraws);

    double value = 3.0;
    // One null output is enough for a refusal, and the other output must stay untouched.
    EXPECT_FALSE(model.displacementRange(nullptr, &value));
    EXPECT_EQ(3.0, value);
    EXPECT_TRUE(ugLogged(capture, "(min && max)"));

    // Fewer state ids than the frame index: -1 instead of reading past the list.
    model.setCurrentFrameIndex(1);
    model.modelSpec().setStateIds(std::vector<int>{});
    EXPECT_EQ(-1, model.currentStateId());
    EXPECT_TRUE(ugLogged(capture, "(modelSpec().stateIds().size() > currentFrameIndex)"));
    // The id is read from the specification at each call: with frame 1 still current, the second
    // entry, 6, is returned without generating anything anew.
    model.modelSpec().setStateIds({5, 6});
    EXPECT_EQ(6, model.currentStateId());
}

TEST(GridModel, MemoryKeptForReuseIsReturnedWhenTheLastModelCloses)
{
    // Something in every store kept for reuse: a huge page buffer, spare working blocks, a merge table.
    auto fillStores = [] {
        // Taking a buffer and releasing it leaves it in the store. The room and the table are
        // local, so their memory is handed back for reuse when the lambda returns.
        void* buffer = XQDetail::takeHugePageBuffer(XQDetail::XQ_HUGE_PAGE_BUFFER_BYTES);
        XQDetail::releaseHugePageBuffer(buffer, XQDetail::XQ_HUGE_PAGE_BUFFER_BYTES);
        XQSpareRoom<int> room;
        room.Reserve(1000);
        XQNodeVertexTable table;
        table.Init(1000, 1000);
        for (int i = 0; i < 1000; ++i) table.Insert(i, i, XQVector(i, 0, 0));
    };
    auto storesKeep = [] {
        // Two of the stores belong to the calling thread, so filling and checking must happen on
        // the same one.
        return XQDetail::keptHugePageBufferBytes() > 0 && XQWorkMemoryDetail::SparePool::OfThread().KeptBytes() > 0 &&
               XQNodeVertexTable::SpareBytesOfThread() > 0;
    };

    GridModelTestScene first;
    GridModelTestScene second;
    ASSERT_TRUE(first.source.notNull());
    ASSERT_TRUE(second.source.notNull());
    fillStores();
    // Without this check the final 0 could pass simply because nothing had been kept.
    ASSERT_TRUE(storesKeep());

    // The first model closes, the second stays open: its next state or cut finds the memory in place.
    first.model = nullptr;
    first.source = nullptr;
    EXPECT_TRUE(storesKeep());

    second.model = nullptr;
    second.source = nullptr;
    EXPECT_EQ(XQKeptMemoryBytes(), 0u);
}
