/*
 * Joins a node block and an element block to one library part: the private part holds the blocks
 * for the getters, while the library part receives the arrays inside them, so each setter must
 * update both.
 */
#include "OrvUnstructGrid/DataPart.h"

#include "OrvUnstructGrid/DataElements_p.h"
#include "OrvUnstructGrid/DataNodes_p.h"
#include "OrvUnstructGrid/DataPart_p.h"

namespace orv {
namespace ug {

DataPart::DataPart(int partId) : m_pimpl(new DataPartPrivate(partId))
{
}

DataPart::~DataPart()
{
}

int DataPart::partId() const
{
    return m_pimpl->xqPart()->GetID();
}

DataNodes* DataPart::nodes()
{
    return m_pimpl->m_nodes.get();
}

const DataNodes* DataPart::nodes() const
{
    return m_pimpl->m_nodes.get();
}

DataElements* DataPart::elements()
{
    return m_pimpl->m_elements.get();
}

const DataElements* DataPart::elements() const
{
    return m_pimpl->m_elements.get();
}

void DataPart::setNodes(DataNodes* nodes)
{
    m_pimpl->m_nodes = nodes;
    XQNodes* xqNodes = nodes ? DataNodesPrivate::get(nodes)->xqNodes() : nullptr;
    m_pimpl->xqPart()->SetNodes(xqNodes);
    // The bulk setters of DataNodes leave the bounding box as it is, so it is computed when the
    // block is handed over.
    if (xqNodes) xqNodes->ComputeBoundingBox();
}

void DataPart::setElements(DataElements* elements)
{
    m_pimpl->m_elements = elements;
    m_pimpl->xqPart()->SetElements(elements ? DataElementsPrivate::get(elements)->xqElements() : nullptr);
}

} // namespace ug
} // namespace orv
