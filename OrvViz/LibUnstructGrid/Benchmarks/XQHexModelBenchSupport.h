#pragma once

// Fixtures shared by the benchmarks that load a regular grid of hexahedra from a binary block file: the model
// writer, the reader that adopts the result-family blocks, and the process memory figures.

#include "LibUnstructGrid/Base/XQIntArray.h"
#include "LibUnstructGrid/Base/XQResultIDArray.h"
#include "LibUnstructGrid/Data/XQStateSpec.h"
#include "LibUnstructGrid/Tests/XqfResultTestFiles.h"

#include <fstream>
#include <functional>
#include <string>

namespace XQHexModelBench
{

/// The values of node index i (0-based, x fastest) in state s (1-based): the scalar and the displacement.
using NodeValues = std::function<void(int s, int i, float* scalar, float* displacement)>;

/// Writes a binary block file of nx x ny x nz unit hexahedra on (nx+1)(ny+1)(nz+1) nodes with user IDs 1..n
/// and, for states 1..numStates, a per-node scalar (result block 2s-1, result ID scalarID) and, with a
/// displacementID >= 0, a relative per-node displacement (result block 2s). Whether all was written.
bool WriteModel(std::string const& path, int nx, int ny, int nz, int numStates, int scalarID, int displacementID,
                NodeValues const& values);

/// The block-file reader that adopts the result-family blocks.
using Reader = XqfResultTestFiles::Reader;

/// The state spec of a model's loads: the scalar scalarID and, with a displacementID >= 0, the displacement.
/// It owns the lists it points to, so it is neither copied nor moved.
struct StateSpec : XQStateSpec
{
    XQResultIDArray m_scalars;
    XQIntArray m_displacements;

    explicit StateSpec(int scalarID, int displacementID = -1)
    {
        m_scalars.AddGrow(XQResultID(scalarID, -1));
        m_pScalarResultIDs = &m_scalars;
        if (displacementID >= 0)
        {
            m_displacements.AddGrow(displacementID);
            m_pDisplacementResultIDs = &m_displacements;
        }
    }
    StateSpec(StateSpec const&) = delete;
    StateSpec& operator=(StateSpec const&) = delete;
};

/// A value in kB of /proc/self/status ("VmRSS", "VmHWM"), or 0.
inline double StatusKB(char const* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    std::string const prefix = std::string(key) + ":";
    while (std::getline(status, line))
    {
        if (line.compare(0, prefix.size(), prefix) == 0)
        {
            return std::stod(line.substr(prefix.size()));
        }
    }
    return 0.0;
}

} // namespace XQHexModelBench
