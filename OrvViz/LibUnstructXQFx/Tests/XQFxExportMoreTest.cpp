/*
 * Tests the less common contents of an export: element results, cross sections with their
 * per-element data, crinkle cuts and displacements of expanded elements. Each test builds a frame
 * set over a test database, changes some of its data by hand and writes it, either as a whole case
 * or through a single write method of the exporter. The result is checked in the parsed blocks,
 * and in two tests also by opening the container as a database and building frames from it.
 * Expected values are computed from element or frame numbers, so that swapped or shifted entries
 * do not pass unnoticed. A container has to be closed before it is parsed.
 */
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/Tests/XQFxExportTestSupport.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibIo/zrfXmlDocument.h"
#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Data/XQDataElementResult1D.h"
#include "LibUnstructGrid/Data/XQDataElementResult3D.h"
#include "LibUnstructGrid/Data/XQDataPartElementResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQElementExpansion.h"
#include "LibUnstructGrid/Fem/XQElementExpansionManager.h"
#include "LibUnstructGrid/Base/XQRealRange.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructDisplay/XQOVizPartBundle.h"
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"
#include "LibUnstructXQFx/Xqfx/XQFxIndexedFaceSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxBlockType.h"
#include "LibUnstructXQFx/Xqfx/XQFxCrossSectionsBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxElementBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxInfoDatabase.h"
#include "LibUnstructXQFx/Xqfx/XQFxPositionResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

zrf::ref<XQFrameSet> xqfxMoreTestFrameSet(XQDatabase* database);

// Frame set over the in-memory test database (states 100-102), showing element result 9.
zrf::ref<XQFrameSet> xqfxMoreTestFrameSet(XQDatabase* database)
{
    // The tests also call this on the database read back from a container, so source and copy are
    // displayed with the same result selected.
    return XQFxExpTestFrameSet(database, [](XQFrameGenerator* generator) { generator->AddElementResultID(XQResultID(9, -1)); });
}

// Gives the first part of every frame element result data: lists lists of one point each, 1D or 3D.
void xqfxMoreTestSetElementData(XQFrameSet* frameSet, int lists, bool threeD)
{
    for (int f = 0; f < frameSet->GetNumFrames(); ++f)
    {
        XQPart* part = frameSet->GetFrame(f)->GetPart(0);
        // In a helper a failed ASSERT leaves the helper and not the calling test, and it needs a
        // function returning void.
        ASSERT_NE(nullptr, part);
        zrf::ref<XQDataPartElementResult> data(new XQDataPartElementResult);
        data->SetVectorColor(XQByteColor(10, 20, 30));
        for (int i = 0; i < lists; ++i)
        {
            // Position and value encode where they belong: element 3 of frame 2 sits at (3, 2,
            // 0.5) with the 1D value 3 + 100 * 2 = 203, or the vector (3, 6, 2) in 3D.
            XQVector const position(i, f, 0.5);
            if (threeD)
            {
                auto* list = new XQDataElementResult3D;
                list->Add(position, XQVector(i, 2.0 * i, f), XQ_VECTOR_DOUBLE_ARROW);
                data->Add3DResult(list);
            }
            else
            {
                auto* list = new XQDataElementResult1D;
                list->Add(position, static_cast<float>(i + 100 * f));
                data->Add1DResult(list);
            }
        }
        zrf::ref<XQPartElementResult> result(new XQPartElementResult);
        result->SetID(XQResultID(9, -1));
        result->SetScaleFactor(2.5);
        result->SetDataElementResultPart(data.p());
        // A result may already be in place from building the frames. It is replaced then, so that
        // the prepared data is at index 0, where the tests look for it.
        if (part->GetNumElementResults() > 0)
            part->SetElementResult(0, result.p());
        else
            part->AddElementResult(result.p());
    }
}

} // namespace

// Writes one result list per element, once as 1D and once as 3D values, and checks them twice:
// through the frames of a database opened on the container, and directly in the parsed blocks.
TEST(XQFxExportMoreTest, ElementResultsReadBackPerElement)
{
    for (bool threeD : {false, true})
    {
        zrf::ref<XQDatabase> database(new XQDatabase(new XQTestDataInterface));
        database->SetFilename(XQString(L"model.xqf"));
        database->Open(nullptr, nullptr);
        zrf::ref<XQFrameSet> frameSet = xqfxMoreTestFrameSet(database.p());
        int const elements = frameSet->GetFrame(0)->GetPart(0)->GetNumElements();
        // A single element could not reveal a wrong order, so more than one is required.
        ASSERT_GT(elements, 1);
        // The number of lists must equal the number of elements in the part. The next test shows
        // that one list more makes the export fail.
        xqfxMoreTestSetElementData(frameSet.p(), elements, threeD);

        XQFxExport exporter;
        // The element model is written instead of polygons, so results can be mapped to element
        // indices.
        exporter.m_settings.exportPolygonModel = false;
        zrf::ref<XQFxZipMemFile> file = XQFxExpTestExport(exporter, frameSet.p());
        ASSERT_TRUE(file.p());

        // The container reader gives the frames the same element values.
        XQFxExpTestReader readBack(file.p());
        ASSERT_TRUE(readBack.opened);
        zrf::ref<XQFrameSet> readFrames = xqfxMoreTestFrameSet(readBack.database.p());
        ASSERT_EQ(frameSet->GetNumFrames(), readFrames->GetNumFrames());
        for (int f = 0; f < readFrames->GetNumFrames(); ++f)
        {
            XQPart const* part = readFrames->GetFrame(f)->GetPart(0);
            ASSERT_GE(part->GetNumElementResults(), 1);
            XQDataPartElementResult const* data = part->GetElementResult(0)->GetDataElementResultPart();
            ASSERT_NE(nullptr, data);
            ASSERT_EQ(elements, threeD ? data->GetNum3DResults() : data->GetNum1DResults());
            for (int i = 0; i < elements; ++i)
            {
                if (threeD)
                {
                    ASSERT_NE(nullptr, data->Get3DResult(i));
                    ASSERT_EQ(1, data->Get3DResult(i)->GetNumResults());
                    // The y component is twice the element index, 6 for element 3, so it cannot be
                    // mistaken for x, which is the index itself.
                    EXPECT_FLOAT_EQ(2.0f * i, static_cast<float>(data->Get3DResult(i)->GetResult(0).y));
                }
                else
                {
                    ASSERT_NE(nullptr, data->Get1DResult(i));
                    ASSERT_EQ(1, data->Get1DResult(i)->GetNumResults());
                    // The frame number adds 100 per frame, so values from the wrong frame differ
                    // even if the element is right.
                    EXPECT_FLOAT_EQ(static_cast<float>(i + 100 * f), static_cast<float>(data->Get1DResult(i)->GetResult(0)));
                }
            }
        }

        XQFxExpTestParsed read(file.p());
        ASSERT_TRUE(read.opened);
        XQFxDatabase& parsed = read.database;
        XQFxResultBlock* block = XQFxExpTestResultBlock(parsed, XQ_RESTYPE_ELEMENT, XQResultID(9, -1));
        ASSERT_NE(nullptr, block);
        // One state is expected per frame, which is why the state index serves as the frame number
        // in the checks below.
        ASSERT_EQ(frameSet->GetNumFrames(), block->GetNumStates());
        for (int f = 0; f < block->GetNumStates(); ++f)
        {
            XQFxResultState const* state = block->GetState(f);
            // The first value block is read, as the helper filled the first part of each frame.
            ASSERT_GE(state->m_valueBlockIDs.GetNumItems(), 1);
            auto* values = static_cast<XQFxPositionResultValuesBlock*>(
                parsed.GetBlockByID(XQFX_BLOCK_POSITION_RESULT_VALUES, state->m_valueBlockIDs[0]));
            ASSERT_NE(nullptr, values);
            ASSERT_TRUE(values->ReadBlock());
            EXPECT_EQ(threeD ? 3 : 1, values->m_dimension);
            // The values must refer to a block they belong to; valid block IDs start at 1 here.
            EXPECT_GE(values->m_mapToBlockID, 1);
            ASSERT_EQ(elements, values->m_elementIndices.GetNumItems());
            ASSERT_EQ(elements, values->m_positions.GetNumItems());
            // The block keeps parallel arrays: entry i of the element indices, positions and
            // results describes the same point. With one point per element, entry i must belong to
            // element i.
            for (int i = 0; i < elements; ++i)
            {
                EXPECT_EQ(i, values->m_elementIndices[i]);
                EXPECT_FLOAT_EQ(static_cast<float>(i), values->m_positions[i].x);
                EXPECT_FLOAT_EQ(static_cast<float>(f), values->m_positions[i].y);
                if (threeD)
                {
                    EXPECT_FLOAT_EQ(2.0f * i, values->m_vectorResults[i].y);
                    EXPECT_EQ(XQ_VECTOR_DOUBLE_ARROW, values->m_vectorTypes[i]);
                }
                else
                {
                    EXPECT_FLOAT_EQ(static_cast<float>(i + 100 * f), values->m_scalarResults[i]);
                }
            }
            // Scale factor and colour are compared for vectors alone, although the helper sets
            // them for 1D data too.
            if (threeD)
            {
                EXPECT_FLOAT_EQ(2.5f, values->m_scalingFactor);
                EXPECT_EQ(XQByteColor(10, 20, 30), values->m_vectorColor);
            }
        }
    }
}

// Gives the part one result list more than it has elements. The values can then not be assigned to
// elements, and the export must refuse the whole case with a logged reason.
TEST(XQFxExportMoreTest, ElementResultOfAnotherElementCountFailsTheCase)
{
    zrf::ref<XQDatabase> database(new XQDatabase(new XQTestDataInterface));
    database->SetFilename(XQString(L"model.xqf"));
    database->Open(nullptr, nullptr);
    zrf::ref<XQFrameSet> frameSet = xqfxMoreTestFrameSet(database.p());
    xqfxMoreTestSetElementData(frameSet.p(), frameSet->GetFrame(0)->GetPart(0)->GetNumElements() + 1, false);

    zrf::LogCaptureScope capture;
    // The steps of the export are called one by one, because the test needs the return value of
    // AddCase itself: -1 for a case that was not added.
    zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
    XQFxExport exporter;
    exporter.m_settings.exportPolygonModel = false;
    ASSERT_TRUE(exporter.Create(file.p()));
    EXPECT_EQ(-1, exporter.AddCase(frameSet.p(), nullptr, nullptr, nullptr, nullptr));
    // Close is called after the failed case too, which ends the session begun by Create.
    exporter.Close();
    std::string text;
    // The captured lines are joined first, so the message is found in whichever line it was
    // logged.
    for (zrf::String const& line : capture.lines()) text += line.toUtf8String() + "\n";
    EXPECT_NE(std::string::npos, text.find("Mismatch between number of elements in the part and in the element result."));
}

// Attaches an expansion manager to the elements of the first part, exports with cross sections
// turned on and compares type, parameters, mapping, directions and eccentricities, first in the
// blocks and then in the rebuilt manager.
TEST(XQFxExportMoreTest, CrossSectionsAndExpansionDataReadBackWithTheElements)
{
    zrf::ref<XQDatabase> database(new XQDatabase(new XQTestDataInterface));
    database->SetFilename(XQString(L"model.xqf"));
    database->Open(nullptr, nullptr);
    zrf::ref<XQFrameSet> frameSet = xqfxMoreTestFrameSet(database.p());
    XQDataFEMElements* elements = frameSet->GetFrame(0)->GetPart(0)->GetDataPart()->GetElements();
    ASSERT_NE(nullptr, elements);
    int const count = elements->GetNumElements();
    // The 2 is the number of eccentricities per element, which is read back from the element block
    // and from the rebuilt manager.
    auto* manager = new XQElementExpansionManager(true, 2);
    // Sized to the element count before the loop below fills in the entries for each element.
    manager->SetNumItems(count, true);
    XQFloatArray parameters;
    for (float value : {0.5f, 0.0f, 0.3f, 0.1f}) parameters.AddGrow(value);  // offsets, then the shape
    XQElementExpansion* pipe = XQElementExpansionManager::ElementExpansionFactory(XQ_CROSSSECTION_PIPE, parameters);
    ASSERT_NE(nullptr, pipe);
    manager->AddExpansion(pipe);
    // A null expansion takes up a slot of its own. It must come back as an empty cross section
    // without parameters, so that the indices of the other sections stay valid.
    manager->AddExpansion(nullptr);
    for (int e = 0; e < count; ++e)
    {
        // All elements use the pipe in slot 0. Direction and the second eccentricity carry the
        // element index, so a value stored with the wrong element is noticed.
        manager->SetMapping(e, 0);
        manager->SetDirection(e, XQVector(e, 0.0, 1.0));
        manager->SetEccentricity(e, 1, XQVector(0.0, e, 0.0));
    }
    elements->SetExpansionManager(manager);

    XQFxExport exporter;
    exporter.m_settings.exportPolygonModel = false;
    exporter.m_settings.exportCrossSections = true;
    zrf::ref<XQFxZipMemFile> file = XQFxExpTestExport(exporter, frameSet.p());
    ASSERT_TRUE(file.p());

    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    XQFxDatabase& parsed = read.database;
    XQFxElementBlock* block = nullptr;
    // The ID of the wanted block is not known, so low IDs are tried in turn. ReadBlock has to come
    // before the cross section query, and the loop stops at the first block that refers to cross
    // sections.
    for (int id = 1; id < 20 && !block; ++id)
    {
        auto* candidate = static_cast<XQFxElementBlock*>(parsed.GetBlockByID(XQFX_BLOCK_ELEMENTS, id));
        if (candidate && candidate->ReadBlock() && candidate->GetCrossSectionsBlockID() >= 0) block = candidate;
    }
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(2, block->GetNumEccentricitiesPerElement());
    auto* sections = XQFxExpTestBlock<XQFxCrossSectionsBlock>(parsed, XQFX_BLOCK_CROSS_SECTIONS, block->GetCrossSectionsBlockID());
    ASSERT_NE(nullptr, sections);
    // Both slots are written, the pipe first and the empty one second, even though no element is
    // mapped to the latter.
    ASSERT_EQ(2, sections->GetNumCrossSections());
    EXPECT_EQ(XQ_CROSSSECTION_PIPE, sections->GetCrossSection(0)->m_type);
    ASSERT_EQ(4, sections->GetCrossSection(0)->m_parameterValues.GetNumItems());
    EXPECT_FLOAT_EQ(0.5f, sections->GetCrossSection(0)->m_parameterValues[0]);
    EXPECT_EQ(XQ_CROSSSECTION_EMPTY, sections->GetCrossSection(1)->m_type);
    EXPECT_EQ(0, sections->GetCrossSection(1)->m_parameterValues.GetNumItems());

    // Counts the elements in the groups already passed, which gives the first element index of a
    // group that stores no index list.
    int seen = 0;
    for (int g = 0; g < block->GetNumElementGroups(); ++g)
    {
        XQFxElementBlockGroup const* group = block->GetElementGroup(g);
        ASSERT_EQ(group->m_numElements, group->m_crossSectionMapping.GetNumItems());
        ASSERT_EQ(group->m_numElements, group->m_directions.GetNumItems());
        // Eccentricities lie in one flat array, two per element: element k of the group has
        // entries 2k and 2k + 1. The second one is compared below, since it is the one set above.
        ASSERT_EQ(2 * group->m_numElements, group->m_eccentricities.GetNumItems());
        for (int k = 0; k < group->m_numElements; ++k)
        {
            // A group either lists its element indices or covers a consecutive run. For a group
            // without a list after 6 earlier elements, k = 1 stands for element 6 + 1 = 7.
            int const e = group->m_elementIndices.GetNumItems() == group->m_numElements ? group->m_elementIndices[k] : seen + k;
            EXPECT_EQ(0, group->m_crossSectionMapping[k]);
            EXPECT_FLOAT_EQ(static_cast<float>(e), group->m_directions[k].x);
            EXPECT_FLOAT_EQ(static_cast<float>(e), group->m_eccentricities[2 * k + 1].y);
        }
        seen += group->m_numElements;
    }
    // Makes sure that the groups together cover the elements of the part, and that the loop above
    // did not pass by comparing nothing.
    EXPECT_EQ(count, seen);

    // The container reader rebuilds the expansions.
    XQFxExpTestReader readBack(file.p());
    ASSERT_TRUE(readBack.opened);
    zrf::ref<XQFrameSet> readFrames = xqfxMoreTestFrameSet(readBack.database.p());
    XQDataFEMElements const* readElements = readFrames->GetFrame(0)->GetPart(0)->GetDataPart()->GetElements();
    ASSERT_NE(nullptr, readElements);
    XQElementExpansionManager const* readManager = readElements->GetExpansionManager();
    ASSERT_NE(nullptr, readManager);
    // The count includes the empty expansion, so the slot without a section survives the round
    // trip.
    EXPECT_EQ(2, readManager->GetNumExpansions(true));
    EXPECT_EQ(2, readManager->GetNumEccentricitiesPerElement());
    for (int e = 0; e < count; ++e)
    {
        EXPECT_NE(nullptr, readManager->GetElementExpansion(e));
        EXPECT_FLOAT_EQ(static_cast<float>(e), static_cast<float>(readManager->GetDirection(e).x));
        EXPECT_FLOAT_EQ(static_cast<float>(e), static_cast<float>(readManager->GetEccentricity(e, 1).y));
    }
}

// Calls the two crinkle cut writers directly on a container, without exporting a case. The
// expected geometry comes from GetCrinkleCutGeometry on the same extraction result, and the
// expected values from the element results of the part.
TEST(XQFxExportMoreTest, CrinkleCutWritesTheFacesOfTheCutElementsWithOneValuePerTriangle)
{
    zrf::ref<XQDatabase> source(new XQDatabase(new XQTestDataInterface));
    source->SetFilename(XQString(L"model.xqf"));
    source->Open(nullptr, nullptr);
    zrf::ref<XQFrameSet> frameSet = xqfxMoreTestFrameSet(source.p());
    XQPart const* part = frameSet->GetFrame(0)->GetPart(0);
    int const elements = part->GetNumElements();
    ASSERT_GT(elements, 0);

    XQFeatureExtractionResult r;
    unsigned int const last = static_cast<unsigned int>(elements - 1);
    // Three section triangles: one cut from the last element and two from element 0. The repeated
    // element and the descending order test that values follow the elements and not the order of
    // the triangles.
    r.m_triangleSourceElements = new zrf::Array<unsigned int>(std::vector<unsigned int>{last, 0, 0});
    r.m_crinkleCutTriangleSourceElements = r.m_triangleSourceElements;
    r.m_mapScalarResult = new XQDataPartScalarResult;
    r.m_mapScalarResult->SetResultMapping(XQFEM_RESMAPPING_ELEMENT);
    // These values are a decoy. They belong to the triangles of the flat section, while the
    // written ones must be looked up in data, where element e has 10 * e.
    for (double value : {1.0, 2.0, 3.0}) r.m_mapScalarResult->GetResults()->AddGrow(value);  // the flat section's values
    zrf::ref<XQDataPartScalarResult> data(new XQDataPartScalarResult);
    data->SetResultMapping(XQFEM_RESMAPPING_ELEMENT);
    for (int e = 0; e < elements; ++e) data->GetResults()->AddGrow(10.0 * e);
    std::vector<zrf::Vec3f> vertices;
    std::vector<unsigned int> triangleElements;
    r.GetCrinkleCutGeometry(part->GetDataPart()->GetElements(), part->GetCurrentNodes(), nullptr, &vertices, &triangleElements, nullptr);
    ASSERT_GT(vertices.size(), 0u);
    // Each triangle has three vertices of its own, none shared, and one entry naming its source
    // element.
    ASSERT_EQ(vertices.size(), 3 * triangleElements.size());

    XQFxExpTestContainer container;
    ASSERT_TRUE(container.created);
    XQFxDatabase& database = container.database;
    XQFxExport exporter;
    // ID 5 is used for the node block and for the face set alike, as block IDs are looked up
    // together with the block type.
    ASSERT_TRUE(exporter.WriteCrinkleCutFeatureExtractionGeometry(&database, part, &r, 5));
    // Writes the values as block 6 and maps them to the geometry with ID 5. The part's data is
    // passed as well as the extraction result, which holds the decoy values.
    ASSERT_TRUE(exporter.WriteCrinkleCutFeatureExtraction1DResults(&database, part, data.p(), &r, 6, 5, XQRealRange(0.0, 1.0)));
    ASSERT_TRUE(container.Close());

    XQFxExpTestParsed read(container.file.p());
    ASSERT_TRUE(read.opened);
    XQFxDatabase& parsed = read.database;
    auto* nodes = XQFxExpTestBlock<XQFxNodeBlock>(parsed, XQFX_BLOCK_NODES, 5);
    ASSERT_NE(nullptr, nodes);
    EXPECT_EQ(static_cast<int>(vertices.size()), nodes->GetNumNodes());
    auto* faces = XQFxExpTestBlock<XQFxIndexedFaceSetBlock>(parsed, XQFX_BLOCK_INDEXED_FACE_SET, 5);
    ASSERT_NE(nullptr, faces);
    ASSERT_EQ(static_cast<int>(vertices.size()), faces->GetConnects().GetNumItems());
    // There is one start entry per triangle and no closing entry at the end. Triangle 1 starts at
    // 3, after the three corners of triangle 0.
    ASSERT_EQ(static_cast<int>(triangleElements.size()), faces->GetPolygonStart().GetNumItems());
    EXPECT_EQ(3, faces->GetPolygonStart()[1]);
    // As no vertices are shared, the connectivity simply counts up and entry 4 refers to node 4.
    EXPECT_EQ(4, faces->GetConnects()[4]);
    auto* values = XQFxExpTestBlock<XQFxResultValuesBlock>(parsed, XQFX_BLOCK_RESULT_VALUES, 6);
    ASSERT_NE(nullptr, values);
    EXPECT_EQ(5, values->GetMapToBlockID());
    ASSERT_NE(nullptr, values->Get1DValues());
    ASSERT_EQ(static_cast<int>(triangleElements.size()), values->Get1DValues()->GetNumItems());
    // A triangle taken from element 4 must have the value 40, whatever its position in the list.
    for (size_t t = 0; t < triangleElements.size(); ++t)
        EXPECT_FLOAT_EQ(10.0f * triangleElements[t], (*values->Get1DValues())[static_cast<int>(t)]) << t;
}

// Calls the displacement writer for expanded elements directly and compares its output with the
// vertices of the display model. The values in the block are displaced positions, not offsets.
TEST(XQFxExportMoreTest, ExpandedElementsGetTheDisplacedPositionsOfTheirVertices)
{
    zrf::ref<XQDatabase> source(new XQDatabase(new XQTestDataInterface));
    source->SetFilename(XQString(L"model.xqf"));
    source->Open(nullptr, nullptr);
    zrf::ref<XQFrameSet> frameSet = xqfxMoreTestFrameSet(source.p());
    XQPart const* part = frameSet->GetFrame(0)->GetPart(0);
    XQNodes const* current = part->GetCurrentNodes();
    ASSERT_NE(nullptr, current);
    // The expected positions are taken from the display model, so its index and vertex data must
    // be there before they are dereferenced.
    ASSERT_NE(nullptr, part->GetVizDataIFS());
    ASSERT_NE(nullptr, part->GetVizDataVertices());
    zrf::Array<unsigned int> const* triNodes = part->GetVizDataIFS()->trianglesSourceNodeIndices.p();
    zrf::Array<zrf::Vector3<float>> const* triVertices = part->GetVizDataVertices()->trianglesVertexArray();
    ASSERT_TRUE(triNodes && triVertices && triVertices->size() > 0);

    // Every node moved by (1, 2, 3) at scale factor 1.
    auto* moved = new XQNodes;
    // The nodes are copied as a whole first and then given new coordinates, so the displaced set
    // has the same nodes in the same order as the current one.
    ASSERT_TRUE(moved->Copy(*current));
    XQVectorArray shifted;
    for (int k = 0; k < current->GetNumNodes(); ++k)
    {
        XQVector const& c = current->GetNodeCoordinates(k);
        shifted.AddGrow(XQVector(c.x + 1.0, c.y + 2.0, c.z + 3.0));
    }
    ASSERT_TRUE(moved->CopyNodeArray(shifted));
    zrf::ref<XQDataPartDisplacements> displacements(new XQDataPartDisplacements);
    displacements->SetNodes(moved);
    // At factor 1 the written positions are the moved ones unchanged, so the full shift can be
    // expected below.
    displacements->SetCurrentScaleFactor(1.0);

    XQFxExpTestContainer container;
    ASSERT_TRUE(container.created);
    XQFxDatabase& database = container.database;
    XQFxExport exporter;
    // The 3 is the ID of the new result block and the 2 the block it is mapped to. Block 2 is not
    // written in this test; just the reference to it is checked.
    ASSERT_TRUE(exporter.WritePolygonModeDisplacementResultsForExpandedElementsPart(&database, part, displacements.p(), 3, 2, current));
    // Missing displacements must be reported as a failure. This call uses another ID, so it does
    // not touch the block written before.
    EXPECT_FALSE(exporter.WritePolygonModeDisplacementResultsForExpandedElementsPart(&database, part, nullptr, 4, 2, current));
    ASSERT_TRUE(container.Close());

    XQFxExpTestParsed read(container.file.p());
    ASSERT_TRUE(read.opened);
    XQFxDatabase& parsed = read.database;
    auto* values = XQFxExpTestBlock<XQFxResultValuesBlock>(parsed, XQFX_BLOCK_RESULT_VALUES, 3);
    ASSERT_NE(nullptr, values);
    EXPECT_EQ(2, values->GetMapToBlockID());
    // The source node arrays for lines and points may be absent, in which case they add nothing to
    // the expected count.
    size_t const lines = part->GetVizDataIFS()->linesSourceNodeIndices.p() ? part->GetVizDataIFS()->linesSourceNodeIndices->size() : 0;
    size_t const points = part->GetVizDataIFS()->pointsSourceNodeIndices.p() ? part->GetVizDataIFS()->pointsSourceNodeIndices->size() : 0;
    ASSERT_EQ(static_cast<int>(triVertices->size() + lines + points), values->GetNumResultItems());
    XQVectorFloatArray const* vectors = values->Get3DValues();
    ASSERT_NE(nullptr, vectors);
    // The values of the triangle vertices come first in the block, so index i is the same in both
    // arrays. Those for lines and points enter through the total above.
    for (size_t i = 0; i < triVertices->size(); ++i)
    {
        zrf::Vector3<float> const& v = (*triVertices)[i];
        // A vertex at x = 2 must be written as 3, with a small tolerance because the display model
        // stores its vertices as floats.
        EXPECT_NEAR(v.x() + 1.0f, (*vectors)[static_cast<int>(i)].x, 1e-4f) << i;
        EXPECT_NEAR(v.z() + 3.0f, (*vectors)[static_cast<int>(i)].z, 1e-4f) << i;
    }
}

// Exports a complete case with displacements for a part whose elements are expanded to pipes. The
// displacement block must fit the node block it is mapped to, node by node.
TEST(XQFxExportMoreTest, PolygonModelOfExpandedElementsGetsOneDisplacementPerNode)
{
    zrf::ref<XQDatabase> source(new XQDatabase(new XQTestDataInterface));
    source->SetFilename(XQString(L"model.xqf"));
    source->Open(nullptr, nullptr);
    zrf::ref<XQFrameSet> frameSet = xqfxMoreTestFrameSet(source.p());
    XQPart* part = frameSet->GetFrame(0)->GetPart(0);
    XQDataFEMElements* elements = part->GetDataPart()->GetElements();
    auto* manager = new XQElementExpansionManager(false, 0);
    manager->SetNumItems(elements->GetNumElements(), true);
    XQFloatArray parameters;
    for (float value : {0.0f, 0.0f, 0.3f, 0.1f}) parameters.AddGrow(value);
    manager->AddExpansion(XQElementExpansionManager::ElementExpansionFactory(XQ_CROSSSECTION_PIPE, parameters));
    // One expansion applies to all elements, so no mapping per element is needed as in the cross
    // section test.
    manager->SetMapAllElementsToSingleExpansion(true);
    elements->SetExpansionManager(manager);
    frameSet->GetGenerator()->m_displacementResultID = 4;
    // The frames were generated before the expansion and the displacement result were set, so the
    // model is generated again to take in both.
    ASSERT_TRUE(frameSet->GetGenerator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    // Without expanded elements the export would not reach the case this test is about, so this is
    // checked first.
    ASSERT_TRUE(frameSet->GetFrame(0)->GetPart(0)->HasExpandedElements());

    // This call passes no exporter, so the polygon model is not turned off as it is in the other
    // case exports.
    zrf::ref<XQFxZipMemFile> file = XQFxExpTestExport(frameSet.p());
    ASSERT_TRUE(file.p());

    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    XQFxDatabase& parsed = read.database;
    XQFxResultBlock* block = XQFxExpTestResultBlock(parsed, XQ_RESTYPE_DISPLACEMENT, XQResultID(4, -1));
    ASSERT_NE(nullptr, block);
    ASSERT_GE(block->GetNumStates(), 1);
    ASSERT_GE(block->GetState(0)->m_valueBlockIDs.GetNumItems(), 1);
    // The result state leads to the value block, and that block's mapping leads to the nodes it
    // belongs to. Following the references avoids assuming fixed block IDs.
    auto* values = XQFxExpTestBlock<XQFxResultValuesBlock>(parsed, XQFX_BLOCK_RESULT_VALUES, block->GetState(0)->m_valueBlockIDs[0]);
    ASSERT_NE(nullptr, values);
    auto* nodes = XQFxExpTestBlock<XQFxNodeBlock>(parsed, XQFX_BLOCK_NODES, values->GetMapToBlockID());
    ASSERT_NE(nullptr, nodes);
    EXPECT_GT(nodes->GetNumNodes(), 0);
    ASSERT_EQ(nodes->GetNumNodes(), values->GetNumResultItems());
    // The expanded vertex moves with its node: the test model displaces every defined node by (0, 0, 0.5).
    XQVectorFloatArray const* vectors = values->Get3DValues();
    ASSERT_NE(nullptr, vectors);
    int checked = 0;
    for (int i = 0; i < nodes->GetNumNodes(); ++i)
    {
        // The block holds displaced positions, so the displacement is the difference to the node:
        // a node at z = 1 must have the value 1.5.
        XQVectorFloat const v = (*vectors)[i];
        XQVectorFloat const n = nodes->GetNodes()[i];
        // Skips nodes without a defined position, which show as huge numbers. Written as a negated
        // test, it skips NaN as well, since comparisons with NaN are false.
        if (!(std::fabs(v.x) < 1e30f && std::fabs(n.x) < 1e30f)) continue;
        EXPECT_NEAR(0.0f, v.x - n.x, 1e-4f) << i;
        EXPECT_NEAR(0.5f, v.z - n.z, 1e-4f) << i;
        ++checked;
    }
    // Guards against a pass in which all nodes were skipped and nothing was compared.
    EXPECT_GT(checked, 0);
}
