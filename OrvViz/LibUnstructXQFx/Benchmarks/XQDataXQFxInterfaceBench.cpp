// Loading a container of 1,000,000 hexahedra (101^3 nodes with user IDs, binary data entries) into a results
// database through the container reader: open, metadata and, for 10 states, the geometry, one per-node scalar
// and one relative displacement. The same model as the block-file reader's LoadTenStates benchmark; once
// without and once with a password. Counters: the container's size, the peak resident memory of a load above
// what was resident before it, and the memory the loaded model keeps.

#include "LibCore/zrfLogManager.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructXQFx/Tests/XQFxTestDatabaseWriter.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxStateInfoBlock.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int CONTAINER_CELLS_PER_EDGE = 100;
constexpr int CONTAINER_NUM_STATES = 10;
constexpr int CONTAINER_SCALAR_ID = 1;
constexpr int CONTAINER_DISPLACEMENT_ID = 2;
char const* const CONTAINER_PASSWORD = "Bench-Secret-7";

template <class BLOCK>
bool ContainerWrite(XQFxDatabase* db, int id, std::function<bool(BLOCK*)> const& fill)
{
    zrf::ref<BLOCK> block(new BLOCK(db, id));
    return fill(block.p()) && block->WriteBlock();
}

// Writes the model: node IDs i + 1, hexahedra given by node IDs, per state one scalar and one displacement
// values block on the node block.
bool WriteContainerModel(std::string const& path, bool protect)
{
    xqfxtest::DatabaseWriterOptions options;
    if (protect) options.password = CONTAINER_PASSWORD;
    xqfxtest::DatabaseWriter writer(options);
    XQFxDatabase* db = writer.Writer();
    int const n = CONTAINER_CELLS_PER_EDGE;
    int const p = n + 1;
    int const numNodes = p * p * p;
    bool ok = ContainerWrite<XQFxNodeBlock>(db, 1, [&](XQFxNodeBlock* nodes) {
        std::vector<float> xyz(static_cast<size_t>(numNodes) * 3);
        std::vector<int> ids(static_cast<size_t>(numNodes));
        for (int i = 0; i < numNodes; ++i)
        {
            xyz[3 * static_cast<size_t>(i)] = static_cast<float>(i % p);
            xyz[3 * static_cast<size_t>(i) + 1] = static_cast<float>((i / p) % p);
            xyz[3 * static_cast<size_t>(i) + 2] = static_cast<float>(i / (p * p));
            ids[static_cast<size_t>(i)] = i + 1;
        }
        return nodes->SetNodes(xyz.data(), numNodes, ids.data());
    });
    ok = ok && ContainerWrite<XQFxElementBlock>(db, 1, [&](XQFxElementBlock* elements) {
        elements->SetNodeBlockID(1);
        elements->SetElementNodeIDMapping(true);
        auto* group = new XQFxElementBlockGroup;
        group->m_elementType = XQFEM_HEXAHEDRONS;
        group->m_numElements = n * n * n;
        group->m_connects.Alloc(n * n * n * 8, -1, true);
        int* c = group->m_connects.GetData();
        auto node = [p](int x, int y, int z) { return 1 + x + p * (y + p * z); };
        for (int z = 0; z < n; ++z)
            for (int y = 0; y < n; ++y)
                for (int x = 0; x < n; ++x)
                {
                    int const hex[8] = {node(x, y, z),     node(x + 1, y, z),     node(x + 1, y + 1, z),     node(x, y + 1, z),
                                        node(x, y, z + 1), node(x + 1, y, z + 1), node(x + 1, y + 1, z + 1), node(x, y + 1, z + 1)};
                    for (int k = 0; k < 8; ++k) *c++ = hex[k];
                }
        if (elements->AddElementGroup(group)) return true;
        delete group;
        return false;
    });
    ok = ok && ContainerWrite<XQFxGeometryBlock>(db, 1, [](XQFxGeometryBlock* geometry) {
        auto* state = new XQFxGeometryState(1, 1);
        state->AddGeometryPart(0, XQFxGeometryPart(1, 1, XQFX_BLOCK_ELEMENTS));
        return geometry->AddState(state);
    });
    ok = ok && ContainerWrite<XQFxGeometryInfoBlock>(db, 1, [](XQFxGeometryInfoBlock* info) {
        info->SetGeometryCountPerState(1);
        XQFxGeometryInfo parts;
        parts.AddPartInfo(1, -1, "Cube", false);
        info->SetGeometryInfo(0, parts);
        return true;
    });
    ok = ok && ContainerWrite<XQFxStateInfoBlock>(db, 1, [](XQFxStateInfoBlock* states) {
        for (int s = 1; s <= CONTAINER_NUM_STATES; ++s)
        {
            auto* info = new XQFxStateInfo;
            info->m_stateID = s;
            info->m_name = XQString::MakeForm("Time %d", s);
            info->m_refValue = static_cast<float>(s);
            info->m_polygonModel = false;
            states->AddStateInfo(info);
        }
        return true;
    });
    std::vector<float> values(static_cast<size_t>(numNodes));
    std::vector<float> vectors(static_cast<size_t>(numNodes) * 3);
    std::vector<XQFxResultState*> scalarStates;
    std::vector<XQFxResultState*> displacementStates;
    for (int s = 1; s <= CONTAINER_NUM_STATES && ok; ++s)
    {
        for (int i = 0; i < numNodes; ++i)
        {
            values[static_cast<size_t>(i)] = static_cast<float>(s) + 0.001f * static_cast<float>(i % 1000);
            vectors[3 * static_cast<size_t>(i)] = 0.01f * static_cast<float>(s);
            vectors[3 * static_cast<size_t>(i) + 1] = 0.0f;
            vectors[3 * static_cast<size_t>(i) + 2] = 0.001f * static_cast<float>(i % 100);
        }
        ok = ContainerWrite<XQFxResultValuesBlock>(db, 2 * s - 1, [&](XQFxResultValuesBlock* block) {
                 block->SetMapToBlockID(1);
                 block->SetDimension(1);
                 return block->SetResults(values.data(), numNodes, nullptr);
             }) &&
             ContainerWrite<XQFxResultValuesBlock>(db, 2 * s, [&](XQFxResultValuesBlock* block) {
                 block->SetMapToBlockID(1);
                 block->SetDimension(3);
                 return block->SetResults(vectors.data(), 3 * numNodes, nullptr);
             });
        auto* scalarState = new XQFxResultState(s);
        scalarState->m_valueBlockIDs.AddGrow(2 * s - 1);
        scalarStates.push_back(scalarState);
        auto* displacementState = new XQFxResultState(s);
        displacementState->m_valueBlockIDs.AddGrow(2 * s);
        displacementStates.push_back(displacementState);
    }
    ok = ok && ContainerWrite<XQFxResultBlock>(db, 1, [&](XQFxResultBlock* result) {
        result->SetName("Temperature");
        result->SetResultType(XQ_RESTYPE_SCALAR);
        result->SetResultMapping(XQFEM_RESMAPPING_NODES);
        result->SetResultID(XQResultID(CONTAINER_SCALAR_ID, -1));
        for (XQFxResultState* state : scalarStates) result->AddState(state);
        scalarStates.clear();
        return true;
    });
    ok = ok && ContainerWrite<XQFxResultBlock>(db, 2, [&](XQFxResultBlock* result) {
        result->SetName("Displacement");
        result->SetResultType(XQ_RESTYPE_DISPLACEMENT);
        result->SetResultMapping(XQFEM_RESMAPPING_NODES);
        result->SetResultID(XQResultID(CONTAINER_DISPLACEMENT_ID, -1));
        result->SetRelativeDisplacementResults(true);
        for (XQFxResultState* state : displacementStates) result->AddState(state);
        displacementStates.clear();
        return true;
    });
    for (XQFxResultState* state : scalarStates) delete state;
    for (XQFxResultState* state : displacementStates) delete state;
    std::vector<float>().swap(values);
    std::vector<float>().swap(vectors);

    zrf::ref<zrf::XmlDocument> caseDocument = zrf::XmlDocument::create();
    zrf::XmlElement* root = caseDocument->createRootElement("Case", 1, XQString(XQFX_NAMESPACE_URI));
    root->setAttributeString("Name", "Case 1");
    root->setAttributeInt("DatabaseID", options.databaseId);
    root->setAttributeString("Folder", "Case001");
    root->setAttributeString("FullDatabase", "true");
    ok = ok && writer.Access()->AddCase(caseDocument.p(), false);
    return ok && writer.Reopen(true) && writer.MemFile()->Save(XQString(path.c_str()));
}

// A container written on first use and removed at exit.
struct ContainerFile
{
    std::string m_path;
    ContainerFile(char const* stem, bool protect)
    {
        zrf::LogManager::instance()->setLevelRecursive("orv.zrf.unstruct", 1);
        m_path = (std::filesystem::temp_directory_path() / (std::string(stem) + ".xqfx")).string();
        if (!WriteContainerModel(m_path, protect))
        {
            std::remove(m_path.c_str());
            m_path.clear();
        }
    }
    ~ContainerFile()
    {
        if (!m_path.empty()) std::remove(m_path.c_str());
    }
};

std::string const& ContainerModel(bool protect)
{
    static ContainerFile plain("xqfx-bench-reader", false);
    static ContainerFile protectedFile("xqfx-bench-reader-protected", true);
    return protect ? protectedFile.m_path : plain.m_path;
}

// Open, metadata and the 10 states; range(0) 1 with the password.
void BM_LoadContainerTenStates(benchmark::State& state)
{
    bool const protect = state.range(0) != 0;
    std::string const& path = ContainerModel(protect);
    if (path.empty())
    {
        state.SkipWithError("fixture not written");
        return;
    }
    int64_t const fileSize = static_cast<int64_t>(std::filesystem::file_size(path));
    XQResultIDArray scalars;
    scalars.AddGrow(XQResultID(CONTAINER_SCALAR_ID, -1));
    XQIntArray displacements;
    displacements.AddGrow(CONTAINER_DISPLACEMENT_ID);
    XQStateSpec spec;
    spec.m_pScalarResultIDs = &scalars;
    spec.m_pDisplacementResultIDs = &displacements;
    double peakMB = 0.0;
    double residentMB = 0.0;
    double bestSeconds = 1e30;
    for (auto _ : state)
    {
        malloc_trim(0);
        double const before = XQHexModelBench::StatusKB("VmRSS");
        std::ofstream("/proc/self/clear_refs") << "5";
        auto const start = std::chrono::steady_clock::now();
        auto* reader = new XQDataXQFxInterface;
        if (protect) reader->SetPassword(CONTAINER_PASSWORD);
        zrf::ref<XQDatabase> database(new XQDatabase(reader));
        database->SetFilename(XQString(path.c_str()));
        XQError error;
        if (!database->Open(nullptr, &error))
        {
            state.SkipWithError("open failed");
            return;
        }
        for (int s = 1; s <= CONTAINER_NUM_STATES; ++s)
        {
            if (!database->AddState(s, spec, false, nullptr, &error))
            {
                state.SkipWithError("state load failed");
                return;
            }
        }
        bestSeconds = std::min(bestSeconds, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        peakMB = (XQHexModelBench::StatusKB("VmHWM") - before) / 1024.0;
        malloc_trim(0);
        residentMB = (XQHexModelBench::StatusKB("VmRSS") - before) / 1024.0;
        benchmark::DoNotOptimize(database->GetNumStates());
    }
    state.SetBytesProcessed(fileSize * state.iterations());
    state.counters["FileMB"] = static_cast<double>(fileSize) / (1024.0 * 1024.0);
    state.counters["BestS"] = bestSeconds;
    state.counters["PeakMB"] = peakMB;
    state.counters["ResidentMB"] = residentMB;
}

} // namespace

BENCHMARK(BM_LoadContainerTenStates)->Arg(0)->Arg(1)->Unit(benchmark::kSecond)->Iterations(3);
