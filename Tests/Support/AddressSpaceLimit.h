#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

namespace orv {
namespace test {

// While it lives, limits the process's address space (RLIMIT_AS) to what it maps when the scope is made and bytes
// more, for work that must be refused when memory runs short; the hard limit stays, and the limit the process
// had comes back at the end of the scope.
class AddressSpaceLimit
{
public:
    explicit AddressSpaceLimit(uint64_t bytes)
    {
        if (getrlimit(RLIMIT_AS, &m_saved) != 0) return;
        m_limit = mapped() + bytes;
        const rlimit limited = {static_cast<rlim_t>(m_limit), m_saved.rlim_max};
        m_set = setrlimit(RLIMIT_AS, &limited) == 0;
    }
    ~AddressSpaceLimit()
    {
        if (m_set) setrlimit(RLIMIT_AS, &m_saved);
    }
    AddressSpaceLimit(const AddressSpaceLimit&) = delete;
    AddressSpaceLimit& operator=(const AddressSpaceLimit&) = delete;

    // Whether the limit was set.
    bool set() const { return m_set; }
    // The limit set, in bytes.
    uint64_t limitBytes() const { return m_limit; }

    // The address space the process maps now, in bytes (/proc/self/statm).
    static uint64_t mapped()
    {
        std::ifstream statm("/proc/self/statm");
        uint64_t pages = 0;
        statm >> pages;
        return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    }

private:
    rlimit m_saved{};
    uint64_t m_limit = 0;
    bool m_set = false;
};

} // namespace test
} // namespace orv
