/*
 * Wraps the framework plane behind orv::Plane and lends it out by reference, without a copy.
 */
#include "OrvCore/Plane_p.h"

#include "OrvCore/Plane.h"

namespace orv {

PlanePrivate::PlanePrivate()
{
}

PlanePrivate::PlanePrivate(const zrf::Plane& plane) : m_plane(plane)
{
}

const zrf::Plane& PlanePrivate::toZrf(const Plane& plane)
{
    return plane.m_pimpl->m_plane;
}

} // namespace orv
