/*
 * Exercises XQF blocks that carry text, commands, viewpoints or content that is skipped, from
 * parsing through reading to writing. Text cases hand a small body to ParseText, which fills a
 * ParsedFile holder and returns the typed block, or null when parsing rejects it. Binary cases
 * join raw words and fixed-width strings, write them to a temporary path and parse that file.
 * Rejection is checked through the null block and through the logged message, so the log capture
 * has to be open before parsing starts. Block pointers are used while the ParsedFile they came
 * from is still held.
 */
#include "LibUnstructGrid/Tests/XQFMiscTestSupport.h"
#include "LibUnstructGrid/Xqf/XQFColorBlock.h"
#include "LibUnstructGrid/Xqf/XQFDescriptionBlock.h"
#include "LibUnstructGrid/Xqf/XQFInternalStringBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqCommandBlock.h"
#include "LibUnstructGrid/Xqf/XQFMaterialBlock.h"
#include "LibUnstructGrid/Xqf/XQFUnknownBlock.h"
#include "LibUnstructGrid/Xqf/XQFUserBlock.h"
#include "LibUnstructGrid/Xqf/XQFViewpointBlock.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <sstream>

using namespace XQFTestSupport;
using namespace XQFMiscTestSupport;

TEST(XQFDescriptionBlock, TextBetweenBeginAndEnd)
{
    std::unique_ptr<ParsedFile> file;
    // The text after %BEGIN on its own line, the blank line and the lines starting with ! or # are
    // all dropped, so two of the lines between the markers remain. The *USER block that follows
    // shows that parsing carries on normally after %END.
    auto* block = ParseText<XQFDescriptionBlock>(
        &file, "*DESCRIPTION 1\n%BEGIN here\nfirst line\n\n! comment\n# comment\nsecond line\n%END\n*USER 2\nabc\n",
        XQF_DESCRIPTION);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetDescription(), XQString(L"first line\nsecond line\n"));
    // The size of a description counts its kept lines, not characters: "first line" and "second
    // line" give 2.
    EXPECT_EQ(block->GetSize(), 2);
    EXPECT_TRUE(block->ReadBlock());
    EXPECT_NE(file->m_parser->GetBlock(XQF_USER, 2), nullptr);

    // The copy gets a holder of its own, so file stays as it is and block can still be compared
    // with the block read back.
    std::unique_ptr<ParsedFile> out;
    auto* read = RoundTrip(&out, block, XqfTestFiles::TEXT, XQF_DESCRIPTION);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetDescription(), block->GetDescription());

    struct Case
    {
        char const* body;
        char const* message;
    };
    // A description needs both markers. Text before %BEGIN is an error, and %END must come before
    // the next keyword as well as before the end of the file, which is why the missing %END
    // appears twice.
    Case const cases[] = {
        {"*DESCRIPTION 1\ntext\n%END\n", "%BEGIN not found in *DESCRIPTION block\nBlock Type: *DESCRIPTION. ID: 1"},
        {"*DESCRIPTION 1\n%BEGIN\ntext\n*USER 1\n", "No end of description block found. Missing %END\nBlock Type: "
                                                    "*DESCRIPTION. ID: 1"},
        {"*DESCRIPTION 1\n%BEGIN\ntext\n", "No end of description block found. Missing %END\nBlock Type: "
                                           "*DESCRIPTION. ID: 1"},
    };
    for (Case const& c : cases)
    {
        // Opened anew for each case, so a message logged for an earlier body cannot satisfy the
        // check for this one.
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        EXPECT_EQ(ParseText<XQFDescriptionBlock>(&file, c.body, XQF_DESCRIPTION), nullptr) << c.body;
        EXPECT_TRUE(HasMessage(scope, c.message)) << c.body;
    }
}

// Unlike a description, an internal string treats % lines as plain content, %END included, and
// stops at the next block keyword. The first string therefore keeps its own %END line, and the
// second starts with its first line of text.
TEST(XQFInternalStringBlock, TextKeepsEveryLine)
{
    std::unique_ptr<ParsedFile> file;
    std::string const body = "*INTERNALSTRING 1\n%CUTPLANE 1\n%PLANE 0 0 1 0\nvalues 1 2 3\n%END\n*INTERNALSTRING 2\n"
                             "plain text\n%NOT DROPPED\n";
    auto* block = ParseText<XQFInternalStringBlock>(&file, body, XQF_INTERNALSTRING);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(block->ReadBlock());
    XQString const cutPlane(L"%CUTPLANE 1\n%PLANE 0 0 1 0\nvalues 1 2 3\n%END\n");
    EXPECT_EQ(block->GetString(), cutPlane);
    // Here the size is a number of characters, newlines included: 12 + 15 + 13 + 5 = 45 for the
    // four lines.
    EXPECT_EQ(block->GetSize(), cutPlane.Length());
    EXPECT_EQ(block->GetBlockInfo(), XQString(L"*INTERNALSTRING - ID: 1\n") + cutPlane);
    auto* second = file->Get<XQFInternalStringBlock>(XQF_INTERNALSTRING, 2);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(second->ReadBlock());
    EXPECT_EQ(second->GetString(), XQString(L"plain text\n%NOT DROPPED\n"));
    // FreeBlock keeps the string.
    block->FreeBlock();
    EXPECT_TRUE(block->IsRead());
    EXPECT_EQ(block->GetString(), cutPlane);
}

// The block is built by hand with a null parser and ID 5, so its content comes from SetString
// alone. The 600 generated lines and the first one add up to 12504 characters, a long string for
// each of the three formats to carry.
TEST(XQFInternalStringBlock, RoundTripsInEveryForm)
{
    XQFInternalStringBlock block(nullptr, 5);
    std::string text = "%ISOSURFACE 3\n";
    for (int i = 0; i < 600; ++i)
    {
        text += "line " + std::to_string(i) + " 0.5 1.5 2.5\n";
    }
    block.SetString(XQString(text.c_str()));
    for (XqfTestFiles::Format format : {XqfTestFiles::TEXT, XqfTestFiles::BINARY, XqfTestFiles::COMPRESSED})
    {
        std::unique_ptr<ParsedFile> file;
        auto* read = RoundTrip(&file, &block, format, XQF_INTERNALSTRING);
        ASSERT_NE(read, nullptr) << FormatName(format);
        ASSERT_TRUE(read->ReadBlock());
        EXPECT_EQ(read->GetString(), block.GetString()) << FormatName(format);
    }

    // An empty binary string.
    std::string const path = XqfTestFiles::TempPath("xqf-internalstring-empty");
    // The third word is the header length in bytes and counts itself: 8 covers that word and the
    // data length after it. The data length 0 means that the end marker follows at once, and the
    // string must read as empty rather than fail.
    ASSERT_TRUE(XqfTestFiles::WriteBytes(path, BinaryHeader() + Words({1022, 1, 8, 0, XQF_END_OF_BLOCK})));
    ParsedFile empty(path);
    ASSERT_TRUE(empty.Parse());
    auto* read = empty.Get<XQFInternalStringBlock>(XQF_INTERNALSTRING, 1);
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->ReadBlock());
    EXPECT_EQ(read->GetString(), XQString(L""));
}

// A user block is accepted and its content skipped: reading succeeds, yet the size is 0. Writing
// one also reports success but adds nothing, so the file ends up with just its header line and a
// blank line.
TEST(XQFUserBlock, NothingIsKept)
{
    std::unique_ptr<ParsedFile> file;
    auto* block = ParseText<XQFUserBlock>(&file, "*USER 3\n%ANY\nfree content\n", XQF_USER, 3);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->ReadBlock());
    EXPECT_EQ(block->GetSize(), 0);
    std::string const path = XqfTestFiles::TempPath("xqf-user");
    bool written = false;
    ASSERT_TRUE(WriteFile(path, XqfTestFiles::TEXT, [&](XQFParser& parser) {
        // The lambda returns true whatever happens, so the result of WriteInto is kept in written
        // and checked separately below.
        written = WriteInto(parser, block);
        return true;
    }));
    EXPECT_TRUE(written);
    EXPECT_EQ(XqfTestFiles::ReadBytes(path), "*XQF-1.00\n\n");

    std::string const binary = XqfTestFiles::TempPath("xqf-user-binary");
    // A header of 12 bytes (the words 12, 4 and 0) is followed by 4 bytes of data, the word 77.
    // Both lengths have to be honoured for the parser to land on the end marker.
    ASSERT_TRUE(XqfTestFiles::WriteBytes(binary, BinaryHeader() + Words({1021, 3, 12, 4, 0, 77, XQF_END_OF_BLOCK})));
    ParsedFile binaryFile(binary);
    ASSERT_TRUE(binaryFile.Parse());
    block = binaryFile.Get<XQFUserBlock>(XQF_USER, 3);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->ReadBlock());
}

TEST(XQFUnknownBlock, LegacySettingsBlocksKeepTheirTypes)
{
    std::string const body = "*SETTINGS 5\n%A\nx\n*ITEMS 8\ny\n*PARTATTRIBUTES 12\nz\n";
    ParsedFile file(TextFile("*XQF-1.00\n" + body));
    ASSERT_TRUE(file.Parse());
    struct Case
    {
        XQFBlockType type;
        int id;
    };
    // The IDs to look up are not always those in the file: *SETTINGS 5 is found under 1002 and
    // *ITEMS 8 under 1001, while *PARTATTRIBUTES keeps its 12.
    Case const cases[] = {{XQF_SETTINGS, 1002}, {XQF_ITEMS, 1001}, {XQF_PARTATTRIBUTES, 12}};
    for (Case const& c : cases)
    {
        auto* block = dynamic_cast<XQFUnknownBlock*>(file.m_parser->GetUnknownBlock(c.type, c.id));
        ASSERT_NE(block, nullptr) << c.type;
        // The block's own type is XQF_UNKNOWN; the keyword it was made for survives in
        // GetCreatedForType. In a text file its size is not known and is given as -1, and it
        // refuses to be written.
        EXPECT_EQ(block->GetType(), XQF_UNKNOWN);
        EXPECT_EQ(block->GetCreatedForType(), c.type);
        EXPECT_EQ(block->GetID(), c.id);
        EXPECT_EQ(block->GetSize(), -1);
        EXPECT_FALSE(block->WriteBlock());
    }

    // Binary: 20-byte header and 100 bytes of data give the size 120.
    std::string const path = XqfTestFiles::TempPath("xqf-unknown");
    // The header length 20 covers five words: itself, the data length 100 and the three words 1,
    // 2, 3. The file's ID 5 is again replaced by 1002 in the lookup.
    ASSERT_TRUE(XqfTestFiles::WriteBytes(path, BinaryHeader() + Words({1018, 5, 20, 100, 1, 2, 3}) +
                                                   std::string(100, 'd') + Words({XQF_END_OF_BLOCK})));
    ParsedFile binary(path);
    ASSERT_TRUE(binary.Parse());
    XQFBlock* settings = binary.m_parser->GetUnknownBlock(XQF_SETTINGS, 1002);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->GetSize(), 120);
    EXPECT_TRUE(settings->ReadBlock());
}

TEST(XQFViewpointBlock, TextSteps)
{
    std::unique_ptr<ParsedFile> file;
    // The nine values ahead of any %STEP form an implicit step numbered 1, so this body holds
    // three steps: 1, 5 and 6. Each step is made of three lines with one vector per line.
    auto* block = ParseText<XQFViewpointBlock>(&file,
                                               "*VIEWPOINTS 1\n1 2 3\n4 5 6\n7 8 9\n"
                                               "%STEP 5\n%STEPNAME \"top\"\n%STEPTIME 0.5\n0 0 1\n0 1 0\n1 0 0\n"
                                               "%STEP 6\n1 1 1\n2 2 2\n3 3 3\n",
                                               XQF_VIEWPOINTS);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetSize(), 3);
    XQVector a;
    XQVector b;
    XQVector c;
    ASSERT_TRUE(block->GetViewpoint(0, &a, &b, &c));
    EXPECT_EQ(c, XQVector(7, 8, 9));
    EXPECT_EQ(block->GetStepNumber(0), 1);
    // The implicit first step has time 0, whereas a step opened by %STEP without a %STEPTIME, such
    // as step 6 at index 2, reports FLT_MAX.
    EXPECT_EQ(block->GetStepTime(0), 0.0f);
    EXPECT_EQ(block->GetStepNumber(1), 5);
    EXPECT_EQ(block->GetStepName(1), XQString(L"top"));
    EXPECT_EQ(block->GetStepTime(1), 0.5f);
    EXPECT_EQ(block->GetStepTime(2), FLT_MAX);
    // Output pointers may be null when a caller wants just some of the three vectors. Indices run
    // from 0 to GetSize() - 1, so with three steps both -1 and 3 are refused.
    ASSERT_TRUE(block->GetViewpoint(2, &a, nullptr, nullptr));
    EXPECT_EQ(a, XQVector(1, 1, 1));
    EXPECT_FALSE(block->GetViewpoint(-1, &a, &b, &c));
    EXPECT_FALSE(block->GetViewpoint(3, &a, &b, &c));
    EXPECT_FALSE(block->WriteBlock());

    struct Case
    {
        char const* body;
        char const* message;
    };
    // The count is checked when a step is closed, by the next %STEP or by the end of the block,
    // and also when it overflows: four lines make 12 values where 9 are needed. A short line is
    // reported on its own, and %NAME is not accepted in this text form.
    Case const cases[] = {
        {"*VIEWPOINTS 1\n%STEP 1\n%STEP 2\n1 2 3\n", "9 values (3 vectors) must be specified for each step."},
        {"*VIEWPOINTS 1\n1 2\n", "3 values must be specified on each line."},
        {"*VIEWPOINTS 1\n1 2 3\n1 2 3\n1 2 3\n1 2 3\n", "9 values (3 vectors) must be specified for each step."},
        {"*VIEWPOINTS 1\n%NAME \"v\"\n", "Illegal directive found."},
        {"*VIEWPOINTS 1\n%STEP 1\n", "9 values (3 vectors) must be specified for each step."},
    };
    for (Case const& e : cases)
    {
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        EXPECT_EQ(ParseText<XQFViewpointBlock>(&file, e.body, XQF_VIEWPOINTS), nullptr) << e.body;
        EXPECT_TRUE(HasMessage(scope, std::string(e.message) + "\nBlock Type: *VIEWPOINTS. ID: 1")) << e.body;
    }
}

TEST(XQFViewpointBlock, BinaryRecords)
{
    // One step record is the step number, an 80-byte name, the time and nine floats: 4 + 80 + 4 +
    // 36 = 124 bytes.
    std::string record = Words({4}) + C80("front") + Float(2.5f);
    for (int k = 0; k < 9; ++k)
    {
        record += Float(static_cast<float>(k));
    }
    std::string const path = XqfTestFiles::TempPath("xqf-viewpoints");
    // The header length 92 is the sum of two length words (8), the 80-byte block name and the step
    // count (4). The data length is taken from the record itself, so the two cannot drift apart if
    // the record changes.
    ASSERT_TRUE(XqfTestFiles::WriteBytes(path, BinaryHeader() + Words({1014, 1, 92, static_cast<int>(record.size())}) +
                                                   C80("views") + Words({1}) + record + Words({XQF_END_OF_BLOCK})));
    ParsedFile file(path);
    ASSERT_TRUE(file.Parse());
    auto* block = file.Get<XQFViewpointBlock>(XQF_VIEWPOINTS, 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetName(), XQString(L"views"));
    XQVector a;
    XQVector b;
    XQVector c;
    ASSERT_TRUE(block->GetViewpoint(0, &a, &b, &c));
    // The floats 0 to 8 fill the vectors in order, so the second one holds 3, 4 and 5.
    EXPECT_EQ(b, XQVector(3, 4, 5));
    EXPECT_EQ(block->GetStepNumber(0), 4);
    EXPECT_EQ(block->GetStepName(0), XQString(L"front"));
    EXPECT_EQ(block->GetStepTime(0), 2.5f);
}

// Step numbers, names and line counts are available from the parsing pass, while the command lines
// themselves are fetched after ReadBlock. %STARTUP stands inside step 2 but sets a flag of the
// whole block.
TEST(XQFLumarqCommandBlock, StepsAndLines)
{
    std::unique_ptr<ParsedFile> file;
    auto* block = ParseText<XQFLumarqCommandBlock>(&file,
                                                   "*LUMARQCOMMANDS 1\n%NAME \"cmds\"\n%STEP 1\nzoom 2\nrotate 3\n"
                                                   "%STEP 2\n%STEPNAME \"second\"\n%STARTUP\npan 1\n",
                                                   XQF_LUMARQCOMMANDS);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetSize(), 2);
    EXPECT_TRUE(block->IsStartup());
    EXPECT_EQ(block->GetName(), XQString(L"cmds"));
    EXPECT_EQ(block->GetNumCommandLines(0), 2);
    EXPECT_EQ(block->GetNumCommandLines(1), 1);
    ASSERT_TRUE(block->ReadBlock());
    // Command lines keep their newline, so a comparison must include it.
    EXPECT_EQ((*block->GetCommandLines(0))[1], XQString(L"rotate 3\n"));
    EXPECT_EQ(block->GetStepNumber(1), 2);
    EXPECT_EQ(block->GetStepName(1), XQString(L"second"));
    EXPECT_FALSE(block->WriteBlock());
    block->FreeBlock();
    // Freeing drops the command text but not the counts found while parsing: step 0 still reports
    // 2 lines although its lines are null.
    EXPECT_EQ(block->GetCommandLines(0), nullptr);
    EXPECT_EQ(block->GetNumCommandLines(0), 2);

    // The two sizes sit on either side of the limit: 10000 steps are accepted, one more rejects
    // the whole block. A command line in each step keeps the steps from being empty.
    for (int steps : {10000, 10001})
    {
        std::string body = "*LUMARQCOMMANDS 1\n";
        for (int i = 1; i <= steps; ++i)
        {
            body += "%STEP " + std::to_string(i) + "\nc\n";
        }
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        auto* many = ParseText<XQFLumarqCommandBlock>(&file, body, XQF_LUMARQCOMMANDS);
        EXPECT_EQ(many != nullptr, steps == 10000);
        if (many)
        {
            EXPECT_EQ(many->GetSize(), 10000);
        }
        else
        {
            EXPECT_TRUE(HasMessage(scope, "Too many steps in Geometry block\nBlock Type: *LUMARQCOMMANDS. ID: 1"));
        }
    }
}

TEST(XQFTextOnlyBlocks, RefusedInBinaryFiles)
{
    // A block of each text-only kind, framed as a binary block: its parsing pass refuses it.
    struct Case
    {
        int binaryID;
        XQFBlockType type;
        char const* keyword;
    };
    Case const cases[] = {{1003, XQF_COLORS, "*COLORS"},
                          {1004, XQF_MATERIALS, "*MATERIALS"},
                          {1005, XQF_DESCRIPTION, "*DESCRIPTION"},
                          {1015, XQF_LUMARQCOMMANDS, "*LUMARQCOMMANDS"}};
    for (Case const& c : cases)
    {
        std::string const path = XqfTestFiles::TempPath("xqf-textonly");
        ASSERT_TRUE(XqfTestFiles::WriteBytes(path, BinaryHeader() + Words({c.binaryID, 1, 8, 4, 0, XQF_END_OF_BLOCK})));
        // Captures from before the ParsedFile is made, since the refusal is logged while the file
        // is parsed.
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        ParsedFile file(path);
        // The test does not insist on what Parse returns. If it succeeds, the lookup below must
        // still give null; the logged message is required either way.
        bool const parsed = file.Parse();
        XQFBlock* block = nullptr;
        if (parsed)
        {
            // Get is a template, so the run-time type has to be turned into a class here. The
            // default branch serves the fourth row, XQF_LUMARQCOMMANDS; a new row in the table
            // needs its own case.
            switch (c.type)
            {
            case XQF_COLORS:
                block = file.Get<XQFColorBlock>(c.type, 1);
                break;
            case XQF_MATERIALS:
                block = file.Get<XQFMaterialBlock>(c.type, 1);
                break;
            case XQF_DESCRIPTION:
                block = file.Get<XQFDescriptionBlock>(c.type, 1);
                break;
            default:
                block = file.Get<XQFLumarqCommandBlock>(c.type, 1);
                break;
            }
        }
        EXPECT_EQ(block, nullptr) << c.keyword;
        EXPECT_TRUE(HasMessage(scope, std::string("Binary version of block is not supported.\nBlock Type: ") + c.keyword +
                                          ". ID: 1"))
            << c.keyword;
    }
}
