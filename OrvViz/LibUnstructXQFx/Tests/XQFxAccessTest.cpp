#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibCore/zrfVariant.h"
#include "LibIo/zrfPropertyXmlSerializer.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQStringArray.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructXQFx/Tests/XQFxJpegTestStreams.h"
#include "LibUnstructXQFx/Tests/XQFxZipCraft.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipRawData.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

using xqfxtest::TempFolder;

namespace {

const char kAccessTestPassword[] = "Pa55-w0rd-for-access";

std::vector<std::string> accessTestList(XQStringArray const& a)
{
    std::vector<std::string> out;
    for (int i = 0; i < a.GetNumItems(); ++i) out.push_back(zrf::String(a[i]).toUtf8String());
    return out;
}

std::string accessTestRead(XQFxAccess* access, char const* name, bool* ok = nullptr)
{
    XQFxZipRawData raw;
    const bool read = access->ReadDataRaw(name, &raw);
    if (ok) *ok = read;
    return read ? std::string(reinterpret_cast<char const*>(raw.DataPtr()), raw.NumBytes()) : std::string();
}

bool accessTestWrite(XQFxAccess* access, char const* name, std::string const& text, bool overwrite = false)
{
    return access->WriteDataRaw(name, text.data(), static_cast<unsigned int>(text.size()), overwrite);
}

zrf::ref<zrf::XmlDocument> accessTestDocument(char const* root, char const* child)
{
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    zrf::XmlElement* element = document->createRootElement(root, -1, XQString(XQFX_NAMESPACE_URI));
    if (child) element->addChildElement(child, "text");
    return document;
}

class XQFxAccessTest : public ::testing::Test
{
protected:
    TempFolder folder;
    zrf::LogCaptureScope capture{"orv.zrf.unstruct.xqfx"};
};

} // namespace

TEST_F(XQFxAccessTest, OpenModesAndClose)
{
    const std::string missing = folder.File("missing.xqfx");
    XQFxAccess access;
    for (XQZipAccessMode mode : {XQ_ZIP_READ_WRITE, XQ_ZIP_READ_ONLY})
    {
        EXPECT_FALSE(access.Open(missing.c_str(), mode));
        EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({"File not found. '" + missing + "'"}));
    }
    EXPECT_FALSE(access.Open(XQString(L" \t"), XQ_ZIP_CREATE));
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({"No filename specified."}));

    // Create replaces an existing file.
    const std::string path = folder.File("a.xqfx");
    xqfxtest::WriteFile(path, std::vector<unsigned char>(100, 'g'));
    ASSERT_TRUE(access.Open(path.c_str(), XQ_ZIP_CREATE));
    struct stat info;
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_TRUE(access.Close());
    ASSERT_TRUE(access.Open(path.c_str(), XQ_ZIP_READ_WRITE));
    EXPECT_FALSE(access.IsFileInArchive("anything"));
    ASSERT_TRUE(accessTestWrite(&access, "first", "one"));

    // A second Open keeps the first archive.
    EXPECT_FALSE(access.Open(folder.File("b.xqfx").c_str(), XQ_ZIP_CREATE));
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({"The archive is open, close it before opening."}));
    EXPECT_FALSE(access.IsClosed());
    EXPECT_EQ(accessTestRead(&access, "first"), "one");
    EXPECT_TRUE(access.Close());
    EXPECT_TRUE(access.Close());
    EXPECT_TRUE(access.IsClosed());
    EXPECT_TRUE(access.ReOpenFile());
    EXPECT_EQ(accessTestRead(&access, "first"), "one");
    EXPECT_TRUE(xqfxtest::TakeMessages(capture).empty());
}

TEST_F(XQFxAccessTest, LookupAndClosedArchive)
{
    XQFxAccess access;
    EXPECT_FALSE(access.IsFileInArchive("Case001\\Case.xml"));
    EXPECT_TRUE(xqfxtest::TakeMessages(capture).empty());
    XQFxZipRawData raw;
    EXPECT_FALSE(access.ReadDataRaw("Case001\\Case.xml", &raw));
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({"Archive is not open.",
                                                                     "Unable to read raw data from 'Case001\\Case.xml', file not found."}));

    xqfxtest::MemFileRef mem;
    ASSERT_TRUE(access.Open(mem.p, XQ_ZIP_CREATE));
    ASSERT_TRUE(accessTestWrite(&access, "Case001\\Case.xml", "<Case/>"));
    EXPECT_EQ(access.InternalFindFile("Case001\\Case.xml", XQFxAccess::LOG_ERRORS), 0);
    EXPECT_EQ(access.InternalFindFile("Case001/Case.xml", XQFxAccess::LOG_ERRORS), 0);
    EXPECT_EQ(access.InternalFindFile("case001\\case.xml", XQFxAccess::LOG_ERRORS), -1);
    XQStringArray names;
    access.FindFiles(XQString(L""), true, &names);
    EXPECT_EQ(accessTestList(names), std::vector<std::string>({"Case001/Case.xml"}));
    EXPECT_TRUE(xqfxtest::TakeMessages(capture).empty());
}

TEST_F(XQFxAccessTest, DataWrites)
{
    XQFxAccess access;
    xqfxtest::MemFileRef mem;
    ASSERT_TRUE(access.Open(mem.p, XQ_ZIP_CREATE));
    ASSERT_TRUE(access.WriteDataRaw("Empty.dat", nullptr, 0, false));
    bool ok = false;
    EXPECT_EQ(accessTestRead(&access, "Empty.dat", &ok), "");
    EXPECT_TRUE(ok);

    // The same name again is refused without overwrite, replaced with it.
    ASSERT_TRUE(accessTestWrite(&access, "Data\\a.dat", "first"));
    EXPECT_FALSE(accessTestWrite(&access, "Data\\a.dat", "second"));
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({"Could not add file 'Data\\a.dat' to archive"}));
    EXPECT_EQ(accessTestRead(&access, "Data\\a.dat"), "first");
    EXPECT_TRUE(accessTestWrite(&access, "Data\\a.dat", "second", true));
    EXPECT_EQ(accessTestRead(&access, "Data\\a.dat"), "second");
    access.SetForceCheckForExistingFileAndDelete();
    EXPECT_TRUE(accessTestWrite(&access, "Data\\a.dat", "third"));
    EXPECT_EQ(accessTestRead(&access, "Data\\a.dat"), "third");
    XQStringArray names;
    access.FindFiles("Data", false, &names);
    EXPECT_EQ(names.GetNumItems(), 1);

    for (char const* name : {"..\\x", "/x", "C:x", "a\\..\\..\\x"})
    {
        EXPECT_FALSE(accessTestWrite(&access, name, "data"));
        EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({std::string("Could not add file '") + name + "' to archive"}));
    }
    // Refusals of empty entries have their own text; none closes the archive. A name longer than a zip
    // entry can hold is refused by the zip layer.
    const std::string longName(70000, 'n');
    EXPECT_FALSE(access.WriteDataRaw(longName.c_str(), nullptr, 0, false));
    EXPECT_FALSE(accessTestWrite(&access, longName.c_str(), "data"));
    EXPECT_EQ(xqfxtest::TakeMessages(capture),
              std::vector<std::string>({"Could not add empty file '" + longName + "' to archive", "Could not add file '" + longName + "' to archive"}));
    EXPECT_FALSE(access.IsClosed());
    EXPECT_TRUE(access.Close());

    ASSERT_TRUE(access.Open(mem.p, XQ_ZIP_READ_ONLY));
    EXPECT_FALSE(accessTestWrite(&access, "b.dat", "x"));
    EXPECT_FALSE(access.WriteXmlFile("b.xml", accessTestDocument("R", nullptr).p(), true));
    EXPECT_FALSE(access.OpenNewFile("c.txt"));
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({"The file is read only.", "The file is read only.", "Error opening new file"}));
}

TEST_F(XQFxAccessTest, XmlEntries)
{
    XQFxAccess access;
    xqfxtest::MemFileRef mem;
    ASSERT_TRUE(access.Open(mem.p, XQ_ZIP_CREATE));
    ASSERT_TRUE(access.WriteDataRaw("Empty.xml", nullptr, 0, false));
    zrf::ref<zrf::XmlDocument> read = zrf::XmlDocument::create();
    EXPECT_TRUE(access.ReadXmlFile("Empty.xml", read.p()));
    EXPECT_EQ(read->getRootElement(""), nullptr);
    EXPECT_FALSE(access.WriteDataRaw("Empty.xml", nullptr, 0, false));
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({"Could not add empty file 'Empty.xml' to archive"}));

    ASSERT_TRUE(access.WriteXmlFile("Doc.xml", accessTestDocument("First", nullptr).p(), false));
    EXPECT_FALSE(access.WriteXmlFile("Doc.xml", accessTestDocument("Second", nullptr).p(), false));
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({"Xml file 'Doc.xml' exists in archive, and overwrite flag is not set"}));
    ASSERT_TRUE(access.ReadXmlFile("Doc.xml", read.p()));
    EXPECT_NE(read->getRootElement("First"), nullptr);
    ASSERT_TRUE(access.WriteXmlFile("Doc.xml", accessTestDocument("Second", "Child").p(), true));
    ASSERT_TRUE(access.ReadXmlFile("Doc.xml", read.p()));
    ASSERT_NE(read->getRootElement("Second"), nullptr);
    EXPECT_EQ(read->getRootElement("Second")->firstChildElement("Child")->valueText().toUtf8String(), "text");

    EXPECT_FALSE(access.WriteXmlFile("..\\Doc.xml", accessTestDocument("First", nullptr).p(), true));
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({"Could not add file '..\\Doc.xml' to archive"}));
    ASSERT_TRUE(accessTestWrite(&access, "Bad.xml", "<a><b></a>"));
    EXPECT_FALSE(access.ReadXmlFile("Bad.xml", read.p()));
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({"Error parsing Xml contents"}));
    access.Close();
    EXPECT_FALSE(access.WriteXmlFile("Doc.xml", read.p(), true));
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({"Cannot write Xml file 'Doc.xml', archive is not open."}));
}

TEST_F(XQFxAccessTest, FoldersAndListing)
{
    XQFxAccess access;
    xqfxtest::MemFileRef mem;
    ASSERT_TRUE(access.Open(mem.p, XQ_ZIP_CREATE));
    EXPECT_EQ(access.GetNextFolderIdx("", "Case"), 1);
    for (char const* name : {"XQF.xml", "Database001\\Database.xml", "Database001\\Nodes\\Nodes0001.xml", "Case001\\Case.xml"})
        ASSERT_TRUE(accessTestWrite(&access, name, "<x/>"));
    XQStringArray folders;
    ASSERT_TRUE(access.FindSubFolders("", false, &folders));
    EXPECT_EQ(accessTestList(folders), std::vector<std::string>({"Case001", "Database001"}));
    folders.Free();
    ASSERT_TRUE(access.FindSubFolders("", true, &folders));
    EXPECT_EQ(accessTestList(folders), std::vector<std::string>({"Case001", "Database001", "Database001\\Nodes"}));
    XQStringArray files;
    ASSERT_TRUE(access.FindFiles("Database001", false, &files));
    EXPECT_EQ(accessTestList(files), std::vector<std::string>({"Database001/Database.xml"}));
    XQString path;
    ASSERT_TRUE(access.GetInternalFilePath(2, &path));
    EXPECT_EQ(zrf::String(path).toUtf8String(), "Database001\\Nodes");
    EXPECT_FALSE(access.GetInternalFilePath(99, &path));

    EXPECT_EQ(access.GetNextFolderIdx("", "Case"), 2);
    ASSERT_TRUE(accessTestWrite(&access, "Case002\\Case.xml", "<x/>"));
    EXPECT_EQ(access.GetNextFolderIdx("", "Case"), 3);
    EXPECT_EQ(access.GetNextFolderIdx("", "Database"), 2);

    // Whole folder names: Case1 is not a prefix match of Case10.
    ASSERT_TRUE(accessTestWrite(&access, "Case1\\a.txt", "a"));
    ASSERT_TRUE(accessTestWrite(&access, "Case10\\b.txt", "b"));
    ASSERT_TRUE(accessTestWrite(&access, "Case10\\Sub\\c.txt", "c"));
    files.Free();
    ASSERT_TRUE(access.FindFiles("Case1", true, &files));
    EXPECT_EQ(accessTestList(files), std::vector<std::string>({"Case1/a.txt"}));
    folders.Free();
    ASSERT_TRUE(access.FindSubFolders("Case1", true, &folders));
    EXPECT_EQ(accessTestList(folders), std::vector<std::string>({"Case1"}));
    folders.Free();
    ASSERT_TRUE(access.FindSubFolders("Case10", false, &folders));
    EXPECT_EQ(accessTestList(folders), std::vector<std::string>({"Case10\\Sub"}));

    // Under a parent the number is taken from each folder's last component.
    ASSERT_TRUE(accessTestWrite(&access, "Case001\\Sub001\\a.txt", "a"));
    ASSERT_TRUE(accessTestWrite(&access, "Case001\\Sub002\\b.txt", "b"));
    EXPECT_EQ(access.GetNextFolderIdx("Case001", "Sub"), 3);
    EXPECT_EQ(access.GetNextFolderIdx("Case10", "Sub"), 1);
}

TEST_F(XQFxAccessTest, StreamedEntry)
{
    XQFxAccess access;
    xqfxtest::MemFileRef mem;
    ASSERT_TRUE(access.Open(mem.p, XQ_ZIP_CREATE));
    ASSERT_TRUE(access.OpenNewFile("Db\\Values.txt"));
    for (int i = 0; i < 1000; ++i) ASSERT_TRUE(access.WriteNewFile(XQString::MakeForm("%d\n", i)));
    ASSERT_TRUE(access.CloseNewFile());
    EXPECT_FALSE(access.CloseNewFile());
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({"Error closing new file."}));
    ASSERT_TRUE(access.Close());
    ASSERT_TRUE(access.Open(mem.p, XQ_ZIP_READ_ONLY));
    const std::string text = accessTestRead(&access, "Db/Values.txt");
    EXPECT_EQ(text.substr(0, 6), "0\n1\n2\n");
    EXPECT_EQ(text.size(), 3890u);
}

// A container written on disk and in memory, without and with a password; read back by the layer and
// listed by libzip directly. The password never reaches the log.
TEST_F(XQFxAccessTest, ProtectedAndPlainContainers)
{
    zrf::LogCaptureScope all("", 4);
    XQFloatArray floats;
    for (int i = 0; i < 20000; ++i) floats.AddGrow(static_cast<float>(i) * 0.5f);
    for (bool protect : {false, true})
    {
        for (bool inMemory : {false, true})
        {
            SCOPED_TRACE(std::string(protect ? "password" : "plain") + (inMemory ? " memory" : " disk"));
            const std::string path = folder.File(protect ? "p.xqfx" : "n.xqfx");
            xqfxtest::MemFileRef mem;
            {
                XQFxAccess access;
                ASSERT_TRUE(inMemory ? access.Open(mem.p, XQ_ZIP_CREATE) : access.Open(path.c_str(), XQ_ZIP_CREATE));
                if (protect) { ASSERT_TRUE(access.SetPassword(kAccessTestPassword)); }
                ASSERT_TRUE(access.WriteXmlFile("XQF.xml", accessTestDocument("XQF", "FileInfo").p(), true));
                ASSERT_TRUE(access.WriteDataFloat("Database001\\Values.dat", floats));
                ASSERT_TRUE(access.WriteDataString("Case001\\Description.html", XQString(L"<p>Gr\u00fc\u00dfe</p>")));
                ASSERT_TRUE(access.WriteDataRaw("UserData\\Empty.txt", nullptr, 0, false));
                ASSERT_TRUE(access.OpenNewFile("Database001\\Values.txt"));
                ASSERT_TRUE(access.WriteNewFile("1 2 3\n"));
                ASSERT_TRUE(access.CloseNewFile());
                EXPECT_EQ(access.IsEncrypted(), protect);
                ASSERT_TRUE(access.Close());
            }
            const std::map<std::string, int> listed =
                xqfxtest::ListEncryptionWithLibzip(xqfxtest::ContainerBytes(inMemory ? mem.p : nullptr, path));
            const int aes = protect ? ZIP_EM_AES_256 : ZIP_EM_NONE;
            EXPECT_EQ(listed, (std::map<std::string, int>{{"XQF.xml", aes},
                                                           {"Database001/Values.dat", aes},
                                                           {"Case001/Description.html", aes},
                                                           {"UserData/Empty.txt", ZIP_EM_NONE},
                                                           {"Database001/Values.txt", aes}}));

            XQFxAccess reader;
            auto open = [&] { return inMemory ? reader.Open(mem.p, XQ_ZIP_READ_ONLY) : reader.Open(path.c_str(), XQ_ZIP_READ_ONLY); };
            if (protect)
            {
                for (char const* wrong : {"wrong-password", ""})
                {
                    ASSERT_TRUE(open());
                    EXPECT_TRUE(reader.IsEncrypted());
                    ASSERT_TRUE(reader.SetPassword(wrong));
                    XQFxZipRawData raw;
                    EXPECT_FALSE(reader.ReadDataRaw("XQF.xml", &raw));
                    EXPECT_TRUE(reader.IsClosed());
                }
            }
            ASSERT_TRUE(open());
            ASSERT_TRUE(reader.SetPassword(kAccessTestPassword)); // a password on a plain container is harmless
            zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
            ASSERT_TRUE(reader.ReadXmlFile("XQF.xml", document.p()));
            EXPECT_NE(document->getRootElement("XQF"), nullptr);
            XQFloatArray readFloats;
            ASSERT_TRUE(reader.ReadDataFloat("Database001\\Values.dat", &readFloats));
            ASSERT_EQ(readFloats.GetNumItems(), floats.GetNumItems());
            EXPECT_EQ(std::memcmp(readFloats.GetData(), floats.GetData(), 4 * floats.GetNumItems()), 0);
            XQString text;
            ASSERT_TRUE(reader.ReadDataString("Case001\\Description.html", &text));
            EXPECT_TRUE(text == XQString(L"<p>Gr\u00fc\u00dfe</p>"));
            EXPECT_EQ(accessTestRead(&reader, "Database001\\Values.txt"), "1 2 3\n");
            EXPECT_EQ(accessTestRead(&reader, "UserData\\Empty.txt"), "");
            EXPECT_FALSE(reader.IsClosed());
        }
    }
    for (zrf::String const& line : all.lines()) EXPECT_EQ(line.toUtf8String().find(kAccessTestPassword), std::string::npos);
    for (zrf::String const& line : all.lines()) EXPECT_EQ(line.toUtf8String().find("wrong-password"), std::string::npos);
    EXPECT_FALSE(all.lines().empty()); // the wrong passwords were reported
}

TEST_F(XQFxAccessTest, MemoryFile)
{
    xqfxtest::MemFileRef mem;
    XQUbyteArray data;
    EXPECT_TRUE(mem.p->GetData(&data));
    EXPECT_EQ(data.GetNumItems(), 0);

    // Created, written, closed and saved: the disk file has the same entries.
    XQFxAccess access;
    ASSERT_TRUE(access.Open(mem.p, XQ_ZIP_CREATE));
    ASSERT_TRUE(accessTestWrite(&access, "a\\b.txt", "content"));
    std::string noise(300000, ' ');
    unsigned state = 12345;
    for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
    ASSERT_TRUE(accessTestWrite(&access, "c.txt", noise));
    ASSERT_TRUE(access.Close());
    EXPECT_TRUE(access.GetFilename().IsEmpty());
    const std::string path = folder.File("saved.xqfx");
    ASSERT_TRUE(mem.p->Save(path.c_str()));
    EXPECT_FALSE(mem.p->Save(folder.File("no/such/folder.xqfx").c_str()));
    ASSERT_TRUE(access.Open(path.c_str(), XQ_ZIP_READ_ONLY));
    EXPECT_EQ(accessTestRead(&access, "a\\b.txt"), "content");
    EXPECT_EQ(accessTestRead(&access, "c.txt"), noise);
    access.Close();

    // Attached: read in place; a read-write change that does not fit fails at Close and changes nothing.
    ASSERT_TRUE(mem.p->GetData(&data));
    std::vector<unsigned char> buffer(data.GetData(), data.GetData() + data.GetNumItems());
    const std::vector<unsigned char> original = buffer;
    xqfxtest::MemFileRef attached;
    attached.p->SetData(buffer.data(), static_cast<int>(buffer.size()));
    {
        xqfxtest::LargestAllocation largest;
        ASSERT_TRUE(access.Open(attached.p, XQ_ZIP_READ_ONLY));
        EXPECT_EQ(accessTestRead(&access, "a\\b.txt"), "content");
        access.Close();
        EXPECT_LT(largest.Bytes(), buffer.size());
    }
    EXPECT_EQ(attached.p->Bytes(), buffer.data());
    ASSERT_TRUE(access.Open(attached.p, XQ_ZIP_READ_WRITE));
    ASSERT_TRUE(accessTestWrite(&access, "more.dat", std::string(5000, 'm')));
    EXPECT_FALSE(access.Close());
    const std::vector<std::string> messages = xqfxtest::TakeMessages(capture);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].rfind("Error writing archive. Error returned from file access library : ", 0), 0u);
    EXPECT_TRUE(access.IsClosed());
    EXPECT_EQ(buffer, original);
    EXPECT_EQ(attached.p->Length(), original.size());

    // Loaded content; CopyData makes the content exactly the bytes.
    xqfxtest::MemFileRef loaded;
    ASSERT_TRUE(loaded.p->Load(path.c_str()));
    EXPECT_EQ(loaded.p->Length(), original.size());
    EXPECT_FALSE(loaded.p->Load(folder.File("missing").c_str()));
    EXPECT_EQ(loaded.p->Length(), original.size());
    XQUbyteArray ten;
    for (int i = 0; i < 10; ++i) ten.AddGrow(static_cast<unsigned char>(i));
    ASSERT_TRUE(mem.p->CopyData(ten));
    EXPECT_EQ(mem.p->Length(), 10u);

    XQFxZipRawData raw;
    unsigned char* bytes = static_cast<unsigned char*>(std::malloc(10));
    for (int i = 0; i < 10; ++i) bytes[i] = static_cast<unsigned char>(i);
    raw.SetPayload(bytes, 10);
    raw.ByteSwapData(4);
    EXPECT_EQ(std::vector<unsigned char>(raw.DataPtr(), raw.DataPtr() + 10), std::vector<unsigned char>({3, 2, 1, 0, 7, 6, 5, 4, 8, 9}));
    XQFxZipRawData moved(std::move(raw));
    EXPECT_EQ(raw.DataPtr(), nullptr);
    EXPECT_EQ(moved.NumBytes(), 10u);
}

TEST_F(XQFxAccessTest, TypedEntries)
{
    XQFxAccess access;
    xqfxtest::MemFileRef mem;
    ASSERT_TRUE(access.Open(mem.p, XQ_ZIP_CREATE));
    XQIntArray ints;
    ints.AddGrow(1);
    ints.AddGrow(-2);
    ASSERT_TRUE(access.WriteDataInt("ints.dat", ints));
    EXPECT_EQ(accessTestRead(&access, "ints.dat"), std::string("\x01\x00\x00\x00\xfe\xff\xff\xff", 8));

    ASSERT_TRUE(accessTestWrite(&access, "ten.dat", std::string(10, '\x01')));
    ASSERT_TRUE(access.ReadDataInt("ten.dat", &ints));
    EXPECT_EQ(ints.GetNumItems(), 2);
    ASSERT_TRUE(accessTestWrite(&access, "thirty.dat", std::string(30, '\0')));
    XQVectorFloatArray vectors;
    ASSERT_TRUE(access.ReadDataVectorAsFloat("thirty.dat", &vectors));
    EXPECT_EQ(vectors.GetNumItems(), 2);
    ASSERT_TRUE(access.WriteDataRaw("empty.dat", nullptr, 0, false));
    ASSERT_TRUE(access.ReadDataInt("empty.dat", &ints));
    EXPECT_EQ(ints.GetNumItems(), 0);
    XQUbyteArray bytes;
    ASSERT_TRUE(access.ReadData("thirty.dat", &bytes));
    EXPECT_EQ(bytes.GetNumItems(), 30);

    const XQString text(L"Temp\u00e9rature \u03c3 \u6e29\u5ea6");
    ASSERT_TRUE(access.WriteDataString("text.txt", text));
    XQString readText;
    ASSERT_TRUE(access.ReadDataString("text.txt", &readText));
    EXPECT_TRUE(readText == text);
    ASSERT_TRUE(accessTestWrite(&access, "abc.txt", "abc"));
    ASSERT_TRUE(access.ReadDataString("abc.txt", &readText));
    EXPECT_EQ(zrf::String(readText).toUtf8String(), "abc");
    EXPECT_FALSE(access.ReadDataString("none.txt", &readText));
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({"Unable to read raw data from 'none.txt', file not found."}));
    access.Close();

    // Each typed write adds its own line after the access error.
    XQFloatArray floats;
    XQUbyteArray ubytes;
    EXPECT_FALSE(access.WriteDataInt("a", ints));
    EXPECT_FALSE(access.WriteDataFloat("a", floats));
    EXPECT_FALSE(access.WriteDataVectorAsFloat("a", vectors));
    EXPECT_FALSE(access.WriteData("a", ubytes));
    EXPECT_FALSE(access.WriteDataString("a", text));
    EXPECT_EQ(xqfxtest::TakeMessages(capture),
              std::vector<std::string>({"Archive is not open.", "Could not write integer data.", "Archive is not open.", "Could not write float data.",
                                        "Archive is not open.", "Could not write float vector integer data.", "Archive is not open.",
                                        "Could not write unsigned byte data.", "Archive is not open.", "Could not write string."}));
}

TEST_F(XQFxAccessTest, XmlValueHelpers)
{
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    zrf::XmlElement* root = document->createRootElement("Root");
    zrf::XmlElement* list = root->addChildElement("List");
    XQIntArray ints;
    ints.AddGrow(5);
    ints.AddGrow(7);
    ASSERT_TRUE(XQFxAccess::SetIntArray(list, ints));
    EXPECT_EQ(list->firstChildElement("Value0")->valueText().toUtf8String(), "5");
    EXPECT_EQ(list->firstChildElement("Value1")->valueText().toUtf8String(), "7");
    zrf::XmlElement* other = root->addChildElement("Other");
    other->addChildElement("A", "3");
    other->addChildElement("B", "x");
    other->addChildElement("C", "-4");
    XQIntArray read;
    read.AddGrow(9);
    XQFxAccess::GetIntArray(other, &read);
    ASSERT_EQ(read.GetNumItems(), 4);
    EXPECT_EQ(read[1], 3);
    EXPECT_EQ(read[2], 0);
    EXPECT_EQ(read[3], -4);

    zrf::XmlElement* identity = root->addChildElement("Identity");
    XQMatrix4 matrix;
    matrix.SetAllElements(0.0);
    for (int i = 0; i < 4; ++i) matrix.Set(i, i, 1.0);
    ASSERT_TRUE(XQFxAccess::SetMatrix(identity, matrix));
    EXPECT_EQ(identity->firstChildElement("Row1")->valueText().toUtf8String(), "1.000000 0.000000 0.000000 0.000000");
    EXPECT_EQ(identity->firstChildElement("Row4")->valueText().toUtf8String(), "0.000000 0.000000 0.000000 1.000000");

    zrf::XmlElement* moved = root->addChildElement("Moved");
    matrix.Set(0, 3, 1.0);
    matrix.Set(1, 3, 2.0);
    matrix.Set(2, 3, 3.0);
    matrix.Set(0, 1, 0.0000001);
    ASSERT_TRUE(XQFxAccess::SetMatrix(moved, matrix));
    EXPECT_EQ(moved->firstChildElement("Row1")->valueText().toUtf8String(), "1.000000 0.000000 0.000000 1.000000");
    EXPECT_EQ(moved->firstChildElement("Row2")->valueText().toUtf8String(), "0.000000 1.000000 0.000000 2.000000");
    EXPECT_EQ(moved->firstChildElement("Row3")->valueText().toUtf8String(), "0.000000 0.000000 1.000000 3.000000");
    XQMatrix4 back;
    back.SetAllElements(-5.0);
    ASSERT_TRUE(XQFxAccess::GetMatrix(moved, &back));
    EXPECT_EQ(back.Get(0, 1), 0.0);
    EXPECT_EQ(back.Get(2, 3), 3.0);
    EXPECT_EQ(back.Get(3, 3), 1.0);

    // A short row or a word that is no number fails; missing rows keep their values.
    zrf::XmlElement* bad = root->addChildElement("Bad");
    bad->addChildElement("Row2", "1 2 3");
    back.SetAllElements(-5.0);
    EXPECT_FALSE(XQFxAccess::GetMatrix(bad, &back));
    EXPECT_EQ(back.Get(1, 3), -5.0);
    zrf::XmlElement* word = root->addChildElement("Word");
    word->addChildElement("Row1", "1 2 x 4");
    EXPECT_FALSE(XQFxAccess::GetMatrix(word, &back));
}

// Unsafe names are refused at opening, also when a second directory (behind a second end record or a zip64
// record) would hide them from one reading of the archive; such a file is no container.
TEST_F(XQFxAccessTest, UnsafeEntryNameRefusedAtOpen)
{
    const std::vector<unsigned char> data(10, 'z');
    const uint32_t crc = xqfxtest::Crc32(data);
    const std::vector<xqfxtest::RawZipEntry> main = xqfxtest::SplitZip(xqfxtest::CraftZip({{"XQF.xml", data, 0, crc}}));
    const std::vector<xqfxtest::RawZipEntry> evil = xqfxtest::SplitZip(xqfxtest::CraftZip({{"../evil", data, 0, crc}, {"/etc/evil", data, 0, crc}}));
    const std::string prefix = "Error opening file. Error returned from file access library : ";
    struct Case
    {
        char const* what;
        std::vector<unsigned char> bytes;
        std::string message;
    };
    std::vector<Case> cases = {
        {"one directory", xqfxtest::CraftZip({{"XQF.xml", data, 0, crc}, {"../x", data, 0, crc}}), prefix + "unsafe entry name '../x'"},
        {"two end records", xqfxtest::JoinTwoDirectories(main, evil, xqfxtest::SecondDirectory::EndRecord), prefix + "ambiguous archive: 2 end records"},
        {"zip64 record", xqfxtest::JoinTwoDirectories(main, evil, xqfxtest::SecondDirectory::Zip64Record),
         prefix + "ambiguous archive: the zip64 end record disagrees with the end record"},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = folder.File("evil.xqfx");
        xqfxtest::WriteFile(path, c.bytes);
        // The refused container says why, to the caller that asks and otherwise in the log; bytes that are no
        // zip archive are no container and say nothing.
        const std::string reason = c.message.substr(prefix.size());
        XQString refusal;
        EXPECT_FALSE(XQFxAccess::IsXQFxFile(path.c_str(), &refusal));
        EXPECT_EQ(zrf::String(refusal).toUtf8String(), reason);
        EXPECT_TRUE(xqfxtest::TakeMessages(capture).empty());
        EXPECT_FALSE(XQFxAccess::IsXQFxFile(path.c_str()));
        EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({"The container '" + path + "' is refused: " + reason}));
        {
            XQDataXQFxInterface reader;
            XQStringArray names;
            names.AddGrow(XQString(path.c_str()));
            XQError error;
            EXPECT_FALSE(reader.Open(names, nullptr, &error));
            EXPECT_EQ(error.GetError(), XQError::XQ_ERR_INVALID_FORMAT);
            EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({"The container '" + path + "' is refused: " + reason}));
        }
        XQFxAccess access;
        EXPECT_FALSE(access.Open(path.c_str(), XQ_ZIP_READ_ONLY));
        EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({c.message}));
        xqfxtest::MemFileRef mem;
        mem.p->SetData(c.bytes.data(), static_cast<int>(c.bytes.size()));
        EXPECT_FALSE(access.Open(mem.p, XQ_ZIP_READ_WRITE));
        EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({c.message, "File still closed after opening it."}));
        EXPECT_TRUE(access.IsClosed());
    }
    // The main document's directory alone is a container; a file that is no zip archive is none, silently.
    const std::string path = folder.File("main.xqfx");
    xqfxtest::WriteFile(path, xqfxtest::JoinZip(main));
    EXPECT_TRUE(XQFxAccess::IsXQFxFile(path.c_str()));
    const std::string text = folder.File("text.xqfx");
    xqfxtest::WriteFile(text, std::vector<unsigned char>(100, 'z'));
    XQString refusal;
    EXPECT_FALSE(XQFxAccess::IsXQFxFile(text.c_str(), &refusal));
    EXPECT_TRUE(refusal.IsEmpty());
    EXPECT_TRUE(xqfxtest::TakeMessages(capture).empty());
}

namespace {

// What the documents and images of a container of that many entries may take together.
// Eight times 16 MiB of free text and four times the bytes the entries hold (as far as their stored bytes back them).
uint64_t accessTestAllowance(uint64_t held)
{
    return 8 * ((uint64_t(16) << 20) + 4 * held);
}

// A picture of decoded bytes (three a pixel) with its copy converted for drawing (four a pixel).
uint64_t accessTestRoad(uint64_t decoded)
{
    return decoded + (decoded + 2) / 3 * 4;
}

std::string accessTestImageRefusal(char const* name, uint64_t decoded, uint64_t left, uint64_t allowance, uint64_t entries)
{
    return std::string("The image '") + name + "' (" + std::to_string(accessTestRoad(decoded)) +
           " bytes decoded and converted for drawing) needs more than the " +
           std::to_string(left) + " bytes left of the " + std::to_string(allowance) +
           " bytes that the documents and images of a container of " + std::to_string(entries) + " entries can need together";
}

} // namespace

// An image takes what it decodes to, with its copy converted for drawing, of the container's one allowance, which
// its texts share: a raw entry from its declared bytes before anything of it is inflated, a JPEG picture from what
// its header states before it is decoded.
// A raw snapshot of 16,384 x 16,384 pixels, an entry declaring more than any image, and a JPEG stream stating
// 16,384 x 16,384 are refused with their reason and no large allocation; an image within the allowance is
// charged once per open, however often it is read.
TEST_F(XQFxAccessTest, ImagesTakeWhatTheyDecodeToOfTheAllowanceBeforeTheyAreInflated)
{
    const uint64_t side = 16384;
    const uint64_t snapshotBytes = side * side * 3 + 8;
    const uint64_t beyond = INT32_MAX;
    const std::vector<unsigned char> data(1700, 'b');
    const std::vector<unsigned char> stated = xqfxtest::JpegWithStatedSize(
        xqfxtest::EncodeJpeg(16, 16, 3, xqfxtest::JpegCoding::Sequential, false), static_cast<unsigned>(side),
        static_cast<unsigned>(side));
    std::vector<unsigned char> small(8 + 4 * 2 * 3, 9);
    const int32_t smallSize[2] = {4, 2};
    std::memcpy(small.data(), smallSize, sizeof(smallSize));
    std::vector<unsigned char> bytes = xqfxtest::CraftZip({{"snapshot.raw", data, 12, 0, snapshotBytes, data.size()},
                                                           {"beyond.raw", data, 12, 0, beyond, data.size()},
                                                           {"stated.jpg", stated, 0, xqfxtest::Crc32(stated)},
                                                           {"small.raw", small, 0, xqfxtest::Crc32(small)}});
    xqfxtest::MemFileRef mem;
    mem.p->SetData(bytes.data(), static_cast<int>(bytes.size()));
    XQFxAccess access;
    ASSERT_TRUE(access.Open(mem.p, XQ_ZIP_READ_ONLY)) << xqfxtest::TakeMessageText(capture);
    // The two raw entries hold what they store; the others are stored as they are.
    const uint64_t allowance = accessTestAllowance(2 * data.size() + stated.size() + small.size());
    ASSERT_EQ(allowance, access.GetTextAllowance());
    struct Refused
    {
        char const* name;
        uint64_t decoded;
        uint64_t left;
        int inflations;
    };
    for (Refused const& c : {Refused{"snapshot.raw", snapshotBytes - 8, allowance, 0},
                             Refused{"beyond.raw", beyond - 8, allowance, 0},
                             Refused{"stated.jpg", side * side * 3, allowance - stated.size(), 1}})
    {
        SCOPED_TRACE(c.name);
        XQRGBImage image;
        xqfxtest::LargestAllocation largest;
        EXPECT_FALSE(access.ReadImage(XQString(c.name), &image));
        EXPECT_LT(largest.Bytes(), size_t(1) << 20);
        EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({accessTestImageRefusal(c.name, c.decoded, c.left, allowance, 4)}));
        EXPECT_EQ(access.GetEntryReads(XQString(c.name)).inflations, c.inflations);
        EXPECT_EQ(XQIntSize2D(0, 0), image.GetSize());
    }
    // The stream the JPEG decoder was given stays charged; the refused pictures took nothing.
    EXPECT_EQ(stated.size(), access.GetTextSpent());

    for (int read = 0; read < 3; ++read)
    {
        XQRGBImage image;
        ASSERT_TRUE(access.ReadImage(XQString("small.raw"), &image));
        EXPECT_EQ(XQIntSize2D(4, 2), image.GetSize());
        EXPECT_EQ(XQByteColor(9, 9, 9), image.GetPixel(3, 1));
        // Its two sizes, its picture and the picture's copy converted for drawing.
        EXPECT_EQ(small.size() + 4 * 2 * 4, access.GetImageCharge(XQString("small.raw")));
        EXPECT_EQ(stated.size() + small.size() + 4 * 2 * 4, access.GetTextSpent());
    }
    EXPECT_TRUE(xqfxtest::TakeMessages(capture).empty());
}

// A picture shown small is made at the size shown as it is read: a raw picture averaged over square blocks as
// it is inflated, a JPEG picture decoded scaled. Neither allocates anything near the whole picture; read whole,
// the same entries give the whole picture.
TEST_F(XQFxAccessTest, ImagesShownSmallAreMadeAtTheSizeShownAsTheyAreRead)
{
    const int width = 2048;
    const int height = 1536;
    // Each 8 x 8 block of one colour: (block column, block row, 7) modulo 256.
    std::vector<unsigned char> raw(8 + static_cast<size_t>(width) * height * 3);
    const int32_t size[2] = {width, height};
    std::memcpy(raw.data(), size, sizeof(size));
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            unsigned char* p = raw.data() + 8 + (static_cast<size_t>(y) * width + x) * 3;
            p[0] = static_cast<unsigned char>(x / 8);
            p[1] = static_cast<unsigned char>(y / 8);
            p[2] = static_cast<unsigned char>(7 + (x % 8 < 4 ? 1 : -1));
        }
    }
    XQRGBImage picture;
    ASSERT_TRUE(picture.Alloc(1024, 768, true));
    picture.Fill(XQByteColor(40, 120, 200));
    XQFxAccess access;
    xqfxtest::MemFileRef mem;
    ASSERT_TRUE(access.Open(mem.p, XQ_ZIP_CREATE));
    ASSERT_TRUE(access.WriteDataRaw("Snapshot.raw", raw.data(), static_cast<unsigned int>(raw.size()), false));
    ASSERT_TRUE(access.WriteImage("Snapshot.jpg", picture));
    raw = std::vector<unsigned char>();

    {
        XQRGBImage image;
        xqfxtest::LargestAllocation largest;
        ASSERT_TRUE(access.ReadImage(XQString("Snapshot.raw"), &image, 256, 192));
        EXPECT_LT(largest.Bytes(), size_t(1) << 20);
        ASSERT_EQ(XQIntSize2D(256, 192), image.GetSize());
        for (XQIntCoord2D const& at : {XQIntCoord2D(0, 0), XQIntCoord2D(255, 0), XQIntCoord2D(17, 191), XQIntCoord2D(255, 191)})
        {
            EXPECT_EQ(XQByteColor(static_cast<unsigned char>(at.x), static_cast<unsigned char>(at.y), 7), image.GetPixel(at.x, at.y));
        }
    }
    {
        XQRGBImage image;
        xqfxtest::LargestAllocation largest;
        ASSERT_TRUE(access.ReadImage(XQString("Snapshot.jpg"), &image, 128, 96));
        EXPECT_LT(largest.Bytes(), size_t(1024) * 768 * 3 / 4);
        ASSERT_EQ(XQIntSize2D(128, 96), image.GetSize());
        const XQByteColor pixel = image.GetPixel(64, 48);
        EXPECT_NEAR(40, pixel.r, 2);
        EXPECT_NEAR(200, pixel.b, 2);
    }
    XQRGBImage whole;
    ASSERT_TRUE(access.ReadImage(XQString("Snapshot.raw"), &whole));
    ASSERT_EQ(XQIntSize2D(width, height), whole.GetSize());
    EXPECT_EQ(XQByteColor(255, 191, 6), whole.GetPixel(2047, 1535 - 7));
    ASSERT_TRUE(access.ReadImage(XQString("Snapshot.jpg"), &whole));
    EXPECT_EQ(XQIntSize2D(1024, 768), whole.GetSize());
    EXPECT_TRUE(xqfxtest::TakeMessages(capture).empty());
}

// An entry of a compression method the zip layer does not read fails without a message and leaves the
// archive open; the other entries still read.
TEST_F(XQFxAccessTest, UnsupportedMethodFailsQuietly)
{
    const std::vector<unsigned char> data(64, 'q');
    std::vector<unsigned char> bytes = xqfxtest::CraftZip({{"lzma.dat", data, 14, 0}, {"plain.dat", data, 0, xqfxtest::Crc32(data)}});
    xqfxtest::MemFileRef mem;
    mem.p->SetData(bytes.data(), static_cast<int>(bytes.size()));
    XQFxAccess access;
    ASSERT_TRUE(access.Open(mem.p, XQ_ZIP_READ_ONLY));
    bool ok = true;
    accessTestRead(&access, "lzma.dat", &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(xqfxtest::TakeMessages(capture).empty());
    EXPECT_FALSE(access.IsClosed());
    EXPECT_EQ(accessTestRead(&access, "plain.dat", &ok), std::string(64, 'q'));
    EXPECT_TRUE(ok);
}

namespace {

// A document of a root holding that many copies of the element text.
std::string accessTestRepeated(char const* element, size_t count)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<R>";
    for (size_t i = 0; i < count; ++i) text += element;
    return text + "</R>\n";
}

// A memory container of the named texts, opened read-only in access.
bool accessTestContainer(xqfxtest::MemFileRef& mem, XQFxAccess* access, std::vector<std::pair<std::string, std::string>> const& texts)
{
    if (!access->Open(mem.p, XQ_ZIP_CREATE)) return false;
    for (auto const& text : texts)
        if (!accessTestWrite(access, text.first.c_str(), text.second)) return false;
    return access->Close() && access->Open(mem.p, XQ_ZIP_READ_ONLY);
}

} // namespace

namespace {

// A hand-made archive of the entries opened read-only in access, its bytes held in *bytes.
bool accessTestCrafted(xqfxtest::MemFileRef& mem, std::vector<unsigned char>* bytes, XQFxAccess* access,
                       std::vector<xqfxtest::CraftedEntry> const& entries)
{
    *bytes = xqfxtest::CraftZip(entries);
    mem.p->SetData(bytes->data(), static_cast<int>(bytes->size()));
    return access->Open(mem.p, XQ_ZIP_READ_ONLY);
}

// An entry stored as it is.
xqfxtest::CraftedEntry accessTestStored(std::string const& name, std::vector<unsigned char> const& data)
{
    return {name, data, 0, xqfxtest::Crc32(data)};
}

// The entries padded by that many empty ones.
std::vector<xqfxtest::CraftedEntry> accessTestPadded(std::vector<xqfxtest::CraftedEntry> entries, int padding)
{
    for (int i = 0; i < padding; ++i) entries.push_back(accessTestStored("Pad/" + std::to_string(i) + ".dat", {}));
    return entries;
}

} // namespace

TEST_F(XQFxAccessTest, TextAllowanceGrowsWithWhatTheEntriesHold)
{
    // Whatever the machine: eight times 16 MiB of free text and four times the bytes the entries hold. An entry
    // holds the bytes it declares as far as its stored bytes back them: a compressed entry's declared size beyond
    // them counts for nothing, an empty entry holds nothing, however many there are.
    const uint64_t base = uint64_t(8) << 24;
    const std::vector<unsigned char> thousand(1000, 'x');
    xqfxtest::CraftedEntry claimed{"claimed.dat", std::vector<unsigned char>(100, 0x55), 8, 0};
    claimed.size = uint64_t(1) << 30;
    struct
    {
        char const* m_name;
        std::vector<xqfxtest::CraftedEntry> m_entries;
        uint64_t m_held;
    } const cases[] = {
        {"one stored entry", {accessTestStored("a.dat", thousand)}, 1000},
        {"a compressed entry declaring far more than it stores", {claimed}, 100},
        {"40,000 empty entries beside it", accessTestPadded({accessTestStored("a.dat", thousand)}, 40000), 1000},
        {"empty entries alone", accessTestPadded({}, 2000), 0},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        std::vector<unsigned char> bytes;
        xqfxtest::MemFileRef mem;
        XQFxAccess access;
        ASSERT_TRUE(accessTestCrafted(mem, &bytes, &access, c.m_entries));
        EXPECT_EQ(access.GetTextAllowance(), base + 32 * c.m_held);
    }
}

TEST_F(XQFxAccessTest, EmptyEntriesDoNotOpenADocumentRefusedAlone)
{
    // A document of 400,000 empty elements (1.6 MB) would hold about 200 MB parsed: more than a container of it
    // may take, refused before it is parsed. Padding the container with 40,000 empty entries (4 MB of records, no
    // content) leaves the allowance as it was, and the document refused.
    std::string const text = accessTestRepeated("<a/>", 400000);
    const std::vector<unsigned char> document(text.begin(), text.end());
    uint64_t allowance = 0;
    for (int padding : {0, 40000})
    {
        SCOPED_TRACE(padding);
        std::vector<unsigned char> bytes;
        xqfxtest::MemFileRef mem;
        XQFxAccess access;
        ASSERT_TRUE(accessTestCrafted(mem, &bytes, &access, accessTestPadded({accessTestStored("States.xml", document)}, padding)));
        if (padding == 0) allowance = access.GetTextAllowance();
        EXPECT_EQ(access.GetTextAllowance(), allowance);
        EXPECT_TRUE(access.ReadXmlDocument("States.xml", XQFxAccess::LOG_ERRORS).isNull());
        EXPECT_LE(access.GetTextSpent(), access.GetTextAllowance());
        const std::vector<std::string> messages = xqfxtest::TakeMessages(capture);
        ASSERT_FALSE(messages.empty());
        EXPECT_NE(messages[0].find("The text of 'States.xml' ("), std::string::npos) << messages[0];
        EXPECT_NE(messages[0].find("bytes once parsed) is longer than the"), std::string::npos) << messages[0];
    }
}

TEST_F(XQFxAccessTest, ParsedDocumentsAreChargedWhatTheirParseHolds)
{
    // Each document is charged, before it is parsed, at least what parsing it allocates; a document of many small
    // nodes is charged by its nodes, a long text of few nodes by its bytes, in the container's one allowance.
    // (The strings of a long text grow as the parser appends to them: all that they allocate on the way adds up
    // to more than they hold at once, which its charge bounds.)
    struct
    {
        char const* m_name;
        std::string m_text;
        bool m_allocationsBounded;
    } const cases[] = {
        {"empty elements", accessTestRepeated("<a/>", 40000), true},
        {"attributes", accessTestRepeated("<a b=\"1\" c=\"2\"/>", 20000), true},
        {"texts", accessTestRepeated("<V>1</V>", 30000), true},
        {"one long text", "<R>" + std::string(size_t(4) << 20, 't') + "</R>", false},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        xqfxtest::MemFileRef mem;
        XQFxAccess access;
        ASSERT_TRUE(accessTestContainer(mem, &access, {{"D.xml", c.m_text}}));
        size_t allocated = 0;
        {
            xqfxtest::LargestAllocation allocations;
            zrf::ref<zrf::XmlDocument> document = access.ReadXmlDocument("D.xml", XQFxAccess::LOG_ERRORS);
            ASSERT_TRUE(document.notNull());
            allocated = allocations.TotalBytes();
        }
        const uint64_t charge = access.GetTextCharge("D.xml");
        const uint64_t bytes = c.m_text.size();
        if (c.m_allocationsBounded) EXPECT_GE(charge, allocated);
        EXPECT_GE(charge, 5 * bytes);
        EXPECT_LT(charge, 2 * std::max<uint64_t>(allocated, 5 * bytes));
        EXPECT_EQ(access.GetTextSpent(), charge);
        EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>());
    }
}

TEST_F(XQFxAccessTest, DocumentsOfSmallNodesAreRefusedBeforeTheyAreBuilt)
{
    // Five documents of 100,000 empty elements, 400 KB each: each would hold about a hundred times its bytes.
    // The first two fit the container's allowance; the others are refused before anything of them is parsed, so
    // that what the five take at their peak, and what they hold while they are kept, stays within it.
    std::vector<std::pair<std::string, std::string>> texts;
    for (int i = 0; i < 5; ++i) texts.emplace_back("D" + std::to_string(i) + ".xml", accessTestRepeated("<a/>", 100000));
    xqfxtest::MemFileRef mem;
    XQFxAccess access;
    ASSERT_TRUE(accessTestContainer(mem, &access, texts));
    std::vector<zrf::ref<zrf::XmlDocument>> kept;
    size_t allocated = 0;
    {
        xqfxtest::LargestAllocation allocations;
        for (auto const& text : texts) kept.push_back(access.ReadXmlDocument(text.first.c_str(), XQFxAccess::LOG_ERRORS));
        allocated = allocations.TotalBytes();
    }
    std::vector<bool> parsed;
    for (auto const& document : kept) parsed.push_back(document.notNull());
    EXPECT_EQ(parsed, std::vector<bool>({true, true, false, false, false}));
    EXPECT_LE(access.GetTextSpent(), access.GetTextAllowance());
    EXPECT_LT(allocated, access.GetTextAllowance());
    EXPECT_EQ(access.GetTextHeld(), 0u);
    const std::vector<std::string> messages = xqfxtest::TakeMessages(capture);
    ASSERT_EQ(messages.size(), 6u);
    EXPECT_NE(messages[0].find("The text of 'D2.xml' (400"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("bytes once parsed) is longer than the"), std::string::npos) << messages[0];
    EXPECT_EQ(messages[1], "Error parsing Xml contents");
    // Refused once, it is not inflated again to be refused again.
    for (int i = 2; i < 5; ++i) EXPECT_EQ(access.GetEntryReads(texts[i].first.c_str()).inflations, 1);
    EXPECT_TRUE(access.ReadXmlDocument("D2.xml", XQFxAccess::LOG_SILENT).isNull());
    EXPECT_EQ(access.GetEntryReads("D2.xml").inflations, 1);
}


namespace {

// A property document of one set holding an array of that many entries, an element each.
std::string accessTestArrayProperties(size_t entries)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<XQFxProperties><PropertySetCollection>"
                       "<PropertySet classType=\"Big\"><Array key=\"values\">";
    text.reserve(text.size() + entries * 12 + 80);
    for (size_t i = 0; i < entries; ++i) text += "<Int>1</Int>";
    return text + "</Array></PropertySet></PropertySetCollection></XQFxProperties>\n";
}

} // namespace

TEST_F(XQFxAccessTest, PropertiesAreChargedWhatTheirSetsHoldAsTheyAreRead)
{
    // An array of a million entries, an element each (12 MB of text, deflated to almost nothing): parsed whole it
    // would hold close to 1 GB, far beyond what a small container may take. Read as its text is walked it takes
    // its text and what its values hold, a Variant and its bytes an entry, within the container's allowance.
    std::string const text = accessTestArrayProperties(1000000);
    {
        xqfxtest::MemFileRef mem;
        XQFxAccess access;
        ASSERT_TRUE(accessTestContainer(mem, &access, {{"Case\\P.xml", text}}));
        EXPECT_TRUE(access.ReadXmlDocument("Case\\P.xml", XQFxAccess::LOG_SILENT).isNull());
    }
    xqfxtest::MemFileRef mem;
    XQFxAccess access;
    ASSERT_TRUE(accessTestContainer(mem, &access, {{"Case\\P.xml", text}}));
    zrf::PropertySetCollection sets;
    size_t allocated = 0;
    {
        xqfxtest::LargestAllocation allocations;
        ASSERT_TRUE(access.ReadProperties("Case\\P.xml", &sets));
        allocated = allocations.TotalBytes();
    }
    ASSERT_EQ(sets.count(), 1u);
    ASSERT_EQ(sets.propertySet(0)->storedValue("values")->arrayElements().size(), 1000000u);
    const uint64_t spent = access.GetTextSpent();
    EXPECT_EQ(access.GetTextCharge("Case\\P.xml"), spent);
    EXPECT_LE(spent, access.GetTextAllowance());
    EXPECT_LE(spent, text.size() + 1000000 * (sizeof(zrf::Variant) + 40));
    EXPECT_LT(allocated, spent + text.size());
    EXPECT_EQ(access.GetTextHeld(), 0u);
    // Read again (another view of the case), it takes nothing more.
    zrf::PropertySetCollection again;
    ASSERT_TRUE(access.ReadProperties("Case\\P.xml", &again));
    EXPECT_EQ(again.count(), 1u);
    EXPECT_EQ(access.GetTextSpent(), spent);
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>());
}

TEST_F(XQFxAccessTest, PropertiesThatWouldHoldMoreThanIsLeftAreRefusedWhole)
{
    // Twice the array: its text fits what is left, what its sets would hold does not. They are refused whole with
    // the allowance's reason, before they pass it; nothing is appended, the other entries are read as before, and
    // the refused entry is not inflated again to be refused again.
    xqfxtest::MemFileRef mem;
    XQFxAccess access;
    ASSERT_TRUE(accessTestContainer(mem, &access, {{"Big.xml", accessTestArrayProperties(2000000)},
                                                   {"Small.xml", accessTestArrayProperties(3)}}));
    zrf::PropertySetCollection sets;
    sets.addPropertySet(new zrf::PropertySet("Before"));
    EXPECT_FALSE(access.ReadProperties("Big.xml", &sets));
    EXPECT_EQ(sets.count(), 1u);
    EXPECT_LE(access.GetTextSpent(), access.GetTextAllowance());
    EXPECT_EQ(access.GetTextHeld(), 0u);
    std::vector<std::string> messages = xqfxtest::TakeMessages(capture);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_NE(messages[0].find("The text of 'Big.xml' (24"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("bytes once parsed) is longer than the"), std::string::npos) << messages[0];
    EXPECT_EQ(messages[1], "Unable to read properties Xml from archive");

    ASSERT_TRUE(access.ReadProperties("Small.xml", &sets));
    ASSERT_EQ(sets.count(), 2u);
    EXPECT_EQ(sets.propertySet(1)->storedValue("values")->arrayElements().size(), 3u);
    EXPECT_FALSE(access.ReadProperties("Big.xml", &sets));
    EXPECT_EQ(access.GetEntryReads("Big.xml").inflations, 1);
    messages = xqfxtest::TakeMessages(capture);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[1], "Unable to read properties Xml from archive");

    // A text kept as a document for another reader is read where it is, not inflated again.
    ASSERT_TRUE(access.ReadXmlDocument("Small.xml", XQFxAccess::LOG_ERRORS).notNull());
    const int inflations = access.GetEntryReads("Small.xml").inflations;
    ASSERT_TRUE(access.ReadProperties("Small.xml", &sets));
    ASSERT_EQ(sets.count(), 3u);
    EXPECT_EQ(sets.propertySet(2)->storedValue("values")->arrayElements().size(), 3u);
    EXPECT_EQ(access.GetEntryReads("Small.xml").inflations, inflations);
}

TEST_F(XQFxAccessTest, PropertiesAreStoredAsTheirTextAndReadBack)
{
    // Custom colours of many parts: an array of (index, colour) pairs, with a set beside it and texts to escape.
    // The entry holds the text a document of the sets prints, made without a node per value: the write costs
    // about the text, in a few blocks, and the sets read back unchanged.
    const int entries = 100000;
    std::vector<zrf::Variant> colours;
    colours.reserve(entries);
    for (int i = 0; i < entries; ++i)
    {
        const zrf::Color3f colour(static_cast<float>(i % 7) / 7.0f, static_cast<float>(i % 11) / 11.0f, 0.25f);
        colours.push_back(zrf::Variant(std::vector<zrf::Variant>{zrf::Variant(i), zrf::Variant(colour)}));
    }
    zrf::ref<zrf::PropertySet> parts = new zrf::PropertySet("part_settings");
    parts->setValue("custom_colors", zrf::Variant(std::move(colours)));
    parts->setValue("title", zrf::Variant("Parts <1> & \"2\""));
    zrf::PropertySetCollection written;
    written.addPropertySet(parts.p());
    written.addPropertySet(new zrf::PropertySet("empty"));

    XQFxAccess access;
    xqfxtest::MemFileRef mem;
    ASSERT_TRUE(access.Open(mem.p, XQ_ZIP_CREATE));
    XQHeapCounter::Cost cost;
    {
        XQHeapCounter::Scope counted;
        ASSERT_TRUE(access.WriteProperties("Case\\P.xml", written));
        cost = counted.Taken();
    }
    const std::string stored = accessTestRead(&access, "Case\\P.xml");
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    zrf::PropertyXmlSerializer::toXml(written, document->createRootElement("XQFxProperties", -1, XQString(XQFX_NAMESPACE_URI)));
    zrf::Array<unsigned char> printed;
    document->getAsRawData(&printed);
    document = nullptr;
    EXPECT_TRUE(stored == std::string(reinterpret_cast<char const*>(printed.ptr()), printed.size()))
        << stored.size() << " bytes stored, " << printed.size() << " printed";
    // The text grows in one buffer (at most three times its size live as it moves) beside the archive's working
    // memory; a document would take a node and a text per value.
    const int64_t textBytes = static_cast<int64_t>(stored.size());
    EXPECT_GT(textBytes, int64_t(entries) * 40);
    EXPECT_LE(cost.peakBytes, 3 * textBytes + (int64_t(1) << 20)) << textBytes;
    EXPECT_LE(cost.allocations, 1000) << textBytes;

    zrf::PropertySetCollection read;
    ASSERT_TRUE(access.ReadProperties("Case\\P.xml", &read));
    ASSERT_EQ(read.count(), 2u);
    EXPECT_TRUE(*parts == *read.propertySet(0));
    EXPECT_TRUE(zrf::PropertySet("empty") == *read.propertySet(1));
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>());
}

TEST_F(XQFxAccessTest, SharedMainDocumentIsChargedWhatItsParseTook)
{
    // A second open of the same container takes the main document parsed by the first, and its charge with it.
    xqfxtest::MemFileRef mem;
    XQFxAccess first;
    std::string text = "<XQF><Databases/><Cases>";
    for (int i = 0; i < 20000; ++i) text += "<Case ID=\"1\"/>";
    ASSERT_TRUE(accessTestContainer(mem, &first, {{"XQF.xml", text + "</Cases></XQF>"}}));
    XQFxAccess second;
    ASSERT_TRUE(second.Open(mem.p, XQ_ZIP_READ_ONLY));
    int count = -1;
    ASSERT_TRUE(first.GetNumCases(&count));
    ASSERT_TRUE(second.GetNumCases(&count));
    EXPECT_EQ(second.GetEntryReads("XQF.xml").inflations, 0);
    EXPECT_GT(first.GetTextCharge("XQF.xml"), 20000u * 400);
    EXPECT_EQ(second.GetTextCharge("XQF.xml"), first.GetTextCharge("XQF.xml"));
    EXPECT_EQ(second.GetTextSpent(), first.GetTextSpent());
}
