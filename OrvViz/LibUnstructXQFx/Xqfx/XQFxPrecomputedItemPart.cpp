/*
 * Converts the parts of a precomputed item state to and from the "Part" children of its "State"
 * XML element. The list functions walk the children or the array and leave the attributes of each
 * part to ReadXml and WriteXml, which must agree on names and defaults. Colours pass through one
 * pair of helpers, so both directions use the same conversion. The lists hold raw pointers: parts
 * created while reading live until XQFxDeletePrecomputedParts is called.
 */
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemPart.h"

#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQZrfConvertApi.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlock.h"

XQByteColor XQFxReadColorAttribute(zrf::XmlElement const* element, char const* name, XQByteColor const& defaultColor)
{
    // The flag tells a missing attribute from a stored colour, so the default comes back exactly
    // as given, without a trip through floats.
    bool found = false;
    const zrf::Color3f color = element->getAttributeColor(name, XQZrfConvertApi::toColor3f(defaultColor), &found);
    return found ? XQZrfConvertApi::toXQByteColor(color) : defaultColor;
}

void XQFxWriteColorAttribute(zrf::XmlElement* element, char const* name, XQByteColor const& color)
{
    element->setAttributeColor(name, XQZrfConvertApi::toColor3f(color));
}

void XQFxPrecomputedItemPart::ReadXml(zrf::XmlElement const* element, bool withColor, XQByteColor const& defaultColor)
{
    m_ifsBlockID = element->getAttributeInt("IFSBlockID", -1);
    m_nodeBlockID = element->getAttributeInt("NodeBlockID", -1);
    m_fringesResultBlockID = element->getAttributeInt("FringesResultBlockID", -1);
    m_fringesResultMapping = XQFxBlock::GetMappingType(XQString(element->getAttributeString("FringesResultMapping", "Node")));
    m_vectorResultBlockID = element->getAttributeInt("VectorResultBlockID", -1);
    // Without withColor the member is not touched and a new part stays white.
    if (withColor) m_surfaceColor = XQFxReadColorAttribute(element, "SurfaceColor", defaultColor);
}

void XQFxPrecomputedItemPart::WriteXml(zrf::XmlElement* element, bool withColor) const
{
    element->setAttributeInt("IFSBlockID", m_ifsBlockID);
    element->setAttributeInt("NodeBlockID", m_nodeBlockID);
    element->setAttributeInt("FringesResultBlockID", m_fringesResultBlockID);
    element->setAttributeString("FringesResultMapping", XQFxBlock::GetMappingType(m_fringesResultMapping));
    element->setAttributeInt("VectorResultBlockID", m_vectorResultBlockID);
    if (withColor) XQFxWriteColorAttribute(element, "SurfaceColor", m_surfaceColor);
}

void XQFxDeletePrecomputedParts(XQFxPrecomputedItemPartArray* parts)
{
    for (int i = 0; i < parts->GetSize(); ++i) delete (*parts)[i];
    parts->RemoveAll();
}

void XQFxReadPrecomputedParts(zrf::XmlElement const* stateElement, bool withColor, XQByteColor const& defaultColor,
                              XQFxPrecomputedItemPartArray* parts)
{
    // Parts are appended in element order and the list is not cleared first, so reading into a
    // filled list adds to it.
    for (zrf::XmlElement const* element = stateElement->firstChildElement("Part"); element; element = element->nextSiblingElement("Part"))
    {
        auto* part = new XQFxPrecomputedItemPart;
        part->ReadXml(element, withColor, defaultColor);
        parts->Add(part);
    }
}

void XQFxWritePrecomputedParts(zrf::XmlElement* stateElement, bool withColor, XQFxPrecomputedItemPartArray const& parts)
{
    for (int i = 0; i < parts.GetSize(); ++i) parts[i]->WriteXml(stateElement->addChildElement("Part"), withColor);
}
