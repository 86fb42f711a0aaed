#include "LibUnstructXQFx/Xqfx/XQFxXmlBounds.h"

#include "LibIo/zrfXmlNestingCheck.h"

#include <cstring>
#include <string>

namespace {

// Counts the name comparisons the parser makes for the attributes of start tags: it compares each new
// attribute's name with every earlier one of the element. Stops the walk once the work passes the limit.
class XQFxXmlAttributeWork : public zrf::XmlWalkVisitor
{
public:
    explicit XQFxXmlAttributeWork(uint64_t workLimit) : limit(workLimit) {}

    bool startTag(int) override { return true; }

    bool attribute(size_t numEarlier, size_t nameLength) override
    {
        work += static_cast<uint64_t>(numEarlier) * (static_cast<uint64_t>(nameLength) + 1);
        return work <= limit;
    }

    const uint64_t limit;
    uint64_t work = 0;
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
    // The NULs after the text keep the parser's step over a UTF-8 sequence cut off by the end inside the buffer.
    std::string text(data, length);
    text.append(3, '\0');
    return AttributeWork(text.c_str(), limit) <= limit;
}

uint64_t XQFxXmlBounds::AttributeWork(char const* text, uint64_t limit)
{
    XQFxXmlAttributeWork work(limit);
    zrf::XmlNestingCheck::walk(text, work);
    return work.work;
}
