// The hostile files handed over as they are (the readers' test data) through the file data sources: each opens
// and loads every state with every listed result, set and transformation, or fails with a clear error.

#include "OrvUnstructGrid/DataSourceDirectory.h"
#include "OrvUnstructGrid/DataSourceInterface.h"
#include "OrvUnstructGrid/DataSourceXQF.h"
#include "OrvUnstructGrid/DataSourceXQFx.h"
#include "OrvUnstructGrid/DataStateSpec.h"
#include "OrvUnstructGrid/Error.h"
#include "OrvUnstructGrid/ResultInfo.h"
#include "OrvUnstructGrid/SetInfo.h"
#include "OrvUnstructGrid/StateInfo.h"

#include "OrvCore/PtrRef.h"
#include "OrvCore/Str.h"

#include "LibUnstructGrid/Tests/XQReaderRoad.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using orv::PtrRef;
using orv::Str;
using namespace orv::ug;

namespace {

// Loads every state of an open source with everything its directory lists; the number of states that loaded.
size_t handedOverLoadEveryState(DataSourceInterface* source)
{
    const DataSourceDirectory* directory = source->directory();
    std::vector<ResultInfo> results;
    // A data source lists its results per type, so the four lists are joined into one request.
    // Results of a type outside this list are not asked for.
    for (ResultType type : {SCALAR, VECTOR, DISPLACEMENT, SYMMETRIC_TENSOR})
    {
        const std::vector<ResultInfo> infos = directory->resultInfos(type);
        results.insert(results.end(), infos.begin(), infos.end());
    }
    std::vector<int> sets;
    for (const SetInfo& info : directory->setInfos()) sets.push_back(info.id());
    // One spec serves every state. A state therefore counts as loaded only if loadState succeeds
    // with all listed results, all sets and the transformation requested together.
    DataStateSpec spec;
    spec.setResultIds(results);
    spec.setSetIds(sets);
    spec.setLoadTransformationResult(true);
    size_t loaded = 0;
    for (const StateInfo& state : directory->stateInfos())
    {
        // A fresh Error for each state keeps the outcome of one load from carrying over into the
        // next.
        Error error;
        // A failed state is skipped rather than ending the loop, so the count covers the whole
        // list: 0 of 2 means that both states were tried and both failed.
        if (source->loadState(state.id(), spec, &error)) ++loaded;
    }
    return loaded;
}

} // namespace

TEST(HandedOverFilesSource, EveryStateLoadsOrFails)
{
    struct Case
    {
        const char* file;
        const char* password; // null: a block file
        // Expected return value of open(). When false, the two counts below are not compared.
        bool opens;
        // Number of states the directory must list after opening, whether or not they can be
        // loaded.
        size_t states;
        // Number of those states for which loadState must succeed, at most the value of states.
        // With states 1 and loaded 0, the file opens and lists its state, but loading it has to
        // fail.
        size_t loaded;
    };
    // The password also selects the reader: null takes DataSourceXQF, while any string, even an
    // empty one, takes DataSourceXQFx. Several containers appear twice, with "" and with "x", and
    // must give the same results both ways.
    const Case cases[] = {
        {"results-section-of-400MB-for-3-nodes.xqf", nullptr, true, 1, 0},
        {"results-mapped-to-a-missing-node-block.xqf", nullptr, true, 1, 0},
        {"numeric-lines-after-scalar-block.xqf", nullptr, false, 0, 0},
        {"geometry-step-negative.xqf", nullptr, true, 1, 1},
        {"two-visibility-results.xqf", nullptr, true, 2, 2},
        {"state-list-with-a-negative-id.xqf", nullptr, true, 2, 2},
        {"failed-first-state-then-play.xqf", nullptr, true, 2, 0},
        {"node-entry-deflating-to-2GiB.xqfx", "", true, 2, 0},
        {"node-entry-deflating-to-2GiB.xqfx", "x", true, 2, 0},
        {"main-document-16MiB-attribute.xqfx", "", true, 2, 2},
        {"main-document-16MiB-attribute.xqfx", "x", true, 2, 2},
        {"text-node-entry-of-300MB-for-12-nodes.xqfx", "", true, 2, 0},
        {"text-node-entry-of-300MB-for-12-nodes.xqfx", "x", true, 2, 0},
        {"text-node-entry-control.xqfx", "", true, 2, 2},
        {"text-node-entry-control.xqfx", "x", true, 2, 2},
        {"geometry-info-part-id-below-zero.xqfx", "", true, 2, 0},
        {"geometry-info-part-id-below-zero.xqfx", "x", true, 2, 0},
        {"failed-first-state-stored-state-list-play.xqfx", "", true, 2, 0},
        {"failed-first-state-cutting-plane-play.xqfx", "", true, 1, 1},
        {"case-naming-a-missing-displacement-result.xqfx", "", true, 1, 1},
        {"container-node-block-without-nodes.xqfx", "", true, 2, 0},
        {"cutting-plane-animation-of-2147483647-frames.xqfx", "", true, 1, 1},
        {"mirror-passes-2e7.xqfx", "", true, 1, 1},
        {"mode-shape-frames-2e9.xqfx", "", true, 1, 1},
    };
    for (const Case& c : cases)
    {
        // Names the file and password in each failure message, since all rows share the same
        // assertions.
        SCOPED_TRACE(std::string(c.file) + (c.password ? std::string(" password '") + c.password + "'" : std::string()));
        const std::string path = XQReaderRoad::ReaderDataFile(c.file);
        // An empty path ends the whole test here, before it could be mistaken for an expected
        // failure to open.
        ASSERT_FALSE(path.empty());
        PtrRef<DataSourceInterface> source;
        if (c.password)
        {
            // The concrete type is needed because the password is set through it, and that happens
            // before open() runs below.
            PtrRef<DataSourceXQFx> container = new DataSourceXQFx(1);
            container->setPassword(Str(c.password));
            // The local container pointer ends with this block, so source must hold the object
            // from here on.
            source = container.get();
        }
        else
        {
            source = new DataSourceXQF(1);
        }
        Error error;
        ASSERT_EQ(source->open(Str(path.c_str()), &error), c.opens);
        // The directory is read only after a successful open.
        if (!c.opens) continue;
        EXPECT_EQ(source->directory()->stateInfos().size(), c.states);
        EXPECT_EQ(handedOverLoadEveryState(source.get()), c.loaded);
    }
}
