#pragma once

#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfRef.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVariant.h"

#include <string>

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
// values that do not convert and values without a key.
class PropertyXmlSerializer
{
public:
    // Appends a "PropertySetCollection" element holding the collection as the last child of parent.
    static void toXml(const PropertySetCollection& collection, XmlElement* parent);
    // Appends to text, as UTF-8, the whole document that a new XmlDocument holding the collection below a root
    // element of that name (with an "xmlns" attribute of namespaceText when it is not empty) prints: the declaration,
    // an element a line indented by tabs, texts escaped as the document escapes them. Made straight into the text,
    // with no node per value: the text is all a large array costs. Throws std::bad_alloc when the text finds no room.
    static void appendDocumentText(const PropertySetCollection& collection, const char* rootName,
                                   const String& namespaceText, std::string* text);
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
    // The same reading steps for an element known by its name (UTF-8, up to its NUL) and its text, as a reader that
    // walks the text without a document has them: whether the name is "Array" in any letter case, and the value of a
    // value element other than an array (invalid for another name or a text that does not convert).
    static bool isArrayElementName(const char* utf8Name);
    static Variant variantFromValueText(const char* utf8Name, const String& valueText);
    // VEC3D / COLOR3F of exactly three numbers separated by spaces; invalid otherwise.
    static Variant variantFromVec3dValueText(const String& valueText);
    static Variant variantFromColor3fValueText(const String& valueText);
};

} // namespace zrf
