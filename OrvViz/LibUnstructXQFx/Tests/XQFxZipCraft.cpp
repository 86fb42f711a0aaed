/*
 * Builds zip bytes in memory with small little-endian writers that append to one vector, and takes
 * such bytes apart again. Local records go out first while the central directory grows in a second
 * vector, because each directory record has to carry the offset where its local record landed. The
 * directory is then appended and an end record written with its size and position. Splitting runs
 * the other way, from end record to directory to local records, and its result can be edited
 * before it is joined again.
 */
#include "LibUnstructXQFx/Tests/XQFxZipCraft.h"

#include <zlib.h>

#include <algorithm>

namespace xqfxtest {

void ZipPut16(std::vector<unsigned char>* out, uint64_t v)
{
    out->push_back(static_cast<unsigned char>(v));
    out->push_back(static_cast<unsigned char>(v >> 8));
}

void ZipPut32(std::vector<unsigned char>* out, uint64_t v)
{
    ZipPut16(out, v & 0xffff);
    ZipPut16(out, (v >> 16) & 0xffff);
}

// Overwrites in place and never grows the vector, so at + 4 must not exceed its size. 0x01020304
// is stored as 04 03 02 01.
void ZipPatch32(std::vector<unsigned char>* bytes, size_t at, uint64_t v)
{
    for (int i = 0; i < 4; ++i) (*bytes)[at + static_cast<size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
}

namespace {

void zipCraftPut64(std::vector<unsigned char>* out, uint64_t v)
{
    ZipPut32(out, v & 0xffffffffu);
    ZipPut32(out, v >> 32);
}

// Folds count bytes from the highest address down, so 50 4b 05 06 reads as 0x06054b50. The caller
// must ensure that at + count lies within bytes, and a count above 8 would shift the first bytes
// out.
uint64_t zipCraftLe(std::vector<unsigned char> const& bytes, size_t at, int count)
{
    uint64_t v = 0;
    for (int i = count - 1; i >= 0; --i) v = (v << 8) | bytes[at + static_cast<size_t>(i)];
    return v;
}

// Writes only the fixed 22 bytes. With a nonzero commentLength the caller must append that many
// bytes itself.
void zipCraftEnd(std::vector<unsigned char>* out, uint64_t count, uint64_t cdSize, uint64_t cdOffset, uint64_t commentLength)
{
    ZipPut32(out, 0x06054b50);
    ZipPut16(out, 0);
    ZipPut16(out, 0);
    ZipPut16(out, count > 0xffff ? 0xffff : count);
    ZipPut16(out, count > 0xffff ? 0xffff : count);
    ZipPut32(out, cdSize);
    ZipPut32(out, cdOffset);
    ZipPut16(out, commentLength);
}

// Appends the local records of the entries (an empty one shares the offset of the one before) and returns
// their directory with the offsets patched.
std::vector<unsigned char> zipCraftLayOut(std::vector<RawZipEntry> const& entries, std::vector<unsigned char>* out)
{
    std::vector<unsigned char> cd;
    uint64_t offset = 0;
    for (RawZipEntry const& e : entries)
    {
        if (!e.local.empty())
        {
            offset = out->size();
            out->insert(out->end(), e.local.begin(), e.local.end());
        }
        const size_t at = cd.size();
        cd.insert(cd.end(), e.central.begin(), e.central.end());
        // Byte 42 of a directory record holds the local record's offset, so whatever offset the
        // record came with is replaced. Offset restarts at 0 in each call, so an empty local
        // record in first place points at the start of out.
        ZipPatch32(&cd, at + 42, offset);
    }
    return cd;
}

} // namespace

// An empty vector gives 0, the starting value.
uint32_t Crc32(std::vector<unsigned char> const& bytes)
{
    return static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

std::vector<unsigned char> CraftZip(std::vector<CraftedEntry> const& entries, uint64_t claimedCount)
{
    // Laid out into room for the whole archive, so that an entry of megabytes is copied once.
    size_t total = 22;
    for (CraftedEntry const& e : entries) total += 30 + 46 + 28 + 2 * e.name.size() + e.data.size();
    std::vector<unsigned char> out;
    out.reserve(total);
    std::vector<unsigned char> cd;
    for (CraftedEntry const& e : entries)
    {
        const uint64_t size = e.size == UINT64_MAX ? e.data.size() : e.size;
        const uint64_t comp = e.compressedSize == UINT64_MAX ? e.data.size() : e.compressedSize;
        // 0xffffffff itself counts as big, because in a 32-bit field that value means the real
        // size is in the zip64 extra field.
        const bool big = size >= 0xffffffffu || comp >= 0xffffffffu;
        const uint64_t offset = out.size();
        ZipPut32(&out, 0x04034b50);
        ZipPut16(&out, 20);
        ZipPut16(&out, e.flags);
        ZipPut16(&out, e.method);
        ZipPut32(&out, 0);
        ZipPut32(&out, e.crc);
        // The local header gets the real data length for both sizes; the claimed sizes go only
        // into the directory. The CRC is written as given in both places, so a matching one has to
        // be set by the caller.
        ZipPut32(&out, e.data.size());
        ZipPut32(&out, e.data.size());
        ZipPut16(&out, e.name.size());
        ZipPut16(&out, 0);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.data.begin(), e.data.end());

        ZipPut32(&cd, 0x02014b50);
        ZipPut16(&cd, 45);
        ZipPut16(&cd, 45);
        ZipPut16(&cd, e.flags);
        ZipPut16(&cd, e.method);
        ZipPut32(&cd, 0);
        ZipPut32(&cd, e.crc);
        // One big size moves both into the extra field. A claimed size of 4294967296 over 10
        // stored bytes writes 0xffffffff twice here, then 4294967296 and 10 below.
        ZipPut32(&cd, big ? 0xffffffffu : comp);
        ZipPut32(&cd, big ? 0xffffffffu : size);
        ZipPut16(&cd, e.name.size());
        // The extra field takes 20 bytes: 2 for the id, 2 for the length 16, and two 8-byte sizes.
        ZipPut16(&cd, big ? 20 : 0);
        ZipPut16(&cd, 0);
        ZipPut16(&cd, 0);
        ZipPut16(&cd, 0);
        ZipPut32(&cd, 0);
        ZipPut32(&cd, offset);
        cd.insert(cd.end(), e.name.begin(), e.name.end());
        if (big)
        {
            ZipPut16(&cd, 1);
            ZipPut16(&cd, 16);
            zipCraftPut64(&cd, size);
            zipCraftPut64(&cd, comp);
        }
    }
    const uint64_t cdOffset = out.size();
    out.insert(out.end(), cd.begin(), cd.end());
    // A claimed count changes just the end record; the directory still holds a record for each
    // entry.
    const uint64_t count = claimedCount == UINT64_MAX ? entries.size() : claimedCount;
    ZipPut32(&out, 0x06054b50);
    ZipPut16(&out, 0);
    ZipPut16(&out, 0);
    ZipPut16(&out, count > 0xffff ? 0xffff : count);
    ZipPut16(&out, count > 0xffff ? 0xffff : count);
    ZipPut32(&out, cd.size());
    ZipPut32(&out, cdOffset);
    ZipPut16(&out, 0);
    return out;
}

std::vector<RawZipEntry> SplitZip(std::vector<unsigned char> const& bytes)
{
    std::vector<RawZipEntry> entries;
    if (bytes.size() < 22) return entries;
    size_t end = bytes.size() - 22 + 1;
    // Searches backwards for the last signature whose comment fits in the bytes. With 22 bytes end
    // starts at 1 and offset 0 is the one tested. When nothing matches, the final decrement wraps
    // end to the maximum, which the check after the loop detects.
    while (end-- > 0)
        if (zipCraftLe(bytes, end, 4) == 0x06054b50 && end + 22 + zipCraftLe(bytes, end + 20, 2) <= bytes.size()) break;
    if (end == static_cast<size_t>(-1)) return entries;
    const uint64_t count = zipCraftLe(bytes, end + 10, 2);
    const uint64_t cdOffset = zipCraftLe(bytes, end + 16, 4);
    std::vector<uint64_t> offsets;
    size_t pos = static_cast<size_t>(cdOffset);
    for (uint64_t i = 0; i < count && pos + 46 <= bytes.size(); ++i)
    {
        // The fixed 46 bytes are followed by name, extra field and comment, whose lengths stand at
        // 28, 30 and 32.
        const size_t length = 46 + zipCraftLe(bytes, pos + 28, 2) + zipCraftLe(bytes, pos + 30, 2) + zipCraftLe(bytes, pos + 32, 2);
        RawZipEntry e;
        e.central.assign(bytes.begin() + static_cast<long>(pos), bytes.begin() + static_cast<long>(pos + length));
        offsets.push_back(zipCraftLe(bytes, pos + 42, 4));
        entries.push_back(std::move(e));
        pos += length;
    }
    // A local record is taken to end at the next higher offset, whatever the directory order, and
    // cdOffset closes the last one. Offsets 50 and 0 with a directory at 120 give 50 to 120 and 0
    // to 50. Since upper_bound skips equal values, entries sharing an offset each receive the full
    // record.
    std::vector<uint64_t> sorted = offsets;
    sorted.push_back(cdOffset);
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const uint64_t next = *std::upper_bound(sorted.begin(), sorted.end(), offsets[i]);
        entries[i].local.assign(bytes.begin() + static_cast<long>(offsets[i]), bytes.begin() + static_cast<long>(next));
    }
    return entries;
}

std::vector<unsigned char> JoinZip(std::vector<RawZipEntry> const& entries)
{
    // Laid out into room for the whole archive: grown record by record, an archive of megabytes was copied
    // over a dozen times.
    size_t total = 22;
    for (RawZipEntry const& e : entries) total += e.local.size() + e.central.size();
    std::vector<unsigned char> out;
    out.reserve(total);
    const std::vector<unsigned char> cd = zipCraftLayOut(entries, &out);
    const uint64_t cdOffset = out.size();
    out.insert(out.end(), cd.begin(), cd.end());
    zipCraftEnd(&out, entries.size(), cd.size(), cdOffset, 0);
    return out;
}

std::vector<unsigned char> JoinTwoDirectories(std::vector<RawZipEntry> const& a, std::vector<RawZipEntry> const& b, SecondDirectory how)
{
    std::vector<unsigned char> out;
    // Both sets are laid into the same vector before either directory is appended, so the patched
    // offsets count from the start of the whole archive.
    const std::vector<unsigned char> cdA = zipCraftLayOut(a, &out);
    const std::vector<unsigned char> cdB = zipCraftLayOut(b, &out);
    const uint64_t offsetA = out.size();
    out.insert(out.end(), cdA.begin(), cdA.end());
    const uint64_t offsetB = out.size();
    out.insert(out.end(), cdB.begin(), cdB.end());
    if (how == SecondDirectory::EndRecord)
    {
        // The comment length 22 is exactly the size of the end record written next, so that record
        // must follow directly with nothing after it.
        zipCraftEnd(&out, b.size(), cdB.size(), offsetB, 22);
        zipCraftEnd(&out, a.size(), cdA.size(), offsetA, 0);
        return out;
    }
    const uint64_t end64 = out.size();
    ZipPut32(&out, 0x06064b50);
    // The size field leaves out the signature and itself: 2 + 2 + 4 + 4 bytes and four 8-byte
    // values make 44.
    zipCraftPut64(&out, 44);
    ZipPut16(&out, 45);
    ZipPut16(&out, 45);
    ZipPut32(&out, 0);
    ZipPut32(&out, 0);
    zipCraftPut64(&out, b.size());
    zipCraftPut64(&out, b.size());
    zipCraftPut64(&out, cdB.size());
    zipCraftPut64(&out, offsetB);
    // The locator must sit directly before the end record, where readers look for it, and it
    // points back to end64, taken before the zip64 record was written.
    ZipPut32(&out, 0x07064b50);
    ZipPut32(&out, 0);
    zipCraftPut64(&out, end64);
    ZipPut32(&out, 1);
    zipCraftEnd(&out, a.size(), cdA.size(), offsetA, 0);
    return out;
}

} // namespace xqfxtest
