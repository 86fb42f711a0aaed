#pragma once

namespace zrf {

// Measures how deeply the elements of XML text nest, the way TinyXML will read it, without
// recursion. TinyXML parses, prints, copies and destroys element trees recursively, so text that
// nests too deeply must be refused before it is parsed.
class XmlNestingCheck
{
public:
    // Whether no element of the NUL-terminated text lies more than maxDepth levels deep (the root
    // is level 1). Stops early once the limit is passed. Text that TinyXML cannot parse is measured
    // up to the point where TinyXML gives up.
    static bool isWithinDepth(const char* text, int maxDepth);
};

} // namespace zrf
