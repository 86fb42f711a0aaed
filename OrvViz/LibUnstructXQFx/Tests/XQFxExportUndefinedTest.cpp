// The undefined value (the largest double) written by every export writer that narrows doubles to stored floats:
// vectors, element results, 2D plots, cutting-plane grids and particle traces, each read back undefined through the
// container reader.
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/Tests/XQFxExportTestSupport.h"

#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOParticleTrace.h"
#include "LibUnstructDisplay/XQOParticleTraceDisplay.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructDisplay/XQOPartResults.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQFloatArray.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Data/XQDataElementResult1D.h"
#include "LibUnstructGrid/Data/XQDataElementResult3D.h"
#include "LibUnstructGrid/Data/XQDataPartElementResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQParticleTraceData.h"
#include "LibUnstructGrid/Derived/XQParticleTraceParameters.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructXQFx/Xqfx/XQFx2DPlotDataBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPositionResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <map>
#include <vector>

namespace {

// The node-scalar source whose velocity (vector 3) is undefined at the first node of the second part.
class XQFxUndefinedSource : public XQFxExpTestNodeScalarSource
{
public:
    // Stands in for reading a vector result: it builds one set of nodal vectors for each part of
    // the geometry in the spec. The requested result ID is not looked at, so whatever vector
    // result is asked for gets this same field. Arrays are sized by the node count of the part, as
    // the node mapping requires.
    bool GetVector(XQFEMResultSpec const& spec, XQDataVectorResult* result, XQProgress*, XQError*) override
    {
        XQDataFEMGeometry const* geometry = spec.GetFEMGeometry();
        result->SetNumParts(geometry->GetNumParts());
        for (int p = 0; p < geometry->GetNumParts(); ++p)
        {
            zrf::ref<XQDataPartVectorResult> part(new XQDataPartVectorResult);
            part->SetResultMapping(XQFEM_RESMAPPING_NODES);
            auto* vectors = new XQVectorArray;
            // Only node 0 of part index 1 gets the undefined vector; the other nodes get (1, 0,
            // 0). The first part thus stays fully defined and serves as the control when the
            // vectors are read back.
            for (int n = 0; n < geometry->GetPart(p)->GetNumNodes(); ++n)
                vectors->AddGrow(p == 1 && n == 0 ? XQ_UNDEFINED_VECTOR : XQVector(1.0, 0.0, 0.0));
            part->SetVectors(vectors);
            result->SetPart(p, part.p());
        }
        return true;
    }
};

// Element result 9 on the frame's parts: per element one point, 1D values on the first part with the first value
// undefined, 3D vectors on the second part with the first vector undefined.
void xqfxUndefinedSetElementResults(XQFrame* frame)
{
    // Expects a frame with at least two parts. The fatal assertion below needs a function
    // returning void, and when it fails it leaves this helper only, not the calling test.
    for (int p = 0; p < 2; ++p)
    {
        XQPart* part = frame->GetPart(p);
        ASSERT_NE(nullptr, part);
        zrf::ref<XQDataPartElementResult> data(new XQDataPartElementResult);
        for (int e = 0; e < part->GetNumElements(); ++e)
        {
            // The position is made from the element and part index, not from the element's nodes,
            // so each element of a part has a point of its own.
            XQVector const position(e, p, 0.5);
            if (p == 0)
            {
                auto* list = new XQDataElementResult1D;
                // Element e carries 1 + e, so element 1 holds 2.0 and a value that ends up at the
                // wrong element shows in the comparison after reading. Element 0 is overwritten
                // with the undefined value once its point exists.
                list->Add(position, 1.0f + e);
                if (e == 0) list->SetResult(0, XQ_UNDEFINED_REAL);
                data->Add1DResult(list);
            }
            else
            {
                auto* list = new XQDataElementResult3D;
                // The constant y component of 1 keeps each defined vector away from zero length,
                // so none can be taken for an empty arrow.
                list->Add(position, e == 0 ? XQ_UNDEFINED_VECTOR : XQVector(e, 1.0, 0.0), XQ_VECTOR_NORMAL_ARROW);
                data->Add3DResult(list);
            }
        }
        zrf::ref<XQPartElementResult> result(new XQPartElementResult);
        result->SetID(XQResultID(9, -1));
        result->SetScaleFactor(1.0);
        result->SetDataElementResultPart(data.p());
        // The frame generator was asked for result 9 too, so the part may already have an entry.
        // Replacing entry 0 in that case avoids a second result with the same ID.
        if (part->GetNumElementResults() > 0)
            part->SetElementResult(0, result.p());
        else
            part->AddElementResult(result.p());
    }
}

// Both undefined, or both defined and equal as floats.
void xqfxUndefinedExpectSame(double expected, double actual, char const* what, int index)
{
    // The undefined case has to be settled before the casts: the largest double does not fit into
    // a float, so narrowing it gives no usable value to compare. Defined values are compared as
    // floats because the container keeps only that precision.
    if (XQIsUndefined(expected))
    {
        EXPECT_TRUE(XQIsUndefined(actual)) << what << " " << index << ": " << actual;
        return;
    }
    EXPECT_FLOAT_EQ(static_cast<float>(expected), static_cast<float>(actual)) << what << " " << index;
}

// Stored floats of one kind of block: how many are the largest float (the container's undefined value) and how many
// are infinite, which a narrowing by plain cast would have stored.
struct XQFxUndefinedStored
{
    int largest = 0;
    int infinite = 0;

    // Sorts one stored float into the two counters. The sign is ignored, and an ordinary number or
    // a NaN raises neither counter.
    void Add(float value)
    {
        if (std::isinf(value))
            ++infinite;
        else if (std::fabs(value) == FLT_MAX)
            ++largest;
    }
    // Components are counted one by one, so a single undefined vector adds 3 to the count of
    // largest floats.
    void Add(XQVectorFloat const& value)
    {
        Add(value.x);
        Add(value.y);
        Add(value.z);
    }
};

// The stored floats of the values, position values, 2D plot and node blocks of the database, by block type.
std::map<XQFxBlockType, XQFxUndefinedStored> xqfxUndefinedStoredFloats(XQFxDatabase& database)
{
    std::map<XQFxBlockType, XQFxUndefinedStored> stored;
    for (XQFxBlockType const type : {XQFX_BLOCK_RESULT_VALUES, XQFX_BLOCK_POSITION_RESULT_VALUES, XQFX_BLOCK_PLOT_2D, XQFX_BLOCK_NODES})
    {
        // Indexing the map creates a zeroed entry even for a type without blocks, so the caller
        // can use at() for each of the four types without an exception.
        XQFxUndefinedStored& counts = stored[type];
        for (int b = 0; b < database.GetNumBlocks(type); ++b)
        {
            XQFxBlock* block = database.GetBlockByIndex(type, b);
            // The content has to be read before the typed accessors below are used. The check is
            // non-fatal because a fatal one cannot be used in a function that returns a value.
            EXPECT_TRUE(block && block->ReadBlock()) << type << " " << b;
            if (!block) continue;
            if (type == XQFX_BLOCK_RESULT_VALUES)
            {
                auto const* values = static_cast<XQFxResultValuesBlock const*>(block);
                // A values block may lack the 1D or the 3D array. The null test sits in the loop
                // condition, so an absent array just gives no iterations.
                for (int i = 0; values->Get1DValues() && i < values->Get1DValues()->GetNumItems(); ++i) counts.Add((*values->Get1DValues())[i]);
                for (int i = 0; values->Get3DValues() && i < values->Get3DValues()->GetNumItems(); ++i) counts.Add((*values->Get3DValues())[i]);
            }
            else if (type == XQFX_BLOCK_POSITION_RESULT_VALUES)
            {
                auto const* values = static_cast<XQFxPositionResultValuesBlock const*>(block);
                for (int i = 0; i < values->m_scalarResults.GetNumItems(); ++i) counts.Add(values->m_scalarResults[i]);
                for (int i = 0; i < values->m_vectorResults.GetNumItems(); ++i) counts.Add(values->m_vectorResults[i]);
            }
            else if (type == XQFX_BLOCK_PLOT_2D)
            {
                auto const* plot = static_cast<XQFx2DPlotDataBlock const*>(block);
                for (int v = 0; v < plot->GetNumVariables(); ++v)
                    for (int i = 0; i < plot->GetVariable(v)->m_values.GetNumItems(); ++i) counts.Add(plot->GetVariable(v)->m_values[i]);
            }
            else
            {
                // Node coordinates are counted along with the results, so an infinite coordinate
                // would fail the test as well.
                auto const* nodes = static_cast<XQFxNodeBlock const*>(block);
                for (int i = 0; i < nodes->GetNodes().GetNumItems(); ++i) counts.Add(nodes->GetNodes()[i]);
            }
        }
    }
    return stored;
}

// Counts vectors, not components, unlike the stored-float counters: one undefined vector adds 1
// here. An empty array gives 0.
int xqfxUndefinedCount(XQVectorArray const& vectors)
{
    int count = 0;
    for (int i = 0; i < vectors.GetNumItems(); ++i) count += XQIsUndefined(vectors[i]) ? 1 : 0;
    return count;
}

} // namespace

// Puts undefined values into each kind of data of a single frame, then exports that frame twice,
// as full elements and as display model. Each file is checked first as raw stored floats and then
// through the reader. Cutting-plane grid and trace are compared only in the display model pass.
TEST(XQFxExportUndefinedTest, TheLargestDoubleIsWrittenAndReadBackUndefinedByEveryWriter)
{
    zrf::ref<XQDatabase> database = XQFxExpTestDatabase(new XQFxUndefinedSource);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(database.p(), {100}, [](XQFrameGenerator* generator) {
        generator->SetVectorResultID(XQResultID(3, -1));
        generator->AddElementResultID(XQResultID(9, -1));
    });
    ASSERT_EQ(1, frameSet->GetNumFrames());
    XQFrame* frame = frameSet->GetFrame(0);
    // The results are placed on the parts after the frame was generated and before any export, so
    // both export passes see the same undefined entries.
    xqfxUndefinedSetElementResults(frame);

    // A plane through the first part with a grid larger than its section: the grid points off the section have
    // undefined scalars and vectors.
    XQBox box;
    ASSERT_TRUE(frame->GetPart(0)->GetNodesBoundingBox(&box));
    int const plane = XQFxExpTestAddPlane(frameSet.p(), box.Center(), XQVector(1, 0, 0), XQResultID(1, -1));
    XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
    // The parameters are edited as a copy and take effect only through SetParameters, which must
    // come before UpdateCutPlanes for the grid and its mapped vectors to be computed.
    XQCutPlaneParameters withGrid = *planes->GetParameters(plane);
    withGrid.SetComputeGrid(true);
    withGrid.SetGridSpacing(0.25, true);
    withGrid.SetMapVectorID(XQResultID(3, -1));
    planes->SetParameters(plane, withGrid);
    planes->GetAttributes(plane)->showGridVectors = true;
    ASSERT_TRUE(frameSet->UpdateCutPlanes(0, false, nullptr));
    XQCutPlaneGrid const* grid = frame->GetCutPlane(plane) ? frame->GetCutPlane(plane)->GetGrid() : nullptr;
    ASSERT_TRUE(grid && grid->m_scalars && grid->m_vectors);
    int undefinedGridScalars = 0;
    for (int i = 0; i < grid->m_scalars->GetNumItems(); ++i) undefinedGridScalars += XQIsUndefined((*grid->m_scalars)[i]) ? 1 : 0;
    // With this and the next check the grid holds both undefined and defined scalars. Without
    // either kind, the point-by-point comparison at the end would prove only half of what it
    // should.
    ASSERT_GT(undefinedGridScalars, 0);
    ASSERT_LT(undefinedGridScalars, grid->m_scalars->GetNumItems());
    ASSERT_GT(xqfxUndefinedCount(*grid->m_vectors), 0);

    // A trace through the first part mapping scalar 1, whose first mapped value is made undefined.
    XQVectorArray seeds;
    seeds.AddGrow(XQVector(0.25, 0.5, 0.5));
    XQParticleTraceGroup const* group = XQFxExpTestAddTraceGroup(frameSet.p(), 6, seeds, true, XQResultID(1, -1));
    frameSet->UpdateParticleTraces(-1, false, nullptr);
    XQParticleTraceData* trace = frame->GetParticleTrace(0) ? frame->GetParticleTrace(0)->GetData() : nullptr;
    ASSERT_TRUE(trace && trace->HasMapScalars());
    // At least two points are needed, so that after the first value is made undefined a defined
    // one remains for comparison.
    ASSERT_GT(trace->GetNumPoints(), 1);
    // Done after the traces are updated, because the update is what produces the data being
    // changed here.
    trace->SetMapScalarValue(0, XQ_UNDEFINED_REAL);

    std::vector<XQPlotData> plots(1);
    plots[0].plotName = XQString(L"Load");
    // One inner list per variable, in the order of the names added below: Time is 0, 1 and Load is
    // undefined, 2. This is the only undefined plot value, hence the count of 1 checked in the
    // stored plot blocks.
    plots[0].variableValues = {{0.0, 1.0}, {XQ_UNDEFINED_REAL, 2.0}};
    plots[0].variableNames.AddGrow(XQString(L"Time"));
    plots[0].variableNames.AddGrow(XQString(L"Load"));

    for (bool const polygonModel : {false, true})
    {
        SCOPED_TRACE(polygonModel ? "display model" : "full element model");
        // Each pass writes a new memory file, so blocks of one model kind cannot be counted in the
        // other.
        zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
        XQFxExport exporter;
        exporter.m_settings.exportPolygonModel = polygonModel;
        ASSERT_TRUE(exporter.Create(file.p()));
        ASSERT_EQ(1, exporter.AddCase(frameSet.p(), nullptr, nullptr, nullptr, plots, nullptr));
        ASSERT_TRUE(exporter.Close());

        // Every undefined value is stored as the largest float, none as infinity.
        {
            XQFxExpTestParsed parsed(file.p());
            ASSERT_TRUE(parsed.opened);
            std::map<XQFxBlockType, XQFxUndefinedStored> const stored = xqfxUndefinedStoredFloats(parsed.database);
            // This covers all four block types, including those for which no undefined value is
            // expected.
            for (auto const& [type, counts] : stored) EXPECT_EQ(0, counts.infinite) << type;
            // Only a lower bound is checked, since the number of stored copies depends on how many
            // written nodes show the undefined one.
            EXPECT_GT(stored.at(XQFX_BLOCK_RESULT_VALUES).largest, 0);
            // One 1D value and the three components of one vector.
            EXPECT_EQ(4, stored.at(XQFX_BLOCK_POSITION_RESULT_VALUES).largest);
            EXPECT_EQ(1, stored.at(XQFX_BLOCK_PLOT_2D).largest);
        }

        XQFxExpTestReader back(file.p());
        ASSERT_TRUE(back.opened);
        XQFloatArray plotted;
        // Plot 0, variable 1 is Load, so index 0 must come back undefined and index 1 as 2.
        ASSERT_TRUE(back.reader->GetPlotValues(0, 1, &plotted));
        ASSERT_EQ(2, plotted.GetNumItems());
        EXPECT_TRUE(XQIsUndefined(plotted[0]));
        EXPECT_FLOAT_EQ(2.0f, plotted[1]);

        XQResultIDArray vectors;
        vectors.AddGrow(XQResultID(3, -1));
        XQResultIDArray elementResults;
        elementResults.AddGrow(XQResultID(9, -1));
        XQStateSpec spec;
        // The spec holds plain pointers to the two arrays, so they must stay alive until AddState
        // has returned.
        spec.m_pVectorResultIDs = &vectors;
        spec.m_pElementResultIDs = &elementResults;
        XQError error;
        ASSERT_TRUE(back.database->AddState(100, spec, false, nullptr, &error));
        XQDataState const* state = back.database->GetStateByID(100);
        ASSERT_NE(nullptr, state);
        ASSERT_EQ(2, state->GetNumParts(nullptr));
        XQPartInstanceID const first = state->GetPartInstanceID(0, nullptr);
        XQPartInstanceID const second = state->GetPartInstanceID(1, nullptr);

        // Vectors: undefined at the nodes that show the second part's first node, and only there.
        XQDataPartVectorResult const* secondVectors = state->GetVectorPart(second, XQResultID(3, -1));
        XQDataPartVectorResult const* firstVectors = state->GetVectorPart(first, XQResultID(3, -1));
        ASSERT_TRUE(secondVectors && secondVectors->GetVectors() && firstVectors && firstVectors->GetVectors());
        EXPECT_GT(xqfxUndefinedCount(*secondVectors->GetVectors()), 0);
        // Some vectors of the second part must still be defined, otherwise a reader that returned
        // nothing but undefined values would pass.
        EXPECT_LT(xqfxUndefinedCount(*secondVectors->GetVectors()), secondVectors->GetVectors()->GetNumItems());
        EXPECT_EQ(0, xqfxUndefinedCount(*firstVectors->GetVectors()));

        if (!polygonModel)
        {
            // Element results, read back per FEM element (the display model's elements are the shown faces): the
            // first 1D value and the first 3D vector.
            XQDataPartElementResult const* values = state->GetElementResultPart(first, XQResultID(9, -1));
            XQDataPartElementResult const* arrows = state->GetElementResultPart(second, XQResultID(9, -1));
            ASSERT_TRUE(values && arrows);
            // One result per element is required before indexing, since the loop below takes
            // result e to belong to element e.
            ASSERT_EQ(frame->GetPart(0)->GetNumElements(), values->GetNum1DResults());
            ASSERT_EQ(frame->GetPart(1)->GetNumElements(), arrows->GetNum3DResults());
            for (int e = 0; e < values->GetNum1DResults(); ++e)
                xqfxUndefinedExpectSame(e == 0 ? XQ_UNDEFINED_REAL : 1.0 + e, values->Get1DResult(e)->GetResult(0), "element value", e);
            for (int e = 0; e < arrows->GetNum3DResults(); ++e)
                EXPECT_EQ(e == 0, XQIsUndefined(arrows->Get3DResult(e)->GetResult(0))) << e;
            // The remaining checks apply to the display model pass only.
            continue;
        }


        // The grid of the precomputed plane: the same points undefined, the others equal.
        XQCutPlaneManager registered;
        // The plane parameters are taken from the file itself and passed back to the reader, so
        // the lookup uses what was stored and not the test's own settings.
        back.reader->AddPrecomputedCuttingPlanes(&registered);
        ASSERT_EQ(1, registered.GetNumPlanes());
        XQFxExpTestCutPieces pieces;
        ASSERT_TRUE(back.reader->GetCutPlane(*registered.GetParameters(0), 100, &pieces.array, &pieces.grid, nullptr, &error));
        ASSERT_TRUE(pieces.grid && pieces.grid->m_scalars && pieces.grid->m_vectors);
        // Equal counts make the comparison by index valid and keep it inside both arrays.
        ASSERT_EQ(grid->m_scalars->GetNumItems(), pieces.grid->m_scalars->GetNumItems());
        ASSERT_EQ(grid->m_vectors->GetNumItems(), pieces.grid->m_vectors->GetNumItems());
        for (int i = 0; i < grid->m_scalars->GetNumItems(); ++i)
        {
            xqfxUndefinedExpectSame((*grid->m_scalars)[i], (*pieces.grid->m_scalars)[i], "grid scalar", i);
            // For vectors only the undefined state is compared; the components of defined vectors
            // are not.
            EXPECT_EQ(XQIsUndefined((*grid->m_vectors)[i]), XQIsUndefined((*pieces.grid->m_vectors)[i])) << i;
        }

        // The trace's mapped scalars.
        XQParticleTraceParameters parameters;
        zrf::ref<XQParticleTraceData> read(new XQParticleTraceData);
        ASSERT_TRUE(back.reader->GetParticleTrace(group->GetID(), 0, parameters, 100, read.p(), nullptr, &error));
        ASSERT_TRUE(read->HasMapScalars());
        ASSERT_EQ(trace->GetNumPoints(), read->GetNumPoints());
        // Point 0 carries the value that was made undefined, and the later points must match as
        // floats.
        for (int i = 0; i < trace->GetNumPoints(); ++i)
            xqfxUndefinedExpectSame(trace->GetMapScalarValue(i), read->GetMapScalarValue(i), "trace scalar", i);
    }
}
