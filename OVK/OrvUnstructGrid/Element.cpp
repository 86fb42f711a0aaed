#include "OrvUnstructGrid/Element.h"

#include "OrvUnstructGrid/ElementTypeMapping.h"

#include "OrvCore/Constants.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

namespace {

bool isTableElementType(Element::Type elementType)
{
    const int value = static_cast<int>(elementType);
    return value >= 0 && value <= static_cast<int>(Element::INVALID_ELEMENT_TYPE);
}

const XQFEMElementDescription& elementDescription(Element::Type elementType)
{
    return XQFEM_ELEMENT_DESCRIPTIONS[ElementTypeMapping::toXQElementType(elementType)];
}

} // namespace

size_t Element::nodesPerElement(Type elementType)
{
    if (elementType == POLYHEDRONS) return UNDEFINED_SIZE_T;
    return isTableElementType(elementType) ? elementDescription(elementType).m_numNodes : 0;
}

size_t Element::surfacesPerElement(Type elementType)
{
    if (elementType == POLYHEDRONS) return UNDEFINED_SIZE_T;
    return isTableElementType(elementType) ? elementDescription(elementType).m_numFaces : 0;
}

size_t Element::edgesPerElement(Type elementType)
{
    if (elementType == POLYHEDRONS) return UNDEFINED_SIZE_T;
    return isTableElementType(elementType) ? elementDescription(elementType).m_numEdges : 0;
}

bool Element::isVolumeElement(Type elementType)
{
    if (elementType == POLYHEDRONS) return true;
    return isTableElementType(elementType) && elementDescription(elementType).m_volume != 0;
}

std::vector<unsigned int> Element::elementEdge(Type elementType, size_t edgeIndex)
{
    std::vector<unsigned int> nodes;
    if (elementType == POLYHEDRONS)
    {
        ZRF_ASSERT_MSG(elementType != POLYHEDRONS, "Use DataElements to interrogate Polyhedrons");
        return nodes;
    }
    if (edgeIndex >= edgesPerElement(elementType))
    {
        ZRF_ASSERT_MSG(edgeIndex < edgesPerElement(elementType), "Invalid edge index");
        return nodes;
    }
    const XQFEMElementEdge* eltEdge = elementDescription(elementType).m_edges;
    if (!eltEdge)
    {
        ZRF_ASSERT(eltEdge);
        return nodes;
    }
    nodes.push_back(eltEdge[edgeIndex].m_nodes[0]);
    nodes.push_back(eltEdge[edgeIndex].m_nodes[1]);
    return nodes;
}

std::vector<unsigned int> Element::elementSurface(Type elementType, size_t surfaceIndex)
{
    std::vector<unsigned int> nodes;
    if (elementType == POLYHEDRONS)
    {
        ZRF_ASSERT_MSG(elementType != POLYHEDRONS, "Use DataElements to interrogate Polyhedrons");
        return nodes;
    }
    if (surfaceIndex >= surfacesPerElement(elementType))
    {
        ZRF_ASSERT_MSG(surfaceIndex < surfacesPerElement(elementType), "Invalid surface index");
        return nodes;
    }
    const XQFEMElementFace* eltSurf = elementDescription(elementType).m_faces;
    if (!eltSurf)
    {
        ZRF_ASSERT(eltSurf);
        return nodes;
    }
    const XQFEMElementFace& face = eltSurf[surfaceIndex];
    nodes.assign(face.m_nodes, face.m_nodes + face.m_numNodes);
    return nodes;
}

} // namespace ug
} // namespace orv
