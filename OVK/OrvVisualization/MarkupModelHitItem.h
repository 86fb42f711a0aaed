#pragma once

#include "OrvCore/Vec3d.h"

#include <cstddef>

namespace orv {
namespace vis {

// One hit of a pick ray on a markup model: the part, the point, the hit instance, vector or
// triangle inside the part where there is one, and the distance from the ray's origin.
class MarkupModelHitItem
{
public:
    // Part and sub-index undefined (orv::UNDEFINED_SIZE_T), point at the origin, the largest distance.
    MarkupModelHitItem();

    size_t partIndex() const;
    void setPartIndex(size_t partIndex);
    const Vec3d& intersectionPoint() const;
    void setIntersectionPoint(const Vec3d& point);
    size_t partSubIndex() const;
    void setPartSubIndex(size_t partSubIndex);
    double distanceAlongRay() const;
    void setDistanceAlongRay(double distance);

private:
    size_t m_partIndex;
    Vec3d m_intersectionPoint;
    size_t m_partSubIndex;
    double m_distanceAlongRay;
};

} // namespace vis
} // namespace orv
