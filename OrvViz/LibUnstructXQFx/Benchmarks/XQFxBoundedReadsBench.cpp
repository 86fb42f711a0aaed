// Reads whose cost a damaged file could state instead of its data backing it, beside reading the bytes:
// - element result 1 of a container written by the project's writer whose first position block names 500,000
//   items, loaded as written and with each figure of that block's document and each size its entries declare
//   at a boundary value;
// - JPEG images whose frame header states the squarest and the widest picture an image takes over the data of
//   a 16 x 16 picture, in one scan (the project's writer) and in several (progressive), and 4096 x 4096 over the
//   data of a noisy 256 x 256 picture (which those data could back), beside a picture of 2000 x 1500 written by
//   the project's writer;
// - cut JPEG streams, which load at their full size when their coded data back the picture: the rows the data
//   lack cost what the picture costs, bounded by those data.
// Each runs ten repetitions and reports the median and the range (largest minus smallest); the counter
// "peak_MB" gives the peak resident memory of one run above what was resident before it.

#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Benchmarks/XQReaderRoadBench.h"
#include "LibUnstructXQFx/Tests/XQFxContainerVariants.h"
#include "LibUnstructXQFx/Tests/XQFxJpegTestStreams.h"
#include "LibUnstructXQFx/Xqfx/XQFxImageJpeg.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

// ---- Position results ----------------------------------------------------------------------------------------

constexpr int POSITION_ITEMS = 500000;

struct PositionBenchFiles
{
    PositionBenchFiles()
    {
        zrf::LogManager::instance()->setLevelRecursive("", 0);
        xqfxtest::PositionResultContainer const container = xqfxtest::LargePositionResultContainer(POSITION_ITEMS);
        labels.push_back("as written");
        contents.push_back(container.bytes);
        for (xqfxtest::ContainerVariant const& variant : xqfxtest::PositionResultVariants(container))
        {
            labels.push_back(variant.label);
            contents.push_back(variant.bytes);
        }
        for (size_t i = 0; i < contents.size(); ++i)
        {
            paths.push_back(std::filesystem::temp_directory_path() /
                            ("orv-xqfx-positions-" + std::to_string(::getpid()) + "-" + std::to_string(i) + ".xqfx"));
            std::ofstream out(paths.back(), std::ios::binary);
            out.write(reinterpret_cast<char const*>(contents[i].data()), static_cast<std::streamsize>(contents[i].size()));
        }
    }
    ~PositionBenchFiles()
    {
        for (std::string const& path : paths) std::remove(path.c_str());
    }

    std::vector<std::string> labels;
    std::vector<std::vector<unsigned char>> contents;
    std::vector<std::string> paths;
};

PositionBenchFiles const& PositionFiles()
{
    static PositionBenchFiles const files;
    return files;
}

// State 1 with element result 1 of the container of range(0) (0: as written, then each variant).
void BM_PositionResultLoad(benchmark::State& state)
{
    PositionBenchFiles const& files = PositionFiles();
    size_t const index = static_cast<size_t>(state.range(0));
    if (index >= files.paths.size())
    {
        state.SkipWithError("no such variant");
        return;
    }
    state.SetLabel(files.labels[index]);
    bool loaded = false;
    XQReaderRoadBench::MeasureRoad(state, [&] {
        loaded = xqfxtest::LoadPositionResultState(files.paths[index]);
        return true;
    });
    state.counters["loaded"] = loaded ? 1.0 : 0.0;
}
BENCHMARK(BM_PositionResultLoad)->DenseRange(0, 40)->Iterations(1)->Apply(XQReaderRoadBench::TenRepetitions);

// Baseline: reading the bytes of the container as written from its file.
void BM_PositionResultBytesRead(benchmark::State& state)
{
    std::string const& path = PositionFiles().paths.front();
    state.SetLabel(std::to_string(PositionFiles().contents.front().size() / 1024) + " KiB file");
    XQReaderRoadBench::MeasureRoad(state, [&] {
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        benchmark::DoNotOptimize(bytes.data());
        return !bytes.empty();
    });
}
BENCHMARK(BM_PositionResultBytesRead)->Iterations(1)->Apply(XQReaderRoadBench::TenRepetitions);

// ---- JPEG images ---------------------------------------------------------------------------------------------

// A noisy picture through the project's writer.
std::vector<unsigned char> JpegBenchWritten(int width, int height)
{
    XQRGBImage image;
    image.Alloc(width, height, false);
    unsigned seed = 12345;
    unsigned char* pixels = image.GetImageDataPtr();
    for (int i = 0; i < image.GetNumImageBytes(); ++i) pixels[i] = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 24);
    std::vector<unsigned char> bytes;
    XQFxImageJpeg::saveImageToMemory(&image, &bytes);
    return bytes;
}

// The picture of kind (0: 16 x 16 in one scan, 1: 16 x 16 progressive, 2: 2000 x 1500 in one scan, 3: 256 x 256
// in one scan, 4: 18918 x 18918 of one colour in one scan), made once.
std::vector<unsigned char> const& JpegBenchPicture(int kind)
{
    static std::vector<unsigned char> pictures[5];
    std::vector<unsigned char>& bytes = pictures[kind];
    if (bytes.empty())
        bytes = kind == 4   ? xqfxtest::EncodeJpeg(18918, 18918, 3, xqfxtest::JpegCoding::Sequential, true)
                : kind == 3 ? JpegBenchWritten(256, 256)
                : kind == 2 ? JpegBenchWritten(2000, 1500)
                : kind == 1 ? xqfxtest::EncodeJpeg(16, 16, 3, xqfxtest::JpegCoding::Progressive, false)
                            : JpegBenchWritten(16, 16);
    return bytes;
}

// The picture of range(0), cut to its first range(3) bytes when range(3) is above 0, its header stating range(1) x
// range(2) when range(1) is above 0.
std::vector<unsigned char> JpegBenchStream(benchmark::State& state)
{
    int const kind = static_cast<int>(state.range(0));
    std::vector<unsigned char> bytes = JpegBenchPicture(kind);
    size_t const keep = static_cast<size_t>(state.range(3));
    if (keep > 0 && keep < bytes.size()) bytes.resize(keep);
    if (state.range(1) > 0)
        bytes = xqfxtest::JpegWithStatedSize(bytes, static_cast<unsigned>(state.range(1)), static_cast<unsigned>(state.range(2)));
    char const* const names[] = {"16 x 16 written", "16 x 16 progressive", "2000 x 1500 written", "256 x 256 written", "18918 x 18918 of one colour"};
    state.SetLabel(std::string(names[kind]) + (keep > 0 ? ", cut" : "") +
                   (state.range(1) > 0 ? ", stated " + std::to_string(state.range(1)) + " x " + std::to_string(state.range(2)) : std::string()) +
                   ", " + std::to_string(bytes.size()) + " bytes");
    return bytes;
}

// Cut streams load at their full size when their coded data back the picture (16 MiB and 2048 bytes per coded
// byte), libjpeg making up the rows the data lack: a plain cut of the 2000 x 1500 picture; 16 x 16 data stating
// the 16 MiB any data back; the first 530,000 bytes of the 2000 x 1500 picture (516,064 bytes of coded data back
// the largest picture an image takes) stating 18918 x 18918, beside a real picture of that size.
void JpegBenchStreams(benchmark::internal::Benchmark* b)
{
    b->Args({0, 18918, 18918, 0})
        ->Args({0, 65500, 5464, 0})
        ->Args({1, 18918, 18918, 0})
        ->Args({1, 65500, 5464, 0})
        ->Args({3, 4096, 4096, 0})
        ->Args({2, 0, 0, 0})
        ->Args({2, 0, 0, 2000000})
        ->Args({0, 4096, 1365, 0})
        ->Args({2, 18918, 18918, 530000})
        ->Args({4, 0, 0, 0})
        ->Apply(XQReaderRoadBench::TenRepetitions);
}

void BM_JpegLoad(benchmark::State& state)
{
    std::vector<unsigned char> const bytes = JpegBenchStream(state);
    bool loaded = false;
    XQReaderRoadBench::MeasureRoad(state, [&] {
        XQRGBImage image;
        loaded = XQFxImageJpeg::loadImageFromMemory(&image, bytes);
        return true;
    });
    state.counters["loaded"] = loaded ? 1.0 : 0.0;
}
BENCHMARK(BM_JpegLoad)->Iterations(1)->Apply(JpegBenchStreams);

// Baseline: a copy of the stream's bytes.
void BM_JpegBytesCopy(benchmark::State& state)
{
    XQReaderRoadBench::MeasureCopy(state, JpegBenchStream(state).size());
}
BENCHMARK(BM_JpegBytesCopy)->Apply(JpegBenchStreams);

} // namespace
