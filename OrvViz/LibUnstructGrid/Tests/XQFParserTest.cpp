/*
 * Tests the XQF parser on text and binary files, from the header through the block scan to the
 * writing of lines and data sections. ParseFile checks the header and enters the blocks it finds
 * in a database ordered by type and ID; the data of a block is loaded later by ReadBlock, so a
 * file may parse and a block in it still fail to read. Most tests build a small file, parse it,
 * and compare blocks, lines or log messages. A log capture has to be open before the call whose
 * message is checked.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibCore/zrfShownText.h"
#include "LibUnstructGrid/Base/XQProgress.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/Xqf/XQFBlockDB.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFUnknownBlock.h"

#include <gtest/gtest.h>

#include <string>

using namespace XQFTestSupport;

namespace
{

XQString Path(std::string const& path)
{
    return XQString(path.c_str());
}

// Progress receiver that asks to stop at the first report above 0 %.
class AbortingProgress : public XQProgress
{
public:
    // The count is compared before it is raised: the first call sees 0 and lets the parse go on,
    // the second sees 1 and asks to stop.
    bool OnCheckAbort() override { return m_reports++ > 0; }

private:
    int m_reports = 0;
};

} // namespace

TEST(XQFParserTest, KeywordTableMapsTypesIDsAndKeywords)
{
    EXPECT_EQ(XQFBlockTypeToBinaryBlockTypeID(XQF_NODES), 1001);
    EXPECT_EQ(XQFBlockTypeToBinaryBlockTypeID(XQF_PROPERTIES_NEW), 1036);
    // The cases lie at the edges of the ranges. 1036 is still a known kind, 1037 and 1500 are
    // legal but unknown, and 1000 and 1501 are outside the legal range. The scan skips an unknown
    // kind but fails on an illegal one, so the two results must stay apart.
    struct
    {
        int binaryID;
        XQFBlockType type;
    } const cases[] = {{1001, XQF_NODES},  {1036, XQF_PROPERTIES_NEW}, {1037, XQF_UNKNOWN},
                       {1500, XQF_UNKNOWN}, {1501, XQF_ILLEGAL_BLOCK_TYPE}, {1000, XQF_ILLEGAL_BLOCK_TYPE}};
    for (auto const& c : cases)
    {
        EXPECT_EQ(XQFBinaryBlockTypeToXQFBlockType(c.binaryID), c.type) << c.binaryID;
    }
    EXPECT_EQ(GetBlockType(XQString(L"*LUMARQGEOMETRY")), XQF_LUMARQGEOMETRY);
    // Keywords are matched with their case, so the lower-case form is not the nodes keyword.
    EXPECT_EQ(GetBlockType(XQString(L"*nodes")), XQF_UNKNOWN);
    EXPECT_EQ(GetBlockToken(XQF_SET), XQString(L"*SET"));
    EXPECT_EQ(GetBlockToken(XQF_ILLEGAL_BLOCK_TYPE), XQString(L"*UNKNOWN"));
}

TEST(XQFParserTest, TextHeaderRules)
{
    // IsXQFFile and ParseFile answer differently on purpose of the table: a leading comment hides
    // the header from the first but not from the second, while a file of version 3 is recognised
    // and then refused. A null message means that no log text is checked.
    struct
    {
        char const* content;
        bool recognised;
        bool parses;
        char const* message;
    } const cases[] = {
        {"*XQF-1.00\n*NODES 1\n0 0 0\n", true, true, nullptr},
        {"! comment first\n*XQF-1.00\n*NODES 1\n0 0 0\n", false, true, nullptr},
        {"*XQF-2.5\n*NODES 1\n0 0 0\n", true, true, nullptr},
        {"*XQF-3\n*NODES 1\n0 0 0\n", true, false, "Wrong XQF file version"},
        {"*XYZ-1\n*NODES 1\n0 0 0\n", false, false, "Illegal XQF ASCII header"},
        {"\xFF\xFE*XQF-1.00\n", true, false, "Illegal XQF ASCII header"},
    };
    for (auto const& c : cases)
    {
        std::string const path = TextFile(c.content);
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        XQFParser parser(Path(path));
        EXPECT_EQ(parser.IsXQFFile(Path(path)), c.recognised) << c.content;
        EXPECT_EQ(parser.ParseFile(), c.parses) << c.content;
        if (c.message)
        {
            EXPECT_TRUE(HasMessage(scope, c.message)) << c.content;
        }
    }
}

TEST(XQFParserTest, BinaryHeaderVersionsAndFileInfo)
{
    // The words are the kind 1001, the block ID 4, a header size of 16, a data size of 12, a
    // further header word and the node count 1. The header size counts its own word, so four words
    // make 16 bytes; the three floats make the 12 bytes of data.
    std::string const block = Words({1001, 4, 16, 12, 0, 1}) + Float(1) + Float(2) + Float(3) + Words({XQF_END_OF_BLOCK});
    // Version 0 reads like version 1; a file-info size of 4 skips nothing beyond the compressed flag, 12
    // skips 8 further bytes; version 3 is refused.
    struct
    {
        std::string header;
        bool parses;
    } const cases[] = {
        {Words({XQF_MAGIC_1, XQF_MAGIC_2, XQF_MAGIC_3, 0}), true},
        {Words({XQF_MAGIC_1, XQF_MAGIC_2, XQF_MAGIC_3, 2, 4, 0}), true},
        {Words({XQF_MAGIC_1, XQF_MAGIC_2, XQF_MAGIC_3, 2, 12, 0, 7, 7}), true},
        {Words({XQF_MAGIC_1, XQF_MAGIC_2, XQF_MAGIC_3, 3}), false},
        {Words({XQF_MAGIC_1, XQF_MAGIC_2, 5, 1}), false},
    };
    for (auto const& c : cases)
    {
        std::string const path = XqfTestFiles::TempPath("xqf-header");
        ASSERT_TRUE(XqfTestFiles::WriteBytes(path, c.header + block));
        XQFParser parser(Path(path));
        EXPECT_EQ(parser.ParseFile(), c.parses);
        if (c.parses)
        {
            // If the file info were skipped by a wrong length, the scan would start off the
            // block's first word. Finding node block 4 and its coordinates shows that the skip was
            // right.
            auto* nodes = static_cast<XQFNodeBlock*>(parser.GetBlock(XQF_NODES, 4));
            ASSERT_NE(nodes, nullptr);
            ASSERT_TRUE(nodes->ReadBlock());
            EXPECT_EQ(nodes->GetNodes()->GetAt(0), XQVector(1, 2, 3));
        }
    }
}

TEST(XQFParserTest, FileWithoutBlocksFails)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    XQFParser parser(Path(TextFile("*XQF-1.00\n\n! nothing\n")));
    EXPECT_FALSE(parser.ParseFile());
    EXPECT_TRUE(HasMessage(scope, "No blocks found in XQF file"));

    // A parser without an input file fails with its own message and does not reach the header
    // check.
    XQFParser unnamed;
    EXPECT_FALSE(unnamed.ParseFile());
    EXPECT_TRUE(HasMessage(scope, "XQF Parser: No file specified."));
}

TEST(XQFParserTest, DuplicateBlockIsReplacedWithWarning)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    // The second block has two nodes and the first has one, so the size of 2 checked below tells
    // which of them was kept.
    XQFParser parser(Path(TextFile("*XQF-1.00\n*NODES 1\n0 0 0\n*NODES 1\n0 0 0\n1 1 1\n")));
    ASSERT_TRUE(parser.ParseFile());
    EXPECT_EQ(parser.GetNumBlocks(XQF_NODES), 1);
    auto* nodes = static_cast<XQFNodeBlock*>(parser.GetBlock(XQF_NODES, 1));
    ASSERT_TRUE(nodes && nodes->ReadBlock());
    EXPECT_EQ(nodes->GetSize(), 2);
    EXPECT_TRUE(HasMessage(scope, "Duplicate block replaced: Blocktype: *NODES, ID: 1"));
}

TEST(XQFParserTest, OnlyOneGeometryBlockAllowed)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    XQFParser two(Path(TextFile("*XQF-1.00\n*LUMARQGEOMETRY 1\n1\n*LUMARQGEOMETRY 2\n1\n")));
    EXPECT_FALSE(two.ParseFile());
    EXPECT_TRUE(HasMessage(scope, "More than one *LUMARQGEOMETRY block specified. A XQF file should only contain one "
                                  "*LUMARQGEOMETRY block with ID = 1."));
    // The message names ID 1, but a single geometry block with ID 7 is accepted: the check
    // concerns the number of blocks.
    XQFParser one(Path(TextFile("*XQF-1.00\n*LUMARQGEOMETRY 7\n1\n")));
    EXPECT_TRUE(one.ParseFile());
}

TEST(XQFParserTest, DatabaseLookupsAndUnusedIDs)
{
    XQFBlockDB db;
    for (int id : {1, 2, 3, 4, 5})
    {
        db.AddBlock(new XQFNodeBlock(nullptr, id), nullptr);
    }
    // The IDs are added out of order, and the index checks below show that the database sorts them
    // within their type: 10, 20, 30 get the indices 0, 1, 2.
    for (int id : {30, 10, 20})
    {
        db.AddBlock(new XQFElementBlock(nullptr, id), nullptr);
    }
    for (int id = 1; id <= 5; ++id)
    {
        EXPECT_EQ(db.GetBlockIndex(XQF_NODES, id), id - 1);
    }
    EXPECT_EQ(db.GetBlockIndex(XQF_ELEMENTS, 20), 1);
    EXPECT_EQ(db.GetBlockByID(XQF_ELEMENTS, 25), nullptr);
    EXPECT_EQ(db.GetBlockByID(XQF_ELEMENTS, -1), nullptr);
    // GetBlock counts through all types: the five node blocks take 0 to 4, so index 6 is the
    // second element block, the one with ID 20.
    EXPECT_EQ(db.GetBlock(6)->GetID(), 20);
    // 25 would go between 20 and 30, at index 2 within its type. An ID that is already present
    // gives -1, so the caller has to test for that before inserting.
    EXPECT_EQ(db.GetInsertionIndex(XQF_ELEMENTS, 25), 2);
    EXPECT_EQ(db.GetInsertionIndex(XQF_ELEMENTS, 20), -1);
    // The unused ID is one above the highest of the type, 30 + 1 = 31, or 0 when the type has no
    // block.
    EXPECT_EQ(db.GetUnusedBlockID(XQF_ELEMENTS), 31);
    EXPECT_EQ(db.GetUnusedBlockID(XQF_SET), 0);

    // With IDs 3 and 9 the result is 10: gaps below the highest ID are not filled.
    XQFBlockDB sparse;
    sparse.AddBlock(new XQFNodeBlock(nullptr, 9), nullptr);
    sparse.AddBlock(new XQFNodeBlock(nullptr, 3), nullptr);
    EXPECT_EQ(sparse.GetUnusedBlockID(XQF_NODES), 10);
}

TEST(XQFParserTest, UnknownBlocksAreKeptApartByCreatedForType)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    // The IDs written for settings and items are replaced by fixed ones: 5 and 9 both become 1002,
    // and 3 becomes 1001. Of the four blocks, three are left after the replacement.
    std::string const content = "*XQF-1.00\n*SETTINGS 5\nx\n*PARTATTRIBUTES 1002\ny\n*ITEMS 3\nz\n*SETTINGS 9\nw\n";
    XQFParser parser(Path(TextFile(content)));
    ASSERT_TRUE(parser.ParseFile());
    // Both *SETTINGS blocks get ID 1002: the second replaces the first; *PARTATTRIBUTES 1002 stays apart.
    EXPECT_EQ(parser.GetNumBlocks(XQF_UNKNOWN), 3);
    XQFBlock* settings = parser.GetUnknownBlock(XQF_SETTINGS, 1002);
    XQFBlock* attributes = parser.GetUnknownBlock(XQF_PARTATTRIBUTES, 1002);
    ASSERT_NE(settings, nullptr);
    ASSERT_NE(attributes, nullptr);
    EXPECT_NE(settings, attributes);
    EXPECT_EQ(settings->GetType(), XQF_UNKNOWN);
    EXPECT_EQ(static_cast<XQFUnknownBlock*>(settings)->GetCreatedForType(), XQF_SETTINGS);
    // For a type that is kept as an unknown block, GetBlock finds the same object as
    // GetUnknownBlock.
    EXPECT_EQ(parser.GetBlock(XQF_ITEMS, 1001), parser.GetUnknownBlock(XQF_ITEMS, 1001));
    EXPECT_EQ(parser.GetBlock(XQF_SETTINGS, 1002), settings);
    EXPECT_TRUE(HasMessage(scope, "Duplicate block replaced: Blocktype: *SETTINGS, ID: 1002"));
}

TEST(XQFParserTest, AbortEmptiesDatabase)
{
    std::string content = "*XQF-1.00\n";
    // The file has to be long enough for the parser to ask about an abort at least twice, since
    // the receiver lets the first question pass.
    for (int i = 1; i <= 200; ++i)
    {
        content += "*NODES " + std::to_string(i) + "\n0 0 0\n1 1 1\n2 2 2\n";
    }
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    XQFParser parser(Path(TextFile(content)));
    AbortingProgress progress;
    EXPECT_FALSE(parser.ParseFile(&progress));
    // Blocks found before the abort are dropped too, so the caller does not get a partly filled
    // database.
    EXPECT_EQ(parser.GetNumBlocks(), 0);
    EXPECT_TRUE(HasMessage(scope, "Action aborted by user"));
}

TEST(XQFParserTest, VerificationRunsWhenFastParsingIsOff)
{
    std::string const path = TextFile("*XQF-1.00\n*NODES 1\n0 0 0\n*ELEMENTS 1\n%NODES #0\n1 1 1 1 1 1 1 1\n");
    // Fast parsing is on by default, and then the element block without a node block goes
    // unnoticed.
    XQFParser fast(Path(path));
    EXPECT_TRUE(fast.ParseFile());
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    XQFParser checked(Path(path));
    checked.SetFastParsing(false);
    EXPECT_FALSE(checked.ParseFile());
    // A failed verification leaves both blocks in the database, unlike an abort, which empties it.
    EXPECT_EQ(checked.GetNumBlocks(), 2);
    EXPECT_TRUE(HasMessage(scope, "No node block is specified in *ELEMENTS block.\nBlock Type: *ELEMENTS. ID: 1"));
}

TEST(XQFParserTest, TextKeywordLines)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    XQFParser parser(Path(TextFile("*XQF-1.00\n*NODES\n0 0 0\n*NODES,7\n0 0 0\n*nodes 3\n0 0 0\n*UNKNOWN 4\n*NODES 8 extra\n1 1 1\n")));
    ASSERT_TRUE(parser.ParseFile());
    EXPECT_NE(parser.GetBlock(XQF_NODES, 0), nullptr);
    EXPECT_NE(parser.GetBlock(XQF_NODES, 7), nullptr);
    EXPECT_NE(parser.GetBlock(XQF_NODES, 8), nullptr);
    EXPECT_EQ(parser.GetNumBlocks(), 3);
    EXPECT_TRUE(HasMessageStartingWith(scope, "An unknown block was found in the file.\nLine: 6: '*nodes 3'"));

    // Here no known block comes before the data line, so the parser has nothing to assign it to
    // and fails.
    XQFParser data(Path(TextFile("*XQF-1.00\n*UNKNOWN 4\n1 2 3\n")));
    EXPECT_FALSE(data.ParseFile());
    EXPECT_TRUE(HasMessage(scope, "Block Not Found. '\nLine: 3\nContents: 1 2 3\n'"));

    // A long line is read whole; the message shows as much of it as a shown line takes, the cut marked.
    std::string const shown(zrf::ShownText::MAX_LINE_LENGTH, '1');
    XQFParser longData(Path(TextFile("*XQF-1.00\n*UNKNOWN 4\n" + shown + std::string(20000, '1') + "\n")));
    EXPECT_FALSE(longData.ParseFile());
    std::string const context = "Block Not Found. '\nLine: 3\nContents: " + shown;
    EXPECT_TRUE(HasMessageStartingWith(scope, context));
    // The line in the file goes on with 20000 more of the same digit, so one digit more in the
    // message would mean that the cut came too late.
    EXPECT_FALSE(HasMessageStartingWith(scope, context + "1"));
}

TEST(XQFParserTest, ReadLinePendingAndFilePositions)
{
    XQFParser parser(Path(TextFile("a\n\n# note\nb\nc\n")));
    // The header check fails after the first line; the file stays open for line reads.
    EXPECT_FALSE(parser.ParseFile());
    fpos_t start;
    // The position is taken after the first line was consumed, so a jump back to it reads from the
    // blank line on and finds "b" again.
    ASSERT_TRUE(parser.GetCurrentFilePos(&start));
    XQString line;
    ASSERT_TRUE(parser.ReadLine(&line));
    EXPECT_EQ(line, XQString(L"b\n"));
    parser.SetPendingLine();
    ASSERT_TRUE(parser.ReadLine(&line));
    EXPECT_EQ(line, XQString(L"b\n"));
    // The pending line must be dropped by the jump. If it were kept, the three reads that follow
    // would give b, b and c; with it dropped they give b, c and then the end of the file.
    parser.SetPendingLine();
    EXPECT_EQ(parser.GotoFilePos(start), 0);
    ASSERT_TRUE(parser.ReadLine(&line));
    EXPECT_EQ(line, XQString(L"b\n"));
    ASSERT_TRUE(parser.ReadLine(&line));
    // At the end of the file ReadLine still returns true and hands back an empty line. As blank
    // lines are skipped and a line keeps its break, the empty text is what marks the end.
    ASSERT_TRUE(parser.ReadLine(&line));
    EXPECT_TRUE(line.IsEmpty());
}

TEST(XQFParserTest, LongLinesAreReadWholeAsOneLine)
{
    // Lines about the multiples of the read buffer of 8 KiB, and one of 1 MiB: a line of numbers (a number
    // may lie across where a buffer ends) is read back whole as one line, once more as the pending line; a
    // comment and a blank line of the same length before it are passed over, each as one line. Lines are read
    // at a cost set by the line, not by its buffers: the buffer doubles as the blank line and the numbers grow
    // (some 20 allocations for 1 MiB, where a line taken a buffer at a time takes one for each of 256 buffers),
    // and the comment is passed over without any.
    for (size_t length : {size_t(8190), size_t(8191), size_t(8192), size_t(8193), size_t(16383), size_t(16384), size_t(16385),
                          size_t(24577), size_t(1) << 20})
    {
        SCOPED_TRACE(length);
        std::string numbers;
        for (int n = 1000000; numbers.size() < length; ++n)
        {
            // The size is taken before the number is appended. Each number and its separator take
            // 8 characters, so the sizes run 0, 8, 16, 24, and a comma follows every third number,
            // beginning with the first.
            numbers += std::to_string(n) + (numbers.size() % 3 == 0 ? "," : " ");
        }
        // Cuts to the exact length wanted, even in the middle of a number, so that the line ends
        // right at or beside a buffer's edge.
        numbers.resize(length);
        std::string const comment = "#" + std::string(length - 1, 'c');
        XQFParser parser(Path(TextFile("a\n" + comment + "\n" + std::string(length, ' ') + "\n" + numbers + "\nb\nlast")));
        // The header check fails after the first line; the file stays open for line reads.
        EXPECT_FALSE(parser.ParseFile());
        XQString line;
        // The counter starts after the parser and the line exist, so that it covers the one
        // ReadLine call.
        XQHeapCounter::Scope heap;
        ASSERT_TRUE(parser.ReadLine(&line));
        // The cost is taken before the checks, because the strings they build allocate as well.
        XQHeapCounter::Cost const cost = heap.Taken();
        EXPECT_EQ(line.Length(), static_cast<int>(length) + 1);
        EXPECT_EQ(line, XQString((numbers + "\n").c_str()));
        // The first line, the comment, the blank line and the numbers make 4: a long line counts
        // once, however many buffers it fills.
        EXPECT_EQ(parser.GetLineCount(), 4);
        EXPECT_LE(cost.allocations, 24);
        parser.SetPendingLine();
        ASSERT_TRUE(parser.ReadLine(&line));
        EXPECT_EQ(line, XQString((numbers + "\n").c_str()));
        ASSERT_TRUE(parser.ReadLine(&line));
        EXPECT_EQ(line, XQString(L"b\n"));
        ASSERT_TRUE(parser.ReadLine(&line));
        EXPECT_EQ(line, XQString(L"last"));
        // Two more lines make 6, so handing out the pending line again did not raise the count.
        EXPECT_EQ(parser.GetLineCount(), 6);

        // The comment alone: passed over without an allocation.
        XQFParser comments(Path(TextFile("a\n" + comment + "\n" + comment + "\nb\n")));
        EXPECT_FALSE(comments.ParseFile());
        XQHeapCounter::Scope passed;
        ASSERT_TRUE(comments.ReadLine(&line));
        EXPECT_EQ(passed.Taken().allocations, 1) << "the line read after them";
        EXPECT_EQ(line, XQString(L"b\n"));
        EXPECT_EQ(comments.GetLineCount(), 4);
    }
}

TEST(XQFParserTest, LongLineEndsAtAZeroByteOrTheFileEnd)
{
    // A zero byte past the first buffer ends the line's text; the rest of its line is passed over. A long last
    // line without its line break is read whole.
    std::string const head(10000, 'x');
    // The zero byte is added as a string of length 1, since a literal holding it would be taken as
    // empty. It lies at 10000, past the first 8192 bytes, so the search for it has to work in
    // later buffers too.
    XQFParser parser(Path(TextFile("a\n" + head + std::string(1, '\0') + std::string(20000, 'y') + "\nb\n" + std::string(20000, 'z'))));
    EXPECT_FALSE(parser.ParseFile());
    XQString line;
    ASSERT_TRUE(parser.ReadLine(&line));
    // The length has no room for a line break: the text stops at the zero byte, and the break
    // behind the skipped part is not added to it.
    EXPECT_EQ(line.Length(), 10000);
    EXPECT_EQ(line, XQString(head.c_str()));
    ASSERT_TRUE(parser.ReadLine(&line));
    EXPECT_EQ(line, XQString(L"b\n"));
    ASSERT_TRUE(parser.ReadLine(&line));
    EXPECT_EQ(line, XQString(std::string(20000, 'z').c_str()));
    EXPECT_EQ(parser.GetLineCount(), 4);
    ASSERT_TRUE(parser.ReadLine(&line));
    EXPECT_TRUE(line.IsEmpty());
}

TEST(XQFParserTest, WriterLinesAndFileHeaders)
{
    std::string const path = XqfTestFiles::TempPath("xqf-write");
    XQFParser parser;
    parser.SetOutputFile(Path(path));
    ASSERT_TRUE(parser.CreateOutputFile(false, false));
    ASSERT_TRUE(parser.WriteLine(XQString(L"")));
    // The percent sign in the argument must come out as it is, so the finished text may not be
    // used as a format a second time.
    ASSERT_TRUE(parser.WriteLineForm(L"%ls|%d", L"100%", 5));
    ASSERT_TRUE(parser.CloseOutputFile());
    // Closing twice is an error that is reported by the result, as no output file is open any
    // more.
    EXPECT_FALSE(parser.CloseOutputFile());
    EXPECT_EQ(XqfTestFiles::ReadBytes(path), "*XQF-1.00\n\n\n100%|5\n");

    // The same parser and path are used again. The comparison with the bare header shows that the
    // earlier text was replaced and not appended to.
    ASSERT_TRUE(parser.CreateOutputFile(true, true));
    ASSERT_TRUE(parser.CloseOutputFile());
    EXPECT_EQ(XqfTestFiles::ReadBytes(path), CompressedHeader());

    zrf::LogCaptureScope scope(XqfLogger(), 4);
    XQFParser blank;
    EXPECT_FALSE(blank.CreateOutputFile(false, false));
    EXPECT_TRUE(HasMessage(scope, "Output filename is blank"));
}

TEST(XQFParserTest, CompressedSectionsAboveFourKilobytes)
{
    std::string const path = XqfTestFiles::TempPath("xqf-section");
    XQFParser parser;
    parser.SetOutputFile(Path(path));
    ASSERT_TRUE(parser.CreateOutputFile(true, true));
    // The two lengths lie on both sides of the limit: 4096 bytes are stored plain, 4097 are
    // compressed. For each section the calls must run in the order start, write, finish, and then
    // the write to the file.
    for (int length : {4096, 4097})
    {
        std::string const bytes(static_cast<size_t>(length), 'a');
        ASSERT_TRUE(parser.StartWriteDataBlock(length));
        ASSERT_TRUE(parser.Write(reinterpret_cast<unsigned char const*>(bytes.data()), length));
        int stored = 0;
        ASSERT_TRUE(parser.FinishWriteDataBlock(&stored));
        if (length == 4096)
        {
            // A plain section takes its 4096 bytes and a size word of 4 in front.
            EXPECT_EQ(stored, 4100);
        }
        else
        {
            // A run of a single letter shrinks to very little, so a length near 4100 would mean
            // that the section was not compressed.
            EXPECT_LT(stored, 200);
        }
        ASSERT_TRUE(parser.WriteDataBlock());
    }
    ASSERT_TRUE(parser.CloseOutputFile());
    std::string const file = XqfTestFiles::ReadBytes(path);
    int32_t raw = 0;
    // The sections begin after the file header of 24 bytes. The word in front of a plain section
    // is -1; that of a compressed one gives the size before compression. The second section
    // follows 4100 bytes later.
    std::memcpy(&raw, file.data() + 24, 4);
    EXPECT_EQ(raw, -1);
    std::memcpy(&raw, file.data() + 24 + 4100, 4);
    EXPECT_EQ(raw, 4097);
}

TEST(XQFParserTest, BinaryScanSkipsUnknownKindsAndJoinsFiles)
{
    std::string const nodes = Words({1001, 2, 16, 12, 0, 1}) + Float(4) + Float(5) + Float(6) + Words({XQF_END_OF_BLOCK});
    // The header size of 12 covers the words 12, 8 and 77, and the data size of 8 covers 1 and 2.
    // Those two sizes are enough to step over a block whose kind is not known.
    std::string const unknownKind = Words({1200, 9, 12, 8, 77, 1, 2, XQF_END_OF_BLOCK});
    std::string const path = XqfTestFiles::TempPath("xqf-joined");
    // A second file header between the blocks is accepted, so files joined end to end read as one.
    // The last block has no nodes and no data and still counts.
    ASSERT_TRUE(XqfTestFiles::WriteBytes(path, BinaryHeader() + unknownKind + nodes + BinaryHeader() +
                                                   Words({1001, 3, 16, 0, 0, 0, XQF_END_OF_BLOCK})));
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    XQFParser parser(Path(path));
    ASSERT_TRUE(parser.ParseFile());
    EXPECT_EQ(parser.GetNumBlocks(XQF_NODES), 2);
    EXPECT_TRUE(HasMessage(scope, "An unknown block was found in the file.\nBlock Type: 1200, ID: 9."));

    std::string const zero = XqfTestFiles::TempPath("xqf-zero");
    // A zero word where a block should begin fails the parse, even though a valid block came
    // before it.
    ASSERT_TRUE(XqfTestFiles::WriteBytes(zero, BinaryHeader() + nodes + Words({0})));
    XQFParser stopped(Path(zero));
    EXPECT_FALSE(stopped.ParseFile());

    std::string const illegal = XqfTestFiles::TempPath("xqf-illegal");
    ASSERT_TRUE(XqfTestFiles::WriteBytes(illegal, BinaryHeader() + Words({1501, 1})));
    XQFParser refused(Path(illegal));
    EXPECT_FALSE(refused.ParseFile());
    EXPECT_TRUE(HasMessage(scope, "Illegal block type found: 1501. Legal range: 1001 - 1500"));
}

TEST(XQFParserTest, UntrustedSizesFailCleanly)
{
    // The sizes are wrong in one place per case, and the message tells which check caught it. In
    // the case of the node count, 2000000000 nodes of 12 bytes would need 24000000000 bytes, which
    // a product in 32 bits cannot hold.
    struct
    {
        std::string file;
        char const* message;
    } const cases[] = {
        // Header size below 8 and above 1024.
        {BinaryHeader() + Words({1001, 1, 4, 0, XQF_END_OF_BLOCK}), "Illegal header size found.\nBlock Type: *NODES. ID: 1"},
        {BinaryHeader() + Words({1001, 1, 1025, 0, XQF_END_OF_BLOCK}), "Illegal header size found.\nBlock Type: *NODES. ID: 1"},
        // A data section larger than the file, and a negative one.
        {BinaryHeader() + Words({1001, 1, 16, 1 << 30, 0, 1, XQF_END_OF_BLOCK}),
         "Illegal data section size found.\nBlock Type: *NODES. ID: 1"},
        {BinaryHeader() + Words({1001, 1, 16, -8, 0, 0, XQF_END_OF_BLOCK}),
         "Illegal data section size found.\nBlock Type: *NODES. ID: 1"},
        // A node count the section cannot hold.
        {BinaryHeader() + Words({1001, 1, 16, 12, 0, 2000000000, 0, 0, 0, XQF_END_OF_BLOCK}),
         "The node count exceeds the data section.\nBlock Type: *NODES. ID: 1"},
        // An unknown kind whose sizes run past the file.
        {BinaryHeader() + Words({1300, 1, 16, 1 << 30, XQF_END_OF_BLOCK}),
         "Unknown block.\nType: 1300, ID: 1. End marker found: 0. Filepos: 32"},
    };
    for (auto const& c : cases)
    {
        std::string const path = XqfTestFiles::TempPath("xqf-bad");
        ASSERT_TRUE(XqfTestFiles::WriteBytes(path, c.file));
        // A new capture for each case keeps a message of an earlier case from satisfying the
        // check.
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        XQFParser parser(Path(path));
        EXPECT_FALSE(parser.ParseFile()) << c.message;
        EXPECT_TRUE(HasMessage(scope, c.message)) << c.message;
    }
}

TEST(XQFParserTest, CompressedSectionMustInflateToItsRawSize)
{
    // A node block whose section is stored compressed: take one written by the writer and change the
    // raw-size word to a smaller, a larger and a huge value.
    std::string const path = XqfTestFiles::TempPath("xqf-raw");
    ASSERT_TRUE(XqfTestFiles::WriteHexGrid(path, 8, XqfTestFiles::COMPRESSED));
    std::string const good = XqfTestFiles::ReadBytes(path);
    // File header (24 bytes), block IDs (8), node header (16): the raw-size word follows.
    size_t const rawOffset = 24 + 8 + 16;
    int32_t raw = 0;
    std::memcpy(&raw, good.data() + rawOffset, 4);
    // The grid of 8 cells along an edge has 9 nodes along it, so 9 * 9 * 9 = 729 nodes of 16
    // bytes, 11664 in all. That is above 4096, so the section is compressed.
    ASSERT_EQ(raw, 729 * 16);
    // -1 is not among the wrong values because it is the mark of a section stored plain.
    for (int32_t wrong : {raw - 1, raw + 1, 0x7FFFFFF0, -5})
    {
        std::string bad = good;
        std::memcpy(&bad[rawOffset], &wrong, 4);
        ASSERT_TRUE(XqfTestFiles::WriteBytes(path, bad));
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        XQFParser parser(Path(path));
        // The scan does not inflate the section, so the file still parses; the wrong size comes to
        // light in ReadBlock.
        ASSERT_TRUE(parser.ParseFile());
        XQFBlock* nodes = parser.GetBlock(XQF_NODES, 1);
        ASSERT_NE(nodes, nullptr);
        EXPECT_FALSE(nodes->ReadBlock()) << wrong;
        EXPECT_TRUE(HasMessage(scope, "Error reading data section of a block into memory")) << wrong;
    }
}

TEST(XQFParserTest, UnknownBlocksRememberPositionAndSize)
{
    std::string const settings = Words({1018, 5, 20, 100, 0, 0, 0}) + std::string(100, '\x01') + Words({XQF_END_OF_BLOCK});
    std::string const nodes = Words({1001, 2, 16, 12, 0, 1}) + Float(7) + Float(8) + Float(9) + Words({XQF_END_OF_BLOCK});
    std::string const path = XqfTestFiles::TempPath("xqf-unknown");
    ASSERT_TRUE(XqfTestFiles::WriteBytes(path, BinaryHeader() + settings + nodes));
    XQFParser parser(Path(path));
    ASSERT_TRUE(parser.ParseFile());
    auto* unknown = static_cast<XQFUnknownBlock*>(parser.GetUnknownBlock(XQF_SETTINGS, 1002));
    ASSERT_NE(unknown, nullptr);
    // The size covers the block's header of 20 bytes and its 100 bytes of data.
    EXPECT_EQ(unknown->GetSize(), 120);
    EXPECT_TRUE(unknown->ReadBlock());
    EXPECT_FALSE(unknown->WriteBlock());

    // A block of another class parses again from a block's start.
    XQFNodeBlock copy(&parser, 9);
    // The copy was made with ID 9 but takes its data from block 2, read again from the position
    // that block remembers.
    ASSERT_TRUE(copy.Clone(parser.GetBlock(XQF_NODES, 2)));
    ASSERT_TRUE(copy.ReadBlock());
    EXPECT_EQ(copy.GetNodes()->GetAt(0), XQVector(7, 8, 9));
}

