#pragma once

#include "LibCore/zrfColor3f.h"
#include "LibCore/zrfString.h"
#include "LibCore/zrfVector3.h"

#include <cstdint>
#include <vector>

namespace zrf {

// Element of an XML document: named attributes of typed values, child elements and a text value.
// Elements belong to their document and stay valid until removed or until the document dies.
//
// Attribute getters take a default and an optional found flag (may be null): a missing attribute
// or an empty value gives the default with found false; a value that cannot be read gives the
// default with found true (false for the integer getters). Numbers use "." as decimal point.
class XmlElement
{
public:
    virtual ~XmlElement() {}

    // "true" or "false".
    virtual void setAttributeBool(const String& name, bool value) = 0;
    // Creates the attribute at the end, or replaces the value of an existing one in place.
    virtual void setAttributeString(const String& name, const String& value) = 0;
    // Decimal text.
    virtual void setAttributeInt(const String& name, int value) = 0;
    virtual void setAttributeInt64(const String& name, int64_t value) = 0;
    // Shortest general-format text that reads back as the same float (at most 9 digits);
    // "Undefined" for the largest finite float.
    virtual void setAttributeFloat(const String& name, float value) = 0;
    // Shortest general-format text that reads back as the same double (at most 17 digits);
    // "Undefined" for the largest double.
    virtual void setAttributeDouble(const String& name, double value) = 0;
    // x, y and z as doubles, separated by one space.
    virtual void setAttributeVector(const String& name, const Vector3<double>& value) = 0;
    // r, g and b as floats, separated by one space.
    virtual void setAttributeColor(const String& name, const Color3f& value) = 0;

    // A value starting with 1 or 0, or yes/on/true/no/off/false in any case.
    virtual bool getAttributeBool(const String& name, bool defaultValue, bool* found = nullptr) const = 0;
    // The value decoded from UTF-8 (found is true for an empty value too).
    virtual String getAttributeString(const String& name, const String& defaultValue, bool* found = nullptr) const = 0;
    // Leading decimal integer; text after it is ignored. No number or one outside the range of
    // int gives the default with found false.
    virtual int getAttributeInt(const String& name, int defaultValue, bool* found = nullptr) const = 0;
    // As getAttributeInt for signed 64-bit integers.
    virtual int64_t getAttributeInt64(const String& name, int64_t defaultValue, bool* found = nullptr) const = 0;
    // Leading number; "Undefined" gives the largest finite float.
    virtual float getAttributeFloat(const String& name, float defaultValue, bool* found = nullptr) const = 0;
    // Leading number; "Undefined" gives the largest double.
    virtual double getAttributeDouble(const String& name, double defaultValue, bool* found = nullptr) const = 0;
    // Exactly three space-separated parts, each read as a leading number (0 when there is none).
    virtual Vector3<double> getAttributeVector(const String& name, const Vector3<double>& defaultValue, bool* found = nullptr) const = 0;
    virtual Color3f getAttributeColor(const String& name, const Color3f& defaultValue, bool* found = nullptr) const = 0;
    // Appends every attribute's name and value, in attribute order.
    virtual void getAttributes(std::vector<String>* names, std::vector<String>* values) const = 0;

    // First child element, or null.
    virtual XmlElement* firstChildElement() = 0;
    virtual const XmlElement* firstChildElement() const = 0;
    // First child element of the exact name, or null.
    virtual XmlElement* firstChildElement(const String& name) = 0;
    virtual const XmlElement* firstChildElement(const String& name) const = 0;
    // Next element under the same parent, or null.
    virtual XmlElement* nextSiblingElement() = 0;
    virtual const XmlElement* nextSiblingElement() const = 0;
    // Next element of the exact name under the same parent, or null.
    virtual XmlElement* nextSiblingElement(const String& name) = 0;
    virtual const XmlElement* nextSiblingElement(const String& name) const = 0;

    // Appends a new last child element; a non-empty valueText becomes its text. Returns the child.
    virtual XmlElement* addChildElement(const String& name, const String& valueText = String()) = 0;
    // Destroys a direct child element with its subtree. False for null or for any other element.
    virtual bool removeChildElement(XmlElement* element) = 0;

    // The element name.
    virtual String name() const = 0;
    // Text of the first text child, or "".
    virtual String valueText() const = 0;
    // What any view shows of that text (ShownText::cut): of a long text only the part kept is decoded.
    virtual String shownValueText() const = 0;
    // Replaces the text of the first text child, or appends a text child after the children.
    virtual bool setValueText(const String& text) = 0;
};

} // namespace zrf
