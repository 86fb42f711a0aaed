#pragma once

#include "OrvUnstructGrid/Element.h"

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/RefCountedObject.h"

#include <cstddef>
#include <vector>

namespace orv {
namespace ug {

class DataElementsPrivate;

// Element block of a part: connectivity, element types, optional ids and up to 3 user property
// columns, held in the data library's element block.
class DataElements : public RefCountedObject
{
public:
    DataElements(bool withElementIds, size_t userPropertyCount);
    ~DataElements() override;

    size_t elementCount() const;
    // INVALID_ELEMENT_TYPE out of range.
    Element::Type elementType(size_t index) const;
    // INVALID_ELEMENT_TYPE for mixed types or no elements.
    Element::Type singleElementType() const;
    // Empty out of range or without connectivity.
    std::vector<unsigned int> elementNodes(size_t index) const;
    size_t elementNodeCount() const;
    size_t elementSurfaceCount() const;
    // 0 out of range.
    size_t nodesPerElement(size_t index) const;
    size_t surfacesPerElement(size_t index) const;
    size_t edgesPerElement(size_t index) const;

    void reserve(size_t elementCount, size_t elementNodeCount);

    // The element's index, or orv::UNDEFINED_SIZE_T when the node count does not fit the type.
    size_t addElement(Element::Type elementType, const std::vector<unsigned int>& elementNodes);
    size_t addElement(Element::Type elementType, const unsigned int* elementNodes, size_t elementNodeCount);
    size_t addElementInt(Element::Type elementType, const int* elementNodes, size_t elementNodeCount);
    // Adds nothing when the total does not equal elementCount times the type's node count.
    void addElements(Element::Type elementType, size_t elementCount, const std::vector<unsigned int>& elementNodes);
    void addElements(Element::Type elementType, size_t elementCount, const unsigned int* elementNodes,
                     size_t totalElementNodeCount);
    void addElementsInt(Element::Type elementType, size_t elementCount, const int* elementNodes,
                        size_t totalElementNodeCount);
    void removeAllElements();

    bool hasElementIds() const;
    int elementId(size_t index) const;
    void setElementId(size_t index, int elementId);
    size_t elementIndex(int elementId) const;

    size_t userPropertyCount() const;
    void setUserProperty(size_t elementIndex, size_t propertyIndex, int value);
    // -1 out of range.
    int userProperty(size_t elementIndex, size_t propertyIndex) const;

private:
    friend class DataElementsPrivate;
    internal::PimplPointerHolder<DataElementsPrivate> m_pimpl;
};

} // namespace ug
} // namespace orv
