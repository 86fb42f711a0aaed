#include "LibCore/zrfMemoryAvailable.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace zrf {

namespace {

constexpr uint64_t NONE = UINT64_MAX;

// The file's first bytes (at most size - 1) in buffer, ended by a NUL; false when it cannot be read. Read with
// the system's calls, into the caller's buffer: nothing of the heap is taken.
bool memoryReadFile(const char* path, char* buffer, size_t size)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    size_t length = 0;
    while (length + 1 < size)
    {
        const ssize_t n = ::read(fd, buffer + length, size - 1 - length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        length += static_cast<size_t>(n);
    }
    ::close(fd);
    buffer[length] = '\0';
    return length > 0;
}

// The decimal number at text; false when there is none.
bool memoryNumber(const char* text, uint64_t* value)
{
    while (*text == ' ' || *text == '\t') ++text;
    if (*text < '0' || *text > '9') return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long parsed = std::strtoull(text, &end, 10);
    if (errno != 0 || end == text) return false;
    *value = parsed;
    return true;
}

// The value in kB of the key ("MemAvailable:") in /proc/meminfo's text, in bytes; false when it is absent.
bool memoryInfoBytes(const char* info, const char* key, uint64_t* bytes)
{
    const char* line = std::strstr(info, key);
    uint64_t kilobytes = 0;
    if (!line || !memoryNumber(line + std::strlen(key), &kilobytes)) return false;
    *bytes = kilobytes > NONE / 1024 ? NONE : kilobytes * 1024;
    return true;
}

// What the system has: MemAvailable and SwapFree.
uint64_t memorySystem()
{
    char info[8192];
    if (!memoryReadFile("/proc/meminfo", info, sizeof(info))) return NONE;
    uint64_t available = 0;
    if (!memoryInfoBytes(info, "MemAvailable:", &available)) return NONE;
    uint64_t swap = 0;
    memoryInfoBytes(info, "SwapFree:", &swap);
    return available > NONE - swap ? NONE : available + swap;
}

// limit less usage, read from the two files of a control group; NONE when there is no limit ("max", or a
// version 1 limit of about the whole address range).
uint64_t memoryGroupRoom(const char* limitPath, const char* usagePath)
{
    char text[64];
    uint64_t limit = 0;
    uint64_t usage = 0;
    if (!memoryReadFile(limitPath, text, sizeof(text)) || !memoryNumber(text, &limit)) return NONE;
    if (limit >= (uint64_t(1) << 62)) return NONE;
    if (!memoryReadFile(usagePath, text, sizeof(text)) || !memoryNumber(text, &usage)) return NONE;
    return limit > usage ? limit - usage : 0;
}

// The room under the memory limit of the process's control group.
uint64_t memoryControlGroup()
{
    // Version 2: one line "0::<path>"; the group's files lie under /sys/fs/cgroup<path>.
    char groups[4096];
    if (memoryReadFile("/proc/self/cgroup", groups, sizeof(groups)))
    {
        const char* line = std::strstr(groups, "0::");
        if (line && (line == groups || line[-1] == '\n'))
        {
            const char* path = line + 3;
            const size_t length = std::strcspn(path, "\n");
            char limitPath[1024];
            char usagePath[1024];
            const int a = std::snprintf(limitPath, sizeof(limitPath), "/sys/fs/cgroup%.*s/memory.max", int(length), path);
            const int b = std::snprintf(usagePath, sizeof(usagePath), "/sys/fs/cgroup%.*s/memory.current", int(length), path);
            if (a > 0 && size_t(a) < sizeof(limitPath) && b > 0 && size_t(b) < sizeof(usagePath))
            {
                const uint64_t room = memoryGroupRoom(limitPath, usagePath);
                if (room != NONE) return room;
            }
        }
    }
    return memoryGroupRoom("/sys/fs/cgroup/memory/memory.limit_in_bytes", "/sys/fs/cgroup/memory/memory.usage_in_bytes");
}

// The address space left under RLIMIT_AS: the limit less what the process maps (/proc/self/statm).
uint64_t memoryAddressSpace()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return NONE;
    const uint64_t mapped = MemoryAvailable::mapped();
    if (mapped == 0) return NONE;
    return limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
}

} // namespace

uint64_t MemoryAvailable::mapped()
{
    char statm[256];
    uint64_t pages = 0;
    if (!memoryReadFile("/proc/self/statm", statm, sizeof(statm)) || !memoryNumber(statm, &pages)) return 0;
    const long page = sysconf(_SC_PAGESIZE);
    return pages * static_cast<uint64_t>(page > 0 ? page : 4096);
}

uint64_t MemoryAvailable::figure()
{
    return std::min({memoryAddressSpace(), memorySystem(), memoryControlGroup()});
}

bool MemoryAvailable::canHave(uint64_t bytes, uint64_t* figureOut)
{
    const uint64_t found = figure();
    if (figureOut) *figureOut = found;
    if (bytes > found) return false;
    if (bytes == 0) return true;
    if (bytes > static_cast<uint64_t>(SIZE_MAX)) return false;
    void* reserved = mmap(nullptr, static_cast<size_t>(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserved == MAP_FAILED) return false;
    munmap(reserved, static_cast<size_t>(bytes));
    return true;
}

} // namespace zrf
