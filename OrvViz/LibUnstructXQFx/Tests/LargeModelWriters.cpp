/*
 * Builds block files of hexahedron parts with known results on them, and caches the thousand-part
 * model for callers that share it. WriteThousandParts drives the work inside one WriteFile
 * callback: the grid blocks first, then a result block per part, state and kind, then the step
 * blocks that list those results by ID, and the element sets last when asked for. Blocks refer to
 * each other by number alone, so the numbering formulas must agree wherever they are used.
 * Failures are gathered in a bool that the callback returns.
 */
#include "LargeModelWriters.h"

#include "LibUnstructGrid/Base/XQString.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFLumarqDisplacementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqVectorBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"
#include "LibUnstructGrid/Xqf/XQFSetBlock.h"

namespace large_models {

// Step and state number, with the name "State <number>" and the time number when named (else neither).
XQFResultStepInfo* ResultStep(int number, const std::vector<int>& resultBlockIDs, bool named)
{
    auto* step = new XQFResultStepInfo;
    // One number serves as both step and state, so step s of the scalar, vector and displacement
    // blocks belongs to the same state.
    step->m_stepNumber = number;
    step->m_stateNumber = number;
    if (named)
    {
        step->m_name = XQString::MakeForm("State %d", number);
        step->m_time = static_cast<float>(number);
    }
    for (int id : resultBlockIDs) step->m_resultBlockIDs.AddGrow(id);
    return step;
}

// The node count is the number of values divided by the dimension: 24 values of dimension 3 cover
// 8 nodes. The size must be a multiple of the dimension, since the integer division drops a
// remainder, and the dimension must not be 0.
bool AddNodeResult(XQFParser& parser, int id, int nodeBlockID, const std::vector<float>& values, int dimension)
{
    auto* result = new XQFResultBlock(&parser, id);
    result->SetDimension(dimension);
    result->SetMappingType(XQF_RESULT_PER_NODE);
    result->SetMapToBlockID(nodeBlockID);
    const bool set = result->SetResults(values.data(), static_cast<int>(values.size()) / dimension, nullptr);
    // The call stands before the flag so that the block is added even when setting its values
    // failed; the failure still reaches the caller.
    return XqfTestFiles::AddAndWrite(parser, result) && set;
}

// Scalar, vector and displacement step blocks 1 over the states, step s listing the result blocks blocks(s, kind)
// (kind 0, 1, 2).
bool AddStepBlocks(XQFParser& parser, int states, const std::function<std::vector<int>(int, int)>& blocks)
{
    auto* scalar = new XQFLumarqScalarBlock(&parser, 1);
    scalar->SetName(XQString(L"S"));
    scalar->SetResultID(RESULT_ID);
    auto* vector = new XQFLumarqVectorBlock(&parser, 1);
    vector->SetName(XQString(L"V"));
    vector->SetResultID(RESULT_ID);
    auto* displacement = new XQFLumarqDisplacementBlock(&parser, 1);
    displacement->SetName(XQString(L"Displacement"));
    displacement->SetResultID(RESULT_ID);
    displacement->SetRelativeDisplacementResults(true);
    // Each call below stands left of "&& ok", so it runs after an earlier failure too, while ok
    // stays false once it is false.
    bool ok = true;
    for (int s = 1; s <= states; ++s)
    {
        ok = scalar->AddStep(ResultStep(s, blocks(s, 0))) && ok;
        ok = vector->AddStep(ResultStep(s, blocks(s, 1))) && ok;
        ok = displacement->AddStep(ResultStep(s, blocks(s, 2))) && ok;
    }
    // The blocks are written only now, when their step lists are complete.
    ok = XqfTestFiles::AddAndWrite(parser, scalar) && ok;
    ok = XqfTestFiles::AddAndWrite(parser, vector) && ok;
    return XqfTestFiles::AddAndWrite(parser, displacement) && ok;
}

namespace {

// The element set of that ID and name over the element (position 0) of each of the parts (0-based), added and
// written.
bool AddPartsSet(XQFParser& parser, int id, const XQString& name, const std::vector<int>& parts)
{
    auto* set = new XQFSetBlock(&parser, id);
    set->SetSetID(id);
    set->SetName(name);
    bool ok = true;
    // Element blocks are numbered from 1 and parts from 0: part 0 gives the item (0, 1).
    for (int p : parts) ok = set->AddItem(0, p + 1) && ok;
    return XqfTestFiles::AddAndWrite(parser, set) && ok;
}

// The sets of the header: all parts, each layer in z, each part.
bool AddElementSets(XQFParser& parser)
{
    std::vector<int> all;
    for (int p = 0; p < PARTS; ++p) all.push_back(p);
    bool ok = AddPartsSet(parser, ALL_PARTS_SET_ID, XQString(L"All"), all);
    constexpr int layer = PARTS_PER_EDGE * PARTS_PER_EDGE;
    for (int z = 0; z < PARTS_PER_EDGE; ++z)
    {
        // Part numbers run through a whole layer before z grows, so a layer is one contiguous
        // range: z = 2 takes parts 200 to 299 as set 4, "Layer 3".
        const std::vector<int> parts(all.begin() + z * layer, all.begin() + (z + 1) * layer);
        ok = AddPartsSet(parser, FIRST_LAYER_SET_ID + z, XQString::MakeForm("Layer %d", z + 1), parts) && ok;
    }
    for (int p = 0; p < PARTS; ++p)
        ok = AddPartsSet(parser, FIRST_PART_SET_ID + p, XQString::MakeForm("Part %d", p + 1), {p}) && ok;
    return ok;
}

} // namespace

// The thousand-part model with its results for states 1 and 2: part p's results of state s are blocks
// 1 + 3 (p + 1000 (s - 1)) (scalar), the next (vector) and the next (displacement), over its node block p + 1.
bool WriteThousandParts(const std::string& path, bool elementSets)
{
    return XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [elementSets](XQFParser& parser) {
        bool ok = XqfTestFiles::AddHexPartsBlocks(parser, PARTS_PER_EDGE, 1);
        constexpr int parts = PARTS;
        // Parts and kinds count from 0, states from 1. Part 5, state 2, kind 1 gives 1 + 1 + 3 *
        // 1005 = 3017; the IDs fill 1 to 6000 without a gap or a clash.
        auto blockID = [](int part, int state, int kind) { return 1 + kind + 3 * (part + parts * (state - 1)); };
        for (int s = 1; s <= 2; ++s)
        {
            const float strength = s == 1 ? 1.0f : 1.5f;
            for (int p = 0; p < parts; ++p)
            {
                std::vector<float> scalars;
                std::vector<float> vectors;
                std::vector<float> displacements;
                // Values depend only on position and state, so corners shared by neighbouring
                // parts agree. Part 123, node 5 lies at (4, 2, 2): its scalar is 8 in state 1 and
                // 8.5 in state 2, its state 1 vector (3, -1, 0.25).
                for (int i = 0; i < 8; ++i)
                {
                    // Node i of the part's block, as AddHexPartsBlocks places it.
                    const float x = static_cast<float>(p % PARTS_PER_EDGE + i % 2);
                    const float y = static_cast<float>(p / PARTS_PER_EDGE % PARTS_PER_EDGE + i / 2 % 2);
                    const float z = static_cast<float>(p / (PARTS_PER_EDGE * PARTS_PER_EDGE) + i / 4);
                    scalars.push_back(x + y + z + 0.5f * static_cast<float>(s - 1));
                    vectors.insert(vectors.end(), {-(y - 5.0f) * strength, (x - 5.0f) * strength, 0.25f * strength});
                    displacements.insert(displacements.end(), {0.0f, 0.0f, s == 1 ? 0.0f : 0.02f * x});
                }
                ok = AddNodeResult(parser, blockID(p, s, 0), p + 1, scalars, 1) && ok;
                ok = AddNodeResult(parser, blockID(p, s, 1), p + 1, vectors, 3) && ok;
                ok = AddNodeResult(parser, blockID(p, s, 2), p + 1, displacements, 3) && ok;
            }
        }
        // Uses the same blockID as the writing loop, so each step lists 1000 existing blocks, in
        // part order.
        ok = AddStepBlocks(parser, 2, [&blockID](int state, int kind) {
            std::vector<int> ids;
            for (int p = 0; p < parts; ++p) ids.push_back(blockID(p, state, kind));
            return ids;
        }) && ok;
        if (elementSets) ok = AddElementSets(parser) && ok;
        return ok;
    });
}

// Keeps one path per variant for the life of the process, so the returned reference stays valid
// and later calls reuse the file.
const std::string& ThousandPartsFile(bool elementSets)
{
    static std::string paths[2];
    std::string& path = paths[elementSets ? 1 : 0];
    if (path.empty())
    {
        path = XqfTestFiles::TempPath(elementSets ? "thousand-parts-sets" : "thousand-parts");
        // The non-empty marker also stops later calls from trying the write again.
        if (!WriteThousandParts(path, elementSets)) path = "unwritten";
    }
    return path;
}

} // namespace large_models
