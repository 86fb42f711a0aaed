#pragma once

#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQOArray.h"
#include "LibUnstructGrid/Data/XQDataTypes.h"

namespace zrf {
class XmlElement;
} // namespace zrf

/// The block references of one part of one state of a precomputed item: surface polygons and their
/// nodes, fringe and vector values, and (cutting planes only) the colour of the part's piece.
class XQFxPrecomputedItemPart
{
public:
    XQFxPrecomputedItemPart() = default;

    /// Reads a "Part" element; the colour only when withColor, defaulting to defaultColor.
    void ReadXml(zrf::XmlElement const* element, bool withColor, XQByteColor const& defaultColor);
    /// Sets the attributes of a "Part" element; the colour only when withColor.
    void WriteXml(zrf::XmlElement* element, bool withColor) const;

    int m_ifsBlockID = -1;
    int m_nodeBlockID = -1;
    int m_fringesResultBlockID = -1;
    XQFEMResultMappingType m_fringesResultMapping = XQFEM_RESMAPPING_NODES;
    int m_vectorResultBlockID = -1;
    XQByteColor m_surfaceColor = XQByteColor(255, 255, 255);
};

/// The parts of a precomputed item state, owned.
using XQFxPrecomputedItemPartArray = XQOArray<XQFxPrecomputedItemPart*, XQFxPrecomputedItemPart*>;

/// Deletes the parts and empties the list.
void XQFxDeletePrecomputedParts(XQFxPrecomputedItemPartArray* parts);
/// Reads the "Part" children of a "State" element and appends them.
void XQFxReadPrecomputedParts(zrf::XmlElement const* stateElement, bool withColor, XQByteColor const& defaultColor,
                              XQFxPrecomputedItemPartArray* parts);
/// Adds one "Part" child per part.
void XQFxWritePrecomputedParts(zrf::XmlElement* stateElement, bool withColor, XQFxPrecomputedItemPartArray const& parts);
/// Colours as three numbers from 0 to 1.
XQByteColor XQFxReadColorAttribute(zrf::XmlElement const* element, char const* name, XQByteColor const& defaultColor);
void XQFxWriteColorAttribute(zrf::XmlElement* element, char const* name, XQByteColor const& color);
