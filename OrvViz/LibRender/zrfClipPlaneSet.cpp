/*
 * Keeps a list of world-space planes and answers whether a point is cut away by them. The flag and
 * the planes are read together in isPointClipped(), which turns the flag into the number of planes
 * a point must lie behind. Assignment takes its argument by value and swaps with that copy.
 */
#include "LibRender/zrfClipPlaneSet.h"

#include "LibCore/zrfAssert.h"

#include <utility>

namespace zrf {

ClipPlaneSet::ClipPlaneSet()
    : m_mustBeBehindAllPlanesToClip(false)
{
}

ClipPlaneSet::ClipPlaneSet(const ClipPlaneSet& other)
    : Object()
    , m_planes(other.m_planes)
    , m_mustBeBehindAllPlanesToClip(other.m_mustBeBehindAllPlanesToClip)
{
}

ClipPlaneSet& ClipPlaneSet::operator=(ClipPlaneSet other)
{
    swap(other);
    return *this;
}

void ClipPlaneSet::swap(ClipPlaneSet& other)
{
    m_planes.swap(other.m_planes);
    std::swap(m_mustBeBehindAllPlanesToClip, other.m_mustBeBehindAllPlanesToClip);
}

void ClipPlaneSet::addPlane(const Plane& plane)
{
    ZRF_ASSERT(plane.isValid());
    m_planes.push_back(plane);
}

const Plane& ClipPlaneSet::plane(size_t index) const
{
    ZRF_ASSERT(index < m_planes.size());
    return m_planes[index];
}

void ClipPlaneSet::clear()
{
    m_planes.clear();
    m_mustBeBehindAllPlanesToClip = false;
}

bool ClipPlaneSet::isPointClipped(const Vector3<double>& point) const
{
    if (m_planes.empty())
    {
        return false;
    }
    const size_t required = m_mustBeBehindAllPlanesToClip ? m_planes.size() : 1;
    size_t behindCount = 0;
    for (const Plane& plane : m_planes)
    {
        // The squared distance keeps its sign, so a point exactly on a plane gives 0 and is not
        // behind it.
        if (plane.distanceSquared(point) < 0.0 && ++behindCount >= required)
        {
            return true;
        }
    }
    return false;
}

} // namespace zrf
