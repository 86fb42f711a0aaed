/*
 * Holds the framework ray behind orv::Ray and lends it out by reference.
 */
#include "OrvCore/Ray_p.h"

#include "OrvCore/Ray.h"

namespace orv {

RayPrivate::RayPrivate()
{
}

RayPrivate::RayPrivate(const zrf::Ray& ray) : m_ray(ray)
{
}

const zrf::Ray& RayPrivate::toZrf(const Ray& ray)
{
    return ray.m_pimpl->m_ray;
}

} // namespace orv
