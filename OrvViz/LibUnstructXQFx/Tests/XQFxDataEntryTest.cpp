/*
 * Tests how the database class stores number arrays as archive entries and reads them back, as
 * text or as binary. Most tests write through a DatabaseWriter and then either compare the raw
 * entry, which fixes the format, or read it back with an expected count. Others place handmade
 * bytes in the archive to reach input the writer would not produce. Refusals are checked by the
 * return value and often by the logged message, which a capture opened at the start of the test
 * collects. The last test covers the XML elements that name such entries.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructXQFx/Tests/XQFxTestDatabaseWriter.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipRawData.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

using xqfxtest::DatabaseWriter;
using xqfxtest::DatabaseWriterOptions;

namespace {

// Holds a single item, 9, which does not occur in the entry it is meant to overwrite, so a write
// that got through would show in the text.
XQIntArray wideEmpty()
{
    XQIntArray values;
    values.AddGrow(9);
    return values;
}

// Returns the bytes unparsed, zeros included. A missing entry gives a marker text, so a comparison
// fails with a readable message.
std::string entryTestRead(XQFxAccess* access, char const* name)
{
    XQFxZipRawData raw;
    if (!access->ReadDataRaw(name, &raw)) return "<unreadable>";
    return std::string(reinterpret_cast<char const*>(raw.DataPtr()), raw.NumBytes());
}

// Takes the full archive name, folder included, whereas the database's own calls take the name
// without it. A failed ASSERT leaves only this helper; the calling test runs on.
void entryTestPut(XQFxAccess* access, char const* name, std::string const& bytes)
{
    ASSERT_TRUE(access->WriteDataRaw(name, bytes.data(), static_cast<unsigned int>(bytes.size()), true));
}

DatabaseWriterOptions entryTestText()
{
    DatabaseWriterOptions options;
    options.ascii = true;
    return options;
}

} // namespace

// Pins the line layout of integer text and the limit of 20 items per line, and shows that a
// refused write changes nothing.
TEST(XQFxDataEntryTest, IntTextLayoutAndLimit)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    DatabaseWriter writer(entryTestText());
    XQFxDatabase* db = writer.Writer();
    XQIntArray seven;
    for (int i = 1; i <= 7; ++i) seven.AddGrow(i);
    ASSERT_TRUE(db->WriteDataInt("three", seven, 3));
    ASSERT_TRUE(db->WriteDataInt("one", seven, 1));
    // Zero items per line gives the same text as one.
    ASSERT_TRUE(db->WriteDataInt("zero", seven, 0));
    // A full line of several items keeps a space before its line break; the shorter last line has
    // none.
    EXPECT_EQ(entryTestRead(writer.Access(), "Database001/three.txt"), "1 2 3 \n4 5 6 \n7\n");
    EXPECT_EQ(entryTestRead(writer.Access(), "Database001/one.txt"), "1\n2\n3\n4\n5\n6\n7\n");
    EXPECT_EQ(entryTestRead(writer.Access(), "Database001/zero.txt"), "1\n2\n3\n4\n5\n6\n7\n");
    XQIntArray back;
    EXPECT_TRUE(db->ReadDataInt("three.txt", &back, 7));
    EXPECT_TRUE(back == seven);

    EXPECT_FALSE(db->WriteDataInt("many", seven, 21));
    EXPECT_NE(xqfxtest::TakeMessageText(capture).find("Max number of items per line is 20, 21 were requested"), std::string::npos);
    EXPECT_FALSE(writer.Access()->IsFileInArchive("Database001/many.txt"));
    // The limit holds for binary entries too, although they have no lines.
    db->SetWriteASCIIDataFiles(false);
    EXPECT_FALSE(db->WriteDataInt("many", seven, 21));
    EXPECT_FALSE(writer.Access()->IsFileInArchive("Database001/many.dat"));

    db->SetWriteASCIIDataFiles(true);
    // A refused text write adds nothing and leaves the archive and the earlier entry usable.
    EXPECT_FALSE(db->WriteDataInt("three", wideEmpty(), 3));
    EXPECT_NE(xqfxtest::TakeMessageText(capture).find("Could not open new file for ASCII int data."), std::string::npos);
    EXPECT_EQ(entryTestRead(writer.Access(), "Database001/three.txt"), "1 2 3 \n4 5 6 \n7\n");
    EXPECT_FALSE(writer.Access()->IsClosed());

    // A writer's full line of 20 eleven-character integers reads back whole.
    db->SetWriteASCIIDataFiles(true);
    XQIntArray wide;
    // Each value takes 11 characters with its sign, so a full line of 20 with separators comes to
    // about 240. The 45 values fill two such lines and leave five for a third.
    for (int i = 0; i < 45; ++i) wide.AddGrow(-2000000000 + i);
    ASSERT_TRUE(db->WriteDataInt("wide", wide, 20));
    EXPECT_TRUE(db->ReadDataInt("wide.txt", &back, 45));
    EXPECT_TRUE(back == wide);
}

// Feeds handmade text to the integer reader. The writer is left at its binary default, so it is
// the .txt ending that selects text parsing.
TEST(XQFxDataEntryTest, IntTextParsing)
{
    struct Case
    {
        std::string text;
        std::vector<int> expected;
        bool ok;
    };
    std::string twentyFive;
    std::vector<int> firstTwenty;
    for (int i = 1; i <= 25; ++i)
    {
        twentyFive += std::to_string(i) + " ";
        if (i <= 20) firstTwenty.push_back(i);
    }
    // In order: a word ends its line, so the 7 is lost; only the first 20 numbers of a line count;
    // CRLF and a missing last line break are accepted; a blank line before more data makes the
    // read fail; and an empty entry holds zero items. Where ok is false, expected serves only for
    // its length, as the requested count.
    const std::vector<Case> cases = {
        {"4 5 x 7\n", {4, 5}, true},
        {twentyFive + "\n", firstTwenty, true},
        {"1\r\n2\r\n3", {1, 2, 3}, true},
        {"1\n\n2\n", {1}, false},
        {"", {}, true},
    };
    DatabaseWriter writer;
    int n = 0;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::string name = "Database001/case" + std::to_string(n++) + ".txt";
        entryTestPut(writer.Access(), name.c_str(), c.text);
        XQIntArray values;
        // Cuts off "Database001/", which is 12 characters, to get the name the database expects.
        const bool ok = writer.Writer()->ReadDataInt(XQString(name.substr(12).c_str()), &values, static_cast<int>(c.expected.size()));
        EXPECT_EQ(ok, c.ok);
        if (!c.ok) continue;
        ASSERT_EQ(values.GetNumItems(), static_cast<int>(c.expected.size()));
        for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(values[static_cast<int>(i)], c.expected[i]);
    }
}

// Covers rounding and the UNDEF marker in text entries, which stands for one float but for a whole
// vector or tensor.
TEST(XQFxDataEntryTest, FloatVectorTensorText)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    DatabaseWriter writer(entryTestText());
    XQFxDatabase* db = writer.Writer();
    XQFloatArray floats;
    for (float v : {0.1234567f, FLT_MAX, std::numeric_limits<float>::infinity(), 2.99e38f, -1.5f}) floats.AddGrow(v);
    ASSERT_TRUE(db->WriteDataFloat("f", floats));
    // Text keeps six significant digits. FLT_MAX and infinity both become UNDEF, while 2.99e38,
    // still below FLT_MAX (about 3.4e38), must stay a number.
    EXPECT_EQ(entryTestRead(writer.Access(), "Database001/f.txt"), "0.123457\nUNDEF\nUNDEF\n2.99e+38\n-1.5\n");
    XQFloatArray back;
    ASSERT_TRUE(db->ReadDataFloat("f.txt", &back, 5));
    EXPECT_FLOAT_EQ(back[0], 0.123457f);
    EXPECT_EQ(back[1], FLT_MAX);
    // The value written was infinity; UNDEF reads back as FLT_MAX, so the two cannot be told apart
    // afterwards.
    EXPECT_EQ(back[2], FLT_MAX);
    EXPECT_FLOAT_EQ(back[3], 2.99e38f);

    // "Unset" is read as undefined too, and an upper-case extension still means text.
    entryTestPut(writer.Access(), "Database001/u.TXT", "Unset\n3\n");
    ASSERT_TRUE(db->ReadDataFloat("u.TXT", &back, 2));
    EXPECT_EQ(back[0], FLT_MAX);
    // A single space before the marker is enough to make the line unreadable.
    entryTestPut(writer.Access(), "Database001/blank.txt", " UNDEF\n");
    EXPECT_FALSE(db->ReadDataFloat("blank.txt", &back, 1));
    EXPECT_NE(xqfxtest::TakeMessageText(capture).find("Could not read one float value in file 'Database001\\blank.txt' (text:  UNDEF ...)"), std::string::npos);

    XQVectorFloatArray vectors;
    vectors.AddGrow(XQVectorFloat(1, 2, 3));
    vectors.AddGrow(XQVectorFloat(1, FLT_MAX, 3));
    ASSERT_TRUE(db->WriteDataVector("v", vectors));
    // One undefined component makes the whole vector UNDEF, so the 1 and the 3 are lost.
    EXPECT_EQ(entryTestRead(writer.Access(), "Database001/v.txt"), "1 2 3\nUNDEF\n");
    XQVectorFloatArray vectorsBack;
    ASSERT_TRUE(db->ReadDataVector("v.txt", &vectorsBack, 2));
    EXPECT_EQ(vectorsBack[0].z, 3.0f);
    // Undefined vectors come back as infinity in all components, unlike floats, which come back as
    // FLT_MAX.
    EXPECT_TRUE(std::isinf(vectorsBack[1].x) && std::isinf(vectorsBack[1].y) && std::isinf(vectorsBack[1].z));

    XQFloatArray tensors;
    for (int i = 0; i < 6; ++i) tensors.AddGrow(static_cast<float>(i));
    for (int i = 0; i < 6; ++i) tensors.AddGrow(i == 4 ? FLT_MAX : 1.0f);
    ASSERT_TRUE(db->WriteDataTensor("t", tensors));
    EXPECT_EQ(entryTestRead(writer.Access(), "Database001/t.txt"), "0 1 2 3 4 5\nUNDEF\n");
    XQFloatArray tensorsBack;
    ASSERT_TRUE(db->ReadDataTensor("t.txt", &tensorsBack, 2));
    // Only item 4 of the second tensor was undefined, yet all six of its values come back as
    // FLT_MAX.
    for (int i = 6; i < 12; ++i) EXPECT_EQ(tensorsBack[i], FLT_MAX);
    // The count is in tensors of six values: the entry yields 12 floats, hence 2 and not 3.
    EXPECT_FALSE(db->ReadDataTensor("t.txt", &tensorsBack, 3));
    EXPECT_NE(xqfxtest::TakeMessageText(capture).find("Number of specified tensors (3) does not match number of tensors (2)"), std::string::npos);
}

// Checks how many items a binary entry counts as when its length is not a multiple of the item
// size.
TEST(XQFxDataEntryTest, BinaryEntriesAndCounts)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    DatabaseWriter writer;
    XQFxDatabase* db = writer.Writer();
    // The length is given because the bytes contain zeros, at which the string would otherwise
    // end. Ten bytes hold two whole four-byte integers; the last two bytes do not count.
    entryTestPut(writer.Access(), "Database001/ten.dat", std::string("\x01\0\0\0\x02\0\0\0\x03\0", 10));
    XQIntArray ints;
    EXPECT_FALSE(db->ReadDataInt("ten.dat", &ints, 3));
    EXPECT_NE(xqfxtest::TakeMessageText(capture).find("Number of specified items (3) does not match number of items (2) in 'Database001\\ten.dat'"),
              std::string::npos);
    EXPECT_TRUE(db->ReadDataInt("ten.dat", &ints, 2));
    EXPECT_EQ(ints[1], 2);
    // Any name not ending in .txt is binary.
    entryTestPut(writer.Access(), "Database001/x.bin", std::string("\x07\0\0\0", 4));
    EXPECT_TRUE(db->ReadDataInt("x.bin", &ints, 1));
    EXPECT_EQ(ints[0], 7);
    // 13 floats read as 2 tensors.
    XQFloatArray floats;
    for (int i = 0; i < 13; ++i) floats.AddGrow(static_cast<float>(i));
    ASSERT_TRUE(db->WriteDataFloat("thirteen", floats));
    XQFloatArray back;
    EXPECT_TRUE(db->ReadDataTensor("thirteen.dat", &back, 2));
    // The check compares 13 / 6 = 2 tensors, but the leftover float stays in the array.
    EXPECT_EQ(back.GetNumItems(), 13);
    // A missing "NumItems" (-1) always fails the count check.
    EXPECT_FALSE(db->ReadDataFloat("thirteen.dat", &back, -1));
}

// Runs byte arrays and empty arrays through both formats, then reads text values that do not fit a
// byte.
TEST(XQFxDataEntryTest, UnsignedBytesAndEmptyArrays)
{
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    for (bool ascii : {false, true})
    {
        SCOPED_TRACE(ascii);
        DatabaseWriterOptions options;
        options.ascii = ascii;
        DatabaseWriter writer(options);
        XQFxDatabase* db = writer.Writer();
        const XQString ext = ascii ? ".txt" : ".dat";
        XQUbyteArray bytes;
        for (int v : {0, 17, 255}) bytes.AddGrow(static_cast<unsigned char>(v));
        ASSERT_TRUE(db->WriteData("b", bytes));
        XQUbyteArray bytesBack;
        ASSERT_TRUE(db->ReadData(XQString("b") + ext, &bytesBack, 3));
        EXPECT_TRUE(bytesBack == bytes);

        // Writing an empty array still creates an entry, so reading it with a count of 0 succeeds
        // rather than finding nothing.
        ASSERT_TRUE(db->WriteDataInt("ei", XQIntArray(), 5));
        ASSERT_TRUE(db->WriteDataFloat("ef", XQFloatArray()));
        ASSERT_TRUE(db->WriteDataVector("ev", XQVectorFloatArray()));
        ASSERT_TRUE(db->WriteDataTensor("et", XQFloatArray()));
        ASSERT_TRUE(db->WriteData("eb", XQUbyteArray()));
        XQIntArray ints;
        XQFloatArray floats;
        XQVectorFloatArray vectors;
        EXPECT_TRUE(db->ReadDataInt(XQString("ei") + ext, &ints, 0));
        EXPECT_TRUE(db->ReadDataFloat(XQString("ef") + ext, &floats, 0));
        EXPECT_TRUE(db->ReadDataVector(XQString("ev") + ext, &vectors, 0));
        EXPECT_TRUE(db->ReadDataTensor(XQString("et") + ext, &floats, 0));
        EXPECT_TRUE(db->ReadData(XQString("eb") + ext, &bytesBack, 0));
        // No count can be negative, so a sum of 0 means that each array is empty. bytesBack held
        // three items before its last read, which therefore has to clear it.
        EXPECT_EQ(ints.GetNumItems() + floats.GetNumItems() + vectors.GetNumItems() + bytesBack.GetNumItems(), 0);
    }
    DatabaseWriter writer;
    XQUbyteArray bytes;
    // 256 lies just above the byte range and -1 just below it. The messages give the item's index,
    // which is 1 for the 256 that follows a valid value.
    for (char const* text : {"1\n256\n", "-1\n"})
    {
        entryTestPut(writer.Access(), "Database001/bad.txt", text);
        EXPECT_FALSE(writer.Writer()->ReadData("bad.txt", &bytes, 2));
    }
    const std::string messages = xqfxtest::TakeMessageText(capture);
    EXPECT_NE(messages.find("Found value 256 (index 1) outside unsigned byte range."), std::string::npos);
    EXPECT_NE(messages.find("Found value -1 (index 0) outside unsigned byte range."), std::string::npos);
}

// A declared count must not decide the allocation: two billion integers would take 8 GB, while
// this entry has four bytes. The bound of 16 leaves some room for growth above the two items
// present.
TEST(XQFxDataEntryTest, LyingCountReservesOnlyWhatBytesHold)
{
    DatabaseWriter writer;
    entryTestPut(writer.Access(), "Database001/small.txt", "1\n2\n");
    XQIntArray ints;
    EXPECT_FALSE(writer.Writer()->ReadDataInt("small.txt", &ints, 2000000000));
    EXPECT_LE(ints.GetNumAllocated(), 16);
}

// Checks the elements that tie a name, a count and optional IDs to an entry, including missing and
// blank parts.
TEST(XQFxDataEntryTest, FileElements)
{
    DatabaseWriter writer;
    XQFxDatabase* db = writer.Writer();
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = doc->createRootElement("Test");
    XQString name, ids;
    int count = 0;
    EXPECT_FALSE(db->GetFile(root, &name, &count, &ids));
    EXPECT_FALSE(db->AddFile(nullptr, "x", 1, ""));
    // The name gains the extension of the current write mode, here .dat. IDs made of blanks count
    // as none, and the attribute is not written.
    ASSERT_TRUE(db->AddFile(root, "Nodes\\a", 4, "  "));
    EXPECT_TRUE(db->GetFile(root, &name, &count, &ids));
    EXPECT_EQ(name, XQString("Nodes\\a.dat"));
    EXPECT_EQ(count, 4);
    EXPECT_TRUE(ids.IsEmpty());
    EXPECT_FALSE(root->firstChildElement("File")->getAttributeString("IDs", "none") != "none");

    db->SetWriteASCIIDataFiles(true);
    zrf::XmlElement* second = doc->getRootElement("Test")->addChildElement("Group");
    ASSERT_TRUE(db->AddFile(second, "b", 2, "b-IDs"));
    second->firstChildElement("File")->setAttributeString("NumItems", "");
    EXPECT_TRUE(db->GetFile(second, &name, &count, &ids));
    // The IDs name gets the extension as well, now .txt since the write mode was switched.
    EXPECT_EQ(ids, XQString("b-IDs.txt"));
    zrf::XmlElement* third = root->addChildElement("Group3");
    zrf::XmlElement* file = third->addChildElement("File");
    file->setAttributeString("Filename", "c.txt");
    EXPECT_TRUE(db->GetFile(third, &name, &count, nullptr));
    // A missing NumItems is reported as -1 and GetFile still succeeds; the failure comes when that
    // count is used to read the entry. A null pointer for the IDs is accepted.
    EXPECT_EQ(count, -1);

    // The same scheme under an element name chosen by the caller, with the extension added in the
    // same way.
    ASSERT_TRUE(db->AddFileInfo(root, "Info", "i", 9));
    EXPECT_TRUE(db->GetFileInfo(root, "Info", &name, &count));
    EXPECT_EQ(name, XQString("i.txt"));
    EXPECT_EQ(count, 9);
    EXPECT_FALSE(db->GetFileInfo(root, "Missing", &name, &count));
}
