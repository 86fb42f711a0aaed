/*
 * Walks one opened case from its metadata down to its precomputed features, reading each kind of
 * content through the reader or the database and dropping what comes back. No value is compared
 * and errors stay unexamined, except that a failed metadata update ends the walk. The metadata
 * steers the first half: result, set and state IDs gathered from it form one state request, which
 * is loaded state by state and followed by queries and value ranges on the loaded geometry. Plots,
 * properties, particle traces and precomputed features then come from the reader itself. The loops
 * stop at limits such as kWalkMaxIDs and kWalkMaxStates, so a huge count in a file does not set
 * the number of calls made here.
 */
#include "LibUnstructXQFx/Tests/XQFxReaderWalk.h"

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
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoCase.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedCuttingPlaneBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsosurfaceBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsovolumeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <algorithm>
#include <vector>

namespace xqfxtest {

namespace {

// Turns result infos into request IDs, one entry per section. A result with sections 0 and 1 gives
// two entries, one without sections gives a single entry with section -1, and sections after the
// fourth are left out. The list can therefore grow to four times kWalkMaxIDs.
void walkAddResultIDs(XQDataResultInfoINPArray const& infos, XQResultIDArray* ids)
{
    // The limit counts positions in infos, so a null entry uses one up without adding an ID.
    for (int i = 0; i < infos.GetSize() && i < kWalkMaxIDs; ++i)
    {
        XQDataResultInfo const* info = infos[i];
        if (!info) continue;
        if (info->m_sectionIDs.GetNumItems() == 0) ids->AddGrow(XQResultID(info->m_id, -1));
        for (int s = 0; s < info->m_sectionIDs.GetNumItems() && s < 4; ++s) ids->AddGrow(XQResultID(info->m_id, info->m_sectionIDs[s]));
    }
}

// Counterpart of walkAddResultIDs for the kinds whose request takes plain integer IDs:
// displacements, transformations, visibility and sets. It is a template because each kind may come
// in an array type of its own; an entry only needs to test as a pointer and have m_id.
template <class INFOS>
void walkAddIDs(INFOS const& infos, XQIntArray* ids)
{
    for (int i = 0; i < infos.GetSize() && i < kWalkMaxIDs; ++i)
        if (infos[i]) ids->AddGrow(infos[i]->m_id);
}

// Queries the first results of a kind at the first items of the state's first part, with and without the geometry.
void walkQuery(XQDataXQFxInterface* reader, XQDataResultInfoINPArray const& infos, XQFEMResultType type, int stateID, XQDataFEMGeometry* geometry)
{
    // Only the first info decides whether there is a query: if it is null, nothing is asked, even
    // when later entries are valid.
    if (infos.GetSize() == 0 || !infos[0]) return;
    XQFEMQuerySpec spec;
    spec.m_femModelID = 0;
    spec.m_resultType = type;
    // An unknown mapping is replaced by the node mapping, so the request always names a concrete
    // one.
    spec.m_resultMapping = infos[0]->m_resultMapping == XQFEM_RESMAPPING_UNKNOWN ? XQFEM_RESMAPPING_NODES : infos[0]->m_resultMapping;
    spec.m_resultIDs.AddGrow(infos[0]->m_id);
    // The second result shares the mapping taken from the first. If the first is per node and the
    // second per element, the second is asked for per node as well.
    if (infos.GetSize() > 1 && infos[1]) spec.m_resultIDs.AddGrow(infos[1]->m_id);
    spec.m_stateIDs.AddGrow(stateID);
    XQFEMGeometryItemArray items;
    // Without a geometry or without parts the items still need a part, so they name part ID 1.
    XQDataFEMPart const* part = geometry && geometry->GetNumParts() > 0 ? geometry->GetPart(0) : nullptr;
    const int partID = part ? part->GetID() : 1;
    // Three items go by ID alone (index -1, IDs 1, 2 and 3); the one after the loop goes by index
    // instead, with part index 0 and item index 1 and no item ID. One query thus takes both ways
    // of addressing.
    for (int i = 0; i < 3; ++i) items.Add(XQFEMGeometryItem(XQIndexID(-1, partID), XQIndexID(-1, i + 1), static_cast<unsigned char>(i)));
    items.Add(XQFEMGeometryItem(XQIndexID(0, partID), XQIndexID(1, -1), 0));
    spec.SetItems(items);
    XQDataValueCollection values;
    XQError error;
    reader->Query(spec, &values, nullptr, &error);
    // The same request runs again, now with the geometry attached. The value collection and the
    // error object are reused, so the second query starts with whatever the first left in them. A
    // null geometry is passed on as it is.
    spec.SetFEMGeometry(geometry);
    reader->Query(spec, &values, nullptr, &error);
}

// The state IDs a precomputed block lists (at most kWalkMaxIDs) and one that none lists.
template <class BLOCK>
std::vector<int> walkBlockStates(BLOCK const* block)
{
    // A null block ends the loop at once and leaves just the closing ID, so callers may pass a
    // failed lookup straight in. Listed states 1 and 2 give 1, 2, -12345.
    std::vector<int> ids;
    for (int s = 0; block && s < block->GetNumStates() && s < kWalkMaxIDs; ++s)
        if (block->GetState(s)) ids.push_back(block->GetState(s)->m_stateID);
    // Added in every case, so each item is also read at least once in a state it does not have.
    ids.push_back(-12345);
    return ids;
}

// Registers the precomputed features of the case with real managers, then reads every registered item (through
// the reader's slots, so current blocks and legacy items alike) and every cut surface in every state its block
// lists, and the legacy items directly.
void walkPrecomputed(XQDataXQFxInterface* reader)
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

    // Fallback for features that have no block of the current kind: their states come from the
    // legacy item block of the same type and ID, which may be null too.
    auto itemStates = [&](XQFxPrecomputedType type, int id) {
        return walkBlockStates(reader->GetPrecomputedItemBlock(type, id));
    };
    for (int i = 0; i < planes.GetNumPlanes() && i < kWalkMaxIDs; ++i)
    {
        XQCutPlaneParameters const& params = *planes.GetParameters(i);
        XQFxPrecomputedCuttingPlaneBlock* block = reader->GetPrecomputedCuttingPlaneBlock(params.GetID(), nullptr);
        for (int stateID : block ? walkBlockStates(block) : itemStates(XQFX_PRECOMPUTED_CUTPLANE, params.GetID()))
        {
            // Each read gets its own container, because the destructor deletes what the array and
            // the grid hold. Sharing one would mix the results of the current and the legacy read.
            FeatureResults results, legacy;
            XQError error;
            reader->GetCutPlane(params, stateID, &results.array, &results.grid, nullptr, &error);
            reader->GetLegacyCutPlane(params, stateID, &legacy.array, &legacy.grid, nullptr, &error);
        }
    }
    for (int i = 0; i < surfaces.GetNumSurfaces() && i < kWalkMaxIDs; ++i)
    {
        // Same scheme as for the planes, but an isosurface read hands back no grid, so the grid
        // member stays untouched here and in the volume loop.
        XQIsoSurfaceParameters const& params = *surfaces.GetParameters(i);
        XQFxPrecomputedIsosurfaceBlock* block = reader->GetPrecomputedIsosurfaceBlock(params.GetID(), nullptr);
        for (int stateID : block ? walkBlockStates(block) : itemStates(XQFX_PRECOMPUTED_ISOSURFACE, params.GetID()))
        {
            FeatureResults results, legacy;
            XQError error;
            reader->GetIsoSurface(params, stateID, &results.array, nullptr, &error);
            reader->GetLegacyIsoSurface(params, stateID, &legacy.array, nullptr, &error);
        }
    }
    for (int i = 0; i < volumes.GetNumVolumes() && i < kWalkMaxIDs; ++i)
    {
        XQIsoVolumeParameters const& params = *volumes.GetParameters(i);
        XQFxPrecomputedIsovolumeBlock* block = reader->GetPrecomputedIsovolumeBlock(params.GetID(), nullptr);
        for (int stateID : block ? walkBlockStates(block) : itemStates(XQFX_PRECOMPUTED_ISOVOLUME, params.GetID()))
        {
            FeatureResults results, legacy;
            XQError error;
            reader->GetIsoVolume(params, stateID, &results.array, nullptr, &error);
            reader->GetLegacyIsoVolume(params, stateID, &legacy.array, nullptr, &error);
        }
    }
    // Cut surfaces are not registered with a manager above, so they are found by scanning the item
    // blocks of the database. Without a database the count is 0 and the scan is skipped.
    XQFxDatabase* database = reader->GetDatabase();
    const int numItems = database ? std::min(database->GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_ITEM), kWalkMaxIDs) : 0;
    for (int i = 0; i < numItems; ++i)
    {
        auto* item = dynamic_cast<XQFxPrecomputedItemBlock*>(database->GetBlockByIndex(XQFX_BLOCK_PRECOMPUTED_ITEM, i));
        // The order matters: the cast is checked before the block is used, and the block is read
        // before its type and ID are asked for. A failed read skips the block.
        if (!item || !item->ReadBlock() || item->GetItemType() != XQFX_PRECOMPUTED_CUTSURFACE) continue;
        XQCutSurfaceParameters params;
        params.SetID(item->GetItemID());
        for (int stateID : walkBlockStates(item))
        {
            // Declared before the result that points to them, so they are destroyed after it.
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

} // namespace

// Owns what the reads put in: nothing else may delete the array's items or the grid. Reads that
// return no grid rely on the pointer being null, for which delete does nothing.
FeatureResults::~FeatureResults()
{
    for (int i = 0; i < array.GetSize(); ++i) delete array[i];
    delete grid;
}

// Both pointers must be valid, as they are used unchecked. States loaded here go into the given
// database and are not removed at the end.
void WalkCase(XQDataXQFxInterface* reader, XQDatabase* database)
{
    XQError error;
    reader->GetXQFxInfo();
    reader->IsDisplayModelOnly();
    reader->GetCurrentCaseDescription();
    // The three calls above run even for a case whose metadata cannot be read; everything below,
    // including plots, properties and traces, is skipped then.
    if (!database->UpdateMetaData(nullptr, &error)) return;
    XQDatabaseMetaData const* meta = database->GetMetaData();

    XQResultIDArray scalars, vectors, tensors, elementResults;
    walkAddResultIDs(meta->m_scalarInfos, &scalars);
    walkAddResultIDs(meta->m_vectorInfos, &vectors);
    walkAddResultIDs(meta->m_tensorInfos, &tensors);
    walkAddResultIDs(meta->m_elementResultInfos, &elementResults);
    XQIntArray displacements, transformations, visibility, sets;
    walkAddIDs(meta->m_displacementInfos, &displacements);
    walkAddIDs(meta->m_transformationInfos, &transformations);
    walkAddIDs(meta->m_visibilityInfos, &visibility);
    walkAddIDs(meta->m_setInfos, &sets);
    // The request holds only the addresses of the ID arrays, so these must stay alive and in scope
    // until the last AddState call.
    XQStateSpec spec;
    spec.m_pScalarResultIDs = &scalars;
    spec.m_pVectorResultIDs = &vectors;
    spec.m_pTensorResultIDs = &tensors;
    spec.m_pElementResultIDs = &elementResults;
    spec.m_pDisplacementResultIDs = &displacements;
    spec.m_pTransformationResultIDs = &transformations;
    spec.m_pVisibilityResultIDs = &visibility;
    spec.m_pSetIDs = &sets;
    // Collected once, since the state loop, the particle traces and the legacy traces all use this
    // list.
    std::vector<int> stateIDs;
    for (int s = 0; s < meta->m_stateInfos.GetSize() && s < kWalkMaxStates; ++s)
        if (meta->m_stateInfos[s]) stateIDs.push_back(meta->m_stateInfos[s]->m_id);
    for (int stateID : stateIDs)
    {
        XQError stateError;
        // The outcome is not checked. If the state did not load and there is no model, geometry is
        // null and the queries fall back to part ID 1.
        database->AddState(stateID, spec, false, nullptr, &stateError);
        XQDataFEMModel* model = database->GetFEMModel(stateID, 0);
        XQDataFEMGeometry* geometry = model ? model->GetGeometry() : nullptr;
        walkQuery(reader, meta->m_scalarInfos, XQ_RESTYPE_SCALAR, stateID, geometry);
        walkQuery(reader, meta->m_vectorInfos, XQ_RESTYPE_VECTOR, stateID, geometry);
        walkQuery(reader, meta->m_tensorInfos, XQ_RESTYPE_TENSOR, stateID, geometry);
        // Runs over the gathered IDs rather than the infos, so a sectioned scalar is asked for its
        // range once per gathered section.
        for (int r = 0; r < scalars.GetNumItems(); ++r)
        {
            XQRealMinMax range;
            reader->GetResultMinMax(XQ_RESTYPE_SCALAR, scalars.Get(r), 0, stateID, &range);
        }
    }

    for (int p = 0; p < reader->GetNum2DPlots() && p < kWalkMaxIDs; ++p)
    {
        reader->GetPlotName(p);
        reader->GetPlotVariableNamesX(p);
        reader->GetPlotVariableNamesY(p);
        const int n = std::min(reader->GetPlotNumVariablesX(p), kWalkMaxIDs);
        // Goes one step beyond 0 to n - 1 on both sides: for n = 2 the indices are -1, 0, 1 and 2.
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
    for (int t = 0; t < traceIDs.GetNumItems() && t < kWalkMaxIDs; ++t)
    {
        // Three indices are tried whatever the group holds. In a group of two traces, such as
        // group 7 of fixture A, index 2 lies past the end.
        for (int traceIndex = 0; traceIndex < 3; ++traceIndex)
        {
            zrf::ref<XQParticleTraceData> data(new XQParticleTraceData);
            XQError traceError;
            // The first state stands for all of them here; a case that lists no states is asked
            // for state 1.
            reader->GetParticleTrace(traceIDs[t], traceIndex, params, stateIDs.empty() ? 1 : stateIDs[0], data.p(), nullptr, &traceError);
        }
    }
    for (int stateID : stateIDs)
    {
        zrf::ref<XQParticleTraceData> data(new XQParticleTraceData);
        XQError traceError;
        // Only the first trace ID is used, but in every gathered state; without any trace ID the
        // call is still made, with ID 0.
        reader->GetLegacyParticleTrace(traceIDs.GetNumItems() > 0 ? traceIDs[0] : 0, stateID, data.p(), nullptr, &traceError);
    }
    walkPrecomputed(reader);
}

} // namespace xqfxtest
