// Reading result blocks: 1,000,000 scalars with user IDs and 1,000,000 vectors, in the binary, compressed
// and text forms (the text form with a tenth of the values).

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Writer and item count both take the number from here, which keeps the reported rate in step with
// what the file holds.
int NumValues(XqfTestFiles::Format format)
{
    return format == XqfTestFiles::TEXT ? 100000 : 1000000;
}

// The file of one form, written on first use: result block 1 (scalars with IDs) and 2 (vectors).
std::string const& ResultFile(XqfTestFiles::Format format)
{
    static std::string paths[3];
    std::string& path = paths[format];
    if (path.empty())
    {
        zrf::LogManager::instance()->setLevelRecursive("orv.zrf.unstruct.xqf", 1);
        path = XqfTestFiles::TempPath("xqf-bench-results");
        int const n = NumValues(format);
        bool const ok = XqfTestFiles::WriteFile(path, format, false, [n](XQFParser& parser) {
            std::vector<float> values(static_cast<size_t>(n) * 3);
            std::vector<int> ids(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
            {
                // The IDs are the odd numbers 1, 3, 5, ..., so they differ from the value indices:
                // value 3 has ID 7.
                ids[static_cast<size_t>(i)] = 2 * i + 1;
                for (int k = 0; k < 3; ++k)
                {
                    // Value i has components 0.001 * i + k; for i = 1000 they are about 1, 2 and
                    // 3.
                    values[static_cast<size_t>(3 * i + k)] = 0.001f * static_cast<float>(i) + static_cast<float>(k);
                }
            }
            auto* scalars = new XQFResultBlock(&parser, 1);
            scalars->SetMapToBlockID(1);
            // Both blocks are filled from the same buffer: the scalars are given n values with
            // IDs, the vectors n triples, which take up all 3n floats, without IDs.
            scalars->SetResults(values.data(), n, ids.data());
            auto* vectors = new XQFResultBlock(&parser, 2);
            vectors->SetDimension(3);
            vectors->SetMapToBlockID(1);
            vectors->SetResults(values.data(), n, nullptr);
            bool written = true;
            for (XQFBlock* block : {static_cast<XQFBlock*>(scalars), static_cast<XQFBlock*>(vectors)})
            {
                // A reference of its own holds the block across adding and writing, and Release
                // gives it back afterwards.
                block->AddRef();
                // A block that cannot be added is not written. With written as the last operand,
                // the second block is still attempted after the first failed, and the failure is
                // kept.
                written = parser.AddBlock(block) && block->WriteBlock() && written;
                block->Release();
            }
            return written;
        });
        if (!ok)
        {
            path.clear();
        }
    }
    return path;
}

// Headers are parsed once before the loop, so the timing covers reading one block, one index query
// and freeing it. The block comes from the parser's block database, so the parser has to stay
// alive for the whole loop.
void ReadResults(benchmark::State& state, XqfTestFiles::Format format, int blockID)
{
    std::string const& path = ResultFile(format);
    XQFParser parser(XQString(path.c_str()));
    if (path.empty() || !XqfResultTestFiles::ParseFile(parser))
    {
        state.SkipWithError("fixture");
        return;
    }
    // The cast gives null both for a missing block and for one of another class, so one test
    // covers the two cases.
    auto* block = dynamic_cast<XQFResultBlock*>(parser.GetBlockDB().GetBlockByID(XQF_RESULTS, blockID));
    if (!block)
    {
        state.SkipWithError("block");
        return;
    }
    for (auto _ : state)
    {
        bool const ok = block->ReadBlock();
        benchmark::DoNotOptimize(ok);
        // 7 is among the IDs written to block 1, where it belongs to value 3; block 2 was written
        // without IDs.
        benchmark::DoNotOptimize(block->GetIndex(7));
        // Freeing inside the loop lets the next ReadBlock start from a released block, and its
        // cost is part of the measured time.
        block->FreeBlock();
    }
    // An item is one result value, so a vector counts once and not as three floats.
    state.SetItemsProcessed(state.iterations() * NumValues(format));
}

// The last argument is the block ID set in ResultFile: 1 for the scalars, 2 for the vectors.
void BM_XQFResultScalarsWithIDs_Binary(benchmark::State& state) { ReadResults(state, XqfTestFiles::BINARY, 1); }
void BM_XQFResultScalarsWithIDs_Compressed(benchmark::State& state) { ReadResults(state, XqfTestFiles::COMPRESSED, 1); }
void BM_XQFResultScalarsWithIDs_Text(benchmark::State& state) { ReadResults(state, XqfTestFiles::TEXT, 1); }
void BM_XQFResultVectors_Binary(benchmark::State& state) { ReadResults(state, XqfTestFiles::BINARY, 2); }
void BM_XQFResultVectors_Compressed(benchmark::State& state) { ReadResults(state, XqfTestFiles::COMPRESSED, 2); }
void BM_XQFResultVectors_Text(benchmark::State& state) { ReadResults(state, XqfTestFiles::TEXT, 2); }

} // namespace

BENCHMARK(BM_XQFResultScalarsWithIDs_Binary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XQFResultScalarsWithIDs_Compressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XQFResultScalarsWithIDs_Text)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XQFResultVectors_Binary)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XQFResultVectors_Compressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XQFResultVectors_Text)->Unit(benchmark::kMillisecond);
