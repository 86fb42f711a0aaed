#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"

#include "LibCore/zrfLogCaptureScope.h"

#include <gtest/gtest.h>
#include <zip.h>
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

std::atomic<int> gCraftRecording{0};
std::atomic<size_t> gCraftLargest{0};

#ifdef XQFX_TEST_ASAN
void craftRecordAllocation(const volatile void*, size_t size)
{
    if (gCraftRecording.load(std::memory_order_relaxed) == 0) return;
    size_t seen = gCraftLargest.load(std::memory_order_relaxed);
    while (size > seen && !gCraftLargest.compare_exchange_weak(seen, size)) {}
}
void craftRecordFree(const volatile void*) {}
const bool gCraftHooksInstalled = __sanitizer_install_malloc_and_free_hooks(craftRecordAllocation, craftRecordFree) != 0;
#else
const bool gCraftHooksInstalled = false;
#endif

void craftPut16(std::vector<unsigned char>* out, uint64_t v)
{
    out->push_back(static_cast<unsigned char>(v));
    out->push_back(static_cast<unsigned char>(v >> 8));
}
void craftPut32(std::vector<unsigned char>* out, uint64_t v)
{
    craftPut16(out, v & 0xffff);
    craftPut16(out, (v >> 16) & 0xffff);
}
void craftPut64(std::vector<unsigned char>* out, uint64_t v)
{
    craftPut32(out, v & 0xffffffffu);
    craftPut32(out, v >> 32);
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

std::vector<unsigned char> ContainerBytes(XQFxZipMemFile const* mem, std::string const& path)
{
    if (!mem) return ReadFile(path);
    return std::vector<unsigned char>(mem->Bytes(), mem->Bytes() + mem->Length());
}

std::map<std::string, int> ListEncryptionWithLibzip(std::vector<unsigned char> const& bytes, bool markEmpty)
{
    std::map<std::string, int> out;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!zip)
    {
        ADD_FAILURE() << "libzip cannot open the archive: " << zip_error_strerror(&error);
        if (source) zip_source_free(source);
        zip_error_fini(&error);
        return out;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i)
    {
        zip_stat_t st;
        if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) != 0)
        {
            ADD_FAILURE() << "libzip cannot read entry " << i;
            continue;
        }
        out[st.name] = (markEmpty && st.size == 0) ? -1 : st.encryption_method;
    }
    zip_close(zip);
    zip_error_fini(&error);
    return out;
}

std::vector<std::string> TakeMessages(zrf::LogCaptureScope& capture)
{
    std::vector<std::string> out;
    for (zrf::String const& m : capture.messages()) out.push_back(m.toUtf8String());
    capture.capture()->clear();
    return out;
}

std::string TakeMessageText(zrf::LogCaptureScope& capture)
{
    std::string out;
    for (zrf::String const& m : capture.messages()) out += m.toUtf8String() + "\n";
    capture.capture()->clear();
    return out;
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
        craftPut32(&out, 0x04034b50);
        craftPut16(&out, 20);
        craftPut16(&out, e.flags);
        craftPut16(&out, e.method);
        craftPut32(&out, 0);
        craftPut32(&out, e.crc);
        craftPut32(&out, e.data.size());
        craftPut32(&out, e.data.size());
        craftPut16(&out, e.name.size());
        craftPut16(&out, 0);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.data.begin(), e.data.end());

        craftPut32(&cd, 0x02014b50);
        craftPut16(&cd, 45);
        craftPut16(&cd, 45);
        craftPut16(&cd, e.flags);
        craftPut16(&cd, e.method);
        craftPut32(&cd, 0);
        craftPut32(&cd, e.crc);
        craftPut32(&cd, big ? 0xffffffffu : comp);
        craftPut32(&cd, big ? 0xffffffffu : size);
        craftPut16(&cd, e.name.size());
        craftPut16(&cd, big ? 20 : 0);
        craftPut16(&cd, 0);
        craftPut16(&cd, 0);
        craftPut16(&cd, 0);
        craftPut32(&cd, 0);
        craftPut32(&cd, offset);
        cd.insert(cd.end(), e.name.begin(), e.name.end());
        if (big)
        {
            craftPut16(&cd, 1);
            craftPut16(&cd, 16);
            craftPut64(&cd, size);
            craftPut64(&cd, comp);
        }
    }
    const uint64_t cdOffset = out.size();
    out.insert(out.end(), cd.begin(), cd.end());
    const uint64_t count = claimedCount == UINT64_MAX ? entries.size() : claimedCount;
    craftPut32(&out, 0x06054b50);
    craftPut16(&out, 0);
    craftPut16(&out, 0);
    craftPut16(&out, count > 0xffff ? 0xffff : count);
    craftPut16(&out, count > 0xffff ? 0xffff : count);
    craftPut32(&out, cd.size());
    craftPut32(&out, cdOffset);
    craftPut16(&out, 0);
    return out;
}

LargestAllocation::LargestAllocation()
{
    gCraftLargest = 0;
    ++gCraftRecording;
}

LargestAllocation::~LargestAllocation()
{
    --gCraftRecording;
}

size_t LargestAllocation::Bytes() const
{
    return gCraftLargest.load();
}

bool LargestAllocation::Available()
{
    return gCraftHooksInstalled;
}

} // namespace xqfxtest
