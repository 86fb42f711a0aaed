#include "LibUnstructXQFx/Zip/XQFxZipDirectory.h"

#include "LibUnstructXQFx/Zip/XQFxZipArchive.h"

#include <algorithm>
#include <cstring>
#include <sys/types.h>

namespace {

uint16_t zipDirLe16(unsigned char const* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t zipDirLe32(unsigned char const* p) { return static_cast<uint32_t>(zipDirLe16(p)) | (static_cast<uint32_t>(zipDirLe16(p + 2)) << 16); }
uint64_t zipDirLe64(unsigned char const* p) { return static_cast<uint64_t>(zipDirLe32(p)) | (static_cast<uint64_t>(zipDirLe32(p + 4)) << 32); }

const uint64_t kZipDirEndSize = 22;
const uint64_t kZipDirMaxComment = 65535;
const uint64_t kZipDirDeflateCheckFrom = 1048576;

} // namespace

bool XQFxZipDirectory::Read(FILE* file, std::string* errorText)
{
    if (fseeko(file, 0, SEEK_END) != 0)
    {
        *errorText = "Seek error";
        return false;
    }
    const off_t length = ftello(file);
    if (length < 0)
    {
        *errorText = "Tell error";
        return false;
    }
    auto readAt = [file](uint64_t offset, void* buffer, size_t count) {
        return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0 && std::fread(buffer, 1, count, file) == count;
    };
    return ReadWith(static_cast<uint64_t>(length), readAt, errorText);
}

bool XQFxZipDirectory::Read(unsigned char const* bytes, size_t length, std::string* errorText)
{
    auto readAt = [bytes, length](uint64_t offset, void* buffer, size_t count) {
        if (offset > length || count > length - offset) return false;
        if (count) std::memcpy(buffer, bytes + offset, count);
        return true;
    };
    return ReadWith(length, readAt, errorText);
}

template <class ReadAt>
bool XQFxZipDirectory::ReadWith(uint64_t length, ReadAt const& readAt, std::string* errorText)
{
    m_entries.clear();
    if (length < kZipDirEndSize) return true; // empty, or no archive: libzip decides

    // The end record: the last signature whose comment reaches the end of the file, else the last one.
    const uint64_t tailSize = std::min<uint64_t>(length, kZipDirEndSize + kZipDirMaxComment);
    std::vector<unsigned char> tail(static_cast<size_t>(tailSize));
    if (!readAt(length - tailSize, tail.data(), tail.size()))
    {
        *errorText = "Read error";
        return false;
    }
    int64_t found = -1;
    for (int64_t i = static_cast<int64_t>(tailSize - kZipDirEndSize); i >= 0; --i)
    {
        unsigned char const* p = tail.data() + i;
        if (p[0] != 'P' || p[1] != 'K' || p[2] != 5 || p[3] != 6) continue;
        if (found < 0) found = i;
        if (static_cast<uint64_t>(i) + kZipDirEndSize + zipDirLe16(p + 20) == tailSize)
        {
            found = i;
            break;
        }
    }
    if (found < 0) return true;
    unsigned char const* end = tail.data() + found;
    const uint64_t endOffset = length - tailSize + static_cast<uint64_t>(found);
    uint64_t count = zipDirLe16(end + 10);
    uint64_t cdSize = zipDirLe32(end + 12);
    uint64_t cdOffset = zipDirLe32(end + 16);
    if ((count == 0xffff || cdSize == 0xffffffff || cdOffset == 0xffffffff) && endOffset >= 20)
    {
        unsigned char locator[20];
        unsigned char end64[56];
        if (readAt(endOffset - 20, locator, sizeof(locator)) && std::memcmp(locator, "PK\x06\x07", 4) == 0 &&
            readAt(zipDirLe64(locator + 8), end64, sizeof(end64)) && std::memcmp(end64, "PK\x06\x06", 4) == 0)
        {
            count = zipDirLe64(end64 + 32);
            cdSize = zipDirLe64(end64 + 40);
            cdOffset = zipDirLe64(end64 + 48);
        }
    }
    if (count > XQFxZipArchive::MAX_ENTRIES)
    {
        *errorText = "damaged archive: " + std::to_string(count) + " entries claimed, more than " + std::to_string(XQFxZipArchive::MAX_ENTRIES);
        return false;
    }
    if (cdSize > length || cdOffset > length - cdSize)
    {
        *errorText = "damaged archive: central directory outside the file";
        return false;
    }
    if (count * XQFxZipArchive::CENTRAL_RECORD_SIZE > cdSize)
    {
        *errorText = "damaged archive: a central directory of " + std::to_string(cdSize) + " bytes cannot hold " + std::to_string(count) + " entries";
        return false;
    }
    std::vector<unsigned char> cd(static_cast<size_t>(cdSize));
    if (cdSize && !readAt(cdOffset, cd.data(), cd.size()))
    {
        *errorText = "Read error";
        return false;
    }
    m_entries.reserve(static_cast<size_t>(count));
    size_t pos = 0;
    for (uint64_t i = 0; i < count; ++i)
    {
        if (cd.size() - pos < XQFxZipArchive::CENTRAL_RECORD_SIZE || std::memcmp(cd.data() + pos, "PK\x01\x02", 4) != 0)
        {
            *errorText = "damaged archive: central directory record " + std::to_string(i) + " is invalid";
            m_entries.clear();
            return false;
        }
        unsigned char const* r = cd.data() + pos;
        const size_t nameLength = zipDirLe16(r + 28);
        const size_t extraLength = zipDirLe16(r + 30);
        const size_t commentLength = zipDirLe16(r + 32);
        if (cd.size() - pos - XQFxZipArchive::CENTRAL_RECORD_SIZE < nameLength + extraLength + commentLength)
        {
            *errorText = "damaged archive: central directory record " + std::to_string(i) + " is truncated";
            m_entries.clear();
            return false;
        }
        Entry e;
        e.flags = zipDirLe16(r + 8);
        e.method = zipDirLe16(r + 10);
        e.crc = zipDirLe32(r + 16);
        e.compressedSize = zipDirLe32(r + 20);
        e.size = zipDirLe32(r + 24);
        e.localHeaderOffset = zipDirLe32(r + 42);
        e.name.assign(reinterpret_cast<char const*>(r + 46), nameLength);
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

        if (XQFxZipArchive::UnsafeName(e.name))
        {
            *errorText = "unsafe entry name '" + e.name + "'";
            m_entries.clear();
            return false;
        }
        if (e.size > XQFxZipArchive::MAX_ENTRY_SIZE)
        {
            *errorText = "entry '" + e.name + "' declares " + std::to_string(e.size) + " bytes, more than " +
                         std::to_string(XQFxZipArchive::MAX_ENTRY_SIZE);
            m_entries.clear();
            return false;
        }
        const uint16_t dataMethod = (e.method == 99) ? e.aesMethod : e.method;
        if (dataMethod == 8 && e.size > kZipDirDeflateCheckFrom && e.compressedSize < e.size &&
            e.size > XQFxZipArchive::MAX_DEFLATE_RATIO * e.compressedSize) // no overflow: sizes are below 2^31 here
        {
            *errorText = "entry '" + e.name + "' claims " + std::to_string(e.size) + " bytes from " + std::to_string(e.compressedSize) +
                         " deflated bytes";
            m_entries.clear();
            return false;
        }
        m_entries.push_back(std::move(e));
    }
    return true;
}
