#include "LibUnstructGrid/Benchmarks/XQHexModelBenchSupport.h"

#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"
#include "LibUnstructGrid/Tests/XqfTestFiles.h"
#include "LibUnstructGrid/Xqf/XQFElementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqDisplacementBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqGeometryBlock.h"
#include "LibUnstructGrid/Xqf/XQFLumarqScalarBlock.h"
#include "LibUnstructGrid/Xqf/XQFNodeBlock.h"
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
        int const px = nx + 1;
        int const py = ny + 1;
        int const pz = nz + 1;
        int const numNodes = px * py * pz;
        auto* nodes = new XQFNodeBlock(&parser, 1);
        nodes->Allocate(numNodes, true);
        for (int i = 0; i < numNodes; ++i)
        {
            nodes->AddNode(XQVector(i % px, (i / px) % py, i / (px * py)), i + 1);
        }
        auto node = [px, py](int x, int y, int z) { return 1 + x + px * (y + py * z); };
        std::vector<int> connectivity;
        connectivity.reserve(static_cast<size_t>(nx) * ny * nz * 8);
        for (int z = 0; z < nz; ++z)
        {
            for (int y = 0; y < ny; ++y)
            {
                for (int x = 0; x < nx; ++x)
                {
                    int const c[8] = {node(x, y, z),         node(x + 1, y, z),         node(x + 1, y + 1, z),
                                      node(x, y + 1, z),     node(x, y, z + 1),         node(x + 1, y, z + 1),
                                      node(x + 1, y + 1, z + 1), node(x, y + 1, z + 1)};
                    connectivity.insert(connectivity.end(), c, c + 8);
                }
            }
        }
        auto* elements = new XQFElementBlock(&parser, 1);
        elements->SetNodeBlockID(1);
        elements->SetElementNodeIDMapping(zrf::TS_TRUE);
        bool ok = elements->AddElements(XQFEM_HEXAHEDRONS, connectivity.data(), nx * ny * nz, nullptr, -1, -1);
        std::vector<int>().swap(connectivity);
        auto* geometry = new XQFLumarqGeometryBlock(&parser, 1);
        auto* first = new XQFLumarqGeometryStep();
        first->m_stepNumber = 1;
        first->m_stateNumber = 1;
        first->m_elementBlockIDs.AddGrow(1);
        ok = geometry->AddStep(first) && ok;
        ok = AddAndWrite(parser, nodes) && ok;
        ok = AddAndWrite(parser, elements) && ok;
        ok = AddAndWrite(parser, geometry) && ok;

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
                nodeValues(s, i, &values[static_cast<size_t>(i)], &vectors[3 * static_cast<size_t>(i)]);
            }
            auto* scalars = new XQFResultBlock(&parser, 2 * s - 1);
            scalars->SetMappingType(XQF_RESULT_PER_NODE);
            scalars->SetMapToBlockID(1);
            ok = scalars->SetResults(values.data(), numNodes, nullptr) && ok;
            ok = AddAndWrite(parser, scalars) && ok;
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
