#pragma once

// Variants of a container for the reader's bound tests and benchmarks: each count, size, length and ID the
// container declares rewritten, one at a time, to a boundary value.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace xqfxtest {

/// One variant: what was changed, the container's bytes, and a key that the same change of the same entry
/// bytes gives in any container (containers of one writer share most of their entries).
struct ContainerVariant
{
    std::string label;
    std::vector<unsigned char> bytes;
    std::string key;
};

/// The boundary values a declared count, size or ID is rewritten to: 0, -1, an ID no block has, 10^8 and
/// 2^31 - 1.
std::vector<std::string> const& BoundaryValues();

/// The variants of a container without a password. For the first entry of each kind (its name with the
/// digits taken out: "ResultValues0003.xml" stands for every values block) that is an XML document, each
/// integer attribute is set to each boundary value, and its root's child elements are removed (none listed)
/// and repeated (each listed twice); for the first entry of each kind, the size its records declare once
/// extracted is set to 0, 2^32 - 1 (-1), 10^8 and 2^31 - 1. Empty when the bytes are no container the zip
/// layer reads.
std::vector<ContainerVariant> ContainerVariants(std::vector<unsigned char> const& container);
/// The variants ContainerVariants leaves out: the sizes every further entry of each kind declares once
/// extracted, the integer attributes and children of the second XML document of each kind and of the XML
/// documents over 1 MiB, and for every entry the size its records declare as stored (compressed) set to 0,
/// 2^32 - 1 (-1), 10^8 and 2^31 - 1; with only given, those of the entry of that name alone. Empty when the
/// bytes are no container the zip layer reads.
std::vector<ContainerVariant> FurtherContainerVariants(std::vector<unsigned char> const& container, std::string const& only = std::string());

/// Whether a variant of that key is to be made.
using VariantWanted = std::function<bool(std::string const& key)>;
/// Takes one variant.
using VariantVisit = std::function<void(ContainerVariant&& variant)>;
/// Hands the variants of ContainerVariants (further false) or FurtherContainerVariants (further true, with
/// only as there) to visit one at a time, in the same order, without holding them all. A variant whose key
/// wanted refuses is not made: visit gets its label and key with empty bytes. An empty wanted makes all.
void VisitContainerVariants(std::vector<unsigned char> const& container, bool further, std::string const& only, VariantWanted const& wanted,
                            VariantVisit const& visit);

/// The text of the container's entry of that name (empty when there is none or it cannot be read).
std::string ContainerEntryText(std::vector<unsigned char> const& container, std::string const& name);
/// The container with the entry of that name replaced by a stored entry of the text (empty when there is no
/// such entry).
std::vector<unsigned char> ContainerWithEntryText(std::vector<unsigned char> const& container, std::string const& name, std::string const& text);

/// Fixture A whose first position block (element result 1 in state 1) names entries of numItems items on
/// element block 1, written by the project's writer: the container, the name of the block's document and its
/// text.
struct PositionResultContainer
{
    std::vector<unsigned char> bytes;
    std::string documentName;
    std::string document;
};
PositionResultContainer LargePositionResultContainer(int numItems);
/// Its variants: each integer of the block's document ("MapToBlockID", "Dimension" and each entry's
/// "NumItems") at each boundary value, each entry's element removed (key "document"); and the size each of
/// its entries declares once extracted at 0, 2^32 - 1 (-1), 10^8 and 2^31 - 1 (key "size").
std::vector<ContainerVariant> PositionResultVariants(PositionResultContainer const& container);

/// Loads state 1 with element result 1 only from the container file at the path, through a database as the
/// application loads it; false when the container does not open (an entry declaring more than the archive can
/// hold may keep it from opening at all) or the state does not load.
bool LoadPositionResultState(std::string const& path);

/// The container with the size once extracted that the entry of that name declares (in its directory and
/// local records) set to size (empty when there is no such entry).
std::vector<unsigned char> ContainerWithEntrySize(std::vector<unsigned char> const& container, std::string const& name, uint32_t size);
/// The names of the container's entries, in directory order (empty when the bytes are no container).
std::vector<std::string> ContainerEntryNames(std::vector<unsigned char> const& container);

} // namespace xqfxtest
