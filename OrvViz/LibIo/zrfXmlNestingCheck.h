#pragma once

#include <cstddef>
#include <string>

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

    // The content of the walk, each step just after the one above that it belongs to; by default accepted.
    // The name of the start tag just reported, as TinyXML keeps it.
    virtual bool elementName(const std::string& name)
    {
        (void)name;
        return true;
    }
    // The name and value of the attribute just reported, as TinyXML keeps them (entities resolved). The visitor may
    // take the value (swap it out): the walk is done with it.
    virtual bool attributeValue(const std::string& name, std::string* value)
    {
        (void)name;
        (void)value;
        return true;
    }
    // A text of the innermost open element, as TinyXML keeps it among the element's children: a text that is not
    // all white space, or a CDATA section. The visitor may take the text (swap it out): the walk is done with it.
    virtual bool text(std::string* value)
    {
        (void)value;
        return true;
    }
    // The element last opened at depth has ended (an empty-element tag ends where it starts).
    virtual bool endTag(int depth)
    {
        (void)depth;
        return true;
    }
};

// How a walk of a whole text (XmlNestingCheck::walkDocument) ended.
enum class XmlWalkEnd
{
    PARSED,  // the text is read to where TinyXML stops without an error
    STOPPED, // the visitor stopped the walk
    DAMAGED  // TinyXML reports an error where the walk stopped (an empty text included)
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

    // Walks the text as walk() does, and also tells, as TinyXML's parse of the whole text would, whether it is
    // damaged: a repeated attribute of a tag included, which walk() does not look for. Repeated attributes are
    // found with work that grows with the attributes of a tag, not with their square.
    static XmlWalkEnd walkDocument(const char* text, XmlWalkVisitor& visitor);
};

} // namespace zrf
