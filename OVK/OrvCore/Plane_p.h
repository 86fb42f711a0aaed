#pragma once

#include "LibCore/zrfPlane.h"

namespace orv {

class Plane;

// Private part of orv::Plane: the framework plane.
class PlanePrivate
{
public:
    PlanePrivate();
    explicit PlanePrivate(const zrf::Plane& plane);

    static const zrf::Plane& toZrf(const Plane& plane);

    zrf::Plane m_plane;
};

} // namespace orv
