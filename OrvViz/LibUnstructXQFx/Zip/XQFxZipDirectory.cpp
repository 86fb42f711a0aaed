#include "LibUnstructXQFx/Zip/XQFxZipDirectory.h"

#include "LibUnstructXQFx/Zip/XQFxZipAes.h"
#include "LibUnstructXQFx/Zip/XQFxZipArchive.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

uint16_t zipDirLe16(unsigned char const* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t zipDirLe32(unsigned char const* p) { return static_cast<uint32_t>(zipDirLe16(p)) | (static_cast<uint32_t>(zipDirLe16(p + 2)) << 16); }
uint64_t zipDirLe64(unsigned char const* p) { return static_cast<uint64_t>(zipDirLe32(p)) | (static_cast<uint64_t>(zipDirLe32(p + 4)) << 32); }

const uint64_t kZipDirEndSize = 22;
const uint64_t kZipDirLocatorSize = 20;
const uint64_t kZipDirEnd64Size = 56;
const uint64_t kZipDirLocalHeaderSize = 30;
const uint64_t kZipDirMaxComment = 65535;
// How much of a mapped file one read of local headers takes: entries of a few hundred bytes share a read.
const uint64_t kZipDirLocalWindow = 65536;
// How much of a mapped file's central directory one read takes.
const uint64_t kZipDirRecordWindow = 1 << 20;

bool zipDirSignature(unsigned char const* p, unsigned char third, unsigned char fourth)
{
    return p[0] == 'P' && p[1] == 'K' && p[2] == third && p[3] == fourth;
}

// What one end record (with its zip64 record, when a locator stands before it) says about the directory.
struct ZipDirEndClaim
{
    uint64_t endOffset = 0;
    // Where the end records begin: the zip64 end record, else the end record. The directory ends before.
    uint64_t recordsStart = 0;
    uint64_t count = 0;
    uint64_t cdSize = 0;
    uint64_t cdOffset = 0;
    // The zip64 record is missing, or disagrees with the 32-bit record.
    std::string conflict;

    // Whether a reader could take the directory this record describes: inside the file, before the record,
    // starting with a directory record unless it is empty.
    bool Plausible(unsigned char const* bytes) const
    {
        if (!conflict.empty()) return true; // a zip64 locator is a claim of its own; refused below
        if (cdSize > recordsStart || cdOffset > recordsStart - cdSize) return false;
        if (cdSize == 0) return count == 0;
        return cdSize >= 4 && zipDirSignature(bytes + cdOffset, 1, 2);
    }
};

ZipDirEndClaim zipDirReadEnd(unsigned char const* bytes, uint64_t endOffset)
{
    ZipDirEndClaim claim;
    unsigned char const* end = bytes + endOffset;
    claim.endOffset = endOffset;
    claim.recordsStart = endOffset;
    claim.count = zipDirLe16(end + 10);
    claim.cdSize = zipDirLe32(end + 12);
    claim.cdOffset = zipDirLe32(end + 16);
    if (endOffset < kZipDirLocatorSize || !zipDirSignature(end - kZipDirLocatorSize, 6, 7)) return claim;

    // A zip64 locator: the zip64 end record it points to must lie before it and agree with every 32-bit
    // field that is not saturated, or two readers may take two different directories.
    const uint64_t locatorOffset = endOffset - kZipDirLocatorSize;
    const uint64_t end64Offset = zipDirLe64(bytes + locatorOffset + 8);
    if (end64Offset > locatorOffset || locatorOffset - end64Offset < kZipDirEnd64Size || !zipDirSignature(bytes + end64Offset, 6, 6))
    {
        claim.conflict = "damaged archive: the zip64 end record is missing";
        return claim;
    }
    unsigned char const* end64 = bytes + end64Offset;
    const uint64_t count64 = zipDirLe64(end64 + 32);
    const uint64_t cdSize64 = zipDirLe64(end64 + 40);
    const uint64_t cdOffset64 = zipDirLe64(end64 + 48);
    if ((claim.count != 0xffff && claim.count != count64) || (claim.cdSize != 0xffffffff && claim.cdSize != cdSize64) ||
        (claim.cdOffset != 0xffffffff && claim.cdOffset != cdOffset64))
    {
        claim.conflict = "ambiguous archive: the zip64 end record disagrees with the end record";
        return claim;
    }
    claim.recordsStart = end64Offset;
    claim.count = count64;
    claim.cdSize = cdSize64;
    claim.cdOffset = cdOffset64;
    return claim;
}

std::atomic<uint64_t> g_zipDirReads{0};

// FNV-1a over the name's bytes.
uint64_t zipDirHash(std::string_view name)
{
    uint64_t h = 1469598103934665603ull;
    for (char c : name)
    {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

} // namespace

uint64_t XQFxZipDirectory::ReadCount()
{
    return g_zipDirReads.load();
}

void XQFxZipDirectory::Clear()
{
    std::vector<Entry>().swap(m_entries);
    std::string().swap(m_names);
    std::vector<uint32_t>().swap(m_nameTable);
}

void XQFxZipDirectory::BuildNameTable()
{
    size_t size = 16;
    while (size < 2 * m_entries.size()) size *= 2;
    m_nameTable.assign(size, 0);
    const size_t mask = size - 1;
    // Entries go in by index: entries of one name lie along one probe sequence in index order, so a lookup
    // meets the first of them first.
    for (size_t i = 0; i < m_entries.size(); ++i)
    {
        size_t slot = static_cast<size_t>(zipDirHash(Name(m_entries[i]))) & mask;
        while (m_nameTable[slot] != 0) slot = (slot + 1) & mask;
        m_nameTable[slot] = static_cast<uint32_t>(i + 1);
    }
}

int64_t XQFxZipDirectory::Find(std::string_view name, std::vector<uint8_t> const* removed) const
{
    if (m_nameTable.empty()) return -1;
    const size_t mask = m_nameTable.size() - 1;
    for (size_t slot = static_cast<size_t>(zipDirHash(name)) & mask; m_nameTable[slot] != 0; slot = (slot + 1) & mask)
    {
        const size_t index = m_nameTable[slot] - 1;
        if (Name(m_entries[index]) != name) continue;
        if (removed && index < removed->size() && (*removed)[index]) continue;
        return static_cast<int64_t>(index);
    }
    return -1;
}

uint64_t XQFxZipDirectory::Entry::EncryptionOverhead() const
{
    if (Aes()) return XQFxZipAes::Overhead(aesStrength);
    return Encrypted() ? 12 : 0;
}

bool XQFxZipDirectory::Fail(std::string const& text, std::string* errorText)
{
    Clear();
    *errorText = text;
    return false;
}

bool XQFxZipDirectory::Read(unsigned char const* bytes, size_t length, std::string* errorText, LocalHeaderReader const& readLocal)
{
    Clear();
    m_foundEndRecord = false;
    if (length == 0) return true;
    ++g_zipDirReads;
    if (length < kZipDirEndSize) return Fail("Not a zip archive", errorText);

    // Every end record signature in the tail whose comment fits in the file could be taken by some reader;
    // more than one whose directory is plausible makes the archive ambiguous.
    const uint64_t tailStart = length - std::min<uint64_t>(length, kZipDirEndSize + kZipDirMaxComment);
    std::vector<ZipDirEndClaim> claims;
    bool anySignature = false;
    for (uint64_t offset = length - kZipDirEndSize + 1; offset-- > tailStart;)
    {
        if (!zipDirSignature(bytes + offset, 5, 6)) continue;
        anySignature = true;
        if (offset + kZipDirEndSize + zipDirLe16(bytes + offset + 20) > length) continue;
        ZipDirEndClaim claim = zipDirReadEnd(bytes, offset);
        if (claim.Plausible(bytes)) claims.push_back(claim);
    }
    if (!anySignature) return Fail("Not a zip archive", errorText);
    m_foundEndRecord = true;
    if (claims.size() > 1) return Fail("ambiguous archive: " + std::to_string(claims.size()) + " end records", errorText);
    if (claims.empty()) return Fail("damaged archive: central directory outside the file", errorText);
    ZipDirEndClaim const& claim = claims.front();
    if (!claim.conflict.empty()) return Fail(claim.conflict, errorText);

    const uint64_t count = claim.count;
    const uint64_t cdSize = claim.cdSize;
    const uint64_t cdOffset = claim.cdOffset;
    if (count > XQFxZipArchive::MAX_ENTRIES)
        return Fail("damaged archive: " + std::to_string(count) + " entries claimed, more than " + std::to_string(XQFxZipArchive::MAX_ENTRIES),
                    errorText);
    if (count * XQFxZipArchive::CENTRAL_RECORD_SIZE > cdSize)
        return Fail("damaged archive: a central directory of " + std::to_string(cdSize) + " bytes cannot hold " + std::to_string(count) + " entries",
                    errorText);
    // The directory's records: in place in the bytes, or for a mapped file read in stretches into one buffer, so that
    // its pages are not kept (a directory of hundreds of thousands of entries takes tens of megabytes of the file).
    std::vector<unsigned char> cdWindow;
    uint64_t cdWindowStart = 0;
    uint64_t cdWindowEnd = 0;
    auto cdBytes = [&](uint64_t at, size_t count) -> unsigned char const* {
        if (!readLocal) return bytes + cdOffset + at;
        if (at < cdWindowStart || at + count > cdWindowEnd)
        {
            cdWindowStart = at;
            cdWindowEnd = std::min<uint64_t>(cdSize, at + std::max<uint64_t>(count, kZipDirRecordWindow));
            cdWindow.resize(static_cast<size_t>(cdWindowEnd - cdWindowStart));
            if (!readLocal(cdOffset + cdWindowStart, cdWindow.data(), cdWindow.size()))
            {
                cdWindowEnd = cdWindowStart;
                return nullptr;
            }
        }
        return cdWindow.data() + (at - cdWindowStart);
    };
    m_entries.reserve(static_cast<size_t>(count));
    // The names take at most what the records hold besides their fixed parts (inside the file, checked above).
    m_names.reserve(static_cast<size_t>(cdSize - count * XQFxZipArchive::CENTRAL_RECORD_SIZE));
    // The records first, up to the first that is damaged; then the entries' local headers, read in the order they
    // lie in the file (a mapped file through few reads of whole stretches, not one per entry); then each entry's
    // checks in the directory's order, so that the first fault in that order is the one reported.
    uint64_t pos = 0;
    std::string recordFault;
    for (uint64_t i = 0; i < count; ++i)
    {
        unsigned char const* r = cdSize - pos < XQFxZipArchive::CENTRAL_RECORD_SIZE ? nullptr : cdBytes(pos, XQFxZipArchive::CENTRAL_RECORD_SIZE);
        if (!r || !zipDirSignature(r, 1, 2))
        {
            recordFault = "damaged archive: central directory record " + std::to_string(i) + " is invalid";
            break;
        }
        const size_t nameLength = zipDirLe16(r + 28);
        const size_t extraLength = zipDirLe16(r + 30);
        const size_t commentLength = zipDirLe16(r + 32);
        if (cdSize - pos - XQFxZipArchive::CENTRAL_RECORD_SIZE < nameLength + extraLength + commentLength)
        {
            recordFault = "damaged archive: central directory record " + std::to_string(i) + " is truncated";
            break;
        }
        r = cdBytes(pos, XQFxZipArchive::CENTRAL_RECORD_SIZE + nameLength + extraLength + commentLength);
        if (!r)
        {
            recordFault = "damaged archive: central directory record " + std::to_string(i) + " is invalid";
            break;
        }
        Entry e;
        e.flags = zipDirLe16(r + 8);
        e.method = zipDirLe16(r + 10);
        e.crc = zipDirLe32(r + 16);
        e.compressedSize = zipDirLe32(r + 20);
        e.size = zipDirLe32(r + 24);
        e.localHeaderOffset = zipDirLe32(r + 42);
        e.nameOffset = m_names.size();
        e.nameLength = static_cast<uint16_t>(nameLength);
        m_names.append(reinterpret_cast<char const*>(r + 46), nameLength);
        unsigned char const* extra = r + 46 + nameLength;
        size_t x = 0;
        while (x + 4 <= extraLength)
        {
            const uint16_t id = zipDirLe16(extra + x);
            const size_t fieldLength = zipDirLe16(extra + x + 2);
            if (x + 4 + fieldLength > extraLength) break;
            unsigned char const* field = extra + x + 4;
            if (id == 0x0001)
            {
                size_t f = 0;
                if (e.size == 0xffffffff && f + 8 <= fieldLength) e.size = zipDirLe64(field + f), f += 8;
                if (e.compressedSize == 0xffffffff && f + 8 <= fieldLength) e.compressedSize = zipDirLe64(field + f), f += 8;
                if (e.localHeaderOffset == 0xffffffff && f + 8 <= fieldLength) e.localHeaderOffset = zipDirLe64(field + f), f += 8;
            }
            else if (id == 0x9901 && fieldLength >= 7)
            {
                e.aesVersion = zipDirLe16(field);
                e.aesStrength = field[4];
                e.aesMethod = zipDirLe16(field + 5);
            }
            x += 4 + fieldLength;
        }
        pos += XQFxZipArchive::CENTRAL_RECORD_SIZE + nameLength + extraLength + commentLength;
        m_entries.push_back(e);
    }

    // The local headers, in file order (ties by index), each lying with its data before the central directory; a
    // missing one keeps a data offset beyond it.
    const uint64_t kMissing = UINT64_MAX;
    std::vector<uint32_t> order(m_entries.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint32_t>(i);
    std::sort(order.begin(), order.end(), [this](uint32_t a, uint32_t b) {
        return m_entries[a].localHeaderOffset != m_entries[b].localHeaderOffset ? m_entries[a].localHeaderOffset < m_entries[b].localHeaderOffset
                                                                               : a < b;
    });
    std::vector<unsigned char> window;
    uint64_t windowStart = 0;
    uint64_t windowEnd = 0;
    for (uint32_t index : order)
    {
        Entry& e = m_entries[index];
        e.dataOffset = kMissing;
        if (e.localHeaderOffset > cdOffset || cdOffset - e.localHeaderOffset < kZipDirLocalHeaderSize) continue;
        unsigned char const* local = nullptr;
        if (!readLocal)
        {
            local = bytes + e.localHeaderOffset;
        }
        else
        {
            if (e.localHeaderOffset < windowStart || e.localHeaderOffset + kZipDirLocalHeaderSize > windowEnd)
            {
                // The stretch from this header on, as far as the next ones are likely to lie, in one read; a read
                // that fails takes the header alone.
                windowStart = e.localHeaderOffset;
                windowEnd = std::min<uint64_t>(cdOffset, windowStart + kZipDirLocalWindow);
                window.resize(static_cast<size_t>(windowEnd - windowStart));
                if (!readLocal(windowStart, window.data(), window.size()))
                {
                    windowEnd = windowStart + kZipDirLocalHeaderSize;
                    window.resize(kZipDirLocalHeaderSize);
                    if (!readLocal(windowStart, window.data(), window.size())) windowEnd = windowStart;
                }
            }
            if (e.localHeaderOffset + kZipDirLocalHeaderSize <= windowEnd) local = window.data() + (e.localHeaderOffset - windowStart);
        }
        if (local && zipDirSignature(local, 3, 4))
            e.dataOffset = e.localHeaderOffset + kZipDirLocalHeaderSize + zipDirLe16(local + 26) + zipDirLe16(local + 28);
    }
    std::vector<unsigned char>().swap(window);
    std::vector<unsigned char>().swap(cdWindow);

    for (Entry const& e : m_entries)
    {
        const std::string_view name = Name(e);
        if (XQFxZipArchive::UnsafeName(name)) return Fail("unsafe entry name '" + std::string(name) + "'", errorText);
        if (e.size > XQFxZipArchive::MAX_ENTRY_SIZE)
            return Fail("entry '" + std::string(name) + "' declares " + std::to_string(e.size) + " bytes, more than " + std::to_string(XQFxZipArchive::MAX_ENTRY_SIZE),
                        errorText);
        if (e.dataOffset == kMissing) return Fail("damaged archive: the local header of entry '" + std::string(name) + "' is missing", errorText);
        if (e.dataOffset > cdOffset || e.compressedSize > cdOffset - e.dataOffset)
            return Fail("damaged archive: the data of entry '" + std::string(name) + "' reach past the entries", errorText);

        // A stored entry is exactly its data. A compressed one may declare any size up to MAX_ENTRY_SIZE: its
        // reader bounds it by what it needs, and the extraction never produces more than it declares.
        const uint64_t overhead = e.EncryptionOverhead();
        const uint64_t content = e.compressedSize >= overhead ? e.compressedSize - overhead : 0;
        if (e.DataMethod() == 0 && content != e.size)
            return Fail("entry '" + std::string(name) + "' declares " + std::to_string(e.size) + " bytes but stores " + std::to_string(content), errorText);
    }
    if (!recordFault.empty()) return Fail(recordFault, errorText);

    // No two entries share bytes: overlapping entries let one archive hold two different readings.
    for (size_t i = 1; i < order.size(); ++i)
    {
        Entry const& before = m_entries[order[i - 1]];
        Entry const& after = m_entries[order[i]];
        if (after.localHeaderOffset < before.dataOffset + before.compressedSize)
            return Fail("ambiguous archive: entries '" + std::string(Name(before)) + "' and '" + std::string(Name(after)) + "' overlap", errorText);
    }
    BuildNameTable();
    return true;
}
