// Reading and writing one 64 MiB deflated float entry of an in-memory container, without and with a
// password, next to a plain memcpy of the same bytes. The write reports its peak resident memory above
// the state before it (the caller's array is already resident).
//
// Loading a container of 40 entries (the main document and 39 float entries of 64 or 256 KiB, like the blocks
// of a small model) without and with a password, in the same run: open, password check, the main document
// read 14 times as a load does, every entry read once. Median, minimum and maximum of 9 repetitions each.

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipRawData.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Count of floats, not bytes: 16 * 1024 * 1024 items of 4 bytes each. BM_ReadFloatEntry compares
// the number of items read with it.
const int kBenchFloats = 16 * 1024 * 1024; // 64 MiB
const wchar_t kBenchPassword[] = L"bench-password";

XQFloatArray const& BenchFloats()
{
    // Filled once, on the first call, and shared by the copy, read and write benchmarks. A sine
    // with a period of about 6283 items carries a sawtooth that restarts every 977 items and
    // climbs to 976 * 0.01 = 9.76, so the data handed to the compressor is neither constant nor a
    // plain repetition.
    static XQFloatArray values = [] {
        XQFloatArray a;
        a.AllocForOverwrite(kBenchFloats);
        for (int i = 0; i < kBenchFloats; ++i) a[i] = 100.0f * std::sin(0.001f * static_cast<float>(i)) + static_cast<float>(i % 977) * 0.01f;
        return a;
    }();
    return values;
}

// Holds one reference for its lifetime: the addRef of the constructor pairs with the release of
// the destructor. A copied holder would release a reference it never added, so pass p around
// instead.
struct BenchMemFile
{
    BenchMemFile() : p(new XQFxZipMemFile) { p->addRef(); }
    ~BenchMemFile() { p->release(); }
    XQFxZipMemFile* p;
};

bool BenchWrite(XQFxZipMemFile* mem, bool protect)
{
    XQFxAccess access;
    if (!access.Open(mem, XQ_ZIP_CREATE)) return false;
    // The password has to be set before the entry is written for the write to be a protected one.
    if (protect && !access.SetPassword(kBenchPassword)) return false;
    // Close belongs to the result: a container counts as written only when closing it succeeded
    // too. The entry name must stay the one BM_ReadFloatEntry asks for.
    return access.WriteDataFloat(XQString(L"Database001\\Values.dat"), BenchFloats()) && access.Close();
}

XQFxZipMemFile* BenchContainer(bool protect)
{
    static BenchMemFile plain, password;
    static bool made[2] = {false, false};
    BenchMemFile& m = protect ? password : plain;
    // protect serves as index 0 or 1. A failed write leaves the flag false, so the next call tries
    // again; the pointer returned is not null even then, and the failure surfaces in the caller's
    // read.
    if (!made[protect])
    {
        zrf::LogManager::instance()->setLevelRecursive("orv", 1);
        made[protect] = BenchWrite(m.p, protect);
    }
    return m.p;
}

// kB of a line of /proc/self/status ("VmRSS", "VmHWM").
long BenchStatusKb(char const* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The key may come with or without its colon, since one more character is passed over and atol
    // skips leading blanks. For "VmRSS:" and a line "VmRSS:", tab, "1234 kB", parsing starts after
    // the tab and stops at " kB", giving 1234.
    while (std::getline(status, line))
        if (line.compare(0, std::strlen(key), key) == 0) return std::atol(line.c_str() + std::strlen(key) + 1);
    // Reached when the file can't be read or has no such line; BM_WriteFloatEntry then leaves its
    // peak unchanged.
    return -1;
}

void BM_MemcpyFloatEntry(benchmark::State& state)
{
    XQFloatArray const& values = BenchFloats();
    // The vector zeroes its elements here, so the target's pages are already touched when the
    // timing starts.
    std::vector<float> target(kBenchFloats);
    for (auto _ : state)
    {
        std::memcpy(target.data(), values.GetData(), sizeof(float) * kBenchFloats);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(sizeof(float)) * kBenchFloats);
}
BENCHMARK(BM_MemcpyFloatEntry)->Unit(benchmark::kMillisecond);

void BM_ReadFloatEntry(benchmark::State& state)
{
    const bool protect = state.range(0) != 0;
    // Fetched ahead of the loop, which keeps writing the container out of the measured time.
    XQFxZipMemFile* mem = BenchContainer(protect);
    state.counters["archive_MiB"] = static_cast<double>(mem->Length()) / (1 << 20);
    for (auto _ : state)
    {
        // A fresh access and a fresh array in each iteration, so the time covers opening, the
        // password and the allocation as well as the read.
        XQFxAccess access;
        access.Open(mem, XQ_ZIP_READ_ONLY);
        if (protect) access.SetPassword(kBenchPassword);
        XQFloatArray values;
        if (!access.ReadDataFloat(XQString(L"Database001\\Values.dat"), &values) || values.GetNumItems() != kBenchFloats)
        {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(values.GetData());
    }
    // Counts the floats delivered, 64 MiB per iteration, not the compressed bytes; this keeps the
    // rate comparable with that of the memcpy.
    state.SetBytesProcessed(state.iterations() * int64_t(sizeof(float)) * kBenchFloats);
    state.SetLabel(protect ? "password" : "plain");
}
BENCHMARK(BM_ReadFloatEntry)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_WriteFloatEntry(benchmark::State& state)
{
    const bool protect = state.range(0) != 0;
    // Builds the shared array now; otherwise the first iteration would include it in both its time
    // and its peak.
    BenchFloats();
    double peakMiB = 0.0;
    for (auto _ : state)
    {
        // Reset the high-water mark to the current resident size, then measure above it.
        if (FILE* f = std::fopen("/proc/self/clear_refs", "w"))
        {
            std::fputs("5", f);
            std::fclose(f);
        }
        const long before = BenchStatusKb("VmRSS:");
        // Local to the iteration, so each write starts with a new container and gives up its
        // reference before the next baseline is taken.
        BenchMemFile mem;
        if (!BenchWrite(mem.p, protect))
        {
            state.SkipWithError("write failed");
            break;
        }
        const long peak = BenchStatusKb("VmHWM:");
        // Keeps the largest iteration. With 100000 kB before and a mark of 165536 kB, the
        // difference of 65536 kB gives 64 MiB.
        if (before >= 0 && peak >= 0) peakMiB = std::max(peakMiB, static_cast<double>(peak - before) / 1024.0);
    }
    state.counters["peak_above_MiB"] = peakMiB;
    state.SetBytesProcessed(state.iterations() * int64_t(sizeof(float)) * kBenchFloats);
    state.SetLabel(protect ? "password" : "plain");
}
BENCHMARK(BM_WriteFloatEntry)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Includes the main document, which is why the loops over data entries run from 1 to 39.
const int kBenchLoadEntries = 40;

XQString BenchLoadEntryName(int e)
{
    return XQString::MakeForm("Database001\\Block%03d.dat", e);
}

// The container of 40 entries with floatsPerEntry floats in each data entry, made once per kind.
XQFxZipMemFile* BenchLoadContainer(bool protect, int floatsPerEntry)
{
    static std::map<std::pair<bool, int>, std::unique_ptr<BenchMemFile>> made;
    // Inserts an empty holder for a new key. It is filled below and emptied again on failure, so a
    // failed kind returns null and is retried on the next call.
    std::unique_ptr<BenchMemFile>& m = made[std::make_pair(protect, floatsPerEntry)];
    if (!m)
    {
        zrf::LogManager::instance()->setLevelRecursive("orv", 1);
        m.reset(new BenchMemFile);
        XQFxAccess access;
        bool ok = access.Open(m->p, XQ_ZIP_CREATE) && (!protect || access.SetPassword(kBenchPassword));
        const std::string main = "<?xml version=\"1.0\"?>\n<XQF><FileInfo/><Cases/><Databases/></XQF>\n";
        ok = ok && access.WriteDataRaw(XQString(L"XQF.xml"), main.data(), static_cast<unsigned int>(main.size()), true);
        XQFloatArray values;
        values.AllocForOverwrite(floatsPerEntry);
        for (int e = 1; ok && e < kBenchLoadEntries; ++e)
        {
            // The term 37 * e shifts the phase, so entries differ: the first item has sin(0.37) in
            // entry 1 and sin(0.74) in entry 2.
            for (int i = 0; i < floatsPerEntry; ++i) values[i] = 10.0f * std::sin(0.01f * static_cast<float>(i + 37 * e)) + static_cast<float>(i % 97);
            ok = access.WriteDataFloat(BenchLoadEntryName(e), values);
        }
        if (!(ok && access.Close())) m.reset();
    }
    return m ? m->p : nullptr;
}

double BenchMin(std::vector<double> const& v) { return *std::min_element(v.begin(), v.end()); }
double BenchMax(std::vector<double> const& v) { return *std::max_element(v.begin(), v.end()); }

// Arguments: password (0 or 1) and floats per data entry.
void BM_LoadContainerOf40Entries(benchmark::State& state)
{
    const bool protect = state.range(0) != 0;
    const int floatsPerEntry = static_cast<int>(state.range(1));
    XQFxZipMemFile* mem = BenchLoadContainer(protect, floatsPerEntry);
    if (!mem)
    {
        state.SkipWithError("container not written");
        return;
    }
    for (auto _ : state)
    {
        XQFxAccess access;
        // IsPasswordValid is asked of the plain container as well, so the load relies on it
        // returning true there.
        bool ok = access.Open(mem, XQ_ZIP_READ_ONLY) && (!protect || access.SetPassword(kBenchPassword)) && access.IsPasswordValid();
        for (int i = 0; ok && i < 14; ++i)
        {
            XQFxZipRawData raw;
            ok = access.ReadDataRaw(XQString(L"XQF.xml"), &raw);
        }
        for (int e = 1; ok && e < kBenchLoadEntries; ++e)
        {
            XQFloatArray values;
            // Checks the number of items only; the values themselves are not compared.
            ok = access.ReadDataFloat(BenchLoadEntryName(e), &values) && values.GetNumItems() == floatsPerEntry;
        }
        if (!ok)
        {
            state.SkipWithError("load failed");
            break;
        }
    }
    state.counters["archive_KiB"] = static_cast<double>(mem->Length()) / 1024.0;
    state.SetLabel(protect ? "password" : "plain");
}
// The second argument counts floats: 16384 * 4 bytes are 64 KiB and 65536 * 4 are 256 KiB.
// Repetitions share the container made by the first one, and min and max are computed over the
// nine repetition results.
BENCHMARK(BM_LoadContainerOf40Entries)
    ->Args({0, 16384})
    ->Args({1, 16384})
    ->Args({0, 65536})
    ->Args({1, 65536})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->ComputeStatistics("min", BenchMin)
    ->ComputeStatistics("max", BenchMax);

} // namespace
