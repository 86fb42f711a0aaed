#pragma once

#include "OrvUnstructGrid/Element.h"

#include "LibUnstructGrid/Fem/XQFEMElementDescription.h"

namespace orv {
namespace ug {

// The two element type mappings between the public API and the data library.
class ElementTypeMapping
{
public:
    // Any value outside the public range gives XQFEM_NULL.
    static XQFEMElementType toXQElementType(Element::Type elementType);
    // Bricks and thick shells read as hexahedrons, shells and rigid shells as quads; unknown values
    // give INVALID_ELEMENT_TYPE.
    static Element::Type toElementType(XQFEMElementType xqType);

private:
    ElementTypeMapping() = delete;
};

} // namespace ug
} // namespace orv
