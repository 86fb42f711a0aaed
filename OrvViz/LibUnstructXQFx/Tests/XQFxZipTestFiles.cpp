#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"

#include <zlib.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define XQFX_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define XQFX_TEST_ASAN 1
#endif

#ifdef XQFX_TEST_ASAN
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                      void (*free_hook)(const volatile void*));
#endif

namespace xqfxtest {

namespace {

std::atomic<int> gRecording{0};
std::atomic<size_t> gLargest{0};

#ifdef XQFX_TEST_ASAN
void recordAllocation(const volatile void*, size_t size)
{
    if (gRecording.load(std::memory_order_relaxed) == 0) return;
    size_t seen = gLargest.load(std::memory_order_relaxed);
    while (size > seen && !gLargest.compare_exchange_weak(seen, size)) {}
}
void recordFree(const volatile void*) {}
const bool gHooksInstalled = __sanitizer_install_malloc_and_free_hooks(recordAllocation, recordFree) != 0;
#else
const bool gHooksInstalled = false;
#endif

void put16(std::vector<unsigned char>* out, uint64_t v)
{
    out->push_back(static_cast<unsigned char>(v));
    out->push_back(static_cast<unsigned char>(v >> 8));
}
void put32(std::vector<unsigned char>* out, uint64_t v)
{
    put16(out, v & 0xffff);
    put16(out, (v >> 16) & 0xffff);
}
void put64(std::vector<unsigned char>* out, uint64_t v)
{
    put32(out, v & 0xffffffffu);
    put32(out, v >> 32);
}

} // namespace

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "orv-xqfx-XXXXXX").string();
    if (!::mkdtemp(&pattern[0])) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code error;
    std::filesystem::remove_all(m_path, error);
}

std::vector<unsigned char> ReadFile(std::string const& path)
{
    std::vector<unsigned char> bytes;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return bytes;
    unsigned char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
    std::fclose(file);
    return bytes;
}

void WriteFile(std::string const& path, std::vector<unsigned char> const& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

uint32_t Crc32(std::vector<unsigned char> const& bytes)
{
    return static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

std::vector<unsigned char> CraftZip(std::vector<CraftedEntry> const& entries, uint64_t claimedCount)
{
    std::vector<unsigned char> out;
    std::vector<unsigned char> cd;
    for (CraftedEntry const& e : entries)
    {
        const uint64_t size = e.size == UINT64_MAX ? e.data.size() : e.size;
        const uint64_t comp = e.compressedSize == UINT64_MAX ? e.data.size() : e.compressedSize;
        const bool big = size >= 0xffffffffu || comp >= 0xffffffffu;
        const uint64_t offset = out.size();
        put32(&out, 0x04034b50);
        put16(&out, 20);
        put16(&out, 0);
        put16(&out, e.method);
        put32(&out, 0);
        put32(&out, e.crc);
        put32(&out, e.data.size());
        put32(&out, e.data.size());
        put16(&out, e.name.size());
        put16(&out, 0);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.data.begin(), e.data.end());

        put32(&cd, 0x02014b50);
        put16(&cd, 45);
        put16(&cd, 45);
        put16(&cd, 0);
        put16(&cd, e.method);
        put32(&cd, 0);
        put32(&cd, e.crc);
        put32(&cd, big ? 0xffffffffu : comp);
        put32(&cd, big ? 0xffffffffu : size);
        put16(&cd, e.name.size());
        put16(&cd, big ? 20 : 0);
        put16(&cd, 0);
        put16(&cd, 0);
        put16(&cd, 0);
        put32(&cd, 0);
        put32(&cd, offset);
        cd.insert(cd.end(), e.name.begin(), e.name.end());
        if (big)
        {
            put16(&cd, 1);
            put16(&cd, 16);
            put64(&cd, size);
            put64(&cd, comp);
        }
    }
    const uint64_t cdOffset = out.size();
    out.insert(out.end(), cd.begin(), cd.end());
    const uint64_t count = claimedCount == UINT64_MAX ? entries.size() : claimedCount;
    put32(&out, 0x06054b50);
    put16(&out, 0);
    put16(&out, 0);
    put16(&out, count > 0xffff ? 0xffff : count);
    put16(&out, count > 0xffff ? 0xffff : count);
    put32(&out, cd.size());
    put32(&out, cdOffset);
    put16(&out, 0);
    return out;
}

LargestAllocation::LargestAllocation()
{
    gLargest = 0;
    ++gRecording;
}

LargestAllocation::~LargestAllocation()
{
    --gRecording;
}

size_t LargestAllocation::Bytes() const
{
    return gLargest.load();
}

bool LargestAllocation::Available()
{
    return gHooksInstalled;
}

} // namespace xqfxtest
