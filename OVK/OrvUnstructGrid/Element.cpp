/*
 * Answers questions about the topology of an element type from the data library's static
 * description table. A public type is first turned into the library's type, which is the index
 * into that table. Polyhedrons have no fixed topology, so they are sorted out before the table is
 * read. The edge and surface lookups share one checked helper, which uses the per-type counts as
 * index limits.
 */
#include "OrvUnstructGrid/Element.h"

#include "OrvUnstructGrid/ElementTypeMapping.h"

#include "OrvCore/Constants.h"

#include "LibCore/zrfAssert.h"

namespace orv {
namespace ug {

namespace {

// The cast to int matters because a caller can pass a number that is no enumerator.
// INVALID_ELEMENT_TYPE itself is accepted, as it maps to XQFEM_NULL.
bool isTableElementType(Element::Type elementType)
{
    const int value = static_cast<int>(elementType);
    return value >= 0 && value <= static_cast<int>(Element::INVALID_ELEMENT_TYPE);
}

const XQFEMElementDescription& elementDescription(Element::Type elementType)
{
    return XQFEM_ELEMENT_DESCRIPTIONS[ElementTypeMapping::toXQElementType(elementType)];
}

// The edge or face table (member table) of an element type for reading entry index of count, or null after
// the failed assertion for polyhedrons, an index out of range or a type without that table.
template <class Table>
Table elementTableEntries(Element::Type elementType, size_t index, size_t count, Table XQFEMElementDescription::*table,
                          const char* indexCondition, const char* indexMessage, const char* tableCondition)
{
    // This test has to come first: the count passed for polyhedrons is UNDEFINED_SIZE_T, which is
    // no real limit for the index. For an unknown type such as 18 the count is 0, so the next test
    // rejects even index 0.
    if (elementType == Element::POLYHEDRONS)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, "elementType != POLYHEDRONS",
                                        "Use DataElements to interrogate Polyhedrons");
        return nullptr;
    }
    if (index >= count)
    {
        zrf::Assert::handleFailedAssert(__FILE__, __LINE__, indexCondition, indexMessage);
        return nullptr;
    }
    // The member pointer selects the edge or the face table. The result points at the table's
    // first entry, so the caller still applies the index.
    Table entries = elementDescription(elementType).*table;
    if (!entries) zrf::Assert::handleFailedAssert(__FILE__, __LINE__, tableCondition, nullptr);
    return entries;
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
    const XQFEMElementEdge* eltEdge =
        elementTableEntries(elementType, edgeIndex, edgesPerElement(elementType), &XQFEMElementDescription::m_edges,
                            "edgeIndex < edgesPerElement(elementType)", "Invalid edge index", "eltEdge");
    if (!eltEdge) return nodes;
    nodes.push_back(eltEdge[edgeIndex].m_nodes[0]);
    nodes.push_back(eltEdge[edgeIndex].m_nodes[1]);
    return nodes;
}

std::vector<unsigned int> Element::elementSurface(Type elementType, size_t surfaceIndex)
{
    std::vector<unsigned int> nodes;
    const XQFEMElementFace* eltSurf =
        elementTableEntries(elementType, surfaceIndex, surfacesPerElement(elementType), &XQFEMElementDescription::m_faces,
                            "surfaceIndex < surfacesPerElement(elementType)", "Invalid surface index", "eltSurf");
    if (!eltSurf) return nodes;
    const XQFEMElementFace& face = eltSurf[surfaceIndex];
    // The length comes from the face, not from the element type, because faces of one type can
    // differ: a pyramid has a four-sided base and three-sided sides.
    nodes.assign(face.m_nodes, face.m_nodes + face.m_numNodes);
    return nodes;
}

} // namespace ug
} // namespace orv
