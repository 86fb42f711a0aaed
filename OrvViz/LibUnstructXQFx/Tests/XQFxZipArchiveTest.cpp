#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/Zip/XQFxZipArchive.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

using xqfxtest::CraftedEntry;
using xqfxtest::TempFolder;

namespace {

const char kZipTestPassword[] = "S3cr3t-zip-layer";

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

TEST(XQFxZipArchive, ThisLibzipEncodesAndDecodesAes256)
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
    // 7zz comes with the 7zip package that scripts/setup-deps.sh installs.
    ASSERT_EQ(std::system("command -v 7zz >/dev/null 2>&1"), 0) << "7zz is not installed";
    TempFolder folder;
    const std::vector<unsigned char> text = zipTestPattern(6756);
    xqfxtest::WriteFile(folder.File("data.bin"), text);
    const std::string command = "cd '" + folder.Path() + "' && 7zz a -tzip -mem=AES256 -p" + kZipTestPassword + " ae2.zip data.bin >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::vector<unsigned char> bytes = xqfxtest::ReadFile(folder.File("ae2.zip"));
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
    CraftedEntry ratio{"ratio", small, 8, 0, 2048000, 1024};
    CraftedEntry fine{"fine", small, 0, xqfxtest::Crc32(small)};
    const std::vector<Case> cases = {
        {"parent", xqfxtest::CraftZip({fine, parent}), "unsafe entry name '../x'"},
        {"absolute", xqfxtest::CraftZip({absolute}), "unsafe entry name '/x'"},
        {"drive", xqfxtest::CraftZip({drive}), "unsafe entry name 'C:x'"},
        {"declared size", xqfxtest::CraftZip({huge}), "entry 'huge' declares 2147483648 bytes"},
        {"deflate ratio", xqfxtest::CraftZip({ratio}), "entry 'ratio' claims 2048000 bytes from 1024 deflated bytes"},
        {"entry count", xqfxtest::CraftZip({fine}, 60000), "cannot hold 60000 entries"},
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
            if (xqfxtest::LargestAllocation::Available()) { EXPECT_LT(largest.Bytes(), 1u << 20); }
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

// An entry whose data holds more than its declared size, whose CRC does not match, or whose methods are
// unknown (here an encrypted one, which libzip 1.7.3 would leak), fails to read.
TEST(XQFxZipArchive, LyingSizeOrCrcIsAReadError)
{
    std::vector<unsigned char> data(4000, 'y');
    CraftedEntry shortSize{"short", data, 0, xqfxtest::Crc32(data), 100, 4000};
    CraftedEntry badCrc{"crc", data, 0, 12345};
    CraftedEntry method{"method", data, 29541, 0};
    method.flags = 1;
    for (CraftedEntry const& entry : {shortSize, badCrc, method})
    {
        SCOPED_TRACE(entry.name);
        std::vector<unsigned char> bytes = xqfxtest::CraftZip({entry});
        XQFxZipMemFile* mem = new XQFxZipMemFile;
        mem->addRef();
        mem->SetData(bytes.data(), static_cast<int>(bytes.size()));
        XQFxZipArchive archive;
        ASSERT_TRUE(archive.Open(mem, XQFxZipArchive::Mode::ReadOnly)) << archive.ErrorText();
        archive.SetPassword(kZipTestPassword);
        bool ok = true;
        zipTestExtract(&archive, entry.name, &ok);
        EXPECT_FALSE(ok);
        archive.Discard();
        mem->release();
    }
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
