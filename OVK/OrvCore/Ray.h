#pragma once

#include "OrvCore/PimplPointerHolder.h"
#include "OrvCore/Vec3d.h"

namespace zrf {
class Ray;
}

namespace orv {

class RayPrivate;

// Picking ray: an origin and a unit direction (or zero), plus the distance filter and the point and
// line picking data that the components set and use through internal_zrfRay(). Copies are deep.
class Ray
{
public:
    // Origin (0, 0, 0), direction (0, 0, -1), no distance filter, no point and line data.
    Ray();
    Ray(const Ray& other);
    ~Ray();
    Ray& operator=(const Ray& other);

    void setOrigin(const Vec3d& origin);
    Vec3d origin() const;
    // Stored normalised; a zero vector is stored as (0, 0, 0).
    void setDirection(const Vec3d& direction);
    Vec3d direction() const;

    // Diameter in pixels within which points and lines are hit; 0 when the ray has no point and
    // line data.
    double pointAndLineSizeInPixels() const;
    // Replaces the size in the ray's point and line data, which start from the defaults when absent.
    void setPointAndLineSizeInPixels(double size);

    // The framework ray, for the components that intersect it.
    zrf::Ray& internal_zrfRay();
    const zrf::Ray& internal_zrfRay() const;

private:
    friend class RayPrivate;
    internal::PimplPointerHolder<RayPrivate> m_pimpl;
};

} // namespace orv
