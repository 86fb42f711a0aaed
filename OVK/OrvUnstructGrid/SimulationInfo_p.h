#pragma once

#include "OrvUnstructGrid/SimulationInfo.h"

#include "OrvCore/Str.h"

namespace orv {
namespace ug {

// Private record of SimulationInfo.
class SimulationInfoPrivate
{
public:
    Str m_title;
    Str m_filename;
    Str m_sourceFilename;
    Str m_description;
    SimulationType m_type = OTHER_SIMULATION;
    SolutionType m_solutionType = OTHER_SOLUTION;
};

} // namespace ug
} // namespace orv
