/*
 * Supports container tests with files on disk, a second reading of zip bytes through libzip,
 * drained log messages and heap measurements. File and archive helpers pass whole contents as byte
 * vectors, so the bytes of a memory container and of a file on disk can be checked alike.
 * Allocation measurement runs through process-wide atomics: a hook feeds them while a
 * LargestAllocation object lives, and that object resets and reads them.
 */
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/Tests/Support/zrfAllocationHook.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace xqfxtest {

namespace {

std::atomic<int> gCraftRecording{0};
std::atomic<size_t> gCraftLargest{0};
std::atomic<size_t> gCraftTotal{0};

// Called by the allocation hook, possibly from several threads at once, so it works on atomics
// alone. With no LargestAllocation alive it returns before counting.
void craftRecordAllocation(const volatile void*, size_t size)
{
    if (gCraftRecording.load(std::memory_order_relaxed) == 0) return;
    gCraftTotal.fetch_add(size, std::memory_order_relaxed);
    size_t seen = gCraftLargest.load(std::memory_order_relaxed);
    // A failed exchange reloads seen, so the loop ends once this size is stored or another thread
    // has stored one at least as large. With seen 100 and size 300, a concurrent 400 ends it
    // without a store.
    while (size > seen && !gCraftLargest.compare_exchange_weak(seen, size)) {}
}

} // namespace

TempFolder::TempFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "orv-xqfx-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer,
    // and pattern holds the real folder name afterwards.
    if (!::mkdtemp(&pattern[0])) throw std::runtime_error("mkdtemp failed");
    m_path = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code error;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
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
    // The 0 leaves the buffer with the caller: libzip reads from bytes directly, so they must
    // outlive the archive handle.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    if (!zip)
    {
        ADD_FAILURE() << "libzip cannot open the archive: " << zip_error_strerror(&error);
        // zip_open_from_source takes over the source only on success; after a failed open it still
        // has to be freed here.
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
    // Clearing makes the next take return only messages logged after this one.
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

LargestAllocation::LargestAllocation()
{
    if (!Available()) ADD_FAILURE() << "allocations are not counted: the allocation hook did not install";
    gCraftLargest = 0;
    gCraftTotal = 0;
    // Recording starts after both counters are zeroed. They are shared, so a second object created
    // meanwhile restarts the counts of the first.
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

size_t LargestAllocation::TotalBytes() const
{
    return gCraftTotal.load();
}

bool LargestAllocation::Available()
{
    // The static installs the hook on the first call and keeps the result for later ones.
    static const bool installed = zrftest::installAllocationHook(&craftRecordAllocation);
    return installed;
}

} // namespace xqfxtest
