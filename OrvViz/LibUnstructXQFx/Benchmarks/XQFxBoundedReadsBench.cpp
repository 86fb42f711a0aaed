// Reads whose cost a damaged file could state instead of its data backing it, beside reading the bytes:
// - element result 1 of a container written by the project's writer whose first position block names 500,000
//   items, loaded as written and with each figure of that block's document and each size its entries declare
//   at a boundary value;
// - JPEG images whose frame header states the squarest and the widest picture an image takes over the data of
//   a 16 x 16 picture, in one scan (the project's writer) and in several (progressive), beside a picture of
//   2000 x 1500 written by the project's writer.
// Each runs ten repetitions and reports the median and the range (largest minus smallest); the counter
// "peak_MB" gives the peak resident memory of one run above what was resident before it.

#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Benchmarks/XQReaderRoadBench.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructXQFx/Tests/XQFxContainerVariants.h"
#include "LibUnstructXQFx/Xqfx/XQFxImageJpeg.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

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
        zrf::ref<XQDatabase> database(new XQDatabase(new XQDataXQFxInterface));
        database->SetFilename(XQString(files.paths[index].c_str()));
        XQError error;
        loaded = false;
        if (database->Open(nullptr, &error))
        {
            XQResultIDArray elementResults;
            elementResults.AddGrow(XQResultID(1, -1));
            XQStateSpec spec;
            spec.m_pElementResultIDs = &elementResults;
            loaded = database->AddState(1, spec, false, nullptr, &error);
            database->Close();
        }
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

// A noisy picture: through the project's writer, or progressive through libjpeg directly.
std::vector<unsigned char> JpegBenchPicture(int width, int height, bool progressive)
{
    if (!progressive)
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
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &out, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(static_cast<size_t>(width) * 3);
    unsigned seed = 12345;
    while (cinfo.next_scanline < cinfo.image_height)
    {
        for (unsigned char& c : row) c = static_cast<unsigned char>((seed = seed * 1103515245u + 12345u) >> 24);
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::vector<unsigned char> bytes(out, out + size);
    std::free(out);
    return bytes;
}

// The stream with the frame header's width and height set.
std::vector<unsigned char> JpegBenchResized(std::vector<unsigned char> bytes, unsigned width, unsigned height)
{
    for (size_t i = 0; i + 9 < bytes.size(); ++i)
    {
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2))
        {
            bytes[i + 5] = static_cast<unsigned char>(height >> 8);
            bytes[i + 6] = static_cast<unsigned char>(height);
            bytes[i + 7] = static_cast<unsigned char>(width >> 8);
            bytes[i + 8] = static_cast<unsigned char>(width);
            break;
        }
    }
    return bytes;
}

// The stream of range(0) (0: 16 x 16 in one scan, 1: 16 x 16 progressive, 2: 2000 x 1500 in one scan), its
// header stating range(1) x range(2) when range(1) is above 0.
std::vector<unsigned char> JpegBenchStream(benchmark::State& state)
{
    int const kind = static_cast<int>(state.range(0));
    std::vector<unsigned char> bytes = kind == 2 ? JpegBenchPicture(2000, 1500, false) : JpegBenchPicture(16, 16, kind == 1);
    if (state.range(1) > 0)
        bytes = JpegBenchResized(bytes, static_cast<unsigned>(state.range(1)), static_cast<unsigned>(state.range(2)));
    state.SetLabel(std::string(kind == 2 ? "2000 x 1500 written" : kind == 1 ? "16 x 16 progressive" : "16 x 16 written") +
                   (state.range(1) > 0 ? ", stated " + std::to_string(state.range(1)) + " x " + std::to_string(state.range(2)) : std::string()) +
                   ", " + std::to_string(bytes.size()) + " bytes");
    return bytes;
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
BENCHMARK(BM_JpegLoad)
    ->Args({0, 18918, 18918})
    ->Args({0, 65500, 5464})
    ->Args({1, 18918, 18918})
    ->Args({1, 65500, 5464})
    ->Args({2, 0, 0})
    ->Iterations(1)
    ->Apply(XQReaderRoadBench::TenRepetitions);

// Baseline: a copy of the stream's bytes.
void BM_JpegBytesCopy(benchmark::State& state)
{
    XQReaderRoadBench::MeasureCopy(state, JpegBenchStream(state).size());
}
BENCHMARK(BM_JpegBytesCopy)->Args({0, 18918, 18918})->Args({1, 18918, 18918})->Args({2, 0, 0})->Apply(XQReaderRoadBench::TenRepetitions);

} // namespace
