/*
 * Exports small test frame sets to an in-memory file, parses that file again and compares the
 * blocks for cutting planes, a cut surface, scalar values and transformation matrices with what
 * the frames hold. Data runs from a test database through a frame set, which gets its plane or
 * surface before the export, to a parsed database in which blocks are looked up by type and ID.
 * The frames stay alive and supply the expected values, so a file state is always compared with
 * the frame of the same index. The matrix test differs: it calls the result step directly on a
 * reopened file to make writing fail.
 */
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/Tests/XQFxExportTestSupport.h"

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructDisplay/XQOCutSurface.h"
#include "LibUnstructDisplay/XQOCutSurfaceDisplay.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Fem/XQIFS.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"
#include "LibUnstructXQFx/Xqfx/XQFxGeometryBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxIndexedFaceSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedCuttingPlaneBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// A plane through the first part's centre with the given normal, mapping the scalar; its index.
int xqfxResDerAddPlane(XQFrameSet* frameSet, XQVector const& normal, XQResultID const& scalar)
{
    // The box comes from part 0 of frame 0 only, so the frame set must already have a frame with
    // at least one part.
    XQBox box;
    frameSet->GetFrame(0)->GetPart(0)->GetNodesBoundingBox(&box);
    return XQFxExpTestAddPlane(frameSet, box.Center(), normal, scalar);
}

// Uses a new exporter per call, so no setting carries over between exports. The returned reference
// may be null, and callers assert on it before they parse the file.
zrf::ref<XQFxZipMemFile> xqfxResDerExport(XQFrameSet* frameSet, bool polygonModel)
{
    XQFxExport exporter;
    exporter.m_settings.exportPolygonModel = polygonModel;
    return XQFxExpTestTryExport(exporter, frameSet);
}

} // namespace

// Selects a scalar that only the plane maps, then checks how its result block differs between the
// two models: the states exist in both, but only the element model lists part values in them.
TEST(XQFxExportResultsDerivedTest, ScalarShownOnlyOnACuttingPlaneGetsPolygonModelStatesWithoutPartValues)
{
    XQResultID const pressure(2, 5);
    // Both models run the same steps on a new database and frame set, so nothing from the first
    // export reaches the second.
    for (bool polygonModel : {true, false})
    {
        SCOPED_TRACE(polygonModel);
        zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
        zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
        xqfxResDerAddPlane(frameSet.p(), XQVector(0, 1, 0), pressure);
        // The parts show the fringes of result 1 only.
        ASSERT_TRUE(frameSet->GetGenerator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
        // Confirms the precondition for every part of frame 0. If a part showed the plane's scalar
        // itself, the polygon model would have a reason to write part values, and the expected
        // count of zero below would prove nothing.
        for (int j = 0; j < frameSet->GetFrame(0)->GetNumParts(); ++j)
        {
            ASSERT_NE(nullptr, frameSet->GetFrame(0)->GetPart(j)->GetScalarResult());
            ASSERT_EQ(XQResultID(1, -1), frameSet->GetFrame(0)->GetPart(j)->GetScalarResult()->GetID());
        }

        zrf::ref<XQFxZipMemFile> file = xqfxResDerExport(frameSet.p(), polygonModel);
        ASSERT_TRUE(file.p());
        XQFxExpTestParsed read(file.p());
        ASSERT_TRUE(read.opened);
        XQFxResultBlock* block = XQFxExpTestResultBlock(read.database, XQ_RESTYPE_SCALAR, pressure);
        ASSERT_NE(nullptr, block);
        // There is one state per frame even in the polygon model, where the states stay without
        // value blocks.
        ASSERT_EQ(frameSet->GetNumFrames(), block->GetNumStates());
        for (int s = 0; s < block->GetNumStates(); ++s)
        {
            XQIntArray const& ids = block->GetState(s)->m_valueBlockIDs;
            EXPECT_EQ(frameSet->GetFrame(s)->GetDataStateID(), block->GetState(s)->m_stateID);
            // The element model takes the values from the data state, one block per part.
            EXPECT_EQ(polygonModel ? 0 : frameSet->GetFrame(s)->GetNumParts(), ids.GetNumItems()) << s;
            // Runs only for the element model, since the ID list is expected to be empty for the
            // polygon model. Each listed ID must lead to a values block that can be read.
            for (int v = 0; v < ids.GetNumItems(); ++v)
                EXPECT_NE(nullptr, XQFxExpTestBlock<XQFxResultValuesBlock>(read.database, XQFX_BLOCK_RESULT_VALUES, ids[v]));
        }

        // The plane is stored as a precomputed block only with the polygon model. The element
        // model has no such block to compare, so its pass ends here.
        ASSERT_EQ(polygonModel ? 1 : 0, read.database.GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE));
        if (!polygonModel) continue;
        // The cutting plane carries the values of the scalar.
        auto* plane = XQFxExpTestBlockAt<XQFxPrecomputedCuttingPlaneBlock>(read.database, XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 0);
        ASSERT_NE(nullptr, plane);
        EXPECT_EQ(pressure.GetResultID(), plane->GetMapScalarResultID());
        int pieces = 0;
        for (int s = 0; s < plane->GetNumStates(); ++s)
            for (int k = 0; k < plane->GetState(s)->m_parts.GetSize(); ++k)
            {
                // Piece k in the file is paired with extraction result k of the same frame, so the
                // export has to keep the order of the pieces. Index 0 is the plane added above.
                XQFeatureExtractionResult const* source = frameSet->GetFrame(s)->GetCutPlane(0)->GetFeatureExtractionResults(k);
                ASSERT_TRUE(source && source->m_mapScalarResult && source->m_mapScalarResult->GetResults());
                auto* values = XQFxExpTestBlock<XQFxResultValuesBlock>(read.database, XQFX_BLOCK_RESULT_VALUES,
                                                                      plane->GetState(s)->m_parts[k]->m_fringesResultBlockID);
                ASSERT_NE(nullptr, values);
                ASSERT_NE(nullptr, values->Get1DValues());
                XQRealArray const& expected = *source->m_mapScalarResult->GetResults();
                ASSERT_EQ(expected.GetNumItems(), values->Get1DValues()->GetNumItems());
                // The expected value is cast to float before the comparison because the values
                // read from the file are compared in single precision.
                for (int i = 0; i < expected.GetNumItems(); ++i)
                    EXPECT_FLOAT_EQ(static_cast<float>(expected[i]), (*values->Get1DValues())[i]) << s << " " << k << " " << i;
                ++pieces;
            }
        // Without this count, a plane block with no pieces in any state would pass, because the
        // loops above would check nothing.
        EXPECT_GT(pieces, 0);
    }
}

// Works in two phases: a normal export supplies a file with geometry but no matrices, then the
// result step runs alone against that file and must report the failure instead of going on.
TEST(XQFxExportResultsDerivedTest, FailedMatrixWriteFailsTheTransformationStep)
{
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
    // No fringes: the transformation matrices are the first blocks the result step writes.
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator* generator) {
        generator->SetFringeResultID(XQResultID());
        generator->SetTransformationResultID(7);
    });
    XQFrameGenerator* generator = frameSet->GetGenerator();
    // Held as a copy by value, because the generator's own list is emptied below and has to be
    // restored from it.
    XQIntArray const transformations = generator->GetTransformationResultIDs();
    ASSERT_EQ(1, transformations.GetNumItems());
    // Shows that the parts really hold a matrix. Without one, the result step would have nothing
    // to write and could not fail at this point.
    ASSERT_NE(nullptr, frameSet->GetFrame(0)->GetPart(0)->GetPartTransformationMatrix());

    // The geometry comes from an export without the transformation result.
    generator->SetTransformationResultIDs(XQIntArray());
    zrf::ref<XQFxZipMemFile> file = xqfxResDerExport(frameSet.p(), false);
    // The IDs must be back before the result step runs, otherwise it would skip the matrices and
    // never reach the failing write.
    generator->SetTransformationResultIDs(transformations);
    ASSERT_TRUE(file.p());

    // Reopened read-only, every block write fails.
    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    EXPECT_EQ(0, read.database.GetNumBlocks(XQFX_BLOCK_TRANSFORMATION_RESULTS));
    auto* geometry = static_cast<XQFxGeometryBlock*>(read.database.GetGeometryBlock());
    ASSERT_NE(nullptr, geometry);
    // The geometry block has to be read from the file first, since the result step receives it as
    // an argument instead of building it.
    ASSERT_TRUE(geometry->ReadBlock());
    XQFxExport exporter;
    exporter.m_settings.exportPolygonModel = false;
    // Must be created before the result step so that the step's error messages are captured.
    zrf::LogCaptureScope capture;
    EXPECT_FALSE(exporter.ExportResults(&read.database, geometry, frameSet.p(), nullptr));
    std::string const log = XQFxExpTestLog(capture);
    EXPECT_NE(std::string::npos, log.find("File write error")) << log;
    // The closing parenthesis is part of the search text, so ID 1 does not also match an ID such
    // as 10.
    EXPECT_NE(std::string::npos, log.find("type 'TransformationResultValues' ID 1)")) << log;
    // The step ends at the first failed matrix: no further matrix and no results block.
    EXPECT_EQ(std::string::npos, log.find("type 'TransformationResultValues' ID 2)")) << log;
    // The closing quote keeps this search apart from 'TransformationResultValues', which the log
    // is expected to contain.
    EXPECT_EQ(std::string::npos, log.find("type 'TransformationResults'")) << log;
}

// Checks that a vertex duplicated by splitting is written with the vector of the vertex it was
// copied from, and not with the vector that happens to sit at its own index.
TEST(XQFxExportResultsDerivedTest, SplitCuttingPlaneVerticesTakeTheirSourceVertexVectors)
{
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator* generator) {
        generator->SetVectorResultID(XQResultID(3, -1));
    });
    // The plane cuts both elements of the first part: their different element values give each corner a vertex.
    int const plane = xqfxResDerAddPlane(frameSet.p(), XQVector(0, 1, 0), XQResultID(1, -1));
    XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
    // The parameters are copied, changed and handed back through SetParameters, while the
    // attributes below are changed in place through the returned pointer.
    XQCutPlaneParameters parameters = *planes->GetParameters(plane);
    parameters.SetMapVectorID(XQResultID(3, -1));
    parameters.SetUsePerNodeScalarResult(false);
    planes->SetParameters(plane, parameters);
    planes->GetAttributes(plane)->showVectors = true;

    // Every source vertex gets a vector of its own, so that a wrong source shows.
    int split = 0;
    for (int f = 0; f < frameSet->GetNumFrames(); ++f)
    {
        XQFrame* frame = frameSet->GetFrame(f);
        // The plane has to be computed first, since this creates the vector results that the loop
        // overwrites.
        frame->UpdateCutPlanes(planes->GetParameterArray(), false, nullptr);
        XQDisplayCutPlane* display = frame->GetCutPlane(plane);
        ASSERT_NE(nullptr, display);
        for (int k = 0; k < display->GetNumFeatureExtractionResults(); ++k)
        {
            XQFeatureExtractionResult* r = display->GetFeatureExtractionResults(k);
            ASSERT_TRUE(r->m_mapVectorResult && r->m_mapVectorResult->GetVectors() && r->m_vertices.notNull());
            ASSERT_EQ(XQFEM_RESMAPPING_NODES, r->m_mapVectorResult->GetResultMapping());
            XQVectorArray& vectors = *r->m_mapVectorResult->GetVectors();
            ASSERT_EQ(static_cast<int>(r->m_vertices->size()), vectors.GetNumItems());
            // x identifies the vertex, y the piece and z the frame. Vertex 2 of piece 1 in frame 0
            // gets (3, 20, 0), so a mix-up of any of the three changes a component.
            for (int v = 0; v < vectors.GetNumItems(); ++v) vectors[v] = XQVector(v + 1.0, 10.0 * (k + 1), f);
            // Fills the list that gives, for each split vertex, the index of its source vertex.
            // The comparison after the export reads the same list.
            r->splitNodes();
            ASSERT_TRUE(r->m_splittedVertexSourceIndices.notNull());
            if (r->m_splittedVertexSourceIndices->size() > r->m_vertices->size()) ++split;
        }
    }
    // At least one piece must have gained vertices. If none had, source and split indices could
    // coincide and a missing lookup would go unnoticed.
    ASSERT_GT(split, 0);

    zrf::ref<XQFxZipMemFile> file = xqfxResDerExport(frameSet.p(), true);
    ASSERT_TRUE(file.p());
    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    auto* block = XQFxExpTestBlockAt<XQFxPrecomputedCuttingPlaneBlock>(read.database, XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 0);
    ASSERT_NE(nullptr, block);
    ASSERT_EQ(frameSet->GetNumFrames(), block->GetNumStates());
    int checked = 0;
    for (int s = 0; s < block->GetNumStates(); ++s)
    {
        XQDisplayCutPlane const* display = frameSet->GetFrame(s)->GetCutPlane(plane);
        ASSERT_EQ(display->GetNumFeatureExtractionResults(), block->GetState(s)->m_parts.GetSize());
        for (int k = 0; k < block->GetState(s)->m_parts.GetSize(); ++k)
        {
            XQFeatureExtractionResult const* r = display->GetFeatureExtractionResults(k);
            zrf::Array<unsigned int> const& sources = *r->m_splittedVertexSourceIndices;
            XQVectorArray const& vectors = *r->m_mapVectorResult->GetVectors();
            XQFxPrecomputedItemPart const* part = block->GetState(s)->m_parts[k];
            auto* nodes = XQFxExpTestBlock<XQFxNodeBlock>(read.database, XQFX_BLOCK_NODES, part->m_nodeBlockID);
            ASSERT_NE(nullptr, nodes);
            // The file holds the split vertices, so the node count follows the source list and not
            // the shorter vertex array.
            ASSERT_EQ(static_cast<int>(sources.size()), nodes->GetNumNodes());
            auto* written = XQFxExpTestBlock<XQFxResultValuesBlock>(read.database, XQFX_BLOCK_RESULT_VALUES, part->m_vectorResultBlockID);
            ASSERT_NE(nullptr, written);
            EXPECT_EQ(part->m_nodeBlockID, written->GetMapToBlockID());
            ASSERT_NE(nullptr, written->Get3DValues());
            ASSERT_EQ(static_cast<int>(sources.size()), written->Get3DValues()->GetNumItems());
            for (size_t i = 0; i < sources.size(); ++i)
            {
                // The source list is applied here. With sources 0, 1, 1 in piece 0 of frame 0,
                // written node 2 must carry the vector of vertex 1, which is (2, 10, 0), and not
                // that of vertex 2.
                XQVector const& expected = vectors[static_cast<int>(sources[i])];
                XQVectorFloat const& actual = (*written->Get3DValues())[static_cast<int>(i)];
                EXPECT_FLOAT_EQ(static_cast<float>(expected.x), actual.x) << s << " " << k << " " << i;
                EXPECT_FLOAT_EQ(static_cast<float>(expected.y), actual.y) << s << " " << k << " " << i;
                EXPECT_FLOAT_EQ(static_cast<float>(expected.z), actual.z) << s << " " << k << " " << i;
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

// Every frame uses the same surface geometry but samples its own values, and the test checks that
// the file repeats the geometry under a new ID for each state.
TEST(XQFxExportResultsDerivedTest, CutSurfaceIsWrittenAnewPerFrame)
{
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
    // With a single frame, the checks on distinct IDs and differing values at the end would have
    // nothing to tell apart.
    ASSERT_GT(frameSet->GetNumFrames(), 1);
    // A quad across both elements of the first part.
    int const surface = XQFxExpTestAddQuadCut(frameSet.p(), XQVector(0.25, 0.25, 0.5), XQVector(1.75, 0.25, 0.5),
                                              XQVector(1.75, 0.75, 0.5), XQVector(0.25, 0.75, 0.5), XQResultID(1, -1));
    XQCutSurfaceManager* surfaces = frameSet->GetCutSurfaceManager();
    // These nodes belong to the surface's parameters and not to a frame, so they serve as the
    // expected geometry for every state.
    XQNodes const* nodes = surfaces->GetParameters(surface)->GetNodes();
    // Each frame samples the scalar at the surface's nodes into a result of its own.
    for (int f = 0; f < frameSet->GetNumFrames(); ++f)
    {
        XQFrame* frame = frameSet->GetFrame(f);
        frame->UpdateCutSurfaces(surfaces->GetParameterArray(), false, nullptr);
        XQFeatureExtractionResult const* r = frame->GetCutSurface(surface)->GetFeatureExtractionResults();
        ASSERT_TRUE(r->m_mapScalarResult && r->m_mapScalarResult->GetResults()) << f;
        EXPECT_EQ(XQFEM_RESMAPPING_NODES, r->m_mapScalarResult->GetResultMapping());
        ASSERT_EQ(nodes->GetNumNodes(), r->m_mapScalarResult->GetResults()->GetNumItems());
        // An undefined value would mean that a node found nothing to sample. The quad therefore
        // has to stay inside the elements in every frame.
        for (int i = 0; i < nodes->GetNumNodes(); ++i)
            EXPECT_FALSE(XQIsUndefined((*r->m_mapScalarResult->GetResults())[i])) << f << " " << i;
        EXPECT_EQ(nullptr, r->m_mapVectorResult);
    }

    zrf::ref<XQFxZipMemFile> file = xqfxResDerExport(frameSet.p(), true);
    ASSERT_TRUE(file.p());
    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    ASSERT_EQ(1, read.database.GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_ITEM));
    auto* block = XQFxExpTestBlockAt<XQFxPrecomputedItemBlock>(read.database, XQFX_BLOCK_PRECOMPUTED_ITEM, 0);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(XQFX_PRECOMPUTED_CUTSURFACE, block->GetItemType());
    ASSERT_EQ(frameSet->GetNumFrames(), block->GetNumStates());

    // Sets drop duplicates, so a block ID reused by two frames shows up below as a set smaller
    // than the number of states.
    std::set<int> geometryIds;
    std::set<int> valuesIds;
    std::vector<std::vector<float>> frameValues;
    for (int s = 0; s < block->GetNumStates(); ++s)
    {
        SCOPED_TRACE(s);
        XQFxPrecomputedItemState const* state = block->GetState(s);
        EXPECT_EQ(frameSet->GetFrame(s)->GetDataStateID(), state->m_stateID);
        ASSERT_EQ(1, state->m_parts.GetSize());
        XQFxPrecomputedItemPart const* part = state->m_parts[0];
        geometryIds.insert(part->m_nodeBlockID);
        // Node and face blocks share one number. This is unambiguous because a block is looked up
        // by its type together with its ID.
        EXPECT_EQ(part->m_nodeBlockID, part->m_ifsBlockID);
        // Each frame has its own node and face blocks with the surface's geometry.
        auto* written = XQFxExpTestBlock<XQFxNodeBlock>(read.database, XQFX_BLOCK_NODES, part->m_nodeBlockID);
        ASSERT_NE(nullptr, written);
        ASSERT_EQ(nodes->GetNumNodes(), written->GetNumNodes());
        for (int n = 0; n < nodes->GetNumNodes(); ++n)
        {
            EXPECT_FLOAT_EQ(static_cast<float>(nodes->GetNodeCoordinates(n).x), written->GetNodes()[n].x) << n;
            EXPECT_FLOAT_EQ(static_cast<float>(nodes->GetNodeCoordinates(n).y), written->GetNodes()[n].y) << n;
            EXPECT_FLOAT_EQ(static_cast<float>(nodes->GetNodeCoordinates(n).z), written->GetNodes()[n].z) << n;
        }
        auto* ifs = XQFxExpTestBlock<XQFxIndexedFaceSetBlock>(read.database, XQFX_BLOCK_INDEXED_FACE_SET, part->m_ifsBlockID);
        ASSERT_NE(nullptr, ifs);
        // The quad stays one polygon with four corner indices and is not divided into triangles or
        // cut at the element border.
        ASSERT_EQ(1, ifs->GetPolygonStart().GetNumItems());
        EXPECT_EQ(4, ifs->GetConnects().GetNumItems());

        // The values are those the frame computed.
        XQFeatureExtractionResult const* r = frameSet->GetFrame(s)->GetCutSurface(surface)->GetFeatureExtractionResults();
        ASSERT_TRUE(r->m_mapScalarResult && r->m_mapScalarResult->GetResults());
        valuesIds.insert(part->m_fringesResultBlockID);
        auto* values = XQFxExpTestBlock<XQFxResultValuesBlock>(read.database, XQFX_BLOCK_RESULT_VALUES, part->m_fringesResultBlockID);
        ASSERT_NE(nullptr, values);
        // The values must refer to the node block of their own state, not to that of an earlier
        // frame with equal coordinates.
        EXPECT_EQ(part->m_nodeBlockID, values->GetMapToBlockID());
        ASSERT_NE(nullptr, values->Get1DValues());
        XQRealArray const& expected = *r->m_mapScalarResult->GetResults();
        ASSERT_EQ(expected.GetNumItems(), values->Get1DValues()->GetNumItems());
        frameValues.emplace_back();
        for (int i = 0; i < expected.GetNumItems(); ++i)
        {
            EXPECT_FLOAT_EQ(static_cast<float>(expected[i]), (*values->Get1DValues())[i]) << i;
            frameValues.back().push_back((*values->Get1DValues())[i]);
        }
    }
    // New IDs per frame, counting up, and values that follow the states.
    ASSERT_EQ(static_cast<size_t>(block->GetNumStates()), geometryIds.size());
    // The set is sorted, so with the distinct count above this proves that the IDs have no gaps.
    // Three frames starting at ID 5 must end at 5 + 3 - 1 = 7.
    EXPECT_EQ(*geometryIds.begin() + block->GetNumStates() - 1, *geometryIds.rbegin());
    EXPECT_EQ(static_cast<size_t>(block->GetNumStates()), valuesIds.size());
    // Shows that the test data changes between the first and last frame. With equal values, the
    // comparisons per frame could not detect values taken from the wrong frame.
    EXPECT_NE(frameValues.front(), frameValues.back());
}
