#pragma once

#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"

#include <memory>

class XQIntArray;
class XQMatrix4;
class XQSortedIntArray;
class XQVectorArray;

/// Node coordinates (float triples) with optional node IDs ("Nodes" block).
class XQFxNodeBlock : public XQFxBlock
{
public:
    XQFxNodeBlock(XQFxDatabase* database, int id);
    ~XQFxNodeBlock() override;

    bool ReadBlock() override;
    bool WriteBlock() override;
    using XQFxBlock::WriteBlock;
    void FreeBlock() override;

    /// The node count; unloaded, "NumItems" of the XML's "File" (-1 when missing, 0 without XML or "File").
    int GetNumNodes();
    /// The number of nodes the last ReadBlock that succeeded read, kept after FreeBlock (-1 before any): what the
    /// block holds, known without inflating its entry again.
    int GetNumNodesRead() const { return m_numNodesRead; }
    XQVectorFloatArray const& GetNodes() const { return m_nodes; }
    /// The coordinates widened to double; an empty block frees out.
    void GetNodes(XQVectorArray* out) const;
    XQIntArray const* GetIDs() const { return m_ids.get(); }
    bool WithID() const { return m_ids != nullptr; }
    /// Index of the node with the ID: the ID itself without IDs (-1 at or beyond the count), else a
    /// search in the sorted ID index built on the first call.
    int GetNodeIndex(int id);
    /// Transforms every node as a point.
    void TransformNodes(XQMatrix4 const& matrix);

    bool SetNodes(float const* xyz, int count, int const* ids);
    bool SetNodes(XQVectorFloatArray const& nodes, XQIntArray const* ids);
    bool SetNodesFromXQVectorArray(XQVectorArray const& nodes, XQIntArray const* ids);
    /// Capacity for count nodes (and IDs); false for count <= 0.
    bool Allocate(int count, bool withIDs);
    /// Appends within the capacity; an ID >= 0 without room for it returns false after the coordinates.
    bool AddNode(XQVectorFloat const& node, int id);

private:
    void SetIDs(int const* ids, int count);

    XQVectorFloatArray m_nodes;
    std::unique_ptr<XQIntArray> m_ids;
    std::unique_ptr<XQSortedIntArray> m_sortedIds;
    int m_numNodesRead = -1;
};
