/*
 * Exports small frame sets into an in-memory zip file and checks what ends up in it. Each test
 * builds a test database and a frame set, changes visibility, sets or planes, and exports one or
 * more cases through XQFxExpTestExportCase. The number that call returns tells whether a case went
 * into an existing database of the container or a new one. Apart from the first test, which looks
 * only at these numbers, the file is then parsed and its blocks and states are counted or
 * compared. The changes to the frame set must come before the export they are meant to affect.
 */
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/Tests/XQFxExportTestSupport.h"

#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

} // namespace

// Follows the returned database number through a chain of exports into one file. The same number
// means that an earlier database was reused, and the next higher one means that a new database was
// written.
TEST(XQFxExportWriterLinesTest, DatabaseIsReusedOnlyWhenListedStatesMatch)
{
    struct Setting
    {
        bool polygonModel;
        bool visibleOnly;
    };
    // The full element model with all parts is not in the list, because it is reused without
    // checks. It is only reached below, by flipping the polygon flag of the first setting.
    for (Setting const setting : {Setting{true, false}, Setting{false, true}, Setting{true, true}})
    {
        SCOPED_TRACE(testing::Message() << "polygon " << setting.polygonModel << " visible only " << setting.visibleOnly);
        zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
        zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
        zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);

        // The first export passes true and starts the file. The later ones pass false and add to
        // it, so the second call with unchanged input must find database 1 again.
        EXPECT_EQ(1, XQFxExpTestExportCase(file.p(), frameSet.p(), true, setting.polygonModel, setting.visibleOnly));
        EXPECT_EQ(1, XQFxExpTestExportCase(file.p(), frameSet.p(), false, setting.polygonModel, setting.visibleOnly));

        // Another flag setting for the same states; the full element model with all parts reuses without checks.
        bool const unchecked = setting.polygonModel && !setting.visibleOnly;
        // From here next holds the highest number expected so far. Setting {true, false} goes 1,
        // 2, 3 and stays at 3, while the two settings with visible parts only go 2, 3, 4, 5.
        int next = unchecked ? 1 : 2;
        EXPECT_EQ(next, XQFxExpTestExportCase(file.p(), frameSet.p(), false, !setting.polygonModel, setting.visibleOnly));

        // Other visible sets.
        XQIntArray setIds;
        setIds.AddGrow(20);
        ASSERT_TRUE(database->AddSets(&setIds, nullptr));
        frameSet->GetGenerator()->SetVisibleSetIDs(setIds);
        EXPECT_EQ(++next, XQFxExpTestExportCase(file.p(), frameSet.p(), false, setting.polygonModel, setting.visibleOnly));

        // Per-part flags: an outline part always counts, a hidden part under visible-parts-only.
        ASSERT_TRUE(frameSet->GetPartAttributes(0)->GetPartAttributes().SetDrawStyle(XQ_DRAWSTYLE_OUTLINE));
        EXPECT_EQ(++next, XQFxExpTestExportCase(file.p(), frameSet.p(), false, setting.polygonModel, setting.visibleOnly));
        ASSERT_TRUE(frameSet->GetPartAttributes(1)->GetPartAttributes().SetVisible(false));
        // Hiding part 1 changes the exported content only when hidden parts are left out.
        // Otherwise the states still match the database written for the outline style, and its
        // number comes back.
        if (setting.visibleOnly) ++next;
        EXPECT_EQ(next, XQFxExpTestExportCase(file.p(), frameSet.p(), false, setting.polygonModel, setting.visibleOnly));
    }
}

// Part 0 of two is hidden before the export, so a state lists one part when only visible parts are
// written and two when all are.
TEST(XQFxExportWriterLinesTest, HiddenPartIsInNoStateUnderVisiblePartsOnly)
{
    for (bool const visibleOnly : {true, false})
    {
        SCOPED_TRACE(visibleOnly);
        zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
        zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
        ASSERT_TRUE(frameSet->GetPartAttributes(0)->GetPartAttributes().SetVisible(false));
        zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
        ASSERT_EQ(1, XQFxExpTestExportCase(file.p(), frameSet.p(), true, false, visibleOnly));

        XQFxExpTestParsed read(file.p());
        ASSERT_TRUE(read.opened);
        auto* geometry = XQFxExpTestBlock<XQFxGeometryBlock>(read.database, XQFX_BLOCK_GEOMETRY, 1);
        ASSERT_NE(nullptr, geometry);
        // Without this check a block that holds no states would pass, as the loops below would
        // then compare nothing.
        ASSERT_GT(geometry->GetNumStates(), 0);
        for (int s = 0; s < geometry->GetNumStates(); ++s)
            for (int g = 0; g < geometry->GetState(s)->GetGeometryCountPerState(); ++g)
                EXPECT_EQ(visibleOnly ? 1u : 2u, geometry->GetState(s)->GetGeometryParts(g).size());
    }
}

// The frame set gets both a visible set and a cutting plane, and the model form alone decides
// which of them is written: the polygon model gives 0 set blocks and 1 plane block, the element
// model 1 and 0.
TEST(XQFxExportWriterLinesTest, PolygonModelWritesNoSetsAndElementModelNoDerivedObjects)
{
    for (bool const polygonModel : {true, false})
    {
        SCOPED_TRACE(polygonModel);
        zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
        zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
        XQIntArray setIds;
        setIds.AddGrow(20);
        ASSERT_TRUE(database->AddSets(&setIds, nullptr));
        frameSet->GetGenerator()->SetVisibleSetIDs(setIds);
        XQBox box;
        // The plane is put through the centre of the part's bounding box, with its normal along x,
        // so that it passes through the extent of the part instead of missing it.
        ASSERT_TRUE(frameSet->GetFrame(0)->GetPart(0)->GetNodesBoundingBox(&box));
        XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
        int const plane = planes->Add(-1, false);
        planes->SetPos(plane, box.Center());
        planes->SetNormal(plane, XQVector(1, 0, 0));

        zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
        ASSERT_EQ(1, XQFxExpTestExportCase(file.p(), frameSet.p(), true, polygonModel, true));
        XQFxExpTestParsed read(file.p());
        ASSERT_TRUE(read.opened);
        EXPECT_EQ(polygonModel ? 0 : 1, read.database.GetNumBlocks(XQFX_BLOCK_SET));
        EXPECT_EQ(polygonModel ? 1 : 0, read.database.GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE));
    }
}

// Compares the parts of each later state with those of state 0. Equal part ID, block ID and block
// type mean that the state points to the block already written and not to a copy of it.
TEST(XQFxExportWriterLinesTest, UnchangedPartsReferenceTheirEarlierBlocksInLaterStates)
{
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator* generator) {
        generator->m_displacementResultID = 4;
    });
    // Three frames are needed for the block counts below to mean anything: two parts written anew
    // in each frame would give six node blocks, not two.
    ASSERT_EQ(3, frameSet->GetNumFrames());
    zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
    ASSERT_EQ(1, XQFxExpTestExportCase(file.p(), frameSet.p(), true, true, true));

    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    // One node and element block per part, referenced by every state.
    EXPECT_EQ(2, read.database.GetNumBlocks(XQFX_BLOCK_NODES));
    EXPECT_EQ(2, read.database.GetNumBlocks(XQFX_BLOCK_ELEMENTS));
    auto* geometry = XQFxExpTestBlock<XQFxGeometryBlock>(read.database, XQFX_BLOCK_GEOMETRY, 1);
    ASSERT_NE(nullptr, geometry);
    ASSERT_GT(geometry->GetNumStates(), 0);
    // State 0 is the reference, so the loop starts at state 1. The size of each list is checked
    // before its parts are indexed against this one.
    std::vector<XQFxGeometryPart> const first = geometry->GetState(0)->GetGeometryParts(0);
    ASSERT_EQ(2u, first.size());
    for (int s = 1; s < geometry->GetNumStates(); ++s)
    {
        std::vector<XQFxGeometryPart> const parts = geometry->GetState(s)->GetGeometryParts(0);
        ASSERT_EQ(first.size(), parts.size());
        for (size_t p = 0; p < parts.size(); ++p)
        {
            EXPECT_EQ(first[p].m_partID, parts[p].m_partID);
            EXPECT_EQ(first[p].m_blockID, parts[p].m_blockID);
            EXPECT_EQ(first[p].m_blockType, parts[p].m_blockType);
        }
    }
}

TEST(XQFxExportWriterLinesTest, SecondCaseWithVisibleSetsReusesTheDatabaseSets)
{
    // A second case of the same model with a visible set reuses database 1 and its set block.
    for (bool const visibleOnly : {false, true})
    {
        SCOPED_TRACE(visibleOnly);
        zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
        zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
        XQIntArray setIds;
        setIds.AddGrow(20);
        ASSERT_TRUE(database->AddSets(&setIds, nullptr));
        frameSet->GetGenerator()->SetVisibleSetIDs(setIds);

        zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
        ASSERT_EQ(1, XQFxExpTestExportCase(file.p(), frameSet.p(), true, false, visibleOnly));
        EXPECT_EQ(1, XQFxExpTestExportCase(file.p(), frameSet.p(), false, false, visibleOnly));
        XQFxExpTestParsed read(file.p());
        ASSERT_TRUE(read.opened);
        // Two cases were exported, so a count of 2 here would mean that the second case had
        // written the set again, even though its database number matched.
        EXPECT_EQ(1, read.database.GetNumBlocks(XQFX_BLOCK_SET));
    }
}
