/*
 * Checks how a geometry block turns its step lines into steps and answers questions about them.
 * The text tests go through ReadGeometry, which parses a fresh file and then loads the block; the
 * last test writes the bytes of a binary file itself. Steps are addressed in three ways that must
 * not be mixed: the step number from the file, the zero-based step index in ascending number
 * order, and the zero-based state, which corresponds to step number state + 1. Expected failures
 * are read from the captured log of the parser.
 */
#include "LibUnstructGrid/Base/XQRGBColor.h"
#include "LibUnstructGrid/Tests/XQFTestSupport.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"

#include <gtest/gtest.h>

#include <memory>

using namespace XQFTestSupport;

namespace
{

// The parsed and read geometry block of a text file (header line added); null when either fails.
XQFLumarqGeometryBlock* ReadGeometry(std::unique_ptr<XQFParser>& parser, std::string const& blocks, int id = 1)
{
    // Assigning the new parser destroys the one from the previous call, so a block returned
    // earlier must not be used after this line.
    parser = std::make_unique<XQFParser>(XQString(TextFile("*XQF-1.00\n" + blocks).c_str()));
    if (!parser->ParseFile())
    {
        return nullptr;
    }
    // A missing ID gives null, which the cast keeps, so the check before ReadBlock covers it.
    auto* block = static_cast<XQFLumarqGeometryBlock*>(parser->GetBlock(XQF_LUMARQGEOMETRY, id));
    return block && block->ReadBlock() ? block : nullptr;
}

} // namespace

TEST(XQFLumarqGeometryBlockTest, StepsFromTextLines)
{
    std::unique_ptr<XQFParser> parser;
    // Without a %STEP line the IDs form one step with number 1. IDs before any %ELEMENTS line are
    // face sets, and the range 7-9 expands to 7, 8 and 9, so the size is 2 + 3 = 5.
    XQFLumarqGeometryBlock* single = ReadGeometry(parser, "*LUMARQGEOMETRY 1\n%NAME \"Model\"\n3, 4\n%ELEMENTS\n7-9\n");
    ASSERT_NE(single, nullptr);
    ASSERT_EQ(single->GetNumSteps(), 1);
    EXPECT_EQ(single->GetStep(0)->m_stepNumber, 1);
    EXPECT_EQ(single->GetNumIndexedFaceSets(0), 2);
    EXPECT_EQ(single->GetNumElmentBlocks(0), 3);
    EXPECT_EQ(single->GetSize(), 5);
    EXPECT_EQ(single->GetName(), XQString(L"Model"));

    // A %STEP line that follows another with no IDs between them renumbers the same step instead
    // of opening a second one. The state number follows the step number.
    XQFLumarqGeometryBlock* renumbered = ReadGeometry(parser, "*LUMARQGEOMETRY 1\n%STEP 1\n%STEP 2\n%ELEMENTS\n1\n");
    ASSERT_NE(renumbered, nullptr);
    ASSERT_EQ(renumbered->GetNumSteps(), 1);
    EXPECT_EQ(renumbered->GetStep(0)->m_stepNumber, 2);
    EXPECT_EQ(renumbered->GetStep(0)->m_stateNumber, 2);

    zrf::LogCaptureScope scope(XqfLogger(), 4);
    // Here the first step 2 already holds an ID, so repeating the number is an error and not a
    // renumbering.
    EXPECT_EQ(ReadGeometry(parser, "*LUMARQGEOMETRY 1\n%STEP 2\n1\n%STEP 2\n2\n"), nullptr);
    EXPECT_TRUE(HasMessage(scope, "Step 2 in geometry block (ID 1) already defined"));
    EXPECT_EQ(ReadGeometry(parser, "*LUMARQGEOMETRY 1\n%MESH\n1\n"), nullptr);
    EXPECT_TRUE(HasMessage(scope, "Illegal directive found.\nBlock Type: *LUMARQGEOMETRY. ID: 1"));
}

TEST(XQFLumarqGeometryBlockTest, StepLinesOutOfOrderArePairedByNumber)
{
    std::unique_ptr<XQFParser> parser;
    // Step 5 comes first in the file but must end up at index 1, with its own name and IDs. The
    // %ELEMENTS of step 5 stays in force across the next %STEP line, which is why 20 and 21 count
    // as element blocks of step 2.
    XQFLumarqGeometryBlock* block = ReadGeometry(parser, "*LUMARQGEOMETRY 1\n%STEP 5\n%STEPNAME \"late\"\n%ELEMENTS\n50\n"
                                                         "%STEP 2\n%STEPNAME \"early\"\n%STEPTIME 0.5\n20, 21\n");
    ASSERT_NE(block, nullptr);
    ASSERT_EQ(block->GetNumSteps(), 2);
    XQFLumarqGeometryStep const* early = block->GetStep(0);
    XQFLumarqGeometryStep const* late = block->GetStep(1);
    EXPECT_EQ(early->m_stepNumber, 2);
    EXPECT_EQ(early->m_name, XQString(L"early"));
    EXPECT_FLOAT_EQ(early->m_time, 0.5f);
    EXPECT_EQ(early->m_elementBlockIDs.GetNumItems(), 2);
    EXPECT_EQ(late->m_name, XQString(L"late"));
    EXPECT_EQ(late->m_elementBlockIDs[0], 50);
    // Freed and read again, the pairing holds.
    block->FreeBlock();
    // Freeing empties the ID lists but keeps the steps themselves, so GetStep still works before
    // the next read.
    EXPECT_EQ(block->GetStep(1)->m_elementBlockIDs.GetNumItems(), 0);
    ASSERT_TRUE(block->ReadBlock());
    EXPECT_EQ(block->GetStep(1)->m_elementBlockIDs[0], 50);
}

TEST(XQFLumarqGeometryBlockTest, StatesTakeTheStepInForce)
{
    std::unique_ptr<XQFParser> parser;
    XQFLumarqGeometryBlock* block = ReadGeometry(parser, "*LUMARQGEOMETRY 1\n%STEP 1\n1\n%STEP 5\n2\n");
    ASSERT_NE(block, nullptr);
    // States 0 to 3 stand for step numbers 1 to 4, and step 1 stays in force until step 5 begins
    // at state 4. The last step then holds for every later state, and a negative state has none.
    for (int state = 0; state < 4; ++state)
    {
        EXPECT_EQ(block->GetGeometryIndex(state), 0) << state;
    }
    EXPECT_EQ(block->GetGeometryIndex(4), 1);
    EXPECT_EQ(block->GetGeometryIndex(40), 1);
    EXPECT_EQ(block->GetGeometryIndex(-1), -1);
    // The first argument is a state, not a step index: state 4 leads to step index 1, whose only
    // face set is 2.
    EXPECT_EQ(block->GetIndexedFaceSetID(4, 0), 2);

    // States before the first step have no geometry: step 3 begins at state 2, so states 0 and 1
    // give -1.
    XQFLumarqGeometryBlock* third = ReadGeometry(parser, "*LUMARQGEOMETRY 1\n%STEP 3\n1\n");
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->GetGeometryIndex(0), -1);
    EXPECT_EQ(third->GetGeometryIndex(1), -1);
    EXPECT_EQ(third->GetGeometryIndex(2), 0);
}

TEST(XQFLumarqGeometryBlockTest, GeometryIDsAreMadeUnique)
{
    std::unique_ptr<XQFParser> parser;
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    // Without %GEOMETRY_ID the step numbers serve as geometry IDs. They are already unique, so no
    // reassignment is logged.
    XQFLumarqGeometryBlock* none = ReadGeometry(parser, "*LUMARQGEOMETRY 1\n%STEP 1\n1\n%STEP 2\n1\n%STEP 3\n1\n");
    ASSERT_NE(none, nullptr);
    XQIntArray ids;
    none->GetGeometryIDs(&ids);
    ASSERT_EQ(ids.GetNumItems(), 3);
    EXPECT_EQ(ids[2], 3);
    EXPECT_FALSE(HasMessage(scope, "Non-unique Geometry IDs used. IDs are reassigned."));

    // Both steps ask for ID 7, so new IDs are given by position, 1 and 2, and not by the step
    // numbers 1 and 4.
    XQFLumarqGeometryBlock* same = ReadGeometry(parser, "*LUMARQGEOMETRY 1\n%STEP 1\n%GEOMETRY_ID 7\n1\n%STEP 4\n%GEOMETRY_ID 7\n1\n");
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->GetStep(0)->m_geometryID, 1);
    EXPECT_EQ(same->GetStep(1)->m_geometryID, 2);
    EXPECT_TRUE(HasMessage(scope, "Non-unique Geometry IDs used. IDs are reassigned."));

    XQFLumarqGeometryBlock* one = ReadGeometry(parser, "*LUMARQGEOMETRY 1\n%STEP 6\n1\n");
    ASSERT_NE(one, nullptr);
    // A lone step keeps -1 in the field, and GetGeometryID falls back to the step number. Code
    // that reads the field directly misses that fallback.
    EXPECT_EQ(one->GetStep(0)->m_geometryID, -1);
    EXPECT_EQ(one->GetStep(0)->GetGeometryID(), 6);
    // The 1 in this step is a face set, so a search for element block 1 finds nothing.
    EXPECT_EQ(one->GetElementBlockGeometryID(1), -1);
}

TEST(XQFLumarqGeometryBlockTest, PartsOfAStep)
{
    std::unique_ptr<XQFParser> parser;
    std::string const blocks = "*NODES 3\n0 0 0\n"
                               "*INDEXEDFACESET 11\n%NODES #3\n%NAME \"F11\"\n1 -1\n"
                               "*INDEXEDFACESET 12\n%NODES #3\n%NAME \"F12\"\n%COLORS 1 0 0\n1 -1\n"
                               "*ELEMENTS 21\n%NODES #3\n%DESCRIPTION \"E21\"\n%PART_ID 8\n%POINTS\n1\n"
                               "*ELEMENTS 22\n%NODES #3\n%POINTS\n1\n"
                               "*ELEMENTS 23\n%NODES #3\n%POINTS\n1\n"
                               "*LUMARQGEOMETRY 1\n%STEP 1\n%ELEMENTS\n21\n%STEP 2\n%INDEXEDFACESET\n11, 12\n%ELEMENTS\n21-23\n";
    XQFLumarqGeometryBlock* block = ReadGeometry(parser, blocks);
    ASSERT_NE(block, nullptr);
    // Parts are counted with face sets first and element blocks after them. Step 2 therefore has
    // parts 0 and 1 for face sets 11 and 12, and parts 2 to 4 for element blocks 21 to 23. Asking
    // for the element block of part 1 gives -1.
    EXPECT_EQ(block->GetIndexedFaceSetID(1, 1), 12);
    EXPECT_EQ(block->GetElementBlockID(1, 2), 21);
    EXPECT_EQ(block->GetElementBlockID(1, 1), -1);
    EXPECT_EQ(block->GetNodeBlockID(1, 4), 3);
    // A part out of range gives 0 here, while the part ID lookup below gives -1.
    EXPECT_EQ(block->GetNodeBlockID(1, 9), 0);
    int most = -1;
    EXPECT_EQ(block->GetMaxNumberOfParts(&most), 5);
    EXPECT_EQ(most, 1);
    // A negative step index takes the step with the most parts.
    EXPECT_EQ(block->GetPartName(0, -1), XQString(L"F11"));
    EXPECT_EQ(block->GetPartName(2, -1), XQString(L"E21"));
    EXPECT_EQ(block->GetPartID(2, -1), 8);
    EXPECT_EQ(block->GetPartID(7, -1), -1);
    XQRGBColor color;
    EXPECT_TRUE(block->GetPartColor(&color, 1, 1));
    EXPECT_EQ(color.r, 1.0f);
    EXPECT_FALSE(block->GetPartColor(&color, 0, 1));
    // Block 22 is used by step 2 alone, so the answer is not open to choice as it would be for
    // block 21, which both steps use.
    EXPECT_EQ(block->GetElementBlockGeometryID(22), 2);
    parser->SetFastParsing(false);
    EXPECT_TRUE(block->VerifyBlock());
}

TEST(XQFLumarqGeometryBlockTest, VerificationNamesMissingBlocks)
{
    std::unique_ptr<XQFParser> parser;
    // Reading succeeds although element block 4 does not exist; references are only checked by
    // VerifyBlock. The message gives the step number 3, not the index 0.
    XQFLumarqGeometryBlock* block = ReadGeometry(parser, "*LUMARQGEOMETRY 1\n%STEP 3\n%ELEMENTS\n4\n");
    ASSERT_NE(block, nullptr);
    zrf::LogCaptureScope scope(XqfLogger(), 4);
    EXPECT_FALSE(block->VerifyBlock());
    EXPECT_TRUE(HasMessage(scope, "Element block (*ELEMENTS) with ID = 4 not found in file. Referenced in step 3\n"
                                  "Block Type: *LUMARQGEOMETRY. ID: 1"));
}

TEST(XQFLumarqGeometryBlockTest, ShortBinaryHeaderGivesShortRecords)
{
    // 92-byte header: step records of 104 bytes without state number and geometry ID.
    std::string const record = Words({4}) + C80("four") + Float(2.5f) + Words({1, 1, 0, -1, 33, 44});
    std::string const file = BinaryHeader() + Words({1008, 1, 92, static_cast<int>(record.size())}) + C80(" Geo ") +
                             Words({1}) + record + Words({XQF_END_OF_BLOCK});
    std::string const path = XqfTestFiles::TempPath("xqf-geo");
    ASSERT_TRUE(XqfTestFiles::WriteBytes(path, file));
    XQFParser parser(XQString(path.c_str()));
    ASSERT_TRUE(parser.ParseFile());
    auto* block = static_cast<XQFLumarqGeometryBlock*>(parser.GetBlock(XQF_LUMARQGEOMETRY, 1));
    ASSERT_NE(block, nullptr);
    // Name and step count are available before ReadBlock, and the blanks around the name are
    // trimmed.
    EXPECT_EQ(block->GetName(), XQString(L"Geo"));
    EXPECT_EQ(block->GetNumSteps(), 1);
    ASSERT_TRUE(block->ReadBlock());
    XQFLumarqGeometryStep const* step = block->GetStep(0);
    EXPECT_EQ(step->m_stepNumber, 4);
    // Fields absent from the short record take the step number, so here m_geometryID holds 4 and
    // not the -1 seen in a lone text step.
    EXPECT_EQ(step->m_stateNumber, 4);
    EXPECT_EQ(step->m_geometryID, 4);
    EXPECT_EQ(step->m_name, XQString(L"four"));
    EXPECT_EQ(step->m_elementBlockIDs[0], 33);
    EXPECT_EQ(step->m_faceSetIDs[0], 44);
}
