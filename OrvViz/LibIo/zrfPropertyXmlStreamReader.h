#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace zrf {

class PropertySetCollection;

// Reads the stored XML form of property-set collections (see PropertyXmlSerializer) as it walks the text, without
// a document of it: for every text, the sets that parsing it into an XmlDocument and
// PropertyXmlSerializer::toPropertySetCollection() give, at the cost of what the sets hold rather than of a tree of
// nodes. What the read holds is counted as it goes: its copy of the text, the count of each array's entries (read
// in a first walk, so that each array takes the room of its entries once), and each set and value as it is built
// (see the figures in the .cpp); a read whose count would pass its limit stops there.
class PropertyXmlStreamReader
{
public:
    enum Result
    {
        READ,          // the sets were appended to the collection
        DAMAGED,       // the text does not parse, or its elements nest deeper than XmlDocument::maxElementDepth()
        NO_ROOT,       // the text holds no root element of the name asked for (an empty text included)
        NO_COLLECTION, // the root holds no "PropertySetCollection" element
        BEYOND_LIMIT   // what the read holds would pass the limit
    };

    // TinyXML steps over a whole UTF-8 sequence by its lead byte, also when the text ends inside it: the read pads
    // the text with as many NULs, as a document's parse does (XmlDocument::setFromRawData).
    static constexpr size_t TEXT_PADDING = 3;

    // Reads the text, taken as XmlDocument::setFromRawData() takes its bytes (a last NUL is no part of it; the parser
    // stops at the first one); a text with room for TEXT_PADDING bytes more is not copied. The collection is the
    // first "PropertySetCollection" child of a root element named rootName (compared exactly), or the root itself
    // when rootName is null. limit: the bytes the read may hold at its peak, the text's included. The sets are
    // appended to collection on READ only (it is not emptied first); otherwise it is left as it was. held, when
    // given, becomes what the sets hold once read (READ), or the count that would have passed the limit
    // (BEYOND_LIMIT); 0 otherwise. A damaged text is logged at error level, as a document logs it.
    static Result read(std::string text, const char* rootName, uint64_t limit, PropertySetCollection* collection,
                       uint64_t* held = nullptr);
};

} // namespace zrf
