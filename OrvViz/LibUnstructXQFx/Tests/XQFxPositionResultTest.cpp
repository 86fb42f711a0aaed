/*
 * Writes position result blocks to a test database, reopens it and checks that what is read back
 * matches. One DatabaseWriter serves both sides: blocks are filled and written through Writer(),
 * then Reopen() gives the reading database, from which blocks are fetched by type and ID. A
 * fetched block must pass ReadBlock() before its fields are compared. A second test covers the
 * names of vector types, the writes that are refused and a block whose XML is built by hand.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructXQFx/Tests/XQFxTestDatabaseWriter.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxPositionResultValuesBlock.h"

#include <gtest/gtest.h>

#include <string>

using xqfxtest::DatabaseWriter;
using xqfxtest::DatabaseWriterOptions;

namespace {

// The tuple holds, in this order, ASCII output, password protection and the flag passed to
// Reopen().
class XQFxPositionRoundTripTest : public testing::TestWithParam<std::tuple<bool, bool, bool>>
{
};

} // namespace

TEST_P(XQFxPositionRoundTripTest, ScalarVectorAndEmptyBlocks)
{
    DatabaseWriterOptions options;
    options.ascii = std::get<0>(GetParam());
    if (std::get<1>(GetParam())) options.password = "positions";
    DatabaseWriter writer(options);
    {
        // The written blocks live on the stack of this inner scope, so they are gone before the
        // database is reopened.
        XQFxPositionResultValuesBlock vectors(writer.Writer(), 1);
        vectors.addRef();
        vectors.SetDimension(3);
        vectors.SetMapToBlockID(2);
        vectors.SetScalingFactor(0.5f);
        vectors.SetVectorColor(XQByteColor(255, 0, 0));
        vectors.SetGlobalResults(false);
        vectors.Allocate(4);
        for (int i = 0; i < 4; ++i)
        {
            // Position, result and type of item i must all be given the same element index, 10 +
            // i, so item 3 reads back as element 13.
            EXPECT_TRUE(vectors.SetPosition(i, XQVectorFloat(static_cast<float>(i), 0, 0), 10 + i));
            EXPECT_TRUE(vectors.Set3DResult(i, XQVectorFloat(0, static_cast<float>(i), 0), 10 + i));
            EXPECT_TRUE(vectors.SetVectorType(i, i % 2 ? XQ_VECTOR_SYMMETRIC_ARROW : XQ_VECTOR_NORMAL_ARROW, 10 + i));
        }
        ASSERT_TRUE(vectors.WriteBlock());

        // No dimension is set here, so the scalar results rely on the default of a new block.
        XQFxPositionResultValuesBlock scalars(writer.Writer(), 2);
        scalars.addRef();
        scalars.SetMapToBlockID(2);
        scalars.Allocate(2);
        for (int i = 0; i < 2; ++i)
        {
            scalars.SetPosition(i, XQVectorFloat(1, 1, static_cast<float>(i)), i);
            scalars.Set1DResult(i, 3.5f * static_cast<float>(i), i);
        }
        ASSERT_TRUE(scalars.WriteBlock());

        // Without Allocate() the block holds no items, yet it must still be written and then read
        // back with zero positions.
        XQFxPositionResultValuesBlock empty(writer.Writer(), 3);
        empty.addRef();
        empty.SetMapToBlockID(2);
        ASSERT_TRUE(empty.WriteBlock());
    }
    XQFxDatabase* reader = writer.Reopen(std::get<2>(GetParam()));
    ASSERT_TRUE(reader);
    auto* vectors = static_cast<XQFxPositionResultValuesBlock*>(reader->GetBlockByID(XQFX_BLOCK_POSITION_RESULT_VALUES, 1));
    ASSERT_TRUE(vectors && vectors->ReadBlock());
    EXPECT_EQ(vectors->m_dimension, 3);
    EXPECT_EQ(vectors->m_mapToBlockID, 2);
    EXPECT_FALSE(vectors->m_globalResults);
    // The writing side leaves this flag alone, so true is the default, unlike the global results
    // flag, which was turned off.
    EXPECT_TRUE(vectors->m_globalPositions);
    EXPECT_FLOAT_EQ(vectors->m_scalingFactor, 0.5f);
    EXPECT_TRUE(vectors->m_vectorColor.IsEqual(XQByteColor(255, 0, 0), 0));
    ASSERT_EQ(vectors->m_positions.GetNumItems(), 4);
    EXPECT_EQ(vectors->m_elementIndices[3], 13);
    // Item i was given the result (0, i, 0), so item 2 has y = 2.
    EXPECT_EQ(vectors->m_vectorResults[2].y, 2.0f);
    EXPECT_EQ(vectors->m_vectorTypes[1], XQ_VECTOR_SYMMETRIC_ARROW);

    auto* scalars = static_cast<XQFxPositionResultValuesBlock*>(reader->GetBlockByID(XQFX_BLOCK_POSITION_RESULT_VALUES, 2));
    ASSERT_TRUE(scalars && scalars->ReadBlock());
    ASSERT_EQ(scalars->m_scalarResults.GetNumItems(), 2);
    EXPECT_FLOAT_EQ(scalars->m_scalarResults[1], 3.5f);
    EXPECT_EQ(scalars->m_positions[1].z, 1.0f);

    auto* empty = static_cast<XQFxPositionResultValuesBlock*>(reader->GetBlockByID(XQFX_BLOCK_POSITION_RESULT_VALUES, 3));
    ASSERT_TRUE(empty && empty->ReadBlock());
    EXPECT_EQ(empty->m_positions.GetNumItems(), 0);
}

// Three booleans combine to 2 x 2 x 2 = 8 runs.
INSTANTIATE_TEST_SUITE_P(Modes, XQFxPositionRoundTripTest, testing::Combine(testing::Bool(), testing::Bool(), testing::Bool()));

TEST(XQFxPositionResultTest, VectorTypeNamesAndWriteRefusals)
{
    // The capture has to exist before the calls whose log messages are checked.
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    EXPECT_EQ(XQFxPositionResultValuesBlock::GetVectorTypeFromString("normal_arrow"), XQ_VECTOR_NORMAL_ARROW);
    EXPECT_EQ(XQFxPositionResultValuesBlock::GetVectorTypeFromString("Symmerric_Arrow"), XQ_VECTOR_SYMMETRIC_ARROW);
    EXPECT_EQ(XQFxPositionResultValuesBlock::GetVectorTypeFromString("SYMMETRIC_ARROW"), 999);
    EXPECT_EQ(XQFxPositionResultValuesBlock::GetVectorTypeAsString(XQ_VECTOR_SYMMETRIC_BARRED_LINE), XQString("SYMMETRIC_BARRED_LINE"));
    EXPECT_EQ(XQFxPositionResultValuesBlock::GetVectorTypeAsString(static_cast<XQVectorType>(7)), XQString("UNKNOWN"));
    EXPECT_NE(xqfxtest::TakeMessageText(capture).find("Unknown vector type"), std::string::npos);

    DatabaseWriter writer;
    // Dimension and item count are set, but no map to block ID, and that alone must make
    // WriteBlock() fail.
    XQFxPositionResultValuesBlock unmapped(writer.Writer(), 1);
    unmapped.addRef();
    unmapped.SetDimension(3);
    unmapped.Allocate(1);
    EXPECT_FALSE(unmapped.WriteBlock());
    EXPECT_NE(xqfxtest::TakeMessageText(capture).find("No map to block ID (element) specified."), std::string::npos);
    // The refused write must leave no positions entry behind in the archive.
    EXPECT_FALSE(writer.Access()->IsFileInArchive("Database001\\PositionResultValues\\PositionResultValues0001-Positions.dat"));
    // The block is still unmapped, yet the dimension message has to appear, so the missing mapping
    // must not hide it.
    unmapped.SetDimension(2);
    EXPECT_FALSE(unmapped.WriteBlock());
    EXPECT_NE(xqfxtest::TakeMessageText(capture).find("Result has illegal dimension."), std::string::npos);

    // No "Dimension": vector results and types are read.
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = doc->createRootElement("PositionResultValues", 4, XQString(XQFX_NAMESPACE_URI));
    root->setAttributeInt("MapToBlockID", 1);
    XQVectorFloatArray one;
    one.AddGrow(XQVectorFloat(1, 2, 3));
    XQIntArray zero;
    zero.AddGrow(0);
    XQFxDatabase* db = writer.Writer();
    // Two entries are enough for four arrays: "p" serves as positions and vector results, "i" as
    // element indices and vector types. They are stored first, and the XML then refers to them by
    // name.
    ASSERT_TRUE(db->WriteDataVector("p", one));
    ASSERT_TRUE(db->WriteDataInt("i", zero, 1));
    db->AddFileInfo(root, "Positions", "p", 1);
    db->AddFileInfo(root, "ElementIndices", "i", 1);
    db->AddFileInfo(root, "VectorResult", "p", 1);
    db->AddFileInfo(root, "VectorTypes", "i", 1);
    ASSERT_TRUE(db->WriteBlock("PositionResultValues", 4, "PositionResultValues\\P4.xml", *doc, true));
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);
    auto* block = static_cast<XQFxPositionResultValuesBlock*>(reader->GetBlockByID(XQFX_BLOCK_POSITION_RESULT_VALUES, 4));
    ASSERT_TRUE(block && block->ReadBlock());
    // -1 stands for the absent attribute, and the vector arrays are filled all the same.
    EXPECT_EQ(block->m_dimension, -1);
    EXPECT_EQ(block->m_vectorResults.GetNumItems(), 1);
    EXPECT_EQ(block->m_vectorTypes.GetNumItems(), 1);
}
