/*
 * Exports small in-memory models, parses the resulting containers and compares their blocks with
 * the frames or values they were written from. The tests cover returning to an earlier database,
 * outlined parts, plots added to an existing file, splitting of nodes at box edges, and a node
 * missing from its element. Where display attributes are changed and the display model is
 * generated again, this happens before the export. The exporter or container must be closed before
 * its file is parsed, and a block must be read before its nodes, elements or plot values are used.
 */
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/Tests/XQFxExportTestSupport.h"

#include "LibCore/zrfArray.h"
#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOFrameSetPartAttributes.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Data/XQFEMGeometrySpec.h"
#include "LibUnstructGrid/Tests/FemTestModels.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"
#include "LibUnstructXQFx/Xqfx/XQFx2DPlotDataBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace {

// The in-memory test model under a file name, holding states 100 ... 100 + states - 1.
zrf::ref<XQDatabase> xqfxGapsDatabase(wchar_t const* fileName, int states)
{
    // The state count has to be set before the reader is handed to the database. The file name is
    // what lets two databases with the same content count as different sources.
    auto* reader = new XQTestDataInterface;
    reader->m_content.numStates = states;
    return XQFxExpTestDatabase(reader, fileName);
}

// The test model with a first part of 10 x 10 x 2 hexahedra over [0, 10] x [0, 10] x [0, 2] (280 outer faces).
class XQFxGapsPlateInterface : public XQTestDataInterface
{
public:
    // Replaces the geometry of the base model only; results still come from the base class. The
    // 280 outer faces are 2 x 100 on top and bottom plus 4 x 10 x 2 around the rim.
    bool GetGeometry(XQFEMGeometrySpec const& spec, XQDataFEMGeometry* geometry, XQProgress*, XQError*) override
    {
        geometry->SetID(spec.m_geometryID);
        geometry->AddPart(FemTestModels::CreateHexahedronBlockPart(10, 10, 2, 1).p());
        zrf::ref<XQDataFEMPart> second(new XQDataFEMPart);
        second->SetID(2);
        // The second part starts at x = 20 while the plate ends at x = 10, so no position occurs
        // in both parts.
        second->SetNodes(FemTestModels::CreateGridNodes(1, 1, 1, 1.0, XQVector(20.0, 0.0, 0.0)).p());
        second->SetElements(FemTestModels::CreateHexahedronElements(1, 1, 1).p());
        geometry->AddPart(second.p());
        return true;
    }
};

// The FEM node at a written position; -1 when none is there.
int xqfxGapsNodeAt(XQNodes const* nodes, XQVectorFloat const& position)
{
    // Linear search, where the first match wins if several nodes share a position. The double
    // coordinates are narrowed before the comparison because the written ones are floats: 0.1 as a
    // double does not equal 0.1 as a float.
    for (int n = 0; n < nodes->GetNumNodes(); ++n)
    {
        XQVector const& p = nodes->GetNodeCoordinates(n);
        if (static_cast<float>(p.x) == position.x && static_cast<float>(p.y) == position.y && static_cast<float>(p.z) == position.z)
            return n;
    }
    return -1;
}

// The geometry part references of the first state of a database's geometry block, by part order.
std::vector<XQFxGeometryPart> xqfxGapsFirstStateParts(XQFxDatabase& database)
{
    // Looks at geometry block 1 and the first geometry of its first state. A missing block or one
    // without states gives an empty list, which the caller's size check reports.
    auto* geometry = XQFxExpTestBlock<XQFxGeometryBlock>(database, XQFX_BLOCK_GEOMETRY, 1);
    if (!geometry || geometry->GetNumStates() == 0) return {};
    return geometry->GetState(0)->GetGeometryParts(0);
}

} // namespace

// Writes three cases, from the sources model, other and model again. The third must continue in
// database 1, and its part references must name blocks that exist there, not block numbers
// remembered from database 2.
TEST(XQFxExportWriterGapsTest, WriterBackAtAParsedDatabaseReferencesOnlyBlocksOfThatDatabase)
{
    // Database 2 comes from another file whose visibility result gives every state its own blocks, so its
    // parts end at blocks 5 and 6 while database 1 holds blocks 1 and 2 when the first source comes back.
    // A writer keeping its database open writes all three cases into database 1.
    for (bool const keepOpen : {false, true})
    {
        SCOPED_TRACE(keepOpen ? "kept open" : "parsed again");
        // Four states, 100 to 103, leave two for the first case and two different ones for the
        // third, so the third case has something new to add to the database.
        zrf::ref<XQDatabase> model = xqfxGapsDatabase(L"model.xqf", 4);
        zrf::ref<XQDatabase> other = xqfxGapsDatabase(L"other.xqf", 3);
        auto none = [](XQFrameGenerator*) {};
        zrf::ref<XQFrameSet> first = XQFxExpTestFrameSet(model.p(), {100, 101}, none);
        zrf::ref<XQFrameSet> second =
            XQFxExpTestFrameSet(other.p(), {100, 101, 102}, [](XQFrameGenerator* generator) { generator->m_visibilityResultID = 8; });
        zrf::ref<XQFrameSet> third = XQFxExpTestFrameSet(model.p(), {102, 103}, none);

        zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
        XQFxExport exporter(keepOpen);
        ASSERT_TRUE(exporter.Create(file.p()));
        ASSERT_EQ(1, exporter.AddCase(first.p(), nullptr, nullptr, nullptr, nullptr));
        ASSERT_EQ(2, exporter.AddCase(second.p(), nullptr, nullptr, nullptr, nullptr));
        ASSERT_EQ(3, exporter.AddCase(third.p(), nullptr, nullptr, nullptr, nullptr));
        ASSERT_TRUE(exporter.Close());
        // Cases 1 and 3 share a source and therefore a database. Case 2 opens database 2 unless
        // the writer keeps the first one open for all sources.
        EXPECT_EQ(1, XQFxExpTestCaseDatabaseID(file.p(), 1));
        EXPECT_EQ(keepOpen ? 1 : 2, XQFxExpTestCaseDatabaseID(file.p(), 2));
        EXPECT_EQ(1, XQFxExpTestCaseDatabaseID(file.p(), 3));

        XQFxExpTestParsed read(file.p());
        ASSERT_TRUE(read.opened);
        XQFxDatabase& database = read.database;
        auto* geometry = XQFxExpTestBlock<XQFxGeometryBlock>(database, XQFX_BLOCK_GEOMETRY, 1);
        ASSERT_NE(nullptr, geometry);
        // The third case added its states, so its part references are there to check.
        ASSERT_NE(nullptr, geometry->GetStateByID(103));
        std::set<int> stateIds;
        int references = 0;
        for (int s = 0; s < geometry->GetNumStates(); ++s)
        {
            stateIds.insert(geometry->GetState(s)->GetStateID());
            for (int g = 0; g < geometry->GetState(s)->GetGeometryCountPerState(); ++g)
                for (XQFxGeometryPart const& part : geometry->GetState(s)->GetGeometryParts(g))
                {
                    SCOPED_TRACE(testing::Message() << "state " << geometry->GetState(s)->GetStateID() << " part " << part.m_partID);
                    EXPECT_EQ(XQFX_BLOCK_ELEMENTS, part.m_blockType);
                    // The node block and the element block of a part carry the same ID, so one
                    // reference has to resolve in both block lists. The message shows the ID that
                    // failed.
                    EXPECT_NE(nullptr, database.GetBlockByID(XQFX_BLOCK_NODES, part.m_blockID)) << part.m_blockID;
                    EXPECT_NE(nullptr, database.GetBlockByID(XQFX_BLOCK_ELEMENTS, part.m_blockID)) << part.m_blockID;
                    ++references;
                }
        }
        EXPECT_TRUE(stateIds.count(100) && stateIds.count(101) && stateIds.count(102));
        // Database 1 holds at least the states 100 to 103 with two parts each, so 4 x 2 = 8
        // references. The bound shows that the loop above really checked them.
        EXPECT_GE(references, 8);

        // The premise: database 2 numbers blocks that database 1 lacks.
        if (!keepOpen)
        {
            // Parses the second database on its own to show that the test can fail: three states
            // with two parts and own blocks give 3 x 2 = 6 node blocks. A stale reference to block
            // 6 would find nothing in database 1.
            XQFxInfoDatabase info;
            ASSERT_TRUE(read.access.GetDatabaseByID(2, &info));
            XQFxDatabase second(&read.access);
            ASSERT_TRUE(second.Parse(info.m_xmlFile, nullptr));
            EXPECT_NE(nullptr, second.GetBlockByID(XQFX_BLOCK_NODES, 6));
            EXPECT_EQ(nullptr, database.GetBlockByID(XQFX_BLOCK_NODES, 6));
        }
    }
}

// Checks the scalars written for outlined parts against node values taken from the source result.
// Since the source is element mapped, the expected number is what GetNodeValue returns for the
// matching FEM node.
TEST(XQFxExportWriterGapsTest, OutlinePartsGetNodeValuesWhateverTheScalarBlockMapping)
{
    // All parts outlined: exported as beams with a node-mapped block, one value per polygon-model node. Only
    // the first part outlined: the block keeps the result's element mapping, and the outline gets one value per
    // beam, the node value at the beam's first node.
    for (bool const allOutline : {true, false})
    {
        SCOPED_TRACE(allOutline ? "all parts outlined" : "first part outlined");
        zrf::ref<XQDatabase> database = xqfxGapsDatabase(L"model.xqf", 3);
        zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
        ASSERT_EQ(2, frameSet->GetNumParts());
        for (int p = 0; p < (allOutline ? 2 : 1); ++p)
            ASSERT_TRUE(frameSet->GetPartAttributes(p)->GetPartAttributes().SetDrawStyle(XQ_DRAWSTYLE_OUTLINE));
        // The draw style was changed after the frame set had been built, so the display model has
        // to be generated again before the export can see outlines.
        ASSERT_TRUE(frameSet->GetGenerator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));

        XQFxExport exporter;
        // The test relies on the default setting, so it confirms that the display model is what
        // gets exported.
        ASSERT_TRUE(exporter.m_settings.exportPolygonModel);
        zrf::ref<XQFxZipMemFile> file = XQFxExpTestExport(exporter, frameSet.p());
        ASSERT_TRUE(file.p());

        XQFxExpTestParsed read(file.p());
        ASSERT_TRUE(read.opened);
        XQFxResultBlock* scalars = XQFxExpTestResultBlock(read.database, XQ_RESTYPE_SCALAR, XQResultID(1, -1));
        ASSERT_NE(nullptr, scalars);
        EXPECT_EQ(allOutline ? XQFEM_RESMAPPING_NODES : XQFEM_RESMAPPING_ELEMENT, scalars->GetResultMapping());
        ASSERT_EQ(frameSet->GetNumFrames(), scalars->GetNumStates());
        int checked = 0;
        for (int s = 0; s < scalars->GetNumStates(); ++s)
        {
            XQFxResultState const* state = scalars->GetState(s);
            ASSERT_EQ(2, state->m_valueBlockIDs.GetNumItems());
            // When only the first part is outlined, the second keeps plain element values and is
            // left out of the comparison.
            for (int p = 0; p < (allOutline ? 2 : 1); ++p)
            {
                SCOPED_TRACE(testing::Message() << "state " << state->m_stateID << " part " << p);
                XQPart const* part = frameSet->GetFrame(s)->GetPart(p);
                XQDataPartScalarResult const* source = part->GetScalarResult()->GetDataScalarPart();
                ASSERT_NE(nullptr, source);
                ASSERT_EQ(XQFEM_RESMAPPING_ELEMENT, source->GetResultMapping());
                // Filled by the call below with the block the values belong to. The same number
                // then finds the part's node and element blocks.
                int blockId = -1;
                std::vector<float> const values = XQFxExpTestValues(read.database, state->m_valueBlockIDs[p], &blockId);
                auto* nodes = static_cast<XQFxNodeBlock*>(read.database.GetBlockByID(XQFX_BLOCK_NODES, blockId));
                auto* elements = static_cast<XQFxElementBlock*>(read.database.GetBlockByID(XQFX_BLOCK_ELEMENTS, blockId));
                ASSERT_TRUE(nodes && elements && nodes->ReadBlock() && elements->ReadBlock());
                ASSERT_GT(nodes->GetNumNodes(), 0);

                // The written nodes of the values, in value order.
                std::vector<int> valueNodes;
                if (allOutline)
                {
                    // With a node mapping, value n belongs to written node n, so the list is the
                    // identity.
                    for (int n = 0; n < nodes->GetNumNodes(); ++n) valueNodes.push_back(n);
                }
                else
                {
                    for (int g = 0; g < elements->GetNumElementGroups(); ++g)
                    {
                        XQFxElementBlockGroup const* group = elements->GetElementGroup(g);
                        ASSERT_EQ(XQFEM_BEAMS, group->m_elementType);
                        // Each beam has two connectivity entries, so beam b starts at 2 * b: beam
                        // 3 has its first node in entry 6. Values run through the groups in order,
                        // one per beam.
                        for (int b = 0; b < group->m_numElements; ++b) valueNodes.push_back(group->m_connects[2 * b]);
                    }
                }
                // The sizes must agree before values and nodes are paired by index. This also
                // catches one value per node where one per beam is expected.
                ASSERT_EQ(valueNodes.size(), values.size());
                XQNodes const* femNodes = part->GetDataPart()->GetNodes();
                std::set<float> distinct;
                for (size_t i = 0; i < values.size(); ++i)
                {
                    // The written node index is not taken to be a FEM node index; the two are
                    // matched by position.
                    int const fem = xqfxGapsNodeAt(femNodes, nodes->GetNodes()[valueNodes[i]]);
                    ASSERT_GE(fem, 0) << i;
                    // Needed as an output argument only; the test does not look at it.
                    bool averaged = false;
                    EXPECT_FLOAT_EQ(static_cast<float>(source->GetNodeValue(fem, &averaged)), values[i]) << i;
                    distinct.insert(values[i]);
                    ++checked;
                }
                // The first part's two elements differ, so its nodes carry several values.
                if (p == 0)
                {
                    EXPECT_GE(distinct.size(), 2u);
                }
            }
        }
        // Guards against loops that ran over empty lists, in which case no comparison would have
        // been made.
        EXPECT_GT(checked, 0);
    }
}

// Exports three plots, opens the same file again and adds two more with a new case. Block IDs must
// continue after the existing ones, and the plot indices of the curves must be shifted by the same
// amount.
TEST(XQFxExportWriterGapsTest, TwoPlotsAppendedToADatabaseWithThreeGetBlockIdsFourAndFive)
{
    // Makes a plot with a single variable that has the plot's own name, so the name read from a
    // block's variable identifies the plot.
    auto plot = [](wchar_t const* name, std::vector<double> const& values) {
        XQPlotData data;
        data.plotName = XQString(name);
        data.variableValues = {values};
        data.variableNames.AddGrow(XQString(name));
        return data;
    };
    zrf::ref<XQDatabase> database = xqfxGapsDatabase(L"model.xqf", 3);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
    // Declared outside the two scopes below because it is the only thing they share: the first
    // exporter is closed and gone before the second opens the file.
    zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
    {
        XQFxExport exporter;
        ASSERT_TRUE(exporter.Create(file.p()));
        ASSERT_EQ(1, exporter.AddCase(frameSet.p(), nullptr, nullptr, nullptr,
                                      {plot(L"a", {1.0}), plot(L"b", {2.0}), plot(L"c", {3.0})}, nullptr));
        ASSERT_TRUE(exporter.Close());
    }
    zrf::ref<zrf::PropertySetCollection> properties(new zrf::PropertySetCollection);
    // The curves name the new plots in reverse order, index 1 before 0. Both the shift and the
    // order can then be told apart from a plain renumbering.
    for (unsigned int index : {1u, 0u})
    {
        zrf::ref<zrf::PropertySet> curve(new zrf::PropertySet("overlay_plot_curve"));
        curve->setValue("plot_data_index", zrf::Variant(index));
        properties->addPropertySet(curve.p());
    }
    {
        XQFxExport exporter;
        // Open continues the existing container, where Create started a new one, so the next case
        // gets number 2.
        ASSERT_TRUE(exporter.Open(file.p()));
        ASSERT_EQ(2, exporter.AddCase(frameSet.p(), properties.p(), nullptr, nullptr, {plot(L"d", {4.0, 40.0}), plot(L"e", {5.0, 50.0})},
                                      nullptr));
        ASSERT_TRUE(exporter.Close());
    }
    // Both cases come from the same frame set, so the second must join database 1. Otherwise the
    // plots would not be numbered together.
    ASSERT_EQ(1, XQFxExpTestCaseDatabaseID(file.p(), 2));

    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    ASSERT_EQ(5, read.database.GetNumBlocks(XQFX_BLOCK_PLOT_2D));
    std::map<int, std::vector<float>> byId;
    std::map<int, XQString> names;
    for (int id = 1; id <= 5; ++id)
    {
        // Blocks are fetched by ID, not by their position in the list, so this also proves that
        // the IDs run from 1 to 5 without a gap.
        auto* block = static_cast<XQFx2DPlotDataBlock*>(read.database.GetBlockByID(XQFX_BLOCK_PLOT_2D, id));
        ASSERT_NE(nullptr, block) << id;
        ASSERT_TRUE(block->ReadBlock()) << id;
        ASSERT_EQ(1, block->GetNumVariables()) << id;
        XQFx2DPlotVariable const* variable = block->GetVariable(0);
        names[id] = variable->m_name;
        for (int i = 0; i < variable->m_values.GetNumItems(); ++i) byId[id].push_back(variable->m_values[i]);
    }
    // Plots of the first export must still hold their values, which shows that adding to the file
    // did not overwrite them.
    EXPECT_EQ((std::vector<float>{1.0f}), byId[1]);
    EXPECT_EQ((std::vector<float>{3.0f}), byId[3]);
    EXPECT_EQ((std::vector<float>{4.0f, 40.0f}), byId[4]);
    EXPECT_EQ((std::vector<float>{5.0f, 50.0f}), byId[5]);
    EXPECT_EQ(XQString(L"d"), names[4]);
    EXPECT_EQ(XQString(L"e"), names[5]);

    // The curves of case 2 name their plots by the position among the database's plots: block ID - 1.
    XQFxAccess access;
    ASSERT_TRUE(access.Open(file.p(), XQ_ZIP_READ_ONLY));
    zrf::ref<zrf::PropertySetCollection> stored(new zrf::PropertySetCollection);
    ASSERT_TRUE(access.ReadProperties(XQString(L"Case002") + XQFxAccess::GetPathSeparator() + XQString(L"XQFxProperties.xml"), stored.p()));
    ASSERT_EQ(2u, stored->countOfType("overlay_plot_curve"));
    // Index 1 within the two new plots becomes 3 + 1 = 4, as three plots were there before. That
    // is plot e with block ID 5.
    EXPECT_EQ(4u, stored->propertySetOfType("overlay_plot_curve", 0)->value("plot_data_index").getUInt());
    // Index 0 becomes 3 + 0 = 3, which is plot d with block ID 4.
    EXPECT_EQ(3u, stored->propertySetOfType("overlay_plot_curve", 1)->value("plot_data_index").getUInt());
}

// Node fringes combined with smooth shading must export the display vertices one to one. With
// either of the two switched off, the exporter makes nodes of its own that are shared within a
// flat side and split at the box edges.
TEST(XQFxExportWriterGapsTest, NodeFringesKeepTheDisplayVerticesOtherwiseOnlySharpEdgesSplitNodes)
{
    // Part 1 is a plate of 10 x 10 x 2 hexahedra (280 outer faces), part 2 one hexahedron (6). Split only at the
    // box edges, each flat side keeps its own nodes: 2 x 121 + 4 x 33 = 374 and 6 x 4 = 24.
    struct Shading
    {
        char const* name;
        bool nodeFringes;
        bool smooth;
    };
    int const faces[2] = {280, 6};
    // For the plate, top and bottom have 11 x 11 = 121 nodes each and the four rims 11 x 3 = 33
    // each: 242 + 132 = 374. The single hexahedron has 6 sides with 4 corners, so 24.
    int const sideNodes[2] = {374, 24};
    for (Shading const shading : {Shading{"smooth node fringes", true, true}, Shading{"element fringes", false, true},
                                  Shading{"flat shading", true, false}})
    {
        SCOPED_TRACE(shading.name);
        zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQFxGapsPlateInterface, L"plate.xqf");
        zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), {100}, [](XQFrameGenerator*) {});
        for (int p = 0; p < 2; ++p)
        {
            XQFrameSetPartAttributes* attributes = frameSet->GetPartAttributes(p);
            // Without this call the fringes stay element based, which the mapping check below
            // confirms for the case without node fringes.
            if (shading.nodeFringes) attributes->GetScalarAttributes().SetFringesType(XQ_FRINGES_SCALAR_NODE_AVERAGED);
            attributes->GetPartAttributes().SetSmooth(shading.smooth);
        }
        ASSERT_TRUE(frameSet->GetGenerator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
        XQFrame const* frame = frameSet->GetFrame(0);
        // Confirms that the attribute reached the generated parts. Otherwise the three cases could
        // all test the same path.
        ASSERT_EQ(shading.nodeFringes ? XQFEM_RESMAPPING_NODES : XQFEM_RESMAPPING_ELEMENT, frame->GetPart(0)->GetFringesResultMapping());

        zrf::ref<XQFxZipMemFile> file = XQFxExpTestExport(frameSet.p());
        ASSERT_TRUE(file.p());

        XQFxExpTestParsed read(file.p());
        ASSERT_TRUE(read.opened);
        // The block numbers of the parts are taken from the geometry state, so the test does not
        // assume which number each part received.
        std::vector<XQFxGeometryPart> const parts = xqfxGapsFirstStateParts(read.database);
        ASSERT_EQ(2u, parts.size());
        for (int p = 0; p < 2; ++p)
        {
            SCOPED_TRACE(p);
            XQPart const* part = frame->GetPart(p);
            auto* nodes = static_cast<XQFxNodeBlock*>(read.database.GetBlockByID(XQFX_BLOCK_NODES, parts[p].m_blockID));
            auto* elements = static_cast<XQFxElementBlock*>(read.database.GetBlockByID(XQFX_BLOCK_ELEMENTS, parts[p].m_blockID));
            ASSERT_TRUE(nodes && elements && nodes->ReadBlock() && elements->ReadBlock());
            ASSERT_EQ(1, elements->GetNumElementGroups());
            XQFxElementBlockGroup const* quads = elements->GetElementGroup(0);
            EXPECT_EQ(XQFEM_QUADS, quads->m_elementType);
            ASSERT_EQ(faces[p], quads->m_numElements);
            // Four entries per quad, so the corners of quad q are entries 4 * q to 4 * q + 3. Quad
            // 2, for example, uses 8 to 11.
            ASSERT_EQ(4 * faces[p], quads->m_connects.GetNumItems());
            XQVizDataVertices const* display = part->GetVizDataVertices();
            ASSERT_NE(nullptr, display);
            int const displayVertices = static_cast<int>(display->totalVertexCount());

            if (shading.nodeFringes && shading.smooth)
            {
                // The display triangles are the source: one node per display vertex, at its position.
                ASSERT_EQ(displayVertices, nodes->GetNumNodes());
                zrf::Array<zrf::Vector3<float>> const& vertices = *display->trianglesVertexArray();
                for (int v = 0; v < nodes->GetNumNodes(); ++v)
                {
                    EXPECT_FLOAT_EQ(vertices[static_cast<size_t>(v)].x(), nodes->GetNodes()[v].x) << v;
                    EXPECT_FLOAT_EQ(vertices[static_cast<size_t>(v)].y(), nodes->GetNodes()[v].y) << v;
                    EXPECT_FLOAT_EQ(vertices[static_cast<size_t>(v)].z(), nodes->GetNodes()[v].z) << v;
                }
                // The side counts below do not apply here, because the number of nodes follows the
                // display vertices.
                continue;
            }

            // Own triangles: one node per FEM node and flat side; the block's display splits its two-face sides.
            EXPECT_EQ(sideNodes[p], nodes->GetNumNodes());
            // The comparison is made for the plate only, whose display has more vertices than the
            // nodes written.
            if (p == 0)
            {
                EXPECT_GT(displayVertices, nodes->GetNumNodes());
            }
            // Two views of the same connectivity. The first collects the sides each node is used
            // by, which finds nodes shared across an edge; the second collects the nodes found at
            // one point of one side, which finds needless duplicates.
            std::map<int, std::set<std::tuple<float, float, float>>> sidesOfNode;
            std::map<std::tuple<float, float, float, float, float, float>, std::set<int>> nodesAtPointOfSide;
            for (int q = 0; q < quads->m_numElements; ++q)
            {
                XQVectorFloat corner[4];
                for (int c = 0; c < 4; ++c) corner[c] = nodes->GetNodes()[quads->m_connects[4 * q + c]];
                // The side's axis-aligned unit normal, from two edges of the quad.
                float const ax = corner[1].x - corner[0].x, ay = corner[1].y - corner[0].y, az = corner[1].z - corner[0].z;
                float const bx = corner[3].x - corner[0].x, by = corner[3].y - corner[0].y, bz = corner[3].z - corner[0].z;
                // Length of the cross product along each axis. The hexahedra have edges of length
                // 1, so one component is 1 and the others 0: edges (1, 0, 0) and (0, 1, 0) give nz
                // = 1. Taking absolute values makes the result independent of the direction in
                // which the corners run.
                float const nx = std::fabs(ay * bz - az * by), ny = std::fabs(az * bx - ax * bz), nz = std::fabs(ax * by - ay * bx);
                // Rounding to exactly 0 or 1 makes the tuple usable as a key. Opposite sides get
                // the same tuple, but they are still kept apart in the second map by their
                // positions.
                std::tuple<float, float, float> const side(nx > 0.5f ? 1.0f : 0.0f, ny > 0.5f ? 1.0f : 0.0f, nz > 0.5f ? 1.0f : 0.0f);
                for (int c = 0; c < 4; ++c)
                {
                    int const node = quads->m_connects[4 * q + c];
                    sidesOfNode[node].insert(side);
                    nodesAtPointOfSide[std::make_tuple(corner[c].x, corner[c].y, corner[c].z, std::get<0>(side), std::get<1>(side),
                                                       std::get<2>(side))]
                        .insert(node);
                }
            }
            // No node crosses a box edge, and the quads of one flat side share their nodes.
            for (auto const& entry : sidesOfNode) EXPECT_EQ(1u, entry.second.size()) << "node " << entry.first;
            // More than one node at the same point of the same side would mean that neighbouring
            // quads do not share it.
            for (auto const& entry : nodesAtPointOfSide) EXPECT_EQ(1u, entry.second.size());
            // A box corner belongs to three sides and is counted three times, an edge point twice.
            // The number of entries therefore equals the expected number of split nodes.
            EXPECT_EQ(static_cast<size_t>(sideNodes[p]), nodesAtPointOfSide.size());
        }
    }
}

// Makes one display vertex refer to a node its element does not have. The export map must give -1
// for it, and the writer must turn that -1 into the undefined value instead of using it as an
// index.
TEST(XQFxExportWriterGapsTest, NodeAbsentFromItsElementMapsToMinusOneAndIsWrittenUndefined)
{
    zrf::ref<XQDatabase> database = xqfxGapsDatabase(L"model.xqf", 3);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
    ASSERT_TRUE(frameSet->GetPartAttributes(0)->GetPartAttributes().SetDrawStyle(XQ_DRAWSTYLE_LINES));
    XQPart* part = frameSet->GetFrame(0)->GetPart(0);
    XQDataFEMElements const* elements = part->GetDataPart()->GetElements();
    XQVizDataIFS const* ifs = part->GetVizDataIFS();
    // All three arrays are needed: corners to vertices, triangles to elements, and vertices to FEM
    // nodes.
    ASSERT_TRUE(ifs && ifs->trianglesIndices() && ifs->trianglesSourceElementIndices.p() && ifs->trianglesSourceNodeIndices.p());
    zrf::Array<unsigned int> const& triangles = *ifs->trianglesIndices();
    zrf::Array<unsigned int> const& triElements = *ifs->trianglesSourceElementIndices;
    // A non-const reference on purpose, since the test changes the display data of the part in
    // place.
    zrf::Array<unsigned int>& triNodes = *ifs->trianglesSourceNodeIndices.p();

    // The first vertex of a triangle of the second element shows a node that the element does not have (the
    // element's own start is above 0, so "the entry before the element" is no -1).
    size_t triangle = 0;
    while (triangle < triElements.size() && elements->GetElementStart(static_cast<int>(triElements[triangle])) <= 0) ++triangle;
    ASSERT_LT(triangle, triElements.size());
    // The lookup below returns a negative number for a node that is not in this element, and the
    // first such node is taken.
    int const element = static_cast<int>(triElements[triangle]);
    int absent = -1;
    for (int n = 0; n < part->GetDataPart()->GetNodes()->GetNumNodes() && absent < 0; ++n)
        if (elements->GetElementNodeFromElementAndNodeIndex(element, n) < 0) absent = n;
    ASSERT_GE(absent, 0);
    // The corner leads to a vertex, and the node is stored per vertex. Other triangles using the
    // same vertex are changed too, which is why more than one missing entry is allowed below.
    triNodes[triangles[3 * triangle]] = static_cast<unsigned int>(absent);

    XQFxExport exporter;
    XQIntArray map;
    exporter.GetResultToExportMap(part, XQFEM_RESMAPPING_ELEMENT_NODES, &map, false);
    // The map has one entry per triangle corner, in the order of the index array.
    ASSERT_EQ(static_cast<int>(triangles.size()), map.GetNumItems());
    int missing = 0;
    for (size_t i = 0; i < triangles.size(); ++i)
    {
        // Three corners make a triangle, so corner 7 belongs to triangle 7 / 3 = 2.
        int const e = static_cast<int>(triElements[i / 3]);
        int const expected = elements->GetElementNodeFromElementAndNodeIndex(e, static_cast<int>(triNodes[triangles[i]]));
        EXPECT_EQ(expected, map[static_cast<int>(i)]) << i;
        missing += expected < 0 ? 1 : 0;
    }
    // Checks the changed corner by itself, with a fixed -1. The loop above takes its expected
    // value from the same lookup that defines a missing node.
    EXPECT_EQ(-1, map[static_cast<int>(3 * triangle)]);
    EXPECT_GE(missing, 1);

    // Element-node values 100 + k: the absent node's entries are written as the largest float.
    int const last = elements->GetNumElements() - 1;
    // The start of the last element plus its own node count is the length of the whole
    // element-node list. With two elements of 8 nodes that is 8 + 8 = 16.
    int const elementNodes = elements->GetElementStart(last) + elements->GetNumElementNodes(last);
    zrf::ref<XQDataPartScalarResult> result(new XQDataPartScalarResult);
    result->SetResultMapping(XQFEM_RESMAPPING_ELEMENT_NODES);
    // The value tells its own index, so a written 105 can only have come from entry 5.
    for (int k = 0; k < elementNodes; ++k) result->GetResults()->AddGrow(100.0 + k);
    XQFxExpTestContainer container;
    ASSERT_TRUE(container.created);
    // The map decides which source value goes to each written position, so the block gets as many
    // values as the map has entries. The values are read back below under block ID 6.
    ASSERT_TRUE(
        exporter.Write1DResults(&container.database, result.p(), 6, 5, XQRealRange(0.0, 1.0), &map, XQFEM_RESMAPPING_ELEMENT_NODES));
    ASSERT_TRUE(container.Close());
    XQFxExpTestParsed read(container.file.p());
    ASSERT_TRUE(read.opened);
    std::vector<float> const values = XQFxExpTestValues(read.database, 6);
    ASSERT_EQ(static_cast<size_t>(map.GetNumItems()), values.size());
    for (int i = 0; i < map.GetNumItems(); ++i)
    {
        // An entry of -1 must become the largest float, while entry 5 must become 105. Exact
        // comparison is possible because these small whole numbers are represented exactly as
        // floats.
        float const expected = map[i] < 0 ? FLT_MAX : static_cast<float>(100 + map[i]);
        EXPECT_EQ(expected, values[static_cast<size_t>(i)]) << i;
    }
}
