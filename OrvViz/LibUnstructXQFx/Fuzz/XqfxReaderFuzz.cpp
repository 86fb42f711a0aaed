// libFuzzer target of the container reader: the input is opened from memory as a container, once without and
// (when it has encrypted entries) once with the fixtures' password. The first case and every further listed
// case (up to a bound, reached by switching cases) are read through the results database: metadata, the
// geometry and every result of every kind (derived ones included), transformations, visibility and sets of
// every state; then value queries with and without geometry, result ranges, 2D plots, case properties with
// their images, legacy properties and particle traces; the precomputed cutting planes, isosurfaces and isovolumes
// are registered with the frame set's managers and every one of them (and every precomputed cut surface) is read
// in every state its block lists; at the end a database switch and a reload.
// A custom mutator (XqfxEntryMutator, shared with the SDK's container source target) changes the content of
// single entries and writes the container again, so that mutations reach the documents and data entries past
// the archive's checksums.
//
// XQFX_FUZZ_WRITE_SEEDS=<folder> makes the target write its seed containers (the reader's test fixtures:
// binary and text, without and with password, with and without table of contents, older geometry form) into
// the folder and exit. The precomputed-feature fixtures and the hostile fixtures (damaged files found on this
// road, each of which must load or fail at once) are among them.

#include "LibCore/zrfLogManager.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQImageCollection.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataFEMModelInfo.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataSetInfo.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDataTransformationInfo.h"
#include "LibUnstructGrid/Data/XQDataValueCollection.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQFEMQuerySpec.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Derived/XQCutPlaneGrid.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceResult.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQFEMGeometryItem.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructXQFx/Tests/XQFxPrecomputedFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoCase.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedCuttingPlaneBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsosurfaceBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsovolumeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include "XqfxEntryMutator.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Bounds that keep one input's work small; the formats' own limits are what is being tested.
const int kReaderFuzzMaxCases = 4;
const int kReaderFuzzMaxStates = 8;
const int kReaderFuzzMaxIDs = 16;

void ReaderFuzzAddResultIDs(XQDataResultInfoINPArray const& infos, XQResultIDArray* ids)
{
    for (int i = 0; i < infos.GetSize() && i < kReaderFuzzMaxIDs; ++i)
    {
        XQDataResultInfo const* info = infos[i];
        if (!info) continue;
        if (info->m_sectionIDs.GetNumItems() == 0) ids->AddGrow(XQResultID(info->m_id, -1));
        for (int s = 0; s < info->m_sectionIDs.GetNumItems() && s < 4; ++s) ids->AddGrow(XQResultID(info->m_id, info->m_sectionIDs[s]));
    }
}

template <class INFOS>
void ReaderFuzzAddIDs(INFOS const& infos, XQIntArray* ids)
{
    for (int i = 0; i < infos.GetSize() && i < kReaderFuzzMaxIDs; ++i)
        if (infos[i]) ids->AddGrow(infos[i]->m_id);
}

// Queries the first results of a kind at the first items of the state's first part, with and without the geometry.
void ReaderFuzzQuery(XQDataXQFxInterface* reader, XQDataResultInfoINPArray const& infos, XQFEMResultType type, int stateID, XQDataFEMGeometry* geometry)
{
    if (infos.GetSize() == 0 || !infos[0]) return;
    XQFEMQuerySpec spec;
    spec.m_femModelID = 0;
    spec.m_resultType = type;
    spec.m_resultMapping = infos[0]->m_resultMapping == XQFEM_RESMAPPING_UNKNOWN ? XQFEM_RESMAPPING_NODES : infos[0]->m_resultMapping;
    spec.m_resultIDs.AddGrow(infos[0]->m_id);
    if (infos.GetSize() > 1 && infos[1]) spec.m_resultIDs.AddGrow(infos[1]->m_id);
    spec.m_stateIDs.AddGrow(stateID);
    XQFEMGeometryItemArray items;
    XQDataFEMPart const* part = geometry && geometry->GetNumParts() > 0 ? geometry->GetPart(0) : nullptr;
    const int partID = part ? part->GetID() : 1;
    for (int i = 0; i < 3; ++i) items.Add(XQFEMGeometryItem(XQIndexID(-1, partID), XQIndexID(-1, i + 1), static_cast<unsigned char>(i)));
    items.Add(XQFEMGeometryItem(XQIndexID(0, partID), XQIndexID(1, -1), 0));
    spec.SetItems(items);
    XQDataValueCollection values;
    XQError error;
    reader->Query(spec, &values, nullptr, &error);
    spec.SetFEMGeometry(geometry);
    reader->Query(spec, &values, nullptr, &error);
}

// The state IDs a precomputed block lists (at most kReaderFuzzMaxIDs) and one that none lists.
template <class BLOCK>
std::vector<int> ReaderFuzzBlockStates(BLOCK const* block)
{
    std::vector<int> ids;
    for (int s = 0; block && s < block->GetNumStates() && s < kReaderFuzzMaxIDs; ++s)
        if (block->GetState(s)) ids.push_back(block->GetState(s)->m_stateID);
    ids.push_back(-12345);
    return ids;
}

// One request's results, deleted afterwards.
struct ReaderFuzzFeatureResults
{
    ~ReaderFuzzFeatureResults()
    {
        for (int i = 0; i < array.GetSize(); ++i) delete array[i];
        delete grid;
    }
    XQFeatureExtractionResultPtrArray array;
    XQCutPlaneGrid* grid = nullptr;
};

// Registers the precomputed features of the case with real managers, then reads every registered item (through
// the reader's slots, so current blocks and legacy items alike) and every cut surface in every state its block
// lists, and the legacy items directly.
void ReaderFuzzPrecomputed(XQDataXQFxInterface* reader)
{
    reader->HasPrecomputedCuttingPlanes();
    reader->HasPrecomputedIsosurfaces();
    reader->HasPrecomputedIsovolumes();
    XQCutPlaneManager planes;
    XQIsoSurfaceManager surfaces;
    XQIsoVolumeManager volumes;
    reader->AddPrecomputedCuttingPlanes(&planes);
    reader->AddPrecomputedIsosurfaces(&surfaces);
    reader->AddPrecomputedIsovolumes(&volumes);
    // Registering twice adds nothing.
    reader->AddPrecomputedCuttingPlanes(&planes);

    auto itemStates = [&](XQFxPrecomputedType type, int id) {
        return ReaderFuzzBlockStates(reader->GetPrecomputedItemBlock(type, id));
    };
    for (int i = 0; i < planes.GetNumPlanes() && i < kReaderFuzzMaxIDs; ++i)
    {
        XQCutPlaneParameters const& params = *planes.GetParameters(i);
        XQFxPrecomputedCuttingPlaneBlock* block = reader->GetPrecomputedCuttingPlaneBlock(params.GetID(), nullptr);
        for (int stateID : block ? ReaderFuzzBlockStates(block) : itemStates(XQFX_PRECOMPUTED_CUTPLANE, params.GetID()))
        {
            ReaderFuzzFeatureResults results, legacy;
            XQError error;
            reader->GetCutPlane(params, stateID, &results.array, &results.grid, nullptr, &error);
            reader->GetLegacyCutPlane(params, stateID, &legacy.array, &legacy.grid, nullptr, &error);
        }
    }
    for (int i = 0; i < surfaces.GetNumSurfaces() && i < kReaderFuzzMaxIDs; ++i)
    {
        XQIsoSurfaceParameters const& params = *surfaces.GetParameters(i);
        XQFxPrecomputedIsosurfaceBlock* block = reader->GetPrecomputedIsosurfaceBlock(params.GetID(), nullptr);
        for (int stateID : block ? ReaderFuzzBlockStates(block) : itemStates(XQFX_PRECOMPUTED_ISOSURFACE, params.GetID()))
        {
            ReaderFuzzFeatureResults results, legacy;
            XQError error;
            reader->GetIsoSurface(params, stateID, &results.array, nullptr, &error);
            reader->GetLegacyIsoSurface(params, stateID, &legacy.array, nullptr, &error);
        }
    }
    for (int i = 0; i < volumes.GetNumVolumes() && i < kReaderFuzzMaxIDs; ++i)
    {
        XQIsoVolumeParameters const& params = *volumes.GetParameters(i);
        XQFxPrecomputedIsovolumeBlock* block = reader->GetPrecomputedIsovolumeBlock(params.GetID(), nullptr);
        for (int stateID : block ? ReaderFuzzBlockStates(block) : itemStates(XQFX_PRECOMPUTED_ISOVOLUME, params.GetID()))
        {
            ReaderFuzzFeatureResults results, legacy;
            XQError error;
            reader->GetIsoVolume(params, stateID, &results.array, nullptr, &error);
            reader->GetLegacyIsoVolume(params, stateID, &legacy.array, nullptr, &error);
        }
    }
    XQFxDatabase* database = reader->GetDatabase();
    const int numItems = database ? std::min(database->GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_ITEM), kReaderFuzzMaxIDs) : 0;
    for (int i = 0; i < numItems; ++i)
    {
        auto* item = dynamic_cast<XQFxPrecomputedItemBlock*>(database->GetBlockByIndex(XQFX_BLOCK_PRECOMPUTED_ITEM, i));
        if (!item || !item->ReadBlock() || item->GetItemType() != XQFX_PRECOMPUTED_CUTSURFACE) continue;
        XQCutSurfaceParameters params;
        params.SetID(item->GetItemID());
        for (int stateID : ReaderFuzzBlockStates(item))
        {
            zrf::ref<XQDataPartScalarResult> scalars(new XQDataPartScalarResult);
            zrf::ref<XQDataPartVectorResult> vectors(new XQDataPartVectorResult);
            XQCutSurfaceResult result;
            result.m_scalarResult = scalars.p();
            result.m_vectorResult = vectors.p();
            XQError error;
            reader->GetCutSurface(params, stateID, &result, nullptr, &error);
        }
    }
}

// Reads the reader's current case through the database.
void ReaderFuzzCase(XQDataXQFxInterface* reader, XQDatabase* database)
{
    XQError error;
    reader->GetXQFxInfo();
    reader->IsDisplayModelOnly();
    reader->GetCurrentCaseDescription();
    if (!database->UpdateMetaData(nullptr, &error)) return;
    XQDatabaseMetaData const* meta = database->GetMetaData();

    XQResultIDArray scalars, vectors, tensors, elementResults;
    ReaderFuzzAddResultIDs(meta->m_scalarInfos, &scalars);
    ReaderFuzzAddResultIDs(meta->m_vectorInfos, &vectors);
    ReaderFuzzAddResultIDs(meta->m_tensorInfos, &tensors);
    ReaderFuzzAddResultIDs(meta->m_elementResultInfos, &elementResults);
    XQIntArray displacements, transformations, visibility, sets;
    ReaderFuzzAddIDs(meta->m_displacementInfos, &displacements);
    ReaderFuzzAddIDs(meta->m_transformationInfos, &transformations);
    ReaderFuzzAddIDs(meta->m_visibilityInfos, &visibility);
    ReaderFuzzAddIDs(meta->m_setInfos, &sets);
    XQStateSpec spec;
    spec.m_pScalarResultIDs = &scalars;
    spec.m_pVectorResultIDs = &vectors;
    spec.m_pTensorResultIDs = &tensors;
    spec.m_pElementResultIDs = &elementResults;
    spec.m_pDisplacementResultIDs = &displacements;
    spec.m_pTransformationResultIDs = &transformations;
    spec.m_pVisibilityResultIDs = &visibility;
    spec.m_pSetIDs = &sets;
    std::vector<int> stateIDs;
    for (int s = 0; s < meta->m_stateInfos.GetSize() && s < kReaderFuzzMaxStates; ++s)
        if (meta->m_stateInfos[s]) stateIDs.push_back(meta->m_stateInfos[s]->m_id);
    for (int stateID : stateIDs)
    {
        XQError stateError;
        database->AddState(stateID, spec, false, nullptr, &stateError);
        XQDataFEMModel* model = database->GetFEMModel(stateID, 0);
        XQDataFEMGeometry* geometry = model ? model->GetGeometry() : nullptr;
        ReaderFuzzQuery(reader, meta->m_scalarInfos, XQ_RESTYPE_SCALAR, stateID, geometry);
        ReaderFuzzQuery(reader, meta->m_vectorInfos, XQ_RESTYPE_VECTOR, stateID, geometry);
        ReaderFuzzQuery(reader, meta->m_tensorInfos, XQ_RESTYPE_TENSOR, stateID, geometry);
        for (int r = 0; r < scalars.GetNumItems(); ++r)
        {
            XQRealMinMax range;
            reader->GetResultMinMax(XQ_RESTYPE_SCALAR, scalars.Get(r), 0, stateID, &range);
        }
    }

    for (int p = 0; p < reader->GetNum2DPlots() && p < kReaderFuzzMaxIDs; ++p)
    {
        reader->GetPlotName(p);
        reader->GetPlotVariableNamesX(p);
        reader->GetPlotVariableNamesY(p);
        const int n = std::min(reader->GetPlotNumVariablesX(p), kReaderFuzzMaxIDs);
        for (int v = -1; v <= n; ++v)
        {
            XQFloatArray values;
            reader->GetPlotValues(p, v, &values);
        }
    }

    const int currentCase = reader->GetCurrentCaseID();
    reader->HasProperties(currentCase);
    {
        zrf::ref<zrf::PropertySetCollection> properties(new zrf::PropertySetCollection);
        zrf::ref<XQImageCollection> images(new XQImageCollection);
        reader->GetCaseProperties(currentCase, properties.p(), images.p());
    }
    {
        zrf::ref<XQLegacyPropertyGroupAPI> root(new XQLegacyPropertyGroupAPI);
        zrf::ref<XQImageCollection> images(new XQImageCollection);
        reader->GetLegacyCaseProperties(currentCase, root.p(), images.p());
    }

    XQIntArray const traceIDs = reader->GetPrecomputedParticleTraceIDs();
    reader->HasPreComputedFeatures();
    XQParticleTraceParameters params;
    for (int t = 0; t < traceIDs.GetNumItems() && t < kReaderFuzzMaxIDs; ++t)
    {
        for (int traceIndex = 0; traceIndex < 3; ++traceIndex)
        {
            zrf::ref<XQParticleTraceData> data(new XQParticleTraceData);
            XQError traceError;
            reader->GetParticleTrace(traceIDs[t], traceIndex, params, stateIDs.empty() ? 1 : stateIDs[0], data.p(), nullptr, &traceError);
        }
    }
    for (int stateID : stateIDs)
    {
        zrf::ref<XQParticleTraceData> data(new XQParticleTraceData);
        XQError traceError;
        reader->GetLegacyParticleTrace(traceIDs.GetNumItems() > 0 ? traceIDs[0] : 0, stateID, data.p(), nullptr, &traceError);
    }
    ReaderFuzzPrecomputed(reader);

}

// Opens the first case and reads it, then every further listed case through a case switch, then reloads.
void ReaderFuzzPass(XQFxZipMemFile* mem, bool withPassword)
{
    auto* reader = new XQDataXQFxInterface;
    zrf::ref<XQDatabase> database(new XQDatabase(reader));
    if (withPassword) reader->SetPassword(xqfxfixture::kFixturePassword);
    XQError error;
    if (!reader->Open(mem, -1, nullptr, &error)) return;
    ReaderFuzzCase(reader, database.p());
    std::vector<int> caseIDs;
    const int numCases = reader->GetNumCases();
    for (int i = 0; i < numCases && static_cast<int>(caseIDs.size()) < kReaderFuzzMaxCases; ++i)
    {
        XQFxInfoCase info;
        if (reader->GetCase(i, &info)) caseIDs.push_back(info.m_id);
    }
    const int first = reader->GetCurrentCaseID();
    for (int id : caseIDs)
    {
        bool changed = false;
        if (id != first && reader->SetCurrentCaseID(id, &changed)) ReaderFuzzCase(reader, database.p());
    }
    bool changed = false;
    reader->SetActiveDatabase(first, &changed);
    reader->SetCurrentCaseID(first, &changed);
    if (reader->Reload()) database->UpdateMetaData(nullptr, &error);
    database->Close();
}

void ReaderFuzzWriteSeed(std::string const& path, std::vector<unsigned char> const& bytes)
{
    if (!bytes.empty()) xqfxfixture::SaveFixture(bytes, path);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Bad input is logged by design; the fuzzer only looks for crashes, hangs and excessive memory.
    zrf::LogManager::instance()->logger("orv.zrf.unstruct.xqfx");
    zrf::LogManager::instance()->setLevelRecursive("", 0);
    if (char const* folder = std::getenv("XQFX_FUZZ_WRITE_SEEDS"))
    {
        const std::string base(folder);
        for (int ascii = 0; ascii < 2; ++ascii)
        {
            for (int protect = 0; protect < 2; ++protect)
            {
                xqfxfixture::FixtureOptions options;
                options.ascii = ascii != 0;
                options.protect = protect != 0;
                const std::string suffix = std::string(ascii ? "-text" : "-binary") + (protect ? "-protected" : "");
                ReaderFuzzWriteSeed(base + "/fixture-a" + suffix + ".xqfx", xqfxfixture::WriteFixtureA(options));
                if (!protect) ReaderFuzzWriteSeed(base + "/fixture-b" + suffix + ".xqfx", xqfxfixture::WriteFixtureB(options));
            }
        }
        for (int variant = 0; variant < 4; ++variant)
        {
            xqfxfixture::PrecomputedFixtureOptions options;
            options.ascii = (variant & 1) != 0;
            options.protect = (variant & 2) != 0;
            const std::string suffix = std::string(options.ascii ? "-text" : "-binary") + (options.protect ? "-protected" : "");
            ReaderFuzzWriteSeed(base + "/fixture-p" + suffix + ".xqfx", xqfxfixture::WritePrecomputedFixtureP(options));
        }
        ReaderFuzzWriteSeed(base + "/fixture-q-binary.xqfx", xqfxfixture::WritePrecomputedFixtureQ(xqfxfixture::PrecomputedFixtureOptions()));
        xqfxfixture::FixtureOptions noToc;
        noToc.writeToc = false;
        ReaderFuzzWriteSeed(base + "/fixture-a-binary-no-toc.xqfx", xqfxfixture::WriteFixtureA(noToc));
        noToc.protect = true;
        ReaderFuzzWriteSeed(base + "/fixture-b-binary-protected-no-toc.xqfx", xqfxfixture::WriteFixtureB(noToc));
        xqfxfixture::FixtureOptions older;
        older.olderGeometry = true;
        ReaderFuzzWriteSeed(base + "/fixture-a-binary-older-geometry.xqfx", xqfxfixture::WriteFixtureA(older));
        for (int fault = 0; fault < xqfxfixture::kNumHostileFixtures; ++fault)
        {
            const auto kind = static_cast<xqfxfixture::HostileFixture>(fault);
            ReaderFuzzWriteSeed(base + "/fixture-h-" + xqfxfixture::HostileFixtureName(kind) + ".xqfx", xqfxfixture::WriteHostileFixture(kind));
        }
        std::exit(0);
    }
    return 0;
}

// Three mutations in four change one entry's content; the others the archive's bytes.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    return XqfxFuzzMutateContainer(data, size, maxSize, seed);
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size)
{
    if (size > (16u << 20)) return 0;
    std::vector<unsigned char> bytes(data, data + size);
    auto* mem = new XQFxZipMemFile;
    mem->addRef();
    mem->SetData(bytes.data(), static_cast<int>(bytes.size()));
    ReaderFuzzPass(mem, false);
    // The password matters only for an archive with encrypted entries.
    bool encrypted = false;
    {
        XQFxAccess access;
        encrypted = access.Open(mem, XQ_ZIP_READ_ONLY) && access.IsEncrypted();
    }
    if (encrypted) ReaderFuzzPass(mem, true);
    mem->release();
    return 0;
}
