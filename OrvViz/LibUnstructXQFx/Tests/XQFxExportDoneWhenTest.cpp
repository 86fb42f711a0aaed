/*
 * Checks finished exports by reading them back and comparing their blocks with the frame set they
 * came from. The usual path builds a small test database and a frame set, changes what the test is
 * about, exports into a zip in memory, closes it and parses the result. Changes must be made
 * before the export, and the file must be closed before it is read. Texture names, element blocks
 * and polygon model properties are tested by calling the exporter's functions directly, and one
 * test writes to disk. Each test builds its own data, so none depends on another.
 */
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/Tests/XQFxExportTestSupport.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQColorLegendHandler.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructGrid/Derived/XQCutPlaneGrid.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsosurfaceBlock.h"
#include "LibUnstructDisplay/XQScalarSettings.h"
#include "LibUnstructDisplay/XQVectorSettings.h"
#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQDataStateInfo.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedCuttingPlaneBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxStateInfoBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxTransformationResultsBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cfloat>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

// The values of every state of a result block, state by state.
std::vector<std::vector<float>> xqfxDoneWhenValues(XQFxDatabase& database, XQFxResultBlock* block)
{
    // A flat list, with the value blocks of state 0 first, then those of state 1 and so on. It is
    // empty for a null or unreadable block, so a caller must check that before it takes the first
    // entry.
    std::vector<std::vector<float>> values;
    if (!block || !block->ReadBlock()) return values;
    for (int s = 0; s < block->GetNumStates(); ++s)
        for (int v = 0; v < block->GetState(s)->m_valueBlockIDs.GetNumItems(); ++v)
            values.push_back(XQFxExpTestValues(database, block->GetState(s)->m_valueBlockIDs[v]));
    return values;
}

} // namespace

// The last argument alone decides the ending: false gives .jpg and true gives .raw, with the same
// folder and name before it. The function is static, so neither an exporter nor a file is needed.
TEST(XQFxExportDoneWhenTest, TextureEntryEndsInJpgWithRawTexturesOff)
{
    // Taken from the file access class, so the expected path follows whatever separator the
    // container uses.
    XQString const separator = XQFxAccess::GetPathSeparator();
    XQString const prefix = XQString(L"Case002") + separator + XQString(L"Textures") + separator;
    EXPECT_EQ(prefix + XQString(L"PartTexture_Steel.jpg"), XQFxExport::GetTextureFileName(XQString(L"Steel"), XQString(L"Case002"), false));
    EXPECT_EQ(prefix + XQString(L"PartTexture_Steel.raw"), XQFxExport::GetTextureFileName(XQString(L"Steel"), XQString(L"Case002"), true));
}

// A frame set without trace groups is a normal case: the export must neither fail nor log anything
// about traces, nor leave an empty block behind.
TEST(XQFxExportDoneWhenTest, TracesWithoutGroupsSucceedSilentlyOverSeveralFrames)
{
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
    // With several frames, a complaint made only from the second frame on would show up as well.
    ASSERT_GT(frameSet->GetNumFrames(), 1);
    zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
    XQFxExport exporter;
    ASSERT_TRUE(exporter.Create(file.p()));
    // Set up after Create, so the text searched below comes from adding the case and closing the
    // file.
    zrf::LogCaptureScope capture;
    EXPECT_EQ(1, exporter.AddCase(frameSet.p(), nullptr, nullptr, nullptr, nullptr));
    ASSERT_TRUE(exporter.Close());
    EXPECT_EQ(std::string::npos, XQFxExpTestLog(capture).find("Particle trace"));

    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    // No block at all, as opposed to a block with no traces in it.
    EXPECT_EQ(0, read.database.GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP));
}

// All legends are gone before the export starts, so the case already fails on the scalar that the
// parts themselves show.
TEST(XQFxExportDoneWhenTest, MappedScalarWithoutLegendFailsTheCase)
{
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
    // Done after the frames were made: they still map the scalar, but its legend can't be found
    // any more.
    frameSet->GetLegendHandler()->DeleteAllLegends();
    zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
    XQFxExport exporter;
    ASSERT_TRUE(exporter.Create(file.p()));
    zrf::LogCaptureScope capture;
    EXPECT_EQ(-1, exporter.AddCase(frameSet.p(), nullptr, nullptr, nullptr, nullptr));
    EXPECT_NE(std::string::npos, XQFxExpTestLog(capture).find("No color legend found for scalar result"));
    // Closes the file after the failed case. The result isn't asserted, since nothing is read from
    // it.
    exporter.Close();
}

// The frames of a mode shape are all animation steps of one data state, so the file must hold that
// state once and not once per frame. Exporting the same frame set a second time must add a case
// but neither a state nor a second database.
TEST(XQFxExportDoneWhenTest, ModeShapeFramesExportOneStateAndAppendingRewritesTheBlocksUnchanged)
{
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), {100}, [](XQFrameGenerator* generator) {
        // Displacement result 4 is animated over four frames, all made from state 100.
        generator->m_displacementResultID = 4;
        generator->SetNumModeShapeFrames(4);
    });
    // Without several frames, a single exported state would prove nothing.
    ASSERT_GT(frameSet->GetNumFrames(), 1);

    zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
    // Round 0 creates the file and adds case 1, round 1 opens it again and adds case 2. A new
    // exporter is used each time, so what the second round knows about the first comes from the
    // file alone.
    for (int round = 0; round < 2; ++round)
    {
        XQFxExport exporter;
        exporter.m_settings.exportPolygonModel = false;
        ASSERT_TRUE(round == 0 ? exporter.Create(file.p()) : exporter.Open(file.p()));
        ASSERT_EQ(round + 1, exporter.AddCase(frameSet.p(), nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(exporter.Close());
    }
    // The second case uses the database of the first, so no folder for another one may appear.
    EXPECT_EQ(0u, XQFxExpTestZipNames(*file).count("Database002/Database.xml"));

    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    XQFxDatabase& db = read.database;
    auto* stateInfo = static_cast<XQFxStateInfoBlock*>(db.GetStateInfoBlock());
    ASSERT_NE(nullptr, stateInfo);
    ASSERT_TRUE(stateInfo->ReadBlock());
    // The second export of the same state adds no state info.
    EXPECT_EQ(1, stateInfo->GetNumStates());
    // Still one state after two rounds over several frames. A block that gained a state per frame
    // or per round would have more.
    XQFxResultBlock* scalars = XQFxExpTestResultBlock(db, XQ_RESTYPE_SCALAR, XQResultID(1, -1));
    ASSERT_NE(nullptr, scalars);
    ASSERT_EQ(1, scalars->GetNumStates());
    EXPECT_EQ(100, scalars->GetState(0)->m_stateID);
    XQFxResultBlock* displacements = XQFxExpTestResultBlock(db, XQ_RESTYPE_DISPLACEMENT, XQResultID(4, -1));
    ASSERT_NE(nullptr, displacements);
    EXPECT_EQ(1, displacements->GetNumStates());

    // Appending the known state wrote the block again with the same values as the source state.
    std::vector<std::vector<float>> const values = xqfxDoneWhenValues(db, scalars);
    // The first part of the first frame, which belongs with the first value block of the first
    // state in the list read back.
    XQDataPartScalarResult const* source = frameSet->GetFrame(0)->GetPart(0)->GetScalarResult()->GetDataScalarPart();
    ASSERT_FALSE(values.empty());
    ASSERT_TRUE(source && source->GetResults());
    // Equal sizes are required first, since the loop below indexes both arrays with the same
    // counter.
    ASSERT_EQ(static_cast<size_t>(source->GetResults()->GetNumItems()), values[0].size());
    for (int i = 0; i < source->GetResults()->GetNumItems(); ++i)
        EXPECT_FLOAT_EQ(static_cast<float>((*source->GetResults())[i]), values[0][static_cast<size_t>(i)]);
}

// The vector ID is set on the plane in both rounds and only the display flag differs. Vectors that
// are mapped but not shown must not be written.
TEST(XQFxExportDoneWhenTest, CuttingPlaneVectorsTakeTheIdAfterTheScalarsOnlyWhenShown)
{
    for (bool showVectors : {false, true})
    {
        zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
        zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator* generator) {
            generator->SetVectorResultID(XQResultID(3, -1));
        });
        XQBox box;
        ASSERT_TRUE(frameSet->GetFrame(0)->GetPart(0)->GetNodesBoundingBox(&box));
        // Placed through the centre of the first part's box, so that it does cut the model.
        int const plane = XQFxExpTestAddPlane(frameSet.p(), box.Center(), XQVector(1, 0, 0), XQResultID(1, -1));
        XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
        // A changed copy is handed back through SetParameters, so the manager gets the new vector
        // ID as a regular update.
        XQCutPlaneParameters parameters = *planes->GetParameters(plane);
        parameters.SetMapVectorID(XQResultID(3, -1));
        planes->SetParameters(plane, parameters);
        // The flag is part of the plane's attributes, not of the parameters set above, and must be
        // set after the plane has been added.
        planes->GetAttributes(plane)->showVectors = showVectors;

        zrf::ref<XQFxZipMemFile> file = XQFxExpTestExport(frameSet.p());
        ASSERT_TRUE(file.p());

        XQFxExpTestParsed read(file.p());
        ASSERT_TRUE(read.opened);
        ASSERT_EQ(1, read.database.GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE));
        auto* block = XQFxExpTestBlockAt<XQFxPrecomputedCuttingPlaneBlock>(read.database, XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 0);
        ASSERT_NE(nullptr, block);
        // Counts the pieces that were checked. Without the test on it at the end, a block without
        // pieces would pass through the loops unnoticed.
        int parts = 0;
        for (int s = 0; s < block->GetNumStates(); ++s)
            for (int k = 0; k < block->GetState(s)->m_parts.GetSize(); ++k)
            {
                XQFxPrecomputedItemPart const* part = block->GetState(s)->m_parts[k];
                ASSERT_GE(part->m_fringesResultBlockID, 0);
                // When shown, the vectors come directly after the scalars: scalars in block 12
                // mean vectors in block 13. When not shown, the ID is -1.
                EXPECT_EQ(showVectors ? part->m_fringesResultBlockID + 1 : -1, part->m_vectorResultBlockID) << showVectors;
                if (showVectors)
                {
                    // The ID alone could point nowhere, so the block behind it must exist too.
                    EXPECT_NE(nullptr, read.database.GetBlockByID(XQFX_BLOCK_RESULT_VALUES, part->m_vectorResultBlockID));
                }
                ++parts;
            }
        EXPECT_GT(parts, 0);
    }
}

// Compares the written grid with the grid of the frame's own cutting plane display, so the
// expected size and flags come from the source and not from fixed numbers.
TEST(XQFxExportDoneWhenTest, CuttingPlaneGridWritesItsPointsAndOneFlagPerPoint)
{
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
    XQBox box;
    ASSERT_TRUE(frameSet->GetFrame(0)->GetPart(0)->GetNodesBoundingBox(&box));
    int const plane = XQFxExpTestAddPlane(frameSet.p(), box.Center(), XQVector(1, 0, 0), XQResultID(1, -1));
    XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
    // The grid is off unless asked for. It is switched on in a copy, which SetParameters then
    // stores, before the export builds the displays.
    XQCutPlaneParameters withGrid = *planes->GetParameters(plane);
    withGrid.SetComputeGrid(true);
    withGrid.SetGridSpacing(0.25, true);
    planes->SetParameters(plane, withGrid);

    zrf::ref<XQFxZipMemFile> file = XQFxExpTestExport(frameSet.p());
    ASSERT_TRUE(file.p());

    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    auto* block = XQFxExpTestBlockAt<XQFxPrecomputedCuttingPlaneBlock>(read.database, XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 0);
    ASSERT_NE(nullptr, block);
    // One state per frame, in the same order. The loop relies on this, as it uses s for both the
    // frame and the state.
    ASSERT_EQ(frameSet->GetNumFrames(), block->GetNumStates());
    for (int s = 0; s < block->GetNumStates(); ++s)
    {
        XQDisplayCutPlane const* display = frameSet->GetFrame(s)->GetCutPlane(0);
        ASSERT_NE(nullptr, display);
        XQCutPlaneGrid const* grid = display->GetGrid();
        ASSERT_NE(nullptr, grid);
        XQFxPrecomputedCuttingPlaneState const* state = block->GetState(s);
        EXPECT_EQ(grid->m_numI, state->m_gridSizeI);
        EXPECT_EQ(grid->m_numJ, state->m_gridSizeJ);
        auto* nodes = XQFxExpTestBlock<XQFxNodeBlock>(read.database, XQFX_BLOCK_NODES, state->m_gridNodeBlockID);
        ASSERT_NE(nullptr, nodes);
        // The points form a full grid, inside the model or not: 5 by 4 points give 20 nodes and
        // also 20 flags.
        ASSERT_EQ(grid->m_numI * grid->m_numJ, nodes->GetNumNodes());
        auto* flags = XQFxExpTestBlock<XQFxResultValuesBlock>(read.database, XQFX_BLOCK_RESULT_VALUES, state->m_gridPointFlagsBlockID);
        ASSERT_NE(nullptr, flags);
        ASSERT_NE(nullptr, flags->Get1DValues());
        ASSERT_EQ(nodes->GetNumNodes(), flags->Get1DValues()->GetNumItems());
        int inside = 0;
        for (int i = 0; i < nodes->GetNumNodes(); ++i)
        {
            // Only a source flag of exactly 1 is written as 1.0; other values become 0. Comparing
            // with EXPECT_EQ is fine, since both floats are represented exactly.
            float const expected = grid->m_pointFlags[i] == 1 ? 1.0f : 0.0f;
            EXPECT_EQ(expected, (*flags->Get1DValues())[i]) << s << " " << i;
            inside += expected > 0.5f ? 1 : 0;
        }
        // At least one point has to be flagged, or an array of zeros could match by accident.
        EXPECT_GT(inside, 0);
    }
}

// One small part is written both ways into the same file. Grouping gathers the elements by type
// and has to store which element each one was, while writing per run keeps the order and starts a
// new group at each change of type.
TEST(XQFxExportDoneWhenTest, MixedElementTypesAreGroupedByTypeOrWrittenPerRun)
{
    // Hexahedron, triangle, hexahedron over a 2 x 1 x 1 grid of nodes.
    zrf::ref<XQDataFEMElements> elements(new XQDataFEMElements);
    // Three elements with 8 + 3 + 8 = 19 node references in total.
    ASSERT_TRUE(elements->Allocate(3, 19, true, true, false, 0, true));
    int* connects = elements->GetElementNodeArray().GetData();
    int* starts = elements->GetElementStartArray().GetData();
    // The grid has 3 nodes along x, 2 along y and 2 along z, numbered as x + 3y + 6z. The first
    // hexahedron has the base 0, 1, 4, 3 and the same nodes plus 6 as its top; the triangle lies
    // on that base.
    int const first[8] = {0, 1, 4, 3, 6, 7, 10, 9};
    int const triangle[3] = {0, 1, 4};
    int const last[8] = {1, 2, 5, 4, 7, 8, 11, 10};
    // The node lists are stored one after another, from positions 0, 8 and 11. The start array
    // below must hold exactly these offsets, or an element would read its neighbour's nodes.
    for (int i = 0; i < 8; ++i) connects[i] = first[i];
    for (int i = 0; i < 3; ++i) connects[8 + i] = triangle[i];
    for (int i = 0; i < 8; ++i) connects[11 + i] = last[i];
    starts[0] = 0;
    starts[1] = 8;
    starts[2] = 11;
    XQFEMElementType const types[3] = {XQFEM_HEXAHEDRONS, XQFEM_TRIANGLES, XQFEM_HEXAHEDRONS};
    for (int e = 0; e < 3; ++e)
    {
        // Type and ID are set per element. The IDs 101 to 103 differ from the indices 0 to 2, so
        // mixing up the two would show in the group's element indices.
        elements->SetElementType(e, types[e]);
        (*elements->GetElementIDArray())[e] = 101 + e;
    }
    zrf::ref<XQDataFEMPart> part(new XQDataFEMPart);
    part->SetID(1);
    part->SetNodes(FemTestModels::CreateGridNodes(2, 1, 1).p());
    part->SetElements(elements.p());

    zrf::ref<XQFxZipMemFile> file;
    {
        XQFxExpTestContainer container;
        ASSERT_TRUE(container.created);
        XQFxExport exporter;
        // The last argument is the block ID: 1 for the grouped form and 2 for the runs, which lets
        // both be read from one file.
        ASSERT_TRUE(exporter.WriteElementsGrouped(&container.database, part.p(), 1));
        ASSERT_TRUE(exporter.WriteElements(&container.database, part.p(), 2));
        ASSERT_TRUE(container.Close());
        file = container.file;
    }

    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    auto* grouped = XQFxExpTestBlock<XQFxElementBlock>(read.database, XQFX_BLOCK_ELEMENTS, 1);
    ASSERT_NE(nullptr, grouped);
    // Two types give two groups. The triangle's group comes first although the part starts with a
    // hexahedron, so groups don't follow the order of first appearance.
    ASSERT_EQ(2, grouped->GetNumElementGroups());
    EXPECT_EQ(XQFEM_TRIANGLES, grouped->GetElementGroup(0)->m_elementType);
    EXPECT_EQ(1, grouped->GetElementGroup(0)->m_numElements);
    XQFxElementBlockGroup const* hexahedra = grouped->GetElementGroup(1);
    EXPECT_EQ(XQFEM_HEXAHEDRONS, hexahedra->m_elementType);
    ASSERT_EQ(2, hexahedra->m_numElements);
    ASSERT_EQ(2, hexahedra->m_elementIndices.GetNumItems());
    // The hexahedra are elements 0 and 2 of the part, the triangle being element 1. Values stored
    // per element can be matched to the regrouped elements only through these indices.
    EXPECT_EQ(0, hexahedra->m_elementIndices[0]);
    EXPECT_EQ(2, hexahedra->m_elementIndices[1]);
    // Two hexahedra with 8 nodes each, in the order of the indices above: the first at 0 to 7, the
    // last at 8 to 15.
    ASSERT_EQ(16, hexahedra->m_connects.GetNumItems());
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ(first[i], hexahedra->m_connects[i]);
        EXPECT_EQ(last[i], hexahedra->m_connects[8 + i]);
    }

    auto* runs = XQFxExpTestBlock<XQFxElementBlock>(read.database, XQFX_BLOCK_ELEMENTS, 2);
    ASSERT_NE(nullptr, runs);
    // Neighbouring elements differ in type, so each of the three is a run of its own and the two
    // hexahedra aren't joined.
    ASSERT_EQ(3, runs->GetNumElementGroups());
    for (int g = 0; g < 3; ++g)
    {
        EXPECT_EQ(types[g], runs->GetElementGroup(g)->m_elementType) << g;
        EXPECT_EQ(1, runs->GetElementGroup(g)->m_numElements) << g;
    }
}

// The frames are made with transformation result 7. The generator is then given the list 7, 17, of
// which the export may write only the first entry.
TEST(XQFxExportDoneWhenTest, OnlyTheFirstTransformationResultIsWritten)
{
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator* generator) {
        generator->SetTransformationResultID(7);
    });
    XQIntArray ids;
    ids.AddGrow(7);
    ids.AddGrow(17);
    // Set after the frames were made, so the longer list reaches the export through the
    // generator's settings.
    frameSet->GetGenerator()->SetTransformationResultIDs(ids);

    XQFxExport exporter;
    exporter.m_settings.exportPolygonModel = false;
    zrf::ref<XQFxZipMemFile> file = XQFxExpTestExport(exporter, frameSet.p());
    ASSERT_TRUE(file.p());

    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    ASSERT_EQ(1, read.database.GetNumBlocks(XQFX_BLOCK_TRANSFORMATION_RESULTS));
    XQFxTransformationResultsBlock* block = read.database.GetTransformationResultBlockByID(7);
    ASSERT_NE(nullptr, block);
    ASSERT_TRUE(block->ReadBlock());
    // The one block that is written must still cover all frames, with one state each.
    EXPECT_EQ(frameSet->GetNumFrames(), block->GetNumStates());
    EXPECT_EQ(nullptr, read.database.GetTransformationResultBlockByID(17));
}

// The copied properties must no longer depend on automatic scaling, so an "auto" vector scale is
// replaced by the factor in use. A colour mapper that names no result, or whose result has a fixed
// range, must come through with its own values.
TEST(XQFxExportDoneWhenTest, PolygonModelPropertiesFixAutoScaledVectorsAndKeepOtherMappers)
{
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator* generator) {
        generator->SetVectorResultID(XQResultID(3, -1));
    });
    XQVectorSettings* vectors = frameSet->GetVectorSettings(XQResultID(3, -1));
    ASSERT_NE(nullptr, vectors);
    vectors->EnableAutoScale(true);
    XQBox box;
    ASSERT_TRUE(frameSet->GetFrame(0)->GetPart(0)->GetNodesBoundingBox(&box));
    // The factor has to be computed before it is read below, as it is the number the copy should
    // contain.
    ASSERT_TRUE(vectors->ComputeAutoScaleFactor(box, 4.0));
    double const factor = vectors->GetCurrentAutoScaleFactor();
    XQScalarSettings* scalars = frameSet->GetScalarSettings(XQResultID(1, -1));
    ASSERT_NE(nullptr, scalars);
    // Keeps the range of result 1 from being treated as automatic, so the mapper's own limits are
    // the ones to keep.
    scalars->SetAutoFullRange(false);

    zrf::ref<zrf::PropertySetCollection> properties(new zrf::PropertySetCollection);
    zrf::ref<zrf::PropertySet> vectorSet(new zrf::PropertySet("vector_settings"));
    // The result ID links this property set to the vector settings of result 3 prepared above.
    vectorSet->setValue("context_result_id", zrf::Variant(3));
    vectorSet->setValue("scale_mode", zrf::Variant(zrf::String("auto")));
    properties->addPropertySet(vectorSet.p());
    // Has no context_result_id, so it can't be linked to a scalar. Only range_min is set, which
    // makes an added range_max easy to spot.
    zrf::ref<zrf::PropertySet> unnamed(new zrf::PropertySet("color_mapper_continuous"));
    unnamed->setValue("range_min", zrf::Variant(-3.0));
    properties->addPropertySet(unnamed.p());
    zrf::ref<zrf::PropertySet> fixed(new zrf::PropertySet("color_mapper_filled_contours_uniform"));
    // This one is linked to result 1. Its limits of -5 and 5 are chosen in the test, so a range
    // taken from the result's settings instead would show.
    fixed->setValue("context_result_id", zrf::Variant(1));
    fixed->setValue("range_min", zrf::Variant(-5.0));
    fixed->setValue("range_max", zrf::Variant(5.0));
    properties->addPropertySet(fixed.p());

    XQFxExport exporter;
    zrf::ref<zrf::PropertySetCollection> copy = exporter.CreatePolygonModelProperties(frameSet.p(), properties.p());
    // None of the three sets may be lost or added to, including the one without a result ID.
    ASSERT_EQ(3u, copy->count());
    zrf::PropertySet const* vectorCopy = copy->propertySetOfType("vector_settings", 0);
    ASSERT_NE(nullptr, vectorCopy);
    // The mode changes from "auto" to "absolute", and the factor that was in effect is written
    // beside it, so the vectors keep their length.
    EXPECT_EQ(zrf::String("absolute"), vectorCopy->value("scale_mode").getString());
    EXPECT_DOUBLE_EQ(factor, vectorCopy->value("scale_factor").getDouble());
    zrf::PropertySet const* unnamedCopy = copy->propertySetOfType("color_mapper_continuous", 0);
    ASSERT_NE(nullptr, unnamedCopy);
    EXPECT_DOUBLE_EQ(-3.0, unnamedCopy->value("range_min").getDouble());
    // An invalid variant means that the value was never set. The copy must not fill in a limit
    // that the source lacks.
    EXPECT_FALSE(unnamedCopy->value("range_max").isValid());
    zrf::PropertySet const* fixedCopy = copy->propertySetOfType("color_mapper_filled_contours_uniform", 0);
    ASSERT_NE(nullptr, fixedCopy);
    EXPECT_DOUBLE_EQ(-5.0, fixedCopy->value("range_min").getDouble());
    EXPECT_DOUBLE_EQ(5.0, fixedCopy->value("range_max").getDouble());
}

// With the constructor argument true, the exporter keeps its database between cases. Opening the
// same path again then continues the file, while a different path is refused.
TEST(XQFxExportDoneWhenTest, WriterKeepingItsDatabaseOpenCreatesTheFileOnTheFirstOpen)
{
    std::string const path = ::testing::TempDir() + "xqfx_done_when_keep_open.xqfx";
    std::string const otherPath = ::testing::TempDir() + "xqfx_done_when_other.xqfx";
    // Removes what an earlier, aborted run may have left, so that the first Open really has to
    // create the file. The result is ignored because normally there is nothing to remove.
    std::remove(path.c_str());
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
    {
        XQFxExport exporter(true);
        exporter.m_settings.exportPolygonModel = false;
        ASSERT_TRUE(exporter.Open(XQString(path.c_str())));
        ASSERT_EQ(1, exporter.AddCase(frameSet.p(), nullptr, nullptr, nullptr, nullptr));
        // The same file again continues; another one is refused while the database is kept.
        ASSERT_TRUE(exporter.Open(XQString(path.c_str())));
        // Case 2 is added by the same exporter without a Close in between, unlike the test that
        // opens the file with a second exporter.
        ASSERT_EQ(2, exporter.AddCase(frameSet.p(), nullptr, nullptr, nullptr, nullptr));
        {
            // Covers only the refused Open, so the message can't stem from one of the earlier
            // calls.
            zrf::LogCaptureScope capture;
            EXPECT_FALSE(exporter.Open(XQString(otherPath.c_str())));
            EXPECT_NE(std::string::npos, XQFxExpTestLog(capture).find("Cannot save identical database."));
        }
        // The refusal must not harm the file already open: it can still be closed, and the
        // contents checked below are complete.
        ASSERT_TRUE(exporter.Close());
    }
    // Read back from disk after the exporter's scope has ended, so the check sees the finished
    // file and not the exporter's state.
    zrf::ref<XQFxZipMemFile> loaded(new XQFxZipMemFile);
    ASSERT_TRUE(loaded->Load(XQString(path.c_str())));
    std::set<std::string> const names = XQFxExpTestZipNames(*loaded);
    EXPECT_TRUE(names.count("XQF.xml"));
    EXPECT_TRUE(names.count("Case001/Case.xml"));
    EXPECT_TRUE(names.count("Case002/Case.xml"));
    // Two cases but no second database: both cases refer to the one that was kept open.
    EXPECT_FALSE(names.count("Database002/Database.xml"));
    std::remove(path.c_str());
}

// Here the geometry and the planes are exported in one go. The first ID isn't fixed, only that the
// pieces of the shown plane follow each other without a gap over all states.
TEST(XQFxExportDoneWhenTest, CuttingPlanePiecesTakeConsecutiveGeometryIdsAndHiddenPlanesNone)
{
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
    XQBox box;
    ASSERT_TRUE(frameSet->GetFrame(0)->GetPart(0)->GetNodesBoundingBox(&box));
    XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
    // The hidden plane comes first: were it written, it would take the first IDs.
    int const hidden = planes->Add(-1, false);
    planes->SetPos(hidden, box.Center());
    // The hidden plane also runs through the centre of the first part, so it would yield pieces if
    // it were exported. Being hidden is the only reason it leaves none.
    planes->SetNormal(hidden, XQVector(0, 1, 0));
    planes->GetAttributes(hidden)->visible = false;
    int const shown = planes->Add(-1, false);
    planes->SetPos(shown, box.Center());
    planes->SetNormal(shown, XQVector(1, 0, 0));
    planes->SetMapScalarID(shown, XQResultID(1, -1));

    zrf::ref<XQFxZipMemFile> file = XQFxExpTestExport(frameSet.p());
    ASSERT_TRUE(file.p());

    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    // Two planes exist and one block is expected, the one of the shown plane.
    ASSERT_EQ(1, read.database.GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE));
    auto* block = XQFxExpTestBlockAt<XQFxPrecomputedCuttingPlaneBlock>(read.database, XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 0);
    ASSERT_NE(nullptr, block);
    ASSERT_EQ(frameSet->GetNumFrames(), block->GetNumStates());
    // Collected state by state and piece by piece, which is the order in which the IDs must rise.
    std::vector<int> ids;
    for (int s = 0; s < block->GetNumStates(); ++s)
    {
        EXPECT_EQ(frameSet->GetFrame(s)->GetDataStateID(), block->GetState(s)->m_stateID);
        for (int k = 0; k < block->GetState(s)->m_parts.GetSize(); ++k) ids.push_back(block->GetState(s)->m_parts[k]->m_nodeBlockID);
    }
    ASSERT_FALSE(ids.empty());
    // Each ID is compared with the first one plus its position, so a list such as 9, 10, 11, 12
    // passes and 9, 10, 12 fails at index 2.
    for (size_t i = 1; i < ids.size(); ++i) EXPECT_EQ(ids[0] + static_cast<int>(i), ids[i]) << i;
}

// The mapping stored with each piece must follow the setting on the isosurface. A reader would
// otherwise take values per element for values per node.
TEST(XQFxExportDoneWhenTest, ElementMappedIsosurfaceValuesCarryElementMapping)
{
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
    XQColorLegend const* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, XQResultID(1, -1));
    ASSERT_NE(nullptr, legend);
    XQIsoSurfaceManager* surfaces = frameSet->GetIsoSurfaceManager();
    int const surface = surfaces->Add(-1, false);
    surfaces->SetIsoScalarID(surface, XQResultID(1, -1));
    surfaces->SetMapScalarID(surface, XQResultID(1, -1));
    // The middle of the legend range lies inside the values of the scalar, so the surface isn't
    // empty.
    surfaces->SetIsoScalarValue(surface, 0.5 * (legend->GetRange().GetMin() + legend->GetRange().GetMax()));
    // Turns off values per node for the mapped scalar only. It has to be set before the export,
    // which is what builds the displays.
    surfaces->GetParameters(surface)->SetUsePerNodeScalarResultForMap(false);

    zrf::ref<XQFxZipMemFile> file = XQFxExpTestExport(frameSet.p());
    ASSERT_TRUE(file.p());

    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    ASSERT_EQ(1, read.database.GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_ISOSURFACE));
    auto* block = XQFxExpTestBlockAt<XQFxPrecomputedIsosurfaceBlock>(read.database, XQFX_BLOCK_PRECOMPUTED_ISOSURFACE, 0);
    ASSERT_NE(nullptr, block);
    int parts = 0;
    for (int s = 0; s < block->GetNumStates(); ++s)
        for (int k = 0; k < block->GetState(s)->m_parts.GetSize(); ++k)
        {
            XQFxPrecomputedItemPart const* part = block->GetState(s)->m_parts[k];
            EXPECT_EQ(XQFEM_RESMAPPING_ELEMENT, part->m_fringesResultMapping) << s << " " << k;
            ASSERT_GE(part->m_fringesResultBlockID, 0);
            auto* values = static_cast<XQFxResultValuesBlock*>(read.database.GetBlockByID(XQFX_BLOCK_RESULT_VALUES, part->m_fringesResultBlockID));
            ASSERT_NE(nullptr, values);
            ++parts;
        }
    // Makes sure that at least one piece was checked.
    EXPECT_GT(parts, 0);
}

// A frame may refer to a state that the metadata doesn't describe. The state must still be
// written, with neutral values; state 100 keeps its description and serves as the comparison.
TEST(XQFxExportDoneWhenTest, StateWithoutMetaDataGetsEmptyNameLargestFloatAndTypeZero)
{
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
    // State 102 loses its metadata after the frames were made.
    XQDataStateInfoINPArray& infos = database->GetMetaData()->m_stateInfos;
    XQDataStateInfo const* kept = nullptr;
    for (int s = 0; s < infos.GetSize(); ++s)
    {
        // Renumbering the entry to 9102 is enough: a lookup by 102 finds nothing, while the array
        // keeps its size. The entry of state 100 is remembered for the checks at the end.
        if (infos[s] && infos[s]->m_id == 102) infos[s]->m_id = 9102;
        else if (infos[s] && infos[s]->m_id == 100) kept = infos[s];
    }
    ASSERT_NE(nullptr, kept);

    XQFxExport exporter;
    exporter.m_settings.exportPolygonModel = false;
    zrf::ref<XQFxZipMemFile> file = XQFxExpTestExport(exporter, frameSet.p());
    ASSERT_TRUE(file.p());

    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    auto* block = static_cast<XQFxStateInfoBlock*>(read.database.GetStateInfoBlock());
    ASSERT_NE(nullptr, block);
    ASSERT_TRUE(block->ReadBlock());
    XQFxStateInfo const* bare = block->GetStateInfoByID(102);
    ASSERT_NE(nullptr, bare);
    EXPECT_TRUE(bare->m_name.IsEmpty()) << bare->m_name.Length();
    // FLT_MAX marks the absence of a reference value. Zero wouldn't do, as it could be a real time
    // or load.
    EXPECT_EQ(FLT_MAX, bare->m_refValue);
    EXPECT_EQ(0, static_cast<int>(bare->m_refType));
    XQFxStateInfo const* described = block->GetStateInfoByID(100);
    ASSERT_NE(nullptr, described);
    // A described state keeps its name and its reference value, the latter narrowed to float.
    EXPECT_EQ(kept->m_name, described->m_name);
    EXPECT_FLOAT_EQ(static_cast<float>(kept->m_referenceValue), described->m_refValue);
}

// The scalar block has one mapping for the whole result, and it is taken from the way the first
// part shows its fringes. The first round leaves the setting alone and the second switches it to
// node averages.
TEST(XQFxExportDoneWhenTest, NodeAveragedFirstPartMakesTheScalarBlockNodeMapped)
{
    for (bool averaged : {false, true})
    {
        zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
        zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
        XQFrameSetPartAttributes* attributes = frameSet->GetFrame(0)->GetPart(0)->GetPartAttributes();
        ASSERT_NE(nullptr, attributes);
        if (averaged)
        {
            // Only the first part of the first frame is addressed here, as it is the one that
            // decides.
            attributes->GetScalarAttributes().SetFringesType(XQ_FRINGES_SCALAR_NODE_AVERAGED);
            // The model is generated again so that the frames hold results in line with the new
            // fringe type.
            ASSERT_TRUE(frameSet->GetGenerator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
        }
        // Checked in both rounds: the type must be set in the second one and must not be the
        // default in the first, or the two rounds would test the same thing.
        ASSERT_EQ(averaged, frameSet->GetFrame(0)->GetPart(0)->GetPartAttributes()->GetScalarAttributes().GetFringesType() ==
                                XQ_FRINGES_SCALAR_NODE_AVERAGED);

        XQFxExport exporter;
        exporter.m_settings.exportPolygonModel = false;
        zrf::ref<XQFxZipMemFile> file = XQFxExpTestExport(exporter, frameSet.p());
        ASSERT_TRUE(file.p());

        XQFxExpTestParsed read(file.p());
        ASSERT_TRUE(read.opened);
        XQFxResultBlock* block = XQFxExpTestResultBlock(read.database, XQ_RESTYPE_SCALAR, XQResultID(1, -1));
        ASSERT_NE(nullptr, block);
        // The result's own mapping is per element.
        EXPECT_EQ(averaged ? XQFEM_RESMAPPING_NODES : XQFEM_RESMAPPING_ELEMENT, block->GetResultMapping()) << averaged;
    }
}
