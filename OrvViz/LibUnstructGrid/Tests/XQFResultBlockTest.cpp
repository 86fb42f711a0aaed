/*
 * Checks how result blocks and position result blocks are parsed, loaded, filled and written,
 * using small text and binary inputs built in place. Most tests take one path: ParseText or
 * ParseBinary returns a parser or null, Find fetches a typed block from it, a read call loads the
 * values, and the getters are compared. Parsing alone does not load values, so they are inspected
 * only after a successful read. Where a log message is matched, a capture is opened before the
 * call that should log it.
 */
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Tests/XqfResultTestSupport.h"
#include "LibUnstructGrid/Xqf/XQFPositionResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

using namespace XQFTestSupport;
using namespace XqfResultTestSupport;

TEST(XQFResultBlockTest, TextOptionErrors)
{
    // Each case is a complete small block with one faulty option line. %PER_POLYGON_NODE appears
    // twice because a missing "#ID" is reported ahead of the missing support for that mapping. The
    // lower-case %per_node is unknown, so option names are case-sensitive here.
    struct
    {
        char const* block;
        char const* message;
    } const cases[] = {
        {"*RESULTS 1\n%DIMENSION 2\n%PER_NODE #1\n1 2\n", "Wrong number of dimensions. Only 1 and 3 accepted"},
        {"*RESULTS 1\n%PER_ELEMENT 3\n1\n", "No node block ID specified in %PER_ELEMENT. Missing #ID."},
        {"*RESULTS 1\n%per_node #1\n1\n", "Unknown Identifier found in block."},
        {"*RESULTS 1\n%PER_POLYGON_NODE #1\n1\n", "Resultsmapping %PER_POLYGON_NODE is not implemented."},
        {"*RESULTS 1\n%PER_POLYGON_NODE\n1\n", "No node block ID specified in %PER_POLYGON_NODE. Missing #ID."},
        {"*RESULTS 1\n%PER_FACE #1\n1\n", "%PER_FACE results not supported."},
        {"*RESULTS 1\n%PER_ELEMENT_FACE_NODE #1\n1\n", "%PER_ELEMENT_FACE_NODE results not supported."},
    };
    for (auto const& c : cases)
    {
        // The capture lives for one pass of the loop, so a message logged by an earlier case
        // cannot satisfy a later one.
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        EXPECT_EQ(ParseText(c.block), nullptr) << c.block;
        EXPECT_TRUE(HasMessageStartingWith(scope, c.message)) << c.block;
    }

    // The per-line word counts are checked only when fast parsing is off.
    std::string const shortLine = "*RESULTS 1\n%WITH_ID\n%DIMENSION 3\n%PER_NODE #1\n5 1 2\n";
    // An ID and three components make four words, but "5 1 2" has three. The second argument turns
    // fast parsing on, and the same text is accepted with true and refused with false.
    EXPECT_NE(ParseText(shortLine, true), nullptr);
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    EXPECT_EQ(ParseText(shortLine, false), nullptr);
    EXPECT_TRUE(HasMessageStartingWith(scope, "Error in results values. \nEach line must contain #dim + 1 values"));
}

// Takes one block through parsing, a refused read, an unmapped read, a release and a second read.
// The size follows the loaded values, so it is 0 before the first successful read and 0 again
// after FreeBlock.
TEST(XQFResultBlockTest, TextValuesIDsAndMapping)
{
    // Element block 3 is not in the file: the values are refused as values of its elements, and read by what
    // their own section holds.
    auto parser = ParseText("*RESULTS 4\n%WITH_ID\n%PER_ELEMENT #3\n30 1.5\n10 2.5\n20\n");
    ASSERT_NE(parser, nullptr);
    auto* block = Find<XQFResultBlock>(*parser, XQF_RESULTS, 4);
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->WithID());
    EXPECT_EQ(block->GetSize(), 0);
    {
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        // The refused read leaves the block empty but usable: ReadUnmappedBlock below loads the
        // same block without any reset in between.
        EXPECT_FALSE(block->ReadBlock());
        EXPECT_TRUE(HasMessageStartingWith(scope, "Results block maps to block 3, which the file does not hold or cannot read"));
        EXPECT_EQ(block->GetSize(), 0);
    }
    ASSERT_TRUE(block->ReadUnmappedBlock());
    EXPECT_EQ(block->GetNumResults(), 3);
    EXPECT_EQ(block->GetMappingType(), XQF_RESULT_PER_ELEMENT);
    // The ID is returned only for the mapping type the block really has. Asking this per-element
    // block for its node block gives -1.
    EXPECT_EQ(block->GetMapToBlockID(XQF_RESULT_PER_ELEMENT), 3);
    EXPECT_EQ(block->GetMapToBlockID(XQF_RESULT_PER_NODE), -1);
    // A line with the ID alone leaves the value undefined.
    EXPECT_EQ(block->GetScalarResults()->GetAt(2), FLT_MAX);
    // The IDs stand in file order 30, 10, 20, which is not sorted, and GetIndex must return the
    // place in that order: 20 gives 2 and 30 gives 0. ID 25 is on no line, so it gives -1.
    EXPECT_EQ(block->GetIndex(20), 2);
    EXPECT_EQ(block->GetIndex(30), 0);
    EXPECT_EQ(block->GetIndex(25), -1);

    // Releasing drops the values but keeps what parsing found out, such as the ID flag, so the
    // block can be loaded again.
    block->FreeBlock();
    EXPECT_EQ(block->GetSize(), 0);
    EXPECT_TRUE(block->WithID());
    ASSERT_TRUE(block->ReadUnmappedBlock());
    EXPECT_EQ(block->GetScalarResults()->GetAt(1), 2.5f);
}

// A block without a mapping option has the map ID -1. ReadBlock, VerifyBlock and WriteBlock each
// need a target block and fail, while ReadUnmappedBlock needs none. One capture serves the whole
// test because the three messages differ.
TEST(XQFResultBlockTest, WithoutMappingVerificationAndWritingFail)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    auto parser = ParseText("*RESULTS 2\n1\n2\n");
    ASSERT_NE(parser, nullptr);
    auto* block = Find<XQFResultBlock>(*parser, XQF_RESULTS, 2);
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(block->ReadBlock());
    EXPECT_TRUE(HasMessageStartingWith(scope, "Results block maps to block -1, which the file does not hold or cannot read"));
    ASSERT_TRUE(block->ReadUnmappedBlock());
    // The message speaks of a node block, so a block that names no mapping is verified as if its
    // values were per node.
    EXPECT_FALSE(block->VerifyBlock());
    EXPECT_TRUE(HasMessageStartingWith(scope, "Node block (*NODES) with id = -1 not found in file"));
    EXPECT_FALSE(block->WriteBlock());
    EXPECT_TRUE(HasMessageStartingWith(scope, "No map to block ID (node or element) specified."));
    // Values without IDs count from ID 1.
    EXPECT_EQ(block->GetIndex(1), 0);
    EXPECT_EQ(block->GetIndex(2), 1);
    EXPECT_EQ(block->GetIndex(3), -1);
}

TEST(XQFResultBlockTest, BinaryHeaderFlagsAndSizes)
{
    // Header of 32 bytes (4 unknown bytes), with-ID flag 2 (no IDs), two vectors.
    std::string const vectors = Words({1009, 6, 32, 24, 3, 1, 0, 2, 2, 77}) + Float(1) + Float(2) + Float(3) + Float(4) +
                                Float(5) + Float(6) + Words({XQF_END_OF_BLOCK});
    // The header size counts its own word: the eight words from 32 to 77 make 32 bytes. The data
    // size of 24 bytes is the six floats, two vectors of three components.
    auto parser = ParseBinary(vectors);
    ASSERT_NE(parser, nullptr);
    auto* block = Find<XQFResultBlock>(*parser, XQF_RESULTS, 6);
    // The pointer is tested first, so a block that was not found fails the assertion instead of
    // being dereferenced.
    ASSERT_TRUE(block && block->ReadUnmappedBlock());
    EXPECT_FALSE(block->WithID());
    EXPECT_EQ(block->GetDimension(), 3);
    // This also shows that the extra header word 77 is passed over. Were it taken as data, the
    // floats would shift by one place and the second vector would not be 4, 5, 6.
    EXPECT_EQ(block->GetVectorResults()->GetAt(1), XQVector(4, 5, 6));

    // The seven words written make a header of 28 bytes, so 27 is one byte short and 1025 runs far
    // past the block. Either message will do, since a wrong size may be noticed at the header or
    // only at the end marker.
    for (int headerSize : {27, 1025})
    {
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        std::string const bad = Words({1009, 6, headerSize, 4, 1, 1, 0, 0, 1}) + Float(1) + Words({XQF_END_OF_BLOCK});
        EXPECT_EQ(ParseBinary(bad), nullptr) << headerSize;
        EXPECT_TRUE(HasMessageStartingWith(scope, "Illegal header size found.") ||
                    HasMessageStartingWith(scope, "End of block marker not found at expected position."))
            << headerSize;
    }
}

// The first two cases are result blocks with 4 bytes of data, the other two position result blocks
// with 16. At 4 bytes a value, a count of 2000000000 means 8000000000 bytes, which would wrap to a
// negative number in 32-bit arithmetic, so the size comparison needs a wider type.
TEST(XQFResultBlockTest, BadBinaryCountsAreRefused)
{
    // Negative counts and counts beyond the data section never allocate.
    std::string const cases[] = {
        Words({1009, 1, 28, 4, 1, 1, 0, 0, -5}) + Float(1) + Words({XQF_END_OF_BLOCK}),
        Words({1009, 1, 28, 4, 1, 1, 0, 0, 2000000000}) + Float(1) + Words({XQF_END_OF_BLOCK}),
        Words({1023, 1, 52, 16, 1, 1, 1, 0, 1, 1, -1, 255, 255, 255}) + Float(1) + Float(0) + Float(0) + Float(0) +
            Float(0) + Words({XQF_END_OF_BLOCK}),
        Words({1023, 1, 52, 16, 1, 1, 1, 0, 1, 1, 1000000000, 255, 255, 255}) + Float(1) + Float(0) + Float(0) +
            Float(0) + Float(0) + Words({XQF_END_OF_BLOCK}),
    };
    for (std::string const& bytes : cases)
    {
        EXPECT_EQ(ParseBinary(bytes), nullptr);
    }
    // In a compressed file the count is checked against the inflated section when the block is read.
    std::string const compressed =
        Words({1009, 1, 28, 8, 1, 1, 0, 0, 100000000, -1}) + Float(1) + Words({XQF_END_OF_BLOCK});
    // Here the parser is not null, unlike in the cases above: the count of 100000000 passes
    // parsing, and the refusal comes with the read, which must leave the block empty.
    auto parser = ParseBinary(compressed, true);
    ASSERT_NE(parser, nullptr);
    auto* block = Find<XQFResultBlock>(*parser, XQF_RESULTS, 1);
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(block->ReadBlock());
    EXPECT_EQ(block->GetSize(), 0);
}

// Fills blocks in memory, with no parser behind them. AddResult appends until the allocated number
// is reached, SetResult overwrites an existing place, and SetResults takes a whole array at once.
TEST(XQFResultBlockTest, FillingForWriting)
{
    XQFResultBlock block(nullptr, 1);
    block.Allocate(2, true, false);
    EXPECT_TRUE(block.AddResult(1.0f, 30));
    EXPECT_TRUE(block.AddResult(2.0f, 10));
    // Allocate made room for two values and both are taken, so a third is refused rather than
    // growing the block.
    EXPECT_FALSE(block.AddResult(3.0f, 20));
    EXPECT_FALSE(block.AddResult(XQVector(1, 2, 3), 5));
    EXPECT_FALSE(block.SetResults(XQVectorArray(), nullptr));
    // None of the refused calls above changed the count.
    EXPECT_EQ(block.GetNumResults(), 2);
    // Index 1 held value 2 with ID 10 and now holds 5 with ID 40. With two values the valid
    // indices are 0 and 1, so -1 and 2 are refused below.
    EXPECT_TRUE(block.SetResult(1, 5.0f, 40));
    EXPECT_FALSE(block.SetResult(-1, 5.0f, -1));
    EXPECT_FALSE(block.SetResult(2, 5.0f, -1));
    // IDs set in memory are indexed on first use.
    EXPECT_EQ(block.GetIndex(40), 1);
    EXPECT_EQ(block.GetIndex(30), 0);

    XQFResultBlock vectors(nullptr, 2);
    // The dimension comes before SetResults, because it decides how many raw floats make one
    // result.
    vectors.SetDimension(3);
    float const xyz[6] = {1, 2, 3, 4, 5, 6};
    // The count is in vectors, not floats: 2 covers all six numbers of the array. A count of 0 is
    // refused.
    EXPECT_FALSE(vectors.SetResults(xyz, 0, nullptr));
    EXPECT_TRUE(vectors.SetResults(xyz, 2, nullptr));
    EXPECT_EQ(vectors.GetVectorResults()->GetAt(1), XQVector(4, 5, 6));
}

TEST(XQFResultBlockTest, DoublesBeyondTheFloatRangeAreWrittenAsUndefinedFloats)
{
    // Vectors held as doubles: the undefined one (the largest double) and one beyond the float range in a single
    // component. Every form stores the largest float of the sign there, which reads back as undefined.
    XQVectorArray vectors;
    vectors.AddGrow(XQVector(DBL_MAX, DBL_MAX, DBL_MAX));
    vectors.AddGrow(XQVector(-1e300, 1.5, 0));
    // The same two vectors go through each file form, so that the text, binary and compressed
    // writers are held to the same conversion rule.
    for (XqfTestFiles::Format format : {XqfTestFiles::TEXT, XqfTestFiles::BINARY, XqfTestFiles::COMPRESSED})
    {
        std::string const path = XqfTestFiles::TempPath("xqf-undefined-vectors");
        ASSERT_TRUE(XqfTestFiles::WriteFile(path, format, false, [&](XQFParser& parser) {
            auto* block = new XQFResultBlock(&parser, 1);
            block->SetDimension(3);
            block->SetMappingType(XQF_RESULT_PER_NODE);
            block->SetMapToBlockID(1);
            // The && keeps a block whose values were refused from being written, and the lambda
            // passes either failure on to WriteFile.
            return block->SetResults(vectors, nullptr) && XqfTestFiles::AddAndWrite(parser, block);
        })) << format;
        // A new parser reads the file back, so the values compared below come from the file and
        // not from the block that was written.
        XQFParser parser{XQString(path.c_str())};
        ASSERT_TRUE(parser.ParseFile()) << format;
        auto* block = static_cast<XQFResultBlock*>(parser.GetBlock(XQF_RESULTS, 1));
        ASSERT_NE(block, nullptr);
        ASSERT_TRUE(block->ReadUnmappedBlock()) << format;
        XQVectorArray const& read = *block->GetVectorResults();
        ASSERT_EQ(read.GetNumItems(), 2) << format;
        // Finite: the stored marker, not an infinity of a conversion out of range.
        for (double value : {read[0].x, read[0].z, -read[1].x})
        {
            EXPECT_GE(value, 2.99e38) << format;
            EXPECT_LE(value, FLT_MAX) << format;
        }
        // A component within range keeps its value although its neighbour was replaced. 1.5 is
        // exact as a float, so plain equality holds.
        EXPECT_EQ(read[1].y, 1.5) << format;
    }
}

TEST(XQFPositionResultBlockTest, TextOptions)
{
    // The capture opens before the parse because this parse succeeds and still logs a message.
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    auto parser = ParseText("*POSITIONRESULTS 1\n%MAPTO_ELEMENTS #4\n%SCALINGFACTOR 2 3\n%VECTORCOLOR 0 128\n"
                            "%SHINY\n0 0 0 1\n");
    ASSERT_NE(parser, nullptr);
    // %SHINY is logged and skipped, and the block survives. In a *RESULTS block an unknown option
    // makes the whole parse fail.
    EXPECT_TRUE(HasMessage(scope, "Unknown identifier found in block."));
    auto* block = Find<XQFPositionResultBlock>(*parser, XQF_POSITIONRESULTS, 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetMapToBlockType(), 1);
    EXPECT_EQ(block->GetMapToBlockID(), 4);
    // %SCALINGFACTOR is given two numbers, and the factor is then 0, not 2.
    EXPECT_EQ(block->GetScalingFactor(), 0.0f);
    // Only two colour components are given, so the third stays at 255.
    EXPECT_EQ(block->GetVectorColor(), XQByteColor(0, 128, 255));
    // The data line is counted while parsing, so this size is known before any read, unlike that
    // of a *RESULTS block.
    EXPECT_EQ(block->GetSize(), 1);

    EXPECT_EQ(ParseText("*POSITIONRESULTS 1\n%MAPTO_ELEMENTS 4\n0 0 0 1\n"), nullptr);
    EXPECT_TRUE(HasMessageStartingWith(scope, "No element block ID specified in %MAPTO_ELEMENTS. Missing #ID."));

    // The name lookup ignores case but wants the full name: "ARROW" alone matches nothing and
    // gives 999.
    EXPECT_EQ(XQFPositionResultBlock::GetVectorTypeFromString(XQString(L"double_arrow")), XQ_VECTOR_DOUBLE_ARROW);
    EXPECT_EQ(XQFPositionResultBlock::GetVectorTypeFromString(XQString(L"ARROW")), 999);
    EXPECT_EQ(XQFPositionResultBlock::GetVectorTypeAsString(XQ_VECTOR_SYMMETRIC_LINE), XQString(L"SYMMETRIC_LINE"));
}

TEST(XQFPositionResultBlockTest, VectorTypesAndSkippedLines)
{
    // The arrow style may be given by name or code; a vector line with it passes the word-count check.
    std::string const head = "*POSITIONRESULTS 1\n%DIMENSION 3\n%MAPTO_ELEMENTS #2\n%MAP_ID\n"
                             "5 0 0 0 1 0 0\n5 0 0 0 1 0 0 3\n6 1 1 1 0 1 0 reverse_arrow\n";
    std::string const model = "*NODES 1\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n*ELEMENTS 2\n%NODES #1\n%QUADS\n1 2 3 4\n";
    // With an ID, three coordinates and three components a line has seven words, and the style is
    // an optional eighth. The model supplies element block 2 for this parse with the word counts
    // checked.
    EXPECT_NE(ParseText(model + head, false), nullptr);
    auto parser = ParseText(head + "7 1 1\n8 2 2 2 0 0 1\n");
    ASSERT_NE(parser, nullptr);
    auto* block = Find<XQFPositionResultBlock>(*parser, XQF_POSITIONRESULTS, 1);
    ASSERT_NE(block, nullptr);
    // Parsing counts all five data lines, including "7 1 1", which is too short to be an item.
    EXPECT_EQ(block->GetSize(), 5);
    // Items with IDs belong to an element block, which this file lacks.
    EXPECT_FALSE(block->VerifyBlock());
    ASSERT_TRUE(block->ReadBlock());
    // The short line is skipped: four items stored, and the arrays hold exactly those.
    EXPECT_EQ(block->GetSize(), 4);
    EXPECT_EQ(block->GetPositions()->GetNumItems(), 4);
    EXPECT_EQ(block->GetItemIDs()->GetNumItems(), 4);
    EXPECT_EQ(block->GetVectorTypes()->GetNumItems(), 4);
    // The second line gives its style as code 3 and the third by a lower-case name. The lines
    // without an eighth word get the normal arrow.
    int const types[4] = {XQ_VECTOR_NORMAL_ARROW, XQ_VECTOR_DOUBLE_ARROW, XQ_VECTOR_REVERSE_ARROW, XQ_VECTOR_NORMAL_ARROW};
    int const ids[4] = {5, 5, 6, 8};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(block->GetVectorTypes()->GetAt(i), types[i]) << i;
        EXPECT_EQ(block->GetItemIDs()->GetAt(i), ids[i]) << i;
    }
    // The item after the skipped line moves up to index 3 in every array, so its ID 8, its style
    // and its vector still belong together.
    EXPECT_EQ(block->Get3DResults()->GetAt(3), XQVector(0, 0, 1));

    block->FreeBlock();
    // Releasing the items brings back the line count from parsing, so the size is 5 again and not
    // 4.
    EXPECT_EQ(block->GetSize(), 5);
}

TEST(XQFPositionResultBlockTest, BinaryFlagsAndColour)
{
    // Global positions 2 reads as off; a colour word of 300 keeps 44.
    std::string const bytes = Words({1023, 3, 52, 20, 1, 1, 2, 1, 2, 1, 1, 300, 0, 0}) + Float(0.5f) + Words({17}) +
                              Float(1) + Float(2) + Float(3) + Float(9) + Words({XQF_END_OF_BLOCK});
    // The 20 data bytes are one item of five words: the ID 17, the position 1, 2, 3 and the value
    // 9.
    auto parser = ParseBinary(bytes);
    ASSERT_NE(parser, nullptr);
    auto* block = Find<XQFPositionResultBlock>(*parser, XQF_POSITIONRESULTS, 3);
    ASSERT_TRUE(block && block->ReadBlock());
    EXPECT_FALSE(block->GetGlobalPositions());
    EXPECT_TRUE(block->GetGlobalResults());
    // 300 is 256 + 44, so only the low byte of the colour word survives.
    EXPECT_EQ(block->GetVectorColor(), XQByteColor(44, 0, 0));
    EXPECT_EQ(block->GetScalingFactor(), 0.5f);
    EXPECT_EQ(block->GetItemIDs()->GetAt(0), 17);
    EXPECT_EQ(block->GetPositions()->GetAt(0), XQVector(1, 2, 3));
    EXPECT_EQ(block->Get1DResults()->GetAt(0), 9.0f);
}

TEST(XQFPositionResultBlockTest, TextWriterForms)
{
    XQFParser parser;
    std::string const path = XqfTestFiles::TempPath("xqf-position-write");
    parser.SetOutputFile(XQString(path.c_str()));
    // The two flags ask for binary and for compressed output, so false for both gives plain text
    // that can be searched below.
    ASSERT_TRUE(parser.CreateOutputFile(false, false));
    auto* block = new XQFPositionResultBlock(&parser, 1);
    // The test takes its own reference, so the block stays valid up to the matching Release.
    block->AddRef();
    block->SetDimension(3);
    block->SetMapToBlockID(2);
    // Only item 1 is filled afterwards. Item 0 keeps its state from Allocate and is written as six
    // zeros.
    block->Allocate(2, false, true);
    block->SetPosition(1, XQVector(1, 2, 3));
    block->Set3DResult(1, XQVector(0, 0, 1), -1);
    block->SetVectorType(1, XQ_VECTOR_SYMMETRIC_ARROW);
    EXPECT_TRUE(block->WriteBlock());
    // This block has its map ID set but no items, and writing it must fail.
    XQFPositionResultBlock empty(&parser, 2);
    empty.SetMapToBlockID(2);
    EXPECT_FALSE(empty.WriteBlock());
    block->Release();
    // The file is closed before its bytes are read, so that buffered output has reached the disk.
    ASSERT_TRUE(parser.CloseOutputFile());
    std::string const text = XqfTestFiles::ReadBytes(path);
    // Scaling factor 1 is not written; the normal arrow has no name on its line.
    EXPECT_EQ(text.find("%SCALINGFACTOR"), std::string::npos);
    EXPECT_NE(text.find("%VECTORCOLOR 255 255 255\n0 0 0 0 0 0\n1 2 3 0 0 1 SYMMERRIC_ARROW\n"), std::string::npos);
}
