#include "LibIo/zrfXmlNestingCheck.h"

#include <tinyxml.h>

#include <cstring>
#include <string>
#include <unordered_set>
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

    static XmlWalkEnd walk(const char* p, XmlWalkVisitor& visitor, bool exact)
    {
        if (!p) return XmlWalkEnd::DAMAGED;

        TiXmlEncoding encoding = TIXML_ENCODING_UNKNOWN;
        const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
        if (u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) encoding = TIXML_ENCODING_UTF8; // UTF-8 byte order mark

        // TinyXML refuses a text in which it finds no node at all.
        bool anyNode = false;
        p = SkipWhiteSpace(p, encoding);
        while (p && *p)
        {
            if (*p != '<') break; // TinyXML stops at top-level text
            anyNode = true;
            const NodeKind kind = identify(p, encoding);
            if (kind == ELEMENT)
            {
                XmlWalkEnd end = XmlWalkEnd::PARSED;
                p = walkElement(p, encoding, visitor, exact, &end);
                if (end != XmlWalkEnd::PARSED) return end;
            }
            else
            {
                // Outside the root a node that runs to the end of the text stops the parse without an error.
                p = skipLeafNode(kind, p, &encoding, true);
            }
            if (p) p = SkipWhiteSpace(p, encoding);
        }
        return anyNode ? XmlWalkEnd::PARSED : XmlWalkEnd::DAMAGED;
    }

    // The string of a text node the walk parsed and drops: TinyXML hands it out only for reading (so does it an
    // attribute's value).
    static std::string* takenText(TiXmlText* text)
    {
        return const_cast<std::string*>(&text->ValueStr());
    }

    // Whether TinyXML keeps the text among an element's children: one that is not all white space.
    static bool isKeptText(const std::string& value)
    {
        for (char c : value)
        {
            if (!IsWhiteSpace(c)) return true;
        }
        return false;
    }

    // The attribute names of one start tag, to find one repeated: compared in turn while they are few, looked up
    // once they are many, so that a tag of many attributes costs no more than their bytes.
    class TagAttributeNames
    {
    public:
        void clear()
        {
            // A set of many names is let go whole: clearing it would cost each later tag its buckets.
            if (m_count >= kListed) std::unordered_set<std::string>().swap(m_set);
            m_count = 0;
        }

        // False when the name is there already.
        bool add(const std::string& name)
        {
            if (m_count < kListed)
            {
                for (size_t i = 0; i < m_count; ++i)
                {
                    if (m_list[i] == name) return false;
                }
                if (m_list.size() <= m_count) m_list.emplace_back();
                m_list[m_count++] = name;
                if (m_count == kListed) m_set.insert(m_list.begin(), m_list.end());
                return true;
            }
            ++m_count;
            return m_set.insert(name).second;
        }

    private:
        static constexpr size_t kListed = 16;
        std::vector<std::string> m_list;
        size_t m_count = 0;
        std::unordered_set<std::string> m_set;
    };

    // Walks the element starting at p and everything inside it. Returns the text after the element, or null
    // where the walk stops; end tells why it stopped (PARSED when it did not).
    static const char* walkElement(const char* p, TiXmlEncoding encoding, XmlWalkVisitor& visitor, bool exact, XmlWalkEnd* end)
    {
        std::vector<std::string> openNames; // end tags expected, innermost last
        std::string name;
        TagAttributeNames attributeNames;
        const auto damaged = [end]() -> const char* {
            *end = XmlWalkEnd::DAMAGED;
            return nullptr;
        };
        const auto stopped = [end]() -> const char* {
            *end = XmlWalkEnd::STOPPED;
            return nullptr;
        };

        for (;;)
        {
            // Start tag: p points at (white space and) "<name".
            p = SkipWhiteSpace(p, encoding);
            if (!p || *p != '<') return damaged();
            p = SkipWhiteSpace(p + 1, encoding);
            p = ReadName(p, &name, encoding);
            if (!p || !*p) return damaged();
            const int depth = static_cast<int>(openNames.size()) + 1;
            if (!visitor.startTag(depth) || !visitor.elementName(name)) return stopped();

            bool hasContent = false;
            size_t numAttributes = 0;
            attributeNames.clear();
            for (;;)
            {
                p = SkipWhiteSpace(p, encoding);
                if (!p || !*p) return damaged();
                if (*p == '/')
                {
                    if (p[1] != '>') return damaged();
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
                if (!p || !*p) return damaged();
                // TinyXML refuses a tag that repeats an attribute.
                if (exact && !attributeNames.add(attribute.NameTStr())) return damaged();
                if (!visitor.attribute(numAttributes, attribute.NameTStr().size()) ||
                    !visitor.attributeValue(attribute.NameTStr(), const_cast<std::string*>(&attribute.ValueStr())))
                    return stopped();
                ++numAttributes;
            }

            if (hasContent) openNames.push_back("</" + name);
            else if (!visitor.endTag(depth)) return stopped();

            // Content of the innermost open element, and the end tags that close elements.
            bool startsChild = false;
            while (!startsChild)
            {
                if (openNames.empty()) return p;

                const char* withWhiteSpace = p;
                p = SkipWhiteSpace(p, encoding);
                if (!p || !*p) return damaged();

                if (*p != '<')
                {
                    TiXmlText text("");
                    p = text.Parse(IsWhiteSpaceCondensed() ? p : withWhiteSpace, nullptr, encoding);
                    if (!p || !*p) return damaged();
                    if (isKeptText(text.ValueStr()) && !visitor.text(takenText(&text))) return stopped();
                }
                else if (StringEqual(p, "</", false, encoding))
                {
                    const std::string& endTag = openNames.back();
                    if (!StringEqual(p, endTag.c_str(), false, encoding)) return damaged();
                    p = SkipWhiteSpace(p + endTag.size(), encoding);
                    if (!p || *p != '>') return damaged();
                    ++p;
                    const int closed = static_cast<int>(openNames.size());
                    openNames.pop_back();
                    if (!visitor.endTag(closed)) return stopped();
                }
                else
                {
                    const NodeKind kind = identify(p, encoding);
                    if (kind == ELEMENT)
                    {
                        startsChild = true;
                    }
                    else if (kind == CDATA)
                    {
                        // A CDATA section is kept as a text of the element, white space or not.
                        TiXmlText text("");
                        text.SetCDATA(true);
                        p = text.Parse(p, nullptr, encoding);
                        if (!p) return damaged();
                        if (!visitor.text(takenText(&text))) return stopped();
                    }
                    else
                    {
                        p = skipLeafNode(kind, p, &encoding, false);
                        if (!p) return damaged();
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
    if (!text) return true;
    return XmlTextWalker::walk(text, visitor, false) != XmlWalkEnd::STOPPED;
}

XmlWalkEnd XmlNestingCheck::walkDocument(const char* text, XmlWalkVisitor& visitor)
{
    return XmlTextWalker::walk(text, visitor, true);
}

} // namespace zrf
