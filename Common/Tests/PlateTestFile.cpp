/*
 * Writes a small model file of three separate grids, a plate, a block and a shell, with one node
 * scalar and a displacement per state, and opens it as a case. Grid points go into one shared
 * position list, and a point's place in it gives its node id, which the connectivity, the node
 * block and the results all rely on. The file is written on first request and its path kept, and
 * the case is then built from that path for state 1.
 */
#include "PlateTestFile.h"

#include "cmxFileCollection.h"

#include "OrvCore/Str.h"
#include "OrvUnstructGrid/ModelSpec.h"
#include "OrvUnstructGrid/UnstructGridModel.h"

#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqDisplacementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"

#include <array>
#include <vector>

namespace platefile {

namespace {

// Nodes of a regular grid: nx x ny x nz points spacing 1 apart from an origin, x fastest, numbered on from
// the nodes already placed.
struct PlateGridNodes
{
    // Id of the grid's first point. For the 3 x 3 x 2 grid that starts at 26, id(2, 2, 1) is 26 +
    // 2 + 3 * (2 + 3 * 1) = 43, its last node.
    int firstId;
    int nx, ny, nz;
    int id(int x, int y, int z) const { return firstId + x + nx * (y + ny * z); }
};

PlateGridNodes plateAddGrid(std::vector<std::array<double, 3>>& positions, int nx, int ny, int nz,
                            const std::array<double, 3>& origin)
{
    // Taken before any point is added, with 1 more because ids start at 1: the plate's 25 points
    // make the block start at 26, and the block's 18 make the shell start at 44.
    const PlateGridNodes grid{static_cast<int>(positions.size()) + 1, nx, ny, nz};
    // The nesting must match the formula in id(), or the connectivity would name the wrong points.
    for (int z = 0; z < nz; ++z)
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx; ++x) positions.push_back({origin[0] + x, origin[1] + y, origin[2] + z});
    return grid;
}

// The quads of the z-layer 0 of a grid, counter-clockwise seen from +z.
std::vector<int> plateQuads(const PlateGridNodes& grid)
{
    std::vector<int> quads;
    // Stops one short of the last point in each direction, so 5 x 5 points give 16 quads and 3 x 3
    // give 4.
    for (int y = 0; y + 1 < grid.ny; ++y)
        for (int x = 0; x + 1 < grid.nx; ++x)
            quads.insert(quads.end(), {grid.id(x, y, 0), grid.id(x + 1, y, 0), grid.id(x + 1, y + 1, 0), grid.id(x, y + 1, 0)});
    return quads;
}

// Each hexahedron lists its four lower nodes counter-clockwise seen from +z, then the four above
// them in the same order. A grid with a single z-layer gives none; the 3 x 3 x 2 block gives 4.
std::vector<int> plateHexahedra(const PlateGridNodes& grid)
{
    std::vector<int> hexahedra;
    for (int z = 0; z + 1 < grid.nz; ++z)
        for (int y = 0; y + 1 < grid.ny; ++y)
            for (int x = 0; x + 1 < grid.nx; ++x)
                hexahedra.insert(hexahedra.end(),
                                 {grid.id(x, y, z), grid.id(x + 1, y, z), grid.id(x + 1, y + 1, z), grid.id(x, y + 1, z),
                                  grid.id(x, y, z + 1), grid.id(x + 1, y, z + 1), grid.id(x + 1, y + 1, z + 1),
                                  grid.id(x, y + 1, z + 1)});
    return hexahedra;
}

// The block is returned even when adding its elements fails; ok is then cleared, and a failure
// noted earlier is never overwritten. The connectivity length must be a multiple of
// nodesPerElement: 64 ids at 4 per quad make 16 elements.
XQFElementBlock* plateElementBlock(XQFParser& parser, int id, int partId, const wchar_t* name, XQFEMElementType type,
                                   const std::vector<int>& connectivity, int nodesPerElement, bool* ok)
{
    auto* block = new XQFElementBlock(&parser, id);
    block->SetNodeBlockID(1);
    block->SetElementNodeIDMapping(zrf::TS_TRUE);
    block->SetPartID(partId);
    block->SetName(XQString(name));
    const int count = static_cast<int>(connectivity.size()) / nodesPerElement;
    *ok = block->AddElements(type, connectivity.data(), count, nullptr, -1, -1) && *ok;
    return block;
}

// One state's entry in a result, pointing to the block that holds its values; the state number
// also serves as step number and time.
XQFResultStepInfo* plateStep(int state, int resultBlockId)
{
    auto* step = new XQFResultStepInfo;
    step->m_stepNumber = state;
    step->m_stateNumber = state;
    step->m_name = XQString::MakeForm("State %d", state);
    step->m_time = static_cast<float>(state);
    step->m_resultBlockIDs.AddGrow(resultBlockId);
    return step;
}

bool plateWriteBlocks(XQFParser& parser)
{
    std::vector<std::array<double, 3>> positions;
    const PlateGridNodes plate = plateAddGrid(positions, 5, 5, 1, {0, 0, 0});
    const PlateGridNodes block = plateAddGrid(positions, 3, 3, 2, {6, 0, 0});
    const PlateGridNodes shell = plateAddGrid(positions, 3, 3, 1, {20, 0, 10});
    const int nodeCount = static_cast<int>(positions.size());

    auto* nodes = new XQFNodeBlock(&parser, 1);
    nodes->Allocate(nodeCount, true);
    bool ok = true;
    // Ids i + 1 repeat the numbering of plateAddGrid. The call stands before "&& ok" here and
    // below, so that it still runs after an earlier failure.
    for (int i = 0; i < nodeCount; ++i)
    {
        const std::array<double, 3>& p = positions[static_cast<size_t>(i)];
        ok = nodes->AddNode(XQVector(p[0], p[1], p[2]), i + 1) && ok;
    }
    XQFElementBlock* elementBlocks[] = {
        plateElementBlock(parser, 1, PLATE_PART, L"Plate", XQFEM_QUADS, plateQuads(plate), 4, &ok),
        plateElementBlock(parser, 2, BLOCK_PART, L"Block", XQFEM_HEXAHEDRONS, plateHexahedra(block), 8, &ok),
        plateElementBlock(parser, 3, SHELL_PART, L"Shell", XQFEM_QUADS, plateQuads(shell), 4, &ok),
    };
    // The geometry has a single step, at state 1, that lists all three element blocks.
    auto* geometry = new XQFLumarqGeometryBlock(&parser, 1);
    auto* step = new XQFLumarqGeometryStep();
    step->m_stepNumber = 1;
    step->m_stateNumber = 1;
    for (int id = 1; id <= 3; ++id) step->m_elementBlockIDs.AddGrow(id);
    ok = geometry->AddStep(step) && ok;
    ok = XqfTestFiles::AddAndWrite(parser, nodes) && ok;
    for (XQFElementBlock* elements : elementBlocks) ok = XqfTestFiles::AddAndWrite(parser, elements) && ok;
    ok = XqfTestFiles::AddAndWrite(parser, geometry) && ok;

    // Result block 1 holds the scalar, block 1 + state the displacement of the state.
    auto nodeResult = [&parser, nodeCount](int id, const std::vector<float>& values, int dimension) {
        auto* result = new XQFResultBlock(&parser, id);
        result->SetDimension(dimension);
        result->SetMappingType(XQF_RESULT_PER_NODE);
        result->SetMapToBlockID(1);
        // Kept apart so that the block is added and written even when setting its values fails;
        // the result is true only if both succeed.
        const bool set = result->SetResults(values.data(), nodeCount, nullptr);
        return XqfTestFiles::AddAndWrite(parser, result) && set;
    };
    std::vector<float> scalars;
    // The scalar is the node's x coordinate, so expected values can be read off the geometry: 0 to
    // 4 on the plate, 6 to 8 on the block, 20 to 22 on the shell.
    for (const std::array<double, 3>& p : positions) scalars.push_back(static_cast<float>(p[0]));
    ok = nodeResult(1, scalars, 1) && ok;
    auto* scalar = new XQFLumarqScalarBlock(&parser, 1);
    scalar->SetName(XQString(L"X"));
    scalar->SetResultID(NODE_SCALAR);
    auto* displacement = new XQFLumarqDisplacementBlock(&parser, 1);
    displacement->SetName(XQString(L"Displacement"));
    displacement->SetResultID(DISPLACEMENT);
    displacement->SetRelativeDisplacementResults(true);
    for (int state = 1; state <= STATE_COUNT; ++state)
    {
        std::vector<float> offsets(static_cast<size_t>(nodeCount) * 3, 0.0f);
        // Steps over x, y, z triples and sets x alone: state 1 leaves the nodes in place, state 2
        // would move them all by 1 along x.
        for (size_t i = 0; i < offsets.size(); i += 3) offsets[i] = static_cast<float>(state - 1);
        ok = nodeResult(1 + state, offsets, 3) && ok;
        // Every state refers to the same scalar block, so the fringes don't change with the state,
        // while the displacement has a block for each.
        scalar->AddStep(plateStep(state, 1));
        displacement->AddStep(plateStep(state, 1 + state));
    }
    ok = XqfTestFiles::AddAndWrite(parser, scalar) && ok;
    ok = XqfTestFiles::AddAndWrite(parser, displacement) && ok;
    return ok;
}

} // namespace

const std::string& plateFile()
{
    // Written at most once per process. After a failure the path is a non-empty marker, so later
    // calls return it without trying again.
    static std::string path;
    if (path.empty())
    {
        path = XqfTestFiles::TempPath("cmx-plate");
        if (!XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, plateWriteBlocks)) path = "unwritten";
    }
    return path;
}

// Returns null if the file does not open, gives no model or the model's update fails.
orv::PtrRef<cmx::Case> plateCase()
{
    orv::PtrRef<cmx::FileCollection> files = new cmx::FileCollection;
    uint64_t fileId = 0;
    if (!files->open(orv::Str(plateFile()), orv::Str(), nullptr, &fileId)) return nullptr;
    orv::PtrRef<orv::ug::UnstructGridModel> model = files->caseModel(0, fileId);
    if (model.isNull()) return nullptr;
    // The state and the fringes are chosen before the full update, which builds the model from its
    // specification.
    model->modelSpec().setStateIds({1});
    model->modelSpec().setFringesResultId(NODE_SCALAR);
    if (!model->updateVisualization(orv::ug::UnstructGridModel::FULL, nullptr, nullptr)) return nullptr;
    orv::PtrRef<cmx::Case> result = new cmx::Case(files->caseInfo(0, fileId));
    result->setModel(model.get());
    return result;
}

} // namespace platefile
