/*
 * Checks the size limits and null handling of the zrf::System memory and string wrappers, and that
 * zrf::Mutex can be re-entered and keeps threads apart. The string tests reuse a buffer from call
 * to call, so the order of calls matters. After a refused call, the next expectation reads the old
 * content to show that nothing was written.
 */
#include "LibCore/zrfMutex.h"
#include "LibCore/zrfSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

namespace {

TEST(ZrfSystem, PlatformFacts)
{
    EXPECT_TRUE(zrf::System::is64Bit());
    EXPECT_FALSE(zrf::System::isBigEndian());
}

TEST(ZrfSystem, BoundedMemcpy)
{
    char dst[4] = {'x', 'x', 'x', 'x'};
    EXPECT_TRUE(zrf::System::memcpy(dst, 4, "abcd", 4));
    EXPECT_EQ(0, std::memcmp(dst, "abcd", 4));
    // Four bytes do not fit a capacity of 3, and the call copies none of them rather than the
    // first three.
    EXPECT_FALSE(zrf::System::memcpy(dst, 3, "wxyz", 4));
    EXPECT_EQ(0, std::memcmp(dst, "abcd", 4));
    EXPECT_FALSE(zrf::System::memcpy(dst, 0, "w", 0));
    EXPECT_FALSE(zrf::System::memcpy(nullptr, 4, "w", 1));
    EXPECT_FALSE(zrf::System::memcpy(dst, 4, nullptr, 1));
}

TEST(ZrfSystem, BoundedStringCopyAndConcatenation)
{
    char buffer[6] = "ab";
    // "ab" and "cde" make 5 characters plus the terminator, exactly the 6 bytes; "cdef" below
    // would need 7.
    EXPECT_TRUE(zrf::System::strcat(buffer, 6, "cde"));
    EXPECT_STREQ("abcde", buffer);
    std::strcpy(buffer, "ab");
    EXPECT_FALSE(zrf::System::strcat(buffer, 6, "cdef"));
    EXPECT_STREQ("ab", buffer);
    EXPECT_FALSE(zrf::System::strcat(buffer, 0, "c"));
    EXPECT_FALSE(zrf::System::strcat(nullptr, 6, "c"));

    char small[3];
    EXPECT_TRUE(zrf::System::strcpy(small, 3, "ab"));
    EXPECT_STREQ("ab", small);
    EXPECT_FALSE(zrf::System::strcpy(small, 3, "abc"));
    EXPECT_STREQ("ab", small);
    EXPECT_FALSE(zrf::System::strcpy(small, 3, nullptr));
}

TEST(ZrfSystem, BoundedFormatting)
{
    char buffer[4];
    // Four characters leave no room for the terminator and give -1, while six give the full length
    // 6. A caller must therefore take both a negative result and one of at least the capacity as
    // cut.
    EXPECT_EQ(-1, zrf::System::sprintf(buffer, 4, "%s", "abcd"));
    EXPECT_STREQ("abc", buffer);
    EXPECT_EQ(6, zrf::System::sprintf(buffer, 4, "%s", "abcdef"));
    EXPECT_STREQ("abc", buffer);
    EXPECT_EQ(2, zrf::System::sprintf(buffer, 4, "%d", 42));
    EXPECT_STREQ("42", buffer);
    EXPECT_EQ(-1, zrf::System::sprintf(buffer, 0, "%d", 1));
    EXPECT_EQ(-1, zrf::System::sprintf(nullptr, 4, "%d", 1));

    wchar_t wide[4];
    EXPECT_EQ(2, zrf::System::swprintf(wide, 4, L"%d", 42));
    EXPECT_STREQ(L"42", wide);
    EXPECT_EQ(-1, zrf::System::swprintf(wide, 4, L"%ls", L"abcdef"));
    EXPECT_EQ(L'\0', wide[3]);
    EXPECT_EQ(-1, zrf::System::swprintf(wide, 0, L"%d", 1));
}

TEST(ZrfSystem, NullSafeLengthAndComparison)
{
    EXPECT_EQ(0u, zrf::System::strlen(nullptr));
    EXPECT_EQ(3u, zrf::System::strlen("abc"));
    EXPECT_EQ(-1, zrf::System::strcmp(nullptr, "x"));
    EXPECT_EQ(1, zrf::System::strcmp("x", nullptr));
    EXPECT_EQ(0, zrf::System::strcmp(nullptr, nullptr));
    EXPECT_EQ(0, zrf::System::strcmp("x", "x"));
    EXPECT_LT(zrf::System::strcmp("a", "b"), 0);
}

TEST(ZrfMutex, RecursiveAndExclusive)
{
    zrf::Mutex mutex;
    {
        zrf::Mutex::ScopedLock outer(mutex);
        zrf::Mutex::ScopedLock inner(mutex);  // same thread: does not block
    }

    // The counter is a plain long, so only the lock makes 4 * 10000 increments come to 40000.
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&mutex, &counter] {
            for (int i = 0; i < 10000; ++i)
            {
                zrf::Mutex::ScopedLock lock(mutex);
                ++counter;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(40000, counter);
}

} // namespace
