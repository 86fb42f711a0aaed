// The model specification: its setters and per-part fringes, pruning against the directory, default
// results, and the check of a specification against the directory before an update.

#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/ModeShapeAnimation.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/ModelSpec_p.h"
#include "OrvUnstructGrid/StateInfo.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "GridModelTestSupport.h"
#include "UgTestSupport.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDataTransformationInfo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using orv::PtrRef;
using namespace orv::ug;

namespace {

// Follows a model specification from its plain setters to its comparison with the metadata of the
// model's data source. Pruning quietly removes ids the metadata lacks, the default results fill in
// a displacement, and the consistency check only reports, leaving the specification as it was. To
// create mismatches, the tests edit the metadata reached through this helper, and the code under
// test sees the change on its next call. The model needs a data source with an open database
// first, as the pointers are followed without a check.
XQDatabaseMetaData* modelSpecTestMeta(UnstructGridModel& model)
{
    return model.dataSource()->internal_database()->GetMetaData();
}

} // namespace

// Works on a specification no model owns: these setters store ids without asking whether they
// exist.
TEST(ModelSpec, SettersAndPerPartFringes)
{
    ModelSpec spec;
    EXPECT_TRUE(spec.stateIds().empty());
    EXPECT_EQ(-1, spec.fringesResultId());
    EXPECT_EQ(ModelSpec::NONE, spec.modelColorSource());
    EXPECT_EQ(0u, spec.modeShapeAnimation().frameCount());
    EXPECT_TRUE(spec.modeShapeAnimation().interpolateScalars());
    EXPECT_EQ(ModeShapeAnimation::SINE, spec.modeShapeAnimation().interpolationMode());
    EXPECT_EQ(ModeShapeAnimation::FULL, spec.modeShapeAnimation().animationMode());

    spec.setVectorResultIds({4, 5});
    // A negative id given to the single-id setter empties the list instead of storing -1. Id 0 is
    // valid, as the next call shows, so the limit lies below zero.
    spec.setVectorResultId(-1);
    EXPECT_TRUE(spec.vectorResultIds().empty());
    spec.setVectorResultId(0);
    EXPECT_EQ(std::vector<int>{0}, spec.vectorResultIds());
    spec.setVisibleSetIds({1, 2});
    spec.setVisibleSetId(-1);
    EXPECT_TRUE(spec.visibleSetIds().empty());

    // Model-wide fringes 3, then three overrides: (0,1) gets 5, (0,2) gets 3, the same as the
    // model, and (1,1) gets -1.
    spec.setFringesResultId(3);
    spec.setOverridePartFringesResultId(0, 1, 5);
    spec.setOverridePartFringesResultId(0, 2, 3);
    spec.setOverridePartFringesResultId(1, 1, -1);
    // An override of -1 counts: it switches the fringes off for that part instead of falling back
    // to the model-wide 3. Part (1,2) has no override and does fall back.
    EXPECT_EQ(-1, spec.effectiveFringesResultId(1, 1));
    EXPECT_EQ(3, spec.effectiveFringesResultId(1, 2));
    // No override also reads as -1, so this getter alone cannot tell (1,2) from (1,1); the
    // effective id can.
    EXPECT_EQ(-1, spec.overridePartFringesResultId(1, 2));
    // Result 3 is in use twice, model-wide and for (0,2), but is listed once. The -1 is left out
    // and the ids come in ascending order.
    EXPECT_EQ((std::vector<int>{3, 5}), spec.allFringesResultIds());

    // clear() keeps the overrides.
    spec.setStateIds({1, 2});
    spec.modeShapeAnimation().setFrameCount(20);
    spec.setModelColorSource(ModelSpec::SETS);
    spec.clear();
    EXPECT_TRUE(spec.stateIds().empty());
    EXPECT_EQ(-1, spec.fringesResultId());
    EXPECT_EQ(0u, spec.modeShapeAnimation().frameCount());
    EXPECT_EQ(ModelSpec::NONE, spec.modelColorSource());
    // The override of -1 is an entry like the others, which makes three.
    EXPECT_EQ(3u, spec.internal_partFringesResultIdMap().size());
    // The model-wide 3 is gone by now; this 3 comes from the override of (0,2).
    EXPECT_EQ((std::vector<int>{3, 5}), spec.allFringesResultIds());
    spec.removeAllOverridePartFringesResultIds();
    EXPECT_TRUE(spec.allFringesResultIds().empty());

    // A negative state id is refused after its assertion.
    spec.setStateIds({4});
    // Lets setStateId() carry on after its failed assertion, so that the test can see the list
    // still holding the 4 set before.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    spec.setStateId(-1);
    EXPECT_TRUE(ugLogged(capture, "(stateId >= 0) 'State ID must be zero or greater'"));
    EXPECT_EQ(std::vector<int>{4}, spec.stateIds());
}

TEST(ModelSpec, PruningWithoutDataSourceClearsButKeepsOverrides)
{
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    ModelSpec& spec = model->modelSpec();
    spec.setStateIds({1, 2});
    spec.setFringesResultId(1);
    spec.setVectorResultId(1);
    spec.setDisplacementResultId(1);
    spec.setOverridePartFringesResultId(0, 1, 2);
    // Without a data source no id can be confirmed, so the lists are emptied and the single ids go
    // back to -1, while the override on (0,1) stays.
    spec.removeInvalidSpecifications();
    EXPECT_TRUE(spec.stateIds().empty());
    EXPECT_EQ(-1, spec.fringesResultId());
    EXPECT_TRUE(spec.vectorResultIds().empty());
    EXPECT_EQ(-1, spec.displacementResultId());
    EXPECT_EQ(2, spec.overridePartFringesResultId(0, 1));
}

TEST(ModelSpec, PruningDropsWhatTheDirectoryOrAStateLacks)
{
    PtrRef<DataSourceXQF> source = gridmodeltest::openFirstPictureSource();
    ASSERT_TRUE(source.notNull());
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.get());
    // A third state that lists no vector.
    source->directory()->addStateInfo(StateInfo(3, orv::Str("Three"), 3.0));
    // The state added through the directory is found in the database's metadata under the same id,
    // where its result lists can be edited.
    XQDataStateInfo* three = modelSpecTestMeta(*model)->m_stateInfos.GetByID(3);
    ASSERT_NE(nullptr, three);
    XQIntArray none;
    // Only the vectors of state 3 are given an empty list. Its scalars and displacements are left
    // as they were added, and those two results survive the pruning below.
    three->SetVectorResultIDs(&none);

    ModelSpec& spec = model->modelSpec();
    // State 9 does not exist. It must be taken out without disturbing the order of the others,
    // giving 1, 2, 3.
    spec.setStateIds({1, 9, 2, 3});
    spec.setVectorResultIds({first_picture::VECTOR, 42});
    spec.setVisibleSetIds({7});
    spec.setFringesResultId(first_picture::NODE_SCALAR);
    spec.setContourLinesResultId(42);
    spec.setDisplacementResultId(first_picture::DISPLACEMENT);
    spec.setTransformationResult(true);
    spec.setVisibilityResult(true);
    spec.removeInvalidSpecifications();
    EXPECT_EQ((std::vector<int>{1, 2, 3}), spec.stateIds());
    // The two ids go for different reasons: 42 is unknown to the directory, while the first
    // picture's vector is known but missing from state 3, and a vector is kept only if no
    // requested state lacks it.
    EXPECT_TRUE(spec.vectorResultIds().empty());
    EXPECT_TRUE(spec.visibleSetIds().empty());
    EXPECT_EQ(first_picture::NODE_SCALAR, spec.fringesResultId());
    EXPECT_EQ(-1, spec.contourLinesResultId());
    EXPECT_EQ(first_picture::DISPLACEMENT, spec.displacementResultId());
    // The directory has no transformation result, so the request for one is switched off.
    EXPECT_FALSE(spec.transformationResult());
    // Not pruned.
    EXPECT_TRUE(spec.visibilityResult());

    // Without the third state the vector stays.
    spec.setStateIds({1, 2});
    // State 3 is still in the directory but no longer requested, so its empty vector list has no
    // say.
    spec.setVectorResultId(first_picture::VECTOR);
    spec.removeInvalidSpecifications();
    EXPECT_EQ(std::vector<int>{first_picture::VECTOR}, spec.vectorResultIds());
}

TEST(ModelSpec, DefaultDisplacementOnlyWhenTheFirstStateHasIt)
{
    PtrRef<DataSourceXQF> source = gridmodeltest::openFirstPictureSource();
    ASSERT_TRUE(source.notNull());
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.get());
    XQDatabaseMetaData* meta = modelSpecTestMeta(*model);
    // Guards the index 0 used on the next line.
    ASSERT_EQ(1, meta->m_displacementInfos.GetSize());
    meta->m_displacementInfos[0]->m_isDefaultDisplacement = true;
    XQIntArray none;
    // State 2 now offers no displacement, while state 1 still does. The order in which the two are
    // requested decides the outcome below.
    meta->m_stateInfos.GetByID(2)->SetDisplacementResultIDs(&none);

    ModelSpec& spec = model->modelSpec();
    spec.setTransformationResult(true);
    spec.setVisibilityResult(true);
    // A marker id: if it is still there afterwards, setDefaultResults() left the displacement
    // alone.
    spec.setDisplacementResultId(5);
    spec.setStateIds({2, 1});
    spec.setDefaultResults();
    // State 2 comes first and has no displacement, so the default is not applied. The earlier id
    // is kept, not reset to -1, while the transformation and visibility flags are cleared all the
    // same.
    EXPECT_EQ(5, spec.displacementResultId());
    EXPECT_FALSE(spec.transformationResult());
    EXPECT_FALSE(spec.visibilityResult());
    spec.setStateIds({1, 2});
    spec.setDefaultResults();
    // With state 1 first the default is taken, although state 2 still lacks it: only the first
    // requested state is asked.
    EXPECT_EQ(first_picture::DISPLACEMENT, spec.displacementResultId());
}

// A specification (or directory) made to fail the check at one step, and the message logged.
struct ModelSpecCheckCase
{
    const char* name;
    // Runs after the frames are generated and the check has passed once, so it needs to change
    // only the one thing its case is about.
    std::function<void(UnstructGridModel&)> breakIt;
    const char* message; // null: the check passes
};

class ModelSpecCheck : public testing::TestWithParam<ModelSpecCheckCase>
{
};

TEST_P(ModelSpecCheck, FailsAtTheFirstMissingEntryWithItsMessage)
{
    PtrRef<DataSourceXQF> source = gridmodeltest::openFirstPictureSource();
    ASSERT_TRUE(source.notNull());
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.get());
    ASSERT_TRUE(gridmodeltest::generateFrames(*model));
    // The baseline: the untouched specification passes, so a failure further down comes from
    // breakIt().
    ASSERT_TRUE(model->modelSpec().internal_private()->isConsistentWithDirectory());

    GetParam().breakIt(*model);
    // A copy, taken after the case has made its change, to show that the check itself does not
    // alter the states.
    const std::vector<int> states = model->modelSpec().stateIds();
    // Opened after breakIt(), so that only messages of the check are counted.
    zrf::LogCaptureScope capture;
    const bool consistent = model->modelSpec().internal_private()->isConsistentWithDirectory();
    if (!GetParam().message)
    {
        EXPECT_TRUE(consistent);
        EXPECT_TRUE(capture.messages().empty());
        return;
    }
    EXPECT_FALSE(consistent);
    // One message exactly: the check stops at the first entry it misses. The assertion also guards
    // the index on the next line.
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_EQ(std::string(GetParam().message), capture.messages()[0].toStdString());
    EXPECT_EQ(states, model->modelSpec().stateIds());
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ModelSpecCheck,
    testing::Values(
        ModelSpecCheckCase{"State", [](UnstructGridModel& m) { m.modelSpec().setStateIds({1, 9}); },
                           "Data Source Directory has no StateInfo for state with id 9"},
        ModelSpecCheckCase{"Fringes", [](UnstructGridModel& m) { m.modelSpec().setFringesResultId(77); },
                           "Data Source Directory has no ResultInfo for the fringes result with id 77"},
        ModelSpecCheckCase{"Vector", [](UnstructGridModel& m) { m.modelSpec().setVectorResultIds({-3, 55}); },
                           "Data Source Directory has no VectorInfo for vector result with id 55"},
        ModelSpecCheckCase{"GeometryInfo",
                           [](UnstructGridModel& m) {
                               // A reference to the array's own slot, so that the null below lands
                               // in the array. The array keeps its size: the geometry index still
                               // exists but has no info behind it, and no deleted pointer is left
                               // there.
                               XQDataFEMGeometryInfo*& slot = modelSpecTestMeta(m)->m_femGeometryInfos[0];
                               delete slot;
                               slot = nullptr;
                           },
                           "Data Source Directory has no Geometry info for geometry index 0"},
        ModelSpecCheckCase{"PartInfo",
                           [](UnstructGridModel& m) {
                               // The geometry info stays and only the entry of one part goes,
                               // which takes the check past the geometry step to the part step.
                               modelSpecTestMeta(m)->m_femGeometryInfos[0]->m_partInfos.DeleteByID(first_picture::SHELL_PART);
                           },
                           "Data Source Directory has no PartInfo for part with id 2"},
        ModelSpecCheckCase{"Transformation", [](UnstructGridModel& m) { m.modelSpec().setTransformationResult(true); },
                           "Data Source Directory has no Transformation Result registered"},
        ModelSpecCheckCase{"Visibility", [](UnstructGridModel& m) { m.modelSpec().setVisibilityResult(true); },
                           "Data Source Directory has no Visibility Result registered"},
        // The contour lines, displacement, sets and overrides play no part.
        ModelSpecCheckCase{"Unchecked",
                           [](UnstructGridModel& m) {
                               // Pruning would drop this same contour lines id, so passing the
                               // check does not mean that pruning would change nothing.
                               m.modelSpec().setContourLinesResultId(42);
                               m.modelSpec().setDisplacementResultId(42);
                               m.modelSpec().setVisibleSetIds({42});
                               m.modelSpec().setOverridePartFringesResultId(0, 1, 42);
                           },
                           nullptr}),
    [](const testing::TestParamInfo<ModelSpecCheckCase>& info) { return std::string(info.param.name); });

// Two transformation results are one more than the assertion allows, yet the check still answers
// that the specification is consistent.
TEST(ModelSpec, TwoTransformationResultsAreLoggedWithTheAssertionTextAndTheFirstIsUsed)
{
    PtrRef<DataSourceXQF> source = gridmodeltest::openFirstPictureSource();
    ASSERT_TRUE(source.notNull());
    PtrRef<UnstructGridModel> model = new UnstructGridModel;
    model->setDataSource(source.get());
    XQDatabaseMetaData* meta = modelSpecTestMeta(*model);
    for (int id : {1, 2})
    {
        XQDataTransformationInfo* info = new XQDataTransformationInfo;
        info->m_id = id;
        meta->m_transformationInfos.Add(info);
    }
    model->modelSpec().setTransformationResult(true);
    // Needed for the check to go on after the failed assertion and return its answer.
    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    zrf::LogCaptureScope capture;
    EXPECT_TRUE(model->modelSpec().internal_private()->isConsistentWithDirectory());
    // The assertion's text is the only message: the check adds none about a missing transformation
    // result.
    ASSERT_EQ(1u, capture.messages().size());
    EXPECT_TRUE(ugLogged(capture, "meta->GetTransformations()->GetSize() < 2"));
}
