/*
 * Sizes the node array behind a DataNodes block ahead of bulk writes, keeping coordinates and ids
 * at one count.
 */
#include "OrvUnstructGrid/DataNodes_p.h"

#include "OrvUnstructGrid/DataNodes.h"

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"

namespace orv {
namespace ug {

DataNodesPrivate::DataNodesPrivate(bool withNodeIds) : m_xqNodes(new XQNodes(withNodeIds))
{
}

DataNodesPrivate* DataNodesPrivate::get(DataNodes* nodes)
{
    return nodes ? nodes->m_pimpl.get() : nullptr;
}

bool DataNodesPrivate::setCount(size_t nodeCount, bool overwrite)
{
    XQVectorArray* coordinates = m_xqNodes->GetNodeArray();
    XQIntArray* ids = m_xqNodes->GetIDArray();
    const int count = static_cast<int>(nodeCount);
    // Zero frees both arrays whatever overwrite says, and succeeds even when there is no
    // coordinate array.
    if (count == 0)
    {
        if (coordinates) coordinates->Free();
        if (ids) ids->Free();
        return true;
    }
    if (coordinates && overwrite)
    {
        coordinates->AllocForOverwrite(count);
    }
    else if (coordinates && coordinates->GetNumItems() != count)
    {
        coordinates->Realloc(count, -1, true);
    }
    if (ids && ids->GetNumItems() != count) ids->Realloc(count, -1, true);
    // False when there is no coordinate array or it did not reach count, so the caller must check
    // this before writing.
    return coordinates && coordinates->GetNumItems() == count;
}

} // namespace ug
} // namespace orv
