#include "LibIo/zrfXmlNestingCheck.h"

#include <tinyxml.h>

#include <cstring>
#include <string>
#include <vector>

namespace zrf {

namespace {

// Walks the text with TinyXML's own tokenizers (its node parsers for declarations, comments,
// CDATA, unknown nodes and text, its attribute parser, name reader and white-space skipping) and
// follows its element grammar with an explicit stack instead of recursion. Using the library's
// tokenizers keeps the walk in step with the parser that runs afterwards.
class XmlTextWalker : public TiXmlBase
{
public:
    enum NodeKind
    {
        DECLARATION,
        COMMENT,
        CDATA,
        UNKNOWN,
        ELEMENT
    };

    // Which node starts at p (which points at "<"), as TinyXML identifies it.
    static NodeKind identify(const char* p, TiXmlEncoding encoding)
    {
        if (StringEqual(p, "<?xml", true, encoding)) return DECLARATION;
        if (StringEqual(p, "<!--", false, encoding)) return COMMENT;
        if (StringEqual(p, "<![CDATA[", false, encoding)) return CDATA;
        if (StringEqual(p, "<!", false, encoding)) return UNKNOWN;
        if (IsAlpha(static_cast<unsigned char>(p[1]), encoding) || p[1] == '_') return ELEMENT;
        return UNKNOWN;
    }

    // Skips a node that is not an element; null where TinyXML stops.
    static const char* skipLeafNode(NodeKind kind, const char* p, TiXmlEncoding* encoding, bool topLevel)
    {
        switch (kind)
        {
            case DECLARATION:
            {
                TiXmlDeclaration declaration;
                p = declaration.Parse(p, nullptr, *encoding);
                if (topLevel && *encoding == TIXML_ENCODING_UNKNOWN) *encoding = encodingOf(declaration);
                return p;
            }
            case COMMENT:
            {
                TiXmlComment comment;
                return comment.Parse(p, nullptr, *encoding);
            }
            case CDATA:
            {
                TiXmlText text("");
                text.SetCDATA(true);
                return text.Parse(p, nullptr, *encoding);
            }
            case UNKNOWN:
            case ELEMENT:
                break;
        }
        TiXmlUnknown unknown;
        return unknown.Parse(p, nullptr, *encoding);
    }

    // The encoding TinyXML chooses after reading a declaration.
    static TiXmlEncoding encodingOf(const TiXmlDeclaration& declaration)
    {
        const char* enc = declaration.Encoding();
        if (!enc || *enc == 0) return TIXML_ENCODING_UTF8;
        if (StringEqual(enc, "UTF-8", true, TIXML_ENCODING_UNKNOWN)) return TIXML_ENCODING_UTF8;
        if (StringEqual(enc, "UTF8", true, TIXML_ENCODING_UNKNOWN)) return TIXML_ENCODING_UTF8;
        return TIXML_ENCODING_LEGACY;
    }

    static bool walk(const char* p, XmlWalkVisitor& visitor)
    {
        if (!p) return true;

        TiXmlEncoding encoding = TIXML_ENCODING_UNKNOWN;
        const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
        if (u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) encoding = TIXML_ENCODING_UTF8; // UTF-8 byte order mark

        p = SkipWhiteSpace(p, encoding);
        while (p && *p)
        {
            if (*p != '<') return true; // TinyXML stops at top-level text
            const NodeKind kind = identify(p, encoding);
            if (kind == ELEMENT)
            {
                bool stopped = false;
                p = walkElement(p, encoding, visitor, &stopped);
                if (stopped) return false;
            }
            else
            {
                p = skipLeafNode(kind, p, &encoding, true);
            }
            if (p) p = SkipWhiteSpace(p, encoding);
        }
        return true;
    }

    // Walks the element starting at p and everything inside it. Returns the text after the
    // element, or null where TinyXML stops; stopped becomes true once the visitor stops the walk.
    static const char* walkElement(const char* p, TiXmlEncoding encoding, XmlWalkVisitor& visitor, bool* stopped)
    {
        std::vector<std::string> openNames; // end tags expected, innermost last
        std::string name;

        for (;;)
        {
            // Start tag: p points at (white space and) "<name".
            p = SkipWhiteSpace(p, encoding);
            if (!p || *p != '<') return nullptr;
            p = SkipWhiteSpace(p + 1, encoding);
            p = ReadName(p, &name, encoding);
            if (!p || !*p) return nullptr;
            if (!visitor.startTag(static_cast<int>(openNames.size()) + 1))
            {
                *stopped = true;
                return nullptr;
            }

            bool hasContent = false;
            size_t numAttributes = 0;
            for (;;)
            {
                p = SkipWhiteSpace(p, encoding);
                if (!p || !*p) return nullptr;
                if (*p == '/')
                {
                    if (p[1] != '>') return nullptr;
                    p += 2;
                    break;
                }
                if (*p == '>')
                {
                    ++p;
                    hasContent = true;
                    break;
                }
                TiXmlAttribute attribute;
                p = attribute.Parse(p, nullptr, encoding);
                if (!p || !*p) return nullptr;
                if (!visitor.attribute(numAttributes, attribute.NameTStr().size()))
                {
                    *stopped = true;
                    return nullptr;
                }
                ++numAttributes;
            }

            if (hasContent) openNames.push_back("</" + name);

            // Content of the innermost open element, and the end tags that close elements.
            bool startsChild = false;
            while (!startsChild)
            {
                if (openNames.empty()) return p;

                const char* withWhiteSpace = p;
                p = SkipWhiteSpace(p, encoding);
                if (!p || !*p) return nullptr;

                if (*p != '<')
                {
                    TiXmlText text("");
                    p = text.Parse(withWhiteSpace, nullptr, encoding);
                    if (!p || !*p) return nullptr;
                }
                else if (StringEqual(p, "</", false, encoding))
                {
                    const std::string& endTag = openNames.back();
                    if (!StringEqual(p, endTag.c_str(), false, encoding)) return nullptr;
                    p = SkipWhiteSpace(p + endTag.size(), encoding);
                    if (!p || *p != '>') return nullptr;
                    ++p;
                    openNames.pop_back();
                }
                else
                {
                    const NodeKind kind = identify(p, encoding);
                    if (kind == ELEMENT)
                    {
                        startsChild = true;
                    }
                    else
                    {
                        p = skipLeafNode(kind, p, &encoding, false);
                        if (!p) return nullptr;
                    }
                }
            }
        }
    }
};

// Stops the walk at the first start tag below the deepest level allowed.
class XmlDepthLimitVisitor : public XmlWalkVisitor
{
public:
    explicit XmlDepthLimitVisitor(int maxDepth) : m_maxDepth(maxDepth) {}

    bool startTag(int depth) override { return depth <= m_maxDepth; }
    bool attribute(size_t, size_t) override { return true; }

private:
    int m_maxDepth;
};

} // namespace

bool XmlNestingCheck::isWithinDepth(const char* text, int maxDepth)
{
    // Every level opens with a "<": text with no more of them than the levels allowed needs no walk (which
    // would read each attribute value, however long, once more before the parser reads it).
    int numOpenings = 0;
    for (const char* p = text; p && numOpenings <= maxDepth && (p = std::strchr(p, '<')) != nullptr; ++p) ++numOpenings;
    if (numOpenings <= maxDepth) return true;

    XmlDepthLimitVisitor visitor(maxDepth);
    return walk(text, visitor);
}

bool XmlNestingCheck::walk(const char* text, XmlWalkVisitor& visitor)
{
    return XmlTextWalker::walk(text, visitor);
}

} // namespace zrf
