// One state load of a compressed container with every result it lists, stored and derived, beside the floor of
// that load: each data entry the load needs inflated once. The model: 30^3 hexahedra (29,791 nodes), one state
// of a per-node scalar, a per-node vector, a relative displacement and a per-element tensor; what derives from
// them (the vector's components, the tensor's components, principal values and vectors, the displacement's
// vector and components) is requested with them. Counter "inflations": the data entries inflated per load.

#include "LibCore/zrfLogManager.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQResultID.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Benchmarks/XQReaderRoadBench.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructXQFx/Benchmarks/XQFxContainerModelBench.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxTestDatabaseWriter.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxStateInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipRawData.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

using XQFxContainerModelBench::AddFullCase;
using XQFxContainerModelBench::ContainerWrite;
using XQFxContainerModelBench::WriteHexMesh;

constexpr int kCellsPerEdge = 30;

// One values block (ID valuesID, dimension values per item) and its result block of one state.
bool StateLoadWriteResult(XQFxDatabase* db, int valuesID, int mapTo, int dimension, std::vector<float> const& values, char const* name,
                          XQFEMResultType type, XQFEMResultMappingType mapping)
{
    return ContainerWrite<XQFxResultValuesBlock>(db, valuesID, [&](XQFxResultValuesBlock* block) {
               block->SetMapToBlockID(mapTo);
               block->SetDimension(dimension);
               return block->SetResults(values.data(), static_cast<int>(values.size()), nullptr);
           }) &&
           ContainerWrite<XQFxResultBlock>(db, valuesID, [&](XQFxResultBlock* result) {
               result->SetName(name);
               result->SetResultType(type);
               result->SetResultMapping(mapping);
               result->SetResultID(XQResultID(1, -1));
               result->SetRelativeDisplacementResults(true);
               auto* state = new XQFxResultState(1);
               state->m_valueBlockIDs.AddGrow(valuesID);
               return result->AddState(state);
           });
}

// The model's container (deflated binary entries), written on first use; empty when writing failed.
std::vector<unsigned char> const& StateLoadContainer()
{
    static std::vector<unsigned char> const bytes = [] {
        xqfxtest::DatabaseWriter writer;
        XQFxDatabase* db = writer.Writer();
        int const n = kCellsPerEdge;
        int const p = n + 1;
        int const numNodes = p * p * p;
        int const numElements = n * n * n;
        bool ok = WriteHexMesh(db, n, false);
        ok = ok && ContainerWrite<XQFxStateInfoBlock>(db, 1, [](XQFxStateInfoBlock* states) {
            auto* info = new XQFxStateInfo;
            info->m_stateID = 1;
            info->m_name = XQString(L"Load");
            info->m_refValue = 1.0f;
            info->m_polygonModel = false;
            states->AddStateInfo(info);
            return true;
        });
        std::vector<float> scalars(static_cast<size_t>(numNodes)), vectors(3 * static_cast<size_t>(numNodes));
        std::vector<float> tensors(6 * static_cast<size_t>(numElements));
        for (size_t i = 0; i < scalars.size(); ++i) scalars[i] = 0.001f * static_cast<float>(i % 1000);
        for (size_t i = 0; i < vectors.size(); ++i) vectors[i] = 0.01f * static_cast<float>(i % 97);
        for (size_t i = 0; i < tensors.size(); ++i) tensors[i] = 0.5f * static_cast<float>(i % 89) - 20.0f;
        ok = ok && StateLoadWriteResult(db, 1, 1, 1, scalars, "Temperature", XQ_RESTYPE_SCALAR, XQFEM_RESMAPPING_NODES) &&
             StateLoadWriteResult(db, 2, 1, 3, vectors, "Velocity", XQ_RESTYPE_VECTOR, XQFEM_RESMAPPING_NODES) &&
             StateLoadWriteResult(db, 3, 1, 3, vectors, "Displacement", XQ_RESTYPE_DISPLACEMENT, XQFEM_RESMAPPING_NODES) &&
             StateLoadWriteResult(db, 4, 1, 6, tensors, "Stress", XQ_RESTYPE_TENSOR, XQFEM_RESMAPPING_ELEMENT);
        ok = ok && AddFullCase(writer) && writer.Reopen(true);
        if (!ok) return std::vector<unsigned char>();
        XQFxZipMemFile* mem = writer.MemFile();
        return std::vector<unsigned char>(mem->Bytes(), mem->Bytes() + mem->Length());
    }();
    return bytes;
}

// A results database over the container, its metadata read, and a request of every result it lists.
struct StateLoadRoad
{
    StateLoadRoad()
        : mem(xqfxfixture::NewFixtureMemFile(StateLoadContainer()))
        , reader(new XQDataXQFxInterface)
        , database(new XQDatabase(reader))
    {
        XQError error;
        opened = reader->Open(mem, -1, nullptr, &error) && database->UpdateMetaData(nullptr, &error);
        if (!opened) return;
        XQDatabaseMetaData const* meta = database->GetMetaData();
        for (int i = 0; i < meta->m_scalarInfos.GetSize(); ++i) scalars.AddGrow(XQResultID(meta->m_scalarInfos[i]->m_id, -1));
        for (int i = 0; i < meta->m_vectorInfos.GetSize(); ++i) vectors.AddGrow(XQResultID(meta->m_vectorInfos[i]->m_id, -1));
        for (int i = 0; i < meta->m_tensorInfos.GetSize(); ++i) tensors.AddGrow(XQResultID(meta->m_tensorInfos[i]->m_id, -1));
        for (int i = 0; i < meta->m_displacementInfos.GetSize(); ++i) displacements.AddGrow(meta->m_displacementInfos[i]->m_id);
        spec.m_pScalarResultIDs = &scalars;
        spec.m_pVectorResultIDs = &vectors;
        spec.m_pTensorResultIDs = &tensors;
        spec.m_pDisplacementResultIDs = &displacements;
    }
    ~StateLoadRoad()
    {
        database->Close();
        mem->release();
    }
    StateLoadRoad(StateLoadRoad const&) = delete;
    StateLoadRoad& operator=(StateLoadRoad const&) = delete;

    // The data entries of the container and how often each was inflated so far.
    std::vector<std::pair<XQString, int>> DataEntryInflations() const
    {
        std::vector<std::pair<XQString, int>> entries;
        XQStringArray names;
        XQFxAccess* access = reader->GetAccess();
        if (!access->FindFiles(XQString(), true, &names)) return entries;
        for (int i = 0; i < names.GetNumItems(); ++i)
        {
            std::wstring const name(~names[i]);
            if (name.size() > 4 && name.compare(name.size() - 4, 4, L".dat") == 0)
                entries.emplace_back(names[i], access->GetEntryReads(names[i]).inflations);
        }
        return entries;
    }

    XQFxZipMemFile* mem;
    XQDataXQFxInterface* reader;
    zrf::ref<XQDatabase> database;
    XQResultIDArray scalars, vectors, tensors;
    XQIntArray displacements;
    XQStateSpec spec;
    bool opened = false;
};

// Whether the road opened; the benchmark is skipped when not.
bool StateLoadOpened(benchmark::State& state, StateLoadRoad const& road)
{
    if (!road.opened) state.SkipWithError("container not written or not opened");
    return road.opened;
}

// The state loaded again (geometry and every result) at each iteration.
void BM_StateLoadEveryResult(benchmark::State& state)
{
    zrf::LogManager::instance()->setLevelRecursive("orv.zrf.unstruct", 1);
    StateLoadRoad road;
    if (!StateLoadOpened(state, road)) return;
    auto const before = road.DataEntryInflations();
    for (auto _ : state)
    {
        XQError error;
        if (!road.database->AddState(1, road.spec, true, nullptr, &error))
        {
            state.SkipWithError("state load failed");
            return;
        }
    }
    auto const after = road.DataEntryInflations();
    int inflations = 0;
    for (size_t i = 0; i < after.size(); ++i) inflations += after[i].second - before[i].second;
    state.counters["inflations"] = static_cast<double>(inflations) / static_cast<double>(state.iterations());
    state.counters["entries"] = static_cast<double>(after.size());
}

// The floor: each data entry of the container (those one load needs) inflated once.
void BM_StateLoadEntriesInflatedOnce(benchmark::State& state)
{
    zrf::LogManager::instance()->setLevelRecursive("orv.zrf.unstruct", 1);
    StateLoadRoad road;
    if (!StateLoadOpened(state, road)) return;
    auto const entries = road.DataEntryInflations();
    XQFxAccess* access = road.reader->GetAccess();
    for (auto _ : state)
    {
        for (auto const& entry : entries)
        {
            XQFxZipRawData raw;
            if (!access->ReadDataRaw(entry.first, &raw))
            {
                state.SkipWithError("entry not read");
                return;
            }
            benchmark::DoNotOptimize(raw.DataPtr());
        }
    }
    state.counters["inflations"] = static_cast<double>(entries.size());
}

} // namespace

BENCHMARK(BM_StateLoadEveryResult)->Apply(XQReaderRoadBench::TenRepetitions);
BENCHMARK(BM_StateLoadEntriesInflatedOnce)->Apply(XQReaderRoadBench::TenRepetitions);
