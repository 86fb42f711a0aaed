#include "LibCore/zrfFrustum.h"

#include "LibCore/zrfAssert.h"
#include "LibCore/zrfCodeLocation.h"
#include "LibCore/zrfLogManager.h"
#include "LibCore/zrfLogger.h"

#include <algorithm>

namespace zrf {

namespace {

// A frustum a camera could not build (one of its planes degenerate) culls nothing: everything is drawn and the
// failure is logged, where an assertion would stop every repaint.
bool frustumComplete(const std::array<Plane, Frustum::COUNT>& planes, const CodeLocation& location)
{
    if (std::all_of(planes.begin(), planes.end(), [](const Plane& plane) { return plane.isValid(); })) return true;
    Logger* logger = LogManager::instance()->logger("orv.zrf");
    if (logger && logger->level() >= Logger::LEVEL_ERROR) logger->error("m_planes.size() == 6", location);
    return false;
}

} // namespace

Frustum::Frustum() {}

Frustum::Frustum(const Frustum& other) : Object(), m_planes(other.m_planes) {}

Frustum& Frustum::operator=(const Frustum& other)
{
    m_planes = other.m_planes;
    return *this;
}

Frustum::~Frustum() {}

bool Frustum::operator==(const Frustum& other) const
{
    return m_planes == other.m_planes;
}

void Frustum::setPlane(Side side, const Plane& plane)
{
    ZRF_ASSERT_RETURN(side < COUNT);
    ZRF_ASSERT_RETURN(plane.isValid());
    m_planes[side] = plane;
}

Plane Frustum::plane(Side side) const
{
    return side < COUNT ? m_planes[side] : Plane();
}

void Frustum::transform(const Mat4d& matrix)
{
    for (Plane& plane : m_planes) {
        if (plane.isValid()) plane.transform(matrix);
    }
}

bool Frustum::isOutside(const Vec3d& point) const
{
    if (!frustumComplete(m_planes, ZRF_CODE_LOCATION)) return false;
    for (const Plane& plane : m_planes) {
        if (plane.distanceSquared(point) < 0.0) return true;
    }
    return false;
}

bool Frustum::isOutside(const BoundingBox& box) const
{
    if (!frustumComplete(m_planes, ZRF_CODE_LOCATION)) return false;
    const Vec3d& min = box.min();
    const Vec3d& max = box.max();
    for (const Plane& plane : m_planes) {
        // The corner furthest along the normal; when even that is behind, the whole box is.
        const Vec3d corner(plane.A() > 0.0 ? max.x() : min.x(), plane.B() > 0.0 ? max.y() : min.y(),
                           plane.C() > 0.0 ? max.z() : min.z());
        if (plane.distanceSquared(corner) < 0.0) return true;
    }
    return false;
}

} // namespace zrf
