/*
 * Builds complete test databases in memory and returns them as bytes. Plain structs describe
 * parts, grids and states; helpers turn them into blocks, and the fixture functions at the end run
 * these helpers in order and stop at the first that fails. The blocks refer to each other by ID
 * alone, so the numbers used for the mesh and its values must agree with those in the parts and
 * grids. Fixtures P and Q share one mesh and one set of cases, while the every-kind fixture adds
 * blocks of its own to fixture A.
 */
#include "LibUnstructXQFx/Tests/XQFxPrecomputedFixtures.h"

#include "LibIo/zrfXmlDocument.h"
#include "LibIo/zrfXmlElement.h"
#include "LibUnstructGrid/Base/XQByteColor.h"
#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQRGBImage.h"
#include "LibUnstructGrid/Base/XQUbyteArray.h"
#include "LibUnstructGrid/Base/XQVectorFloatArray.h"
#include "LibUnstructXQFx/Tests/XQFxReaderFixtures.h"
#include "LibUnstructXQFx/Tests/XQFxTestDatabaseWriter.h"
#include "LibUnstructXQFx/Xqfx/XQFxAccess.h"
#include "LibUnstructXQFx/Xqfx/XQFxIndexedFaceSetBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxNamespace.h"
#include "LibUnstructXQFx/Xqfx/XQFxNodeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedCuttingPlaneBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsosurfaceBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedIsovolumeBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxPrecomputedItemBlock.h"
#include "LibUnstructXQFx/Xqfx/XQFxResultValuesBlock.h"

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace xqfxfixture {

namespace {

// Block references of one part.
struct PrecompPart
{
    // By default a part uses face set 100 and node block 100, the mesh written by
    // precompMeshAndValues(). A fixture without that mesh must replace both.
    int ifs = 100;
    int nodes = 100;
    // -1 means that the part names no such block, which differs from naming a block that does not
    // exist.
    int fringes = -1;
    XQFEMResultMappingType mapping = XQFEM_RESMAPPING_NODES;
    int vectors = -1;
    XQByteColor color = XQByteColor(255, 255, 255);
};

// The regular grid of a cutting-plane state.
struct PrecompGrid
{
    // A state whose grid keeps these -1 values has no grid.
    int nodes = -1;
    int numI = -1;
    int numJ = -1;
    int flags = -1;
    int scalars = -1;
    int vectors = -1;
};

// One state: its parts and grid.
struct PrecompState
{
    int id = -1;
    std::vector<PrecompPart> parts;
    PrecompGrid grid;
};

// Describes the 2 x 3 grid whose six nodes are in node block 110. The flags are in results block
// 110, which is a separate block, since nodes and results have their own IDs. Without values, only
// nodes and flags are named.
PrecompGrid precompFullGrid(bool withValues)
{
    PrecompGrid grid;
    grid.nodes = 110;
    grid.numI = 2;
    grid.numJ = 3;
    grid.flags = 110;
    grid.scalars = withValues ? 111 : -1;
    grid.vectors = withValues ? 112 : -1;
    return grid;
}

// Sets the results of a part and leaves its mesh at the default blocks 100.
PrecompPart precompPiece(int fringes, XQFEMResultMappingType mapping, int vectors)
{
    PrecompPart part;
    part.fringes = fringes;
    part.mapping = mapping;
    part.vectors = vectors;
    return part;
}

// The fault states (grid states only with grids).
std::vector<PrecompState> precompFaultStates(bool grids)
{
    // Each state starts from a valid part or grid and has one thing broken, so that a failure can
    // be traced to that fault. The state ID is the fault's own constant.
    std::vector<PrecompState> states;
    // The part is taken by value and copied into the state, so the caller can go on changing its
    // variable.
    auto add = [&](int id, PrecompPart part) {
        PrecompState state;
        state.id = id;
        state.parts.push_back(part);
        states.push_back(state);
    };
    PrecompPart part = precompPiece(100, XQFEM_RESMAPPING_NODES, 103);
    part.ifs = P_MISSING_BLOCK;
    add(P_FAULT_IFS_MISSING, part);
    // Built afresh, because the broken face set ID of the previous state would otherwise stay in
    // the part.
    part = precompPiece(100, XQFEM_RESMAPPING_NODES, 103);
    part.nodes = P_MISSING_BLOCK;
    add(P_FAULT_NODES_MISSING, part);
    add(P_FAULT_FRINGES_MISSING, precompPiece(P_MISSING_BLOCK, XQFEM_RESMAPPING_NODES, 103));
    add(P_FAULT_VECTORS_MISSING, precompPiece(100, XQFEM_RESMAPPING_NODES, P_MISSING_BLOCK));
    part = precompPiece(100, XQFEM_RESMAPPING_NODES, 103);
    part.nodes = P_UNREADABLE_BLOCK;
    add(P_FAULT_NODES_UNREADABLE, part);
    add(P_FAULT_FRINGES_UNREADABLE, precompPiece(P_UNREADABLE_BLOCK, XQFEM_RESMAPPING_NODES, 103));
    add(P_FAULT_VECTORS_UNREADABLE, precompPiece(100, XQFEM_RESMAPPING_NODES, P_UNREADABLE_BLOCK));
    // Face set 101 has a corner that refers to node 7, while node block 100 holds only nodes 0 to
    // 3. The part has no results, so the node index is the only thing wrong.
    part = precompPiece(-1, XQFEM_RESMAPPING_NODES, -1);
    part.ifs = 101;
    add(P_FAULT_NODES_OUTSIDE, part);
    // The fringes block itself exists here; only its mapping is unknown.
    add(P_FAULT_FRINGES_MAPPING_UNKNOWN, precompPiece(100, XQFEM_RESMAPPING_UNKNOWN, 103));
    // Isosurfaces and isovolumes pass false, as their states hold parts only.
    if (!grids)
    {
        return states;
    }
    // Grid faults sit in states without parts, so nothing but the grid can cause the failure.
    auto addGrid = [&](int id, PrecompGrid grid) {
        PrecompState state;
        state.id = id;
        state.grid = grid;
        states.push_back(state);
    };
    PrecompGrid grid = precompFullGrid(true);
    grid.nodes = P_MISSING_BLOCK;
    addGrid(P_FAULT_GRID_NODES_MISSING, grid);
    // Scalars and vectors are left out here, which leaves the flags as the only values the grid
    // refers to.
    grid = precompFullGrid(false);
    grid.flags = P_MISSING_BLOCK;
    addGrid(P_FAULT_GRID_FLAGS_MISSING, grid);
    grid = precompFullGrid(true);
    grid.scalars = P_MISSING_BLOCK;
    addGrid(P_FAULT_GRID_SCALARS_MISSING, grid);
    grid = precompFullGrid(true);
    grid.vectors = P_MISSING_BLOCK;
    addGrid(P_FAULT_GRID_VECTORS_MISSING, grid);
    grid = precompFullGrid(true);
    // 4 x 2 asks for 8 nodes, but node block 110 holds 6.
    grid.numI = 4;
    grid.numJ = 2;
    addGrid(P_FAULT_GRID_SIZE, grid);
    grid = precompFullGrid(true);
    // Results block 101 exists and can be read, but it has 2 values for the 6 grid nodes.
    grid.scalars = 101;
    addGrid(P_FAULT_GRID_SCALAR_COUNT, grid);
    grid = precompFullGrid(false);
    grid.nodes = P_UNREADABLE_BLOCK;
    addGrid(P_FAULT_GRID_NODES_UNREADABLE, grid);
    grid = precompFullGrid(false);
    grid.flags = P_UNREADABLE_BLOCK;
    addGrid(P_FAULT_GRID_FLAGS_UNREADABLE, grid);
    return states;
}

// Appends one newly allocated part to the array for each description, in the same order. The array
// is given the raw pointers, and nothing is deleted here.
void precompParts(std::vector<PrecompPart> const& parts, XQFxPrecomputedItemPartArray* out)
{
    for (PrecompPart const& p : parts)
    {
        auto* part = new XQFxPrecomputedItemPart;
        part->m_ifsBlockID = p.ifs;
        part->m_nodeBlockID = p.nodes;
        part->m_fringesResultBlockID = p.fringes;
        part->m_fringesResultMapping = p.mapping;
        part->m_vectorResultBlockID = p.vectors;
        part->m_surfaceColor = p.color;
        out->Add(part);
    }
}

// A template because cutting-plane states and legacy item states are separate types with grid
// members of the same names. All six values are copied, including -1, so a state without a grid
// needs no special case.
template <class STATE>
void precompGridInto(PrecompGrid const& grid, STATE* state)
{
    state->m_gridNodeBlockID = grid.nodes;
    state->m_gridSizeI = grid.numI;
    state->m_gridSizeJ = grid.numJ;
    state->m_gridPointFlagsBlockID = grid.flags;
    state->m_gridScalarBlockID = grid.scalars;
    state->m_gridVectorBlockID = grid.vectors;
}

// Returns false if the nodes are refused or the block cannot be written; after a refusal nothing
// is written. The local reference keeps the block alive until the function returns.
bool precompNodes(XQFxDatabase* db, int id, std::vector<XQVectorFloat> const& coords)
{
    zrf::ref<XQFxNodeBlock> block(new XQFxNodeBlock(db, id));
    XQVectorFloatArray nodes;
    for (XQVectorFloat const& c : coords) nodes.AddGrow(c);
    return block->SetNodes(nodes, nullptr) && block->WriteBlock();
}

// Flattens the polygons into one list of corners and a list of start offsets. The polygons {0, 1,
// 2, 3} and {1, 2, 3} give the corners 0 1 2 3 1 2 3 and the starts 0 and 4. An empty list of
// polygons gives a face set without faces.
bool precompFaces(XQFxDatabase* db, int id, int nodeBlock, std::vector<std::vector<int>> const& polygons)
{
    zrf::ref<XQFxIndexedFaceSetBlock> block(new XQFxIndexedFaceSetBlock(db, id));
    block->SetNodeBlockID(nodeBlock);
    XQIntArray connects, starts;
    for (auto const& polygon : polygons)
    {
        // Has to come before the corners are added, because the current length of the list is the
        // offset of this polygon.
        starts.AddGrow(connects.GetNumItems());
        for (int corner : polygon) connects.AddGrow(corner);
    }
    block->SetConnects(connects);
    block->SetPolygonStart(starts);
    return block->WriteBlock();
}

// The block a fixture writes inflated, and its item count (PrecomputedFixtureOptions).
struct PrecompInflation
{
    // No block written here has the ID -1, so a default object inflates nothing.
    int block = -1;
    int items = 0;
};

// Takes the values by copy, because the block chosen for inflation gets its list resized before
// writing.
bool precompValues(XQFxDatabase* db, int id, int dimension, std::vector<float> values, PrecompInflation const& inflation = PrecompInflation())
{
    zrf::ref<XQFxResultValuesBlock> block(new XQFxResultValuesBlock(db, id));
    block->SetDimension(dimension);
    // The item count is multiplied by the dimension: 1000 items of dimension 3 need 3000 floats.
    // Added values are zero, and a count below the real one would cut the list short. The product
    // is formed as size_t but passed on as int, so it has to fit in an int.
    if (id == inflation.block) values.resize(static_cast<size_t>(inflation.items) * static_cast<size_t>(dimension), 0.0f);
    return block->SetResults(values.data(), static_cast<int>(values.size()), nullptr) && block->WriteBlock();
}

// A block whose XML names a data entry that the container does not hold.
template <class BLOCK>
bool precompUnreadable(XQFxDatabase* db, int id)
{
    // The block's own root element is used, so the XML looks like that of a normal block.
    // AddFile() must come before WriteBlockXml(), which stores the document as it then stands.
    // WriteBlockXml() takes the place of WriteBlock(), so that no data is stored under the name.
    zrf::ref<BLOCK> block(new BLOCK(db, id));
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    zrf::XmlElement* root = block->CreateRootElement(document.p());
    return db->AddFile(root, XQString(L"NoSuchEntry"), 4, XQString()) && block->WriteBlockXml(*document);
}

// Writes the mesh, the grid and the values that the blocks of fixtures P and Q refer to. Inflation
// reaches each readable results block written here and leaves the nodes and face sets alone.
bool precompMeshAndValues(XQFxDatabase* db, PrecompInflation const& inflation = PrecompInflation())
{
    using V = XQVectorFloat;
    // The i index runs fastest, so node (i, j) has the index 2 * j + i. Node 3 is therefore at (1,
    // 1, 0). The scalars and vectors below follow the same order.
    std::vector<V> grid;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 2; ++i) grid.push_back(V(static_cast<float>(i), static_cast<float>(j), 0.0f));
    std::vector<float> gridScalars, gridVectors;
    for (int k = 0; k < 6; ++k)
    {
        // The scalars are 0, 0.5, 1, 1.5 and 2, and the last grid node gets the undefined value.
        gridScalars.push_back(k == 5 ? P_UNDEFINED_FILE_VALUE : 0.5f * static_cast<float>(k));
        gridVectors.insert(gridVectors.end(), {static_cast<float>(k), 0.0f, 0.0f});
    }
    // Face set 100 is a quad and a triangle over four nodes. The value counts follow from it:
    // block 100 has 4 values for the nodes, block 101 has 2 for the polygons, block 102 has 7 for
    // the polygon corners (4 + 3), and block 103 has 4 vectors. One scalar in 100 and one
    // component of the third vector are undefined. Node block 120 and face set 102 exist but are
    // empty. The last two blocks share an ID, as one holds nodes and the other results.
    return precompNodes(db, 100, {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)}) &&
           precompFaces(db, 100, 100, {{0, 1, 2, 3}, {1, 2, 3}}) && precompFaces(db, 101, 100, {{0, 1, 7}}) &&
           precompValues(db, 100, 1, {1, 2, P_UNDEFINED_FILE_VALUE, 4}, inflation) && precompValues(db, 101, 1, {10, 20}, inflation) &&
           precompValues(db, 102, 1, {0, 1, 2, 3, 4, 5, 6}, inflation) &&
           precompValues(db, 103, 3, {1, 0, 0, 0, 1, 0, 0, 0, P_UNDEFINED_FILE_VALUE, 1, 1, 1}, inflation) &&
           precompNodes(db, 110, grid) && precompValues(db, 110, 1, {1, 0, 1, 1, 0, 1}, inflation) &&
           precompValues(db, 111, 1, gridScalars, inflation) && precompValues(db, 112, 3, gridVectors, inflation) &&
           zrf::ref<XQFxNodeBlock>(new XQFxNodeBlock(db, 120))->WriteBlock() && precompFaces(db, 102, 120, {}) &&
           precompUnreadable<XQFxNodeBlock>(db, P_UNREADABLE_BLOCK) && precompUnreadable<XQFxResultValuesBlock>(db, P_UNREADABLE_BLOCK);
}

// Describes one cutting-plane block. The defaults are block 1 in the first case with the normal
// along z, so each plane in a fixture has to set its own block ID.
struct PrecompPlane
{
    int block = 1;
    int caseID = P_CASE1;
    // A plane that keeps -1 has no item ID and can only be told apart by its block ID.
    int planeID = -1;
    XQVector point = XQVector(0, 0, 0);
    XQVector normal = XQVector(0, 0, 1);
    std::vector<PrecompState> states;
};

bool precompPlane(XQFxDatabase* db, PrecompPlane const& spec, std::function<void(XQFxPrecomputedCuttingPlaneBlock*)> const& settings = nullptr)
{
    zrf::ref<XQFxPrecomputedCuttingPlaneBlock> block(new XQFxPrecomputedCuttingPlaneBlock(db, spec.block));
    block->SetCaseID(spec.caseID);
    block->SetCuttingPlaneID(spec.planeID);
    block->SetPoint(spec.point);
    block->SetNormal(spec.normal);
    // The callback runs after the IDs and geometry are set, so it could override them; an empty
    // function is skipped.
    if (settings) settings(block.p());
    for (PrecompState const& s : spec.states)
    {
        // A new state for each description, handed over to the block by AddState() once it is
        // filled.
        auto* state = new XQFxPrecomputedCuttingPlaneState;
        state->m_stateID = s.id;
        precompParts(s.parts, &state->m_parts);
        precompGridInto(s.grid, state);
        block->AddState(state);
    }
    return block->WriteBlock();
}

// Shared by isosurfaces and isovolumes. Both template arguments have to be written out at the
// call: STATE does not occur in the parameters, and BLOCK cannot be deduced from a lambda or
// nullptr.
template <class BLOCK, class STATE>
bool precompIso(XQFxDatabase* db, int blockID, int caseID, int itemID, std::vector<PrecompState> const& states,
                std::function<void(BLOCK*)> const& settings)
{
    zrf::ref<BLOCK> block(new BLOCK(db, blockID));
    block->SetCaseID(caseID);
    if (settings) settings(block.p());
    // The two kinds name their ID setter differently, so the branch must be chosen at compile
    // time; an ordinary if would not compile for either. The ID is set after the callback and
    // therefore has the last word.
    if constexpr (std::is_same_v<BLOCK, XQFxPrecomputedIsosurfaceBlock>)
        block->SetIsosurfaceID(itemID);
    else
        block->SetIsovolumeID(itemID);
    for (PrecompState const& s : states)
    {
        auto* state = new STATE;
        state->m_stateID = s.id;
        precompParts(s.parts, &state->m_parts);
        block->AddState(state);
    }
    return block->WriteBlock();
}

// Writes a legacy item, for which one block class covers all types and the type is stored as a
// value. Grids are copied for each type, but only the cutting planes are given states that have
// one.
bool precompItem(XQFxDatabase* db, int blockID, XQFxPrecomputedType type, int itemID, int caseID, std::vector<PrecompState> const& states)
{
    zrf::ref<XQFxPrecomputedItemBlock> block(new XQFxPrecomputedItemBlock(db, blockID));
    block->SetItemType(type);
    block->SetItemID(itemID);
    block->SetCaseID(caseID);
    for (PrecompState const& s : states)
    {
        auto* state = new XQFxPrecomputedItemState;
        state->m_stateID = s.id;
        precompParts(s.parts, &state->m_parts);
        precompGridInto(s.grid, state);
        block->AddState(state);
    }
    return block->WriteBlock();
}

// Takes the parts by value and moves them into the state, which lets callers pass a braced list.
PrecompState precompState(int id, std::vector<PrecompPart> parts, PrecompGrid grid = PrecompGrid())
{
    PrecompState state;
    state.id = id;
    state.parts = std::move(parts);
    state.grid = grid;
    return state;
}

// The display settings of a fixture's first cutting plane, isosurface and isovolume, mapping the results given.
void precompPlaneSettings(XQFxPrecomputedCuttingPlaneBlock* b, int scalarID, int vectorID)
{
    // The result IDs are parameters because the fixtures map different results. The other values
    // are fixed, and visibility is turned off because it is on by default.
    b->SetMapScalarResultID(scalarID);
    b->SetMapVectorResultID(vectorID);
    b->SetGridSpacing(0.25);
    b->SetShowSurface(false);
    b->SetSurfaceColor(XQByteColor(10, 20, 30));
    b->SetOpacity(0.5f);
    b->SetSpecularIntensity(0.25f);
    b->SetUseClipping(true);
    b->SetGridLinesVisible(true);
    b->SetDrawStyle(XQString(L"surface_outline_mesh"));
}

// The isovalue and appearance are fixed; only the three result IDs vary between fixtures.
void precompIsosurfaceSettings(XQFxPrecomputedIsosurfaceBlock* b, int isoScalarID, int mapScalarID, int mapVectorID)
{
    b->SetIsoValue(2.5);
    b->SetIsoScalarResultId(isoScalarID);
    b->SetMapScalarResultId(mapScalarID);
    b->SetMapVectorResultId(mapVectorID);
    b->SetShowSurface(false);
    b->SetSurfaceColor(XQByteColor(40, 50, 60));
    b->SetOpacity(0.75f);
    b->SetSpecularIntensity(0.125f);
    b->SetDrawStyle(XQString(L"surface_mesh"));
}

void precompIsovolumeSettings(XQFxPrecomputedIsovolumeBlock* b)
{
    b->SetMinIsoValue(1.0);
    b->SetMaxIsoValue(2.0);
    // The name has to match the image that precompCases() stores as PartTexture_wood.raw. In the
    // every-kind fixture the same name is set without that image being written here.
    b->SetTextureImageName(XQString(L"wood"));
    b->SetTextureEnvironmentMapping(true);
    b->SetDrawStyle(XQString(L"outline"));
}

// Writes the cutting planes, isosurfaces and isovolumes that have block types of their own. Item
// IDs are repeated between the two cases on purpose, so an item can only be identified by case and
// ID together.
bool precompCurrentBlocks(XQFxDatabase* db)
{
    PrecompPart coloured = precompPiece(100, XQFEM_RESMAPPING_NODES, 103);
    coloured.color = XQByteColor(1, 2, 3);
    // Refers to a face set and a node block that exist but hold nothing, in contrast to a missing
    // block.
    PrecompPart empty;
    empty.ifs = 102;
    empty.nodes = 120;
    PrecompPlane plane5;
    plane5.planeID = 5;
    plane5.point = XQVector(0, 0, 1);
    // The four states go from complete to empty: a coloured part with results and a grid, a part
    // with geometry only, no parts at all, and a part whose mesh is empty.
    plane5.states = {precompState(1, {coloured}, precompFullGrid(true)), precompState(2, {precompPiece(-1, XQFEM_RESMAPPING_NODES, -1)}),
                     precompState(3, {}), precompState(4, {empty})};
    bool ok = precompPlane(db, plane5, [](XQFxPrecomputedCuttingPlaneBlock* b) { precompPlaneSettings(b, 1, 2); });
    PrecompPlane other;
    // Plane 5 again, but in the second case and with one value for each of the two polygons.
    other.block = 2;
    other.caseID = P_CASE2;
    other.planeID = 5;
    other.states = {precompState(1, {precompPiece(101, XQFEM_RESMAPPING_ELEMENT, -1)})};
    PrecompPlane byBlock;
    // Keeps the item ID of -1, so this plane exists only under its block ID.
    byBlock.block = 3;
    byBlock.normal = XQVector(1, 0, 0);
    byBlock.states = {precompState(1, {precompPiece(-1, XQFEM_RESMAPPING_NODES, -1)})};
    PrecompPlane seven;
    seven.block = 4;
    seven.caseID = P_CASE2;
    seven.planeID = 7;
    seven.states = {precompState(1, {})};
    PrecompPlane faults;
    faults.block = 6;
    faults.planeID = 6;
    faults.normal = XQVector(0, 1, 0);
    // The only plane here with faults, kept in a block of its own so that the others stay
    // readable.
    faults.states = precompFaultStates(true);
    ok = ok && precompPlane(db, other) && precompPlane(db, byBlock) && precompPlane(db, seven) && precompPlane(db, faults);

    using IsoS = XQFxPrecomputedIsosurfaceBlock;
    using IsoV = XQFxPrecomputedIsovolumeBlock;
    // The second state has no parts, so the item is present there without geometry.
    std::vector<PrecompState> const piece = {precompState(1, {precompPiece(100, XQFEM_RESMAPPING_ELEMENT, 103)}), precompState(2, {})};
    ok = ok && precompIso<IsoS, XQFxPrecomputedIsosurfaceState>(db, 1, P_CASE1, 20, piece, [](IsoS* b) { precompIsosurfaceSettings(b, 1, 2, 3); });
    // Block 2 has no item ID, and block 3 repeats item 20 in the second case without any states.
    // Block 6 holds the faults without the grid ones.
    ok = ok && precompIso<IsoS, XQFxPrecomputedIsosurfaceState>(db, 2, P_CASE1, -1, piece, nullptr) &&
         precompIso<IsoS, XQFxPrecomputedIsosurfaceState>(db, 3, P_CASE2, 20, {}, nullptr) &&
         precompIso<IsoS, XQFxPrecomputedIsosurfaceState>(db, 6, P_CASE1, 26, precompFaultStates(false), nullptr);
    ok = ok && precompIso<IsoV, XQFxPrecomputedIsovolumeState>(db, 1, P_CASE1, 30, piece, precompIsovolumeSettings);
    // These volumes differ in their texture: "stone" is stored as an image by precompCases(),
    // "missing" is not, and item 33 names none. Item 30 is then repeated for the second case.
    ok = ok && precompIso<IsoV, XQFxPrecomputedIsovolumeState>(db, 2, P_CASE1, 31, {}, [](IsoV* b) { b->SetTextureImageName(XQString(L"stone")); }) &&
         precompIso<IsoV, XQFxPrecomputedIsovolumeState>(db, 3, P_CASE1, 32, {}, [](IsoV* b) { b->SetTextureImageName(XQString(L"missing")); }) &&
         precompIso<IsoV, XQFxPrecomputedIsovolumeState>(db, 4, P_CASE1, 33, {}, nullptr) &&
         precompIso<IsoV, XQFxPrecomputedIsovolumeState>(db, 5, P_CASE2, 30, {}, nullptr) &&
         precompIso<IsoV, XQFxPrecomputedIsovolumeState>(db, 6, P_CASE1, 36, precompFaultStates(false), nullptr);
    return ok;
}

// Writes the items of the older block type, whose display settings come from the property document
// of precompCases() and not from the block. Items such as 13, 14 and 40 have no group in that
// document, so they have no settings there.
bool precompLegacyItems(XQFxDatabase* db)
{
    // Used for items 5 and 20, which also exist as newer blocks in the same case. If the legacy
    // item were taken instead of the newer one, its missing face set would show it.
    PrecompPart missing = precompPiece(-1, XQFEM_RESMAPPING_NODES, -1);
    missing.ifs = P_MISSING_BLOCK;
    std::vector<PrecompState> const piece = {precompState(1, {precompPiece(100, XQFEM_RESMAPPING_NODES, 103)})};
    // Names no mesh at all, unlike the empty part in precompCurrentBlocks(), which refers to empty
    // blocks.
    PrecompPart empty;
    empty.ifs = -1;
    empty.nodes = -1;
    // Item 10 covers the mappings that the newer planes leave out: its second state uses the 7
    // values of results block 102, one for each polygon corner. Item 40 is a cut surface. Its
    // states cover complete results, no mesh, two parts with only fringes or only vectors, missing
    // fringes, missing vectors and unreadable vectors. Items 14, 27 and 37 hold the fault states,
    // and only the cutting plane among them includes the grid faults.
    return precompItem(db, 1, XQFX_PRECOMPUTED_CUTPLANE, 5, P_CASE1, {precompState(1, {missing})}) &&
           precompItem(db, 2, XQFX_PRECOMPUTED_CUTPLANE, 10, P_CASE1,
                       {precompState(1, {precompPiece(101, XQFEM_RESMAPPING_ELEMENT, -1)}, precompFullGrid(false)),
                        precompState(2, {precompPiece(102, XQFEM_RESMAPPING_ELEMENT_NODES, 103)})}) &&
           precompItem(db, 3, XQFX_PRECOMPUTED_CUTPLANE, 11, P_CASE1, {}) &&
           precompItem(db, 4, XQFX_PRECOMPUTED_CUTPLANE, 12, P_CASE1, {}) &&
           precompItem(db, 11, XQFX_PRECOMPUTED_CUTPLANE, 13, P_CASE2, {}) &&
           precompItem(db, 12, XQFX_PRECOMPUTED_CUTPLANE, 14, P_CASE1, precompFaultStates(true)) &&
           precompItem(db, 5, XQFX_PRECOMPUTED_ISOSURFACE, 20, P_CASE1, {precompState(1, {missing})}) &&
           precompItem(db, 6, XQFX_PRECOMPUTED_ISOSURFACE, 21, P_CASE1, piece) &&
           precompItem(db, 7, XQFX_PRECOMPUTED_ISOSURFACE, 22, P_CASE1, {}) &&
           precompItem(db, 10, XQFX_PRECOMPUTED_ISOSURFACE, 23, P_CASE1, {}) &&
           precompItem(db, 13, XQFX_PRECOMPUTED_ISOSURFACE, 27, P_CASE1, precompFaultStates(false)) &&
           precompItem(db, 8, XQFX_PRECOMPUTED_ISOVOLUME, 34, P_CASE1, piece) &&
           precompItem(db, 14, XQFX_PRECOMPUTED_ISOVOLUME, 37, P_CASE1, precompFaultStates(false)) &&
           precompItem(db, 9, XQFX_PRECOMPUTED_CUTSURFACE, 40, P_CASE1,
                       {precompState(1, {precompPiece(100, XQFEM_RESMAPPING_NODES, 103)}), precompState(2, {empty}),
                        precompState(3, {precompPiece(100, XQFEM_RESMAPPING_NODES, -1), precompPiece(-1, XQFEM_RESMAPPING_NODES, 103)}),
                        precompState(4, {precompPiece(P_MISSING_BLOCK, XQFEM_RESMAPPING_NODES, -1)}),
                        precompState(5, {precompPiece(-1, XQFEM_RESMAPPING_NODES, P_MISSING_BLOCK)}),
                        precompState(6, {precompPiece(-1, XQFEM_RESMAPPING_NODES, P_UNREADABLE_BLOCK)})});
}

// Adds one property group under the root. The context says which item the group belongs to, and
// the properties are written as text in the order given.
void precompGroup(zrf::XmlElement* root, char const* classType, int id, std::vector<int> const& context,
                  std::vector<std::pair<char const*, std::string>> const& properties)
{
    zrf::XmlElement* group = root->addChildElement("XQPropertyGroupAPI");
    group->setAttributeString("XQClassType", classType);
    group->setAttributeInt("ID", id);
    // With an empty context the Contextlist element is left out, not written empty.
    if (!context.empty())
    {
        XQIntArray values;
        for (int v : context) values.AddGrow(v);
        XQFxAccess::SetIntArray(group->addChildElement("Contextlist"), values);
    }
    for (auto const& p : properties)
    {
        zrf::XmlElement* property = group->addChildElement("Property");
        property->setAttributeString("ID", p.first);
        property->setAttributeString("Value", p.second.c_str());
    }
}

// Both cases name the same database ID, which is also the one that precompWriterOptions() gives to
// the writer. Change them together.
zrf::ref<zrf::XmlDocument> precompCaseDocument(int id, char const* name, char const* folder)
{
    zrf::ref<zrf::XmlDocument> document = zrf::XmlDocument::create();
    zrf::XmlElement* root = document->createRootElement("Case", id, XQString(XQFX_NAMESPACE_URI));
    root->setAttributeString("Name", name);
    root->setAttributeInt("DatabaseID", P_DATABASE_ID);
    root->setAttributeString("Folder", folder);
    root->setAttributeString("FullDatabase", "true");
    return document;
}

// Stores a square test image that can be recognised by its seed: red grows with x, green with y,
// and blue is the seed itself.
bool precompImage(XQFxAccess* access, char const* name, int size, int seed)
{
    XQRGBImage image;
    image.Alloc(size, size, true);
    // The sums are cut to a byte. The larger image has size 4 and seed 20, so its highest value is
    // 50 * 3 + 20 = 170; with that seed, x = 5 would give 270 and wrap to 14.
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.SetPixel(x, y, XQByteColor(static_cast<unsigned char>(50 * x + seed), static_cast<unsigned char>(50 * y + seed), static_cast<unsigned char>(seed)));
    return access->WriteImage(XQString(name), image);
}

// Adds the two cases, then the legacy property document and the textures of the first one. Returns
// false as soon as a step fails.
bool precompCases(XQFxAccess* access)
{
    zrf::ref<zrf::XmlDocument> first = precompCaseDocument(P_CASE1, "Case P1", "Case001");
    // The name is relative to the folder of the case, so it has to match the
    // Case001\Properties.xml written at the end. The second case gets no property document.
    first->getRootElement("Case")->setAttributeString("Properties", "Properties.xml");
    if (!access->AddCase(first.p(), false) || !access->AddCase(precompCaseDocument(P_CASE2, "Case P2", "Case002").p(), false)) return false;

    zrf::ref<zrf::XmlDocument> legacy = zrf::XmlDocument::create();
    zrf::XmlElement* c = legacy->createRootElement("XQPropertyGroupAPICollection", -1, XQString(XQFX_NAMESPACE_URI));
    // Context lists hold value 0 first: value 1 is the item (or kind), value 3 the item of part attributes.
    precompGroup(c, "XQ_CT_CUTPLANE", 1, {0, 10},
                 {{"XQ_PV_CP_POSITION", "0 0 0"}, {"XQ_PV_CP_NORMAL", "0 0 1"}, {"XQ_PR_CP_MAP_SCALAR_RES_ID", "3 1"},
                  {"XQ_PR_CP_MAP_VECTOR_RES_ID", "4 0"}, {"XQ_PF_CP_GRID_SPACING", "0.5"}, {"XQ_PI_CP_ASSOCIATED_CLIP_PLANE_ID", "50"}});
    // Here value 1 is the kind and value 3 the item: kind 2 goes with cutting planes, 1 with
    // isosurfaces and 4 with isovolumes. This group therefore belongs to plane 10.
    precompGroup(c, "XQ_CT_PART_ATTRIBUTES", 2, {0, 2, 0, 10}, {{"XQ_PC_PA_PART_COLOR", "200 100 50"}, {"XQ_PI_PA_DRAW_STYLE", "5"}});
    // Names no clip plane, but lies at z = 2, where clip plane 51 below also lies.
    precompGroup(c, "XQ_CT_CUTPLANE", 3, {0, 11},
                 {{"XQ_PV_CP_POSITION", "0 0 2"}, {"XQ_PV_CP_NORMAL", "0 0 1"}, {"XQ_PR_CP_MAP_VECTOR_RES_ID", "6 0"},
                  {"XQ_PB_CP_SHOW_REG_GRID_VECTORS", "false"}});
    precompGroup(c, "XQ_CT_PART_ATTRIBUTES", 4, {0, 2, 0, 11}, {{"XQ_PC_PA_DIFFUSE_FRONT", "7 8 9"}});
    // Also without a link to a clip plane. Its position z = -5 is that of clip plane 50.
    precompGroup(c, "XQ_CT_CUTPLANE", 5, {0, 12}, {{"XQ_PV_CP_POSITION", "0 0 -5"}, {"XQ_PV_CP_NORMAL", "0 0 1"}});
    // Taken as Ax + By + Cz + D = 0, this is 2z + 10 = 0, so z = -5. The factor 2 means that the
    // normal does not have unit length, and D alone does not give the distance.
    precompGroup(c, "XQ_CT_CLIPPING_SETTINGS", 6, {0, 50},
                 {{"XQ_PF_CS_PLANE_A", "0"}, {"XQ_PF_CS_PLANE_B", "0"}, {"XQ_PF_CS_PLANE_C", "2"}, {"XQ_PF_CS_PLANE_D", "10"}, {"XQ_PB_CS_ENABLE_PLANE", "true"}});
    // Here z - 2 = 0 gives z = 2, the position of plane 11.
    precompGroup(c, "XQ_CT_CLIPPING_SETTINGS", 7, {0, 51},
                 {{"XQ_PF_CS_PLANE_A", "0"}, {"XQ_PF_CS_PLANE_B", "0"}, {"XQ_PF_CS_PLANE_C", "1"}, {"XQ_PF_CS_PLANE_D", "-2"}, {"XQ_PB_CS_ENABLE_PLANE", "true"}});
    precompGroup(c, "XQ_CT_ISO_SURFACE", 8, {0, 23}, {{"XQ_PF_IS_ISO_SCALAR_VALUE", "1.5"}, {"XQ_PR_IS_ISO_SCALAR_RESULT_ID", "2 1"}});
    precompGroup(c, "XQ_CT_PART_ATTRIBUTES", 9, {0, 1, 0, 23}, {{"XQ_PI_PA_DRAW_STYLE", "7"}, {"XQ_PB_PA_VISIBLE", "true"}});
    // Item 21 has an isovalue but no scalar result ID, while item 22 below has the result IDs but
    // no isovalue.
    precompGroup(c, "XQ_CT_ISO_SURFACE", 10, {0, 21}, {{"XQ_PF_IS_ISO_SCALAR_VALUE", "0.75"}});
    // Sets a part colour and fringe colours together and hides the part, in contrast to item 23,
    // which is visible.
    precompGroup(c, "XQ_CT_PART_ATTRIBUTES", 11, {0, 1, 0, 21},
                 {{"XQ_PB_PA_DRAW_FRINGE_COLORS", "true"}, {"XQ_PC_PA_PART_COLOR", "9 9 9"}, {"XQ_PI_PA_DRAW_STYLE", "1"}, {"XQ_PB_PA_VISIBLE", "false"}});
    precompGroup(c, "XQ_CT_ISO_SURFACE", 12, {0, 22},
                 {{"XQ_PR_IS_ISO_SCALAR_RESULT_ID", "2 1"}, {"XQ_PR_IS_MAP_SCALAR_RESULT_ID", "4 -1"}, {"XQ_PR_IS_MAP_VECTOR_RESULT_ID", "5 -1"}});
    // The attributes of this volume follow in a group of their own, tied to it by kind 4 and item
    // 34.
    precompGroup(c, "XQ_CT_ISO_VOLUME", 13, {0, 34},
                 {{"XQ_PF_IV_ISO_SCALAR_MIN_VALUE", "0.5"}, {"XQ_PF_IV_ISO_SCALAR_MAX_VALUE", "2.5"}, {"XQ_PR_IV_ISO_SCALAR_RESULT_ID", "1 -1"},
                  {"XQ_PR_IV_MAP_VECTOR_RESULT_ID", "2 -1"}});
    precompGroup(c, "XQ_CT_PART_ATTRIBUTES", 14, {0, 4, 0, 34}, {{"XQ_PC_PA_DIFFUSE_FRONT", "11 12 13"}, {"XQ_PB_PA_VISIBLE", "false"}});
    // Comes last because the document is stored as it stands at this moment; a group added later
    // would be lost. The image names are the texture names of the isovolumes with a prefix, and
    // the two images differ in size and file ending.
    return access->WriteXmlFile("Case001\\Properties.xml", legacy.p(), true) &&
           precompImage(access, "Case001\\Textures\\PartTexture_wood.raw", 2, 10) &&
           precompImage(access, "Case001\\Textures\\PartTexture_stone.jpg", 4, 20);
}

// Translates the fixture options for the writer. A password is set only for protected fixtures.
xqfxtest::DatabaseWriterOptions precompWriterOptions(PrecomputedFixtureOptions const& options)
{
    xqfxtest::DatabaseWriterOptions out;
    out.databaseId = P_DATABASE_ID;
    out.ascii = options.ascii;
    if (options.protect) out.password = kFixturePassword;
    return out;
}

// Reopens the database and copies its bytes out, so the result does not depend on the writer's
// lifetime. An empty vector means that reopening failed.
std::vector<unsigned char> precompFinish(xqfxtest::DatabaseWriter* writer)
{
    std::vector<unsigned char> bytes;
    if (!writer->Reopen(true)) return bytes;
    XQUbyteArray data;
    writer->MemFile()->GetData(&data);
    bytes.assign(data.GetData(), data.GetData() + data.GetNumItems());
    return bytes;
}

// The blocks of every precomputed kind that fixture A lacks, on a piece and a grid of their own (block IDs from
// 5000, clear of fixture A's), each with one state that reads whole (XQFxPrecomputedFixtures.h).
bool everyKindBlocks(XQFxDatabase* db)
{
    using V = XQVectorFloat;
    // The same 2 x 3 layout as in precompMeshAndValues(), counted with one index: k = 3 gives x =
    // 3 % 2 = 1 and y = 3 / 2 = 1. No value is undefined here, since these states have to read
    // whole.
    std::vector<V> grid;
    std::vector<float> gridScalars, gridVectors;
    for (int k = 0; k < 6; ++k)
    {
        grid.push_back(V(static_cast<float>(k % 2), static_cast<float>(k / 2), 0.0f));
        gridScalars.push_back(0.5f * static_cast<float>(k));
        gridVectors.insert(gridVectors.end(), {static_cast<float>(k), 0.0f, 0.0f});
    }
    // The counts follow the mesh of a quad and a triangle: 4 scalars and 4 vectors for the nodes,
    // 2 values for the polygons, and 6 items for each grid block.
    bool ok = precompNodes(db, 5000, {V(0, 0, 0), V(1, 0, 0), V(1, 1, 0), V(0, 1, 0)}) && precompFaces(db, 5000, 5000, {{0, 1, 2, 3}, {1, 2, 3}}) &&
              precompValues(db, 5000, 1, {1, 2, 3, 4}) && precompValues(db, 5001, 3, {1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1}) &&
              precompValues(db, 5002, 1, {10, 20}) && precompNodes(db, 5010, grid) && precompValues(db, 5010, 1, {1, 0, 1, 1, 0, 1}) &&
              precompValues(db, 5011, 1, gridScalars) && precompValues(db, 5012, 3, gridVectors);
    PrecompPart piece = precompPiece(5000, XQFEM_RESMAPPING_NODES, 5001);
    // The default mesh blocks 100 are not written by this function, so both references have to be
    // replaced.
    piece.ifs = 5000;
    piece.nodes = 5000;
    PrecompPart perPolygon = precompPiece(5002, XQFEM_RESMAPPING_ELEMENT, -1);
    perPolygon.ifs = 5000;
    perPolygon.nodes = 5000;
    // Filled by hand because precompFullGrid() refers to blocks 110 to 112. The size 2 x 3 has to
    // match the 6 nodes of block 5010.
    PrecompGrid full;
    full.nodes = 5010;
    full.numI = 2;
    full.numJ = 3;
    full.flags = 5010;
    full.scalars = 5011;
    full.vectors = 5012;

    PrecompPlane plane;
    // All items are placed in fixture A's case, since no case is added here.
    plane.caseID = A_CASE_ID;
    plane.planeID = 5;
    plane.point = XQVector(0, 0, 1);
    plane.states = {precompState(1, {piece}, full)};
    ok = ok && precompPlane(db, plane, [](XQFxPrecomputedCuttingPlaneBlock* b) { precompPlaneSettings(b, 1, 1); });
    using IsoS = XQFxPrecomputedIsosurfaceBlock;
    using IsoV = XQFxPrecomputedIsovolumeBlock;
    // One state with the node-mapped piece, shared by the isosurface, the isovolume and the legacy
    // items other than the cutting plane.
    std::vector<PrecompState> const states = {precompState(1, {piece})};
    ok = ok && precompIso<IsoS, XQFxPrecomputedIsosurfaceState>(db, 1, A_CASE_ID, 20, states, [](IsoS* b) { precompIsosurfaceSettings(b, 1, 2, 1); }) &&
         precompIso<IsoV, XQFxPrecomputedIsovolumeState>(db, 1, A_CASE_ID, 30, states, precompIsovolumeSettings);
    // Legacy items beside fixture A's particle trace (item block 1).
    return ok && precompItem(db, 2, XQFX_PRECOMPUTED_CUTPLANE, 10, A_CASE_ID, {precompState(1, {perPolygon}, full)}) &&
           precompItem(db, 3, XQFX_PRECOMPUTED_ISOSURFACE, 21, A_CASE_ID, states) &&
           precompItem(db, 4, XQFX_PRECOMPUTED_ISOVOLUME, 34, A_CASE_ID, states) &&
           precompItem(db, 5, XQFX_PRECOMPUTED_CUTSURFACE, 40, A_CASE_ID, states);
}

// The legacy property document of the every-kind fixture: the settings of its legacy items and a clip plane.
bool everyKindLegacyDocument(XQFxAccess* access, std::string const& entry)
{
    zrf::ref<zrf::XmlDocument> legacy = zrf::XmlDocument::create();
    zrf::XmlElement* c = legacy->createRootElement("XQPropertyGroupAPICollection", -1, XQString(XQFX_NAMESPACE_URI));
    // Holds the arguments of precompGroup(), so the groups can be listed as a table.
    struct Group
    {
        char const* classType;
        std::vector<int> context;
        std::vector<std::pair<char const*, std::string>> properties;
    };
    // Plane 10 refers to clip plane 50, which is part of the same table. Taken as Ax + By + Cz + D
    // = 0 with A and B absent, that plane is z - 2 = 0.
    std::vector<Group> const groups = {
        {"XQ_CT_CUTPLANE", {0, 10}, {{"XQ_PV_CP_NORMAL", "0 0 1"}, {"XQ_PR_CP_MAP_SCALAR_RES_ID", "1 -1"}, {"XQ_PR_CP_MAP_VECTOR_RES_ID", "1 -1"},
                                     {"XQ_PI_CP_ASSOCIATED_CLIP_PLANE_ID", "50"}}},
        {"XQ_CT_PART_ATTRIBUTES", {0, 2, 0, 10}, {{"XQ_PC_PA_PART_COLOR", "200 100 50"}}},
        {"XQ_CT_CLIPPING_SETTINGS", {0, 50}, {{"XQ_PF_CS_PLANE_C", "1"}, {"XQ_PF_CS_PLANE_D", "-2"}, {"XQ_PB_CS_ENABLE_PLANE", "true"}}},
        {"XQ_CT_ISO_SURFACE", {0, 21}, {{"XQ_PF_IS_ISO_SCALAR_VALUE", "0.75"}, {"XQ_PR_IS_ISO_SCALAR_RESULT_ID", "1 -1"}}},
        {"XQ_CT_PART_ATTRIBUTES", {0, 1, 0, 21}, {{"XQ_PB_PA_DRAW_FRINGE_COLORS", "true"}}},
        {"XQ_CT_ISO_VOLUME", {0, 34}, {{"XQ_PF_IV_ISO_SCALAR_MAX_VALUE", "2.5"}, {"XQ_PR_IV_MAP_VECTOR_RESULT_ID", "1 -1"}}},
        {"XQ_CT_PART_ATTRIBUTES", {0, 4, 0, 34}, {{"XQ_PC_PA_DIFFUSE_FRONT", "11 12 13"}}},
    };
    // The group ID is the position in the table plus one, so it runs from 1 to 7 and changes if a
    // group is inserted.
    for (size_t i = 0; i < groups.size(); ++i) precompGroup(c, groups[i].classType, static_cast<int>(i) + 1, groups[i].context, groups[i].properties);
    return access->WriteXmlFile(XQString("Case001\\") + XQString(entry.c_str()), legacy.p(), true);
}

} // namespace

// Extends fixture A through its extra callback. The options are taken by value, so the changes do
// not reach the caller.
std::vector<unsigned char> WriteEveryKindFixture(FixtureOptions options)
{
    // Has to be the same name as the one passed to everyKindLegacyDocument() below, or the case
    // would refer to a document that is not written.
    options.legacyProperties = "LegacyProperties.xml";
    options.everyField = true;
    // The caller's callback must be saved before options.extra is replaced. The lambda captures
    // this copy and runs it last, and only if it is set and the steps before it succeeded.
    std::function<bool(XQFxDatabase*, XQFxAccess*)> const extra = options.extra;
    options.extra = [extra](XQFxDatabase* db, XQFxAccess* access) {
        return everyKindBlocks(db) && everyKindLegacyDocument(access, "LegacyProperties.xml") && (!extra || extra(db, access));
    };
    return WriteFixtureA(options);
}

// Writes the full fixture: mesh, newer blocks, legacy items and cases. A failed step gives an
// empty vector, so callers have to check for that.
std::vector<unsigned char> WritePrecomputedFixtureP(PrecomputedFixtureOptions const& options)
{
    xqfxtest::DatabaseWriter writer(precompWriterOptions(options));
    XQFxDatabase* db = writer.Writer();
    PrecompInflation inflation;
    // The ID is compared with the results blocks of precompMeshAndValues() only; any other number
    // leaves the fixture unchanged.
    inflation.block = options.inflatedValuesBlock;
    inflation.items = options.inflatedItems;
    if (!precompMeshAndValues(db, inflation) || !precompCurrentBlocks(db) || !precompLegacyItems(db) || !precompCases(writer.Access()))
        return {};
    return precompFinish(&writer);
}

// Writes the mesh and cases of fixture P, but a single precomputed block: plane 5 of the second
// case, with one state and no parts. The first case thus has a legacy property document but no
// precomputed item. The inflation options are not used here.
std::vector<unsigned char> WritePrecomputedFixtureQ(PrecomputedFixtureOptions const& options)
{
    xqfxtest::DatabaseWriter writer(precompWriterOptions(options));
    XQFxDatabase* db = writer.Writer();
    PrecompPlane only;
    only.caseID = P_CASE2;
    only.planeID = 5;
    only.states = {precompState(1, {})};
    if (!precompMeshAndValues(db) || !precompPlane(db, only) || !precompCases(writer.Access())) return {};
    return precompFinish(&writer);
}

} // namespace xqfxfixture
