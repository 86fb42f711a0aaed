/*
 * Keeps one run of same-typed elements; a raw type number is checked before the cast stores it,
 * and the node count per element is looked up from that type on every call, not stored.
 */
#include "LibUnstructGrid/Xqf/XQFElementBlockGroup.h"

#include "LibUnstructGrid/Fem/XQFEMElement.h"

XQFElementBlockGroup::XQFElementBlockGroup()
    : m_elementType(XQFEM_NULL)
    , m_numElements(0)
    , m_crossSectionsBlockID(-1)
    , m_directionsBlockID(-1)
{
}

XQFElementBlockGroup::~XQFElementBlockGroup() = default;

bool XQFElementBlockGroup::SetElementType(int type)
{
    if (!XQFEMIsValidElementType(type))
    {
        return false;
    }
    m_elementType = static_cast<XQFEMElementType>(type);
    return true;
}

int XQFElementBlockGroup::GetNumNodesPerElement() const
{
    return XQFEMGetNumElementNodes(m_elementType);
}

void XQFElementBlockGroup::FreeData()
{
    m_nodes.Free();
    m_ids.Free();
}
