// XQDataXQFxInterface: precomputed isosurfaces and isovolumes (current blocks and legacy items): block finders,
// presence tests, geometry per state, legacy visibility and the registration with the frame set's managers.

#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyIDs.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoCase.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsosurfaceBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsovolumeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemBlock.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterfacePrecomputed.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterfaceSupport.h"

using namespace XQFxReaderPrecomputed;

namespace
{

int PrecomputedIsoItemID(XQFxPrecomputedIsosurfaceBlock const* block)
{
    return block->GetIsosurfaceID();
}

int PrecomputedIsoItemID(XQFxPrecomputedIsovolumeBlock const* block)
{
    return block->GetIsovolumeID();
}

// The first block of the type in the case whose item ID is the ID (or, with item ID -1, whose block ID is);
// null when none, or when a block cannot be read (readFailed set).
template <class BLOCK>
BLOCK* PrecomputedIsoFindBlock(XQFxDatabase* database, XQFxBlockType type, int caseID, int id, bool* readFailed)
{
    *readFailed = false;
    int const count = database ? database->GetNumBlocks(type) : 0;
    for (int i = 0; i < count; ++i)
    {
        auto* block = PrecomputedBlockByIndex<BLOCK>(database, type, i);
        if (!block)
        {
            continue;
        }
        if (!block->ReadBlock())
        {
            *readFailed = true;
            return nullptr;
        }
        int const itemID = PrecomputedIsoItemID(block);
        if (block->GetCaseID() == caseID && (itemID == id || (itemID == -1 && block->GetID() == id)))
        {
            return block;
        }
    }
    return nullptr;
}

} // namespace

// ---- Finders and presence tests ------------------------------------------------------------------------------

XQFxPrecomputedIsosurfaceBlock* XQDataXQFxInterface::GetPrecomputedIsosurfaceBlock(int ID, XQError* error)
{
    bool readFailed = false;
    auto* block = PrecomputedIsoFindBlock<XQFxPrecomputedIsosurfaceBlock>(m_pDatabase, XQFX_BLOCK_PRECOMPUTED_ISOSURFACE,
                                                                          m_currentCase.m_id, ID, &readFailed);
    if (readFailed)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(m_pDatabase->GetID()));
    }
    return block;
}

XQFxPrecomputedIsovolumeBlock* XQDataXQFxInterface::GetPrecomputedIsovolumeBlock(int ID, XQError* error)
{
    bool readFailed = false;
    auto* block = PrecomputedIsoFindBlock<XQFxPrecomputedIsovolumeBlock>(m_pDatabase, XQFX_BLOCK_PRECOMPUTED_ISOVOLUME,
                                                                         m_currentCase.m_id, ID, &readFailed);
    if (readFailed)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(m_pDatabase->GetID()));
    }
    return block;
}

bool XQDataXQFxInterface::HasPrecomputedIsosurfaces()
{
    return HasPrecomputedOfType(XQFX_BLOCK_PRECOMPUTED_ISOSURFACE, XQFX_PRECOMPUTED_ISOSURFACE);
}

bool XQDataXQFxInterface::HasPrecomputedIsovolumes()
{
    return HasPrecomputedOfType(XQFX_BLOCK_PRECOMPUTED_ISOVOLUME, XQFX_PRECOMPUTED_ISOVOLUME);
}

// ---- Geometry ----------------------------------------------------------------------------------------------

bool XQDataXQFxInterface::GetIsoSurface(const XQIsoSurfaceParameters& params, int stateID,
                                        XQFeatureExtractionResultPtrArray* results, XQProgress* progress, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(results, false);
    int const id = params.GetID();
    XQFxPrecomputedIsosurfaceBlock* block = GetPrecomputedIsosurfaceBlock(id, error);
    if (!block)
    {
        return GetLegacyIsoSurface(params, stateID, results, progress, error);
    }
    int const dbID = m_pDatabase->GetID();
    if (!block->ReadBlock())
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
        return false;
    }
    XQFxPrecomputedIsosurfaceState const* state = block->GetStateByID(stateID);
    if (!state)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("Iso surface (ID %1) not defined for state ID %2 (DB ID %3)").arg(id).arg(stateID).arg(dbID));
        return false;
    }
    return ReadPrecomputedParts(state->m_parts, id, XQFX_PRECOMPUTED_ISOSURFACE, false, results, error);
}

bool XQDataXQFxInterface::GetIsoVolume(const XQIsoVolumeParameters& params, int stateID,
                                       XQFeatureExtractionResultPtrArray* results, XQProgress* progress, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(results, false);
    int const id = params.GetID();
    XQFxPrecomputedIsovolumeBlock* block = GetPrecomputedIsovolumeBlock(id, error);
    if (!block)
    {
        return GetLegacyIsoVolume(params, stateID, results, progress, error);
    }
    int const dbID = m_pDatabase->GetID();
    if (!block->ReadBlock())
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
        return false;
    }
    XQFxPrecomputedIsovolumeState const* state = block->GetStateByID(stateID);
    if (!state)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("Iso volume (ID %1) not defined for state ID %2 (DB ID %3)").arg(id).arg(stateID).arg(dbID));
        return false;
    }
    return ReadPrecomputedParts(state->m_parts, id, XQFX_PRECOMPUTED_ISOVOLUME, false, results, error);
}

bool XQDataXQFxInterface::GetLegacyIsoSurface(const XQIsoSurfaceParameters& params, int stateID,
                                              XQFeatureExtractionResultPtrArray* results, XQProgress* /*progress*/,
                                              XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(results, false);
    int const id = params.GetID();
    XQFxPrecomputedItemBlock* item = GetPrecomputedItemBlock(XQFX_PRECOMPUTED_ISOSURFACE, id);
    if (!item)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Could not find the block in the XQFx file"));
        return false;
    }
    int const dbID = m_pDatabase->GetID();
    if (!item->ReadBlock())
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
        return false;
    }
    XQFxPrecomputedItemState const* state = item->GetStateByID(stateID);
    if (!state)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("Iso surface (ID %1) not defined for state ID %2 (DB ID %3)").arg(id).arg(stateID).arg(dbID));
        return false;
    }
    return ReadPrecomputedParts(state->m_parts, id, XQFX_PRECOMPUTED_ISOSURFACE, true, results, error);
}

bool XQDataXQFxInterface::GetLegacyIsoVolume(const XQIsoVolumeParameters& params, int stateID,
                                             XQFeatureExtractionResultPtrArray* results, XQProgress* /*progress*/,
                                             XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(results, false);
    int const id = params.GetID();
    XQFxPrecomputedItemBlock* item = GetPrecomputedItemBlock(XQFX_PRECOMPUTED_ISOVOLUME, id);
    if (!item)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Could not find the block in the XQFx file"));
        return false;
    }
    int const dbID = m_pDatabase->GetID();
    if (!item->ReadBlock())
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
        return false;
    }
    XQFxPrecomputedItemState const* state = item->GetStateByID(stateID);
    if (!state)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("Iso volume (ID %1) not defined for state ID %2 (DB ID %3)").arg(id).arg(stateID).arg(dbID));
        return false;
    }
    return ReadPrecomputedParts(state->m_parts, id, XQFX_PRECOMPUTED_ISOVOLUME, true, results, error);
}

// ---- Legacy visibility -------------------------------------------------------------------------------------

bool XQDataXQFxInterface::IsLegacyGeometryVisible(const XQLegacyPropertyGroupAPI& root, int kind, int itemID)
{
    for (int i = 0; i < root.GetNumGroups(); ++i)
    {
        XQLegacyPropertyGroupAPI const* group = root.GetGroup(i);
        if (!group || group->GetClassType() != XQ_CT_PART_ATTRIBUTES || group->GetContext(1) != kind ||
            group->GetContext(3) != itemID)
        {
            continue;
        }
        if (group->GetPropertyByID(XQ_PI_PA_DRAW_STYLE) && group->GetIntByID(XQ_PI_PA_DRAW_STYLE, -1) == 7)
        {
            return false;
        }
        if (group->GetPropertyByID(XQ_PB_PA_VISIBLE))
        {
            return group->GetBoolByID(XQ_PB_PA_VISIBLE, true);
        }
    }
    return true;
}

bool XQDataXQFxInterface::IsIsoSurfaceGeometryVisible(const XQLegacyPropertyGroupAPI& root, int itemID)
{
    return IsLegacyGeometryVisible(root, 1, itemID);
}

bool XQDataXQFxInterface::IsIsoVolumeGeometryVisible(const XQLegacyPropertyGroupAPI& root, int itemID)
{
    return IsLegacyGeometryVisible(root, 4, itemID);
}

// ---- Registration -----------------------------------------------------------------------------

void XQDataXQFxInterface::AddPrecomputedIsosurfaces(XQIsoSurfaceManager* manager)
{
    ZRF_ASSERT_RETURN(manager);
    if (!m_pDatabase)
    {
        return;
    }
    int const numBlocks = m_pDatabase->GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_ISOSURFACE);
    for (int i = 0; i < numBlocks; ++i)
    {
        auto* block = PrecomputedBlockByIndex<XQFxPrecomputedIsosurfaceBlock>(m_pDatabase, XQFX_BLOCK_PRECOMPUTED_ISOSURFACE, i);
        if (!block || !block->ReadBlock() || block->GetCaseID() != m_currentCase.m_id)
        {
            continue;
        }
        int const id = block->GetIsosurfaceID() >= 0 ? block->GetIsosurfaceID() : block->GetID();
        int const index = id >= 0 ? manager->Add(id, false) : -1;
        if (index < 0)
        {
            continue;
        }
        XQIsoSurfaceParameters* parameters = manager->GetParameters(index);
        XQIsoSurfaceAttributes* attributes = manager->GetAttributes(index);
        parameters->SetIsoScalarValue(block->GetIsoValue());
        parameters->SetIsoScalarID(XQResultID(block->GetIsoScalarResultID(), -1));
        parameters->SetMapScalarID(XQResultID(block->GetMapScalarResultID(), -1));
        parameters->SetMapVectorID(XQResultID(block->GetMapVectorResultID(), -1));
        parameters->SetPrecomputed(true);
        attributes->surfaceGeometryVisible = block->GetShowSurface();
        attributes->color = block->GetSurfaceColor();
        attributes->opacity = block->GetOpacity();
        attributes->specularIntensity = block->GetSpecularIntensity();
        attributes->SetDrawStyleFromString(block->GetDrawStyle());
    }

    zrf::ref<XQLegacyPropertyGroupAPI> root(new XQLegacyPropertyGroupAPI);
    int const numItems = m_pDatabase->GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_ITEM);
    for (int i = 0; i < numItems; ++i)
    {
        auto* item = PrecomputedBlockByIndex<XQFxPrecomputedItemBlock>(m_pDatabase, XQFX_BLOCK_PRECOMPUTED_ITEM, i);
        if (!item || !item->ReadBlock() || item->GetItemType() != XQFX_PRECOMPUTED_ISOSURFACE ||
            item->GetCaseID() != m_currentCase.m_id)
        {
            continue;
        }
        int const id = item->GetItemID();
        int const index = id >= 0 ? manager->Add(id, false) : -1;
        if (index < 0)
        {
            continue;
        }
        XQIsoSurfaceParameters* parameters = manager->GetParameters(index);
        XQIsoSurfaceAttributes* attributes = manager->GetAttributes(index);
        LoadLegacyRootIfEmpty(root.p());
        if (XQLegacyPropertyGroupAPI const* group = FindFeatureExtractionGroup(*root, XQ_CT_ISO_SURFACE, id))
        {
            if (group->GetPropertyByID(XQ_PF_IS_ISO_SCALAR_VALUE))
            {
                parameters->SetIsoScalarValue(group->GetFloatByID(XQ_PF_IS_ISO_SCALAR_VALUE, 0.0f));
            }
            if (group->GetPropertyByID(XQ_PR_IS_ISO_SCALAR_RESULT_ID))
            {
                parameters->SetMapScalarID(group->GetResultIDByID(XQ_PR_IS_ISO_SCALAR_RESULT_ID, parameters->GetMapScalarID()));
            }
            if (group->GetPropertyByID(XQ_PR_IS_MAP_SCALAR_RESULT_ID))
            {
                parameters->SetMapScalarID(group->GetResultIDByID(XQ_PR_IS_MAP_SCALAR_RESULT_ID, parameters->GetMapScalarID()));
            }
            if (group->GetPropertyByID(XQ_PR_IS_MAP_VECTOR_RESULT_ID))
            {
                parameters->SetMapVectorID(group->GetResultIDByID(XQ_PR_IS_MAP_VECTOR_RESULT_ID, parameters->GetMapVectorID()));
            }
        }
        attributes->surfaceGeometryVisible = IsIsoSurfaceGeometryVisible(*root, id);
        if (XQLegacyPropertyGroupAPI const* group = FindPartAttributesBlock(*root, 1, id))
        {
            if (group->GetPropertyByID(XQ_PC_PA_PART_COLOR))
            {
                attributes->color = group->GetByteColorByID(XQ_PC_PA_PART_COLOR, attributes->color);
            }
            else if (group->GetPropertyByID(XQ_PC_PA_DIFFUSE_FRONT))
            {
                attributes->color = group->GetByteColorByID(XQ_PC_PA_DIFFUSE_FRONT, attributes->color);
            }
            if (group->GetBoolByID(XQ_PB_PA_DRAW_FRINGE_COLORS, false) && parameters->GetMapScalarID().GetResultID() < 0)
            {
                attributes->color = XQByteColor(150, 150, 150);
            }
        }
        parameters->SetPrecomputed(true);
    }
}

void XQDataXQFxInterface::AddPrecomputedIsovolumes(XQIsoVolumeManager* manager)
{
    ZRF_ASSERT_RETURN(manager);
    if (!m_pDatabase)
    {
        return;
    }
    int const numBlocks = m_pDatabase->GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_ISOVOLUME);
    for (int i = 0; i < numBlocks; ++i)
    {
        auto* block = PrecomputedBlockByIndex<XQFxPrecomputedIsovolumeBlock>(m_pDatabase, XQFX_BLOCK_PRECOMPUTED_ISOVOLUME, i);
        if (!block || !block->ReadBlock() || block->GetCaseID() != m_currentCase.m_id)
        {
            continue;
        }
        int const id = block->GetIsovolumeID() >= 0 ? block->GetIsovolumeID() : block->GetID();
        int const index = id >= 0 ? manager->Add(id, false) : -1;
        if (index < 0)
        {
            continue;
        }
        XQIsoVolumeParameters* parameters = manager->GetParameters(index);
        XQIsoVolumeAttributes* attributes = manager->GetAttributes(index);
        parameters->SetMinIsoScalarValue(block->GetMinIsoValue());
        parameters->SetMaxIsoScalarValue(block->GetMaxIsoValue());
        parameters->SetIsoScalarID(XQResultID(block->GetIsoScalarResultID(), -1));
        parameters->SetMapScalarID(XQResultID(block->GetMapScalarResultID(), -1));
        parameters->SetMapVectorID(XQResultID(block->GetMapVectorResultID(), -1));
        parameters->SetPrecomputed(true);
        attributes->volumeGeometryVisible = block->GetShowVolume();
        attributes->color = block->GetSurfaceColor();
        attributes->opacity = block->GetOpacity();
        attributes->specularIntensity = block->GetSpecularIntensity();
        attributes->SetDrawStyleFromString(block->GetDrawStyle());

        XQString const textureName = block->GetTextureImageName();
        if (textureName.IsBlank())
        {
            continue;
        }
        // A texture that cannot be had leaves this isovolume untextured; the others are still registered.
        XQFxInfoCase info;
        if (!m_pAccess->GetCaseByID(m_currentCase.m_id, &info) || info.m_id < 0)
        {
            XQFX_READER_LOG(zrf::String("Error accessing file."));
            continue;
        }
        XQString entry = XQFxExport::GetTextureFileName(textureName, info.m_folder, true);
        if (!m_pAccess->IsFileInArchive(entry))
        {
            entry = XQFxExport::GetTextureFileName(textureName, info.m_folder, false);
        }
        zrf::ref<XQRGBImage> image(new XQRGBImage);
        if (!m_pAccess->ReadImage(entry, image.p()))
        {
            XQFX_READER_LOG(zrf::String("Error reading texture '%1'").arg(zrf::String(entry)));
            continue;
        }
        image->SetName(textureName);
        attributes->SetTextureImage(image.p());
        attributes->SetEnvironmentMapping(block->GetTextureEnvironmentMapping());
    }

    zrf::ref<XQLegacyPropertyGroupAPI> root(new XQLegacyPropertyGroupAPI);
    int const numItems = m_pDatabase->GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_ITEM);
    for (int i = 0; i < numItems; ++i)
    {
        auto* item = PrecomputedBlockByIndex<XQFxPrecomputedItemBlock>(m_pDatabase, XQFX_BLOCK_PRECOMPUTED_ITEM, i);
        if (!item || !item->ReadBlock() || item->GetItemType() != XQFX_PRECOMPUTED_ISOVOLUME ||
            item->GetCaseID() != m_currentCase.m_id)
        {
            continue;
        }
        int const id = item->GetItemID();
        int const index = id >= 0 ? manager->Add(id, false) : -1;
        if (index < 0)
        {
            continue;
        }
        XQIsoVolumeParameters* parameters = manager->GetParameters(index);
        XQIsoVolumeAttributes* attributes = manager->GetAttributes(index);
        LoadLegacyRootIfEmpty(root.p());
        if (XQLegacyPropertyGroupAPI const* group = FindFeatureExtractionGroup(*root, XQ_CT_ISO_VOLUME, id))
        {
            if (group->GetPropertyByID(XQ_PF_IV_ISO_SCALAR_MIN_VALUE))
            {
                parameters->SetMinIsoScalarValue(group->GetFloatByID(XQ_PF_IV_ISO_SCALAR_MIN_VALUE, 0.0f));
            }
            if (group->GetPropertyByID(XQ_PF_IV_ISO_SCALAR_MAX_VALUE))
            {
                parameters->SetMaxIsoScalarValue(group->GetFloatByID(XQ_PF_IV_ISO_SCALAR_MAX_VALUE, 0.0f));
            }
            if (group->GetPropertyByID(XQ_PR_IV_ISO_SCALAR_RESULT_ID))
            {
                parameters->SetMapScalarID(group->GetResultIDByID(XQ_PR_IV_ISO_SCALAR_RESULT_ID, parameters->GetMapScalarID()));
            }
            if (group->GetPropertyByID(XQ_PR_IV_MAP_SCALAR_RESULT_ID))
            {
                parameters->SetMapScalarID(group->GetResultIDByID(XQ_PR_IV_MAP_SCALAR_RESULT_ID, parameters->GetMapScalarID()));
            }
            if (group->GetPropertyByID(XQ_PR_IV_MAP_VECTOR_RESULT_ID))
            {
                parameters->SetMapVectorID(group->GetResultIDByID(XQ_PR_IV_MAP_VECTOR_RESULT_ID, parameters->GetMapVectorID()));
            }
        }
        attributes->volumeGeometryVisible = IsIsoVolumeGeometryVisible(*root, id);
        if (XQLegacyPropertyGroupAPI const* group = FindPartAttributesBlock(*root, 4, id))
        {
            if (group->GetPropertyByID(XQ_PC_PA_PART_COLOR))
            {
                attributes->color = group->GetByteColorByID(XQ_PC_PA_PART_COLOR, attributes->color);
            }
            else if (group->GetPropertyByID(XQ_PC_PA_DIFFUSE_FRONT))
            {
                attributes->color = group->GetByteColorByID(XQ_PC_PA_DIFFUSE_FRONT, attributes->color);
            }
            if (group->GetBoolByID(XQ_PB_PA_DRAW_FRINGE_COLORS, false) && parameters->GetMapScalarID().GetResultID() < 0)
            {
                attributes->color = XQByteColor(150, 150, 150);
            }
        }
        parameters->SetPrecomputed(true);
    }
}
