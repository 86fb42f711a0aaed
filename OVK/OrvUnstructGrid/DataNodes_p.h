#pragma once

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Fem/XQNodes.h"

namespace orv {
namespace ug {

class DataNodes;

// Private part of DataNodes: the data library's node array.
class DataNodesPrivate
{
public:
    explicit DataNodesPrivate(bool withNodeIds);

    XQNodes* xqNodes() { return m_xqNodes.p(); }
    const XQNodes* xqNodes() const { return m_xqNodes.p(); }
    void setXQNodes(XQNodes* xqNodes) { m_xqNodes = xqNodes; }

    static DataNodesPrivate* get(DataNodes* nodes);

    // Sets the number of coordinates (and ids, keeping the leading ones) without touching the version
    // and bounding box. With overwrite the coordinates are not kept: the caller writes all of them.
    bool setCount(size_t nodeCount, bool overwrite);

private:
    zrf::ref<XQNodes> m_xqNodes;
};

} // namespace ug
} // namespace orv
