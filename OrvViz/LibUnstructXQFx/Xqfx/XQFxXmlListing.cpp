#include "LibUnstructXQFx/Xqfx/XQFxXmlListing.h"

#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlNestingCheck.h"
#include "LibUnstructXQFx/Xqfx/XQFxXmlBounds.h"

#include <tinyxml.h>

#include <vector>

namespace {

// Each slice is at most about kListingSliceBytes long and holds no more "<" than the levels the parser may nest:
// small slices keep the parser's attribute work within its bound without a walk of their own (XQFxXmlBounds), and
// so few openings need no walk of the nesting check either.
constexpr size_t kListingSliceBytes = size_t(8) << 10;
// What the framework's documents put after a text for the parser (see zrf::XmlDocument::setFromRawData): NULs
// that keep its step over a UTF-8 sequence cut off at the end within the buffer.
constexpr size_t kListingTextPadding = 3;

// Where the start tag that begins at start ends (after its ">"), quoted values skipped; npos when it does not
// end or ends as an empty element ("/>").
size_t listingStartTagEnd(std::string_view text, size_t start)
{
    char quote = 0;
    for (size_t i = start; i < text.size(); ++i)
    {
        char const c = text[i];
        if (quote)
        {
            if (c == quote) quote = 0;
        }
        else if (c == '"' || c == '\'')
        {
            quote = c;
        }
        else if (c == '>')
        {
            return text[i - 1] == '/' ? std::string_view::npos : i + 1;
        }
    }
    return std::string_view::npos;
}

// Whether the byte may begin an element's name (not an end tag, a comment, a declaration or white space).
bool listingNameStart(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u == ':' || u >= 0x80;
}

// The places where a child of the root begins as the writers write it ("\n\t<" and the name, then a blank, ">"
// or "/"; any element's name without a childName), from "from" up to "end".
std::vector<size_t> listingChildStarts(std::string_view text, char const* childName, size_t from, size_t end)
{
    std::vector<size_t> starts;
    std::string const pattern = std::string("\n\t<") + (childName ? childName : "");
    for (size_t at = text.find(pattern, from); at != std::string_view::npos && at < end; at = text.find(pattern, at + 1))
    {
        size_t after = at + pattern.size();
        if (!childName)
        {
            if (after >= text.size() || !listingNameStart(text[after])) continue;
            while (after < text.size() && text[after] != ' ' && text[after] != '>' && text[after] != '/' && text[after] != '\t' &&
                   text[after] != '\n' && text[after] != '\r')
                ++after;
        }
        if (after < text.size() && (text[after] == ' ' || text[after] == '>' || text[after] == '/' || text[after] == '\t')) starts.push_back(at);
    }
    return starts;
}

// The number of "<" in text.
size_t listingOpenings(std::string_view text)
{
    size_t count = 0;
    for (size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) ++count;
    return count;
}

} // namespace

XQFxXmlListing::Outcome XQFxXmlListing::Read(std::string_view text, std::string const& rootName, char const* childName,
                                             std::function<bool(TiXmlElement const* root)> const& accepts,
                                             std::function<bool(TiXmlElement const* root, size_t numChildren)> const& onRoot,
                                             std::function<bool(TiXmlElement const* child)> const& onChild)
{
    size_t const rootStart = text.find("<" + rootName);
    size_t const rootEnd = rootStart == std::string_view::npos ? std::string_view::npos : listingStartTagEnd(text, rootStart);
    std::string const rootClose = "</" + rootName;
    size_t const closeAt = text.rfind(rootClose);
    if (rootEnd == std::string_view::npos || closeAt == std::string_view::npos || closeAt < rootEnd) return Outcome::Whole;
    std::vector<size_t> const starts = listingChildStarts(text, childName, rootEnd, closeAt);
    if (starts.size() < 2) return Outcome::Whole;
    // Each slice begins as the text does, up to the end of the root's start tag: the declaration before the root
    // tells the parser the encoding (how "&#196;" reads, for one), as it tells it for the whole text.
    std::string_view const head = text.substr(0, rootEnd);
    if (head.size() > kListingSliceBytes) return Outcome::Whole;
    std::string const endTag = "\n" + rootClose + ">\n";
    int const maxDepth = zrf::XmlDocument::maxElementDepth();
    // The openings a slice may hold besides the one of the root's end tag.
    size_t const sliceOpenings = static_cast<size_t>(maxDepth) - 1;
    // The framework's documents keep white space in texts: the slices are read as they would be.
    TiXmlBase::SetCondenseWhiteSpace(false);
    std::string slice;
    size_t next = 0;
    for (size_t begin = 0; begin < closeAt;)
    {
        // The slice runs from begin over whole children while it stays within its bytes and openings (one child
        // at least), or to the root's end tag.
        bool const first = begin == 0;
        while (next < starts.size() && starts[next] < begin) ++next;
        size_t openings = listingOpenings(first ? text.substr(0, next < starts.size() ? starts[next] : closeAt) : head);
        size_t k = next;
        while (k < starts.size())
        {
            size_t const childEnd = k + 1 < starts.size() ? starts[k + 1] : closeAt;
            size_t const childOpenings = listingOpenings(text.substr(starts[k], childEnd - starts[k]));
            if (k > next && (childEnd - begin > kListingSliceBytes || openings + childOpenings > sliceOpenings)) break;
            openings += childOpenings;
            ++k;
        }
        size_t const end = k < starts.size() ? starts[k] : closeAt;
        slice.clear();
        if (!first) slice.append(head);
        slice.append(text.substr(begin, end - begin));
        slice.append(endTag);
        slice.append(kListingTextPadding, '\0');
        // The checks the framework's documents make before they parse, on the bytes the parser reads.
        if (!XQFxXmlBounds::IsWithinParseWork(slice.data(), slice.size()) || !zrf::XmlNestingCheck::isWithinDepth(slice.c_str(), maxDepth))
            return Outcome::Whole;
        TiXmlDocument doc;
        // No rows and columns: a slice that does not parse is read whole, which reports where.
        doc.SetTabSize(0);
        doc.Parse(slice.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
        TiXmlElement const* root = doc.Error() ? nullptr : doc.RootElement();
        if (!root || root->ValueStr() != rootName || !accepts(root)) return Outcome::Whole;
        if (first && !onRoot(root, starts.size())) return Outcome::Stopped;
        for (TiXmlElement const* e = root->FirstChildElement(); e; e = e->NextSiblingElement())
        {
            if (childName && e->ValueStr() != childName)
            {
                // Only the first slice holds the root's other children.
                if (!first) return Outcome::Whole;
                continue;
            }
            if (!onChild(e)) return Outcome::Stopped;
        }
        begin = end;
    }
    return Outcome::Done;
}
