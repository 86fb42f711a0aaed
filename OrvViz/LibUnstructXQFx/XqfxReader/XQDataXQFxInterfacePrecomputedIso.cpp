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

// The placeholders are filled by position in PrecomputedStateOf: item ID, then state ID, then
// database ID, so a reworded text must keep that meaning for %1, %2 and %3. Current blocks and
// legacy items share these texts.
char const* const kPrecomputedIsoSurfaceNoState = "Iso surface (ID %1) not defined for state ID %2 (DB ID %3)";
char const* const kPrecomputedIsoVolumeNoState = "Iso volume (ID %1) not defined for state ID %2 (DB ID %3)";

// The grey of legacy items drawn with fringe colours but without a map scalar.
XQByteColor PrecomputedIsoLegacyColor(XQLegacyPropertyGroupAPI const& group, XQByteColor const& color,
                                      XQResultID const& mapScalarID)
{
    // The flag counts as false when the group does not store it. The map scalar comes from the
    // item's parameters, so callers fill those in first. With the flag on, a result ID of -1 gives
    // 150, 150, 150, while a result ID of 3 falls through to the part colour, the front diffuse
    // colour or the colour given.
    if (group.GetBoolByID(XQ_PB_PA_DRAW_FRINGE_COLORS, false) && mapScalarID.GetResultID() < 0)
    {
        return XQByteColor(150, 150, 150);
    }
    return PrecomputedLegacyPartColor(group, color);
}

} // namespace

// ---- Finders and presence tests ------------------------------------------------------------------------------

XQFxPrecomputedIsosurfaceBlock* XQDataXQFxInterface::GetPrecomputedIsosurfaceBlock(int ID, XQError* error)
{
    // Null has two meanings: no block of the current case matches the ID, or a block could not be
    // read before a match was found. Only the second stores an error and logs. A block whose
    // isosurface ID is -1 is matched by its block ID instead, so block 7 without an isosurface ID
    // answers to 7.
    return PrecomputedFindBlockLogged(m_pDatabase, XQFX_BLOCK_PRECOMPUTED_ISOSURFACE,
                                      &XQFxPrecomputedIsosurfaceBlock::GetIsosurfaceID, m_currentCase.m_id, ID,
                                      GetLogger(), error);
}

// Searches like GetPrecomputedIsosurfaceBlock, with the isovolume ID as the key. A block that is
// returned has already been read, and null covers both "none" and "read failed".
XQFxPrecomputedIsovolumeBlock* XQDataXQFxInterface::GetPrecomputedIsovolumeBlock(int ID, XQError* error)
{
    return PrecomputedFindBlockLogged(m_pDatabase, XQFX_BLOCK_PRECOMPUTED_ISOVOLUME,
                                      &XQFxPrecomputedIsovolumeBlock::GetIsovolumeID, m_currentCase.m_id, ID,
                                      GetLogger(), error);
}

bool XQDataXQFxInterface::HasPrecomputedIsosurfaces()
{
    // An isosurface can be stored as a block of its own type or as a legacy item of the isosurface
    // kind, so both identifiers are passed on.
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
    // A null block sends the request to the legacy items, also when the cause was a failed read,
    // for which the finder has already stored and logged an error.
    if (!block)
    {
        return GetLegacyIsoSurface(params, stateID, results, progress, error);
    }
    // A block that exists but lacks the state ends the request with an invalid format error; the
    // legacy items are not consulted in that case.
    auto const* state = PrecomputedStateOf(block, stateID, id, kPrecomputedIsoSurfaceNoState, m_pDatabase->GetID(),
                                           GetLogger(), error);
    // A null state gives false without touching the results, its error being stored already. The
    // false argument stands for a current block; the legacy methods pass true there.
    return state && ReadPrecomputedParts(state->m_parts, id, XQFX_PRECOMPUTED_ISOSURFACE, false, results, error);
}

// Takes the same route as GetIsoSurface: the current block first, the legacy item when the finder
// gives none. The one ID from the parameters serves both look-ups.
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
    auto const* state = PrecomputedStateOf(block, stateID, id, kPrecomputedIsoVolumeNoState, m_pDatabase->GetID(),
                                           GetLogger(), error);
    return state && ReadPrecomputedParts(state->m_parts, id, XQFX_PRECOMPUTED_ISOVOLUME, false, results, error);
}

// Checks its own arguments, so it does not depend on having been called through GetIsoSurface. The
// item is looked up by kind and ID together, because legacy isosurfaces and isovolumes share one
// block type and the ID alone would not tell them apart.
bool XQDataXQFxInterface::GetLegacyIsoSurface(const XQIsoSurfaceParameters& params, int stateID,
                                              XQFeatureExtractionResultPtrArray* results, XQProgress* /*progress*/,
                                              XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(results, false);
    int const id = params.GetID();
    XQFxPrecomputedItemBlock* item = GetPrecomputedItemBlock(XQFX_PRECOMPUTED_ISOSURFACE, id);
    if (!item)
    {
        // The look-up above is not given the error holder, so an absent item has to be reported
        // here.
        XQFX_READER_NO_LEGACY_ITEM(error);
        return false;
    }
    // PrecomputedStateOf is a template over the block class, so a legacy item is read and checked
    // for the state exactly as a current block is, with the same messages.
    auto const* state = PrecomputedStateOf(item, stateID, id, kPrecomputedIsoSurfaceNoState, m_pDatabase->GetID(),
                                           GetLogger(), error);
    return state && ReadPrecomputedParts(state->m_parts, id, XQFX_PRECOMPUTED_ISOSURFACE, true, results, error);
}

// The isovolume counterpart of GetLegacyIsoSurface; only the kind and the message differ, and the
// kind must be the same in the look-up and in ReadPrecomputedParts.
bool XQDataXQFxInterface::GetLegacyIsoVolume(const XQIsoVolumeParameters& params, int stateID,
                                             XQFeatureExtractionResultPtrArray* results, XQProgress* /*progress*/,
                                             XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(results, false);
    int const id = params.GetID();
    XQFxPrecomputedItemBlock* item = GetPrecomputedItemBlock(XQFX_PRECOMPUTED_ISOVOLUME, id);
    if (!item)
    {
        XQFX_READER_NO_LEGACY_ITEM(error);
        return false;
    }
    auto const* state = PrecomputedStateOf(item, stateID, id, kPrecomputedIsoVolumeNoState, m_pDatabase->GetID(),
                                           GetLogger(), error);
    return state && ReadPrecomputedParts(state->m_parts, id, XQFX_PRECOMPUTED_ISOVOLUME, true, results, error);
}

// ---- Legacy visibility -------------------------------------------------------------------------------------

bool XQDataXQFxInterface::IsLegacyGeometryVisible(const XQLegacyPropertyGroupAPI& root, int kind, int itemID)
{
    // The first matching group that says anything about visibility decides. A group matches when
    // it holds part attributes, its context value 1 is the kind and its context value 3 is the
    // item ID; a match that stores neither a deciding draw style nor the visible flag lets the
    // search go on.
    for (int i = 0; i < root.GetNumGroups(); ++i)
    {
        XQLegacyPropertyGroupAPI const* group = root.GetGroup(i);
        if (!group || group->GetClassType() != XQ_CT_PART_ATTRIBUTES || group->GetContext(1) != kind ||
            group->GetContext(3) != itemID)
        {
            continue;
        }
        // Draw style 7 hides the geometry and is tested before the flag, so a group with style 7
        // and a visible flag of true still gives false. Other styles leave the decision to the
        // flag.
        if (group->GetPropertyByID(XQ_PI_PA_DRAW_STYLE) && group->GetIntByID(XQ_PI_PA_DRAW_STYLE, -1) == 7)
        {
            return false;
        }
        if (group->GetPropertyByID(XQ_PB_PA_VISIBLE))
        {
            return group->GetBoolByID(XQ_PB_PA_VISIBLE, true);
        }
    }
    // Geometry counts as visible unless a group says otherwise, which also covers a root without
    // groups.
    return true;
}

bool XQDataXQFxInterface::IsIsoSurfaceGeometryVisible(const XQLegacyPropertyGroupAPI& root, int itemID)
{
    // Kind 1 is the context value of isosurface part attributes; AddPrecomputedIsosurfaces passes
    // the same number to FindPartAttributesBlock, and the two must agree.
    return IsLegacyGeometryVisible(root, 1, itemID);
}

bool XQDataXQFxInterface::IsIsoVolumeGeometryVisible(const XQLegacyPropertyGroupAPI& root, int itemID)
{
    // Kind 4 plays the same part for isovolumes and must agree with the number used in
    // AddPrecomputedIsovolumes.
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
    // Current blocks are added before the legacy items. Blocks that cannot be read, belong to
    // another case or get a negative index from the manager are skipped without ending the
    // registration.
    PrecomputedAddBlocks(m_pDatabase, XQFX_BLOCK_PRECOMPUTED_ISOSURFACE, &XQFxPrecomputedIsosurfaceBlock::GetIsosurfaceID,
                         m_currentCase.m_id, manager, [&](XQFxPrecomputedIsosurfaceBlock* block, int index) {
        // Parameters and attributes are fetched by the index the manager has just returned, not by
        // the item ID.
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
    });

    // One property tree serves all legacy items. It is requested inside the callback, so a case
    // without legacy items never asks for it.
    zrf::ref<XQLegacyPropertyGroupAPI> root(new XQLegacyPropertyGroupAPI);
    PrecomputedAddLegacyItems(m_pDatabase, XQFX_PRECOMPUTED_ISOSURFACE, m_currentCase.m_id, manager, [&](int id, int index) {
        XQIsoSurfaceParameters* parameters = manager->GetParameters(index);
        XQIsoSurfaceAttributes* attributes = manager->GetAttributes(index);
        LoadLegacyRootIfEmpty(root.p());
        if (XQLegacyPropertyGroupAPI const* group = FindFeatureExtractionGroup(*root, XQ_CT_ISO_SURFACE, id))
        {
            // Each property is tested for first, so an absent one leaves the value the manager's
            // parameters already have; the 0.0f is not what an absent value turns into.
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
        // Visibility and colour come from the part attributes groups, not from the feature group
        // above, so they are set even when that group is absent.
        attributes->surfaceGeometryVisible = IsIsoSurfaceGeometryVisible(*root, id);
        // Must follow the parameter settings above, because the choice of the grey depends on the
        // map scalar they leave behind.
        if (XQLegacyPropertyGroupAPI const* group = FindPartAttributesBlock(*root, 1, id))
        {
            attributes->color = PrecomputedIsoLegacyColor(*group, attributes->color, parameters->GetMapScalarID());
        }
        // Set outside the group tests, so an item without any legacy properties is still marked as
        // precomputed.
        parameters->SetPrecomputed(true);
    });
}

void XQDataXQFxInterface::AddPrecomputedIsovolumes(XQIsoVolumeManager* manager)
{
    ZRF_ASSERT_RETURN(manager);
    if (!m_pDatabase)
    {
        return;
    }
    // Works as for isosurfaces, except that an isovolume has two limits and may carry a texture.
    // The texture comes last in the callback, so a failure there finds the parameters and
    // attributes already filled in.
    PrecomputedAddBlocks(m_pDatabase, XQFX_BLOCK_PRECOMPUTED_ISOVOLUME, &XQFxPrecomputedIsovolumeBlock::GetIsovolumeID,
                         m_currentCase.m_id, manager, [&](XQFxPrecomputedIsovolumeBlock* block, int index) {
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
        // The return leaves only this callback; the loop in PrecomputedAddBlocks goes on with the
        // next block.
        if (textureName.IsBlank())
        {
            return;
        }
        // A texture that cannot be had leaves this isovolume untextured; the others are still registered.
        XQFxInfoCase info;
        // The case is needed for its folder, which is part of the entry name. A successful call
        // can still leave a negative ID, so both are tested.
        if (!m_pAccess->GetCaseByID(m_currentCase.m_id, &info, nullptr, false) || info.m_id < 0)
        {
            XQFX_READER_LOG(zrf::String("Error accessing file."));
            return;
        }
        // Two file names are possible for one texture. The first is used if the archive has it;
        // the second is not looked up beforehand, so its absence shows up as a failed ReadImage
        // and is logged under that name.
        XQString entry = XQFxExport::GetTextureFileName(textureName, info.m_folder, true);
        if (!m_pAccess->IsFileInArchive(entry))
        {
            entry = XQFxExport::GetTextureFileName(textureName, info.m_folder, false);
        }
        zrf::ref<XQRGBImage> image(new XQRGBImage);
        if (!m_pAccess->ReadImage(entry, image.p()))
        {
            XQFX_READER_LOG(zrf::String("Error reading texture '%1'").arg(zrf::String(entry)));
            return;
        }
        // The image carries the texture name stored in the block, not the archive entry it was
        // read from. Environment mapping is set only once the image has been read.
        image->SetName(textureName);
        attributes->SetTextureImage(image.p());
        attributes->SetEnvironmentMapping(block->GetTextureEnvironmentMapping());
    });

    // A tree of its own for this call, shared by the legacy isovolumes and requested when the
    // first of them is added.
    zrf::ref<XQLegacyPropertyGroupAPI> root(new XQLegacyPropertyGroupAPI);
    PrecomputedAddLegacyItems(m_pDatabase, XQFX_PRECOMPUTED_ISOVOLUME, m_currentCase.m_id, manager, [&](int id, int index) {
        XQIsoVolumeParameters* parameters = manager->GetParameters(index);
        XQIsoVolumeAttributes* attributes = manager->GetAttributes(index);
        LoadLegacyRootIfEmpty(root.p());
        if (XQLegacyPropertyGroupAPI const* group = FindFeatureExtractionGroup(*root, XQ_CT_ISO_VOLUME, id))
        {
            // The two limits are independent: a group that stores only the minimum changes the
            // minimum and leaves the maximum as the manager set it.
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
        // As for isosurfaces, visibility and colour are set whether or not a feature group was
        // found, and the colour comes after the parameters it depends on.
        attributes->volumeGeometryVisible = IsIsoVolumeGeometryVisible(*root, id);
        if (XQLegacyPropertyGroupAPI const* group = FindPartAttributesBlock(*root, 4, id))
        {
            attributes->color = PrecomputedIsoLegacyColor(*group, attributes->color, parameters->GetMapScalarID());
        }
        parameters->SetPrecomputed(true);
    });
}
