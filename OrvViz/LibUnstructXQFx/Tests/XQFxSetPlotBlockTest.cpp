/*
 * Writes element sets and 2D plots to a test database and reads them back, then feeds hand-written
 * XML to the reader to check defaults, refusals and logged errors. Blocks built on the writer's
 * database are written first; Reopen() then gives the reader that the checks work on. Set metadata
 * are read during that reopening, so a refused item type makes the reopening itself fail, whereas
 * item lists and plot variables wait for ReadBlock(). Two tests compare heap peaks with a control
 * file holding the same long text in an unread attribute.
 */
#include "LibCore/zrfLogCaptureScope.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Tests/XQHeapCounter.h"
#include "LibUnstructXQFx/Tests/XQFxTestDatabaseWriter.h"
#include "LibUnstructXQFx/Xqfx/XQFx2DPlotDataBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxSetBlock.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>

using xqfxtest::DatabaseWriter;
using xqfxtest::DatabaseWriterOptions;

namespace {

// Joins the captured messages, one per line, and then clears the capture. A later call thus
// returns only what was logged in between, which ties an expected message to the step just before
// it.
std::string setPlotTestMessages(zrf::LogCaptureScope& capture)
{
    std::string out;
    for (zrf::String const& m : capture.messages()) out += m.toUtf8String() + "\n";
    capture.capture()->clear();
    return out;
}

// The element handed out through root belongs to the returned document, so callers keep the
// document referenced while they fill it and fetch both anew for the next one.
zrf::ref<zrf::XmlDocument> setPlotTestDocument(char const* rootName, int id, zrf::XmlElement** root)
{
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    *root = doc->createRootElement(rootName, id, XQString(XQFX_NAMESPACE_URI));
    return doc;
}

// Parameters in order: text instead of binary data, and whether the database gets a password.
class XQFxSetPlotRoundTripTest : public testing::TestWithParam<std::tuple<bool, bool>>
{
};

} // namespace

TEST_P(XQFxSetPlotRoundTripTest, SetsAndPlots)
{
    DatabaseWriterOptions options;
    options.ascii = std::get<0>(GetParam());
    if (std::get<1>(GetParam())) options.password = "sets";
    DatabaseWriter writer(options);
    {
        XQFxSetBlock set(writer.Writer(), 3);
        set.addRef();
        set.SetSetID(12);
        set.SetName("Welds");
        set.SetItemsSpecifiedAsIDs(true);
        // INT_MAX stands for a total that is not known yet; adding items replaces it with a real
        // count.
        EXPECT_EQ(set.GetTotalNumItems(), INT_MAX);
        const int three[] = {4, 5, 6};
        // The last argument is the element block's ID. Both calls name block 7, so they share one
        // list and repeated items are kept: 3 + 3 = 6. Item 9 in block 8 opens a second list, for
        // a total of 7.
        set.AddItems(three, 3, 7);
        set.AddItems(three, 3, 7);
        set.AddItem(9, 8);
        ASSERT_EQ(set.GetNumBlocks(), 2);
        EXPECT_EQ(set.GetBlockItems(0)->m_items.GetNumItems(), 6);
        EXPECT_EQ(set.GetBlockItems(1)->m_blockType, XQFX_BLOCK_ELEMENTS);
        EXPECT_EQ(set.GetTotalNumItems(), 7);
        ASSERT_TRUE(set.WriteBlock());

        // First list empty: its "Items" has no "File", the second entry still ends in -0002.
        XQFxSetBlock sparse(writer.Writer(), 4);
        sparse.addRef();
        // An empty list cannot come from AddItem(), so it is built by hand. It has to come before
        // the filled one to show that file numbers count the lists, not the files written.
        auto* empty = new XQFxSetBlockItems;
        empty->m_blockID = 1;
        empty->m_blockType = XQFX_BLOCK_ELEMENTS;
        sparse.AddBlockItems(empty);
        sparse.AddItem(3, 2);
        ASSERT_TRUE(sparse.WriteBlock());

        // No items are added here, so the unknown total INT_MAX itself goes into the file; it is
        // checked below.
        XQFxSetBlock unknownTotal(writer.Writer(), 5);
        unknownTotal.addRef();
        ASSERT_TRUE(unknownTotal.WriteBlock());

        XQFx2DPlotDataBlock plot(writer.Writer(), 1);
        plot.addRef();
        plot.SetName("Energy");
        // Creates variables 0 and 1; AddVariable() later appends a third. Variable 1 gets a name
        // but no ID or values, so it must come back with ID -1 and an empty array.
        plot.SetNumVariables(2);
        plot.GetVariable(0)->m_id = 3;
        plot.GetVariable(0)->m_name = "Time";
        plot.GetVariable(0)->m_values.AddGrow(0.5f);
        plot.GetVariable(0)->m_values.AddGrow(1.5f);
        plot.GetVariable(1)->m_name = "Empty";
        auto* third = new XQFx2DPlotVariable;
        third->m_id = 5;
        third->m_values.AddGrow(-2.0f);
        plot.AddVariable(third);
        ASSERT_TRUE(plot.WriteBlock());
    }
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);
    auto* set = static_cast<XQFxSetBlock*>(reader->GetBlockByID(XQFX_BLOCK_SET, 3));
    ASSERT_TRUE(set);
    // Metadata are known from the parse.
    EXPECT_EQ(set->GetSetID(), 12);
    EXPECT_EQ(set->GetName(), XQString("Welds"));
    EXPECT_TRUE(set->GetItemsSpecifiedAsIDs());
    EXPECT_EQ(set->GetTotalNumItems(), 7);
    EXPECT_EQ(set->GetItemType(), XQ_ITEM_ELEMENT);
    ASSERT_TRUE(set->ReadBlock());
    ASSERT_EQ(set->GetNumBlocks(), 2);
    EXPECT_EQ(set->GetBlockItems(0)->m_blockID, 7);
    EXPECT_EQ(set->GetBlockItems(0)->m_blockType, XQFX_BLOCK_ELEMENTS);
    ASSERT_EQ(set->GetBlockItems(0)->m_items.GetNumItems(), 6);
    // The list reads 4, 5, 6, 4, 5, 6, so index 5 is the end of the second copy and shows that
    // order and duplicates survive.
    EXPECT_EQ(set->GetBlockItems(0)->m_items[5], 6);
    EXPECT_EQ(set->GetBlockItems(1)->m_items[0], 9);
    // Freeing a set empties its item arrays but keeps the lists with their block IDs. The next
    // read has to fill these lists rather than add new ones: still two lists, with 6 and 1 items.
    set->FreeBlock();
    ASSERT_EQ(set->GetNumBlocks(), 2);
    EXPECT_EQ(set->GetBlockItems(1)->m_blockID, 8);
    EXPECT_EQ(set->GetBlockItems(0)->m_items.GetNumItems(), 0);
    ASSERT_TRUE(set->ReadBlock());
    ASSERT_EQ(set->GetNumBlocks(), 2);
    EXPECT_EQ(set->GetBlockItems(0)->m_items.GetNumItems(), 6);
    EXPECT_EQ(set->GetBlockItems(1)->m_items.GetNumItems(), 1);

    // The data entries' extension follows the storage mode, so the expected file names depend on
    // it.
    const XQString ext = options.ascii ? XQString(".txt") : XQString(".dat");
    zrf::ref<zrf::XmlDocument> doc = zrf::XmlDocument::create();
    ASSERT_TRUE(reader->ReadXmlFile("Set\\Set0003.xml", doc.p()));
    zrf::XmlElement const* items = doc->getRootElement("Set")->firstChildElement("Items");
    EXPECT_EQ(XQString(items->firstChildElement("File")->getAttributeString("Filename", "")), XQString("Set\\Set0003-0001") + ext);
    EXPECT_EQ(XQString(items->nextSiblingElement("Items")->firstChildElement("File")->getAttributeString("Filename", "")),
              XQString("Set\\Set0003-0002") + ext);
    // The same document is read into again, so the items pointer must be fetched anew from the new
    // root.
    ASSERT_TRUE(reader->ReadXmlFile("Set\\Set0004.xml", doc.p()));
    items = doc->getRootElement("Set")->firstChildElement("Items");
    EXPECT_FALSE(items->firstChildElement("File"));
    EXPECT_EQ(XQString(items->nextSiblingElement("Items")->firstChildElement("File")->getAttributeString("Filename", "")),
              XQString("Set\\Set0004-0002") + ext);
    auto* sparse = static_cast<XQFxSetBlock*>(reader->GetBlockByID(XQFX_BLOCK_SET, 4));
    ASSERT_TRUE(sparse && sparse->ReadBlock());
    ASSERT_EQ(sparse->GetNumBlocks(), 2);
    EXPECT_EQ(sparse->GetBlockItems(0)->m_items.GetNumItems(), 0);
    EXPECT_EQ(sparse->GetBlockItems(1)->m_items[0], 3);
    ASSERT_TRUE(reader->ReadXmlFile("Set\\Set0005.xml", doc.p()));
    // The fallback is 0, so this passes only if the attribute was really written.
    EXPECT_EQ(doc->getRootElement("Set")->getAttributeInt("TotalNumItems", 0), INT_MAX);

    auto* plot = static_cast<XQFx2DPlotDataBlock*>(reader->GetBlockByID(XQFX_BLOCK_PLOT_2D, 1));
    ASSERT_TRUE(plot && plot->ReadBlock());
    EXPECT_EQ(plot->GetName(), XQString("Energy"));
    ASSERT_EQ(plot->GetNumVariables(), 3);
    EXPECT_EQ(plot->GetVariable(0)->m_id, 3);
    EXPECT_EQ(plot->GetVariable(0)->m_name, XQString("Time"));
    ASSERT_EQ(plot->GetVariable(0)->m_values.GetNumItems(), 2);
    EXPECT_FLOAT_EQ(plot->GetVariable(0)->m_values[1], 1.5f);
    EXPECT_EQ(plot->GetVariable(1)->m_id, -1);
    EXPECT_EQ(plot->GetVariable(1)->m_name, XQString("Empty"));
    EXPECT_EQ(plot->GetVariable(1)->m_values.GetNumItems(), 0);
    EXPECT_FLOAT_EQ(plot->GetVariable(2)->m_values[0], -2.0f);
    // An index outside 0 to 2 gives null instead of a variable.
    EXPECT_EQ(plot->GetVariable(-1), nullptr);
    EXPECT_EQ(plot->GetVariable(3), nullptr);
    // Unlike a set, a freed plot drops its variables altogether and keeps only the name; another
    // read brings all three back.
    plot->FreeBlock();
    EXPECT_EQ(plot->GetNumVariables(), 0);
    EXPECT_EQ(plot->GetName(), XQString("Energy"));
    ASSERT_TRUE(plot->ReadBlock());
    EXPECT_EQ(plot->GetNumVariables(), 3);
}

// Two flags give 2 * 2 = 4 runs.
INSTANTIATE_TEST_SUITE_P(Modes, XQFxSetPlotRoundTripTest, testing::Combine(testing::Bool(), testing::Bool()));

TEST(XQFxSetBlockTest, ItemTypesListsAndFailures)
{
    XQFxSetBlock fresh(nullptr, 1);
    // Elements are the only item type accepted: the call reports the refusal and leaves the type
    // as it was.
    EXPECT_FALSE(fresh.SetItemType(XQ_ITEM_NODE));
    EXPECT_EQ(fresh.GetItemType(), XQ_ITEM_ELEMENT);
    EXPECT_TRUE(fresh.SetItemType(XQ_ITEM_ELEMENT));

    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    DatabaseWriter writer;
    XQFxDatabase* db = writer.Writer();
    XQIntArray ints;
    ints.AddGrow(1);
    ints.AddGrow(2);
    // Stores a data entry with two integers that belongs to no set yet; set 4 refers to it by name
    // below.
    ASSERT_TRUE(db->WriteDataInt("two", ints, 1));
    zrf::XmlElement* root = nullptr;
    // 1: no attributes, an "Items" without "File".
    zrf::ref<zrf::XmlDocument> doc = setPlotTestDocument("Set", 1, &root);
    root->addChildElement("Items")->setAttributeString("BlockType", "Elements");
    ASSERT_TRUE(db->WriteBlock("Set", 1, "Set\\Set0001.xml", *doc, true));
    // 2: item type with blanks and capitals, a list of the wrong kind.
    doc = setPlotTestDocument("Set", 2, &root);
    root->setAttributeString("ItemType", " ELEMENT ");
    root->addChildElement("Items")->setAttributeString("BlockType", "Nodes");
    ASSERT_TRUE(db->WriteBlock("Set", 2, "Set\\Set0002.xml", *doc, true));
    // 3: a list whose data entry is missing.
    doc = setPlotTestDocument("Set", 3, &root);
    zrf::XmlElement* items = root->addChildElement("Items");
    items->setAttributeString("BlockType", "Elements");
    // Only the reference is added to the XML; no data are written under this name.
    db->AddFile(items, "missing", 2, "");
    ASSERT_TRUE(db->WriteBlock("Set", 3, "Set\\Set0003.xml", *doc, true));
    // 4: a readable list, for the shells-only flag.
    doc = setPlotTestDocument("Set", 4, &root);
    items = root->addChildElement("Items");
    items->setAttributeString("BlockType", "Elements");
    db->AddFile(items, "two", 2, "");
    ASSERT_TRUE(db->WriteBlock("Set", 4, "Set\\Set0004.xml", *doc, true));
    // Outside the table of contents: a node set.
    doc = setPlotTestDocument("Set", 9, &root);
    root->setAttributeString("ItemType", "Node");
    // WriteXmlFile() stores the file without listing it. Listed, its item type would be refused
    // while the sets' metadata are read, and the reopening below would fail.
    ASSERT_TRUE(db->WriteXmlFile("Set\\Node.xml", *doc, true));
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);
    // Throws away what was logged up to here, so the checks below see only messages of their own
    // reads.
    setPlotTestMessages(capture);

    auto* bare = static_cast<XQFxSetBlock*>(reader->GetBlockByID(XQFX_BLOCK_SET, 1));
    // Missing attributes and a missing "File" are no errors: the set ID and the block ID become
    // -1, the list stays empty, and the total is 0 rather than the INT_MAX of a new block.
    ASSERT_TRUE(bare && bare->ReadBlock());
    EXPECT_EQ(bare->GetTotalNumItems(), 0);
    EXPECT_EQ(bare->GetSetID(), -1);
    ASSERT_EQ(bare->GetNumBlocks(), 1);
    EXPECT_EQ(bare->GetBlockItems(0)->m_blockID, -1);
    EXPECT_EQ(bare->GetBlockItems(0)->m_items.GetNumItems(), 0);

    auto* nodes = static_cast<XQFxSetBlock*>(reader->GetBlockByID(XQFX_BLOCK_SET, 2));
    ASSERT_TRUE(nodes);
    // This set could be opened because its item type is fine; the wrong "BlockType" is noticed
    // only when the lists are read, and the block must then not count as loaded.
    EXPECT_FALSE(nodes->ReadBlock());
    EXPECT_FALSE(nodes->IsLoaded());
    EXPECT_NE(setPlotTestMessages(capture).find("Only element sets are supported"), std::string::npos);

    EXPECT_FALSE(reader->GetBlockByID(XQFX_BLOCK_SET, 3)->ReadBlock());
    EXPECT_NE(setPlotTestMessages(capture).find("Error reading set data"), std::string::npos);

    auto* shells = static_cast<XQFxSetBlock*>(reader->GetBlockByID(XQFX_BLOCK_SET, 4));
    // With the flag on, the "Elements" list is left out and the read still succeeds with no lists.
    // The flag takes effect while reading, so after switching it off the block must be read again
    // to get its two items.
    shells->SetShellsOnlyFlag(true);
    EXPECT_TRUE(shells->ReadBlock());
    EXPECT_EQ(shells->GetNumBlocks(), 0);
    shells->SetShellsOnlyFlag(false);
    ASSERT_TRUE(shells->ReadBlock());
    EXPECT_EQ(shells->GetBlockItems(0)->m_items.GetNumItems(), 2);

    XQFxSetBlock nodeSet(reader, 9);
    nodeSet.SetFilename("Set\\Node.xml");
    EXPECT_FALSE(nodeSet.ReadMetaData());
    EXPECT_NE(setPlotTestMessages(capture).find("Only element sets are supported"), std::string::npos);
    // The second call must fail as well: a refused set may not pass as read just because it was
    // tried before.
    EXPECT_FALSE(nodeSet.ReadMetaData());
}

// A long set name is decoded once, straight into the block's name (a wide character per byte of this text). The
// control holds the same long text in an attribute the reader does not read.
TEST(XQFxSetBlockTest, ALongNameIsDecodedOnce)
{
    const std::string longText(std::size_t(1) << 20, 'Q');
    // Indexed by longName: peak[0] is the control, peak[1] the run with the long name.
    int64_t peak[2] = {};
    for (bool longName : {false, true})
    {
        SCOPED_TRACE(longName);
        DatabaseWriter writer;
        zrf::XmlElement* root = nullptr;
        zrf::ref<zrf::XmlDocument> doc = setPlotTestDocument("Set", 1, &root);
        // The two texts only swap places, so both files are about equally large and the cost of
        // loading the XML cancels out in the difference.
        root->setAttributeString("Name", longName ? longText.c_str() : "Welds");
        root->setAttributeString("Note", longName ? "Welds" : longText.c_str());
        root->setAttributeInt("SetID", 5);
        ASSERT_TRUE(writer.Writer()->WriteBlock("Set", 1, "Set\\Set1.xml", *doc, true));
        XQHeapCounter::Scope held;
        XQFxDatabase* reader = writer.Reopen();
        ASSERT_TRUE(reader);
        auto* block = static_cast<XQFxSetBlock*>(reader->GetBlockByID(XQFX_BLOCK_SET, 1));
        ASSERT_TRUE(block && block->ReadMetaData());
        // Taken before the checks, so that strings made by them do not count.
        peak[longName] = held.PeakBytes();
        EXPECT_EQ(block->GetName().Length(), longName ? int(longText.size()) : 5);
        EXPECT_EQ(block->GetSetID(), 5);
    }
    // Allows one wide copy of the 1 << 20 characters plus 64 KiB, which is 4 MiB plus 64 KiB where
    // wchar_t has four bytes. A second copy held at the same time would exceed it.
    EXPECT_LE(peak[1] - peak[0], int64_t(sizeof(wchar_t) << 20) + (int64_t(64) << 10)) << peak[0] << " " << peak[1];
}

// "element" is the one item type read: a long "ItemType" is refused as any other type is, without being decoded.
// White space around it is still trimmed. The control holds the same long text in an attribute the reader does not
// read.
TEST(XQFxSetBlockTest, ALongItemTypeIsNotDecoded)
{
    const std::string longText(std::size_t(1) << 20, 'Q');
    struct Case
    {
        std::string itemType;
        // Tells whether the reopening should succeed; the field after it tells whether the heap
        // peak is held against the control's.
        bool read;
        bool measured;
    };
    // The control comes first because its peak is the yardstick. The third case starts with the
    // accepted word, so comparing only a prefix would wrongly let it pass. The last one is the
    // word with white space around it, over a million line breaks at its end; it must be accepted
    // but is not measured.
    const Case cases[] = {
        {"Element", true, true}, // the control
        {longText, false, true},
        {"element" + longText, false, true},
        {" Element" + std::string(std::size_t(1) << 20, '\n'), true, false},
    };
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    int64_t controlPeak = 0;
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.itemType.substr(0, 8));
        DatabaseWriter writer;
        zrf::XmlElement* root = nullptr;
        zrf::ref<zrf::XmlDocument> doc = setPlotTestDocument("Set", 1, &root);
        root->setAttributeString("ItemType", c.itemType.c_str());
        if (&c == &cases[0]) root->setAttributeString("Note", longText.c_str());
        ASSERT_TRUE(writer.Writer()->WriteBlock("Set", 1, "Set\\Set1.xml", *doc, true));
        // The database reads the set's metadata as it parses its table of contents.
        XQHeapCounter::Scope held;
        // One refused set makes the whole reopening return null, so the result itself shows
        // whether the type was accepted.
        EXPECT_EQ(writer.Reopen() != nullptr, c.read);
        const int64_t peak = held.PeakBytes();
        // The message must appear exactly when the set is refused. Taking it also clears the log
        // for the next case.
        EXPECT_EQ(setPlotTestMessages(capture).find("Only element sets are supported") != std::string::npos, !c.read);
        // The control is recognized by its address in the array. The others may exceed its peak by
        // 64 KiB, far less than one copy of the long text.
        if (&c == &cases[0])
            controlPeak = peak;
        else if (c.measured)
            EXPECT_LE(peak - controlPeak, int64_t(64) << 10) << controlPeak << " " << peak;
    }
}

TEST(XQFx2DPlotDataBlockTest, VariablesAndFailures)
{
    XQFx2DPlotDataBlock block(nullptr, 1);
    block.SetNumVariables(5);
    block.GetVariable(4)->m_id = 8;
    block.GetVariable(0)->m_values.AddGrow(1.0f);
    // Setting the number starts over with new variables instead of cutting the list: variable 0
    // loses its value as well, and the three left have ID -1, no name and no values.
    block.SetNumVariables(3);
    ASSERT_EQ(block.GetNumVariables(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(block.GetVariable(i)->m_id, -1);
        EXPECT_TRUE(block.GetVariable(i)->m_name.IsEmpty());
        EXPECT_EQ(block.GetVariable(i)->m_values.GetNumItems(), 0);
    }

    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    DatabaseWriter writer;
    XQFxDatabase* db = writer.Writer();
    zrf::XmlElement* root = nullptr;
    zrf::ref<zrf::XmlDocument> doc = setPlotTestDocument("Plot2D", 1, &root);
    ASSERT_TRUE(db->WriteBlock("Plot2D", 1, "Plot2D\\Plot2D0001.xml", *doc, true));
    doc = setPlotTestDocument("Plot2D", 2, &root);
    // A file name made up of blanks counts as none, which must be reported differently from a
    // named entry that does not exist, as in plot 3.
    root->addChildElement("Variable")->addChildElement("File")->setAttributeString("Filename", "  ");
    ASSERT_TRUE(db->WriteBlock("Plot2D", 2, "Plot2D\\Plot2D0002.xml", *doc, true));
    doc = setPlotTestDocument("Plot2D", 3, &root);
    db->AddFile(root->addChildElement("Variable"), "missing", 3, "");
    ASSERT_TRUE(db->WriteBlock("Plot2D", 3, "Plot2D\\Plot2D0003.xml", *doc, true));
    XQFxDatabase* reader = writer.Reopen();
    ASSERT_TRUE(reader);
    setPlotTestMessages(capture);

    XQFxBlock* empty = reader->GetBlockByID(XQFX_BLOCK_PLOT_2D, 1);
    // A plot without variables is valid: the read succeeds and the block counts as loaded, with a
    // count of zero.
    ASSERT_TRUE(empty && empty->ReadBlock());
    EXPECT_TRUE(empty->IsLoaded());
    EXPECT_EQ(static_cast<XQFx2DPlotDataBlock*>(empty)->GetNumVariables(), 0);
    EXPECT_FALSE(reader->GetBlockByID(XQFX_BLOCK_PLOT_2D, 2)->ReadBlock());
    EXPECT_NE(setPlotTestMessages(capture).find("No data file specified for plot"), std::string::npos);
    EXPECT_FALSE(reader->GetBlockByID(XQFX_BLOCK_PLOT_2D, 3)->ReadBlock());
    EXPECT_NE(setPlotTestMessages(capture).find("Error reading plot data"), std::string::npos);
}
