// Opening a bzip2-compressed block file of one hexahedron whose scalar lists many steps (10,000 to 1,000,000),
// as the results database opens it: the reader's Open (block headers, the step block and the state table) and
// its metadata. Beside it, in the same run, the baseline of parsing the same file's block headers alone, which
// inflates the step section once, reading its records to check that it holds them: what any open of the file
// costs. The open reads the records no second time: it costs the baseline and its state table.

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace
{

// One compressed file per step count, written on first use and removed at exit.
struct ManyStepsFiles
{
    std::map<int, std::string> m_paths;

    ~ManyStepsFiles()
    {
        for (auto const& entry : m_paths)
        {
            std::remove(entry.second.c_str());
        }
    }

    std::string const& Path(int numSteps)
    {
        auto found = m_paths.find(numSteps);
        if (found != m_paths.end())
        {
            return found->second;
        }
        zrf::LogManager::instance()->setLevelRecursive("orv.zrf.unstruct", 1);
        std::string const path = XqfTestFiles::TempPath("xqf-many-steps-bench-" + std::to_string(numSteps));
        bool const written = XqfTestFiles::WriteFile(path, XqfTestFiles::COMPRESSED, false, [numSteps](XQFParser& parser) {
            bool ok = XqfTestFiles::AddHexPartsBlocks(parser, 1, 1);
            auto* values = new XQFResultBlock(&parser, 1);
            values->SetDimension(1);
            values->SetMappingType(XQF_RESULT_PER_NODE);
            values->SetMapToBlockID(1);
            float const nodeValues[8] = {0, 1, 1, 2, 1, 2, 2, 3};
            ok = values->SetResults(nodeValues, 8, nullptr) && ok;
            ok = XqfTestFiles::AddAndWrite(parser, values) && ok;
            auto* scalar = new XQFLumarqScalarBlock(&parser, 1);
            scalar->SetName(XQString(L"S"));
            scalar->SetResultID(1);
            for (int s = 1; s <= numSteps; ++s)
            {
                auto* step = new XQFResultStepInfo;
                step->m_stepNumber = s;
                step->m_stateNumber = s;
                step->m_resultBlockIDs.AddGrow(1);
                ok = scalar->AddStep(step) && ok;
            }
            return XqfTestFiles::AddAndWrite(parser, scalar) && ok;
        });
        return m_paths.emplace(numSteps, written ? path : std::string()).first->second;
    }
};

ManyStepsFiles& Files()
{
    static ManyStepsFiles files;
    return files;
}

void BM_ParseManyStepsBaseline(benchmark::State& state)
{
    std::string const& path = Files().Path(static_cast<int>(state.range(0)));
    if (path.empty())
    {
        state.SkipWithError("the file could not be written");
        return;
    }
    for (auto _ : state)
    {
        XQFParser parser;
        parser.SetInputFile(XQString(path.c_str()));
        bool const parsed = parser.ParseFile(nullptr);
        benchmark::DoNotOptimize(parsed);
        if (!parsed)
        {
            state.SkipWithError("the file did not parse");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_OpenManySteps(benchmark::State& state)
{
    std::string const& path = Files().Path(static_cast<int>(state.range(0)));
    if (path.empty())
    {
        state.SkipWithError("the file could not be written");
        return;
    }
    XQStringArray files;
    files.AddGrow(XQString(path.c_str()));
    for (auto _ : state)
    {
        XQDataXQFInterface reader;
        zrf::ref<XQDatabaseMetaData> metaData(new XQDatabaseMetaData);
        bool const opened = reader.Open(files, nullptr, nullptr) && reader.GetMetaData(metaData.p(), nullptr, nullptr);
        if (!opened || metaData->m_stateInfos.GetSize() != state.range(0))
        {
            state.SkipWithError("the file did not open with its states");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_ParseManyStepsBaseline)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenManySteps)->RangeMultiplier(10)->Range(10000, 1000000)->Unit(benchmark::kMillisecond);

} // namespace
