#include "LibIo/zrfPropertyXmlSerializer.h"

#include "LibCore/zrfAssert.h"
#include "LibIo/zrfXmlElement.h"
#include "LibIo/zrfXmlNumberText.h"

#include <vector>

namespace zrf {

namespace {

// Significant digits tried first; more are used when a value needs them to read back unchanged.
const int kDoubleDigits = 15;
const int kFloatDigits = 6;

String doubleText(double value)
{
    return String(XmlNumberText::fromDouble(value, kDoubleDigits));
}

String floatText(float value)
{
    return String(XmlNumberText::fromFloat(value, kFloatDigits));
}

} // namespace

void PropertyXmlSerializer::toXml(const PropertySetCollection& collection, XmlElement* parent)
{
    ZRF_ASSERT_RETURN(parent);
    XmlElement* xmlPropSetColl = parent->addChildElement(String("PropertySetCollection"), String());
    ZRF_ASSERT_RETURN(xmlPropSetColl);

    for (size_t i = 0; i < collection.count(); ++i)
    {
        const PropertySet* ps = collection.propertySet(i);
        ZRF_ASSERT(ps);
        if (ps) createAddXmlElementFromPropertySet(*ps, xmlPropSetColl);
    }
}

XmlElement* PropertyXmlSerializer::createAddXmlElementFromPropertySet(const PropertySet& propertySet, XmlElement* parent)
{
    ZRF_ASSERT_RETURN_VALUE(parent, nullptr);
    XmlElement* xmlPropSet = parent->addChildElement(String("PropertySet"), String());
    ZRF_ASSERT_RETURN_VALUE(xmlPropSet, nullptr);
    xmlPropSet->setAttributeString(String("classType"), propertySet.classType());

    const std::vector<String> keys = propertySet.allKeys();
    const std::vector<Variant> values = propertySet.allValues();
    const size_t numKeyValues = keys.size();
    ZRF_ASSERT_RETURN_VALUE(numKeyValues == values.size(), xmlPropSet);

    for (size_t i = 0; i < numKeyValues; ++i)
    {
        if (!values[i].isValid()) continue;
        XmlElement* xmlKeyValueElement = createAddXmlElementFromVariant(values[i], xmlPropSet);
        ZRF_ASSERT(xmlKeyValueElement);
        if (xmlKeyValueElement) xmlKeyValueElement->setAttributeString(String("key"), keys[i]);
    }
    return xmlPropSet;
}

XmlElement* PropertyXmlSerializer::createAddXmlElementFromVariant(const Variant& variant, XmlElement* parent)
{
    ZRF_ASSERT(variant.isValid());
    ZRF_ASSERT_RETURN_VALUE(parent, nullptr);

    switch (variant.type())
    {
        case Variant::INVALID: return nullptr;
        case Variant::INT: return parent->addChildElement(String("Int"), String(variant.getInt()));
        case Variant::UINT: return parent->addChildElement(String("UInt"), String(variant.getUInt()));
        case Variant::DOUBLE: return parent->addChildElement(String("Double"), doubleText(variant.getDouble()));
        case Variant::FLOAT: return parent->addChildElement(String("Float"), floatText(variant.getFloat()));
        case Variant::BOOL: return parent->addChildElement(String("Bool"), String(variant.getBool() ? "true" : "false"));
        case Variant::VEC3D: return parent->addChildElement(String("Vec3d"), valueTextFromVec3dVariant(variant));
        case Variant::COLOR3F: return parent->addChildElement(String("Color3f"), valueTextFromColor3fVariant(variant));
        case Variant::STRING: return parent->addChildElement(String("String"), variant.getString());
        case Variant::ARRAY: return createAddXmlElementFromArrayVariant(variant, parent);
    }

    ZRF_FAIL_MSG("Unhandled variant type");
    return nullptr;
}

XmlElement* PropertyXmlSerializer::createAddXmlElementFromArrayVariant(const Variant& arrayVariant, XmlElement* parent)
{
    ZRF_ASSERT_RETURN_VALUE(arrayVariant.type() == Variant::ARRAY, nullptr);
    ZRF_ASSERT_RETURN_VALUE(parent, nullptr);

    XmlElement* xmlArray = parent->addChildElement(String("Array"), String());
    const std::vector<Variant> elements = arrayVariant.getArray();
    for (const Variant& element : elements)
    {
        if (element.isValid()) createAddXmlElementFromVariant(element, xmlArray);
    }
    return xmlArray;
}

String PropertyXmlSerializer::valueTextFromVec3dVariant(const Variant& variant)
{
    ZRF_ASSERT_RETURN_VALUE(variant.type() == Variant::VEC3D, String());
    const Vector3<double> v = variant.getVec3d();
    return doubleText(v.x()) + " " + doubleText(v.y()) + " " + doubleText(v.z());
}

String PropertyXmlSerializer::valueTextFromColor3fVariant(const Variant& variant)
{
    ZRF_ASSERT_RETURN_VALUE(variant.type() == Variant::COLOR3F, String());
    const Color3f c = variant.getColor3f();
    return floatText(c.r()) + " " + floatText(c.g()) + " " + floatText(c.b());
}

void PropertyXmlSerializer::toPropertySetCollection(const XmlElement& element, PropertySetCollection* collection)
{
    ZRF_ASSERT_RETURN(element.name() == String("PropertySetCollection"));
    ZRF_ASSERT_RETURN(collection);

    const String propertySetName("PropertySet");
    for (const XmlElement* child = element.firstChildElement(propertySetName); child; child = child->nextSiblingElement(propertySetName))
    {
        ref<PropertySet> ps = createPropertySetFromXmlElement(*child);
        if (ps.notNull()) collection->addPropertySet(ps.p());
    }
}

ref<PropertySet> PropertyXmlSerializer::createPropertySetFromXmlElement(const XmlElement& element)
{
    ZRF_ASSERT_RETURN_VALUE(element.name() == String("PropertySet"), ref<PropertySet>());

    const String classType = element.getAttributeString(String("classType"), String());
    ref<PropertySet> ps = new PropertySet(classType);

    const String keyName("key");
    for (const XmlElement* child = element.firstChildElement(); child; child = child->nextSiblingElement())
    {
        Variant value = variantFromXmlElement(*child);
        if (!value.isValid()) continue;
        const String key = child->getAttributeString(keyName, String());
        if (!key.isEmpty()) ps->setValue(key, std::move(value));
    }
    return ps;
}

Variant PropertyXmlSerializer::variantFromXmlElement(const XmlElement& element)
{
    const String name = element.name().toLower();

    if (name == String("array")) return arrayVariantFromXmlElement(element);

    // A value is taken as far as any view shows a text (a title or a label); a longer one is cut here, where it
    // enters, and is never decoded or copied whole. A number, colour or name is far shorter than the cut.
    const String text = element.shownValueText();
    bool ok = false;
    if (name == String("int"))
    {
        const int value = text.toInt(&ok);
        return ok ? Variant(value) : Variant();
    }
    if (name == String("uint"))
    {
        const unsigned int value = text.toUInt(&ok);
        return ok ? Variant(value) : Variant();
    }
    if (name == String("double"))
    {
        const double value = text.toDouble(&ok);
        return ok ? Variant(value) : Variant();
    }
    if (name == String("float"))
    {
        const float value = text.toFloat(&ok);
        return ok ? Variant(value) : Variant();
    }
    if (name == String("bool")) return Variant(text.toLower() == String("true"));
    if (name == String("vec3d")) return variantFromVec3dValueText(text);
    if (name == String("color3f")) return variantFromColor3fValueText(text);
    if (name == String("string")) return Variant(text);

    return Variant();
}

Variant PropertyXmlSerializer::arrayVariantFromXmlElement(const XmlElement& xmlArrayVariantElement)
{
    ZRF_ASSERT_RETURN_VALUE(xmlArrayVariantElement.name().toLower() == String("array"), Variant());

    std::vector<Variant> elements;
    for (const XmlElement* child = xmlArrayVariantElement.firstChildElement(); child; child = child->nextSiblingElement())
    {
        Variant value = variantFromXmlElement(*child);
        if (value.isValid()) elements.push_back(std::move(value));
    }
    return Variant(elements);
}

Variant PropertyXmlSerializer::variantFromVec3dValueText(const String& valueText)
{
    const std::vector<String> parts = valueText.split(String(" "));
    if (parts.size() != 3) return Variant();

    double c[3];
    for (size_t i = 0; i < 3; ++i)
    {
        bool ok = false;
        c[i] = parts[i].toDouble(&ok);
        if (!ok) return Variant();
    }
    return Variant(Vector3<double>(c[0], c[1], c[2]));
}

Variant PropertyXmlSerializer::variantFromColor3fValueText(const String& valueText)
{
    const std::vector<String> parts = valueText.split(String(" "));
    if (parts.size() != 3) return Variant();

    float c[3];
    for (size_t i = 0; i < 3; ++i)
    {
        bool ok = false;
        c[i] = parts[i].toFloat(&ok);
        if (!ok) return Variant();
    }
    return Variant(Color3f(c[0], c[1], c[2]));
}

} // namespace zrf
