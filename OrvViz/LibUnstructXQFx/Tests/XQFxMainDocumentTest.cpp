/*
 * Checks how XQFxAccess writes and reads a zip container through its main document XQF.xml, which
 * lists databases and cases, and the entries that listing leads to. Small builders supply case and
 * database documents, a time and a patterned image. The fixture gives each test its own folder and
 * log capture, and tests take the captured messages in steps, so each comparison covers what was
 * logged since the previous take. Containers are written, closed, reopened with or without a
 * password, and read back through the same class or listed by libzip directly. Separate checks
 * bound heap use for long texts and the parser's attribute work.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQUtils.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoCase.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxXmlBounds.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipRawData.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

using xqfxtest::TempFolder;

namespace {

// RealContainers searches the captured log lines for this text, so it has to be a string that no
// ordinary message would contain.
const char kMainDocTestPassword[] = "Main-Doc-Secret-77";

// The tests rely on this to replace an entry of the same name: several of them write "XQF.xml"
// again on one open access and expect success each time.
bool mainDocTestWrite(XQFxAccess* access, char const* name, std::string const& text)
{
    return access->WriteDataRaw(name, text.data(), static_cast<unsigned int>(text.size()), true);
}

// Returns the entry's bytes as text, using the stored length, so zero bytes inside an image entry
// do not cut it short. A failed read yields a marker text instead of stopping the test, and the
// marker then shows up in the failing comparison.
std::string mainDocTestRead(XQFxAccess* access, char const* name)
{
    XQFxZipRawData raw;
    if (!access->ReadDataRaw(name, &raw)) return "<unreadable>";
    return std::string(reinterpret_cast<char const*>(raw.DataPtr()), raw.NumBytes());
}

// Each field that is set holds a different number, so swapped fields show: the date reads back as
// 20260304 and the time as 50607.
XQSystemTime mainDocTestTime()
{
    XQSystemTime time;
    // Zeroes the fields that are not assigned below, so no indeterminate value reaches the writer.
    std::memset(&time, 0, sizeof(time));
    time.year = 2026;
    time.month = 3;
    time.day = 4;
    time.hour = 5;
    time.minute = 6;
    time.second = 7;
    return time;
}

// A case document as the export writes it: the root "Case" with its attributes and optional children.
zrf::ref<zrf::XmlDocument> mainDocTestCase(int id, char const* folder, char const* fullDatabase, char const* snapshot,
                                           char const* description = nullptr)
{
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    zrf::XmlElement* root = document->createRootElement("Case", id, XQString(XQFX_NAMESPACE_URI));
    // The name is derived from the ID, so case 2 must come back from the listing as "Case 2".
    root->setAttributeString("Name", zrf::String("Case ") + zrf::String(id));
    // Fixed at 1 whatever the case's ID. AddCase does not require that database to be listed: the
    // first test adds cases while the listing holds database 2 alone.
    root->setAttributeInt("DatabaseID", 1);
    root->setAttributeString("Folder", folder);
    // A null pointer leaves the attribute out altogether. The listing then reads the flag as
    // false, just as for a text that is not "true".
    if (fullDatabase) root->setAttributeString("FullDatabase", fullDatabase);
    root->setAttributeString("XQFxProperties", "XQFxProperties.xml");
    // The snapshot and description are file names relative to the case folder: "Snapshot.jpeg" in
    // "Case001" leads to the entry Case001\Snapshot.jpeg.
    if (snapshot) root->addChildElement("Snapshot", snapshot);
    if (description) root->addChildElement("Description", description);
    return document;
}

// The root has to be named "Database", as AddDatabase refuses a document with another root. The
// folder decides where the document is stored: "Database002" gives Database002\Database.xml.
zrf::ref<zrf::XmlDocument> mainDocTestDatabase(int id, char const* folder)
{
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    zrf::XmlElement* root = document->createRootElement("Database", id, XQString(XQFX_NAMESPACE_URI));
    root->setAttributeString("Name", "Model");
    root->setAttributeString("Folder", folder);
    return document;
}

// Fills the image so that the first colour component depends on the column and the second on the
// row, which makes shifted or transposed pixels visible in a byte comparison. A failed allocation
// leaves this helper early but does not end the calling test.
void mainDocTestImage(XQRGBImage* image, int width, int height)
{
    ASSERT_TRUE(image->Alloc(width, height, true));
    // The casts reduce the products modulo 256: column 39 of the 40 pixel wide snapshot gives 351,
    // stored as 95.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->SetPixel(x, y, XQByteColor(static_cast<unsigned char>(x * 9), static_cast<unsigned char>(y * 11), 77));
}

// GoogleTest builds a new fixture object for each test, so neither files nor log messages carry
// over from one test to the next.
class XQFxMainDocumentTest : public ::testing::Test
{
protected:
    // A new container on disk holding the main document of the project's writer.
    void CreateContainer(XQFxAccess* access, std::string const& name = "c.xqfx")
    {
        // The access stays open on return, so the caller can go on adding entries. A failed
        // assertion here returns from this helper, not from the test.
        ASSERT_TRUE(access->Open(folder.File(name).c_str(), XQ_ZIP_CREATE));
        XQSystemTime time = mainDocTestTime();
        zrf::ref<zrf::XmlDocument> main = access->CreateMainDocument("Exporter", "Vendor", 7, &time);
        ASSERT_NE(main.p(), nullptr);
        ASSERT_TRUE(access->WriteMainDocumentFile(main.p()));
    }

    // The accesses are local to the test bodies and are destroyed before the fixture's members, so
    // the folder outlives them.
    TempFolder folder;
    // Taking messages from it empties it, which is why the tests can compare exact lists. Messages
    // nobody expects must be taken and dropped, or they appear in the next comparison.
    zrf::LogCaptureScope capture{"orv.zrf.unstruct.xqfx"};
};

} // namespace

// Follows one container from its fresh main document through adding databases and cases to looking
// them up by index and by ID, then refuses and repeats additions.
TEST_F(XQFxMainDocumentTest, MainDocumentAndListing)
{
    XQFxAccess access;
    CreateContainer(&access);
    const std::string text = mainDocTestRead(&access, "XQF.xml");
    // Date and time are stored as two separate texts, each number padded with zeros: month 3
    // becomes "03" and second 7 becomes "07".
    EXPECT_NE(text.find("<ExportDate>2026-03-04</ExportDate>"), std::string::npos) << text;
    EXPECT_NE(text.find("<ExportTime>05:06:07</ExportTime>"), std::string::npos) << text;
    EXPECT_NE(text.find("xmlns=\"urn:orv-viewer:xqfx:1.0\""), std::string::npos) << text;

    XQSystemTime time;
    bool valid = false;
    ASSERT_TRUE(access.GetExportDate(&time, &valid));
    EXPECT_TRUE(valid);
    EXPECT_EQ(time.year * 10000 + time.month * 100 + time.day, 20260304);
    EXPECT_EQ(time.hour * 10000 + time.minute * 100 + time.second, 50607);
    int vendorId = 0;
    XQString vendor, application;
    ASSERT_TRUE(access.GetVendorInfo(&vendorId, &vendor, &application));
    EXPECT_EQ(vendorId, 7);
    EXPECT_TRUE(vendor == XQString(L"Vendor") && application == XQString(L"Exporter"));
    ASSERT_TRUE(access.SetVendorInfo(12, "Other", "App"));
    // A null pointer for the application is accepted, so a caller can ask for part of the vendor
    // information.
    ASSERT_TRUE(access.GetVendorInfo(&vendorId, &vendor, nullptr));
    EXPECT_EQ(vendorId, 12);
    EXPECT_TRUE(vendor == XQString(L"Other"));
    // Starts as true so that the check below shows a failed call leaving the caller's flag alone.
    // The call logs nothing either, since the message list is still empty further down.
    bool displayOnly = true;
    EXPECT_FALSE(access.IsDisplayModelOnly(&displayOnly)); // "ExportType" is the export's, not written here
    EXPECT_TRUE(displayOnly);

    // One call does two things: it stores the document under its folder and adds an entry to the
    // listing in XQF.xml.
    ASSERT_TRUE(access.AddDatabase(mainDocTestDatabase(2, "Database002").p(), false));
    EXPECT_TRUE(access.IsFileInArchive("Database002\\Database.xml"));
    EXPECT_TRUE(access.AddCase(mainDocTestCase(1, "Case001", "TRUE", nullptr).p(), false));
    EXPECT_TRUE(access.AddCase(mainDocTestCase(2, "Case002", nullptr, "Snapshot.jpeg").p(), false));
    EXPECT_TRUE(xqfxtest::TakeMessages(capture).empty());

    int count = 0;
    ASSERT_TRUE(access.GetNumDatabases(&count));
    EXPECT_EQ(count, 1);
    XQFxInfoDatabase database;
    // Index 0 and ID 2 differ here on purpose, so a lookup that mixed up the two would fail one of
    // these calls.
    ASSERT_TRUE(access.GetDatabase(0, &database));
    EXPECT_EQ(database.m_id, 2);
    EXPECT_TRUE(database.m_name == XQString(L"Model"));
    EXPECT_TRUE(database.m_folder == XQString(L"Database002"));
    EXPECT_TRUE(database.m_xmlFile == XQString(L"Database002\\Database.xml"));
    XQFxInfoDatabase byId;
    ASSERT_TRUE(access.GetDatabaseByID(2, &byId));
    EXPECT_EQ(byId.m_id, 2);
    const std::string main = mainDocTestRead(&access, "XQF.xml");
    EXPECT_NE(main.find("<Database ID=\"2\" Name=\"Model\" Folder=\"Database002\""), std::string::npos) << main;

    ASSERT_TRUE(access.GetNumCases(&count));
    EXPECT_EQ(count, 2);
    XQFxInfoCase first, second, beyond;
    ASSERT_TRUE(access.GetCase(0, &first));
    ASSERT_TRUE(access.GetCase(1, &second));
    // Two cases are listed, so index 2 is one past the end. The call fails without a message and
    // the record's ID is -1.
    EXPECT_FALSE(access.GetCase(2, &beyond));
    EXPECT_EQ(beyond.m_id, -1);
    EXPECT_TRUE(first.m_fullDatabase);
    EXPECT_FALSE(second.m_fullDatabase);
    EXPECT_EQ(second.m_id, 2);
    EXPECT_EQ(second.m_databaseId, 1);
    EXPECT_TRUE(second.m_xmlFile == XQString(L"Case002\\Case.xml"));
    EXPECT_TRUE(second.m_name == XQString(L"Case 2"));

    XQFxInfoCase unknown;
    // Set beforehand to show that the lookup resets the record. An unknown ID still returns true,
    // so callers have to test m_id for -1 to learn whether the case was found.
    unknown.m_id = 5;
    ASSERT_TRUE(access.GetCaseByID(9, &unknown));
    EXPECT_EQ(unknown.m_id, -1);
    XQRGBImage image;
    // Filled first so that the zero width below proves the failed snapshot call emptied the image.
    mainDocTestImage(&image, 3, 3);
    EXPECT_FALSE(access.GetCaseSnapshot(9, &image));
    EXPECT_EQ(image.GetSize().width, 0);
    // Case 1 has no "Snapshot": true and an empty image. Case 2 names a snapshot that is not there.
    EXPECT_TRUE(access.GetCaseSnapshot(1, &image));
    EXPECT_EQ(image.GetImageDataPtr(), nullptr);
    EXPECT_FALSE(access.GetCaseSnapshot(2, &image));
    // The old text must be gone afterwards: a case without a description is a success with an
    // empty string, not an error.
    XQString description(L"old");
    EXPECT_TRUE(access.GetCaseDescription(1, &description));
    EXPECT_TRUE(description.IsEmpty());
    // Covers everything logged since the cases were added. The lookup of ID 9 by itself was
    // silent; the first message comes from asking for its snapshot.
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({"The specified case does not exist (case ID 9)",
                                                                      "Cannot find snapshot (case ID 2)"}));

    // Refused documents and a second listing of the same case.
    EXPECT_FALSE(access.AddDatabase(mainDocTestCase(3, "Case003", nullptr, nullptr).p(), false));
    // The first message belongs to the case document passed as a database, the other two to this
    // call: the entry exists and overwriting was not allowed.
    EXPECT_FALSE(access.AddCase(mainDocTestCase(2, "Case002", nullptr, nullptr).p(), false));
    EXPECT_EQ(xqfxtest::TakeMessages(capture),
              std::vector<std::string>({"<Database> not found in database Xml document.",
                                        "Xml file 'Case002\\Case.xml' exists in archive, and overwrite flag is not set",
                                        "Error writing Xml file."}));
    // Overwriting replaces the stored document but still appends to the listing. Two cases plus
    // this one make 3, which also shows that the refused call above listed nothing.
    EXPECT_TRUE(access.AddCase(mainDocTestCase(2, "Case002", nullptr, nullptr).p(), true));
    ASSERT_TRUE(access.GetNumCases(&count));
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(access.Close());
}

// Feeds main documents that the writer would not produce, to pin down which gaps the readers
// tolerate and which they report.
TEST_F(XQFxMainDocumentTest, HandWrittenMainDocuments)
{
    XQFxAccess access;
    ASSERT_TRUE(access.Open(folder.File("h.xqfx").c_str(), XQ_ZIP_CREATE));
    // The lists are present and just the root's name is wrong, so the refusals below come from the
    // root check and not from missing lists.
    ASSERT_TRUE(mainDocTestWrite(&access, "XQF.xml", "<Foo><Cases/><Databases/></Foo>"));
    const std::string invalid = "Error validating main document file, <XQF> missing";
    // Starts at 5 so that the 0 expected after the loop shows a refused count being reset.
    int count = 5;
    XQFxInfoCase info;
    XQFxInfoDatabase database;
    XQSystemTime time;
    bool flag = false;
    // Wrapped as functions so that one loop can demand the same result of each: failure and
    // exactly one message. They capture by reference and share the variables above.
    const std::vector<std::function<bool()>> listings = {
        [&] { return access.GetNumCases(&count); },          [&] { return access.GetNumDatabases(&count); },
        [&] { return access.GetCase(0, &info); },            [&] { return access.GetCaseByID(1, &info); },
        [&] { return access.GetDatabase(0, &database); },    [&] { return access.GetDatabaseByID(1, &database); },
        [&] { return access.GetVendorInfo(); },              [&] { return access.GetExportDate(&time); },
        [&] { return access.IsDisplayModelOnly(&flag); },
    };
    for (size_t i = 0; i < listings.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FALSE(listings[i]());
        EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({invalid}));
    }
    EXPECT_EQ(count, 0);

    // Every child of "Cases" counts, whatever its name; an export time of hours and minutes is no valid time.
    ASSERT_TRUE(mainDocTestWrite(&access, "XQF.xml",
                                 "<XQF><FileInfo><ExportDate>2020-01-02</ExportDate><ExportTime>10:11</ExportTime>"
                                 "<ExportType>DisplayModelOnly</ExportType></FileInfo>"
                                 "<Cases><Case ID=\"4\" Folder=\"Case004\"/><Other/><Case ID=\"x\"/></Cases></XQF>"));
    // The three children are a case with ID 4, an element named "Other" and a case whose ID is
    // "x".
    ASSERT_TRUE(access.GetNumCases(&count));
    EXPECT_EQ(count, 3);
    bool valid = true;
    // The call succeeds although the time is incomplete. The parts that could be read are filled
    // in, 10 and 11, the seconds are 0, and the doubt is reported through the second argument
    // alone.
    ASSERT_TRUE(access.GetExportDate(&time, &valid));
    EXPECT_FALSE(valid);
    EXPECT_EQ(time.year, 2020);
    EXPECT_EQ(time.hour, 10);
    EXPECT_EQ(time.minute, 11);
    EXPECT_EQ(time.second, 0);
    ASSERT_TRUE(access.IsDisplayModelOnly(&flag));
    EXPECT_TRUE(flag);
    ASSERT_TRUE(access.GetCase(-3, &info)); // a negative index takes the first
    EXPECT_EQ(info.m_id, 4);
    // The third child's ID "x" is not a number. The case is still handed out, with -1 as its ID,
    // so a true result does not promise a usable ID.
    ASSERT_TRUE(access.GetCase(2, &info));
    EXPECT_EQ(info.m_id, -1);
    int vendorId = 0;
    // Reading tolerates a missing vendor ID and gives -1 without logging. Setting it further down
    // does not: the <VendorID> message follows the one about databases, so it belongs to
    // SetVendorInfo.
    EXPECT_TRUE(access.GetVendorInfo(&vendorId));
    EXPECT_EQ(vendorId, -1);
    EXPECT_FALSE(access.GetNumDatabases(&count));
    EXPECT_FALSE(access.SetVendorInfo(1, "a", "b"));
    // The document is stored first and listed second, so a failure in the second step leaves an
    // entry in the archive that no listing mentions.
    EXPECT_FALSE(access.AddDatabase(mainDocTestDatabase(1, "Database001").p(), false));
    EXPECT_EQ(xqfxtest::TakeMessages(capture),
              std::vector<std::string>({"Databases root not found in main document",
                                        "Error reading main document file, <VendorID> missing",
                                        "Database root not found in main document"}));
    EXPECT_TRUE(access.IsFileInArchive("Database001\\Database.xml")); // written before the listing failed

    // No main document at all.
    XQFxAccess empty;
    ASSERT_TRUE(empty.Open(folder.File("e.xqfx").c_str(), XQ_ZIP_CREATE));
    EXPECT_FALSE(empty.GetNumCases(&count));
    // Two layers report the same failure, the raw read first and then the main document reader.
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({"Unable to read raw data from 'XQF.xml', file not found.",
                                                                      "Error reading main document (XQF.xml) file."}));
}

// A long text of the listing is read no further than its use: the FullDatabase flag is "true" in any letter
// case and nothing else, and one of any other length is not decoded; a case document's description or snapshot
// named with a name longer than any entry's name can be is missing as any other, without that name being
// decoded; the file information's texts are handed over as the document stores them, and a database's name is
// decoded only for a caller that asks for it. Each long text is read holding what its short control holds.
TEST_F(XQFxMainDocumentTest, LongListingTextsAreReadNoFurtherThanTheirUse)
{
    // 1048576 characters, far above the 65536 bytes of slack allowed below, so a single decoded
    // copy would stand out in the measured peak.
    const std::string longText(size_t(1) << 20, 't');
    XQFxAccess access;
    ASSERT_TRUE(access.Open(folder.File("long.xqfx").c_str(), XQ_ZIP_CREATE));
    // The database name is the long text in each variant, so documents with short and long flags
    // carry the same burden and differ just in the part being measured.
    const auto mainDocument = [&](const std::string& fullDatabase, const std::string& vendor) {
        return "<XQF><FileInfo><VendorName>" + vendor + "</VendorName></FileInfo><Cases><Case ID=\"1\" "
               "Folder=\"Case001\" FullDatabase=\"" + fullDatabase + "\"/></Cases><Databases><Database ID=\"1\" "
               "Name=\"" + longText + "\" Folder=\"Database001\"/></Databases></XQF>";
    };

    // Nothing is trimmed: " true" and "true " have five characters and count as false. "tru" and
    // "truee" guard against comparing a prefix.
    const std::vector<std::pair<std::string, bool>> flags = {
        {"true", true},   {"TRUE", true},   {"tRuE", true},       {"false", false}, {" true", false},
        {"true ", false}, {"truee", false}, {"tru", false},      {"", false},       {longText, false},
    };
    // Element 0 collects the highest peak of the nine short flags, element 1 that of the long one.
    int64_t flagPeak[2] = {};
    for (const auto& flag : flags)
    {
        SCOPED_TRACE(flag.first.substr(0, 8));
        ASSERT_TRUE(mainDocTestWrite(&access, "XQF.xml", mainDocument(flag.first, "Vendor")));
        int count = 0;
        // Makes the access read the new document before the heap scope opens, so what this call
        // allocates is not counted.
        ASSERT_TRUE(access.GetNumCases(&count));
        XQFxInfoCase info;
        XQHeapCounter::Scope held;
        ASSERT_TRUE(access.GetCase(0, &info, false));
        // The comparison of sizes yields 0 or 1 and serves as the index: a length of 4 goes to
        // element 0, a length of 1048576 to element 1.
        flagPeak[flag.first.size() == longText.size()] = std::max(flagPeak[flag.first.size() == longText.size()], held.PeakBytes());
        EXPECT_EQ(flag.second, info.m_fullDatabase);
    }
    // The short flags' peak is the baseline, so costs common to both cases cancel out and the
    // margin covers small variations.
    EXPECT_LE(flagPeak[1], flagPeak[0] + (int64_t(64) << 10)) << flagPeak[0] << " " << flagPeak[1];

    // The file information as stored; none of a missing element.
    ASSERT_TRUE(mainDocTestWrite(&access, "XQF.xml", mainDocument("true", longText)));
    const std::string* vendor = nullptr;
    // Starts non-null so that the null expected below proves the call clears the pointer for a
    // missing element.
    const std::string* application = &longText;
    const std::string* database = nullptr;
    // The returned reference keeps the document alive, and the pointers refer to texts stored in
    // it. They must not be used once this reference is released.
    zrf::ref<zrf::XmlDocument> held = access.GetFileInfoUtf8(&vendor, &application, &database);
    ASSERT_TRUE(held.notNull());
    ASSERT_TRUE(vendor && database);
    EXPECT_EQ(longText, *vendor);
    EXPECT_EQ(longText, *database);
    EXPECT_EQ(nullptr, application);
    // Releases the document before the next heap measurement; the pointers obtained above are not
    // used after this.
    held = nullptr;

    // A database looked up for its document only: its name is not decoded.
    XQFxInfoDatabase listed;
    {
        XQHeapCounter::Scope counted;
        ASSERT_TRUE(access.GetDatabaseByID(1, &listed, false));
        // A decoded name needs at least one byte per character, so a peak below 1048576 bytes
        // rules out that a full copy was made.
        EXPECT_LT(counted.PeakBytes(), static_cast<int64_t>(longText.size()));
    }
    EXPECT_EQ(1, listed.m_id);
    EXPECT_TRUE(listed.m_name.IsEmpty());
    EXPECT_TRUE(listed.m_xmlFile == XQString(L"Database001\\Database.xml"));
    // Without the third argument the name is decoded, so the same record now holds all its
    // characters.
    ASSERT_TRUE(access.GetDatabaseByID(1, &listed));
    EXPECT_EQ(static_cast<int>(longText.size()), listed.m_name.Length());

    // The control for the long name: it is missing from the archive too, so both take the same
    // failing path and differ in length alone.
    const std::string shortName = "Gone.txt";
    int64_t entryPeak[2] = {};
    for (const std::string* name : {&shortName, &longText})
    {
        SCOPED_TRACE(name->size());
        // Description and snapshot get the same name, so one document exercises both lookups.
        ASSERT_TRUE(mainDocTestWrite(&access, "Case001\\Case.xml", "<Case><Description>" + *name + "</Description><Snapshot>" +
                                                                    *name + "</Snapshot></Case>"));
        XQString description;
        XQRGBImage image;
        // The first ask parses the case document.
        EXPECT_FALSE(access.GetCaseDescription(1, &description));
        // Drops what the unmeasured first call logged, so the exact list below belongs to the two
        // measured calls.
        xqfxtest::TakeMessages(capture);
        XQHeapCounter::Scope counted;
        EXPECT_FALSE(access.GetCaseDescription(1, &description));
        EXPECT_FALSE(access.GetCaseSnapshot(1, &image));
        // Taken after both calls, so one number covers the description and the snapshot. The
        // comparison of pointers picks element 0 for the short name and 1 for the long one.
        entryPeak[name == &longText] = counted.PeakBytes();
        EXPECT_EQ(xqfxtest::TakeMessages(capture),
                  std::vector<std::string>({"Cannot find description (case ID 1)", "Cannot find snapshot (case ID 1)"}));
    }
    EXPECT_LE(entryPeak[1], entryPeak[0] + (int64_t(64) << 10)) << entryPeak[0] << " " << entryPeak[1];
}

// Checks that images survive storage by extension, that damaged image entries are refused with the
// right message, and that property sets compare equal after a round trip.
TEST_F(XQFxMainDocumentTest, ImagesAndProperties)
{
    XQFxAccess access;
    CreateContainer(&access);
    XQRGBImage image;
    // A row of 13 pixels takes 39 bytes, which is no multiple of four, so padding added to rows
    // would show in the size or the byte comparison.
    mainDocTestImage(&image, 13, 7);

    XQRGBImage back;
    // The upper-case extension selects the raw format just as ".raw" does. Raw keeps the pixels
    // unchanged, which allows the byte comparison below.
    ASSERT_TRUE(access.WriteImage("Case001\\Textures\\PartTexture_A.RAW", image));
    ASSERT_TRUE(access.ReadImage("Case001\\Textures\\PartTexture_A.RAW", &back));
    ASSERT_EQ(back.GetSize().width, 13);
    ASSERT_EQ(back.GetSize().height, 7);
    EXPECT_EQ(std::memcmp(back.GetImageDataPtr(), image.GetImageDataPtr(), 13 * 7 * 3), 0);
    // Width and height take four bytes each in front of the pixels: 8 + 273 gives 281 bytes.
    EXPECT_EQ(mainDocTestRead(&access, "Case001\\Textures\\PartTexture_A.RAW").size(), 8u + 13 * 7 * 3);

    ASSERT_TRUE(access.WriteImage("Case001\\Snapshot.jpeg", image));
    // WriteImage takes no overwrite flag and replaces an existing entry silently.
    ASSERT_TRUE(access.WriteImage("Case001\\Snapshot.jpeg", image)); // replaced
    ASSERT_TRUE(access.ReadImage("Case001\\Snapshot.jpeg", &back));
    EXPECT_EQ(back.GetSize().width, 13);
    // These two bytes open every JPEG stream. The pixels are not compared, as JPEG is lossy.
    EXPECT_EQ(mainDocTestRead(&access, "Case001\\Snapshot.jpeg").substr(0, 2), "\xFF\xD8");
    EXPECT_TRUE(xqfxtest::TakeMessages(capture).empty());

    // Raw entries whose sizes the bytes cannot hold, an empty entry, bytes that are no JPEG.
    auto raw = [](int32_t width, int32_t height, size_t pixelBytes) {
        // The filler byte is arbitrary; what matters is the number of pixel bytes, which each
        // caller picks to fit or contradict the sizes in the header.
        std::string bytes(8 + pixelBytes, '\x05');
        std::memcpy(&bytes[0], &width, 4);
        std::memcpy(&bytes[4], &height, 4);
        return bytes;
    };
    // Each entry breaks one rule. Short.raw is smaller than the eight byte header. Large.raw has
    // 65536 * 65536 pixels, which is 0 when computed in 32 bits, so a wrapped size would seem to
    // fit its 30 bytes. TooFew.raw needs 4 * 4 * 3 = 48 bytes and has 47.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"Bad\\Short.raw", "\x01\x00\x00"},
        {"Bad\\Negative.raw", raw(-1, 2, 30)},
        {"Bad\\Large.raw", raw(65536, 65536, 30)},
        {"Bad\\TooFew.raw", raw(4, 4, 47)},
    };
    for (auto const& entry : bad)
    {
        SCOPED_TRACE(entry.first);
        ASSERT_TRUE(mainDocTestWrite(&access, entry.first.c_str(), entry.second));
        // Restored before each attempt, because the width of 2 checked below shows that a failed
        // read leaves the caller's image as it was. GetCaseSnapshot, in contrast, empties it.
        mainDocTestImage(&back, 2, 2);
        EXPECT_FALSE(access.ReadImage(entry.first.c_str(), &back));
        EXPECT_EQ(back.GetSize().width, 2);
        EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({"Error reading raw image '" + entry.first + "'"}));
    }
    // Zero pixels need zero bytes, so a header alone is complete. The read succeeds and replaces
    // the 2 by 2 image left by the loop with an empty one.
    ASSERT_TRUE(mainDocTestWrite(&access, "Ok\\Empty.raw", raw(0, 5, 0)));
    EXPECT_TRUE(access.ReadImage("Ok\\Empty.raw", &back));
    EXPECT_EQ(back.GetSize().width, 0);
    ASSERT_TRUE(mainDocTestWrite(&access, "Bad\\Empty.jpg", ""));
    EXPECT_FALSE(access.ReadImage("Bad\\Empty.jpg", &back));
    ASSERT_TRUE(mainDocTestWrite(&access, "Bad\\Text.jpg", "not a picture at all"));
    EXPECT_FALSE(access.ReadImage("Bad\\Text.jpg", &back));
    EXPECT_FALSE(access.ReadImage("Bad\\Missing.jpg", &back));
    // The three failures stay distinguishable: an empty entry, bytes that cannot be decoded, and
    // an entry that does not exist.
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({"Error reading JPEG image from archive",
                                                                      "Error decoding JPEG image 'Bad\\Text.jpg'",
                                                                      "Unable to read raw data from 'Bad\\Missing.jpg', file not found."}));

    // Property sets.
    zrf::PropertySetCollection sets;
    zrf::ref<zrf::PropertySet> set = new zrf::PropertySet("ViewerProperties");
    set->setValue("count", zrf::Variant(3));
    sets.addPropertySet(set.p());
    // A name made of blanks counts as no name and is refused before anything is stored.
    EXPECT_FALSE(access.WriteProperties("  ", sets));
    ASSERT_TRUE(access.WriteProperties("Case001\\XQFxProperties.xml", sets));
    ASSERT_TRUE(access.WriteProperties("Case001\\XQFxProperties.xml", sets)); // replaced
    zrf::PropertySetCollection read;
    ASSERT_TRUE(access.ReadProperties("Case001\\XQFxProperties.xml", &read));
    ASSERT_EQ(read.count(), 1u);
    // Compares the contents of the two sets, as the one read back is a different object.
    EXPECT_TRUE(*read.propertySet(0) == *set);
    // The two documents fail at different depths: this one has the wrong root, the next has the
    // right root but no collection inside it.
    ASSERT_TRUE(mainDocTestWrite(&access, "Props\\Wrong.xml", "<Other/>"));
    ASSERT_TRUE(mainDocTestWrite(&access, "Props\\NoSets.xml", "<XQFxProperties/>"));
    EXPECT_FALSE(access.ReadProperties("Props\\Wrong.xml", &read));
    EXPECT_FALSE(access.ReadProperties("Props\\NoSets.xml", &read));
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>({"No file name.", "No valid root element found in Xml",
                                                                      "No PropertySetCollection element found in Xml"}));
}

// Shows what decides whether a file counts as a container, and how the details of single entries
// add up to the three flags for the whole archive.
TEST_F(XQFxMainDocumentTest, ContainerTestAndFileDetails)
{
    {
        XQFxAccess access;
        CreateContainer(&access, "good.xqfx");
        // Closed before its bytes are copied below, so the copies are complete archives.
        ASSERT_TRUE(access.Close());
    }
    // The same bytes under two names: ".zip" is refused although the content is right, and the
    // upper-case ending is accepted. Name and content must both fit.
    xqfxtest::WriteFile(folder.File("good.zip"), xqfxtest::ReadFile(folder.File("good.xqfx")));
    // Where file names ignore case this is the same file as the source. Its bytes are read
    // completely before they are written back, so the result holds either way.
    xqfxtest::WriteFile(folder.File("GOOD.XQFX"), xqfxtest::ReadFile(folder.File("good.xqfx")));
    {
        XQFxAccess access;
        ASSERT_TRUE(access.Open(folder.File("nested.xqfx").c_str(), XQ_ZIP_CREATE));
        // A main document inside a folder does not count; it has to lie at the top of the archive.
        ASSERT_TRUE(mainDocTestWrite(&access, "Case001\\XQF.xml", "<XQF/>"));
        ASSERT_TRUE(access.Close());
    }
    // The right ending on a hundred letters that form no zip archive.
    xqfxtest::WriteFile(folder.File("text.xqfx"), std::vector<unsigned char>(100, 'a'));
    EXPECT_TRUE(XQFxAccess::IsXQFxFile(folder.File("good.xqfx").c_str()));
    EXPECT_TRUE(XQFxAccess::IsXQFxFile(folder.File("GOOD.XQFX").c_str()));
    EXPECT_FALSE(XQFxAccess::IsXQFxFile(folder.File("good.zip").c_str()));
    EXPECT_FALSE(XQFxAccess::IsXQFxFile(folder.File("nested.xqfx").c_str()));
    EXPECT_FALSE(XQFxAccess::IsXQFxFile(folder.File("text.xqfx").c_str()));
    EXPECT_FALSE(XQFxAccess::IsXQFxFile(folder.File("missing.xqfx").c_str()));
    EXPECT_FALSE(XQFxAccess::IsXQFxFile(folder.Path().c_str()));
    // The question is a silent probe: damaged, missing and even directory paths give false without
    // a log message.
    EXPECT_TRUE(xqfxtest::TakeMessages(capture).empty());

    // Stored ".txt" entries only: not compressed, not binary, not encrypted.
    XQFxAccess access;
    ASSERT_TRUE(access.Open(folder.File("details.xqfx").c_str(), XQ_ZIP_CREATE));
    // With 0 as the first argument the entries are stored as they are; with -1 further down they
    // are compressed.
    access.SetArchiveParameters(0, 7, 65536, 65536);
    ASSERT_TRUE(access.WriteDataString("UserData\\A.txt", "first notes"));
    ASSERT_TRUE(access.WriteDataString("UserData\\B.txt", "second notes"));
    // All start as true, so the false results must have been written by the call.
    bool compressed = true, encrypted = true, binary = true;
    ASSERT_TRUE(access.GetFileDetails(&compressed, &encrypted, &binary));
    EXPECT_FALSE(compressed);
    EXPECT_FALSE(encrypted);
    EXPECT_FALSE(binary);
    ASSERT_TRUE(access.Close());
    ASSERT_TRUE(access.Open(folder.File("details.xqfx").c_str(), XQ_ZIP_READ_WRITE));
    // The password applies to entries written from now on. The two text entries already in the
    // archive stay as they are.
    ASSERT_TRUE(access.SetPassword(kMainDocTestPassword));
    ASSERT_TRUE(access.GetFileDetails(&compressed, &encrypted, &binary));
    EXPECT_FALSE(encrypted); // a password alone encrypts nothing
    access.SetArchiveParameters(-1, 7, 65536, 65536);
    XQFloatArray floats;
    // A thousand equal values compress well, so the entry really ends up compressed.
    for (int i = 0; i < 1000; ++i) floats.AddGrow(1.0f);
    ASSERT_TRUE(access.WriteDataFloat("Database001\\Values.DAT", floats));
    ASSERT_TRUE(access.Close());
    ASSERT_TRUE(access.Open(folder.File("details.xqfx").c_str(), XQ_ZIP_READ_ONLY));
    ASSERT_TRUE(access.GetFileDetails(&compressed, &encrypted, &binary));
    // One entry with the property is enough to raise each flag: both text entries are still stored
    // and unencrypted. The upper-case ".DAT" counts as binary.
    EXPECT_TRUE(compressed);
    EXPECT_TRUE(encrypted);
    EXPECT_TRUE(binary);
}

// Complete containers written by the project's own code, on disk and in memory, without and with a
// password; listed by libzip directly and read back through the layer. The password never reaches the log.
TEST_F(XQFxMainDocumentTest, RealContainers)
{
    // Lives through all four variants, so the loop at the end can search what writing, wrong
    // passwords and reading reported.
    zrf::LogCaptureScope all("", 4);
    // The second argument asks for encrypting with 1 and for decrypting with 0. A libzip built
    // without AES fails here, with a clearer cause than a refused write later.
    ASSERT_TRUE(zip_encryption_method_supported(ZIP_EM_AES_256, 1));
    ASSERT_TRUE(zip_encryption_method_supported(ZIP_EM_AES_256, 0));
    XQRGBImage snapshot, rawTexture, jpgTexture;
    mainDocTestImage(&snapshot, 40, 30);
    mainDocTestImage(&rawTexture, 5, 4);
    mainDocTestImage(&jpgTexture, 16, 16);
    XQFloatArray floats;
    for (int i = 0; i < 5000; ++i) floats.AddGrow(static_cast<float>(i) * 0.25f);
    zrf::PropertySetCollection sets;
    zrf::ref<zrf::PropertySet> set = new zrf::PropertySet("ViewerProperties");
    set->setValue("title", zrf::Variant(zrf::String("Run 1")));
    sets.addPropertySet(set.p());
    // The two letters outside ASCII show whether the text survives being encoded for storage and
    // decoded again.
    const XQString description(L"<html><body>Load case \u00e4\u00f6</body></html>");

    for (bool protect : {false, true})
    {
        for (bool inMemory : {false, true})
        {
            SCOPED_TRACE(std::string(protect ? "password" : "plain") + (inMemory ? " memory" : " disk"));
            const std::string path = folder.File(protect ? "real-p.xqfx" : "real.xqfx");
            // Declared outside the writer's block so that the memory file outlives the writing
            // access and can be opened by the reader.
            xqfxtest::MemFileRef mem;
            {
                XQFxAccess access;
                ASSERT_TRUE(inMemory ? access.Open(mem.p, XQ_ZIP_CREATE) : access.Open(path.c_str(), XQ_ZIP_CREATE));
                if (protect)
                {
                    // Set before the first write, since the expected listing demands encryption of
                    // every entry, the main document included.
                    ASSERT_TRUE(access.SetPassword(kMainDocTestPassword));
                }
                XQSystemTime time = mainDocTestTime();
                zrf::ref<zrf::XmlDocument> main = access.CreateMainDocument("Exporter", "Vendor", 7, &time);
                ASSERT_TRUE(access.WriteMainDocumentFile(main.p()));
                // In a container without such folders numbering starts at 1, which is what the
                // literal "Database001" and "Case001" names below assume.
                ASSERT_EQ(access.GetNextFolderIdx("", "Database"), 1);
                ASSERT_TRUE(access.WriteDataFloat("Database001\\Nodes\\Coordinates.dat", floats));
                // This entry is written in pieces: opened, filled with a hundred lines and closed
                // before the next entry is started.
                ASSERT_TRUE(access.OpenNewFile("Database001\\Nodes\\Coordinates.txt"));
                for (int i = 0; i < 100; ++i) ASSERT_TRUE(access.WriteNewFile(XQString::MakeForm("%d 0.25\n", i)));
                ASSERT_TRUE(access.CloseNewFile());
                ASSERT_TRUE(access.AddDatabase(mainDocTestDatabase(1, "Database001").p(), false));
                ASSERT_EQ(access.GetNextFolderIdx("", "Case"), 1);
                ASSERT_TRUE(access.WriteImage("Case001\\Snapshot.jpeg", snapshot));
                ASSERT_TRUE(access.WriteImage("Case001\\Textures\\PartTexture_Steel.raw", rawTexture));
                ASSERT_TRUE(access.WriteImage("Case001\\Textures\\PartTexture_Wood.jpg", jpgTexture));
                ASSERT_TRUE(access.WriteProperties("Case001\\XQFxProperties.xml", sets));
                ASSERT_TRUE(access.WriteDataString("Case001\\Description.html", description));
                ASSERT_TRUE(access.WriteDataString("UserData\\Notes.txt", "user notes"));
                // Added after its files, naming the snapshot and description stored above. The
                // listing in XQF.xml is extended here, and the entry is expected to keep its
                // encryption.
                ASSERT_TRUE(access.AddCase(mainDocTestCase(1, "Case001", nullptr, "Snapshot.jpeg", "Description.html").p(), false));
                ASSERT_TRUE(access.Close());
            }
            // libzip reads the finished bytes without going through XQFxAccess, so an error made
            // the same way in writing and reading cannot hide.
            const std::map<std::string, int> listed =
                xqfxtest::ListEncryptionWithLibzip(xqfxtest::ContainerBytes(inMemory ? mem.p : nullptr, path), true);
            const int aes = protect ? ZIP_EM_AES_256 : ZIP_EM_NONE;
            // Comparing the whole map also catches an extra or a lost entry. Names written with
            // backslashes are expected with forward slashes, as zip stores them.
            EXPECT_EQ(listed, (std::map<std::string, int>{{"XQF.xml", aes},
                                                           {"Database001/Database.xml", aes},
                                                           {"Database001/Nodes/Coordinates.dat", aes},
                                                           {"Database001/Nodes/Coordinates.txt", aes},
                                                           {"Case001/Case.xml", aes},
                                                           {"Case001/Snapshot.jpeg", aes},
                                                           {"Case001/Textures/PartTexture_Steel.raw", aes},
                                                           {"Case001/Textures/PartTexture_Wood.jpg", aes},
                                                           {"Case001/XQFxProperties.xml", aes},
                                                           {"Case001/Description.html", aes},
                                                           {"UserData/Notes.txt", aes}}));

            XQFxAccess reader;
            auto open = [&] { return inMemory ? reader.Open(mem.p, XQ_ZIP_READ_ONLY) : reader.Open(path.c_str(), XQ_ZIP_READ_ONLY); };
            if (protect)
            {
                for (char const* wrong : {"wrong-password", ""})
                {
                    ASSERT_TRUE(open());
                    // Setting a password succeeds even when it is wrong. The mistake comes out at
                    // the first check or read, and both close the archive.
                    ASSERT_TRUE(reader.SetPassword(wrong));
                    EXPECT_FALSE(reader.IsPasswordValid());
                    EXPECT_TRUE(reader.IsClosed());
                    // The failed check closed the archive, so it must be opened again before
                    // trying the second route, a read without checking first.
                    ASSERT_TRUE(open());
                    ASSERT_TRUE(reader.SetPassword(wrong));
                    int none = 0;
                    EXPECT_FALSE(reader.GetNumCases(&none)); // logged
                    EXPECT_TRUE(reader.IsClosed());
                }
            }
            ASSERT_TRUE(open());
            ASSERT_TRUE(reader.SetPassword(kMainDocTestPassword)); // harmless on the plain container
            ASSERT_TRUE(reader.IsPasswordValid());
            int count = 0;
            ASSERT_TRUE(reader.GetNumCases(&count));
            EXPECT_EQ(count, 1);
            XQFxInfoCase info;
            ASSERT_TRUE(reader.GetCase(0, &info));
            XQFxInfoDatabase database;
            // Follows the link a real reader would use: the case names its database by ID, not by
            // its position in the list.
            ASSERT_TRUE(reader.GetDatabaseByID(info.m_databaseId, &database));
            EXPECT_TRUE(database.m_xmlFile == XQString(L"Database001\\Database.xml"));
            XQRGBImage image;
            ASSERT_TRUE(reader.GetCaseSnapshot(info.m_id, &image));
            // The snapshot is a JPEG, so its size is compared and its pixels are not.
            EXPECT_EQ(image.GetSize().width, 40);
            EXPECT_EQ(image.GetSize().height, 30);
            XQString text;
            ASSERT_TRUE(reader.GetCaseDescription(info.m_id, &text));
            EXPECT_TRUE(text == description);
            ASSERT_TRUE(reader.ReadImage("Case001\\Textures\\PartTexture_Steel.raw", &image));
            ASSERT_EQ(image.GetNumImageBytes(), rawTexture.GetNumImageBytes());
            EXPECT_EQ(std::memcmp(image.GetImageDataPtr(), rawTexture.GetImageDataPtr(), 5 * 4 * 3), 0);
            ASSERT_TRUE(reader.ReadImage("Case001\\Textures\\PartTexture_Wood.jpg", &image));
            EXPECT_EQ(image.GetSize().width, 16);
            zrf::PropertySetCollection read;
            // The path is built from the folder in the listing, which shows that the listing alone
            // leads to the case's files.
            ASSERT_TRUE(reader.ReadProperties(info.m_folder + XQString(L"\\XQFxProperties.xml"), &read));
            ASSERT_EQ(read.count(), 1u);
            EXPECT_TRUE(*read.propertySet(0) == *set);
            XQFloatArray readFloats;
            ASSERT_TRUE(reader.ReadDataFloat("Database001\\Nodes\\Coordinates.dat", &readFloats));
            ASSERT_EQ(readFloats.GetNumItems(), floats.GetNumItems());
            EXPECT_EQ(std::memcmp(readFloats.GetData(), floats.GetData(), 4 * floats.GetNumItems()), 0);
            // Two lines of seven characters and two more make 16, enough to show that the pieces
            // were joined in order.
            EXPECT_EQ(mainDocTestRead(&reader, "Database001\\Nodes\\Coordinates.txt").substr(0, 16), "0 0.25\n1 0.25\n2 ");
            ASSERT_TRUE(reader.ReadDataString("UserData\\Notes.txt", &text));
            EXPECT_TRUE(text == XQString(L"user notes"));
            bool compressed = false, encrypted = false, binary = false;
            ASSERT_TRUE(reader.GetFileDetails(&compressed, &encrypted, &binary));
            EXPECT_TRUE(compressed);
            EXPECT_EQ(encrypted, protect);
            EXPECT_TRUE(binary);
            EXPECT_FALSE(reader.IsClosed());
            if (!inMemory)
            {
                // Holds for the protected container too, without a password being passed: the
                // probe does not have to decrypt anything.
                EXPECT_TRUE(XQFxAccess::IsXQFxFile(path.c_str()));
            }
        }
    }
    // Guards the search below: with no captured lines it would pass without having checked
    // anything.
    bool anyLine = false;
    for (zrf::String const& line : all.lines())
    {
        anyLine = true;
        EXPECT_EQ(line.toUtf8String().find(kMainDocTestPassword), std::string::npos);
        EXPECT_EQ(line.toUtf8String().find("wrong-password"), std::string::npos);
    }
    EXPECT_TRUE(anyLine); // the refused passwords were reported
}

// The attribute work is measured the way the parser reads the text: the i-th attribute of an element is
// compared with the i earlier ones, each comparison costing at most its name's length plus one.
TEST(XQFxXmlBoundsTest, WorkFollowsTheParsersReading)
{
    // Builds a run of attributes with different names, each holding its own number: for 3 and "a"
    // it gives a0="0" a1="1" a2="2", each with a space in front.
    auto attributes = [](int count, char const* prefix) {
        std::string text;
        for (int i = 0; i < count; ++i) text += " " + std::string(prefix) + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        return text;
    };
    struct Row
    {
        char const* name;
        std::string text;
        // Written as sums so that each attribute's share shows. With one-letter names a comparison
        // costs 2, so three attributes give 0 + 2 + 4 = 6. The count starts again in each element,
        // so two elements of two attributes give 2 + 2 and not 12.
        uint64_t work;
    } const rows[] = {
        {"three attributes", "<a x=\"1\" y=\"2\" z=\"3\"/>", 0 + 2 + 4},
        {"counted per element", "<a x='1' y='2'><b u='1' v='2'/></a>", 2 + 2},
        {"declaration, comment and text pass", "<?xml version=\"1.0\"?><!-- p=\"q\" r=\"s --><a x=\"<&amp;>\">t=\"u\"</a>", 0},
        {"unquoted values", "<a p=1 q=2 r=3/>", 2 + 4},
        // An entity reaching past a quote keeps the value open for the parser, which then reads the unquoted
        // attributes that a count of quotes would take for a value.
        {"entity across a quote", "<a v=\"&#x\"x41;\" b=1 c=1 d=1/>", 2 + 4 + 6},
        {"text stops at a zero byte", std::string("<a x=\"1\" y=\"2\"/>") + '\0' + "<b p=\"1\" q=\"2\" r=\"3\"/>", 2},
        {"damaged text counts up to where the parser stops", "<a x=\"1\" y=\"2\" y", 2},
    };
    for (Row const& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The highest possible limit keeps the walk from stopping early, so the exact total can be
        // compared.
        EXPECT_EQ(XQFxXmlBounds::AttributeWork(row.text.c_str(), UINT64_MAX), row.work);
    }

    // 12500 attributes on one element pass the limit of a text of their length; the walk stops there.
    std::string const many = "<XQF" + attributes(12500, "a") + "/>";
    // There are 78118750 pairs of attributes, each costing at least 3, in a text of about 165
    // thousand characters: the work grows with the square of the count while the text grows in
    // step with it.
    EXPECT_FALSE(XQFxXmlBounds::IsWithinParseWork(many.c_str(), many.size()));
    // The second argument is a limit, and the walk ends once it is passed. The result then says
    // that the limit was exceeded, not what the total would be.
    EXPECT_GT(XQFxXmlBounds::AttributeWork(many.c_str(), 1000), 1000u);
    // A hundred attributes per element, in a thousand elements: far more than any real document, within the limit.
    std::string wide = "<R>";
    // Each element costs 34605, and because the count restarts, a thousand of them cost a thousand
    // times that. The work stays proportional to the text, which is why it is accepted.
    for (int e = 0; e < 1000; ++e) wide += "<E" + attributes(100, "name") + "/>";
    wide += "</R>";
    EXPECT_TRUE(XQFxXmlBounds::IsWithinParseWork(wide.c_str(), wide.size()));
    // One long value costs the parser nothing extra.
    std::string const longValue = "<XQF Note=\"" + std::string(size_t(1) << 22, 'n') + "\"/>";
    // A single attribute has no earlier one to be compared with, so its work is 0 although the
    // value has 4194304 characters.
    EXPECT_TRUE(XQFxXmlBounds::IsWithinParseWork(longValue.c_str(), longValue.size()));
}

// The main document of a read-only archive is kept while the archive stays open with its password: a new
// password makes it be read again.
TEST_F(XQFxMainDocumentTest, KeptMainDocumentFollowsThePassword)
{
    {
        XQFxAccess access;
        ASSERT_TRUE(access.Open(folder.File("protected.xqfx").c_str(), XQ_ZIP_CREATE));
        ASSERT_TRUE(access.SetPassword(kMainDocTestPassword));
        zrf::ref<zrf::XmlDocument> main = access.CreateMainDocument("Exporter", "Vendor", 7);
        ASSERT_TRUE(access.WriteMainDocumentFile(main.p()));
        ASSERT_TRUE(access.AddDatabase(mainDocTestDatabase(1, "Database001").p(), false));
        ASSERT_TRUE(access.Close());
    }
    XQFxAccess access;
    ASSERT_TRUE(access.Open(folder.File("protected.xqfx").c_str(), XQ_ZIP_READ_ONLY));
    // Can be answered before a password is given, so a caller can tell whether to ask for one.
    EXPECT_TRUE(access.IsMainDocumentEncrypted());
    ASSERT_TRUE(access.SetPassword(kMainDocTestPassword));
    ASSERT_TRUE(access.IsPasswordValid());
    int count = 0;
    EXPECT_TRUE(access.GetNumDatabases(&count));
    EXPECT_EQ(count, 1);
    // Accepted at first, like any password, but the document kept from the count above must no
    // longer be used. The next call has to read it anew, fails to decrypt it and closes the
    // archive.
    ASSERT_TRUE(access.SetPassword("not the password"));
    EXPECT_FALSE(access.GetNumDatabases(&count));
    EXPECT_TRUE(access.IsClosed());
    // The wording of these messages is not checked here; they are dropped.
    xqfxtest::TakeMessages(capture);

    // Reopened, the right password reads it again.
    ASSERT_TRUE(access.Open(folder.File("protected.xqfx").c_str(), XQ_ZIP_READ_ONLY));
    // The failed read closed the archive, so the right password helps only after the archive has
    // been opened again.
    ASSERT_TRUE(access.SetPassword(kMainDocTestPassword));
    EXPECT_TRUE(access.GetNumDatabases(&count));
    EXPECT_EQ(count, 1);
}
