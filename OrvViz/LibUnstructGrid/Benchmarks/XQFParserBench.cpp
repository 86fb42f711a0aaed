// Parsing and reading a binary block file of 1,000,000 hexahedra with their node coordinates, next to a
// plain read of the same file.

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace
{

constexpr int CELLS_PER_EDGE = 100;

// The file of one form, written on first use.
std::string const& GridFile(XqfTestFiles::Format format)
{
    // One slot per form, indexed by the enum value itself, so Format values used here must stay
    // within 0 to 2. The slots live until the process ends, and a second benchmark on the same
    // form reuses the file.
    static std::string paths[3];
    std::string& path = paths[format];
    if (path.empty())
    {
        zrf::LogManager::instance()->setLevelRecursive("orv.zrf.unstruct.xqf", 1);
        path = XqfTestFiles::TempPath("xqf-bench-grid");
        if (!XqfTestFiles::WriteHexGrid(path, CELLS_PER_EDGE, format))
        {
            // An empty slot is the failure signal: callers skip their run on it, and the next call
            // for this form tries to write the file again.
            path.clear();
        }
    }
    return path;
}

// Each iteration builds a new parser, so the time covers the header parse as well as both block
// reads and the teardown of the previous iteration's data.
void ParseAndRead(benchmark::State& state, XqfTestFiles::Format format)
{
    std::string const& path = GridFile(format);
    if (path.empty())
    {
        state.SkipWithError("fixture not written");
        return;
    }
    // This is the size on disk, so the compressed run's byte rate counts compressed bytes, not the
    // size of the arrays filled from them.
    int64_t const fileSize = static_cast<int64_t>(std::filesystem::file_size(path));
    for (auto _ : state)
    {
        XQFParser parser(XQString(path.c_str()));
        if (!parser.ParseFile())
        {
            state.SkipWithError("parse failed");
            return;
        }
        // The unchecked casts rely on the block type passed to GetBlock; a null result stays null
        // through the cast and is caught by the test below.
        auto* nodes = static_cast<XQFNodeBlock*>(parser.GetBlock(XQF_NODES, 1));
        auto* elements = static_cast<XQFElementBlock*>(parser.GetBlock(XQF_ELEMENTS, 1));
        if (!nodes || !elements || !nodes->ReadBlock() || !elements->ReadBlock())
        {
            state.SkipWithError("read failed");
            return;
        }
        benchmark::DoNotOptimize(nodes->GetNodes()->GetData());
        benchmark::DoNotOptimize(elements->GetNumElements());
    }
    state.SetBytesProcessed(state.iterations() * fileSize);
    // 100 * 100 * 100 = 1,000,000, which still fits an int; a much larger edge count would
    // overflow before the conversion to a counter value.
    state.counters["elements"] = CELLS_PER_EDGE * CELLS_PER_EDGE * CELLS_PER_EDGE;
}

void BM_XQFParseAndReadBinary(benchmark::State& state)
{
    ParseAndRead(state, XqfTestFiles::BINARY);
}

void BM_XQFParseAndReadCompressed(benchmark::State& state)
{
    ParseAndRead(state, XqfTestFiles::COMPRESSED);
}

// The same bytes read into memory with one plain read, for comparison.
void BM_XQFPlainReadBinary(benchmark::State& state)
{
    std::string const& path = GridFile(XqfTestFiles::BINARY);
    if (path.empty())
    {
        state.SkipWithError("fixture not written");
        return;
    }
    size_t const fileSize = static_cast<size_t>(std::filesystem::file_size(path));
    for (auto _ : state)
    {
        // Uninitialised storage, as a reader that fills its arrays from the file would use.
        std::unique_ptr<unsigned char[]> bytes(new unsigned char[fileSize]);
        std::FILE* file = std::fopen(path.c_str(), "rb");
        // A file that does not open counts as 0 bytes read, so the size check below handles it
        // together with a short read.
        size_t const got = file ? std::fread(bytes.get(), 1, fileSize, file) : 0;
        if (file)
        {
            std::fclose(file);
        }
        if (got != fileSize)
        {
            state.SkipWithError("read failed");
            return;
        }
        benchmark::DoNotOptimize(bytes.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fileSize));
}

} // namespace

BENCHMARK(BM_XQFPlainReadBinary)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_XQFParseAndReadBinary)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_XQFParseAndReadCompressed)->Unit(benchmark::kMillisecond)->MinTime(2.0);
