#include "LibUnstructXQFx/Xqfx/XQFxXmlBounds.h"

#include <tinyxml.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The comparison work counted so far and where counting stops.
struct XQFxXmlWork
{
    uint64_t limit = 0;
    uint64_t work = 0;
};

// Follows the element grammar of TinyXML over a text with the library's own node parsers, attribute parser,
// name reader and white-space skipping, so that every step lands where the parser's own step lands. Elements
// are walked with an explicit stack of expected end tags; only the attributes of start tags are counted.
// (Derived from the library's base for its protected tokenizers; never instantiated.)
class XQFxXmlAttributeWalker : public TiXmlBase
{
public:
    static void Walk(char const* p, XQFxXmlWork* work)
    {
        if (!p) return;
        TiXmlEncoding encoding = TIXML_ENCODING_UNKNOWN;
        const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
        if (u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) encoding = TIXML_ENCODING_UTF8;
        p = SkipWhiteSpace(p, encoding);
        while (p && *p == '<' && work->work <= work->limit)
        {
            const Kind kind = Identify(p, encoding);
            p = kind == ELEMENT ? WalkElement(p, encoding, work) : SkipLeaf(kind, p, &encoding, true);
            if (p) p = SkipWhiteSpace(p, encoding);
        }
    }

private:
    enum Kind
    {
        DECLARATION,
        COMMENT,
        CDATA,
        UNKNOWN,
        ELEMENT
    };

    // The node that starts at p (a "<"), as the parser identifies it.
    static Kind Identify(char const* p, TiXmlEncoding encoding)
    {
        if (StringEqual(p, "<?xml", true, encoding)) return DECLARATION;
        if (StringEqual(p, "<!--", false, encoding)) return COMMENT;
        if (StringEqual(p, "<![CDATA[", false, encoding)) return CDATA;
        if (StringEqual(p, "<!", false, encoding)) return UNKNOWN;
        if (IsAlpha(static_cast<unsigned char>(p[1]), encoding) || p[1] == '_') return ELEMENT;
        return UNKNOWN;
    }

    // Passes a node that is not an element; null where the parser stops. A declaration at the top level
    // decides the encoding while none is known yet, as in the parser.
    static char const* SkipLeaf(Kind kind, char const* p, TiXmlEncoding* encoding, bool topLevel)
    {
        if (kind == DECLARATION)
        {
            TiXmlDeclaration declaration;
            p = declaration.Parse(p, nullptr, *encoding);
            if (topLevel && *encoding == TIXML_ENCODING_UNKNOWN)
            {
                char const* name = declaration.Encoding();
                const bool utf8 = !name || *name == 0 || StringEqual(name, "UTF-8", true, TIXML_ENCODING_UNKNOWN) ||
                                  StringEqual(name, "UTF8", true, TIXML_ENCODING_UNKNOWN);
                *encoding = utf8 ? TIXML_ENCODING_UTF8 : TIXML_ENCODING_LEGACY;
            }
            return p;
        }
        if (kind == COMMENT)
        {
            TiXmlComment comment;
            return comment.Parse(p, nullptr, *encoding);
        }
        if (kind == CDATA)
        {
            TiXmlText text("");
            text.SetCDATA(true);
            return text.Parse(p, nullptr, *encoding);
        }
        TiXmlUnknown unknown;
        return unknown.Parse(p, nullptr, *encoding);
    }

    // Walks the element at p with everything inside it; the text after it, or null where the parser stops
    // or the work passes the limit.
    static char const* WalkElement(char const* p, TiXmlEncoding encoding, XQFxXmlWork* work)
    {
        std::vector<std::string> endTags;
        std::string name;
        for (;;)
        {
            p = SkipWhiteSpace(p, encoding);
            if (!p || *p != '<') return nullptr;
            p = ReadName(SkipWhiteSpace(p + 1, encoding), &name, encoding);
            if (!p || !*p) return nullptr;
            bool hasContent = false;
            uint64_t numAttributes = 0;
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
                // The parser compares the new name with each earlier one of the element.
                work->work += numAttributes * (static_cast<uint64_t>(attribute.NameTStr().size()) + 1);
                ++numAttributes;
                if (work->work > work->limit) return nullptr;
            }
            if (hasContent) endTags.push_back("</" + name);

            // Content of the innermost open element and the end tags that close elements, up to the next
            // start tag.
            for (;;)
            {
                if (endTags.empty()) return p;
                char const* withWhiteSpace = p;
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
                    std::string const& endTag = endTags.back();
                    if (!StringEqual(p, endTag.c_str(), false, encoding)) return nullptr;
                    p = SkipWhiteSpace(p + endTag.size(), encoding);
                    if (!p || *p != '>') return nullptr;
                    ++p;
                    endTags.pop_back();
                }
                else
                {
                    const Kind kind = Identify(p, encoding);
                    if (kind == ELEMENT) break;
                    p = SkipLeaf(kind, p, &encoding, false);
                    if (!p) return nullptr;
                }
            }
        }
    }
};

} // namespace

bool XQFxXmlBounds::IsWithinParseWork(char const* data, size_t numBytes)
{
    if (!data || numBytes == 0) return true;
    // The parser reads up to the first zero byte.
    char const* const zero = static_cast<char const*>(std::memchr(data, 0, numBytes));
    const size_t length = zero ? static_cast<size_t>(zero - data) : numBytes;
    const uint64_t limit = BASE_WORK + WORK_PER_BYTE * static_cast<uint64_t>(length);
    // Every attribute takes an "=" and its name is a separate stretch of the text, so the work is at most the
    // number of "=" times the text's length: a text with few of them needs no walk (a long value costs the
    // parser nothing extra).
    uint64_t numEquals = 0;
    for (char const* p = data; (p = static_cast<char const*>(std::memchr(p, '=', static_cast<size_t>(data + length - p)))) != nullptr; ++p)
        ++numEquals;
    if (numEquals * static_cast<uint64_t>(length) <= limit) return true;
    const std::string text(data, length);
    return AttributeWork(text.c_str(), limit) <= limit;
}

uint64_t XQFxXmlBounds::AttributeWork(char const* text, uint64_t limit)
{
    XQFxXmlWork work;
    work.limit = limit;
    XQFxXmlAttributeWalker::Walk(text, &work);
    return work.work;
}
