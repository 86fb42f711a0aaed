#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

/// The central directory of a zip archive, read by the zip layer itself before libzip opens the archive,
/// so that claims of a damaged or crafted file are checked before anything is sized from them: the entry
/// count (at most XQFxZipArchive::MAX_ENTRIES and no more than the directory's bytes can hold), the
/// directory's place inside the file, every declared size, the deflate ratio and every entry name.
/// It also keeps each entry's local header offset and WinZip AES field for the AE-2 check.
class XQFxZipDirectory
{
public:
    struct Entry
    {
        std::string name;
        uint16_t flags = 0;
        uint16_t method = 0;
        uint32_t crc = 0;
        uint64_t compressedSize = 0;
        uint64_t size = 0;
        uint64_t localHeaderOffset = 0;
        /// WinZip AES field: vendor version (1 or 2, 0 without the field), key strength (1..3) and the
        /// compression method of the encrypted data.
        uint16_t aesVersion = 0;
        uint8_t aesStrength = 0;
        uint16_t aesMethod = 0;
    };

    /// Reads and checks the directory of the archive in the open file / in the bytes. An empty file is an
    /// empty archive; bytes without an end record are left for libzip to refuse. False with the reason.
    bool Read(FILE* file, std::string* errorText);
    bool Read(unsigned char const* bytes, size_t length, std::string* errorText);
    void Clear() { m_entries.clear(); }
    std::vector<Entry> const& Entries() const { return m_entries; }

private:
    template <class ReadAt>
    bool ReadWith(uint64_t length, ReadAt const& readAt, std::string* errorText);

    std::vector<Entry> m_entries;
};
