#pragma once

// Helpers of the container tests: a temporary folder, whole-file I/O, hand-made zip bytes (XQFxZipCraft.h),
// libzip's view of an archive, captured log messages and a record of the largest single allocation
// (AddressSanitizer builds).

#include "LibUnstructXQFx/Tests/XQFxZipCraft.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zrf {
class LogCaptureScope;
} // namespace zrf

namespace xqfxtest {

/// A fresh folder below the system's temporary folder, removed with its content at the end.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(TempFolder const&) = delete;
    TempFolder& operator=(TempFolder const&) = delete;
    std::string const& Path() const { return m_path; }
    std::string File(std::string const& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::vector<unsigned char> ReadFile(std::string const& path);
void WriteFile(std::string const& path, std::vector<unsigned char> const& bytes);

/// A memory container file held for the scope.
struct MemFileRef
{
    MemFileRef() : p(new XQFxZipMemFile) { p->addRef(); }
    ~MemFileRef() { p->release(); }
    MemFileRef(MemFileRef const&) = delete;
    MemFileRef& operator=(MemFileRef const&) = delete;
    XQFxZipMemFile* p;
};

/// The bytes of the memory file, or of the file at the path when the memory file is null.
std::vector<unsigned char> ContainerBytes(XQFxZipMemFile const* mem, std::string const& path);

/// Encryption method of each entry as libzip reports it (-1 for an entry without data when markEmpty);
/// a test failure and an empty map when libzip cannot open the bytes.
std::map<std::string, int> ListEncryptionWithLibzip(std::vector<unsigned char> const& bytes, bool markEmpty = false);

/// The captured messages as UTF-8, clearing the capture.
std::vector<std::string> TakeMessages(zrf::LogCaptureScope& capture);
/// The captured messages as UTF-8, each followed by a line feed, clearing the capture.
std::string TakeMessageText(zrf::LogCaptureScope& capture);

/// Records the largest single heap allocation made while it lives, and the bytes of all of them. A test that
/// makes one fails when allocations cannot be counted.
class LargestAllocation
{
public:
    LargestAllocation();
    ~LargestAllocation();
    size_t Bytes() const;
    size_t TotalBytes() const;
    /// Whether allocations are counted (zrftest::installAllocationHook, in every build).
    static bool Available();
};

} // namespace xqfxtest
