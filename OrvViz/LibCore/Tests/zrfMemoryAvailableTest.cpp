#include "LibCore/zrfMemoryAvailable.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr uint64_t MIB = uint64_t(1) << 20;

// MemAvailable plus SwapFree of /proc/meminfo, in bytes, read here apart from the helper.
uint64_t memoryTestSystemBytes()
{
    std::ifstream in("/proc/meminfo");
    std::string key;
    uint64_t value = 0;
    std::string unit;
    uint64_t sum = 0;
    while (in >> key >> value >> unit)
        if (key == "MemAvailable:" || key == "SwapFree:") sum += value * 1024;
    return sum;
}

// What the process maps now, in bytes.
uint64_t memoryTestMapped()
{
    std::ifstream in("/proc/self/statm");
    uint64_t pages = 0;
    in >> pages;
    return pages * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

} // namespace

// The figure is no more than the system has free, and a request above the figure is refused though the address
// space would map it.
TEST(ZrfMemoryAvailable, FigureIsWhatTheSystemCanGive)
{
    uint64_t figure = 0;
    EXPECT_TRUE(zrf::MemoryAvailable::canHave(MIB, &figure));
    const uint64_t system = memoryTestSystemBytes();
    ASSERT_GT(system, 0u);
    // The system's figures move between the two reads.
    EXPECT_LE(figure, system + system / 10 + 64 * MIB);
    EXPECT_GE(figure, MIB);
    uint64_t again = 0;
    EXPECT_FALSE(zrf::MemoryAvailable::canHave(figure + figure / 2 + 256 * MIB, &again));
    EXPECT_GT(again, 0u);
}

// Under a limit of the address space the figure is what is left of it, and the check holds to it: in a child, so
// that the limit binds nothing else.
TEST(ZrfMemoryAvailable, AddressSpaceLimitIsCounted)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        const rlimit limited = {static_cast<rlim_t>(memoryTestMapped() + 256 * MIB), RLIM_INFINITY};
        if (setrlimit(RLIMIT_AS, &limited) != 0) _exit(10);
        uint64_t figure = 0;
        const bool small = zrf::MemoryAvailable::canHave(32 * MIB, &figure);
        int failures = 0;
        if (!small) failures |= 1;
        if (figure > 256 * MIB) failures |= 2;
        if (figure < 128 * MIB) failures |= 4;
        if (zrf::MemoryAvailable::canHave(512 * MIB)) failures |= 8;
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: 32 MiB refused, 2: figure above the limit, 4: figure far below it, "
                                         "8: 512 MiB granted, 10: no limit set";
}
