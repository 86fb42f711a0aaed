#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class TiXmlElement;

/// Reads a long listing text (a root element holding many children) in slices of whole children, so that it costs
/// the memory of one slice instead of a parsed tree of the whole: a text written as the writers write it (each
/// child on a line of its own, one tab in) is cut before its children's lines, and each slice is parsed after a
/// copy of the text up to the end of the root's start tag (declaration included, which tells the parser the
/// encoding), with the checks the framework's documents make before they parse. A text written otherwise, or a
/// slice that does not hold what it should, is left to the caller to parse whole (Outcome::Whole).
class XQFxXmlListing
{
public:
    enum class Outcome
    {
        /// Every slice was read and every callback returned true.
        Done,
        /// A callback returned false: the reading stopped there.
        Stopped,
        /// The text is not one to read in slices (what the callbacks got before is to be dropped): parse it whole.
        Whole
    };

    /// Reads the listing in text whose root is named rootName. childName names the listed children; null lists
    /// every child element of the root (the first slice may hold other children before them when it is given).
    /// accepts(root) tells whether a slice's root is the one expected (its other attributes, an ID); onRoot(root,
    /// numChildren) gets the first slice's root and the number of listed children, onChild(child) each listed child
    /// in document order. The elements are the parser's own, valid during the call only.
    static Outcome Read(std::string_view text, std::string const& rootName, char const* childName,
                        std::function<bool(TiXmlElement const* root)> const& accepts,
                        std::function<bool(TiXmlElement const* root, size_t numChildren)> const& onRoot,
                        std::function<bool(TiXmlElement const* child)> const& onChild);
    /// Texts shorter than this are parsed whole by the callers: slicing them gains nothing.
    static constexpr size_t SLICED_TEXT_BYTES = size_t(1) << 20;
};
