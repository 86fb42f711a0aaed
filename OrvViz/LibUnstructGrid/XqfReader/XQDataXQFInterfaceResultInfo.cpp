// XQDataXQFInterface: the result directory (scalar, vector, displacement, position, visibility and
// transformation results, result sections) and the allocation of new result IDs.

#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include "LibUnstructGrid/Data/XQDataResultInfoINPArray.h"
#include "LibUnstructGrid/Data/XQDataResultSectionInfo.h"
#include "LibUnstructGrid/Data/XQDataTransformationInfo.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Properties/XQPropertyValue.h"
#include "LibUnstructGrid/Xqf/XQFLumarqDisplacementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqPositionResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqTransformationBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVectorBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVisibilityBlock.h"
#include "LibUnstructGrid/Xqf/XQFPropertiesBlock.h"
#include "LibUnstructGrid/Xqf/XQFTransformationBlock.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterfaceSupport.h"

#include <algorithm>
#include <initializer_list>
#include <limits>
#include <unordered_map>
#include <unordered_set>

using namespace XQFReaderSupport;

namespace
{

// Class types and property IDs of the legacy groups that name results of precomputed objects.
constexpr int CLASS_CUTPLANE = 115;
constexpr int CLASS_ISO_SURFACE = 116;
constexpr int CLASS_PARTICLE_TRACE = 117;
constexpr int PR_CP_MAP_SCALAR_RES_ID = 13004;
constexpr int PR_CP_MAP_VECTOR_RES_ID = 13005;
constexpr int PR_IS_ISO_SCALAR_RESULT_ID = 14003;
constexpr int PR_IS_MAP_SCALAR_RESULT_ID = 14004;
constexpr int PR_IS_MAP_VECTOR_RESULT_ID = 14005;
constexpr int PR_PT_TRACE_VECTOR_ID = 15007;
constexpr int PR_PT_MAP_SCALAR_RES_ID = 15008;
constexpr int PR_PT_MAP_VECTOR_ID = 15009;

// The display name of a block: its name, or its description when the name is empty.
XQString DisplayName(XQString const& name, XQString const& description)
{
    // The fallback looks only at the name, so when both are empty the result is empty too and the
    // callers store it as it is.
    return name.IsEmpty() ? description : name;
}

// Mapping of a scalar or vector result: the first block-file code present in any of its steps.
template <class BLOCK>
XQFEMResultMappingType ResultMapping(BLOCK const* block)
{
    // The order of the codes is the priority. A block that has data under both 1 and 3 is reported
    // with the mapping for 1, because the loop returns at the first hit. Reordering the list
    // changes the mapping of such mixed blocks.
    static int const codes[] = {0, 1, 3, 4};
    for (int code : codes)
    {
        if (block->IsMappingPresent(code, -1))
        {
            return XQDataXQFInterface::GetFEMMappingType(code);
        }
    }
    // Reached when none of the four codes is present, for instance for a block without any data
    // under them. The record is still listed, with an unknown mapping.
    return XQFEM_RESMAPPING_UNKNOWN;
}

// The result-ID properties of one legacy group that name scalar (or vector) results of precomputed objects,
// in the order they are taken.
struct PropertyList
{
    int const* m_ids;
    int m_count;
    // Together with end(), this lets a range-based for loop walk the IDs directly. With a null
    // pointer and a count of 0 both ends are equal, so the loop body does not run.
    int const* begin() const { return m_ids; }
    int const* end() const { return m_ids + m_count; }
};

// The returned list only points at its IDs and does not copy them. The arrays are static so that
// they outlive the call; as plain locals they would leave the caller with dangling pointers. Each
// count must match the length of its array.
PropertyList PrecomputedResultProperties(int classType, bool vectors)
{
    static int const cutPlaneScalar[] = {PR_CP_MAP_SCALAR_RES_ID};
    static int const cutPlaneVector[] = {PR_CP_MAP_VECTOR_RES_ID};
    static int const isoScalar[] = {PR_IS_ISO_SCALAR_RESULT_ID, PR_IS_MAP_SCALAR_RESULT_ID};
    static int const isoVector[] = {PR_IS_MAP_VECTOR_RESULT_ID};
    static int const traceScalar[] = {PR_PT_MAP_SCALAR_RES_ID};
    static int const traceVector[] = {PR_PT_TRACE_VECTOR_ID, PR_PT_MAP_VECTOR_ID};
    switch (classType)
    {
    case CLASS_CUTPLANE:
        return vectors ? PropertyList{cutPlaneVector, 1} : PropertyList{cutPlaneScalar, 1};
    case CLASS_ISO_SURFACE:
        return vectors ? PropertyList{isoVector, 1} : PropertyList{isoScalar, 2};
    case CLASS_PARTICLE_TRACE:
        return vectors ? PropertyList{traceVector, 2} : PropertyList{traceScalar, 1};
    default:
        // Groups of other classes name no precomputed results, so the caller gets an empty list
        // and needs no special case.
        return PropertyList{nullptr, 0};
    }
}

// Appends one record per result ID of the blocks of a type, with the sections of all its blocks; false at the
// first block that cannot be read.
template <class BLOCK>
bool CollectResultInfos(XQFParser const* parser, XQFBlockType type, XQFEMResultType resultType,
                        XQDataResultInfoINPArray* infos, XQIntArray* usedIDs)
{
    // Finds the record already made for a result ID, since several blocks can carry the same ID.
    // Two blocks with ID 7 and sections 1 and 2 become one record with ID 7 and the section list
    // 1, 2.
    std::unordered_map<int, XQDataResultInfo*> byID;
    int const n = GetNumBlocks(parser, type);
    for (int i = 0; i < n; ++i)
    {
        auto* block = GetBlockByIndex<BLOCK>(parser, type, i);
        if (!block)
        {
            continue;
        }
        // The block is read before its ID, name and section are asked for. On failure the records
        // appended so far stay in the list, so a caller that gets false holds a partial list.
        if (!block->ReadBlock())
        {
            return false;
        }
        int const id = block->GetResultID();
        // The lookup inserts a null pointer for an ID not seen before, and the reference lets the
        // assignment below fill that map entry. Without the reference each block would get a
        // record of its own.
        XQDataResultInfo*& info = byID[id];
        if (!info)
        {
            info = new XQDataResultInfo();
            info->m_id = id;
            // Name and mapping come from the first block of an ID alone; later blocks with the
            // same ID add only their section.
            info->m_name = DisplayName(block->GetName(), block->GetDescription());
            info->m_resultType = resultType;
            info->m_resultMapping = ResultMapping(block);
            infos->SetAtGrow(infos->GetSize(), info);
            usedIDs->AddGrow(id);
        }
        // A negative section number means that the block belongs to no section. The same section
        // can be added twice here; GetResultSectionInfo drops the repeats.
        if (block->GetResultSection() >= 0)
        {
            info->m_sectionIDs.AddGrow(block->GetResultSection());
        }
    }
    return true;
}

// Appends the record that make(block) gives for each block of a type, in the parser's order; a block for
// which it gives null adds nothing.
template <class BLOCK, class INFOS, class MAKE>
void AppendPerBlock(XQFParser const* parser, XQFBlockType type, INFOS* infos, MAKE make)
{
    int const n = GetNumBlocks(parser, type);
    for (int i = 0; i < n; ++i)
    {
        // Blocks are not read here. A callable that needs the block's content read first has to do
        // that itself, as the one in GetElementResultInfo does.
        if (auto* block = GetBlockByIndex<BLOCK>(parser, type, i))
        {
            if (auto* info = make(block))
            {
                infos->SetAtGrow(infos->GetSize(), info);
            }
        }
    }
}

// A new result record with the ID, the block's display name, the result type and the mapping.
template <class BLOCK>
XQDataResultInfo* ResultRecord(BLOCK const* block, int id, XQFEMResultType type, XQFEMResultMappingType mapping)
{
    auto* info = new XQDataResultInfo();
    info->m_id = id;
    info->m_name = DisplayName(block->GetName(), block->GetDescription());
    info->m_resultType = type;
    info->m_resultMapping = mapping;
    return info;
}

// Appends a record "Precomputed cut/iso/pt scalar [<id>]" (or vector) with per-node mapping, unless the ID is
// listed already or negative, and notes the ID as taken.
void AddPrecomputedResult(XQDataResultInfoINPArray* infos, int resultID, bool vectors, XQIntArray* usedIDs)
{
    // An ID that is already listed keeps its existing record, so a result with blocks of its own
    // keeps its real name and mapping. This is why the step results must be collected before the
    // precomputed ones are added.
    if (resultID < 0 || infos->FindID(resultID) >= 0)
    {
        return;
    }
    auto* info = new XQDataResultInfo();
    info->m_id = resultID;
    info->m_name = XQString::MakeForm(vectors ? "Precomputed cut/iso/pt vector [%d]" : "Precomputed cut/iso/pt scalar [%d]",
                                      resultID);
    info->m_resultType = vectors ? XQ_RESTYPE_VECTOR : XQ_RESTYPE_SCALAR;
    info->m_resultMapping = XQFEM_RESMAPPING_NODES;
    infos->SetAtGrow(infos->GetSize(), info);
    // Noting the ID keeps GetNextUnusedScalarID or GetNextUnusedVectorID from handing it out
    // again.
    usedIDs->AddGrow(resultID);
}

} // namespace

bool XQDataXQFInterface::GetScalarResultInfo(XQDataResultInfoINPArray* infos, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(infos, false);
    return CollectStepResultInfos(infos, false, error);
}

bool XQDataXQFInterface::GetVectorResultInfo(XQDatabaseMetaData* metaData, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(metaData, false);
    return CollectStepResultInfos(&metaData->m_vectorInfos, true, error);
}

// Shared by the scalar and vector queries; the flag selects block type, result type and used-ID
// list together. The info list is emptied first, but the used-ID list is not. A repeated call
// therefore notes the same IDs again, which does no harm because NextUnusedID looks only at the
// largest.
bool XQDataXQFInterface::CollectStepResultInfos(XQDataResultInfoINPArray* infos, bool vectors, XQError* error)
{
    infos->RemoveAll();
    bool const read =
        vectors ? CollectResultInfos<XQFLumarqVectorBlock>(m_parser.get(), XQF_LUMARQVECTOR, XQ_RESTYPE_VECTOR, infos,
                                                           &m_usedVectorIDs)
                : CollectResultInfos<XQFLumarqScalarBlock>(m_parser.get(), XQF_LUMARQSCALAR, XQ_RESTYPE_SCALAR, infos,
                                                           &m_usedScalarIDs);
    if (!read)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_READ,
                        zrf::String(vectors ? "Error reading vector block." : "Error reading scalar block."));
        return false;
    }
    // Precomputed objects can refer to results that have no blocks of their own. They are added
    // after the block results, so that AddPrecomputedResult can recognise the IDs already listed.
    if (HasPreComputedFeatures())
    {
        int const n = GetNumBlocks(m_parser.get(), XQF_PROPERTIES);
        for (int i = 0; i < n; ++i)
        {
            auto* block = GetBlockByIndex<XQFPropertiesBlock>(m_parser.get(), XQF_PROPERTIES, i);
            // The condition covers both the null check and the read, so the group is asked for
            // only after a successful read. Unlike an unreadable result block, an unreadable
            // properties block is skipped and does not fail the call.
            XQLegacyPropertyGroupAPI const* group = block && block->ReadBlock() ? block->GetPropertyGroup() : nullptr;
            if (!group)
            {
                continue;
            }
            // For an iso surface and scalars this tries 14003 and then 14004. If both hold result
            // ID 5, the first adds the record and the second finds it listed and adds nothing.
            for (int property : PrecomputedResultProperties(group->GetClassType(), vectors))
            {
                if (XQPropertyValue const* value = group->GetPropertyByID(property))
                {
                    AddPrecomputedResult(infos, value->GetResultID().GetResultID(), vectors,
                                         vectors ? &m_usedVectorIDs : &m_usedScalarIDs);
                }
            }
        }
    }
    return true;
}

// Adds a single precomputed scalar by ID, under the same rules as the scan in
// CollectStepResultInfos: negative and already listed IDs are ignored, and a new one is noted as
// used.
void XQDataXQFInterface::AddPrecomputeScalarResult(XQDataResultInfoINPArray* infos, int resultID)
{
    ZRF_ASSERT_RETURN(infos);
    AddPrecomputedResult(infos, resultID, false, &m_usedScalarIDs);
}

void XQDataXQFInterface::AddPrecomputeVectorResult(XQDataResultInfoINPArray* infos, int resultID)
{
    ZRF_ASSERT_RETURN(infos);
    AddPrecomputedResult(infos, resultID, true, &m_usedVectorIDs);
}

// Lists either the displacement blocks or, if there are none, suitable vector blocks, but never a
// mix of both. Each accepted block gives its own record, without merging by ID, and no ID is noted
// as used.
bool XQDataXQFInterface::GetDisplacementInfo(XQDataResultInfoINPArray* infos)
{
    ZRF_ASSERT_RETURN_VALUE(infos, false);
    infos->RemoveAll();
    if (GetNumBlocks(m_parser.get(), XQF_LUMARQDISPLACEMENT) > 0)
    {
        AppendPerBlock<XQFLumarqDisplacementBlock>(m_parser.get(), XQF_LUMARQDISPLACEMENT, infos, [](auto* block) {
            XQDataResultInfo* info =
                ResultRecord(block, block->GetResultID(), XQ_RESTYPE_DISPLACEMENT, XQFEM_RESMAPPING_NODES);
            info->m_defaultScaleFactor = block->GetDefaultScaleFactor();
            // Set only for real displacement blocks. Records made from vectors below keep the
            // values that the record's constructor gives for this flag and for the scale factor.
            info->m_isDefaultDisplacement = true;
            return info;
        });
        return true;
    }
    // Without displacement blocks the per-node vectors serve as displacements.
    AppendPerBlock<XQFLumarqVectorBlock>(m_parser.get(), XQF_LUMARQVECTOR, infos, [](auto* block) {
        // Step -1 asks about all steps, so one step with mapping code 0 is enough. For other
        // vectors the null result makes AppendPerBlock add nothing.
        return block->IsMappingPresent(0, -1)
                   ? ResultRecord(block, block->GetResultID(), XQ_RESTYPE_DISPLACEMENT, XQFEM_RESMAPPING_NODES)
                   : nullptr;
    });
    return true;
}

bool XQDataXQFInterface::GetElementResultInfo(XQDataResultInfoINPArray* infos, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(infos, false);
    infos->RemoveAll();
    // Several blocks can share a result ID; the set lets only the first of them produce a record.
    std::unordered_set<int> listed;
    bool read = true;
    AppendPerBlock<XQFLumarqPositionResultBlock>(m_parser.get(), XQF_LUMARQPOSITIONRESULT, infos, [&](auto* block) {
        // Nothing more is listed after a block that cannot be read.
        read = read && block->ReadBlock();
        // The insertion reports whether the ID was new, so a repeated ID yields null. It runs only
        // after a successful read, because the result ID is taken from the block.
        return read && listed.insert(block->GetResultID()).second
                   ? ResultRecord(block, block->GetResultID(), XQ_RESTYPE_ELEMENT, XQFEM_RESMAPPING_ELEMENT)
                   : nullptr;
    });
    if (!read)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block."));
        return false;
    }
    return true;
}

bool XQDataXQFInterface::GetVisibilityResultInfo(XQDataResultInfoINPArray* infos)
{
    ZRF_ASSERT_RETURN_VALUE(infos, false);
    infos->RemoveAll();
    AppendPerBlock<XQFLumarqVisibilityBlock>(m_parser.get(), XQF_LUMARQVISIBILITY, infos, [](auto* block) {
        // These records carry the block's own ID, not a result ID, and their mapping is left
        // unknown.
        return ResultRecord(block, block->GetID(), XQ_RESTYPE_VISIBILITY, XQFEM_RESMAPPING_UNKNOWN);
    });
    return true;
}

// Takes the transformations from one of two block types. The second type is consulted only if the
// file has no block of the first, so the two are never mixed in one list.
bool XQDataXQFInterface::GetTransformationInfo(XQDataTransformationInfoINPArray* infos)
{
    ZRF_ASSERT_RETURN_VALUE(infos, false);
    infos->RemoveAll();
    if (GetNumBlocks(m_parser.get(), XQF_LUMARQTRANSFORMATION) > 0)
    {
        AppendPerBlock<XQFLumarqTransformationBlock>(m_parser.get(), XQF_LUMARQTRANSFORMATION, infos,
                                                     [](auto* block) {
                                                         auto* info = new XQDataTransformationInfo();
                                                         info->m_id = block->GetResultID();
                                                         info->m_name =
                                                             DisplayName(block->GetName(), block->GetDescription());
                                                         return info;
                                                     });
        return true;
    }
    AppendPerBlock<XQFTransformationBlock>(m_parser.get(), XQF_TRANSFORMATIONS, infos, [](auto* block) {
        auto* info = new XQDataTransformationInfo();
        // This block type is listed under its own ID and plain name, without falling back to a
        // description, so the name can be empty.
        info->m_id = block->GetID();
        info->m_name = block->GetName();
        return info;
    });
    return true;
}

// Derives the sections from the section IDs that CollectResultInfos stored in the records, so the
// scalar and vector lists must be filled beforehand. The section list is not emptied: existing
// entries stay and new ones are appended. With section 1 present, scalars in 1 and 2 and vectors
// in 2 and 3, sections 2 and 3 are added.
bool XQDataXQFInterface::GetResultSectionInfo(XQDataResultSectionInfoINPArray* sections,
                                              const XQDataResultInfoINPArray* scalars,
                                              const XQDataResultInfoINPArray* vectors)
{
    ZRF_ASSERT_RETURN_VALUE(sections, false);
    // Seeded with the sections already in the list, so that those keep their names and are not
    // added a second time.
    std::unordered_set<int> listed;
    for (int i = 0; i < sections->GetSize(); ++i)
    {
        if ((*sections)[i])
        {
            listed.insert((*sections)[i]->m_id);
        }
    }
    for (const XQDataResultInfoINPArray* list : {scalars, vectors})
    {
        // Either list may be null, in which case the loop ends before its size is asked for.
        for (int i = 0; list && i < list->GetSize(); ++i)
        {
            XQDataResultInfo const* info = (*list)[i];
            if (!info)
            {
                continue;
            }
            for (int k = 0; k < info->m_sectionIDs.GetNumItems(); ++k)
            {
                int const id = info->m_sectionIDs[k];
                // The negative check comes first, so such an ID never enters the set. New sections
                // appear in the order in which they are first met, scalars before vectors.
                if (id >= 0 && listed.insert(id).second)
                {
                    auto* section = new XQDataResultSectionInfo();
                    section->m_id = id;
                    section->m_name = XQString::MakeForm("Section %d", id);
                    sections->SetAtGrow(sections->GetSize(), section);
                }
            }
        }
    }
    return true;
}

namespace
{

// An ID above every ID of the list and at least 10000000; -1 when the list holds the largest int, above which
// there is no ID.
int NextUnusedID(XQIntArray* used)
{
    // Starting at 0 means that an empty list, or one with only negative IDs, leads to 10000000
    // below.
    int largest = 0;
    for (int i = 0; i < used->GetNumItems(); ++i)
    {
        largest = std::max(largest, (*used)[i]);
    }
    // Checked before the addition, because adding 1 to the largest int would be signed overflow,
    // which is undefined in C++.
    if (largest == std::numeric_limits<int>::max())
    {
        return -1;
    }
    // A largest ID of 42 gives 10000000, 9999999 gives 10000000 as well, and 12000000 gives
    // 12000001. Gaps below the largest ID are not reused.
    int const id = largest >= 9999999 ? largest + 1 : 10000000;
    // The new ID counts as taken at once, so a second call after 10000000 returns 10000001 even if
    // the caller has not stored a result under the first.
    used->AddGrow(id);
    return id;
}

} // namespace

// Avoids only the IDs noted so far, so the scalar results should be collected before an ID is
// requested. Callers must be ready for -1, which is logged and leaves the used list unchanged.
int XQDataXQFInterface::GetNextUnusedScalarID()
{
    int const id = NextUnusedID(&m_usedScalarIDs);
    if (id < 0)
    {
        XQF_READER_LOG(zrf::String("No scalar result ID is left above the largest one taken."));
    }
    return id;
}

// Vectors have a used list of their own, so a vector and a scalar can be given the same number. As
// with scalars, collect the vector results first and check for -1.
int XQDataXQFInterface::GetNextUnusedVectorID()
{
    int const id = NextUnusedID(&m_usedVectorIDs);
    if (id < 0)
    {
        XQF_READER_LOG(zrf::String("No vector result ID is left above the largest one taken."));
    }
    return id;
}
