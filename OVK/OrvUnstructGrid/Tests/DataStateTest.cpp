/*
 * Checks how a state hands out geometries and result groups by slot, and that a spec copy keeps
 * its own values. The first test fills one of two slots and follows a result from the public group
 * down to the underlying FEM model. The second changes a spec after copying it, then assigns it
 * back.
 */
#include "OrvUnstructGrid/DataGeometry.h"
#include "OrvUnstructGrid/DataPart.h"
#include "OrvUnstructGrid/DataResultGroup.h"
#include "OrvUnstructGrid/DataResultGroup_p.h"
#include "OrvUnstructGrid/DataResultScalar.h"
#include "OrvUnstructGrid/DataState.h"
#include "OrvUnstructGrid/DataStateSpec.h"
#include "OrvUnstructGrid/DataState_p.h"

#include "OrvCore/PtrRef.h"

#include "LibCore/zrfAssert.h"

#include <gtest/gtest.h>

using orv::PtrRef;
using namespace orv::ug;

TEST(DataState, GeometriesGetResultGroupsBoundToTheFEMModels)
{
    PtrRef<DataState> state = new DataState(12, 2);
    EXPECT_EQ(12, state->id());
    EXPECT_EQ(2u, state->geometryCount());
    EXPECT_EQ(nullptr, state->firstGeometry());
    EXPECT_EQ(nullptr, state->resultsFirstGeometry());

    PtrRef<DataGeometry> geometry = new DataGeometry;
    geometry->addPart(new DataPart(5));
    // Slot 1 is filled while slot 0 stays empty, so the model fetched below with index 1 shows
    // that slots and FEM models line up.
    state->setGeometry(1, geometry.get());
    EXPECT_EQ(geometry.get(), state->geometry(1));
    DataResultGroup* group = state->results(geometry.get());
    ASSERT_NE(nullptr, group);
    EXPECT_EQ(geometry.get(), group->geometry());
    XQDataFEMModel* model = DataStatePrivate::get(state.get())->xqState()->GetFEMModel(1);
    EXPECT_EQ(1, model->GetID());
    EXPECT_EQ(model, DataResultGroupPrivate::get(group)->xqModel());
    group->addScalar(new DataResultScalar(3, PER_NODE));
    EXPECT_EQ(1, model->GetNumScalars());
    EXPECT_NE(nullptr, state->findPart(1, 5));
    // An unknown part id in a filled slot is an ordinary miss that gives null.
    EXPECT_EQ(nullptr, state->findPart(1, 6));

    const zrf::Assert::ScopedFailedAction continueAction(zrf::Assert::CONTINUE);
    EXPECT_EQ(nullptr, state->geometry(2));
    EXPECT_EQ(nullptr, state->findPart(0, 5));
    state->setGeometry(0, nullptr);
    EXPECT_EQ(nullptr, state->geometry(0));
    EXPECT_EQ(nullptr, state->results(nullptr));
}

TEST(DataStateSpec, CopiesAreIndependent)
{
    DataStateSpec spec;
    EXPECT_FALSE(spec.loadTransformationResult());
    spec.setScalarResultIds({1, 2});
    spec.setSetIds({7});
    spec.setLoadTransformationResult(true);
    DataStateSpec copy(spec);
    // Emptying the source after the copy would empty copy too if the two shared their id lists.
    spec.setScalarResultIds({});
    EXPECT_EQ((std::vector<int>{1, 2}), copy.scalarResultIds());
    EXPECT_EQ((std::vector<int>{7}), copy.setIds());
    EXPECT_TRUE(copy.loadTransformationResult());
    copy = spec;
    EXPECT_TRUE(copy.scalarResultIds().empty());
}
