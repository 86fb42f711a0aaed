/*
 * Builds a small block file with known geometry and results, so that tests can compare a picture
 * with values worked out by hand. The model is written through a parser in the order of its
 * references: nodes, elements, geometry, result values, and last the named results whose steps
 * point at those values. Node numbering ties the parts together, since the connectivity, the
 * scalar values and the undefined cell are derived from the same formula. The finished file is
 * cached per format, so repeated requests in one process share a single copy.
 */
#include "XQOFirstPictureFixture.h"

#include "LibUnstructGrid/Base/XQConstants.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqDisplacementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVectorBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"

#include <vector>

namespace first_picture {

namespace {

bool AddAndWrite(XQFParser& parser, XQFBlock* block)
{
    return XqfTestFiles::AddAndWrite(parser, block);
}

// One number serves as step number, state number, name and time, so step 2 is "State 2" at time
// 2.0. The step holds just the ID of a result block, which lets several steps share the same
// values. The caller passes the new object on to AddStep.
XQFResultStepInfo* Step(int number, int resultBlockID)
{
    auto* step = new XQFResultStepInfo;
    step->m_stepNumber = number;
    step->m_stateNumber = number;
    step->m_name = XQString::MakeForm("State %d", number);
    step->m_time = static_cast<float>(number);
    step->m_resultBlockIDs.AddGrow(resultBlockID);
    return step;
}

} // namespace

float ElementValue(int column, int row)
{
    // Gives the odd values 1, 3, 5, 7 and 9 in diagonal stripes: column 6, row 6 has 12 % 5 = 2,
    // hence 5.
    return static_cast<float>(((column + row) % 5) * 2 + 1);
}

bool WriteModel(const std::string& path, XqfTestFiles::Format format)
{
    return XqfTestFiles::WriteFile(path, format, false, WriteModelBlocks);
}

// Failures are collected rather than returned at once: each call stands to the left of "&& ok", so
// it still runs after an earlier one has failed, and a single failure makes the result false.
bool WriteModelBlocks(XQFParser& parser)
{
    constexpr int P = CELLS + 1;
    // User IDs start at 1 with x fastest. With P = 11 the last node (10, 10, 2) gets 1 + 10 + 11 *
    // (10 + 22) = 363, and ID - 1 is the node's index in the result arrays.
    auto blockNode = [](int x, int y, int z) { return 1 + x + P * (y + P * z); };
    auto* nodes = new XQFNodeBlock(&parser, 1);
    nodes->Allocate(P * P * (LAYERS + 1), true);
    for (int z = 0; z <= LAYERS; ++z) {
        for (int y = 0; y < P; ++y) {
            for (int x = 0; x < P; ++x) {
                nodes->AddNode(XQVector(x, y, z), blockNode(x, y, z));
            }
        }
    }
    // The shell has nodes of its own, one unit above the block's top. Their IDs run from 1001 to
    // 1121, clear of the block's 1 to 363.
    auto* shellNodes = new XQFNodeBlock(&parser, 2);
    shellNodes->Allocate(P * P, true);
    for (int y = 0; y < P; ++y) {
        for (int x = 0; x < P; ++x) {
            shellNodes->AddNode(XQVector(x, y, 3), 1001 + x + P * y);
        }
    }
    std::vector<int> hexahedra;
    for (int z = 0; z < LAYERS; ++z) {
        for (int y = 0; y < CELLS; ++y) {
            for (int x = 0; x < CELLS; ++x) {
                // Corners go round the lower face and then round the upper face in the same sense.
                // The first cell is 1, 2, 13, 12, then 122, 123, 134, 133.
                const int c[8] = {blockNode(x, y, z),         blockNode(x + 1, y, z),     blockNode(x + 1, y + 1, z),
                                  blockNode(x, y + 1, z),     blockNode(x, y, z + 1),     blockNode(x + 1, y, z + 1),
                                  blockNode(x + 1, y + 1, z + 1), blockNode(x, y + 1, z + 1)};
                hexahedra.insert(hexahedra.end(), c, c + 8);
            }
        }
    }
    std::vector<int> quads;
    for (int y = 0; y < CELLS; ++y) {
        for (int x = 0; x < CELLS; ++x) {
            // The first quad is 1001, 1002, 1013, 1012, going round the cell so that its edges do
            // not cross.
            const int c[4] = {1001 + x + P * y, 1002 + x + P * y, 1002 + x + P * (y + 1), 1001 + x + P * (y + 1)};
            quads.insert(quads.end(), c, c + 4);
        }
    }
    auto* block = new XQFElementBlock(&parser, 1);
    block->SetNodeBlockID(1);
    // The connectivity arrays hold the user IDs given to AddNode, not positions in the node block;
    // this matters most for the shell, whose IDs start at 1001.
    block->SetElementNodeIDMapping(zrf::TS_TRUE);
    block->SetPartID(BLOCK_PART);
    block->SetName(XQString(L"Block"));
    bool ok = block->AddElements(XQFEM_HEXAHEDRONS, hexahedra.data(), CELLS * CELLS * LAYERS, nullptr, -1, -1);
    auto* shell = new XQFElementBlock(&parser, 2);
    shell->SetNodeBlockID(2);
    shell->SetElementNodeIDMapping(zrf::TS_TRUE);
    shell->SetPartID(SHELL_PART);
    shell->SetName(XQString(L"Shell"));
    ok = shell->AddElements(XQFEM_QUADS, quads.data(), CELLS * CELLS, nullptr, -1, -1) && ok;
    auto* geometry = new XQFLumarqGeometryBlock(&parser, 1);
    auto* first = new XQFLumarqGeometryStep();
    first->m_stepNumber = 1;
    first->m_stateNumber = 1;
    first->m_elementBlockIDs.AddGrow(1);
    first->m_elementBlockIDs.AddGrow(2);
    ok = geometry->AddStep(first) && ok;
    ok = AddAndWrite(parser, nodes) && ok;
    ok = AddAndWrite(parser, shellNodes) && ok;
    ok = AddAndWrite(parser, block) && ok;
    ok = AddAndWrite(parser, shell) && ok;
    ok = AddAndWrite(parser, geometry) && ok;

    const int numNodes = P * P * (LAYERS + 1);
    std::vector<float> scalars(static_cast<size_t>(numNodes));
    for (int i = 0; i < numNodes; ++i) {
        // x is the fastest digit of the index, so i % P recovers it: index 314 is node (6, 6, 2)
        // and gives 6.
        scalars[static_cast<size_t>(i)] = static_cast<float>(i % P);
    }
    for (int dy = 0; dy <= 1; ++dy) {
        for (int dx = 0; dx <= 1; ++dx) {
            // Overwrites the four top corners of the chosen cell, IDs 315, 316, 326 and 327. The -
            // 1 turns an ID into an array index.
            scalars[static_cast<size_t>(blockNode(UNDEFINED_COLUMN + dx, UNDEFINED_ROW + dy, LAYERS) - 1)] = XQ_UNDEFINED_FLOAT;
        }
    }
    std::vector<float> elementValues;
    for (int z = 0; z < LAYERS; ++z) {
        for (int y = 0; y < CELLS; ++y) {
            for (int x = 0; x < CELLS; ++x) {
                // The loops run in the order in which the hexahedra were built, so value k belongs
                // to element k. Both layers repeat the same pattern.
                elementValues.push_back(ElementValue(x, y));
            }
        }
    }
    const std::vector<float> ones = [numNodes] {
        std::vector<float> v(static_cast<size_t>(numNodes) * 3, 0.0f);
        // Three floats are stored per node, and setting the first of each triple gives (1, 0, 0).
        for (int i = 0; i < numNodes; ++i) v[3 * static_cast<size_t>(i)] = 1.0f;
        return v;
    }();
    const std::vector<float> zeros(static_cast<size_t>(numNodes) * 3, 0.0f);
    std::vector<float> halves = ones;
    for (float& v : halves) v *= 0.5f;

    auto nodeResult = [&parser, numNodes](int id, const float* values, int dimension) {
        auto* result = new XQFResultBlock(&parser, id);
        result->SetDimension(dimension);
        result->SetMappingType(XQF_RESULT_PER_NODE);
        result->SetMapToBlockID(1);
        const bool set = result->SetResults(values, numNodes, nullptr);
        // Writing comes first in the expression, so the block reaches the parser even when its
        // values could not be set; the failure still shows in the return value.
        return AddAndWrite(parser, result) && set;
    };
    auto* elementResult = new XQFResultBlock(&parser, 2);
    elementResult->SetMappingType(XQF_RESULT_PER_ELEMENT);
    // This 1 is an element block, while the 1 in nodeResult is a node block; the mapping type
    // tells them apart.
    elementResult->SetMapToBlockID(1);
    ok = elementResult->SetResults(elementValues.data(), static_cast<int>(elementValues.size()), nullptr) && ok;
    ok = nodeResult(1, scalars.data(), 1) && ok;
    ok = AddAndWrite(parser, elementResult) && ok;
    ok = nodeResult(3, ones.data(), 3) && ok;
    ok = nodeResult(4, zeros.data(), 3) && ok;
    ok = nodeResult(5, halves.data(), 3) && ok;

    auto* nodeScalar = new XQFLumarqScalarBlock(&parser, 1);
    nodeScalar->SetName(XQString(L"S"));
    nodeScalar->SetResultID(NODE_SCALAR);
    auto* elementScalar = new XQFLumarqScalarBlock(&parser, 2);
    elementScalar->SetName(XQString(L"E"));
    elementScalar->SetResultID(ELEMENT_SCALAR);
    auto* vector = new XQFLumarqVectorBlock(&parser, 1);
    vector->SetName(XQString(L"V"));
    vector->SetResultID(VECTOR);
    auto* displacement = new XQFLumarqDisplacementBlock(&parser, 1);
    displacement->SetName(XQString(L"Displacement"));
    displacement->SetResultID(DISPLACEMENT);
    displacement->SetRelativeDisplacementResults(true);
    for (int s = 1; s <= 2; ++s) {
        nodeScalar->AddStep(Step(s, 1));
        elementScalar->AddStep(Step(s, 2));
        vector->AddStep(Step(s, 3));
        // The first three results reuse one block for both states. The displacement changes from
        // block 4, zeros, to block 5, halves, so it alone differs between the states.
        displacement->AddStep(Step(s, s == 1 ? 4 : 5));
    }
    ok = AddAndWrite(parser, nodeScalar) && ok;
    ok = AddAndWrite(parser, elementScalar) && ok;
    ok = AddAndWrite(parser, vector) && ok;
    ok = AddAndWrite(parser, displacement) && ok;
    return ok;
}

// The path of the fixture in a form, written on first use and removed at exit.
const std::string& ModelFile(XqfTestFiles::Format format)
{
    static std::string paths[3];
    // The format's value is the index, so it must lie between 0 and 2.
    std::string& path = paths[format];
    if (path.empty()) {
        path = XqfTestFiles::TempPath("xqf-first-picture");
        if (!WriteModel(path, format)) {
            // A path that is no longer empty stops later calls from trying the write again.
            path = "unwritten";
        }
    }
    return path;
}

} // namespace first_picture
