/*
 * Checks how the step-based result blocks of an XQF file are parsed, read, looked up, written and
 * loaded through the database. Most tests feed a text snippet, or binary bytes put together by
 * StepRecord and BinaryBlock, to a parser, fetch a block by type and ID, call ReadBlock and then
 * compare its steps. Parsing and reading are separate stages, and the tests pin down which of them
 * refuses a given input: a failed parse yields a null parser, while a failed read leaves the
 * parser in place and ReadBlock returns false. Other tests write files of many steps and measure
 * the heap use and the inflated bytes of reading them back. Where a message is expected, the log
 * capture has to be opened before the call that logs it.
 */
#include "LibUnstructGrid/Base/XQCompress.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Data/XQDataFEMModel.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructGrid/Tests/XqfResultTestSupport.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/XqfReader/XQDataXQFInterface.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqDisplacementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqPositionResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqStateInfoBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqTransformationBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVectorBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVisibilityBlock.h"
#include "LibUnstructGrid/Xqf/XQFTransformationBlock.h"
#include "LibUnstructGrid/Xqf/XQFTransformationResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFViewpointBlock.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace XQFTestSupport;
using namespace XqfResultTestSupport;

namespace
{

// Copies the array into a vector so that gtest can compare whole ID lists by value and print both
// sides on a mismatch.
std::vector<int> IDs(XQIntArray const& array)
{
    return std::vector<int>(array.GetData(), array.GetData() + array.GetNumItems());
}

// A binary step record of a step block: number, name, time, ID count, [state number], IDs.
std::string StepRecord(int number, float time, std::vector<int> const& ids, bool withState, int state = -1)
{
    // The fixed part takes 4 + 80 + 4 + 4 = 92 bytes, or 96 with the state number. The ID count
    // comes from the list itself, so tests that need a wrong count build their records by hand
    // instead.
    std::string record = Words({number}) + C80("step") + Float(time) + Words({static_cast<int>(ids.size())});
    // The state number goes between the ID count and the IDs. Leaving it out gives the older
    // record form, and a reader that expected the other form would take the first ID for a state
    // number.
    if (withState)
    {
        record += Words({state});
    }
    for (int id : ids)
    {
        record += Words({id});
    }
    return record;
}

// A binary block: type ID, block ID, the header words (size and data size first) and the data.
std::string BinaryBlock(XQFBlockType type, int id, std::string const& headerFields, std::string const& data)
{
    // The header size counts its own word and the data size word, hence the 8, but not the type
    // and ID words in front. A name and one further word give 8 + 80 + 4 = 92, the older scalar
    // header.
    int const headerSize = 8 + static_cast<int>(headerFields.size());
    return Words({XQFBlockTypeToBinaryBlockTypeID(type), id, headerSize, static_cast<int>(data.size())}) + headerFields +
           data + Words({XQF_END_OF_BLOCK});
}

} // namespace

// The records are copied to and from files by layout, so a field added, dropped or padded
// differently changes what the following bytes mean. These sizes make such a change fail here
// first.
TEST(XQFRecordTest, LayoutsHaveTheirSizes)
{
    // Each header's default header size is the size of its own layout.
    EXPECT_EQ(XQFRecordSize<XQFGeometryHeader>(), XQFGeometryHeader().m_headerSize);
    EXPECT_EQ(XQFRecordSize<XQFScalarHeader>(), XQFScalarHeader().m_headerSize);
    // The vector header is compared with a fixed 104 and not with its own default header size,
    // unlike its neighbours. 104 is also what 8 + 80 + 4 * 4 gives for a name and four words.
    EXPECT_EQ(XQFRecordSize<XQFVectorHeader>(), 104);
    EXPECT_EQ(XQFRecordSize<XQFDisplacementHeader>(), XQFDisplacementHeader().m_headerSize);
    EXPECT_EQ(XQFRecordSize<XQFLumarqTransformationHeader>(), XQFLumarqTransformationHeader().m_headerSize);
    EXPECT_EQ(XQFRecordSize<XQFVisibilityHeader>(), XQFVisibilityHeader().m_headerSize);
    EXPECT_EQ(XQFRecordSize<XQFLumarqPositionResultHeader>(), XQFLumarqPositionResultHeader().m_headerSize);
    EXPECT_EQ(XQFRecordSize<XQFLumarqStateInfoHeader>(), XQFLumarqStateInfoHeader().m_headerSize);
    EXPECT_EQ(XQFRecordSize<XQFViewpointHeader>(), XQFViewpointHeader().m_headerSize);
    EXPECT_EQ(XQFRecordSize<XQFTransformationsHeader>(), XQFTransformationsHeader().m_headerSize);
    EXPECT_EQ(XQFRecordSize<XQFGeometrySubHeader>(), 112);
    // 96 bytes are number 4, name 80, time 4, ID count 4 and state number 4, as StepRecord writes
    // them with a state.
    EXPECT_EQ(XQFRecordSize<XQFScalarSubHeader>(), 96);
    EXPECT_EQ(XQFRecordSize<XQFVectorSubHeader>(), 96);
    EXPECT_EQ(XQFRecordSize<XQFDisplacementSubHeader>(), 96);
    EXPECT_EQ(XQFRecordSize<XQFLumarqTransformationSubHeader>(), 96);
    // Visibility and position result steps carry no state number, which makes them 4 bytes shorter
    // than the scalar steps. Step records for these two types must therefore be built without one.
    EXPECT_EQ(XQFRecordSize<XQFVisibilitySubHeader>(), 92);
    EXPECT_EQ(XQFRecordSize<XQFLumarqPositionResultSubHeader>(), 92);
    EXPECT_EQ(XQFRecordSize<XQFLumarqStateInfoSubHeader>(), XQFLumarqStateInfoSubHeader().m_recordSize);
    EXPECT_EQ(XQFRecordSize<XQFViewpointSubHeader>(), 88);
    // This record is 96 bytes as well but has no state number: after the time come two counts,
    // first the element matrices and then the face set matrices.
    EXPECT_EQ(XQFRecordSize<XQFTransformationsSubHeader>(), 96);
}

// The text form may leave out %STEP and %RESULT_ID. The first scalar block shows the defaults that
// then apply, the second one shows explicit values, and the displacement block shows a directive
// of its own kind.
TEST(XQFResultStepBlockTest, TextStepsAndDirectives)
{
    auto parser = ParseText("*LUMARQSCALAR 3\n%DESCRIPTION #3\n1, 4-6\n"
                            "*LUMARQSCALAR 4\n%STEP 5\n%RESULT_ID #7\n2\n"
                            "*LUMARQDISPLACEMENT 1\n%DESCRIPTION #3\n%ABSOLUTE\n1\n");
    ASSERT_NE(parser, nullptr);
    auto* plain = Find<XQFLumarqScalarBlock>(*parser, XQF_LUMARQSCALAR, 3);
    ASSERT_TRUE(plain && plain->ReadBlock());
    ASSERT_EQ(plain->GetNumSteps(), 1);
    // Data without a %STEP line go into an implied step 1. The line "1, 4-6" mixes a single ID
    // with an inclusive range and expands to 1, 4, 5, 6.
    EXPECT_EQ(plain->GetStep(0)->m_stepNumber, 1);
    EXPECT_EQ(IDs(plain->GetStep(0)->m_resultBlockIDs), (std::vector<int>{1, 4, 5, 6}));
    // A description of the form #3 refers to a block, so it sets the description block ID and
    // leaves the description text empty.
    EXPECT_EQ(plain->GetDescriptionBlockID(), 3);
    EXPECT_TRUE(plain->GetDescription().IsEmpty());
    // Without %RESULT_ID the getter falls back to the block's own ID, 3 here, while the block info
    // still shows the stored value of -1.
    EXPECT_EQ(plain->GetResultID(), 3);
    EXPECT_NE(std::wstring(~plain->GetBlockInfo()).find(L"ResultID: -1"), std::wstring::npos);

    auto* renumbered = Find<XQFLumarqScalarBlock>(*parser, XQF_LUMARQSCALAR, 4);
    ASSERT_TRUE(renumbered && renumbered->ReadBlock());
    ASSERT_EQ(renumbered->GetNumSteps(), 1);
    EXPECT_EQ(renumbered->GetStep(0)->m_stepNumber, 5);
    EXPECT_EQ(renumbered->GetStep(0)->m_stateNumber, 5);
    EXPECT_EQ(renumbered->GetResultID(), 7);
    // The lookup functions take the step number minus one. Argument 3 asks for step 4, which lies
    // before the first step 5 and gives -1; argument 4 asks for step 5 and finds its one ID.
    EXPECT_EQ(renumbered->GetNumResultBlocks(3), -1);
    EXPECT_EQ(renumbered->GetNumResultBlocks(4), 1);

    auto* displacement = Find<XQFLumarqDisplacementBlock>(*parser, XQF_LUMARQDISPLACEMENT, 1);
    ASSERT_NE(displacement, nullptr);
    EXPECT_TRUE(displacement->GetDescription().IsEmpty());
    EXPECT_FALSE(displacement->GetRelativeDisplacementResults());

    zrf::LogCaptureScope scope(XqfLogger(), 4);
    // A directive the block type does not accept fails the whole parse, not just the block, so
    // there is no parser to look at and the log holds the reason.
    EXPECT_EQ(ParseText("*LUMARQDISPLACEMENT 1\n%SECTION_ID #2\n1\n"), nullptr);
    EXPECT_TRUE(HasMessageStartingWith(scope, "Illegal directive found."));
}

// The same step lines go into a scalar and a vector block because the two types treat a repeated
// step number differently.
TEST(XQFResultStepBlockTest, DuplicateAndDescendingStepNumbers)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    std::string const steps = "%STEP 3\n1\n%STEP 3\n2\n%STEP 4\n3\n";
    auto parser = ParseText("*LUMARQSCALAR 1\n" + steps + "*LUMARQVECTOR 1\n" + steps +
                            "*LUMARQSCALAR 2\n%STEP 5\n1\n%STEP 2\n%STEPNAME \"second\"\n2\n");
    ASSERT_NE(parser, nullptr);
    EXPECT_TRUE(HasMessage(scope, "Step already defined"));

    // The scalar block drops the duplicate and its data; the vector block keeps both.
    auto* scalar = Find<XQFLumarqScalarBlock>(*parser, XQF_LUMARQSCALAR, 1);
    ASSERT_TRUE(scalar && scalar->ReadBlock());
    // Of the steps 3, 3, 4 the scalar block keeps the first 3 and the 4. ID 2 followed the refused
    // step line and must vanish with it; if it were added to the step before, the first list would
    // be 1, 2.
    ASSERT_EQ(scalar->GetNumSteps(), 2);
    EXPECT_EQ(IDs(scalar->GetStep(0)->m_resultBlockIDs), std::vector<int>{1});
    EXPECT_EQ(IDs(scalar->GetStep(1)->m_resultBlockIDs), std::vector<int>{3});
    auto* vector = Find<XQFLumarqVectorBlock>(*parser, XQF_LUMARQVECTOR, 1);
    ASSERT_TRUE(vector && vector->ReadBlock());
    // The vector block ends up with the steps 3, 3, 4, so step numbers are not unique in it and
    // position 1 is the second step 3.
    ASSERT_EQ(vector->GetNumSteps(), 3);
    EXPECT_EQ(vector->GetStep(1)->m_stepNumber, 3);

    // Steps are kept in ascending order; each step still gets the data that follow its own line.
    auto* descending = Find<XQFLumarqScalarBlock>(*parser, XQF_LUMARQSCALAR, 2);
    ASSERT_TRUE(descending && descending->ReadBlock());
    ASSERT_EQ(descending->GetNumSteps(), 2);
    // The text gives step 5 and then step 2, but position 0 holds step 2 afterwards. Data and name
    // must be tied to the step and not to its position at parse time, or the IDs 1 and 2 would be
    // swapped.
    EXPECT_EQ(descending->GetStep(0)->m_stepNumber, 2);
    EXPECT_EQ(IDs(descending->GetStep(0)->m_resultBlockIDs), std::vector<int>{2});
    EXPECT_EQ(descending->GetStep(0)->m_name, XQString(L"second"));
    EXPECT_EQ(IDs(descending->GetStep(1)->m_resultBlockIDs), std::vector<int>{1});

    // FreeBlock drops the IDs only; a new read loads the same.
    descending->FreeBlock();
    // After FreeBlock the step itself is still known, so the count for step 2 is 0 and not the -1
    // that stands for no step.
    EXPECT_EQ(descending->GetNumResultBlocks(1), 0);
    ASSERT_TRUE(descending->ReadBlock());
    EXPECT_EQ(descending->GetResultBlockID(1, 0), 2);
}

TEST(XQFResultStepBlockTest, BinaryOlderHeadersAndStepOrder)
{
    // A 92-byte scalar header: no result ID, no section, step records without state numbers, stored 5, 1.
    std::string const old = BinaryBlock(XQF_LUMARQSCALAR, 1, C80("Old") + Words({2}),
                                        StepRecord(5, 1.0f, {7}, false) + StepRecord(1, 0.0f, {8, 9}, false));
    auto parser = ParseBinary(old);
    ASSERT_NE(parser, nullptr);
    // With nothing stored for them, the result ID falls back to the block ID 1, the section to -1
    // and the state number to the step number 5.
    auto* scalar = Find<XQFLumarqScalarBlock>(*parser, XQF_LUMARQSCALAR, 1);
    ASSERT_TRUE(scalar && scalar->ReadBlock());
    EXPECT_EQ(scalar->GetName(), XQString(L"Old"));
    EXPECT_EQ(scalar->GetResultID(), 1);
    EXPECT_EQ(scalar->GetResultSection(), -1);
    // Binary steps stay in the order of the file, unlike the text steps above that are sorted:
    // step 5 remains at position 0.
    EXPECT_EQ(scalar->GetStep(0)->m_stepNumber, 5);
    EXPECT_EQ(scalar->GetStep(0)->m_stateNumber, 5);
    // Not ascending: only exact step numbers are in force.
    EXPECT_EQ(scalar->GetResultBlockID(4, 0), 7);
    // Arguments 4 and 0 mean steps 5 and 1, and the second ID of step 1 is 9. Step 2 is not in the
    // file and gives -1, although a lower step 1 exists.
    EXPECT_EQ(scalar->GetResultBlockID(0, 1), 9);
    EXPECT_EQ(scalar->GetNumResultBlocks(1), -1);

    // Displacement headers of 100 bytes keep the defaults; 108 bytes with a relative flag of 2 is on.
    std::string const shortHeader =
        BinaryBlock(XQF_LUMARQDISPLACEMENT, 1, C80("D") + Words({1, 9, 1}), StepRecord(1, 0.0f, {1}, true, -1));
    // The full header has 8 + 80 + 12 + 4 + 4 = 108 bytes: the 100 bytes of the short one followed
    // by the scale factor and the relative flag. The header size tells the reader whether these
    // two are there.
    std::string const fullHeader = BinaryBlock(XQF_LUMARQDISPLACEMENT, 2, C80("D") + Words({1, 9, 1}) + Float(3.0f) + Words({2}),
                                               StepRecord(1, 0.0f, {1}, true, 4));
    parser = ParseBinary(shortHeader + fullHeader);
    ASSERT_NE(parser, nullptr);
    auto* first = Find<XQFLumarqDisplacementBlock>(*parser, XQF_LUMARQDISPLACEMENT, 1);
    auto* second = Find<XQFLumarqDisplacementBlock>(*parser, XQF_LUMARQDISPLACEMENT, 2);
    ASSERT_TRUE(first && second && first->ReadBlock() && second->ReadBlock());
    EXPECT_EQ(first->GetDefaultScaleFactor(), 1.0f);
    EXPECT_FALSE(first->GetRelativeDisplacementResults());
    // A stored state number of -1 counts as not given and is replaced by the step number 1. The
    // second block stores 4 and keeps it.
    EXPECT_EQ(first->GetStep(0)->m_stateNumber, 1);
    EXPECT_EQ(second->GetDefaultScaleFactor(), 3.0f);
    EXPECT_TRUE(second->GetRelativeDisplacementResults());
    EXPECT_EQ(second->GetStep(0)->m_stateNumber, 4);
    EXPECT_EQ(second->GetResultID(), 9);
}

// Two stages are tested. The step count is checked against the data section while parsing, whereas
// the ID or matrix count inside a step is looked at when the block is read.
TEST(XQFResultStepBlockTest, BadBinaryStepCountsAreRefused)
{
    // The counts are negative or larger than the data can back. In the second case two scalar
    // steps need 2 * 96 = 192 bytes and the section has 191, which is the boundary case; in the
    // last one 96 bytes have room for a single step, not for 5000.
    std::string const steps[] = {
        BinaryBlock(XQF_LUMARQSCALAR, 1, C80("S") + Words({-1, -1, -1, 1}), ""),
        BinaryBlock(XQF_LUMARQSCALAR, 1, C80("S") + Words({2, -1, -1, 1}), std::string(191, '\0')),
        BinaryBlock(XQF_LUMARQVECTOR, 1, C80("S") + Words({1000000, -1, -1, 1}), StepRecord(1, 0, {}, true)),
        BinaryBlock(XQF_LUMARQVISIBILITY, 1, C80("V") + Words({1, 20000}), StepRecord(1, 0, {}, false)),
        BinaryBlock(XQF_LUMARQPOSITIONRESULT, 1, Words({3}) + C80("P") + Words({-2}), ""),
        BinaryBlock(XQF_TRANSFORMATIONS, 1, C80("T") + Words({0, 5000}), std::string(96, '\0')),
    };
    for (std::string const& bytes : steps)
    {
        EXPECT_EQ(ParseBinary(bytes), nullptr);
    }
    // Negative or oversized ID counts fail the read.
    struct
    {
        // Each of these blocks declares one step and holds its complete sub-header, so the parse
        // accepts it. The fault is in the list: a count of -4 or -1, or more entries than follow,
        // such as 7 IDs with one stored or one matrix with no bytes behind it.
        XQFBlockType type;
        std::string header;
        std::string data;
    } const reads[] = {
        {XQF_LUMARQSCALAR, C80("S") + Words({1, -1, -1, 1}), Words({1}) + C80("") + Float(0) + Words({-4, 1})},
        {XQF_LUMARQTRANSFORMATION, C80("T") + Words({1, -1, 1}), Words({1}) + C80("") + Float(0) + Words({900000, 1})},
        {XQF_LUMARQVISIBILITY, C80("V") + Words({1, 1}), Words({1}) + C80("") + Float(0) + Words({-1})},
        {XQF_LUMARQPOSITIONRESULT, Words({3}) + C80("P") + Words({1}), Words({1}) + C80("") + Float(0) + Words({7, 1})},
        {XQF_TRANSFORMATIONS, C80("T") + Words({0, 1}), Words({1}) + C80("") + Float(0) + Words({-1, 0})},
        {XQF_TRANSFORMATIONS, C80("T") + Words({0, 1}), Words({1}) + C80("") + Float(0) + Words({1, 0})},
    };
    for (auto const& c : reads)
    {
        auto parser = ParseBinary(BinaryBlock(c.type, 1, c.header, c.data));
        ASSERT_NE(parser, nullptr) << c.type;
        // The cases mix block types, so the block is fetched through the base class and ReadBlock
        // is called on that.
        XQFBlock* block = parser->GetBlockDB().GetBlockByID(c.type, 1);
        ASSERT_NE(block, nullptr) << c.type;
        EXPECT_FALSE(block->ReadBlock()) << c.type;
    }
}

namespace
{

// The two-part model and a transient result of numSteps unnamed steps, each listing the per-node values of
// block 1.
void WriteManyStepsFile(std::string const& path, XqfTestFiles::Format format, int numSteps)
{
    using M = XqfTestFiles::TwoPartModel;
    // The model is written first and the results are appended to that file, as the values refer to
    // its node block. The ASSERT macros leave just this helper when they fail, so callers must
    // check HasFatalFailure before going on.
    ASSERT_TRUE(XqfTestFiles::WriteTwoPartModel(path, format));
    XQFParser writer;
    ASSERT_TRUE(writer.AppendFile(XQString(path.c_str())));
    auto* values = new XQFResultBlock(&writer, 1);
    values->SetMappingType(XQF_RESULT_PER_NODE);
    values->SetMapToBlockID(M::NODE_BLOCK_ID);
    values->Allocate(M::NUM_NODES, false, false);
    for (int i = 0; i < M::NUM_NODES; ++i)
    {
        // One value is added per node, in line with the per-node mapping and the allocated number
        // of nodes.
        values->AddResult(static_cast<float>(i), -1);
    }
    auto* scalar = new XQFLumarqScalarBlock(&writer, 1);
    scalar->SetName(XQString(L"Transient"));
    // Steps run from 1 without gaps, so step s is at position s - 1 and equals its state number.
    // The tests below rely on this when they look up the last step.
    for (int s = 1; s <= numSteps; ++s)
    {
        auto* step = new XQFResultStepInfo;
        step->m_stepNumber = s;
        step->m_stateNumber = s;
        // One ID per step makes a binary record of 96 + 4 = 100 bytes. The section sizes computed
        // by the tests depend on it and must change if more IDs are listed here.
        step->m_resultBlockIDs.AddGrow(1);
        ASSERT_TRUE(scalar->AddStep(step));
    }
    // Each block is added to the writer before it is written, and the file is closed before a test
    // opens it for reading.
    ASSERT_TRUE(writer.AddBlock(values) && values->WriteBlock());
    ASSERT_TRUE(writer.AddBlock(scalar) && scalar->WriteBlock());
    ASSERT_TRUE(writer.CloseOutputFile());
}

} // namespace

// Runs the same content through the three file formats, first with the parser alone and then
// through the database, with far more steps than the 10000 that a visibility block allows.
TEST(XQFResultStepBlockTest, TwentyThousandStepsReadBackAndLoad)
{
    int const numSteps = 20000;
    // The bytes of the step records in the data section (number, name, time, ID count, state number, one ID).
    int64_t const sectionBytes = static_cast<int64_t>(numSteps) * (96 + 4);
    // The binary format comes before the compressed one in the loop and leaves its peak here for
    // comparison. If the order changed, the compressed pass would be measured against -1.
    int64_t rawReadPeak = -1;
    for (XqfTestFiles::Format format : {XqfTestFiles::TEXT, XqfTestFiles::BINARY, XqfTestFiles::COMPRESSED})
    {
        std::string const path = XqfTestFiles::TempPath("xqf-many-steps");
        WriteManyStepsFile(path, format, numSteps);
        ASSERT_FALSE(HasFatalFailure());

        auto parser = Parse(path);
        ASSERT_NE(parser, nullptr) << format;
        auto* scalar = Find<XQFLumarqScalarBlock>(*parser, XQF_LUMARQSCALAR, 1);
        ASSERT_NE(scalar, nullptr) << format;
        int64_t readPeak = 0;
        {
            // The scope surrounds ReadBlock alone, so the peak does not include what the parse or
            // the checks allocate.
            XQHeapCounter::Scope heap;
            ASSERT_TRUE(scalar->ReadBlock()) << format;
            readPeak = heap.PeakBytes();
        }
        // A compressed section is taken record by record as it inflates, as a raw one is from the file: its
        // reading does not hold the section whole.
        if (format == XqfTestFiles::BINARY)
        {
            rawReadPeak = readPeak;
        }
        else if (format == XqfTestFiles::COMPRESSED)
        {
            // The section has 20000 * 100 = 2,000,000 bytes, so the compressed read may exceed the
            // raw one by less than 500,000 bytes. Holding the inflated section in one piece would
            // go over that limit.
            EXPECT_LT(readPeak, rawReadPeak + sectionBytes / 4)
                << "read peak " << readPeak << " bytes, raw file " << rawReadPeak << ", section " << sectionBytes;
        }
        ASSERT_EQ(scalar->GetNumSteps(), numSteps) << format;
        EXPECT_EQ(scalar->GetStep(numSteps - 1)->m_stepNumber, numSteps);
        EXPECT_EQ(scalar->GetResultBlockID(numSteps - 1, 0), 1);
        // The parser is released first, so the database opens the file with a reader of its own.
        parser.reset();

        zrf::ref<XQDatabase> database(new XQDatabase(new XQDataXQFInterface()));
        database->SetFilename(XQString(path.c_str()));
        XQError error;
        ASSERT_TRUE(database->Open(nullptr, &error)) << format << " " << error.GetError();
        XQIntArray states;
        database->GetMetaData()->GetAllStateIDs(&states);
        EXPECT_GE(states.GetNumItems(), numSteps) << format;
        XQResultIDArray scalars;
        // The written scalar block sets no result ID, so it is asked for by its block ID 1,
        // together with -1 for no section.
        scalars.AddGrow(XQResultID(1, -1));
        XQStateSpec spec;
        spec.m_pScalarResultIDs = &scalars;
        // Loading the last state proves that the final step can be reached through the database
        // and not just through the block.
        ASSERT_TRUE(database->AddState(numSteps, spec, false, nullptr, &error)) << format << " " << error.GetError();
        EXPECT_NE(database->GetFEMModel(numSteps, 0)->GetScalarByID(XQResultID(1, -1)), nullptr) << format;
        // The database is let go before the file is removed, because some platforms do not delete
        // a file that is still open.
        database = nullptr;
        std::remove(path.c_str());
    }
}

TEST(XQFResultStepBlockTest, ManyStepsOpenAtTheCostOfTheirCompactForm)
{
    // The database's open of a file of many steps holds, per state, the step of the result block (a row of its
    // number, time, state number and where its IDs start; its block ID in one array of IDs), the reader's state
    // row and its index entry, and the metadata's compact record and slot (and here the list of state IDs asked
    // for): no object and no allocation of its own. What the file costs apart from its states is taken out by
    // opening the same file with fewer steps. A compressed step section is inflated once on the way.
    int64_t const compactBytes = static_cast<int64_t>(
        4 * sizeof(int) + sizeof(int) + sizeof(XQDataXQFInterface::StateRow) + sizeof(std::pair<int, int>) +
        sizeof(XQDataCompactState) + sizeof(XQDataStateInfo*) + sizeof(int));
    // On the way, scratch arrays hold a count and a number of each step, and the arrays that collect the
    // steps grow by doubling: an allocation or two of each array for the ten times more steps.
    int64_t const scratchBytes = 4 * static_cast<int64_t>(sizeof(int));
    // Costs are compared as a difference over 20000 - 2000 = 18000 states. What the model, the
    // reader and the database cost regardless of the steps is in both measurements and cancels
    // out.
    int const fewSteps = 2000;
    int const manySteps = 20000;
    int const moreStates = manySteps - fewSteps;
    for (XqfTestFiles::Format format : {XqfTestFiles::BINARY, XqfTestFiles::COMPRESSED})
    {
        XQHeapCounter::Cost costs[2];
        for (int k = 0; k < 2; ++k)
        {
            int const numSteps = k == 0 ? fewSteps : manySteps;
            std::string const path = XqfTestFiles::TempPath("xqf-many-steps-cost");
            WriteManyStepsFile(path, format, numSteps);
            ASSERT_FALSE(HasFatalFailure());
            {
                // The counter starts before the database is created and is read while the database
                // is still alive, so the held bytes contain everything the open file keeps.
                XQHeapCounter::Scope heap;
                zrf::ref<XQDatabase> database(new XQDatabase(new XQDataXQFInterface()));
                database->SetFilename(XQString(path.c_str()));
                XQError error;
                ASSERT_TRUE(database->Open(nullptr, &error)) << format << " " << error.GetError();
                XQIntArray states;
                database->GetMetaData()->GetAllStateIDs(&states);
                ASSERT_EQ(states.GetNumItems(), numSteps) << format;
                // The costs are taken before the checks below. Those ask for a complete state
                // info, and what that allocates must not be counted as a cost of opening.
                costs[k] = heap.Taken();
                // The step section is inflated once: the parse reads the records that back the step count, and
                // the reader's read of the block takes them from there.
                if (format == XqfTestFiles::COMPRESSED)
                {
                    int64_t const sectionBytes = static_cast<int64_t>(numSteps) * (96 + 4);
                    auto const* reader = static_cast<XQDataXQFInterface const*>(database->GetDataInterface());
                    int64_t const inflated = reader->GetParser()->GetInflatedBytes();
                    // The two limits together demand exactly one pass over the section. They are
                    // apart so that a second inflation, which would double the number, is reported
                    // with its own message.
                    EXPECT_GE(inflated, sectionBytes) << numSteps << " steps";
                    EXPECT_LE(inflated, sectionBytes) << numSteps << " steps: the section inflated more than once";
                }
                // The states are there whole when asked for, named by their steps.
                XQDataStateInfoINPArray const& infos = database->GetMetaData()->m_stateInfos;
                XQDataStateInfo const* last = infos.GetByID(numSteps);
                ASSERT_NE(last, nullptr) << format;
                // The steps were written without names, so the state gets a name made from its
                // step number, such as "Step : 2000".
                EXPECT_EQ(std::wstring(~last->m_name), L"Step : " + std::to_wstring(numSteps)) << format;
                ASSERT_EQ(last->m_femGeometryIDs.GetNumItems(), 1) << format;
                EXPECT_EQ(last->m_femModelIDs[0], 0) << format;
            }
            std::remove(path.c_str());
        }
        // The allocator hands out a large block in whole pages: a page for each of the arrays.
        int64_t const pages = 16 * 4096;
        int64_t const held = costs[1].heldBytes - costs[0].heldBytes;
        int64_t const peak = costs[1].peakBytes - costs[0].peakBytes;
        int64_t const allocations = costs[1].allocations - costs[0].allocations;
        // The allowance is 18000 times the compact size plus 16 * 4096 = 65,536 bytes of rounding,
        // which is less than 4 bytes per state. Even one more int kept for each state would exceed
        // it.
        EXPECT_LE(held, moreStates * compactBytes + pages)
            << format << ": bytes held, " << held / moreStates << " per state against " << compactBytes;
        EXPECT_LE(peak, moreStates * (compactBytes + scratchBytes) + pages)
            << format << ": peak bytes, " << peak / moreStates << " per state";
        // A single allocation for each state would show up as 18000 here, so the limit of 16
        // leaves room for growing arrays only.
        EXPECT_LE(allocations, 16) << format << ": allocations for " << moreStates << " more states";
    }
}

namespace
{

// A compressed data section of the raw bytes: their size, then their bzip2 stream.
std::string CompressedSection(std::string const& raw)
{
    // The bytes are copied into the array type that XQCompress takes, which needs the array to be
    // allocated to the full size before the copy.
    XQUbyteArray source;
    source.Alloc(static_cast<int>(raw.size()), -1, true);
    std::memcpy(source.GetData(), raw.data(), raw.size());
    XQUbyteArray packed;
    // The function returns a value, so it cannot use ASSERT_TRUE, which returns without one. A
    // failed compression is recorded and the test carries on.
    EXPECT_TRUE(XQCompress(source, &packed));
    return Words({static_cast<int>(raw.size())}) +
           std::string(reinterpret_cast<char const*>(packed.GetData()), static_cast<size_t>(packed.GetNumItems()));
}

} // namespace

TEST(XQFResultStepBlockTest, CompressedStepsAreReadOnceAtTheParse)
{
    // 300 steps, every tenth named, numbered from 2 in steps of 2, with times, state numbers and 0 to 2 IDs:
    // the section takes more than its stored bytes, so the parse inflates it to learn that it holds its steps,
    // and keeps what it read for the block's read. A read after FreeBlock takes the steps from the file again.
    int const numSteps = 300;
    // Builds the section with one damaged step at position badStep, or with none for -1, a value
    // the loop index never takes. The damaged step claims 1000000 IDs while its real few follow,
    // so the section still has its full length.
    auto section = [&](int badStep) {
        std::string raw;
        for (int i = 0; i < numSteps; ++i)
        {
            // The lists have i % 3 entries made from the step's position: none for step 0, 1000
            // for step 1, 2000 and 2001 for step 2. An ID found in the wrong step is therefore
            // noticed at once.
            std::vector<int> ids(static_cast<size_t>(i % 3), 0);
            for (size_t k = 0; k < ids.size(); ++k)
            {
                ids[k] = 1000 * i + static_cast<int>(k);
            }
            // The name is stored with a leading blank, and the check further down expects "named
            // 10" without it, so reading has to trim names. The state number 7 * i is 0 for the
            // first step and must stay 0, unlike -1, which would be replaced.
            raw += Words({2 * i + 2}) + C80(i % 10 == 0 ? " named " + std::to_string(i) : "") + Float(0.5f * i) +
                   Words({i == badStep ? 1000000 : static_cast<int>(ids.size()), 7 * i});
            for (int id : ids)
            {
                raw += Words({id});
            }
        }
        return CompressedSection(raw);
    };
    std::string const header = C80("S") + Words({numSteps, -1, -1, 1});
    std::string const good = section(-1);
    int rawSize = 0;
    // The section starts with its uncompressed size. Here that is 300 * 96 = 28,800 bytes of
    // sub-headers and 300 IDs of 4 bytes, 30,000 in all.
    std::memcpy(&rawSize, good.data(), 4);
    // A precondition of the test: if the stored bytes were as many as the 28,800 the sub-headers
    // need, their size alone could back the step count and the parse would have no reason to
    // inflate anything.
    ASSERT_GT(static_cast<int64_t>(numSteps) * 96, static_cast<int64_t>(good.size()));

    auto parser = ParseBinary(BinaryBlock(XQF_LUMARQSCALAR, 1, header, good), true);
    ASSERT_NE(parser, nullptr);
    // The parse alone has inflated the whole section once, yet the block does not count as read
    // until ReadBlock is called.
    EXPECT_EQ(parser->GetInflatedBytes(), rawSize);
    auto* scalar = Find<XQFLumarqScalarBlock>(*parser, XQF_LUMARQSCALAR, 1);
    ASSERT_NE(scalar, nullptr);
    EXPECT_FALSE(scalar->IsRead());
    // A step's record, once made, is the block's for good: freeing the block empties its list, reading it
    // again fills it.
    XQFResultStepInfo const* made = nullptr;
    // The first pass uses the records kept from the parse, and the second one comes after
    // FreeBlock and goes back to the file. Both have to deliver the same steps.
    for (int pass = 0; pass < 2; ++pass)
    {
        ASSERT_TRUE(scalar->ReadBlock()) << pass;
        if (made)
        {
            // The pointer taken in the first pass must still be the block's step after freeing and
            // reading again, now with its ID list filled once more. Code that holds on to a step
            // depends on this.
            EXPECT_EQ(scalar->GetStep(1), made);
            EXPECT_EQ(IDs(made->m_resultBlockIDs), std::vector<int>{1000});
        }
        // The first read inflates nothing more; the one after FreeBlock inflates the section again.
        EXPECT_EQ(parser->GetInflatedBytes(), (pass + 1) * static_cast<int64_t>(rawSize)) << pass;
        ASSERT_EQ(scalar->GetNumSteps(), numSteps);
        // The sample covers a named step without IDs, steps with one and two IDs, a named step
        // with one ID and the last step.
        for (int i : {0, 1, 2, 10, 299})
        {
            XQFResultStepInfo const* step = scalar->GetStep(i);
            EXPECT_EQ(step->m_stepNumber, 2 * i + 2) << i;
            EXPECT_EQ(std::wstring(~step->m_name), i % 10 == 0 ? L"named " + std::to_wstring(i) : L"") << i;
            EXPECT_EQ(step->m_time, 0.5f * i) << i;
            EXPECT_EQ(step->m_stateNumber, 7 * i) << i;
            std::vector<int> expected;
            for (int k = 0; k < i % 3; ++k)
            {
                expected.push_back(1000 * i + k);
            }
            EXPECT_EQ(IDs(step->m_resultBlockIDs), expected) << i;
        }
        // Position 299 has step number 2 * 299 + 2 = 600, and the lookup takes that minus one,
        // 599. Its second ID is 299001.
        EXPECT_EQ(scalar->GetResultBlockID(2 * 299 + 1, 1), 1000 * 299 + 1);
        EXPECT_EQ(scalar->GetNumResultBlocks(3), 1);
        made = scalar->GetStep(1);
        scalar->FreeBlock();
        EXPECT_EQ(scalar->GetNumResultBlocks(3), 0);
        EXPECT_EQ(made->m_resultBlockIDs.GetNumItems(), 0);
    }
    // A step added to the block goes in order among the steps of the file.
    auto* added = new XQFResultStepInfo;
    // Step 5 belongs between step 4 at position 1 and step 6, which moves from position 2 to 3.
    // Names have to move along: "named 10" was at position 10 and is now at 11. The block has been
    // freed at this point but still has its 300 steps.
    added->m_stepNumber = 5;
    ASSERT_TRUE(scalar->AddStep(added));
    ASSERT_EQ(scalar->GetNumSteps(), numSteps + 1);
    EXPECT_EQ(scalar->GetStep(1), made);
    EXPECT_EQ(scalar->GetStep(2), added);
    EXPECT_EQ(scalar->GetStep(3)->m_stepNumber, 6);
    EXPECT_EQ(std::wstring(~scalar->GetStep(11)->m_name), L"named 10");
    EXPECT_EQ(scalar->GetLastStepNumber(), 600);

    // A step that lists more IDs than the section holds: the section holds the steps, so the file parses,
    // and the block's read refuses the step.
    parser = ParseBinary(BinaryBlock(XQF_LUMARQSCALAR, 1, header, section(150)), true);
    ASSERT_NE(parser, nullptr);
    scalar = Find<XQFLumarqScalarBlock>(*parser, XQF_LUMARQSCALAR, 1);
    ASSERT_NE(scalar, nullptr);
    // The capture starts after the parse, so the message checked below can only come from the
    // read.
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    EXPECT_FALSE(scalar->ReadBlock());
    EXPECT_TRUE(HasMessageStartingWith(scope, "Illegal number of block IDs in step."));
}

TEST(XQFResultStepBlockTest, DamagedStepCountsAreBoundByTheSection)
{
    // Each step needs its sub-header: a count the section cannot hold fails the parse before any step is made.
    int const huge = 0x7FFFFFFF;
    std::string const record = StepRecord(1, 0, {}, true);
    // Declares the record's true size, but the bytes behind it are the plain record and not a
    // bzip2 stream.
    std::string const compressedRecord = Words({static_cast<int>(record.size())}) + record;
    struct
    {
        std::string bytes;
        bool compressed;
    } const cases[] = {
        {BinaryBlock(XQF_LUMARQSCALAR, 1, C80("S") + Words({huge, -1, -1, 1}), record), false},
        {BinaryBlock(XQF_LUMARQDISPLACEMENT, 1, C80("D") + Words({huge, -1, 1}) + Float(1) + Words({0}), record), false},
        {BinaryBlock(XQF_LUMARQTRANSFORMATION, 1, C80("T") + Words({huge, -1, 1}), record), false},
        {BinaryBlock(XQF_LUMARQVISIBILITY, 1, C80("V") + Words({1, huge}), StepRecord(1, 0, {}, false)), false},
        {BinaryBlock(XQF_TRANSFORMATIONS, 1, C80("T") + Words({0, huge}), std::string(96, '\0')), true},
        // Compressed: a stored section (raw size -1) and one that declares more than its bytes inflate to.
        {BinaryBlock(XQF_LUMARQVECTOR, 1, C80("S") + Words({huge, -1, -1, 1}), Words({-1}) + record), true},
        {BinaryBlock(XQF_LUMARQSCALAR, 1, C80("S") + Words({huge, -1, -1, 1}), Words({0x7FFFFFF0}) + record), true},
        {BinaryBlock(XQF_LUMARQPOSITIONRESULT, 1, Words({3}) + C80("P") + Words({huge}), compressedRecord), true},
    };
    for (auto const& c : cases)
    {
        // A new capture for each case keeps a message from an earlier case from passing for this
        // one.
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        EXPECT_EQ(ParseBinary(c.bytes, c.compressed), nullptr);
        EXPECT_TRUE(HasMessageStartingWith(scope, "Illegal number of steps."));
    }
    // A data size beyond the end of the file makes no room for steps.
    for (bool const compressed : {false, true})
    {
        // 1000000 steps of 96 bytes need 96,000,000 bytes, which the declared data size of
        // 0x7FFFFFF0 would cover. Just the real end of the file shows that the steps cannot be
        // there.
        std::string const fields = C80("S") + Words({1000000, -1, -1, 1});
        std::string const section = compressed ? Words({-1}) + record : record;
        // The block is put together by hand because BinaryBlock always stores the true data size.
        // The header size is 8 + 80 + 16 = 104 as usual.
        std::string const beyond = Words({XQFBlockTypeToBinaryBlockTypeID(XQF_LUMARQSCALAR), 1, 8 + static_cast<int>(fields.size()),
                                          0x7FFFFFF0}) +
                                   fields + section + Words({XQF_END_OF_BLOCK});
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        EXPECT_EQ(ParseBinary(beyond, compressed), nullptr);
        EXPECT_TRUE(HasMessageStartingWith(scope, "Illegal number of steps.")) << compressed;
    }
    // Counts the section can hold still parse: two stored records in a compressed file.
    std::string const two = Words({-1}) + StepRecord(1, 0, {5}, true) + StepRecord(2, 0, {6}, true);
    auto parser = ParseBinary(BinaryBlock(XQF_LUMARQSCALAR, 1, C80("S") + Words({2, -1, -1, 1}), two), true);
    ASSERT_NE(parser, nullptr);
    auto* scalar = Find<XQFLumarqScalarBlock>(*parser, XQF_LUMARQSCALAR, 1);
    ASSERT_TRUE(scalar && scalar->ReadBlock());
    EXPECT_EQ(scalar->GetResultBlockID(1, 0), 6);
}

// A step count of zero passes the parse, and it is the read that refuses a scalar block without
// steps. Writing such a block is refused as well, with a message of its own.
TEST(XQFResultStepBlockTest, WritingNeedsSteps)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    auto parser = ParseBinary(BinaryBlock(XQF_LUMARQSCALAR, 1, C80("S") + Words({0, -1, -1, 1}), ""));
    ASSERT_NE(parser, nullptr);
    auto* scalar = Find<XQFLumarqScalarBlock>(*parser, XQF_LUMARQSCALAR, 1);
    ASSERT_NE(scalar, nullptr);
    EXPECT_FALSE(scalar->ReadBlock());
    EXPECT_TRUE(HasMessageStartingWith(scope, "No steps in scalar result block"));
    EXPECT_FALSE(scalar->WriteBlock());
    EXPECT_TRUE(HasMessageStartingWith(scope, "No steps in block"));
}

// The text form has optional ID lines and then four lines of three values, the last being the
// translation. The four blocks cover surplus lines, both IDs together, a missing line and an ID
// line that comes too late.
TEST(XQFTransformationResultBlockTest, TextMatricesAndWriting)
{
    auto parser = ParseText("*TRANSFORMATIONRESULT 1\n1 0 0\n0 1 0\n0 0 1\n1 2 3\n9 9 9\n"
                            "*TRANSFORMATIONRESULT 2\n%IFS_BLOCK_ID #4\n%ELEMENT_BLOCK_ID #5\n1 0 0\n0 1 0\n0 0 1\n0 0 0\n"
                            "*TRANSFORMATIONRESULT 3\n1 0 0\n0 1 0\n0 0 1\n"
                            "*TRANSFORMATIONRESULT 4\n1 0 0\n%IFS_BLOCK_ID #4\n0 0 1\n0 0 0\n");
    ASSERT_NE(parser, nullptr);
    auto* none = Find<XQFTransformationResultBlock>(*parser, XQF_TRANSFORMATIONRESULT, 1);
    ASSERT_TRUE(none && none->ReadBlock());
    EXPECT_EQ(none->GetIFSBlockID(), -1);
    EXPECT_EQ(none->GetElementBlockID(), -1);
    // The fourth line "1 2 3" ends up in the last column, so row 2, column 3 is 3. The fifth line
    // "9 9 9" is ignored, and the bottom row stays 0 0 0 1.
    EXPECT_EQ(none->GetMatrix()->Get(2, 3), 3.0);
    EXPECT_EQ(none->GetMatrix()->Get(3, 0), 0.0);
    EXPECT_NE(std::wstring(~none->GetBlockInfo()).find(L" 0.000000  0.000000  0.000000  1.000000"), std::wstring::npos);

    auto* both = Find<XQFTransformationResultBlock>(*parser, XQF_TRANSFORMATIONRESULT, 2);
    ASSERT_TRUE(both && both->ReadBlock());
    EXPECT_EQ(both->GetIFSBlockID(), 4);
    EXPECT_EQ(both->GetElementBlockID(), 5);
    // Three lines do not make a matrix. The parse does not notice this, and the read fails.
    EXPECT_FALSE(Find<XQFTransformationResultBlock>(*parser, XQF_TRANSFORMATIONRESULT, 3)->ReadBlock());
    // An option line after the first matrix line is read as a matrix line.
    auto* late = Find<XQFTransformationResultBlock>(*parser, XQF_TRANSFORMATIONRESULT, 4);
    ASSERT_TRUE(late && late->ReadBlock());
    // The late option line takes the place of the second matrix line and supplies zeros, so the
    // diagonal entry in row 1 is 0 and not 1. The line "0 0 1" still counts as the third one.
    EXPECT_EQ(late->GetMatrix()->Get(1, 1), 0.0);
    EXPECT_EQ(late->GetMatrix()->Get(2, 2), 1.0);

    // A block naming both a face set and an element block is not written.
    std::string const path = XqfTestFiles::TempPath("xqf-transformation-result");
    parser->SetOutputFile(XQString(path.c_str()));
    ASSERT_TRUE(parser->CreateOutputFile(true, true));
    EXPECT_FALSE(both->WriteBlock());
    EXPECT_TRUE(none->WriteBlock());
    ASSERT_TRUE(parser->CloseOutputFile());
    // The 48 matrix bytes stay plain in a compressed file.
    std::string const bytes = XqfTestFiles::ReadBytes(path);
    // The sum is 100 bytes and has room for one block only, which also shows that the refused
    // block left nothing behind in the file.
    EXPECT_EQ(bytes.size(), 24u + 8u + 16u + 48u + 4u);
    // The three translation values lie next to each other as plain floats. In a compressed matrix
    // this byte sequence would not be expected to turn up.
    EXPECT_NE(bytes.find(Float(1) + Float(2) + Float(3)), std::string::npos);
    auto written = Parse(path);
    ASSERT_NE(written, nullptr);
    auto* back = Find<XQFTransformationResultBlock>(*written, XQF_TRANSFORMATIONRESULT, 1);
    ASSERT_TRUE(back && back->ReadBlock());
    EXPECT_EQ(back->GetMatrix()->Get(1, 3), 2.0);
}

// Transformation blocks treat a repeated step number as scalar blocks do: the second step 1 is
// dropped together with its ID 2, which leaves steps 1 and 5.
TEST(XQFLumarqTransformationBlockTest, StepsAndOlderHeader)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    auto parser = ParseText("*LUMARQTRANSFORMATION 1\n%STEP 1\n1\n%STEP 1\n2\n%STEP 5\n3\n");
    ASSERT_NE(parser, nullptr);
    EXPECT_TRUE(HasMessage(scope, "Step already defined"));
    auto* text = Find<XQFLumarqTransformationBlock>(*parser, XQF_LUMARQTRANSFORMATION, 1);
    ASSERT_TRUE(text && text->ReadBlock());
    ASSERT_EQ(text->GetNumSteps(), 2);
    EXPECT_EQ(text->GetResultBlockID(4, 0), 3);
    EXPECT_EQ(text->GetNumResultBlocks(0), 1);
    EXPECT_EQ(text->GetLastStepNumber(), 5);
    EXPECT_NE(text->GetStepByStepNumber(5), nullptr);

    std::string const old = BinaryBlock(XQF_LUMARQTRANSFORMATION, 2, C80("Old") + Words({1}), StepRecord(3, 0.0f, {4}, false));
    parser = ParseBinary(old);
    ASSERT_NE(parser, nullptr);
    auto* binary = Find<XQFLumarqTransformationBlock>(*parser, XQF_LUMARQTRANSFORMATION, 2);
    ASSERT_TRUE(binary && binary->ReadBlock());
    // The older header ends after the step count. The stored result ID is then -1, while
    // GetResultID answers with the block ID 2, so the two getters tell a given ID from a derived
    // one.
    EXPECT_EQ(binary->GetResultID(), 2);
    EXPECT_EQ(binary->GetStoredResultID(), -1);
    EXPECT_EQ(binary->GetStep(0)->m_stateNumber, 3);
}

TEST(XQFLumarqVisibilityBlockTest, TextSteps)
{
    auto parser = ParseText("*LUMARQVISIBILITY 1\n%DESCRIPTION \"#4\"\n5\n"
                            "*LUMARQVISIBILITY 2\n%STEP 3\n%DEFAULTINVISIBLE\n7-9\n"
                            "*LUMARQVISIBILITY 3\n%STEP 1\n1\n%STEPNAME \"split\"\n2\n");
    ASSERT_NE(parser, nullptr);
    auto* first = Find<XQFLumarqVisibilityBlock>(*parser, XQF_LUMARQVISIBILITY, 1);
    ASSERT_TRUE(first && first->ReadBlock());
    EXPECT_TRUE(first->GetDescription().IsEmpty());
    // The reference is recognised inside quotation marks too: "#4" sets the description block ID
    // and no text.
    EXPECT_EQ(first->GetDescriptionBlockID(), 4);
    EXPECT_EQ(first->GetStepNumbers()->GetAt(0), 1);
    // The implied step 1 gets the time 0. A step opened with %STEP but without a time, as in the
    // second block, gets FLT_MAX as the mark for no time.
    EXPECT_EQ(first->GetStepTimes()->GetAt(0), 0.0f);
    EXPECT_TRUE(first->GetDefaultVisible());

    auto* third = Find<XQFLumarqVisibilityBlock>(*parser, XQF_LUMARQVISIBILITY, 2);
    ASSERT_TRUE(third && third->ReadBlock());
    EXPECT_FALSE(third->GetDefaultVisible());
    EXPECT_EQ(third->GetStepNumbers()->GetAt(0), 3);
    EXPECT_EQ(third->GetStepTimes()->GetAt(0), FLT_MAX);
    // Argument 1 asks for step 2, before the first step 3, and gives -1. Argument 2 asks for step
    // 3, whose range 7-9 has 9 as its third ID.
    EXPECT_EQ(third->GetNumResultBlocks(1), -1);
    EXPECT_EQ(third->GetResultBlockID(2, 2), 9);
    // Blocks 7 to 9 are not part of this text. Reading does not look for the listed blocks, while
    // VerifyBlock returns false here.
    EXPECT_FALSE(third->VerifyBlock());

    // The ID lines of one step must follow each other.
    EXPECT_FALSE(Find<XQFLumarqVisibilityBlock>(*parser, XQF_LUMARQVISIBILITY, 3)->ReadBlock());
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    EXPECT_FALSE(first->WriteBlock());
    EXPECT_TRUE(HasMessageStartingWith(scope, "XQFLumarqVisibilityBlock::WriteBlock, not implemented yet"));
}

TEST(XQFLumarqVisibilityBlockTest, ListsAreBoundedStepByStepByTheFile)
{
    // 300 steps that each list blocks 1 to 10 again: 3,000 IDs in all, more than a file of this size could
    // name, but each step's list is within it, so the block reads. A step that lists the range from 1 to a
    // million is refused while the file is parsed.
    std::string text = "*LUMARQVISIBILITY 1\n";
    for (int step = 1; step <= 300; ++step)
    {
        text += "%STEP " + std::to_string(step) + "\n1-10\n";
    }
    auto parser = ParseText(text);
    ASSERT_NE(parser, nullptr);
    auto* block = Find<XQFLumarqVisibilityBlock>(*parser, XQF_LUMARQVISIBILITY, 1);
    ASSERT_TRUE(block && block->ReadBlock());
    // Argument 299 is step 300, the last one, so the bound must not have been used up by the IDs
    // of the steps before it.
    EXPECT_EQ(block->GetNumResultBlocks(299), 10);

    zrf::LogCaptureScope scope(XqfLogger(), 4);
    // The range is a handful of characters but stands for a million IDs, so it has to be refused
    // before the list is built to its full length.
    EXPECT_EQ(ParseText("*LUMARQVISIBILITY 1\n%STEP 1\n1-1000000\n"), nullptr);
    EXPECT_TRUE(HasMessageStartingWith(scope, "Too many block IDs in block."));
}

TEST(XQFLumarqVisibilityBlockTest, AtMostTenThousandSteps)
{
    std::string steps;
    for (int i = 1; i <= 10000; ++i)
    {
        steps += "%STEP " + std::to_string(i) + "\n1\n";
    }
    auto parser = ParseText("*LUMARQVISIBILITY 1\n" + steps);
    ASSERT_NE(parser, nullptr);
    // The step count is known from the parse, without a call of ReadBlock. Exactly 10000 steps are
    // accepted, and one more fails the parse of the whole text.
    EXPECT_EQ(Find<XQFLumarqVisibilityBlock>(*parser, XQF_LUMARQVISIBILITY, 1)->GetSize(), 10000);
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    EXPECT_EQ(ParseText("*LUMARQVISIBILITY 1\n" + steps + "%STEP 10001\n1\n"), nullptr);
    EXPECT_TRUE(HasMessageStartingWith(scope, "Too many steps in block."));
}

TEST(XQFLumarqPositionResultBlockTest, ResultIDStepsAndWriting)
{
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    EXPECT_EQ(ParseText("*LUMARQPOSITIONRESULT 1\n%RESULT_ID #3\n1\n"), nullptr);
    EXPECT_TRUE(HasMessage(scope, "Unknown directive found."));

    auto parser = ParseText("*LUMARQPOSITIONRESULT 1\n%NAME \"Spots\"\n%DESCRIPTION \"Hot\"\n%STEP 2\n1, 2\n");
    ASSERT_NE(parser, nullptr);
    auto* text = Find<XQFLumarqPositionResultBlock>(*parser, XQF_LUMARQPOSITIONRESULT, 1);
    ASSERT_TRUE(text && text->ReadBlock());
    // This type does not accept %RESULT_ID in text, and it does not fall back to the block ID as
    // scalar blocks do, so the result ID stays -1.
    EXPECT_EQ(text->GetResultID(), -1);
    // GetSize counts the steps that came from the file, while GetNumSteps counts those added with
    // AddStep. The two lists are separate, which is why one is 1 and the other 0 here.
    EXPECT_EQ(text->GetSize(), 1);
    EXPECT_EQ(text->GetNumSteps(), 0);
    EXPECT_EQ(text->GetResultBlockID(1, 1), 2);

    auto* added = new XQFResultStepInfo;
    added->m_stepNumber = 4;
    added->m_resultBlockIDs.AddGrow(9);
    EXPECT_TRUE(text->AddStep(added));
    // The refused step is an object on the stack, so the test relies on AddStep neither keeping
    // nor deleting a step it turns down.
    XQFResultStepInfo duplicate;
    duplicate.m_stepNumber = 4;
    EXPECT_FALSE(text->AddStep(&duplicate));
    EXPECT_EQ(text->GetNumSteps(), 1);

    std::string const path = XqfTestFiles::TempPath("xqf-position-steps");
    parser->SetOutputFile(XQString(path.c_str()));
    ASSERT_TRUE(parser->CreateOutputFile(false, false));
    EXPECT_TRUE(text->WriteBlock());
    ASSERT_TRUE(parser->CloseOutputFile());
    // The whole file is compared, so blank lines and the order of the directives matter. The
    // output has the added step 4 with ID 9 and not the step 2 that was read from the text.
    EXPECT_EQ(XqfTestFiles::ReadBytes(path),
              "*XQF-1.00\n\n*LUMARQPOSITIONRESULT 1\n%NAME \"Spots\"\n%DESCRIPTION \"Hot\"\n%STEP 4\n9\n\n");

    // In the binary form the header begins with the result ID, 12 here, ahead of the name and the
    // step count. The step record has no state number.
    std::string const binary = BinaryBlock(XQF_LUMARQPOSITIONRESULT, 1, Words({12}) + C80("B") + Words({1}),
                                           StepRecord(1, 0.5f, {3}, false));
    parser = ParseBinary(binary);
    ASSERT_NE(parser, nullptr);
    auto* fromBinary = Find<XQFLumarqPositionResultBlock>(*parser, XQF_LUMARQPOSITIONRESULT, 1);
    ASSERT_TRUE(fromBinary && fromBinary->ReadBlock());
    EXPECT_EQ(fromBinary->GetResultID(), 12);
    EXPECT_EQ(fromBinary->GetStepTimes()->GetAt(0), 0.5f);
    EXPECT_FALSE(fromBinary->VerifyBlock());
}

// A step needs 12 values for each matrix, or 13 with %WITH_ID. The first two cases stop at 1 + 9 =
// 10 values, once because another step begins and once because the block ends, and each way has
// its own message.
TEST(XQFTransformationBlockTest, TextErrors)
{
    struct
    {
        // The messages are compared literally from their start, including their spelling, so a
        // changed text in the parser must be changed here as well.
        char const* block;
        char const* message;
    } const cases[] = {
        {"%WITH_ID\n%STEP 1\n2\n1 0 0\n0 1 0\n0 0 1\n%STEP 2\n", "12 or 13 values must be specified for matrix in each step."},
        {"%WITH_ID\n%STEP 1\n2\n1 0 0\n0 1 0\n0 0 1\n", "12 or 13 values must be specified for each step."},
        {"%WITH_ID\n1 0 0\n", "The block ID must be specifed on a separate line."},
        {"2\n", "3 values must be specified on each line."},
        {"%ROTATE\n", "Illegal directive found."},
    };
    for (auto const& c : cases)
    {
        zrf::LogCaptureScope scope(XqfLogger(), 4);
        EXPECT_EQ(ParseText(std::string("*TRANSFORMATIONS 1\n") + c.block), nullptr) << c.block;
        EXPECT_TRUE(HasMessageStartingWith(scope, c.message)) << c.block;
    }
}

// Follows matrices of both kinds through text and binary: they are collected per step, sorted into
// element and face set lists, and tagged with a block ID if %WITH_ID is given.
TEST(XQFTransformationBlockTest, StepsKindsAndIDs)
{
    std::string const matrix = "1 0 0\n0 1 0\n0 0 1\n0 0 0\n";
    auto parser = ParseText("*TRANSFORMATIONS 1\n%STEP 2\n%STEPTIME 1.5\n" + matrix + matrix + "%STEP 4\n" + matrix +
                            "%INDEXEDFACESET\n" + matrix + "%ELEMENTS\n" + matrix +
                            "*TRANSFORMATIONS 2\n%WITH_ID\n%STEP 1\n7\n" + matrix + "%INDEXEDFACESET\n8\n" + matrix +
                            "*TRANSFORMATIONS 3\n%NAME \"empty\"\n");
    ASSERT_NE(parser, nullptr);
    auto* plain = Find<XQFTransformationBlock>(*parser, XQF_TRANSFORMATIONS, 1);
    ASSERT_NE(plain, nullptr);
    // The step arrays do not exist until the block is read, so callers get a null pointer and not
    // an empty array.
    EXPECT_EQ(plain->GetStepNumbers(), nullptr);
    ASSERT_TRUE(plain->ReadBlock());
    ASSERT_EQ(plain->GetSize(), 2);
    EXPECT_EQ(plain->GetStepNumbers()->GetAt(0), 2);
    EXPECT_EQ(plain->GetStepTimes()->GetAt(0), 1.5f);
    EXPECT_EQ(plain->GetStepTimes()->GetAt(1), FLT_MAX);
    // These getters take the position of the step and not its number, so position 1 is step 4. A
    // kind directive holds for the matrices after it: step 4 has one element matrix, one for a
    // face set and, after %ELEMENTS, another element matrix, which gives 2 and 1.
    EXPECT_EQ(plain->GetElementMatrices(0)->GetSize(), 2);
    EXPECT_EQ(plain->GetElementMatrices(1)->GetSize(), 2);
    EXPECT_EQ(plain->GetIFSMatrices(1)->GetSize(), 1);
    // Without %WITH_ID a matrix has the block ID -1, so VerifyBlock has no block to look for and
    // succeeds.
    EXPECT_EQ((*plain->GetIFSMatrices(1))[0].m_blockID, -1);
    EXPECT_EQ(plain->GetElementMatrices(2), nullptr);
    EXPECT_TRUE(plain->VerifyBlock());

    auto* tagged = Find<XQFTransformationBlock>(*parser, XQF_TRANSFORMATIONS, 2);
    ASSERT_TRUE(tagged && tagged->ReadBlock());
    EXPECT_EQ((*tagged->GetElementMatrices(0))[0].m_blockID, 7);
    EXPECT_EQ((*tagged->GetIFSMatrices(0))[0].m_blockID, 8);
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    // Neither block 7 nor block 8 is in the text. The block reads without them, and the missing
    // reference comes up in VerifyBlock alone.
    EXPECT_FALSE(tagged->VerifyBlock());
    EXPECT_TRUE(HasMessageStartingWith(scope, "Indexed face set block (*INDEXEDFACESET) with ID = 8 not found in file."));

    auto* empty = Find<XQFTransformationBlock>(*parser, XQF_TRANSFORMATIONS, 3);
    // A block without steps reads successfully here, unlike a scalar block, but it still cannot be
    // written.
    ASSERT_TRUE(empty && empty->ReadBlock());
    EXPECT_EQ(empty->GetSize(), 0);
    EXPECT_FALSE(empty->WriteBlock());

    // Binary: a block without steps reads nothing and is loaded; matrices are read with their IDs.
    std::string const data = Words({3}) + C80("s") + Float(2.0f) + Words({1, 0, 6}) + Float(1) + Float(0) + Float(0) +
                             Float(0) + Float(1) + Float(0) + Float(0) + Float(0) + Float(1) + Float(4) + Float(5) +
                             Float(6);
    // The two header words after the name are the flag for IDs and the step count. With the flag
    // set, the ID 6 stands in front of the 12 floats, so the data are 96 + 4 + 48 = 148 bytes.
    parser = ParseBinary(BinaryBlock(XQF_TRANSFORMATIONS, 1, C80("none") + Words({0, 0}), "") +
                         BinaryBlock(XQF_TRANSFORMATIONS, 2, C80("one") + Words({1, 1}), data));
    ASSERT_NE(parser, nullptr);
    auto* noSteps = Find<XQFTransformationBlock>(*parser, XQF_TRANSFORMATIONS, 1);
    ASSERT_TRUE(noSteps && noSteps->ReadBlock());
    EXPECT_TRUE(noSteps->IsRead());
    auto* one = Find<XQFTransformationBlock>(*parser, XQF_TRANSFORMATIONS, 2);
    ASSERT_TRUE(one && one->ReadBlock());
    EXPECT_EQ(one->GetStepNumbers()->GetAt(0), 3);
    EXPECT_EQ(one->GetStepTimes()->GetAt(0), 2.0f);
    ASSERT_EQ(one->GetElementMatrices(0)->GetSize(), 1);
    EXPECT_EQ((*one->GetElementMatrices(0))[0].m_blockID, 6);
    // The last three floats are the translation 4, 5, 6, so row 2, column 3 is 6. Had the ID not
    // been taken off first, the values would be shifted by one.
    EXPECT_EQ((*one->GetElementMatrices(0))[0].m_matrix.Get(2, 3), 6.0);
}
