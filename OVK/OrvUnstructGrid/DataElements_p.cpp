/*
 * Creates the library's element block and feeds it elements one at a time, with node indices
 * converted to int. Counts and pointers are tested by DataElements beforehand; nothing is refused
 * here.
 */
#include "OrvUnstructGrid/DataElements_p.h"

#include "OrvUnstructGrid/DataElements.h"
#include "OrvUnstructGrid/ElementTypeMapping.h"

#include <vector>

namespace orv {
namespace ug {

DataElementsPrivate::DataElementsPrivate(bool withElementIds, int userPropertyCount)
    : m_xqElements(new XQDataFEMElements(false, withElementIds, false, userPropertyCount))
{
}

DataElementsPrivate* DataElementsPrivate::get(DataElements* elements)
{
    return elements ? elements->m_pimpl.get() : nullptr;
}

template <typename IndexType>
void DataElementsPrivate::appendElements(Element::Type elementType, size_t elementCount, size_t nodesPerElement,
                                         const IndexType* elementNodes)
{
    const XQFEMElementType xqType = ElementTypeMapping::toXQElementType(elementType);
    const int nodeCount = static_cast<int>(nodesPerElement);
    // One buffer serves all elements of the call; each run overwrites it. With 4 nodes per
    // element, element 2 starts at index 8.
    std::vector<int> nodes(nodesPerElement);
    for (size_t e = 0; e < elementCount; ++e)
    {
        const IndexType* run = elementNodes ? elementNodes + e * nodesPerElement : nullptr;
        if (run)
        {
            for (size_t k = 0; k < nodesPerElement; ++k) nodes[k] = static_cast<int>(run[k]);
        }
        // Without a node array the element is still added, with a count of 0.
        m_xqElements->AddElement(xqType, run && nodeCount > 0 ? nodes.data() : nullptr, run ? nodeCount : 0);
    }
}

// The template body is visible in this file alone, so both index types used by DataElements are
// instantiated here; another type needs its own line to link.
template void DataElementsPrivate::appendElements<int>(Element::Type, size_t, size_t, const int*);
template void DataElementsPrivate::appendElements<unsigned int>(Element::Type, size_t, size_t, const unsigned int*);

} // namespace ug
} // namespace orv
