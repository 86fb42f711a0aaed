/*
 * Checks the file classes and the free file functions against real files in a temporary folder,
 * and the error holder without files. Most file tests write known bytes, either through the
 * classes or with plain stdio, and read them back the other way, so that a mistake made equally in
 * writing and reading cannot cancel out. The byte patterns assume a little-endian machine. Files
 * must be closed before they are opened again, since buffered bytes may not have reached the disk
 * before that.
 */
#include "LibUnstructGrid/Base/XQBinaryFile.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQFile.h"
#include "LibUnstructGrid/Base/XQFileFunctions.h"

#include "LibCore/zrfAssert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// A fresh temporary folder, removed with its files at the end of the test.
class TempFolder
{
public:
    TempFolder()
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/xqfiletestXXXXXX";
        const char* made = ::mkdtemp(pattern);
        m_path = made ? made : "";
    }
    // rmdir removes only an empty folder, so the files go first. Only names handed out by file()
    // are known here; a file made under path() directly would keep the folder alive.
    ~TempFolder()
    {
        for (const std::string& file : m_files)
            std::remove(file.c_str());
        ::rmdir(m_path.c_str());
    }
    // Records the path for removal but creates nothing, so a test can also ask for a file that
    // does not exist yet.
    std::string file(const std::string& name)
    {
        m_files.push_back(m_path + "/" + name);
        return m_files.back();
    }
    std::string const& path() const { return m_path; }

private:
    std::string m_path;
    std::vector<std::string> m_files;
};

void writeBytes(const std::string& path, const std::vector<unsigned char>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    // A failed ASSERT returns from this helper only, and the calling test runs on.
    ASSERT_NE(nullptr, f);
    // An empty list still leaves an empty file behind, because opening with "wb" creates it.
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

XQString wide(const std::string& s)
{
    return XQString(s.c_str());
}

} // namespace

TEST(XQFileTest, OpenModeTable)
{
    struct Case
    {
        unsigned int mode;
        const char* openMode;
        bool retry;
    };
    // CREATE turns "r+b" into the truncating "w+b", and NO_TRUNCATE turns it back to "r+b" with a
    // retry, since "r+b" alone cannot make a missing file. APPEND decides the mode even when READ
    // is set. ASCII alone yields just "t", which is no usable mode; IsValidAccessMode refuses it
    // below.
    const Case cases[] = {
        {XQFile::READ, "rb", false},
        {XQFile::READ | XQFile::ASCII, "rt", false},
        {XQFile::WRITE, "wb", false},
        {XQFile::WRITE | XQFile::NO_TRUNCATE, "r+b", true},
        {XQFile::READ | XQFile::WRITE, "r+b", false},
        {XQFile::READ | XQFile::WRITE | XQFile::CREATE, "w+b", false},
        {XQFile::READ | XQFile::WRITE | XQFile::CREATE | XQFile::NO_TRUNCATE, "r+b", true},
        {XQFile::APPEND | XQFile::READ | XQFile::ASCII, "a+t", false},
        {XQFile::APPEND, "ab", false},
        {XQFile::READ | XQFile::UNICODE_ENC, "rb,ccs=UNICODE", false},
        {XQFile::ASCII, "t", false},
    };
    for (const Case& c : cases)
    {
        // Starts as the opposite of the expected value, so a MakeOpenMode that never writes the
        // flag fails the test.
        bool retry = !c.retry;
        EXPECT_EQ(std::string(c.openMode), XQFile::MakeOpenMode(c.mode, &retry)) << c.mode;
        EXPECT_EQ(c.retry, retry) << c.mode;
    }

    EXPECT_FALSE(XQFile::IsValidAccessMode(0));
    EXPECT_FALSE(XQFile::IsValidAccessMode(XQFile::ASCII));
    // An additional bit of 128 makes the mode invalid even though READ is set.
    EXPECT_FALSE(XQFile::IsValidAccessMode(128 | XQFile::READ));
    EXPECT_TRUE(XQFile::IsValidAccessMode(XQFile::APPEND | XQFile::UNICODE_ENC));
}

TEST(XQFileTest, OpenRetryAndClosedFile)
{
    TempFolder folder;
    const std::string path = folder.file("new.bin");

    XQFile unnamed(XQString(L""), XQFile::READ);
    EXPECT_FALSE(unnamed.Open());
    EXPECT_FALSE(unnamed.IsOpen());

    // Missing file: r+b fails, the retry with w+b creates it.
    XQFile file(wide(path), XQFile::READ | XQFile::WRITE | XQFile::CREATE | XQFile::NO_TRUNCATE);
    ASSERT_TRUE(file.Open());
    const int value = 42;
    EXPECT_EQ(1, file.Write(&value, 4, 1));
    // Closing brings the value to disk, and the same object is then opened a second time with the
    // same mode.
    file.Close();

    // Existing file: opened without truncating.
    ASSERT_TRUE(file.Open());
    // Reading 42 from the start shows both that the second open kept the content and that it began
    // at position 0.
    int read = 0;
    EXPECT_EQ(1, file.Read(&read, 4, 1));
    EXPECT_EQ(42, read);
    file.Close();

    // Every stream call on a closed file fails cleanly.
    char buffer[4];
    EXPECT_EQ(0, file.Read(buffer, 1, 4));
    EXPECT_EQ(0, file.Write(buffer, 1, 4));
    EXPECT_FALSE(file.Flush());
    EXPECT_FALSE(file.SeekToBegin());
    EXPECT_FALSE(file.SeekToEnd());
    EXPECT_FALSE(file.SeekFromCurrent(1));
    // A closed file reports its end, so a loop that reads until then stops.
    EXPECT_TRUE(file.GetEof());

    XQFile missing(wide(folder.path() + "/absent.bin"), XQFile::READ);
    EXPECT_FALSE(missing.Open());
}

TEST(XQFileTest, ByteSwappedReadsOfATemporaryFile)
{
    TempFolder folder;
    const std::string path = folder.file("swapped.bin");
    {
        // The last argument turns swapping on. The enclosing block ends the writer's life before
        // the raw read below, which needs all bytes on disk.
        XQBinaryFile out(wide(path), XQFile::WRITE, true);
        ASSERT_TRUE(out.Open());
        EXPECT_TRUE(out.WriteVal(231272));
        EXPECT_TRUE(out.WriteVal(1.5f));
        const short pair[2] = {0x0102, 0x0304};
        EXPECT_EQ(2, out.Write(pair, 2, 2));
    }

    // Raw bytes are in the other byte order.
    FILE* raw = std::fopen(path.c_str(), "rb");
    ASSERT_NE(nullptr, raw);
    unsigned char first[4];
    ASSERT_EQ(4u, std::fread(first, 1, 4, raw));
    // 231272 is 0x00038768. A little-endian machine would store 68 87 03 00, so the swapped file
    // starts with 00 03 87 68.
    EXPECT_EQ(0x00, first[0]);
    EXPECT_EQ(0x03, first[1]);
    EXPECT_EQ(0x87, first[2]);
    EXPECT_EQ(0x68, first[3]);
    // The position is at 4 after the fread above, so the check has to look at the file's start and
    // not at the current position.
    EXPECT_TRUE(XQCheckSwap(raw, 231272, 231272));
    EXPECT_TRUE(XQCheckBinary(raw));
    // An int, a float and two shorts: 4 + 4 + 2 * 2 = 12 bytes.
    EXPECT_EQ(12, XQGetFileSize(raw));
    std::fclose(raw);

    XQBinaryFile in(wide(path), XQFile::READ, false);
    ASSERT_TRUE(in.Open());
    // Swapping can also be switched on after opening, but it must happen before the first value is
    // read.
    in.SetSwap(true);
    int magic = 0;
    float value = 0;
    EXPECT_TRUE(in.ReadVal(&magic));
    EXPECT_EQ(231272, magic);
    EXPECT_TRUE(in.ReadVal(&value));
    EXPECT_EQ(1.5f, value);
    // Write() hands its items over unchanged: only WriteVal swaps.
    short pair[2] = {0, 0};
    EXPECT_EQ(2, in.Read(pair, 2, 2));
    // The short 0x0102 was stored unswapped as 02 01, and Read swaps items of two bytes, so it
    // arrives as 0x0201.
    EXPECT_EQ(0x0201, pair[0]);
    EXPECT_EQ(0x0403, pair[1]);
    // All 12 bytes are used up, so a further value cannot be read and the call reports it.
    EXPECT_FALSE(in.ReadVal(&magic));

    // Items of size 1 and above 32 are never swapped.
    ASSERT_TRUE(in.SeekToBegin());
    unsigned char bytes[4];
    EXPECT_EQ(4, in.Read(bytes, 1, 4));
    // The bytes come back in file order; 0x68 is still the last of the four.
    EXPECT_EQ(0x68, bytes[3]);
    in.Close();
    const std::string forty = folder.file("forty.bin");
    std::vector<unsigned char> sequence(40);
    for (int i = 0; i < 40; ++i)
        sequence[static_cast<size_t>(i)] = static_cast<unsigned char>(i);
    writeBytes(forty, sequence);
    XQBinaryFile big(wide(forty), XQFile::READ, true);
    ASSERT_TRUE(big.Open());
    std::vector<unsigned char> item(40);
    EXPECT_EQ(1, big.Read(item.data(), 40, 1));
    // A swap of the whole item would put 39 first, so equality shows that the 40 bytes were left
    // alone.
    EXPECT_EQ(sequence, item);
}

TEST(XQFileTest, StreamChecks)
{
    TempFolder folder;
    const std::string text = folder.file("text.txt");
    writeBytes(text, {'a', 'b', '\r', '\n', 'c'});
    const std::string zeroLate = folder.file("late.bin");
    // The only zero byte sits at index 1025, and the file still counts as text: the binary check
    // looks at a limited stretch from the start.
    std::vector<unsigned char> late(1100, 'x');
    late[1025] = 0;
    writeBytes(zeroLate, late);
    const std::string high = folder.file("high.bin");
    // The byte 255 is enough to make a file binary, even without a zero byte.
    writeBytes(high, {'a', 255});
    const std::string other = folder.file("other.bin");
    // These are the bytes of 231272 in the machine's own order, so the file is binary because of
    // its zero byte but needs no swap.
    writeBytes(other, {0x68, 0x87, 0x03, 0x00});
    const std::string shortFile = folder.file("short.bin");
    // Two bytes cannot hold the four-byte number, so the swap check answers false although they
    // match its swapped beginning.
    writeBytes(shortFile, {0x00, 0x03});
    const std::string empty = folder.file("empty.bin");
    writeBytes(empty, {});

    struct Case
    {
        std::string path;
        bool binary;
        bool swap;
    };
    const Case cases[] = {{text, false, false}, {zeroLate, false, false}, {high, true, false},
                          {other, true, false}, {shortFile, true, false}, {empty, false, false}};
    for (const Case& c : cases)
    {
        FILE* f = std::fopen(c.path.c_str(), "rb");
        ASSERT_NE(nullptr, f);
        EXPECT_EQ(c.binary, XQCheckBinary(f)) << c.path;
        EXPECT_EQ(c.swap, XQCheckSwap(f, 231272, 231272)) << c.path;
        // Both checks must leave the stream at the start, so that a caller can go on reading from
        // there.
        EXPECT_EQ(0, std::ftell(f));
        std::fclose(f);
    }
    EXPECT_FALSE(XQCheckBinary(nullptr));
    EXPECT_EQ(0, XQGetFileSize(nullptr));
    EXPECT_FALSE(XQSetFilePosFromCurrent(nullptr, 1));

    unsigned char items[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // Reverses the bytes inside each of two four-byte items and keeps the order of the items.
    XQByteSwap(items, 4, 2);
    const unsigned char swapped[] = {4, 3, 2, 1, 8, 7, 6, 5};
    EXPECT_EQ(0, std::memcmp(items, swapped, 8));
    // Items of one byte and a count of zero both leave the buffer as it was.
    XQByteSwap(items, 1, 8);
    XQByteSwap(items, 40, 0);
    EXPECT_EQ(0, std::memcmp(items, swapped, 8));
}

TEST(XQFileTest, AccessChecks)
{
    TempFolder folder;
    const std::string existing = folder.file("exists.txt");
    writeBytes(existing, {'x'});
    const XQString existingPath = wide(existing);
    const XQString missingPath = wide(folder.path() + "/missing.txt");

    EXPECT_TRUE(XQCheckFileAccess(~existingPath, XQ_FILE_ACCESS_EXISTS));
    EXPECT_TRUE(XQCheckFileAccess(~existingPath, XQ_FILE_ACCESS_READ));
    // A missing file passes the write check when its folder exists, since it could be created
    // there. The read check that follows also shows that no file was left behind by it.
    EXPECT_TRUE(XQCheckFileAccess(~missingPath, XQ_FILE_ACCESS_WRITE));
    EXPECT_FALSE(XQCheckFileAccess(~missingPath, XQ_FILE_ACCESS_READ));
    EXPECT_FALSE(XQCheckFileAccess(L"/no/such/folder/file.txt", XQ_FILE_ACCESS_WRITE));
    // A number cast to the access type is refused even though the file exists.
    EXPECT_FALSE(XQFileAccess(~existingPath, static_cast<XQFileAccessType>(7)));
}

TEST(XQErrorTest, HolderKeepsTheLastCode)
{
    XQError error;
    EXPECT_EQ(XQError::XQ_ERR_NOT_SET, error.GetError());
    // A null holder is accepted and ignored, so callers without interest in the error can pass
    // none.
    XQError::SafeSetError(nullptr, XQError::XQ_ERR_READ);
    XQError::SafeSetError(&error, XQError::XQ_ERR_READ);
    // The later code replaces the earlier one; the first error is not kept.
    XQError::SafeSetError(&error, XQError::XQ_ERR_WRONG_PASSWORD);
    EXPECT_EQ(XQError::XQ_ERR_WRONG_PASSWORD, error.GetError());
    // Pins the number behind the name: an enumerator inserted before it would shift the value and
    // fail here.
    EXPECT_EQ(9, static_cast<int>(error.GetError()));

    // While this object lives, a failed assertion throws, which lets the test catch it. Setting
    // XQ_ERR_NOT_SET trips such an assertion, since that code stands for no error having been set.
    zrf::Assert::ScopedFailedAction action(zrf::Assert::THROW_EXCEPTION);
    EXPECT_THROW(XQError::SafeSetError(&error, XQError::XQ_ERR_NOT_SET), std::logic_error);
}
