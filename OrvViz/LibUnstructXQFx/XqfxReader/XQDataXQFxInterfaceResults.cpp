// XQDataXQFxInterface: scalar, vector, displacement, tensor, visibility and position results of one state,
// laid onto the parts of the state's geometry.

#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataDisplacements.h"
#include "LibUnstructGrid/Data/XQDataElementResult.h"
#include "LibUnstructGrid/Data/XQDataElementResult1D.h"
#include "LibUnstructGrid/Data/XQDataElementResult3D.h"
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"
#include "LibUnstructGrid/Data/XQDataPartElementResult.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartTensorResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataPartVisibilityResult.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDataTensorResult.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Data/XQDataVisibilityResult.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxIndexedFaceSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPositionResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterfaceResultRequest.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterfaceSupport.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterfaceValues.h"

#include <cmath>
#include <memory>

using namespace XQFxReaderValues;

namespace
{

// Texts of the stored result kinds.
XqfxResultRequestTexts const XQFX_RES_SCALAR_TEXTS = {L"Getting Scalar Result...", false, false,
                                                  XqfxResultRequestTexts::READ_RESULT_IDS,
                                                  "Error applying scalar results from XQFx file."};
// The two flags are m_setsID and m_stateRequired, in that order. A vector request leaves the
// result's ID alone and fails when the result block has no entry for the state.
XqfxResultRequestTexts const XQFX_RES_VECTOR_TEXTS = {L"Getting Vector Result...", false, true,
                                                  XqfxResultRequestTexts::READ_BLOCK,
                                                  "Error applying vector results from XQFx file."};
// Here both flags are set: Begin gives the result the requested ID, and a missing state entry is
// an error.
XqfxResultRequestTexts const XQFX_RES_DISPLACEMENT_TEXTS = {L"Getting Displacement Result...", true, true,
                                                        XqfxResultRequestTexts::READ_PLAIN,
                                                        "Error applying displacement results from XQFx file."};
// With m_stateRequired false, a tensor block that lacks the state still succeeds; the caller then
// gets a sized result whose earlier part values have been cleared.
XqfxResultRequestTexts const XQFX_RES_TENSOR_TEXTS = {L"Getting Scalar Result...", false, false,
                                                  XqfxResultRequestTexts::READ_RESULT_IDS,
                                                  "Error applying scalar results from XQFx file."};
XqfxResultRequestTexts const XQFX_RES_VISIBILITY_TEXTS = {L"Getting Visibility Result...", true, true,
                                                      XqfxResultRequestTexts::READ_PLAIN,
                                                      "Error applying visibility results from XQFx file."};
// The ID of an element result stays as the caller left it, but a missing state entry fails the
// request.
XqfxResultRequestTexts const XQFX_RES_ELEMENT_RESULT_TEXTS = {L"Getting Element Result...", false, true,
                                                          XqfxResultRequestTexts::READ_RESULT_IDS,
                                                          "Error applying element results from XQFx file."};

} // namespace

// ---- Requests ----------------------------------------------------------------------------------------------

bool XQDataXQFxInterface::GetScalar(const XQFEMResultSpec& spec, XQDataScalarResult* result, XQProgress* progress,
                                    XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(result && m_pDatabase, false);
    // Derived results are looked up first, because they have no stored block of their own:
    // FindBlock would fail for their ID.
    XQDataResultInfo const derived = FindDerivedResult(XQ_RESTYPE_SCALAR, spec.m_resultID);
    // A negative ID means that no derived result matches; 0 is a valid match.
    if (derived.GetID() >= 0)
    {
        return GetDerivedScalar(derived.m_baseResultID, derived.m_baseResultType, derived.m_deriveOperation, spec,
                                result, progress, error);
    }
    // The request keeps references to the texts and the spec, so it must not outlive either. Here
    // the texts are constants of this file and the spec belongs to the caller for the whole call.
    XqfxResultRequest request(*this, GetLogger(), XQFX_RES_SCALAR_TEXTS, spec, progress, error);
    XQFxResultBlock* block = request.FindBlock(XQ_RESTYPE_SCALAR, spec.m_resultID);
    if (!block)
    {
        // FindBlock has already logged the failure and set the error code.
        return false;
    }
    // The result is sized and its old part values are cleared before the first values block is
    // applied. Several blocks may then feed one part: the first makes an array of undefined
    // values, the later ones fill that same array on.
    return XqfxApplyMappedValues(request, block, result, spec.m_resultID,
                                 [&](XQFxResultValuesBlock* values, XQFEMResultMappingType mapping) {
        // A false return ends the request: ApplyValues frees the block, logs the apply message and
        // sets the error code.
        return ApplyScalarResultBlock(spec.GetFEMGeometry(), values, mapping, result);
    });
}

// Follows the same course as GetScalar: a derived vector is computed from its base result, any
// other is read from its stored block.
bool XQDataXQFxInterface::GetVector(const XQFEMResultSpec& spec, XQDataVectorResult* result, XQProgress* progress,
                                    XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(result && m_pDatabase, false);
    XQDataResultInfo const derived = FindDerivedResult(XQ_RESTYPE_VECTOR, spec.m_resultID);
    if (derived.GetID() >= 0)
    {
        return GetDerivedVector(derived.m_baseResultID, derived.m_baseResultType, derived.m_deriveOperation, spec,
                                result, progress, error);
    }
    XqfxResultRequest request(*this, GetLogger(), XQFX_RES_VECTOR_TEXTS, spec, progress, error);
    XQFxResultBlock* block = request.FindBlock(XQ_RESTYPE_VECTOR, spec.m_resultID);
    if (!block)
    {
        return false;
    }
    // Sizing and clearing come before the state lookup, so a request that fails for a missing
    // state has already emptied the vectors the result held.
    return XqfxApplyMappedValues(request, block, result, spec.m_resultID,
                                 [&](XQFxResultValuesBlock* values, XQFEMResultMappingType mapping) {
        return ApplyVectorResultBlock(spec.GetFEMGeometry(), values, mapping, result);
    });
}

// No derived lookup here: the displacement is read from a stored block.
// CreateDisplacementFromVector is the way to get displacements out of a vector result.
bool XQDataXQFxInterface::GetDisplacement(const XQFEMResultSpec& spec, XQDataDisplacements* result,
                                          XQProgress* progress, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(result && m_pDatabase, false);
    XqfxResultRequest request(*this, GetLogger(), XQFX_RES_DISPLACEMENT_TEXTS, spec, progress, error);
    XQFxResultBlock* block = request.FindBlock(XQ_RESTYPE_DISPLACEMENT, spec.m_resultID);
    if (!block)
    {
        return false;
    }
    // Begin is called directly instead of through XqfxApplyMappedValues, since displacements are
    // placed by node whatever mapping the result block states.
    request.Begin(result, spec.m_resultID);
    // The flag belongs to the result block, so it holds for each values block of the state: true
    // means offsets from the node positions, false means final positions.
    bool const relative = block->GetRelativeDisplacementResults();
    return request.ApplyValues<XQFxResultValuesBlock>(block, XQFX_BLOCK_RESULT_VALUES, [&](XQFxResultValuesBlock* values) {
        return ApplyDisplacementResultBlock(spec.GetFEMGeometry(), values, result, relative);
    });
}

// Reads a stored visibility result. As with displacements the mapping is not passed on, because
// the flags are laid onto elements.
bool XQDataXQFxInterface::GetVisibility(const XQFEMResultSpec& spec, XQDataVisibilityResult* result,
                                        XQProgress* progress, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(result && m_pDatabase, false);
    XqfxResultRequest request(*this, GetLogger(), XQFX_RES_VISIBILITY_TEXTS, spec, progress, error);
    XQFxResultBlock* block = request.FindBlock(XQ_RESTYPE_VISIBILITY, spec.m_resultID);
    if (!block)
    {
        return false;
    }
    request.Begin(result, spec.m_resultID);
    return request.ApplyValues<XQFxResultValuesBlock>(block, XQFX_BLOCK_RESULT_VALUES, [&](XQFxResultValuesBlock* values) {
        return ApplyVisibilityResultBlock(spec.GetFEMGeometry(), values, result);
    });
}

bool XQDataXQFxInterface::GetTensor(const XQFEMResultSpec& spec, XQDataTensorResult* result, XQProgress* progress,
                                    XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(result && m_pDatabase, false);
    XqfxResultRequest request(*this, GetLogger(), XQFX_RES_TENSOR_TEXTS, spec, progress, error);
    XQFxResultBlock* block = request.FindBlock(XQ_RESTYPE_TENSOR, spec.m_resultID);
    if (!block)
    {
        return false;
    }
    // Once applied, the values block may stay in memory: tensors are among the types that derived
    // results read, so ApplyValues keeps the block when the reader keeps loaded values.
    return XqfxApplyMappedValues(request, block, result, spec.m_resultID,
                                 [&](XQFxResultValuesBlock* values, XQFEMResultMappingType mapping) {
        return ApplyTensorResultBlock(spec.GetFEMGeometry(), values, mapping, result);
    });
}

// Unlike the other kinds, an element result holds lists of points inside elements, each with its
// own position, instead of one value per node or element.
bool XQDataXQFxInterface::GetElementResult(const XQFEMResultSpec& spec, XQDataElementResult* result,
                                           XQProgress* progress, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(result && m_pDatabase, false);
    XqfxResultRequest request(*this, GetLogger(), XQFX_RES_ELEMENT_RESULT_TEXTS, spec, progress, error);
    XQFxResultBlock* block = request.FindBlock(XQ_RESTYPE_ELEMENT, spec.m_resultID);
    if (!block)
    {
        return false;
    }
    request.Begin(result, spec.m_resultID);
    // Points of another state never stay in a reused result.
    for (int p = 0; p < result->GetNumParts(); ++p)
    {
        if (XQDataPartElementResult* partResult = result->GetPart(p))
        {
            // Both counts are reset because the dimension of the coming block decides which kind
            // of list is filled: a part that held scalar points may now receive vectors.
            partResult->SetNum1DResults(0);
            partResult->SetNum3DResults(0);
        }
    }
    // These values have a block type of their own, which ApplyValues does not keep for the load;
    // the block is freed after use unless the database already keeps it.
    return request.ApplyValues<XQFxPositionResultValuesBlock>(
        block, XQFX_BLOCK_POSITION_RESULT_VALUES,
        [&](XQFxPositionResultValuesBlock* values) { return ApplyElementResultBlock(spec.GetFEMGeometry(), values, result); });
}

// ---- Applying values blocks --------------------------------------------------------------------------------

bool XQDataXQFxInterface::ApplyScalarResultBlock(const XQDataFEMGeometry* geometry, XQFxResultValuesBlock* block,
                                                 XQFEMResultMappingType mapping, XQDataScalarResult* result)
{
    ZRF_ASSERT_RETURN_VALUE(block && result, false);
    // The mapping is checked before the geometry, so a mapping that cannot be placed fails the
    // request even when there is no geometry to fill.
    if (!IsPlaceableMapping(mapping))
    {
        return false;
    }
    // Without a geometry there is nothing to lay values on, which counts as success; Begin has
    // given the result zero parts in that case.
    if (!geometry)
    {
        return true;
    }
    // The block's own values, or the lengths of its vectors.
    std::unique_ptr<float[]> lengths;
    // Points either into the block or into the lengths above. The lengths are declared at function
    // level so that they outlive the placement below.
    float const* values = nullptr;
    int numValues = 0;
    // The dimension has to be checked as well, because tensors are read from the same 1D array
    // with six floats to an item; without the check each component would pass for a scalar.
    if (XQFloatArray const* scalars = block->Get1DValues(); scalars && block->GetDimension() == 1)
    {
        values = scalars->GetData();
        numValues = scalars->GetNumItems();
    }
    else if (XQVectorFloatArray const* vectors = block->Get3DValues(); vectors && vectors->GetNumItems() > 0)
    {
        numValues = vectors->GetNumItems();
        lengths.reset(new float[static_cast<size_t>(numValues)]);
        XQVectorFloat const* v = vectors->GetData();
        for (int k = 0; k < numValues; ++k)
        {
            // A vector (3, 4, 0) becomes the scalar 5.
            lengths[k] = std::sqrt(v[k].x * v[k].x + v[k].y * v[k].y + v[k].z * v[k].z);
        }
        values = lengths.get();
    }
    // An empty block is no error: no part object is created and the parts keep what earlier blocks
    // of the request gave them.
    if (!values || numValues < 1)
    {
        return true;
    }
    // The outer lambda is called once for each part that takes the block and binds the part's
    // target array; the inner one it returns is called per item.
    XqfxPlaceOnParts<XQDataPartScalarResult>(geometry, block, mapping, numValues, result,
                                             [values](XQDataFEMPart const*, double* to) {
        // i counts items of the part and k items of the block. The two numberings need not agree,
        // so they must not be swapped.
        return [values, to](int i, int k) { to[i] = WidenFloat(values[k]); };
    });
    return true;
}

// Places 3D values as they are, through the same course as the scalars. A block without 3D values
// succeeds and feeds nothing.
bool XQDataXQFxInterface::ApplyVectorResultBlock(const XQDataFEMGeometry* geometry, XQFxResultValuesBlock* block,
                                                 XQFEMResultMappingType mapping, XQDataVectorResult* result)
{
    ZRF_ASSERT_RETURN_VALUE(block && result, false);
    if (!IsPlaceableMapping(mapping))
    {
        return false;
    }
    XQVectorFloatArray const* vectors = block->Get3DValues();
    if (!geometry || !vectors || vectors->GetNumItems() < 1)
    {
        return true;
    }
    XQVectorFloat const* values = vectors->GetData();
    int const numValues = vectors->GetNumItems();
    XqfxPlaceOnParts<XQDataPartVectorResult>(geometry, block, mapping, numValues, result,
                                             [values](XQDataFEMPart const*, XQVector* to) {
        return [values, to](int i, int k) { to[i] = WidenFloatVector(values[k].x, values[k].y, values[k].z); };
    });
    return true;
}

// Does the work of XqfxPlaceOnParts by hand, because a tensor takes six array entries per item
// where the shared helper assumes one.
bool XQDataXQFxInterface::ApplyTensorResultBlock(const XQDataFEMGeometry* geometry, XQFxResultValuesBlock* block,
                                                 XQFEMResultMappingType mapping, XQDataTensorResult* result)
{
    ZRF_ASSERT_RETURN_VALUE(block && result, false);
    if (!IsPlaceableMapping(mapping))
    {
        return false;
    }
    XQFloatArray const* tensors = block->Get1DValues();
    // Whole tensors only: 20 floats give 3 tensors and the last 2 floats are ignored. A missing
    // array counts as zero tensors, so the return below also guards the access to its data.
    int const numValues = tensors ? tensors->GetNumItems() / 6 : 0;
    if (!geometry || numValues < 1)
    {
        return true;
    }
    float const* values = tensors->GetData();
    // Built once per values block and used for each part, as it depends on the block alone.
    ValueIndex const index(block);
    int const target = block->GetMapToBlockID();
    for (int p = 0; p < geometry->GetNumParts(); ++p)
    {
        XQDataFEMPart const* part = geometry->GetPart(p);
        if (!PartTakesBlock(part, mapping, target))
        {
            continue;
        }
        auto* partResult = XqfxPartResultObject<XQDataPartTensorResult>(result, p);
        int const count = PartItemCount(part, mapping);
        XQRealArray* fresh = nullptr;
        // The length is counted in components: a part of 10 items needs 60 entries. An array that
        // already has this length is filled on, so that values from an earlier block of the
        // request survive.
        if (partResult->GetResults()->GetNumItems() != 6 * count)
        {
            fresh = new XQRealArray();
            fresh->AllocForOverwrite(6 * count);
            // Items that this block does not feed must read as undefined, since the allocation
            // leaves the entries unset.
            fresh->SetAllItems(XQ_UNDEFINED_REAL);
        }
        double* to = fresh ? fresh->GetData() : partResult->GetResults()->GetData();
        ForEachPartItem(part, mapping, count, numValues, index, [&](int i, int k) {
            for (int c = 0; c < 6; ++c)
            {
                // Tensor i takes entries 6 * i to 6 * i + 5. For i = 2 and k = 5, block entries 30
                // to 35 go to part entries 12 to 17.
                to[6 * i + c] = WidenFloat(values[6 * k + c]);
            }
        });
        // Only a new array has to be handed over; one filled in place already belongs to the part
        // object.
        if (fresh)
        {
            partResult->SetResults(fresh);
        }
        partResult->SetResultMapping(mapping);
    }
    return true;
}

// Builds a full set of node positions for each part the block maps to, either by adding offsets to
// the geometry's nodes or by taking the values as positions.
bool XQDataXQFxInterface::ApplyDisplacementResultBlock(const XQDataFEMGeometry* geometry,
                                                       XQFxResultValuesBlock* block, XQDataDisplacements* result,
                                                       bool relative)
{
    ZRF_ASSERT_RETURN_VALUE(block && result, false);
    XQVectorFloatArray const* vectors = block->Get3DValues();
    if (!geometry || !vectors || vectors->GetNumItems() < 1)
    {
        return true;
    }
    XQVectorFloat const* values = vectors->GetData();
    int const numValues = vectors->GetNumItems();
    ValueIndex const index(block);
    int const target = block->GetMapToBlockID();
    for (int p = 0; p < geometry->GetNumParts(); ++p)
    {
        XQDataFEMPart const* part = geometry->GetPart(p);
        // The node mapping is fixed here, so the target is compared as a node block would be.
        if (!PartTakesBlock(part, XQFEM_RESMAPPING_NODES, target))
        {
            continue;
        }
        // Every node starts at its own position; a node without a defined value stays there.
        int const numNodes = part->GetNumNodes();
        auto* coordinates = new XQVectorArray();
        coordinates->AllocForOverwrite(numNodes);
        // The geometry's nodes are only read. The moved positions go into a copy, so the geometry
        // can serve other states.
        XQVector const* base = part->GetNodes()->GetNodePtr();
        XQVector* to = coordinates->GetData();
        for (int i = 0; i < numNodes; ++i)
        {
            to[i] = base[i];
        }
        ForEachPartItem(part, XQFEM_RESMAPPING_NODES, numNodes, numValues, index, [&](int i, int k) {
            XQVector const v = WidenFloatVector(values[k].x, values[k].y, values[k].z);
            // Tested after widening, on the double vector; returning early leaves the copied
            // position in place.
            if (v.IsUndefined())
            {
                return;
            }
            // For a node at (1, 2, 3) and a value (0.5, 0, 0), a relative result gives (1.5, 2, 3)
            // and an absolute one (0.5, 0, 0).
            to[i] = relative ? XQVector(base[i].x + v.x, base[i].y + v.y, base[i].z + v.z) : v;
        });
        XqfxPartResultObject<XQDataPartDisplacements>(result, p)->SetNodes(new XQNodes(coordinates, nullptr, nullptr));
    }
    return true;
}

bool XQDataXQFxInterface::ApplyVisibilityResultBlock(const XQDataFEMGeometry* geometry,
                                                     XQFxResultValuesBlock* block, XQDataVisibilityResult* result)
{
    ZRF_ASSERT_RETURN_VALUE(block && result, false);
    XQFloatArray const* flags = block->Get1DValues();
    // A block of another dimension is passed over without an error, as its entries are not one
    // flag per element.
    if (!geometry || !flags || block->GetDimension() != 1 || flags->GetNumItems() < 1)
    {
        return true;
    }
    float const* values = flags->GetData();
    int const numValues = flags->GetNumItems();
    ValueIndex const index(block);
    int const target = block->GetMapToBlockID();
    for (int p = 0; p < geometry->GetNumParts(); ++p)
    {
        XQDataFEMPart const* part = geometry->GetPart(p);
        // Visibility belongs to elements, so the part is matched by its element block directly. A
        // slot without a part is skipped.
        if (!part || part->GetInterfaceInfo().m_elementBlockID != target)
        {
            continue;
        }
        int const numElements = part->GetNumElements();
        auto* visibility = new XQUbyteArray();
        visibility->AllocForOverwrite(numElements);
        unsigned char* to = visibility->GetData();
        for (int e = 0; e < numElements; ++e)
        {
            // Elements start visible, so one for which the block has no value is shown.
            to[e] = 1;
        }
        // Hidden below one half; 0.5 itself stays visible.
        ForEachPartItem(part, XQFEM_RESMAPPING_ELEMENT, numElements, numValues, index, [&](int e, int k) {
            // A NaN compares false here and therefore leaves the element visible.
            if (values[k] < 0.5f)
            {
                to[e] = 0;
            }
        });
        XqfxPartResultObject<XQDataPartVisibilityResult>(result, p)->SetVisibility(visibility);
    }
    return true;
}

bool XQDataXQFxInterface::ApplyElementResultBlock(const XQDataFEMGeometry* geometry,
                                                  XQFxPositionResultValuesBlock* block, XQDataElementResult* result)
{
    ZRF_ASSERT_RETURN_VALUE(block && result, false);
    if (!geometry)
    {
        return true;
    }
    // Indices, positions and results are parallel arrays: entry k of each describes the same
    // point.
    int const numItems = block->m_elementIndices.GetNumItems();
    int const numPositions = block->m_positions.GetNumItems();
    for (int p = 0; p < geometry->GetNumParts(); ++p)
    {
        XQDataFEMPart const* part = geometry->GetPart(p);
        if (!part || part->GetInterfaceInfo().m_elementBlockID != block->m_mapToBlockID)
        {
            continue;
        }
        XQDataPartElementResult* partResult = result->GetPart(p);
        if (!partResult)
        {
            partResult = new XQDataPartElementResult();
            // Color and scaling are taken from the block that creates the part object; an object
            // already in the slot keeps its own.
            partResult->SetVectorColor(block->m_vectorColor);
            partResult->SetScalingFactor(block->m_scalingFactor);
            result->SetPart(p, partResult);
        }
        int const numElements = part->GetNumElements();
        auto position = [&](int k) {
            XQVectorFloat const& at = block->m_positions[k];
            return XQVector(at.x, at.y, at.z);
        };
        if (block->m_dimension == 1)
        {
            // The list slots must exist before the loop asks for the list of an element.
            partResult->SetNum1DResults(numElements);
            // Bounded by the shortest of the three arrays: 10 indices, 8 positions and 9 results
            // give 8 points.
            int const n = std::min(std::min(numItems, numPositions), block->m_scalarResults.GetNumItems());
            for (int k = 0; k < n; ++k)
            {
                int const e = block->m_elementIndices[k];
                // An index outside the part's elements drops that point only; the rest of the
                // block is still applied.
                if (e < 0 || e >= numElements)
                {
                    continue;
                }
                XQDataElementResult1D* list = partResult->Get1DResult(e);
                // Lists are created with the first point of an element. Indices 4, 4, 7 give
                // element 4 one list with two points and element 7 a list with one.
                if (!list)
                {
                    list = new XQDataElementResult1D();
                    partResult->Set1DResult(e, list);
                }
                list->Add(position(k), block->m_scalarResults[k]);
            }
        }
        else
        {
            // Any dimension other than 1 is handled as vectors.
            partResult->SetNum3DResults(numElements);
            int const n = std::min(std::min(numItems, numPositions), block->m_vectorResults.GetNumItems());
            for (int k = 0; k < n; ++k)
            {
                int const e = block->m_elementIndices[k];
                if (e < 0 || e >= numElements)
                {
                    continue;
                }
                XQDataElementResult3D* list = partResult->Get3DResult(e);
                if (!list)
                {
                    list = new XQDataElementResult3D();
                    partResult->Set3DResult(e, list);
                }
                XQVectorFloat const& v = block->m_vectorResults[k];
                // The types may be fewer than the vectors: with 3 types and 5 vectors, the points
                // k = 3 and 4 are drawn as normal arrows.
                XQVectorType const type = k < block->m_vectorTypes.GetNumItems()
                                              ? static_cast<XQVectorType>(block->m_vectorTypes[k])
                                              : XQ_VECTOR_NORMAL_ARROW;
                list->Add(position(k), XQFxReaderValues::WidenFloatVector(v.x, v.y, v.z), type);
            }
        }
    }
    return true;
}

// ---- Lookups -----------------------------------------------------------------------------------------------

XQFxResultBlock* XQDataXQFxInterface::GetResultBlock(XQFEMResultType type, XQResultID resultID) const
{
    // Unlike FindBlock, this does not call ReadBlock, so a caller that needs the content has to
    // read the block itself.
    return m_pDatabase ? m_pDatabase->GetResultBlockByID(type, resultID) : nullptr;
}

// Finds the ID of the block that values of the given mapping refer to for one part in one state,
// or -1 when it cannot be determined.
int XQDataXQFxInterface::GetMapResultBlockID(int partID, int geometryIndex, XQFEMResultMappingType mapping, int stateID)
{
    auto* geometryBlock = m_pDatabase ? static_cast<XQFxGeometryBlock*>(m_pDatabase->GetGeometryBlock()) : nullptr;
    if (!geometryBlock || !geometryBlock->ReadBlock())
    {
        return -1;
    }
    XQFxGeometryState const* state = geometryBlock->GetStateByID(stateID);
    // The index range is tested before the part count is asked for, since that call takes the
    // index.
    if (!state || geometryIndex < 0 || geometryIndex >= state->GetGeometryCountPerState() ||
        state->GetPartCount(geometryIndex) < 1)
    {
        return -1;
    }
    XQFxGeometryPart const entry = state->GetPartByID(geometryIndex, partID);
    // Values that are not per node refer to the part's own block, so its ID is the answer without
    // a further lookup.
    if (mapping != XQFEM_RESMAPPING_NODES)
    {
        return entry.m_blockID;
    }
    // Node values refer to the node block behind the part. A part is either an element block or,
    // for any other type, looked up as an indexed face set; the type passed to the lookup must
    // match the cast.
    if (entry.m_blockType == XQFX_BLOCK_ELEMENTS)
    {
        auto* block = static_cast<XQFxElementBlock*>(m_pDatabase->GetBlockByID(XQFX_BLOCK_ELEMENTS, entry.m_blockID));
        return block ? block->GetOrParseNodeBlockID() : -1;
    }
    auto* block = static_cast<XQFxIndexedFaceSetBlock*>(
        m_pDatabase->GetBlockByID(XQFX_BLOCK_INDEXED_FACE_SET, entry.m_blockID));
    return block ? block->GetOrParseNodeBlockID() : -1;
}

// ---- Displacements out of vectors and undefined values -----------------------------------------------------

bool XQDataXQFxInterface::CreateDisplacementFromVector(const XQFEMResultSpec& spec, XQDataDisplacements* result,
                                                       XQProgress* progress, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(result, false);
    // A temporary result, released by the reference when the method returns.
    zrf::ref<XQDataVectorResult> vectors(new XQDataVectorResult());
    // GetVector also serves derived vectors, so these can become displacements too. It gets no
    // error object: the caller sees only the code set below, while the detailed cause goes to the
    // log.
    if (!GetVector(spec, vectors.p(), progress, nullptr))
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("Could not get vector result to create displacement result."));
        return false;
    }
    int const numParts = vectors->GetNumParts();
    result->SetNumParts(numParts);
    result->SetID(spec.m_resultID);
    XQProgress::SafeSetMessage(progress, L"Getting Displacement Result...");
    XQDataFEMGeometry const* geometry = spec.GetFEMGeometry();
    for (int p = 0; p < numParts; ++p)
    {
        XQProgress::SafeUpdate(progress, p * 100 / numParts);
        auto* displacements = new XQDataPartDisplacements();
        // Each slot receives an object, even when its part has no vectors; such an object is left
        // without nodes.
        result->SetPart(p, displacements);
        XQDataPartVectorResult const* partVectors = vectors->GetPart(p);
        XQDataFEMPart const* part = geometry ? geometry->GetPart(p) : nullptr;
        if (!partVectors || !part)
        {
            continue;
        }
        // Only per-node vectors move nodes; undefined ones leave the node where it is.
        int const numNodes = part->GetNumNodes();
        bool const perNode = partVectors->GetResultMapping() == XQFEM_RESMAPPING_NODES;
        // Vectors of another mapping count as none, so the part gets an unmoved copy of its nodes
        // instead of being shifted by values that belong to elements.
        int const numVectors = perNode ? partVectors->GetNumVectors() : 0;
        auto* coordinates = new XQVectorArray();
        coordinates->AllocForOverwrite(numNodes);
        // The node array is asked for only when the part has nodes; with none, the loop below does
        // not run.
        XQVector const* from = numNodes > 0 ? part->GetNodes()->GetNodePtr() : nullptr;
        XQVector* to = coordinates->GetData();
        for (int i = 0; i < numNodes; ++i)
        {
            to[i] = from[i];
            // With 10 nodes and 8 vectors, the last two nodes keep their positions.
            if (i < numVectors)
            {
                XQVector const& by = (*partVectors->GetVectors())[i];
                if (!by.IsUndefined())
                {
                    // The vector is added as an offset; there is no absolute form here as there is
                    // for stored displacements.
                    to[i] += by;
                }
            }
        }
        displacements->SetNodes(new XQNodes(coordinates, nullptr, nullptr));
    }
    XQProgress::SafeUpdate(progress, 100);
    return true;
}

void XQDataXQFxInterface::ConvertUndefinedFloatToUndefinedRealIfNeeded(XQRealArray* values)
{
    // Forwards to the XQF reader, so that both readers share one conversion of undefined values.
    XQDataXQFInterface::ConvertUndefinedFloatToUndefinedRealIfNeeded(values);
}

void XQDataXQFxInterface::ConvertUndefinedFloatToUndefinedRealIfNeeded(XQVectorArray* vectors)
{
    XQDataXQFInterface::ConvertUndefinedFloatToUndefinedRealIfNeeded(vectors);
}
