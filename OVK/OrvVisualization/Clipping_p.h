#pragma once

#include "OrvCore/Plane.h"

#include <vector>

namespace orv {
namespace vis {

// Private part of orv::vis::Clipping.
class ClippingPrivate
{
public:
    ClippingPrivate();

    std::vector<Plane> m_planes;
    bool m_mustBeBehindAllPlanesToClip;
};

} // namespace vis
} // namespace orv
