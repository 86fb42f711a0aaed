// XQDataXQFxInterface: the FEM geometry of a state (parts from element and face-set blocks with their used
// nodes, beam cross sections, polyhedron faces).

#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQFEMGeometrySpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQElementExpansionManager.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructXQFx/Xqfx/XQFxCrossSectionsBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxIndexedFaceSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterfaceSupport.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

// Owner of a new reference-counted object (count 0) until it is handed over; deletes it otherwise.
template <class T>
using XqfxGeoPending = std::unique_ptr<T>;

// Turns connectivity values into node-block indices: the value itself (index mapping) or the index of the
// node with that ID. IDs that run up by one from the first node's are found without a search; others go
// through the node block's sorted ID view, built once per loaded node block.
class XqfxGeoNodeResolver
{
public:
    // Takes no ownership of the node block and copies its node count, so the block must have been
    // read before and must stay loaded while the resolver is in use. XqfxGeoStartElementPart and
    // the face-set version of CreateFEMPart both read it before a resolver is made.
    XqfxGeoNodeResolver(XQFxNodeBlock* nodeBlock, bool byID)
        : m_block(nodeBlock)
        , m_numNodes(nodeBlock->GetNodes().GetNumItems())
        , m_byID(byID)
    {
        XQIntArray const* ids = nodeBlock->GetIDs();
        // The shortcut is armed only when there is exactly one ID per node. Resolve indexes m_ids
        // with anything below the node count, so a shorter ID array would be read past its end.
        if (byID && ids && ids->GetNumItems() == m_numNodes && m_numNodes > 0)
        {
            m_ids = ids->GetData();
        }
    }

    int GetNumNodes() const { return m_numNodes; }

    // The node index of the value; any value outside 0 to node count - 1 means no such node.
    int Resolve(int value) const
    {
        if (!m_byID)
        {
            // Handed back unchecked, so a negative or too large index reaches the caller. Each
            // caller has to pass the result through IsValid before using it as an array position.
            return value;
        }
        if (m_ids)
        {
            // With IDs 101, 102, 103, 110 the value 103 gives the guess 2, and m_ids[2] confirms
            // it. The value 110 gives the guess 9, which is out of range, so it goes to the
            // search. The 64-bit subtraction keeps a large value minus a negative first ID from
            // overflowing.
            int64_t const guess = static_cast<int64_t>(value) - m_ids[0];
            if (guess >= 0 && guess < m_numNodes && m_ids[guess] == value)
            {
                return static_cast<int>(guess);
            }
        }
        return m_block->GetNodeIndex(value);
    }

    // One comparison covers both ends: as unsigned, -1 becomes 4294967295 and fails against any
    // node count.
    bool IsValid(int index) const { return static_cast<unsigned>(index) < static_cast<unsigned>(m_numNodes); }

private:
    XQFxNodeBlock* m_block;
    int m_numNodes;
    bool m_byID;
    // Null when values are indices or when the IDs do not match the nodes in number; Resolve then
    // skips the guess.
    int const* m_ids = nullptr;
};

// The node arrays of a part: coordinates widened to double, node IDs when the block has them and the
// node-block index of each part node. nodeOf(p) gives the node-block index of part node p.
template <class NodeOf>
XQNodes* XqfxGeoMakeNodes(XQFxNodeBlock const* nodeBlock, int numPartNodes, NodeOf nodeOf)
{
    // The arrays stay ours until the nodes hold them: any allocation on the way may fail.
    auto coordinates = std::make_unique<XQVectorArray>();
    auto sourceIndices = std::make_unique<XQIntArray>();
    XQIntArray const* blockIDs = nodeBlock->GetIDs();
    int const numNodes = nodeBlock->GetNodes().GetNumItems();
    // The IDs are read at node-block indices below, so they are copied only if there is one for
    // each node. Otherwise the part's nodes are made with a null ID array.
    bool const withIDs = blockIDs && blockIDs->GetNumItems() == numNodes;
    std::unique_ptr<XQIntArray> ids(withIDs ? new XQIntArray() : nullptr);
    if (numPartNodes > 0)
    {
        // The loop below writes each entry of all the arrays allocated here, so they need no
        // initial values.
        coordinates->AllocForOverwrite(numPartNodes);
        sourceIndices->AllocForOverwrite(numPartNodes);
        if (ids)
        {
            ids->AllocForOverwrite(numPartNodes);
        }
        XQVectorFloat const* from = nodeBlock->GetNodes().GetData();
        int const* fromIDs = withIDs ? blockIDs->GetData() : nullptr;
        XQVector* to = coordinates->GetData();
        int* source = sourceIndices->GetData();
        int* toIDs = ids ? ids->GetData() : nullptr;
        for (int p = 0; p < numPartNodes; ++p)
        {
            // The index is not checked here. The callers pass only nodes that were validated while
            // the references were resolved.
            int const i = nodeOf(p);
            to[p] = XQVector(from[i].x, from[i].y, from[i].z);
            source[p] = i;
            if (toIDs)
            {
                toIDs[p] = fromIDs[i];
            }
        }
    }
    // The constructor gets plain pointers and the releases follow on separate lines. If creating
    // the XQNodes object throws, the unique pointers still own the arrays and free them; releasing
    // inside the argument list would leak them.
    auto* nodes = new XQNodes(coordinates.get(), ids.get(), sourceIndices.get());
    coordinates.release();
    ids.release();
    sourceIndices.release();
    return nodes;
}

// Resolves and checks every reference, rewriting it in place to its node-block index and marking the node
// (marks[index] = 1). Returns -1, or the position of the first reference to a missing node.
int XqfxGeoMarkReferences(XqfxGeoNodeResolver const& resolver, int* references, int count, int* marks)
{
    // Expects marks to hold one entry per node, all -1. When it stops early, the references before
    // r are already rewritten but references[r] still has its original value, which the callers
    // put into the log message. The half-rewritten array is of no further use, and the callers
    // discard its owner.
    for (int r = 0; r < count; ++r)
    {
        int const index = resolver.Resolve(references[r]);
        if (!resolver.IsValid(index))
        {
            return r;
        }
        references[r] = index;
        marks[index] = 1;
    }
    return -1;
}

// Numbers the marked nodes in node-block order (unmarked ones keep -1), rewrites the references (node-block
// indices) to part node indices and builds the part's nodes.
XQNodes* XqfxGeoCompactInBlockOrder(XQFxNodeBlock const* nodeBlock, int* references, int count,
                                    std::vector<int>& marks)
{
    // Example with five nodes and the references 3, 1, 3: the marks arrive as -1, 1, -1, 1, -1 and
    // become -1, 0, -1, 1, -1. The references turn into 1, 0, 1 and usedNodes into 1, 3.
    int const numNodes = static_cast<int>(marks.size());
    int numUsed = 0;
    for (int i = 0; i < numNodes; ++i)
    {
        if (marks[static_cast<size_t>(i)] == 1)
        {
            // The mark is replaced by the part node index in the same array. A node that is given
            // the number 1 then looks like a marked one, but the loop visits each entry once, so
            // it is not numbered again. A second run over the same marks would go wrong.
            marks[static_cast<size_t>(i)] = numUsed++;
        }
    }
    for (int r = 0; r < count; ++r)
    {
        // Needs the finished numbering, hence a loop of its own. Each reference was marked by
        // XqfxGeoMarkReferences, so no -1 can end up in the connectivity.
        references[r] = marks[static_cast<size_t>(references[r])];
    }
    std::vector<int> usedNodes(static_cast<size_t>(numUsed));
    for (int i = 0; i < numNodes; ++i)
    {
        int const p = marks[static_cast<size_t>(i)];
        if (p >= 0)
        {
            // Inverts the numbering: marks leads from node-block index to part node index,
            // usedNodes leads back, which is the direction XqfxGeoMakeNodes asks for.
            usedNodes[static_cast<size_t>(p)] = i;
        }
    }
    return XqfxGeoMakeNodes(nodeBlock, numUsed, [&](int p) { return usedNodes[static_cast<size_t>(p)]; });
}

} // namespace

// ---- Geometry ----------------------------------------------------------------------------------------------

bool XQDataXQFxInterface::GetGeometry(const XQFEMGeometrySpec& spec, XQDataFEMGeometry* geometry, XQProgress* progress,
                                      XQError* error)
{
    // Works in three stages: find the state and the part list of the geometry, make and place one
    // part per list position, then free the raw element and node blocks. On a false return from
    // the part loop the geometry may hold only some of its parts.
    ZRF_ASSERT_RETURN_VALUE(geometry && m_pDatabase, false);
    int const dbID = m_pDatabase->GetID();
    auto* geometryBlock = static_cast<XQFxGeometryBlock*>(m_pDatabase->GetGeometryBlock());
    if (!geometryBlock)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("No geometry block found (DB ID %1)").arg(dbID));
        return false;
    }
    if (!geometryBlock->ReadBlock())
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
        return false;
    }
    XQFxGeometryState const* state = geometryBlock->GetStateByID(spec.m_stateID);
    if (!state)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT, zrf::String("Error getting state"));
        return false;
    }
    // The failures above leave the caller's geometry as it was. From here on it is being rebuilt,
    // and setting the count to 0 before the new count keeps parts of an earlier request from
    // staying in their places.
    geometry->SetNumParts(0);
    geometry->SetID(spec.m_geometryID);

    // The geometry index is the FEM model ID of the request: one part-ID list per geometry of the metadata.
    int const g = spec.m_femModelID;
    if (g < 0 || g >= static_cast<int>(m_geometryArrPartIdArr.size()))
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INCONSISTENT_DATA,
                         zrf::String("Illegal geometry index %1 (DB ID %2)").arg(g).arg(dbID));
        return false;
    }
    XQIntArray const& partIDs = m_geometryArrPartIdArr[static_cast<size_t>(g)];
    int const n = partIDs.GetNumItems();
    // A state may know fewer geometries than the metadata. In that case c stays 0 and each listed
    // part is placed as an empty one.
    bool const stateHasIndex = g < state->GetGeometryCountPerState();
    int const c = stateHasIndex ? state->GetPartCount(g) : 0;
    geometry->SetNumParts(n);
    XQProgress::SafeSetMessage(progress, L"Getting geometry...");

    // Parts on one node block share the scratch arrays of the reuse path.
    bool shareNodes = false;
    // Only the first two parts are compared, yet the answer picks the path for each element part
    // of the geometry. A later part on another node block still comes out right, because
    // CreateFEMPart_reuse sizes its arrays and clears its flags on every call.
    if (c >= 2)
    {
        XQFxGeometryPart const first = state->GetPart(g, 0);
        XQFxGeometryPart const second = state->GetPart(g, 1);
        if (first.m_blockType == XQFX_BLOCK_ELEMENTS && second.m_blockType == XQFX_BLOCK_ELEMENTS)
        {
            auto* a = static_cast<XQFxElementBlock*>(m_pDatabase->GetBlockByID(XQFX_BLOCK_ELEMENTS, first.m_blockID));
            auto* b = static_cast<XQFxElementBlock*>(m_pDatabase->GetBlockByID(XQFX_BLOCK_ELEMENTS, second.m_blockID));
            shareNodes = a && b && a->GetOrParseNodeBlockID() == b->GetOrParseNodeBlockID();
        }
    }
    // Declared outside the part loop so that the same three arrays can be passed to each
    // CreateFEMPart_reuse call. They carry no information from one part to the next.
    XQUbyteArray usedFlags;
    XQIntArray localIndices;
    XQIntArray usedNodes;
    // A part the geometry refuses (an ID below 0) fails the request and is released: nobody else holds it.
    auto place = [&](int j, XQDataFEMPart* part) {
        if (geometry->SetPart(j, part))
        {
            return true;
        }
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("The geometry part (Idx %1, ID %2) cannot be placed (DB ID %3)").arg(j).arg(part->GetID()).arg(dbID));
        // The part is new and has the count 0, so a release alone would have no reference to give
        // back. Adding one and releasing it takes the count from 0 to 1 to 0, which deletes the
        // part. The ID for the message has to be read before this.
        XQRefCountClass::SafeAddRef(part);
        XQRefCountClass::SafeRelease(part);
        return false;
    };

    for (int j = 0; j < n; ++j)
    {
        XQFxGeometryPart entry;
        int partID = -1;
        // Equal counts mean the state's own list is followed by position and partIDs is not
        // consulted. Otherwise partIDs sets the order, and each listed ID is looked up in the
        // state.
        if (c == n)
        {
            entry = state->GetPart(g, j);
            // A negative ID is replaced by the one-based position: the third part (j = 2) with ID
            // -1 becomes part 3. Without this, the geometry would refuse the part.
            partID = entry.m_partID >= 0 ? entry.m_partID : j + 1;
        }
        else
        {
            int const listedID = partIDs[j];
            entry = stateHasIndex ? state->GetPartByID(g, listedID) : XQFxGeometryPart();
            // An entry counts as found only if it carries the ID that was asked for. The second
            // test rules out a default-made entry whose ID might equal the listed one by chance.
            if (entry.m_partID != listedID || !stateHasIndex)
            {
                // Not in this state: an empty part that keeps the place and the ID.
                XQDataFEMPart* empty = new XQDataFEMPart();
                empty->SetID(listedID);
                if (!place(j, empty))
                {
                    return false;
                }
                continue;
            }
            partID = listedID;
        }

        XQDataFEMPart* part = nullptr;
        if (entry.m_blockType == XQFX_BLOCK_INDEXED_FACE_SET)
        {
            auto* block = static_cast<XQFxIndexedFaceSetBlock*>(
                m_pDatabase->GetBlockByID(XQFX_BLOCK_INDEXED_FACE_SET, entry.m_blockID));
            if (!block)
            {
                XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                                 zrf::String("The geometry part (Idx %1, ID %2) refers to an IFS block with ID %3 "
                                             "which does not exist. (DB ID %4)")
                                     .arg(j)
                                     .arg(entry.m_partID)
                                     .arg(entry.m_blockID)
                                     .arg(dbID));
                return false;
            }
            part = CreateFEMPart(block, partID, error);
        }
        else if (entry.m_blockType == XQFX_BLOCK_ELEMENTS)
        {
            auto* block = static_cast<XQFxElementBlock*>(m_pDatabase->GetBlockByID(XQFX_BLOCK_ELEMENTS, entry.m_blockID));
            if (!block)
            {
                XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                                 zrf::String("The geometry part (Idx %1, ID %2) refers to an element block with ID "
                                             "%3 which does not exist. (DB ID %4)")
                                     .arg(j)
                                     .arg(entry.m_partID)
                                     .arg(entry.m_blockID)
                                     .arg(dbID));
                return false;
            }
            // Set before the part is made, because making the part is what reads the block, and
            // the flag has to be in place by then.
            block->SetShellsOnlyFlag(m_readShellsOnly);
            // Both paths give the same mesh but number the part nodes differently: CreateFEMPart
            // in node-block order, CreateFEMPart_reuse in order of first use.
            part = shareNodes ? CreateFEMPart_reuse(block, partID, error, usedFlags, localIndices, usedNodes)
                              : CreateFEMPart(block, partID, error);
        }
        else
        {
            XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                             zrf::String("Illegal block type specified for geometry part (Idx %1 ID %2) (DB ID %3)")
                                 .arg(j)
                                 .arg(entry.m_partID)
                                 .arg(dbID));
            return false;
        }
        // A null part was already logged and its error code set by the function that made it, and
        // place reports its own refusal, so nothing is added here.
        if (!part || !place(j, part))
        {
            return false;
        }
        // Inside the loop n is at least 1, so the division is valid. With 8 parts, finishing the
        // third gives 300 / 8 = 37 percent.
        XQProgress::SafeUpdate(progress, (j + 1) * 100 / n);
    }

    // The parts own copies of the mesh: drop the raw blocks until the next request.
    for (XQFxBlockType type : {XQFX_BLOCK_ELEMENTS, XQFX_BLOCK_NODES})
    {
        int const count = m_pDatabase->GetNumBlocks(type);
        for (int i = 0; i < count; ++i)
        {
            // Blocks for which no object is returned have nothing to free and are passed over. The
            // freed ones are read again by the ReadBlock calls of the next request, so no pointer
            // into their data may be kept beyond this point.
            if (XQFxBlock* block = m_pDatabase->GetBlockByIndexIfMade(type, i))
            {
                block->FreeBlock();
            }
        }
    }
    XQProgress::SafeUpdate(progress, 100);
    return true;
}

// ---- Parts from element blocks -----------------------------------------------------------------------------

namespace
{

// What CreateFEMPart and CreateFEMPart_reuse share before the nodes are numbered: the part with its ID and
// interface info, its elements with expansions and properties, and the read node block.
struct XqfxGeoElementStart
{
    // The part and the elements belong to this struct until they are released, so any early return
    // deletes them. The node block belongs to the database and is only borrowed.
    XqfxGeoPending<XQDataFEMPart> m_part;
    XqfxGeoPending<XQDataFEMElements> m_elements;
    XQFxNodeBlock* m_nodeBlock = nullptr;
    // Nothing to number: the part is complete as it is.
    bool m_done = false;
};

// Fills start for a part of the element block; false (logged, code set) on failure.
bool XqfxGeoStartElementPart(XQDataXQFxInterface& reader, zrf::Logger* logger, XQFxElementBlock* block, int partID,
                             XQError* error, XqfxGeoElementStart* start)
{
    XQFxDatabase* database = reader.GetDatabase();
    int const dbID = database->GetID();
    // Returns false in all cases, so that a failing step can log, set the code and leave in a
    // single return statement.
    auto fail = [&](XQError::ErrorCode code, zrf::String const& message) {
        XQError::SafeSetError(error, code);
        ZRF_LOG_ERROR(logger, message);
        return false;
    };
    start->m_part.reset(new XQDataFEMPart());
    int const blockID = block->GetID();
    if (!block->ReadBlock())
    {
        return fail(XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
    }
    // Asked for only after ReadBlock has succeeded. A negative value means that no node block is
    // assigned and is rejected below, before the database lookup.
    int const nodeBlockID = block->GetNodeBlockID();
    XQPartInterfaceInfo info;
    info.m_elementBlockID = blockID;
    info.m_nodeBlockID = nodeBlockID;
    start->m_part->SetInterfaceInfo(info);
    if (nodeBlockID < 0)
    {
        return fail(XQError::XQ_ERR_INVALID_FORMAT,
                    zrf::String("Element block (block ID %1) is not associated with any node block. (DB ID %2)")
                        .arg(blockID)
                        .arg(dbID));
    }
    start->m_nodeBlock = static_cast<XQFxNodeBlock*>(database->GetBlockByID(XQFX_BLOCK_NODES, nodeBlockID));
    if (!start->m_nodeBlock)
    {
        return fail(XQError::XQ_ERR_INVALID_FORMAT,
                    zrf::String("Element block (block ID %1) references node block (block ID %2) which does not "
                                "exist. (DB ID %3)")
                        .arg(blockID)
                        .arg(nodeBlockID)
                        .arg(dbID));
    }
    start->m_part->SetID(partID);
    // The elements are owned from here on. The callers later rewrite the node references inside
    // this object, so it must not be handed to a part before that is finished.
    start->m_elements.reset(block->GetFEMElements());
    if (!start->m_elements)
    {
        return fail(XQError::XQ_ERR_INVALID_FORMAT,
                    zrf::String("Error creating elements from XQFx file. Element block ID %1, node block ID %2 (DB ID "
                                "%3)")
                        .arg(blockID)
                        .arg(nodeBlockID)
                        .arg(dbID));
    }
    // Also returns true when the block names no cross sections, so false here means that the
    // cross-section data is missing or inconsistent.
    if (!reader.CreateFEMElementExpansions(start->m_elements.get(), block))
    {
        return fail(XQError::XQ_ERR_INVALID_FORMAT,
                    zrf::String("Error creating element expansions from XQFx file. Element Block: %1, Node Block: %2")
                        .arg(blockID)
                        .arg(nodeBlockID));
    }
    for (int column = 0; column < block->GetNumProperties(); ++column)
    {
        if (XQIntArray const* values = block->GetProperties(column))
        {
            start->m_elements->AddUserProperty(*values);
        }
    }
    // Read last, so that a faulty element block fails before any node data is loaded. It still has
    // to happen before a resolver is built, which takes the node count and the ID pointer from the
    // block.
    if (!start->m_nodeBlock->ReadBlock())
    {
        return fail(XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
    }
    if (start->m_nodeBlock->GetNodes().GetNumItems() == 0)
    {
        // No nodes: the part keeps an empty node set and no elements.
        start->m_part->SetNodes(new XQNodes(new XQVectorArray(), nullptr, nullptr));
        start->m_done = true;
    }
    else if (start->m_elements->GetElementNodeArray().GetNumItems() < 1)
    {
        // Without connectivity the part is returned with neither nodes nor elements. The callers
        // release only the part, and m_elements is deleted together with the start struct.
        start->m_done = true;
    }
    return true;
}

// Logs the reference of an element or face-set block to a node that its node block lacks.
void XqfxGeoLogMissingNode(zrf::Logger* logger, XQError* error, char const* owner, bool byID, int nodeBlockID,
                           int blockID, int value, int dbID)
{
    // The value is the unresolved one from the connectivity, and byID decides whether the message
    // calls it an ID or an index.
    XQError::SafeSetError(error, XQError::XQ_ERR_INVALID_FORMAT);
    ZRF_LOG_ERROR(logger, zrf::String("Node block (block ID %1) referenced by %2 block (block ID %3) does not contain "
                                      "node %4 %5. (DB ID %6)")
                              .arg(nodeBlockID)
                              .arg(zrf::String(owner))
                              .arg(blockID)
                              .arg(zrf::String(byID ? "ID" : "Idx"))
                              .arg(value)
                              .arg(dbID));
}

// Completes a started part with its numbered nodes: polyhedron data, then elements and nodes handed to the part;
// null (logged, code set) when the polyhedron data cannot be made.
XQDataFEMPart* XqfxGeoFinishElementPart(XQDataXQFxInterface& reader, zrf::Logger* logger, XQFxElementBlock* block,
                                        XqfxGeoElementStart* start, XqfxGeoPending<XQNodes> nodes, XQError* error)
{
    // Runs after the references have become part node indices, so the polyhedron data is derived
    // from the final connectivity. On failure the nodes are deleted with the parameter, and the
    // part and elements with the caller's start struct.
    if (!reader.CreatePolyhedronData(start->m_elements.get(), block))
    {
        XQError::SafeSetError(error, XQError::XQ_ERR_INVALID_FORMAT);
        ZRF_LOG_ERROR(logger, zrf::String("Error creating polyhedron information from XQFx file. Element Block: %1, Node "
                                          "Block: %2")
                                  .arg(block->GetID())
                                  .arg(start->m_nodeBlock->GetID()));
        return nullptr;
    }
    // The node references were overwritten through a raw pointer, so the change is recorded here
    // explicitly, before the part receives the elements.
    start->m_elements->IncreaseVersion();
    start->m_part->SetElements(start->m_elements.release());
    start->m_part->SetNodes(nodes.release());
    return start->m_part.release();
}

} // namespace

// Takes two passes over the connectivity: the first validates and marks the used nodes, the second
// renumbers. The part's nodes therefore keep their relative order from the node block, whatever
// the order in which the elements mention them.
XQDataFEMPart* XQDataXQFxInterface::CreateFEMPart(XQFxElementBlock* block, int partID, XQError* error)
{
    ZRF_ASSERT_RETURN_VALUE(block && m_pDatabase, nullptr);
    XqfxGeoElementStart start;
    if (!XqfxGeoStartElementPart(*this, GetLogger(), block, partID, error, &start))
    {
        return nullptr;
    }
    if (start.m_done)
    {
        return start.m_part.release();
    }
    XQFxNodeBlock* nodeBlock = start.m_nodeBlock;
    XqfxGeoNodeResolver const resolver(nodeBlock, block->GetElementNodeIDMapping());
    XQIntArray& connectivity = start.m_elements->GetElementNodeArray();
    int* references = connectivity.GetData();
    int const count = connectivity.GetNumItems();

    // One entry per node of the whole block, not per used node, and made anew for each part. The
    // -1 stands for unused and must be the starting value, because XqfxGeoCompactInBlockOrder
    // takes any value of 0 or more as a part node index.
    std::vector<int> marks(static_cast<size_t>(resolver.GetNumNodes()), -1);
    int const bad = XqfxGeoMarkReferences(resolver, references, count, marks.data());
    if (bad >= 0)
    {
        XqfxGeoLogMissingNode(GetLogger(), error, "element", block->GetElementNodeIDMapping(), nodeBlock->GetID(),
                              block->GetID(), references[bad], m_pDatabase->GetID());
        return nullptr;
    }
    // Changes the connectivity in place and returns the matching nodes. The two belong together,
    // so the elements must not be used with the nodes of another part.
    XqfxGeoPending<XQNodes> nodes(XqfxGeoCompactInBlockOrder(nodeBlock, references, count, marks));
    return XqfxGeoFinishElementPart(*this, GetLogger(), block, &start, std::move(nodes), error);
}

// Does the work of CreateFEMPart in one pass, numbering a node when it is first met. The
// references 7, 3, 7, 5 become 0, 1, 0, 2 with the used nodes 7, 3, 5, whereas CreateFEMPart would
// give 2, 0, 2, 1 with the nodes 3, 5, 7.
XQDataFEMPart* XQDataXQFxInterface::CreateFEMPart_reuse(XQFxElementBlock* block, int partID, XQError* error,
                                                        XQUbyteArray& usedFlags, XQIntArray& localIndices,
                                                        XQIntArray& usedNodes)
{
    ZRF_ASSERT_RETURN_VALUE(block && m_pDatabase, nullptr);
    XqfxGeoElementStart start;
    if (!XqfxGeoStartElementPart(*this, GetLogger(), block, partID, error, &start))
    {
        return nullptr;
    }
    if (start.m_done)
    {
        return start.m_part.release();
    }
    XQFxNodeBlock* nodeBlock = start.m_nodeBlock;
    XqfxGeoNodeResolver const resolver(nodeBlock, block->GetElementNodeIDMapping());
    int const numNodes = resolver.GetNumNodes();
    XQIntArray& connectivity = start.m_elements->GetElementNodeArray();
    int* references = connectivity.GetData();
    int const count = connectivity.GetNumItems();

    // Sized once per node block; only the flags are cleared for each part.
    usedFlags.AllocForOverwrite(numNodes);
    std::memset(usedFlags.GetData(), 0, static_cast<size_t>(numNodes));
    // Keeps whatever it held before. That does no harm, because an entry is read only after its
    // flag was set for this part, and it is written in the same step as the flag.
    localIndices.AllocForOverwrite(numNodes);
    // Room for all nodes of the block is enough: the flags let each node in at most once, so
    // numUsed cannot pass numNodes.
    usedNodes.AllocForOverwrite(numNodes);
    unsigned char* flags = usedFlags.GetData();
    int* local = localIndices.GetData();
    int* used = usedNodes.GetData();
    int numUsed = 0;
    for (int r = 0; r < count; ++r)
    {
        int const index = resolver.Resolve(references[r]);
        if (!resolver.IsValid(index))
        {
            // Empties the shared list, so that it does not claim entries after a failed part.
            usedNodes.SetNumItems(0);
            XqfxGeoLogMissingNode(GetLogger(), error, "element", block->GetElementNodeIDMapping(), nodeBlock->GetID(),
                                  block->GetID(), references[r], m_pDatabase->GetID());
            return nullptr;
        }
        if (!flags[index])
        {
            flags[index] = 1;
            local[index] = numUsed;
            used[numUsed++] = index;
        }
        // Safe to overwrite during the same pass, since each position is resolved once and never
        // looked at again. The failure branch above comes first and therefore still logs the
        // original value.
        references[r] = local[index];
    }
    // Cuts the list down to the filled entries. The lambda below keeps reading through the pointer
    // taken earlier, so shrinking must leave the data where it is.
    usedNodes.SetNumItems(numUsed);
    XqfxGeoPending<XQNodes> nodes(XqfxGeoMakeNodes(nodeBlock, numUsed, [used](int p) { return used[p]; }));
    return XqfxGeoFinishElementPart(*this, GetLogger(), block, &start, std::move(nodes), error);
}

// ---- Parts from face-set blocks ----------------------------------------------------------------------------

XQDataFEMPart* XQDataXQFxInterface::CreateFEMPart(XQFxIndexedFaceSetBlock* block, int partID, XQError* error)
{
    // Follows the steps of the element version, but with a face set in place of elements and
    // without expansions, properties or polyhedron data. The same mark and compact helpers number
    // the nodes, so they too end up in node-block order.
    ZRF_ASSERT_RETURN_VALUE(block && m_pDatabase, nullptr);
    int const dbID = m_pDatabase->GetID();
    if (!block->ReadBlock())
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
        return nullptr;
    }
    XqfxGeoPending<XQDataFEMPart> part(new XQDataFEMPart());
    int const blockID = block->GetID();
    int const nodeBlockID = block->GetNodeBlockID();
    XQPartInterfaceInfo info;
    info.m_ifsBlockID = blockID;
    info.m_nodeBlockID = nodeBlockID;
    part->SetInterfaceInfo(info);
    if (nodeBlockID < 0)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("IFS block (block ID %1) is not associated with any node block. (DB ID %2)")
                             .arg(blockID)
                             .arg(dbID));
        return nullptr;
    }
    auto* nodeBlock = static_cast<XQFxNodeBlock*>(m_pDatabase->GetBlockByID(XQFX_BLOCK_NODES, nodeBlockID));
    if (!nodeBlock)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("IFS block (block ID %1) references node block (block ID %2) which does not "
                                     "exist. (DB ID %3)")
                             .arg(blockID)
                             .arg(nodeBlockID)
                             .arg(dbID));
        return nullptr;
    }
    part->SetID(partID);
    // Owned here until the part takes it, so each failure below deletes it along with the part.
    XqfxGeoPending<XQIFS> faceSet(block->GetIFS());
    if (!faceSet)
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_INVALID_FORMAT,
                         zrf::String("Error creating IFS from XQFx file. IFS block ID %1, node block ID %2 (DB ID %3)")
                             .arg(blockID)
                             .arg(nodeBlockID)
                             .arg(dbID));
        return nullptr;
    }
    if (!nodeBlock->ReadBlock())
    {
        XQFX_READER_FAIL(error, XQError::XQ_ERR_READ, zrf::String("Error reading block (DB ID %1)").arg(dbID));
        return nullptr;
    }
    // An empty side leaves nothing to number. Unlike an element part in this situation, the part
    // still receives its face set, together with an empty node set.
    if (nodeBlock->GetNodes().GetNumItems() == 0 || faceSet->GetNumPolygons() == 0)
    {
        part->SetNodes(new XQNodes(new XQVectorArray(), nullptr, nullptr));
        part->SetIFS(faceSet.release());
        return part.release();
    }
    XqfxGeoNodeResolver const resolver(nodeBlock, block->GetPolygonNodeIDMapping());
    XQIntArray& connects = faceSet->GetConnects();
    int* references = connects.GetData();
    int const count = faceSet->GetNumConnects();
    std::vector<int> marks(static_cast<size_t>(resolver.GetNumNodes()), -1);
    int const bad = XqfxGeoMarkReferences(resolver, references, count, marks.data());
    if (bad >= 0)
    {
        XqfxGeoLogMissingNode(GetLogger(), error, "IFS", block->GetPolygonNodeIDMapping(), nodeBlockID, blockID,
                              references[bad], dbID);
        return nullptr;
    }
    // Must come before the face set is handed over: it rewrites the polygon connections in place
    // to the indices of the nodes it returns.
    XqfxGeoPending<XQNodes> nodes(XqfxGeoCompactInBlockOrder(nodeBlock, references, count, marks));
    part->SetIFS(faceSet.release());
    part->SetNodes(nodes.release());
    return part.release();
}

// ---- Beam cross sections and polyhedra ---------------------------------------------------------------------

bool XQDataXQFxInterface::CreateFEMElementExpansions(XQDataFEMElements* elements, XQFxElementBlock* block)
{
    // Checks all groups first and fills the manager afterwards. The filling loop reads mappings,
    // directions and eccentricities without testing their sizes, so it depends on the first loop.
    // The elements receive the manager only at the very end and are unchanged after a failure.
    ZRF_ASSERT_RETURN_VALUE(elements && block && m_pDatabase, false);
    int const sectionsID = block->GetCrossSectionsBlockID();
    // Having no cross sections is normal and counts as success; the elements simply get no
    // expansion manager.
    if (sectionsID < 0)
    {
        return true;
    }
    int const numElements = elements->GetNumElements();
    int const e = block->GetNumEccentricitiesPerElement();
    // The eccentricities of all elements together must be countable in an int. 1,200,000,000
    // elements with 2 each would need 2,400,000,000, which is more than 2,147,483,647, so the
    // request is turned down before anything is allocated.
    if (e > 0 && static_cast<int64_t>(numElements) * e > INT_MAX)
    {
        return false;
    }
    auto* sections = static_cast<XQFxCrossSectionsBlock*>(m_pDatabase->GetBlockByID(XQFX_BLOCK_CROSS_SECTIONS, sectionsID));
    if (!sections)
    {
        XQFX_READER_LOG(zrf::String("Could not find cross section %1. (DB ID %2)").arg(sectionsID).arg(m_pDatabase->GetID()));
        return false;
    }
    if (!sections->ReadBlock())
    {
        return false;
    }
    int const numSections = sections->GetNumCrossSections();

    // Every group with cross sections must describe each of its elements completely.
    for (int group = 0; group < block->GetNumElementGroups(); ++group)
    {
        XQFxElementBlockGroup const* g = block->GetElementGroup(group);
        // A group without a mapping is allowed beside groups that have one. Its elements are given
        // no section, direction or eccentricity.
        if (!g || g->m_crossSectionMapping.GetNumItems() == 0)
        {
            continue;
        }
        int const count = g->m_numElements;
        // Checked only if the block has eccentricities at all. With e = 2 and 3 elements the group
        // must bring exactly 6 vectors; the product is formed in 64 bits so that it cannot wrap.
        if (e > 0 && g->m_eccentricities.GetNumItems() != static_cast<int64_t>(e) * count)
        {
            XQFX_READER_LOG(zrf::String("Illegal number of eccentricities in Element Block (ID:%1, Group Idx: %2). "
                                        "Found: %3, expected: %4")
                                .arg(block->GetID())
                                .arg(group + 1)
                                .arg(g->m_eccentricities.GetNumItems())
                                .arg(e * count));
            return false;
        }
        if (g->m_crossSectionMapping.GetNumItems() != count || g->m_directions.GetNumItems() != count)
        {
            return false;
        }
        for (int j = 0; j < count; ++j)
        {
            // The unsigned comparison rejects negative section numbers along with those past the
            // last section.
            if (static_cast<unsigned>(g->m_crossSectionMapping[j]) >= static_cast<unsigned>(numSections))
            {
                return false;
            }
        }
    }

    // Held by a unique pointer because the filling loop can still fail on a bad element position,
    // in which case the manager is deleted here.
    auto manager = std::make_unique<XQElementExpansionManager>(e > 0, e);
    manager->SetNumItems(numElements, true);
    for (int s = 0; s < numSections; ++s)
    {
        XQFxCrossSectionData const* data = sections->GetCrossSection(s);
        // A missing section is added as null instead of being left out. The group mappings refer
        // to sections by number, and skipping one would shift all the later ones.
        manager->AddExpansion(data ? XQElementExpansionManager::ElementExpansionFactory(data->m_type, data->m_parameterValues)
                                   : nullptr);
    }
    // Collection index of the first element of the current group, used where a group lists no
    // positions of its own. After a first group of 4 elements, the second one starts at 4.
    int offset = 0;
    for (int group = 0; group < block->GetNumElementGroups(); ++group)
    {
        XQFxElementBlockGroup const* g = block->GetElementGroup(group);
        if (!g)
        {
            continue;
        }
        int const count = g->m_numElements;
        if (g->m_crossSectionMapping.GetNumItems() > 0)
        {
            // A group with element positions places its elements there, as the element collection does.
            bool const indexed = g->m_elementIndices.GetNumItems() == count;
            for (int j = 0; j < count; ++j)
            {
                int const element = indexed ? g->m_elementIndices[j] : offset + j;
                // The first loop did not check the positions, so this test guards the three
                // setters below against both bad listed positions and an offset beyond the
                // collection.
                if (static_cast<unsigned>(element) >= static_cast<unsigned>(numElements))
                {
                    return false;
                }
                manager->SetMapping(element, g->m_crossSectionMapping[j]);
                XQVectorFloat const& d = g->m_directions[j];
                manager->SetDirection(element, XQVector(d.x, d.y, d.z));
                for (int k = 0; k < e; ++k)
                {
                    // The vectors lie element by element: with e = 2, element j = 1 of the group
                    // owns the entries 2 and 3.
                    XQVectorFloat const& v = g->m_eccentricities[j * e + k];
                    manager->SetEccentricity(element, k, XQVector(v.x, v.y, v.z));
                }
            }
        }
        // Counts groups without cross sections too, since their elements also take up places in
        // the collection. Moving this into the branch above would attach the sections of later
        // groups to the wrong elements.
        offset += count;
    }
    elements->SetExpansionManager(manager.release());
    return true;
}

// Gathers the polyhedron data of all groups into flat lists, in group order, and then passes them
// to the elements. Polyhedron p is the p-th entry of both faceCounts and polyhedronElements, and
// that shared order is what ties an element to its faces.
bool XQDataXQFxInterface::CreatePolyhedronData(XQDataFEMElements* elements, XQFxElementBlock* block)
{
    ZRF_ASSERT_RETURN_VALUE(elements && block, false);
    std::vector<unsigned char> faceCounts;
    std::vector<unsigned char> faceNodeCounts;
    std::vector<unsigned char> faceLocalNodes;
    std::vector<int> polyhedronElements;
    int const numElements = elements->GetNumElements();
    // Counts and local node numbers are stored as bytes: anything outside 0 to 255 cannot be represented.
    auto appendBytes = [](XQIntArray const& values, std::vector<unsigned char>* out) {
        for (int i = 0; i < values.GetNumItems(); ++i)
        {
            // Negative values fail as well, because -1 turns into 4294967295 as unsigned. Casting
            // without this test would silently store 256 as 0.
            if (static_cast<unsigned>(values[i]) > 255u)
            {
                return false;
            }
            // Values before a bad one have already been appended when the lambda returns false.
            // The lists are local and are given up in that case.
            out->push_back(static_cast<unsigned char>(values[i]));
        }
        return true;
    };
    int offset = 0;
    for (int group = 0; group < block->GetNumElementGroups(); ++group)
    {
        XQFxElementBlockGroup const* g = block->GetElementGroup(group);
        if (!g)
        {
            continue;
        }
        int const count = g->m_numElements;
        // Groups without face counts add no polyhedra and only move the offset forward.
        if (g->m_polyhedronFaceCounts.GetNumItems() > 0)
        {
            if (!appendBytes(g->m_polyhedronFaceCounts, &faceCounts) ||
                !appendBytes(g->m_polyhedronFaceNodeCounts, &faceNodeCounts) ||
                !appendBytes(g->m_polyhedronFaceLocalNodes, &faceLocalNodes))
            {
                return false;
            }
            bool const indexed = g->m_elementIndices.GetNumItems() == count;
            for (int j = 0; j < count; ++j)
            {
                // Each element of such a group is taken as a polyhedron, at its listed position
                // or, without a list, by its place in the group. In a group that follows 4 other
                // elements, the first one is element 4. The position is checked later, before it
                // is used.
                polyhedronElements.push_back(indexed ? g->m_elementIndices[j] : offset + j);
            }
        }
        offset += count;
    }
    // No polyhedra in any group is the ordinary case and succeeds without touching the elements.
    if (faceCounts.empty())
    {
        return true;
    }
    // One face count per polyhedron, each polyhedron an element of the collection.
    if (faceCounts.size() != polyhedronElements.size())
    {
        // For example, 3 elements with only 2 face counts would leave the last polyhedron without
        // a count.
        return false;
    }
    // The number of polyhedra is set before the data that depends on it.
    elements->SetNumPolyhedrons(static_cast<int>(faceCounts.size()));
    elements->SetPolyhedronFaceCounts(faceCounts);
    for (size_t p = 0; p < polyhedronElements.size(); ++p)
    {
        int const element = polyhedronElements[p];
        if (static_cast<unsigned>(element) >= static_cast<unsigned>(numElements))
        {
            // The elements are already partly filled at this point. XqfxGeoFinishElementPart
            // reacts to false by returning no part, so they are dropped and not used in this
            // condition.
            return false;
        }
        elements->SetElementPolyhedronIndex(element, static_cast<int>(p));
    }
    elements->SetPolyhedronFaceLocalNodes(faceLocalNodes);
    elements->SetPolyhedronFaceNodeCounts(faceNodeCounts);
    // Has to stay last, after the face counts, node counts, local nodes and element links are all
    // set. Its result decides whether the part is made.
    return elements->ComputeDerivedPolyhedronData();
}
