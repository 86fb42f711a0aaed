#include "LibUnstructGrid/Tests/XQStateLoadFailures.h"

#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"

#include <gtest/gtest.h>

#include <new>
#include <string>

namespace XQStateLoadFailures
{

std::vector<void const*> Held(XQDatabase& database)
{
    std::vector<void const*> objects;
    for (int s = 0; s < database.GetNumStates(); ++s)
    {
        XQDataState* state = database.GetState(s);
        objects.push_back(state);
        for (int m = 0; state && m < state->GetNumFEMModels(); ++m)
        {
            XQDataFEMModel* model = state->GetFEMModel(m);
            objects.push_back(model);
            if (!model)
                continue;
            objects.push_back(model->GetGeometry());
            for (int k = 0; k < model->GetNumScalars(); ++k)
                objects.push_back(model->GetScalar(k));
            for (int k = 0; k < model->GetNumVectors(); ++k)
                objects.push_back(model->GetVector(k));
            for (int k = 0; k < model->GetNumTensors(); ++k)
                objects.push_back(model->GetTensor(k));
            for (int k = 0; k < model->GetNumDisplacements(); ++k)
                objects.push_back(model->GetDisplacements(k));
            for (int k = 0; k < model->GetNumTransformations(); ++k)
                objects.push_back(model->GetTransformations(k));
            for (int k = 0; k < model->GetNumVisibilityResults(); ++k)
                objects.push_back(model->GetVisibilityResult(k));
            for (int k = 0; k < model->GetNumElementResults(); ++k)
                objects.push_back(model->GetElementResult(k));
        }
    }
    // The sets after a null: a set in place of a state's object is seen.
    objects.push_back(nullptr);
    XQDataSetManager* sets = database.GetSetManager();
    for (int k = 0; k < sets->GetNumSets(); ++k)
        objects.push_back(sets->GetSet(k));
    return objects;
}

int64_t FailEveryAllocation(XQDatabase& database, std::function<void()> const& prepare,
                            std::function<bool()> const& load, std::function<bool()> const& done, bool failOnward)
{
    using XQHeapCounter::FailAt;
    int64_t failedRuns = 0;
    for (int64_t n = 1;; ++n)
    {
        SCOPED_TRACE("allocation " + std::to_string(n));
        prepare();
        const std::vector<void const*> before = Held(database);
        bool loaded = false;
        bool threw = false;
        bool failed = false;
        {
            FailAt fail(n, failOnward ? FailAt::Then::FailToo : FailAt::Then::Succeed);
            try
            {
                loaded = load();
            }
            catch (std::bad_alloc const&)
            {
                threw = true;
            }
            failed = fail.Failed();
        }
        EXPECT_FALSE(threw) << "the load let the failure out";
        if (!failed)
        {
            EXPECT_TRUE(loaded);
            EXPECT_TRUE(done());
            return failedRuns;
        }
        ++failedRuns;
        const bool sound = loaded ? done() : Held(database) == before;
        EXPECT_TRUE(sound) << (loaded ? "loaded, but not as without the failure" : "failed, not as before");
        if (threw || !sound)
            return failedRuns;
    }
}

} // namespace XQStateLoadFailures
