#pragma once

#include <cstddef>
#include <cstdint>

/// Work that the XML parser spends on the attributes of a container document, measured before it parses.
///
/// The parser checks each attribute of an element against every earlier attribute of that element by name,
/// so an element with n attributes costs it about n * n / 2 name comparisons. Real documents carry a few
/// dozen attributes per element at most; a damaged one with tens of thousands on one element would take
/// minutes. The measure walks the text with the parser's own tokenizers and adds, for the i-th attribute
/// of each element, i comparisons of at most the attribute name's length plus one bytes.
class XQFxXmlBounds
{
public:
    /// Comparison work that any document may spend, whatever its length.
    static constexpr uint64_t BASE_WORK = uint64_t(1) << 22;
    /// Comparison work allowed per byte of the document on top of BASE_WORK.
    static constexpr uint64_t WORK_PER_BYTE = 64;

    /// Whether the parser's attribute comparisons over the text of numBytes bytes (read, as by the parser, up
    /// to its first zero byte; no terminating zero needed) stay within BASE_WORK + WORK_PER_BYTE * length.
    /// Text that the parser rejects is measured up to the point where the parser stops.
    static bool IsWithinParseWork(char const* data, size_t numBytes);

    /// The attribute comparison work of the text, stopping once it exceeds the limit (then limit + 1 or
    /// more is returned).
    static uint64_t AttributeWork(char const* text, uint64_t limit);
};
