/*
 * Reads and writes node coordinates and optional node ids in the library's node object, which the
 * private part holds and which may be absent. Bulk setters first bring the library array to the
 * new size and then write into its memory directly. Ids belong to nodes by position, so the
 * coordinates or the size must be set before setNodeIds() is called.
 */
#include "OrvUnstructGrid/DataNodes.h"

#include "OrvUnstructGrid/DataNodes_p.h"

#include "OrvCore/Constants.h"

#include "LibCore/zrfAssert.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace orv {
namespace ug {

namespace {

// The library counts nodes in int; the setters refuse this value itself as well as anything above
// it.
const size_t NODES_MAX_COUNT = static_cast<size_t>(std::numeric_limits<int>::max());

} // namespace

DataNodes::DataNodes(bool withNodeIds) : m_pimpl(new DataNodesPrivate(withNodeIds))
{
}

DataNodes::~DataNodes()
{
}

size_t DataNodes::nodeCount() const
{
    const XQNodes* xqNodes = m_pimpl->xqNodes();
    return xqNodes ? static_cast<size_t>(xqNodes->GetNumNodes()) : 0;
}

Vec3d DataNodes::node(size_t index) const
{
    if (index >= nodeCount()) return UNDEFINED_VECTOR;
    const XQVector& v = m_pimpl->xqNodes()->GetNodeCoordinates(static_cast<int>(index));
    return Vec3d(v.x, v.y, v.z);
}

// Points at the x of the first node, with the coordinates following as x, y, z triples: the y of
// node 2 is at 2 * 3 + 1 = 7. Null when there is no coordinate memory. Fetch it again after the
// node count changes, as the array may then have moved.
const double* DataNodes::rawNodesPointer() const
{
    const XQNodes* xqNodes = m_pimpl->xqNodes();
    if (!xqNodes || !xqNodes->GetNodeArray() || !xqNodes->GetNodeArray()->GetData()) return nullptr;
    return &xqNodes->GetNodeArray()->GetData()->x;
}

double* DataNodes::rawNodesPointer()
{
    XQNodes* xqNodes = m_pimpl->xqNodes();
    if (!xqNodes || !xqNodes->GetNodeArray() || !xqNodes->GetNodeArray()->GetData()) return nullptr;
    return &xqNodes->GetNodeArray()->GetData()->x;
}

// Null when the nodes carry no ids; otherwise one int per node, in node order.
const int* DataNodes::rawIdsPointer() const
{
    const XQNodes* xqNodes = m_pimpl->xqNodes();
    return xqNodes && xqNodes->GetIDArray() ? xqNodes->GetIDArray()->GetData() : nullptr;
}

int* DataNodes::rawIdsPointer()
{
    XQNodes* xqNodes = m_pimpl->xqNodes();
    return xqNodes && xqNodes->GetIDArray() ? xqNodes->GetIDArray()->GetData() : nullptr;
}

void DataNodes::resize(size_t nodeCount)
{
    if (nodeCount >= NODES_MAX_COUNT)
    {
        ZRF_ASSERT(nodeCount < static_cast<unsigned int>(std::numeric_limits<int>::max()));
        return;
    }
    // An absent node object is reported here, whereas nodeCount() treats it as 0 nodes.
    ZRF_ASSERT_RETURN(m_pimpl->xqNodes());
    m_pimpl->xqNodes()->SetNumNodes(static_cast<int>(nodeCount));
}

void DataNodes::setNode(size_t index, const Vec3d& node)
{
    if (index >= nodeCount()) return;
    XQNodes* xqNodes = m_pimpl->xqNodes();
    (*xqNodes->GetNodeArray())[static_cast<int>(index)] = XQVector(node.x(), node.y(), node.z());
    // The coordinate was written straight into the array, past the node object, so the object has
    // to be told about the change.
    xqNodes->Modified();
}

void DataNodes::setNodes(const std::vector<Vec3d>& nodes)
{
    const size_t numIncomingNodes = nodes.size();
    if (numIncomingNodes >= NODES_MAX_COUNT)
    {
        ZRF_ASSERT(numIncomingNodes < static_cast<unsigned int>(std::numeric_limits<int>::max()));
        return;
    }
    XQNodes* xqNodes = m_pimpl->xqNodes();
    ZRF_ASSERT_RETURN(xqNodes);
    // The array must have its new size before the loop below writes through the raw pointer; if it
    // does not, nothing is written.
    if (!m_pimpl->setCount(numIncomingNodes, true))
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__,
                                        "xqVecArr->GetNumItems() == static_cast<int>(numIncomingNodes)", nullptr);
        return;
    }
    // With no nodes there may be no memory behind the array, so its data pointer is left alone.
    if (numIncomingNodes == 0) return;
    XQVector* out = xqNodes->GetNodeArray()->GetData();
    for (size_t i = 0; i < numIncomingNodes; ++i) out[i] = XQVector(nodes[i].x(), nodes[i].y(), nodes[i].z());
}

namespace {

// Replaces the nodes by nodeCount (x, y, z) triples, widened to double as they are.
template <class Real>
void storeNodeCoordinates(DataNodesPrivate* nodes, const Real* xyz, size_t nodeCount)
{
    if (nodeCount >= NODES_MAX_COUNT)
    {
        ZRF_ASSERT(nodeCount < static_cast<unsigned int>(std::numeric_limits<int>::max()));
        return;
    }
    XQNodes* xqNodes = nodes->xqNodes();
    ZRF_ASSERT_RETURN(xqNodes);
    // A null pointer is acceptable for 0 nodes, which simply empties the block. The test precedes
    // setCount(), so a bad call leaves the old nodes in place.
    if (nodeCount > 0) ZRF_ASSERT_RETURN(xyz);
    if (!nodes->setCount(nodeCount, true))
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "xqVecArr->GetNumItems() == static_cast<int>(nodeCount)",
                                        nullptr);
        return;
    }
    if (nodeCount == 0) return;
    // Treats the vectors as one run of doubles, which relies on x, y and z lying next to each
    // other without padding; 4 nodes are 12 values. For float input, std::copy converts value by
    // value, which a plain memory copy would not do.
    std::copy(xyz, xyz + nodeCount * 3, &xqNodes->GetNodeArray()->GetData()->x);
}

} // namespace

void DataNodes::setNodes(const double* xyz, size_t nodeCount)
{
    storeNodeCoordinates(m_pimpl.get(), xyz, nodeCount);
}

void DataNodes::setNodesFloat(const float* xyz, size_t nodeCount)
{
    storeNodeCoordinates(m_pimpl.get(), xyz, nodeCount);
}

bool DataNodes::hasNodeIds() const
{
    return m_pimpl->xqNodes() && m_pimpl->xqNodes()->GetIDArray();
}

int DataNodes::nodeId(size_t index) const
{
    // The result -1 stands for missing ids as well as for an index out of range.
    if (!hasNodeIds() || index >= nodeCount()) return -1;
    return m_pimpl->xqNodes()->GetID(static_cast<int>(index));
}

size_t DataNodes::nodeIndex(int nodeId) const
{
    if (nodeCount() == 0) return UNDEFINED_SIZE_T;
    // Without ids, -1 is answered with the first node, the same convention as in
    // DataElements::elementIndex().
    if (!hasNodeIds()) return nodeId == -1 ? 0 : UNDEFINED_SIZE_T;
    const int index = m_pimpl->xqNodes()->Find(nodeId);
    return index >= 0 ? static_cast<size_t>(index) : UNDEFINED_SIZE_T;
}

void DataNodes::setNodeId(size_t index, int nodeId)
{
    // Changes an existing id array but does not create one; setNodeIds() does that.
    ZRF_ASSERT_RETURN(hasNodeIds());
    if (index >= nodeCount()) return;
    (*m_pimpl->xqNodes()->GetIDArray())[static_cast<int>(index)] = nodeId;
}

void DataNodes::setNodeIds(const int* nodeIds, size_t count)
{
    if (count >= NODES_MAX_COUNT)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__,
                                        "nodeCount < static_cast<unsigned int>(std::numeric_limits<int>::max())", nullptr);
        return;
    }
    // The library reads ids by node index, so a shorter or longer array would not line up with the
    // nodes.
    if (count != nodeCount())
    {
        ZRF_ASSERT_MSG(count == nodeCount(), "nodeIds array does not match nodeCount(). Set the node coordinates or call resize() before setNodeIds()");
        return;
    }
    // Fills a new array and puts it in place of the old one, so this also gives ids to nodes that
    // were created without them. Pointers from rawIdsPointer() refer to the former array
    // afterwards.
    XQIntArray* ids = new XQIntArray;
    // For 0 nodes the new array stays empty, and nodeIds, which may then be null, is not read.
    if (count > 0)
    {
        ids->AllocForOverwrite(static_cast<int>(count));
        std::memcpy(ids->GetData(), nodeIds, count * sizeof(int));
    }
    m_pimpl->xqNodes()->SetIDArray(ids);
}

void DataNodes::setNodeIds(const std::vector<int>& nodeIds)
{
    const size_t numIncomingIds = nodeIds.size();
    if (numIncomingIds >= NODES_MAX_COUNT)
    {
        ZRF_ASSERT(numIncomingIds < static_cast<unsigned int>(std::numeric_limits<int>::max()));
        return;
    }
    if (nodeCount() != numIncomingIds)
    {
        ZRF_ASSERT_MSG(nodeCount() == numIncomingIds, "nodeIds array does not match nodeCount(). Set the node coordinates or call resize() before setNodeIds()");
        return;
    }
    // The pointer overload repeats both tests, which hold by now, and does the copying.
    setNodeIds(nodeIds.data(), numIncomingIds);
}

} // namespace ug
} // namespace orv
