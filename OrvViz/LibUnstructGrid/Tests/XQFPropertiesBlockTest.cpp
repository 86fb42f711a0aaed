/*
 * Drives property blocks through a write, parse and read cycle and checks the property group that
 * comes out. Some tests build a group in memory, let the block write it and compare the group read
 * back; others assemble the file word by word to pin the binary layout or to provoke an error.
 * Parsing takes in the block header (class type, property count), while ReadBlock loads the
 * context integers and property values from the data section. Tests therefore check some facts
 * before ReadBlock and others after it. MakeGroup and ExpectGroupContents are a pair: a change to
 * the properties built in one must be matched in the other.
 */
#include "LibUnstructGrid/Base/XQRefCountClass.h"
#include "LibUnstructGrid/Properties/XQLegacyPropertyGroupAPI.h"
#include "LibUnstructGrid/Tests/XQFMiscTestSupport.h"
#include "LibUnstructGrid/Xqf/XQFPropertiesBlock.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace XQFTestSupport;
using namespace XQFMiscTestSupport;

namespace
{

// Target for the pointer property. Its reference count lets a test see whether the groups that
// held it have let go.
class Object : public XQRefCountClass
{
};

XQMatrix4 TestMatrix()
{
    XQMatrix4 m;
    for (int k = 0; k < 16; ++k)
    {
        // Runs from -1.0 at k = 0 to 2.75 at k = 15. Multiples of 0.25 this small are exact in
        // binary floating point, so matrices can be compared with plain equality after a round
        // trip.
        m.GetData()[k] = 0.25 * k - 1.0;
    }
    return m;
}

// A group of the class type with one property of every type (IDs 1..12), a repeated ID and the values
// that have no file encoding (undefined, pointer, raw).
XQLegacyPropertyGroupAPI* MakeGroup(int classType, Object* object)
{
    auto* group = new XQLegacyPropertyGroupAPI;
    // Must come before the context loop, because the class type decides how many context integers
    // the group has.
    group->SetClassType(classType);
    for (int i = 0; i < group->GetNumContextItems(); ++i)
    {
        group->SetContext(i, 10 + i);
    }
    group->AddInt(1, -42, false);
    group->AddFloat(2, 1.5f, false);
    group->AddBool(3, true, false);
    group->AddVector(4, XQVector(1.0, -2.5, 3.0), false);
    group->AddMatrix4(5, TestMatrix(), false);
    group->AddString(6, XQString(L"abc"), false);
    group->AddByteColor(7, XQByteColor(255, 128, 7), false);
    group->AddResultID(8, XQResultID(12, 3), false);
    group->AddCreateProperty(9, false);  // undefined
    // The object may be null, as in the byte-swapped test, since a pointer property never reaches
    // the file.
    group->AddPointer(10, object, false);
    unsigned char const raw[3] = {1, 2, 3};
    group->AddCreateProperty(11, false)->SetRawData(raw, 3, XQ_PT_RAW);
    group->AddRGBAColor(12, XQRGBAColor(0.1f, 0.2f, 0.3f, 0.4f), false);
    group->AddPartItem(13, XQPartItem(3, 4, 1, 2, 5, 6), false);
    // Added after the -42 on purpose: a lookup by ID finds the first match, and FindProperty(1, 1)
    // must reach this one.
    group->AddInt(1, 7, false);  // a second property with ID 1
    group->AddString(14, XQString(L""), false);
    return group;
}

// A failed ASSERT in here returns from this helper only; the calling test carries on with its next
// statement.
void ExpectGroupContents(XQLegacyPropertyGroupAPI const* group, int classType, int blockID)
{
    EXPECT_EQ(group->GetClassType(), classType);
    EXPECT_EQ(group->GetID(), blockID);
    ASSERT_EQ(group->GetNumContextItems(), XQLegacyPropertyGroupAPI::GetNumContextItems(classType));
    for (int i = 0; i < group->GetNumContextItems(); ++i)
    {
        EXPECT_EQ(group->GetContext(i), 10 + i);
    }
    // Undefined, pointer and raw values are not written.
    EXPECT_EQ(group->GetNumProperties(), 12);
    EXPECT_EQ(group->GetNumProperties(1), 2);
    // The fallback passed here, 0, differs from the expected value, so a missing property fails
    // the check instead of slipping through. The float and bool lookups below work the same way.
    EXPECT_EQ(group->GetIntByID(1, 0), -42);
    EXPECT_EQ(group->GetProperty(group->FindProperty(1, 1))->GetInt(), 7);
    EXPECT_EQ(group->GetFloatByID(2, 0.0f), 1.5f);
    EXPECT_TRUE(group->GetBoolByID(3, false));
    EXPECT_EQ(group->GetVectorByID(4, XQVector()), XQVector(1.0, -2.5, 3.0));
    EXPECT_EQ(group->GetMatrix4ByID(5, XQMatrix4()), TestMatrix());
    EXPECT_EQ(group->GetStringByID(6, XQString(L"")), XQString(L"abc"));
    EXPECT_EQ(group->GetByteColorByID(7, XQByteColor()), XQByteColor(255, 128, 7));
    EXPECT_EQ(group->GetResultIDByID(8, XQResultID()), XQResultID(12, 3));
    // IDs 9, 10 and 11 were in the group that was written, so a null here shows that the writer
    // left them out.
    EXPECT_EQ(group->GetPropertyByID(9), nullptr);
    EXPECT_EQ(group->GetPropertyByID(10), nullptr);
    EXPECT_EQ(group->GetPropertyByID(11), nullptr);
    ASSERT_NE(group->GetPropertyByID(12), nullptr);
    EXPECT_EQ(group->GetPropertyByID(12)->GetRGBAColor(), XQRGBAColor(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(group->GetPartItem(13, XQPartItem()), XQPartItem(3, 4, 1, 2, 5, 6));
    // The fallback "x" tells a stored empty string apart from a property that is absent.
    EXPECT_EQ(group->GetStringByID(14, XQString(L"x")), XQString(L""));
}

// Offset of the first block of a file of the format (after the file header).
size_t FirstBlockOffset(XqfTestFiles::Format format)
{
    // These offsets hold for files whose first block directly follows the file header: 16 bytes in
    // binary files, 24 in compressed ones.
    return format == XqfTestFiles::COMPRESSED ? 24 : 16;
}

int WordAt(std::string const& bytes, size_t offset)
{
    // Copied byte by byte because the offset need not be aligned for an int. The word is taken in
    // the machine's byte order, and four bytes must exist at the offset.
    int value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

} // namespace

TEST(XQFPropertiesBlock, EveryDataTypeRoundTrips)
{
    auto* object = new Object;
    // Gives the test its own reference, so the count is 1 before any group takes the pointer.
    object->addRef();
    for (XqfTestFiles::Format format : {XqfTestFiles::BINARY, XqfTestFiles::COMPRESSED})
    {
        // The two classes lie on either side of a boundary: 124 is stored as block type 1030, 125
        // as 1036.
        for (int classType : {124, 125})
        {
            std::string const path = XqfTestFiles::TempPath("xqf-properties");
            ASSERT_TRUE(WriteFile(path, format, [&](XQFParser& parser) {
                auto* block = new XQFPropertiesBlock(&parser, 7);
                XQLegacyPropertyGroupAPI* group = MakeGroup(classType, object);
                block->SetPropertyGroup(group);
                return Write(parser, block);
            }));
            // The binary block ID follows the class type.
            std::string const bytes = XqfTestFiles::ReadBytes(path);
            // The block type and ID words can be read directly even in the compressed file, since
            // they stand outside the compressed data section.
            EXPECT_EQ(WordAt(bytes, FirstBlockOffset(format)), classType < 125 ? 1030 : 1036);
            EXPECT_EQ(WordAt(bytes, FirstBlockOffset(format) + 4), 7);

            ParsedFile file(path);
            ASSERT_TRUE(file.Parse()) << FormatName(format);
            // The lookup needs the block type that matches the class, although the block found
            // reports XQF_PROPERTIES from GetType in both cases.
            auto* block = file.Get<XQFPropertiesBlock>(classType < 125 ? XQF_PROPERTIES : XQF_PROPERTIES_NEW, 7);
            ASSERT_NE(block, nullptr);
            EXPECT_EQ(block->GetType(), XQF_PROPERTIES);
            // Known from the header before ReadBlock. MakeGroup adds 15 properties, and the
            // undefined, pointer and raw ones are dropped, which leaves 12.
            EXPECT_EQ(block->GetSize(), 12);
            ASSERT_TRUE(block->ReadBlock());
            ExpectGroupContents(block->GetPropertyGroup(), classType, 7);

            // Reading again after FreeBlock gives the same group.
            block->FreeBlock();
            // FreeBlock empties the group but keeps the group object and its class type. The
            // second read must then give 12 properties again, not 24.
            EXPECT_EQ(block->GetPropertyGroup()->GetNumProperties(), 0);
            EXPECT_EQ(block->GetPropertyGroup()->GetClassType(), classType);
            ASSERT_TRUE(block->ReadBlock());
            ExpectGroupContents(block->GetPropertyGroup(), classType, 7);
        }
    }
    // Back to the test's own reference: none of the groups made for writing still holds the
    // object.
    EXPECT_EQ(object->refCount(), 1);
    object->release();
}

TEST(XQFPropertiesBlock, ByteSwappedFileReadsTheSame)
{
    std::string const path = XqfTestFiles::TempPath("xqf-properties-swapped");
    // The final argument, true, asks for the opposite byte order. The expectations stay those of a
    // native file, because the reader has to swap each word back.
    ASSERT_TRUE(WriteFile(
        path, XqfTestFiles::BINARY,
        [&](XQFParser& parser) {
            auto* block = new XQFPropertiesBlock(&parser, 3);
            block->SetPropertyGroup(MakeGroup(119, nullptr));
            return Write(parser, block);
        },
        true));
    ParsedFile file(path);
    ASSERT_TRUE(file.Parse());
    auto* block = file.Get<XQFPropertiesBlock>(XQF_PROPERTIES, 3);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->ReadBlock());
    ExpectGroupContents(block->GetPropertyGroup(), 119, 3);
}

TEST(XQFPropertiesBlock, ValueEncodings)
{
    // Class 101 (one context integer): a string "abc" is 4 bytes, a stored 7 reads as true, a part item
    // stores the FEM model ID first and the geometry ID third.
    std::string const section = Words({1, 55}) + Words({16, 4, 6, 6}) + std::string("abc\0", 4) + Words({16, 4, 3, 3, 7}) +
                                Words({16, 24, 12, 11, 4, 3, 1, 2, 5, 6});
    // The header size 20 counts five words: itself, the section size, class 101, three properties
    // and context size 8. The section opens with one context of value 55. Each record is then
    // sub-header size, data size, property ID and data type, followed by the value, so {16, 4, 3,
    // 3, 7} is property 3 of type 3 holding 7. The sections add up to 8 + 20 + 20 + 40 = 88 bytes.
    // The explicit length in std::string("abc\0", 4) is needed to keep the zero byte.
    std::string const file = BinaryHeader() + Words({1030, 2, 20, static_cast<int>(section.size()), 101, 3, 8}) +
                             section + Words({XQF_END_OF_BLOCK});
    std::string const path = XqfTestFiles::TempPath("xqf-properties-encoding");
    ASSERT_TRUE(XqfTestFiles::WriteBytes(path, file));
    ParsedFile parsed(path);
    ASSERT_TRUE(parsed.Parse());
    auto* block = parsed.Get<XQFPropertiesBlock>(XQF_PROPERTIES, 2);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->ReadBlock());
    XQLegacyPropertyGroupAPI const* group = block->GetPropertyGroup();
    EXPECT_EQ(group->GetContext(0), 55);
    EXPECT_EQ(group->GetStringByID(6, XQString(L"")), XQString(L"abc"));
    EXPECT_TRUE(group->GetBoolByID(3, false));
    XQPartItem const item = group->GetPartItem(12, XQPartItem());
    EXPECT_EQ(item.GetFEMModelID(), 4);
    EXPECT_EQ(item.GetStateID(), 3);
    EXPECT_EQ(item.GetGeometryID(), 1);
    EXPECT_EQ(item.GetPartID(), 2);
    EXPECT_EQ(item.GetItemIndex(), 5);
    EXPECT_EQ(item.GetSubIndex(), 6);

    // The writer stores the same bytes for the string: data size 4, the letters and a zero byte.
    std::string const out = XqfTestFiles::TempPath("xqf-properties-string");
    ASSERT_TRUE(WriteFile(out, XqfTestFiles::BINARY, [&](XQFParser& parser) {
        auto* written = new XQFPropertiesBlock(&parser, 2);
        // A new block already has a group, so it can be filled in place without SetPropertyGroup.
        XQLegacyPropertyGroupAPI* g = written->GetPropertyGroup();
        g->SetClassType(101);
        g->SetContext(0, 55);
        g->AddString(6, XQString(L"abc"), false);
        return Write(parser, written);
    }));
    std::string const bytes = XqfTestFiles::ReadBytes(out);
    // Searches for the string record alone, which leaves the rest of the file's layout out of this
    // check.
    EXPECT_NE(bytes.find(Words({16, 4, 6, 6}) + std::string("abc\0", 4)), std::string::npos);
}

TEST(XQFPropertiesBlock, UnknownDataTypesAreSkippedBySize)
{
    // Data types 0, 9 and 12 have no encoding, and an int with 8 bytes does not fit its type: each is
    // passed over by its size with a warning; the int after them still reads.
    std::string const section = Words({1, 5}) + Words({16, 3, 20, 0}) + std::string(3, 'x') + Words({16, 5, 21, 9}) +
                                std::string(5, 'y') + Words({16, 8, 22, 12, 1, 2}) + Words({16, 8, 23, 1, 1, 2}) +
                                Words({20, 4, 24, 1, 99, 77});
    // The header announces five properties, although only one will load. Records follow each other
    // without padding: after the 8 context bytes, the 3-byte value ends at offset 8 + 16 + 3 = 27,
    // and the next sub-header starts right there. A reader that rounded sizes up would lose its
    // place.
    std::string const file = BinaryHeader() + Words({1030, 4, 20, static_cast<int>(section.size()), 101, 5, 8}) +
                             section + Words({XQF_END_OF_BLOCK});
    std::string const path = XqfTestFiles::TempPath("xqf-properties-unknown");
    ASSERT_TRUE(XqfTestFiles::WriteBytes(path, file));
    // Has to exist before parsing and reading, as only messages logged during its lifetime are
    // captured.
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    ParsedFile parsed(path);
    ASSERT_TRUE(parsed.Parse());
    auto* block = parsed.Get<XQFPropertiesBlock>(XQF_PROPERTIES, 4);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->ReadBlock());
    XQLegacyPropertyGroupAPI const* group = block->GetPropertyGroup();
    // Counts the properties that loaded, not the five the header announced.
    EXPECT_EQ(group->GetNumProperties(), 1);
    // The last record has a 20-byte sub-header: 4 extra bytes (99) before the value.
    EXPECT_EQ(group->GetIntByID(24, 0), 77);
    EXPECT_TRUE(HasMessage(scope, "Property 20 with data type 0 and 3 bytes skipped"));
    EXPECT_TRUE(HasMessage(scope, "Property 21 with data type 9 and 5 bytes skipped"));
    EXPECT_TRUE(HasMessage(scope, "Property 22 with data type 12 and 8 bytes skipped"));
    EXPECT_TRUE(HasMessage(scope, "Property 23 with data type 1 and 8 bytes skipped"));
}

TEST(XQFPropertiesBlock, ParseAndReadErrors)
{
    // One damaged block, given without file header and end marker. The parses flag says where the
    // damage shows: false when parsing must refuse the block, true when it parses and ReadBlock
    // must fail.
    struct Case
    {
        char const* name;
        std::string block;
        bool parses;
        char const* message;
    };
    // A context size is 4 bytes for the context count plus 4 per integer, hence 8 for class 101
    // and 20 for class 110, whose case states 16. The million properties face an 8-byte section
    // that the context already fills. In the last case the section's 24 bytes end right after the
    // sub-header, while the value claims 400.
    Case const cases[] = {
        // Class 110 needs four context integers: context size 20.
        {"context size", Words({1030, 1, 20, 8, 110, 0, 16, 1, 1}), false,
         "Illegal context size specified\nBlock Type: *PROPERTIES. ID: 1"},
        {"header size", Words({1030, 1, 12, 0, 101}), false, "Illegal header size found.\nBlock Type: *PROPERTIES. ID: 1"},
        {"property count", Words({1030, 1, 20, 8, 101, 1000000, 8, 1, 1}), false,
         "Illegal number of properties.\nBlock Type: *PROPERTIES. ID: 1"},
        {"two contexts", Words({1030, 1, 20, 12, 101, 0, 8, 2, 1, 1}), true,
         "One and only one context per group supported.\nBlock Type: *PROPERTIES. ID: 1"},
        {"sub-header size", Words({1030, 1, 20, 24, 101, 1, 8, 1, 1, 8, 4, 1, 1}), true,
         "Illegal header size found.\nBlock Type: *PROPERTIES. ID: 1"},
        {"value past the section", Words({1030, 1, 20, 24, 101, 1, 8, 1, 1, 16, 400, 1, 6}), true,
         "Error reading properties\nBlock Type: *PROPERTIES. ID: 1"},
    };
    for (Case const& c : cases)
    {
        std::string const path = XqfTestFiles::TempPath("xqf-properties-bad");
        ASSERT_TRUE(XqfTestFiles::WriteBytes(path, BinaryHeader() + c.block + Words({XQF_END_OF_BLOCK})));
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        ParsedFile parsed(path);
        bool const fileParsed = parsed.Parse();
        // The block is looked up only after a successful parse; otherwise null stands for the
        // refusal that the next check compares with parses.
        auto* block = fileParsed ? parsed.Get<XQFPropertiesBlock>(XQF_PROPERTIES, 1) : nullptr;
        EXPECT_EQ(block != nullptr, c.parses) << c.name;
        if (block)
        {
            EXPECT_FALSE(block->ReadBlock()) << c.name;
            // A failed read must not leave the block marked as read.
            EXPECT_FALSE(block->IsRead()) << c.name;
        }
        // The capture spans parsing and reading, so one check serves both kinds of case.
        EXPECT_TRUE(HasMessage(scope, c.message)) << c.name;
    }
}

// Class 600 gets a context size of 1234, which does not fit its 8-byte section, and three
// announced properties. The read still succeeds and keeps the class type, but takes neither
// context nor properties from the section.
TEST(XQFPropertiesBlock, VariableContextLoadsEmpty)
{
    std::string const path = XqfTestFiles::TempPath("xqf-properties-variable");
    ASSERT_TRUE(XqfTestFiles::WriteBytes(
        path, BinaryHeader() + Words({1036, 9, 20, 8, 600, 3, 1234, 5, 6, XQF_END_OF_BLOCK})));
    ParsedFile parsed(path);
    ASSERT_TRUE(parsed.Parse());
    auto* block = parsed.Get<XQFPropertiesBlock>(XQF_PROPERTIES_NEW, 9);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->ReadBlock());
    EXPECT_EQ(block->GetPropertyGroup()->GetClassType(), 600);
    EXPECT_EQ(block->GetPropertyGroup()->GetNumContextItems(), 0);
    EXPECT_EQ(block->GetPropertyGroup()->GetNumProperties(), 0);
}

TEST(XQFPropertiesBlock, TextFilesAndIllegalContextsAreRefused)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    std::string const path = TextFile("*XQF-1.00\n*PROPERTIES 1\n");
    ParsedFile parsed(path);
    bool const fileParsed = parsed.Parse();
    // Either outcome counts as a refusal: the whole file fails to parse, or it parses without the
    // block.
    EXPECT_TRUE(!fileParsed || parsed.Get<XQFPropertiesBlock>(XQF_PROPERTIES, 1) == nullptr);
    EXPECT_TRUE(HasMessage(scope, "ASCII Settings not supported"));

    std::string const out = XqfTestFiles::TempPath("xqf-properties-context");
    // Carries the result of Write out of the lambda, which itself returns true so that WriteFile
    // succeeds and the block's refusal can be checked separately.
    bool written = true;
    ASSERT_TRUE(WriteFile(out, XqfTestFiles::BINARY, [&](XQFParser& parser) {
        auto* block = new XQFPropertiesBlock(&parser, 1);
        block->GetPropertyGroup()->SetClassType(108);  // context left undefined
        written = Write(parser, block);
        return true;
    }));
    EXPECT_FALSE(written);
    EXPECT_TRUE(HasMessage(scope, "Property block (class: 108) has an illegal context"));
    // Just the 16-byte file header: the context is checked before any byte of the block is
    // written.
    EXPECT_EQ(XqfTestFiles::ReadBytes(out).size(), 16u);
}

TEST(XQFPropertiesBlock, BlockInfoListsContextAndProperties)
{
    std::string const path = XqfTestFiles::TempPath("xqf-properties-info");
    ASSERT_TRUE(WriteFile(path, XqfTestFiles::BINARY, [&](XQFParser& parser) {
        auto* block = new XQFPropertiesBlock(&parser, 5);
        XQLegacyPropertyGroupAPI* g = block->GetPropertyGroup();
        g->SetClassType(112);
        g->SetContext(0, 1);
        g->SetContext(1, 2);
        g->AddInt(16001, 3, false);
        return Write(parser, block);
    }));
    ParsedFile parsed(path);
    ASSERT_TRUE(parsed.Parse());
    auto* block = parsed.Get<XQFPropertiesBlock>(XQF_PROPERTIES, 5);
    ASSERT_NE(block, nullptr);
    XQString const before = block->GetBlockInfo();
    // Stops at the class type label, so the text between it and the ID is left open.
    EXPECT_TRUE(before.StartsWith(XQString(L"*PROPERTIES - ID: 5\nID: 5\nNum properties: 1\nClass Type: ")));
    EXPECT_TRUE(before.Contains(XQString(L" (ID: 112)")));
    // Context values lie in the data section, so the info cannot list them until ReadBlock has
    // run, whereas the property count and class type come from the header.
    EXPECT_FALSE(before.Contains(XQString(L"Context")));
    ASSERT_TRUE(block->ReadBlock());
    XQString const after = block->GetBlockInfo();
    EXPECT_TRUE(after.Contains(XQString(L"\nContext: [0]:1  [1]:2  ")));
    // Only the end of the property's line is pinned: its ID and value, not the text in front of
    // them.
    EXPECT_TRUE(after.Contains(XQString(L" (16001) = 3")));
}
