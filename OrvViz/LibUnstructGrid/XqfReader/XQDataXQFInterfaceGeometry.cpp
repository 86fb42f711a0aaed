// XQDataXQFInterface: the FEM geometry of a state (parts, compacted nodes, beam expansions, element
// properties) and the bounding-box queries.

#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"

#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQFEMGeometrySpec.h"
#include "LibUnstructGrid/Derived/XQArrayRoom.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQElementExpansion.h"
#include "LibUnstructGrid/Fem/XQElementExpansionManager.h"
#include "LibUnstructGrid/Fem/XQFEMElementDescription.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Xqf/XQFCrossections.h"
#include "LibUnstructGrid/Xqf/XQFDirections.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFElementPropertiesBlock.h"
#include "LibUnstructGrid/Xqf/XQFIndexedFaceSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterfaceSupport.h"
#include "LibUnstructGrid/XqfReader/XQFIDIndexMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

using namespace XQFReaderSupport;

namespace
{

// Owner of a new reference-counted object (count 0) until it is handed over; deletes it otherwise.
template <class T>
using Pending = std::unique_ptr<T>;

// Whether references of a block are node user IDs: as the block states, else when the node block has IDs.
bool ReferencesAreIDs(zrf::TriState mapping, XQFNodeBlock const* nodeBlock)
{
    if (mapping == zrf::TS_TRUE)
    {
        return true;
    }
    if (mapping == zrf::TS_FALSE)
    {
        return false;
    }
    return nodeBlock->WithID();
}

} // namespace

// ---- Geometry ----------------------------------------------------------------------------------------------

bool XQDataXQFInterface::GetGeometry(const XQFEMGeometrySpec& spec, XQDataFEMGeometry* geometry, XQProgress* progress,
                                     XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(geometry, false);
    XQFLumarqStateInfo const* state = GetStateInfoByID(spec.m_stateID);
    if (!state || state->m_stepNumber < 1 || state->m_stepNumber - 1 >= GetStepLimit())
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA,
                        zrf::String("State %1 does not exist").arg(spec.m_stateID));
        return false;
    }
    int const s = state->m_stepNumber - 1;
    XQFLumarqGeometryBlock* geometryBlock = GetGeometryBlock();
    if (!geometryBlock)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                        zrf::String("Lumarq Geometry Block (*LUMARQGEOMETRY) with id = %1 not found in XQF file.").arg(1));
        return false;
    }
    if (!geometryBlock->ReadBlock())
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading geometry block."));
        return false;
    }
    int const g = geometryBlock->GetGeometryIndex(s);
    int const numFaceSets = geometryBlock->GetNumIndexedFaceSets(g);
    int const numParts = numFaceSets + geometryBlock->GetNumElmentBlocks(g);

    geometry->SetNumParts(0);
    geometry->SetID(spec.m_geometryID);
    geometry->SetNumParts(numParts);
    XQProgress::SafeSetMessage(progress, XQString(L"Getting geometry..."));

    for (int k = 0; k < numParts; ++k)
    {
        XQDataFEMPart* part = nullptr;
        if (k < numFaceSets)
        {
            int const blockID = geometryBlock->GetIndexedFaceSetID(s, k);
            auto* block = GetBlock<XQFIndexedFaceSetBlock>(m_parser.get(), XQF_INDEXEDFACESET, blockID);
            if (!block)
            {
                XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                                zrf::String("The geometry refers to an IFS block with ID: %1, which does not exist.")
                                    .arg(blockID));
                return false;
            }
            part = CreateFEMPart(block, block->GetPartID() >= 0 ? block->GetPartID() : k + 1, error);
        }
        else
        {
            int const blockID = geometryBlock->GetElementBlockID(s, k);
            auto* block = GetBlock<XQFElementBlock>(m_parser.get(), XQF_ELEMENTS, blockID);
            if (!block)
            {
                XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                                zrf::String("The geometry refers to an Element block with ID: %1, which does not exist.")
                                    .arg(blockID));
                return false;
            }
            part = CreateFEMPart(block, block->GetPartID() >= 0 ? block->GetPartID() : k + 1, error);
        }
        if (!part)
        {
            return false;
        }
        if (!geometry->SetPart(k, part))
        {
            delete part;
            XQF_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA,
                            zrf::String("Part %1 cannot be added to the geometry.").arg(k));
            return false;
        }
        XQProgress::SafeUpdate(progress, (k + 1) * 100 / numParts);
    }

    // The raw mesh has been copied into the parts: drop it until the next geometry load.
    for (XQFBlockType type : {XQF_ELEMENTS, XQF_NODES})
    {
        int const n = GetNumBlocks(m_parser.get(), type);
        for (int i = 0; i < n; ++i)
        {
            if (XQFBlock* block = m_parser->GetBlockByIndex(type, i))
            {
                block->FreeBlock();
            }
        }
    }
    m_nodeIDMap.Clear();
    m_nodeIDMapBlockID = -1;
    XQProgress::SafeUpdate(progress, 100);
    return true;
}

namespace
{

// References resolved and marked at a time: a range stays in the first-level cache between its passes.
constexpr int NODE_REFERENCE_CHUNK = 4096;
// The marks are one byte per node where a range of references sits in a small span of nodes or refers to
// neighbouring nodes one after another (a mesh numbered in order): the bytes it touches stay cached, and
// references to neighbours make no chain of updates to one word. They are one bit per node where the range
// is scattered over many nodes: the bits of a million nodes stay in the second-level cache where their
// bytes would not, and scattered references seldom meet in one word. The span below which bytes are used
// (their marks fit the first-level cache), and every how many references a range is sampled.
constexpr uint32_t BYTE_MARK_SPAN = uint32_t(1) << 15;
constexpr int MARK_SAMPLE_STEP = 32;

} // namespace

// The marks of the nodes a part uses, one byte or one bit per node (see BYTE_MARK_SPAN), kept in the
// memory of the part's source-index array: when every node is in use that array is filled over them, and no
// further block of fresh pages is taken for the marks.
class XQFNodeMarks
{
public:
    explicit XQFNodeMarks(int numNodes)
        : m_numNodes(numNodes)
    {
        size_t const n = static_cast<size_t>(numNodes);
        m_bitsOffset = (n + 7) & ~size_t(7);
        size_t const markBytes = m_bitsOffset + NumWords() * sizeof(uint64_t);
        int const capacity = static_cast<int>(std::max(n, (markBytes + sizeof(int) - 1) / sizeof(int)));
        m_memory.AllocForOverwrite(capacity);
        if (capacity > 0)
        {
            XQPrepareFresh(m_memory.GetData(), static_cast<size_t>(capacity) * sizeof(int));
            std::memset(m_memory.GetData(), 0, markBytes);
        }
    }

    // One byte per node.
    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(m_memory.GetData()); }
    // One bit per node, node i in word i / 64.
    uint64_t* Bits() { return reinterpret_cast<uint64_t*>(Bytes() + m_bitsOffset); }
    void BytesMarked() { m_anyBytes = true; }
    void BitsMarked() { m_anyBits = true; }

    // The number of nodes marked.
    int CountUsed()
    {
        if (m_anyBits && !m_anyBytes)
        {
            uint64_t const* bits = Bits();
            int count = 0;
            for (size_t w = 0; w < NumWords(); ++w)
            {
                count += XQBitCount(bits[w]);
            }
            return count;
        }
        unsigned char const* bytes = MergedBytes();
        int count = 0;
        for (int i = 0; i < m_numNodes; ++i)
        {
            count += bytes[i];
        }
        return count;
    }

    // Every mark as one byte per node (1: in use).
    unsigned char const* MergedBytes()
    {
        if (m_anyBits)
        {
            unsigned char* bytes = Bytes();
            uint64_t const* bits = Bits();
            for (int i = 0; i < m_numNodes; ++i)
            {
                bytes[i] |= static_cast<unsigned char>((bits[i >> 6] >> (i & 63)) & 1);
            }
            m_anyBits = false;
            m_anyBytes = true;
        }
        return Bytes();
    }

    // Hands over the memory of the marks as a source-index array of numNodes items, to be overwritten.
    XQIntArray* TakeMemory()
    {
        auto array = std::make_unique<XQIntArray>();
        array->TakeBuffer(m_memory, m_numNodes);
        return array.release();
    }

    // Frees the marks.
    void Free() { m_memory.Free(); }

private:
    size_t NumWords() const { return (static_cast<size_t>(m_numNodes) + 63) / 64; }

    int m_numNodes = 0;
    size_t m_bitsOffset = 0;
    XQIntArray m_memory;
    bool m_anyBytes = false;
    bool m_anyBits = false;
};

namespace
{

// Replaces each of the references by the node index indexOf gives and marks the node. Returns the position
// of the first reference without a node (and the reference in badReference), or -1.
template <class IndexOf>
int ResolveNodeReferences(int* references, int numReferences, int numNodes, XQFNodeMarks& marks, int* badReference,
                          IndexOf indexOf)
{
    unsigned char* used = marks.Bytes();
    marks.BytesMarked();
    for (int r = 0; r < numReferences; ++r)
    {
        int const reference = references[r];
        int64_t const index = indexOf(reference);
        if (static_cast<uint64_t>(index) >= static_cast<uint64_t>(numNodes))
        {
            *badReference = reference;
            return r;
        }
        references[r] = static_cast<int>(index);
        used[index] = 1;
    }
    return -1;
}

// Whether a range of count resolved references is marked one byte per node (see BYTE_MARK_SPAN), from a
// sample of the references and their successors.
bool MarkByBytes(uint32_t const* offsets, int count)
{
    uint32_t lowest = offsets[0];
    uint32_t highest = lowest;
    int samples = 0;
    int neighbours = 0;
    for (int r = 0; r + 1 < count; r += MARK_SAMPLE_STEP)
    {
        lowest = std::min(lowest, offsets[r]);
        highest = std::max(highest, offsets[r]);
        // Within 64 nodes either way; wraps to a large value otherwise.
        neighbours += static_cast<int>(offsets[r + 1] - offsets[r] + 64 < 129);
        ++samples;
    }
    return highest - lowest < BYTE_MARK_SPAN || neighbours * 8 >= samples;
}

// ResolveNodeReferences for node index = reference - firstID, chunk by chunk: the offsets and their range
// check go in one pass the compiler vectorises, the marks in a second pass over the chunk while it is cached.
// Unsigned 32-bit offsets are exact: a reference outside [firstID, firstID + numNodes) wraps to numNodes or more.
int ResolveNodeOffsets(int* references, int numReferences, int numNodes, XQFNodeMarks& marks, int* badReference,
                       int firstID)
{
    uint32_t const base = static_cast<uint32_t>(firstID);
    uint32_t const limit = static_cast<uint32_t>(numNodes);
    unsigned char* used = marks.Bytes();
    uint64_t* bits = marks.Bits();
    for (int start = 0, end = 0; start < numReferences; start = end)
    {
        // Counted up from the chunk's start without passing the last reference, even near the largest int.
        end = numReferences - start < NODE_REFERENCE_CHUNK ? numReferences : start + NODE_REFERENCE_CHUNK;
        uint32_t* offsets = reinterpret_cast<uint32_t*>(references);
        uint32_t outOfRange = 0;
        for (int r = start; r < end; ++r)
        {
            uint32_t const offset = offsets[r] - base;
            offsets[r] = offset;
            outOfRange |= static_cast<uint32_t>(offset >= limit);
        }
        if (outOfRange != 0)
        {
            for (int r = start; r < end; ++r)
            {
                if (offsets[r] >= limit)
                {
                    *badReference = static_cast<int>(offsets[r] + base);
                    return r;
                }
            }
        }
        if (MarkByBytes(offsets + start, end - start))
        {
            marks.BytesMarked();
            // One byte store per reference: unrolled, the stores are not held up by the loop's own counting.
#pragma GCC unroll 8
            for (int r = start; r < end; ++r)
            {
                used[offsets[r]] = 1;
            }
        }
        else
        {
            marks.BitsMarked();
#pragma GCC unroll 8
            for (int r = start; r < end; ++r)
            {
                bits[offsets[r] >> 6] |= uint64_t(1) << (offsets[r] & 63);
            }
        }
    }
    return -1;
}

} // namespace

// Resolves the references of a part to the nodes of a loaded node block, range after range, and marks the
// nodes in use: through the ID table of the block, by offset from the first ID when the IDs count up by one,
// or as node indices. Resolution stops at the first reference without a node.
class XQFNodeReferenceResolver
{
public:
    XQFNodeReferenceResolver(XQFNodeBlock const& nodeBlock, bool referencesAreIDs)
        : m_numNodes(nodeBlock.GetNodes()->GetNumItems())
        , m_marks(m_numNodes)
    {
        XQIntArray const& ids = *nodeBlock.GetIDs();
        bool const hasIDs = ids.GetNumItems() == m_numNodes && m_numNodes > 0;
        bool const lookUp = referencesAreIDs && hasIDs;
        // IDs counting up by one from the first need no table: a node's index is its ID minus the first ID.
        int64_t const firstID = hasIDs ? ids[0] : 0;
        bool const consecutive = lookUp && CountsUpFrom(ids.GetData(), m_numNodes, firstID);
        m_byTable = lookUp && !consecutive;
        m_firstID = consecutive ? static_cast<int>(firstID) : 0;
    }

    // Whether the references go through the ID table of the block (given by SetTable before Resolve).
    bool ByTable() const { return m_byTable; }
    void SetTable(XQFIDIndexMap const* table) { m_table = table; }

    // Resolves the next count references in place; false from the first reference without a node on.
    bool Resolve(int* references, int count)
    {
        if (m_badPosition >= 0)
        {
            return false;
        }
        XQFIDIndexMap const* table = m_table;
        int const bad = m_byTable ? ResolveNodeReferences(references, count, m_numNodes, m_marks, &m_badReference,
                                                          [table](int reference) { return int64_t(table->Find(reference)); })
                                  : ResolveNodeOffsets(references, count, m_numNodes, m_marks, &m_badReference,
                                                       m_firstID);
        if (bad >= 0)
        {
            m_badPosition = m_resolved + bad;
            return false;
        }
        m_resolved += count;
        return true;
    }

    // References resolved so far, and the position of the first without a node (-1: none) and its value.
    int64_t Resolved() const { return m_resolved; }
    int64_t BadPosition() const { return m_badPosition; }
    int BadReference() const { return m_badReference; }
    // The marks of the nodes in use.
    XQFNodeMarks& Marks() { return m_marks; }

private:
    int m_numNodes = 0;
    XQFNodeMarks m_marks;
    bool m_byTable = false;
    int m_firstID = 0;
    XQFIDIndexMap const* m_table = nullptr;
    int64_t m_resolved = 0;
    int64_t m_badPosition = -1;
    int m_badReference = -1;
};

namespace
{

// Builds the part's nodes over resolved references (rewritten in place to part node indices): the nodes in
// use, in node-block order. -1 on success, else the position of the first reference to a missing node, whose
// value goes to *badReference.
int CompactResolvedNodes(XQFNodeBlock* nodeBlock, XQFNodeReferenceResolver& resolver, int* references, int numReferences,
                         XQNodes** nodes, int* badReference)
{
    if (resolver.BadPosition() >= 0)
    {
        *badReference = resolver.BadReference();
        return static_cast<int>(resolver.BadPosition());
    }
    XQVectorArray const& coordinates = *nodeBlock->GetNodes();
    XQIntArray const& nodeIDs = *nodeBlock->GetIDs();
    int const numNodes = coordinates.GetNumItems();
    bool const hasIDs = nodeIDs.GetNumItems() == numNodes && numNodes > 0;
    XQFNodeMarks& marks = resolver.Marks();
    int const numUsed = marks.CountUsed();

    // Owned here until the nodes take them: memory may run out on the way.
    auto partCoordinates = std::make_unique<XQVectorArray>();
    std::unique_ptr<XQIntArray> partIDs(hasIDs ? new XQIntArray() : nullptr);
    auto makeNodes = [&](std::unique_ptr<XQIntArray> sourceIndices) {
        auto made = std::make_unique<XQNodes>(partCoordinates.get(), partIDs.get(), sourceIndices.get());
        partCoordinates.release();
        partIDs.release();
        sourceIndices.release();
        *nodes = made.release();
    };
    if (numUsed == numNodes && numUsed > 0)
    {
        // Every node in use: the numbering is the node block's own, and the part takes over the block's
        // arrays. The block is freed and reads them again when another part needs them.
        XQVectorArray* blockCoordinates = nodeBlock->GetNodes();
        XQIntArray* blockIDs = nodeBlock->GetIDs();
        partCoordinates->TakeBuffer(*blockCoordinates, numNodes);
        if (partIDs)
        {
            partIDs->TakeBuffer(*blockIDs, numNodes);
        }
        nodeBlock->FreeBlock();
        std::unique_ptr<XQIntArray> sourceIndices(marks.TakeMemory());
        int* source = sourceIndices->GetData();
        for (int i = 0; i < numUsed; ++i)
        {
            source[i] = i;
        }
        makeNodes(std::move(sourceIndices));
        return -1;
    }
    // Number the used nodes in node-block order.
    unsigned char const* used = marks.MergedBytes();
    std::vector<int> newIndex(static_cast<size_t>(numNodes), -1);
    for (int i = 0, k = 0; i < numNodes; ++i)
    {
        if (used[i])
        {
            newIndex[static_cast<size_t>(i)] = k++;
        }
    }
    marks.Free();
    for (int r = 0; r < numReferences; ++r)
    {
        references[r] = newIndex[static_cast<size_t>(references[r])];
    }
    auto sourceIndices = std::make_unique<XQIntArray>();
    if (numUsed > 0)
    {
        partCoordinates->AllocForOverwrite(numUsed);
        sourceIndices->AllocForOverwrite(numUsed);
        if (partIDs)
        {
            partIDs->AllocForOverwrite(numUsed);
        }
        XQVector const* from = coordinates.GetData();
        XQVector* to = partCoordinates->GetData();
        int* source = sourceIndices->GetData();
        int const* fromIDs = nodeIDs.GetData();
        int* toIDs = partIDs ? partIDs->GetData() : nullptr;
        for (int i = 0; i < numNodes; ++i)
        {
            int const k = newIndex[static_cast<size_t>(i)];
            if (k >= 0)
            {
                to[k] = from[i];
                source[k] = i;
                if (toIDs)
                {
                    toIDs[k] = fromIDs[i];
                }
            }
        }
    }
    makeNodes(std::move(sourceIndices));
    return -1;
}

} // namespace

std::unique_ptr<XQFNodeReferenceResolver> XQDataXQFInterface::MakeNodeResolver(XQFNodeBlock* nodeBlock, bool referencesAreIDs)
{
    auto resolver = std::make_unique<XQFNodeReferenceResolver>(*nodeBlock, referencesAreIDs);
    if (resolver->ByTable())
    {
        if (m_nodeIDMapBlockID != nodeBlock->GetID())
        {
            XQIntArray const& ids = *nodeBlock->GetIDs();
            m_nodeIDMap.Build(ids.GetData(), ids.GetNumItems());
            m_nodeIDMapBlockID = nodeBlock->GetID();
        }
        resolver->SetTable(&m_nodeIDMap);
    }
    return resolver;
}

int XQDataXQFInterface::CompactNodes(XQFNodeBlock* nodeBlock, int* references, int numReferences,
                                     bool referencesAreIDs, XQNodes** nodes, int* badReference)
{
    std::unique_ptr<XQFNodeReferenceResolver> resolver = MakeNodeResolver(nodeBlock, referencesAreIDs);
    resolver->Resolve(references, numReferences);
    return CompactResolvedNodes(nodeBlock, *resolver, references, numReferences, nodes, badReference);
}

std::unique_ptr<XQFNodeReferenceResolver> XQDataXQFInterface::NodeResolverForRead(XQFElementBlock* block, bool* nodeBlockFailed)
{
    *nodeBlockFailed = false;
    auto* nodeBlock = block->IsRead() || block->GetNodeBlockID() < 0
                          ? nullptr
                          : GetBlock<XQFNodeBlock>(m_parser.get(), XQF_NODES, block->GetNodeBlockID());
    if (!nodeBlock)
    {
        return nullptr;
    }
    bool const wasRead = nodeBlock->IsRead();
    if (!nodeBlock->ReadBlock())
    {
        *nodeBlockFailed = true;
        return nullptr;
    }
    if (nodeBlock->GetNodes()->GetNumItems() == 0)
    {
        if (!wasRead)
        {
            nodeBlock->FreeBlock();
        }
        return nullptr;
    }
    return MakeNodeResolver(nodeBlock, ReferencesAreIDs(block->GetElementNodeIDMapping(), nodeBlock));
}

XQDataFEMPart* XQDataXQFInterface::CreateFEMPart(XQFIndexedFaceSetBlock* block, int partID, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(block, nullptr);
    Pending<XQDataFEMPart> part(new XQDataFEMPart());
    int const blockID = block->GetID();
    int const nodeBlockID = block->GetNodeBlockID();
    XQPartInterfaceInfo info;
    info.m_ifsBlockID = blockID;
    info.m_nodeBlockID = nodeBlockID;
    part->SetInterfaceInfo(info);
    if (nodeBlockID < 0)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                        zrf::String("IFS block %1 is not associated with any node block").arg(blockID));
        return nullptr;
    }
    auto* nodeBlock = GetBlock<XQFNodeBlock>(m_parser.get(), XQF_NODES, nodeBlockID);
    if (!nodeBlock)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                        zrf::String("IFS block %1 has a reference to Node block %2 which does not exist.")
                            .arg(blockID)
                            .arg(nodeBlockID));
        return nullptr;
    }
    part->SetID(partID);
    Pending<XQIFS> faceSet(block->GetIFS());
    if (!faceSet)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                        zrf::String("Error creating IFS from XQF file. IFS Block: %1, Node Block: %2")
                            .arg(blockID)
                            .arg(nodeBlockID));
        return nullptr;
    }
    if (!nodeBlock->ReadBlock())
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_READ,
                        zrf::String("Error reading node block. IFS Block: %1, Node Block: %2")
                            .arg(blockID)
                            .arg(nodeBlockID));
        return nullptr;
    }
    XQIntArray& corners = faceSet->GetConnects();
    XQNodes* nodes = nullptr;
    int badReference = -1;
    if (CompactNodes(nodeBlock, corners.GetData(), corners.GetNumItems(),
                     ReferencesAreIDs(block->GetPolygonNodeIDMapping(), nodeBlock), &nodes, &badReference) >= 0)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                        zrf::String("IFS block %1 with Node block %2 has a reference to node %3 which does not exist.")
                            .arg(blockID)
                            .arg(nodeBlockID)
                            .arg(badReference));
        return nullptr;
    }
    part->SetIFS(faceSet.release());
    part->SetNodes(nodes);
    return part.release();
}

XQDataFEMPart* XQDataXQFInterface::CreateFEMPart(XQFElementBlock* block, int partID, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(block, nullptr);
    Pending<XQDataFEMPart> part(new XQDataFEMPart());
    int const blockID = block->GetID();
    // With its node block read first, the node references are resolved while the element block reads them,
    // each chunk while it is still in the cache. The block then holds resolved references: it is freed
    // whatever happens, as taking its elements frees it.
    bool nodeBlockFailed = false;
    std::unique_ptr<XQFNodeReferenceResolver> resolver = NodeResolverForRead(block, &nodeBlockFailed);
    std::unique_ptr<XQFElementBlock, void (*)(XQFElementBlock*)> const freeResolved(
        resolver ? block : nullptr, [](XQFElementBlock* resolved) { resolved->FreeBlock(); });
    bool const read = resolver ? block->ReadBlockVisiting([&resolver](int* references, int count) {
        resolver->Resolve(references, count);
    })
                               : block->ReadBlock();
    if (!read)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading element block: %1").arg(blockID));
        return nullptr;
    }
    int const nodeBlockID = block->GetNodeBlockID();
    XQPartInterfaceInfo info;
    info.m_elementBlockID = blockID;
    info.m_nodeBlockID = nodeBlockID;
    part->SetInterfaceInfo(info);
    if (nodeBlockID < 0)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                        zrf::String("Element block %1 is not associated with any node block").arg(blockID));
        return nullptr;
    }
    auto* nodeBlock = GetBlock<XQFNodeBlock>(m_parser.get(), XQF_NODES, nodeBlockID);
    if (!nodeBlock)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                        zrf::String("Element block %1 has a reference to Node block %2 which does not exist.")
                            .arg(blockID)
                            .arg(nodeBlockID));
        return nullptr;
    }
    part->SetID(partID);
    for (int g = 0; g < block->GetNumElementGroups(); ++g)
    {
        XQFElementBlockGroup const* group = block->GetElementGroup(g);
        if (group && !XQFEMIsValidElementType(group->GetElementType()))
        {
            XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                            zrf::String("Illegal element type %1 in element block %2")
                                .arg(static_cast<int>(group->GetElementType()))
                                .arg(blockID));
            return nullptr;
        }
    }
    Pending<XQDataFEMElements> elements;
    if (block->GetNumElements() > 0)
    {
        elements.reset(block->TakeFEMElements());
        if (!elements)
        {
            XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                            zrf::String("Error creating elements from XQF file. Element Block: %1, Node Block: %2")
                                .arg(blockID)
                                .arg(nodeBlockID));
            return nullptr;
        }
        CreateFEMElementExpansions(elements.get(), block);
        if (!ReadElementProperties(elements.get(), blockID))
        {
            XQF_READER_FAIL(error, XQError::XQ_ERR_READ,
                            zrf::String("Error reading element properties from XQF file. Element Block: %1").arg(blockID));
            return nullptr;
        }
    }
    if (nodeBlockFailed || !nodeBlock->ReadBlock())
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading node block: %1").arg(nodeBlockID));
        return nullptr;
    }
    if (nodeBlock->GetNodes()->GetNumItems() == 0)
    {
        part->SetNodes(new XQNodes(false, false));
        return part.release();
    }
    if (!elements || elements->GetElementNodeArray().GetNumItems() == 0)
    {
        return part.release();
    }
    XQIntArray& connectivity = elements->GetElementNodeArray();
    XQNodes* nodes = nullptr;
    int badReference = -1;
    // References resolved while read are all of the part's, or (read before) none.
    bool const resolved = resolver && (resolver->Resolved() > 0 || resolver->BadPosition() >= 0);
    if (resolved && resolver->BadPosition() < 0 && resolver->Resolved() != connectivity.GetNumItems())
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA,
                        zrf::String("Error creating elements from XQF file. Element Block: %1, Node Block: %2")
                            .arg(blockID)
                            .arg(nodeBlockID));
        return nullptr;
    }
    int const bad = resolved ? CompactResolvedNodes(nodeBlock, *resolver, connectivity.GetData(),
                                                    connectivity.GetNumItems(), &nodes, &badReference)
                             : CompactNodes(nodeBlock, connectivity.GetData(), connectivity.GetNumItems(),
                                            ReferencesAreIDs(block->GetElementNodeIDMapping(), nodeBlock), &nodes,
                                            &badReference);
    if (bad >= 0)
    {
        XQF_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                        zrf::String("Element block %1 with Node block %2 has a reference to node %3 which does not exist.")
                            .arg(blockID)
                            .arg(nodeBlockID)
                            .arg(badReference));
        return nullptr;
    }
    elements->IncreaseVersion();
    part->SetElements(elements.release());
    part->SetNodes(nodes);
    return part.release();
}

bool XQDataXQFInterface::CreateFEMElementExpansions(XQDataFEMElements* elements, XQFElementBlock* block)
{
    ZRF_ASSERT_RETURN_VALUE(elements && block, false);
    if (!block->HasExpansion())
    {
        return true;
    }
    int const numElements = elements->GetNumElements();
    auto manager = std::make_unique<XQElementExpansionManager>(true, 3);
    manager->SetNumItems(numElements, true);
    int first = 0;
    for (int g = 0; g < block->GetNumElementGroups(); ++g)
    {
        XQFElementBlockGroup const* group = block->GetElementGroup(g);
        if (!group)
        {
            continue;
        }
        // Records beyond the group's (and the block's) elements are ignored.
        int const n = std::max(0, std::min(group->GetNumElements(), numElements - first));
        auto* sections = group->GetCrossSectionsBlockID() >= 0
                             ? GetBlock<XQFCrossections>(m_parser.get(), XQF_CROSSECTIONS, group->GetCrossSectionsBlockID())
                             : nullptr;
        if (sections && sections->ReadBlock())
        {
            int const count = sections->GetNumSections();
            int expansion = -1;
            for (int i = 0; i < count && i < n; ++i)
            {
                XQFCrossectionData const* record = sections->GetSection(i);
                int const type = record ? static_cast<int>(record->GetType()) : static_cast<int>(XQ_CROSSSECTION_EMPTY);
                int const element = first + i;
                if (type == XQ_CROSSSECTION_EMPTY)
                {
                    expansion = manager->AddExpansion(nullptr);
                }
                else if (type >= XQ_CROSSSECTION_IORH && type <= XQ_CROSSSECTION_CONE)
                {
                    XQFloatArray values;
                    values.AddGrow(record->GetOffsetY());
                    values.AddGrow(record->GetOffsetZ());
                    XQFloatArray const& parameters = record->GetParameters();
                    for (int p = 0; p < parameters.GetNumItems(); ++p)
                    {
                        bool const orientation =
                            p == 4 && (type == XQ_CROSSSECTION_L || type == XQ_CROSSSECTION_CHANNEL);
                        values.AddGrow(orientation ? std::trunc(parameters[p]) : parameters[p]);
                    }
                    // A record too short for its shape gives an empty slot.
                    expansion = manager->AddExpansion(XQElementExpansionManager::ElementExpansionFactory(type, values));
                }
                else
                {
                    XQF_READER_LOG(zrf::String("Unhandled cross section type"));
                    expansion = -1;
                }
                manager->SetMapping(element, expansion);
                for (int k = 0; k < 3; ++k)
                {
                    manager->SetEccentricity(element, k, sections->GetEccentricity(k, i));
                }
            }
            if (count == 1 && n > 1)
            {
                for (int e = first + 1; e < first + n; ++e)
                {
                    manager->SetMapping(e, expansion);
                    for (int k = 0; k < 3; ++k)
                    {
                        manager->SetEccentricity(e, k, sections->GetEccentricity(k, 0));
                    }
                }
            }
        }
        auto* directions = group->GetDirectionsBlockID() >= 0
                               ? GetBlock<XQFDirections>(m_parser.get(), XQF_DIRECTIONS, group->GetDirectionsBlockID())
                               : nullptr;
        if (directions && directions->ReadBlock())
        {
            XQVectorArray const& vectors = *directions->GetDirections();
            int const count = std::min(std::min(directions->GetSize(), vectors.GetNumItems()), n);
            for (int j = 0; j < count; ++j)
            {
                manager->SetDirection(first + j, vectors[j]);
            }
        }
        first += group->GetNumElements();
    }
    elements->SetExpansionManager(manager.release());
    return true;
}

bool XQDataXQFInterface::GetElementPropertiesBlocks(int elementBlockID, XQIntArray* indices) const
{
    ZRF_ASSERT_RETURN_VALUE(indices, false);
    int const n = GetNumBlocks(m_parser.get(), XQF_ELEMENTPROPERTIES);
    for (int i = 0; i < n; ++i)
    {
        auto* block = GetBlockByIndex<XQFElementPropertiesBlock>(m_parser.get(), XQF_ELEMENTPROPERTIES, i);
        if (block && block->GetElementBlockID() == elementBlockID)
        {
            indices->AddGrow(i);
        }
    }
    return true;
}

bool XQDataXQFInterface::ReadElementProperties(XQDataFEMElements* elements, int elementBlockID)
{
    ZRF_ASSERT_RETURN_VALUE(elements, false);
    XQIntArray indices;
    GetElementPropertiesBlocks(elementBlockID, &indices);
    for (int i = 0; i < indices.GetNumItems(); ++i)
    {
        auto* block = GetBlockByIndex<XQFElementPropertiesBlock>(m_parser.get(), XQF_ELEMENTPROPERTIES, indices[i]);
        if (!block || !block->ReadBlock())
        {
            XQF_READER_LOG(zrf::String("Error reading element properties from XQF file. Block ID: %1")
                               .arg(block ? block->GetID() : -1));
            return false;
        }
        if (!elements->AddUserProperty(*block->GetPropertyIDs()))
        {
            return false;
        }
    }
    return true;
}

// ---- Bounding boxes ----------------------------------------------------------------------------------------

bool XQDataXQFInterface::GetGeometryBoundingBox(int stateID, XQBox* box)
{
    ZRF_ASSERT_RETURN_VALUE(box, false);
    // State -1 stands for the first step; a step number below 1 (down to the smallest int a damaged record may
    // hold) names no step.
    int s = 0;
    if (stateID != -1)
    {
        s = GetStepIndex(stateID);
    }
    if (s < 0 || m_stateTable.empty() || s >= GetStepLimit())
    {
        XQF_READER_LOG(zrf::String("Could not find Lumarq Geometry Block (*LUMARQGEOMETRY) with id = %1").arg(stateID));
        return false;
    }
    XQFLumarqGeometryBlock* geometryBlock = GetGeometryBlock();
    if (!geometryBlock || !geometryBlock->ReadBlock())
    {
        XQF_READER_LOG(zrf::String("Lumarq Geometry Block (*LUMARQGEOMETRY) with id = %1 not found in XQF file.").arg(1));
        return false;
    }
    int const g = geometryBlock->GetGeometryIndex(s);
    int const numFaceSets = geometryBlock->GetNumIndexedFaceSets(g);
    int const numParts = numFaceSets + geometryBlock->GetNumElmentBlocks(g);
    box->Reset();
    for (int k = 0; k < numParts; ++k)
    {
        int nodeBlockID = -1;
        if (k < numFaceSets)
        {
            auto* block = GetBlock<XQFIndexedFaceSetBlock>(m_parser.get(), XQF_INDEXEDFACESET,
                                                           geometryBlock->GetIndexedFaceSetID(s, k));
            nodeBlockID = block ? block->GetNodeBlockID() : -1;
        }
        else
        {
            auto* block = GetBlock<XQFElementBlock>(m_parser.get(), XQF_ELEMENTS, geometryBlock->GetElementBlockID(s, k));
            nodeBlockID = block ? block->GetNodeBlockID() : -1;
        }
        XQBox partBox;
        if (nodeBlockID >= 0 && GetNodeBlockBoundingBox(nodeBlockID, &partBox))
        {
            box->Add(partBox);
        }
    }
    return true;
}

bool XQDataXQFInterface::GetNodeBlockBoundingBox(int nodeBlockID, XQBox* box)
{
    ZRF_ASSERT_RETURN_VALUE(box, false);
    auto* block = GetBlock<XQFNodeBlock>(m_parser.get(), XQF_NODES, nodeBlockID);
    if (!block || !block->ReadBlock() || block->GetNodes()->GetNumItems() == 0)
    {
        return false;
    }
    box->Reset();
    box->Add(*block->GetNodes());
    return true;
}
