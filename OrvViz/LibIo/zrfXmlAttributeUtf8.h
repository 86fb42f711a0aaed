#pragma once

#include <string>

namespace zrf {

class String;
class XmlElement;

// The stored UTF-8 bytes of the element's attribute, valid while the element is unchanged; null when the
// attribute is missing. Lets a reader of a long value decode it once, into its own string, where
// getAttributeString() would hand it a framework string to copy again.
const std::string* xmlAttributeUtf8(const XmlElement& element, const String& name);

} // namespace zrf
