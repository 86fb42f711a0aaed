// XQDataXQFInterface: part transformations and element visibility of one state.

#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Data/XQDataPartVisibilityResult.h"
#include "LibUnstructGrid/Data/XQDataTransformations.h"
#include "LibUnstructGrid/Data/XQDataVisibilityResult.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Xqf/XQFLumarqTransformationBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVisibilityBlock.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFTransformationBlock.h"
#include "LibUnstructGrid/Xqf/XQFTransformationResultBlock.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterfaceSupport.h"
#include "LibUnstructGrid/XqfReader/XQFIDIndexMap.h"

#include <algorithm>
#include <vector>

using namespace XQFReaderSupport;

// Fills one matrix per part, or one visibility byte per element, for a single state from the
// blocks of a parsed XQF file. A transformation request first tries the block whose own ID equals
// the result ID, then scans the Lumarq blocks for one that carries that result ID; both paths read
// the block and size the result through ReadTransformationBlock before setting matrices.
// Visibility starts from a default held by its block, and the result blocks listed for the step
// mark the exceptions. Parts are matched to file data mainly through the element and face-set
// block IDs in their interface info. The result gets its ID last, after the data has been filled
// in.
bool XQDataXQFInterface::GetTransformations(const XQFEMResultSpec& spec, XQDataTransformations* result,
                                            XQProgress* progress, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(result, false);
    if (auto* old = GetBlock<XQFTransformationBlock>(m_parser.get(), XQF_TRANSFORMATIONS, spec.m_resultID))
    {
        return GetOldTransformations(old, spec.m_stateID, spec.m_resultID, spec.GetFEMGeometry(), result, progress,
                                     error);
    }
    int const n = GetNumBlocks(m_parser.get(), XQF_LUMARQTRANSFORMATION);
    for (int i = 0; i < n; ++i)
    {
        auto* block = GetBlockByIndex<XQFLumarqTransformationBlock>(m_parser.get(), XQF_LUMARQTRANSFORMATION, i);
        // The match is on the result ID stored in the block, not on the block's own ID, which is
        // why the blocks are scanned instead of looked up. The first match decides, even when
        // reading it then fails.
        if (block && block->GetResultID() == spec.m_resultID)
        {
            return GetLumarqTransformations(block, spec.m_stateID, spec.m_resultID, spec.GetFEMGeometry(), result,
                                            progress, error);
        }
    }
    XQF_READER_LOG(zrf::String("Could not find the block in the XQF file."));
    return false;
}

// Shared first step of both transformation paths. The block must not be null; the callers assert
// that beforehand.
bool XQDataXQFInterface::ReadTransformationBlock(XQFBlock* block, const XQDataFEMGeometry* geometry,
                                                 XQDataTransformations* result, XQError* error)
{
    if (!block->ReadBlock())
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block."));
        return false;
    }
    // Without a geometry the result has zero matrices, so the callers' loops over the parts never
    // run and never touch the null geometry.
    result->SetNumMatrices(geometry ? geometry->GetNumParts() : 0);
    return true;
}

bool XQDataXQFInterface::GetOldTransformations(XQFTransformationBlock* block, int stateID, int resultID,
                                               const XQDataFEMGeometry* geometry, XQDataTransformations* result,
                                               XQProgress*, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(block && result, false);
    if (!ReadTransformationBlock(block, geometry, result, error))
    {
        return false;
    }
    int const t = GetStepIndex(stateID);
    int const numParts = result->GetNumMatrices();
    // A step index outside the block's range gives null lists, hence counts of zero below, and the
    // parts then get the identity instead of the request failing.
    XQFTransformationBlock::ItemArray const* elementItems = t >= 0 && t < block->GetSize() ? block->GetElementMatrices(t) : nullptr;
    XQFTransformationBlock::ItemArray const* faceSetItems = t >= 0 && t < block->GetSize() ? block->GetIFSMatrices(t) : nullptr;
    int const numElementItems = elementItems ? elementItems->GetSize() : 0;
    int const numFaceSetItems = faceSetItems ? faceSetItems->GetSize() : 0;
    for (int p = 0; p < numParts; ++p)
    {
        XQDataFEMPart const* part = geometry->GetPart(p);
        if (!part)
        {
            continue;
        }
        XQMatrix4 matrix;
        // The identity is what remains for a part that no entry names.
        matrix.LoadIdentity();
        // Entries with IDs are matched by block ID; entries without IDs are matched by their
        // position in the part order.
        if (block->WithID())
        {
            // The last entry naming the part's block wins; face-set entries come after element entries.
            int const elementBlockID = part->GetInterfaceInfo().m_elementBlockID;
            int const faceSetBlockID = part->GetInterfaceInfo().m_ifsBlockID;
            // A negative block ID ends the loop before its first pass, so a part without an
            // element block cannot match an entry that also holds a negative ID.
            for (int k = 0; elementBlockID >= 0 && k < numElementItems; ++k)
            {
                if ((*elementItems)[k].m_blockID == elementBlockID)
                {
                    matrix = (*elementItems)[k].m_matrix;
                }
            }
            for (int k = 0; faceSetBlockID >= 0 && k < numFaceSetItems; ++k)
            {
                if ((*faceSetItems)[k].m_blockID == faceSetBlockID)
                {
                    matrix = (*faceSetItems)[k].m_matrix;
                }
            }
        }
        else if (p < numElementItems)
        {
            matrix = (*elementItems)[p].m_matrix;
        }
        else if (p - numElementItems < numFaceSetItems)
        {
            // Without IDs the face-set entries continue the part order where the element entries
            // stop. With 3 element and 2 face-set entries, parts 0 to 2 take the element entries,
            // parts 3 and 4 take face-set entries 0 and 1, and part 5 keeps the identity.
            matrix = (*faceSetItems)[p - numElementItems].m_matrix;
        }
        result->SetMatrix(p, matrix);
    }
    result->SetID(resultID);
    return true;
}

// Starts from the identity for the parts and lets the matrix blocks referenced by the step
// overwrite it in list order, so where two of them name the same part the later one holds.
bool XQDataXQFInterface::GetLumarqTransformations(XQFLumarqTransformationBlock* block, int stateID, int resultID,
                                                  const XQDataFEMGeometry* geometry, XQDataTransformations* result,
                                                  XQProgress*, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(block && result, false);
    if (!ReadTransformationBlock(block, geometry, result, error))
    {
        return false;
    }
    int const t = GetStepIndex(stateID);
    int const numParts = result->GetNumMatrices();
    XQMatrix4 identity;
    identity.LoadIdentity();
    for (int p = 0; p < numParts; ++p)
    {
        result->SetMatrix(p, identity);
    }
    for (int id : GetStepBlockIDs(block, t))
    {
        auto* matrixBlock = GetBlock<XQFTransformationResultBlock>(m_parser.get(), XQF_TRANSFORMATIONRESULT, id);
        // A missing referenced block fails the whole request with a format error, while one that
        // is present but unreadable gives a read error.
        if (!matrixBlock)
        {
            XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                            zrf::String("Could not find *TRANSFORMATIONRESULTS block with ID #%1. Referenced by "
                                        "*LUMARQTRANSFORMATION block with ID #%2")
                                .arg(id)
                                .arg(block->GetID()));
            return false;
        }
        if (!matrixBlock->ReadBlock())
        {
            XQF_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block."));
            return false;
        }
        if (XQMatrix4 const* matrix = matrixBlock->GetMatrix())
        {
            int const elementBlockID = matrixBlock->GetElementBlockID();
            int const faceSetBlockID = matrixBlock->GetIFSBlockID();
            // With both IDs at -1 the matrix applies to the whole model; otherwise one matching ID
            // is enough.
            bool const everyPart = elementBlockID == -1 && faceSetBlockID == -1;
            for (int p = 0; p < numParts; ++p)
            {
                XQDataFEMPart const* part = geometry->GetPart(p);
                if (!part)
                {
                    continue;
                }
                XQPartInterfaceInfo const& info = part->GetInterfaceInfo();
                // The checks for non-negative IDs matter when a matrix block names only one kind.
                // With element block 7 and face set -1, a part whose face-set ID is also -1 must
                // not match through that -1.
                if (everyPart || (info.m_elementBlockID >= 0 && info.m_elementBlockID == elementBlockID) ||
                    (info.m_ifsBlockID >= 0 && info.m_ifsBlockID == faceSetBlockID))
                {
                    // Replaces the part's earlier matrix; matrices of several blocks are not
                    // multiplied together.
                    result->SetMatrix(p, *matrix);
                }
            }
        }
        // Released only after the part loop, the last place that uses the matrix pointer obtained
        // from this block.
        matrixBlock->FreeBlock();
    }
    result->SetID(resultID);
    return true;
}

bool XQDataXQFInterface::GetVisibility(const XQFEMResultSpec& spec, XQDataVisibilityResult* result,
                                       XQProgress* progress, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(result, false);
    int const t = GetStepIndex(spec.m_stateID);
    auto* block = GetBlock<XQFLumarqVisibilityBlock>(m_parser.get(), XQF_LUMARQVISIBILITY, spec.m_resultID);
    if (!block)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Could not find the block in the XQF file."));
        return false;
    }
    if (!block->ReadBlock())
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading LumarqVisibilityBlock block."));
        return false;
    }
    unsigned char const byDefault = block->GetDefaultVisible() ? 1 : 0;
    // The opposite of the default: if elements are visible by default (1), a flag marks them
    // hidden (0), and the other way round. With default 1, flags 0, 1, 0 give 1, 0, 1.
    unsigned char const marked = static_cast<unsigned char>(1 - byDefault);
    std::vector<int> const& ids = GetStepBlockIDs(block, t);
    // With an empty list the loop below does not run, and the call succeeds without setting
    // visibility on any part.
    int const n = static_cast<int>(ids.size());
    XQDataFEMGeometry const* geometry = spec.GetFEMGeometry();
    int const numParts = geometry ? geometry->GetNumParts() : 0;
    result->SetNumParts(numParts);
    XQProgress::SafeSetMessage(progress, XQString(L"Getting Visibility Result..."));
    for (int i = 0; i < n; ++i)
    {
        // A listed block that the file lacks is handled like one that cannot be read.
        auto* values = GetBlock<XQFResultBlock>(m_parser.get(), XQF_RESULTS, ids[static_cast<size_t>(i)]);
        if (!values || !values->ReadBlock())
        {
            XQF_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading ResultBlock."));
            XQProgress::SafeUpdate(progress, 100);
            // Drops what earlier blocks in the list already filled in, so a failure does not leave
            // a partly built result.
            result->SetNumParts(0);
            return false;
        }
        int const target = values->GetMapToBlockID(XQF_RESULT_PER_ELEMENT);
        // Only scalar values mapped per element to a block are used; other blocks are passed over
        // without an error and still count towards the progress.
        if (values->GetDimension() == 1 && target >= 0)
        {
            XQFloatArray const& flags = *values->GetScalarResults();
            int const numValues = flags.GetNumItems();
            // Built at most once per value block, when the first part needs a lookup by ID, and
            // then reused for further parts with the same element block.
            XQFIDIndexMap valueIndex;
            bool indexBuilt = false;
            for (int p = 0; p < numParts; ++p)
            {
                XQDataFEMPart const* part = geometry->GetPart(p);
                if (!part || part->GetInterfaceInfo().m_elementBlockID != target)
                {
                    continue;
                }
                int const numElements = part->GetNumElements();
                // A new array for each value block and part, handed to the part result at the end
                // of the pass. Marks from an earlier block for the same part are therefore not
                // carried into it.
                auto* bytes = new XQUbyteArray();
                if (numElements > 0)
                {
                    bytes->Alloc(numElements, -1, true);
                    // Filled before any flag is looked at, so elements without a value keep the
                    // default.
                    bytes->SetAllItems(byDefault);
                }
                XQDataPartVisibilityResult* partResult = result->GetPart(p);
                if (!partResult)
                {
                    partResult = new XQDataPartVisibilityResult();
                    result->SetPart(p, partResult);
                }
                XQDataFEMElements const* elements = part->GetElements();
                XQIntArray const* elementIDs = elements ? elements->GetElementIDArray() : nullptr;
                unsigned char* to = bytes->GetData();
                // Matching by ID needs an ID for each element of the part; the count check also
                // keeps the element ID access in range. Otherwise values and elements are paired
                // by position.
                if (values->WithID() && elementIDs && elementIDs->GetNumItems() >= numElements)
                {
                    if (!indexBuilt)
                    {
                        valueIndex.Build(values->GetIDs()->GetData(), values->GetIDs()->GetNumItems());
                        indexBuilt = true;
                    }
                    for (int j = 0; j < numElements; ++j)
                    {
                        int const k = valueIndex.Find((*elementIDs)[j]);
                        // The index may come from an ID list longer than the value array, so it is
                        // checked against the number of values too. A flag of exactly 0.5 does not
                        // mark the element.
                        if (k >= 0 && k < numValues && flags[k] > 0.5f)
                        {
                            to[j] = marked;
                        }
                    }
                }
                else
                {
                    // The shorter length limits the pairing: with 10 elements and 6 values,
                    // elements 6 to 9 keep the default.
                    int const count = std::min(numElements, numValues);
                    for (int j = 0; j < count; ++j)
                    {
                        if (flags[j] > 0.5f)
                        {
                            to[j] = marked;
                        }
                    }
                }
                partResult->SetVisibility(bytes);
            }
        }
        XQProgress::SafeUpdate(progress, i + 1, n);
    }
    result->SetID(spec.m_resultID);
    XQProgress::SafeUpdate(progress, 100);
    return true;
}
