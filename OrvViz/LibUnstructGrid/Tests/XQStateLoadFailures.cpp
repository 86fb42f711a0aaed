/*
 * Fails the allocations of a state load one after another and checks that the database ends up
 * either fully loaded or holding the very objects it held before.
 * ExpectEveryFailedLoadLeavesTheDatabase first records the counts of a good load, then hands
 * FailEveryAllocation the callbacks that set up, load and judge the database, once for a first
 * load and once for a reload. A failed load is judged by the pointers from Held; a successful one
 * by Counts, since its objects may have new addresses. All runs share one database, so each begins
 * with prepare().
 */
#include "LibUnstructGrid/Tests/XQStateLoadFailures.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfLogger.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQHugePageBuffers.h"
#include "LibUnstructGrid/Base/XQKeptMemoryStore.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>

namespace XQStateLoadFailures
{

// Only addresses are collected, so two equal lists mean the same objects in the same places, not
// equal contents.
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
            // A null geometry is stored too, so one gained or lost changes the list.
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

namespace
{

// The number of states, of each state's FEM models, of each model's results of every kind, and of sets.
std::vector<int> Counts(XQDatabase& database)
{
    // One state with one model that has a geometry and two scalars, plus one set, gives {1, 1, 1,
    // 2, 0, 0, 0, 0, 0, 0, 1}.
    std::vector<int> counts = {database.GetNumStates()};
    for (int s = 0; s < database.GetNumStates(); ++s)
    {
        XQDataState* state = database.GetState(s);
        // -1 keeps a null state apart from a state without models.
        counts.push_back(state ? state->GetNumFEMModels() : -1);
        for (int m = 0; state && m < state->GetNumFEMModels(); ++m)
        {
            XQDataFEMModel* model = state->GetFEMModel(m);
            if (!model)
                continue;
            counts.insert(counts.end(), {model->GetGeometry() ? 1 : 0, model->GetNumScalars(), model->GetNumVectors(),
                                         model->GetNumTensors(), model->GetNumDisplacements(),
                                         model->GetNumTransformations(), model->GetNumVisibilityResults(),
                                         model->GetNumElementResults()});
        }
    }
    counts.push_back(database.GetSetManager()->GetNumSets());
    return counts;
}

} // namespace

int64_t FailEveryAllocation(XQDatabase& database, std::function<void()> const& prepare,
                            std::function<bool()> const& load, std::function<bool()> const& done, bool failOnward)
{
    using XQHeapCounter::FailAt;
    int64_t failedRuns = 0;
    // The loop has no bound of its own: if the load makes three allocations, n = 1 to 3 fail and n
    // = 4 ends it with 3 returned.
    for (int64_t n = 1;; ++n)
    {
        SCOPED_TRACE("allocation " + std::to_string(n));
        // Runs before the snapshot and outside the failing scope, so its own allocations neither
        // fail nor count towards n.
        prepare();
        const std::vector<void const*> before = Held(database);
        bool loaded = false;
        bool threw = false;
        bool failed = false;
        {
            // The scope encloses little more than the load, because Held and the test macros below
            // allocate as well.
            FailAt fail(n, failOnward ? FailAt::Then::FailToo : FailAt::Then::Succeed);
            try
            {
                loaded = load();
            }
            catch (std::bad_alloc const&)
            {
                threw = true;
            }
            // Read while the scope is still alive; it tells whether the n-th allocation was
            // reached at all.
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
        // A load may get over the failure, and then its result must be complete; otherwise each
        // pointer must be unchanged.
        const bool sound = loaded ? done() : Held(database) == before;
        EXPECT_TRUE(sound) << (loaded ? "loaded, but not as without the failure" : "failed, not as before");
        // Stops at the first bad run, since the next ones would start from a database in doubt.
        if (threw || !sound)
            return failedRuns;
    }
}

void ExpectEveryFailedLoadLeavesTheDatabase(XQDatabase& database, int stateID, XQStateSpec const& request)
{
    // unload() removes all states and sets, so there must be none of the caller's to lose.
    ASSERT_EQ(database.GetNumStates(), 0);
    ASSERT_EQ(database.GetSetManager()->GetNumSets(), 0);
    zrf::LogCaptureScope errors(zrf::String(), zrf::Logger::LEVEL_ERROR);
    XQError error;
    auto load = [&] { return database.AddState(stateID, request, false, nullptr, &error); };
    auto reload = [&] { return database.AddState(stateID, request, true, nullptr, &error); };
    auto unload = [&] {
        database.GetStates().RemoveAll();
        database.GetSetManager()->SetNumSets(0);
    };
    // Reloads need a state in place. A failed reload should leave the old one, so this loads only
    // when there is none.
    auto loaded = [&] {
        if (database.GetNumStates() == 0)
        {
            ASSERT_TRUE(load());
        }
    };

    // A load from cold, whose arrays go to the huge page store once the state is let go.
    XQReturnFreedMemory();
    ASSERT_TRUE(load());
    const std::vector<int> counts = Counts(database);
    ASSERT_GT(database.GetSetManager()->GetNumSets(), 0);
    unload();
    ASSERT_GT(XQDetail::keptHugePageBufferBytes(), 0u);
    auto whole = [&] { return Counts(database) == counts; };

    for (bool onward : {false, true})
    {
        SCOPED_TRACE(onward ? "no memory after the failure" : "memory back after the failure");
        // Requiring more than 0 failed runs keeps the check from passing when no allocation was
        // made to fail. The last run leaves the state loaded, which the reload below starts from.
        EXPECT_GT(FailEveryAllocation(database, unload, load, whole, onward), 0);
        EXPECT_GT(FailEveryAllocation(database, loaded, reload, whole, onward), 0);
    }
    const std::vector<zrf::String> messages = errors.messages();
    // For state ID 3 the text is "Out of memory loading state ID: 3"; one such message among those
    // captured is enough.
    const zrf::String outOfMemory = zrf::String("Out of memory loading state ID: %1").arg(stateID);
    EXPECT_NE(std::find(messages.begin(), messages.end(), outOfMemory), messages.end());
}

} // namespace XQStateLoadFailures
