#pragma once

#include "LibCore/zrfObject.h"
#include "LibGeometry/zrfPartitionPlane.h"

#include <cstddef>
#include <vector>

namespace zrf {

// A region of space described by planes, each with its matching sides. An object is inside when
// the planes, tested in order, reach the threshold of matches (all planes, or the minimum number of
// matches when that is set) before a plane that requires a match rejects it. Also clips segments.
class Partitioner : public Object
{
public:
    // No planes; every plane must match.
    Partitioner();
    // Copies the planes and the minimum.
    Partitioner(const Partitioner& other);
    // Replaces the planes and the minimum with the other's.
    Partitioner& operator=(const Partitioner& other);
    ~Partitioner() override;

    // Appends a copy of the plane.
    void addPlane(const PartitionPlane& partitionPlane);
    // Removes the plane at index (asserted to exist); later planes move down.
    void removePlane(size_t index);
    // Removes every plane.
    void removeAllPlanes();
    // The plane at index (unchecked).
    PartitionPlane& plane(size_t index) { return m_planes[index]; }
    const PartitionPlane& plane(size_t index) const { return m_planes[index]; }
    // Number of planes.
    size_t planeCount() const { return m_planes.size(); }

    // Matches needed to be inside; 0 means every plane.
    size_t minNumMatches() const { return m_minNumMatches; }
    void setMinNumMatches(size_t count) { m_minNumMatches = count; }

    // Moves every plane by the matrix.
    void transform(const Mat4d& matrix);

    // Whether the point or box is inside the region; false without planes.
    bool evaluate(const Vec3d& point) const;
    bool evaluate(const BoundingBox& box) const;
    // Whether the triangle is inside; when a tested plane accepts ON, an edge must also cross the region.
    bool evaluateTriangle(const Vec3d& p1, const Vec3d& p2, const Vec3d& p3) const;
    // Clips the segment p1-p2 to the region. The clipped start and end (each may be null) receive the
    // inside end points and crossings in the order found; with a single crossing and no inside end, the
    // end is the undefined vector. False when nothing of the segment was found inside.
    bool evaluateLine(const Vec3d& p1, const Vec3d& p2, Vec3d* clippedStart, Vec3d* clippedEnd) const;

private:
    size_t threshold() const;
    template <typename Test>
    bool evaluateWith(Test test, bool* onPlaneTested) const;

    std::vector<PartitionPlane> m_planes;
    size_t m_minNumMatches;
};

} // namespace zrf
