/*
 * Checks that precomputed item blocks and particle trace group blocks survive a trip through a
 * container: blocks are filled and written through a DatabaseWriter, the database is reopened, and
 * the same IDs are fetched and read back. Where the block classes cannot supply the input wanted,
 * the tests build the XML by hand and store it with WriteBlock. Reopen comes after the last write,
 * and blocks fetched by ID are then loaded with ReadBlock before their values are checked. The
 * last test also measures heap use during ReadBlock, comparing a long item type with a control
 * document.
 */
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructXQFx/Tests/XQFxTestDatabaseWriter.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedParticleTraceGroupBlock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using xqfxtest::DatabaseWriter;
using xqfxtest::DatabaseWriterOptions;

namespace {

// The first parameter selects ASCII output, the second password protection.
class XQFxPrecomputedItemRoundTripTest : public testing::TestWithParam<std::tuple<bool, bool>>
{
};

} // namespace

// Every block goes into one database, so the checks also cover telling apart three items of the
// same block kind by ID alone.
TEST_P(XQFxPrecomputedItemRoundTripTest, GroupsAndGenericItems)
{
    DatabaseWriterOptions options;
    options.ascii = std::get<0>(GetParam());
    if (std::get<1>(GetParam())) options.password = "items";
    DatabaseWriter writer(options);
    {
        // The blocks are built on the stack against the writer's database; the enclosing braces
        // end their lifetime before the database is reopened, so the later checks can only see
        // what was stored.
        XQFxPrecomputedParticleTraceGroupBlock group(writer.Writer(), 1);
        group.addRef();
        EXPECT_EQ(group.GetGroupID(), -1);
        group.SetCaseID(1);
        group.SetGroupID(4);
        group.SetVectorResultId(5);
        group.SetMapScalarResultId(6);
        for (int i = 0; i < 2; ++i)
        {
            // Trace 0 gets blocks 10 and 20 and no scalars (-1); trace 1 gets 11, 21 and 30. The
            // differing numbers reveal swapped fields or traces, and the -1 checks that an absent
            // reference stays absent.
            auto* trace = new XQFxPrecomputedParticleTraceGroupTrace;
            trace->m_positionsBlockID = 10 + i;
            trace->m_timeStampsBlockID = 20 + i;
            trace->m_mapScalarsBlockID = i == 0 ? -1 : 30;
            group.AddTrace(trace);
        }
        ASSERT_TRUE(group.WriteBlock());

        XQFxPrecomputedItemBlock plane(writer.Writer(), 1);
        plane.addRef();
        plane.SetItemType(XQFX_PRECOMPUTED_CUTPLANE);
        plane.SetItemID(3);
        plane.SetCaseID(1);
        // The grid's scalar block is left unset on purpose: it must come back as -1 beside the
        // grid references that are set.
        auto* gridState = new XQFxPrecomputedItemState;
        gridState->m_stateID = 2;
        gridState->m_gridNodeBlockID = 7;
        gridState->m_gridSizeI = 3;
        gridState->m_gridSizeJ = 4;
        gridState->m_gridPointFlagsBlockID = 8;
        auto* part = new XQFxPrecomputedItemPart;
        part->m_ifsBlockID = 5;
        // A part read without a mapping gets XQFEM_RESMAPPING_NODES, as the next test shows, so a
        // different value is needed here to prove that the mapping is really stored.
        part->m_fringesResultMapping = XQFEM_RESMAPPING_ELEMENT_NODES;
        gridState->m_parts.Add(part);
        plane.AddState(gridState);
        ASSERT_TRUE(plane.WriteBlock());

        XQFxPrecomputedItemBlock traces(writer.Writer(), 2);
        traces.addRef();
        traces.SetItemType(XQFX_PRECOMPUTED_PARTICLETRACE);
        auto* full = new XQFxPrecomputedItemState;
        full->m_stateID = 1;
        full->m_tracePositionNodeBlockID = 11;
        full->m_traceTimeBlockID = 12;
        full->m_traceScalarBlockID = 13;
        full->m_traceVectorBlockID = 14;
        traces.AddState(full);
        // Only the state ID is set, so the trace references keep their unset values; this state is
        // the counterpart of the full one before it.
        auto* none = new XQFxPrecomputedItemState;
        none->m_stateID = 2;
        traces.AddState(none);
        ASSERT_TRUE(traces.WriteBlock());

        XQFxPrecomputedItemBlock odd(writer.Writer(), 3);
        odd.addRef();
        // The value 7 has no keyword of its own. Writing must still succeed, storing the text
        // "Unknown", which reads back as XQFX_PRECOMPUTED_UNKNOWN.
        odd.SetItemType(static_cast<XQFxPrecomputedType>(7));
        ASSERT_TRUE(odd.WriteBlock());
    }
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);
    auto* group = static_cast<XQFxPrecomputedParticleTraceGroupBlock*>(reader->GetBlockByID(XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP, 1));
    ASSERT_TRUE(group && group->ReadBlock());
    EXPECT_EQ(group->GetCaseID(), 1);
    EXPECT_EQ(group->GetGroupID(), 4);
    EXPECT_EQ(group->GetVectorResultID(), 5);
    EXPECT_EQ(group->GetMapScalarResultID(), 6);
    ASSERT_EQ(group->GetNumTraces(), 2);
    EXPECT_EQ(group->GetTrace(0)->m_mapScalarsBlockID, -1);
    EXPECT_EQ(group->GetTrace(1)->m_positionsBlockID, 11);
    EXPECT_EQ(group->GetTrace(1)->m_timeStampsBlockID, 21);
    EXPECT_EQ(group->GetTrace(1)->m_mapScalarsBlockID, 30);
    // Freeing drops the loaded traces but leaves the block readable. The second read must give 2
    // traces again, not 0 or an accumulated 4.
    group->FreeBlock();
    EXPECT_EQ(group->GetNumTraces(), 0);
    ASSERT_TRUE(group->ReadBlock());
    EXPECT_EQ(group->GetNumTraces(), 2);

    auto* plane = static_cast<XQFxPrecomputedItemBlock*>(reader->GetBlockByID(XQFX_BLOCK_PRECOMPUTED_ITEM, 1));
    ASSERT_TRUE(plane && plane->ReadBlock());
    EXPECT_EQ(plane->GetItemType(), XQFX_PRECOMPUTED_CUTPLANE);
    EXPECT_EQ(plane->GetItemID(), 3);
    EXPECT_EQ(plane->GetCaseID(), 1);
    XQFxPrecomputedItemState const* gridState = plane->GetStateByID(2);
    ASSERT_TRUE(gridState);
    EXPECT_EQ(gridState->m_gridNodeBlockID, 7);
    EXPECT_EQ(gridState->m_gridSizeJ, 4);
    EXPECT_EQ(gridState->m_gridPointFlagsBlockID, 8);
    EXPECT_EQ(gridState->m_gridScalarBlockID, -1);
    ASSERT_EQ(gridState->m_parts.GetSize(), 1);
    EXPECT_EQ(gridState->m_parts[0]->m_ifsBlockID, 5);
    EXPECT_EQ(gridState->m_parts[0]->m_fringesResultMapping, XQFEM_RESMAPPING_ELEMENT_NODES);

    auto* traces = static_cast<XQFxPrecomputedItemBlock*>(reader->GetBlockByID(XQFX_BLOCK_PRECOMPUTED_ITEM, 2));
    ASSERT_TRUE(traces && traces->ReadBlock());
    ASSERT_EQ(traces->GetNumStates(), 2);
    EXPECT_EQ(traces->GetState(0)->m_tracePositionNodeBlockID, 11);
    EXPECT_EQ(traces->GetState(0)->m_traceTimeBlockID, 12);
    EXPECT_EQ(traces->GetState(0)->m_traceScalarBlockID, 13);
    EXPECT_EQ(traces->GetState(0)->m_traceVectorBlockID, 14);
    // GetState takes a position, not a state ID: index 1 is the state with ID 2, because states
    // keep the order in which they were added.
    XQFxPrecomputedItemState const* none = traces->GetState(1);
    for (int v : {none->m_tracePositionNodeBlockID, none->m_traceTimeBlockID, none->m_traceScalarBlockID, none->m_traceVectorBlockID})
        EXPECT_EQ(v, -1);
    // The -1 values above could come from stored "-1" texts or from missing attributes. Looking at
    // the raw XML settles it: the second state still has its ParticleTrace element, but with no
    // attributes at all.
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    ASSERT_TRUE(reader->ReadXmlFile("PrecomputedItem\\PrecomputedItem0002.xml", doc.p()));
    zrf::XmlElement const* emptyTrace = doc->getRootElement("PrecomputedItem")->firstChildElement("State")->nextSiblingElement("State")->firstChildElement("ParticleTrace");
    ASSERT_TRUE(emptyTrace);
    std::vector<zrf::String> names;
    std::vector<zrf::String> values;
    emptyTrace->getAttributes(&names, &values);
    EXPECT_TRUE(names.empty());

    auto* odd = static_cast<XQFxPrecomputedItemBlock*>(reader->GetBlockByID(XQFX_BLOCK_PRECOMPUTED_ITEM, 3));
    ASSERT_TRUE(odd && odd->ReadBlock());
    EXPECT_EQ(odd->GetItemType(), XQFX_PRECOMPUTED_UNKNOWN);
    ASSERT_TRUE(reader->ReadXmlFile("PrecomputedItem\\PrecomputedItem0003.xml", doc.p()));
    EXPECT_EQ(doc->getRootElement("PrecomputedItem")->getAttributeString("ItemType", "").toUtf8String(), "Unknown");
}

// Two Bool generators combined give four runs: binary and ASCII, each with and without a password.
INSTANTIATE_TEST_SUITE_P(Modes, XQFxPrecomputedItemRoundTripTest, testing::Combine(testing::Bool(), testing::Bool()));

TEST(XQFxPrecomputedItemBlockTest, TextsStatesAndIgnoredElements)
{
    // No database is needed here, since only the keyword conversion and the in-memory state lookup
    // are used.
    XQFxPrecomputedItemBlock block(nullptr, 1);
    EXPECT_EQ(block.GetItemType(), XQFX_PRECOMPUTED_UNKNOWN);
    for (char const* text : {"cutplane", "CutPlane", "CUTPLANE"}) EXPECT_EQ(block.GetItemType(XQString(text)), XQFX_PRECOMPUTED_CUTPLANE) << text;
    EXPECT_EQ(block.GetItemType(XQString("cut plane")), XQFX_PRECOMPUTED_UNKNOWN);
    EXPECT_EQ(block.GetItemType(XQString("")), XQFX_PRECOMPUTED_UNKNOWN);
    EXPECT_EQ(block.GetItemType(XQString("particletrace")), XQFX_PRECOMPUTED_PARTICLETRACE);
    EXPECT_EQ(block.GetItemType(XQFX_PRECOMPUTED_ISOSURFACE), XQString("IsoSurface"));
    EXPECT_EQ(block.GetStateByID(-1), nullptr);

    // A lone state whose ID was never set answers for any ID asked, so 0, 7 and -1 all find it.
    // Once a state with ID 3 joins it, 0 finds nothing, while -1 and 3 still find their exact
    // matches.
    auto* everyState = new XQFxPrecomputedItemState;
    block.AddState(everyState);
    for (int id : {0, 7, -1}) EXPECT_EQ(block.GetStateByID(id), everyState) << id;
    auto* three = new XQFxPrecomputedItemState;
    three->m_stateID = 3;
    block.AddState(three);
    EXPECT_EQ(block.GetStateByID(0), nullptr);
    EXPECT_EQ(block.GetStateByID(-1), everyState);
    EXPECT_EQ(block.GetStateByID(3), three);

    DatabaseWriter writer;
    XQFxDatabase* db = writer.Writer();
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    zrf::XmlElement* root = doc->createRootElement("PrecomputedItem", 1, XQString(XQFX_NAMESPACE_URI));
    root->setAttributeString("ItemType", "isosurface");
    zrf::XmlElement* state = root->addChildElement("State");
    state->setAttributeInt("ID", 4);
    zrf::XmlElement* part = state->addChildElement("Part");
    // This colour must not reach the part: the red component is expected to stay at 255, not
    // become 0.
    part->setAttributeString("SurfaceColor", "0 0 0");
    part->setAttributeInt("NodeBlockID", 9);
    // An isosurface has no use for a grid or a particle trace. Both elements carry block ID 3, so
    // a reader that took them in would show 3 instead of the expected -1.
    state->addChildElement("Grid")->setAttributeInt("NodeBlockID", 3);
    state->addChildElement("ParticleTrace")->setAttributeInt("PositionNodeBlockID", 3);
    ASSERT_TRUE(db->WriteBlock("PrecomputedItem", 1, "PrecomputedItem\\I1.xml", *doc, true));
    doc = zrf::XmlDocument::create();
    // The root has no attributes and no traces, which exercises the reader's defaults.
    doc->createRootElement("PrecomputedParticleTraceGroup", 1, XQString(XQFX_NAMESPACE_URI));
    ASSERT_TRUE(db->WriteBlock("PrecomputedParticleTraceGroup", 1, "PrecomputedParticleTraceGroup\\G1.xml", *doc, true));
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);
    auto* surface = static_cast<XQFxPrecomputedItemBlock*>(reader->GetBlockByID(XQFX_BLOCK_PRECOMPUTED_ITEM, 1));
    ASSERT_TRUE(surface && surface->ReadBlock());
    EXPECT_EQ(surface->GetItemType(), XQFX_PRECOMPUTED_ISOSURFACE);
    EXPECT_EQ(surface->GetItemID(), -1);
    XQFxPrecomputedItemState const* read = surface->GetStateByID(4);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->m_gridNodeBlockID, -1);
    EXPECT_EQ(read->m_tracePositionNodeBlockID, -1);
    ASSERT_EQ(read->m_parts.GetSize(), 1);
    EXPECT_EQ(read->m_parts[0]->m_nodeBlockID, 9);
    EXPECT_EQ(read->m_parts[0]->m_fringesResultMapping, XQFEM_RESMAPPING_NODES);
    EXPECT_EQ(read->m_parts[0]->m_surfaceColor.r, 255);

    auto* group = static_cast<XQFxPrecomputedParticleTraceGroupBlock*>(reader->GetBlockByID(XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP, 1));
    ASSERT_TRUE(group && group->ReadBlock());
    // A missing group ID reads as 0, whereas a newly constructed block holds -1; a missing case ID
    // reads as -1.
    EXPECT_EQ(group->GetGroupID(), 0);
    EXPECT_EQ(group->GetCaseID(), -1);
    EXPECT_EQ(group->GetNumTraces(), 0);
}

// A precomputed item's type is one of five keywords: a long value names none and is not decoded, while a keyword in
// any case is still read. The control holds the same long text in an attribute the reader does not read.
TEST(XQFxPrecomputedItemBlockTest, ALongItemTypeIsNotDecoded)
{
    // One MiB of text, 1,048,576 characters, so that even a single one-byte-per-character copy
    // stands out against the 64 KiB allowance below.
    const std::string longText(std::size_t(1) << 20, 'Q');
    int64_t controlPeak = 0;
    // The control must run first, because the long-type pass compares its peak with the one stored
    // here.
    for (bool longType : {false, true})
    {
        SCOPED_TRACE(longType);
        DatabaseWriter writer;
        zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
        zrf::XmlElement* root = doc->createRootElement("PrecomputedItem", 3, XQString(XQFX_NAMESPACE_URI));
        root->setAttributeString("ItemType", longType ? longText.c_str() : "isoSURFACE");
        // The long text moves between the two attributes, so both documents are about the same
        // size and the cost of loading and parsing them cancels out in the comparison.
        root->setAttributeString("Note", longType ? "" : longText.c_str());
        root->setAttributeInt("ItemID", 7);
        ASSERT_TRUE(writer.Writer()->WriteBlock("PrecomputedItem", 3, "PrecomputedItem\\PrecomputedItem0003.xml", *doc, true));
        XQFxDatabase* reader = writer.Reopen();
        ASSERT_TRUE(reader);
        auto* item = static_cast<XQFxPrecomputedItemBlock*>(reader->GetBlockByID(XQFX_BLOCK_PRECOMPUTED_ITEM, 3));
        ASSERT_TRUE(item);
        // Counting starts after the database is open and the block is found, and the peak is taken
        // before the expectations run, so that the figure covers ReadBlock alone.
        XQHeapCounter::Scope held;
        ASSERT_TRUE(item->ReadBlock());
        const int64_t peak = held.PeakBytes();
        EXPECT_EQ(item->GetItemType(), longType ? XQFX_PRECOMPUTED_UNKNOWN : XQFX_PRECOMPUTED_ISOSURFACE);
        EXPECT_EQ(item->GetItemID(), 7);
        // The limit is 65,536 bytes above the control. The difference is signed, so a long-type
        // read that needs less memory than the control passes too.
        if (!longType)
            controlPeak = peak;
        else
            EXPECT_LE(peak - controlPeak, int64_t(64) << 10) << controlPeak << " " << peak;
    }
}
