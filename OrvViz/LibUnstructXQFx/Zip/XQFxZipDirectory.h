#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// The central directory of a zip archive held in memory, read and checked by the zip layer itself. It is
/// the one directory the layer uses: every name, size and offset that a read relies on comes from here.
///
/// Reading refuses, before anything is sized from the archive's claims:
/// - archives whose structure allows more than one reading: more than one end record that a reader could
///   take (a signature whose comment fits in the file and whose directory lies before it), a zip64 end
///   record whose values disagree with the 32-bit end record, entries whose local headers and data overlap
///   each other or the central directory;
/// - an entry count above XQFxZipArchive::MAX_ENTRIES or above what the directory's bytes can hold, a
///   directory or an entry outside the file;
/// - unsafe entry names (XQFxZipArchive::UnsafeName), declared sizes above XQFxZipArchive::MAX_ENTRY_SIZE
///   and a stored entry whose declared size is not the size of its data.
///
/// The directory is compact: the names lie in one buffer (a mapped file may be cut short while open: its bytes
/// are not read again), and are found through one table of entry indexes, so that an archive of hundreds of
/// thousands of entries costs a few tens of bytes per entry besides its names.
///
/// How far a compressed entry's declared size exceeds its data decides nothing: zeros compress far beyond
/// any fixed ratio, and an entry that nothing reads costs nothing. What bounds an entry is what its reader
/// needs of it, checked before and while it is inflated (XQFxZipEntryReader never produces more than the
/// declared size).
class XQFxZipDirectory
{
public:
    struct Entry
    {
        /// Where the stored name ("/"-separated, raw bytes as UTF-8) lies in the directory's names (Name).
        uint64_t nameOffset = 0;
        uint16_t nameLength = 0;
        uint16_t flags = 0;
        uint16_t method = 0;
        uint32_t crc = 0;
        uint64_t compressedSize = 0;
        uint64_t size = 0;
        uint64_t localHeaderOffset = 0;
        /// Offset of the entry's data (after its local header), found at reading.
        uint64_t dataOffset = 0;
        /// WinZip AES field: vendor version (1 or 2, 0 without the field), key strength (1..3) and the
        /// compression method of the encrypted data.
        uint16_t aesVersion = 0;
        uint8_t aesStrength = 0;
        uint16_t aesMethod = 0;

        /// WinZip AES (method 99), whatever the flags say.
        bool Aes() const { return method == 99; }
        bool Encrypted() const { return (flags & 1) != 0 || Aes(); }
        /// The compression method of the data (for a WinZip AES entry the one inside the encryption).
        uint16_t DataMethod() const { return Aes() ? aesMethod : method; }
        /// Bytes of the data that are not compressed content: salt, verifier and code of a WinZip AES entry,
        /// the header of the traditional encryption.
        uint64_t EncryptionOverhead() const;
    };

    /// Reads count bytes of the file at the offset into the buffer (local headers, and the stretches of the file
    /// that hold them); false when they cannot all be read.
    using LocalHeaderReader = std::function<bool(uint64_t offset, unsigned char* header, size_t count)>;

    /// Reads and checks the directory of the archive in the bytes. Zero bytes are an empty archive. False
    /// with the reason. The directory's records and the local headers of the entries are read through readLocal
    /// when one is given (a mapped file: reads of stretches in file order into one buffer, where touching them
    /// through the mapping would keep the pages of the whole directory and around every entry), else from the
    /// bytes; only the end records are read from the bytes either way.
    bool Read(unsigned char const* bytes, size_t length, std::string* errorText, LocalHeaderReader const& readLocal = {});
    void Clear();
    std::vector<Entry> const& Entries() const { return m_entries; }
    /// The entry's stored name.
    std::string_view Name(Entry const& entry) const { return std::string_view(m_names.data() + entry.nameOffset, entry.nameLength); }
    /// The index of the first entry of exactly that name (case-sensitive) that is not removed (removed, when given,
    /// holds a non-zero byte per removed index), or -1.
    int64_t Find(std::string_view name, std::vector<uint8_t> const* removed = nullptr) const;
    /// Whether the last Read found an end record: the bytes are a zip archive, refused or not.
    bool FoundEndRecord() const { return m_foundEndRecord; }
    /// How many directories were read (Read with bytes) in this process: an open should read its file's once.
    static uint64_t ReadCount();

private:
    bool Fail(std::string const& text, std::string* errorText);
    void BuildNameTable();

    std::vector<Entry> m_entries;
    std::string m_names;
    /// Open addressing over the names: entry index + 1 per slot, 0 for a free slot; a power of two in size.
    std::vector<uint32_t> m_nameTable;
    bool m_foundEndRecord = false;
};
