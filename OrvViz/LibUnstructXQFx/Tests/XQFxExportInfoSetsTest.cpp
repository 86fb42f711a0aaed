/*
 * Tests which parts and sets end up in an exported container when parts are hidden, when a set
 * holds nodes, and when sets are not loaded before the export. An extended data interface feeds a
 * database, a frame set is built over it, and the helper exports that into a file in memory. The
 * file is then parsed again and its blocks are compared with the items the interface handed out.
 * Parts must be hidden and sets made visible on the frame set before the export, as the helper
 * works on its state at that moment.
 */
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/Tests/XQFxExportTestSupport.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructGrid/Data/XQDataFEMGeometryInfo.h"
#include "LibUnstructGrid/Data/XQDataFEMPartInfo.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQFEMSetSpec.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The test file with a third part (ID 3: two hexahedra at x = 10), element set 22 "Three parts" (element 1
// of part 1, element 0 of part 2, elements 0 and 1 of part 3) and node set 23 "Corner nodes".
class XQFxInfoSetsInterface : public XQTestDataInterface
{
public:
    bool GetMetaData(XQDatabaseMetaData* metaData, XQProgress* progress, XQError* error) override
    {
        // The base class runs first because the code below indexes m_femGeometryInfos[0], which
        // must exist by then. Its failure is passed on before anything is added.
        if (!XQTestDataInterface::GetMetaData(metaData, progress, error)) return false;
        auto* part = new XQDataFEMPartInfo;
        part->m_id = 3;
        part->m_name = XQString(L"Part 3");
        metaData->m_femGeometryInfos[0]->m_partInfos.Add(part);
        // The order of these two additions matters to the last test: set 22 comes before node set
        // 23, so the element sets 20, 21 and 22 take the block IDs 1 to 3 without a gap.
        auto* three = new XQDataSetInfo;
        three->m_id = 22;
        three->m_name = XQString(L"Three parts");
        three->m_itemType = XQ_ITEM_ELEMENT;
        metaData->m_setInfos.Add(three);
        auto* nodes = new XQDataSetInfo;
        nodes->m_id = 23;
        nodes->m_name = XQString(L"Corner nodes");
        nodes->m_itemType = XQ_ITEM_NODE;
        metaData->m_setInfos.Add(nodes);
        return true;
    }

    bool GetGeometry(XQFEMGeometrySpec const& spec, XQDataFEMGeometry* geometry, XQProgress* progress,
                     XQError* error) override
    {
        if (!XQTestDataInterface::GetGeometry(spec, geometry, progress, error)) return false;
        zrf::ref<XQDataFEMPart> third(new XQDataFEMPart);
        // Must equal the ID of the part info added in GetMetaData, and the part ID that sets 22
        // and 23 use in their items.
        third->SetID(3);
        zrf::ref<XQNodes> nodes = FemTestModels::CreateGridNodes(1, 2, 1, 1.0, XQVector(10.0, 0.0, 0.0));
        // The same cell counts as for the nodes above, so that the connectivity fits the node
        // grid.
        zrf::ref<XQDataFEMElements> elements = FemTestModels::CreateHexahedronElements(1, 2, 1);
        third->SetNodes(nodes.p());
        third->SetElements(elements.p());
        geometry->AddPart(third.p());
        return true;
    }

    bool GetSet(XQFEMSetSpec const& spec, XQDataSet* set, XQProgress* progress, XQError* error) override
    {
        // Sets other than 22 and 23 come from the base class. The two handled here do not look at
        // m_failSet, so a failure forced through that flag has to arise in the base class call.
        if (spec.m_setID != 22 && spec.m_setID != 23) return XQTestDataInterface::GetSet(spec, set, progress, error);
        set->SetType(spec.m_setID == 22 ? XQ_ITEM_ELEMENT : XQ_ITEM_NODE);
        set->SetID(spec.m_setID);
        XQDataFEMGeometryPtrArray const& geometries = spec.GetFEMGeometries();
        // The items are repeated for each geometry the spec names, with that geometry's ID. A spec
        // without geometries leaves the set empty and still counts as success.
        for (int g = 0; g < geometries.GetSize(); ++g)
        {
            int const id = geometries[g]->GetID();
            if (spec.m_setID == 22)
            {
                // Part ID and element index are packed into one number: 31 / 10 = 3 is the part
                // and 31 % 10 = 1 the index. This holds for indices up to 9.
                for (int const partAndIndex : {11, 20, 30, 31})
                    set->Add(XQDataSetItem(id, partAndIndex / 10, partAndIndex % 10));
            }
            else
            {
                // One node of part 1 and one of part 3, given by part ID and node index like the
                // element items.
                set->Add(XQDataSetItem(id, 1, 0));
                set->Add(XQDataSetItem(id, 3, 2));
            }
        }
        return true;
    }
};

// Exports one FullElementModel case of frameSet into a new in-memory container.
zrf::ref<XQFxZipMemFile> xqfxInfoSetsExport(XQFrameSet* frameSet, bool visibleOnly, bool allSets = false)
{
    XQFxExport exporter;
    // With the polygon model off the parts are written as element blocks, which the set lists
    // refer to.
    exporter.m_settings.exportPolygonModel = false;
    exporter.m_settings.visiblePartsOnly = visibleOnly;
    exporter.m_settings.exportAllSets = allSets;
    return XQFxExpTestTryExport(exporter, frameSet);
}

// The frame-set index of the part with the given ID, -1 without one.
int xqfxInfoSetsPartIndex(XQFrameSet* frameSet, int partId)
{
    XQIntArray ids;
    // Part attributes are addressed by index and not by ID, hence this lookup. A failed query
    // gives the same -1 as an unknown ID, so callers check for an index of at least 0 before using
    // it.
    if (!frameSet->GetPartIDs(0, -1, &ids, nullptr)) return -1;
    return ids.Find(partId);
}

} // namespace

TEST(XQFxExportInfoSetsTest, HiddenPartsAreMissingFromTheGeometryInfoUnderVisiblePartsOnly)
{
    // Part 2 is hidden in both runs. The run with false shows that hiding alone does not remove a
    // part, and that the setting is what makes the difference.
    for (bool const visibleOnly : {true, false})
    {
        SCOPED_TRACE(visibleOnly);
        zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQFxInfoSetsInterface, L"three.xqf");
        zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
        ASSERT_EQ(3, frameSet->GetNumParts());
        int const hidden = xqfxInfoSetsPartIndex(frameSet.p(), 2);
        ASSERT_GE(hidden, 0);
        ASSERT_TRUE(frameSet->GetPartAttributes(hidden)->GetPartAttributes().SetVisible(false));
        zrf::ref<XQFxZipMemFile> file = xqfxInfoSetsExport(frameSet.p(), visibleOnly);
        ASSERT_NE(nullptr, file.p());

        XQFxExpTestParsed read(file.p());
        ASSERT_TRUE(read.opened);
        auto* block = XQFxExpTestBlock<XQFxGeometryInfoBlock>(read.database, XQFX_BLOCK_GEOMETRY_INFO, 1);
        ASSERT_NE(nullptr, block);
        ASSERT_EQ(1, block->GetGeometryCountPerState());
        XQFxGeometryInfo const info = block->GetGeometryInfo(0);
        std::vector<int> ids;
        for (int p = 0; p < info.GetNumPartInfos(); ++p)
        {
            XQFxPartInfo const part = info.GetPartInfo(p);
            ids.push_back(part.m_partID);
            // Ties each name to its ID. With part 2 left out, the second entry must be ID 3 with
            // "Part 3", so names taken by position instead of by part would show up here.
            EXPECT_EQ(XQString::MakeForm("Part %d", part.m_partID), part.m_partName);
        }
        // Compares the order as well as the members: the remaining parts keep their sequence when
        // one drops out.
        EXPECT_EQ(visibleOnly ? std::vector<int>({1, 3}) : std::vector<int>({1, 2, 3}), ids);
    }
}

TEST(XQFxExportInfoSetsTest, NodeSetGetsNoBlockAndASetOverThreePartsGetsOneListPerPart)
{
    // Under visible-parts-only a hidden part 3 is in no geometry state, and its items leave the set block.
    for (bool const hidePartThree : {false, true})
    {
        SCOPED_TRACE(hidePartThree);
        zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQFxInfoSetsInterface, L"three.xqf");
        zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
        XQIntArray setIds;
        // Loaded out of ID order on purpose of the check below: set 22 gets index 0, set 23 index
        // 1 and set 20 index 2, so block IDs derived from set IDs would not match.
        for (int const id : {22, 23, 20}) setIds.AddGrow(id);
        ASSERT_TRUE(database->AddSets(&setIds, nullptr));
        XQDataSetManager* sets = database->GetSetManager();
        ASSERT_EQ(3, sets->GetNumSets());
        ASSERT_EQ(XQ_ITEM_NODE, sets->GetSetByID(23)->GetType());
        // The helper leaves exportAllSets at false here, so the sets are loaded and marked visible
        // before the export.
        frameSet->GetGenerator()->SetVisibleSetIDs(setIds);
        if (hidePartThree)
        {
            int const index = xqfxInfoSetsPartIndex(frameSet.p(), 3);
            ASSERT_GE(index, 0);
            ASSERT_TRUE(frameSet->GetPartAttributes(index)->GetPartAttributes().SetVisible(false));
        }
        // The one flag drives both sides: part 3 is hidden exactly in the run that exports visible
        // parts only.
        zrf::ref<XQFxZipMemFile> file = xqfxInfoSetsExport(frameSet.p(), hidePartThree);
        ASSERT_NE(nullptr, file.p());

        XQFxExpTestParsed read(file.p());
        ASSERT_TRUE(read.opened);
        XQFxDatabase& parsed = read.database;
        // Block IDs follow the sets' own indices: the node set at index 1 leaves ID 2 unused.
        EXPECT_EQ(2, parsed.GetNumBlocks(XQFX_BLOCK_SET));
        EXPECT_EQ(nullptr, parsed.GetBlockByID(XQFX_BLOCK_SET, sets->GetSetIndex(23) + 1));
        // Set 20 follows the skipped node set, so finding it at its index plus one shows that
        // later sets do not move up to fill the gap.
        auto* other = XQFxExpTestBlock<XQFxSetBlock>(parsed, XQFX_BLOCK_SET, sets->GetSetIndex(20) + 1);
        ASSERT_NE(nullptr, other);
        EXPECT_EQ(20, other->GetSetID());

        auto* three = XQFxExpTestBlock<XQFxSetBlock>(parsed, XQFX_BLOCK_SET, sets->GetSetIndex(22) + 1);
        ASSERT_NE(nullptr, three);
        EXPECT_EQ(22, three->GetSetID());
        EXPECT_EQ(XQString(L"Three parts"), three->GetName());
        // The items are indices into the element block and not element IDs, which is why they can
        // be compared with the interface's indices below.
        EXPECT_FALSE(three->GetItemsSpecifiedAsIDs());

        auto* geometry = XQFxExpTestBlock<XQFxGeometryBlock>(parsed, XQFX_BLOCK_GEOMETRY, 1);
        ASSERT_NE(nullptr, geometry);
        struct Expected
        {
            int partId;
            std::vector<int> indices;
        };
        // The items 11, 20, 30 and 31 of the interface grouped by part: index 1 in part 1, index 0
        // in part 2, indices 0 and 1 in part 3. Part 3 has to stay last, since pop_back removes it
        // for the hidden case.
        std::vector<Expected> expected = {{1, {1}}, {2, {0}}, {3, {0, 1}}};
        if (hidePartThree) expected.pop_back();
        ASSERT_EQ(static_cast<int>(expected.size()), three->GetNumBlocks());
        int total = 0;
        for (int b = 0; b < three->GetNumBlocks(); ++b)
        {
            SCOPED_TRACE(b);
            XQFxSetBlockItems const* list = three->GetBlockItems(b);
            // Starts as invalid so that a lookup that leaves the type untouched fails the type
            // check below.
            XQFxBlockType type = XQFX_BLOCK_INVALID;
            // A set list names its part through the part's element block. The geometry block
            // resolves the part ID to a block ID, and the list must carry the same one.
            EXPECT_EQ(geometry->GetBlockID(10, expected[b].partId, &type), list->m_blockID);
            EXPECT_EQ(XQFX_BLOCK_ELEMENTS, type);
            EXPECT_NE(nullptr, parsed.GetBlockByID(XQFX_BLOCK_ELEMENTS, list->m_blockID));
            XQIntArray const& items = list->m_items;
            std::vector<int> const indices(items.GetData(), items.GetData() + items.GetNumItems());
            EXPECT_EQ(expected[b].indices, indices);
            total += static_cast<int>(indices.size());
        }
        // 1 + 1 + 2 = 4 items with all parts, 1 + 1 = 2 with part 3 hidden.
        EXPECT_EQ(total, three->GetTotalNumItems());
        if (hidePartThree)
        {
            XQFxBlockType type = XQFX_BLOCK_INVALID;
            EXPECT_EQ(-1, geometry->GetBlockID(10, 3, &type));
        }
    }
}

TEST(XQFxExportInfoSetsTest, AllSetsAreLoadedThroughTheReaderWhenNotLoaded)
{
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQFxInfoSetsInterface, L"three.xqf");
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
    // Precondition of the test: with nothing loaded, the sets in the file can only have come
    // through the data interface during the export.
    ASSERT_EQ(0, database->GetSetManager()->GetNumSets());
    zrf::ref<XQFxZipMemFile> file = xqfxInfoSetsExport(frameSet.p(), false, true);
    ASSERT_NE(nullptr, file.p());

    // Set infos 20, 21, 22 and the node set 23 in this order: blocks 1 to 3, none for the node set.
    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    EXPECT_EQ(3, read.database.GetNumBlocks(XQFX_BLOCK_SET));
    EXPECT_EQ(nullptr, read.database.GetBlockByID(XQFX_BLOCK_SET, 4));
    for (int const setId : {20, 21, 22})
    {
        // Maps set IDs 20, 21 and 22 to block IDs 1, 2 and 3. The contents are not available until
        // ReadBlock has run, so it comes before the getters.
        auto* block = static_cast<XQFxSetBlock*>(read.database.GetBlockByID(XQFX_BLOCK_SET, setId - 19));
        ASSERT_NE(nullptr, block) << setId;
        ASSERT_TRUE(block->ReadBlock());
        EXPECT_EQ(setId, block->GetSetID());
        EXPECT_EQ(setId == 22 ? 3 : 2, block->GetNumBlocks()) << setId;
        EXPECT_EQ(setId == 22 ? 4 : 2, block->GetTotalNumItems()) << setId;
    }

    // A set the reader cannot give fails the case.
    static_cast<XQTestDataInterface*>(database->GetDataInterface())->m_failSet = true;
    // Opened after the first export, so the lines searched below stem from the failing one alone.
    zrf::LogCaptureScope capture;
    // The same database is exported a second time, and the reader is expected to be asked for the
    // sets again, although the first export has already fetched them.
    EXPECT_EQ(nullptr, xqfxInfoSetsExport(frameSet.p(), false, true).p());
    bool logged = false;
    for (zrf::String const& line : capture.lines())
        logged = logged || line.toUtf8String().find("Cannot load set from interface") != std::string::npos;
    EXPECT_TRUE(logged);
}
