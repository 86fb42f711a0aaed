// Whole exports of crinkle-cut cutting planes and of particle traces with and without mapped scalars, read back
// through the blocks and through the container reader.
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/Tests/XQFxExportTestSupport.h"

#include "LibRender/zrfOpenGLCapabilities.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOParticleTraceDisplay.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataResultInfo.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Derived/XQCutPlaneGrid.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"
#include "LibUnstructXQFx/Xqfx/XQFxIndexedFaceSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedCuttingPlaneBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedParticleTraceGroupBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <vector>

namespace {

// Seeds lie on a diagonal at z = 0.5: with seeds = 2 they are (0.2, 0.4, 0.5) and (0.3, 0.5, 0.5).
// The trace test counts on one trace per seed, so the seed count fixes the trace count it expects
// for the group. A default-constructed mapScalar gives a group without mapped scalars.
XQParticleTraceGroup* xqfxCrinkleTracesGroup(XQFrameSet* frameSet, int id, int seeds, XQResultID const& mapScalar)
{
    XQVectorArray points;
    for (int i = 0; i < seeds; ++i) points.AddGrow(XQVector(0.2 + 0.1 * i, 0.4 + 0.1 * i, 0.5));
    return XQFxExpTestAddTraceGroup(frameSet, id, points, true, mapScalar);
}

} // namespace

// Checks each cut part three ways. The crinkle geometry and element values are taken again from
// the displayed frame, then compared with the blocks in the exported file and with what the
// container reader rebuilds from that file. Parts are matched by position, so part k of the
// display, of the block state and of the reader's array must be the same part.
TEST(XQFxExportCrinkleTracesTest, CrinkleCutPlaneWritesOneElementValuePerTriangleAndNoVectors)
{
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator* generator) {
        // Sets the same vector result ID, 3, that the plane maps below, so that the section really
        // has vectors for the export to leave out.
        generator->SetVectorResultID(XQResultID(3, -1));
    });
    // x + z = 1.5 passes through both cells of part 1 and through no node.
    int const plane = XQFxExpTestAddPlane(frameSet.p(), XQVector(1.0, 0.5, 0.5), XQVector(1, 0, 1), XQResultID(1, -1));
    XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
    // The parameters are edited on a copy, so nothing reaches the manager until SetParameters. The
    // attributes further down are changed in place through the returned pointer and need no such
    // call.
    XQCutPlaneParameters parameters = *planes->GetParameters(plane);
    parameters.SetMapVectorID(XQResultID(3, -1));
    // Turns off averaging to the nodes so the section keeps one value per element. The last test
    // leaves this setting at its default and expects node values instead.
    parameters.SetUsePerNodeScalarResult(false);
    planes->SetParameters(plane, parameters);
    // Vectors are switched on deliberately. With them hidden, a file without vector blocks would
    // prove nothing about the crinkle cut.
    planes->GetAttributes(plane)->showVectors = true;
    planes->GetAttributes(plane)->crinkleCutSurface = true;
    // The variable plane addresses the manager, while the ID is what the plane read back is
    // compared with. The two need not be equal.
    int const planeId = planes->GetParameters(plane)->GetID();

    XQFxExport exporter;
    ASSERT_TRUE(exporter.m_settings.exportPolygonModel);
    zrf::ref<XQFxZipMemFile> file = XQFxExpTestExport(exporter, frameSet.p());
    ASSERT_TRUE(file.p());

    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    XQFxDatabase& db = read.database;
    ASSERT_EQ(1, db.GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE));
    auto* block = XQFxExpTestBlockAt<XQFxPrecomputedCuttingPlaneBlock>(db, XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 0);
    ASSERT_NE(nullptr, block);
    // The plane's block still names the mapped vector result, although no part of it refers to a
    // vector values block.
    EXPECT_EQ(3, block->GetMapVectorResultID());
    ASSERT_EQ(frameSet->GetNumFrames(), block->GetNumStates());

    XQFxExpTestReader back(file.p());
    ASSERT_TRUE(back.opened);
    // Starts as a fresh manager, so the single plane counted below can only have come from the
    // file.
    XQCutPlaneManager registered;
    back.reader->AddPrecomputedCuttingPlanes(&registered);
    ASSERT_EQ(1, registered.GetNumPlanes());
    XQCutPlaneParameters const* readPlane = registered.GetParameters(0);
    EXPECT_EQ(planeId, readPlane->GetID());
    EXPECT_EQ(XQResultID(1, -1), readPlane->GetMapScalarID());
    EXPECT_TRUE(readPlane->GetPrecomputed());

    // -1 means no part has been looked at yet. The variable lives outside the state loop, so the
    // check for consecutive IDs also covers the step from the last part of one state to the first
    // part of the next.
    int previousValuesId = -1;
    int elementsSeen = 0;
    for (int s = 0; s < block->GetNumStates(); ++s)
    {
        SCOPED_TRACE(s);
        XQFrame* frame = frameSet->GetFrame(s);
        XQDisplayCutPlane const* display = frame->GetCutPlane(plane);
        ASSERT_NE(nullptr, display);
        XQFxPrecomputedCuttingPlaneState const* state = block->GetState(s);
        EXPECT_EQ(frame->GetDataStateID(), state->m_stateID);
        ASSERT_EQ(display->GetNumFeatureExtractionResults(), state->m_parts.GetSize());
        ASSERT_GT(state->m_parts.GetSize(), 0);

        XQFxExpTestCutPieces pieces;
        XQError error;
        // The reader is asked by state ID, not by the loop index s, and with the plane parameters
        // it registered itself instead of those of the frame set.
        ASSERT_TRUE(back.reader->GetCutPlane(*readPlane, state->m_stateID, &pieces.array, &pieces.grid, nullptr, &error));
        ASSERT_EQ(state->m_parts.GetSize(), pieces.array.GetSize());

        for (int k = 0; k < state->m_parts.GetSize(); ++k)
        {
            SCOPED_TRACE(k);
            XQFeatureExtractionResult const* r = display->GetFeatureExtractionResults(k);
            // Source elements are present only if the display really made a crinkle cut, so this
            // guards against comparing a flat section by mistake.
            ASSERT_TRUE(r->m_crinkleCutTriangleSourceElements.notNull());
            // The flat section has vectors to write; the crinkle-cut part leaves them out.
            ASSERT_NE(nullptr, r->m_mapVectorResult);
            EXPECT_GT(r->m_mapVectorResult->GetNumVectors(), 0);
            XQPart const* part = frame->GetPartByID(r->m_partInstanceID);
            ASSERT_NE(nullptr, part);
            std::vector<zrf::Vec3f> vertices;
            std::vector<unsigned int> triangleElements;
            // Yields the expected result: three vertices of its own for every triangle, with no
            // sharing between triangles, and for each triangle the index of the element it came
            // from. The size check below pins that layout, which the node comparison relies on.
            r->GetCrinkleCutGeometry(part->GetDataPart()->GetElements(), part->GetCurrentNodes(), nullptr, &vertices, &triangleElements,
                                     nullptr);
            int const triangles = static_cast<int>(triangleElements.size());
            ASSERT_GT(triangles, 0);
            ASSERT_EQ(vertices.size(), 3u * triangleElements.size());
            XQDataPartScalarResult const* source = frame->GetDataPartScalar(part->GetID(), XQResultID(1, -1));
            ASSERT_NE(nullptr, source);
            // The lookup by element index further down is valid only while the source result is
            // element-mapped. With a node-mapped source the same index would pick an unrelated
            // value.
            ASSERT_EQ(XQFEM_RESMAPPING_ELEMENT, source->GetResultMapping());

            XQFxPrecomputedItemPart const* ref = state->m_parts[k];
            EXPECT_EQ(XQFEM_RESMAPPING_ELEMENT, ref->m_fringesResultMapping);
            EXPECT_EQ(-1, ref->m_vectorResultBlockID);
            // No vector block took an ID between two parts' scalars.
            if (previousValuesId >= 0)
            {
                // If a part's scalars had ID 5, the next part's must have 6. A vector block
                // written between them would have taken 6 and pushed the scalars to 7.
                EXPECT_EQ(previousValuesId + 1, ref->m_fringesResultBlockID);
            }
            previousValuesId = ref->m_fringesResultBlockID;

            // The crinkle-cut triangles: three nodes each, in order.
            auto* nodes = XQFxExpTestBlock<XQFxNodeBlock>(db, XQFX_BLOCK_NODES, ref->m_nodeBlockID);
            ASSERT_NE(nullptr, nodes);
            ASSERT_EQ(static_cast<int>(vertices.size()), nodes->GetNumNodes());
            for (int v = 0; v < nodes->GetNumNodes(); ++v)
            {
                EXPECT_FLOAT_EQ(vertices[static_cast<size_t>(v)].x(), nodes->GetNodes()[v].x) << v;
                EXPECT_FLOAT_EQ(vertices[static_cast<size_t>(v)].z(), nodes->GetNodes()[v].z) << v;
            }
            auto* faces = XQFxExpTestBlock<XQFxIndexedFaceSetBlock>(db, XQFX_BLOCK_INDEXED_FACE_SET, ref->m_ifsBlockID);
            ASSERT_NE(nullptr, faces);
            EXPECT_EQ(triangles, faces->GetPolygonStart().GetNumItems());

            // One value per triangle: the value of the element it belongs to.
            auto* values = XQFxExpTestBlock<XQFxResultValuesBlock>(db, XQFX_BLOCK_RESULT_VALUES, ref->m_fringesResultBlockID);
            ASSERT_NE(nullptr, values);
            // The values block points to the part's node block even though it holds one value per
            // triangle. The mapping stored in the part reference is what tells element values from
            // node values.
            EXPECT_EQ(ref->m_nodeBlockID, values->GetMapToBlockID());
            ASSERT_NE(nullptr, values->Get1DValues());
            ASSERT_EQ(triangles, values->Get1DValues()->GetNumItems());
            for (int t = 0; t < triangles; ++t)
            {
                // Two indices are at work: t counts triangles in the file, while
                // triangleElements[t] is the element in the source part. Triangles cut from the
                // same element therefore repeat its value. Both sides are compared as float.
                EXPECT_FLOAT_EQ(static_cast<float>(source->GetValue(static_cast<int>(triangleElements[static_cast<size_t>(t)]))),
                                (*values->Get1DValues())[t])
                    << t;
            }
            // Counts the different elements in this part. Sorting comes first because std::unique
            // drops only adjacent repeats: 1, 0, 1, 0 becomes 0, 0, 1, 1 and then counts as 2. The
            // largest count of any part is kept, not a sum, so one part alone has to reach the
            // expected number.
            std::vector<unsigned int> distinct(triangleElements);
            std::sort(distinct.begin(), distinct.end());
            elementsSeen = std::max(elementsSeen, static_cast<int>(std::unique(distinct.begin(), distinct.end()) - distinct.begin()));

            // The container reader gives the same triangles with one element value each, and no vectors.
            XQFeatureExtractionResult const* piece = pieces.array[k];
            ASSERT_TRUE(piece->m_triangles.notNull());
            ASSERT_EQ(3u * triangleElements.size(), piece->m_triangles->size());
            ASSERT_NE(nullptr, piece->m_mapScalarResult);
            EXPECT_EQ(XQFEM_RESMAPPING_ELEMENT, piece->m_mapScalarResult->GetResultMapping());
            ASSERT_EQ(triangles, piece->m_mapScalarResult->GetNumResults());
            for (int t = 0; t < triangles; ++t)
            {
                // Here the reader's result is indexed by triangle, not by source element, because
                // its piece consists of the cut triangles themselves.
                EXPECT_FLOAT_EQ(static_cast<float>(source->GetValue(static_cast<int>(triangleElements[static_cast<size_t>(t)]))),
                                static_cast<float>(piece->m_mapScalarResult->GetValue(t)))
                    << t;
            }
            EXPECT_EQ(nullptr, piece->m_mapVectorResult);
        }
    }
    // The plane cuts two elements, so the values tell them apart.
    EXPECT_EQ(2, elementsSeen);
}

// Exports two trace groups, one without mapped scalars and one with them, and checks how block IDs
// are handed out. It then reads each trace back and compares it point by point with the trace in
// the frame.
TEST(XQFxExportCrinkleTracesTest, TracesUseOneValuesIdWithoutMappedScalarsAndTwoWithThem)
{
    // Uses a node-mapped scalar source so that the mapped value can change along a trace, which
    // the final check for group 7 requires.
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQFxExpTestNodeScalarSource);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), {100}, [](XQFrameGenerator* generator) {
        generator->SetVectorResultID(XQResultID(3, -1));
    });
    ASSERT_EQ(1, frameSet->GetNumFrames());
    // The order of these two calls matters: group 4 supplies the frame's trace 0 and group 7 its
    // traces 1 and 2. The ID checks and the lookup table below both assume it.
    xqfxCrinkleTracesGroup(frameSet.p(), 4, 1, XQResultID());
    xqfxCrinkleTracesGroup(frameSet.p(), 7, 2, XQResultID(1, -1));

    zrf::ref<XQFxZipMemFile> file = XQFxExpTestExport(frameSet.p());
    ASSERT_TRUE(file.p());

    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    XQFxDatabase& db = read.database;
    ASSERT_EQ(2, db.GetNumBlocks(XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP));
    auto* plain = static_cast<XQFxPrecomputedParticleTraceGroupBlock*>(db.GetBlockByIndex(XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP, 0));
    auto* mapped = static_cast<XQFxPrecomputedParticleTraceGroupBlock*>(db.GetBlockByIndex(XQFX_BLOCK_PRECOMPUTED_PARTICLE_TRACE_GROUP, 1));
    // The blocks are read before any of their getters is used, since the IDs and traces checked
    // below come from the block contents.
    ASSERT_TRUE(plain->ReadBlock());
    ASSERT_TRUE(mapped->ReadBlock());
    ASSERT_EQ(4, plain->GetGroupID());
    ASSERT_EQ(7, mapped->GetGroupID());
    EXPECT_EQ(-1, plain->GetMapScalarResultID());
    EXPECT_EQ(1, mapped->GetMapScalarResultID());
    EXPECT_EQ(3, mapped->GetVectorResultID());
    ASSERT_EQ(1, plain->GetNumTraces());
    ASSERT_EQ(2, mapped->GetNumTraces());

    // Values IDs: one for the trace without mapped scalars, then two per trace with them.
    int const first = plain->GetTrace(0)->m_timeStampsBlockID;
    EXPECT_EQ(-1, plain->GetTrace(0)->m_mapScalarsBlockID);
    // With first = 10, the plain trace uses 10 alone, the first mapped trace 11 for times and 12
    // for scalars, and the second 13 and 14. An ID reserved for the plain trace's absent scalars
    // would shift all four.
    EXPECT_EQ(first + 1, mapped->GetTrace(0)->m_timeStampsBlockID);
    EXPECT_EQ(first + 2, mapped->GetTrace(0)->m_mapScalarsBlockID);
    EXPECT_EQ(first + 3, mapped->GetTrace(1)->m_timeStampsBlockID);
    EXPECT_EQ(first + 4, mapped->GetTrace(1)->m_mapScalarsBlockID);
    EXPECT_EQ(plain->GetTrace(0)->m_positionsBlockID + 1, mapped->GetTrace(0)->m_positionsBlockID);

    // The traces read back through the container reader equal the frame's.
    XQFxExpTestReader back(file.p());
    ASSERT_TRUE(back.opened);
    XQIntArray const ids = back.reader->GetPrecomputedParticleTraceIDs();
    ASSERT_EQ(2, ids.GetNumItems());
    EXPECT_EQ(4, ids[0]);
    EXPECT_EQ(7, ids[1]);
    // Links the two ways of addressing a trace: group and index are what the reader takes, with
    // index restarting at 0 in each group, while frameTrace runs on through all groups of the
    // frame.
    struct TraceOf
    {
        int group;
        int index;
        int frameTrace;
    };
    XQFrame const* frame = frameSet->GetFrame(0);
    for (TraceOf const& c : {TraceOf{4, 0, 0}, TraceOf{7, 0, 1}, TraceOf{7, 1, 2}})
    {
        SCOPED_TRACE(c.frameTrace);
        XQDisplayParticleTrace const* shown = frame->GetParticleTrace(c.frameTrace);
        ASSERT_NE(nullptr, shown);
        XQParticleTraceData const* source = shown->GetData();
        ASSERT_NE(nullptr, source);
        ASSERT_GT(source->GetNumPoints(), 1);
        ASSERT_NE(nullptr, source->GetTimeArray());
        bool const withScalars = c.group == 7;
        ASSERT_EQ(withScalars, source->HasMapScalars());

        XQParticleTraceParameters params;
        zrf::ref<XQParticleTraceData> data(new XQParticleTraceData);
        XQError error;
        // 100 is the ID of the only state the frame set was built with.
        ASSERT_TRUE(back.reader->GetParticleTrace(c.group, c.index, params, 100, data.p(), nullptr, &error));
        // Must hold before the loop, which uses one index for both the source and the data read
        // back.
        ASSERT_EQ(source->GetNumPoints(), data->GetNumPoints());
        ASSERT_NE(nullptr, data->GetTimeArray());
        ASSERT_EQ(withScalars, data->HasMapScalars());
        // The limits start the wrong way round so that the first value replaces both of them.
        double lowest = DBL_MAX;
        double highest = -DBL_MAX;
        for (int i = 0; i < source->GetNumPoints(); ++i)
        {
            EXPECT_FLOAT_EQ(static_cast<float>(source->GetPosition(i).x), static_cast<float>(data->GetPosition(i).x)) << i;
            EXPECT_FLOAT_EQ(static_cast<float>(source->GetPosition(i).y), static_cast<float>(data->GetPosition(i).y)) << i;
            EXPECT_FLOAT_EQ(static_cast<float>(source->GetPosition(i).z), static_cast<float>(data->GetPosition(i).z)) << i;
            EXPECT_FLOAT_EQ(static_cast<float>(source->GetTimeValue(i)), static_cast<float>(data->GetTimeValue(i))) << i;
            if (withScalars)
            {
                double const value = source->GetMapScalarValue(i);
                // Keeps a huge value from entering the range, where it alone could make lowest and
                // highest differ.
                ASSERT_LT(value, 1e30) << i;
                EXPECT_FLOAT_EQ(static_cast<float>(value), static_cast<float>(data->GetMapScalarValue(i))) << i;
                lowest = std::min(lowest, value);
                highest = std::max(highest, value);
            }
        }
        // The node-mapped scalar changes along the trace.
        if (withScalars)
        {
            // If the scalar were constant, a reader that returned one value for every point would
            // also pass the comparison above.
            EXPECT_LT(lowest, highest);
        }
    }
}

// Covers the case where the crinkle cut must write node values although the source result is per
// element. Expected values come from a formula in x and the state index instead of from the
// displayed section.
TEST(XQFxExportCrinkleTracesTest, CrinkleCutOfANodeMappedSectionOverElementValuesWritesTheNodeAverages)
{
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQTestDataInterface);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), [](XQFrameGenerator*) {});
    // The section maps the element result to the nodes (the plane's default).
    int const plane = XQFxExpTestAddPlane(frameSet.p(), XQVector(1.0, 0.5, 0.5), XQVector(1, 0, 1), XQResultID(1, -1));
    XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
    // The test depends on this default. Were it off, the export would write element values and the
    // node formula below would not apply.
    ASSERT_TRUE(planes->GetParameters(plane)->GetUsePerNodeScalarResult());
    planes->GetAttributes(plane)->crinkleCutSurface = true;

    zrf::ref<XQFxZipMemFile> file = XQFxExpTestExport(frameSet.p());
    ASSERT_TRUE(file.p());

    XQFxExpTestParsed read(file.p());
    ASSERT_TRUE(read.opened);
    auto* block = XQFxExpTestBlockAt<XQFxPrecomputedCuttingPlaneBlock>(read.database, XQFX_BLOCK_PRECOMPUTED_CUTTING_PLANE, 0);
    ASSERT_NE(nullptr, block);
    ASSERT_EQ(frameSet->GetNumFrames(), block->GetNumStates());
    for (int s = 0; s < block->GetNumStates(); ++s)
    {
        SCOPED_TRACE(s);
        ASSERT_EQ(1, block->GetState(s)->m_parts.GetSize());
        XQFxPrecomputedItemPart const* ref = block->GetState(s)->m_parts[0];
        EXPECT_EQ(XQFEM_RESMAPPING_NODES, ref->m_fringesResultMapping);
        auto* nodes = static_cast<XQFxNodeBlock*>(read.database.GetBlockByID(XQFX_BLOCK_NODES, ref->m_nodeBlockID));
        auto* values = static_cast<XQFxResultValuesBlock*>(read.database.GetBlockByID(XQFX_BLOCK_RESULT_VALUES, ref->m_fringesResultBlockID));
        ASSERT_TRUE(nodes && values);
        ASSERT_TRUE(nodes->ReadBlock());
        ASSERT_TRUE(values->ReadBlock());
        ASSERT_NE(nullptr, values->Get1DValues());
        ASSERT_GT(nodes->GetNumNodes(), 0);
        // One value per written node, not per triangle as in the element-mapped case.
        ASSERT_EQ(nodes->GetNumNodes(), values->Get1DValues()->GetNumItems());
        // Elements 0 (x 0-1) and 1 (x 1-2) hold 10 s + 0 and 10 s + 1: a node at x averages to 10 s + x / 2.
        for (int v = 0; v < nodes->GetNumNodes(); ++v)
        {
            // For s = 1 the elements hold 10 and 11. A node at x = 0 touches only the first and
            // gets 10, one at x = 1 is shared and gets 10.5, and one at x = 2 gets 11. The formula
            // works because crinkle-cut corners are the elements' own nodes, not points on the
            // plane.
            EXPECT_FLOAT_EQ(static_cast<float>(10.0 * s + 0.5 * nodes->GetNodes()[v].x), (*values->Get1DValues())[v]) << v;
        }
    }
}
