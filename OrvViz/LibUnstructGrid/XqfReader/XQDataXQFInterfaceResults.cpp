// XQDataXQFInterface: scalar, vector, displacement and position result values of one state, the result
// range read from the blocks and the mapping of parts to the blocks their values map to.

#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQRealArray.h"
#include "LibUnstructGrid/Base/XQRealMinMax.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataDisplacements.h"
#include "LibUnstructGrid/Data/XQDataElementResult.h"
#include "LibUnstructGrid/Data/XQDataElementResult1D.h"
#include "LibUnstructGrid/Data/XQDataElementResult3D.h"
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"
#include "LibUnstructGrid/Data/XQDataPartElementResult.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDataValueScan.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Derived/XQArrayRoom.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFIndexedFaceSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqDisplacementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqPositionResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVectorBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVisibilityBlock.h"
#include "LibUnstructGrid/Xqf/XQFNarrowFloat.h"
#include "LibUnstructGrid/Xqf/XQFPositionResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterfaceSupport.h"
#include "LibUnstructGrid/XqfReader/XQFIDIndexMap.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace XQFReaderSupport;

namespace
{

// The block a part's values of a block-file mapping code belong to, and how many values the part takes.
struct PartTarget
{
    // A mapping code that GetPartTarget does not handle leaves both fields at 0, so the part has
    // no items to fill.
    int m_blockID = 0;
    int m_itemCount = 0;
};

// Node values are matched against the part's node block, and the three element-based codes share
// the element block and differ only in how many values they take. A value block belongs to a part
// when its map-to block ID equals m_blockID, which is the test GatherIntoParts and its callers
// make.
PartTarget GetPartTarget(XQDataFEMPart const* part, int code)
{
    PartTarget target;
    XQPartInterfaceInfo const& info = part->GetInterfaceInfo();
    XQDataFEMElements const* elements = part->GetElements();
    switch (code)
    {
    case XQF_RESULT_PER_NODE:
        target.m_blockID = info.m_nodeBlockID;
        target.m_itemCount = part->GetNumNodes();
        break;
    case XQF_RESULT_PER_ELEMENT:
        target.m_blockID = info.m_elementBlockID;
        target.m_itemCount = part->GetNumElements();
        break;
    case XQF_RESULT_PER_ELEMENT_NODE:
        target.m_blockID = info.m_elementBlockID;
        // Takes one value per entry of the element node array, so a node shared by two elements
        // counts once for each of them. A part without elements takes none.
        target.m_itemCount = elements ? elements->GetElementNodeArray().GetNumItems() : 0;
        break;
    case XQF_RESULT_PER_ELEMENT_FACE:
        target.m_blockID = info.m_elementBlockID;
        target.m_itemCount = elements ? elements->GetNumElementSurfaces(-1) : 0;
        break;
    default:
        break;
    }
    return target;
}

// The user IDs of a part's elements (null without), or of its nodes.
int const* ElementIDs(XQDataFEMPart const* part)
{
    XQDataFEMElements const* elements = part->GetElements();
    XQIntArray const* ids = elements ? elements->GetElementIDArray() : nullptr;
    // A list shorter than the element count is treated as absent, so a caller may index the
    // returned pointer up to GetNumElements() - 1 without a further check. The pointer is borrowed
    // from the part's array.
    return ids && ids->GetNumItems() >= part->GetNumElements() && part->GetNumElements() > 0 ? ids->GetData() : nullptr;
}

int const* NodeIDs(XQDataFEMPart const* part)
{
    XQNodes const* nodes = part->GetNodes();
    XQIntArray const* ids = nodes ? nodes->GetIDArray() : nullptr;
    // The same rule as for elements: null unless there is an ID for every node, because the gather
    // loops run over all nodes of the part without checking the length of this list.
    return ids && ids->GetNumItems() >= part->GetNumNodes() && part->GetNumNodes() > 0 ? ids->GetData() : nullptr;
}

// For each node of the part, its index in the node block the part was taken from. With indices 4,
// 7, 9 the part's three nodes take values 4, 7 and 9 of a block that holds one value per node of
// that node block. Null unless the array covers all nodes.
int const* SourceIndices(XQDataFEMPart const* part)
{
    XQNodes const* nodes = part->GetNodes();
    XQIntArray const* indices = nodes ? nodes->GetSourceIndexArray() : nullptr;
    return indices && indices->GetNumItems() >= part->GetNumNodes() && part->GetNumNodes() > 0 ? indices->GetData()
                                                                                                 : nullptr;
}

// The value-ID index of a result block, built on first use and kept for all parts of one application.
class ValueIndex
{
public:
    // Keeps the bare pointer, so the block must outlive this object and must have its IDs loaded
    // when Get is first called.
    explicit ValueIndex(XQFResultBlock* block) : m_block(block) {}
    XQFIDIndexMap const& Get()
    {
        // Building is put off until a part really looks up by ID; blocks whose parts map by
        // position or source index do not pay for it.
        if (!m_built)
        {
            XQIntArray const* ids = m_block->GetIDs();
            m_map.Build(ids->GetData(), ids->GetNumItems());
            m_built = true;
        }
        return m_map;
    }

private:
    XQFResultBlock* m_block;
    XQFIDIndexMap m_map;
    bool m_built = false;
};

// A vector that came from floats, with any undefined component making the whole vector undefined.
inline XQVector Checked(XQVector const& v)
{
    // One bad component spoils the vector because a length or a displaced position cannot be
    // worked out from the other two. DBL_MAX in all three components is the form later code
    // recognises as undefined.
    return IsUndefinedFloatVector(v.x, v.y, v.z) ? XQVector(DBL_MAX, DBL_MAX, DBL_MAX) : v;
}

} // namespace

// ---- Lookups and conversions -------------------------------------------------------------------------------

XQFBlock* XQDataXQFInterface::FindResultStepBlock(int type, int resultID, int sectionID) const
{
    // Scans the blocks of the type in their index order and returns the first match, so of two
    // blocks with the same result ID (and section, where one is asked for) the earlier one wins. A
    // type other than the four handled below gives null.
    int const n = GetNumBlocks(m_parser.get(), static_cast<XQFBlockType>(type));
    for (int i = 0; i < n; ++i)
    {
        XQFBlock* block = m_parser->GetBlockByIndex(static_cast<XQFBlockType>(type), i);
        if (!block || block->GetType() != type)
        {
            continue;
        }
        if (type == XQF_LUMARQSCALAR || type == XQF_LUMARQVECTOR)
        {
            auto* section = static_cast<XQFSectionResultStepBlock*>(block);
            // A negative section ID accepts whichever section comes first for the result; from 0
            // upwards the section must match exactly.
            if (section->GetResultID() == resultID && (sectionID < 0 || section->GetResultSection() == sectionID))
            {
                return block;
            }
        }
        else if (type == XQF_LUMARQDISPLACEMENT)
        {
            if (static_cast<XQFLumarqDisplacementBlock*>(block)->GetResultID() == resultID)
            {
                return block;
            }
        }
        else if (type == XQF_LUMARQPOSITIONRESULT)
        {
            if (static_cast<XQFLumarqPositionResultBlock*>(block)->GetResultID() == resultID)
            {
                return block;
            }
        }
    }
    return nullptr;
}

XQFLumarqScalarBlock* XQDataXQFInterface::GetScalarBlock(int resultID, int sectionID) const
{
    return static_cast<XQFLumarqScalarBlock*>(FindResultStepBlock(XQF_LUMARQSCALAR, resultID, sectionID));
}

XQFLumarqVectorBlock* XQDataXQFInterface::GetVectorBlock(int resultID, int sectionID) const
{
    return static_cast<XQFLumarqVectorBlock*>(FindResultStepBlock(XQF_LUMARQVECTOR, resultID, sectionID));
}

// Passes -1 for the section, as the lookup of position results compares the result ID alone.
XQFLumarqPositionResultBlock* XQDataXQFInterface::GetElementResultBlock(int resultID) const
{
    return static_cast<XQFLumarqPositionResultBlock*>(FindResultStepBlock(XQF_LUMARQPOSITIONRESULT, resultID, -1));
}

// Converts the grid's mapping to the block-file code. The four known mappings survive the way
// there and back through GetFEMMappingType; -1 means that there is no code for the mapping.
int XQDataXQFInterface::GetXQFMappingType(XQFEMResultMappingType mapping)
{
    switch (mapping)
    {
    case XQFEM_RESMAPPING_NODES: return XQF_RESULT_PER_NODE;
    case XQFEM_RESMAPPING_ELEMENT: return XQF_RESULT_PER_ELEMENT;
    case XQFEM_RESMAPPING_ELEMENT_NODES: return XQF_RESULT_PER_ELEMENT_NODE;
    case XQFEM_RESMAPPING_ELEMENT_FACE: return XQF_RESULT_PER_ELEMENT_FACE;
    case XQFEM_RESMAPPING_UNKNOWN: ZRF_FAIL_MSG("Unhandled result mapping type"); return -1;
    default: return -1;
    }
}

XQFEMResultMappingType XQDataXQFInterface::GetFEMMappingType(int code)
{
    switch (code)
    {
    case XQF_RESULT_PER_NODE: return XQFEM_RESMAPPING_NODES;
    case XQF_RESULT_PER_ELEMENT: return XQFEM_RESMAPPING_ELEMENT;
    case XQF_RESULT_PER_ELEMENT_NODE: return XQFEM_RESMAPPING_ELEMENT_NODES;
    case XQF_RESULT_PER_ELEMENT_FACE: return XQFEM_RESMAPPING_ELEMENT_FACE;
    default: return XQFEM_RESMAPPING_UNKNOWN;
    }
}

// Works in place on doubles that were widened from floats. A float cannot hold DBL_MAX, so
// undefined values arrive as very large floats and have to be replaced by the marker the double
// arrays use.
void XQDataXQFInterface::ConvertUndefinedFloatToUndefinedRealIfNeeded(XQRealArray* values)
{
    if (!values)
    {
        return;
    }
    double* data = values->GetData();
    for (int i = 0; i < values->GetNumItems(); ++i)
    {
        if (IsUndefinedFloat(data[i]))
        {
            data[i] = DBL_MAX;
        }
    }
}

// The vector form of the conversion: one undefined component turns the whole vector into the
// undefined one. A null array is ignored, as for scalars.
void XQDataXQFInterface::ConvertUndefinedFloatToUndefinedRealIfNeeded(XQVectorArray* vectors)
{
    if (!vectors)
    {
        return;
    }
    XQVector* data = vectors->GetData();
    for (int i = 0; i < vectors->GetNumItems(); ++i)
    {
        data[i] = Checked(data[i]);
    }
}

// The failure paths of the Get methods call this, so a caller that passed an object without
// holding a reference must not touch it after a false return.
void XQDataXQFInterface::DiscardResult(XQRefCountClass* result)
{
    // Deletes an object nobody holds; one the caller holds a reference to goes with that reference.
    XQRefCountClass::SafeAddRef(result);
    // With no holder the count goes from 0 to 1 and back to 0, which deletes the object; with one
    // holder it goes from 1 to 2 and back to 1, and the object stays.
    XQRefCountClass::SafeRelease(result);
}

// ---- Reading results ---------------------------------------------------------------------------------------

namespace
{

// Texts of one result kind.
struct KindTexts
{
    char const* m_readMessage;
    wchar_t const* m_progressMessage;
    // Takes two arguments in this order: %1 is the ID of the value block that was looked for, %2
    // the ID of the step block that refers to it. GetResultMinMax uses the displacement text with
    // the same order.
    char const* m_missingMessage;
    // Reported by ApplyValueBlocks when the apply function returns false for a value block that
    // was found and read.
    char const* m_applyMessage;
};

KindTexts const SCALAR_TEXTS = {"Error reading scalar block.", L"Getting Scalar Result...",
                                "Could not find *RESULTS block with ID #%1. Referenced by *LUMARQSCALAR block with ID #%2",
                                "Error applying scalar results from XQF file."};
KindTexts const VECTOR_TEXTS = {"Error reading vector block.", L"Getting Vector Result...",
                                "Could not find *RESULTS block with ID #%1. Referenced by *LUMARQVECTOR block with ID #%2",
                                "Error applying vector results from XQF file."};
KindTexts const DISPLACEMENT_TEXTS = {
    "Error reading displacement block.", L"Getting Displacement Result...",
    "Could not find *RESULTS block with ID #%1. Referenced by *LUMARQDISPLACEMENT block with ID #%2",
    "Error applying displacement results from XQF file."};
KindTexts const POSITION_TEXTS = {
    "Error reading block.", L"Getting element result...",
    "Could not find *POSITIONRESULTS block with ID #%1. Referenced by *LUMARQPOSITIONRESULT block with ID #%2",
    "Error applying element results from XQF file."};

} // namespace

// First step of the Get methods: checks that the lookup found a step block and loads it. On false
// the error is set and the result is already discarded, so the caller has nothing to do but return
// false; discarding again would drop a reference too many.
bool XQDataXQFInterface::ReadStepBlock(XQFBlock* block, char const* readMessage, XQRefCountClass* result,
                                       XQError* error)
{
    if (!block)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Could not find the block in the XQF file."));
        DiscardResult(result);
        return false;
    }
    if (!block->ReadBlock())
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String(readMessage));
        DiscardResult(result);
        return false;
    }
    return true;
}

// Returns the distinct value block IDs of one step, worked out at the first request and kept under
// the block's address and the step. On later calls ids is not looked at, so the same block and
// step must stand for the same list. IDs 5, 7, 5 are kept as 5, 7, so no value block is read twice
// for a step.
std::vector<int> const& XQDataXQFInterface::KeepStepBlockIDs(XQFBlock const* block, int step, XQIntArray const* ids)
{
    auto found = m_stepBlockIDs.find({block, step});
    if (found == m_stepBlockIDs.end())
    {
        std::vector<int> distinct;
        // Counts the lists that were built, not the calls; a list found in the store leaves it
        // unchanged.
        ++m_stepListsWorkedOut;
        if (ids && ids->GetNumItems() > 0)
        {
            int const* list = ids->GetData();
            std::vector<int> const positions = DistinctReferences(list, ids->GetNumItems());
            distinct.reserve(positions.size());
            for (int i : positions)
            {
                distinct.push_back(list[i]);
            }
        }
        // An empty list is stored as well, so a step without value blocks is not worked out again
        // at the next request.
        found = m_stepBlockIDs.emplace(std::make_pair(block, step), std::move(distinct)).first;
    }
    return found->second;
}

// Translates the state index into the block's own step index, which is also the key the list is
// kept under. A null block gives step -1 and an empty list.
std::vector<int> const& XQDataXQFInterface::GetStepBlockIDs(XQFResultStepBlockBase const* block, int stateIndex)
{
    int const step = block ? block->GetResultIndex(stateIndex) : -1;
    // A view of the step's IDs: a block that holds its steps compactly makes no record for it.
    int const* ids = nullptr;
    int const count = block ? block->GetStepIDs(step, &ids) : 0;
    XQIntArray view;
    if (count > 0)
    {
        // The view borrows the block's memory and is used up before this method returns. The cast
        // is needed because the setter takes a plain pointer; KeepStepBlockIDs receives the view
        // as const and just copies IDs out of it.
        view.SetSharedDataPtr(const_cast<int*>(ids), count);
    }
    return KeepStepBlockIDs(block, step, &view);
}

// Visibility and position result blocks find their step through StepTableIndex and hand out an ID
// array directly, so they need no view. A null block ends as an empty list here too.
std::vector<int> const& XQDataXQFInterface::GetStepBlockIDs(XQFLumarqVisibilityBlock const* block, int stateIndex)
{
    int const step = StepTableIndex(block, stateIndex);
    return KeepStepBlockIDs(block, step, block ? block->GetStepResultBlockIDs(step) : nullptr);
}

std::vector<int> const& XQDataXQFInterface::GetStepBlockIDs(XQFLumarqPositionResultBlock const* block, int stateIndex)
{
    int const step = StepTableIndex(block, stateIndex);
    return KeepStepBlockIDs(block, step, block ? block->GetStepResultBlockIDs(step) : nullptr);
}

// The loop shared by scalar, vector, displacement and position results: find a value block, read
// it, apply it, free it. The first failure sets the error, discards the result and stops, so a
// result is not handed on with some of its blocks missing. Leaving out read means a plain
// ReadBlock. An empty ID list is a success that leaves the parts as they are.
bool XQDataXQFInterface::ApplyValueBlocks(std::vector<int> const& ids, int valueType, XQFBlock* stepBlock,
                                          char const* missingMessage, char const* applyMessage,
                                          XQRefCountClass* result, XQProgress* progress, XQError* error,
                                          std::function<bool(XQFBlock*)> const& apply,
                                          std::function<bool(XQFBlock*)> const& read)
{
    int const numBlocks = static_cast<int>(ids.size());
    for (int i = 0; i < numBlocks; ++i)
    {
        // Progress is the share of blocks finished before this one: three blocks report 0, 33 and
        // 66, and the final 100 comes after the loop.
        XQProgress::SafeUpdate(progress, i * 100 / numBlocks);
        int const valueID = ids[static_cast<size_t>(i)];
        XQFBlock* valueBlock = GetBlock<XQFBlock>(m_parser.get(), static_cast<XQFBlockType>(valueType), valueID);
        if (!valueBlock)
        {
            XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                            zrf::String(missingMessage).arg(valueID).arg(stepBlock->GetID()));
            DiscardResult(result);
            return false;
        }
        if (!(read ? read(valueBlock) : valueBlock->ReadBlock()))
        {
            XQF_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block."));
            DiscardResult(result);
            return false;
        }
        if (!apply(valueBlock))
        {
            XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String(applyMessage));
            DiscardResult(result);
            return false;
        }
        // The parts have taken what they need by now. Releasing the block before the next one is
        // read keeps the values of a step with many blocks from piling up in memory.
        valueBlock->FreeBlock();
    }
    XQProgress::SafeUpdate(progress, 100);
    return true;
}

// Loads the step block of the result, sizes the result to the parts of the geometry and lets
// ApplyValueBlocks fill it. For each value block there are two routes, chosen by the read function
// below and followed by apply: widening during the read, or a normal read and a gather from the
// block's floats.
bool XQDataXQFInterface::GetScalar(const XQFEMResultSpec& spec, XQDataScalarResult* result, XQProgress* progress,
                                   XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(result, false);
    int const step = GetStepIndex(spec.m_stateID);
    XQFLumarqScalarBlock* block = GetScalarBlock(spec.m_resultID, spec.m_sectionID);
    if (!ReadStepBlock(block, SCALAR_TEXTS.m_readMessage, result, error))
    {
        return false;
    }
    XQDataFEMGeometry const* geometry = spec.GetFEMGeometry();
    // Without a geometry the result has no parts and the call still succeeds once the blocks can
    // be read.
    result->SetNumParts(geometry ? geometry->GetNumParts() : 0);
    XQProgress::SafeSetMessage(progress, XQString(SCALAR_TEXTS.m_progressMessage));
    // The values of a binary block of plain scalars go from the file straight into an array of doubles, which
    // a part that takes them all in the block's order keeps; the block itself holds none.
    std::unique_ptr<XQRealArray> widened;
    XQRealMinMax widenedRange;
    auto const read = [&](XQFBlock* values) {
        auto* valueBlock = static_cast<XQFResultBlock*>(values);
        // Emptied first because apply picks its route by whether this array exists; one left over
        // from an earlier block would be applied in place of the current block's values.
        widened.reset();
        if (!geometry || !valueBlock->CanReadScalarChunks())
        {
            return valueBlock->ReadBlock();
        }
        widened = std::make_unique<XQRealArray>();
        return ReadWidenedScalars(valueBlock, widened.get(), &widenedRange);
    };
    auto const apply = [&](XQFBlock* values) {
        auto* valueBlock = static_cast<XQFResultBlock*>(values);
        // Moving the array leaves widened null again, so ownership passes to ApplyWidenedScalars,
        // which hands the array to a part or frees it on return.
        return widened ? ApplyWidenedScalars(geometry, valueBlock, std::move(widened), widenedRange, result)
                       : ApplyScalarResultBlock(geometry, valueBlock, result);
    };
    // Both functions capture locals by reference. That works because ApplyValueBlocks calls them
    // before it returns and does not keep them.
    return ApplyValueBlocks(GetStepBlockIDs(block, step), XQF_RESULTS, block, SCALAR_TEXTS.m_missingMessage,
                            SCALAR_TEXTS.m_applyMessage, result, progress, error, apply, read);
}

// The same path as GetScalar with a single route: no read function is passed, so each value block
// is read in the ordinary way and its vectors are gathered from the block itself.
bool XQDataXQFInterface::GetVector(const XQFEMResultSpec& spec, XQDataVectorResult* result, XQProgress* progress,
                                   XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(result, false);
    int const step = GetStepIndex(spec.m_stateID);
    XQFLumarqVectorBlock* block = GetVectorBlock(spec.m_resultID, spec.m_sectionID);
    if (!ReadStepBlock(block, VECTOR_TEXTS.m_readMessage, result, error))
    {
        return false;
    }
    XQDataFEMGeometry const* geometry = spec.GetFEMGeometry();
    result->SetNumParts(geometry ? geometry->GetNumParts() : 0);
    XQProgress::SafeSetMessage(progress, XQString(VECTOR_TEXTS.m_progressMessage));
    return ApplyValueBlocks(GetStepBlockIDs(block, step), XQF_RESULTS, block, VECTOR_TEXTS.m_missingMessage,
                            VECTOR_TEXTS.m_applyMessage, result, progress, error, [&](XQFBlock* values) {
                                return ApplyVectorResultBlock(geometry, static_cast<XQFResultBlock*>(values), result);
                            });
}

// Builds displaced node positions for each part, not displacement vectors. Files that hold
// displacement blocks go through ApplyDisplacementResultBlock, the others through the vector
// result with the same ID.
bool XQDataXQFInterface::GetDisplacement(const XQFEMResultSpec& spec, XQDataDisplacements* result,
                                         XQProgress* progress, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(result, false);
    int const step = GetStepIndex(spec.m_stateID);
    // The choice depends on whether the file has displacement blocks at all. If it has some but
    // none for this result ID, the lookup below fails and the vector result is not tried instead.
    if (GetNumBlocks(m_parser.get(), XQF_LUMARQDISPLACEMENT) == 0)
    {
        return CreateDisplacementFromVector(spec, result, progress, error);
    }
    result->SetID(spec.m_resultID);
    auto* block = static_cast<XQFLumarqDisplacementBlock*>(
        FindResultStepBlock(XQF_LUMARQDISPLACEMENT, spec.m_resultID, -1));
    if (!ReadStepBlock(block, DISPLACEMENT_TEXTS.m_readMessage, result, error))
    {
        return false;
    }
    XQDataFEMGeometry const* geometry = spec.GetFEMGeometry();
    result->SetNumParts(geometry ? geometry->GetNumParts() : 0);
    XQProgress::SafeSetMessage(progress, XQString(DISPLACEMENT_TEXTS.m_progressMessage));
    // Read after ReadStepBlock has loaded the block. It tells the apply step whether the stored
    // values are offsets to add or final positions.
    bool const relative = block->GetRelativeDisplacementResults();
    return ApplyValueBlocks(GetStepBlockIDs(block, step), XQF_RESULTS, block, DISPLACEMENT_TEXTS.m_missingMessage,
                            DISPLACEMENT_TEXTS.m_applyMessage, result, progress, error, [&](XQFBlock* values) {
                                return ApplyDisplacementResultBlock(geometry, static_cast<XQFResultBlock*>(values),
                                                                    result, relative);
                            });
}

// Differs from the other kinds in that the step's IDs refer to *POSITIONRESULTS blocks, whose
// entries carry their own positions within elements, and in that the section of the spec is not
// used.
bool XQDataXQFInterface::GetElementResult(const XQFEMResultSpec& spec, XQDataElementResult* result,
                                          XQProgress* progress, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(result, false);
    int const step = GetStepIndex(spec.m_stateID);
    XQFLumarqPositionResultBlock* block = GetElementResultBlock(spec.m_resultID);
    if (!ReadStepBlock(block, POSITION_TEXTS.m_readMessage, result, error))
    {
        return false;
    }
    XQDataFEMGeometry const* geometry = spec.GetFEMGeometry();
    result->SetNumParts(geometry ? geometry->GetNumParts() : 0);
    XQProgress::SafeSetMessage(progress, XQString(POSITION_TEXTS.m_progressMessage));
    return ApplyValueBlocks(GetStepBlockIDs(block, step), XQF_POSITIONRESULTS, block,
                            POSITION_TEXTS.m_missingMessage, POSITION_TEXTS.m_applyMessage, result, progress, error,
                            [&](XQFBlock* values) {
                                return ApplyElementResultBlock(geometry, static_cast<XQFPositionResultBlock*>(values),
                                                               result);
                            });
}

bool XQDataXQFInterface::CreateDisplacementFromVector(const XQFEMResultSpec& spec, XQDataDisplacements* result,
                                                      XQProgress* progress, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(result, false);
    // The local reference keeps the vector result alive even when GetVector fails and discards it,
    // so only the displacement result is left to discard below.
    zrf::ref<XQDataVectorResult> vectors(new XQDataVectorResult());
    if (!GetVector(spec, vectors.p(), progress, error))
    {
        DiscardResult(result);
        return false;
    }
    int const numParts = vectors->GetNumParts();
    result->SetNumParts(numParts);
    result->SetID(spec.m_resultID);
    XQProgress::SafeSetMessage(progress, XQString(DISPLACEMENT_TEXTS.m_progressMessage));
    XQDataFEMGeometry const* geometry = spec.GetFEMGeometry();
    for (int i = 0; i < numParts; ++i)
    {
        // GetVector has already run the progress up to 100 for its blocks; it starts again at 0
        // for the parts.
        XQProgress::SafeUpdate(progress, i * 100 / numParts);
        // Parts that are skipped below end up with no displacement object, which differs from a
        // part whose nodes are present but unmoved.
        result->SetPart(i, nullptr);
        XQDataPartVectorResult const* partVectors = vectors->GetPart(i);
        XQDataFEMPart const* part = geometry && i < geometry->GetNumParts() ? geometry->GetPart(i) : nullptr;
        int const numNodes = part ? part->GetNumNodes() : 0;
        // Only one vector per node of the part can displace it.
        if (!partVectors || !part || partVectors->GetResultMapping() != XQFEM_RESMAPPING_NODES ||
            partVectors->GetNumVectors() != numNodes || numNodes == 0)
        {
            continue;
        }
        auto* coordinates = new XQVectorArray();
        coordinates->Alloc(numNodes, -1, true);
        XQVector const* from = part->GetNodes()->GetNodePtr();
        XQVector const* by = partVectors->GetVectors()->GetData();
        XQVector* to = coordinates->GetData();
        for (int j = 0; j < numNodes; ++j)
        {
            to[j] = from[j];
            // A node without a defined vector stays where it is. A node at (1, 2, 3) with the
            // vector (0.5, 0, 0) moves to (1.5, 2, 3); adding the DBL_MAX marker would throw it
            // out of the model.
            if (!by[j].IsUndefined())
            {
                to[j] += by[j];
            }
        }
        zrf::ref<XQDataPartDisplacements> displacements(new XQDataPartDisplacements());
        displacements->SetNodes(new XQNodes(coordinates, nullptr, nullptr));
        result->SetPart(i, displacements.p());
    }
    XQProgress::SafeUpdate(progress, 100);
    return true;
}

// ---- Applying value blocks ---------------------------------------------------------------------------------

namespace
{

// A fresh value array of count items for a part result that has no array of that count yet, or null when the
// result's own array is filled in place (several blocks of one step filling one part). The fresh array is left
// unset: the gather writes every item.
XQRealArray* FreshPartValues(XQDataPartScalarResult* partResult, int count)
{
    // An array of the right size holds what earlier blocks of the step wrote and must survive.
    // With 100 nodes and two blocks of 60 and 40 values by ID, the first block gets a fresh array
    // with 40 undefined items, and the second fills those 40 in that same array.
    if (partResult->GetNumResults() == count)
    {
        return nullptr;
    }
    // Held by a unique pointer until the end so that the array is freed if the allocation of its
    // items throws.
    auto fresh = std::make_unique<XQRealArray>();
    fresh->AllocForOverwrite(count);
    XQPrepareFresh(fresh->GetData(), static_cast<size_t>(count) * sizeof(double));
    return fresh.release();
}

XQVectorArray* FreshPartValues(XQDataPartVectorResult* partResult, int count)
{
    // The array is tested as well as the count, because PartValues dereferences it when no fresh
    // array is made.
    if (partResult->GetVectors() && partResult->GetNumVectors() == count)
    {
        return nullptr;
    }
    auto fresh = std::make_unique<XQVectorArray>();
    fresh->AllocForOverwrite(count);
    XQPrepareFresh(fresh->GetData(), static_cast<size_t>(count) * sizeof(XQVector));
    return fresh.release();
}

// Hands a filled fresh array to the part result (which scans its range), or rescans the array filled in place.
void InstallPartValues(XQDataPartScalarResult* partResult, XQRealArray* fresh)
{
    // SetResults takes ownership of the fresh array. A part filled in place keeps its array, but
    // its old range no longer fits the values and has to be worked out again.
    fresh ? partResult->SetResults(fresh) : partResult->RecomputeMinMax();
}

void InstallPartValues(XQDataPartVectorResult* partResult, XQVectorArray* fresh)
{
    fresh ? partResult->SetVectors(fresh) : partResult->RecomputeMinMax();
}

// The value array a part result fills in place.
double* PartValues(XQDataPartScalarResult* partResult)
{
    // Called when FreshPartValues returned null, that is when the part result already holds an
    // array of the wanted size.
    return partResult->GetResults()->GetData();
}

XQVector* PartValues(XQDataPartVectorResult* partResult)
{
    return partResult->GetVectors()->GetData();
}

// The pointer is there to select the overload by value type and is not read; this lets
// GatherIntoParts get the fitting undefined marker for doubles or vectors from one call.
inline double UndefinedPartValue(double const*)
{
    return XQ_UNDEFINED_REAL;
}

inline XQVector UndefinedPartValue(XQVector const*)
{
    return XQ_UNDEFINED_VECTOR;
}

// Moves the numValues values of a loaded "*RESULTS" block (from, converted by convert) into every part of a
// scalar or vector result whose block of the block's mapping is the block's target: by element or node ID
// through the block's value IDs, through the source node indices of a compacted part, or by position.
template <class RESULT, class VALUE, class CONVERT>
void GatherIntoParts(XQDataFEMGeometry const* geometry, XQFResultBlock* block, VALUE const* from, int numValues,
                     RESULT* result, CONVERT convert)
{
    // The mapping code decides which block of a part has to equal this target. Parts that refer to
    // another block are passed over, and several parts may take values from the same one.
    int const target = block->GetMapToBlockID(-1);
    int const code = block->GetMappingType();
    bool const withIDs = block->WithID();
    // Shared by the parts of this call, so the value IDs are indexed once at most.
    ValueIndex valueIndex(block);

    for (int p = 0; p < geometry->GetNumParts(); ++p)
    {
        XQDataFEMPart const* part = geometry->GetPart(p);
        if (!part)
        {
            continue;
        }
        PartTarget const partTarget = GetPartTarget(part, code);
        if (partTarget.m_blockID != target)
        {
            continue;
        }
        auto* partResult = result->GetPart(p);
        if (!partResult)
        {
            auto made = std::make_unique<std::remove_pointer_t<decltype(partResult)>>();
            // The result gets the new part before the unique pointer lets go of it, so the part is
            // freed if SetPart throws.
            result->SetPart(p, made.get());
            partResult = made.release();
        }
        int const count = partTarget.m_itemCount;
        // Owned here until the part result takes it: memory may run out on the way (the ID index).
        std::unique_ptr<std::remove_pointer_t<decltype(FreshPartValues(partResult, count))>> fresh(
            FreshPartValues(partResult, count));
        auto* to = fresh ? fresh->GetData() : PartValues(partResult);
        auto const undefined = UndefinedPartValue(to);
        // One pass: items without a value are undefined in a fresh array and keep their value otherwise.
        auto gather = [&](auto valueOf) {
            for (int i = 0; i < count; ++i)
            {
                // The range test covers an ID that was not found, a source index outside the block
                // and a block with fewer values than the part has items. In these cases nothing is
                // read from the block.
                int const k = valueOf(i);
                if (k >= 0 && k < numValues)
                {
                    to[i] = convert(from[k]);
                }
                else if (fresh)
                {
                    to[i] = undefined;
                }
            }
        };
        // Null when the block has no IDs, when the part has no complete ID list, or when the
        // mapping is per element node or face. Node values then go through the source indices and
        // the others by position.
        int const* ids = !withIDs                             ? nullptr
                         : code == XQF_RESULT_PER_ELEMENT ? ElementIDs(part)
                         : code == XQF_RESULT_PER_NODE    ? NodeIDs(part)
                                                          : nullptr;
        if (ids)
        {
            XQFIDIndexMap const& index = valueIndex.Get();
            // The part's own ID is looked up among the block's value IDs: if the block lists 201,
            // 205 and the part's item has ID 205, Find gives 1 and the item takes from[1].
            gather([&](int i) { return index.Find(ids[i]); });
        }
        else if (code == XQF_RESULT_PER_NODE)
        {
            // Part nodes are a compacted subset of the node block: map through the source indices.
            if (int const* source = SourceIndices(part))
            {
                gather([&](int i) { return source[i]; });
            }
            else
            {
                // With neither IDs nor source indices there is nothing to tell which nodes of the
                // block the part holds. Taking them by position could colour the wrong nodes, so
                // no value is assigned.
                gather([](int) { return -1; });
            }
        }
        else
        {
            // Item i takes value i. When the part has more items than the block has values, the
            // surplus items get no value.
            gather([](int i) { return i; });
        }
        // Has to follow the gather, because the range is taken from the array as it stands at this
        // moment. Releasing fresh here passes the ownership on.
        InstallPartValues(partResult, fresh.release());
        partResult->SetResultMapping(XQDataXQFInterface::GetFEMMappingType(code));
    }
}

} // namespace

// Gathers a loaded block of scalars, or the lengths of a block of vectors, into the parts. A block
// that has nothing to give is left out and still counts as applied; false is kept for a missing
// argument and for the ID mapping refused below, and makes ApplyValueBlocks discard the whole
// result.
bool XQDataXQFInterface::ApplyScalarResultBlock(const XQDataFEMGeometry* geometry, XQFResultBlock* block,
                                                XQDataScalarResult* result)
{
    ZRF_ASSERT_RETURN_VALUE(block && result, false);
    if (!geometry || !block->ReadBlock())
    {
        return true;
    }
    int const target = block->GetMapToBlockID(-1);
    int const code = block->GetMappingType();

    // The values as floats: the block's own, or the lengths of its vectors.
    XQFloatArray lengths;
    // Points at the block's own floats or at the local lengths, so it is not owned and must not be
    // used after either goes away.
    XQFloatArray const* values = nullptr;
    if (block->GetDimension() == 1)
    {
        values = block->GetScalarResults();
    }
    else if (block->GetDimension() == 3 && block->GetVectorResults()->GetNumItems() > 0)
    {
        XQVectorArray const& vectors = *block->GetVectorResults();
        lengths.Alloc(vectors.GetNumItems(), -1, true);
        for (int i = 0; i < vectors.GetNumItems(); ++i)
        {
            // A vector block asked for as a scalar is shown by magnitude: (3, 4, 0) becomes 5. The
            // lengths are narrowed to float so that both sources go through the same gather and
            // the same widening.
            lengths[i] = XQFNarrowToFloat(vectors[i].Length());
        }
        values = &lengths;
    }
    if (!values || values->GetNumItems() == 0)
    {
        return true;
    }
    // IDs name whole nodes or elements and cannot tell apart the nodes or faces within an element.
    // Going on by position would ignore the IDs, so the block is refused.
    if (code != XQF_RESULT_PER_NODE && code != XQF_RESULT_PER_ELEMENT && block->WithID())
    {
        for (int p = 0; p < geometry->GetNumParts(); ++p)
        {
            XQDataFEMPart const* part = geometry->GetPart(p);
            // The refusal needs at least one part that maps to this block; if no part would take
            // its values, the mapping does no harm and the result goes on.
            if (part && GetPartTarget(part, code).m_blockID == target)
            {
                XQF_READER_LOG(zrf::String("ID mapped results not supported for %1 mapping (*RESULTS block %2)")
                                   .arg(zrf::String(code == XQF_RESULT_PER_ELEMENT_NODE   ? "PER_ELEMENT_NODE"
                                                    : code == XQF_RESULT_PER_ELEMENT_FACE ? "PER_ELEMENT_FACE"
                                                                                           : "Unknown"))
                                   .arg(target));
                return false;
            }
        }
    }
    // Widening happens while gathering, which turns undefined floats into the double marker before
    // the part result works out its range.
    GatherIntoParts(geometry, block, values->GetData(), values->GetNumItems(), result,
                    [](float value) { return WidenFloat(value); });
    return true;
}

namespace
{

// to[i] = WidenFloat(from[i]) for count values, in passes the compiler vectorises: the plain conversion with a
// test of the bits for values beyond the undefined limit (a float above it has larger bits as an integer; a NaN
// passes the test too and is left as it is), and only where the test finds some the exact marking pass.
// Returns whether the test found any: without them no value is undefined.
bool WidenFloats(float const* __restrict from, int count, double* __restrict to)
{
    constexpr float LIMIT = static_cast<float>(UNDEFINED_FLOAT_LIMIT);
    int32_t limitBits = 0;
    // The bits are copied because reading a float through an integer pointer is undefined in C++.
    // For positive floats the order of the bits as integers is the order of the values: 1.0 is
    // 0x3F800000 and 2.0 is 0x40000000. Negative floats have the top bit set, so as signed
    // integers they lie below the limit.
    std::memcpy(&limitBits, &LIMIT, sizeof(limitBits));
    int32_t beyond = 0;
    for (int i = 0; i < count; ++i)
    {
        to[i] = from[i];
        int32_t bits = 0;
        std::memcpy(&bits, &from[i], sizeof(bits));
        // Collected with OR instead of leaving the loop at the first hit, as a branch out of the
        // loop would keep it from being vectorised.
        beyond |= static_cast<int32_t>(bits > limitBits);
    }
    if (beyond != 0)
    {
        for (int i = 0; i < count; ++i)
        {
            // Reads the doubles written by the first pass. They hold the floats exactly, so
            // nothing is lost by starting from them.
            to[i] = WidenFloat(to[i]);
        }
    }
    // A NaN also gives true although nothing was marked. The caller then takes the general scan,
    // which costs time but gives the right range.
    return beyond != 0;
}

// The first of count values equal to x, or -1: two pairs compared at a time.
int FirstEqual(double const* values, int count, double x)
{
    int i = 0;
#if defined(__SSE2__)
    __m128d const target = _mm_set1_pd(x);
    // Stops at the group of four that contains a match without stepping past it, and leaves the
    // exact place to the loop below. For a match at index 6 the group 0 to 3 is passed, the loop
    // breaks with i at 4 and the plain loop returns 6.
    for (; i + 4 <= count; i += 4)
    {
        int const low = _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(values + i), target));
        int const high = _mm_movemask_pd(_mm_cmpeq_pd(_mm_loadu_pd(values + i + 2), target));
        if ((low | high) != 0)
        {
            break;
        }
    }
#endif
    // Also handles the last one to three values and, on platforms without SSE2, the whole array.
    for (; i < count; ++i)
    {
        if (values[i] == x)
        {
            return i;
        }
    }
    return -1;
}

// XQDataScanMinMax for values none of which is undefined (a NaN is passed over, as there): the extremes two
// pairs at a time, then the first index of each. The minimum and maximum instructions keep their second
// operand where the first is a NaN, as the scan's comparisons do.
void ScanDefinedMinMax(double const* values, int count, XQRealMinMax* range)
{
    // Lies far beyond the largest finite float, about 3.4e38, so every finite value widened from a
    // float replaces it. If it is still there at the end, nothing was found.
    constexpr double NONE = 1e300;
    double min = NONE;
    double max = -NONE;
    int k = 0;
#if defined(__SSE2__)
    __m128d lows[2] = {_mm_set1_pd(min), _mm_set1_pd(min)};
    __m128d highs[2] = {_mm_set1_pd(max), _mm_set1_pd(max)};
    for (; k + 4 <= count; k += 4)
    {
        for (int h = 0; h < 2; ++h)
        {
            __m128d const v = _mm_loadu_pd(values + k + 2 * h);
            // The order of the operands matters. With the running minimum first, a NaN would take
            // its place and the next value would then overwrite the NaN: a lane that sees 1, NaN,
            // 5 would end at 5 instead of 1.
            lows[h] = _mm_min_pd(v, lows[h]);
            highs[h] = _mm_max_pd(v, highs[h]);
        }
    }
    // The first two lanes take the minima and the last two the maxima of the vector loop; the two
    // lines after the stores reduce each pair to a single number.
    double lanes[4];
    _mm_storeu_pd(lanes, _mm_min_pd(lows[0], lows[1]));
    _mm_storeu_pd(lanes + 2, _mm_max_pd(highs[0], highs[1]));
    min = lanes[1] < lanes[0] ? lanes[1] : lanes[0];
    max = lanes[3] > lanes[2] ? lanes[3] : lanes[2];
#endif
    for (; k < count; ++k)
    {
        // A comparison with a NaN is false, so the tail passes it over just as the vector loop
        // does. With fewer than four values this loop does all the work.
        min = values[k] < min ? values[k] : min;
        max = values[k] > max ? values[k] : max;
    }
    // The scan keeps the first value equal to an extreme (of two zeros, the first, whatever its sign); one
    // at the initial bound itself it does not take.
    int const minIndex = min < NONE ? FirstEqual(values, count, min) : -1;
    int const maxIndex = max > -NONE ? FirstEqual(values, count, max) : -1;
    // Takes the value from the array instead of the computed extreme, because 0.0 and -0.0 compare
    // equal and the instructions may have returned the other one.
    range->Set(minIndex >= 0 ? values[minIndex] : NONE, maxIndex >= 0 ? values[maxIndex] : -NONE);
    range->SetIndices(minIndex, maxIndex);
}

} // namespace

// Reads a block's scalars in chunks, writes each chunk as doubles to its place in values and works
// out the range on the way, so that no second pass over the full array is needed.
// ApplyWidenedScalars receives both the array and the range.
bool XQDataXQFInterface::ReadWidenedScalars(XQFResultBlock* block, XQRealArray* values, XQRealMinMax* range)
{
    // The extremes are found chunk by chunk while each is in the cache; a chunk's extreme replaces the
    // one found so far only when it is strictly beyond it, so that the first index of each counts.
    double min = 1e300;
    double max = -1e300;
    int minIndex = -1;
    int maxIndex = -1;
    bool const ok = block->ReadScalarChunks(
        [values](int numValues) {
            values->AllocForOverwrite(numValues);
            // The size is known before the first chunk arrives, so the array is allocated once and
            // the chunk function can write to values->GetData() + first without growing it.
            XQPrepareFresh(values->GetData(), static_cast<size_t>(numValues) * sizeof(double));
            return true;
        },
        [&](float const* chunk, int first, int count) {
            double* to = values->GetData() + first;
            XQRealMinMax chunkRange;
            // The quick scan is valid only for a chunk without undefined values, as it would take
            // a marker for the maximum. A chunk in which the test found something goes to the
            // general scan, and the other chunks are not slowed down by it.
            if (WidenFloats(chunk, count, to))
            {
                XQDataScanMinMax(to, count, &chunkRange);
            }
            else
            {
                ScanDefinedMinMax(to, count, &chunkRange);
            }
            if (chunkRange.GetMinIndex() >= 0 && chunkRange.GetMin() < min)
            {
                min = chunkRange.GetMin();
                // The scan counts from the start of its chunk, so the chunk's offset is added: a
                // minimum at place 10 of the chunk that starts at 4096 has index 4106.
                minIndex = first + chunkRange.GetMinIndex();
            }
            if (chunkRange.GetMaxIndex() >= 0 && chunkRange.GetMax() > max)
            {
                max = chunkRange.GetMax();
                maxIndex = first + chunkRange.GetMaxIndex();
            }
        });
    // If no value was defined, the minimum stays above the maximum and both indices are -1, which
    // marks an empty range. After a failed read the range covers part of the values, but
    // ApplyValueBlocks then drops the result.
    range->Set(min, max);
    range->SetIndices(minIndex, maxIndex);
    return ok;
}

// Gives the whole array to the part when one part takes all values in the block's order, which
// avoids a copy and a second range scan. Otherwise it falls back to GatherIntoParts, and the array
// is freed when this method returns.
bool XQDataXQFInterface::ApplyWidenedScalars(const XQDataFEMGeometry* geometry, XQFResultBlock* block,
                                             std::unique_ptr<XQRealArray> values, XQRealMinMax const& range,
                                             XQDataScalarResult* result)
{
    ZRF_ASSERT_RETURN_VALUE(block && values && result, false);
    int const numValues = values->GetNumItems();
    if (!geometry || numValues == 0)
    {
        return true;
    }
    int const target = block->GetMapToBlockID(-1);
    int const code = block->GetMappingType();
    // The part that takes every value in the block's own order, when it is the only part the values map to.
    int sole = -1;
    for (int p = 0; p < geometry->GetNumParts(); ++p)
    {
        XQDataFEMPart const* part = geometry->GetPart(p);
        if (part && GetPartTarget(part, code).m_blockID == target)
        {
            // Three states: -1 for no part yet, an index for exactly one, -2 for several. If parts
            // 2 and 5 match, sole goes from -1 to 2 to -2, and a third match leaves it at -2.
            sole = sole == -1 ? p : -2;
        }
    }
    XQDataFEMPart const* part = sole >= 0 ? geometry->GetPart(sole) : nullptr;
    // The array can be given away only if its length is the part's item count and the part does
    // not hold an array of that length already. Such an array may carry values of an earlier block
    // of the step, which replacing it would lose.
    if (part && GetPartTarget(part, code).m_itemCount == numValues &&
        (!result->GetPart(sole) || result->GetPart(sole)->GetNumResults() != numValues))
    {
        int const* source = code == XQF_RESULT_PER_NODE ? SourceIndices(part) : nullptr;
        // Node values are in the part's order only if its source indices run 0, 1, 2 and so on to
        // the last value. Parts with another node order, or without source indices, have to go
        // through the gather.
        if (code != XQF_RESULT_PER_NODE || (source && CountsUpFrom(source, numValues, 0)))
        {
            auto* partResult = result->GetPart(sole);
            if (!partResult)
            {
                partResult = new XQDataPartScalarResult();
                result->SetPart(sole, partResult);
            }
            // The range found while reading goes along with the array, so the part result need not
            // scan it. values is null afterwards.
            partResult->SetResults(values.release(), range);
            partResult->SetResultMapping(GetFEMMappingType(code));
            return true;
        }
    }
    // The values were widened and marked during the read, so they are copied unchanged.
    GatherIntoParts(geometry, block, values->GetData(), numValues, result, [](double value) { return value; });
    return true;
}

// Passes the vectors of a loaded block to the gather, with Checked turning undefined ones into the
// double marker. Blocks that do not hold three-component values are skipped and count as applied,
// so they do not fail the whole result.
bool XQDataXQFInterface::ApplyVectorResultBlock(const XQDataFEMGeometry* geometry, XQFResultBlock* block,
                                                XQDataVectorResult* result)
{
    ZRF_ASSERT_RETURN_VALUE(block && result, false);
    if (!geometry || !block->ReadBlock() || block->GetDimension() != 3 || block->GetVectorResults()->GetNumItems() == 0)
    {
        return true;
    }
    GatherIntoParts(geometry, block, block->GetVectorResults()->GetData(), block->GetVectorResults()->GetNumItems(),
                    result, [](XQVector const& v) { return Checked(v); });
    return true;
}

// Writes new node positions for each part on the block's target node block. It has its own loop
// instead of GatherIntoParts because a node without a value falls back to its undisplaced position
// and not to an undefined one.
bool XQDataXQFInterface::ApplyDisplacementResultBlock(const XQDataFEMGeometry* geometry, XQFResultBlock* block,
                                                      XQDataDisplacements* result, bool relative)
{
    ZRF_ASSERT_RETURN_VALUE(block && result, false);
    if (!geometry || !block->ReadBlock() || block->GetDimension() != 3 || block->GetVectorResults()->GetNumItems() == 0)
    {
        return true;
    }
    int const target = block->GetMapToBlockID(XQF_RESULT_PER_NODE);
    // Displacements move nodes, so a block without a node block to map to has nothing to
    // contribute.
    if (target < 0)
    {
        return true;
    }
    bool const withIDs = block->WithID();
    XQVector const* from = block->GetVectorResults()->GetData();
    int const numValues = block->GetVectorResults()->GetNumItems();
    ValueIndex valueIndex(block);

    for (int p = 0; p < geometry->GetNumParts(); ++p)
    {
        XQDataFEMPart const* part = geometry->GetPart(p);
        if (!part || part->GetInterfaceInfo().m_nodeBlockID != target)
        {
            continue;
        }
        XQDataPartDisplacements* partResult = result->GetPart(p);
        if (!partResult)
        {
            auto made = std::make_unique<XQDataPartDisplacements>();
            result->SetPart(p, made.get());
            partResult = made.release();
        }
        int const numNodes = part->GetNumNodes();
        auto coordinates = std::make_unique<XQVectorArray>();
        int const* ids = withIDs ? NodeIDs(part) : nullptr;
        // Source indices are consulted only when there is no lookup by ID. IDs in the block give
        // the exact match, and its values need not be in the order of the node block then.
        int const* source = ids ? nullptr : SourceIndices(part);
        XQFIDIndexMap const* index = ids ? &valueIndex.Get() : nullptr;
        if (numNodes > 0)
        {
            // One pass: each displaced position is written once, from the undisplaced one.
            coordinates->Alloc(numNodes, -1, true);
            XQVector const* base = part->GetNodes()->GetNodePtr();
            XQVector* to = coordinates->GetData();
            for (int j = 0; j < numNodes; ++j)
            {
                // The value index for node j: by ID if there are IDs, else by source index, else
                // -1, which leaves the node at its base position.
                int const k = ids ? index->Find(ids[j]) : source ? source[j] : -1;
                // Only a value that exists and is defined moves the node.
                if (k < 0 || k >= numValues || IsUndefinedFloatVector(from[k].x, from[k].y, from[k].z))
                {
                    to[j] = base[j];
                }
                else if (relative)
                {
                    // For a base position (1, 0, 0) and a value (0.2, 0, 0) the relative case
                    // gives (1.2, 0, 0), while the other case takes (0.2, 0, 0) as the final
                    // position.
                    to[j] = XQVector(base[j].x + from[k].x, base[j].y + from[k].y, base[j].z + from[k].z);
                }
                else
                {
                    to[j] = from[k];
                }
            }
        }
        auto displaced = std::make_unique<XQNodes>(coordinates.get(), nullptr, nullptr);
        // The node object owns the coordinates once it is built. Releasing them only now means
        // they are freed by the unique pointer if building it throws, and are not freed twice if
        // it succeeds.
        coordinates.release();
        partResult->SetNodes(displaced.release());
    }
    return true;
}

// Sorts the entries of a loaded position result block into lists per element. An entry is an
// element ID, a position and a scalar or vector, held in parallel arrays; an element can have
// several entries or none. The block must have been read before the call, which ApplyValueBlocks
// sees to.
bool XQDataXQFInterface::ApplyElementResultBlock(const XQDataFEMGeometry* geometry, XQFPositionResultBlock* block,
                                                 XQDataElementResult* result)
{
    ZRF_ASSERT_RETURN_VALUE(block && result, false);
    if (!geometry)
    {
        return true;
    }
    int const target = block->GetMapToBlockID();
    int const dimension = block->GetDimension();
    XQIntArray const& itemIDs = *block->GetItemIDs();
    XQVectorArray const& positions = *block->GetPositions();
    XQFloatArray const& scalars = *block->Get1DResults();
    XQVectorArray const& vectors = *block->Get3DResults();
    XQIntArray const& vectorTypes = *block->GetVectorTypes();
    // The arrays are parallel but their lengths are not taken for granted: the loops run to the
    // shortest of IDs, positions and values, so an incomplete last entry is ignored.
    int const numEntries = std::min(itemIDs.GetNumItems(), positions.GetNumItems());

    for (int p = 0; p < geometry->GetNumParts(); ++p)
    {
        XQDataFEMPart const* part = geometry->GetPart(p);
        if (!part || part->GetInterfaceInfo().m_elementBlockID != target || !part->GetElements())
        {
            continue;
        }
        XQDataPartElementResult* partResult = result->GetPart(p);
        if (!partResult)
        {
            partResult = new XQDataPartElementResult();
            // Colour and scaling are set when the part result is made, so with several blocks for
            // one part those of the first one count.
            partResult->SetVectorColor(block->GetVectorColor());
            partResult->SetScalingFactor(block->GetScalingFactor());
            result->SetPart(p, partResult);
        }
        int const numElements = part->GetNumElements();
        // Entries name elements by user ID, while the part result keeps its lists by element
        // index. The map translates between them and is rebuilt for each part, as the IDs are the
        // part's own.
        XQFIDIndexMap elementIndex;
        if (int const* ids = ElementIDs(part))
        {
            elementIndex.Build(ids, numElements);
        }
        if (dimension == 1)
        {
            partResult->SetNum1DResults(numElements);
            int const n = std::min(numEntries, scalars.GetNumItems());
            for (int j = 0; j < n; ++j)
            {
                int const e = elementIndex.Find(itemIDs[j]);
                // The block covers a whole element block, of which this part may hold a portion.
                // Entries of elements that are not in the part are skipped.
                if (e < 0)
                {
                    continue;
                }
                XQDataElementResult1D* list = partResult->Get1DResult(e);
                // Lists are made on demand, so elements without an entry cost no object. Later
                // entries of the same element, from this or another block, are added to the same
                // list.
                if (!list)
                {
                    list = new XQDataElementResult1D();
                    partResult->Set1DResult(e, list);
                }
                list->Add(positions[j], scalars[j]);
            }
        }
        else
        {
            // Blocks of a dimension other than 1 are read as vectors.
            partResult->SetNum3DResults(numElements);
            int const n = std::min(numEntries, vectors.GetNumItems());
            for (int j = 0; j < n; ++j)
            {
                int const e = elementIndex.Find(itemIDs[j]);
                if (e < 0)
                {
                    continue;
                }
                XQDataElementResult3D* list = partResult->Get3DResult(e);
                if (!list)
                {
                    list = new XQDataElementResult3D();
                    partResult->Set3DResult(e, list);
                }
                // The type array may be shorter than the vectors or empty; entries beyond its end
                // are drawn as normal arrows.
                XQVectorType const type =
                    j < vectorTypes.GetNumItems() ? static_cast<XQVectorType>(vectorTypes[j]) : XQ_VECTOR_NORMAL_ARROW;
                list->Add(positions[j], vectors[j], type);
            }
        }
    }
    return true;
}

// ---- Result range ------------------------------------------------------------------------------------------

bool XQDataXQFInterface::GetResultMinMax(XQFEMResultType type, XQResultID id, int, int stateID, XQRealMinMax* minMax)
{
    ZRF_ASSERT_MSG(minMax, "pResultMinMax");
    if (!minMax)
    {
        return false;
    }
    // Clears the range first, so after a false return the caller does not see values of an earlier
    // request.
    minMax->Reset();
    int const step = GetStepIndex(stateID);
    // The same test as in GetDisplacement, so that the range is taken from the blocks the
    // displacements themselves come from.
    bool const hasDisplacementBlocks = GetNumBlocks(m_parser.get(), XQF_LUMARQDISPLACEMENT) > 0;

    // Widens the range by the lengths of the defined vectors of a loaded value block.
    auto addVectorLengths = [minMax](XQFResultBlock* valueBlock) {
        if (valueBlock->GetDimension() != 3)
        {
            return;
        }
        XQVectorArray const& vectors = *valueBlock->GetVectorResults();
        for (int i = 0; i < vectors.GetNumItems(); ++i)
        {
            XQVector const& v = vectors[i];
            if (!IsUndefinedFloatVector(v.x, v.y, v.z))
            {
                // The index -1 says that no item is named: the range spans several blocks, and a
                // position within one of them would mean nothing to the caller.
                minMax->Update(v.Length(), -1);
            }
        }
    };
    // Widens the range by the defined values of a loaded value block; one with an undefined value adds nothing.
    auto addValues = [minMax](XQFResultBlock* valueBlock) {
        if (valueBlock->GetDimension() != 1 || valueBlock->GetScalarResults()->GetNumItems() == 0)
        {
            return;
        }
        XQFloatArray const& values = *valueBlock->GetScalarResults();
        float low = values[0];
        float high = values[0];
        for (int k = 1; k < values.GetNumItems(); ++k)
        {
            low = std::min(low, values[k]);
            high = std::max(high, values[k]);
        }
        // An undefined value is a very large float and so turns up as the maximum: a block with 1,
        // 2 and an undefined value adds nothing, not even 1 and 2. A NaN in first place stays in
        // low and high, as comparisons with it are false, and then fails low <= high.
        if (!IsUndefinedFloat(low) && !IsUndefinedFloat(high) && low <= high)
        {
            minMax->Update(static_cast<double>(low), -1);
            minMax->Update(static_cast<double>(high), -1);
        }
    };
    // Reads the step block and takes each distinct value block of the step once; with strict, a missing or
    // unreadable value block fails the range, otherwise it is skipped.
    auto walk = [&](auto* block, char const* readMessage, char const* missingMessage, auto take) -> bool {
        if (!block)
        {
            XQF_READER_LOG(zrf::String("Could not find the block in the XQF file."));
            return false;
        }
        if (!block->ReadBlock())
        {
            XQF_READER_LOG(zrf::String(readMessage));
            return false;
        }
        // Decided at compile time because the other step block types have no such query and the
        // lambda would not compile for them. Stored final positions have lengths measured from the
        // origin, which say nothing about how far a node moved.
        if constexpr (std::is_same_v<decltype(block), XQFLumarqDisplacementBlock*>)
        {
            if (!block->GetRelativeDisplacementResults())
            {
                XQF_READER_LOG(
                    zrf::String("Cannot get min/max displacement out of non-relative displacements in the file."));
                return false;
            }
        }
        // Uses the same kept lists as the Get methods, so asking for the range and then for the
        // values works out a step's IDs once.
        for (int valueID : GetStepBlockIDs(block, step))
        {
            auto* valueBlock = GetBlock<XQFResultBlock>(m_parser.get(), XQF_RESULTS, valueID);
            if (!valueBlock)
            {
                // The missing-block text doubles as the strictness switch: null means skip and go
                // on, a text means log it and fail.
                if (!missingMessage)
                {
                    continue;
                }
                XQF_READER_LOG(zrf::String(missingMessage).arg(valueID).arg(block->GetID()));
                return false;
            }
            if (valueBlock->ReadBlock())
            {
                take(valueBlock);
            }
            else if (missingMessage)
            {
                XQF_READER_LOG(zrf::String("Error reading block."));
                return false;
            }
            // Frees what was loaded before moving on, as in ApplyValueBlocks, so the range of a
            // large step does not hold all its values at once.
            valueBlock->FreeBlock();
        }
        return true;
    };

    if (type == XQ_RESTYPE_SCALAR)
    {
        // Scalars and vectors pass no missing-block text, so their range is built from the value
        // blocks that can be read. Displacement blocks below pass one and fail instead.
        return walk(GetScalarBlock(id.GetResultID(), id.GetSectionID()), SCALAR_TEXTS.m_readMessage, nullptr,
                    addValues);
    }
    if (type == XQ_RESTYPE_VECTOR || (type == XQ_RESTYPE_DISPLACEMENT && !hasDisplacementBlocks))
    {
        return walk(GetVectorBlock(id.GetResultID(), id.GetSectionID()), VECTOR_TEXTS.m_readMessage, nullptr,
                    addVectorLengths);
    }
    if (type == XQ_RESTYPE_DISPLACEMENT)
    {
        return walk(static_cast<XQFLumarqDisplacementBlock*>(
                        FindResultStepBlock(XQF_LUMARQDISPLACEMENT, id.GetResultID(), -1)),
                    DISPLACEMENT_TEXTS.m_readMessage, DISPLACEMENT_TEXTS.m_missingMessage, addVectorLengths);
    }
    // Other result types have no range here; the range stays reset.
    return false;
}

// ---- Part to block mapping ---------------------------------------------------------------------------------

int XQDataXQFInterface::GetMapResultBlockID(int partIndex, XQFEMResultMappingType mapping, int stateID)
{
    // Gives the block that a value block must map to in order to reach the part: its node block
    // for nodal values, else its face set or element block. The lists behind the answer are built
    // per geometry, and -1 means that no block is known.
    XQFLumarqStateInfo const* state = GetStateInfoByID(stateID);
    if (!state || state->m_stepNumber < 1)
    {
        return -1;
    }
    // Step numbers count from 1 and the geometry tables from 0, so step number 3 reads entry 2.
    // Numbers below 1 were turned away above.
    int const t = state->m_stepNumber - 1;
    int const geometryID = GetGeometryID(t);
    // States that share a geometry share the two lists, so stepping through the states of a fixed
    // mesh does not look up the blocks again.
    if (geometryID != m_partBlockGeometryID)
    {
        m_partBlockIDs.Free();
        m_partNodeBlockIDs.Free();
        XQFLumarqGeometryBlock* geometryBlock = GetGeometryBlock();
        if (!geometryBlock || !geometryBlock->ReadBlock())
        {
            return -1;
        }
        int const g = geometryBlock->GetGeometryIndex(t);
        int const numFaceSets = geometryBlock->GetNumIndexedFaceSets(g);
        int const numElementBlocks = geometryBlock->GetNumElmentBlocks(g);
        if (numFaceSets + numElementBlocks < 1)
        {
            return -1;
        }
        // Parts are numbered with the face sets first and the element blocks after them. With 2
        // face sets and 3 element blocks, part 3 is the second element block. This order has to
        // agree with the order in which the geometry's parts are numbered, or results go to the
        // wrong part.
        m_partBlockIDs.Alloc(numFaceSets + numElementBlocks, -1, true);
        m_partNodeBlockIDs.Alloc(numFaceSets + numElementBlocks, -1, true);
        // Entries whose block is not found in the file keep -1, so the part keeps its number and
        // the ones after it do not shift.
        m_partBlockIDs.SetAllItems(-1);
        m_partNodeBlockIDs.SetAllItems(-1);
        for (int k = 0; k < numFaceSets; ++k)
        {
            auto* block = GetBlock<XQFIndexedFaceSetBlock>(m_parser.get(), XQF_INDEXEDFACESET,
                                                           geometryBlock->GetIndexedFaceSetID(t, k));
            if (block)
            {
                m_partBlockIDs[k] = block->GetID();
                m_partNodeBlockIDs[k] = block->GetNodeBlockID();
            }
        }
        for (int k = 0; k < numElementBlocks; ++k)
        {
            // The geometry block numbers its element blocks after the face sets too, hence the
            // offset in the lookup as well as in the lists.
            auto* block = GetBlock<XQFElementBlock>(m_parser.get(), XQF_ELEMENTS,
                                                    geometryBlock->GetElementBlockID(t, numFaceSets + k));
            if (block)
            {
                m_partBlockIDs[numFaceSets + k] = block->GetID();
                m_partNodeBlockIDs[numFaceSets + k] = block->GetNodeBlockID();
            }
        }
        m_partBlockGeometryID = geometryID;
    }
    if (partIndex < 0 || partIndex >= m_partBlockIDs.GetNumItems())
    {
        return -1;
    }
    // Element, element node and element face mappings share the element or face set block, as in
    // GetPartTarget; an unknown mapping gets that block as well.
    return mapping == XQFEM_RESMAPPING_NODES ? m_partNodeBlockIDs[partIndex] : m_partBlockIDs[partIndex];
}
