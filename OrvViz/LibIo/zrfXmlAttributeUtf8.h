#pragma once

#include <string>

class TiXmlElement;

namespace zrf {

class String;
class XmlElement;

// The stored UTF-8 bytes of the element's attribute, valid while the element is unchanged; null when the
// attribute is missing. Lets a reader of a long value decode it once, into its own string, where
// getAttributeString() would hand it a framework string to copy again.
const std::string* xmlAttributeUtf8(const XmlElement& element, const String& name);

// The parsed element behind a framework element, for a reader that walks the elements it parsed itself and those of
// a framework document the same way.
const TiXmlElement* xmlParsedElement(const XmlElement& element);

// XmlElement::getAttributeBool(), getAttributeInt() and getAttributeFloat() on an attribute's stored UTF-8 bytes
// (null when the attribute is missing): the same values, defaults and found flags.
bool xmlBoolFromUtf8(const std::string* text, bool defaultValue, bool* found = nullptr);
int xmlIntFromUtf8(const std::string* text, int defaultValue, bool* found = nullptr);
float xmlFloatFromUtf8(const std::string* text, float defaultValue, bool* found = nullptr);

} // namespace zrf
