/*
 * Round-trip tests for XQCompress and XQDecompress, in the raw-buffer form and in the XQUbyteArray
 * form. The raw calls share one length variable for input and output: it holds the room available
 * before the call and the bytes produced after it. Each test first proves that a stream restores
 * its source, or builds a stream, then feeds wrong sizes or damaged data and expects false. Seeded
 * random bytes serve as data that hardly compresses, zeros as data that compresses very well.
 */
#include "LibUnstructGrid/Base/XQCompress.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace
{

// The fixed seed gives the same bytes in every run, so a failure can be repeated.
std::vector<char> RandomBytes(size_t n, unsigned seed)
{
    std::mt19937 generator(seed);
    std::vector<char> bytes(n);
    for (char& b : bytes)
    {
        b = static_cast<char>(generator() & 0xFF);
    }
    return bytes;
}

XQUbyteArray ToArray(std::vector<char> const& bytes)
{
    XQUbyteArray array;
    for (char b : bytes)
    {
        array.AddGrow(static_cast<unsigned char>(b));
    }
    return array;
}

} // namespace

TEST(XQCompressTest, RawRoundTripOfZeroBytes)
{
    std::vector<char> source(100000, 0);
    std::vector<char> compressed(110000);
    unsigned int compressedLength = static_cast<unsigned int>(compressed.size());
    // Starts as true so that the check below proves a successful call clears it.
    bool tooSmall = true;
    ASSERT_TRUE(XQCompress(compressed.data(), &compressedLength, source.data(), 100000, &tooSmall));
    EXPECT_FALSE(tooSmall);
    EXPECT_LT(compressedLength, 1000u);

    // Filled with 1, so any byte the call failed to write would differ from the zero source.
    std::vector<char> restored(100000, 1);
    unsigned int restoredLength = 100000;
    ASSERT_TRUE(XQDecompress(restored.data(), &restoredLength, compressed.data(), compressedLength));
    EXPECT_EQ(restoredLength, 100000u);
    EXPECT_EQ(restored, source);

    // One byte less than the data needs: the call fails and leaves the length as it was.
    unsigned int shortLength = 99999;
    EXPECT_FALSE(XQDecompress(restored.data(), &shortLength, compressed.data(), compressedLength));
    EXPECT_EQ(shortLength, 99999u);
}

TEST(XQCompressTest, RawRandomBytesAndTooSmallOutput)
{
    std::vector<char> source = RandomBytes(10000, 7);
    // Random bytes grow a little when packed, so the output needs more room than the 10000 source
    // bytes.
    std::vector<char> compressed(11000);
    unsigned int length = 11000;
    bool tooSmall = true;
    ASSERT_TRUE(XQCompress(compressed.data(), &length, source.data(), 10000, &tooSmall));
    EXPECT_GT(length, 10000u);
    EXPECT_LE(length, 11000u);

    std::vector<char> restored(10000);
    unsigned int restoredLength = 10000;
    ASSERT_TRUE(XQDecompress(restored.data(), &restoredLength, compressed.data(), length));
    EXPECT_EQ(restored, source);

    unsigned int small = 100;
    EXPECT_FALSE(XQCompress(compressed.data(), &small, source.data(), 10000, &tooSmall));
    EXPECT_TRUE(tooSmall);
    EXPECT_EQ(small, 100u);
    // A null output also fails, but with the flag cleared: true is kept for a lack of room.
    EXPECT_FALSE(XQCompress(nullptr, &small, source.data(), 10000, &tooSmall));
    EXPECT_FALSE(tooSmall);
}

TEST(XQCompressTest, CorruptAndTruncatedStreamsAreRefused)
{
    std::vector<char> source = RandomBytes(50000, 3);
    std::vector<char> compressed(60000);
    unsigned int length = 60000;
    ASSERT_TRUE(XQCompress(compressed.data(), &length, source.data(), 50000, nullptr));

    std::vector<char> restored(50000);
    std::vector<char> corrupt(compressed.begin(), compressed.begin() + length);
    // XOR with a nonzero mask always changes the byte, whatever its value was.
    corrupt[length / 2] = static_cast<char>(corrupt[length / 2] ^ 0x55);
    unsigned int restoredLength = 50000;
    EXPECT_FALSE(XQDecompress(restored.data(), &restoredLength, corrupt.data(), length));

    restoredLength = 50000;
    EXPECT_FALSE(XQDecompress(restored.data(), &restoredLength, compressed.data(), length - 10));

    std::vector<char> notBzip = RandomBytes(500, 11);
    restoredLength = 50000;
    EXPECT_FALSE(XQDecompress(restored.data(), &restoredLength, notBzip.data(), 500));
    EXPECT_EQ(restoredLength, 50000u);
}

TEST(XQCompressTest, ArrayForms)
{
    std::vector<char> counting(16);
    for (int i = 0; i < 16; ++i)
    {
        counting[static_cast<size_t>(i)] = static_cast<char>(i);
    }
    XQUbyteArray const small = ToArray(counting);
    XQUbyteArray packed;
    ASSERT_TRUE(XQCompress(small, &packed));
    EXPECT_LE(packed.GetNumItems(), 64);
    XQUbyteArray unpacked;
    ASSERT_TRUE(XQDecompress(packed, &unpacked, 16));
    EXPECT_TRUE(unpacked == small);

    XQUbyteArray const empty;
    // Empty input cannot be compressed, yet an empty stream with an announced size of 0 unpacks to
    // an empty array.
    EXPECT_FALSE(XQCompress(empty, &packed));
    EXPECT_TRUE(XQDecompress(empty, &unpacked, 0));
    EXPECT_EQ(unpacked.GetNumItems(), 0);

    XQUbyteArray const big = ToArray(RandomBytes(100000, 5));
    ASSERT_TRUE(XQCompress(big, &packed));
    // Works on a copy, since this form replaces the stream by its content and packed is used again
    // below.
    XQUbyteArray inPlace(packed);
    ASSERT_TRUE(XQDecompress(&inPlace, 100000));
    EXPECT_TRUE(inPlace == big);

    EXPECT_FALSE(XQDecompress(packed, &unpacked, 0));
    // The stream gives fewer bytes than announced: refused, not success with an undefined tail.
    EXPECT_FALSE(XQDecompress(packed, &unpacked, 100001));
    // The output keeps the announced size even after a failure, so only the return value tells
    // whether its content counts.
    EXPECT_EQ(unpacked.GetNumItems(), 100001);
    EXPECT_FALSE(XQDecompress(packed, &unpacked, 99999));
    EXPECT_FALSE(XQDecompress(packed, &unpacked, -1));
}
