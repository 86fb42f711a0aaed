#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"
#include "OrvCore/Vec3d.h"

#include <cstddef>
#include <vector>

namespace orv {
namespace ug {

class DataNodesPrivate;

// Node block of a part: coordinates and optional node ids, held in the data library's node array.
class DataNodes : public RefCountedObject
{
public:
    explicit DataNodes(bool withNodeIds);
    ~DataNodes() override;

    size_t nodeCount() const;
    // The undefined vector for an index not below nodeCount().
    Vec3d node(size_t index) const;
    // 3 * nodeCount() doubles, x, y, z per node; null when there are no nodes.
    const double* rawNodesPointer() const;
    double* rawNodesPointer();
    // nodeCount() ints, or null without ids.
    const int* rawIdsPointer() const;
    int* rawIdsPointer();

    // Keeps the leading entries; 0 frees the arrays.
    void resize(size_t nodeCount);
    // Marks the bounding box stale and raises the node version; ignored out of range.
    void setNode(size_t index, const Vec3d& node);
    // Bulk setters: one allocation and one copy; the bounding box and version are left as they are.
    void setNodes(const std::vector<Vec3d>& nodes);
    void setNodes(const double* xyz, size_t nodeCount);
    void setNodesFloat(const float* xyz, size_t nodeCount);

    bool hasNodeIds() const;
    // -1 without ids or out of range.
    int nodeId(size_t index) const;
    size_t nodeIndex(int nodeId) const;
    void setNodeId(size_t index, int nodeId);
    // The count must equal nodeCount(); otherwise the ids stay unchanged.
    void setNodeIds(const int* nodeIds, size_t count);
    void setNodeIds(const std::vector<int>& nodeIds);

private:
    friend class DataNodesPrivate;
    internal::PimplPointerHolder<DataNodesPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
