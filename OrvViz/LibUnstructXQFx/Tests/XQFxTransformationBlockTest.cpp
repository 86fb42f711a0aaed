/*
 * Checks that transformation results and their matrices survive being written to a container and
 * read back. The parameterised test writes blocks through their setters, while the two others
 * write XML documents directly, to reach input the setters would not give: unknown type names, a
 * short matrix row, a very long name. Each test fills a DatabaseWriter, calls Reopen and looks the
 * blocks up by type and ID in the parsed database. Blocks have to be written before Reopen, which
 * ends the writing database.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructXQFx/Tests/XQFxTestDatabaseWriter.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxTransformationResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxTransformationResultsBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using xqfxtest::DatabaseWriter;
using xqfxtest::DatabaseWriterOptions;

namespace {

// Joins the captured messages, one per line, and empties the capture, so each call returns just
// what was logged since the previous one.
std::string transformTestMessages(zrf::LogCaptureScope& capture)
{
    std::string out;
    for (zrf::String const& m : capture.messages()) out += m.toUtf8String() + "\n";
    capture.capture()->clear();
    return out;
}

// The first flag selects ASCII data files, the second a password-protected container.
class XQFxTransformationRoundTripTest : public testing::TestWithParam<std::tuple<bool, bool>>
{
};

} // namespace

TEST_P(XQFxTransformationRoundTripTest, ResultsAndValues)
{
    DatabaseWriterOptions options;
    options.ascii = std::get<0>(GetParam());
    if (std::get<1>(GetParam())) options.password = "moves";
    DatabaseWriter writer(options);
    XQMatrix4 moved;
    // Three elements are set and the rest keep their defaults. The check of [1][1] against 1.0
    // further down relies on the matrix starting as identity.
    moved[3][0] = 1.5;
    moved[3][1] = -2.0;
    moved[0][0] = 0.5;
    {
        XQFxTransformationResultsBlock results(writer.Writer(), 2);
        results.addRef();
        results.SetName("Rigid");
        results.SetResultID(40);
        // The state IDs are 1, 2, 1. The repeated 1 has no value blocks, so a lookup that returned
        // the later state would show 0 value blocks instead of 2.
        auto* first = new XQFxResultState(1);
        first->m_valueBlockIDs.AddGrow(1);
        first->m_valueBlockIDs.AddGrow(2);
        results.AddState(first);
        results.AddState(new XQFxResultState(2));
        results.AddState(new XQFxResultState(1));
        ASSERT_TRUE(results.WriteBlock());

        XQFxTransformationResultValuesBlock values(writer.Writer(), 1);
        values.addRef();
        values.SetMatrix(moved);
        values.SetMapToBlockID(7);
        values.SetMapToBlockType(XQFX_BLOCK_ELEMENTS);
        ASSERT_TRUE(values.WriteBlock());
        // Written without calling a setter, to see what a block with no target reads back as.
        XQFxTransformationResultValuesBlock unset(writer.Writer(), 2);
        unset.addRef();
        ASSERT_TRUE(unset.WriteBlock());
    }
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);
    auto* results = static_cast<XQFxTransformationResultsBlock*>(reader->GetBlockByID(XQFX_BLOCK_TRANSFORMATION_RESULTS, 2));
    ASSERT_TRUE(results);
    // Name and result ID are checked before ReadBlock is called, so they must not depend on the
    // caller having loaded the states.
    EXPECT_EQ(results->GetName(), XQString("Rigid"));
    EXPECT_EQ(results->GetResultID(), 40);
    // This lookup goes by the result ID, 40, and not by the block ID, 2, used above.
    EXPECT_EQ(reader->GetTransformationResultBlockByID(40), results);
    EXPECT_EQ(reader->GetTransformationResultBlockByID(41), nullptr);
    ASSERT_TRUE(results->ReadBlock());
    ASSERT_EQ(results->GetNumStates(), 3);
    EXPECT_EQ(results->GetStateByID(1), results->GetState(0));
    EXPECT_EQ(results->GetState(2)->m_stateID, 1);
    EXPECT_EQ(results->GetStateByID(1)->m_valueBlockIDs.GetNumItems(), 2);
    EXPECT_EQ(results->GetStateByID(2)->m_valueBlockIDs.GetNumItems(), 0);
    EXPECT_EQ(results->GetStateByID(3), nullptr);
    // Freeing drops the states but keeps name and result ID, and a second ReadBlock brings all
    // three states back.
    results->FreeBlock();
    EXPECT_EQ(results->GetNumStates(), 0);
    EXPECT_EQ(results->GetName(), XQString("Rigid"));
    EXPECT_EQ(results->GetResultID(), 40);
    ASSERT_TRUE(results->ReadBlock());
    EXPECT_EQ(results->GetNumStates(), 3);
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    // The file name carries the block ID padded to four digits, so block 2 is 0002. The state
    // without value blocks must have no ResultValues element at all, not an empty one.
    ASSERT_TRUE(reader->ReadXmlFile("TransformationResults\\TransformationResults0002.xml", doc.p()));
    zrf::XmlElement const* second = doc->getRootElement("TransformationResults")->firstChildElement("State")->nextSiblingElement("State");
    EXPECT_FALSE(second->firstChildElement("ResultValues"));

    auto* values = static_cast<XQFxTransformationResultValuesBlock*>(reader->GetBlockByID(XQFX_BLOCK_TRANSFORMATION_RESULT_VALUES, 1));
    ASSERT_TRUE(values && values->ReadBlock());
    EXPECT_EQ(values->GetMapToBlockID(), 7);
    EXPECT_EQ(values->GetMapToBlockType(), XQFX_BLOCK_ELEMENTS);
    XQMatrix4* matrix = nullptr;
    ASSERT_TRUE(values->GetMatrix(&matrix));
    // Both getters must reach the block's own matrix; a copy would have another address.
    EXPECT_EQ(matrix, &values->GetMatrix());
    EXPECT_DOUBLE_EQ(values->GetMatrix()[3][0], 1.5);
    EXPECT_DOUBLE_EQ(values->GetMatrix()[3][1], -2.0);
    EXPECT_DOUBLE_EQ(values->GetMatrix()[0][0], 0.5);
    EXPECT_DOUBLE_EQ(values->GetMatrix()[1][1], 1.0);
    EXPECT_FALSE(values->GetMatrix(nullptr));
    // Unlike the results block, which loses its states, this block still counts as loaded after
    // FreeBlock.
    values->FreeBlock();
    EXPECT_TRUE(values->IsLoaded());

    auto* unset = static_cast<XQFxTransformationResultValuesBlock*>(reader->GetBlockByID(XQFX_BLOCK_TRANSFORMATION_RESULT_VALUES, 2));
    ASSERT_TRUE(unset && unset->ReadBlock());
    EXPECT_EQ(unset->GetMapToBlockType(), XQFX_BLOCK_INVALID);
    EXPECT_EQ(unset->GetMapToBlockID(), -1);
    // A missing target is stored as the text INVALID_BLOCK, not left out.
    ASSERT_TRUE(reader->ReadXmlFile("TransformationResultValues\\TransformationResultValues0002.xml", doc.p()));
    EXPECT_EQ(doc->getRootElement("TransformationResultValues")->getAttributeString("MapToBlockType", "").toUtf8String(), "INVALID_BLOCK");
}

// Two flags of two values each give four runs.
INSTANTIATE_TEST_SUITE_P(Modes, XQFxTransformationRoundTripTest, testing::Combine(testing::Bool(), testing::Bool()));

TEST(XQFxTransformationBlockTest, ValuesFromHandWrittenXml)
{
    struct Case
    {
        const char* mapToType;
        const char* row; // null: no rows
        bool ok;
        XQFxBlockType type;
    };
    // Type names are case-sensitive: "elements" gives the invalid type, yet the read succeeds. The
    // last case has three numbers in Row2, so the matrix fails, but the type and ID must still be
    // filled in.
    const Case cases[] = {
        {"elements", nullptr, true, XQFX_BLOCK_INVALID},
        {"Elements", nullptr, true, XQFX_BLOCK_ELEMENTS},
        {"IndexedFaceSet", "1 2 3", false, XQFX_BLOCK_INDEXED_FACE_SET},
    };
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    DatabaseWriter writer;
    int id = 1;
    for (Case const& c : cases)
    {
        zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
        zrf::XmlElement* root = doc->createRootElement("TransformationResultValues", id, XQString(XQFX_NAMESPACE_URI));
        root->setAttributeString("MapToBlockType", c.mapToType);
        root->setAttributeInt("MapToBlockID", 4);
        if (c.row) root->addChildElement("Row2", c.row);
        ASSERT_TRUE(writer.Writer()->WriteBlock("TransformationResultValues", id, XQString::MakeForm("TransformationResultValues\\T%d.xml", id), *doc, true));
        ++id;
    }
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);
    // Discards what writing and parsing logged, so that the first case sees messages from its own
    // read.
    transformTestMessages(capture);
    id = 1;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.mapToType);
        auto* block = static_cast<XQFxTransformationResultValuesBlock*>(reader->GetBlockByID(XQFX_BLOCK_TRANSFORMATION_RESULT_VALUES, id));
        ASSERT_TRUE(block);
        EXPECT_EQ(block->ReadBlock(), c.ok);
        EXPECT_EQ(block->IsLoaded(), c.ok);
        EXPECT_EQ(block->GetMapToBlockType(), c.type);
        EXPECT_EQ(block->GetMapToBlockID(), 4);
        const std::string messages = transformTestMessages(capture);
        if (c.ok)
        {
            EXPECT_TRUE(block->GetMatrix().IsIdentity());
        }
        else
        {
            // The newline added by transformTestMessages anchors the end of the message, so ID 3
            // could not match a longer number such as 30.
            EXPECT_NE(messages.find("Cannot read matrix from Xml (Transformation result values block ID " + std::to_string(id) + "\n"), std::string::npos)
                << messages;
        }
        ++id;
    }

    // An unreadable results block keeps answering false.
    XQFxTransformationResultsBlock missing(reader, 9);
    missing.SetFilename("TransformationResults\\Missing.xml");
    EXPECT_FALSE(missing.ReadMetaData());
    EXPECT_FALSE(missing.ReadMetaData());
}

// The metadata read the block whole, once: the reader lists the states right after them, and a long name is decoded
// once, straight into the block's name (a wide character per byte of this text). The control holds the same long
// text in an attribute the reader does not read.
TEST(XQFxTransformationBlockTest, ALongNameIsReadOnceAndDecodedOnce)
{
    // 1 << 20 is 1,048,576 characters of one byte each.
    const std::string longText(std::size_t(1) << 20, 'Q');
    int64_t peak[2] = {};
    // The flag also indexes peak: 0 is the control, 1 the run with the long name. Both documents
    // hold the same two values, merely swapped between Name and Note, so the cost of parsing the
    // raw text cancels out in the difference.
    for (bool longName : {false, true})
    {
        SCOPED_TRACE(longName);
        DatabaseWriter writer;
        zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
        zrf::XmlElement* root = doc->createRootElement("TransformationResults", 1, XQString(XQFX_NAMESPACE_URI));
        root->setAttributeString("Name", longName ? longText.c_str() : "Move");
        root->setAttributeString("Note", longName ? "Move" : longText.c_str());
        root->setAttributeInt("ResultID", 7);
        root->addChildElement("State")->setAttributeInt("ID", 3);
        ASSERT_TRUE(writer.Writer()->WriteBlock("TransformationResults", 1, "TransformationResults\\T1.xml", *doc, true));
        // Starts after the block is written, so building the document is not part of the measured
        // peak.
        XQHeapCounter::Scope held;
        XQFxDatabase* reader = writer.Reopen();
        ASSERT_TRUE(reader);
        auto* block = static_cast<XQFxTransformationResultsBlock*>(reader->GetBlockByID(XQFX_BLOCK_TRANSFORMATION_RESULTS, 1));
        ASSERT_TRUE(block && block->ReadMetaData());
        EXPECT_TRUE(block->IsLoaded());
        ASSERT_TRUE(block->ReadBlock());
        // Taken before the checks below, whose own allocations would otherwise count.
        peak[longName] = held.PeakBytes();
        EXPECT_EQ(block->GetName().Length(), longName ? int(longText.size()) : 4);
        EXPECT_EQ(block->GetResultID(), 7);
        ASSERT_EQ(block->GetNumStates(), 1);
    }
    // With a four-byte wchar_t the limit is 4,194,304 bytes for one decoded name plus 65,536 of
    // slack, 4,259,840 in all. A second decoded copy held at the same time would add another 4 MiB
    // and exceed it.
    EXPECT_LE(peak[1] - peak[0], int64_t(sizeof(wchar_t) << 20) + (int64_t(64) << 10)) << peak[0] << " " << peak[1];
}
