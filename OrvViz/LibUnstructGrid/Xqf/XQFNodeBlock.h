#pragma once

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Xqf/XQFBlock.h"
#include "LibUnstructGrid/Xqf/XQFTriState.h"

#include <memory>

class XQSortedIntArray;

/// Binary header record of the node block (16 bytes).
struct XQFNodeHeader
{
    /// Size of the record in bytes.
    int m_headerSize = 16;
    /// Bytes of the data section as stored.
    int m_dataSize = 0;
    /// 1: each node is preceded by its user ID.
    int m_withID = 0;
    /// Number of nodes.
    int m_numNodes = 0;
};

/// "*NODES" (type 0): the node coordinates of one model, optionally with a user ID per node.
///
/// Text form: "%WITH_ID" or "%NO_ID" option lines, then one line per node ("[id] x y z"). Binary form:
/// XQFNodeHeader, then a data section of [int32 ID] 3 float32 per node. Coordinates are held as doubles.
/// Element and face set blocks name the node block by ID; GetNodeIndex maps their node references.
class XQFNodeBlock : public XQFBlock
{
public:
    /// Node block with the given ID, not parsed, not loaded.
    XQFNodeBlock(XQFParser* parser, int id);
    ~XQFNodeBlock() override;

    /// "... \nNum nodes: <n>\nWith ID: <0|1>".
    XQString GetBlockInfo() override;
    bool ParseBlock() override;
    bool ReadBlock() override;
    bool WriteBlock() override;
    /// Number of nodes in memory (0 before ReadBlock and after FreeBlock).
    int GetSize() override;
    /// Number of nodes the block holds as far as its data back them, whether loaded or not; -1 when the
    /// block cannot be read. A text block or a raw section had its count checked against the file while it
    /// was parsed; a compressed section is read once to learn whether it holds its count (and freed again
    /// unless it was loaded); a block built in memory holds the nodes it has.
    int GetBackedNumNodes();
    /// Frees coordinates, IDs and the ID index; the parsed facts stay.
    void FreeBlock() override;

    /// The node coordinates.
    XQVectorArray* GetNodes() { return &m_nodes; }
    /// The node coordinates.
    XQVectorArray const* GetNodes() const { return &m_nodes; }
    /// The node user IDs (empty without IDs).
    XQIntArray* GetIDs() { return &m_ids; }
    /// The node user IDs (empty without IDs).
    XQIntArray const* GetIDs() const { return &m_ids; }
    /// Parsed but not loaded: the parsed with-ID flag; otherwise whether the ID array holds items or room.
    bool WithID() const;
    /// The index of the node with a user ID (binary search through the sorted ID index), or -1. Without
    /// IDs the value itself when it is below the node count, else -1.
    int GetNodeIndex(int id);
    /// Room for exactly n nodes (and IDs with the flag), counts 0; nothing for n < 1.
    void Allocate(int n, bool withIDs);
    /// Appends one node without growing (false when full); an ID of 0 or more is appended too.
    bool AddNode(XQVector const& position, int id);
    /// Copies n packed float triples (and n IDs when given) from index 0.
    void SetNodes(float const* xyz, int n, int const* ids);
    /// Copies the coordinates, and the IDs or frees them; true.
    bool SetNodes(XQVectorArray const& nodes, XQIntArray const* ids);

private:
    // Builds the sorted ID index over the current IDs.
    void BuildIndex();

    bool m_withID;
    int m_parsedNumNodes;
    // Whether a compressed section holds the parsed count: learnt at its first read, kept after FreeBlock.
    zrf::TriState m_countBacked;
    XQVectorArray m_nodes;
    XQIntArray m_ids;
    std::unique_ptr<XQSortedIntArray> m_index;
};
