#pragma once

#include "LibCore/zrfRay.h"

namespace orv {

class Ray;

// Private part of orv::Ray: the framework ray with its distance filter and point and line data.
class RayPrivate
{
public:
    RayPrivate();
    explicit RayPrivate(const zrf::Ray& ray);

    static const zrf::Ray& toZrf(const Ray& ray);

    zrf::Ray m_ray;
};

} // namespace orv
