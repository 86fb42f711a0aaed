/*
 * Exercises three block types of the file format, cross sections, directions and element
 * properties, through parsing, writing and verification. Text cases go through ParseText, which
 * scans a string and hands back the block; values are then loaded by ReadBlock, so sizes can be
 * checked before any data is read. Round trips write a block as text, binary and compressed, and
 * compare what is read back. Expected failures are recognised by a null block, a false return or a
 * message held by a log capture scope, which therefore has to exist before the call that logs.
 */
#include "LibUnstructGrid/Tests/XQFMiscTestSupport.h"
#include "LibUnstructGrid/Xqf/XQFCrossections.h"
#include "LibUnstructGrid/Xqf/XQFDirections.h"
#include "LibUnstructGrid/Xqf/XQFElementPropertiesBlock.h"

#include <gtest/gtest.h>

using namespace XQFTestSupport;
using namespace XQFMiscTestSupport;

namespace
{

// Builds the expected parameter arrays, so that a whole section can be compared with one equality
// check, length included.
XQFloatArray Floats(std::initializer_list<float> values)
{
    XQFloatArray array;
    for (float v : values)
    {
        array.AddGrow(v);
    }
    return array;
}

} // namespace

TEST(XQFCrossections, TextParses)
{
    std::unique_ptr<ParsedFile> file;
    // The input mixes regular and odd forms: a lower-case type name with extra blanks, a type
    // without parameters, a word that is no number, and an unknown directive just before the next
    // block.
    auto* block = ParseText<XQFCrossections>(&file,
                                             "*CROSSECTIONS 1\n"
                                             "%TYPE NONE\n"
                                             "%TYPE  pipe \n"
                                             "0.5 0.05\n"
                                             "%ECCENTRICITIES\n"
                                             "1 2 3 4\n"
                                             "%CENTER_YZ\n"
                                             "0.25 -0.5\n"
                                             "%TYPE IORH\n"
                                             "1 2 3 4 5 6 x\n"
                                             "%WEIRD\n"
                                             "*NODES 1\n1 2 3\n",
                                             XQF_CROSSECTIONS);
    ASSERT_NE(block, nullptr);
    // The size counts the %TYPE lines, and it is known before ReadBlock has run.
    EXPECT_EQ(block->GetSize(), 3);
    // The second pass reads again after FreeBlock, so freeing must drop only the loaded data and
    // leave the block able to fetch it from the file once more.
    for (int pass = 0; pass < 2; ++pass)
    {
        ASSERT_TRUE(block->ReadBlock());
        ASSERT_EQ(block->GetNumSections(), 3);
        EXPECT_EQ(block->GetSection(0)->GetType(), XQ_CROSSSECTION_EMPTY);
        EXPECT_EQ(block->GetSection(0)->GetParameters().GetNumItems(), 0);
        XQFCrossectionData const* pipe = block->GetSection(1);
        EXPECT_EQ(pipe->GetType(), XQ_CROSSSECTION_PIPE);
        EXPECT_EQ(pipe->GetParameters(), Floats({0.5f, 0.05f}));
        EXPECT_EQ(block->GetEccentricity(0, 1), XQVector(1, 2, 3));
        // Four numbers fill the vectors in order: 1 2 3 make the first, and 4 starts the second,
        // whose missing components become 0. A partly filled vector counts, hence two
        // eccentricities.
        EXPECT_EQ(block->GetEccentricity(1, 1), XQVector(4, 0, 0));
        EXPECT_EQ(pipe->GetNumEccentricities(), 2);
        EXPECT_EQ(block->GetOffsetY(1), 0.25f);
        EXPECT_EQ(block->GetOffsetZ(1), -0.5f);
        EXPECT_TRUE(pipe->HasYZOffsets());
        // A word that is no number gives 0.
        EXPECT_EQ(block->GetSection(2)->GetParameters(), Floats({1, 2, 3, 4, 5, 6, 0}));
        block->FreeBlock();
    }
    // The next block was handed back to the scan.
    EXPECT_NE(file->m_parser->GetBlock(XQF_NODES, 1), nullptr);
}

TEST(XQFCrossections, TextErrors)
{
    struct Case
    {
        char const* body;
        // When false, the parser also checks the number of words on the first line. The missing
        // %TYPE is an error even when this is true.
        bool fast;
        char const* message;
    };
    Case const cases[] = {
        {"*CROSSECTIONS 1\n1 2\n", true, "No %TYPE identifier in block\nBlock Type: *CROSSECTIONS. ID: 1"},
        {"*CROSSECTIONS 1\n%TYPE BOX\n1 2 3\n", false,
         "Error in BOX cross section. \n6 values must be provided on the first line.\nBlock Type: *CROSSECTIONS. ID: 1"},
        {"*CROSSECTIONS 1\n%TYPE UNSYMMETRIC_I\n1\n", false,
         "Error in UNSYMMETRIC_I cross section. \n9 values must be provided on the first line.\nBlock Type: "
         "*CROSSECTIONS. ID: 1"},
    };
    for (Case const& c : cases)
    {
        // A new scope for each case keeps a message from an earlier case from satisfying this one.
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        std::unique_ptr<ParsedFile> file;
        EXPECT_EQ(ParseText<XQFCrossections>(&file, c.body, XQF_CROSSECTIONS, 1, c.fast), nullptr) << c.body;
        EXPECT_TRUE(HasMessage(scope, c.message)) << c.body;
    }
    // With fast parsing the word count is not checked; an unknown directive is only a warning.
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    std::unique_ptr<ParsedFile> file;
    // BOX needs six values and gets three, yet a block is returned, because the count check is off
    // here.
    EXPECT_NE(ParseText<XQFCrossections>(&file, "*CROSSECTIONS 1\n%TYPE BOX\n1 2 3\n%OTHER\n", XQF_CROSSECTIONS), nullptr);
    EXPECT_TRUE(HasMessage(scope, "Unknown identifier found in cross section result block."));
}

TEST(XQFCrossections, RoundTripsInEveryForm)
{
    XQFCrossections block(nullptr, 3);
    // Section 2 gets no type or parameters, so the round trip also covers a section left at its
    // defaults.
    block.SetNumSections(3);
    block.SetSectionType(XQ_CROSSSECTION_BAR, 0);
    block.SetParameters(Floats({1, 2, 3, 4}), 0);
    block.SetSectionType(XQ_CROSSSECTION_CONE, 1);
    // The fractions used here, 0.5, 0.25 and 0.125, are exact in binary, so the values can be
    // compared for equality after passing through text as well.
    block.SetParameters(Floats({0.5f, 0.25f}), 1);
    block.SetEccentricities(XQVector(1, 0, 0), XQVector(), XQVector(), 1);
    block.SetYZOffsets(0.125f, 2.0f, 1);
    EXPECT_EQ(block.GetSize(), 0);  // the parsed count
    for (XqfTestFiles::Format format : {XqfTestFiles::TEXT, XqfTestFiles::BINARY, XqfTestFiles::COMPRESSED})
    {
        std::unique_ptr<ParsedFile> file;
        auto* read = RoundTrip(&file, &block, format, XQF_CROSSECTIONS);
        ASSERT_NE(read, nullptr) << FormatName(format);
        EXPECT_EQ(read->GetSize(), 3);
        ASSERT_TRUE(read->ReadBlock());
        ASSERT_EQ(read->GetNumSections(), 3);
        for (int s = 0; s < 3; ++s)
        {
            EXPECT_EQ(read->GetSection(s)->GetType(), block.GetSection(s)->GetType()) << s;
            EXPECT_EQ(read->GetSection(s)->GetParameters(), block.GetSection(s)->GetParameters()) << s;
            // All three vectors are compared in every section, also where none were set, so
            // reading must give the same defaults as the block in memory.
            for (int k = 0; k < 3; ++k)
            {
                EXPECT_EQ(read->GetEccentricity(k, s), block.GetEccentricity(k, s)) << s;
            }
            EXPECT_EQ(read->GetOffsetY(s), block.GetOffsetY(s));
            EXPECT_EQ(read->GetOffsetZ(s), block.GetOffsetZ(s));
        }
    }
}

TEST(XQFCrossections, BinarySectionsAreChecked)
{
    // Section 1: sub-header of 12 bytes (no eccentricity count or offsets flag), PIPE with two parameters;
    // section 2: a parameter count past the section.
    std::string const good = Words({12, 1, 2}) + Float(0.5f) + Float(0.25f);
    // The sub-header is five words, 20 bytes, and claims 1000000 parameters with no bytes after
    // it. The reader must check the count against the section before it trusts it.
    std::string const bad = Words({20, 2, 1000000, 0, 0});
    for (bool withBad : {false, true})
    {
        std::string const section = withBad ? good + bad : good;
        std::string const path = XqfTestFiles::TempPath("xqf-crossections");
        // The fourth word is the byte size of the section data and the fifth the number of
        // sections: 20 and 1 for the good section alone, 40 and 2 with the bad one appended.
        ASSERT_TRUE(XqfTestFiles::WriteBytes(path, BinaryHeader() +
                                                       Words({1028, 1, 12, static_cast<int>(section.size()), withBad ? 2 : 1}) +
                                                       section + Words({XQF_END_OF_BLOCK})));
        ParsedFile file(path);
        ASSERT_TRUE(file.Parse());
        auto* block = file.Get<XQFCrossections>(XQF_CROSSECTIONS, 1);
        ASSERT_NE(block, nullptr);
        // Parsing finds the block in both cases; the bad count only shows when the data is read,
        // so ReadBlock is where the failure must appear.
        EXPECT_EQ(block->ReadBlock(), !withBad);
        if (!withBad)
        {
            EXPECT_EQ(block->GetSection(0)->GetType(), XQ_CROSSSECTION_PIPE);
            EXPECT_EQ(block->GetSection(0)->GetParameters(), Floats({0.5f, 0.25f}));
        }
    }
}

TEST(XQFDirections, TextAndBinary)
{
    std::unique_ptr<ParsedFile> file;
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    // The unknown directive between the two data lines is reported but does not end the block, and
    // it is not counted: the size is 2. The word x reads as 0, giving (0, 1, 0).
    auto* block = ParseText<XQFDirections>(&file, "*DIRECTIONS 1\n1 0 0\n%NOTE\n0 1 x\n", XQF_DIRECTIONS);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(HasMessage(scope, "Unknown Identifier found in directions block."));
    EXPECT_EQ(block->GetSize(), 2);
    ASSERT_TRUE(block->ReadBlock());
    ASSERT_EQ(block->GetDirections()->GetNumItems(), 2);
    EXPECT_EQ((*block->GetDirections())[1], XQVector(0, 1, 0));
    // The parsed block is itself the source for every format, so its data must stay loaded through
    // the loop.
    for (XqfTestFiles::Format format : {XqfTestFiles::BINARY, XqfTestFiles::COMPRESSED, XqfTestFiles::TEXT})
    {
        std::unique_ptr<ParsedFile> out;
        auto* read = RoundTrip(&out, block, format, XQF_DIRECTIONS);
        ASSERT_NE(read, nullptr) << FormatName(format);
        ASSERT_TRUE(read->ReadBlock());
        ASSERT_EQ(read->GetDirections()->GetNumItems(), 2);
        EXPECT_EQ((*read->GetDirections())[0], XQVector(1, 0, 0));
    }

    // The last argument turns the word count check on, and two values instead of three then make
    // the parse fail. This call reuses file, so block from the first parse is not used after it.
    EXPECT_EQ(ParseText<XQFDirections>(&file, "*DIRECTIONS 1\n1 0\n", XQF_DIRECTIONS, 1, false), nullptr);
    EXPECT_TRUE(HasMessage(scope, "Error in Direction. \n3 values (x,y,z) must be provided on the first line.\nBlock "
                                  "Type: *DIRECTIONS. ID: 1"));
}

TEST(XQFElementPropertiesBlock, TextLines)
{
    std::unique_ptr<ParsedFile> file;
    // Each property line gives one ID from its leading number: "12 and more" counts as 12, while
    // "abc" gives no entry at all, not a 0. Directives may stand between the ID lines, and -3
    // shows that negative IDs are kept.
    auto* block = ParseText<XQFElementPropertiesBlock>(
        &file, "*ELEMENTPROPERTIES 4\n%NAME \"thickness\"\n12 and more\nabc\n%ELEMENTS #7\n-3\n%OTHER\n",
        XQF_ELEMENTPROPERTIES, 4);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetSize(), 2);
    EXPECT_EQ(block->GetElementBlockID(), 7);
    EXPECT_EQ(block->GetName(), XQString(L"thickness"));
    ASSERT_TRUE(block->ReadBlock());
    ASSERT_EQ(block->GetPropertyIDs()->GetNumItems(), 2);
    EXPECT_EQ((*block->GetPropertyIDs())[0], 12);
    EXPECT_EQ((*block->GetPropertyIDs())[1], -3);
}

TEST(XQFElementPropertiesBlock, RoundTripsAndLeavesNoSectionOpen)
{
    XQFElementPropertiesBlock block(nullptr, 2);
    XQIntArray ids;
    // The IDs cycle through 0 to 6, so the last one, at index 1999, is 4. The array also serves as
    // the expected value after reading, which is why it stays alive for the whole test.
    for (int i = 0; i < 2000; ++i)
    {
        ids.AddGrow(i % 7);
    }
    block.SetPropertyIDs(&ids);
    block.SetElementBlockID(9);
    block.SetName(XQString(L"  material  "));
    EXPECT_EQ(block.GetSize(), 2000);
    for (XqfTestFiles::Format format : {XqfTestFiles::TEXT, XqfTestFiles::BINARY, XqfTestFiles::COMPRESSED})
    {
        std::string const path = XqfTestFiles::TempPath("xqf-elementproperties");
        // The blocks must be written in this order, since only a block behind the element
        // properties can show that the scan resumes properly. If the first write fails, the second
        // is skipped and the assertion reports it.
        ASSERT_TRUE(WriteFile(path, format, [&](XQFParser& parser) {
            // Another block after it: the scan must go on behind the element properties.
            auto* directions = new XQFDirections(&parser, 1);
            directions->SetNumDirections(1);
            return WriteInto(parser, &block) && Write(parser, directions);
        }));
        ParsedFile file(path);
        ASSERT_TRUE(file.Parse()) << FormatName(format);
        // The same check follows the scan, the lookup and the read, because each of these steps
        // could leave a data section open and so disturb the next access to the file.
        EXPECT_FALSE(file.m_parser->IsInDataSection());
        auto* read = file.Get<XQFElementPropertiesBlock>(XQF_ELEMENTPROPERTIES, 2);
        ASSERT_NE(read, nullptr);
        EXPECT_FALSE(file.m_parser->IsInDataSection());
        EXPECT_EQ(read->GetElementBlockID(), 9);
        EXPECT_EQ(read->GetSize(), 2000);
        ASSERT_TRUE(read->ReadBlock());
        EXPECT_EQ(*read->GetPropertyIDs(), ids);
        EXPECT_FALSE(file.m_parser->IsInDataSection());
        EXPECT_NE(file.Get<XQFDirections>(XQF_DIRECTIONS, 1), nullptr);
    }
}

TEST(XQFElementPropertiesBlock, VerificationNamesTheCounts)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    std::unique_ptr<ParsedFile> file;
    auto* block = ParseText<XQFElementPropertiesBlock>(&file, "*ELEMENTPROPERTIES 1\n1\n", XQF_ELEMENTPROPERTIES);
    ASSERT_NE(block, nullptr);
    // Parsing accepts a block that names no element block; the missing reference is only an error
    // in VerifyBlock.
    EXPECT_FALSE(block->VerifyBlock());
    EXPECT_TRUE(HasMessage(scope, "No element block is specified in *ELEMENTPROPERTIES block.\nBlock Type: "
                                  "*ELEMENTPROPERTIES. ID: 1"));
    // The reference is now present, but the text holds no *ELEMENTS block with ID 5, so
    // verification gets one step further and fails on the lookup.
    block = ParseText<XQFElementPropertiesBlock>(&file, "*ELEMENTPROPERTIES 1\n%ELEMENTS #5\n1\n", XQF_ELEMENTPROPERTIES);
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(block->VerifyBlock());
    EXPECT_TRUE(HasMessage(scope, "Element block (*ELEMENTS) with ID = 5 not found in file\nBlock Type: "
                                  "*ELEMENTPROPERTIES. ID: 1"));

    // The two-part model's element block 2 holds four elements.
    std::string const path = XqfTestFiles::TempPath("xqf-elementproperties-verify");
    // The model is written as text so that another block can be appended to it as a plain string.
    // The leading line break keeps the new keyword at the start of its own line.
    ASSERT_TRUE(XqfTestFiles::WriteTwoPartModel(path, XqfTestFiles::TEXT));
    std::string content = XqfTestFiles::ReadBytes(path);
    content += "\n*ELEMENTPROPERTIES 1\n%ELEMENTS #2\n1\n2\n3\n";
    ParsedFile model(TextFile(content));
    ASSERT_TRUE(model.Parse());
    block = model.Get<XQFElementPropertiesBlock>(XQF_ELEMENTPROPERTIES, 1);
    ASSERT_NE(block, nullptr);
    // The reference to block 2 resolves this time, and the counts decide: four elements against
    // three property IDs. The message must name both numbers and both IDs.
    EXPECT_FALSE(block->VerifyBlock());
    EXPECT_TRUE(HasMessage(scope, "Element block (*ELEMENTS) with ID = 2 has got 4 elements  while element properties "
                                  "block *ELEMENTPROPERTIES with ID = 1 has got 3 property IDs. These numbers must be "
                                  "equal.\nBlock Type: *ELEMENTPROPERTIES. ID: 1"));
}
