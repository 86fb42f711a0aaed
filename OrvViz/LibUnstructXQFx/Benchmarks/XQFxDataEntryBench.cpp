// Decoding the data entries of a 1,000,000-hexahedron model (8,000,000 connectivity integers, 1,030,301
// node vectors, one per-node float scalar) from an in-memory container, binary and text, next to a
// memcpy of the decoded bytes. Entries are stored uncompressed so that the figures show the decoding.

#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int kEntryBenchCells = 100; // 100^3 hexahedra
constexpr int kEntryBenchNodesPerSide = kEntryBenchCells + 1;
constexpr int kEntryBenchNodes = kEntryBenchNodesPerSide * kEntryBenchNodesPerSide * kEntryBenchNodesPerSide;
constexpr int kEntryBenchConnects = 8 * kEntryBenchCells * kEntryBenchCells * kEntryBenchCells;

struct EntryBenchModel
{
    XQIntArray connects;
    XQVectorFloatArray nodes;
    XQFloatArray scalar;
};

// Built on the first call and then shared, so the binary and text containers hold the same values.
// That call comes from the container's constructor, before the timed loop starts.
EntryBenchModel const& EntryBenchData()
{
    static EntryBenchModel model = [] {
        EntryBenchModel m;
        const int n = kEntryBenchNodesPerSide;
        m.nodes.AllocForOverwrite(kEntryBenchNodes);
        m.scalar.AllocForOverwrite(kEntryBenchNodes);
        // The running index i advances with l fastest, then j, then k. The connectivity below
        // computes its node numbers from the same order.
        for (int k = 0, i = 0; k < n; ++k)
            for (int j = 0; j < n; ++j)
                for (int l = 0; l < n; ++l, ++i)
                {
                    m.nodes[i] = XQVectorFloat(0.013f * static_cast<float>(l), 0.017f * static_cast<float>(j), 0.019f * static_cast<float>(k));
                    m.scalar[i] = 100.0f * std::sin(0.001f * static_cast<float>(i));
                }
        m.connects.AllocForOverwrite(kEntryBenchConnects);
        int c = 0;
        for (int k = 0; k < kEntryBenchCells; ++k)
            for (int j = 0; j < kEntryBenchCells; ++j)
                for (int l = 0; l < kEntryBenchCells; ++l)
                {
                    // Index of the cell's lowest corner. One step in l adds 1, in j adds n = 101
                    // and in k adds n * n = 10201, so cell (1, 1, 1) has base (101 + 1) * 101 + 1
                    // = 10303.
                    const int base = (k * n + j) * n + l;
                    const int corners[8] = {base, base + 1, base + n + 1, base + n, base + n * n, base + n * n + 1, base + n * n + n + 1, base + n * n + n};
                    // Connectivity is stored one-based: the corner with index 10303 is written as
                    // 10304.
                    for (int v : corners) m.connects[c++] = v + 1;
                }
        return m;
    }();
    return model;
}

// Writes the model into a memory archive, closes it and opens the same memory again for reading,
// so the benchmark decodes entries from a finished container.
struct EntryBenchContainer
{
    explicit EntryBenchContainer(bool ascii) : mem(new XQFxZipMemFile)
    {
        // The raw pointer needs a reference of its own: the archive must outlive the Close()
        // between writing and reading. The destructor gives this reference back.
        mem->addRef();
        access.Open(mem, XQ_ZIP_CREATE);
        access.SetArchiveParameters(0, 7, 65536, 65536);
        zrf::ref<zrf::XmlDocument> main = access.CreateMainDocument("bench", "bench", 1);
        access.WriteMainDocumentFile(main.p());
        XQFxDatabase db(&access);
        // Has to be set before the entries are written, since it decides whether they become text
        // or binary.
        db.SetWriteASCIIDataFiles(ascii);
        db.Create("bench", 1, "", XQ_SIMULATION_STRUCTURAL, XQ_SOLUTION_STATIC, "");
        EntryBenchModel const& m = EntryBenchData();
        db.WriteDataInt("connects", m.connects, 8);
        db.WriteDataVector("nodes", m.nodes);
        db.WriteDataFloat("scalar", m.scalar);
        // Comes after the entries and before the archive is closed, so that the database parsed
        // below can list them.
        db.WriteTOC();
        access.Close();
        access.Open(mem, XQ_ZIP_READ_ONLY);
        database = std::make_unique<XQFxDatabase>(&access);
        XQFxInfoDatabase info;
        // The 1 is the ID given to Create() above; the lookup supplies the name of the XML file
        // that Parse() reads.
        access.GetDatabaseByID(1, &info);
        database->Parse(info.m_xmlFile, nullptr);
        // Entries are written under bare names but read by full name, so "connects" is read back
        // as "connects.dat" or "connects.txt".
        extension = ascii ? ".txt" : ".dat";
    }
    ~EntryBenchContainer()
    {
        // The database works through a pointer to access, so it has to go before access is closed;
        // leaving it to member destruction would be too late.
        database.reset();
        access.Close();
        mem->release();
    }
    XQFxZipMemFile* mem;
    XQFxAccess access;
    std::unique_ptr<XQFxDatabase> database;
    XQString extension;
};

// Decoded size of one pass: 4 bytes per connectivity integer and 16 per node (12 for the vector, 4
// for the scalar), so 32,000,000 + 16,484,816 = 48,484,816 bytes.
constexpr int64_t kEntryBenchBytes = static_cast<int64_t>(kEntryBenchConnects) * 4 + static_cast<int64_t>(kEntryBenchNodes) * 16;

void BM_DataEntryDecode(benchmark::State& state)
{
    // Writing and parsing the container happen here, outside the timed loop.
    EntryBenchContainer container(state.range(0) != 0);
    XQIntArray connects;
    XQVectorFloatArray nodes;
    XQFloatArray scalar;
    for (auto _ : state)
    {
        // Each read is given the number of values the model holds, and a failed read skips the
        // ones after it.
        bool ok = container.database->ReadDataInt(XQString("connects") + container.extension, &connects, kEntryBenchConnects);
        ok = ok && container.database->ReadDataVector(XQString("nodes") + container.extension, &nodes, kEntryBenchNodes);
        ok = ok && container.database->ReadDataFloat(XQString("scalar") + container.extension, &scalar, kEntryBenchNodes);
        if (!ok) state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(connects.GetData());
    }
    // Counts decoded bytes rather than entry sizes, so the text, binary and memcpy rates compare
    // directly: a pass of 10 ms is about 4.8 GB/s in each of them.
    state.SetBytesProcessed(state.iterations() * kEntryBenchBytes);
    state.SetLabel(state.range(0) ? "text" : "binary");
}
BENCHMARK(BM_DataEntryDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DataEntryMemcpy(benchmark::State& state)
{
    // Both buffers are filled on construction, so their pages are already in memory and the loop
    // times the copy alone.
    std::vector<unsigned char> source(static_cast<size_t>(kEntryBenchBytes), 1);
    std::vector<unsigned char> target(static_cast<size_t>(kEntryBenchBytes));
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::DoNotOptimize(target.data());
    }
    state.SetBytesProcessed(state.iterations() * kEntryBenchBytes);
}
BENCHMARK(BM_DataEntryMemcpy)->Unit(benchmark::kMillisecond);

} // namespace
