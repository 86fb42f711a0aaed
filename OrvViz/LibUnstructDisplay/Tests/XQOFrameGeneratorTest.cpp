/*
 * Checks how a frame generator turns its specification (state, model and result IDs, filters, mode
 * shape settings) into frame counts, interpolation factors, effective result IDs and element
 * visibility bits. Each test creates a frame set and works on the generator it hands out, so
 * settings never carry over from one test to another. Validation against known IDs needs a
 * database attached to the frame set. The last two tests attach a small metadata-only one, built
 * by a helper, part way through, so the same generator is seen both without and with a database.
 */
#include "LibUnstructDisplay/XQOFrameGenerator.h"

#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructGrid/Data/XQDataFEMModelInfo.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDataTransformationInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"

#include <gtest/gtest.h>

namespace {

// Builds the array type the generator's setters and getters use from a brace list, so that
// expected and actual ID lists can be compared in one expression.
XQIntArray GeneratorIDs(std::initializer_list<int> values)
{
    XQIntArray ids;
    for (int v : values) {
        ids.AddGrow(v);
    }
    return ids;
}

// Metadata with states 1 and 2, FEM model 5, scalar results 3 and 4, vector 6, displacement 8,
// transformation 9.
zrf::ref<XQDatabase> GeneratorTestDatabase()
{
    zrf::ref<XQDatabase> database = new XQDatabase(nullptr);
    XQDatabaseMetaData* meta = database->GetMetaData();
    for (int id : {1, 2}) {
        auto* state = new XQDataStateInfo;
        state->m_id = id;
        meta->m_stateInfos.Add(state);
    }
    auto* model = new XQDataFEMModelInfo;
    model->m_id = 5;
    meta->m_femModelInfos.Add(model);
    // Shared by the scalar, vector and displacement lists, which take the same info type. An ID
    // counts as known only within its own list: 3 is a scalar here, not a vector.
    auto addResult = [](XQDataResultInfoINPArray& list, int id) {
        auto* info = new XQDataResultInfo;
        info->m_id = id;
        list.Add(info);
    };
    addResult(meta->m_scalarInfos, 3);
    addResult(meta->m_scalarInfos, 4);
    addResult(meta->m_vectorInfos, 6);
    addResult(meta->m_displacementInfos, 8);
    auto* transformation = new XQDataTransformationInfo;
    transformation->m_id = 9;
    meta->m_transformationInfos.Add(transformation);
    return database;
}

} // namespace

TEST(XQFrameGenerator, FrameCountsAndModeShapeFactors)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    XQFrameGenerator& g = *frameSet->GetGenerator();
    g.SetStateIDs(GeneratorIDs({1, 2, 3}));
    // Without interpolation each state gives one frame. Two interstate frames go into each of the
    // two gaps between three states, so the next count is 3 + 2 * 2 = 7.
    EXPECT_EQ(3, g.GetNumFrames());
    g.SetNumInterstateFrames(2);
    EXPECT_EQ(7, g.GetNumFrames());
    g.SetNumModeShapeFrames(12);
    // A mode shape frame count replaces the state-based count of 7; it is not added to it.
    EXPECT_EQ(12, g.GetNumFrames());

    // Sinusoidal full cycle.
    EXPECT_FLOAT_EQ(1.0f, g.GetModeShapeInterpolationFactor(3));
    EXPECT_NEAR(0.0f, g.GetModeShapeInterpolationFactor(6), 1e-6f);
    EXPECT_FLOAT_EQ(-1.0f, g.GetModeShapeInterpolationFactor(9));
    // A negative frame index means no animation position, and the shape is then shown at full
    // scale.
    EXPECT_EQ(1.0f, g.GetModeShapeInterpolationFactor(-1));

    // Linear, bounce, not only positive.
    g.SetModeShapeInterpolationType(XQ_MODE_SHAPE_LINEAR);
    const struct
    {
        int frame;
        // The expected values fit a cycle of 12 that climbs to 1 in two frames (0, 0.5, 1) and
        // comes down in four: frame 5 is three steps of 0.25 below the peak, hence 0.25. The
        // negative half repeats this with the sign changed, so frame 7 gives -0.5 and frame 11
        // gives -0.25.
        float factor;
    } linear[] = {{0, 0.0f}, {1, 0.5f}, {2, 1.0f}, {5, 0.25f}, {7, -0.5f}, {11, -0.25f}};
    for (const auto& c : linear) {
        EXPECT_FLOAT_EQ(c.factor, g.GetModeShapeInterpolationFactor(c.frame)) << c.frame;
    }
    // With only six frames the linear type yields the constant factor 1 for every frame instead of
    // a ramp.
    g.SetNumModeShapeFrames(6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(1.0f, g.GetModeShapeInterpolationFactor(i));
    }
    // A value outside the handled types must fall back to factor 1 and not leave the result
    // undefined.
    g.SetModeShapeInterpolationType(static_cast<XQModeShapeInterpolationType>(5));
    EXPECT_EQ(1.0f, g.GetModeShapeInterpolationFactor(2));
}

TEST(XQFrameGenerator, SpecificationSetters)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    XQFrameGenerator& g = *frameSet->GetGenerator();
    g.SetStateID(4);
    g.SetModeShapeAnimationParamsDirty(false);
    // A negative ID empties the state list, and doing so must not raise the dirty flag that was
    // just cleared. Setting a real state afterwards does raise it.
    g.SetStateID(-1);
    EXPECT_EQ(0, g.GetStateIDs().GetNumItems());
    EXPECT_FALSE(g.GetModeShapeAnimationParamsDirty());
    g.SetStateID(2);
    EXPECT_TRUE(g.GetModeShapeAnimationParamsDirty());

    g.SetVectorResultID(XQResultID(3, -1));
    EXPECT_EQ(1, g.GetVectorResultIDs().GetNumItems());
    // The first component decides whether an ID is usable: (-1, 0) clears the list although its
    // second component is valid.
    g.SetVectorResultID(XQResultID(-1, 0));
    EXPECT_EQ(0, g.GetVectorResultIDs().GetNumItems());
    g.SetElementResultID(XQResultID(-2, -1));
    EXPECT_EQ(0, g.GetElementResultIDs().GetNumItems());

    // An override of the no-result ID shows the global fringe result.
    g.SetFringeResultID(XQResultID(3, -1));
    g.SetOverridePartFringesResultID(XQFrameSetPartIdent(1, 1), XQResultID());
    g.SetOverridePartFringesResultID(XQFrameSetPartIdent(1, 2), XQResultID(4, -1));
    EXPECT_EQ(XQResultID(3, -1), g.GetEffectiveFringesResultID(XQFrameSetPartIdent(1, 1)));
    EXPECT_EQ(XQResultID(4, -1), g.GetEffectiveFringesResultID(XQFrameSetPartIdent(1, 2)));
    // The caller owns the returned array, hence the unique_ptr. It holds 3 from the global fringes
    // and 4 from the override; the no-result override adds no entry.
    std::unique_ptr<XQResultIDArray> all(g.GetAllFringesResultIDs());
    EXPECT_EQ(2, all->GetNumItems());

    // Element mask and criterion.
    g.m_visibleSetMode = 1;
    // Mode 1 tests bit 4 and requires it to be set, so mask and criterion are equal. Mode 2 below
    // still tests the bit but requires it to be clear, which takes it out of the criterion.
    EXPECT_EQ(4, g.GetElementVisibleMask());
    EXPECT_EQ(4, g.GetElementVisibleCriterion());
    g.m_visibleSetMode = 2;
    // Result 0 is a valid visibility result, since only negative IDs mean none. It adds bit 1 to
    // the mask, 4 + 1 = 5, but not to the criterion: an element with that bit set is hidden.
    g.m_visibilityResultID = 0;
    EXPECT_EQ(5, g.GetElementVisibleMask());
    EXPECT_EQ(0, g.GetElementVisibleCriterion());
    zrf::ref<XQScalarSettings> settings = new XQScalarSettings;
    settings->SetResultID(XQResultID(4, -1));
    settings->EnableFiltering(true);
    // The filter belongs to result 4, so it reaches only parts whose effective fringe result is 4.
    // Part (1, 2) gets there through its override, while part (1, 1) still shows result 3.
    frameSet->AddScalarSettings(settings.p());
    EXPECT_TRUE(g.IsScalarFilteringEnabledForAnyPart());
    EXPECT_FALSE(g.IsScalarFilteringEnabledForPart(XQFrameSetPartIdent(1, 1)));
    EXPECT_TRUE(g.IsScalarFilteringEnabledForPart(XQFrameSetPartIdent(1, 2)));
    // Filtering adds bit 8 to both values: 1 + 4 + 8 = 13 for the mask, and 8 alone for the
    // criterion, as an element must have passed the filter to be shown.
    EXPECT_EQ(13, g.GetElementVisibleMask());
    EXPECT_EQ(8, g.GetElementVisibleCriterion());
}

TEST(XQFrameGenerator, RemoveInvalidSpecifications)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    XQFrameGenerator& g = *frameSet->GetGenerator();
    // With no database there is nothing to validate against, so nothing is removed and the call
    // reports false.
    EXPECT_FALSE(g.RemoveInvalidSpecifications());

    zrf::ref<XQDatabase> database = GeneratorTestDatabase();
    frameSet->SetDatabase(database.p());
    // Each list mixes one ID the database knows with one it does not. Only the unknown ones may
    // go: lists shrink, while single IDs return to their no-result value.
    g.SetStateIDs(GeneratorIDs({2, 7}));
    g.SetFEMModelIDs(GeneratorIDs({5, 6}));
    g.SetFringeResultID(XQResultID(3, -1));
    g.SetContourLinesResultID(XQResultID(11, -1));
    g.m_displacementResultID = 12;
    g.SetTransformationResultIDs(GeneratorIDs({9, 10}));
    g.AddVectorResultID(XQResultID(6, -1));
    g.AddVectorResultID(XQResultID(13, -1));
    ASSERT_TRUE(g.RemoveInvalidSpecifications());
    EXPECT_EQ(GeneratorIDs({2}), g.GetStateIDs());
    EXPECT_EQ(GeneratorIDs({5}), g.GetFEMModelIDs());
    EXPECT_EQ(XQResultID(3, -1), g.GetFringeResultID());
    EXPECT_EQ(XQResultID(), g.GetContourLinesResultID());
    EXPECT_EQ(-1, g.m_displacementResultID);
    EXPECT_EQ(GeneratorIDs({9}), g.GetTransformationResultIDs());
    ASSERT_EQ(1, g.GetVectorResultIDs().GetNumItems());
    EXPECT_EQ(XQResultID(6, -1), g.GetVectorResultIDs().Get(0));

    // No known state left: the first listed state; no known model left: all of them.
    g.SetStateIDs(GeneratorIDs({7}));
    g.SetFEMModelIDs(GeneratorIDs({6}));
    g.SetModeShapeAnimationParamsDirty(false);
    g.RemoveInvalidSpecifications();
    EXPECT_EQ(GeneratorIDs({1}), g.GetStateIDs());
    // Replacing the state changes what the animation is based on, so the dirty flag must come back
    // on.
    EXPECT_TRUE(g.GetModeShapeAnimationParamsDirty());
    EXPECT_EQ(GeneratorIDs({5}), g.GetFEMModelIDs());
}

TEST(XQFrameGenerator, ScalarIDsIncludeDerivedObjectsUnlessPrecomputed)
{
    zrf::ref<XQFrameSet> frameSet = new XQFrameSet;
    XQFrameGenerator& g = *frameSet->GetGenerator();
    g.SetFringeResultID(XQResultID(3, -1));
    g.SetContourLinesResultID(XQResultID(3, -1));
    // The iso surface and the cut plane each bring a scalar of their own, 4 and 5, in addition to
    // the one used by fringes and contour lines.
    const int iso = frameSet->GetIsoSurfaceManager()->Add(-1, false);
    frameSet->GetIsoSurfaceManager()->SetIsoScalarID(iso, XQResultID(4, -1));
    const int plane = frameSet->GetCutPlaneManager()->Add(-1, false);
    frameSet->GetCutPlaneManager()->SetMapScalarID(plane, XQResultID(5, -1));

    XQResultIDArray ids;
    g.GetScalarIDs(&ids, true, true, false);
    // Result 3 is used twice but listed once, and the order is fixed: the part results first, then
    // iso surfaces, then cut planes.
    ASSERT_EQ(3, ids.GetNumItems());
    EXPECT_EQ(XQResultID(3, -1), ids.Get(0));
    EXPECT_EQ(XQResultID(4, -1), ids.Get(1));
    EXPECT_EQ(XQResultID(5, -1), ids.Get(2));
    g.GetScalarIDs(&ids, false, false, false);
    // The same array is passed again and shrinks from 3 to 2, so the call replaces earlier content
    // instead of appending to it.
    EXPECT_EQ(2, ids.GetNumItems());

    zrf::ref<XQDatabase> database = GeneratorTestDatabase();
    database->GetMetaData()->m_hasPrecomputedFeatures = 1;
    frameSet->SetDatabase(database.p());
    g.GetScalarIDs(&ids, true, true, false);
    // With precomputed features the scalars of iso surfaces and cut planes are left out, leaving
    // just result 3. Passing true as the last argument brings them back.
    ASSERT_EQ(1, ids.GetNumItems());
    g.GetScalarIDs(&ids, true, true, true);
    EXPECT_EQ(3, ids.GetNumItems());

    XQIntArray displacements;
    g.GetDisplacementIDs(&displacements);
    // No displacement result was chosen, so the list stays empty even though the database offers
    // displacement 8.
    EXPECT_EQ(0, displacements.GetNumItems());
}
