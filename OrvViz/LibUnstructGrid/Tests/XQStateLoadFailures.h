#pragma once

// Loads of a state that run out of memory, for the tests of each reader: with the n-th allocation of the load
// failing, for every n, the load returns false without throwing and leaves the database's states, their FEM
// models, geometries and results, and its sets as they were; a load with the memory back then succeeds. Needs
// the allocation counter (XQHeapCounter.cpp) in the test program.

#include <cstdint>
#include <functional>
#include <vector>

class XQDatabase;
class XQStateSpec;

namespace XQStateLoadFailures
{

/// What the database holds, as pointers in order: each state, its FEM models, each model's geometry and
/// results of every kind, then the sets.
std::vector<void const*> Held(XQDatabase& database);

/// Runs load() again and again with its n-th allocation failing, n = 1, 2, ... until a run makes fewer
/// allocations, and checks each failed run against the database as prepare() set it before the run. With
/// failOnward every allocation after the n-th fails too, as when the memory does not come back while the load
/// unwinds. load() makes the request and returns its result; a run that succeeds despite the failed allocation
/// must leave done() true, as must the last run. Returns the number of runs whose allocation failed.
int64_t FailEveryAllocation(XQDatabase& database, std::function<void()> const& prepare,
                            std::function<bool()> const& load, std::function<bool()> const& done, bool failOnward);

/// The whole check on an open database with no state loaded: the state's first load (the request should name
/// sets, whose loading comes between the geometry and the results) and a forced reload of the loaded state,
/// each failed at every allocation, with the memory back after the failure and without. The request should be
/// large enough for huge page buffers: that its arrays take them is checked. Errors are logged while it runs,
/// the one of running out of memory among them.
void ExpectEveryFailedLoadLeavesTheDatabase(XQDatabase& database, int stateID, XQStateSpec const& request);

} // namespace XQStateLoadFailures
