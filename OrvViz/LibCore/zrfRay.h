#pragma once

#include "LibCore/zrfBoundingBox.h"
#include "LibCore/zrfMatrix4.h"
#include "LibCore/zrfObject.h"
#include "LibCore/zrfRayDistanceFilter.h"
#include "LibCore/zrfRayPointLineData.h"
#include "LibCore/zrfVector3.h"

#include <memory>

namespace zrf {

class Plane;
class String;

/// Picking ray in double precision: an origin, a unit direction (or zero) and two optional, owned
/// attachments. The distance filter restricts the squared distances from the origin at which hits
/// count; the point and line data give the ray a pixel thickness so points and line segments can be
/// hit. Every hit test reports only hits at or in front of the origin.
class Ray : public Object
{
public:
    /// Origin (0, 0, 0), direction (0, 0, −1), no filter, no point and line data.
    Ray();
    /// Copies origin, direction and both attachments (deeply).
    Ray(const Ray& other);
    Ray& operator=(const Ray& other);
    ~Ray() override;

    /// The start point.
    void setOrigin(const Vec3d& origin) { m_origin = origin; }
    const Vec3d& origin() const { return m_origin; }
    /// The direction, stored normalised (a zero vector stays zero).
    void setDirection(const Vec3d& direction) { m_direction = direction.normalized(); }
    const Vec3d& direction() const { return m_direction; }

    /// Stores a copy of the filter.
    void setDistanceFilter(const RayDistanceFilter& filter);
    /// Removes the filter: every distance counts.
    void setNoDistanceFilter();
    /// The filter, or null when the ray has none.
    const RayDistanceFilter* distanceFilter() const { return m_distanceFilter.get(); }

    /// Stores a copy of the point and line data.
    void setPointLineData(const RayPointLineData& data);
    /// The point and line data, or null.
    const RayPointLineData* pointLineData() const { return m_pointLineData.get(); }

    /// Transforms the origin as a point and the direction as a direction (then normalised); the
    /// filter distances are rescaled by the direction's change of length and the view direction of
    /// the point and line data is transformed and normalised.
    void transform(const Mat4d& matrix);
    /// A transformed copy.
    Ray getTransformed(const Mat4d& matrix) const;

    /// Two-sided ray/triangle test. point receives the hit, normal the triangle's unit normal turned
    /// towards the origin (both optional). Points on an edge are inside.
    bool triangleIntersect(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3, Vec3d* point = nullptr,
                           Vec3d* normal = nullptr) const;
    /// The same test and results as triangleIntersect.
    bool triangleIntersect_sphereRejectTest(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3, Vec3d* point = nullptr,
                                            Vec3d* normal = nullptr) const;
    /// Ray/quad test for a planar convex quad (corners in order); point is optional.
    bool quadIntersect(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3, const Vec3d& p4, Vec3d* point = nullptr) const;
    /// True when the ray's line, in both directions, passes within √radiusSquared of centre.
    bool sphereIntersectRadiusSquaredTest(const Vec3d& centre, double radiusSquared) const;
    /// Ray/box test; a ray starting inside hits at its origin. The distance filter is not consulted.
    bool boxIntersect(const BoundingBox& box, Vec3d* point = nullptr) const;
    /// Ray/plane test from either side; point is optional.
    bool planeIntersect(const Plane& plane, Vec3d* point = nullptr) const;
    /// True when the point lies in front of the origin within the pick radius of the ray; point
    /// receives where the ray enters the pick sphere (the origin when it starts inside). Always false
    /// without point and line data.
    bool pointIntersect(const Vec3d& pickPoint, Vec3d* point = nullptr) const;
    /// True when the segment a..b passes in front of the origin within the pick radius; point
    /// receives the closest point on the ray. Always false without point and line data.
    bool lineIntersect(const Vec3d& a, const Vec3d& b, Vec3d* point = nullptr) const;
    /// Closest points of the segment's line a..b and the ray's line. Writes both points and, when
    /// given, the segment parameter (0 at a, 1 at b) and the ray parameter. False for a (near) zero
    /// direction or segment, or when they are parallel.
    static bool lineRayIntersect(const Vec3d& a, const Vec3d& b, const Vec3d& rayOrigin, const Vec3d& rayDirection,
                                 Vec3d* closestOnSegmentLine, Vec3d* closestOnRayLine, double* segmentParam = nullptr,
                                 double* rayParam = nullptr);

    /// The box expanded by the pick radius at its far side, so that culling by box never drops a
    /// point or line the ray would hit. Unchanged without point and line data.
    BoundingBox expandBoundingBoxForPointLinePicking(const BoundingBox& box) const;

    /// One-line description "Ray:  origin: x=.. y=.. z=.. direction: x=.. y=.. z=..".
    String debugString() const;

private:
    bool filterAccepts(double squaredDistance) const
    {
        return !m_distanceFilter || m_distanceFilter->isSquaredDistanceInRange(squaredDistance);
    }
    double pickRadius(const Vec3d& at) const;

    Vec3d m_origin;
    Vec3d m_direction;
    std::unique_ptr<RayDistanceFilter> m_distanceFilter;
    std::unique_ptr<RayPointLineData> m_pointLineData;
};

} // namespace zrf
