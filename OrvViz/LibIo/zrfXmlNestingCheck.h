#pragma once

#include <cstddef>

namespace zrf {

// Receives the steps of a walk over XML text (see XmlNestingCheck::walk). Returning false from
// either call stops the walk.
class XmlWalkVisitor
{
public:
    virtual ~XmlWalkVisitor() = default;

    // The name of a start tag has been read; depth is its level (the root is level 1).
    virtual bool startTag(int depth) = 0;

    // An attribute of the current start tag has been read; numEarlier attributes of that tag came
    // before it, and its name is nameLength bytes long.
    virtual bool attribute(size_t numEarlier, size_t nameLength) = 0;
};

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

    // Walks the NUL-terminated text with TinyXML's own tokenizers and without recursion, reporting
    // each start tag and attribute to the visitor, up to the point where TinyXML stops. False when
    // the visitor stopped the walk.
    static bool walk(const char* text, XmlWalkVisitor& visitor);
};

} // namespace zrf
