#include "LibIo/zrfPropertyXmlSerializer.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfStringParse.h"
#include "LibIo/zrfXmlElement.h"
#include "LibIo/zrfXmlElementImpl.h"
#include "LibIo/zrfXmlNumberText.h"

#include <cctype>
#include <cstring>
#include <string>
#include <utility>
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

// The names of the value elements, made once: an array writes one element per entry.
enum ValueElement
{
    INT_ELEMENT,
    UINT_ELEMENT,
    DOUBLE_ELEMENT,
    FLOAT_ELEMENT,
    BOOL_ELEMENT,
    VEC3D_ELEMENT,
    COLOR3F_ELEMENT,
    STRING_ELEMENT,
    ARRAY_ELEMENT,
    VALUE_ELEMENT_COUNT
};

const char* const VALUE_ELEMENT_NAMES[VALUE_ELEMENT_COUNT] = {"Int",   "UInt",    "Double", "Float", "Bool",
                                                              "Vec3d", "Color3f", "String", "Array"};

const String& valueElementName(ValueElement element)
{
    static const std::vector<String> names(VALUE_ELEMENT_NAMES, VALUE_ELEMENT_NAMES + VALUE_ELEMENT_COUNT);
    return names[element];
}

// The element a name of the stored form (UTF-8, up to its NUL) stands for, in any letter case; VALUE_ELEMENT_COUNT
// for none. An ASCII name is compared where it is stored; another is lowered as a text first, as every name was.
ValueElement valueElementOfName(const char* utf8Name)
{
    if (!utf8Name) return VALUE_ELEMENT_COUNT;
    const size_t length = std::strlen(utf8Name);
    bool ascii = true;
    for (size_t i = 0; i < length && ascii; ++i) ascii = static_cast<unsigned char>(utf8Name[i]) < 0x80;
    const String lowered = ascii ? String() : String::fromUtf8(utf8Name).toLower();
    for (int element = 0; element < VALUE_ELEMENT_COUNT; ++element)
    {
        const char* name = VALUE_ELEMENT_NAMES[element];
        if (!ascii)
        {
            if (lowered == String(name).toLower()) return static_cast<ValueElement>(element);
            continue;
        }
        size_t i = 0;
        for (; name[i] != '\0' && i < length; ++i)
        {
            if (std::tolower(static_cast<unsigned char>(utf8Name[i])) != std::tolower(static_cast<unsigned char>(name[i])))
                break;
        }
        if (name[i] == '\0' && i == length) return static_cast<ValueElement>(element);
    }
    return VALUE_ELEMENT_COUNT;
}

// The value element of an element: its name read where it is stored when it is a framework element.
ValueElement valueElementOf(const XmlElement& element)
{
    if (const XmlElementImpl* stored = dynamic_cast<const XmlElementImpl*>(&element)) return valueElementOfName(stored->Value());
    return valueElementOfName(element.name().toUtf8String().c_str());
}

// Three numbers appended to one text, each in as many digits as it needs.
template <class T, class Text>
void appendThreeNumbers(const T (&values)[3], Text text, std::string* joined)
{
    *joined += text(values[0]);
    *joined += ' ';
    *joined += text(values[1]);
    *joined += ' ';
    *joined += text(values[2]);
}

std::string doubleNumberText(double value)
{
    return XmlNumberText::fromDouble(value, kDoubleDigits);
}

std::string floatNumberText(float value)
{
    return XmlNumberText::fromFloat(value, kFloatDigits);
}

void appendVec3dText(const Variant& variant, std::string* text)
{
    const Vector3<double> v = variant.getVec3d();
    const double components[3] = {v.x(), v.y(), v.z()};
    appendThreeNumbers(components, doubleNumberText, text);
}

void appendColor3fText(const Variant& variant, std::string* text)
{
    const Color3f c = variant.getColor3f();
    const float components[3] = {c.r(), c.g(), c.b()};
    appendThreeNumbers(components, floatNumberText, text);
}

// Prints the stored form of a collection into one text as the document's printer prints the elements the
// serializer would build (a tab a level, "\n" after each line): an element without children closes itself, one
// holding only a text keeps it on its line. Each value's text is made in one reused buffer and escaped into the
// text by the document's own escaping; nothing is kept per value.
class DocumentText
{
public:
    explicit DocumentText(std::string* text) : m_text(text) {}

    void declaration()
    {
        TiXmlDeclaration("1.0", "UTF-8", "yes").Print(nullptr, 0, m_text);
        *m_text += '\n';
    }

    // "<name" and its one attribute, if any, at the depth; the caller ends the tag.
    void openTag(int depth, const char* name, const char* attributeName, const std::string& attributeValue)
    {
        m_text->append(static_cast<size_t>(depth), '\t');
        *m_text += '<';
        *m_text += name;
        if (!attributeName) return;
        *m_text += ' ';
        TiXmlAttribute(attributeName, attributeValue).Print(nullptr, 0, m_text);
    }

    // Ends an open tag whose children are to follow; returns where they start, for closeParent.
    size_t beginChildren()
    {
        *m_text += ">\n";
        return m_text->size();
    }

    // The end tag of an element whose children started at childrenStart, or the tag closed on itself when
    // none was written after all.
    void closeParent(int depth, const char* name, size_t childrenStart)
    {
        if (m_text->size() == childrenStart)
        {
            m_text->resize(childrenStart - 2);
            *m_text += " />\n";
            return;
        }
        m_text->append(static_cast<size_t>(depth), '\t');
        *m_text += "</";
        *m_text += name;
        *m_text += ">\n";
    }

    void propertySet(const PropertySet& propertySet)
    {
        openTag(2, "PropertySet", "classType", propertySet.classType().toUtf8String());
        const size_t start = beginChildren();
        for (const String& key : propertySet.allKeys())
        {
            const Variant* stored = propertySet.storedValue(key);
            if (stored && stored->isValid()) value(*stored, 3, "key", key.toUtf8String());
        }
        closeParent(2, "PropertySet", start);
    }

    void value(const Variant& variant, int depth, const char* attributeName, const std::string& key)
    {
        m_value.clear();
        ValueElement element = VALUE_ELEMENT_COUNT;
        switch (variant.type())
        {
            case Variant::INVALID: return;
            case Variant::INT:
                element = INT_ELEMENT;
                m_value = std::to_string(variant.getInt());
                break;
            case Variant::UINT:
                element = UINT_ELEMENT;
                m_value = std::to_string(variant.getUInt());
                break;
            case Variant::DOUBLE:
                element = DOUBLE_ELEMENT;
                m_value = doubleNumberText(variant.getDouble());
                break;
            case Variant::FLOAT:
                element = FLOAT_ELEMENT;
                m_value = floatNumberText(variant.getFloat());
                break;
            case Variant::BOOL:
                element = BOOL_ELEMENT;
                m_value = variant.getBool() ? "true" : "false";
                break;
            case Variant::VEC3D:
                element = VEC3D_ELEMENT;
                appendVec3dText(variant, &m_value);
                break;
            case Variant::COLOR3F:
                element = COLOR3F_ELEMENT;
                appendColor3fText(variant, &m_value);
                break;
            case Variant::STRING:
                element = STRING_ELEMENT;
                m_value = variant.getString().toUtf8String();
                break;
            case Variant::ARRAY:
            {
                const char* name = VALUE_ELEMENT_NAMES[ARRAY_ELEMENT];
                openTag(depth, name, attributeName, key);
                const size_t start = beginChildren();
                for (const Variant& entry : variant.arrayElements())
                {
                    if (entry.isValid()) value(entry, depth + 1, nullptr, std::string());
                }
                closeParent(depth, name, start);
                return;
            }
        }
        if (element == VALUE_ELEMENT_COUNT) return;

        const char* name = VALUE_ELEMENT_NAMES[element];
        openTag(depth, name, attributeName, key);
        if (m_value.empty())
        {
            *m_text += " />\n";
            return;
        }
        *m_text += '>';
        TiXmlBase::EncodeString(m_value, m_text);
        *m_text += "</";
        *m_text += name;
        *m_text += ">\n";
    }

private:
    std::string* m_text;
    std::string m_value;
};

// The three numbers of "x y z" (the runs between spaces that are not empty), each read where the text stores it by
// parse (String::toDouble or String::toFloat of the run): false unless there are exactly three and all parse.
template <class T, class Parse>
bool threeNumbersOfText(const String& valueText, T (&values)[3], Parse parse)
{
    size_t count = 0;
    bool parsed = true;
    const size_t fields = forEachTextField(valueText.c_str(), valueText.size(), L' ', [&](const wchar_t* field, size_t length) {
        if (count == 3) return false;
        values[count++] = parse(field, length, &parsed);
        return parsed;
    });
    return parsed && fields == 3;
}

// The value of a value element of the kind other than an array with the text; invalid when it does not convert.
Variant variantOfValueText(ValueElement kind, const String& text)
{
    bool ok = false;
    switch (kind)
    {
        case INT_ELEMENT:
        {
            const int value = text.toInt(&ok);
            return ok ? Variant(value) : Variant();
        }
        case UINT_ELEMENT:
        {
            const unsigned int value = text.toUInt(&ok);
            return ok ? Variant(value) : Variant();
        }
        case DOUBLE_ELEMENT:
        {
            const double value = text.toDouble(&ok);
            return ok ? Variant(value) : Variant();
        }
        case FLOAT_ELEMENT:
        {
            const float value = text.toFloat(&ok);
            return ok ? Variant(value) : Variant();
        }
        case BOOL_ELEMENT: return Variant(text.toLower() == String("true"));
        case VEC3D_ELEMENT: return PropertyXmlSerializer::variantFromVec3dValueText(text);
        case COLOR3F_ELEMENT: return PropertyXmlSerializer::variantFromColor3fValueText(text);
        case STRING_ELEMENT: return Variant(text);
        default: return Variant();
    }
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

void PropertyXmlSerializer::appendDocumentText(const PropertySetCollection& collection, const char* rootName,
                                               const String& namespaceText, std::string* text)
{
    ZRF_ASSERT_RETURN(rootName && text);
    DocumentText document(text);
    document.declaration();
    document.openTag(0, rootName, namespaceText.isEmpty() ? nullptr : "xmlns", namespaceText.toUtf8String());
    const size_t rootStart = document.beginChildren();
    document.openTag(1, "PropertySetCollection", nullptr, std::string());
    const size_t start = document.beginChildren();
    for (size_t i = 0; i < collection.count(); ++i)
    {
        const PropertySet* ps = collection.propertySet(i);
        ZRF_ASSERT(ps);
        if (ps) document.propertySet(*ps);
    }
    document.closeParent(1, "PropertySetCollection", start);
    document.closeParent(0, rootName, rootStart);
}

XmlElement* PropertyXmlSerializer::createAddXmlElementFromPropertySet(const PropertySet& propertySet, XmlElement* parent)
{
    ZRF_ASSERT_RETURN_VALUE(parent, nullptr);
    XmlElement* xmlPropSet = parent->addChildElement(String("PropertySet"), String());
    ZRF_ASSERT_RETURN_VALUE(xmlPropSet, nullptr);
    xmlPropSet->setAttributeString(String("classType"), propertySet.classType());

    // Each value written from where the set stores it: an array is not copied before its elements are written.
    const std::vector<String> keys = propertySet.allKeys();
    for (const String& key : keys)
    {
        const Variant* value = propertySet.storedValue(key);
        if (!value || !value->isValid()) continue;
        XmlElement* xmlKeyValueElement = createAddXmlElementFromVariant(*value, xmlPropSet);
        ZRF_ASSERT(xmlKeyValueElement);
        if (xmlKeyValueElement) xmlKeyValueElement->setAttributeString(String("key"), key);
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
        case Variant::INT: return parent->addChildElement(valueElementName(INT_ELEMENT), String(variant.getInt()));
        case Variant::UINT: return parent->addChildElement(valueElementName(UINT_ELEMENT), String(variant.getUInt()));
        case Variant::DOUBLE: return parent->addChildElement(valueElementName(DOUBLE_ELEMENT), doubleText(variant.getDouble()));
        case Variant::FLOAT:
            return parent->addChildElement(valueElementName(FLOAT_ELEMENT),
                                           String(XmlNumberText::fromFloat(variant.getFloat(), kFloatDigits)));
        case Variant::BOOL:
            return parent->addChildElement(valueElementName(BOOL_ELEMENT), String(variant.getBool() ? "true" : "false"));
        case Variant::VEC3D: return parent->addChildElement(valueElementName(VEC3D_ELEMENT), valueTextFromVec3dVariant(variant));
        case Variant::COLOR3F:
            return parent->addChildElement(valueElementName(COLOR3F_ELEMENT), valueTextFromColor3fVariant(variant));
        case Variant::STRING: return parent->addChildElement(valueElementName(STRING_ELEMENT), variant.getString());
        case Variant::ARRAY: return createAddXmlElementFromArrayVariant(variant, parent);
    }

    ZRF_FAIL_MSG("Unhandled variant type");
    return nullptr;
}

XmlElement* PropertyXmlSerializer::createAddXmlElementFromArrayVariant(const Variant& arrayVariant, XmlElement* parent)
{
    ZRF_ASSERT_RETURN_VALUE(arrayVariant.type() == Variant::ARRAY, nullptr);
    ZRF_ASSERT_RETURN_VALUE(parent, nullptr);

    XmlElement* xmlArray = parent->addChildElement(valueElementName(ARRAY_ELEMENT), String());
    for (const Variant& element : arrayVariant.arrayElements())
    {
        if (element.isValid()) createAddXmlElementFromVariant(element, xmlArray);
    }
    return xmlArray;
}

String PropertyXmlSerializer::valueTextFromVec3dVariant(const Variant& variant)
{
    ZRF_ASSERT_RETURN_VALUE(variant.type() == Variant::VEC3D, String());
    std::string text;
    appendVec3dText(variant, &text);
    return String(text);
}

String PropertyXmlSerializer::valueTextFromColor3fVariant(const Variant& variant)
{
    ZRF_ASSERT_RETURN_VALUE(variant.type() == Variant::COLOR3F, String());
    std::string text;
    appendColor3fText(variant, &text);
    return String(text);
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
    // The name compared where the element stores it, and the text read once: an array reads one element per entry.
    const ValueElement kind = valueElementOf(element);

    if (kind == ARRAY_ELEMENT) return arrayVariantFromXmlElement(element);
    if (kind == VALUE_ELEMENT_COUNT) return Variant();
    return variantOfValueText(kind, element.valueText());
}

bool PropertyXmlSerializer::isArrayElementName(const char* utf8Name)
{
    return valueElementOfName(utf8Name) == ARRAY_ELEMENT;
}

Variant PropertyXmlSerializer::variantFromValueText(const char* utf8Name, const String& valueText)
{
    return variantOfValueText(valueElementOfName(utf8Name), valueText);
}

Variant PropertyXmlSerializer::arrayVariantFromXmlElement(const XmlElement& xmlArrayVariantElement)
{
    // The name read where it is stored (an array of pairs reads one array per entry); the failure reports the
    // condition in the terms of the element's lower-cased name.
    if (valueElementOf(xmlArrayVariantElement) != ARRAY_ELEMENT)
    {
        Assert::handleFailedAssert(__FILE__, __LINE__, "xmlArrayVariantElement.name().toLower() == String(\"array\")",
                                   nullptr);
        return Variant();
    }

    // The elements are taken into the array as they were read, not copied again.
    std::vector<Variant> elements;
    for (const XmlElement* child = xmlArrayVariantElement.firstChildElement(); child; child = child->nextSiblingElement())
    {
        Variant value = variantFromXmlElement(*child);
        if (value.isValid()) elements.push_back(std::move(value));
    }
    return Variant(std::move(elements));
}

Variant PropertyXmlSerializer::variantFromVec3dValueText(const String& valueText)
{
    double c[3];
    if (!threeNumbersOfText(valueText, c, parseDoubleText)) return Variant();
    return Variant(Vector3<double>(c[0], c[1], c[2]));
}

Variant PropertyXmlSerializer::variantFromColor3fValueText(const String& valueText)
{
    float c[3];
    if (!threeNumbersOfText(valueText, c, parseFloatText)) return Variant();
    return Variant(Color3f(c[0], c[1], c[2]));
}

} // namespace zrf
