#pragma once

#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVariant.h"

namespace zrf {

class XmlElement;

// Stored XML form of property-set collections:
//   <PropertySetCollection>
//     <PropertySet classType="...">
//       <Int key="...">3</Int> <UInt/> <Double/> <Float/> <Bool/> <Vec3d/> <Color3f/> <String/>
//       <Array key="..."> value elements without "key" </Array>
//     </PropertySet>
//   </PropertySetCollection>
// Values are written in key order; floating-point numbers with as many digits as they need to
// read back unchanged. Reading accepts element names in any case and drops, without a message,
// values that do not convert and values without a key. A text is read as far as any view shows one
// (ShownText::cut): a longer value is cut where it is read, and the sets never hold it whole.
class PropertyXmlSerializer
{
public:
    // Appends a "PropertySetCollection" element holding the collection as the last child of parent.
    static void toXml(const PropertySetCollection& collection, XmlElement* parent);
    // Reads a "PropertySetCollection" element and appends its sets to collection (not emptied first).
    static void toPropertySetCollection(const XmlElement& element, PropertySetCollection* collection);

    // Writing steps; each returns the element it appended (null for an invalid value).
    static XmlElement* createAddXmlElementFromPropertySet(const PropertySet& propertySet, XmlElement* parent);
    static XmlElement* createAddXmlElementFromVariant(const Variant& variant, XmlElement* parent);
    static XmlElement* createAddXmlElementFromArrayVariant(const Variant& arrayVariant, XmlElement* parent);
    // "x y z" and "r g b" value texts.
    static String valueTextFromVec3dVariant(const Variant& variant);
    static String valueTextFromColor3fVariant(const Variant& variant);

    // Reading steps.
    static ref<PropertySet> createPropertySetFromXmlElement(const XmlElement& element);
    // The value of a value element; invalid when it does not convert.
    static Variant variantFromXmlElement(const XmlElement& element);
    static Variant arrayVariantFromXmlElement(const XmlElement& element);
    // VEC3D / COLOR3F of exactly three numbers separated by spaces; invalid otherwise.
    static Variant variantFromVec3dValueText(const String& valueText);
    static Variant variantFromColor3fValueText(const String& valueText);
};

} // namespace zrf
