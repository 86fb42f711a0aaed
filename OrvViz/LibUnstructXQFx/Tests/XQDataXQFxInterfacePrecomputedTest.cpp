// Container reader: precomputed cutting planes, cut surfaces, isosurfaces and isovolumes, their registration with
// the frame set's managers and their geometry per state.

#include "LibCore/zrfLogCaptureScope.h"
#include "LibUnstructDisplay/XQOCutPlane.h"
#include "LibUnstructDisplay/XQOIsoSurface.h"
#include "LibUnstructDisplay/XQOIsoVolume.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Base/XQError.h"
#include "LibUnstructGrid/Data/XQDataPartScalarResult.h"
#include "LibUnstructGrid/Data/XQDataPartVectorResult.h"
#include "LibUnstructGrid/Derived/XQCutPlaneGrid.h"
#include "LibUnstructGrid/Derived/XQCutPlaneParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQCutSurfaceResult.h"
#include "LibUnstructGrid/Derived/XQFeatureExtractionResult.h"
#include "LibUnstructGrid/Derived/XQIsoSurfaceParameters.h"
#include "LibUnstructGrid/Derived/XQIsoVolumeParameters.h"
#include "LibUnstructXQFx/Tests/XQFxAttributeSweep.h"
#include "LibUnstructXQFx/Tests/XQFxPrecomputedFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxReaderWalk.h"
#include "LibUnstructXQFx/Tests/XQFxZipTestFiles.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedCuttingPlaneBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsosurfaceBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxZipMemFile.h"
#include "LibUnstructXQFx/XqfxExport/XQFxExport.h"
#include "LibUnstructXQFx/XqfxReader/XQDataXQFxInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace xqfxfixture;

namespace {

using PrecompTestReader = FixtureReader;

// Builds fixture P with default options on the first call and hands out the same bytes for the
// rest of the run, so tests that need no special options share one container. Tests that need
// text, protected or oversized blocks call WritePrecomputedFixtureP themselves with their own
// options.
std::vector<unsigned char> const& precompFixtureP()
{
    static std::vector<unsigned char> const bytes = WritePrecomputedFixtureP(PrecomputedFixtureOptions());
    return bytes;
}

using PrecompTestResults = xqfxtest::FeatureResults;

// A cut surface's result with a scalar and a vector result of its own to fill.
struct PrecompCutSurface
{
    // The body runs after the members are built, so both result objects exist when their pointers
    // go into result. The two refs are declared before result and therefore outlive it on
    // destruction; keep that order. A test reads through scalars and vectors whatever the reader
    // wrote through result.
    PrecompCutSurface()
    {
        result.m_scalarResult = scalars.p();
        result.m_vectorResult = vectors.p();
    }
    zrf::ref<XQDataPartScalarResult> scalars{new XQDataPartScalarResult};
    zrf::ref<XQDataPartVectorResult> vectors{new XQDataPartVectorResult};
    XQCutSurfaceResult result;
};

// Sets nothing but the ID, because that is what the reader uses to find a precomputed plane.
// Position, normal and mapped results stay at their defaults, and the geometry comes from the
// container.
XQCutPlaneParameters precompPlaneParams(int id)
{
    XQCutPlaneParameters params;
    params.SetID(id);
    return params;
}

// PARAMS cannot be deduced from the int argument, so callers name it, as in
// precompIsoParams<XQIsoSurfaceParameters>(26). It works for any parameter class that has SetID
// and can be default-constructed and returned by value.
template <class PARAMS>
PARAMS precompIsoParams(int id)
{
    PARAMS params;
    params.SetID(id);
    return params;
}

// The reader's own message of a failure: the last one logged (block reads log their own causes before it).
std::string precompLastMessage(zrf::LogCaptureScope& capture)
{
    // Taking the messages also empties the capture, so the next call sees only what was logged in
    // between. The loops below rely on this to match each message to its own request.
    std::vector<std::string> const messages = xqfxtest::TakeMessages(capture);
    // back() on an empty vector is undefined, so a silent capture gives an empty string, which
    // then fails the comparison with an expected message.
    return messages.empty() ? std::string() : messages.back();
}

// Copies the mapped scalars in index order so that a whole list can be compared in one
// expectation. A null result and a result without mapped scalars both give an empty list; a test
// that must tell them apart checks the pointer itself.
std::vector<double> precompScalars(XQFeatureExtractionResult const* result)
{
    std::vector<double> out;
    if (result && result->m_mapScalarResult)
        for (int i = 0; i < result->m_mapScalarResult->GetNumResults(); ++i) out.push_back(result->m_mapScalarResult->GetValue(i));
    return out;
}

// Flattens the triangle array into plain indices, three to a triangle. A null array gives an empty
// list, just as an array of size zero does.
std::vector<unsigned int> precompIndices(zrf::Array<unsigned int> const* array)
{
    std::vector<unsigned int> out;
    if (array)
        for (size_t i = 0; i < array->size(); ++i) out.push_back((*array)[i]);
    return out;
}

// Lists the IDs in the manager's own order. That order matters to the tests: the position of an ID
// in this list is the index under which GetParameters and GetAttributes return the same plane.
std::vector<int> precompPlaneIDs(XQCutPlaneManager const& manager)
{
    std::vector<int> ids;
    for (int i = 0; i < manager.GetNumPlanes(); ++i) ids.push_back(manager.GetParameters(i)->GetID());
    return ids;
}

} // namespace

// Runs the same expectations on four containers, so neither the ascii nor the protect option may
// change what is registered. Bit 0 of variant selects ascii and bit 1 protect: variant 1 is ascii
// only, 2 protected only, 3 both.
TEST(XQDataXQFxInterfacePrecomputed, CuttingPlanesRegisterCurrentBlocksLegacyItemsAndClipPlanes)
{
    for (int variant = 0; variant < 4; ++variant)
    {
        SCOPED_TRACE(variant);
        PrecomputedFixtureOptions options;
        options.ascii = (variant & 1) != 0;
        options.protect = (variant & 2) != 0;
        // The reader is told about the protection with the same flag the container was written
        // with; the two have to agree in each variant.
        PrecompTestReader reader(WritePrecomputedFixtureP(options), P_CASE1, options.protect);
        ASSERT_TRUE(reader.opened());
        EXPECT_TRUE(reader->HasPrecomputedCuttingPlanes());
        XQCutPlaneManager manager;
        reader->AddPrecomputedCuttingPlanes(&manager);
        // Current blocks of case 1 first (block 3 under its block ID), then legacy items not yet present.
        ASSERT_EQ(precompPlaneIDs(manager), (std::vector<int>{5, 3, 6, 10, 11, 12, 14}));

        // The indices from here on are positions in the ID list just asserted: 0 is plane 5, 1 is
        // plane 3, 3 is plane 10, 4 is plane 11 and 5 is plane 12. The list is checked with
        // ASSERT, so a shorter one ends the test before an index is used.
        XQCutPlaneParameters const* p5 = manager.GetParameters(0);
        XQCutPlaneAttributes const* a5 = manager.GetAttributes(0);
        EXPECT_EQ(p5->GetPos(), XQVector(0, 0, 1));
        EXPECT_EQ(p5->GetNormal(), XQVector(0, 0, 1));
        EXPECT_EQ(p5->GetMapScalarID(), XQResultID(1, -1));
        EXPECT_EQ(p5->GetMapVectorID(), XQResultID(2, -1));
        // The spacing is only meaningful together with the flag on the next line: 0.25 is an
        // absolute length here because the spacing is not relative.
        EXPECT_DOUBLE_EQ(p5->GetGridSpacing(), 0.25);
        EXPECT_FALSE(p5->GetGridSpacingRelative());
        EXPECT_TRUE(p5->GetPrecomputed());
        EXPECT_FALSE(a5->planeSurfaceVisible);
        EXPECT_EQ(a5->surfaceColor, XQByteColor(10, 20, 30));
        EXPECT_FLOAT_EQ(a5->opacity, 0.5f);
        EXPECT_FLOAT_EQ(a5->specularIntensity, 0.25f);
        EXPECT_TRUE(a5->clipping);
        EXPECT_TRUE(a5->gridLinesVisible);
        EXPECT_EQ(a5->drawStyle, XQ_CPDS_SURFACE_OUTLINE_MESH);
        EXPECT_TRUE(a5->showVectors);
        EXPECT_TRUE(a5->showGridVectors);
        // Plane 3 is the block without a plane ID of its own, and its normal along x tells it
        // apart from plane 5, whose normal runs along z.
        EXPECT_EQ(manager.GetParameters(1)->GetNormal(), XQVector(1, 0, 0));

        // Legacy plane 10: its groups, clipping through its associated clip plane, hidden by draw style 5.
        XQCutPlaneParameters const* p10 = manager.GetParameters(3);
        XQCutPlaneAttributes const* a10 = manager.GetAttributes(3);
        EXPECT_EQ(p10->GetMapScalarID(), XQResultID(3, -1));
        EXPECT_EQ(p10->GetMapVectorID(), XQResultID(4, -1));
        EXPECT_DOUBLE_EQ(p10->GetGridSpacing(), 0.5);
        EXPECT_FALSE(p10->GetGridSpacingRelative());
        EXPECT_TRUE(p10->GetPrecomputed());
        EXPECT_TRUE(a10->clipping);
        EXPECT_FALSE(a10->planeSurfaceVisible);
        EXPECT_EQ(a10->surfaceColor, XQByteColor(200, 100, 50));
        EXPECT_FALSE(a10->showVectors);
        // Plane 11: no vector under 13031 false, diffuse colour, clipped by the group lying on it; plane 12,
        // farther on the negative side and under the associated group 50, does not clip.
        EXPECT_EQ(manager.GetParameters(4)->GetMapVectorID().GetResultID(), -1);
        EXPECT_EQ(manager.GetAttributes(4)->surfaceColor, XQByteColor(7, 8, 9));
        EXPECT_TRUE(manager.GetAttributes(4)->clipping);
        EXPECT_EQ(manager.GetParameters(5)->GetPos(), XQVector(0, 0, -5));
        EXPECT_FALSE(manager.GetAttributes(5)->clipping);
        EXPECT_TRUE(manager.GetAttributes(5)->planeSurfaceVisible);
    }
}

// The Has query looks at the container as a whole, while registration and block lookup look at the
// open case. Fixture Q keeps its plane in case 2, so a reader on case 1 reports that planes exist
// and yet registers none and finds no block for ID 5.
TEST(XQDataXQFxInterfacePrecomputed, CuttingPlanesOfAnotherCaseAreCountedButNotRegistered)
{
    PrecompTestReader reader(WritePrecomputedFixtureQ(PrecomputedFixtureOptions()), P_CASE1);
    ASSERT_TRUE(reader.opened());
    EXPECT_TRUE(reader->HasPrecomputedCuttingPlanes());
    EXPECT_FALSE(reader->HasPrecomputedIsosurfaces());
    EXPECT_FALSE(reader->HasPrecomputedIsovolumes());
    XQCutPlaneManager manager;
    reader->AddPrecomputedCuttingPlanes(&manager);
    EXPECT_EQ(manager.GetNumPlanes(), 0);
    XQError error;
    EXPECT_EQ(reader->GetPrecomputedCuttingPlaneBlock(5, &error), nullptr);
    // The second reader opens the same fixture on case 2 and fills the same manager. The list is
    // exactly plane 5, which also shows that the first reader left nothing behind in it.
    PrecompTestReader second(WritePrecomputedFixtureQ(PrecomputedFixtureOptions()), P_CASE2);
    ASSERT_TRUE(second.opened());
    second->AddPrecomputedCuttingPlanes(&manager);
    EXPECT_EQ(precompPlaneIDs(manager), std::vector<int>{5});
}

// Follows one plane through states that differ in what they hold: 1 has values and a grid, 2 has a
// piece without values or grid, 3 has no parts, 4 has an empty piece and 9 does not exist. Success
// with an empty array and failure are different answers, and callers must be able to tell them
// apart.
TEST(XQDataXQFxInterfacePrecomputed, CurrentCutPlaneDeliversPartsAndGrid)
{
    PrecompTestReader reader(precompFixtureP(), P_CASE1);
    ASSERT_TRUE(reader.opened());
    // The lookup takes a plane ID, but GetID on the block returns the block's own ID, so asking
    // for plane 5 gives block 1. For plane 3 the two numbers are the same.
    XQFxPrecomputedCuttingPlaneBlock* block = reader->GetPrecomputedCuttingPlaneBlock(5, nullptr);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->GetID(), 1);
    ASSERT_NE(reader->GetPrecomputedCuttingPlaneBlock(3, nullptr), nullptr);
    EXPECT_EQ(reader->GetPrecomputedCuttingPlaneBlock(3, nullptr)->GetID(), 3);
    // Plane 7 belongs to case 2 only.
    EXPECT_EQ(reader->GetPrecomputedCuttingPlaneBlock(7, nullptr), nullptr);

    // The legacy item of plane 5 names a missing face set: success shows the current block is used.
    PrecompTestResults results;
    XQError error;
    ASSERT_TRUE(reader->GetCutPlane(precompPlaneParams(5), 1, &results.array, &results.grid, nullptr, &error));
    ASSERT_EQ(results.array.GetSize(), 1);
    XQFeatureExtractionResult const* part = results.array[0];
    ASSERT_NE(part->m_vertices.p(), nullptr);
    EXPECT_EQ(part->m_vertices->size(), 4u);
    EXPECT_EQ((*part->m_vertices)[2], zrf::Vec3f(1, 1, 0));
    // The piece has two polygons with 4 + 3 = 7 corners. The quad 0,1,2,3 is split as a fan from
    // its first corner into 0,1,2 and 0,2,3, and the triangle 1,2,3 follows unchanged, which makes
    // nine indices.
    EXPECT_EQ(precompIndices(part->m_triangles.p()), (std::vector<unsigned int>{0, 1, 2, 0, 2, 3, 1, 2, 3}));
    EXPECT_TRUE(part->HasOverrideSurfaceColor());
    EXPECT_EQ(part->GetOverrideSurfaceColor(), XQByteColor(1, 2, 3));
    EXPECT_EQ(part->m_mapScalarResult->GetResultMapping(), XQFEM_RESMAPPING_NODES);
    // Node 2 carries no value and comes back as the undefined marker in its own place, so the list
    // keeps one entry per node and node 3 still reads 4. The vectors treat node 2 the same way.
    EXPECT_EQ(precompScalars(part), (std::vector<double>{1, 2, XQ_UNDEFINED_REAL, 4}));
    ASSERT_NE(part->m_mapVectorResult, nullptr);
    ASSERT_EQ(part->m_mapVectorResult->GetNumVectors(), 4);
    EXPECT_EQ(part->m_mapVectorResult->GetVector(0), XQVector(1, 0, 0));
    EXPECT_EQ(part->m_mapVectorResult->GetVector(2), XQ_UNDEFINED_VECTOR);
    ASSERT_NE(results.grid, nullptr);
    // The grid has 2 * 3 = 6 points, so the point, flag, scalar and vector arrays below are
    // indexed from 0 to 5.
    EXPECT_EQ(results.grid->m_numI, 2);
    EXPECT_EQ(results.grid->m_numJ, 3);
    EXPECT_EQ(results.grid->m_points[3], XQVector(1, 1, 0));
    std::vector<int> flags;
    for (int k = 0; k < 6; ++k) flags.push_back(results.grid->m_pointFlags[k]);
    EXPECT_EQ(flags, (std::vector<int>{1, 0, 1, 1, 0, 1}));
    ASSERT_NE(results.grid->m_scalars, nullptr);
    // Flags and values are independent: point 4 has flag 0 and still holds 2.0, while point 5 has
    // flag 1 and an undefined scalar. Neither can be derived from the other.
    EXPECT_DOUBLE_EQ((*results.grid->m_scalars)[4], 2.0);
    EXPECT_EQ((*results.grid->m_scalars)[5], XQ_UNDEFINED_REAL);
    ASSERT_NE(results.grid->m_vectors, nullptr);
    EXPECT_EQ((*results.grid->m_vectors)[4], XQVector(4, 0, 0));

    // Without grid the caller's grid pointer stays; without parts no results.
    PrecompTestResults noGrid;
    // A made-up address that is only compared and never dereferenced. With a null pointer the test
    // could not tell a grid pointer left alone from one the reader had set to null.
    auto* sentinel = reinterpret_cast<XQCutPlaneGrid*>(&noGrid);
    noGrid.grid = sentinel;
    // EXPECT is used here on purpose of control flow: an ASSERT that failed would leave the
    // function before the made-up pointer is taken out of noGrid again.
    EXPECT_TRUE(reader->GetCutPlane(precompPlaneParams(5), 2, &noGrid.array, &noGrid.grid, nullptr, &error));
    EXPECT_EQ(noGrid.grid, sentinel);
    // The made-up address is cleared before noGrid reaches the end of its scope, so nothing that
    // handles the results' grid afterwards can meet it.
    noGrid.grid = nullptr;
    ASSERT_EQ(noGrid.array.GetSize(), 1);
    // A part that names no fringes and no vectors leaves both pointers null instead of pointing to
    // empty results, so users of a part must check them before reading.
    EXPECT_EQ(noGrid.array[0]->m_mapScalarResult, nullptr);
    EXPECT_EQ(noGrid.array[0]->m_mapVectorResult, nullptr);
    PrecompTestResults none;
    EXPECT_TRUE(reader->GetCutPlane(precompPlaneParams(5), 3, &none.array, &none.grid, nullptr, &error));
    EXPECT_EQ(none.array.GetSize(), 0);

    // An empty piece gives an empty result.
    PrecompTestResults emptyPiece;
    ASSERT_TRUE(reader->GetCutPlane(precompPlaneParams(5), 4, &emptyPiece.array, &emptyPiece.grid, nullptr, &error));
    ASSERT_EQ(emptyPiece.array.GetSize(), 1);
    // An empty piece still counts as a part: the array has one entry whose vertex array exists
    // with size 0. State 3 above, with no parts, gives no entry at all.
    ASSERT_NE(emptyPiece.array[0]->m_vertices.p(), nullptr);
    EXPECT_EQ(emptyPiece.array[0]->m_vertices->size(), 0u);

    // The capture starts after the successful requests, so the exact list comparisons below cover
    // just the failing ones.
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    XQError stateError;
    // Plane 5 also has a legacy item, yet a state unknown to its current block fails with that
    // block's message. Once a current block matches the ID, the legacy item is not tried as a
    // fallback.
    EXPECT_FALSE(reader->GetCutPlane(precompPlaneParams(5), 9, &none.array, &none.grid, nullptr, &stateError));
    EXPECT_EQ(stateError.GetError(), XQError::XQ_ERR_INVALID_FORMAT);
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>{"Cutplane (ID 5) not defined for state ID 9 (DB ID 1)"});
    XQError otherCase;
    // No block of this case and no legacy item: the code tells the caller, but a container without legacy
    // items is normal, so nothing is logged as an error.
    EXPECT_FALSE(reader->GetCutPlane(precompPlaneParams(7), 1, &none.array, &none.grid, nullptr, &otherCase));
    EXPECT_EQ(otherCase.GetError(), XQError::XQ_ERR_INVALID_FORMAT);
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>{});

    // Case 2 has its own plane 5: per-element values taken as stored.
    PrecompTestReader second(precompFixtureP(), P_CASE2);
    ASSERT_TRUE(second.opened());
    PrecompTestResults other;
    ASSERT_TRUE(second->GetCutPlane(precompPlaneParams(5), 1, &other.array, &other.grid, nullptr, &error));
    ASSERT_EQ(other.array.GetSize(), 1);
    // The two stored element values stay two. The legacy plane in the next test behaves
    // differently: there a value per polygon is repeated for each triangle cut from that polygon.
    EXPECT_EQ(other.array[0]->m_mapScalarResult->GetResultMapping(), XQFEM_RESMAPPING_ELEMENT);
    EXPECT_EQ(precompScalars(other.array[0]), (std::vector<double>{10, 20}));
}

// Legacy fringes are stored per polygon or per corner, while the delivered geometry consists of
// triangles. State 1 covers the first kind and state 2 the second, both on a quad followed by a
// triangle.
TEST(XQDataXQFxInterfacePrecomputed, LegacyCutPlaneSpreadsFringesOverTheTriangles)
{
    PrecompTestReader reader(precompFixtureP(), P_CASE1);
    ASSERT_TRUE(reader.opened());
    XQError error;
    PrecompTestResults perPolygon;
    ASSERT_TRUE(reader->GetCutPlane(precompPlaneParams(10), 1, &perPolygon.array, &perPolygon.grid, nullptr, &error));
    ASSERT_EQ(perPolygon.array.GetSize(), 1);
    EXPECT_FALSE(perPolygon.array[0]->HasOverrideSurfaceColor());
    EXPECT_EQ(perPolygon.array[0]->m_mapScalarResult->GetResultMapping(), XQFEM_RESMAPPING_ELEMENT);
    // The stored values are 10 for the quad and 20 for the triangle. The quad becomes two
    // triangles, so its value appears twice: 10, 10, 20, one value per delivered triangle.
    EXPECT_EQ(precompScalars(perPolygon.array[0]), (std::vector<double>{10, 10, 20}));
    ASSERT_NE(perPolygon.grid, nullptr);
    // A grid may come without values of its own: points and flags are there while both value
    // arrays stay null.
    EXPECT_EQ(perPolygon.grid->m_scalars, nullptr);
    EXPECT_EQ(perPolygon.grid->m_vectors, nullptr);
    EXPECT_EQ(perPolygon.grid->m_pointFlags[2], 1);

    PrecompTestResults perCorner;
    // Calls the legacy path directly, without the search for a current block that GetCutPlane
    // makes first. Both ways must take the same parameters and fill the same results.
    ASSERT_TRUE(reader->GetLegacyCutPlane(precompPlaneParams(10), 2, &perCorner.array, &perCorner.grid, nullptr, &error));
    ASSERT_EQ(perCorner.array.GetSize(), 1);
    XQFeatureExtractionResult const* part = perCorner.array[0];
    // The seven corner values 0 to 6 are spread along the fan: the quad's corners 0,1,2,3 give
    // 0,1,2 and 0,2,3, and the triangle's corners give 4,5,6. Corner 0 and corner 2 of the quad
    // are therefore repeated, and the list has three values per triangle.
    EXPECT_EQ(precompScalars(part), (std::vector<double>{0, 1, 2, 0, 2, 3, 4, 5, 6}));
    ASSERT_NE(part->m_triangleSourceElements.p(), nullptr);
    // The array of source elements is present but empty, so its size must not be taken as the
    // number of triangles.
    EXPECT_EQ(part->m_triangleSourceElements->size(), 0u);
    ASSERT_NE(part->m_mapVectorResult, nullptr);
    EXPECT_EQ(part->m_mapVectorResult->GetNumVectors(), 4);
    EXPECT_EQ(perCorner.grid, nullptr);
}

// Each state of the fixture carries one fault, and each is requested from six items: a current and
// a legacy one for planes, isosurfaces and isovolumes. The log text follows one pattern per fault,
// but the error code depends on the item's kind and on whether it is legacy.
TEST(XQDataXQFxInterfacePrecomputed, FailuresOfPlanesIsosurfacesAndIsovolumesCarryTheirCodes)
{
    PrecompTestReader reader(precompFixtureP(), P_CASE1);
    ASSERT_TRUE(reader.opened());
    int const R = XQError::XQ_ERR_READ;
    int const F = XQError::XQ_ERR_INVALID_FORMAT;
    struct Case
    {
        int state;
        // The expected error code for each route; the two iso columns serve isosurfaces and
        // isovolumes alike. A 0 means that the fault does not concern that kind of item, and the
        // pair is skipped.
        int currentPlane, legacyPlane, currentIso, legacyIso;
        char const* message; // "%N": the noun, "%I": the item ID
    };
    // The codes do not follow a single rule and have to be kept cell by cell. Unreadable nodes,
    // for example, give a read error on three routes but a format error for legacy planes, and
    // missing vectors give a format error everywhere except for legacy isosurfaces and isovolumes.
    Case const cases[] = {
        {P_FAULT_IFS_MISSING, F, F, F, F, "Could not find IFS block (block ID 998) for %N (ID %I) (DB ID 1)"},
        {P_FAULT_NODES_MISSING, F, F, F, F, "Could not find node block (block ID 998) for %N (ID %I) (DB ID 1)"},
        {P_FAULT_FRINGES_MISSING, F, F, F, F, "Could not find fringes scalar result values block (block ID 998) for %N (ID %I) (DB ID 1)"},
        {P_FAULT_VECTORS_MISSING, F, F, F, R, "Could not find vector result values block (block ID 998) for %N (ID %I) (DB ID 1)"},
        {P_FAULT_NODES_UNREADABLE, R, F, R, R, "Error reading block (DB ID 1)"},
        {P_FAULT_FRINGES_UNREADABLE, R, R, R, F, "Error reading block (DB ID 1)"},
        {P_FAULT_VECTORS_UNREADABLE, R, R, R, R, "Error reading block (DB ID 1)"},
        {P_FAULT_NODES_OUTSIDE, F, F, F, F, "IFS block (block ID 101) refers to nodes outside node block (block ID 100) (DB ID 1)"},
        // Isosurface and isovolume fringes are per node unless they say per element: only planes keep their own.
        {P_FAULT_FRINGES_MAPPING_UNKNOWN, F, F, 0, 0, "Unknown fringes result mapping of %N (ID %I) (DB ID 1)"},
        {P_FAULT_GRID_NODES_MISSING, F, F, 0, 0, "Could not find node block (block ID 998) for cutplane (ID %I) regular grid. (DB ID 1)"},
        {P_FAULT_GRID_FLAGS_MISSING, F, F, 0, 0, "Could not find result values block (block ID 998) for cutplane (ID %I) regular grid. (DB ID 1)"},
        {P_FAULT_GRID_SCALARS_MISSING, F, F, 0, 0, "Could not find scalar result values block (block ID 998) for cutplane (ID %I) regular grid. (DB ID 1)"},
        {P_FAULT_GRID_VECTORS_MISSING, F, F, 0, 0, "Could not find vector result values block (block ID 998) for cutplane (ID %I) regular grid. (DB ID 1)"},
        {P_FAULT_GRID_SIZE, F, F, 0, 0, "Illegal regular grid size for cutplane (ID %I) (DB ID 1)"},
        {P_FAULT_GRID_SCALAR_COUNT, F, F, 0, 0, "Illegal regular grid size for cutplane (ID %I) (DB ID 1)"},
        {P_FAULT_GRID_NODES_UNREADABLE, R, R, 0, 0, "Error reading block (DB ID 1)"},
        {P_FAULT_GRID_FLAGS_UNREADABLE, R, F, 0, 0, "Error reading block (DB ID 1)"},
    };
    struct Item
    {
        char const* noun;
        int id;
        bool legacy;
    };
    // Each ID must exist in case 1 with all the fault states that apply to it. The nouns are
    // pasted into the expected messages, so they must match the reader's wording exactly, and the
    // first one also selects the plane columns.
    Item const items[] = {{"cutplane", 6, false}, {"cutplane", 14, true}, {"iso surface", 26, false},
                          {"iso surface", 27, true}, {"iso volume", 36, false}, {"iso volume", 37, true}};
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    for (Item const& item : items)
    {
        bool const plane = std::string(item.noun) == "cutplane";
        for (Case const& c : cases)
        {
            int const expected = plane ? (item.legacy ? c.legacyPlane : c.currentPlane) : (item.legacy ? c.legacyIso : c.currentIso);
            if (expected == 0) continue;
            SCOPED_TRACE(std::string(item.noun) + " " + std::to_string(item.id) + " state " + std::to_string(c.state));
            // Results and error are new for each pair, so neither a code nor a grid left from an
            // earlier request can satisfy the checks below.
            PrecompTestResults results;
            XQError error;
            bool ok = false;
            if (plane)
                ok = reader->GetCutPlane(precompPlaneParams(item.id), c.state, &results.array, &results.grid, nullptr, &error);
            else if (std::string(item.noun) == "iso surface")
                ok = reader->GetIsoSurface(precompIsoParams<XQIsoSurfaceParameters>(item.id), c.state, &results.array, nullptr, &error);
            else
                ok = reader->GetIsoVolume(precompIsoParams<XQIsoVolumeParameters>(item.id), c.state, &results.array, nullptr, &error);
            EXPECT_FALSE(ok);
            EXPECT_EQ(error.GetError(), expected);
            // A failed request must not hand out a grid, even when the fault lies in the last grid
            // block to be looked up, such as its vectors. Isosurfaces and isovolumes never receive
            // the pointer, so for them it simply stays null.
            EXPECT_EQ(results.grid, nullptr);
            std::string message = c.message;
            // Both placeholders are optional, because messages such as the one for an unreadable
            // block name no item. For isosurface 26 the text "for %N (ID %I)" becomes "for iso
            // surface (ID 26)".
            if (size_t const n = message.find("%N"); n != std::string::npos) message.replace(n, 2, item.noun);
            if (size_t const i = message.find("%I"); i != std::string::npos) message.replace(i, 2, std::to_string(item.id));
            EXPECT_EQ(precompLastMessage(capture), message);
        }
    }
}

// Cut surfaces differ from the other kinds: the reader delivers no geometry here but fills value
// objects that the caller supplies. The test reads them through its own refs, so it would notice
// if the reader put new objects in their place.
TEST(XQDataXQFxInterfacePrecomputed, CutSurfaceValues)
{
    PrecompTestReader reader(precompFixtureP(), P_CASE1);
    ASSERT_TRUE(reader.opened());
    XQCutSurfaceParameters params;
    params.SetID(40);
    PrecompCutSurface cut;
    zrf::ref<XQDataPartScalarResult> const& scalars = cut.scalars;
    zrf::ref<XQDataPartVectorResult> const& vectors = cut.vectors;
    XQError error;
    ASSERT_TRUE(reader->GetCutSurface(params, 1, &cut.result, nullptr, &error));
    EXPECT_EQ(scalars->GetResultMapping(), XQFEM_RESMAPPING_NODES);
    ASSERT_EQ(scalars->GetNumResults(), 4);
    EXPECT_EQ(scalars->GetValue(2), XQ_UNDEFINED_REAL);
    EXPECT_DOUBLE_EQ(scalars->GetValue(3), 4.0);
    ASSERT_EQ(vectors->GetNumVectors(), 4);
    EXPECT_EQ(vectors->GetVector(2), XQ_UNDEFINED_VECTOR);
    // A part naming no blocks leaves the result as it is.
    ASSERT_TRUE(reader->GetCutSurface(params, 2, &cut.result, nullptr, &error));
    EXPECT_EQ(scalars->GetNumResults(), 4);

    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    struct Case
    {
        int id;
        int state;
        int code;
        char const* message;
    };
    // An unreadable block gives a format error here, where the current planes and isosurfaces
    // report a read error. The first row is the only one with the code for inconsistent data: a
    // cut surface may have one part per state, not several. ID 41 has no entry at all.
    Case const cases[] = {
        {40, 3, XQError::XQ_ERR_INCONSISTENT_DATA, "Cutsurface (ID 40) has more than one part (DB ID 1)"},
        {40, 4, XQError::XQ_ERR_INVALID_FORMAT, "Could not find fringes scalar result values block (block ID 998) for cut surface (ID 40) (DB ID 1)"},
        {40, 5, XQError::XQ_ERR_INVALID_FORMAT, "Could not find vector result values block (block ID 998) for cut surface (ID 40) (DB ID 1)"},
        {40, 6, XQError::XQ_ERR_INVALID_FORMAT, "Error reading block (DB ID 1)"},
        {40, 7, XQError::XQ_ERR_INVALID_FORMAT, "Cutsurface (ID 40) not defined for state ID 7 (DB ID 1)"},
        {41, 1, XQError::XQ_ERR_INVALID_FORMAT, "Could not find the block in the XQFx file"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.message);
        params.SetID(c.id);
        XQError failure;
        EXPECT_FALSE(reader->GetCutSurface(params, c.state, &cut.result, nullptr, &failure));
        EXPECT_EQ(failure.GetError(), c.code);
        EXPECT_EQ(precompLastMessage(capture), c.message);
    }
}

TEST(XQDataXQFxInterfacePrecomputed, ValuesOfMoreItemsThanTheirPieceOrGridAreRefusedBeforeTheyAreRead)
{
    // Fixture P with one values block written with 300,000 items (1.2 or 3.6 MB of zeros, a few KB deflated),
    // which its XML declares, where the piece it colours has 4 nodes, 2 polygons and 7 corners and the grid 6
    // points: the request is refused with the block's reason before any value is read (nothing near the size of
    // the values is allocated), and another state that does not use the block still reads.
    constexpr int kItems = 300000;
    using Request = bool (*)(FixtureReader&, int state, XQError*);
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // Request. Each keeps its results local, so they are released on return and only the error
    // reaches the loop.
    auto const plane = [](FixtureReader& reader, int state, XQError* error) {
        PrecompTestResults results;
        return reader->GetCutPlane(precompPlaneParams(5), state, &results.array, &results.grid, nullptr, error);
    };
    // Plane 10 is reached through the legacy path. Its state 2 uses the per-corner fringes and its
    // state 1 does not, so the good and the bad state are swapped compared with the other
    // requests.
    auto const legacyPlane = [](FixtureReader& reader, int state, XQError* error) {
        PrecompTestResults results;
        return reader->GetCutPlane(precompPlaneParams(10), state, &results.array, &results.grid, nullptr, error);
    };
    auto const isosurface = [](FixtureReader& reader, int state, XQError* error) {
        PrecompTestResults results;
        return reader->GetIsoSurface(precompIsoParams<XQIsoSurfaceParameters>(20), state, &results.array, nullptr, error);
    };
    auto const cutSurface = [](FixtureReader& reader, int state, XQError* error) {
        XQCutSurfaceParameters params;
        params.SetID(40);
        PrecompCutSurface cut;
        return reader->GetCutSurface(params, state, &cut.result, nullptr, error);
    };
    struct Case
    {
        int block;
        int caseID;
        Request request;
        int state;
        int goodState; // -1: none to try
        int code;
        char const* reason;
    };
    constexpr int READ = XQError::XQ_ERR_READ;
    // The number in brackets is the largest count the values could belong to: 4 nodes, 2 polygons
    // or 7 corners give 7 for a piece, and a grid of 2 * 3 points gives 6. The fourth row opens
    // case 2, and has no second state to try.
    Case const cases[] = {
        {100, P_CASE1, plane, 1, 2, READ, "Result values block (block ID 100) lists 300000 items, more than block 100 holds (7)"},
        {103, P_CASE1, plane, 1, 2, READ, "Result values block (block ID 103) lists 300000 items, more than block 100 holds (7)"},
        {110, P_CASE1, plane, 1, 2, READ, "Result values block (block ID 110) lists 300000 items, more than block 110 holds (6)"},
        {101, P_CASE2, plane, 1, -1, READ, "Result values block (block ID 101) lists 300000 items, more than block 100 holds (7)"},
        {102, P_CASE1, legacyPlane, 2, 1, READ, "Result values block (block ID 102) lists 300000 items, more than block 100 holds (7)"},
        {100, P_CASE1, isosurface, 1, 2, READ, "Result values block (block ID 100) lists 300000 items, more than block 100 holds (7)"},
        {103, P_CASE1, cutSurface, 1, 2, XQError::XQ_ERR_INVALID_FORMAT, "Result values block (block ID 103) lists 300000 items, more than block 100 holds (7)"},
    };
    for (Case const& c : cases)
    {
        SCOPED_TRACE(c.reason);
        PrecomputedFixtureOptions options;
        // Only the chosen block is enlarged. All others keep their normal size, which is why a
        // state that does not use it must still be readable.
        options.inflatedValuesBlock = c.block;
        options.inflatedItems = kItems;
        FixtureReader reader(WritePrecomputedFixtureP(options), c.caseID);
        ASSERT_TRUE(reader.opened());
        zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
        XQError error;
        size_t largest = 0;
        {
            // The counter lives in its own scope around the request, so opening the container
            // before it and collecting messages after it do not count. Its result has to be copied
            // out before the scope ends.
            xqfxtest::LargestAllocation allocations;
            EXPECT_FALSE(c.request(reader, c.state, &error));
            largest = allocations.Bytes();
        }
        EXPECT_EQ(error.GetError(), c.code);
        std::vector<std::string> const messages = xqfxtest::TakeMessages(capture);
        // The block's reason is searched for anywhere in the log, because the reader may log its
        // own message after it. The comparison is by text, between std::string and the literal.
        EXPECT_NE(std::find(messages.begin(), messages.end(), c.reason), messages.end());
        // The limit is 524,288 bytes. The smallest enlarged block would need 300,000 * 4 =
        // 1,200,000 bytes, so reading its values into one buffer would exceed the limit clearly.
        EXPECT_LT(largest, size_t(1) << 19);
        XQError good;
        if (c.goodState >= 0) EXPECT_TRUE(c.request(reader, c.goodState, &good));
    }
}

// The first three IDs come from current blocks and the last four from legacy items, each group in
// its own order. Block 2 registers under its block ID, as plane 3 does among the planes.
TEST(XQDataXQFxInterfacePrecomputed, IsosurfacesRegisterCurrentBlocksAndLegacySettings)
{
    PrecompTestReader reader(precompFixtureP(), P_CASE1);
    ASSERT_TRUE(reader.opened());
    EXPECT_TRUE(reader->HasPrecomputedIsosurfaces());
    XQIsoSurfaceManager manager;
    reader->AddPrecomputedIsosurfaces(&manager);
    std::vector<int> ids;
    for (int i = 0; i < manager.GetNumSurfaces(); ++i) ids.push_back(manager.GetParameters(i)->GetID());
    ASSERT_EQ(ids, (std::vector<int>{20, 2, 26, 21, 22, 23, 27}));

    XQIsoSurfaceParameters const* p20 = manager.GetParameters(0);
    XQIsoSurfaceAttributes const* a20 = manager.GetAttributes(0);
    EXPECT_DOUBLE_EQ(p20->GetIsoScalarValue(), 2.5);
    EXPECT_EQ(p20->GetIsoScalarID(), XQResultID(1, -1));
    EXPECT_EQ(p20->GetMapScalarID(), XQResultID(2, -1));
    EXPECT_EQ(p20->GetMapVectorID(), XQResultID(3, -1));
    EXPECT_TRUE(p20->GetPrecomputed());
    EXPECT_FALSE(a20->surfaceGeometryVisible);
    EXPECT_EQ(a20->color, XQByteColor(40, 50, 60));
    EXPECT_FLOAT_EQ(a20->opacity, 0.75f);
    EXPECT_FLOAT_EQ(a20->specularIntensity, 0.125f);
    EXPECT_EQ(a20->drawStyle, XQ_CPDS_SURFACE_MESH);

    // 21: grey under 16038 without mapped scalar whatever 16056 says, hidden by 16001 false.
    EXPECT_DOUBLE_EQ(manager.GetParameters(3)->GetIsoScalarValue(), 0.75);
    EXPECT_EQ(manager.GetAttributes(3)->color, XQByteColor(150, 150, 150));
    EXPECT_FALSE(manager.GetAttributes(3)->surfaceGeometryVisible);
    EXPECT_TRUE(manager.GetParameters(3)->GetPrecomputed());
    // 22: 14004 replaces 14003; no part attributes: visible and white.
    EXPECT_EQ(manager.GetParameters(4)->GetMapScalarID(), XQResultID(4, -1));
    EXPECT_EQ(manager.GetParameters(4)->GetMapVectorID(), XQResultID(5, -1));
    EXPECT_TRUE(manager.GetAttributes(4)->surfaceGeometryVisible);
    EXPECT_EQ(manager.GetAttributes(4)->color, XQByteColor(255, 255, 255));
    // 23: 14003 alone maps the iso result; draw style 7 hides it although 16001 is true.
    EXPECT_EQ(manager.GetParameters(5)->GetMapScalarID(), XQResultID(2, 1));
    EXPECT_DOUBLE_EQ(manager.GetParameters(5)->GetIsoScalarValue(), 1.5);
    EXPECT_FALSE(manager.GetAttributes(5)->surfaceGeometryVisible);
}

// Two passes are enough here: the second combines protection with ascii, so both the texture
// entries and the blocks are read in each form at least once.
TEST(XQDataXQFxInterfacePrecomputed, IsovolumesRegisterWithTexturesAndLegacySettings)
{
    for (bool protect : {false, true})
    {
        SCOPED_TRACE(protect);
        PrecomputedFixtureOptions options;
        options.protect = protect;
        // Tied to protect on purpose of the pairing above: the loop has no pass with only one of
        // the two options set.
        options.ascii = protect;
        PrecompTestReader reader(WritePrecomputedFixtureP(options), P_CASE1, protect);
        ASSERT_TRUE(reader.opened());
        EXPECT_TRUE(reader->HasPrecomputedIsovolumes());
        XQIsoVolumeManager manager;
        zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
        reader->AddPrecomputedIsovolumes(&manager);
        // The missing texture is logged; that isovolume, those after it and the legacy items are registered.
        EXPECT_EQ(precompLastMessage(capture), "Error reading texture 'Case001\\Textures\\PartTexture_missing.jpg'");
        std::vector<int> ids;
        for (int i = 0; i < manager.GetNumVolumes(); ++i) ids.push_back(manager.GetParameters(i)->GetID());
        // Isovolume 36 is current and therefore comes before the legacy items 34 and 37, although
        // its ID is higher. Index 5 used below is thus isovolume 34.
        ASSERT_EQ(ids, (std::vector<int>{30, 31, 32, 33, 36, 34, 37}));

        XQIsoVolumeParameters const* p30 = manager.GetParameters(0);
        XQIsoVolumeAttributes const* a30 = manager.GetAttributes(0);
        EXPECT_DOUBLE_EQ(p30->GetMinIsoScalarValue(), 1.0);
        EXPECT_DOUBLE_EQ(p30->GetMaxIsoScalarValue(), 2.0);
        EXPECT_TRUE(p30->GetPrecomputed());
        EXPECT_EQ(a30->drawStyle, XQ_CPDS_OUTLINE);
        ASSERT_NE(a30->GetTextureImage(), nullptr);
        EXPECT_EQ(a30->GetTextureImage()->GetName(), XQString(L"wood"));
        // The test images have different widths, 2 for "wood" and 4 for "stone", so the width
        // shows which entry was actually decoded.
        EXPECT_EQ(a30->GetTextureImage()->GetSize().width, 2);
        EXPECT_TRUE(a30->GetEnvironmentMapping());
        // Only a ".jpg" entry exists for "stone".
        ASSERT_NE(manager.GetAttributes(1)->GetTextureImage(), nullptr);
        EXPECT_EQ(manager.GetAttributes(1)->GetTextureImage()->GetSize().width, 4);
        EXPECT_FALSE(manager.GetAttributes(1)->GetEnvironmentMapping());
        // Isovolumes 32 and 33 are registered with a null image. Code that draws an isovolume must
        // accept that, since a texture that cannot be read does not stop the registration.
        EXPECT_EQ(manager.GetAttributes(2)->GetTextureImage(), nullptr);
        EXPECT_EQ(manager.GetAttributes(3)->GetTextureImage(), nullptr);

        XQIsoVolumeParameters const* p34 = manager.GetParameters(5);
        XQIsoVolumeAttributes const* a34 = manager.GetAttributes(5);
        EXPECT_DOUBLE_EQ(p34->GetMinIsoScalarValue(), 0.5);
        EXPECT_DOUBLE_EQ(p34->GetMaxIsoScalarValue(), 2.5);
        EXPECT_EQ(p34->GetMapScalarID(), XQResultID(1, -1));
        EXPECT_EQ(p34->GetMapVectorID(), XQResultID(2, -1));
        EXPECT_TRUE(p34->GetPrecomputed());
        EXPECT_EQ(a34->color, XQByteColor(11, 12, 13));
        EXPECT_FALSE(a34->volumeGeometryVisible);
    }
}

// A texture name that no entry's name can hold is dropped where the block reads it: the isovolume registers
// untextured, and no entry name is built of it.
TEST(XQDataXQFxInterfacePrecomputed, ATextureNameNoEntryNameCanHoldLeavesTheIsovolumeUntextured)
{
    // Starts from a valid container and replaces a single attribute value in it, so the overlong
    // name is the only thing that differs from a container that reads normally.
    std::vector<unsigned char> const written = WriteEveryKindFixture(FixtureOptions());
    std::vector<xqfxtest::SweepField> textureName;
    for (xqfxtest::SweepField const& field : xqfxtest::SweepFields(written))
        if (field.attribute == "TextureName") textureName.push_back(field);
    // Exactly one field may match. With none the container would stay unchanged, and with several
    // the single message expected below would no longer fit.
    ASSERT_EQ(textureName.size(), 1u);
    // The replacement text is 1 << 20 = 1,048,576 characters long, the same number that the
    // expected message gives in bytes.
    PrecompTestReader reader(xqfxtest::SweepContainer(written, textureName, xqfxtest::SweepText(size_t(1) << 20, 1)), A_CASE_ID);
    ASSERT_TRUE(reader.opened());
    XQIsoVolumeManager manager;
    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    reader->AddPrecomputedIsovolumes(&manager);
    std::vector<std::string> const messages = xqfxtest::TakeMessages(capture);
    // One message only: the dropped name must not lead to a second one about a texture that could
    // not be read.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages.front(), "The entry named by TextureName of <PrecomputedIsovolume> (1048576 bytes) is longer than any entry's name can be");
    ASSERT_GE(manager.GetNumVolumes(), 1);
    EXPECT_EQ(manager.GetParameters(0)->GetID(), 30);
    EXPECT_EQ(manager.GetAttributes(0)->GetTextureImage(), nullptr);
}

TEST(XQDataXQFxInterfacePrecomputed, IsosurfaceAndIsovolumeGeometry)
{
    PrecompTestReader reader(precompFixtureP(), P_CASE1);
    ASSERT_TRUE(reader.opened());
    XQError error;
    ASSERT_NE(reader->GetPrecomputedIsosurfaceBlock(2, &error), nullptr);
    EXPECT_EQ(reader->GetPrecomputedIsosurfaceBlock(2, &error)->GetID(), 2);
    // Surface 20 is found by its own ID and surface 2 by its block ID; from there on both must
    // deliver the same kind of geometry and values.
    for (int id : {20, 2})
    {
        SCOPED_TRACE(id);
        PrecompTestResults results;
        ASSERT_TRUE(reader->GetIsoSurface(precompIsoParams<XQIsoSurfaceParameters>(id), 1, &results.array, nullptr, &error));
        ASSERT_EQ(results.array.GetSize(), 1);
        // The part's element mapping is kept, its values as they are.
        EXPECT_EQ(results.array[0]->m_mapScalarResult->GetResultMapping(), XQFEM_RESMAPPING_ELEMENT);
        // There are four values although the mapping is per element and the nine indices below
        // make three triangles. The reader neither spreads nor trims them to fit, so the number of
        // values must not be used as the number of triangles.
        EXPECT_EQ(precompScalars(results.array[0]), (std::vector<double>{1, 2, XQ_UNDEFINED_REAL, 4}));
        EXPECT_FALSE(results.array[0]->HasOverrideSurfaceColor());
        EXPECT_EQ(precompIndices(results.array[0]->m_triangles.p()).size(), 9u);
        PrecompTestResults empty;
        // A state without parts is a success with no entries, unlike the undefined state 5 further
        // down, which fails.
        EXPECT_TRUE(reader->GetIsoSurface(precompIsoParams<XQIsoSurfaceParameters>(id), 2, &empty.array, nullptr, &error));
        EXPECT_EQ(empty.array.GetSize(), 0);
    }
    PrecompTestResults legacy;
    ASSERT_TRUE(reader->GetIsoSurface(precompIsoParams<XQIsoSurfaceParameters>(21), 1, &legacy.array, nullptr, &error));
    ASSERT_EQ(legacy.array.GetSize(), 1);
    EXPECT_EQ(legacy.array[0]->m_mapVectorResult->GetNumVectors(), 4);
    PrecompTestResults volume;
    ASSERT_TRUE(reader->GetIsoVolume(precompIsoParams<XQIsoVolumeParameters>(30), 1, &volume.array, nullptr, &error));
    EXPECT_EQ(volume.array.GetSize(), 1);
    PrecompTestResults legacyVolume;
    // Isovolume 34 exists only as a legacy item, so this request covers the fallback for volumes
    // as the one for surface 21 does for isosurfaces.
    ASSERT_TRUE(reader->GetIsoVolume(precompIsoParams<XQIsoVolumeParameters>(34), 1, &legacyVolume.array, nullptr, &error));
    EXPECT_EQ(legacyVolume.array.GetSize(), 1);

    zrf::LogCaptureScope capture("orv.zrf.unstruct.xqfx");
    XQError failure;
    EXPECT_FALSE(reader->GetIsoSurface(precompIsoParams<XQIsoSurfaceParameters>(20), 5, &legacy.array, nullptr, &failure));
    EXPECT_EQ(failure.GetError(), XQError::XQ_ERR_INVALID_FORMAT);
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>{"Iso surface (ID 20) not defined for state ID 5 (DB ID 1)"});
    EXPECT_FALSE(reader->GetIsoVolume(precompIsoParams<XQIsoVolumeParameters>(30), 5, &legacy.array, nullptr, &failure));
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>{"Iso volume (ID 30) not defined for state ID 5 (DB ID 1)"});
    // Neither a block nor a legacy item: code 8 for the caller, no error in the log.
    XQError absentVolume;
    // A new error object for each absent item, so the code checked can only come from that request
    // and not from the failures above.
    EXPECT_FALSE(reader->GetIsoVolume(precompIsoParams<XQIsoVolumeParameters>(99), 1, &legacy.array, nullptr, &absentVolume));
    EXPECT_EQ(absentVolume.GetError(), XQError::XQ_ERR_INVALID_FORMAT);
    XQError absentSurface;
    EXPECT_FALSE(reader->GetIsoSurface(precompIsoParams<XQIsoSurfaceParameters>(99), 1, &legacy.array, nullptr, &absentSurface));
    EXPECT_EQ(absentSurface.GetError(), XQError::XQ_ERR_INVALID_FORMAT);
    EXPECT_EQ(xqfxtest::TakeMessages(capture), std::vector<std::string>{});
    // Isosurface 20 of case 2 has no states: not the block of case 1.
    PrecompTestReader second(precompFixtureP(), P_CASE2);
    ASSERT_TRUE(second.opened());
    // Both cases have an isosurface 20. The reader on case 2 must return block 3, which shows that
    // the case is part of the lookup and not just the ID.
    EXPECT_EQ(second->GetPrecomputedIsosurfaceBlock(20, &error)->GetID(), 3);
}

// The third argument picks the extension, ".raw" for true and ".jpg" for false; folder and prefix
// are the same for both. The separator is a backslash, as in the entry name the reader logs for
// its missing texture, so exporter and reader have to keep to one pattern.
TEST(XQDataXQFxInterfacePrecomputed, TextureEntryNames)
{
    EXPECT_EQ(XQFxExport::GetTextureFileName(XQString(L"Steel"), XQString(L"Case002"), true), XQString(L"Case002\\Textures\\PartTexture_Steel.raw"));
    EXPECT_EQ(XQFxExport::GetTextureFileName(XQString(L"Steel"), XQString(L"Case002"), false), XQString(L"Case002\\Textures\\PartTexture_Steel.jpg"));
}
