/*
 * Fills an XQDatabaseMetaData from the blocks of one XQFx database and, as a separate service,
 * computes the value range of a single result. GetMetaData drives the first task in a fixed order,
 * because later steps read what earlier ones stored: geometry IDs are matched against the states,
 * and sections are gathered from the section IDs found with the results. The steps share
 * m_pDatabase and report failure by returning false, which ends the sequence and leaves the parts
 * already filled in place. Part, state, result, transformation and set names are moved out of
 * their blocks, so the metadata becomes their holder. GetResultMinMax reads value blocks directly
 * and, for a derived result, goes to the blocks of its base result.
 */
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQVector.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Data/XQDataFEMModelInfo.h"
#include "LibUnstructGrid/Data/XQDataFEMSimulationInfo.h"
#include "LibUnstructGrid/Data/XQDataResultInfoINPArray.h"
#include "LibUnstructGrid/Data/XQDataResultSectionInfo.h"
#include "LibUnstructGrid/Data/XQDataSetInfo.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDataTransformationInfo.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedCuttingPlaneBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsosurfaceBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsovolumeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedParticleTraceGroupBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxStateInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxTransformationResultsBlock.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterfaceSupport.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace
{

// The block types whose presence means that the container holds precomputed features.
bool XQFxMetaHasPrecomputedBlocks(XQFxDatabase const* database)
{
    // Item blocks count as precomputed content here, although AddResultInfoFromPrecomputedItems
    // walks only the other four types. One block of any of the five is enough to make
    // GetResultInfo run both precomputed passes.
    return database->GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_ITEM) > 0 ||
           database->GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE) > 0 ||
           database->GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_ISOSURFACE) > 0 ||
           database->GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_ISOVOLUME) > 0 ||
           database->GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP) > 0;
}

// The first info of the list with the ID, or null.
XQDataResultInfo* XQFxMetaFindInfo(XQDataResultInfoINPArray* infos, int id)
{
    for (int i = 0; i < infos->GetSize(); ++i)
    {
        // The list may hold null slots, so the pointer is tested before its ID is read.
        if ((*infos)[i] && (*infos)[i]->m_id == id)
        {
            return (*infos)[i];
        }
    }
    return nullptr;
}

// Adds the precomputed info of the kind (result type 1 or 2) unless listed or negative, then the section.
void XQFxMetaAddPrecomputed(XQDataResultInfoINPArray* infos, XQResultID const& resultID, bool vector)
{
    XQDataResultInfo* info = XQFxMetaFindInfo(infos, resultID.GetResultID());
    // An info that a result block already listed keeps its own name, type and mapping. A
    // placeholder is made only for an ID that nothing has described yet: scalar ID 7, used by a
    // feature but listed nowhere, becomes "Precomputed cut/iso/pt scalar [7]".
    if (!info && resultID.GetResultID() >= 0)
    {
        info = new XQDataResultInfo;
        info->m_id = resultID.GetResultID();
        info->m_name = XQString(zrf::String(vector ? "Precomputed cut/iso/pt vector [%1]" : "Precomputed cut/iso/pt scalar [%1]")
                                    .arg(resultID.GetResultID()));
        info->m_resultType = vector ? XQ_RESTYPE_VECTOR : XQ_RESTYPE_SCALAR;
        // The result ID carries no mapping, so each placeholder is entered as nodal.
        info->m_resultMapping = XQFEM_RESMAPPING_NODES;
        infos->Add(info);
    }
    // Runs for found and new infos alike, so sections gather on one info: (7, 2) followed by (7,
    // 3) gives a single info with sections 2 and 3. A section ID of -1 adds none, and a repeated
    // pair changes nothing.
    if (info && resultID.GetSectionID() >= 0 && info->m_sectionIDs.Find(resultID.GetSectionID()) < 0)
    {
        info->m_sectionIDs.AddGrow(resultID.GetSectionID());
    }
}

// Calls fn on each block of the type, read first; false at the first block that cannot be read.
template <class BLOCK, class FN>
bool XQFxMetaEachBlockRead(XQFxDatabase const* database, XQFxBlockType type, FN&& fn)
{
    // With no blocks of the type the loop does not run and the result is true, so an absent type
    // does not stop a chain of these calls.
    for (int i = 0; i < database->GetNumBlocks(type); ++i)
    {
        // The cast is unchecked: BLOCK has to be the class that belongs to the given type, and the
        // caller must keep the two in step.
        auto* block = static_cast<BLOCK*>(database->GetBlockByIndex(type, i));
        // Blocks before the failing one have already been handed to fn, and their effects stay.
        if (!block || !block->ReadBlock())
        {
            return false;
        }
        fn(block);
    }
    return true;
}

// A float of a block widened to double; undefined floats become the largest double.
double XQFxMetaWiden(float value)
{
    // No float widens to exactly DBL_MAX, so the replacement value cannot be mistaken for a
    // defined one.
    return XQFxReaderSupport::IsUndefinedFloat(value) ? DBL_MAX : static_cast<double>(value);
}

} // namespace

// Runs the steps one after the other and stops at the first that fails. Progress moves in six
// roughly equal parts (16, 33, 50, 66, 83, 100), each reported after its step is done. On a false
// return metaData may be partly filled, so the caller should not use it as a complete description.
bool XQDataXQFxInterface::GetMetaData(XQDatabaseMetaData* metaData, XQProgress* progress, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(metaData != nullptr && m_pDatabase != nullptr, false);
    XQProgress::SafeUpdate(progress, 0);
    // A container without a geometry block counts as success: the call returns before any field of
    // metaData is touched, and progress stays at 0.
    if (!m_pDatabase->GetGeometryBlock())
    {
        return true;
    }
    // The return value can be ignored, since this step fails only on the null pointers already
    // ruled out by the assertion above.
    GetSimulationInfo(&metaData->m_simulationInfo);
    // The order within this condition matters. UpdateGeometryIDs works on both the geometry and
    // the state list, so the two calls before it must have filled them, and short-circuit
    // evaluation keeps it from running when either failed.
    if (!GetGeometryAndModelInfo(&metaData->m_femGeometryInfos, &metaData->m_femModelInfos, error) ||
        !GetStateInfo(&metaData->m_stateInfos, error) || !UpdateGeometryIDs(metaData, error))
    {
        return false;
    }
    XQProgress::SafeUpdate(progress, 16);
    if (!GetResultInfo(metaData, error))
    {
        return false;
    }
    XQProgress::SafeUpdate(progress, 33);
    if (!GetTransformationInfo(&metaData->m_transformationInfos, error))
    {
        return false;
    }
    XQProgress::SafeUpdate(progress, 50);
    // Has to follow GetResultInfo, because the sections are collected from the m_sectionIDs of the
    // scalar and vector infos created there, precomputed placeholders included.
    if (!GetResultSectionInfo(&metaData->m_resultSectionInfos, &metaData->m_scalarInfos, &metaData->m_vectorInfos))
    {
        return false;
    }
    XQProgress::SafeUpdate(progress, 66);
    if (!GetSetInfo(&metaData->m_setInfos, error))
    {
        return false;
    }
    XQProgress::SafeUpdate(progress, 83);
    metaData->m_hasPrecomputedFeatures = HasPreComputedFeatures() ? 1 : 0;

    m_geometryArrPartIdArr.clear();
    XQDataFEMGeometryInfoINPArray const& geometries = metaData->m_femGeometryInfos;
    // One slot for each geometry, at the same index as in m_femGeometryInfos. A null geometry
    // keeps its slot with an empty list, so the indices of the geometries after it do not shift.
    m_geometryArrPartIdArr.resize(static_cast<size_t>(geometries.GetSize()));
    for (int g = 0; g < geometries.GetSize(); ++g)
    {
        if (geometries[g])
        {
            geometries[g]->GetAllPartIDs(&m_geometryArrPartIdArr[static_cast<size_t>(g)]);
        }
    }
    XQProgress::SafeUpdate(progress, 100);
    return true;
}

// Copies the general data of the database into info. It reads no block and returns false only for
// a null info or a missing database.
bool XQDataXQFxInterface::GetSimulationInfo(XQDataFEMSimulationInfo* info)
{
    ZRF_ASSERT_RETURN_VALUE(info != nullptr && m_pDatabase != nullptr, false);
    info->m_simulationType = m_pDatabase->GetSimulationType();
    info->m_solutionType = m_pDatabase->GetSolutionType();
    // The names move into the metadata, which keeps them: held once, not by the database as well.
    info->m_title = m_pDatabase->TakeName();
    info->m_filename = m_pAccess->GetFilename();
    info->m_sourceFilename = m_pDatabase->TakeSourceName();
    info->m_description = m_pDatabase->GetDescription();
    return true;
}

// Prefers the geometry info block, which lists geometries and parts explicitly. If that gives
// nothing, it falls back to the geometry block itself with one model of ID 0, which works only
// when the geometry does not keep separate counts for each state.
bool XQDataXQFxInterface::GetGeometryAndModelInfo(XQDataFEMGeometryInfoINPArray* geometryInfos,
                                                  XQDataFEMModelInfoINPArray* modelInfos, XQError* error)
{
    // False means that the info block is absent or could not be read. Both cases return before
    // anything is added, so the fallback below starts with the lists as the caller passed them.
    if (GetGeometryInfoFromGeometryInfoBlock(geometryInfos, modelInfos, error))
    {
        return true;
    }
    auto* model = new XQDataFEMModelInfo;
    model->m_id = 0;
    model->m_loadable = true;
    modelInfos->Add(model);

    auto* geometry = static_cast<XQFxGeometryBlock*>(m_pDatabase->GetGeometryBlock());
    if (!geometry)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("No geometry block found (DB ID %1)").arg(m_pDatabase->GetID()));
        return false;
    }
    if (!geometry->ReadBlock())
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(m_pDatabase->GetID()));
        return false;
    }
    // Without counts for each state the geometry block can describe its parts alone. With such
    // counts the geometry info block is required, and its absence ends in the error below.
    if (!geometry->HasGeometryCountPerState())
    {
        // The legacy routine starts from an empty geometry list. The model added above stays, so
        // this path yields exactly one new model however many geometries are listed.
        geometryInfos->RemoveAll();
        return geometry->GetLegacyGeometryInfo(geometryInfos, error);
    }
    XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("No GeometryInfoBlock found."));
    return false;
}

// Turns each entry of the info block into one geometry info and one matching model. Returns false
// without setting an error when there is no such block, since the caller treats that as a normal
// case and tries the geometry block instead.
bool XQDataXQFxInterface::GetGeometryInfoFromGeometryInfoBlock(XQDataFEMGeometryInfoINPArray* geometryInfos,
                                                               XQDataFEMModelInfoINPArray* modelInfos, XQError* error)
{
    auto* block = static_cast<XQFxGeometryInfoBlock*>(m_pDatabase->GetGeometryInfoBlock());
    if (!block)
    {
        return false;
    }
    // The block has to be read before its infos are taken out below.
    if (!block->ReadBlock())
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(m_pDatabase->GetID()));
        return false;
    }
    // The part names move from the block into the metadata, which keeps them: a name is held once, not once by
    // the block and once by the metadata.
    std::vector<XQFxGeometryInfo> taken = block->TakeGeometryInfos();
    for (int g = 0; g < static_cast<int>(taken.size()); ++g)
    {
        XQFxGeometryInfo& source = taken[static_cast<size_t>(g)];
        auto* info = new XQDataFEMGeometryInfo;
        // The position in the block serves as the geometry ID and, further down, as the model ID,
        // so geometry and model with the same number belong together. With three entries both run
        // from 0 to 2. UpdateGeometryIDs receives these infos later, together with the states.
        info->m_ids.AddGrow(g);
        for (int p = 0; p < source.GetNumPartInfos(); ++p)
        {
            XQFxPartInfo& part = source.GetPartInfo(p);
            auto* partInfo = new XQDataFEMPartInfo;
            partInfo->m_id = part.m_partID;
            // source is a reference into the local vector taken from the block, so moving the name
            // out leaves nothing behind that is used again.
            partInfo->m_name = std::move(part.m_partName);
            partInfo->m_parentID = part.m_parentPartID;
            partInfo->m_isBoundaryCondition = part.m_boundaryCondition;
            info->m_partInfos.Add(partInfo);
        }
        geometryInfos->Add(info);
        auto* model = new XQDataFEMModelInfo;
        model->m_id = g;
        model->m_loadable = true;
        modelInfos->Add(model);
    }
    return true;
}

// Reads the state and the geometry block and checks that they agree on the number of states before
// any state is listed. The output list is emptied only after both blocks have been read, so an
// earlier failure leaves it as it was, while a failed count check leaves it empty.
bool XQDataXQFxInterface::GetStateInfo(XQDataStateInfoINPArray* stateInfos, XQError* error)
{
    int const databaseID = m_pDatabase->GetID();
    auto* states = static_cast<XQFxStateInfoBlock*>(m_pDatabase->GetStateInfoBlock());
    if (!states)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("No state info block found (DB ID %1)").arg(databaseID));
        return false;
    }
    if (!states->ReadBlock())
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(databaseID));
        return false;
    }
    auto* geometry = static_cast<XQFxGeometryBlock*>(m_pDatabase->GetGeometryBlock());
    if (!geometry)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("No geometry block found (DB ID %1)").arg(databaseID));
        return false;
    }
    if (!geometry->ReadBlock())
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("Error reading block (DB ID %1)").arg(databaseID));
        return false;
    }
    stateInfos->RemoveAll();
    int const numStates = states->GetNumStates();
    // A container has to define at least one state, even when nothing in it varies.
    if (numStates == 0)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("State info block defines no states, at least one state definition is required. "
                                     "(DB ID %1)")
                             .arg(databaseID));
        return false;
    }
    int const numGeometryStates = geometry->GetNumStates();
    // A geometry block with zero or one state is accepted with any number of states. With more
    // than one the counts must match: 5 states go with 1 or 5 geometry states, while 3 are
    // rejected.
    if (numGeometryStates > 1 && numGeometryStates != numStates)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("State info block defines %1 states, and the geometry block %2 states.\nIf the "
                                     "geometry changes per state, it has to be defined for every state. (DB ID %3)")
                             .arg(numStates)
                             .arg(numGeometryStates)
                             .arg(databaseID));
        return false;
    }
    for (int i = 0; i < numStates; ++i)
    {
        XQFxStateInfo const* source = states->GetStateInfo(i);
        auto* info = new XQDataStateInfo;
        info->m_id = source->m_stateID;
        // The name moves into the metadata, which keeps it: held once, not by the block as well.
        info->m_name = states->TakeName(i);
        // Goes through XQFxMetaWiden so that an undefined reference value arrives as DBL_MAX and
        // not as a cast float marker.
        info->m_referenceValue = XQFxMetaWiden(source->m_refValue);
        info->m_referenceType = source->m_refType;
        // The parent ID of the block becomes the group ID, and m_isStateGroup marks entries that
        // are groups themselves. Groups and plain states share one list in block order.
        info->m_stateGroupID = source->m_parentID;
        info->m_isStateGroup = source->m_group;
        stateInfos->Add(info);
    }
    return true;
}

// Lets the geometry block adjust the IDs of the listed geometries to the states. Both lists must
// be filled beforehand, and false here means that they do not fit the geometry block.
bool XQDataXQFxInterface::UpdateGeometryIDs(XQDatabaseMetaData* metaData, XQError* error)
{
    auto* geometry = static_cast<XQFxGeometryBlock*>(m_pDatabase->GetGeometryBlock());
    if (!geometry || !geometry->UpdateGeometryIDsBasedOnStateInfo(&metaData->m_femGeometryInfos, &metaData->m_stateInfos))
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("Geometry block does not match the geometry and state information (DB ID %1)")
                             .arg(m_pDatabase->GetID()));
        return false;
    }
    return true;
}

// Lists each result once in the list of its type and gathers the section IDs of its blocks on that
// one info. Placeholders for precomputed features, the result lists of the states and the derived
// results follow, in that order. The lists are not emptied here, so metaData should arrive with
// them empty: an ID that is already present is taken for an earlier block of the same container.
bool XQDataXQFxInterface::GetResultInfo(XQDatabaseMetaData* metaData, XQError* error)
{
    // Cleared before anything can fail, so that no entry from an earlier read remains.
    m_derivedResultInfos.clear();
    int const databaseID = m_pDatabase->GetID();
    int const numBlocks = m_pDatabase->GetNumBlocks(XQFX_BLOCK_RESULTS);
    for (int b = 0; b < numBlocks; ++b)
    {
        auto* block = static_cast<XQFxResultBlock*>(m_pDatabase->GetBlockByIndex(XQFX_BLOCK_RESULTS, b));
        if (!block || !block->ReadBlock())
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(databaseID));
            return false;
        }
        XQResultID const resultID = block->GetResultID();
        // Negative IDs are refused because -1 and below serve as "none" elsewhere, for example in
        // XQFxMetaAddPrecomputed and in the derived check of GetResultMinMax.
        if (resultID.GetResultID() < 0)
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                             zrf::String("Illegal result ID %1 found in result block (block ID %2) (DB ID %3)")
                                 .arg(resultID.GetResultID())
                                 .arg(block->GetID())
                                 .arg(databaseID));
            return false;
        }
        // The name moves into the metadata, which keeps it: held once, not by the block as well (the block of a
        // further section gives its name up too).
        XQString name = block->TakeName();
        // Each block needs a name, including one that only adds a further section, although its
        // name is then dropped and the name of the first block is kept.
        if (name.IsBlank())
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                             zrf::String("Result block (block ID %1) has empty result name (DB ID %2)")
                                 .arg(block->GetID())
                                 .arg(databaseID));
            return false;
        }
        XQFEMResultType const type = block->GetResultType();
        // A range test on the enum, so it depends on the valid types lying between these two
        // enumerators without a gap.
        if (type < XQ_RESTYPE_SCALAR || type > XQ_RESTYPE_ELEMENT)
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                             zrf::String("Illegal result type %1 found in result block (block ID %2) (DB ID %3)")
                                 .arg(static_cast<int>(type))
                                 .arg(block->GetID())
                                 .arg(databaseID));
            return false;
        }
        XQDataResultInfoINPArray* infos = metaData->GetResults(type);
        // The search is within one type, so a scalar and a vector result may both use ID 7 without
        // clashing.
        XQDataResultInfo* info = XQFxMetaFindInfo(infos, resultID.GetResultID());
        if (!info)
        {
            auto* created = new XQDataResultInfo;
            created->m_id = resultID.GetResultID();
            created->m_name = std::move(name);
            created->m_baseResultID = block->GetBaseResultID();
            created->m_deriveOperation = block->GetDeriveOperation();
            // The base result is looked up under the section of this block: a block of section 2
            // with base result 4 needs a base block with the ID (4, 2).
            XQResultID const baseID(block->GetBaseResultID(), resultID.GetSectionID());
            for (int k = 0; k < numBlocks; ++k)
            {
                auto* base = static_cast<XQFxResultBlock*>(m_pDatabase->GetBlockByIndex(XQFX_BLOCK_RESULTS, k));
                // The type is compared as well, because IDs are unique only within a type. If no
                // block matches, m_baseResultType keeps the value it was constructed with.
                if (base && base->GetResultType() == block->GetBaseResultType() && base->GetResultID() == baseID)
                {
                    created->m_baseResultType = base->GetResultType();
                    break;
                }
            }
            created->m_resultType = type;
            created->m_resultMapping = block->GetResultMapping();
            created->m_strainType = block->GetStrainType();
            XQStringArray const names = block->GetAttributeNames();
            for (int a = 0; a < names.GetNumItems(); ++a)
            {
                created->SetAttribute(names[a], block->GetAttribute(names[a]));
            }
            // Displacements carry two extra rules, a nodal mapping and no sections. Both are
            // checked before the info joins the list.
            if (type == XQ_RESTYPE_DISPLACEMENT)
            {
                if (block->GetResultMapping() != XQFEM_RESMAPPING_NODES)
                {
                    // The info is not in the list yet, so it has to be deleted here before
                    // leaving. The same holds for the section check below.
                    delete created;
                    XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                                     zrf::String("Displacement result (result block ID %1) is not a nodal result. (DB ID %2)")
                                         .arg(block->GetID())
                                         .arg(databaseID));
                    return false;
                }
                if (resultID.GetSectionID() != -1)
                {
                    delete created;
                    XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                                     zrf::String("Displacement result (result block ID %1) uses a section ID %2, not "
                                                 "supported. (DB ID %3)")
                                         .arg(block->GetID())
                                         .arg(resultID.GetSectionID())
                                         .arg(databaseID));
                    return false;
                }
                created->m_defaultScaleFactor = block->GetDefaultScaleFactor();
                // Every displacement of a container may be applied by default; the first one listed is.
                created->m_isDefaultDisplacement = true;
            }
            infos->Add(created);
            // A first block without a section is complete at this point. Going on would run into
            // the duplicate check below, which treats a missing section as a second use of the ID.
            if (resultID.GetSectionID() == -1)
            {
                continue;
            }
            info = created;
        }
        // Reached by a block whose result is already listed, or by a new one with a section ID
        // other than -1. Blocks (7, 2) and (7, 3) pass and share one info, but a later (7, -1) is
        // refused since it cannot be told apart from the listed result. A section ID below -1
        // fails here even on first use.
        if (resultID.GetSectionID() < 0)
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                             zrf::String("Result (block ID %1) uses the result ID %2 which has already been used. (DB ID %3)")
                                 .arg(block->GetID())
                                 .arg(resultID.GetResultID())
                                 .arg(databaseID));
            return false;
        }
        // The same pair of result and section may occur only once within a type.
        if (info->m_sectionIDs.Find(resultID.GetSectionID()) >= 0)
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                             zrf::String("Result block (block ID %1) uses the result section ID %2 which has already "
                                         "been used. (DB ID %3)")
                                 .arg(block->GetID())
                                 .arg(resultID.GetSectionID())
                                 .arg(databaseID));
            return false;
        }
        info->m_sectionIDs.AddGrow(resultID.GetSectionID());
    }

    // Runs after the result blocks so that real results are found first and keep their names. The
    // two passes only add IDs still missing, plus further sections.
    if (XQFxMetaHasPrecomputedBlocks(m_pDatabase))
    {
        AddResultInfoFromLegacyPrecomputedItems(metaData);
        AddResultInfoFromPrecomputedItems(metaData);
    }
    // Needs the result lists including the placeholders, and the states from GetStateInfo. Derived
    // results are added after it, so they take no part in this assignment.
    AssignPerStateResults(metaData);

    int numCases = 0;
    if (!m_pAccess->GetNumCases(&numCases))
    {
        return false;
    }
    XQFxInfoCase onlyCase;
    // Derived results are offered only if the container holds exactly one case and that case is a
    // full database. Otherwise the lists keep the stored results and the placeholders.
    if (numCases == 1 && m_pAccess->GetCase(0, &onlyCase, false) && onlyCase.m_fullDatabase)
    {
        AddDerivedResultInfos(metaData);
    }
    return true;
}

// The flag passed on fixes the kind of the placeholder and is not checked against the list, so
// infos must be the scalar list.
void XQDataXQFxInterface::AddPrecomputeScalarResult(XQDataResultInfoINPArray* infos, XQResultID resultID)
{
    XQFxMetaAddPrecomputed(infos, resultID, false);
}

// The vector counterpart: infos must be the vector list, for the same reason.
void XQDataXQFxInterface::AddPrecomputeVectorResult(XQDataResultInfoINPArray* infos, XQResultID resultID)
{
    XQFxMetaAddPrecomputed(infos, resultID, true);
}

// Collects the result IDs that precomputed features refer to, so that a feature's result is listed
// even when the container has no block for it. Unlike the result blocks, an unreadable feature
// block does not fail the metadata: the walk ends with a log entry and what was added stays.
void XQDataXQFxInterface::AddResultInfoFromPrecomputedItems(XQDatabaseMetaData* metaData)
{
    XQDataResultInfoINPArray* scalars = &metaData->m_scalarInfos;
    XQDataResultInfoINPArray* vectors = &metaData->m_vectorInfos;
    // These blocks give plain result IDs, so the section is -1 and no section is added to the
    // info.
    auto single = [](int id) { return XQResultID(id, -1); };
    // Generic, because isosurface and isovolume blocks are different classes that offer the same
    // three getters.
    auto addIso = [&](auto* block) {
        AddPrecomputeScalarResult(scalars, single(block->GetIsoScalarResultID()));
        AddPrecomputeScalarResult(scalars, single(block->GetMapScalarResultID()));
        AddPrecomputeVectorResult(vectors, single(block->GetMapVectorResultID()));
    };
    // Each block type in turn; a block that cannot be read ends the whole walk.
    bool const allRead =
        XQFxMetaEachBlockRead<XQFxPrecomputedCuttingPlaneBlock>(
            m_pDatabase, XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE,
            [&](XQFxPrecomputedCuttingPlaneBlock* block) {
                AddPrecomputeScalarResult(scalars, single(block->GetMapScalarResultID()));
                AddPrecomputeVectorResult(vectors, single(block->GetMapVectorResultID()));
            }) &&
        XQFxMetaEachBlockRead<XQFxPrecomputedIsosurfaceBlock>(m_pDatabase, XQFX_BLOCK_PRECOMPUTED_ISOSURFACE, addIso) &&
        XQFxMetaEachBlockRead<XQFxPrecomputedIsovolumeBlock>(m_pDatabase, XQFX_BLOCK_PRECOMPUTED_ISOVOLUME, addIso) &&
        XQFxMetaEachBlockRead<XQFxPrecomputedParticleTraceGroupBlock>(
            m_pDatabase, XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP,
            [&](XQFxPrecomputedParticleTraceGroupBlock* block) {
                AddPrecomputeScalarResult(scalars, single(block->GetMapScalarResultID()));
                AddPrecomputeVectorResult(vectors, single(block->GetVectorResultID()));
            });
    if (!allRead)
    {
        // Only logged, as this method has no error to fill and its caller carries on.
        XQFX_READER_LOG(zrf::String("Error reading block (DB ID %1)").arg(m_pDatabase->GetID()));
    }
}

// Does the same for features described by property groups instead of blocks. The property values
// hold complete result IDs, so this pass can add sections too. It runs before the block pass, but
// both produce the same placeholder for the same ID.
void XQDataXQFxInterface::AddResultInfoFromLegacyPrecomputedItems(XQDatabaseMetaData* metaData)
{
    zrf::ref<XQLegacyPropertyGroupAPI> root(new XQLegacyPropertyGroupAPI);
    // When the properties cannot be read there is nothing to list, and the metadata goes on
    // without them.
    if (!ReadLegacyPropertiesFromArchive(m_currentCase.m_id, root.p()))
    {
        return;
    }
    XQDataResultInfoINPArray* scalars = &metaData->m_scalarInfos;
    XQDataResultInfoINPArray* vectors = &metaData->m_vectorInfos;
    // Result IDs of one group: the scalar and vector properties of its class.
    auto addFrom = [&](XQLegacyPropertyGroupAPI const* group, std::initializer_list<int> scalarIDs,
                       std::initializer_list<int> vectorIDs) {
        for (int id : scalarIDs)
        {
            // A group need not have the property; a missing one is skipped.
            if (XQPropertyValue const* value = group->GetPropertyByID(id))
            {
                AddPrecomputeScalarResult(scalars, value->GetResultID());
            }
        }
        for (int id : vectorIDs)
        {
            if (XQPropertyValue const* value = group->GetPropertyByID(id))
            {
                AddPrecomputeVectorResult(vectors, value->GetResultID());
            }
        }
    };
    for (int g = 0; g < root->GetNumGroups(); ++g)
    {
        XQLegacyPropertyGroupAPI const* group = root->GetGroup(g);
        if (!group)
        {
            continue;
        }
        // The class type decides which property IDs hold result IDs. Groups of other classes add
        // nothing.
        switch (group->GetClassType())
        {
        case XQ_CT_CUTPLANE:
            addFrom(group, {XQ_PR_CP_MAP_SCALAR_RES_ID}, {XQ_PR_CP_MAP_VECTOR_RES_ID});
            break;
        case XQ_CT_ISO_SURFACE:
            addFrom(group, {XQ_PR_IS_ISO_SCALAR_RESULT_ID, XQ_PR_IS_MAP_SCALAR_RESULT_ID}, {XQ_PR_IS_MAP_VECTOR_RESULT_ID});
            break;
        case XQ_CT_ISO_VOLUME:
            addFrom(group, {XQ_PR_IV_ISO_SCALAR_RESULT_ID, XQ_PR_IV_MAP_SCALAR_RESULT_ID}, {XQ_PR_IV_MAP_VECTOR_RESULT_ID});
            break;
        case XQ_CT_PARTICLE_TRACE:
            // Particle traces have two vector results, the one that is traced and the one that is
            // mapped. If both name the same ID it is still listed once.
            addFrom(group, {XQ_PR_PT_MAP_SCALAR_RES_ID}, {XQ_PR_PT_TRACE_VECTOR_ID, XQ_PR_PT_MAP_VECTOR_ID});
            break;
        default:
            break;
        }
    }
}

// Gives each state the IDs of the results that have data for it, kept apart by kind. The states of
// all result blocks are first collected as pairs, then each listed result is looked up for each
// state, which avoids walking the blocks again for every state. Placeholders without a result
// block match no pair and so appear in no state.
void XQDataXQFxInterface::AssignPerStateResults(XQDatabaseMetaData* metaData)
{
    // Per kind the (result ID, state ID) pairs listed, sorted for lookup; state -1 stands for every state.
    std::vector<std::pair<int, int>> recorded[4];
    // Results recorded under state -1 are kept by ID alone, since a lookup with a concrete state
    // ID would not find their pair.
    std::set<int> everyState[4];
    auto kindIndex = [](XQFEMResultType type) {
        switch (type)
        {
        case XQ_RESTYPE_SCALAR:
            return 0;
        case XQ_RESTYPE_VECTOR:
            return 1;
        case XQ_RESTYPE_DISPLACEMENT:
            return 2;
        case XQ_RESTYPE_TENSOR:
            return 3;
        default:
            return -1;
        }
    };
    for (int b = 0; b < m_pDatabase->GetNumBlocks(XQFX_BLOCK_RESULTS); ++b)
    {
        auto* block = static_cast<XQFxResultBlock*>(m_pDatabase->GetBlockByIndex(XQFX_BLOCK_RESULTS, b));
        // Null blocks and types outside the four kinds, such as XQ_RESTYPE_ELEMENT, get -1 and are
        // passed over.
        int const kind = block ? kindIndex(block->GetResultType()) : -1;
        if (kind < 0)
        {
            continue;
        }
        int const resultID = block->GetResultID().GetResultID();
        recorded[kind].reserve(recorded[kind].size() + static_cast<size_t>(block->GetNumStates()));
        // The states can be asked for without reading the block here, because GetResultInfo has
        // read each result block before it calls this method.
        for (int s = 0; s < block->GetNumStates(); ++s)
        {
            int const stateID = block->GetState(s)->m_stateID;
            if (stateID == -1)
            {
                everyState[kind].insert(resultID);
            }
            recorded[kind].emplace_back(resultID, stateID);
        }
    }
    for (std::vector<std::pair<int, int>>& pairs : recorded)
    {
        // The binary search below needs sorted pairs, and blocks may list results and states in
        // any order.
        std::sort(pairs.begin(), pairs.end());
    }
    // The order has to match the numbers returned by kindIndex, as the position here selects the
    // slot in recorded and everyState.
    XQFEMResultType const kinds[4] = {XQ_RESTYPE_SCALAR, XQ_RESTYPE_VECTOR, XQ_RESTYPE_DISPLACEMENT, XQ_RESTYPE_TENSOR};
    for (int i = 0; i < metaData->m_stateInfos.GetSize(); ++i)
    {
        XQDataStateInfo* state = metaData->m_stateInfos[i];
        if (!state)
        {
            continue;
        }
        for (int kind = 0; kind < 4; ++kind)
        {
            XQDataResultInfoINPArray const* infos = metaData->GetResults(kinds[kind]);
            XQIntArray ids;
            for (int r = 0; r < infos->GetSize(); ++r)
            {
                int const id = (*infos)[r]->m_id;
                // With result 7 recorded for states 1 and 3, the pairs are (7, 1) and (7, 3):
                // state 3 finds its pair and state 2 does not. Had 7 been recorded under -1, it
                // would be present in both.
                bool const present = everyState[kind].count(id) > 0 || std::binary_search(recorded[kind].begin(), recorded[kind].end(), std::make_pair(id, state->m_id));
                if (present && ids.Find(id) < 0)
                {
                    ids.AddGrow(id);
                }
            }
            // The setter is called even when ids is empty, so a state without results of a kind is
            // given an empty list.
            switch (kinds[kind])
            {
            case XQ_RESTYPE_SCALAR:
                state->SetScalarResultIDs(&ids);
                break;
            case XQ_RESTYPE_VECTOR:
                state->SetVectorResultIDs(&ids);
                break;
            case XQ_RESTYPE_DISPLACEMENT:
                state->SetDisplacementResultIDs(&ids);
                break;
            default:
                state->SetTensorResultIDs(&ids);
                break;
            }
        }
    }
}

// Lists the transformation results, one info for each block. IDs must be zero or above and unique,
// because there are no sections here that could tell two blocks with the same ID apart. On failure
// the infos of the blocks before the bad one remain in the list.
bool XQDataXQFxInterface::GetTransformationInfo(XQDataTransformationInfoINPArray* infos, XQError* error)
{
    infos->RemoveAll();
    int const databaseID = m_pDatabase->GetID();
    for (int b = 0; b < m_pDatabase->GetNumBlocks(XQFX_BLOCK_TRANSFORMATION_RESULTS); ++b)
    {
        auto* block = static_cast<XQFxTransformationResultsBlock*>(
            m_pDatabase->GetBlockByIndex(XQFX_BLOCK_TRANSFORMATION_RESULTS, b));
        if (!block || !block->ReadBlock())
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(databaseID));
            return false;
        }
        int const resultID = block->GetResultID();
        if (resultID < 0)
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                             zrf::String("Transformation result block (block ID %1) uses invalid result ID %2 (DB ID %3)")
                                 .arg(block->GetID())
                                 .arg(resultID)
                                 .arg(databaseID));
            return false;
        }
        // FindID yields a position, so any value from 0 up means that the ID is taken.
        if (infos->FindID(resultID) >= 0)
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                             zrf::String("Transformation result block (block ID %1) uses non unique result ID %2 (DB ID %3)")
                                 .arg(block->GetID())
                                 .arg(resultID)
                                 .arg(databaseID));
            return false;
        }
        auto* info = new XQDataTransformationInfo;
        info->m_id = resultID;
        // The name moves into the metadata, which keeps it: held once, not by the block as well.
        info->m_name = block->TakeName();
        info->m_marked = true;
        infos->Add(info);
    }
    return true;
}

// Builds the list of sections from the section IDs of the scalar and vector infos. Sections used
// by tensor results alone are not covered. It has no failing path.
bool XQDataXQFxInterface::GetResultSectionInfo(XQDataResultSectionInfoINPArray* sections,
                                               const XQDataResultInfoINPArray* scalars,
                                               const XQDataResultInfoINPArray* vectors)
{
    for (XQDataResultInfoINPArray const* infos : {scalars, vectors})
    {
        // The test of infos lets either list be null, which then counts as empty.
        for (int i = 0; infos && i < infos->GetSize(); ++i)
        {
            XQIntArray const& ids = (*infos)[i]->m_sectionIDs;
            for (int k = 0; k < ids.GetNumItems(); ++k)
            {
                // Several results often share a section, so each ID is entered once: results with
                // sections {1, 2} and {2, 3} give the sections 1, 2 and 3.
                if (ids[k] >= 0 && sections->FindID(ids[k]) < 0)
                {
                    auto* section = new XQDataResultSectionInfo;
                    section->m_id = ids[k];
                    // The infos hold only the ID of a section, so the name is made from it, as in
                    // "Section 2".
                    section->m_name = XQString(zrf::String("Section %1").arg(ids[k]));
                    sections->Add(section);
                }
            }
        }
    }
    return true;
}

// Lists the sets of the container with ID, name and item type. The geometry block must exist and
// be readable even if there are no sets, and the list is emptied only after that check.
bool XQDataXQFxInterface::GetSetInfo(XQDataSetInfoINPArray* infos, XQError* error)
{
    int const databaseID = m_pDatabase->GetID();
    XQFxBlock* geometry = m_pDatabase->GetGeometryBlock();
    if (!geometry)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("No geometry block found (DB ID %1)").arg(databaseID));
        return false;
    }
    if (!geometry->ReadBlock())
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(databaseID));
        return false;
    }
    infos->RemoveAll();
    for (int b = 0; b < m_pDatabase->GetNumBlocks(XQFX_BLOCK_SET); ++b)
    {
        auto* block = static_cast<XQFxSetBlock*>(m_pDatabase->GetBlockByIndex(XQFX_BLOCK_SET, b));
        // Reads just the descriptive data, which is enough for the three fields filled below.
        if (!block || !block->ReadMetaData())
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(databaseID));
            return false;
        }
        auto* info = new XQDataSetInfo;
        info->m_id = block->GetSetID();
        // The name moves into the metadata, which keeps it: held once, not by the block as well.
        info->m_name = block->TakeName();
        info->m_itemType = block->GetItemType();
        infos->Add(info);
    }
    return true;
}

// Widens minMax by the values of one result at one state and never resets it, so a caller can
// combine several results or states in one range. Failures are logged, as there is no error
// argument. A false return after the first value block may leave minMax widened by the blocks
// already counted.
bool XQDataXQFxInterface::GetResultMinMax(XQFEMResultType type, XQResultID resultID, int /*reserved*/, int stateID,
                                          XQRealMinMax* minMax)
{
    ZRF_ASSERT_RETURN_VALUE(minMax != nullptr && m_pDatabase != nullptr, false);
    int const databaseID = m_pDatabase->GetID();
    // A derived result has no block of its own. An ID below 0 in the returned info means that the
    // result is not derived.
    XQDataResultInfo const derived = FindDerivedResult(type, resultID.GetResultID());
    bool const isDerived = derived.m_id >= 0;
    XQFEMResultType const lookupType = isDerived ? derived.m_baseResultType : type;
    // The base is taken with the requested section: a derived result asked for with section 2
    // reads section 2 of its base. The messages below still name the requested ID, not that of the
    // base.
    XQResultID const lookupID = isDerived ? XQResultID(derived.m_baseResultID, resultID.GetSectionID()) : resultID;

    XQFxResultBlock* block = m_pDatabase->GetResultBlockByID(lookupType, lookupID);
    if (!block)
    {
        XQFX_READER_LOG(zrf::String("Cannot find block for result (ID %1, section ID %2) (DB ID %3)")
                            .arg(resultID.GetResultID())
                            .arg(resultID.GetSectionID())
                            .arg(databaseID));
        return false;
    }
    if (!block->ReadBlock())
    {
        XQFX_READER_LOG(zrf::String("Error reading block (DB ID %1)").arg(databaseID));
        return false;
    }
    XQFxResultState const* state = block->GetStateByID(stateID);
    // No data for this state is not an error: the call succeeds and minMax is left as it was.
    if (!state)
    {
        return true;
    }
    // Displacements stored as positions need the node positions, which a range request does not have.
    if (isDerived && block->GetResultType() == XQ_RESTYPE_DISPLACEMENT && !block->GetRelativeDisplacementResults())
    {
        XQFX_READER_LOG(zrf::String("Cannot get min/max of a result derived from displacements with absolute values "
                                    "(result ID %1, section ID %2) (DB ID %3)")
                            .arg(resultID.GetResultID())
                            .arg(resultID.GetSectionID())
                            .arg(databaseID));
        return false;
    }
    // Only defined values count: undefined markers and blocks without values leave the range alone.
    auto widen = [minMax](double value) {
        if (!XQFxReaderSupport::IsUndefinedFloat(value) && !std::isnan(value))
        {
            minMax->Update(value);
        }
    };
    XQFloatArray derivedValues;
    // The loop variable is an index into m_valueBlockIDs. A block that the state references more
    // than once is read and counted a single time.
    for (int i : XQFxReaderSupport::DistinctValueBlocks(state->m_valueBlockIDs))
    {
        int const valuesID = state->m_valueBlockIDs[i];
        auto* values = static_cast<XQFxResultValuesBlock*>(m_pDatabase->GetBlockByID(XQFX_BLOCK_RESULT_VALUES, valuesID));
        if (!values)
        {
            XQFX_READER_LOG(zrf::String("Could not find result values block (block ID %1) referenced by result block "
                                        "(block ID %2) (result ID %3, section ID %4) (DB ID %5)")
                                .arg(valuesID)
                                .arg(block->GetID())
                                .arg(resultID.GetResultID())
                                .arg(resultID.GetSectionID())
                                .arg(databaseID));
            return false;
        }
        if (!values->ReadBlockMapped(block->GetResultMapping()))
        {
            XQFX_READER_LOG(zrf::String("Error reading results (result ID %1, section ID %2) (DB ID %3)")
                                .arg(resultID.GetResultID())
                                .arg(resultID.GetSectionID())
                                .arg(databaseID));
            return false;
        }
        XQFloatArray const* scalars = values->Get1DValues();
        XQVectorFloatArray const* vectors = values->Get3DValues();
        if (!isDerived)
        {
            // Stored scalars count one by one, and a result kept as plain values with several
            // components counts each component. Stored vectors count by their length.
            if (scalars)
            {
                for (int k = 0; k < scalars->GetNumItems(); ++k)
                {
                    widen((*scalars)[k]);
                }
            }
            else if (vectors)
            {
                for (int k = 0; k < vectors->GetNumItems(); ++k)
                {
                    XQVectorFloat const& v = (*vectors)[k];
                    // The components are tested before the length is formed, because a length
                    // computed from an undefined component would no longer be recognised as
                    // undefined.
                    if (!XQFxReaderSupport::IsUndefinedFloat(v.x) && !XQFxReaderSupport::IsUndefinedFloat(v.y) &&
                        !XQFxReaderSupport::IsUndefinedFloat(v.z))
                    {
                        // Widened to double before squaring: a component of 1e30 squares to 1e60,
                        // beyond the range of float. The vector (3, 4, 0) counts as 5.
                        double const x = v.x, y = v.y, z = v.z;
                        widen(std::sqrt(x * x + y * y + z * z));
                    }
                }
            }
        }
        else
        {
            // The base type decides how the raw floats are grouped: three per item for vectors and
            // displacements, otherwise six. If the block holds the other kind of array, base stays
            // null and it adds nothing.
            bool const vectorBase = lookupType == XQ_RESTYPE_VECTOR || lookupType == XQ_RESTYPE_DISPLACEMENT;
            float const* base = nullptr;
            int numValues = 0;
            int perItem = 6;
            if (vectorBase && vectors)
            {
                // Views the vector array as one run of floats, which requires x, y and z to lie
                // next to each other without padding. The size is tested first, as an empty array
                // has no element 0.
                base = vectors->GetNumItems() > 0 ? &(*vectors)[0].x : nullptr;
                numValues = vectors->GetNumItems() * 3;
                perItem = 3;
            }
            else if (!vectorBase && scalars)
            {
                base = scalars->GetData();
                // Integer division drops an incomplete last item: 20 values are cut to 18, which
                // makes three items of six.
                numValues = scalars->GetNumItems() / 6 * 6;
            }
            // The array is reused for all value blocks and emptied for each, so the last loop sees
            // only what this block produced. It stays empty when the result is a vector, whose
            // lengths go to widen directly.
            derivedValues.SetNumItems(0);
            if (base && numValues > 0 && derived.m_resultType == XQ_RESTYPE_VECTOR)
            {
                // Derived vectors (principal and displacement vectors) count by their lengths.
                XQRealArray item;
                item.SetNumItems(0);
                for (int k = 0; k + perItem <= numValues; k += perItem)
                {
                    item.SetNumItems(0);
                    bool defined = true;
                    for (int c = 0; c < perItem; ++c)
                    {
                        // A single undefined component rules out the item, which then is not
                        // derived at all.
                        defined = defined && !XQFxReaderSupport::IsUndefinedFloat(base[k + c]);
                        item.AddGrow(base[k + c]);
                    }
                    double scalar = 0.0;
                    XQVector vector;
                    bool isScalar = true;
                    // An item counts only if the derivation succeeds, yields a vector and that
                    // vector is defined. The strain type of the base block is passed on because
                    // engineering strain has to be told apart from other strain when tensor
                    // components are evaluated.
                    if (defined && DeriveFromBaseValues(derived.m_deriveOperation, item, &scalar, &vector, &isScalar,
                                                        block->GetStrainType() == XQ_STRAIN_ENGINEERING) &&
                        !isScalar && !vector.IsUndefined())
                    {
                        widen(vector.Length());
                    }
                }
            }
            else if (base && numValues > 0)
            {
                // Scalar results are derived for the whole block in one call, and perItem tells
                // the routine how the floats are grouped. Undefined results are left out by widen
                // afterwards.
                ComputeDerivedScalarArray(derived.m_deriveOperation, lookupType, block->GetResultMapping(),
                                          block->GetRelativeDisplacementResults(),
                                          block->GetStrainType() == XQ_STRAIN_ENGINEERING, base, numValues, perItem,
                                          nullptr, &derivedValues);
            }
            for (int k = 0; k < derivedValues.GetNumItems(); ++k)
            {
                widen(derivedValues[k]);
            }
        }
        // Released before the next block is read, which keeps the values of one block at a time in
        // use here. It must stay the last step, since scalars, vectors and base all point into the
        // data of this block.
        values->FreeBlock();
    }
    return true;
}
