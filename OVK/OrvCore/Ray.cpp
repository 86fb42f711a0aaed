/*
 * Forwards origin and direction to a framework ray in the private part, converting vectors between
 * the public and framework types on each call. The point and line size sits in optional data on
 * that ray, so reading it needs a fallback and writing it may create the data. internal_zrfRay()
 * exposes the same ray, so changes made through it show in the getters here.
 */
#include "OrvCore/Ray.h"

#include "OrvCore/Convert.h"
#include "OrvCore/Ray_p.h"

namespace orv {

Ray::Ray() : m_pimpl(new RayPrivate)
{
}

Ray::Ray(const Ray& other) : m_pimpl(new RayPrivate(other.m_pimpl->m_ray))
{
}

Ray::~Ray()
{
}

Ray& Ray::operator=(const Ray& other)
{
    if (this != &other) m_pimpl->m_ray = other.m_pimpl->m_ray;
    return *this;
}

void Ray::setOrigin(const Vec3d& origin)
{
    m_pimpl->m_ray.setOrigin(Convert::toZrfVec3d(origin));
}

Vec3d Ray::origin() const
{
    return Convert::toVec3d(m_pimpl->m_ray.origin());
}

void Ray::setDirection(const Vec3d& direction)
{
    // Normalised by the framework ray with the same rule as Vec3d::normalize().
    m_pimpl->m_ray.setDirection(Convert::toZrfVec3d(direction));
}

Vec3d Ray::direction() const
{
    return Convert::toVec3d(m_pimpl->m_ray.direction());
}

double Ray::pointAndLineSizeInPixels() const
{
    const zrf::RayPointLineData* data = m_pimpl->m_ray.pointLineData();
    return data ? data->pointLineSizeInPixels : 0.0;
}

void Ray::setPointAndLineSizeInPixels(double size)
{
    const zrf::RayPointLineData* existing = m_pimpl->m_ray.pointLineData();
    // Starts from a copy of the data already present, so that whatever it holds besides the size
    // survives the replacement below.
    zrf::RayPointLineData data = existing ? *existing : zrf::RayPointLineData();
    data.pointLineSizeInPixels = size;
    m_pimpl->m_ray.setPointLineData(data);
}

zrf::Ray& Ray::internal_zrfRay()
{
    return m_pimpl->m_ray;
}

const zrf::Ray& Ray::internal_zrfRay() const
{
    return m_pimpl->m_ray;
}

} // namespace orv
