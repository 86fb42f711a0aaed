#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/Zip/XQFxZipArchive.h"

#include <bzlib.h>
#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using xqfxtest::CraftedEntry;
using xqfxtest::TempFolder;

namespace {

const char kZipTestPassword[] = "S3cr3t-zip-layer";

// The process's resident bytes (heap and mapped file pages alike), from /proc/self/status.
size_t zipTestResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0) return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
    return 0;
}

std::vector<unsigned char> zipTestPattern(size_t n)
{
    std::vector<unsigned char> bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>((i * 7) ^ (i >> 9));
    return bytes;
}

std::vector<unsigned char> zipTestExtract(XQFxZipArchive* archive, std::string const& name, bool* ok)
{
    std::vector<unsigned char> out;
    unsigned char* data = nullptr;
    size_t n = 0;
    *ok = archive->Extract(archive->Find(name), &data, &n);
    if (*ok && n) out.assign(data, data + n);
    std::free(data);
    return out;
}

// Raw deflate (no zlib header or trailer) and bzip2 streams of the bytes.
std::vector<unsigned char> zipTestDeflate(std::vector<unsigned char> const& bytes)
{
    std::vector<unsigned char> out(compressBound(static_cast<uLong>(bytes.size())));
    uLongf size = static_cast<uLongf>(out.size());
    EXPECT_EQ(compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), 9), Z_OK);
    out.resize(size - 4);
    out.erase(out.begin(), out.begin() + 2);
    return out;
}

std::vector<unsigned char> zipTestBzip2(std::vector<unsigned char> const& bytes)
{
    std::vector<unsigned char> out(bytes.size() + bytes.size() / 100 + 600);
    unsigned int size = static_cast<unsigned int>(out.size());
    EXPECT_EQ(BZ2_bzBuffToBuffCompress(reinterpret_cast<char*>(out.data()), &size, const_cast<char*>(reinterpret_cast<char const*>(bytes.data())),
                                       static_cast<unsigned int>(bytes.size()), 9, 0, 0),
              BZ_OK);
    out.resize(size);
    return out;
}

// The archive bytes opened read-only from a memory file held for the scope.
struct ZipTestOpened
{
    explicit ZipTestOpened(std::vector<unsigned char> const& archiveBytes) : bytes(archiveBytes)
    {
        mem.p->SetData(bytes.data(), static_cast<int>(bytes.size()));
        opened = archive.Open(mem.p, XQFxZipArchive::Mode::ReadOnly);
    }
    std::vector<unsigned char> bytes;
    xqfxtest::MemFileRef mem;
    XQFxZipArchive archive;
    bool opened = false;
};

// One entry written by 7-Zip with WinZip AES version 2 (CRC 0).
std::vector<unsigned char> zipTestSevenZipAe2(TempFolder const& folder, std::vector<unsigned char> const& data)
{
    // 7zz comes with the 7zip package that scripts/setup-deps.sh installs.
    EXPECT_EQ(std::system("command -v 7zz >/dev/null 2>&1"), 0) << "7zz is not installed";
    xqfxtest::WriteFile(folder.File("data.bin"), data);
    const std::string command =
        "cd '" + folder.Path() + "' && rm -f ae2.zip && 7zz a -tzip -mem=AES256 -p" + kZipTestPassword + " ae2.zip data.bin >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return xqfxtest::ReadFile(folder.File("ae2.zip"));
}

// One stored entry written by the layer (libzip: WinZip AES version 2 with the CRC kept).
std::vector<unsigned char> zipTestOwnAes(std::vector<unsigned char> const& data)
{
    xqfxtest::MemFileRef mem;
    XQFxZipArchive archive;
    EXPECT_TRUE(archive.Open(mem.p, XQFxZipArchive::Mode::Create));
    archive.SetPassword(kZipTestPassword);
    EXPECT_TRUE(archive.Add("data.bin", data.data(), data.size(), 0, 0));
    EXPECT_TRUE(archive.Close());
    return std::vector<unsigned char>(mem.p->Bytes(), mem.p->Bytes() + mem.p->Length());
}

// Flips one byte of the encrypted data in an entry's local record (after header, salt and verifier).
void zipTestFlipCiphertext(std::vector<unsigned char>* local, size_t at)
{
    const size_t nameLength = (*local)[26] | ((*local)[27] << 8);
    const size_t extraLength = (*local)[28] | ((*local)[29] << 8);
    (*local)[30 + nameLength + extraLength + 16 + 2 + at] ^= 0x08;
}

// Reads the single AES entry of the archive bytes, intact and with one encrypted byte flipped: the intact
// entry gives the expected data, the tampered one is refused by the authentication code.
void zipTestCheckAesTamper(std::vector<unsigned char> const& bytes, std::string const& name, std::vector<unsigned char> const& expected)
{
    for (bool tamper : {false, true})
    {
        SCOPED_TRACE(tamper ? "tampered" : "intact");
        std::vector<unsigned char> copy = bytes;
        // Encrypted data starts after the local header (30 bytes + name + extra), the salt and the verifier.
        const size_t nameLength = copy[26] | (copy[27] << 8);
        const size_t extraLength = copy[28] | (copy[29] << 8);
        if (tamper) copy[30 + nameLength + extraLength + 16 + 2 + 100] ^= 0x01;
        xqfxtest::MemFileRef mem;
        mem.p->SetData(copy.data(), static_cast<int>(copy.size()));
        XQFxZipArchive archive;
        ASSERT_TRUE(archive.Open(mem.p, XQFxZipArchive::Mode::ReadOnly));
        archive.SetPassword(kZipTestPassword);
        bool ok = false;
        const std::vector<unsigned char> read = zipTestExtract(&archive, name, &ok);
        EXPECT_EQ(ok, !tamper) << archive.ErrorText();
        if (!tamper) { EXPECT_EQ(read, expected); }
        archive.Discard();
    }
}

} // namespace

TEST(XQFxZipArchive, ThisLibzipEncodesAes256)
{
    EXPECT_TRUE(XQFxZipArchive::AesSupported());
}

TEST(XQFxZipArchive, UnsafeNames)
{
    for (char const* name : {"/x", "\\x", "C:x", "c:\\x", "../x", "a/../b", "a\\..\\b", ".."}) EXPECT_TRUE(XQFxZipArchive::UnsafeName(name)) << name;
    for (char const* name : {"x", "a/b", "..a/b", "a/b..", "a/.../b", "Case001\\Case.xml"}) EXPECT_FALSE(XQFxZipArchive::UnsafeName(name)) << name;
}

// Entries added with and without a password, on disk and in memory, are stored "/"-separated; every
// non-empty protected entry is WinZip AES-256 for libzip itself, and the layer reads everything back.
TEST(XQFxZipArchive, WritesAndReadsBackWithAndWithoutPassword)
{
    TempFolder folder;
    const std::vector<unsigned char> big = zipTestPattern(300000);
    for (bool protect : {false, true})
    {
        for (bool inMemory : {false, true})
        {
            SCOPED_TRACE(std::string(protect ? "password" : "plain") + (inMemory ? " memory" : " disk"));
            const std::string path = folder.File(protect ? "p.zip" : "n.zip");
            XQFxZipMemFile* mem = new XQFxZipMemFile;
            mem->addRef();
            XQFxZipArchive archive;
            ASSERT_TRUE(inMemory ? archive.Open(mem, XQFxZipArchive::Mode::Create) : archive.Open(path, XQFxZipArchive::Mode::Create));
            if (protect) { ASSERT_TRUE(archive.SetPassword(kZipTestPassword)); }
            const int smart = XQFxZipArchive::SMART_STORE_TINY | XQFxZipArchive::SMART_PLAIN_EMPTY | XQFxZipArchive::SMART_PLAIN_FOLDERS;
            ASSERT_TRUE(archive.Add("Case001\\Case.xml", big.data(), big.size(), -1, smart));
            ASSERT_TRUE(archive.Add("tiny", reinterpret_cast<unsigned char const*>("abc"), 3, -1, smart));
            ASSERT_TRUE(archive.Add("Empty.dat", nullptr, 0, -1, smart));
            ASSERT_TRUE(archive.OpenStream("Db\\Stream.txt", 6, smart));
            ASSERT_TRUE(archive.WriteStream("1 2 3\n", 6));
            ASSERT_TRUE(archive.WriteStream("4 5 6\n", 6));
            ASSERT_TRUE(archive.CloseStream());
            EXPECT_FALSE(archive.Add("tiny", reinterpret_cast<unsigned char const*>("x"), 1, -1, smart)); // exists
            EXPECT_FALSE(archive.Add("../evil", big.data(), 10, -1, smart));
            ASSERT_TRUE(archive.Close());

            const std::map<std::string, int> listed =
                xqfxtest::ListEncryptionWithLibzip(xqfxtest::ContainerBytes(inMemory ? mem : nullptr, path));
            const int aes = protect ? ZIP_EM_AES_256 : ZIP_EM_NONE;
            const std::map<std::string, int> expected = {
                {"Case001/Case.xml", aes}, {"tiny", aes}, {"Empty.dat", ZIP_EM_NONE}, {"Db/Stream.txt", aes}};
            EXPECT_EQ(listed, expected);

            XQFxZipArchive reader;
            ASSERT_TRUE(inMemory ? reader.Open(mem, XQFxZipArchive::Mode::ReadOnly) : reader.Open(path, XQFxZipArchive::Mode::ReadOnly));
            if (protect) reader.SetPassword(kZipTestPassword);
            bool ok = false;
            EXPECT_EQ(zipTestExtract(&reader, "Case001/Case.xml", &ok), big);
            EXPECT_TRUE(ok) << reader.ErrorText();
            EXPECT_EQ(zipTestExtract(&reader, "tiny", &ok), std::vector<unsigned char>({'a', 'b', 'c'}));
            EXPECT_TRUE(ok);
            EXPECT_TRUE(zipTestExtract(&reader, "Empty.dat", &ok).empty());
            EXPECT_TRUE(ok);
            const std::string stream = "1 2 3\n4 5 6\n";
            EXPECT_EQ(zipTestExtract(&reader, "Db/Stream.txt", &ok), std::vector<unsigned char>(stream.begin(), stream.end()));
            EXPECT_TRUE(ok);
            XQFxZipArchive::EntryInfo info;
            ASSERT_TRUE(reader.GetEntryInfo(reader.Find("tiny"), &info));
            EXPECT_EQ(info.compressionMethod, ZIP_CM_STORE);
            reader.Close();
            mem->release();
        }
    }
}

TEST(XQFxZipArchive, WrongOrMissingPasswordFailsTheRead)
{
    XQFxZipMemFile* mem = new XQFxZipMemFile;
    mem->addRef();
    {
        XQFxZipArchive archive;
        ASSERT_TRUE(archive.Open(mem, XQFxZipArchive::Mode::Create));
        archive.SetPassword(kZipTestPassword);
        const std::vector<unsigned char> data = zipTestPattern(1000);
        ASSERT_TRUE(archive.Add("a.dat", data.data(), data.size(), -1, 7));
        ASSERT_TRUE(archive.Close());
    }
    for (char const* password : {"wrong", ""})
    {
        XQFxZipArchive archive;
        ASSERT_TRUE(archive.Open(mem, XQFxZipArchive::Mode::ReadOnly));
        archive.SetPassword(password);
        bool ok = true;
        EXPECT_TRUE(zipTestExtract(&archive, "a.dat", &ok).empty());
        EXPECT_FALSE(ok) << password;
        EXPECT_EQ(archive.ErrorText().find(kZipTestPassword), std::string::npos);
        EXPECT_EQ(archive.ErrorText().find("wrong"), std::string::npos);
    }
    mem->release();
}

// Containers of 7-Zip (WinZip AES version 2, CRC 0) are read; a flipped byte in the encrypted data is refused.
TEST(XQFxZipArchive, ReadsAe2ContainersAndRefusesATamperedOne)
{
    TempFolder folder;
    const std::vector<unsigned char> text = zipTestPattern(6756);
    std::vector<unsigned char> bytes = zipTestSevenZipAe2(folder, text);
    // The AES extra field says vendor version 2 and the stored CRC is 0.
    const std::vector<unsigned char> aesField = {0x01, 0x99, 0x07, 0x00, 0x02, 0x00, 'A', 'E'};
    ASSERT_NE(std::search(bytes.begin(), bytes.end(), aesField.begin(), aesField.end()), bytes.end());

    zipTestCheckAesTamper(bytes, "data.bin", text);
}

// Hand-made archives that lie are refused at opening, before anything is sized from their claims.
TEST(XQFxZipArchive, RefusesCraftedArchivesWithoutLargeAllocations)
{
    std::vector<unsigned char> small(1024, 'x');
    struct Case
    {
        char const* what;
        std::vector<unsigned char> bytes;
        char const* message;
    };
    CraftedEntry parent{"../x", small, 0, xqfxtest::Crc32(small)};
    CraftedEntry absolute{"/x", small, 0, xqfxtest::Crc32(small)};
    CraftedEntry drive{"C:x", small, 0, xqfxtest::Crc32(small)};
    CraftedEntry huge{"huge", small, 0, 0, 0x80000000ull, 1024};
    CraftedEntry fine{"fine", small, 0, xqfxtest::Crc32(small)};
    const std::vector<unsigned char> bomb(1700, 'b');
    CraftedEntry storedLie{"stored", bomb, 0, 0, 2000000000, 1700};
    CraftedEntry storedShort{"short", bomb, 0, 0, 100, 1700};
    // An entry whose data reach into the directory, and a zip64 locator without its record.
    CraftedEntry intoDirectory{"long", small, 0, 0, 1024, 1024};
    std::vector<xqfxtest::RawZipEntry> longEntry = xqfxtest::SplitZip(xqfxtest::CraftZip({intoDirectory}));
    longEntry[0].central[20] = 0x00;
    longEntry[0].central[21] = 0x08; // 2048 compressed bytes
    std::vector<unsigned char> noRecord = xqfxtest::CraftZip({fine});
    const std::vector<unsigned char> locator = {'P', 'K', 6, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    noRecord.insert(noRecord.end() - 22, locator.begin(), locator.end());
    const std::vector<Case> cases = {
        {"parent", xqfxtest::CraftZip({fine, parent}), "unsafe entry name '../x'"},
        {"absolute", xqfxtest::CraftZip({absolute}), "unsafe entry name '/x'"},
        {"drive", xqfxtest::CraftZip({drive}), "unsafe entry name 'C:x'"},
        {"declared size", xqfxtest::CraftZip({huge}), "entry 'huge' declares 2147483648 bytes"},
        {"stored lie", xqfxtest::CraftZip({storedLie}), "entry 'stored' declares 2000000000 bytes but stores 1700"},
        {"stored short", xqfxtest::CraftZip({storedShort}), "entry 'short' declares 100 bytes but stores 1700"},
        {"entry count", xqfxtest::CraftZip({fine}, 60000), "cannot hold 60000 entries"},
        {"data into the directory", xqfxtest::JoinZip(longEntry), "the data of entry 'long' reach past the entries"},
        {"zip64 locator alone", noRecord, "the zip64 end record is missing"},
        {"no archive", std::vector<unsigned char>(100, 'z'), "Not a zip archive"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes = c.bytes;
        XQFxZipMemFile* mem = new XQFxZipMemFile;
        mem->addRef();
        mem->SetData(bytes.data(), static_cast<int>(bytes.size()));
        XQFxZipArchive archive;
        {
            xqfxtest::LargestAllocation largest;
            EXPECT_FALSE(archive.Open(mem, XQFxZipArchive::Mode::ReadOnly));
            EXPECT_LT(largest.Bytes(), 1u << 20);
        }
        EXPECT_NE(archive.ErrorText().find(c.message), std::string::npos) << archive.ErrorText();
        EXPECT_FALSE(archive.IsOpen());
        mem->release();
    }
    // The well-formed neighbour opens and reads.
    std::vector<unsigned char> bytes = xqfxtest::CraftZip({fine});
    XQFxZipMemFile* mem = new XQFxZipMemFile;
    mem->addRef();
    mem->SetData(bytes.data(), static_cast<int>(bytes.size()));
    XQFxZipArchive archive;
    ASSERT_TRUE(archive.Open(mem, XQFxZipArchive::Mode::ReadOnly)) << archive.ErrorText();
    bool ok = false;
    EXPECT_EQ(zipTestExtract(&archive, "fine", &ok), small);
    EXPECT_TRUE(ok) << archive.ErrorText();
    archive.Discard();
    mem->release();
}

// How far an entry's declared size exceeds its compressed data decides nothing at opening: 8 MiB of zeros
// take a few dozen bytes in bzip2 and read back whole, whatever the method. An entry that claims 2,000,000,000
// bytes from 1,700 bytes of data opens as well and fails only when it is read, without a large allocation: the
// output grows with the bytes the data really produce.
TEST(XQFxZipArchive, CompressionRatioDecidesNothing)
{
    const std::vector<unsigned char> zeros(8u << 20, 0);
    const std::vector<unsigned char> bomb(1700, 'b');
    const std::vector<CraftedEntry> entries = {
        {"zeros-bzip2", zipTestBzip2(zeros), 12, xqfxtest::Crc32(zeros), zeros.size()},
        {"zeros-deflate", zipTestDeflate(zeros), 8, xqfxtest::Crc32(zeros), zeros.size()},
        {"bomb-bzip2", bomb, 12, 0, 2000000000, 1700},
        {"bomb-deflate", bomb, 8, 0, 2000000000, 1700},
        {"bomb-unknown", bomb, 93, 0, 2000000000, 1700},
    };
    ASSERT_LT(entries[0].data.size() * 100000, zeros.size());
    ZipTestOpened opened(xqfxtest::CraftZip(entries));
    ASSERT_TRUE(opened.opened) << opened.archive.ErrorText();
    for (char const* name : {"zeros-bzip2", "zeros-deflate"})
    {
        SCOPED_TRACE(name);
        bool ok = false;
        EXPECT_TRUE(zipTestExtract(&opened.archive, name, &ok) == zeros);
        EXPECT_TRUE(ok) << opened.archive.ErrorText();
    }
    for (char const* name : {"bomb-bzip2", "bomb-deflate", "bomb-unknown"})
    {
        SCOPED_TRACE(name);
        XQFxZipArchive::EntryInfo info;
        ASSERT_TRUE(opened.archive.GetEntryInfo(opened.archive.Find(name), &info));
        EXPECT_EQ(info.size, 2000000000u);
        xqfxtest::LargestAllocation largest;
        bool ok = true;
        EXPECT_TRUE(zipTestExtract(&opened.archive, name, &ok).empty());
        EXPECT_FALSE(ok);
        EXPECT_LT(largest.Bytes(), 1u << 20);
    }
}

// Extraction grows with the bytes produced and stops one byte past the declared size, for every method: a
// small entry whose stream inflates to 8 MiB fails without a large allocation. Fewer bytes than declared, a
// CRC that does not match and an unknown method fail too; the unknown method as unsupported.
TEST(XQFxZipArchive, LyingSizeOrCrcIsAReadError)
{
    const std::vector<unsigned char> zeros(8u << 20, 0);
    const std::vector<unsigned char> few(1000, 0);
    const std::vector<unsigned char> pattern = zipTestPattern(3u << 20);
    std::vector<unsigned char> data(4000, 'y');
    CraftedEntry method{"method", data, 29541, 0};
    method.flags = 1;
    struct Case
    {
        CraftedEntry entry;
        char const* message;
    };
    const std::vector<Case> cases = {
        {{"deflate more", zipTestDeflate(zeros), 8, xqfxtest::Crc32(zeros), 1000}, "Entry holds more data than its declared size"},
        {{"bzip2 more", zipTestBzip2(zeros), 12, xqfxtest::Crc32(zeros), 1000}, "Entry holds more data than its declared size"},
        {{"deflate fewer", zipTestDeflate(few), 8, xqfxtest::Crc32(few), few.size() + 10}, "Premature end of file"},
        {{"bzip2 fewer", zipTestBzip2(few), 12, xqfxtest::Crc32(few), few.size() + 10}, "Premature end of file"},
        {{"bzip2 crc", zipTestBzip2(few), 12, xqfxtest::Crc32(few) + 1, few.size()}, "CRC error"},
        {{"stored crc", data, 0, 12345}, "CRC error"},
        {{"not deflate", data, 8, 0, 1000}, "Compressed data invalid"},
        {method, "Compression method not supported"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.entry.name);
        ZipTestOpened opened(xqfxtest::CraftZip({c.entry}));
        ASSERT_TRUE(opened.opened) << opened.archive.ErrorText();
        opened.archive.SetPassword(kZipTestPassword);
        xqfxtest::LargestAllocation largest;
        bool ok = true;
        EXPECT_TRUE(zipTestExtract(&opened.archive, c.entry.name, &ok).empty());
        EXPECT_FALSE(ok);
        EXPECT_EQ(opened.archive.ErrorText(), c.message);
        EXPECT_EQ(opened.archive.LastFailure(),
                  c.entry.method == 29541 ? XQFxZipArchive::Failure::Unsupported : XQFxZipArchive::Failure::Error);
        // Nothing near the 8 MiB the streams hold (bzip2's own working memory is about 3.6 MB).
        if (c.entry.size == 1000) { EXPECT_LT(largest.Bytes(), 4u << 20); }
    }
    // The honest entries read whole.
    for (CraftedEntry const& entry : {CraftedEntry{"deflate", zipTestDeflate(pattern), 8, xqfxtest::Crc32(pattern), pattern.size()},
                                      CraftedEntry{"bzip2", zipTestBzip2(pattern), 12, xqfxtest::Crc32(pattern), pattern.size()}})
    {
        SCOPED_TRACE(entry.name);
        ZipTestOpened opened(xqfxtest::CraftZip({entry}));
        ASSERT_TRUE(opened.opened) << opened.archive.ErrorText();
        bool ok = false;
        EXPECT_EQ(zipTestExtract(&opened.archive, entry.name, &ok), pattern);
        EXPECT_TRUE(ok) << opened.archive.ErrorText();
    }
}

// Archives that two readers could read differently are refused: a second end record or a zip64 record that
// holds a second directory (whichever of the two lists the unsafe name), and two entries sharing bytes.
TEST(XQFxZipArchive, RefusesAmbiguousArchives)
{
    const std::vector<unsigned char> data(300, 'd');
    const std::vector<xqfxtest::RawZipEntry> safe = xqfxtest::SplitZip(xqfxtest::CraftZip({{"XQF.xml", data, 0, xqfxtest::Crc32(data)}}));
    const std::vector<xqfxtest::RawZipEntry> evil =
        xqfxtest::SplitZip(xqfxtest::CraftZip({{"../evil", data, 0, xqfxtest::Crc32(data)}, {"/etc/evil", data, 0, xqfxtest::Crc32(data)}}));
    std::vector<xqfxtest::RawZipEntry> shared = xqfxtest::SplitZip(xqfxtest::CraftZip({{"a", data, 0, xqfxtest::Crc32(data)}, {"b", data, 0, xqfxtest::Crc32(data)}}));
    shared[1].local.clear(); // b's directory record points at a's bytes
    ASSERT_EQ(safe.size(), 1u);
    ASSERT_EQ(evil.size(), 2u);
    using xqfxtest::SecondDirectory;
    struct Case
    {
        char const* what;
        std::vector<unsigned char> bytes;
        char const* message;
    };
    const std::vector<Case> cases = {
        {"second end record", xqfxtest::JoinTwoDirectories(safe, evil, SecondDirectory::EndRecord), "ambiguous archive: 2 end records"},
        {"first end record", xqfxtest::JoinTwoDirectories(evil, safe, SecondDirectory::EndRecord), "ambiguous archive: 2 end records"},
        {"zip64 record", xqfxtest::JoinTwoDirectories(safe, evil, SecondDirectory::Zip64Record),
         "ambiguous archive: the zip64 end record disagrees with the end record"},
        {"32-bit record", xqfxtest::JoinTwoDirectories(evil, safe, SecondDirectory::Zip64Record),
         "ambiguous archive: the zip64 end record disagrees with the end record"},
        {"shared bytes", xqfxtest::JoinZip(shared), "ambiguous archive: entries 'a' and 'b' overlap"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.what);
        ZipTestOpened opened(c.bytes);
        EXPECT_FALSE(opened.opened);
        EXPECT_EQ(opened.archive.ErrorText(), c.message);
    }
    // Each directory alone is a well-formed archive: the safe one opens, the other for its names only.
    ZipTestOpened alone(xqfxtest::JoinZip(safe));
    EXPECT_TRUE(alone.opened) << alone.archive.ErrorText();
    ZipTestOpened evilAlone(xqfxtest::JoinZip(evil));
    EXPECT_EQ(evilAlone.archive.ErrorText(), "unsafe entry name '../evil'");
}

// A read-write archive is written by libzip from the same snapshot: an archive whose directory libzip reads
// otherwise than the layer is refused for writing (here a directory with bytes after its last record), while
// it still opens for reading. A repeated name is found at its first entry either way.
TEST(XQFxZipArchive, ReadWriteNeedsLibzipToSeeTheSameEntries)
{
    const std::vector<unsigned char> data(100, 'r');
    std::vector<xqfxtest::RawZipEntry> entries = xqfxtest::SplitZip(xqfxtest::CraftZip({{"a", data, 0, xqfxtest::Crc32(data)}}));
    entries[0].central.insert(entries[0].central.end(), 46, 0);
    const std::vector<unsigned char> padded = xqfxtest::JoinZip(entries);
    for (XQFxZipArchive::Mode mode : {XQFxZipArchive::Mode::ReadOnly, XQFxZipArchive::Mode::ReadWrite})
    {
        std::vector<unsigned char> bytes = padded;
        xqfxtest::MemFileRef mem;
        mem.p->SetData(bytes.data(), static_cast<int>(bytes.size()));
        XQFxZipArchive archive;
        EXPECT_EQ(archive.Open(mem.p, mode), mode == XQFxZipArchive::Mode::ReadOnly) << archive.ErrorText();
    }
    const std::vector<unsigned char> first(10, '1');
    const std::vector<unsigned char> second(20, '2');
    const std::vector<unsigned char> twice =
        xqfxtest::CraftZip({{"same", first, 0, xqfxtest::Crc32(first)}, {"same", second, 0, xqfxtest::Crc32(second)}});
    for (XQFxZipArchive::Mode mode : {XQFxZipArchive::Mode::ReadOnly, XQFxZipArchive::Mode::ReadWrite})
    {
        std::vector<unsigned char> bytes = twice;
        xqfxtest::MemFileRef mem;
        mem.p->SetData(bytes.data(), static_cast<int>(bytes.size()));
        XQFxZipArchive archive;
        ASSERT_TRUE(archive.Open(mem.p, mode)) << archive.ErrorText();
        bool ok = false;
        EXPECT_EQ(zipTestExtract(&archive, "same", &ok), first);
        EXPECT_TRUE(ok);
    }
}

// An archive holding an AE-2 entry in one directory and, in a second directory, a copy with one ciphertext
// byte flipped (AES-CTR lets an attacker change the plain text without the password) is refused, whichever
// directory a reader would take; read alone, the tampered copy delivers no byte. For a 7-Zip archive and
// one the layer wrote.
TEST(XQFxZipArchive, SecondDirectoryWithATamperedAesCopyIsRefused)
{
    TempFolder folder;
    const std::vector<unsigned char> text = zipTestPattern(6756);
    for (bool sevenZip : {true, false})
    {
        SCOPED_TRACE(sevenZip ? "7-Zip" : "own");
        const std::vector<xqfxtest::RawZipEntry> intact = xqfxtest::SplitZip(sevenZip ? zipTestSevenZipAe2(folder, text) : zipTestOwnAes(text));
        ASSERT_EQ(intact.size(), 1u);
        std::vector<xqfxtest::RawZipEntry> tampered = intact;
        zipTestFlipCiphertext(&tampered[0].local, 100);
        for (auto how : {xqfxtest::SecondDirectory::EndRecord, xqfxtest::SecondDirectory::Zip64Record})
        {
            for (bool tamperedFirst : {false, true})
            {
                ZipTestOpened opened(tamperedFirst ? xqfxtest::JoinTwoDirectories(tampered, intact, how)
                                                   : xqfxtest::JoinTwoDirectories(intact, tampered, how));
                EXPECT_FALSE(opened.opened);
                EXPECT_EQ(opened.archive.ErrorText().rfind("ambiguous archive: ", 0), 0u) << opened.archive.ErrorText();
            }
        }
        ZipTestOpened alone(xqfxtest::JoinZip(tampered));
        ASSERT_TRUE(alone.opened) << alone.archive.ErrorText();
        alone.archive.SetPassword(kZipTestPassword);
        unsigned char* bytes = nullptr;
        size_t count = 0;
        EXPECT_FALSE(alone.archive.Extract(0, &bytes, &count));
        EXPECT_EQ(bytes, nullptr);
        EXPECT_EQ(count, 0u);
        EXPECT_EQ(alone.archive.ErrorText(), "Authentication code mismatch: wrong password or damaged entry");
        ZipTestOpened whole(xqfxtest::JoinZip(intact));
        ASSERT_TRUE(whole.opened) << whole.archive.ErrorText();
        whole.archive.SetPassword(kZipTestPassword);
        bool ok = false;
        EXPECT_EQ(zipTestExtract(&whole.archive, "data.bin", &ok), text);
        EXPECT_TRUE(ok) << whole.archive.ErrorText();
    }
}

// The archive is read from the bytes it had when it was opened: a file replaced on disk afterwards (written
// over in place or renamed over) is never read, neither by reads nor by a read-write archive, which writes
// the opened entries and the added one. A read-only archive maps its file: renamed over, it keeps reading the
// file it opened; written over in place, its reads are refused, and none gives the other file's bytes.
TEST(XQFxZipArchive, FileReplacedAfterOpeningIsNotRead)
{
    TempFolder folder;
    const std::string path = folder.File("c.xqfx");
    auto write = [](std::string const& target, char fill, size_t size, bool protect) {
        XQFxZipArchive archive;
        ASSERT_TRUE(archive.Open(target, XQFxZipArchive::Mode::Create));
        if (protect) archive.SetPassword(kZipTestPassword);
        const std::vector<unsigned char> a(size, static_cast<unsigned char>(fill));
        const std::vector<unsigned char> b = zipTestPattern(size * 3 + 7);
        ASSERT_TRUE(archive.Add("a.dat", a.data(), a.size(), -1, 7));
        ASSERT_TRUE(archive.Add("b.dat", b.data(), b.size(), 0, 7));
        ASSERT_TRUE(archive.Close());
    };
    for (bool protect : {false, true})
    {
        for (bool inPlace : {true, false})
        {
            for (XQFxZipArchive::Mode mode : {XQFxZipArchive::Mode::ReadOnly, XQFxZipArchive::Mode::ReadWrite})
            {
                SCOPED_TRACE(std::string(protect ? "password" : "plain") + (inPlace ? " in place" : " renamed") +
                             (mode == XQFxZipArchive::Mode::ReadOnly ? " read-only" : " read-write"));
                write(path, 'x', 5000, protect);
                XQFxZipArchive archive;
                ASSERT_TRUE(archive.Open(path, mode)) << archive.ErrorText();
                archive.SetPassword(kZipTestPassword);
                // The other file: other sizes, so the first file's directory points into the middle of its entries.
                write(folder.File("other.xqfx"), 'o', 900, protect);
                if (inPlace) xqfxtest::WriteFile(path, xqfxtest::ReadFile(folder.File("other.xqfx")));
                else { ASSERT_EQ(std::rename(folder.File("other.xqfx").c_str(), path.c_str()), 0); }
                bool ok = false;
                if (mode == XQFxZipArchive::Mode::ReadOnly && inPlace)
                {
                    for (char const* name : {"a.dat", "b.dat"})
                    {
                        EXPECT_TRUE(zipTestExtract(&archive, name, &ok).empty()) << name;
                        EXPECT_FALSE(ok) << name;
                        EXPECT_EQ(archive.ErrorText(), "The file changed on disk after the archive was opened");
                    }
                    unsigned char const* stored = nullptr;
                    uint64_t storedBytes = 0;
                    EXPECT_FALSE(archive.GetStoredData(archive.Find("b.dat"), &stored, &storedBytes));
                    archive.Close();
                    continue;
                }
                EXPECT_EQ(zipTestExtract(&archive, "a.dat", &ok), std::vector<unsigned char>(5000, 'x'));
                EXPECT_TRUE(ok) << archive.ErrorText();
                EXPECT_EQ(zipTestExtract(&archive, "b.dat", &ok), zipTestPattern(15007));
                EXPECT_TRUE(ok) << archive.ErrorText();
                if (mode == XQFxZipArchive::Mode::ReadOnly)
                {
                    archive.Close();
                    continue;
                }
                ASSERT_TRUE(archive.Add("c.dat", reinterpret_cast<unsigned char const*>("added"), 5, -1, 7));
                ASSERT_TRUE(archive.Remove(archive.Find("b.dat")));
                ASSERT_TRUE(archive.Close()) << archive.ErrorText();
                XQFxZipArchive reader;
                ASSERT_TRUE(reader.Open(path, XQFxZipArchive::Mode::ReadOnly)) << reader.ErrorText();
                reader.SetPassword(kZipTestPassword);
                EXPECT_EQ(reader.GetNumEntries(), 2);
                EXPECT_EQ(zipTestExtract(&reader, "a.dat", &ok), std::vector<unsigned char>(5000, 'x'));
                EXPECT_TRUE(ok) << reader.ErrorText();
                EXPECT_EQ(zipTestExtract(&reader, "c.dat", &ok), std::vector<unsigned char>({'a', 'd', 'd', 'e', 'd'}));
                EXPECT_TRUE(ok) << reader.ErrorText();
                XQFxZipArchive::EntryInfo info;
                ASSERT_TRUE(reader.GetEntryInfo(reader.Find("a.dat"), &info));
                EXPECT_EQ(info.encryptionMethod, protect ? XQFxZipArchive::ENCRYPTION_AES_256 : XQFxZipArchive::ENCRYPTION_NONE);
            }
        }
    }
}

// A read-only archive brings in only what it reads: opening an archive of 384 stored entries of 128 KiB and
// reading one of them leaves the process's resident size far below the file's (a copy of the file, or the
// local header of every entry touched where the file lies, would bring in most of it).
TEST(XQFxZipArchive, ReadOnlyOpenBringsInOnlyWhatItReads)
{
    TempFolder folder;
    const std::string path = folder.File("many.xqfx");
    const size_t count = 384;
    const size_t entryBytes = size_t(128) << 10;
    {
        XQFxZipArchive archive;
        ASSERT_TRUE(archive.Open(path, XQFxZipArchive::Mode::Create));
        std::vector<unsigned char> data = zipTestPattern(entryBytes);
        for (size_t i = 0; i < count; ++i)
        {
            data[0] = static_cast<unsigned char>(i);
            ASSERT_TRUE(archive.Add("e" + std::to_string(i) + ".bin", data.data(), data.size(), 0, 0));
        }
        ASSERT_TRUE(archive.Close()) << archive.ErrorText();
    }
    const size_t fileBytes = xqfxtest::ReadFile(path).size();
    ASSERT_GT(fileBytes, count * entryBytes);

    const size_t before = zipTestResidentBytes();
    XQFxZipArchive archive;
    ASSERT_TRUE(archive.Open(path, XQFxZipArchive::Mode::ReadOnly)) << archive.ErrorText();
    ASSERT_EQ(archive.GetNumEntries(), static_cast<int64_t>(count));
    bool ok = false;
    std::vector<unsigned char> expected = zipTestPattern(entryBytes);
    expected[0] = 200;
    EXPECT_EQ(zipTestExtract(&archive, "e200.bin", &ok), expected);
    EXPECT_TRUE(ok) << archive.ErrorText();
    const size_t grown = zipTestResidentBytes() - std::min(before, zipTestResidentBytes());
    EXPECT_LT(grown, fileBytes / 8) << "resident size grew by " << grown << " bytes for a file of " << fileBytes;
    archive.Close();
}

// WinZip AES version 1 keeps the CRC: read when intact, refused with a flipped byte.
TEST(XQFxZipArchive, ReadsAe1EntriesAndChecksTheirCrc)
{
    XQFxZipMemFile* mem = new XQFxZipMemFile;
    mem->addRef();
    const std::vector<unsigned char> data = zipTestPattern(5000);
    {
        XQFxZipArchive archive;
        ASSERT_TRUE(archive.Open(mem, XQFxZipArchive::Mode::Create));
        archive.SetPassword(kZipTestPassword);
        ASSERT_TRUE(archive.Add("a.dat", data.data(), data.size(), 0, 0));
        ASSERT_TRUE(archive.Close());
    }
    std::vector<unsigned char> bytes(mem->Bytes(), mem->Bytes() + mem->Length());
    mem->release();
    // libzip writes version 2 with the CRC; turn both AES fields (local and central) into version 1.
    const std::vector<unsigned char> ae2 = {0x01, 0x99, 0x07, 0x00, 0x02, 0x00, 'A', 'E'};
    int patched = 0;
    for (auto it = std::search(bytes.begin(), bytes.end(), ae2.begin(), ae2.end()); it != bytes.end();
         it = std::search(it + 1, bytes.end(), ae2.begin(), ae2.end()))
    {
        it[4] = 0x01;
        ++patched;
    }
    ASSERT_EQ(patched, 2);
    zipTestCheckAesTamper(bytes, "a.dat", data);
}

// A streamed entry is handed over through a piece of at most its own size (and at most 64 KiB): a container of
// many small entries (an element set's list of a few items each) is not read through a 64 KiB buffer apiece.
TEST(XQFxZipArchive, StreamsAnEntryThroughAPieceNoLargerThanIt)
{
    ASSERT_TRUE(xqfxtest::LargestAllocation::Available());
    XQFxZipMemFile* mem = new XQFxZipMemFile;
    mem->addRef();
    const std::vector<unsigned char> small = zipTestPattern(12);
    const std::vector<unsigned char> large = zipTestPattern(300000);
    {
        XQFxZipArchive archive;
        ASSERT_TRUE(archive.Open(mem, XQFxZipArchive::Mode::Create));
        ASSERT_TRUE(archive.Add("stored", small.data(), small.size(), 0, 0));
        ASSERT_TRUE(archive.Add("deflated", small.data(), small.size(), 9, 0));
        ASSERT_TRUE(archive.Add("large", large.data(), large.size(), 9, 0));
        ASSERT_TRUE(archive.Close());
    }
    XQFxZipArchive reader;
    ASSERT_TRUE(reader.Open(mem, XQFxZipArchive::Mode::ReadOnly));
    struct Case
    {
        char const* name;
        std::vector<unsigned char> const& bytes;
        size_t mostAllocated; // all the blocks of the read, the decompressor's state and window included
    };
    const Case cases[] = {{"stored", small, 1024}, {"deflated", small, 60000}, {"large", large, 200000}};
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> streamed;
        streamed.reserve(c.bytes.size());
        size_t largestPiece = 0;
        size_t allocated = 0;
        {
            xqfxtest::LargestAllocation allocations;
            ASSERT_TRUE(reader.ExtractStream(reader.Find(c.name), [&](unsigned char const* bytes, size_t count) {
                streamed.insert(streamed.end(), bytes, bytes + count);
                largestPiece = std::max(largestPiece, count);
                return true;
            })) << reader.ErrorText();
            allocated = allocations.TotalBytes();
        }
        EXPECT_EQ(streamed, c.bytes);
        EXPECT_LE(largestPiece, size_t(64) << 10);
        EXPECT_LT(allocated, c.mostAllocated);
    }
    reader.Close();
    mem->release();
}
