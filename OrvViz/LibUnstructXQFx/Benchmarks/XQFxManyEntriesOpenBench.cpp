// Opening a container whose directory holds many entries, as the program opens a file, beside the small container it
// grows from in the same run: the container check and the encryption check, the case browser's access (kept open),
// the data source's container check and the reader's open, within one sharing scope. The large container is the
// reader's fixture A with 100,000 further result-values blocks (an XML entry and a data entry each) listed in its
// table of contents, which nothing of the open reads. Counters: entries, directory reads per open, and the peak
// resident memory of an open above what was resident before it.

#include "LibCore/zrfLogManager.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQHugePageBuffers.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"
#include "LibUnstructXQFx/Zip/XQFxZipArchive.h"
#include "LibUnstructXQFx/Zip/XQFxZipDirectory.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kManyEntriesBlocks = 100000;
constexpr int kManyEntriesFirstID = 1000000;

// The fixture written on first use into a temporary file, removed at exit; an empty path when writing failed.
struct ManyEntriesFile
{
    std::string path;
    int64_t entries = 0;

    explicit ManyEntriesFile(int blocks)
    {
        zrf::LogManager::instance()->setLevelRecursive("orv.zrf.unstruct", 1);
        xqfxfixture::FixtureOptions options;
        if (blocks > 0)
        {
            options.extra = [blocks](XQFxDatabase* db, XQFxAccess* access) {
                unsigned char const value[4] = {0, 0, 128, 63};
                for (int k = 0; k < blocks; ++k)
                {
                    const int id = kManyEntriesFirstID + k;
                    const XQString name = XQString::MakeForm("ResultValues\\ResultValues%.7d", id);
                    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
                    document->createRootElement("ResultValues", id);
                    if (!db->WriteBlock(L"ResultValues", id, name + L".xml", *document, false)) return false;
                    if (!access->WriteDataRaw(db->GetFolder() + L"\\" + name + L".dat", value, sizeof(value), false)) return false;
                }
                return true;
            };
        }
        const std::vector<unsigned char> bytes = xqfxfixture::WriteFixtureA(options);
        path = (std::filesystem::temp_directory_path() / ("orv-xqfx-many-entries-" + std::to_string(blocks) + "-" + std::to_string(::getpid()) + ".xqfx")).string();
        if (bytes.empty() || !xqfxfixture::SaveFixture(bytes, path))
        {
            path.clear();
            return;
        }
        XQFxAccess access;
        int count = 0;
        XQStringArray names;
        if (access.Open(XQString(path.c_str()), XQ_ZIP_READ_ONLY) && access.FindFiles(XQString(), true, &names)) count = names.GetNumItems();
        entries = count;
    }
    ~ManyEntriesFile()
    {
        if (!path.empty()) std::remove(path.c_str());
    }
};

ManyEntriesFile const& ManyEntriesContainer(bool many)
{
    static ManyEntriesFile control(0);
    static ManyEntriesFile large(kManyEntriesBlocks);
    return many ? large : control;
}

// The program's open of the file at this layer; false when a step fails.
bool ManyEntriesOpen(std::string const& path)
{
    XQFxZipArchive::SharingScope scope;
    const XQString file(path.c_str());
    if (!XQFxAccess::IsXQFxFile(file)) return false;
    {
        XQFxAccess check;
        if (!check.Open(file, XQ_ZIP_READ_ONLY)) return false;
        benchmark::DoNotOptimize(check.IsEncrypted());
    }
    XQFxAccess browser;
    if (!browser.Open(file, XQ_ZIP_READ_ONLY)) return false;
    XQStringArray names;
    names.AddGrow(file);
    XQDataXQFxInterface reader;
    if (!reader.IsDatabase(names) || !reader.Open(names, nullptr, nullptr)) return false;
    return reader.Close();
}

// range(0): 0 the small control, 1 the container of many entries.
void BM_ManyEntriesOpen(benchmark::State& state)
{
    ManyEntriesFile const& container = ManyEntriesContainer(state.range(0) != 0);
    state.SetLabel(state.range(0) ? "many entries" : "control");
    if (container.path.empty())
    {
        state.SkipWithError("the container could not be written");
        return;
    }
    double peakMB = 0.0;
    uint64_t reads = 0;
    int64_t opens = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        XQReturnFreedMemory();
        const double before = XQHexModelBench::StatusKB("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";
        const uint64_t readsBefore = XQFxZipDirectory::ReadCount();
        state.ResumeTiming();
        if (!ManyEntriesOpen(container.path))
        {
            state.SkipWithError("the open failed");
            return;
        }
        state.PauseTiming();
        reads += XQFxZipDirectory::ReadCount() - readsBefore;
        ++opens;
        peakMB = std::max(peakMB, (XQHexModelBench::StatusKB("VmHWM") - before) / 1024.0);
        state.ResumeTiming();
    }
    state.counters["entries"] = static_cast<double>(container.entries);
    state.counters["directory_reads_per_open"] = opens ? static_cast<double>(reads) / static_cast<double>(opens) : 0.0;
    state.counters["peak_MB"] = peakMB;
}
BENCHMARK(BM_ManyEntriesOpen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
