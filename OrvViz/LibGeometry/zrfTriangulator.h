#pragma once

#include "LibCore/zrfValueArray.h"
#include "LibCore/zrfVector2.h"

#include <vector>

namespace zrf {

// Cuts a simple polygon in the plane into counter-clockwise triangles by ear clipping.
// Meant for small polygons such as a region drawn by the user (quadratic in the corner count).
class Triangulator
{
public:
    // The corners in order, the last joined to the first. Held by reference; the caller keeps the
    // array alive while triangulate() runs.
    explicit Triangulator(const ValueArray<Vec2d>& points);

    // Appends three points per triangle (the output is not cleared first). Returns true when the whole
    // polygon was cut; false for fewer than three corners or when no ear is left (self-intersecting or
    // degenerate polygons), with the triangles found so far left in the output.
    bool triangulate(std::vector<Vec2d>* triangles) const;

private:
    const ValueArray<Vec2d>& m_points;
};

} // namespace zrf
