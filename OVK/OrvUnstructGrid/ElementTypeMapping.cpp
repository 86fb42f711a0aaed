/*
 * Translates element types between the public enumeration and the data library's enumeration with
 * one lookup table for each direction. Values outside either range are caught before the lookup
 * and give that side's invalid type. The directions are not inverses: several library types read
 * as HEXAHEDRONS, which goes back only to XQFEM_HEXAHEDRONS.
 */
#include "OrvUnstructGrid/ElementTypeMapping.h"

namespace orv {
namespace ug {

namespace {

// Indexed by the public value, so the order must follow Element::Type: PYRAMIDS is 10, and entry
// 10 is XQFEM_PYRAMIDS.
const XQFEMElementType PUBLIC_TO_XQ_ELEMENT_TYPE[] = {
    XQFEM_POINT,          XQFEM_BEAMS,          XQFEM_BEAMS_3,          XQFEM_TRIANGLES,    XQFEM_TRIANGLES_6,
    XQFEM_QUADS,          XQFEM_QUADS_8,        XQFEM_QUADS_9,          XQFEM_TETRAHEDRONS, XQFEM_TETRAHEDRONS_10,
    XQFEM_PYRAMIDS,       XQFEM_PYRAMIDS_13,    XQFEM_PENTAHEDRONS,     XQFEM_PENTAHEDRONS_15,
    XQFEM_HEXAHEDRONS,    XQFEM_HEXAHEDRONS_20, XQFEM_POLYHEDRONS,      XQFEM_NULL};

// Indexed by the library's value. Entries left out at the end would be zero-initialised and read
// as POINTS.
const Element::Type XQ_TO_PUBLIC_ELEMENT_TYPE[XQFEM_NUM_ELEMENT_TYPES] = {
    Element::BEAMS,           Element::BEAMS_3,        Element::TRIANGLES,      Element::TRIANGLES_6,
    Element::QUADS,           Element::QUADS_8,        Element::QUADS_9,        Element::TETRAHEDRONS,
    Element::TETRAHEDRONS_10, Element::HEXAHEDRONS,    Element::HEXAHEDRONS_20, Element::PENTAHEDRONS,
    Element::PENTAHEDRONS_15, Element::HEXAHEDRONS,    Element::HEXAHEDRONS,    Element::QUADS,
    Element::QUADS,           Element::POINTS,         Element::PYRAMIDS,       Element::PYRAMIDS_13,
    Element::POLYHEDRONS,     Element::INVALID_ELEMENT_TYPE, Element::INVALID_ELEMENT_TYPE};

} // namespace

XQFEMElementType ElementTypeMapping::toXQElementType(Element::Type elementType)
{
    const int value = static_cast<int>(elementType);
    if (value < 0 || value > static_cast<int>(Element::INVALID_ELEMENT_TYPE)) return XQFEM_NULL;
    return PUBLIC_TO_XQ_ELEMENT_TYPE[value];
}

Element::Type ElementTypeMapping::toElementType(XQFEMElementType xqType)
{
    const int value = static_cast<int>(xqType);
    if (!XQFEMIsValidElementType(value)) return Element::INVALID_ELEMENT_TYPE;
    return XQ_TO_PUBLIC_ELEMENT_TYPE[value];
}

} // namespace ug
} // namespace orv
