/*
 * Implements the element interface directly on a TinyXML node, so attribute values and texts live
 * as UTF-8 strings in the tree and are converted at each typed call. Setters format a value and
 * store it through SetAttribute. Typed getters fetch the stored string through rawAttribute, which
 * also reports the read, and then hand it to a parser that settles the default and the found flag.
 * Navigation casts TinyXML pointers back to this class, which holds because the tree is built from
 * nodes of this class. Content parsed elsewhere therefore enters through takeElementChild, which
 * makes new nodes and swaps the long strings into them.
 */
#include "LibIo/zrfXmlElementImpl.h"

#include "LibCore/zrfCLocale.h"
#include "LibCore/zrfWorkCounter.h"
#include "LibIo/zrfXmlAttributeUtf8.h"
#include "LibIo/zrfXmlNumberText.h"
#include "LibIo/zrfXmlReadObserver.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace zrf {

namespace {

// Shared by the writers and the readers of the largest float and double, and matched exactly,
// including case. Changing it would make values in existing documents unreadable.
const char* const kUndefinedText = "Undefined";

std::string utf8(const String& text)
{
    return text.toUtf8String();
}

// Reads a leading signed decimal integer after white space. False when there is no number or it
// lies outside [minValue, maxValue].
bool parseInteger(const std::string& text, long long minValue, long long maxValue, long long* value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an older ERANGE would
    // otherwise reject a good number.
    errno = 0;
    const long long parsed = strtoll(begin, &end, 10);
    if (end == begin) return false;
    // With the full 64-bit limits the two comparisons cannot fail, since strtoll clamps to those
    // limits; there ERANGE alone reveals the overflow. The output stays unwritten on failure.
    if (errno == ERANGE || parsed < minValue || parsed > maxValue) return false;
    *value = parsed;
    return true;
}

// Reads a leading floating-point number (strtod in the "C" locale). False when there is none.
// overflow, when given, tells whether the number lay beyond the double range.
bool parseDouble(const std::string& text, double* value, bool* overflow = nullptr)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    // The fixed locale keeps "." as the decimal point; under a process locale with a decimal
    // comma, plain strtod would read "1.5" as 1.
    const double parsed = strtod_l(begin, &end, cLocale());
    if (end == begin) return false;
    // ERANGE may also be set for underflow, where the result is tiny or zero, so infinity is
    // required too. The literal text "inf" gives infinity without ERANGE and does not count as
    // overflow.
    if (overflow) *overflow = errno == ERANGE && std::isinf(parsed);
    *value = parsed;
    return true;
}

// Splits at spaces; true with the three components read by strtod ("C" locale) when there are
// exactly three parts (a part without a number gives 0).
// Three numbers parted by blanks; a text of any other count of words is none, found without copying its words
// (an attribute may hold megabytes).
bool parseTriple(const std::string& text, double components[3])
{
    // Only the space character separates parts: "  1 2  3 " gives "1", "2" and "3", while a tab
    // stays inside its part.
    std::string parts[3];
    size_t count = 0;
    size_t start = text.find_first_not_of(' ');
    while (start != std::string::npos)
    {
        // Getting here with three parts stored means a fourth has begun, so "1 2 3 4" is refused
        // without looking at the rest.
        if (count == 3) return false;
        const size_t end = text.find(' ', start);
        parts[count++] = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (end == std::string::npos) break;
        // Trailing spaces give npos here, which ends the loop without counting an empty part.
        start = text.find_first_not_of(' ', end);
    }
    if (count != 3) return false;
    // Runs after the count is known to be three, so the caller's array is untouched on failure. "1
    // x 3" gives 1, 0, 3.
    for (size_t i = 0; i < 3; ++i) components[i] = strtod_l(parts[i].c_str(), nullptr, cLocale());
    return true;
}

} // namespace

XmlElementImpl::XmlElementImpl(const std::string& utf8Name)
    : TiXmlElement(utf8Name)
{
}

// Attributes and child nodes are freed by the TinyXML base class.
XmlElementImpl::~XmlElementImpl() = default;

// An unchecked downcast, which also adjusts the address because TiXmlElement is the second base;
// null stays null. Passing an element that TinyXML's own parser created is undefined behaviour, as
// such a node is a plain TiXmlElement.
XmlElementImpl* XmlElementImpl::fromTiXml(TiXmlElement* element)
{
    return static_cast<XmlElementImpl*>(element);
}

const XmlElementImpl* XmlElementImpl::fromTiXml(const TiXmlElement* element)
{
    return static_cast<const XmlElementImpl*>(element);
}

// The read is reported before the lookup, so asking for a missing attribute is reported as well.
// The result points into the element's own storage: it is null when the attribute is missing, and
// changing or removing the attribute affects it.
const std::string* XmlElementImpl::rawAttribute(const String& name) const
{
    const std::string key = utf8(name);
    xmlNoteAttributeRead(*this, key);
    return Attribute(key);
}

const std::string* xmlAttributeUtf8(const XmlElement& element, const String& name)
{
    // Every element of a framework document is of this class.
    return static_cast<const XmlElementImpl&>(element).rawAttribute(name);
}

const TiXmlElement* xmlParsedElement(const XmlElement& element)
{
    return &static_cast<const XmlElementImpl&>(element);
}

// Only the first character is tested for digits, so "10" is true and "0.5" is false. The words
// must match as a whole: " true" with its leading space gives the default, with found true.
bool xmlBoolFromUtf8(const std::string* text, bool defaultValue, bool* found)
{
    if (found) *found = false;
    if (!text || text->empty()) return defaultValue;
    if (found) *found = true;

    const char* value = text->c_str();
    if (value[0] == '1') return true;
    if (value[0] == '0') return false;
    if (strcasecmp(value, "yes") == 0 || strcasecmp(value, "on") == 0 || strcasecmp(value, "true") == 0) return true;
    if (strcasecmp(value, "no") == 0 || strcasecmp(value, "off") == 0 || strcasecmp(value, "false") == 0) return false;
    return defaultValue;
}

// found turns true only after a successful parse, unlike in the bool and float readers. "12px"
// gives 12; "3000000000" exceeds INT_MAX and gives the default with found false.
int xmlIntFromUtf8(const std::string* text, int defaultValue, bool* found)
{
    if (found) *found = false;
    if (!text || text->empty()) return defaultValue;

    long long value = 0;
    if (!parseInteger(*text, INT_MIN, INT_MAX, &value)) return defaultValue;
    if (found) *found = true;
    return static_cast<int>(value);
}

float xmlFloatFromUtf8(const std::string* text, float defaultValue, bool* found)
{
    if (found) *found = false;
    if (!text || text->empty()) return defaultValue;
    if (found) *found = true;

    if (*text == kUndefinedText) return FLT_MAX;
    double value = 0.0;
    bool overflow = false;
    if (!parseDouble(*text, &value, &overflow)) return defaultValue;
    // Beyond the float range the conversion is undefined: unusable, like an out-of-range integer.
    if (overflow || (std::isfinite(value) && std::fabs(value) > static_cast<double>(FLT_MAX))) return defaultValue;
    return static_cast<float>(value);
}

void XmlElementImpl::setAttributeBool(const String& name, bool value)
{
    SetAttribute(utf8(name), std::string(value ? "true" : "false"));
}

void XmlElementImpl::setAttributeString(const String& name, const String& value)
{
    SetAttribute(utf8(name), utf8(value));
}

void XmlElementImpl::setAttributeInt(const String& name, int value)
{
    SetAttribute(utf8(name), std::to_string(value));
}

void XmlElementImpl::setAttributeInt64(const String& name, int64_t value)
{
    SetAttribute(utf8(name), std::to_string(static_cast<long long>(value)));
}

void XmlElementImpl::setAttributeFloat(const String& name, float value)
{
    SetAttribute(utf8(name), value == FLT_MAX ? std::string(kUndefinedText) : XmlNumberText::fromFloat(value, 6));
}

void XmlElementImpl::setAttributeDouble(const String& name, double value)
{
    SetAttribute(utf8(name), value == DBL_MAX ? std::string(kUndefinedText) : XmlNumberText::fromDouble(value, 6));
}

// Components are written as plain numbers, without the special word for the largest double, which
// parseTriple would read as 0.
void XmlElementImpl::setAttributeVector(const String& name, const Vector3<double>& value)
{
    const std::string text = XmlNumberText::fromDouble(value.x(), 6) + " " + XmlNumberText::fromDouble(value.y(), 6) + " " + XmlNumberText::fromDouble(value.z(), 6);
    SetAttribute(utf8(name), text);
}

void XmlElementImpl::setAttributeColor(const String& name, const Color3f& value)
{
    const std::string text = XmlNumberText::fromFloat(value.r(), 6) + " " + XmlNumberText::fromFloat(value.g(), 6) + " " + XmlNumberText::fromFloat(value.b(), 6);
    SetAttribute(utf8(name), text);
}

bool XmlElementImpl::getAttributeBool(const String& name, bool defaultValue, bool* found) const
{
    return xmlBoolFromUtf8(rawAttribute(name), defaultValue, found);
}

String XmlElementImpl::getAttributeString(const String& name, const String& defaultValue, bool* found) const
{
    if (found) *found = false;
    const std::string* text = rawAttribute(name);
    if (!text) return defaultValue;
    if (found) *found = true;
    return String::fromUtf8(*text);
}

int XmlElementImpl::getAttributeInt(const String& name, int defaultValue, bool* found) const
{
    return xmlIntFromUtf8(rawAttribute(name), defaultValue, found);
}

int64_t XmlElementImpl::getAttributeInt64(const String& name, int64_t defaultValue, bool* found) const
{
    if (found) *found = false;
    const std::string* text = rawAttribute(name);
    if (!text || text->empty()) return defaultValue;

    long long value = 0;
    if (!parseInteger(*text, LLONG_MIN, LLONG_MAX, &value)) return defaultValue;
    if (found) *found = true;
    return static_cast<int64_t>(value);
}

float XmlElementImpl::getAttributeFloat(const String& name, float defaultValue, bool* found) const
{
    return xmlFloatFromUtf8(rawAttribute(name), defaultValue, found);
}

double XmlElementImpl::getAttributeDouble(const String& name, double defaultValue, bool* found) const
{
    if (found) *found = false;
    const std::string* text = rawAttribute(name);
    if (!text || text->empty()) return defaultValue;
    if (found) *found = true;

    if (*text == kUndefinedText) return DBL_MAX;
    double value = 0.0;
    if (!parseDouble(*text, &value)) return defaultValue;
    return value;
}

// found is set before the text is split, so "1 2" gives the default with found true.
Vector3<double> XmlElementImpl::getAttributeVector(const String& name, const Vector3<double>& defaultValue, bool* found) const
{
    if (found) *found = false;
    const std::string* text = rawAttribute(name);
    if (!text || text->empty()) return defaultValue;
    if (found) *found = true;

    double c[3];
    if (!parseTriple(*text, c)) return defaultValue;
    return Vector3<double>(c[0], c[1], c[2]);
}

Color3f XmlElementImpl::getAttributeColor(const String& name, const Color3f& defaultValue, bool* found) const
{
    if (found) *found = false;
    const std::string* text = rawAttribute(name);
    if (!text || text->empty()) return defaultValue;
    if (found) *found = true;

    double c[3];
    if (!parseTriple(*text, c)) return defaultValue;
    return Color3f(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]));
}

// Either list may be null and is then skipped. Existing entries are kept, and this walk bypasses
// rawAttribute, so it reports no attribute reads.
void XmlElementImpl::getAttributes(std::vector<String>* names, std::vector<String>* values) const
{
    for (const TiXmlAttribute* attribute = FirstAttribute(); attribute; attribute = attribute->Next())
    {
        if (names) names->push_back(String::fromUtf8(attribute->NameTStr()));
        if (values) values->push_back(String::fromUtf8(attribute->ValueStr()));
    }
}

XmlElement* XmlElementImpl::firstChildElement()
{
    WorkCounter::add(1);
    return fromTiXml(FirstChildElement());
}

const XmlElement* XmlElementImpl::firstChildElement() const
{
    WorkCounter::add(1);
    return fromTiXml(FirstChildElement());
}

// The key is converted to UTF-8 because TinyXML compares the stored bytes. The named lookup
// reports the element and key to the read observer, where the unnamed one adds to the work
// counter.
XmlElement* XmlElementImpl::firstChildElement(const String& name)
{
    const std::string key = utf8(name);
    xmlNoteChildRead(*this, key);
    return fromTiXml(FirstChildElement(key));
}

const XmlElement* XmlElementImpl::firstChildElement(const String& name) const
{
    const std::string key = utf8(name);
    xmlNoteChildRead(*this, key);
    return fromTiXml(FirstChildElement(key));
}

XmlElement* XmlElementImpl::nextSiblingElement()
{
    WorkCounter::add(1);
    return fromTiXml(NextSiblingElement());
}

const XmlElement* XmlElementImpl::nextSiblingElement() const
{
    WorkCounter::add(1);
    return fromTiXml(NextSiblingElement());
}

XmlElement* XmlElementImpl::nextSiblingElement(const String& name)
{
    WorkCounter::add(1);
    return fromTiXml(NextSiblingElement(utf8(name)));
}

const XmlElement* XmlElementImpl::nextSiblingElement(const String& name) const
{
    WorkCounter::add(1);
    return fromTiXml(NextSiblingElement(utf8(name)));
}

// The parent owns the child once it is linked, so callers must not delete the returned pointer. An
// empty valueText leaves the child with no text node at all.
XmlElement* XmlElementImpl::addChildElement(const String& name, const String& valueText)
{
    XmlElementImpl* child = new XmlElementImpl(utf8(name));
    if (!valueText.isEmpty()) child->setValueText(valueText);
    LinkEndChild(child);
    return child;
}

bool XmlElementImpl::removeChildElement(XmlElement* element)
{
    XmlElementImpl* child = dynamic_cast<XmlElementImpl*>(element);
    // The parent test refuses a grandchild or an element from another tree, which RemoveChild must
    // not be given. After success the caller's pointer dangles.
    if (!child || child->Parent() != this) return false;
    return RemoveChild(child);
}

String XmlElementImpl::name() const
{
    return String::fromUtf8(ValueStr());
}

// Texts are not joined: for content "a", a child element, then "c", the result is "a". Text inside
// child elements is not searched.
String XmlElementImpl::valueText() const
{
    xmlNoteTextRead(*this);
    for (const TiXmlNode* node = FirstChild(); node; node = node->NextSibling())
    {
        if (const TiXmlText* text = node->ToText()) return String::fromUtf8(text->ValueStr());
    }
    return String();
}

// Later text children stay as they are, and a replaced CDATA node remains CDATA. Setting an empty
// string keeps or creates an empty text node rather than removing it.
bool XmlElementImpl::setValueText(const String& text)
{
    for (TiXmlNode* node = FirstChild(); node; node = node->NextSibling())
    {
        if (TiXmlText* textNode = node->ToText())
        {
            textNode->SetValue(utf8(text));
            return true;
        }
    }
    LinkEndChild(new TiXmlText(utf8(text)));
    return true;
}

void XmlElementImpl::takeAttributesAndText(TiXmlElement& source)
{
    // TinyXML hands out its strings only for reading; they belong to the parsed tree, which is not const.
    for (TiXmlAttribute* attribute = source.FirstAttribute(); attribute; attribute = attribute->Next())
    {
        std::string& value = const_cast<std::string&>(attribute->ValueStr());
        // SetAttribute returns no node, so a changed last attribute is the sign that a new one was
        // appended. Storing an empty string first keeps that step cheap; the real value is then
        // swapped in. If the name existed, the last node is unchanged and the value is copied in
        // place.
        const TiXmlAttribute* const last = LastAttribute();
        SetAttribute(attribute->NameTStr(), std::string());
        TiXmlAttribute* const added = LastAttribute();
        if (added != last) const_cast<std::string&>(added->ValueStr()).swap(value);
        else SetAttribute(attribute->NameTStr(), value); // an attribute of that name was there already
    }
    for (TiXmlNode* node = source.FirstChild(); node; node = node->NextSibling())
    {
        if (TiXmlText* text = node->ToText())
        {
            TiXmlText* taken = new TiXmlText(std::string());
            const_cast<std::string&>(taken->ValueStr()).swap(const_cast<std::string&>(text->ValueStr()));
            // Carries the flag over so that the text is still written as a CDATA section when the
            // document is saved.
            taken->SetCDATA(text->CDATA());
            LinkEndChild(taken);
        }
    }
}

// Texts are taken before child elements, so "a", an element, then "c" becomes "a", "c", element;
// comments are dropped. The recursion is bounded by maxDepth: a source with one level of children
// needs 2, because with 1 the call for its first child gets 0 and fails.
bool XmlElementImpl::takeElementChild(TiXmlElement& source, int maxDepth)
{
    if (maxDepth < 1) return false;

    XmlElementImpl* child = new XmlElementImpl(source.ValueStr());
    // Linking before the recursion gives the new node an owner at once, so nothing leaks on
    // failure. The part built so far then stays in this element, and its strings are already gone
    // from source.
    LinkEndChild(child);
    child->takeAttributesAndText(source);
    for (TiXmlElement* element = source.FirstChildElement(); element; element = element->NextSiblingElement())
    {
        if (!child->takeElementChild(*element, maxDepth - 1)) return false;
    }
    return true;
}

} // namespace zrf
