/*
 * Writes a hexahedron grid with results for several states into a binary block file. The grid
 * blocks come first, then each state fills two shared buffers through the caller's callback and
 * writes its result blocks from them. Meanwhile the scalar and displacement blocks collect one
 * step per state that refers to those result blocks by ID, and they are written last, when their
 * step lists are complete.
 */
#include "LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.h"

#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFLumarqDisplacementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFParser.h"
#include "LibUnstructGrid/Xqf/XQFResultBlock.h"

#include <vector>

namespace XQHexModelBench
{
namespace detail
{

bool AddAndWrite(XQFParser& parser, XQFBlock* block)
{
    return XqfTestFiles::AddAndWrite(parser, block);
}

// Step, state and time all take the same number, so state 3 is named "Time 3" and lies at time
// 3.0. The step is allocated here and handed to the caller, which passes it on to AddStep.
XQFResultStepInfo* Step(int number, int resultBlockID)
{
    auto* step = new XQFResultStepInfo;
    step->m_stepNumber = number;
    step->m_stateNumber = number;
    step->m_name = XQString::MakeForm("Time %d", number);
    step->m_time = static_cast<float>(number);
    step->m_resultBlockIDs.AddGrow(resultBlockID);
    return step;
}

} // namespace detail

bool WriteModel(std::string const& path, int nx, int ny, int nz, int numStates, int scalarID, int displacementID,
                NodeValues const& nodeValues)
{
    using detail::AddAndWrite;
    using detail::Step;
    return XqfTestFiles::WriteFile(path, XqfTestFiles::BINARY, false, [&](XQFParser& parser) {
        // There is one more node than cells along each axis: 2 x 1 x 1 cells give 3 * 2 * 2 = 12
        // nodes.
        int const numNodes = (nx + 1) * (ny + 1) * (nz + 1);
        bool ok = XqfTestFiles::AddHexGridBlocks(parser, nx, ny, nz, true);

        auto* scalar = new XQFLumarqScalarBlock(&parser, 1);
        scalar->SetName(XQString(L"Temperature"));
        scalar->SetResultID(scalarID);
        XQFLumarqDisplacementBlock* displacement = nullptr;
        if (displacementID >= 0)
        {
            displacement = new XQFLumarqDisplacementBlock(&parser, 1);
            displacement->SetName(XQString(L"Displacement"));
            displacement->SetResultID(displacementID);
            displacement->SetRelativeDisplacementResults(true);
        }
        std::vector<float> values(static_cast<size_t>(numNodes));
        std::vector<float> vectors(static_cast<size_t>(numNodes) * 3, 0.0f);
        for (int s = 1; s <= numStates; ++s)
        {
            for (int i = 0; i < numNodes; ++i)
            {
                // The callback gets one float for the scalar and three for the displacement. The
                // buffers are not cleared between states, so a value it leaves unset keeps what
                // the previous state wrote, or zero in state 1.
                nodeValues(s, i, &values[static_cast<size_t>(i)], &vectors[3 * static_cast<size_t>(i)]);
            }
            auto* scalars = new XQFResultBlock(&parser, 2 * s - 1);
            scalars->SetMappingType(XQF_RESULT_PER_NODE);
            scalars->SetMapToBlockID(1);
            // With ok as the right operand the call runs even after an earlier failure, and that
            // failure is still reported at the end.
            ok = scalars->SetResults(values.data(), numNodes, nullptr) && ok;
            ok = AddAndWrite(parser, scalars) && ok;
            // Three states use scalar blocks 1, 3 and 5 and displacement blocks 2, 4 and 6;
            // without displacements the even IDs stay unused.
            scalar->AddStep(Step(s, 2 * s - 1));
            if (!displacement)
            {
                continue;
            }
            auto* moves = new XQFResultBlock(&parser, 2 * s);
            moves->SetDimension(3);
            moves->SetMappingType(XQF_RESULT_PER_NODE);
            moves->SetMapToBlockID(1);
            ok = moves->SetResults(vectors.data(), numNodes, nullptr) && ok;
            ok = AddAndWrite(parser, moves) && ok;
            displacement->AddStep(Step(s, 2 * s));
        }
        ok = AddAndWrite(parser, scalar) && ok;
        if (displacement)
        {
            ok = AddAndWrite(parser, displacement) && ok;
        }
        return ok;
    });
}

} // namespace XQHexModelBench
