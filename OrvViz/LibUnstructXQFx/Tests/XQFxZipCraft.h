#pragma once

// Hand-made zip archives for the container tests and the archive fuzz target's seeds: entries whose central
// directory lies about them, archives split into their entries' raw records and joined again, and archives
// holding two directories that two kinds of readers would take differently.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace xqfxtest {

/// One entry of a hand-made archive: stored data (or any bytes with a method) and what the central
/// directory claims about it.
struct CraftedEntry
{
    std::string name;
    std::vector<unsigned char> data;
    uint16_t method = 0;
    uint32_t crc = 0;
    /// Declared sizes; the true ones when left at UINT64_MAX.
    uint64_t size = UINT64_MAX;
    uint64_t compressedSize = UINT64_MAX;
    /// General purpose flags (bit 0: encrypted).
    uint16_t flags = 0;
};

/// Appends the low 2 (4) bytes of v little-endian, as the zip records hold their fields.
void ZipPut16(std::vector<unsigned char>* out, uint64_t v);
void ZipPut32(std::vector<unsigned char>* out, uint64_t v);
/// Writes the low 4 bytes of v little-endian at the offset.
void ZipPatch32(std::vector<unsigned char>* bytes, size_t at, uint64_t v);

/// A zip archive of the entries (zip64 extra fields for sizes of 2^32 or more). claimedCount replaces the
/// end record's entry count when set.
std::vector<unsigned char> CraftZip(std::vector<CraftedEntry> const& entries, uint64_t claimedCount = UINT64_MAX);

/// CRC-32 of the bytes.
uint32_t Crc32(std::vector<unsigned char> const& bytes);

/// The raw records of one entry of an archive: its local header with the data that follows it (up to the
/// next entry or the directory), and its central directory record.
struct RawZipEntry
{
    std::vector<unsigned char> local;
    std::vector<unsigned char> central;
};

/// The entries of a well-formed archive (read through its last end record, without zip64), in directory
/// order; empty when the bytes are no such archive.
std::vector<RawZipEntry> SplitZip(std::vector<unsigned char> const& bytes);

/// An archive of the entries, their local records laid out in order and their directory records pointing at
/// them. An entry with an empty local record points at the local record of the entry before it (two
/// directory records sharing one entry's bytes).
std::vector<unsigned char> JoinZip(std::vector<RawZipEntry> const& entries);

/// How JoinTwoDirectories makes its second directory findable.
enum class SecondDirectory
{
    /// A second end record, whose comment covers the first: a reader taking the last end record in the tail
    /// reads directory a, one taking the first reads directory b.
    EndRecord,
    /// A zip64 end record and locator before the end record: a reader following the locator reads directory
    /// b, one trusting the 32-bit end record reads directory a.
    Zip64Record
};

/// One archive holding the entries of a and of b, each set with its own central directory.
std::vector<unsigned char> JoinTwoDirectories(std::vector<RawZipEntry> const& a, std::vector<RawZipEntry> const& b, SecondDirectory how);

} // namespace xqfxtest
