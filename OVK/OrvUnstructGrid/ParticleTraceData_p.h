#pragma once

#include "OrvCore/Vec3d.h"

#include <vector>

namespace orv {
namespace ug {

// Private part of ParticleTraceData: the three arrays.
class ParticleTraceDataPrivate
{
public:
    std::vector<Vec3d> m_positions;
    std::vector<double> m_timeStamps;
    std::vector<double> m_scalarValues;
};

} // namespace ug
} // namespace orv
