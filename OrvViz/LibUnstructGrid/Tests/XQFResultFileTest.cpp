/*
 * Runs the result family through parsing, loading, verifying and writing, on one text fixture and
 * on a generated model. Each test gets a parser, loads its blocks with ReadResultBlocks and then
 * compares what the getters return. The round trip also hands the loaded parser to
 * WriteResultBlocks, which writes through that same object. Blocks in the fixture refer to one
 * another by ID, and step blocks name the value blocks in force from a step on, so a change to one
 * ID or step can affect several tests.
 */
#include "LibUnstructGrid/Tests/XqfResultTestSupport.h"
#include "LibUnstructGrid/Xqf/XQFLumarqDisplacementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqPositionResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqStateInfoBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqTransformationBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVectorBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVisibilityBlock.h"
#include "LibUnstructGrid/Xqf/XQFPositionResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFResultBlockFactory.h"
#include "LibUnstructGrid/Xqf/XQFSetBlock.h"
#include "LibUnstructGrid/Xqf/XQFTransformationBlock.h"
#include "LibUnstructGrid/Xqf/XQFTransformationResultBlock.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

using namespace XqfResultTestSupport;

namespace
{

// One text file with every kind of the result family over a small model.
char const* const RESULT_FIXTURE = R"(
*NODES 1
%WITH_ID
101 0 0 0
102 1 0 0
103 1 1 0
104 0 1 0

*ELEMENTS 2
%NODES #1
%WITH_ID
%MAP_NODE_IDS
%QUADS
1001 101 102 103 104

*RESULTS 1
%WITH_ID
%DIMENSION 1
%PER_NODE #1
101 1.5
102 2.5
103 3.5
104 4.5

*RESULTS 2
%NO_ID
%DIMENSION 3
%PER_NODE #1
1 0 0
0 1 0
0 0 1
1 1 1

*RESULTS 3
%PER_ELEMENT #2
%WITH_ID
1001 7

*RESULTS 4
%DIMENSION 3
%PER_NODE #1
0 0 0.1
0 0 0.2
0 0 0.3
0 0 0.4

*RESULTS 5
%PER_ELEMENT #2
1

*LUMARQSCALAR 1
%NAME "Pressure"
%RESULT_ID #7
%SECTION_ID #2
%STEP 1
%STEPNAME "First"
%STEPTIME 0.5
1, 3
%STEP 5
%STEPTIME 2.5
1

*LUMARQSCALAR 2
%NAME "Pressure"
%RESULT_ID #7
%SECTION_ID #3
3

*LUMARQVECTOR 1
%NAME "Velocity"
%STEP 1
2
%STEP 5
2

*LUMARQDISPLACEMENT 1
%NAME "Displacement"
%RELATIVE
%STEP 1
4
%STEP 5
4

*LUMARQVISIBILITY 1
%NAME "Failed"
%DEFAULTINVISIBLE
%STEP 1
5
%STEP 5

*TRANSFORMATIONRESULT 1
%ELEMENT_BLOCK_ID #2
1 0 0
0 1 0
0 0 1
10 20 30

*LUMARQTRANSFORMATION 1
%NAME "Motion"
%RESULT_ID #4
%STEP 1
1
%STEP 5
1

*TRANSFORMATIONS 2
%NAME "Rigid"
1 0 0
0 1 0
0 0 1
5 0 0
%STEP 5
%INDEXEDFACESET
1 0 0
0 1 0
0 0 1
0 5 0

*SET 1
%NAME "Corner"
%SET_ID 11
%MAP_ITEM_IDS
%BLOCK #2
1001

*SET 2
%NAME "First"
%SET_ID 12
%BLOCK #2
1

*LUMARQSTATEINFO 1
%STATE_ID 1
%STEP 1
%STATE_NAME "Load"
%REF_VALUE 0.5
%STATE_ID 5
%STEP 5
%REF_FREQUENCY
%REF_VALUE 2.5

*POSITIONRESULTS 1
%DIMENSION 3
%MAPTO_ELEMENTS #2
%MAP_ID
%VECTORCOLOR 0 128
%SCALINGFACTOR 2.5
1001 0.5 0.5 0 1 0 0
1001 0.2 0.2 0 0 1 0 DOUBLE_ARROW
1001 0.8 0.8 0 0 0 1 104

*POSITIONRESULTS 2
%MAPTO_ELEMENTS #2
0.5 0.5 0 9.5

*LUMARQPOSITIONRESULT 1
%NAME "Spots"
%STEP 1
1
%STEP 5
2
)";

// Reads every block of the result family; false when one fails.
bool ReadResultBlocks(XQFParser& parser)
{
    bool ok = true;
    // Walking the types as plain integers covers the whole family without naming its members, so a
    // type that XQFIsResultFamilyType accepts is picked up here by itself. Nodes and elements are
    // passed over.
    for (int type = 0; type < XQF_NUM_BLOCK_TYPES; ++type)
    {
        if (!XQFIsResultFamilyType(type))
        {
            continue;
        }
        for (int i = 0; i < parser.GetNumBlocks(static_cast<XQFBlockType>(type)); ++i)
        {
            // The round trips write the result family alone, without the blocks the values map to: values
            // are read by what their own sections hold.
            XQFBlock* block = parser.GetBlockByIndex(static_cast<XQFBlockType>(type), i);
            // ReadUnmappedBlock is called through XQFResultBlock, so the pointer is cast for that
            // type and left null for the others, which go through ReadBlock.
            auto* values = type == XQF_RESULTS ? static_cast<XQFResultBlock*>(block) : nullptr;
            // The read stands to the left of && so that it still runs after an earlier failure.
            // With the operands swapped, the first failed block would leave the rest unloaded.
            ok = (values ? values->ReadUnmappedBlock() : block->ReadBlock()) && ok;
        }
    }
    return ok;
}

// Writes every writable block of the result family, loaded, to a new file of the given form through the
// parser that read them.
bool WriteResultBlocks(XQFParser& parser, std::string const& path, XqfTestFiles::Format format, bool swapped)
{
    // The path and the byte order are set before CreateOutputFile, so they hold for everything
    // written to the new file.
    parser.SetOutputFile(XQString(path.c_str()));
    parser.SetWriteByteSwapped(swapped);
    // The flags are binary and compressed: TEXT gives false and false, BINARY true and false,
    // COMPRESSED true and true.
    if (!parser.CreateOutputFile(format != XqfTestFiles::TEXT, format == XqfTestFiles::COMPRESSED))
    {
        return false;
    }
    bool ok = true;
    for (int type = 0; type < XQF_NUM_BLOCK_TYPES; ++type)
    {
        // Visibility and transformation blocks are left out of the output, so the round trip says
        // nothing about them. They are covered by reading alone.
        if (!XQFIsResultFamilyType(type) || type == XQF_LUMARQVISIBILITY || type == XQF_TRANSFORMATIONS)
        {
            continue;
        }
        for (int i = 0; i < parser.GetNumBlocks(static_cast<XQFBlockType>(type)); ++i)
        {
            // As in ReadResultBlocks, the call comes first so that one failed block does not stop
            // the others from being written.
            ok = parser.GetBlockByIndex(static_cast<XQFBlockType>(type), i)->WriteBlock() && ok;
        }
    }
    // Closing comes first in the expression, so the file is closed even when a block failed.
    return parser.CloseOutputFile() && ok;
}

} // namespace

TEST(XQFResultFileTest, TextFixtureWithEveryResultKindParses)
{
    // Fast parsing is off, so the word counts of the fixture's data lines are checked as well.
    auto parser = ParseText(RESULT_FIXTURE, false);
    ASSERT_NE(parser, nullptr);
    ASSERT_TRUE(ReadResultBlocks(*parser));
    // Verification follows loading and needs the blocks the values map to. The fixture holds node
    // block 1 and element block 2, so these mappings can be resolved.
    for (int i = 0; i < parser->GetNumBlocks(); ++i)
    {
        XQFBlock* block = parser->GetBlock(i);
        if (XQFIsResultFamilyType(block->GetType()))
        {
            EXPECT_TRUE(block->VerifyBlock()) << block->GetType() << " " << block->GetID();
        }
    }

    auto* nodeScalars = Find<XQFResultBlock>(*parser, XQF_RESULTS, 1);
    ASSERT_NE(nodeScalars, nullptr);
    EXPECT_TRUE(nodeScalars->WithID());
    // ID 103 is on the third data line, so its index is 2 and its value 3.5.
    EXPECT_EQ(nodeScalars->GetIndex(103), 2);
    EXPECT_EQ(nodeScalars->GetScalarResults()->GetAt(2), 3.5f);
    auto* nodeVectors = Find<XQFResultBlock>(*parser, XQF_RESULTS, 2);
    ASSERT_NE(nodeVectors, nullptr);
    EXPECT_FALSE(nodeVectors->WithID());
    EXPECT_EQ(nodeVectors->GetVectorResults()->GetAt(3), XQVector(1, 1, 1));
    EXPECT_EQ(nodeVectors->GetMapToBlockID(XQF_RESULT_PER_ELEMENT), -1);
    // A mapping type of -1 accepts whichever mapping the block has and gives node block 1. Asking
    // by the wrong type, as above, gives -1.
    EXPECT_EQ(nodeVectors->GetMapToBlockID(-1), 1);

    auto* pressure = Find<XQFLumarqScalarBlock>(*parser, XQF_LUMARQSCALAR, 1);
    ASSERT_NE(pressure, nullptr);
    EXPECT_EQ(pressure->GetResultID(), 7);
    EXPECT_EQ(pressure->GetResultSection(), 2);
    ASSERT_EQ(pressure->GetNumSteps(), 2);
    EXPECT_EQ(pressure->GetStep(0)->m_name, XQString(L"First"));
    EXPECT_EQ(pressure->GetStep(0)->m_time, 0.5f);
    EXPECT_EQ(pressure->GetStep(1)->m_stateNumber, 5);
    // Step 1 lists blocks 1 and 3, one per node and one per element, and a state of -1 looks
    // across the steps. At state index 4 step 5 is in force, which lists block 1 alone, so the
    // per-element mapping is absent there.
    EXPECT_TRUE(pressure->IsMappingPresent(XQF_RESULT_PER_NODE, -1));
    EXPECT_TRUE(pressure->IsMappingPresent(XQF_RESULT_PER_ELEMENT, -1));
    EXPECT_FALSE(pressure->IsMappingPresent(XQF_RESULT_PER_ELEMENT, 4));
    EXPECT_FALSE(pressure->IsMappingPresent(XQF_RESULT_PER_ELEMENT_NODE, -1));
    // Both scalar blocks carry result ID 7 and differ in their section, so the result ID alone
    // does not tell them apart.
    EXPECT_EQ(Find<XQFLumarqScalarBlock>(*parser, XQF_LUMARQSCALAR, 2)->GetResultSection(), 3);
    // This block has no %RESULT_ID line and still reports 1. The position result steps further
    // down, also without one, report -1.
    EXPECT_EQ(Find<XQFLumarqVectorBlock>(*parser, XQF_LUMARQVECTOR, 1)->GetResultID(), 1);
    EXPECT_TRUE(Find<XQFLumarqDisplacementBlock>(*parser, XQF_LUMARQDISPLACEMENT, 1)->GetRelativeDisplacementResults());

    auto* visibility = Find<XQFLumarqVisibilityBlock>(*parser, XQF_LUMARQVISIBILITY, 1);
    ASSERT_NE(visibility, nullptr);
    EXPECT_FALSE(visibility->GetDefaultVisible());
    // The second step lists no blocks but still counts as a step.
    EXPECT_EQ(visibility->GetSize(), 2);

    auto* translation = Find<XQFTransformationResultBlock>(*parser, XQF_TRANSFORMATIONRESULT, 1);
    ASSERT_NE(translation, nullptr);
    ASSERT_NE(translation->GetMatrix(), nullptr);
    EXPECT_EQ(translation->GetElementBlockID(), 2);
    // The fourth line of the matrix text, 10 20 30, is the translation and lands in column 3, so
    // row 1 holds 20. The text has no bottom row; its last element comes out as 1.
    EXPECT_EQ(translation->GetMatrix()->Get(1, 3), 20.0);
    EXPECT_EQ(translation->GetMatrix()->Get(3, 3), 1.0);
    EXPECT_EQ(Find<XQFLumarqTransformationBlock>(*parser, XQF_LUMARQTRANSFORMATION, 1)->GetResultID(), 4);

    // Matrices before the first "%STEP" form an implicit first step.
    auto* rigid = Find<XQFTransformationBlock>(*parser, XQF_TRANSFORMATIONS, 2);
    ASSERT_NE(rigid, nullptr);
    ASSERT_EQ(rigid->GetSize(), 2);
    EXPECT_EQ(rigid->GetStepNumbers()->GetAt(0), 1);
    EXPECT_EQ(rigid->GetStepNumbers()->GetAt(1), 5);
    ASSERT_EQ(rigid->GetElementMatrices(0)->GetSize(), 1);
    // The matrix lines give no IDs, so the block ID of the entry is -1.
    EXPECT_EQ((*rigid->GetElementMatrices(0))[0].m_blockID, -1);
    EXPECT_EQ((*rigid->GetElementMatrices(0))[0].m_matrix.Get(0, 3), 5.0);
    // The matrix after %INDEXEDFACESET goes to the separate list of that step. The element list of
    // the same step exists but is empty, so its size can be asked for.
    EXPECT_EQ(rigid->GetElementMatrices(1)->GetSize(), 0);
    ASSERT_EQ(rigid->GetIFSMatrices(1)->GetSize(), 1);
    EXPECT_EQ((*rigid->GetIFSMatrices(1))[0].m_matrix.Get(1, 3), 5.0);

    auto* corner = Find<XQFSetBlock>(*parser, XQF_SET, 1);
    auto* first = Find<XQFSetBlock>(*parser, XQF_SET, 2);
    ASSERT_TRUE(corner && first);
    EXPECT_EQ(corner->GetSetID(), 11);
    // With %MAP_ITEM_IDS the set keeps the ID 1001 as written. Without it the items are numbers
    // counted from 1 in the file and from 0 in memory, so the 1 of the second set becomes 0.
    EXPECT_EQ(corner->GetBlockItems(0)->m_items[0], 1001);
    EXPECT_EQ(first->GetBlockItems(0)->m_items[0], 0);

    auto* states = Find<XQFLumarqStateInfoBlock>(*parser, XQF_LUMARQSTATEINFO, 1);
    ASSERT_NE(states, nullptr);
    ASSERT_EQ(states->GetSize(), 2);
    EXPECT_EQ(states->GetStateInfo(0)->m_name, XQString(L"Load"));
    // State 5 has no %STATE_NAME line, so its name is made up from its number.
    EXPECT_EQ(states->GetStateInfoByID(5)->m_name, XQString(L"State 5"));
    EXPECT_EQ(states->GetStateInfoByID(5)->m_referenceType, XQFLumarqStateInfo::REF_FREQUENCY);

    auto* spots = Find<XQFPositionResultBlock>(*parser, XQF_POSITIONRESULTS, 1);
    ASSERT_NE(spots, nullptr);
    ASSERT_EQ(spots->GetSize(), 3);
    // The three data lines show the three ways to set a style: none at all gives the normal arrow,
    // then a name, then the code 104 for the symmetric line.
    EXPECT_EQ(spots->GetVectorTypes()->GetAt(0), XQ_VECTOR_NORMAL_ARROW);
    EXPECT_EQ(spots->GetVectorTypes()->GetAt(1), XQ_VECTOR_DOUBLE_ARROW);
    EXPECT_EQ(spots->GetVectorTypes()->GetAt(2), XQ_VECTOR_SYMMETRIC_LINE);
    EXPECT_EQ(spots->GetVectorColor(), XQByteColor(0, 128, 255));
    EXPECT_EQ(spots->GetScalingFactor(), 2.5f);
    EXPECT_EQ(Find<XQFPositionResultBlock>(*parser, XQF_POSITIONRESULTS, 2)->Get1DResults()->GetAt(0), 9.5f);
    auto* spotSteps = Find<XQFLumarqPositionResultBlock>(*parser, XQF_LUMARQPOSITIONRESULT, 1);
    ASSERT_NE(spotSteps, nullptr);
    EXPECT_EQ(spotSteps->GetResultID(), -1);
    EXPECT_EQ(spotSteps->GetSize(), 2);
}

// Four kinds of step block must agree on how a state index selects a step: the last step whose
// number has been reached applies until the next one begins.
TEST(XQFResultFileTest, StateIndexFindsTheStepInForce)
{
    auto parser = ParseText(RESULT_FIXTURE);
    ASSERT_NE(parser, nullptr);
    ASSERT_TRUE(ReadResultBlocks(*parser));
    auto* pressure = Find<XQFLumarqScalarBlock>(*parser, XQF_LUMARQSCALAR, 1);
    auto* motion = Find<XQFLumarqTransformationBlock>(*parser, XQF_LUMARQTRANSFORMATION, 1);
    auto* visibility = Find<XQFLumarqVisibilityBlock>(*parser, XQF_LUMARQVISIBILITY, 1);
    auto* spots = Find<XQFLumarqPositionResultBlock>(*parser, XQF_LUMARQPOSITIONRESULT, 1);
    ASSERT_TRUE(pressure && motion && visibility && spots);

    // Steps 1 and 5: state indices 0 to 3 are step 1, from 4 on step 5.
    struct
    {
        // State indices count from 0 and step numbers from 1. Index 3 is therefore state 4, still
        // under step 1, and index 4 is state 5, where the second step takes over. Index 20 stays
        // with the last step, and -1 has no step.
        int stateIndex;
        int stepIndex;
        int scalarBlocks;
        // 0 and -1 differ here: 0 means that a step is in force but lists no blocks, -1 that no
        // step is in force.
        int visibilityBlocks;
        int positionBlock;
    } const cases[] = {{-1, -1, -1, -1, -1}, {0, 0, 2, 1, 1}, {3, 0, 2, 1, 1}, {4, 1, 1, 0, 2}, {20, 1, 1, 0, 2}};
    for (auto const& c : cases)
    {
        EXPECT_EQ(pressure->GetResultIndex(c.stateIndex), c.stepIndex) << c.stateIndex;
        EXPECT_EQ(pressure->GetNumResultBlocks(c.stateIndex), c.scalarBlocks) << c.stateIndex;
        EXPECT_EQ(motion->GetResultIndex(c.stateIndex), c.stepIndex) << c.stateIndex;
        EXPECT_EQ(visibility->GetNumResultBlocks(c.stateIndex), c.visibilityBlocks) << c.stateIndex;
        EXPECT_EQ(spots->GetResultBlockID(c.stateIndex, 0), c.positionBlock) << c.stateIndex;
    }
    // Step 1 lists "1, 3", so its second entry is block 3. Step 5 lists one block, and asking for
    // a second gives -1.
    EXPECT_EQ(pressure->GetResultBlockID(3, 1), 3);
    EXPECT_EQ(pressure->GetResultBlockID(4, 1), -1);
    EXPECT_EQ(visibility->GetResultBlockID(4, 0), -1);

    // Nothing is in force before the steps are loaded.
    visibility->FreeBlock();
    EXPECT_EQ(visibility->GetNumResultBlocks(3), -1);
}

// Takes the fixture from text to text, then to a binary form, then back to text, and compares the
// two written texts. The binary form varies by case: plain, compressed and byte-swapped.
TEST(XQFResultFileTest, WritableBlocksRoundTripTextBinaryText)
{
    struct
    {
        XqfTestFiles::Format format;
        bool swapped;
    } const cases[] = {{XqfTestFiles::BINARY, false}, {XqfTestFiles::COMPRESSED, false}, {XqfTestFiles::BINARY, true}};
    for (auto const& c : cases)
    {
        // The source is parsed anew for each case, because WriteResultBlocks changes the output
        // settings of the parser it is given.
        auto source = ParseText(RESULT_FIXTURE);
        ASSERT_NE(source, nullptr);
        ASSERT_TRUE(ReadResultBlocks(*source));
        std::string const text = XqfTestFiles::TempPath("xqf-roundtrip", ".xqf");
        ASSERT_TRUE(WriteResultBlocks(*source, text, XqfTestFiles::TEXT, false));

        auto fromText = Parse(text);
        ASSERT_NE(fromText, nullptr);
        ASSERT_TRUE(ReadResultBlocks(*fromText));
        std::string const binary = XqfTestFiles::TempPath("xqf-roundtrip-bin", ".xqf");
        // The blocks go out through the parser that has just read the text file, so they must be
        // loaded first, as the line above makes sure.
        ASSERT_TRUE(WriteResultBlocks(*fromText, binary, c.format, c.swapped));

        auto fromBinary = Parse(binary);
        ASSERT_NE(fromBinary, nullptr);
        // The reader has to find out the byte order from the file itself, since Parse is given
        // nothing but the path.
        EXPECT_EQ(fromBinary->IsSwapped(), c.swapped);
        ASSERT_TRUE(ReadResultBlocks(*fromBinary));
        std::string const again = XqfTestFiles::TempPath("xqf-roundtrip-again", ".xqf");
        ASSERT_TRUE(WriteResultBlocks(*fromBinary, again, XqfTestFiles::TEXT, false));

        std::string const first = XqfTestFiles::ReadBytes(text);
        // Two empty files would compare equal, so the first is checked for content before the
        // comparison.
        EXPECT_FALSE(first.empty());
        // The comparison is with the first written text, not with the fixture, whose option order,
        // spacing and omitted defaults need not match what the writer produces.
        EXPECT_EQ(first, XqfTestFiles::ReadBytes(again)) << c.format << " " << c.swapped;
        // The result and section IDs and the step numbers are part of what is written.
        EXPECT_NE(first.find("%RESULT_ID #7"), std::string::npos);
        EXPECT_NE(first.find("%SECTION_ID #3"), std::string::npos);
        EXPECT_NE(first.find("%STEP 5"), std::string::npos);
    }
}

TEST(XQFResultFileTest, GeneratedResultModelReadsInEveryForm)
{
    using R = XqfResultTestFiles::ResultModel;
    // Text is included here beside the binary forms, because the generated model also holds the
    // block types that WriteResultBlocks leaves out.
    struct
    {
        XqfTestFiles::Format format;
        bool swapped;
    } const cases[] = {{XqfTestFiles::TEXT, false},
                       {XqfTestFiles::BINARY, false},
                       {XqfTestFiles::COMPRESSED, false},
                       {XqfTestFiles::BINARY, true}};
    for (auto const& c : cases)
    {
        std::string const path = XqfTestFiles::TempPath("xqf-result-model");
        ASSERT_TRUE(XqfResultTestFiles::WriteResultModel(path, c.format, c.swapped)) << c.format;
        auto parser = Parse(path, false);
        ASSERT_NE(parser, nullptr) << c.format;
        ASSERT_TRUE(ReadResultBlocks(*parser)) << c.format;

        auto* scalar = Find<XQFLumarqScalarBlock>(*parser, XQF_LUMARQSCALAR, R::SCALAR_BLOCK_ID);
        ASSERT_NE(scalar, nullptr);
        EXPECT_EQ(scalar->GetResultID(), R::SCALAR_RESULT_ID);
        // State index 4 is state 5, so the scalars of step 5 must be the ones in force.
        EXPECT_EQ(scalar->GetResultBlockID(4, 0), R::NODE_SCALARS_STEP5);
        auto* step5 = Find<XQFResultBlock>(*parser, XQF_RESULTS, R::NODE_SCALARS_STEP5);
        ASSERT_NE(step5, nullptr);
        // The expected value comes from the function of the model itself, so the test holds no
        // second copy of the number.
        EXPECT_EQ(step5->GetScalarResults()->GetAt(11), R::NodeScalar(5, 11));
        auto* step1 = Find<XQFResultBlock>(*parser, XQF_RESULTS, R::NODE_SCALARS_STEP1);
        // The values of step 1 are looked up by node ID. The ID of the node at index 3 must lead
        // back to index 3.
        EXPECT_EQ(step1->GetIndex(R::Model::NodeID(3)), 3);
        auto* displacement = Find<XQFLumarqDisplacementBlock>(*parser, XQF_LUMARQDISPLACEMENT, R::DISPLACEMENT_BLOCK_ID);
        // The text form has no directive for the default scale factor.
        EXPECT_EQ(displacement->GetDefaultScaleFactor(), c.format == XqfTestFiles::TEXT ? 1.0f : R::DEFAULT_SCALE_FACTOR);
        EXPECT_TRUE(displacement->GetRelativeDisplacementResults());
        auto* visibility = Find<XQFLumarqVisibilityBlock>(*parser, XQF_LUMARQVISIBILITY, R::VISIBILITY_BLOCK_ID);
        EXPECT_EQ(visibility->GetResultBlockID(0, 0), R::ELEMENT_VISIBILITY);
        // The model has an element visibility block at the first state and none at state index 4,
        // where the count is 0 and not -1 because a step is still in force.
        EXPECT_EQ(visibility->GetNumResultBlocks(4), 0);
        auto* rigid = Find<XQFTransformationBlock>(*parser, XQF_TRANSFORMATIONS, R::TRANSFORMATIONS_BLOCK_ID);
        ASSERT_NE(rigid, nullptr);
        EXPECT_TRUE(rigid->WithID());
        // Row 2 of column 3 is the z part of the translation, read here from the second step's
        // indexed face set list.
        EXPECT_EQ((*rigid->GetIFSMatrices(1))[0].m_matrix.Get(2, 3), 2.0);
        EXPECT_EQ(Find<XQFSetBlock>(*parser, XQF_SET, R::POSITION_SET_ID)->GetBlockItems(0)->m_items[1], 3);
        EXPECT_EQ(Find<XQFLumarqStateInfoBlock>(*parser, XQF_LUMARQSTATEINFO, R::STATE_INFO_BLOCK_ID)
                      ->GetStateInfoByID(5)
                      ->m_referenceValue,
                  4.5f);
        auto* vectors = Find<XQFPositionResultBlock>(*parser, XQF_POSITIONRESULTS, R::POSITION_VECTORS);
        EXPECT_EQ(vectors->GetVectorTypes()->GetAt(1), XQ_VECTOR_DOUBLE_ARROW);
        // The second vector belongs to the third element of the model, so item order and element
        // order differ and the stored ID is what links them.
        EXPECT_EQ(vectors->GetItemIDs()->GetAt(1), R::Model::ElementIDs()[2]);
        auto* hotSpots = Find<XQFLumarqPositionResultBlock>(*parser, XQF_LUMARQPOSITIONRESULT, R::POSITION_STEP_BLOCK_ID);
        // Read back from text, this block has no result ID and reports -1, while the binary forms
        // keep the one that was set.
        EXPECT_EQ(hotSpots->GetResultID(), c.format == XqfTestFiles::TEXT ? -1 : R::POSITION_RESULT_ID);
        EXPECT_EQ(hotSpots->GetResultBlockID(4, 0), R::POSITION_SCALARS);
    }
}
