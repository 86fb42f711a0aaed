/*
 * Exercises the readers, writers and text helpers that blocks share, through a minimal block that
 * is marked parsed by hand, and also the lookup and ordering of steps. Lines are fed in through a
 * real parser and text file, and each reader takes them from the parser's current position. The
 * block must be marked parsed before its item readers will work, and the tests call ParseBlock
 * directly for that.
 */
#include "LibCore/zrfShownText.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFStepBlockBase.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

using namespace XQFTestSupport;

namespace
{

// A block that only marks itself parsed, for exercising the base class's readers.
class TestBlock : public XQFBlock
{
public:
    TestBlock(XQFParser* parser, int id, bool* deleted = nullptr)
        : XQFBlock(parser, id)
        , m_deleted(deleted)
    {
        // This type is what appears as *SET in the logged messages and in GetBlockInfo.
        SetType(XQF_SET);
    }
    ~TestBlock() override
    {
        if (m_deleted)
        {
            *m_deleted = true;
        }
    }
    bool ParseBlock() override
    {
        // ReadData refuses a block without this mark, as a later test checks by leaving ParseBlock
        // out at first.
        SetParsed(true);
        return true;
    }
    bool ReadBlock() override { return true; }
    bool WriteBlock() override { return true; }
    int GetSize() override { return 0; }
    void FreeBlock() override {}

private:
    // Points to a flag of the test and may be null. It is not owned and has to outlive the block,
    // since the destructor writes to it.
    bool* m_deleted;
};

// Opens a text file whose first line fails the header check, so that the parser reads the lines after it.
void OpenLines(XQFParser& parser, std::string const& lines)
{
    parser.SetInputFile(XQString(TextFile("not a header\n" + lines).c_str()));
    // The result is ignored because the parse is meant to fail.
    parser.ParseFile();
}

} // namespace

// A range is expanded and a reversed one adds nothing: "1, 3-5 9" gives 1, 3, 4, 5, 9, then "5-3"
// gives none and "7" one, six in all. Commas and blanks both separate.
TEST(XQFBlockTest, IntegerListsReadRangesAndStopAtDirectives)
{
    XQFParser parser;
    OpenLines(parser, "1, 3-5 9\n5-3\n7\n%NEXT\n");
    TestBlock block(&parser, 1);
    block.ParseBlock();
    XQIntArray values;
    ASSERT_TRUE(block.ReadCommaSeparatedData(&values));
    ASSERT_EQ(values.GetNumItems(), 6);
    int const expected[] = {1, 3, 4, 5, 9, 7};
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(values[i], expected[i]);
    }
    XQString line;
    // The reader must leave the directive that stopped it unread, so that whoever parses next
    // still finds it.
    ASSERT_TRUE(parser.ReadLine(&line));
    EXPECT_EQ(line, XQString(L"%NEXT\n"));
    EXPECT_EQ(XQFBlock::GetNumCommaSeparatedValues(XQString(L"1, 3-5 9")), 5);
    EXPECT_EQ(XQFBlock::GetNumCommaSeparatedValues(XQString(L"5-3")), 0);
    // The range from 0 to 2147483647 holds one value more than an int can count. The result stays
    // at the largest int, and the 1-5 after it must not make it wrap round.
    EXPECT_EQ(XQFBlock::GetNumCommaSeparatedValues(XQString(L"0-2147483647 1-5")), 2147483647);
}

TEST(XQFBlockTest, IntegerListRangesAreCapped)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    XQFParser parser;
    OpenLines(parser, "1-2000000000\n");
    TestBlock block(&parser, 4);
    block.ParseBlock();
    XQIntArray values;
    // The limit must stop the range before it is expanded into two billion values; nothing is left
    // in the array.
    EXPECT_FALSE(block.ReadCommaSeparatedData(&values, 100));
    EXPECT_EQ(values.GetNumItems(), 0);
    EXPECT_TRUE(HasMessage(scope, "ReadCommaSeparatedData: Internal error. To many values found.\nBlock Type: *SET. ID: 4"));

    XQFParser exact;
    OpenLines(exact, "1-3 7\n");
    TestBlock counted(&exact, 4);
    // Here the limit is the size of a plain array. "1-3 7" fills exactly its four places, and the
    // huge range after that must be refused without writing past the end.
    int target[4] = {0, 0, 0, 0};
    EXPECT_TRUE(counted.ReadCommaSeparatedData(target, 4));
    EXPECT_EQ(target[3], 7);
    XQFParser tooMany;
    OpenLines(tooMany, "1-2000000000\n");
    TestBlock refused(&tooMany, 4);
    EXPECT_FALSE(refused.ReadCommaSeparatedData(target, 4));
}

// The 25 values break into lines of 9, 10 and 6. Full lines end in a comma and a blank, the last
// one does not.
TEST(XQFBlockTest, IntegerListsAreWrittenNineThenTenPerLine)
{
    std::string const path = XqfTestFiles::TempPath("xqf-list");
    XQFParser parser;
    parser.SetOutputFile(XQString(path.c_str()));
    ASSERT_TRUE(parser.CreateOutputFile(false, false));
    TestBlock block(&parser, 1);
    XQIntArray values;
    values.AssignConsecutive(25, 1);
    ASSERT_TRUE(block.WriteCommaSeparatedData(values));
    ASSERT_TRUE(parser.CloseOutputFile());
    EXPECT_EQ(XqfTestFiles::ReadBytes(path), "*XQF-1.00\n\n"
                                             "1, 2, 3, 4, 5, 6, 7, 8, 9, \n"
                                             "10, 11, 12, 13, 14, 15, 16, 17, 18, 19, \n"
                                             "20, 21, 22, 23, 24, 25\n");
}

// The ID is the number after the first #, or 0 without one. The string is the first quoted text,
// and an unclosed quote gives an empty string.
TEST(XQFBlockTest, DirectiveTextHelpers)
{
    EXPECT_EQ(XQFBlock::GetID(XQString(L"%NODES #12")), 12);
    EXPECT_EQ(XQFBlock::GetID(XQString(L"%NODES #7#9")), 7);
    EXPECT_EQ(XQFBlock::GetID(XQString(L"%NODES 12")), 0);
    EXPECT_EQ(XQFBlock::GetString(XQString(L"%NAME \"Part 1\" \"x\"")), XQString(L"Part 1"));
    EXPECT_EQ(XQFBlock::GetString(XQString(L"%NAME \"open")), XQString(L""));
    // A name is kept as far as a view shows it: whole up to the shown length, else cut there and marked.
    size_t const shown = zrf::ShownText::MAX_LINE_LENGTH;
    for (size_t length : {shown, shown + 1, size_t(1) << 20})
    {
        std::wstring const name(length, L'n');
        XQString const kept = XQFBlock::GetString(XQString((L"%NAME \"" + name + L"\"\n").c_str()));
        std::wstring const expected = length > shown ? name.substr(0, shown) + L"\u2026" : name;
        EXPECT_EQ(kept, XQString(expected.c_str())) << length;
    }
}

// In the first list the nearest step wins and a tie goes to the earlier one: state 3 is two away
// from both 1 and 5 and gives index 0. States past the end take the last step, and a negative
// state gives -1.
TEST(XQFBlockTest, StepIndexOfStates)
{
    int const ascending[] = {1, 5, 10};
    struct
    {
        int state;
        int step;
    } const cases[] = {{0, 0}, {3, 0}, {4, 1}, {9, 2}, {20, 2}, {-1, -1}};
    for (auto const& c : cases)
    {
        EXPECT_EQ(XQGetStepIndex(c.state, ascending, 3), c.step) << c.state;
    }
    // The steps have to be passed in ascending order: with {5, 1} state 1 is not found although it
    // is there.
    int const descending[] = {5, 1};
    EXPECT_EQ(XQGetStepIndex(4, descending, 2), 0);
    EXPECT_EQ(XQGetStepIndex(1, descending, 2), -1);
    int const third[] = {3};
    EXPECT_EQ(XQGetStepIndex(0, third, 1), -1);
    EXPECT_EQ(XQGetStepIndex(0, nullptr, 0), -1);

    XQFLumarqGeometryBlock block(nullptr, 1);
    // Steps added as 10, 1, 5 are kept sorted as 1, 5, 10. The insertion index for an existing
    // number lies behind it, hence 2 for 5, while the lookup by number needs an exact match.
    for (int n : {10, 1, 5})
    {
        auto* step = new XQFLumarqGeometryStep();
        step->m_stepNumber = n;
        ASSERT_TRUE(block.AddStep(step));
    }
    EXPECT_EQ(block.GetStepInsertionIndex(5), 2);
    EXPECT_EQ(block.GetStepIndexByStepNumber(10), 2);
    EXPECT_EQ(block.GetStepIndexByStepNumber(11), -1);
    EXPECT_EQ(block.GetLastStepNumber(), 10);
    // Lives on the stack, so this works only if AddStep leaves a refused step to its caller.
    XQFLumarqGeometryStep duplicate;
    duplicate.m_stepNumber = 5;
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    EXPECT_FALSE(block.AddStep(&duplicate));
    EXPECT_TRUE(HasMessage(scope, "Step 5 in geometry block (ID 1) already defined"));
}

TEST(XQFBlockTest, HeaderSizesReferenceCountsAndInfo)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    TestBlock block(nullptr, 3);
    // Sizes from the given minimum of 16 up to 1024 pass; 1025 and 15 fall just outside.
    EXPECT_TRUE(block.ValidateHeaderSize(1024, 16));
    EXPECT_FALSE(block.ValidateHeaderSize(1025, 16));
    EXPECT_FALSE(block.ValidateHeaderSize(15, 16));
    EXPECT_TRUE(HasMessage(scope, "Illegal header size found.\nBlock Type: *SET. ID: 3"));
    EXPECT_EQ(block.GetBlockInfo(), XQString(L"*SET - ID: 3"));

    bool deleted = false;
    // A new block starts with a count of zero, so two AddRef calls need two Release calls. The
    // last one deletes the block, which is why it is made with new.
    auto* counted = new TestBlock(nullptr, 1, &deleted);
    counted->AddRef();
    counted->AddRef();
    EXPECT_EQ(counted->Release(), 1);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(counted->Release(), 0);
    EXPECT_TRUE(deleted);
}

TEST(XQFBlockTest, TextItemReaders)
{
    XQFParser parser;
    OpenLines(parser, "7 1.5\n8 1 2 3\n");
    TestBlock block(&parser, 1);
    block.ParseBlock();
    XQFloatArray values;
    XQIntArray ids;
    // The third line is missing: it reads as an empty line.
    ASSERT_TRUE(block.ReadData(&values, 3, 3, &ids));
    EXPECT_EQ(ids[0], 7);
    EXPECT_FLOAT_EQ(values[0], 1.5f);
    EXPECT_EQ(values[1], FLT_MAX);
    EXPECT_EQ(values[2], FLT_MAX);
    EXPECT_EQ(ids[1], 8);
    EXPECT_FLOAT_EQ(values[5], 3.0f);
    EXPECT_EQ(ids[2], -1);
    EXPECT_EQ(values[6], FLT_MAX);

    XQFParser vectors;
    OpenLines(vectors, "1 2 3\n4 5\n");
    TestBlock vectorBlock(&vectors, 1);
    vectorBlock.ParseBlock();
    XQVectorArray points;
    ASSERT_TRUE(vectorBlock.ReadData(&points, 2, nullptr));
    // The second line lacks its z, which keeps the 3 of the line before.
    EXPECT_EQ(points[1], XQVector(4, 5, 3));

    XQFParser ints;
    OpenLines(ints, "5 1 2\n6 3\n");
    TestBlock intBlock(&ints, 1);
    intBlock.ParseBlock();
    XQIntArray nodes;
    XQIntArray nodeIDs;
    ASSERT_TRUE(intBlock.ReadData(&nodes, 2, 2, &nodeIDs));
    EXPECT_EQ(nodeIDs[1], 6);
    EXPECT_EQ(nodes[2], 3);
    // Missing integers are filled with 0, not with a marker as floats are.
    EXPECT_EQ(nodes[3], 0);
}

TEST(XQFBlockTest, ItemReadersRefuseUnparsedBlocksAndZeroCounts)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    XQFParser parser;
    OpenLines(parser, "1 2 3\n");
    TestBlock block(&parser, 2);
    XQVectorArray points;
    EXPECT_FALSE(block.ReadData(&points, 1, nullptr));
    EXPECT_TRUE(HasMessage(scope, "Block not parsed\nBlock Type: *SET. ID: 2"));
    // The same block gets past the first check from here on, so the next refusal comes from the
    // count of zero alone.
    block.ParseBlock();
    EXPECT_FALSE(block.ReadData(&points, 0, nullptr));
    EXPECT_TRUE(HasMessage(scope, "No nodes in block. Cannot read block\nBlock Type: *SET. ID: 2"));
    XQIntArray values;
    EXPECT_FALSE(block.ReadData(&values, 0));
    EXPECT_TRUE(HasMessage(scope, "No values in block. Cannot read block\nBlock Type: *SET. ID: 2"));
}
