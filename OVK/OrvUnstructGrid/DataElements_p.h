#pragma once

#include "OrvUnstructGrid/Element.h"

#include "LibCore/zrfRef.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"

namespace orv {
namespace ug {

class DataElements;

// Private part of DataElements: the data library's element block.
class DataElementsPrivate
{
public:
    DataElementsPrivate(bool withElementIds, int userPropertyCount);

    XQDataFEMElements* xqElements() { return m_xqElements.p(); }
    const XQDataFEMElements* xqElements() const { return m_xqElements.p(); }
    void setXQElements(XQDataFEMElements* xqElements) { m_xqElements = xqElements; }

    static DataElementsPrivate* get(DataElements* elements);

    // Appends elementCount elements of one type from a run of node indices whose length was checked.
    template <typename IndexType>
    void appendElements(Element::Type elementType, size_t elementCount, size_t nodesPerElement,
                        const IndexType* elementNodes);

private:
    zrf::ref<XQDataFEMElements> m_xqElements;
};

} // namespace ug
} // namespace orv
