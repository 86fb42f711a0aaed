/*
 * Adapts a reference-counted node array to the framework's value-array interface, converting
 * coordinates whenever val is called, so no second copy of them is kept.
 */
#include "LibUnstructGrid/Fem/XQNodesValueArray.h"

#include "LibUnstructGrid/Fem/XQNodes.h"

XQNodesValueArray::XQNodesValueArray(XQNodes const& nodes) : m_nodes(&nodes)
{
    // Pairs with the release in the destructor; copying is deleted, so each wrapper releases once.
    XQRefCountClass::SafeAddRef(m_nodes);
}

XQNodesValueArray::~XQNodesValueArray()
{
    XQRefCountClass::SafeRelease(m_nodes);
}

zrf::Vector3<float> XQNodesValueArray::val(size_t index) const
{
    XQVector const& p = m_nodes->GetNodeCoordinates(static_cast<int>(index));
    return zrf::Vector3<float>(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
}

size_t XQNodesValueArray::size() const
{
    return static_cast<size_t>(m_nodes->GetNumNodes());
}
