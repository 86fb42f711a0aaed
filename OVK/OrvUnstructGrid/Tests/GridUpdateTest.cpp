// Updating the grid model's visualization: the full update over the first-picture file (frames, unused
// states discarded, the model specification's failures and the repaired state list), the reader source with
// progress, abort and reloading, the frame kept over a rebuild, quick actions, and the frame-by-frame road.
// Every case runs in a process of its own (OrvCoreTestMain.cpp) and starts the grid component itself.

#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceReader.h"
#include "OrvUnstructGrid/DataState.h"
#include "OrvUnstructGrid/DataStateSpec.h"
#include "OrvUnstructGrid/DisplacementSettings.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/ModelSettings.h"
#include "OrvUnstructGrid/ParticleTraceData.h"
#include "OrvUnstructGrid/ParticleTraceGroup.h"
#include "OrvUnstructGrid/PartSettings.h"
#include "OrvUnstructGrid/Progress.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/ScalarSettings.h"
#include "OrvUnstructGrid/StateInfo.h"
#include "OrvUnstructGrid/UnstructGridComponent.h"
#include "OrvUnstructGrid/UnstructGridModel_p.h"

#include "CustomResultTestSupport.h"
#include "GridModelTestSupport.h"
#include "TestDataReader.h"
#include "UgTestSupport.h"

#include "OrvCore/Color3f.h"
#include "OrvCore/CoreComponent.h"
#include "OrvCore/InitializationOptions.h"
#include "OrvCore/Instance.h"
#include "OrvCore/Vec3d.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"
#include "LibRender/zrfDrawableGeo.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoSurfaceDisplay.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOIsoVolumeDisplay.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryPtrArray.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

using orv::PtrRef;
using orv::Str;
using namespace orv::ug;

namespace {

// Starts the core and then the grid component on the same instance. The caller has to hold the
// returned reference for as long as it uses the grid model, which is why the fixtures keep it as a
// member.
PtrRef<orv::Instance> gridUpdateStartComponent()
{
    orv::InitializationOptions options;
    // A failed check lets the test run on, so the cases below can look for its text in the
    // captured log instead of ending there.
    options.setFailedAssertAction(orv::InitializationOptions::CONTINUE);
    PtrRef<orv::Instance> instance = orv::CoreComponent::initialize(options);
    UnstructGridComponent::initialize(instance.get());
    // The update's time and discards are logged at info and debug level.
    ZRF_LOGGER("orv.comp.UnstructGrid")->setLevel(zrf::Logger::LEVEL_DEBUG);
    return instance;
}

// Records what an update reports and aborts after a given number of reports (never for -1).
class GridUpdateRecordingProgress : public Progress
{
public:
    void update(int percent) override { reports.push_back(percent); }
    // The answer depends on the number of reports so far, not on the percentage: with abortAfter 1
    // the update may run until its first report, and from then on it is told to stop. With -1 the
    // first condition is false and the count does not matter.
    bool aborted() override { return abortAfter >= 0 && static_cast<int>(reports.size()) >= abortAfter; }

    std::vector<int> reports;
    int abortAfter = -1;
};

// The first-picture file through the block-file source, shown by a model in a counting view.
class GridUpdateXqfTest : public testing::Test
{
protected:
    // Members are initialized in the order of their declaration, so the component runs before the
    // source is opened and the model is made. An assertion that returns cannot be used in a
    // constructor, so the cases that depend on the file check source.notNull() themselves.
    GridUpdateXqfTest()
        : instance(gridUpdateStartComponent()), source(gridmodeltest::openFirstPictureSource()), model(new UnstructGridModel)
    {
        model->setDataSource(source.get());
        // State 2 carries the displacement that the bounding box checks rely on, state 1 is the
        // undisplaced reference.
        model->modelSpec().setStateIds({1, 2});
        model->modelSpec().setFringesResultId(first_picture::NODE_SCALAR);
        model->modelSpec().setDisplacementResultId(first_picture::DISPLACEMENT);
        model->modelSpec().setVectorResultId(first_picture::VECTOR);
    }

    // Has to stay the first member: it is then constructed before the source and the model and
    // destroyed after them.
    PtrRef<orv::Instance> instance;
    PtrRef<DataSourceXQF> source;
    PtrRef<UnstructGridModel> model;
};

// The test reader's three states through a reader source.
class GridUpdateReaderTest : public testing::Test
{
protected:
    GridUpdateReaderTest()
        : instance(gridUpdateStartComponent()), reader(new TestDataReader), source(new DataSourceReader(3, reader.get())),
          model(new UnstructGridModel)
    {
    }
    // Kept apart from the constructor for two reasons: ASSERT_TRUE needs a function returning
    // void, and a case can change the reader's states before the source is opened. A failure here
    // returns from open() but does not end the calling test.
    void open()
    {
        Error error;
        ASSERT_TRUE(source->open(Str("model.test"), &error));
        model->setDataSource(source.get());
        model->modelSpec().setStateIds({1, 2, 3});
        model->modelSpec().setFringesResultId(1);
    }

    PtrRef<orv::Instance> instance;
    PtrRef<TestDataReader> reader;
    PtrRef<DataSourceReader> source;
    PtrRef<UnstructGridModel> model;
};

} // namespace

TEST_F(GridUpdateXqfTest, FullUpdateBuildsAFramePerStateWithTheNamedResultsAndLogsItsTime)
{
    ASSERT_TRUE(source.notNull());
    gridmodeltest::GridModelTestView shown(model.get());
    // Attaching the model to the view may already have asked for a redraw, so the count starts
    // again here and the later 1 belongs to the update alone.
    shown.viewer.redraws = 0;
    zrf::LogCaptureScope capture;
    Error error;
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, &error));
    EXPECT_EQ(Error::NO_ERROR, error.errorCode());
    EXPECT_EQ(2u, model->frameCount());
    EXPECT_EQ(0u, model->currentFrameIndex());
    EXPECT_EQ(1, shown.viewer.redraws);
    EXPECT_TRUE(ugLogged(capture, "UnstructGridModel::updateVisualization(0): Time used: "));
    // Frames follow the order of the state ids in the specification: frame 0 shows state 1 and
    // frame 1 shows state 2.
    for (int f = 0; f < 2; ++f)
    {
        const XQFrame* frame = model->internal_xqFrameSet()->GetFrame(f);
        ASSERT_NE(nullptr, frame);
        EXPECT_EQ(f + 1, frame->GetDataStateID());
        ASSERT_GT(frame->GetNumParts(), 0);
        for (int p = 0; p < frame->GetNumParts(); ++p)
        {
            const XQPart* part = frame->GetPart(p);
            // The result is required of the block's parts; those of other parts are passed over.
            if (part->GetID().GetPartID() != first_picture::BLOCK_PART) continue;
            ASSERT_NE(nullptr, part->GetScalarResult()) << f << " " << p;
            EXPECT_EQ(first_picture::NODE_SCALAR, part->GetScalarResult()->GetID().GetResultID()) << f << " " << p;
        }
    }
    // Frame 1's block is displaced by (0.5, 0, 0): its box reaches 0.5 further along x.
    EXPECT_NEAR(0.5, model->frameBoundingBox(1).maximum().x() - model->frameBoundingBox(0).maximum().x(), 1e-6);
    // The test never asked for displacement settings, so the update itself must have made them for
    // the result it shows.
    EXPECT_NE(nullptr, model->existingDisplacementSettings(first_picture::DISPLACEMENT));
}

TEST_F(GridUpdateXqfTest, StatesNoFrameShowsAreDiscarded)
{
    ASSERT_TRUE(source.notNull());
    // State 1 is loaded straight into the source, past the model, so that an unused state is there
    // to be discarded once the model names state 2 alone.
    DataStateSpec spec;
    spec.setScalarResultIds({first_picture::NODE_SCALAR});
    ASSERT_TRUE(source->loadState(1, spec, nullptr));
    ASSERT_NE(orv::UNDEFINED_SIZE_T, source->stateIndex(1));

    model->modelSpec().setStateIds({2});
    zrf::LogCaptureScope capture;
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    EXPECT_TRUE(ugLogged(capture, "Discarding state id=1, as it is not in use"));
    EXPECT_EQ(orv::UNDEFINED_SIZE_T, source->stateIndex(1));
    EXPECT_NE(orv::UNDEFINED_SIZE_T, source->stateIndex(2));
    // The source keeps its own state objects beside the database's states. A discard has to remove
    // from both, or later lookups by index would no longer match.
    EXPECT_EQ(static_cast<size_t>(source->internal_database()->GetNumStates()), source->stateCount());
    EXPECT_EQ(1u, model->frameCount());
}

// A full update that fails after its states loaded (here aborted in the generation of the display model) leaves
// the database holding states no wrapper knows yet; a later start of the frame-by-frame road still discards
// the ones it does not name, from the database and the wrappers alike.
TEST_F(GridUpdateXqfTest, AStartAfterAFailedGenerationDiscardsTheStatesItLoaded)
{
    ASSERT_TRUE(source.notNull());
    class AbortInGeneration : public Progress
    {
    public:
        void update(int percent) override { m_last = percent; }
        // The limit lies above the loading phase: the progress case further down shows loading end
        // at 50 and the generation start again from a low value. The abort therefore comes when
        // both states are already in the database, which the assertion after the update confirms.
        bool aborted() override { return m_last >= 61; }

    private:
        int m_last = 0;
    } progress;
    EXPECT_FALSE(model->updateVisualization(UnstructGridModel::FULL, &progress, nullptr));
    // The failed update does not take back what it loaded, and this leftover is the starting point
    // for the rest of the case.
    ASSERT_EQ(2, source->internal_database()->GetNumStates());

    model->modelSpec().setStateIds({2});
    zrf::LogCaptureScope capture;
    EXPECT_EQ(1u, model->startUpdateVisualizationPerFrame(nullptr));
    // The text is that of the check comparing the source's state count with the database's. It
    // would appear in the log if the start went on without first bringing the two into line.
    EXPECT_FALSE(ugLogged(capture, "dataSource->stateCount() == database->GetNumStates()"));
    EXPECT_TRUE(ugLogged(capture, "Discarding state id=1, as it is not in use"));
    // Two states were loaded and one is discarded, so database and source must both be down to
    // one, and that one is state 2.
    EXPECT_EQ(1, source->internal_database()->GetNumStates());
    EXPECT_EQ(1u, source->stateCount());
    EXPECT_NE(orv::UNDEFINED_SIZE_T, source->stateIndex(2));
}

TEST_F(GridUpdateXqfTest, ActionAboveTwelveChangesNothingButNotifies)
{
    gridmodeltest::GridModelTestView shown(model.get());
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    shown.viewer.redraws = 0;
    // The address of the first frame stands for "not rebuilt": a full update would replace the
    // frame objects.
    const XQFrame* frame = model->internal_xqFrameSet()->GetFrame(0);
    // The value lies one above FULL_RELOAD_RESULTS, which is action 12. It matches no named
    // action, yet the call returns true and still asks the viewer for one redraw.
    EXPECT_TRUE(model->updateVisualization(static_cast<UnstructGridModel::UpdateAction>(13), nullptr, nullptr));
    EXPECT_EQ(frame, model->internal_xqFrameSet()->GetFrame(0));
    EXPECT_EQ(2u, model->frameCount());
    EXPECT_EQ(1, shown.viewer.redraws);
}

// A model spec that cannot be shown fails with code 2. A model that was shown before shows its last good
// model spec again (its frames rebuilt); one that never was is left with a repaired state list.
TEST_F(GridUpdateXqfTest, SpecificationFailuresSetCodeTwoAndRepairTheStateList)
{
    struct Case
    {
        // The state ids put into the specification for the failing update.
        std::vector<int> states;
        size_t modeShapeFrames;
        // An int rather than the enumeration, so that a row can hold a value such as 7 that names
        // no animation type; it is cast when it is set.
        int animationMode;
        // Whether a full update over states 1 and 2 succeeds before the bad specification is set.
        // This decides between the two outcomes: return to the last good specification, or no
        // frames and an empty state list.
        bool builtBefore;
        const char* message;
        // The state list expected in the specification after the failure.
        std::vector<int> repaired;
    };
    // In the first row {99, 2} fails on a model that has shown nothing, and the list ends empty
    // although state 2 exists. In the second {2, 99} fails after a good update, and the list
    // returns to {1, 2} with two frames. The last two rows have valid states and fail on the mode
    // shape settings: two states where one is required, and animation type 7.
    const Case cases[] = {
        {{99, 2}, 0, 2, false, "Data Source Directory has no StateInfo for state with id 99", {}},
        {{2, 99}, 0, 2, true, "Update visualization failed. Some item in the modelSpec has no entries in the DataSourceDirectory", {1, 2}},
        {{99}, 0, 2, true, "The model shows its last model spec that could be shown.", {1, 2}},
        {{1, 2}, 10, 2, false, "A single state must be specified when modeShapeAnimationStepCount is > 0", {}},
        {{2}, 10, 7, false, "Illegal mode shape animation type", {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.message);
        // The rows share one model, so a new source is what separates them. The fourth row expects
        // no frames although the third leaves two, which holds only if setting another source
        // drops the frames and the remembered specification.
        PtrRef<DataSourceXQF> fresh = gridmodeltest::openFirstPictureSource();
        model->setDataSource(fresh.get());
        model->modelSpec().setStateIds({1, 2});
        // The rows with mode shapes leave a frame count of 10 behind. Without this reset it would
        // reach the next row and could spoil its preparing update, which shows two states.
        model->modelSpec().modeShapeAnimation().setFrameCount(0);
        if (c.builtBefore)
        {
            ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
        }
        model->modelSpec().setStateIds(c.states);
        model->modelSpec().modeShapeAnimation().setFrameCount(c.modeShapeFrames);
        model->modelSpec().modeShapeAnimation().setAnimationMode(static_cast<ModeShapeAnimation::AnimationType>(c.animationMode));
        zrf::LogCaptureScope capture;
        Error error;
        EXPECT_FALSE(model->updateVisualization(UnstructGridModel::FULL, nullptr, &error));
        EXPECT_EQ(Error::INCONSISTENT_DATA, error.errorCode());
        EXPECT_TRUE(ugLogged(capture, c.message));
        EXPECT_EQ(c.repaired, model->modelSpec().stateIds());
        EXPECT_EQ(c.builtBefore ? 2u : 0u, model->frameCount());
        if (!c.builtBefore)
        {
            // Told once: later updates of a model that shows nothing fail without a message or a failed check.
            zrf::LogCaptureScope later;
            // The state list is empty by now, so both calls meet a model with nothing to show. A
            // full and a quick action are tried because both have to stay silent.
            EXPECT_FALSE(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
            EXPECT_FALSE(model->updateVisualization(UnstructGridModel::QUICK_PART_EFFECTS, nullptr, nullptr));
            EXPECT_TRUE(later.messages().empty());
        }
    }
}

// Visible sets the model lacks (it has none) are refused, told once an update: the model shows its states as
// without the list, and each update costs what the same update without the list does, where failing on them
// left the model without frames and every change of state read its states again to fail once more.
TEST_F(GridUpdateXqfTest, VisibleSetsTheModelLacksAreRefusedAndTheStatesShownAsWithoutThem)
{
    ASSERT_TRUE(source.notNull());
    struct Shown
    {
        // One entry for each of the two updates, as in the next two vectors.
        std::vector<bool> updated;
        std::vector<int64_t> allocations;
        std::vector<size_t> refusals;
        std::vector<int> parts; // of each frame, after the last update
    };
    // Two full updates of a fresh model showing states 1 and 2 with the list.
    const auto show = [&](const std::vector<int>& sets, bool complement) {
        // Each run starts from a newly opened source, so neither the states nor the frames of the
        // previous run can lower its costs.
        Shown shown;
        PtrRef<DataSourceXQF> fresh = gridmodeltest::openFirstPictureSource();
        model->setDataSource(fresh.get());
        model->modelSpec().setStateIds({1, 2});
        model->modelSpec().setVisibleSetIds(sets);
        model->modelSpec().setShowComplementOfVisibleSets(complement);
        // The first update has to load the states, the second finds them loaded. Comparing both
        // shows that a refused list does not cause the states to be read again.
        for (int again = 0; again < 2; ++again)
        {
            zrf::LogCaptureScope capture;
            // Used for its allocation count; the updates made under it are expected to succeed. It
            // is created after the log capture, so setting up the capture is not counted.
            XQHeapCounter::FailAt count(0);
            shown.updated.push_back(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
            // Read before the messages are copied out of the capture, since that copy allocates as
            // well.
            shown.allocations.push_back(count.Allocations());
            const std::vector<zrf::String> messages = capture.messages();
            // The whole text is compared, including its numbers: the list {42, 7} has two unknown
            // sets and 42 comes first. The run without a list therefore counts zero.
            shown.refusals.push_back(static_cast<size_t>(std::count_if(messages.begin(), messages.end(), [](const zrf::String& message) {
                return message.toStdString() ==
                       "Illegal set ID specified: 2 of the visible sets, the first with id 42, are not in the model and are not shown";
            })));
        }
        for (size_t f = 0; f < model->frameCount(); ++f)
            shown.parts.push_back(model->internal_xqFrameSet()->GetFrame(static_cast<int>(f))->GetNumParts());
        return shown;
    };
    // The reference run without any visible sets; the runs with a list are measured against its
    // parts and its allocations.
    const Shown twin = show({}, false);
    ASSERT_EQ((std::vector<bool>{true, true}), twin.updated);
    ASSERT_EQ(2u, twin.parts.size());
    // The complement of sets that do not exist could be taken to mean "show everything" or "show
    // nothing"; both settings must give the parts of the reference run.
    for (bool complement : {false, true})
    {
        SCOPED_TRACE(complement ? "complement" : "sets");
        const Shown listed = show({42, 7}, complement);
        EXPECT_EQ((std::vector<bool>{true, true}), listed.updated);
        EXPECT_EQ((std::vector<size_t>{1, 1}), listed.refusals);
        EXPECT_EQ(twin.parts, listed.parts);
        // The refused ids do not reach the generator, while the specification keeps them as the
        // caller wrote them. Code that reads the ids back therefore sees {42, 7} although neither
        // is shown.
        EXPECT_EQ(0, model->internal_xqFrameSet()->GetGenerator()->GetVisibleSetIDs().GetNumItems());
        EXPECT_EQ((std::vector<int>{42, 7}), model->modelSpec().visibleSetIds());
        // A tenth more than the reference is allowed for handling and logging the refusal: if the
        // reference made 1000 allocations, up to 1100 pass. Reading the states again would be
        // expected to go well beyond that.
        for (size_t u = 0; u < 2; ++u)
            EXPECT_LE(listed.allocations[u], twin.allocations[u] + twin.allocations[u] / 10) << "update " << u;
    }
}

// Starts the core without the grid component, so the shared start function cannot be used here.
// Both ways of updating must refuse: the full update with an error code and a message, the
// frame-by-frame start by returning zero frames.
TEST(GridUpdate, WithoutTheComponentStartedAnUpdateFailsWithCodeTwo)
{
    orv::InitializationOptions options;
    options.setFailedAssertAction(orv::InitializationOptions::CONTINUE);
    PtrRef<orv::Instance> instance = orv::CoreComponent::initialize(options);
    PtrRef<DataSourceXQF> source = gridmodeltest::openFirstPictureSource();
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.get());
    model->modelSpec().setStateIds({1});
    zrf::LogCaptureScope capture;
    Error error;
    EXPECT_FALSE(model->updateVisualization(UnstructGridModel::FULL, nullptr, &error));
    EXPECT_EQ(Error::INCONSISTENT_DATA, error.errorCode());
    EXPECT_TRUE(ugLogged(capture, "UnstructGrid component has not been properly initialized."));
    EXPECT_EQ(0u, model->frameCount());
    EXPECT_EQ(0u, model->startUpdateVisualizationPerFrame(&error));
}

TEST(GridUpdate, PreconditionFailuresChangeNothing)
{
    PtrRef<orv::Instance> instance = gridUpdateStartComponent();
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->modelSpec().setStateIds({1});
    Error error;
    // The model has no data source yet, so even a quick action, which loads nothing, is refused.
    EXPECT_FALSE(model->updateVisualization(UnstructGridModel::QUICK_PART_RENDER_PARTS, nullptr, &error));
    EXPECT_EQ(Error::INCONSISTENT_DATA, error.errorCode());
    PtrRef<DataSourceXQF> source = gridmodeltest::openFirstPictureSource();
    model->setDataSource(source.get());
    model->modelSpec().setStateIds({});
    // A new error object, so that the code checked below cannot be the one left by the first
    // failure.
    Error second;
    zrf::LogCaptureScope capture;
    EXPECT_FALSE(model->updateVisualization(UnstructGridModel::FULL, nullptr, &second));
    EXPECT_EQ(Error::INCONSISTENT_DATA, second.errorCode());
    EXPECT_TRUE(ugLogged(capture, "No states specified in ModelSpec. Need at least one state specified in ModelSpec::stateIds"));
    // The frame-by-frame start has the same precondition and reports it as zero frames, since it
    // returns a count and not a flag.
    EXPECT_EQ(0u, model->startUpdateVisualizationPerFrame(nullptr));
    EXPECT_EQ(0u, model->frameCount());
}

TEST_F(GridUpdateXqfTest, TheShownFrameStaysWhenTheRebuildStillHasIt)
{
    // Mode shape frames need exactly one state, so the list is cut to state 2 before the frame
    // count is set.
    model->modelSpec().setStateIds({2});
    model->modelSpec().modeShapeAnimation().setFrameCount(12);
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    ASSERT_EQ(12u, model->frameCount());
    model->setCurrentFrameIndex(3);
    // Index 3 is the last one that four frames still have, so the shown frame is kept at the edge
    // of the range.
    model->modelSpec().modeShapeAnimation().setFrameCount(4);
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    EXPECT_EQ(4u, model->frameCount());
    EXPECT_EQ(3u, model->currentFrameIndex());
    model->modelSpec().setStateIds({1, 2});
    // Back to one frame per state, which gives two. Index 3 no longer exists and the shown frame
    // falls back to 0, not to the last frame.
    model->modelSpec().modeShapeAnimation().setFrameCount(0);
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    EXPECT_EQ(2u, model->frameCount());
    EXPECT_EQ(0u, model->currentFrameIndex());
}

TEST_F(GridUpdateXqfTest, QuickActionsPushSettingsIntoTheExistingFrames)
{
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    // Kept to show later that the same frame object has taken the new settings.
    const XQFrame* frame = model->internal_xqFrameSet()->GetFrame(1);

    // The settings change nothing in the display until an action pushes them, and the action used
    // here covers the part attributes.
    model->partSettings(0, first_picture::SHELL_PART)->setColor(orv::Color3f(1.0f, 0.0f, 0.0f));
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::QUICK_PART_RENDER_PARTS, nullptr, nullptr));
    const XQFrameSetPartAttributes* attributes = nullptr;
    XQFrameSet* frameSet = model->internal_xqFrameSet();
    // The frame set's parts are searched by identity, geometry index 0 and the shell's part id, so
    // the test does not depend on their order.
    for (int i = 0; i < frameSet->GetNumParts(); ++i)
    {
        if (frameSet->GetPartAttributes(i)->GetFrameSetPartIdent() == XQFrameSetPartIdent(0, first_picture::SHELL_PART))
            attributes = frameSet->GetPartAttributes(i);
    }
    ASSERT_NE(nullptr, attributes);
    EXPECT_EQ(1.0f, attributes->GetMaterial().GetColor().r);
    EXPECT_EQ(0.0f, attributes->GetMaterial().GetColor().g);

    // A displacement factor of 3 moves frame 1's block by 3 x 0.5 along x once node positions are pushed
    // and the boxes recomputed.
    model->displacementSettings(first_picture::DISPLACEMENT)->setScaleFactor(3.0);
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::QUICK_NODES_CHANGED, nullptr, nullptr));
    EXPECT_EQ(frame, model->internal_xqFrameSet()->GetFrame(1));
    EXPECT_NEAR(1.5, model->frameBoundingBox(1).maximum().x() - model->frameBoundingBox(0).maximum().x(), 1e-6);
    // The box over all frames has to follow too. Frame 1 reaches furthest along x, so the model's
    // box ends 3 x 0.5 = 1.5 beyond frame 0.
    EXPECT_NEAR(1.5, model->boundingBox().maximum().x() - model->frameBoundingBox(0).maximum().x(), 1e-6);
}

TEST_F(GridUpdateXqfTest, AGeometryWithANegativeIdGetsTheNextFreeId)
{
    DataStateSpec spec;
    // The empty specification names no results; the load is needed for the geometries it brings
    // into the database.
    ASSERT_TRUE(source->loadState(1, spec, nullptr));
    XQDataFEMGeometryPtrArray geometries;
    source->internal_database()->GatherFEMGeometries(&geometries, nullptr, nullptr);
    ASSERT_GT(geometries.GetSize(), 0);
    int largest = -1;
    // Taken before the id is overwritten, because the expected new id is one above the largest in
    // use.
    for (int i = 0; i < geometries.GetSize(); ++i) largest = std::max(largest, geometries[i]->GetID());
    geometries[0]->SetID(-5);
    // With a single geometry no valid id remains after the overwrite, so numbering starts at -1 +
    // 1 = 0.
    if (geometries.GetSize() == 1) largest = -1;
    zrf::LogCaptureScope capture;
    // Called directly, without an update around it, so that the id given is the result of this
    // step alone.
    model->internal_private()->makeSureAllXQDataFEMGeometriesHasID();
    EXPECT_TRUE(ugLogged(capture, "Should not get here anymore!"));
    EXPECT_EQ(largest + 1, geometries[0]->GetID());
}

TEST_F(GridUpdateReaderTest, LoadingReportsProgressThenTheGenerationFromZeroToHundred)
{
    open();
    GridUpdateRecordingProgress progress;
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, &progress, nullptr));
    EXPECT_EQ(3u, model->frameCount());
    // Three reports from loading and at least two from the generation, which the index accesses
    // below depend on.
    ASSERT_GE(progress.reports.size(), 5u);
    // Loading three states fills the first half of the scale, in whole numbers: 50/3 gives 16,
    // 100/3 gives 33 and 150/3 gives 50.
    EXPECT_EQ((std::vector<int>{16, 33, 50}), std::vector<int>(progress.reports.begin(), progress.reports.begin() + 3));
    // The generation reports from the start of its own scale.
    EXPECT_LT(progress.reports[3], 16);
    EXPECT_EQ(100, progress.reports.back());
    // Starts at 4, comparing reports 3 and 4. The step from report 2 to report 3 is the drop from
    // 50 to the start of the generation's own scale and would break the order.
    for (size_t i = 4; i < progress.reports.size(); ++i) EXPECT_LE(progress.reports[i - 1], progress.reports[i]);
}

TEST_F(GridUpdateReaderTest, AnAbortWhileLoadingGivesCodeOne)
{
    open();
    GridUpdateRecordingProgress progress;
    // Loading reports once per state, so stopping after one report ends the update with two of the
    // three states still to come.
    progress.abortAfter = 1;
    zrf::LogCaptureScope capture;
    Error error;
    EXPECT_FALSE(model->updateVisualization(UnstructGridModel::FULL, &progress, &error));
    EXPECT_EQ(Error::USER_ABORT, error.errorCode());
    EXPECT_TRUE(ugLogged(capture, "The user has aborted the update of the visualization."));
    EXPECT_EQ(0u, model->frameCount());
}

TEST_F(GridUpdateReaderTest, ActionTwelveReadsTheResultsAgainAndActionZeroDoesNot)
{
    open();
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    // The absolute number of reads is left open. What counts is how it changes: unchanged after a
    // second full update, doubled after the reload.
    const int afterFirst = reader->reads(SCALAR, 1);
    EXPECT_GT(afterFirst, 0);
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    EXPECT_EQ(afterFirst, reader->reads(SCALAR, 1));
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL_RELOAD_RESULTS, nullptr, nullptr));
    EXPECT_EQ(2 * afterFirst, reader->reads(SCALAR, 1));
    EXPECT_EQ(3u, model->frameCount());
    // Reloading replaces the results within the three states and must not add the states a second
    // time.
    EXPECT_EQ(3u, source->stateCount());
}

TEST_F(GridUpdateReaderTest, FramesAreBuiltOneByOne)
{
    open();
    gridmodeltest::GridModelTestView shown(model.get());
    Error error;
    // The start returns the number of frames to build and leaves the building to the calls that
    // follow.
    ASSERT_EQ(3u, model->startUpdateVisualizationPerFrame(&error));
    // Starting alone must not redraw, as there is no new frame to show yet.
    EXPECT_EQ(0, shown.viewer.redraws);
    for (size_t f = 0; f < 3; ++f)
    {
        // Building a frame also makes it the shown one and asks for one redraw. The count is not
        // reset in the loop, so it reads 1, 2 and 3.
        ASSERT_TRUE(model->updateVisualizationForFrame(f, &error));
        EXPECT_EQ(f, model->currentFrameIndex());
        EXPECT_EQ(static_cast<int>(f + 1), model->currentStateId());
        EXPECT_EQ(static_cast<int>(f + 1), shown.viewer.redraws);
    }
    zrf::LogCaptureScope capture;
    Error outOfRange;
    // With three frames, 3 is the first index out of range. The refused call leaves the three
    // built frames in place.
    EXPECT_FALSE(model->updateVisualizationForFrame(3, &outOfRange));
    EXPECT_EQ(Error::INCONSISTENT_DATA, outOfRange.errorCode());
    EXPECT_TRUE(ugLogged(capture, "frameIndex is out of range. Did you call startUpdateVisualizationPerFrame"));
    EXPECT_EQ(3u, model->frameCount());
}

TEST_F(GridUpdateReaderTest, AStartDiscardsTheLoadedStatesItDoesNotName)
{
    // Has to come before open(), so that the source is opened on a reader with five states.
    reader->m_states = {StateInfo(1, Str("Step 1"), 0.1), StateInfo(2, Str("Step 2"), 0.2), StateInfo(3, Str("Step 3"), 0.3),
                        StateInfo(4, Str("Step 4"), 0.4), StateInfo(5, Str("Step 5"), 0.5)};
    open();
    model->modelSpec().setStateIds({1, 2, 3, 4, 5});
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    ASSERT_EQ(5u, source->stateCount());
    // Leaves 1, 3 and 5 to be discarded: the first, a middle and the last state. Removing an entry
    // moves the ones behind it, so a pass that skipped an entry after a removal would leave a
    // wrong count here.
    model->modelSpec().setStateIds({2, 4});
    zrf::LogCaptureScope capture;
    EXPECT_EQ(2u, model->startUpdateVisualizationPerFrame(nullptr));
    EXPECT_EQ(2u, source->stateCount());
    EXPECT_NE(orv::UNDEFINED_SIZE_T, source->stateIndex(2));
    EXPECT_NE(orv::UNDEFINED_SIZE_T, source->stateIndex(4));
    EXPECT_TRUE(ugLogged(capture, "Discarding state id=5, as it is not in use"));
    EXPECT_TRUE(ugLogged(capture, "Discarding state id=1, as it is not in use"));
}

TEST_F(GridUpdateXqfTest, ModeShapeFramesOfOneStateAreBuiltOneByOne)
{
    model->modelSpec().setStateIds({2});
    model->modelSpec().modeShapeAnimation().setFrameCount(12);
    // One state gives twelve frames here, so the number of frames comes from the animation and not
    // from the list of states.
    ASSERT_EQ(12u, model->startUpdateVisualizationPerFrame(nullptr));
    for (size_t f = 0; f < 12; ++f) ASSERT_TRUE(model->updateVisualizationForFrame(f, nullptr)) << f;
    EXPECT_EQ(12u, model->frameCount());
    EXPECT_EQ(11u, model->currentFrameIndex());
    // The frame index has moved on to 11, but the state id remains 2, because the frames share
    // their state.
    EXPECT_EQ(2, model->currentStateId());
}

// A custom result whose generator refuses ends the update with inconsistent data, not with no code.
TEST_F(GridUpdateXqfTest, AFailingCustomResultSetsCodeTwo)
{
    // Constructed with false, the generator refuses when it is called.
    PtrRef<SumGenerator> refusal = new SumGenerator(false);
    const ResultInfo base = source->directory()->findScalarResultInfo(first_picture::NODE_SCALAR);
    std::vector<ResultInfo> arguments{base, base};
    // The custom result sums the node scalar with itself and takes over its mapping. Its arguments
    // are valid, so the generator's refusal is what makes the update fail.
    source->directory()->setCustomResultInfo(ResultInfo(SCALAR, 70, Str("Sum"), base.resultMapping(), arguments, refusal.get()));
    model->modelSpec().setFringesResultId(70);
    Error error;
    EXPECT_FALSE(model->updateVisualization(UnstructGridModel::FULL, nullptr, &error));
    EXPECT_EQ(Error::INCONSISTENT_DATA, error.errorCode());
    // Two states are to be shown, yet the generator is called once: the first refusal ends the
    // update and the second state is not tried.
    EXPECT_EQ(1, refusal->m_calls);
    EXPECT_EQ(0u, model->frameCount());
}

// The frame-by-frame road keeps the contour lines, overrides and visible sets of the last full update.
TEST_F(GridUpdateXqfTest, AContourResultSetAfterTheLastFullUpdateIsNotShownFrameByFrame)
{
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    // Changes the specification only. The frame-by-frame start below does not pass it on, the full
    // update at the end does.
    model->modelSpec().setContourLinesResultId(first_picture::NODE_SCALAR);
    ASSERT_EQ(2u, model->startUpdateVisualizationPerFrame(nullptr));
    for (size_t f = 0; f < 2; ++f) ASSERT_TRUE(model->updateVisualizationForFrame(f, nullptr));
    // -1 means that the generator has no contour result.
    EXPECT_EQ(-1, model->internal_xqFrameSet()->GetGenerator()->GetContourLinesResultID().GetResultID());
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    EXPECT_EQ(first_picture::NODE_SCALAR, model->internal_xqFrameSet()->GetGenerator()->GetContourLinesResultID().GetResultID());
}

// The legends action makes the overlay colour legend of the shown result without rebuilding a frame.
TEST_F(GridUpdateXqfTest, TheLegendsActionReconfiguresTheOverlayLegends)
{
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    // The full update has made the legends already. Clearing them ensures that the one found below
    // comes from the legends action.
    model->internal_private()->m_legends.clear();
    const XQFrame* frame = model->internal_xqFrameSet()->GetFrame(0);
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::QUICK_COLOR_LEGENDS, nullptr, nullptr));
    EXPECT_EQ(frame, model->internal_xqFrameSet()->GetFrame(0));
    // The fringes result gets a legend here; the vector and displacement results of the
    // specification add none.
    ASSERT_EQ(1u, model->internal_private()->m_legends.size());
    EXPECT_EQ(first_picture::NODE_SCALAR, model->internal_private()->m_legends[0]->resultId());
}


namespace {

// Smallest and largest z of the vertices of a frame's displayed cutting plane.
std::pair<float, float> gridUpdateCutPlaneZRange(const XQDisplayCutPlane& plane)
{
    // An inverted range, so that the first vertex sets both ends. Without any vertices it stays
    // inverted and matches no expected height.
    std::pair<float, float> range(1e30f, -1e30f);
    for (int r = 0; r < plane.GetNumFeatureExtractionResults(); ++r)
    {
        const zrf::Array<zrf::Vec3f>* vertices = plane.GetFeatureExtractionResults(r)->m_vertices.p();
        // A piece may have no vertex array; the pointer is tested in the loop condition and such a
        // piece is passed over.
        for (size_t i = 0; vertices && i < vertices->size(); ++i)
        {
            range.first = std::min(range.first, (*vertices)[i].z());
            range.second = std::max(range.second, (*vertices)[i].z());
        }
    }
    return range;
}

} // namespace

// A cutting plane put into the frame set's manager after the full update is computed in the shown frame by
// the cutting-planes action, and computed again where it was moved, without rebuilding the frame.
TEST_F(GridUpdateXqfTest, TheCuttingPlanesActionComputesAPlanePutIntoTheManager)
{
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    XQFrameSet* frameSet = model->internal_xqFrameSet();
    const XQFrame* frame = frameSet->GetFrame(0);
    // Frames hold no planes before the manager gets one, so the plane counted later is the one
    // added here.
    EXPECT_EQ(0, frame->GetNumCutPlanes());

    XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
    const int index = planes->Add(-1, false);
    // The plane through (5, 5, 1) with its normal along z cuts at constant height, so the smallest
    // and the largest z of its vertices must both be 1.
    planes->SetPos(index, XQVector(5, 5, 1));
    planes->SetNormal(index, XQVector(0, 0, 1));
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::QUICK_CUTTING_PLANES, nullptr, nullptr));
    ASSERT_EQ(frame, frameSet->GetFrame(0));
    ASSERT_EQ(1, frame->GetNumCutPlanes());
    ASSERT_GT(frame->GetCutPlane(0)->GetNumFeatureExtractionResults(), 0);
    EXPECT_FLOAT_EQ(1.0f, gridUpdateCutPlaneZRange(*frame->GetCutPlane(0)).first);
    EXPECT_FLOAT_EQ(1.0f, gridUpdateCutPlaneZRange(*frame->GetCutPlane(0)).second);

    // Moving the plane in the manager alone does not change the frame. The action has to compute
    // it again, giving 1.5 at both ends and still one plane, not a second one.
    planes->SetPos(index, XQVector(5, 5, 1.5));
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::QUICK_CUTTING_PLANES, nullptr, nullptr));
    ASSERT_EQ(frame, frameSet->GetFrame(0));
    ASSERT_EQ(1, frame->GetNumCutPlanes());
    EXPECT_FLOAT_EQ(1.5f, gridUpdateCutPlaneZRange(*frame->GetCutPlane(0)).first);
    EXPECT_FLOAT_EQ(1.5f, gridUpdateCutPlaneZRange(*frame->GetCutPlane(0)).second);
}

// An isosurface and an isovolume put into the managers after the full update map the element scalar, which
// nothing else shows: the isosurfaces action gives it a legend before drawing them, so no check fails, and a
// full update draws them as well. A legend used only by them counts as within range.
TEST_F(GridUpdateXqfTest, IsoObjectsMappingAResultNothingElseShowsGetItsLegend)
{
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    XQFrameSet* frameSet = model->internal_xqFrameSet();
    const XQResultID mapped(first_picture::ELEMENT_SCALAR, -1);
    // No legend exists for the mapped result yet, so the one found later must have been made by
    // the action.
    ASSERT_EQ(nullptr, frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, mapped));

    XQIsoSurfaceManager* surfaces = frameSet->GetIsoSurfaceManager();
    const int surface = surfaces->Add(-1, false);
    // The isosurface takes its shape from the node scalar and its colours from the element scalar,
    // so two results have to be present in the states.
    surfaces->SetIsoScalarID(surface, XQResultID(first_picture::NODE_SCALAR, -1));
    surfaces->SetIsoScalarValue(surface, 4.5);
    surfaces->SetMapScalarID(surface, mapped);
    XQIsoVolumeManager* volumes = frameSet->GetIsoVolumeManager();
    const int volume = volumes->Add(-1, false);
    volumes->SetIsoScalarID(volume, XQResultID(first_picture::NODE_SCALAR, -1));
    volumes->SetMinIsoScalarValue(volume, 2.0);
    volumes->SetMaxIsoScalarValue(volume, 6.0);
    volumes->SetMapScalarID(volume, mapped);
    // Quick actions load nothing: the mapped result is loaded into the shown states first.
    DataStateSpec load;
    load.setScalarResultIds({first_picture::ELEMENT_SCALAR});
    for (int stateId : {1, 2}) ASSERT_TRUE(source->loadState(stateId, load, nullptr));

    // The quick action comes first, while the legend is still missing; after a full update it
    // would find the legend already made. It is also expected to compute the isovolume along with
    // the isosurface.
    for (UnstructGridModel::UpdateAction action : {UnstructGridModel::QUICK_ISOSURFACES, UnstructGridModel::FULL})
    {
        zrf::LogCaptureScope capture;
        ASSERT_TRUE(model->updateVisualization(action, nullptr, nullptr));
        // A failed check does not stop the run, so the log is where it would show.
        EXPECT_FALSE(ugLogged(capture, "ASSERT: ")) << "action " << action;
        EXPECT_NE(nullptr, frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, mapped));
        const XQFrame* frame = frameSet->GetFrame(0);
        ASSERT_EQ(1, frame->GetNumIsoSurfaces());
        ASSERT_EQ(1, frame->GetNumIsoVolumes());
        EXPECT_GT(frame->GetIsoSurface(0)->GetNumFeatureExtractionResults(), 0);
        EXPECT_GT(frame->GetIsoVolume(0)->GetNumFeatureExtractionResults(), 0);
    }

    // No element value lies in [100, 200], yet the legend keeps its tick marks: it is no fringes result.
    model->modelSettings().setColorLegendNoResultOverrideTickMarksText("No values");
    // The range lies outside the element values on purpose: for a fringes result this would put
    // the override text in place of the tick marks.
    model->scalarSettings(first_picture::ELEMENT_SCALAR)->setRange(100.0, 200.0);
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::QUICK_NO_RESULT_LEGEND_TEXTS, nullptr, nullptr));
    XQColorLegend* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, mapped);
    ASSERT_NE(nullptr, legend);
    EXPECT_TRUE(model->internal_private()->anyResultWithinRange(legend));
    EXPECT_TRUE(legend->GetAllTickMarksOverrideText().IsEmpty());
}

// Counts the texture coordinates, among those of the surface drawables of a shown derived object's pieces
// drawn with the legend, that are not the legend's undefined coordinate; *total receives their number.
template <class Display>
size_t gridUpdateDefinedCoordinates(Display* display, XQColorLegend* legend, size_t* total)
{
    // The legend turns the undefined value into one fixed texture coordinate, so vertices without
    // a value can be recognized by comparing with it.
    const zrf::Vec2f undefined = legend->mapToTextureCoord(XQ_UNDEFINED_REAL);
    size_t defined = 0;
    *total = 0;
    for (int i = 0; i < display->GetNumFeatureExtractionResults(); ++i) {
        XQFeatureExtractionResult* piece = display->GetFeatureExtractionResults(i);
        zrf::ref<zrf::DrawableGeo> geo = piece ? piece->CreateTrianglesDrawableGeo(legend, false) : nullptr;
        zrf::Array<zrf::Vec2f> const* coords = geo.notNull() ? geo->textureCoordArray() : nullptr;
        // A piece without a drawable or without texture coordinates adds to neither number. A
        // result of zero therefore says something only together with a total above zero, which the
        // callers check as well.
        if (!coords) {
            continue;
        }
        *total += coords->size();
        zrf::Vec2f const* first = coords->ptr();
        defined += static_cast<size_t>(std::count_if(first, first + coords->size(),
                                                     [&](zrf::Vec2f const& c) { return !(c == undefined); }));
    }
    return defined;
}

// Quick actions load nothing. A cutting plane, an isosurface and an isovolume put into the managers after the
// full update, and a trace group added then, map the element scalar, which no shown state holds: each
// derived-object action computes the objects, shows the mapped values as undefined and fails no check.
TEST_F(GridUpdateXqfTest, DerivedObjectsMappingAResultTheStatesDoNotHoldShowItUndefined)
{
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, nullptr));
    XQFrameSet* frameSet = model->internal_xqFrameSet();
    const XQResultID mapped(first_picture::ELEMENT_SCALAR, -1);
    const XQResultID iso(first_picture::NODE_SCALAR, -1);

    XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
    const int plane = planes->Add(-1, false);
    // The plane lies at z = 0.5, inside the block, so it cuts through elements and has vertices to
    // colour.
    planes->SetPos(plane, XQVector(5, 5, 0.5));
    planes->SetNormal(plane, XQVector(0, 0, 1));
    planes->SetMapScalarID(plane, mapped);
    XQIsoSurfaceManager* surfaces = frameSet->GetIsoSurfaceManager();
    const int surface = surfaces->Add(-1, false);
    surfaces->SetIsoScalarID(surface, iso);
    surfaces->SetIsoScalarValue(surface, 4.5);
    surfaces->SetMapScalarID(surface, mapped);
    XQIsoVolumeManager* volumes = frameSet->GetIsoVolumeManager();
    const int volume = volumes->Add(-1, false);
    volumes->SetIsoScalarID(volume, iso);
    volumes->SetMinIsoScalarValue(volume, 2.0);
    volumes->SetMaxIsoScalarValue(volume, 6.0);
    volumes->SetMapScalarID(volume, mapped);
    // The trace group belongs to the model and not to a manager of the frame set, but it maps the
    // same missing scalar.
    PtrRef<ParticleTraceGroup> group(new ParticleTraceGroup);
    group->setVectorResultId(first_picture::VECTOR);
    group->setMapScalarResultId(first_picture::ELEMENT_SCALAR);
    group->setSeedPoints({orv::Vec3d(2, 3.5, 0.5)});
    model->addParticleTraceGroup(group.get());

    const XQFrame* frame = frameSet->GetFrame(0);
    ASSERT_NE(nullptr, frame);
    // Confirms the starting condition: the first part of the shown frame holds no values of the
    // mapped scalar. If the full update had loaded them, the undefined values expected below would
    // not appear.
    ASSERT_EQ(nullptr, frame->GetDataPartScalar(frame->GetPart(0)->GetID(), mapped));
    // Each action gets its own log capture, so a failed check is reported with the action that
    // caused it.
    for (UnstructGridModel::UpdateAction action : {UnstructGridModel::QUICK_CUTTING_PLANES,
                                                   UnstructGridModel::QUICK_ISOSURFACES,
                                                   UnstructGridModel::QUICK_ISOVOLUMES,
                                                   UnstructGridModel::QUICK_PARTICLE_TRACES})
    {
        zrf::LogCaptureScope capture;
        ASSERT_TRUE(model->updateVisualization(action, nullptr, nullptr));
        EXPECT_FALSE(ugLogged(capture, "ASSERT: ")) << "action " << action;
    }
    ASSERT_EQ(frame, frameSet->GetFrame(0));
    XQColorLegend* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, mapped);
    ASSERT_NE(nullptr, legend);
    ASSERT_EQ(1, frame->GetNumCutPlanes());
    ASSERT_EQ(1, frame->GetNumIsoSurfaces());
    ASSERT_EQ(1, frame->GetNumIsoVolumes());
    size_t total = 0;
    // No coordinate may differ from the undefined one, while the total shows that there was
    // geometry to colour at all.
    EXPECT_EQ(0u, gridUpdateDefinedCoordinates(frame->GetCutPlane(0), legend, &total));
    EXPECT_GT(total, 0u) << "cutting plane";
    EXPECT_EQ(0u, gridUpdateDefinedCoordinates(frame->GetIsoSurface(0), legend, &total));
    EXPECT_GT(total, 0u) << "isosurface";
    EXPECT_EQ(0u, gridUpdateDefinedCoordinates(frame->GetIsoVolume(0), legend, &total));
    EXPECT_GT(total, 0u) << "isovolume";

    std::vector<ParticleTraceData> traces;
    ASSERT_TRUE(group->traceData(0, &traces));
    ASSERT_EQ(1u, traces.size());
    const std::vector<double> scalars = traces[0].scalarValues();
    // There is one scalar per trace point even when the result is missing, so code that walks both
    // arrays by one index stays within range.
    ASSERT_EQ(traces[0].positions().size(), scalars.size());
    ASSERT_GE(scalars.size(), 2u);
    // Compared exactly, because the undefined value is a fixed marker and not the outcome of a
    // calculation.
    for (size_t i = 0; i < scalars.size(); ++i) EXPECT_EQ(XQ_UNDEFINED_REAL, scalars[i]) << "trace point " << i;
}

namespace {

// States without geometry: a source that a caller fills with states before any geometry is known.
class GridUpdateStatesOnlySource : public DataSource
{
public:
    GridUpdateStatesOnlySource() : DataSource(8)
    {
        // The database is new and empty: the two states exist in the directory and as state
        // objects of the source, but the database holds nothing for them.
        internal_setDatabase(zrf::ref<XQDatabase>(new XQDatabase(nullptr)).p());
        internal_setGeometryCount(0);
        for (int id : {1, 2})
        {
            // A state needs both entries: the directory's information lets the specification name
            // it, and the state object, made here with zero geometries, counts as the loaded
            // state.
            directory()->addStateInfo(StateInfo(id, Str("State"), 0.0));
            DataSourcePrivate::get(this)->addState(new DataState(id, 0));
        }
    }
    bool loadCustomResultBaseDependencies(int, const DataStateSpec&) override { return true; }
};

} // namespace

TEST(GridUpdate, StatesWithoutGeometryShowEmptyFrames)
{
    PtrRef<orv::Instance> instance = gridUpdateStartComponent();
    PtrRef<GridUpdateStatesOnlySource> source = new GridUpdateStatesOnlySource;
    // Makes sure that the source really has states and no geometry, the combination this case is
    // about.
    ASSERT_EQ(2u, source->stateCount());
    ASSERT_EQ(0u, source->geometryCountPerState());
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.get());
    model->modelSpec().setStateIds({1, 2});

    zrf::LogCaptureScope capture;
    Error error;
    // Missing geometry is not an error: the update succeeds with one frame per state, and those
    // frames have no parts.
    EXPECT_TRUE(model->updateVisualization(UnstructGridModel::FULL, nullptr, &error));
    EXPECT_EQ(Error::NO_ERROR, error.errorCode());
    EXPECT_EQ(2u, model->frameCount());
    for (int f = 0; f < model->internal_xqFrameSet()->GetNumFrames(); ++f)
    {
        const XQFrame* frame = model->internal_xqFrameSet()->GetFrame(f);
        ASSERT_NE(nullptr, frame) << "frame " << f;
        EXPECT_EQ(0, frame->GetNumParts()) << "frame " << f;
    }
    // The state list must stay as it was set, unlike after a failed update, which would have
    // repaired it.
    EXPECT_EQ(std::vector<int>({1, 2}), model->modelSpec().stateIds());
    // A quick action on frames without parts has nothing to change and must succeed as well.
    ASSERT_TRUE(model->updateVisualization(UnstructGridModel::QUICK_PART_RENDER_PARTS, nullptr, nullptr));

    // The frame-by-frame road shows the same.
    ASSERT_EQ(2u, model->startUpdateVisualizationPerFrame(&error));
    EXPECT_TRUE(model->updateVisualizationForFrame(0, &error));
    EXPECT_TRUE(model->updateVisualizationForFrame(1, &error));
    EXPECT_EQ(Error::NO_ERROR, error.errorCode());
    EXPECT_EQ(2u, model->frameCount());
    // The capture has been open since before the full update, so this covers the full, the quick
    // and the frame-by-frame updates together.
    for (const char* text : {"Error generating display model", "No FEM model IDs", "ASSERT: "})
        EXPECT_FALSE(ugLogged(capture, text)) << text;
}
