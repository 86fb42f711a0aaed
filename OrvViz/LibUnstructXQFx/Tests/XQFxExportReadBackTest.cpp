// Whole exports read back by the container reader: every state of a full element model compared with its source,
// and precomputed cutting planes, isosurfaces and isovolumes registered with a frame set over the read database.
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/Tests/XQFxExportTestSupport.h"

#include "LibCore/zrfPropertySet.h"
#include "LibCore/zrfPropertySetCollection.h"
#include "LibUnstructDisplay/XQColorLegend.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOCutPlaneDisplay.h"
#include "LibUnstructDisplay/XQOFrame.h"
#include "LibUnstructDisplay/XQOFrameGenerator.h"
#include "LibUnstructDisplay/XQOFrameSet.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoSurfaceDisplay.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructDisplay/XQOIsoVolumeDisplay.h"
#include "LibUnstructDisplay/XQOPart.h"
#include "LibUnstructGrid/Base/XQBox.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Base/XQImageCollection.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQMatrix4.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Base/XQVectorArray.h"
#include "LibUnstructGrid/Base/XQVectorFloat.h"
#include "LibUnstructGrid/Data/XQDataDisplacements.h"
#include "LibUnstructGrid/Data/XQDataElementResult.h"
#include "LibUnstructGrid/Data/XQDataElementResult1D.h"
#include "LibUnstructGrid/Data/XQDataPartDisplacements.h"
#include "LibUnstructGrid/Data/XQDataPartElementResult.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Data/XQDataPartVisibilityResult.h"
#include "LibUnstructGrid/Data/XQDataScalarResult.h"
#include "LibUnstructGrid/Data/XQDataSet.h"
#include "LibUnstructGrid/Data/XQDataSetManager.h"
#include "LibUnstructGrid/Data/XQDataState.h"
#include "LibUnstructGrid/Data/XQDataTransformations.h"
#include "LibUnstructGrid/Data/XQDataVectorResult.h"
#include "LibUnstructGrid/Data/XQDataVisibilityResult.h"
#include "LibUnstructGrid/Data/XQDatabase.h"
#include "LibUnstructGrid/Data/XQDatabaseMetaData.h"
#include "LibUnstructGrid/Data/XQFEMGeometrySpec.h"
#include "LibUnstructGrid/Data/XQFEMResultSpec.h"
#include "LibUnstructGrid/Data/XQFEMSetSpec.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Derived/XQCutPlaneGrid.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"
#include "LibUnstructGrid/Fem/XQDataFEMElements.h"
#include "LibUnstructGrid/Fem/XQDataFEMGeometry.h"
#include "LibUnstructGrid/Fem/XQDataFEMPart.h"
#include "LibUnstructGrid/Fem/XQNodes.h"
#include "LibUnstructGrid/Tests/XQDatabaseTestSupport.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The state IDs are expected to start at 100, so state 100 gives index 0 and state 102 gives index
// 2. The result getters below build their values from this index, which is what makes them differ
// from state to state.
int xqfxReadBackStateIndex(XQFEMResultSpec const& spec)
{
    return spec.m_stateID - 100;
}

// The test source with values that differ per state, node and component: element scalars with undefined values,
// node vectors with an undefined one, displacements, a matrix per part, visibility, one element result list per
// element and two element sets.
class XQFxReadBackSource : public XQTestDataInterface
{
public:
    // The test geometry with sparse node and element IDs, so that no index-based numbering matches them.
    bool GetGeometry(XQFEMGeometrySpec const& spec, XQDataFEMGeometry* geometry, XQProgress* progress, XQError* error) override
    {
        // The base class fills the geometry first, because the loop below only overwrites IDs in
        // arrays that already exist. Coordinates, element types and connectivity stay as the base
        // class made them.
        if (!XQTestDataInterface::GetGeometry(spec, geometry, progress, error)) return false;
        for (int p = 0; p < geometry->GetNumParts(); ++p)
        {
            XQDataFEMPart* part = geometry->GetPart(p);
            XQIntArray* nodeIDs = part->GetNodes()->GetIDArray();
            XQIntArray* elementIDs = part->GetElements()->GetElementIDArray();
            // Both ID arrays are needed. A part without one fails the load here, so the ID checks
            // of the test can't run on unnumbered parts.
            if (!nodeIDs || !elementIDs) return false;
            // Part 0 gets nodes 1000, 1007, 1014 and so on, part 1 gets 2000, 2007 and so on. The
            // read-back test repeats this formula literally, so the two must be changed together.
            for (int n = 0; n < nodeIDs->GetNumItems(); ++n) (*nodeIDs)[n] = 1000 * (p + 1) + 7 * n;
            // Elements follow the same scheme with other constants: 500, 503 in part 0 and 1000,
            // 1003 in part 1. The read-back test repeats this formula too.
            for (int e = 0; e < elementIDs->GetNumItems(); ++e) (*elementIDs)[e] = 500 * (p + 1) + 3 * e;
        }
        return true;
    }

    // Fills one value per element as 1.25 * s - 0.5 * e + 3 * p. State 101, part 1, element 0
    // gives 1.25 + 3 = 4.25. One element of part 0 is left undefined in each state, and the test
    // later counts exactly one per state.
    bool GetScalar(XQFEMResultSpec const& spec, XQDataScalarResult* result, XQProgress*, XQError*) override
    {
        int const s = xqfxReadBackStateIndex(spec);
        XQDataFEMGeometry const* geometry = spec.GetFEMGeometry();
        result->SetNumParts(geometry->GetNumParts());
        for (int p = 0; p < geometry->GetNumParts(); ++p)
        {
            // The modulo below divides by this count, but it is evaluated only inside the loop
            // over the elements, so a part without elements would not divide by zero.
            int const elements = geometry->GetPart(p)->GetNumElements();
            zrf::ref<XQDataPartScalarResult> part(new XQDataPartScalarResult);
            part->SetResultMapping(XQFEM_RESMAPPING_ELEMENT);
            part->SetNumResults(elements);
            // Element s % elements of the first part has no value.
            for (int e = 0; e < elements; ++e)
                part->SetValue(e, p == 0 && e == s % elements ? XQ_UNDEFINED_REAL : 1.25 * s - 0.5 * e + 3.0 * p);
            // Runs after the loop, so that the range is taken once all the values of the part are
            // in place.
            part->RecomputeMinMax();
            result->SetPart(p, part.p());
        }
        return true;
    }

    // Fills one vector per node, with each component depending on the inputs in its own way, so
    // that swapped components or nodes show up. State 102, part 0, node 1 gives (2.1, -0.2, -0.4).
    // In part 1 the node whose index equals the state index gets the undefined vector instead, so
    // the gap moves with the state.
    bool GetVector(XQFEMResultSpec const& spec, XQDataVectorResult* result, XQProgress*, XQError*) override
    {
        int const s = xqfxReadBackStateIndex(spec);
        XQDataFEMGeometry const* geometry = spec.GetFEMGeometry();
        result->SetNumParts(geometry->GetNumParts());
        for (int p = 0; p < geometry->GetNumParts(); ++p)
        {
            zrf::ref<XQDataPartVectorResult> part(new XQDataPartVectorResult);
            part->SetResultMapping(XQFEM_RESMAPPING_NODES);
            // The vectors are collected in node order, since with node mapping the position in the
            // array is what ties a vector to its node.
            auto* vectors = new XQVectorArray;
            for (int n = 0; n < geometry->GetPart(p)->GetNumNodes(); ++n)
                vectors->AddGrow(p == 1 && n == s ? XQ_UNDEFINED_VECTOR : XQVector(s + 0.1 * n, -0.2 * n + p, 0.3 * s * n - 1.0));
            part->SetVectors(vectors);
            result->SetPart(p, part.p());
        }
        return true;
    }

    // Builds complete displaced positions, not moves: each node's coordinates plus (0.05 * n, 0.1
    // * s + p, 0.5 - 0.01 * n). Node 2 of part 1 in state 101 moves by (0.1, 1.1, 0.48). The check
    // of the stored displacements repeats this move for state 100 and part 0, so a change here has
    // to be made there as well.
    bool GetDisplacement(XQFEMResultSpec const& spec, XQDataDisplacements* result, XQProgress*, XQError*) override
    {
        int const s = xqfxReadBackStateIndex(spec);
        XQDataFEMGeometry const* geometry = spec.GetFEMGeometry();
        result->SetID(spec.m_resultID);
        result->SetNumParts(geometry->GetNumParts());
        for (int p = 0; p < geometry->GetNumParts(); ++p)
        {
            XQNodes const* nodes = geometry->GetPart(p)->GetNodes();
            auto* positions = new XQVectorArray;
            for (int n = 0; n < nodes->GetNumNodes(); ++n)
                positions->AddGrow(nodes->GetNodeCoordinates(n) + XQVector(0.05 * n, 0.1 * s + p, 0.5 - 0.01 * n));
            zrf::ref<XQNodes> displaced(new XQNodes(positions, nullptr, nullptr));
            zrf::ref<XQDataPartDisplacements> part(new XQDataPartDisplacements);
            part->SetNodes(displaced.p());
            result->SetPart(p, part.p());
        }
        // Comes after the part loop because it works on the result as a whole and needs the
        // displaced nodes of both parts, with the geometry as the undisplaced reference.
        result->ComputeMinMax(geometry, true);
        return true;
    }

    // Alternates 1 and 0 over the elements and flips the pattern with each state and part. Part 0
    // starts with 1, 0 in state 100 and with 0, 1 in state 101, so values taken from a
    // neighbouring state or part don't match.
    bool GetVisibility(XQFEMResultSpec const& spec, XQDataVisibilityResult* result, XQProgress*, XQError*) override
    {
        int const s = xqfxReadBackStateIndex(spec);
        XQDataFEMGeometry const* geometry = spec.GetFEMGeometry();
        result->SetID(spec.m_resultID);
        result->SetNumParts(geometry->GetNumParts());
        for (int p = 0; p < geometry->GetNumParts(); ++p)
        {
            zrf::ref<XQDataPartVisibilityResult> part(new XQDataPartVisibilityResult);
            for (int e = 0; e < geometry->GetPart(p)->GetNumElements(); ++e) part->GetVisibility()->AddGrow((e + s + p) % 2 == 0 ? 1 : 0);
            result->SetPart(p, part.p());
        }
        return true;
    }

    // Gives each element a list of its own length, so that a wrong split of the points between
    // elements is noticed. The value is 100 * s + 10 * e + j + 0.5 at position (e + 0.25 * j, p,
    // s). Point 1 of element 1 in state 102 holds 211.5 at x = 1.25.
    bool GetElementResult(XQFEMResultSpec const& spec, XQDataElementResult* result, XQProgress*, XQError*) override
    {
        int const s = xqfxReadBackStateIndex(spec);
        XQDataFEMGeometry const* geometry = spec.GetFEMGeometry();
        result->SetNumParts(geometry->GetNumParts());
        for (int p = 0; p < geometry->GetNumParts(); ++p)
        {
            zrf::ref<XQDataPartElementResult> part(new XQDataPartElementResult);
            // Element e holds e + 1 points.
            for (int e = 0; e < geometry->GetPart(p)->GetNumElements(); ++e)
            {
                auto* list = new XQDataElementResult1D;
                for (int j = 0; j <= e; ++j) list->Add(XQVector(e + 0.25 * j, p, s), static_cast<float>(100 * s + 10 * e + j + 0.5));
                // Lists are appended in element order. The test fetches them again by element
                // index, so an element must not be skipped even if it had nothing to store.
                part->Add1DResult(list);
            }
            result->SetPart(p, part.p());
        }
        return true;
    }

    // Appends one matrix per part, in part order. Each starts as the identity, gets 0.5 * s in
    // entry (0, 1) and is then translated by (p + 1, 2 * s, 100). The single off-diagonal entry
    // and the uneven translation make a transposed or reordered matrix differ from its source.
    bool GetTransformations(XQFEMResultSpec const& spec, XQDataTransformations* result, XQProgress*, XQError*) override
    {
        int const s = xqfxReadBackStateIndex(spec);
        XQDataFEMGeometry const* geometry = spec.GetFEMGeometry();
        result->SetID(spec.m_resultID);
        for (int p = 0; p < geometry->GetNumParts(); ++p)
        {
            XQMatrix4 matrix;
            matrix.LoadIdentity();
            matrix.Set(0, 1, 0.5 * s);
            matrix.Translate(p + 1.0, 2.0 * s, 100.0);
            result->AddMatrix(matrix);
        }
        return true;
    }

    // Set 20: both elements of part 1 and the element of part 2; set 21: element 1 of part 1.
    bool GetSet(XQFEMSetSpec const& spec, XQDataSet* set, XQProgress*, XQError*) override
    {
        set->SetType(XQ_ITEM_ELEMENT);
        set->SetID(spec.m_setID);
        XQDataFEMGeometryPtrArray const& geometries = spec.GetFEMGeometries();
        // The items are added once for each geometry of the request, under that geometry's own ID,
        // so the set isn't tied to a fixed geometry ID.
        for (int g = 0; g < geometries.GetSize(); ++g)
        {
            int const geometry = geometries[g]->GetID();
            // Set 20 is the only ID tested for. Any other request gets the content of set 21, so a
            // further set needs a branch of its own.
            if (spec.m_setID == 20)
            {
                // An item names its part by ID, starting at 1 here, but its element by zero-based
                // index. The sparse element IDs given in GetGeometry play no part in it.
                set->Add(XQDataSetItem(geometry, 1, 0));
                set->Add(XQDataSetItem(geometry, 1, 1));
                set->Add(XQDataSetItem(geometry, 2, 0));
            }
            else
                set->Add(XQDataSetItem(geometry, 1, 1));
        }
        return true;
    }
};

// Loads a state with every result kind of the read-back test: scalar 1, vector 3, displacement 4, transformation 7,
// element result 9 and the visibility result under the ID given.
bool xqfxReadBackLoadState(XQDatabase* database, int stateID, int visibilityID)
{
    // Scalars, vectors and element results are requested by XQResultID, while displacements,
    // transformations and visibilities take plain integers, hence the two kinds of array.
    XQResultIDArray scalars;
    scalars.AddGrow(XQResultID(1, -1));
    XQResultIDArray vectors;
    vectors.AddGrow(XQResultID(3, -1));
    XQResultIDArray elements;
    elements.AddGrow(XQResultID(9, -1));
    XQIntArray displacements;
    displacements.AddGrow(4);
    XQIntArray transformations;
    transformations.AddGrow(7);
    XQIntArray visibilities;
    // This is the one ID that differs between the two databases: the source has its visibility
    // under 8, the database read from the file under 1.
    visibilities.AddGrow(visibilityID);
    // The spec holds only pointers to the arrays above, so they have to stay alive until AddState
    // has returned.
    XQStateSpec spec;
    spec.m_pScalarResultIDs = &scalars;
    spec.m_pVectorResultIDs = &vectors;
    spec.m_pElementResultIDs = &elements;
    spec.m_pDisplacementResultIDs = &displacements;
    spec.m_pTransformationResultIDs = &transformations;
    spec.m_pVisibilityResultIDs = &visibilities;
    return database->AddState(stateID, spec, false, nullptr, nullptr);
}

// EXPECT_FLOAT_EQ on both, or both undefined.
void xqfxReadBackExpectValue(double expected, double actual, char const* what, int index)
{
    // Half of the undefined value is the limit, because the marker may be rounded when it passes
    // through float and an exact comparison could miss it. Only the expected value picks this
    // branch. If it is defined and the actual one is not, the comparison below fails as it should.
    if (expected >= XQ_UNDEFINED_REAL * 0.5)
    {
        EXPECT_GE(actual, XQ_UNDEFINED_REAL * 0.5) << what << " " << index;
        return;
    }
    // Both sides are rounded to float first, since the file holds floats while the source works in
    // double. A source value such as 0.1 would otherwise differ from its stored form.
    EXPECT_FLOAT_EQ(static_cast<float>(expected), static_cast<float>(actual)) << what << " " << index;
}

// Checks each component separately, so one wrong vector can report up to three failures, all
// carrying the same name and index.
void xqfxReadBackExpectVector(XQVector const& expected, XQVector const& actual, char const* what, int index)
{
    xqfxReadBackExpectValue(expected.x, actual.x, what, index);
    xqfxReadBackExpectValue(expected.y, actual.y, what, index);
    xqfxReadBackExpectValue(expected.z, actual.z, what, index);
}

} // namespace

// Exports the whole source into a memory file for each case and looks at it at two levels. First
// the displacement block is parsed directly, as only there can the storage form be seen. Then the
// file is opened through the reader, and each state, set and plot is compared with the source. The
// source database stays alive throughout, because its states are loaded again for the comparison.
TEST(XQFxExportReadBackTest, FullElementModelReadsBackEveryStateAsFloats)
{
    // Displacements stored as positions or as moves, at the file's scale factor or at another one.
    // Displacements stored as positions or as moves, at the file's scale factor or at another one (0 shows the
    // undeformed model).
    struct Case
    {
        // Goes to the exporter's relativeDisplacements setting, and the parsed block is expected
        // to report the same flag.
        bool relative;
        // Set on the source content before the database is built, and expected back as the block's
        // default scale factor.
        float scaleFactor;
    };
    // Pairs both storage forms with the factors 1, 2.5 and 0. At 0 the moves can't be worked out
    // from the shown positions, so this pair fails if the export derives them from the scaled
    // model.
    for (Case const c : {Case{false, 1.0f}, Case{true, 1.0f}, Case{false, 2.5f}, Case{true, 2.5f}, Case{false, 0.0f}, Case{true, 0.0f}})
    {
        bool const relative = c.relative;
        SCOPED_TRACE(::testing::Message() << (relative ? "relative" : "absolute") << " displacements at scale " << c.scaleFactor);
        auto* sourceReader = new XQFxReadBackSource;
        // The factor is set before the reader is handed to the database, so that the states are
        // loaded with it from the start.
        sourceReader->m_content.displacementScale = c.scaleFactor;
        zrf::ref<XQDatabase> source = XQFxExpTestDatabase(sourceReader);
        // The results chosen here use the same IDs that xqfxReadBackLoadState asks for, with 8 for
        // visibility. An ID changed in one place must be changed in the other.
        zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(source.p(), [](XQFrameGenerator* generator) {
            generator->SetVectorResultID(XQResultID(3, -1));
            generator->m_displacementResultID = 4;
            generator->m_visibilityResultID = 8;
            generator->SetTransformationResultID(7);
            generator->AddElementResultID(XQResultID(9, -1));
        });
        ASSERT_EQ(3, frameSet->GetNumFrames());
        // The two plots have opposite shapes, two variables with three values and three variables
        // with two values. Mixing up the two counts therefore can't go unnoticed. The names of
        // each plot must be added in the order of its variableValues.
        std::vector<XQPlotData> plots(2);
        plots[0].plotName = XQString(L"Force");
        plots[0].variableValues = {{0.0, 0.5, 1.0}, {2.0, -3.25, 1e-3}};
        plots[0].variableNames.AddGrow(XQString(L"Time"));
        plots[0].variableNames.AddGrow(XQString(L"Force"));
        plots[1].plotName = XQString(L"Energy");
        plots[1].variableValues = {{1.0, 2.0}, {10.0, 20.0}, {0.1, 0.2}};
        for (wchar_t const* name : {L"Step", L"Kinetic", L"Internal"}) plots[1].variableNames.AddGrow(XQString(name));

        zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
        XQFxExport exporter;
        // The polygon model is on by default, as the isosurface test asserts. It is turned off
        // here because this test compares elements, connectivity and element results.
        exporter.m_settings.exportPolygonModel = false;
        // The sets are compared at the end of each case by their IDs, 20 and 21, so both have to
        // be in the file.
        exporter.m_settings.exportAllSets = true;
        exporter.m_settings.relativeDisplacements = relative;
        ASSERT_TRUE(exporter.Create(file.p()));
        ASSERT_EQ(1, exporter.AddCase(frameSet.p(), nullptr, nullptr, nullptr, plots, nullptr));
        // The file is complete only after Close. The parser and the reader below open the same
        // memory file, so neither may be created before this.
        ASSERT_TRUE(exporter.Close());

        // The stored displacements of the first part in the first state: positions, or moves from the undisplaced nodes.
        {
            // The comparison needs the nodes and displacements of the source state in memory, so
            // the state is loaded with its results before it is looked up.
            ASSERT_TRUE(xqfxReadBackLoadState(source.p(), 100, 8));
            XQDataState const* first = source->GetStateByID(100);
            XQNodes const* undisplaced = first->GetFEMPart(0, nullptr)->GetNodes();
            XQNodes const* displaced = first->GetDisplacementPart(first->GetPartInstanceID(0, nullptr), 4)->GetNodes();
            // Parses the file into blocks without the reader. The reader gives displaced positions
            // for both storage forms, so the relative flag and the stored numbers have to be
            // checked here.
            XQFxExpTestParsed parsed(file.p());
            ASSERT_TRUE(parsed.opened);
            XQFxResultBlock* block = XQFxExpTestResultBlock(parsed.database, XQ_RESTYPE_DISPLACEMENT, XQResultID(4, -1));
            ASSERT_NE(nullptr, block);
            EXPECT_EQ(relative, block->GetRelativeDisplacementResults());
            EXPECT_FLOAT_EQ(c.scaleFactor, block->GetDefaultScaleFactor());
            ASSERT_EQ(3, block->GetNumStates());
            ASSERT_EQ(100, block->GetState(0)->m_stateID);
            // There is one value block per part, two in all, in part order. Index 0 below
            // therefore stands for the first part.
            ASSERT_EQ(2, block->GetState(0)->m_valueBlockIDs.GetNumItems());
            // The cast relies on the block type in the request: the ID is looked up among the
            // result value blocks.
            auto* values = static_cast<XQFxResultValuesBlock*>(
                parsed.database.GetBlockByID(XQFX_BLOCK_RESULT_VALUES, block->GetState(0)->m_valueBlockIDs[0]));
            ASSERT_NE(nullptr, values);
            // The values have to be read from the file before Get3DValues is asked for them.
            ASSERT_TRUE(values->ReadBlock());
            ASSERT_NE(nullptr, values->Get3DValues());
            ASSERT_EQ(displaced->GetNumNodes(), values->Get3DValues()->GetNumItems());
            for (int n = 0; n < displaced->GetNumNodes(); ++n)
            {
                // Stored at scale factor 1 (the source's move of node n in state 100); the factor goes with the block.
                XQVectorFloat const& stored = (*values->Get3DValues())[n];
                // This is the move of GetDisplacement for s = 0 and p = 0, where the y term 0.1 *
                // s + p vanishes. Node 2 gives (0.1, 0, 0.48). The relative form stores just that,
                // the absolute form adds the undisplaced coordinates. The expected numbers don't
                // depend on c.scaleFactor.
                XQVector const unit(0.05 * n, 0.0, 0.5 - 0.01 * n);
                XQVector const expected = relative ? unit : undisplaced->GetNodeCoordinates(n) + unit;
                xqfxReadBackExpectVector(expected, XQVector(stored.x, stored.y, stored.z), "stored displacement", n);
            }
        }

        XQFxExpTestReader back(file.p());
        ASSERT_TRUE(back.opened);
        XQDatabase* read = back.database.p();
        // Goes by the states of the exported frames, loading each one in both databases before
        // comparing.
        for (int f = 0; f < frameSet->GetNumFrames(); ++f)
        {
            int const stateID = frameSet->GetFrame(f)->GetDataStateID();
            SCOPED_TRACE(stateID);
            ASSERT_TRUE(xqfxReadBackLoadState(source.p(), stateID, 8));
            ASSERT_TRUE(xqfxReadBackLoadState(read, stateID, 1));
            XQDataState const* a = source->GetStateByID(stateID);
            XQDataState const* b = read->GetStateByID(stateID);
            ASSERT_TRUE(a && b);
            // Pins the number of parts, since the undefined vector sits in the second part and
            // would never be tested with only one.
            ASSERT_EQ(2, a->GetNumParts(nullptr));
            ASSERT_EQ(a->GetNumParts(nullptr), b->GetNumParts(nullptr));
            // Counted anew for each state, over both parts.
            int undefinedScalars = 0;
            for (int p = 0; p < a->GetNumParts(nullptr); ++p)
            {
                SCOPED_TRACE(p);
                XQDataFEMPart const* pa = a->GetFEMPart(p, nullptr);
                XQDataFEMPart const* pb = b->GetFEMPart(p, nullptr);
                ASSERT_TRUE(pa && pb);
                // Each state is asked for its own instance IDs, and lookups in a state use the ID
                // that came from it. Only the part IDs are required to agree.
                XQPartInstanceID const ia = a->GetPartInstanceID(p, nullptr);
                XQPartInstanceID const ib = b->GetPartInstanceID(p, nullptr);
                EXPECT_EQ(ia.GetPartID(), ib.GetPartID());

                // Geometry: nodes with IDs, element types, IDs and connectivity.
                XQNodes const* na = pa->GetNodes();
                XQNodes const* nb = pb->GetNodes();
                ASSERT_EQ(na->GetNumNodes(), nb->GetNumNodes());
                for (int n = 0; n < na->GetNumNodes(); ++n)
                {
                    xqfxReadBackExpectVector(na->GetNodeCoordinates(n), nb->GetNodeCoordinates(n), "node", n);
                    // The expected ID comes from the formula in GetGeometry, not from the source
                    // nodes. If the IDs were lost and both sides fell back to plain numbering,
                    // comparing them with each other would still succeed.
                    EXPECT_EQ(1000 * (p + 1) + 7 * n, nb->GetID(n)) << n;
                }
                ASSERT_EQ(pa->GetNumElements(), pb->GetNumElements());
                EXPECT_EQ(pa->GetElements()->GetElementNodeArray(), pb->GetElements()->GetElementNodeArray());
                for (int e = 0; e < pa->GetNumElements(); ++e)
                {
                    EXPECT_EQ(pa->GetElements()->GetElementType(e), pb->GetElements()->GetElementType(e)) << e;
                    EXPECT_EQ(500 * (p + 1) + 3 * e, pb->GetElements()->GetElementID(e)) << e;
                }

                // Scalars with their undefined values.
                XQDataPartScalarResult const* sa = a->GetScalarPart(ia, XQResultID(1, -1));
                XQDataPartScalarResult const* sb = b->GetScalarPart(ib, XQResultID(1, -1));
                ASSERT_TRUE(sa && sb);
                EXPECT_EQ(sa->GetResultMapping(), sb->GetResultMapping());
                // The counts are asserted before the loop, because the index runs over the
                // source's values and is used on both arrays.
                ASSERT_EQ(sa->GetResults()->GetNumItems(), sb->GetResults()->GetNumItems());
                for (int i = 0; i < sa->GetResults()->GetNumItems(); ++i)
                {
                    xqfxReadBackExpectValue((*sa->GetResults())[i], (*sb->GetResults())[i], "scalar", i);
                    // Counts on the source side, where the marker has not been through the file,
                    // so the full undefined value can serve as the limit.
                    undefinedScalars += (*sa->GetResults())[i] >= XQ_UNDEFINED_REAL ? 1 : 0;
                }

                // Vectors, all three components, and displacements as absolute positions.
                XQDataPartVectorResult const* va = a->GetVectorPart(ia, XQResultID(3, -1));
                XQDataPartVectorResult const* vb = b->GetVectorPart(ib, XQResultID(3, -1));
                ASSERT_TRUE(va && vb && va->GetVectors() && vb->GetVectors());
                ASSERT_EQ(va->GetVectors()->GetNumItems(), vb->GetVectors()->GetNumItems());
                // The loop passes through the undefined vector that GetVector puts in part 1,
                // which the helper accepts only if its components are undefined on both sides.
                for (int i = 0; i < va->GetVectors()->GetNumItems(); ++i)
                    xqfxReadBackExpectVector((*va->GetVectors())[i], (*vb->GetVectors())[i], "vector", i);
                XQDataPartDisplacements const* da = a->GetDisplacementPart(ia, 4);
                XQDataPartDisplacements const* db = b->GetDisplacementPart(ib, 4);
                ASSERT_TRUE(da && db && da->GetNodes() && db->GetNodes());
                ASSERT_EQ(da->GetNodes()->GetNumNodes(), db->GetNodes()->GetNumNodes());
                // Final positions are compared, not moves, so the same check serves both storage
                // forms: relative moves must have been added to the nodes again on reading.
                for (int n = 0; n < da->GetNodes()->GetNumNodes(); ++n)
                    xqfxReadBackExpectVector(da->GetNodes()->GetNodeCoordinates(n), db->GetNodes()->GetNodeCoordinates(n), "displaced", n);

                // Transformation matrix and visibility (kept under result ID 1).
                XQMatrix4 const* ma = a->GetTransformationMatrix(ia, 7);
                XQMatrix4 const* mb = b->GetTransformationMatrix(ib, 7);
                ASSERT_TRUE(ma && mb);
                // The 16 entries are compared one by one as floats, so a wrong entry is reported
                // with its flat index.
                for (int i = 0; i < 16; ++i) xqfxReadBackExpectValue(ma->Get(i), mb->Get(i), "matrix", i);
                XQDataPartVisibilityResult const* ya = a->GetVisibilityPart(ia, 8);
                XQDataPartVisibilityResult const* yb = b->GetVisibilityPart(ib, 1);
                ASSERT_TRUE(ya && yb && ya->GetVisibility() && yb->GetVisibility());
                EXPECT_EQ(*ya->GetVisibility(), *yb->GetVisibility());

                // Element results: every list with its positions and values.
                XQDataPartElementResult const* ea = a->GetElementResultPart(ia, XQResultID(9, -1));
                XQDataPartElementResult const* eb = b->GetElementResultPart(ib, XQResultID(9, -1));
                ASSERT_TRUE(ea && eb);
                // Requires a list for each element on the source side first. Without this, two
                // empty results would agree and the loop below would check nothing.
                ASSERT_EQ(pa->GetNumElements(), ea->GetNum1DResults());
                ASSERT_EQ(ea->GetNum1DResults(), eb->GetNum1DResults());
                for (int e = 0; e < ea->GetNum1DResults(); ++e)
                {
                    XQDataElementResult1D const* la = ea->Get1DResult(e);
                    XQDataElementResult1D const* lb = eb->Get1DResult(e);
                    ASSERT_TRUE(la && lb);
                    // Element e should have e + 1 points here, so points cut off or moved to the
                    // next element are caught before any value is compared.
                    ASSERT_EQ(la->GetNumResults(), lb->GetNumResults()) << e;
                    for (int j = 0; j < la->GetNumResults(); ++j)
                    {
                        xqfxReadBackExpectVector(la->GetPosition(j), lb->GetPosition(j), "element point", j);
                        xqfxReadBackExpectValue(la->GetResult(j), lb->GetResult(j), "element value", j);
                    }
                }
            }
            // GetScalar leaves exactly one scalar undefined per state. This makes sure that the
            // undefined path was really taken, as the comparison loop alone would also pass
            // without such a value.
            EXPECT_EQ(1, undefinedScalars);
        }

        // Sets: the same elements of the same parts.
        XQIntArray setIDs;
        setIDs.AddGrow(20);
        setIDs.AddGrow(21);
        // Sets aren't part of a state, so both databases have to load them by a request of their
        // own.
        ASSERT_TRUE(source->AddSets(&setIDs, nullptr));
        ASSERT_TRUE(read->AddSets(&setIDs, nullptr));
        for (int id : {20, 21})
        {
            XQDataSet const* sa = source->GetSetManager()->GetSetByID(id);
            XQDataSet const* sb = read->GetSetManager()->GetSetByID(id);
            ASSERT_TRUE(sa && sb) << id;
            EXPECT_EQ(sa->GetType(), sb->GetType());
            ASSERT_EQ(sa->GetNumItems(), sb->GetNumItems()) << id;
            for (int i = 0; i < sa->GetNumItems(); ++i)
            {
                // Items are compared position by position, so the order within the set counts as
                // well. The geometry ID of an item is not compared.
                EXPECT_EQ(sa->Get(i).GetPartID(), sb->Get(i).GetPartID()) << id << " " << i;
                EXPECT_EQ(sa->Get(i).GetElementIndex(), sb->Get(i).GetElementIndex()) << id << " " << i;
            }
        }

        // Plots: names and every variable's values.
        ASSERT_EQ(2, back.reader->GetNum2DPlots());
        for (int k = 0; k < 2; ++k)
        {
            EXPECT_EQ(plots[static_cast<size_t>(k)].plotName, back.reader->GetPlotName(k));
            // The names must come back in the order they were added, because values are fetched by
            // variable index and not by name.
            EXPECT_EQ(plots[static_cast<size_t>(k)].variableNames, back.reader->GetPlotVariableNamesX(k));
            ASSERT_EQ(static_cast<int>(plots[static_cast<size_t>(k)].variableValues.size()), back.reader->GetPlotNumVariablesX(k));
            for (size_t v = 0; v < plots[static_cast<size_t>(k)].variableValues.size(); ++v)
            {
                std::vector<double> const& expected = plots[static_cast<size_t>(k)].variableValues[v];
                XQFloatArray values;
                // The reader delivers floats, while the plots were given as doubles. Values such
                // as 0.001 and 0.1 have no exact form, so the expected side is cast to float
                // below.
                ASSERT_TRUE(back.reader->GetPlotValues(k, static_cast<int>(v), &values));
                ASSERT_EQ(static_cast<int>(expected.size()), values.GetNumItems());
                for (size_t i = 0; i < expected.size(); ++i)
                    EXPECT_FLOAT_EQ(static_cast<float>(expected[i]), values[static_cast<int>(i)]) << k << " " << v << " " << i;
            }
        }
    }
}

namespace {

// The value at drawn vertex i of a piece (split vertices, or the vertices when not split).
template <typename Values>
auto xqfxReadBackAtDrawnVertex(XQFeatureExtractionResult const* piece, Values const* values, size_t i)
{
    // Values are kept once per original vertex, while a split vertex is drawn several times. With
    // source indices {0, 1, 2, 1}, drawn vertex 3 takes the value of vertex 1. A null array means
    // that nothing was split, and i itself is the index.
    zrf::Array<unsigned int> const* sources = piece->m_splittedVertexSourceIndices.p();
    return (*values)[static_cast<int>(sources ? (*sources)[i] : i)];
}

// Two displays' pieces, piece by piece: the same triangles over the same drawn vertices, with the same mapped
// scalars (per drawn vertex, or per triangle) and vectors.
template <typename Display>
void xqfxReadBackExpectSamePieces(Display const* exported, Display const* read, bool withVectors, int* triangles)
{
    // A failed ASSERT leaves only this helper and not the test that called it. The caller goes on
    // with its next check, and the triangle count then covers only the pieces reached so far.
    ASSERT_TRUE(exported && read);
    ASSERT_EQ(exported->GetNumFeatureExtractionResults(), read->GetNumFeatureExtractionResults());
    for (int k = 0; k < exported->GetNumFeatureExtractionResults(); ++k)
    {
        SCOPED_TRACE(k);
        XQFeatureExtractionResult const* a = exported->GetFeatureExtractionResults(k);
        XQFeatureExtractionResult const* b = read->GetFeatureExtractionResults(k);
        ASSERT_TRUE(a && b && a->m_triangles.notNull() && b->m_triangles.notNull());
        ASSERT_EQ(a->m_triangles->size(), b->m_triangles->size());
        // The indices must agree one by one, so the same surface with its triangles in another
        // order counts as different. That keeps the later comparisons by vertex and by triangle
        // meaningful.
        for (size_t i = 0; i < a->m_triangles->size(); ++i) EXPECT_EQ((*a->m_triangles)[i], (*b->m_triangles)[i]) << i;
        *triangles += static_cast<int>(a->m_triangles->size() / 3);
        // The drawn vertices are compared, not the original ones, because the triangle indices
        // refer to them.
        zrf::Array<zrf::Vec3f> const* drawnA = a->CurrentVertexArray();
        zrf::Array<zrf::Vec3f> const* drawnB = b->CurrentVertexArray();
        ASSERT_TRUE(drawnA && drawnB && a->m_mapScalarResult && b->m_mapScalarResult);
        ASSERT_EQ(drawnA->size(), drawnB->size());
        // The mapping decides how the scalars are indexed: per drawn vertex inside the loop below,
        // or per triangle after it. Both sides must agree on it before either way can be used.
        XQFEMResultMappingType const mapping = a->m_mapScalarResult->GetResultMapping();
        ASSERT_EQ(mapping, b->m_mapScalarResult->GetResultMapping());
        XQRealArray const* scalarsA = a->m_mapScalarResult->GetResults();
        XQRealArray const* scalarsB = b->m_mapScalarResult->GetResults();
        XQVectorArray const* vectorsA = a->m_mapVectorResult ? a->m_mapVectorResult->GetVectors() : nullptr;
        XQVectorArray const* vectorsB = b->m_mapVectorResult ? b->m_mapVectorResult->GetVectors() : nullptr;
        // When vectors are wanted, both sides must have them, which is what allows the vector
        // comparison below to use both arrays without further checks.
        ASSERT_EQ(withVectors, vectorsA && vectorsB);
        for (size_t i = 0; i < drawnA->size(); ++i)
        {
            int const at = static_cast<int>(i);
            EXPECT_FLOAT_EQ((*drawnA)[i].x(), (*drawnB)[i].x()) << i;
            EXPECT_FLOAT_EQ((*drawnA)[i].y(), (*drawnB)[i].y()) << i;
            EXPECT_FLOAT_EQ((*drawnA)[i].z(), (*drawnB)[i].z()) << i;
            if (mapping == XQFEM_RESMAPPING_NODES)
                xqfxReadBackExpectValue(xqfxReadBackAtDrawnVertex(a, scalarsA, i), xqfxReadBackAtDrawnVertex(b, scalarsB, i), "scalar", at);
            if (withVectors)
                xqfxReadBackExpectVector(xqfxReadBackAtDrawnVertex(a, vectorsA, i), xqfxReadBackAtDrawnVertex(b, vectorsB, i), "vector", at);
        }
        // Element values: one per triangle.
        if (mapping != XQFEM_RESMAPPING_NODES)
        {
            // Three indices make a triangle, so 9 indices call for 3 element values. The check is
            // on the exported side, and the next line carries the count over to the read side.
            ASSERT_EQ(a->m_triangles->size() / 3, static_cast<size_t>(scalarsA->GetNumItems()));
            ASSERT_EQ(scalarsA->GetNumItems(), scalarsB->GetNumItems());
            for (int i = 0; i < scalarsA->GetNumItems(); ++i) xqfxReadBackExpectValue((*scalarsA)[i], (*scalarsB)[i], "element scalar", i);
        }
    }
}

} // namespace

// Runs the path twice, once per kind of mapped scalar. The source frames compute an isosurface and
// an isovolume, which are exported with their settings. A second frame set over the read database
// registers them as precomputed, and its pieces are compared with the computed ones frame by
// frame. The settings are checked first, so a difference in the pieces isn't mistaken for a lost
// parameter.
TEST(XQFxExportReadBackTest, RegisteredIsosurfaceAndIsovolumeGiveTheFramesTheirPiecesFromTheFile)
{
    // Mapped node scalars with vectors, and mapped element scalars (scalar 12 of the source).
    for (XQResultID const mapScalar : {XQResultID(1, -1), XQResultID(12, -1)})
    {
        // Only the pass with node scalar 1 carries vectors. The pass with scalar 12 thereby also
        // covers items that have no mapped vector.
        bool const withVectors = mapScalar.GetResultID() == 1;
        SCOPED_TRACE(mapScalar.GetResultID());
        auto* sourceReader = new XQFxExpTestNodeScalarSource;
        // Makes the source offer scalar 12, which the second pass maps. It is set before the
        // database is created from the reader.
        sourceReader->m_content.extraScalar = true;
        zrf::ref<XQDatabase> source = XQFxExpTestDatabase(sourceReader);
        // The same setup is used for the source frame set and for the one over the read database,
        // so both show the same results.
        auto const showVectors = [withVectors](XQFrameGenerator* generator) {
            if (withVectors) generator->SetVectorResultID(XQResultID(3, -1));
        };
        zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(source.p(), showVectors);
        XQColorLegend const* legend = frameSet->GetColorLegend(XQ_LEGEND_TYPE_RESULT, XQResultID(1, -1));
        ASSERT_NE(nullptr, legend);
        double const low = legend->GetRange().GetMin();
        double const high = legend->GetRange().GetMax();
        // The iso values below are fractions of this range. If it were empty, they would fall
        // together and the isovolume would have no extent.
        ASSERT_LT(low, high);
        // Both numbers at -1 stand for no mapped vector, and the read parameters are expected to
        // give back the same pair.
        XQResultID const mapVector = withVectors ? XQResultID(3, -1) : XQResultID(-1, -1);

        XQIsoSurfaceManager* surfaces = frameSet->GetIsoSurfaceManager();
        // Add returns an index into the manager, which the setters below take. The ID of the
        // isosurface is separate and is asked for with GetID when it is compared later.
        int const surface = surfaces->Add(-1, false);
        surfaces->SetIsoScalarID(surface, XQResultID(1, -1));
        surfaces->SetMapScalarID(surface, mapScalar);
        surfaces->SetMapVectorID(surface, mapVector);
        // Placed inside the range of scalar 1 so that the surface cuts the model. For a range of 0
        // to 10 the isosurface lies at 2, and the isovolume below reaches from 1 to 9.
        surfaces->SetIsoScalarValue(surface, low + 0.2 * (high - low));
        // Turned off here and for the isovolume, so that element scalar 12 stays an element value.
        // The comparison of the pieces then goes through its per-triangle branch.
        surfaces->GetParameters(surface)->SetUsePerNodeScalarResultForMap(false);
        // The attributes of the two items differ from each other, so settings given to the wrong
        // item on reading are noticed.
        surfaces->GetAttributes(surface)->color = XQByteColor(200, 40, 10);
        surfaces->GetAttributes(surface)->opacity = 0.75f;
        surfaces->GetAttributes(surface)->specularIntensity = 0.25f;
        XQIsoVolumeManager* volumes = frameSet->GetIsoVolumeManager();
        int const volume = volumes->Add(-1, false);
        volumes->SetIsoScalarID(volume, XQResultID(1, -1));
        volumes->SetMapScalarID(volume, mapScalar);
        volumes->SetMapVectorID(volume, mapVector);
        volumes->SetMinIsoScalarValue(volume, low + 0.1 * (high - low));
        volumes->SetMaxIsoScalarValue(volume, low + 0.9 * (high - low));
        volumes->GetParameters(volume)->SetUsePerNodeScalarResultForMap(false);
        volumes->GetAttributes(volume)->color = XQByteColor(10, 90, 220);
        volumes->GetAttributes(volume)->opacity = 0.5f;
        volumes->GetAttributes(volume)->SetEnvironmentMapping(true);
        // The pieces are computed here, so scalar IDs, iso values and mappings must be set before
        // this call. These results are what the pieces from the file are measured against.
        ASSERT_TRUE(frameSet->GetGenerator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));

        // The isovolume's texture: an image of the case and the isovolume property set naming it.
        zrf::ref<XQRGBImage> texture(new XQRGBImage);
        ASSERT_TRUE(texture->Alloc(4, 2, true));
        // Marks the last pixel of an image that is wider than high. A row order turned over or
        // width and height exchanged would put the colour elsewhere.
        texture->SetPixel(3, 1, XQByteColor(250, 128, 3));
        texture->SetName(XQString(L"Steel"));
        XQImageCollection images;
        ASSERT_EQ(0, images.AddImage(texture.p()));
        zrf::ref<zrf::PropertySetCollection> properties(new zrf::PropertySetCollection);
        zrf::ref<zrf::PropertySet> textureSet(new zrf::PropertySet("isovolume"));
        // The property set finds its isovolume by ID, not by the index that Add returned, and
        // finds the texture by the name given to the image. Both links must match for the texture
        // to arrive.
        textureSet->setValue("id", zrf::Variant(volumes->GetID(volume)));
        textureSet->setValue("texture_image_name", zrf::Variant(zrf::String("Steel")));
        properties->addPropertySet(textureSet.p());

        zrf::ref<XQFxZipMemFile> file(new XQFxZipMemFile);
        XQFxExport exporter;
        // Asserted and not set, because the precomputed pieces are tested with the exporter's
        // default settings.
        ASSERT_TRUE(exporter.m_settings.exportPolygonModel);
        ASSERT_TRUE(exporter.Create(file.p()));
        // The properties and the images go in together: one names the texture and the other holds
        // its pixels.
        ASSERT_EQ(1, exporter.AddCase(frameSet.p(), properties.p(), &images, nullptr, nullptr));
        ASSERT_TRUE(exporter.Close());

        XQFxExpTestReader back(file.p());
        ASSERT_TRUE(back.opened);
        EXPECT_TRUE(back.reader->HasPrecomputedIsosurfaces());
        EXPECT_TRUE(back.reader->HasPrecomputedIsovolumes());
        // Starts as a frame set of its own over the read database. The isosurface and the
        // isovolume come into it only through the two registration calls below.
        zrf::ref<XQFrameSet> readFrames = XQFxExpTestFrameSet(back.database.p(), showVectors);
        ASSERT_EQ(frameSet->GetNumFrames(), readFrames->GetNumFrames());
        XQIsoSurfaceManager* readSurfaces = readFrames->GetIsoSurfaceManager();
        XQIsoVolumeManager* readVolumes = readFrames->GetIsoVolumeManager();
        // Registration comes before GenerateDisplayModel, so that the display model is generated
        // with the items already in the managers.
        back.reader->AddPrecomputedIsosurfaces(readSurfaces);
        back.reader->AddPrecomputedIsovolumes(readVolumes);
        ASSERT_TRUE(readFrames->GetGenerator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));

        // The managers hold the exported settings, marked precomputed.
        ASSERT_EQ(1, readSurfaces->GetNumSurfaces());
        XQIsoSurfaceParameters const* surfaceParameters = readSurfaces->GetParameters(0);
        // The ID has to survive the file, even though the item is found under index 0 in the read
        // manager.
        EXPECT_EQ(surfaces->GetID(surface), surfaceParameters->GetID());
        EXPECT_FLOAT_EQ(static_cast<float>(surfaces->GetIsoScalarValue(surface)),
                        static_cast<float>(surfaceParameters->GetIsoScalarValue()));
        EXPECT_EQ(XQResultID(1, -1), surfaceParameters->GetIsoScalarID());
        EXPECT_EQ(mapScalar, surfaceParameters->GetMapScalarID());
        EXPECT_EQ(mapVector, surfaceParameters->GetMapVectorID());
        // This flag marks the pieces as coming from the file. It distinguishes the read item from
        // the exported one, whose pieces were computed from the model.
        EXPECT_TRUE(surfaceParameters->GetPrecomputed());
        XQIsoSurfaceAttributes const* surfaceAttributes = readSurfaces->GetAttributes(0);
        EXPECT_EQ(XQByteColor(200, 40, 10), surfaceAttributes->color);
        EXPECT_FLOAT_EQ(0.75f, surfaceAttributes->opacity);
        EXPECT_FLOAT_EQ(0.25f, surfaceAttributes->specularIntensity);
        EXPECT_TRUE(surfaceAttributes->surfaceGeometryVisible);
        ASSERT_EQ(1, readVolumes->GetNumVolumes());
        XQIsoVolumeParameters const* volumeParameters = readVolumes->GetParameters(0);
        EXPECT_EQ(volumes->GetID(volume), volumeParameters->GetID());
        EXPECT_FLOAT_EQ(static_cast<float>(volumes->GetMinIsoScalarValue(volume)),
                        static_cast<float>(volumeParameters->GetMinIsoScalarValue()));
        EXPECT_FLOAT_EQ(static_cast<float>(volumes->GetMaxIsoScalarValue(volume)),
                        static_cast<float>(volumeParameters->GetMaxIsoScalarValue()));
        EXPECT_EQ(XQResultID(1, -1), volumeParameters->GetIsoScalarID());
        EXPECT_EQ(mapScalar, volumeParameters->GetMapScalarID());
        EXPECT_EQ(mapVector, volumeParameters->GetMapVectorID());
        EXPECT_TRUE(volumeParameters->GetPrecomputed());
        XQIsoVolumeAttributes const* volumeAttributes = readVolumes->GetAttributes(0);
        EXPECT_EQ(XQByteColor(10, 90, 220), volumeAttributes->color);
        EXPECT_FLOAT_EQ(0.5f, volumeAttributes->opacity);
        EXPECT_TRUE(volumeAttributes->volumeGeometryVisible);
        EXPECT_TRUE(volumeAttributes->GetEnvironmentMapping());
        XQRGBImage const* readTexture = volumeAttributes->GetTextureImage();
        // A texture here shows that the whole chain worked: the property set found the isovolume
        // by its ID and the image by its name.
        ASSERT_NE(nullptr, readTexture);
        EXPECT_EQ(XQString(L"Steel"), readTexture->GetName());
        EXPECT_EQ(texture->GetSize(), readTexture->GetSize());
        EXPECT_EQ(XQByteColor(250, 128, 3), readTexture->GetPixel(3, 1));

        // Every frame of the read frame set takes the exported frame's pieces.
        int surfaceTriangles = 0;
        int volumeTriangles = 0;
        for (int f = 0; f < frameSet->GetNumFrames(); ++f)
        {
            SCOPED_TRACE(f);
            XQFrame* exported = frameSet->GetFrame(f);
            XQFrame* read = readFrames->GetFrame(f);
            // Frames are paired by index, so the states must agree before their pieces can be
            // compared.
            ASSERT_EQ(exported->GetDataStateID(), read->GetDataStateID());
            // Hands the registered parameters to the frame, which brings its own isosurfaces and,
            // in the next line, its isovolumes up to date before they are counted and compared.
            read->UpdateIsoSurfaces(readSurfaces->GetParameterArray(), false, nullptr);
            read->UpdateIsoVolumes(readVolumes->GetParameterArray(), false, nullptr);
            ASSERT_EQ(1, read->GetNumIsoSurfaces());
            ASSERT_EQ(1, read->GetNumIsoVolumes());
            // The helper adds to a running total, so the count before the call is kept to show
            // that this frame had surface triangles of its own. Two empty surfaces would otherwise
            // pass as equal.
            int const before = surfaceTriangles;
            xqfxReadBackExpectSamePieces(exported->GetIsoSurface(surface), read->GetIsoSurface(0), withVectors, &surfaceTriangles);
            EXPECT_GT(surfaceTriangles, before);
            // The exported item is found under the index that Add returned, the read one under 0
            // because it is the only one registered.
            xqfxReadBackExpectSamePieces(exported->GetIsoVolume(volume), read->GetIsoVolume(0), withVectors, &volumeTriangles);
        }
        // For the isovolume only the sum over the frames has to be above zero, while the
        // isosurface is required in each frame.
        EXPECT_GT(volumeTriangles, 0);
    }
}

// Follows the same path as the isosurface test for one cutting plane, without vectors. In addition
// to the triangles it compares the regular grid of the plane, which has points both on and off the
// section, so the flags that tell them apart must also come back.
TEST(XQFxExportReadBackTest, RegisteredCuttingPlaneGivesTheFramesItsSettingsGridAndFlatSectionFromTheFile)
{
    zrf::ref<XQDatabase> source = XQFxExpTestDatabase(new XQFxExpTestNodeScalarSource);
    zrf::ref<XQFrameSet> frameSet = XQFxExpTestFrameSet(source.p(), [](XQFrameGenerator*) {});
    XQBox box;
    // The box comes from the first part of the first frame, so that the plane goes through the
    // model wherever the test geometry lies.
    ASSERT_TRUE(frameSet->GetFrame(0)->GetPart(0)->GetNodesBoundingBox(&box));
    // An oblique plane through the first part, with a grid and a style and colour of its own.
    XQVector const point = box.Center() + XQVector(0.1, 0.0, 0.0);
    // Not of unit length and not along an axis. The later check compares with the normal the
    // manager holds, not with these numbers, so it doesn't depend on whether the manager scales
    // it.
    XQVector const normal(1.0, 0.5, 0.25);
    int const plane = XQFxExpTestAddPlane(frameSet.p(), point, normal, XQResultID(1, -1));
    XQCutPlaneManager* planes = frameSet->GetCutPlaneManager();
    // The parameters are changed on a copy and set back as a whole, so the manager gets the grid
    // switch and the spacing in one step.
    XQCutPlaneParameters withGrid = *planes->GetParameters(plane);
    withGrid.SetComputeGrid(true);
    withGrid.SetGridSpacing(0.2, true);
    planes->SetParameters(plane, withGrid);
    XQCutPlaneAttributes* attributes = planes->GetAttributes(plane);
    attributes->surfaceColor = XQByteColor(30, 140, 250);
    attributes->drawStyle = XQ_CPDS_SURFACE_MESH;
    ASSERT_TRUE(frameSet->GetGenerator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    // A copy taken after the model was generated, so that the comparison uses the settings the
    // exported section was made with.
    XQCutPlaneParameters const exported = *planes->GetParameters(plane);

    XQFxExport exporter;
    ASSERT_TRUE(exporter.m_settings.exportPolygonModel);
    zrf::ref<XQFxZipMemFile> file = XQFxExpTestExport(exporter, frameSet.p());
    ASSERT_TRUE(file.p());

    XQFxExpTestReader back(file.p());
    ASSERT_TRUE(back.opened);
    ASSERT_TRUE(back.reader->HasPrecomputedCuttingPlanes());
    zrf::ref<XQFrameSet> readFrames = XQFxExpTestFrameSet(back.database.p(), [](XQFrameGenerator*) {});
    XQCutPlaneManager* readPlanes = readFrames->GetCutPlaneManager();
    // As with the isosurfaces, the plane is registered before the display model of the read frames
    // is generated.
    back.reader->AddPrecomputedCuttingPlanes(readPlanes);
    ASSERT_TRUE(readFrames->GetGenerator()->GenerateDisplayModel(-1, nullptr, false, false, nullptr));
    ASSERT_EQ(frameSet->GetNumFrames(), readFrames->GetNumFrames());

    // The manager holds the exported plane, marked precomputed.
    ASSERT_EQ(1, readPlanes->GetNumPlanes());
    XQCutPlaneParameters const* readParameters = readPlanes->GetParameters(0);
    // The read plane sits under index 0, but must keep the ID it was exported with.
    EXPECT_EQ(exported.GetID(), readParameters->GetID());
    EXPECT_TRUE(readParameters->GetPrecomputed());
    EXPECT_EQ(XQResultID(1, -1), readParameters->GetMapScalarID());
    xqfxReadBackExpectVector(exported.GetPos(), readParameters->GetPos(), "point", 0);
    xqfxReadBackExpectVector(exported.GetNormal(), readParameters->GetNormal(), "normal", 0);
    XQCutPlaneAttributes const* readAttributes = readPlanes->GetAttributes(0);
    EXPECT_EQ(XQByteColor(30, 140, 250), readAttributes->surfaceColor);
    EXPECT_EQ(XQ_CPDS_SURFACE_MESH, readAttributes->drawStyle);

    int triangles = 0;
    for (int f = 0; f < frameSet->GetNumFrames(); ++f)
    {
        SCOPED_TRACE(f);
        ASSERT_EQ(frameSet->GetFrame(f)->GetDataStateID(), readFrames->GetFrame(f)->GetDataStateID());
        // Brings the planes of frame f up to date before they are fetched, since the section and
        // the grid are taken from that frame.
        ASSERT_TRUE(readFrames->UpdateCutPlanes(f, false, nullptr));
        XQDisplayCutPlane const* computed = frameSet->GetFrame(f)->GetCutPlane(plane);
        XQDisplayCutPlane const* fromFile = readFrames->GetFrame(f)->GetCutPlane(0);
        ASSERT_TRUE(computed && fromFile);

        // The flat section: the triangles and node values of the section the model gave.
        int const before = triangles;
        // No vector result was set on either frame set, hence false. The helper's count serves
        // below to rule out an empty section.
        xqfxReadBackExpectSamePieces(computed, fromFile, false, &triangles);
        EXPECT_GT(triangles, before);

        // The grid: its size, points, section flags and scalars.
        XQCutPlaneGrid const* a = computed->GetGrid();
        XQCutPlaneGrid const* b = fromFile->GetGrid();
        // Both grids must exist and carry scalars, because the loop below uses them without
        // further checks.
        ASSERT_TRUE(a && b && a->m_scalars && b->m_scalars);
        EXPECT_EQ(a->m_numI, b->m_numI);
        EXPECT_EQ(a->m_numJ, b->m_numJ);
        ASSERT_EQ(a->m_points.GetNumItems(), b->m_points.GetNumItems());
        ASSERT_EQ(a->m_scalars->GetNumItems(), b->m_scalars->GetNumItems());
        int onSection = 0;
        for (int i = 0; i < a->m_points.GetNumItems(); ++i)
        {
            xqfxReadBackExpectVector(a->m_points[i], b->m_points[i], "grid point", i);
            // The flag array may be shorter than the point array, so the index is tested first. A
            // point without a flag counts as lying off the section, and the read side is treated
            // the same way.
            bool const flagged = i < a->m_pointFlags.GetNumItems() && a->m_pointFlags[i] == 1;
            EXPECT_EQ(flagged, i < b->m_pointFlags.GetNumItems() && b->m_pointFlags[i] == 1) << i;
            onSection += flagged ? 1 : 0;
            // Scalars are compared for points off the section too. If such a point has no value,
            // the helper requires it to be undefined on both sides.
            xqfxReadBackExpectValue((*a->m_scalars)[i], (*b->m_scalars)[i], "grid scalar", i);
        }
        // Together with the next check this demands points both on and off the section in each
        // frame. If all flags were alike, comparing them would prove little.
        EXPECT_GT(onSection, 0);
        EXPECT_LT(onSection, a->m_points.GetNumItems());
    }
}
